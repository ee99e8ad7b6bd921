#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace bramble {

// What waitUntil() checks: a move-only bool() callable kept inside the wait when its captures fit
// (32 bytes), on the heap otherwise. Every wait carries one, so an empty one must cost nothing to
// make and to drop: a std::function there made each resume several times slower.
class RoutineCondition {
  public:
    static constexpr size_t kCapacity = 32;

    RoutineCondition() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, RoutineCondition> && std::is_invocable_r_v<bool, F&>)
        RoutineCondition(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>)
            if (!f) return;
        if constexpr (sizeof(D) <= kCapacity && alignof(D) <= alignof(void*) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &kInline<D>;
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = &kHeap<D>;
        }
    }
    RoutineCondition(RoutineCondition&& o) noexcept { take(o); }
    RoutineCondition& operator=(RoutineCondition&& o) noexcept {
        if (this != &o) {
            reset();
            take(o);
        }
        return *this;
    }
    RoutineCondition& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    RoutineCondition(const RoutineCondition&) = delete;
    RoutineCondition& operator=(const RoutineCondition&) = delete;
    ~RoutineCondition() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    bool operator()() const { return ops_->call(const_cast<unsigned char*>(buf_)); }
    void reset() {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }

  private:
    struct Ops {
        bool (*call)(void*);
        void (*move)(void* dst, void* src); // move-constructs into dst and destroys src
        void (*destroy)(void*);
    };
    template <class F>
    static constexpr Ops kInline{[](void* p) -> bool { return (*static_cast<F*>(p))(); },
                                 [](void* d, void* s) {
                                     ::new (d) F(std::move(*static_cast<F*>(s)));
                                     static_cast<F*>(s)->~F();
                                 },
                                 [](void* p) { static_cast<F*>(p)->~F(); }};
    template <class F>
    static constexpr Ops kHeap{[](void* p) -> bool { return (**static_cast<F**>(p))(); },
                               [](void* d, void* s) { *static_cast<F**>(d) = *static_cast<F**>(s); },
                               [](void* p) { delete *static_cast<F**>(p); }};

    void take(RoutineCondition& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buf_, o.buf_);
        ops_ = std::exchange(o.ops_, nullptr);
    }

    alignas(void*) unsigned char buf_[kCapacity];
    const Ops* ops_ = nullptr;
};

} // namespace bramble
