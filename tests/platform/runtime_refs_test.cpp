// References to objects and components: small, safe to test, and checked
// when dereferenced.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

// Pins down when a reference to a node or component counts as gone, and what using it then does.
// The tests take references from live targets, end those targets by destroying them and stepping a
// frame or by ending the whole runtime, then test, compare or dereference what is left.
// Destruction finishes only at the end of a frame, so the driver is stepped before a reference is
// expected to be empty. Turret supplies a typed reference and one made too early.
struct Turret : eng::Component {
    int rounds = 3;
    // The initialiser runs during construction, and attaching the component afterwards does not
    // fill the reference in.
    eng::Ref<Turret> self{this};  // made before the component is attached
};

TEST(References, DereferencingAGoneReferenceIsACheckedError) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    eng::Node& n = rt.createNode("tower");
    auto& t = n.addComponent<Turret>();
    eng::NodeRef node = n.ref();
    eng::Ref<Turret> turret(t);
    EXPECT_FALSE(t.self) << "a reference made before its component was attached is empty";
    EXPECT_THROW((void)t.self->rounds, eng::RefError);
    EXPECT_EQ(turret->rounds, 3);
    rt.destroy(n);
    driver.step();
    EXPECT_FALSE(node);
    EXPECT_FALSE(turret);
    EXPECT_EQ(node.get(), nullptr);
    EXPECT_THROW((void)node->name(), eng::RefError);
    EXPECT_THROW((void)(*turret).rounds, eng::RefError);
    EXPECT_TRUE(rt.log().contains("a reference to an object that is gone"));
    eng::NodeRef empty;
    EXPECT_THROW((void)empty->name(), eng::RefError);
}

// A gone reference dereferenced inside a callback fails that callback alone:
// logged with its object, and the frame goes on.
TEST(References, AFailedDereferenceInACallbackIsLoggedAndTheFrameGoesOn) {
    struct Careless : eng::Component {
        eng::NodeRef target;
        void onFrame() override { target->setName("x"); }
    };
    struct Next : eng::Component {
        int frames = 0;
        void onFrame() override { ++frames; }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    eng::Node& victim = rt.createNode("victim");
    rt.createNode("careless").addComponent<Careless>().target = victim.ref();
    // Created after the careless node, so its onFrame comes later in the pass and would be missed
    // if the error escaped.
    auto& next = rt.createNode("next").addComponent<Next>();
    rt.destroy(victim);
    // Two frames are needed: the victim stays valid until the end of the first, so the rename
    // works there and the dereference fails in the second.
    driver.run(2);
    EXPECT_EQ(next.frames, 2);
    EXPECT_TRUE(rt.log().contains("onFrame of \"careless\" failed"));
}

TEST(References, AreSmallAndCompareByObject) {
    static_assert(sizeof(eng::NodeRef) <= 8, "an index and a generation");
    static_assert(sizeof(eng::Ref<Turret>) <= 16);
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    eng::Node& a = rt.createNode("a");
    eng::NodeRef ra = a.ref();
    EXPECT_TRUE(ra == &a);
    EXPECT_TRUE(ra == eng::NodeRef(a));
    EXPECT_FALSE(ra == nullptr);
    rt.destroy(a);
    driver.step();
    // The slot is used again by a new object; the old reference stays gone.
    eng::Node& b = rt.createNode("b");
    EXPECT_FALSE(ra);
    EXPECT_FALSE(ra == &b);
    // A gone reference equals null, although it did not while its node lived.
    EXPECT_TRUE(ra == nullptr);
    EXPECT_TRUE(b.ref());
}

}  // namespace

namespace {

TEST(References, OutlivingTheirRuntimeTheyTestAsGone) {
    eng::NodeRef node;
    eng::Ref<Turret> turret;
    {
        eng::HeadlessRuntime rt;
        eng::Node& n = rt.createNode("tower");
        node = n.ref();
        turret = eng::Ref<Turret>(n.addComponent<Turret>());
        EXPECT_TRUE(node);
    }
    EXPECT_FALSE(node);
    EXPECT_FALSE(turret);
    EXPECT_THROW((void)node->name(), eng::RefError);
    eng::HeadlessRuntime next;  // its objects reuse the slots
    eng::Node& other = next.createNode("other");
    EXPECT_FALSE(node);
    EXPECT_FALSE(node == &other);
}

TEST(References, AComponentAskedForItsObjectBeforeItIsAttachedThrows) {
    struct Eager : eng::Component {
        bool threw = false;
        Eager() {
            // Caught here because an error leaving the constructor would come out of addComponent,
            // with no component left to ask.
            try {
                (void)runtime();
            } catch (const eng::RefError&) {
                threw = true;
            }
        }
    };
    eng::HeadlessRuntime rt;
    EXPECT_TRUE(rt.createNode("n").addComponent<Eager>().threw);
}

}  // namespace
