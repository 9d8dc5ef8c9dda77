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
// another name onto a method. A handler takes no argument or one, by value
// or by const reference:
//   - int, float or bool;
//   - std::string;
//   - an object: NodeRef, or Ref<T> for a component of the object;
//   - any other copyable value type (a record such as an explosion event),
//     which travels boxed and reaches handlers of exactly that type.
// Other parameter types (double, unsigned, raw pointers, ...) do not
// compile: the message system does not carry them.
//
// What a message may carry, and how it reaches the handler:
//   - any integer type (unsigned, size_t, char, long long, ...) reaches an
//     int handler when its value fits an int, and a float handler as the
//     nearest float;
//   - float and double reach a float handler (rounded to float; a double
//     beyond the float range does not fit), never an int handler;
//   - bool reaches bool handlers only;
//   - text (std::string, string views, string literals) reaches string
//     handlers;
//   - an object (Node&, NodeRef) or a component (Ref<T>, or the component
//     itself) reaches NodeRef handlers as its object and Ref<U> handlers as
//     that component, or, for an object, as its first component of type U;
//     nullptr and gone references arrive as empty references;
//   - a value record reaches handlers of its own type.
// A raw pointer does not compile: pass NodeRef or Ref<T>.
//
// Delivery (Node::sendMessage) is immediate and reaches every component of
// the target that answers the name, in the order the components were added,
// enabled or not, and stops once a handler has destroyed or deactivated the
// target. An inactive or destroyed target answers nothing. Handlers are
// callbacks (runtime.h): one that fails is logged with the message's and the
// object's names and the components after it still answer, and a scene
// loaded at once from one waits for the end of the frame, also when the
// message was sent from outside a frame. A handler without a
// parameter also answers a message sent with an argument; a handler the
// argument does not fit is not called and the mismatch is logged. A message
// sent as Send::RequireReceiver that nobody answers is logged with the
// object's and the message's names and has no other effect.

#include <any>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/ref.h"

