#pragma once
#include "platform/core/RoutineScheduler.h"

#include <optional>

namespace bramble {

class ADController;

// How a full-screen advertisement ended for the one who asked for it.
enum class AdShowResult {
    Shown,     // closed (a rewarded one without paying)
    Rewarded,  // a rewarded one paid out
    Failed,    // not ready, or it failed to display
    NotClosed, // it left the screen but its close never came
};

// What ADController::show returns: co_await it for the result. The request itself (the reports and
// the network's show) is made by show(), so the awaiter only waits.
class [[nodiscard]] AdShow {
  public:
    explicit AdShow(AdShowResult decided) : decided_(decided) {}
    explicit AdShow(ADController& ads) : ads_(&ads) {}

    bool await_ready() const noexcept { return decided_.has_value(); }
    void await_suspend(Routine::Handle h);
    AdShowResult await_resume() const noexcept {
        return decided_ ? *decided_ : AdShowResult(RoutineScheduler::wokenWith(handle_));
    }

  private:
    ADController* ads_ = nullptr;
    std::optional<AdShowResult> decided_;
    Routine::Handle handle_;
};

} // namespace bramble
