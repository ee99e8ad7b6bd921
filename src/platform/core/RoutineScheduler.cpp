#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace bramble {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.record) p.record->leaf = p.parent;
        return p.parent;
    }
    if (RoutineRecord* r = p.record) {
        r->done = true;
        r->wait = WaitKind::None;
        if (!r->pending) {
            r->pending = true;
            ++r->scheduler->pendingCount_;
        }
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    auto& pp = parent.promise();
    cp.record = pp.record;
    cp.frames = pp.frames;
    cp.seq = pp.seq;
    cp.tied = pp.tied;
    cp.parent = parent;
    if (cp.record) cp.record->leaf = child;
    return child;
}

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& chunk : chunks_)
        for (uint32_t i = 0; i < kChunk; ++i)
            if (chunk[i].top) chunk[i].top.destroy();
}

// The low half of an id is slot + 1 and the high half the generation, so slot 5 in generation 3 is
// 0x300000006. A low half of 0 wraps round and fails the range check; a reused record fails the
// generation check.
RoutineRecord* RoutineScheduler::find(RoutineHandle h) const {
    uint32_t slot = uint32_t(h.id & 0xffff'ffffu) - 1;
    uint32_t generation = uint32_t(h.id >> 32);
    if (!h || slot >= chunks_.size() * kChunk) return nullptr;
    RoutineRecord& r = at(slot);
    return r.generation == generation && r.seq != 0 ? &r : nullptr;
}

RoutineHandle RoutineScheduler::start(Component& runner, Routine routine, Handle<Lifetime> tie) {
    if (!routine.valid()) return {};
    if (free_.empty()) {
        uint32_t first = uint32_t(chunks_.size() * kChunk);
        chunks_.push_back(std::make_unique<RoutineRecord[]>(kChunk));
        for (uint32_t i = kChunk; i-- > 0;) {
            at(first + i).slot = first + i;
            at(first + i).scheduler = this;
            free_.push_back(first + i);
        }
    }
    RoutineRecord& r = at(free_.back());
    free_.pop_back();
    r.seq = nextSeq_++;
    r.runner = &runner;
    r.top = routine.release();
    r.leaf = r.top;
    auto& p = r.top.promise();
    p.record = &r;
    p.frames = &frames_;
    p.seq = r.seq;
    p.tied = bool(tie);
    r.stopped = r.done = r.pending = false;
    r.tied = bool(tie);
    r.tie = std::move(tie);
    ++live_;
    linkToRunner(r);
    RoutineHandle h = r.handle();
    resumeAside(r);
    return h;
}

// New routines go in at the head, so a runner's list runs from newest to oldest.
void RoutineScheduler::linkToRunner(RoutineRecord& r) {
    Component& c = *r.runner;
    r.prevOfRunner = kNone;
    r.nextOfRunner = c.firstRoutine_;
    if (c.firstRoutine_ != kNone) at(c.firstRoutine_).prevOfRunner = r.slot;
    c.firstRoutine_ = r.slot;
}

void RoutineScheduler::unlinkFromRunner(RoutineRecord& r) {
    if (!r.runner) return;
    if (r.prevOfRunner != kNone)
        at(r.prevOfRunner).nextOfRunner = r.nextOfRunner;
    else
        r.runner->firstRoutine_ = r.nextOfRunner;
    if (r.nextOfRunner != kNone) at(r.nextOfRunner).prevOfRunner = r.prevOfRunner;
    r.prevOfRunner = r.nextOfRunner = kNone;
    r.runner = nullptr;
}

[[gnu::always_inline]] inline void RoutineScheduler::resumeLeaf(RoutineRecord* r, Routine::Handle leaf) {
    Running run{r, running_};
    running_ = &run;
    leaf.resume();
    running_ = run.outer;
    if (pendingCount_ != 0 && r->pending) {
        r->pending = false;
        --pendingCount_;
        release(*r);
    }
}

[[gnu::always_inline]] inline void RoutineScheduler::resume(RoutineRecord& r, Routine::Handle leaf) {
    if (r.wait == WaitKind::Condition) r.condition = nullptr; // only a condition wait holds one
    r.wait = WaitKind::None;
    resumeLeaf(&r, leaf);
}

void RoutineScheduler::resumeAside(RoutineRecord& r) {
    Routine::Handle* end = std::exchange(frames_.end, frames_.at);
    resume(r);
    frames_.end = end;
}

bool RoutineScheduler::onStack(const RoutineRecord& r) const {
    for (const Running* run = running_; run; run = run->outer)
        if (run->record == &r) return true;
    return false;
}

void RoutineScheduler::release(RoutineRecord& r) {
    if (onStack(r)) { // stopped from inside itself: freed when it next suspends
        if (!r.pending) {
            r.pending = true;
            ++pendingCount_;
        }
        return;
    }
    r.stopped = true;
    // A next-frame wait begun in the pass leaves `wait` None; its entry, if still there, is emptied.
    if (r.wait == WaitKind::None && r.leaf) {
        Routine::Handle* slot = r.leaf.promise().frameSlot;
        if (inFrameList(slot) && *slot == r.leaf) *slot = {};
    }
    // A wait begun last (start, then stop at once) takes its entry with it; any other entry names
    // the old seq and is dropped by the next pass.
    if (WaitList* list = listFor(r.wait);
        list && !list->incoming.empty() && list->incoming.back().seq == r.seq)
        list->incoming.pop_back();
    TimeQueue* queue = queueFor(r.wait);
    const uint64_t seq = r.seq;
    r.wait = WaitKind::None;
    if (r.condition) r.condition = nullptr;
    unlinkFromRunner(r);
    r.tie.reset();
    r.tied = false;
    r.seq = 0;
    if (queue) queue->forget(seq, *this);
    ++r.generation;
    --live_;
    free_.push_back(r.slot);
    if (r.top) std::exchange(r.top, {}).destroy(); // last: locals' destructors may stop other routines
}

void RoutineScheduler::stop(RoutineHandle h) {
    if (RoutineRecord* r = find(h); r && !r->stopped) {
        // Set before release, which returns early for a running routine; resume then sees the flag
        // and frees it.
        r->stopped = true;
        release(*r);
    }
}

void RoutineScheduler::stopAll(const Component& runner) {
    // Each release unlinks the head; one that can't go yet (it runs) is stepped over.
    uint32_t slot = runner.firstRoutine_;
    while (slot != kNone) {
        RoutineRecord& r = at(slot);
        // Read first, since unlinking resets the links of the released record.
        uint32_t next = r.nextOfRunner;
        if (!r.stopped) {
            r.stopped = true;
            release(r);
        }
        slot = next;
    }
}

// A lost tie counts as ended at once, though the record stays in use until a pass or a wake
// releases it.
bool RoutineScheduler::isRunning(RoutineHandle h) const {
    const RoutineRecord* r = find(h);
    return r && !r->stopped && !r->done && !tieGone(*r);
}

size_t RoutineScheduler::liveCount() const {
    size_t n = 0;
    for (auto& chunk : chunks_)
        for (uint32_t i = 0; i < kChunk; ++i) {
            const RoutineRecord& r = chunk[i];
            n += r.seq != 0 && !r.stopped && !r.done && !tieGone(r);
        }
    return n;
}

[[gnu::always_inline]] inline bool RoutineScheduler::dueInFrame(const RoutineRecord& r) const {
    if (time_.frameCount() <= r.sinceFrame) return false;
    switch (r.wait) {
    case WaitKind::NextFrame:
        return true;
    case WaitKind::GameTime:
        return time_.time() + kTimeEpsilon >= r.until;
    case WaitKind::RealTime:
        return time_.realTime() + kTimeEpsilon >= r.until;
    case WaitKind::Condition:
        return !r.condition || r.condition();
    default:
        return false;
    }
}

bool RoutineScheduler::inFrameList(const Routine::Handle* slot) const {
    auto in = [slot](const Routine::Handle* b, const Routine::Handle* e) {
        return std::less_equal<>()(b, slot) && std::less<>()(slot, e);
    };
    return slot && (in(frameBufs_[frameOut_].data(), frames_.at) || in(passBegin_, passEnd_));
}

// An entry of a phase's list: a routine whose tie went ends instead of being checked or resumed.
template <class Due> RoutineScheduler::Check RoutineScheduler::check(const Entry& e, Due& due) {
    RoutineRecord& r = at(e.slot);
    if (r.seq != e.seq || r.stopped || onStack(r) || r.leaf != e.leaf)
        return Check::Drop; // ended, or resumed some other way
    if (tieGone(r)) {
        release(r);
        return Check::Drop;
    }
    return due(r) ? Check::Resume : Check::Keep;
}

// One pass over a phase's list: due routines resume in start order, the rest stay in place.
template <class Due> void RoutineScheduler::pass(WaitList& list, Due&& due) {
    list.absorb();
    auto& w = list.waiting;
    size_t n = w.size(), kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Check c = check(w[i], due);
        if (c == Check::Keep) w[kept++] = w[i];
        if (c == Check::Resume) resume(at(w[i].slot), w[i].leaf);
    }
    w.resize(kept);
}

