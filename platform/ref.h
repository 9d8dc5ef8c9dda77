#pragma once
// Weak references to scene objects and their components.
//
// A reference tests as gone (false, and equal to an empty reference) from the
// moment its object is really destroyed: at the end of the frame in which the
// destroy was requested, or when a delayed destroy falls due. It never
// dangles: the object's life record outlives the object.

#include <memory>

namespace eng {

class Node;
template <class T>
class Ref;

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(Node* node);  // defined in runtime.h
    NodeRef(Node& node) : NodeRef(&node) {}

    Node* get() const { return life_ && life_->alive ? node_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Node* operator->() const { return get(); }
    Node& operator*() const { return *get(); }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Node* n) const { return get() == n; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<detail::Life> life_;
    Node* node_ = nullptr;
};

// A weak reference to a component; gone together with the component's object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* component);  // defined in runtime.h
    Ref(T& component) : Ref(&component) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : life_(o.life_), ptr_(o.ptr_) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace eng
