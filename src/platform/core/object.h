#pragma once
// Base of everything that lives in the game world (objects and components), and the
// weak reference that reads as empty once its target is gone. An engine's instance slots
// (singleton.h) hold Refs, so they never dangle.
#include <memory>

#include "platform/base/assert.h"

namespace platform {

struct LifeToken {
    void* object = nullptr;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { token_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : token_(p ? p->lifeToken() : nullptr), ptr_(p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        WOBBLE_ASSERT(p, "followed an empty or dead reference");
        return p;
    }
    T& operator*() const {
        T* p = get();
        WOBBLE_ASSERT(p, "followed an empty or dead reference");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace platform
