#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace bramble {

// Entries due at a time, soonest first, so that what waits for a time costs nothing per frame until
// it is due. An owner that gives its entry up only counts it stale: stale entries are skipped by the
// caller when popped, and swept once they are at least 64 and half the queue.
template <class Entry> class DueQueue {
  public:
    void reserve(size_t n) { heap_.reserve(n); }
    bool empty() const { return heap_.empty(); }

    void push(double at, const Entry& e) {
        heap_.push_back({at, e});
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    }

    // Takes every entry due by `now`, soonest first: take(entry, at).
    template <class Take> void popDue(double now, Take&& take) {
        while (!heap_.empty() && now >= heap_.front().at) {
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            Due d = heap_.back();
            heap_.pop_back();
            take(d.entry, d.at);
        }
    }

    // The entry pushed last, while still last (a heap's last is a leaf), leaves at once.
    template <class Is> bool dropLastIf(Is&& is) {
        if (heap_.empty() || !is(heap_.back().entry)) return false;
        heap_.pop_back();
        return true;
    }

    void markStale() { ++stale_; }

    // isStale(entry, at) says which entries to drop, once they are many.
    template <class IsStale> void sweep(IsStale&& isStale) {
        if (stale_ < 64 || stale_ * 2 < heap_.size()) return;
        std::erase_if(heap_, [&](const Due& d) { return isStale(d.entry, d.at); });
        std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
        stale_ = 0;
    }

  private:
    struct Due {
        double at;
        Entry entry;
        bool operator>(const Due& o) const { return at > o.at; }
    };
    std::vector<Due> heap_;
    size_t stale_ = 0;
};

} // namespace bramble