// The frame pass marks what runs in its one Running, rather than linking one per resume.
[[gnu::always_inline]] inline void RoutineScheduler::resumeInPass(Running& run, RoutineRecord* r,
                                                                  Routine::Handle leaf) {
    run.record = r;
    leaf.resume();
    run.record = nullptr;
    if (pendingCount_ != 0 && r->pending) {
        r->pending = false;
        --pendingCount_;
        release(*r);
    }
}

// A next-frame wait of the last pass: empty once stopped; a tied one whose tie went ends.
[[gnu::always_inline]] inline void RoutineScheduler::passFrameEntry(Running& run, Routine::Handle h) {
    if (!h) return;
    auto& p = h.promise();
    if (p.tied && tieGone(*p.record)) [[unlikely]]
        release(*p.record);
    else
        resumeInPass(run, p.record, h);
}

// Called twice in one frame: the last pass's next-frame waits are not due yet, so they wait the slow way.
void RoutineScheduler::requeueFrameWaits(Routine::Handle* begin, Routine::Handle* end) {
    for (Routine::Handle* it = begin; it != end; ++it)
        if (*it) NextFrameAwaiter::waitOutsidePass(*it);
}

// Next-frame waits of the last pass and the others, merged in start order. The waits this pass
// begins go to the other buffer, sized first for one per routine it can resume, so it never grows
// in the pass (a wait that finds it full would still go the slow way).
void RoutineScheduler::resumeDue() {
    const uint64_t frame = time_.frameCount();
    Routine::Handle* begin = frameBufs_[frameOut_].data();
    Routine::Handle* end = frames_.at;
    if (frame == passFrame_) {
        requeueFrameWaits(begin, end);
        end = begin;
    }
    gameTimeWaits_.popDue(time_.time(), frameWaits_);
    realTimeWaits_.popDue(time_.realTime(), frameWaits_);
    frameWaits_.absorb();
    auto& w = frameWaits_.waiting;
    const size_t n = w.size(), m = size_t(end - begin);
    frameOut_ ^= 1;
    auto& out = frameBufs_[frameOut_];
    if (out.size() < m + n) out.resize(std::max(m + n, 2 * out.size()));
    frames_.at = out.data();
    frames_.end = out.data() + out.size();
    passBegin_ = begin;
    passEnd_ = end;
    passFrame_ = frame;

    Running run{nullptr, running_};
    running_ = &run;
    auto due = [this](const RoutineRecord& r) { return dueInFrame(r); };
    Routine::Handle* it = begin;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t seq = w[i].seq;
        for (; it != end && (!*it || it->promise().seq < seq); ++it)
            passFrameEntry(run, *it);
        Check c = check(w[i], due);
        if (c == Check::Keep) w[kept++] = w[i];
        if (c == Check::Resume) {
            RoutineRecord& r = at(w[i].slot);
            if (r.wait == WaitKind::Condition) r.condition = nullptr;
            r.wait = WaitKind::None;
            resumeInPass(run, &r, w[i].leaf);
        }
    }
    w.resize(kept);
    for (; it != end; ++it)
        passFrameEntry(run, *it);
    running_ = run.outer;

    frames_.end = frames_.at; // closed: later waits go the slow way
    passBegin_ = passEnd_ = nullptr;
}

