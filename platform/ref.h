#pragma once
// References to scene objects and their components.
//
// A reference is a handle: the index of its object's slot in a table of
// slots, and the generation of that slot when the reference was made. When
// the object is really destroyed (at the end of the frame in which its
// destroy was requested, or when a delayed destroy falls due) its slot's
// generation moves on, so every reference to it tests as gone from then on
// (false, and equal to an empty reference), also once the slot holds a new
// object. A reference is small, copies without touching shared memory, and
// never dangles.
//
// get() and the boolean test are the ways to ask. Dereferencing (-> or *) a
// reference that is gone, or empty, is a programming error: it is logged in
// the object's runtime and RefError is thrown, never a null dereference. A
// callback that fails this way ends that callback alone (runtime.h).
//
// The slot table serves every runtime of the process; runtimes and their
// references live on one thread.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace eng {

class Node;
class Runtime;
template <class T>
class Ref;

// Dereferencing a reference whose object is gone.
class RefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {

struct NodeSlot {
    Node* node = nullptr;       // null while free
    Runtime* owner = nullptr;   // the runtime of the object that last held it
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0; // the next free slot, 0 for none
};

// Slot 0 is never used: an empty reference points at it with generation 0.
inline std::vector<NodeSlot> gNodeSlots(1);
inline std::uint32_t gFreeSlot = 0;

struct SlotHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};
SlotHandle takeSlot(Node* node, Runtime* owner);
// Frees the slot if it still holds the object of that handle.
void releaseSlot(SlotHandle handle);
// Every slot of `owner` forgets it (the runtime is going away).
void forgetOwner(const Runtime* owner);
// Logs (when the runtime is known) and throws RefError.
[[noreturn]] void referenceGone(std::uint32_t index, const char* what);

inline Node* slotNode(std::uint32_t index, std::uint32_t generation) {
    if (index >= gNodeSlots.size()) return nullptr;
    const NodeSlot& s = gNodeSlots[index];
    return s.generation == generation ? s.node : nullptr;
}

}  // namespace detail

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(Node* node);  // defined in runtime.h
    NodeRef(Node& node) : NodeRef(&node) {}

    Node* get() const { return detail::slotNode(index_, generation_); }
    explicit operator bool() const { return get() != nullptr; }
    Node* operator->() const { return checked(); }
    Node& operator*() const { return *checked(); }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Node* n) const { return get() == n; }

private:
    template <class T>
    friend class Ref;
    Node* checked() const {
        Node* n = get();
        if (!n) detail::referenceGone(index_, "a reference to an object that is gone");
        return n;
    }
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A reference to a component; gone together with the component's object.
// One made from a component that is not attached to an object yet (in its
// own constructor) is empty.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* component);  // defined in runtime.h
    Ref(T& component) : Ref(&component) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : node_(o.node_), ptr_(o.ptr_) {}

    T* get() const { return node_.get() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    // The component's object.
    NodeRef node() const { return get() ? node_ : NodeRef(); }

private:
    template <class U>
    friend class Ref;
    T* checked() const {
        T* p = get();
        if (!p)
            detail::referenceGone(node_.index_, ptr_ && !node_.index_
                                                    ? "a reference made before its component was attached"
                                                    : "a reference to a component whose object is gone");
        return p;
    }
    NodeRef node_;
    T* ptr_ = nullptr;
};

}  // namespace eng