namespace eng {

class Component;
class Node;

enum class Send { RequireReceiver, DontRequireReceiver };

// An object carried by a message: the object, and the component when one
// was sent (valid exactly as long as the object).
struct ObjectArg {
    NodeRef node;
    Component* component = nullptr;
};

using MessageArg = std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectArg, std::any>;

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class D>
constexpr bool kText = std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                       std::is_same_v<D, const char*> || std::is_same_v<D, char*>;

// A value that travels boxed: a copyable record or enumeration of the game.
template <class D>
constexpr bool kRecord = (std::is_class_v<D> || std::is_enum_v<D>) && std::is_copy_constructible_v<D> &&
                         !std::is_base_of_v<Component, D> && !std::is_same_v<D, Node> && !kText<D> &&
                         !std::is_same_v<D, NodeRef> && !IsRef<D>::value && !std::is_same_v<D, MessageArg> &&
                         !std::is_same_v<D, ObjectArg>;

// What sendMessage accepts (the argument's type, references and const removed).
template <class A, class D = std::remove_cvref_t<std::decay_t<A>>>
constexpr bool kSendable = std::is_arithmetic_v<D> || kText<D> || std::is_same_v<D, std::nullptr_t> ||
                           std::is_same_v<D, NodeRef> || IsRef<D>::value || std::is_same_v<D, Node> ||
                           std::is_base_of_v<Component, D> || std::is_same_v<D, MessageArg> || kRecord<D>;

// What a handler may take (its parameter type, references and const removed).
template <class A, class D = std::remove_cvref_t<A>>
constexpr bool kHandlerArg = std::is_same_v<D, int> || std::is_same_v<D, float> || std::is_same_v<D, bool> ||
                             std::is_same_v<D, std::string> || std::is_same_v<D, NodeRef> || IsRef<D>::value ||
                             (kRecord<D> && !std::is_same_v<D, std::string_view>);

// A component sent by reference, as it travels (runtime.h).
inline ObjectArg objectOf(Component& c);

template <class A>
MessageArg toArg(A&& a) {
    using D = std::remove_cvref_t<std::decay_t<A>>;
    static_assert(!std::is_pointer_v<D> || kText<D>,
                  "a message does not carry raw pointers: send a NodeRef or a Ref<T> (or the object itself)");
    static_assert(kSendable<A>, "a message carries numbers, text, objects, components or copyable value records");
    if constexpr (std::is_same_v<D, MessageArg>) return std::forward<A>(a);
    else if constexpr (std::is_same_v<D, bool>) return static_cast<bool>(a);
    else if constexpr (std::is_integral_v<D>) {
        if constexpr (std::is_unsigned_v<D> && sizeof(D) >= sizeof(std::int64_t)) {
            // Beyond every int: it will not fit an int handler either way.
            return a > static_cast<D>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(a);
        } else {
            return static_cast<std::int64_t>(a);
        }
    }
    else if constexpr (std::is_floating_point_v<D>) return static_cast<double>(a);
    else if constexpr (kText<D>) return std::string(a);
    else if constexpr (std::is_same_v<D, std::nullptr_t>) return ObjectArg{};
    else if constexpr (std::is_same_v<D, NodeRef>) return ObjectArg{a, nullptr};
    else if constexpr (IsRef<D>::value) return ObjectArg{a.node(), a.get()};
    else if constexpr (std::is_same_v<D, Node>) return ObjectArg{NodeRef(const_cast<Node*>(&a)), nullptr};
    else if constexpr (std::is_base_of_v<Component, D>) return objectOf(const_cast<D&>(a));
    else return std::any(D(std::forward<A>(a)));
}

// The component of type R::element a carried object stands for (runtime.h).
template <class R>
R componentAs(const ObjectArg& o);

// Handler types the argument is converted to (the rest are read in place).
template <class A>
constexpr bool kConverted = std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, NodeRef> ||
                            IsRef<A>::value;

// The argument converted for a handler of type A into `out`; false when it
// does not fit.
template <class A>
bool convertArg(const MessageArg& arg, A& out) {
    if constexpr (std::is_same_v<A, int>) {
        const std::int64_t* v = std::get_if<std::int64_t>(&arg);
        if (!v || *v < INT_MIN || *v > INT_MAX) return false;
        out = static_cast<int>(*v);
        return true;
    } else if constexpr (std::is_same_v<A, float>) {
        if (const double* d = std::get_if<double>(&arg)) {
            if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(FLT_MAX)) return false;
            out = static_cast<float>(*d);
            return true;
        }
        if (const std::int64_t* i = std::get_if<std::int64_t>(&arg)) {
            out = static_cast<float>(*i);
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<A, NodeRef>) {
        const ObjectArg* o = std::get_if<ObjectArg>(&arg);
        if (!o) return false;
        out = o->node;
        return true;
    } else {
        const ObjectArg* o = std::get_if<ObjectArg>(&arg);
        if (!o) return false;
        out = componentAs<A>(*o);
        return out || !o->node;  // a live object without such a component does not fit
    }
}

// The argument as a handler of type A reads it in place, or null.
template <class A>
const A* argInPlace(const MessageArg& arg) {
    if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, std::string>) {
        return std::get_if<A>(&arg);
    } else {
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
        static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                      "a handler takes its argument by value or by const reference");
        static_assert(detail::kHandlerArg<A>,
                      "a handler takes int, float, bool, std::string, NodeRef, Ref<T> or a copyable value record");
        Entry e = make(std::move(name), m);
        e.call = [](Component& c, const MessageArg& arg, const void* p) {
            auto fn = *static_cast<void (T::* const*)(P)>(p);
            if constexpr (detail::kConverted<A>) {
                A value{};
                if (!detail::convertArg<A>(arg, value)) return false;
                (static_cast<T&>(c).*fn)(value);
            } else {
                const A* value = detail::argInPlace<A>(arg);
                if (!value) return false;
                (static_cast<T&>(c).*fn)(*value);
            }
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