void RoutineScheduler::resumeAtEndOfFrame() {
    if (endOfFrameWaits_.empty()) return;
    pass(endOfFrameWaits_, [](const RoutineRecord&) { return true; });
}

void RoutineScheduler::resumeAfterPhysicsStep() {
    // Counted before the pass: a wait begun at step 10 becomes due when the counter reads 11.
    ++physicsSteps_;
    if (physicsWaits_.empty()) return;
    pass(physicsWaits_, [this](const RoutineRecord& r) { return physicsSteps_ > r.sinceStep; });
}

// The waker carries a handle instead of a record pointer, so using it after the routine ended does
// nothing.
RoutineWaker RoutineScheduler::suspendUntilWoken(Routine::Handle h) {
    RoutineRecord* r = h.promise().record;
    if (!r) return {};
    r->leaf = h;
    r->wakeValue = 0;
    r->scheduler->beginWait(*r, WaitKind::External);
    return {r->scheduler, r->handle()};
}

void RoutineWaker::wake(int value) const {
    if (scheduler) scheduler->wake(routine, value);
}

void RoutineScheduler::wake(RoutineHandle h, int value) {
    RoutineRecord* r = find(h);
    if (!r || r->stopped || onStack(*r) || r->wait != WaitKind::External) return;
    if (tieGone(*r)) {
        release(*r);
        return;
    }
    r->wakeValue = value;
    resumeAside(*r);
}

int RoutineScheduler::wokenWith(Routine::Handle h) {
    RoutineRecord* r = h.promise().record;
    return r ? r->wakeValue : 0;
}

} // namespace bramble
