/*
 * Matches queued ad events to listeners. Events enter queue_ under queueLock_ from whatever thread
 * reports them; deliverEvents() takes the batch out and calls the matching handlers. listeners_
 * has no lock of its own, so registration belongs on the thread that delivers.
 */
#include "platform/services/AdNetwork.h"

#include "platform/core/Component.h"

namespace bramble {

void AdNetwork::onInitialized(Component& owner, std::function<void()> fn) {
    Listener l;
    l.initialization = true;
    l.owner = owner.handle();
    l.onInit = std::move(fn);
    listeners_.push_back(std::move(l));
}

void AdNetwork::on(AdFormat format, AdEventType type, Component& owner, Handler fn) {
    Listener l;
    l.format = format;
    l.type = type;
    l.owner = owner.handle();
    l.fn = std::move(fn);
    listeners_.push_back(std::move(l));
}

void AdNetwork::post(AdEvent e) {
    std::lock_guard lock(queueLock_);
    queue_.push_back({false, std::move(e)});
}

void AdNetwork::postInitialized() {
    std::lock_guard lock(queueLock_);
    queue_.push_back({true, {}});
}

size_t AdNetwork::pendingEvents() const {
    std::lock_guard lock(queueLock_);
    return queue_.size();
}

void AdNetwork::deliverEvents() {
    std::vector<Queued> batch;
    {
        std::lock_guard lock(queueLock_);
        // Swapping empties queue_ and lets the lock go before handlers run, so a handler that ends
        // up in post() neither deadlocks nor lengthens this batch.
        batch.swap(queue_);
    }
    for (const Queued& q : batch) {
        // A copy: handlers may add listeners.
        auto listeners = listeners_;
        for (const Listener& l : listeners) {
            if (!l.owner || l.initialization != q.initialization) continue;
            if (q.initialization) {
                if (l.onInit) l.onInit();
            } else if (l.format == q.event.format && l.type == q.event.type && l.fn) {
                l.fn(q.event);
            }
        }
    }
}

} // namespace bramble
