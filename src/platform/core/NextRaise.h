#pragma once
#include "platform/core/EventList.h"
#include "platform/core/RoutineScheduler.h"

#include <memory>
#include <utility>
#include <vector>

namespace bramble {

// Waits for the next raise of an event list, or of the first of two, and says which (0 or 1):
//   int which = co_await NextRaise(watch.onClick, close.onClick);
// The routine resumes inside the raise. A list raised after the first is ignored, so a later wait of
// the same routine can't be woken by it.
class NextRaise {
  public:
    explicit NextRaise(EventList& list) { lists_.push_back(&list); }
    // Two arguments rather than a braced list: GCC 12 can't keep an initializer list in a coroutine.
    NextRaise(EventList& first, EventList& second) {
        lists_.push_back(&first);
        lists_.push_back(&second);
    }

    bool await_ready() const noexcept { return lists_.empty(); }
    void await_suspend(Routine::Handle h) {
        handle_ = h;
        RoutineWaker waker = RoutineScheduler::suspendUntilWoken(h);
        auto fired = std::make_shared<bool>(false);
        for (size_t i = 0; i < lists_.size(); ++i)
            if (lists_[i])
                lists_[i]->once([waker, fired, i] {
                    if (std::exchange(*fired, true)) return;
                    waker.wake(int(i));
                });
    }
    int await_resume() const noexcept { return handle_ ? RoutineScheduler::wokenWith(handle_) : -1; }

  private:
    std::vector<EventList*> lists_;
    Routine::Handle handle_;
};

} // namespace bramble
