#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace bramble {

// A move-only callable stored inside the object when it fits (Capacity bytes, aligned to Align), so
// that a warm tween pool or routine wait costs no heap allocation. Larger callables still work: they
// go to the heap.
template <class Signature, size_t Capacity = 64, size_t Align = alignof(std::max_align_t)>
class InlineFunction;

template <class R, class... Args, size_t Capacity, size_t Align>
class InlineFunction<R(Args...), Capacity, Align> {
  public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> && std::is_invocable_r_v<R, F&, Args...>)
        InlineFunction(F&& f) {
        assign(std::forward<F>(f));
    }
    InlineFunction(InlineFunction&& o) noexcept { moveFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            reset();
            moveFrom(o);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, F&, Args...>) InlineFunction&
    operator=(F&& f) {
        reset();
        assign(std::forward<F>(f));
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const {
        return ops_->call(const_cast<void*>(static_cast<const void*>(buf_)), std::forward<Args>(args)...);
    }
    void reset() {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }
    // True when the callable lives on the heap (too big or not nothrow-movable).
    bool onHeap() const { return ops_ && ops_->heap; }

  private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* dst, void* src); // move-constructs into dst and destroys src
        void (*destroy)(void*);
        bool heap;
    };

    template <class F>
    static constexpr bool fitsInline = sizeof(F) <= Capacity &&
                                       alignof(F) <= Align&& std::is_nothrow_move_constructible_v<F>;

    template <class F> static const Ops* inlineOps() {
        static const Ops ops{
            [](void* p, Args&&... a) -> R { return (*static_cast<F*>(p))(std::forward<Args>(a)...); },
            [](void* d, void* s) {
                ::new (d) F(std::move(*static_cast<F*>(s)));
                static_cast<F*>(s)->~F();
            },
            [](void* p) { static_cast<F*>(p)->~F(); }, false};
        return &ops;
    }
    template <class F> static const Ops* heapOps() {
        static const Ops ops{
            [](void* p, Args&&... a) -> R { return (**static_cast<F**>(p))(std::forward<Args>(a)...); },
            [](void* d, void* s) {
                *static_cast<F**>(d) = *static_cast<F**>(s);
                *static_cast<F**>(s) = nullptr;
            },
            [](void* p) { delete *static_cast<F**>(p); }, true};
        return &ops;
    }

    template <class F> void assign(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>)
            if (!f) return;
        if constexpr (fitsInline<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = inlineOps<D>();
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = heapOps<D>();
        }
    }
    void moveFrom(InlineFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buf_, o.buf_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    alignas(Align) unsigned char buf_[Capacity];
    const Ops* ops_ = nullptr;
};

} // namespace bramble
