#pragma once
// A non-owning reference to an engine object that reads as null once the
// object is gone, so a component can hold on to another object safely.
#include <memory>

namespace engine {

// Every object and component holds one token; references watch it.
using LifeToken = std::shared_ptr<const bool>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr, const LifeToken& token) : _ptr(ptr), _token(token) {}
    template <class U>
    Ref(const Ref<U>& other) : _ptr(other.rawPointer()), _token(other.token()) {}

    T* get() const { return _token.expired() ? nullptr : _ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    T* rawPointer() const { return _ptr; }
    const std::weak_ptr<const bool>& token() const { return _token; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<const bool> _token;

};

} // namespace engine
