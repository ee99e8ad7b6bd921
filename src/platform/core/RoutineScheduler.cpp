#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace bramble {

namespace {
// Times are compared with a small tolerance so that 3 frames of 1/60 s satisfy a 0.05 s wait.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.record) p.record->leaf = p.parent;
        return p.parent;
    }
    if (p.record) p.record->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.record = parent.promise().record;
    cp.parent = parent;
    if (cp.record) cp.record->leaf = child;
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    const Time& t = r->scheduler->time();
    r->leaf = h;
    r->scheduler->setWait(*r, kind);
    r->sinceFrame = t.frameCount();
    r->sinceStep = r->scheduler->physicsSteps();
    r->condition = std::move(condition);
    if (kind == WaitKind::GameTime) r->until = t.time() + seconds;
    if (kind == WaitKind::RealTime) r->until = t.realTime() + seconds;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_)
        if (r->top) r->top.destroy();
}

RoutineHandle RoutineScheduler::start(Component& runner, Routine routine) {
    if (!routine.valid()) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextId_++;
    rec->scheduler = this;
    rec->runner = &runner;
    rec->top = routine.release();
    rec->leaf = rec->top;
    rec->top.promise().record = rec.get();
    RoutineRecord& r = *rec;
    records_.push_back(std::move(rec));
    byRunner_[&runner].push_back(&r);
    resume(r);
    return {r.id};
}

void RoutineScheduler::setWait(RoutineRecord& r, WaitKind kind) {
    if (r.wait == WaitKind::EndOfFrame) --endOfFrameWaits_;
    if (r.wait == WaitKind::PhysicsStep) --physicsWaits_;
    r.wait = kind;
    if (kind == WaitKind::EndOfFrame) ++endOfFrameWaits_;
    if (kind == WaitKind::PhysicsStep) ++physicsWaits_;
}

void RoutineScheduler::resume(RoutineRecord& r) {
    setWait(r, WaitKind::None);
    r.condition = nullptr;
    r.running = true;
    r.leaf.resume();
    r.running = false;
    if (r.done || r.stopped) release(r);
}

void RoutineScheduler::release(RoutineRecord& r) {
    if (r.running) return; // stopped from inside itself: freed when it next suspends
    r.stopped = true;
    finished_ = true;
    setWait(r, WaitKind::None);
    r.condition = nullptr;
    if (r.top) {
        auto top = std::exchange(r.top, {});
        top.destroy();
    }
    if (auto it = r.runner ? byRunner_.find(r.runner) : byRunner_.end(); it != byRunner_.end()) {
        std::erase(it->second, &r);
        if (it->second.empty()) byRunner_.erase(it);
    }
    r.runner = nullptr;
}

// Stopped records are freed at once and dropped from the list at the end of the next pass, so that
// stopping many (a scene going away) stays linear.
void RoutineScheduler::stop(RoutineHandle h) {
    for (auto& r : records_)
        if (r->id == h.id && !r->stopped) {
            r->stopped = true;
            release(*r);
            break;
        }
}

void RoutineScheduler::stopAll(const Component& runner) {
    auto it = byRunner_.find(&runner);
    if (it == byRunner_.end()) return;
    auto list = it->second; // release() edits the index
    for (auto* r : list)
        if (!r->stopped) {
            r->stopped = true;
            release(*r);
        }
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    for (auto& r : records_)
        if (r->id == h.id) return !r->stopped && !r->done;
    return false;
}

size_t RoutineScheduler::liveCount() const {
    return size_t(
        std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->stopped && !r->done; }));
}

bool RoutineScheduler::due(const RoutineRecord& r) const {
    if (r.stopped || r.done || r.running) return false;
    uint64_t frame = time_.frameCount();
    switch (r.wait) {
    case WaitKind::GameTime:
        return frame > r.sinceFrame && time_.time() + kTimeEpsilon >= r.until;
    case WaitKind::RealTime:
        return frame > r.sinceFrame && time_.realTime() + kTimeEpsilon >= r.until;
    case WaitKind::NextFrame:
        return frame > r.sinceFrame;
    case WaitKind::Condition:
        return frame > r.sinceFrame && (!r.condition || r.condition());
    default:
        return false;
    }
}

void RoutineScheduler::resumeDue() {
    ++iterating_;
    size_t n = records_.size(); // routines started now wait for the next pass
    for (size_t i = 0; i < n; ++i)
        if (due(*records_[i])) resume(*records_[i]);
    --iterating_;
    if (!iterating_) compact();
}

void RoutineScheduler::resumeAtEndOfFrame() {
    if (endOfFrameWaits_ == 0) return;
    ++iterating_;
    size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& r = *records_[i];
        if (!r.stopped && !r.done && !r.running && r.wait == WaitKind::EndOfFrame) resume(r);
    }
    --iterating_;
    if (!iterating_) compact();
}

void RoutineScheduler::resumeAfterPhysicsStep() {
    ++physicsSteps_;
    if (physicsWaits_ == 0) return;
    ++iterating_;
    size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& r = *records_[i];
        if (!r.stopped && !r.done && !r.running && r.wait == WaitKind::PhysicsStep &&
            physicsSteps_ > r.sinceStep)
            resume(r);
    }
    --iterating_;
    if (!iterating_) compact();
}

void RoutineScheduler::compact() {
    if (!finished_) return;
    std::erase_if(records_, [](auto& r) { return (r->stopped || r->done) && !r->running && !r->top; });
    for (auto& r : records_)
        if ((r->done || r->stopped) && !r->running) release(*r);
    std::erase_if(records_, [](auto& r) { return (r->stopped || r->done) && !r->running && !r->top; });
    finished_ = false;
}

} // namespace bramble
