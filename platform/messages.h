#pragma once
// Messages by method name.
//
// A component answers names by listing them next to its methods:
//
//   class HealthBar : public eng::Component {
//   public:
//       void ShowProgress();
//       void SetLevel(float level);
//       ENG_MESSAGES(ENG_ON(HealthBar, ShowProgress), ENG_ON(HealthBar, SetLevel))
//   };
//
// ENG_ON takes the method's own name as the message name; ENG_ON_NAMED maps
// another name onto a method. A handler takes no argument or one: int, float,
// bool, std::string, NodeRef, or any other copyable value type (a record such
// as an explosion event), which travels boxed.
//
// Delivery (Node::sendMessage) is immediate and reaches every component of
// the target that answers the name, in the order the components were added,
// enabled or not. An inactive or destroyed target answers nothing. A handler
// without a parameter also answers a message sent with an argument; a
// handler whose parameter type differs from the argument's is not called and
// the mismatch is logged. A message sent as Send::RequireReceiver that nobody
// answers is logged with the object's and the message's names and has no
// other effect.

#include <any>
#include <cstddef>
#include <new>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/ref.h"

namespace eng {

class Component;

enum class Send { RequireReceiver, DontRequireReceiver };

using MessageArg = std::variant<std::monostate, int, float, bool, std::string, NodeRef, std::any>;

namespace detail {
template <class A>
constexpr bool kPlainArg = std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, bool> ||
                           std::is_same_v<A, std::string> || std::is_same_v<A, NodeRef>;

template <class A>
MessageArg toArg(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, MessageArg>) return std::forward<A>(a);
    else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) return std::string(a);
    else if constexpr (std::is_array_v<std::remove_reference_t<A>>) return std::string(a);
    else if constexpr (std::is_same_v<D, std::string_view>) return std::string(a);
    else if constexpr (kPlainArg<D>) return D(std::forward<A>(a));
    else return std::any(D(std::forward<A>(a)));
}

// Pointer to the argument of type A held by `arg`, or null on a type mismatch.
template <class A>
const A* argAs(const MessageArg& arg) {
    if constexpr (kPlainArg<A>) return std::get_if<A>(&arg);
    else {
        const std::any* boxed = std::get_if<std::any>(&arg);
        return boxed ? std::any_cast<A>(boxed) : nullptr;
    }
}
}  // namespace detail

class MessageTable {
public:
    // Returns false when the argument did not fit the handler.
    using Call = bool (*)(Component&, const MessageArg&, const void* method);

    struct Entry {
        std::string name;
        Call call = nullptr;
        // The member-function pointer, stored by value in a small buffer.
        alignas(std::max_align_t) unsigned char method[2 * sizeof(void*)] = {};
    };

    MessageTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    const Entry* find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    const std::vector<Entry>& entries() const { return entries_; }

    template <class T>
    static Entry on(std::string name, void (T::*m)()) {
        Entry e = make(std::move(name), m);
        e.call = [](Component& c, const MessageArg&, const void* p) {
            auto fn = *static_cast<void (T::* const*)()>(p);
            (static_cast<T&>(c).*fn)();
            return true;
        };
        return e;
    }

    template <class T, class P>
    static Entry on(std::string name, void (T::*m)(P)) {
        using A = std::remove_cvref_t<P>;
        Entry e = make(std::move(name), m);
        e.call = [](Component& c, const MessageArg& arg, const void* p) {
            const A* value = detail::argAs<A>(arg);
            if (!value) return false;
            auto fn = *static_cast<void (T::* const*)(P)>(p);
            (static_cast<T&>(c).*fn)(*value);
            return true;
        };
        return e;
    }

private:
    template <class M>
    static Entry make(std::string name, M m) {
        static_assert(sizeof(M) <= sizeof(Entry::method), "member pointer too large");
        Entry e;
        e.name = std::move(name);
        new (e.method) M(m);
        return e;
    }
    std::vector<Entry> entries_;
};

}  // namespace eng

// Declares the messages a component answers. Put it in the class body.
#define ENG_MESSAGES(...)                                                      \
    const ::eng::MessageTable* messages() const override {                    \
        static const ::eng::MessageTable table{__VA_ARGS__};                  \
        return &table;                                                         \
    }
#define ENG_ON(Class, method) ::eng::MessageTable::on<Class>(#method, &Class::method)
#define ENG_ON_NAMED(Class, name, method) ::eng::MessageTable::on<Class>(name, &Class::method)
