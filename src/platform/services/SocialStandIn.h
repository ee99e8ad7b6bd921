#pragma once
#include "platform/services/SocialService.h"

namespace bramble {

// The social service on machines with no platform account: it only remembers being initialised.
class SocialStandIn final : public SocialService {
  public:
    bool isInitialized() const override { return initialized_; }
    void initialize() override {
        ++initializeCalls_;
        initialized_ = true;
    }
    int initializeCalls() const { return initializeCalls_; }

  private:
    bool initialized_ = false;
    int initializeCalls_ = 0;
};

} // namespace bramble
