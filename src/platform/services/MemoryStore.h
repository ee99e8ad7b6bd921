#pragma once
#include "platform/services/ValueMapStore.h"

namespace bramble {

// A store that lives in memory only (tests); save() counts the saves and keeps a copy of what was saved.
// failSaves(true) makes every save fail, as a full or locked device store would.
class MemoryStore final : public ValueMapStore {
  public:
    bool save() override {
        if (failing_) return false;
        saved_ = values_;
        ++saves_;
        return true;
    }
    void failSaves(bool on) { failing_ = on; }

    int saveCount() const { return saves_; }
    const Values& saved() const { return saved_; }

  private:
    Values saved_;
    int saves_ = 0;
    bool failing_ = false;
};

} // namespace bramble
