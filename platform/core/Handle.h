// Weak handles to engine objects. Every GameObject and Component carries a
// shared life token; a Ref keeps the token, so after the target is destroyed
// the Ref reads as null without ever touching the freed object.
#pragma once

#include "platform/core/Assert.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // False once the engine has destroyed the object (end of frame after a destroy request).
    bool alive() const { return token_->alive; }

  protected:
    // Ends this object's identity without freeing it: every Ref to it reads null from now on,
    // and new Refs follow the object under a new token (an object kept for reuse).
    void renewLifeToken() {
        token_->alive = false;
        token_ = std::make_shared<LifeToken>();
    }

  private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
        : ptr_(o.get()), token_(o.get() ? o.get()->lifeToken() : nullptr) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    // Dereferencing a dead or empty Ref is a programmer error: test it with bool first.
    T& operator*() const {
        T* p = get();
        SD_ASSERT(p != nullptr, "dereferenced a Ref whose target is destroyed or empty");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
