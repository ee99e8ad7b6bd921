#pragma once
#include <memory>

namespace bramble {

// Shared by an object and every handle to it; cleared when the object is really destroyed. Handles
// share ownership of the token (not of the object), so that reading one is a plain load rather than
// a weak_ptr lock with its two atomic read-modify-writes.
struct LifeToken {
    bool alive = true;
};

// A weak reference that reads as empty once its target is gone. Keep these across frames, never raw
// pointers. Handles to a base type can be made from handles to a derived type.
template <class T> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : target_(other.target_), token_(other.token_) {}

    T* get() const { return (token_ && token_->alive) ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        target_ = nullptr;
        token_.reset();
    }
    // Same target, alive or not.
    bool refersTo(const T* p) const { return p && target_ == p && get(); }
    template <class U> bool operator==(const Handle<U>& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    template <class U> friend class Handle;
    T* target_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

// Base of anything handles may point at.
class Lifetime {
  public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { token_->alive = false; }
    bool alive() const { return token_->alive; }

  protected:
    template <class T> Handle<T> makeHandle(T* self) const { return Handle<T>(self, token_); }
    void markDead() { token_->alive = false; }

  private:
    std::shared_ptr<LifeToken> token_;
};

} // namespace bramble
