#pragma once

namespace bramble {

// The platform's social service (sign-in, leaderboards); the game only initialises it.
class SocialService {
  public:
    virtual ~SocialService() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0; // no callbacks
};

} // namespace bramble
