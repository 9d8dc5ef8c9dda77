// Message arguments as handlers take them.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

// These tests send arguments of many types to one component and check what its handlers receive,
// or that a send is refused. Handlers write what they got as text, so one comparison covers order,
// conversion and value. Numbers are converted when the handler's type can take them, and objects
// and components travel as references that are looked up for the handler. A misfit found at run
// time makes sendMessage return false and is logged, while the static assertions at the end pin
// down which types are accepted at compile time.
struct Health : eng::Component {
    std::vector<std::string> got;
    void SetLevel(float f) { got.push_back("SetLevel " + std::to_string(f)); }
    void AddMoney(int n) { got.push_back("AddMoney " + std::to_string(n)); }
    void Select(eng::NodeRef n) { got.push_back("Select " + (n ? n->name() : std::string("none"))); }
    void Target(eng::Ref<Health> h) { got.push_back("Target " + (h ? h->node().name() : std::string("none"))); }
    ENG_MESSAGES(ENG_ON(Health, SetLevel), ENG_ON(Health, AddMoney), ENG_ON(Health, Select), ENG_ON(Health, Target))
};

TEST(MessageArguments, ArithmeticArgumentsAreConvertedToWhatTheHandlerTakes) {
    eng::HeadlessRuntime rt;
    eng::Node& target = rt.createNode("unit");
    auto& h = target.addComponent<Health>();
    const unsigned u = 7;
    const std::size_t size = 3;
    const long long big = 40;
    const short small = -2;
    EXPECT_TRUE(target.sendMessage("SetLevel", 0.25));  // a double
    EXPECT_TRUE(target.sendMessage("SetLevel", 2));     // an int to a float handler
    EXPECT_TRUE(target.sendMessage("AddMoney", u));
    EXPECT_TRUE(target.sendMessage("AddMoney", size));
    EXPECT_TRUE(target.sendMessage("AddMoney", big));
    EXPECT_TRUE(target.sendMessage("AddMoney", small));
    // A char counts as a number here: 'A' arrives as 65, not as text.
    EXPECT_TRUE(target.sendMessage("AddMoney", 'A'));
    EXPECT_EQ(h.got, (std::vector<std::string>{"SetLevel 0.250000", "SetLevel 2.000000", "AddMoney 7", "AddMoney 3",
                                               "AddMoney 40", "AddMoney -2", "AddMoney 65"}));
    EXPECT_FALSE(rt.log().contains("no receiver"));

    // What no int can hold, and fractions for an int handler, do not fit.
    h.got.clear();
    // 2 to the power 40 is far above the largest int, 2147483647. It is refused instead of being
    // cut down to its low bits.
    EXPECT_FALSE(target.sendMessage("AddMoney", std::size_t{1} << 40));
    EXPECT_FALSE(target.sendMessage("AddMoney", 2.5));
    // Finite as a double but beyond the largest float, about 3.4e38, so it is refused instead of
    // arriving as infinity.
    EXPECT_FALSE(target.sendMessage("SetLevel", 1e300));
    EXPECT_TRUE(h.got.empty());
    // One entry for each of the three refused sends.
    EXPECT_EQ(rt.log().count("does not fit"), 3u);
}

TEST(MessageArguments, ObjectsTravelAsReferences) {
    eng::HeadlessRuntime rt;
    eng::Node& target = rt.createNode("tower");
    auto& h = target.addComponent<Health>();
    eng::Node& enemy = rt.createNode("enemy");
    auto& enemyHealth = enemy.addComponent<Health>();
    EXPECT_TRUE(target.sendMessage("Select", enemy));                       // an object
    // The handler takes an object, so the reference to a component is turned into the object that
    // carries it.
    EXPECT_TRUE(target.sendMessage("Select", eng::Ref<Health>(enemyHealth)));  // a component's object
    EXPECT_TRUE(target.sendMessage("Target", eng::Ref<Health>(enemyHealth)));
    // The other way round: the object's Health component is looked up for the handler.
    EXPECT_TRUE(target.sendMessage("Target", enemy.ref()));                 // the object's component
    EXPECT_TRUE(target.sendMessage("Target", enemyHealth));                 // the component itself
    EXPECT_TRUE(target.sendMessage("Select", nullptr));
    EXPECT_EQ(h.got, (std::vector<std::string>{"Select enemy", "Select enemy", "Target enemy", "Target enemy",
                                               "Target enemy", "Select none"}));

    // A reference whose object is gone arrives empty.
    eng::HeadlessDriver driver(rt);
    // Both references are taken while the enemy still exists, since enemy and enemyHealth must not
    // be used once the step has removed it.
    eng::NodeRef goneNode = enemy.ref();
    eng::Ref<Health> goneHealth(enemyHealth);
    rt.destroy(enemy);
    driver.step();
    h.got.clear();
    // An empty reference still counts as delivered: the handler runs and the send returns true.
    EXPECT_TRUE(target.sendMessage("Select", goneNode));
    EXPECT_TRUE(target.sendMessage("Target", goneHealth));
    EXPECT_EQ(h.got, (std::vector<std::string>{"Select none", "Target none"}));
    eng::Node& bare = rt.createNode("bare");
    // This object exists but has no Health, so the send is refused; an empty reference, as above,
    // is accepted.
    EXPECT_FALSE(target.sendMessage("Target", bare.ref())) << "an object without that component does not fit";
}

// Raw pointers, other arithmetic handler types and the like are refused
// when the code is compiled.
static_assert(eng::detail::kSendable<int> && eng::detail::kSendable<double> && eng::detail::kSendable<std::size_t>);
static_assert(eng::detail::kSendable<const char*> && eng::detail::kSendable<std::string> &&
              eng::detail::kSendable<eng::NodeRef> && eng::detail::kSendable<eng::Ref<Health>>);
// Text may be sent as const char*, but pointers to objects, components and other data may not;
// those go as references.
static_assert(!eng::detail::kSendable<eng::Node*> && !eng::detail::kSendable<Health*> &&
              !eng::detail::kSendable<int*> && !eng::detail::kSendable<void*>);
static_assert(eng::detail::kHandlerArg<int> && eng::detail::kHandlerArg<float> && eng::detail::kHandlerArg<bool>);
// What can be sent is wider than what a handler may take: a double or a size_t can be sent, but it
// arrives as one of the handler types, such as int or float.
static_assert(!eng::detail::kHandlerArg<double> && !eng::detail::kHandlerArg<unsigned> &&
              !eng::detail::kHandlerArg<std::size_t> && !eng::detail::kHandlerArg<eng::Node*>);

}  // namespace
