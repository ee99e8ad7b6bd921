#include "platform/services/StoreWriter.h"

namespace bramble {

StoreWriter::StoreWriter(Write write) : write_(std::move(write)), thread_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreWriter::hand(Values snapshot, KeyValueStore::SaveDone done) {
    std::optional<Values> replaced; // freed outside the lock
    {
        std::lock_guard lock(mutex_);
        replaced = std::exchange(waiting_, std::move(snapshot));
        if (done) waitingDone_.push_back(std::move(done));
    }
    wake_.notify_one();
}

std::vector<KeyValueStore::SaveDone> StoreWriter::takeWaiting() {
    std::optional<Values> dropped;
    std::unique_lock lock(mutex_);
    dropped = std::exchange(waiting_, std::nullopt);
    auto done = std::exchange(waitingDone_, {});
    idle_.wait(lock, [&] { return !writing_; });
    return done;
}

void StoreWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !writing_ && !waiting_; });
}

std::vector<StoreWriter::Result> StoreWriter::takeResults() {
    std::lock_guard lock(mutex_);
    hasResults_.store(false, std::memory_order_relaxed);
    return std::exchange(results_, {});
}

void StoreWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return waiting_ || stopping_; });
        if (!waiting_) return; // stopping, and everything is written
        Values snapshot = std::move(*waiting_);
        waiting_.reset();
        Result result;
        result.done = std::exchange(waitingDone_, {});
        writing_ = true;
        lock.unlock();
        result.saved = write_(snapshot, result.error);
        snapshot = {};
        lock.lock();
        writing_ = false;
        results_.push_back(std::move(result));
        hasResults_.store(true, std::memory_order_release);
        idle_.notify_all();
    }
}

} // namespace bramble
