// Callback order, start-up of new components, activation and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

using Journal = std::vector<std::string>;

// Writes every callback it gets into a shared journal as "<label>.<callback>".
class Recorder : public eng::Component {
public:
    // The journal is kept by reference, so it has to exist whenever a callback fires. The
    // initializer moves from the parameter, which hides the member of the same name.
    Recorder(Journal& j, std::string label) : journal(j), label(std::move(label)) {}
    // Recorders in a test write to one list, which is what lets a test check the order between
    // components and not just within one.
    Journal& journal;
    std::string label;
    int value = 0;           // written by whoever instantiates it
    // Starts at -1, so "never started" can be told from a start that saw the default value 0.
    int valueAtStart = -1;   // what onStart saw

    void note(const char* what) { journal.push_back(label + "." + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override {
        // Copied at this moment, so a later write to value cannot change what the test reads.
        valueAtStart = value;
        note("start");
    }
    void onFixedStep() override { note("fixed"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onAfterRender() override { note("render"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationPause(bool p) override { note(p ? "pause" : "resume"); }
};

// Picks out one recorder's callbacks in order and strips the label: with label "t", "t.start"
// becomes "start". The dot is part of the match, so label "a" does not pick up entries of a label
// "ab".
Journal only(const Journal& j, const std::string& label) {
    Journal out;
    for (const auto& e : j)
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

struct LifecycleTest : ::testing::Test {
    eng::HeadlessRuntime rt;
    // At 25 frames a second a frame lasts 1 / 25 = 0.04 s, equal to the fixed step set in SetUp.
    // If the two differed, the number of "fixed" entries per frame would no longer be one.
    eng::HeadlessDriver driver{rt, 25};  // one fixed step (0.04 s) per frame
    Journal journal;
    void SetUp() override { rt.time().setFixedDeltaTime(0.04f); }
};

TEST_F(LifecycleTest, SceneObjectsAllExistBeforeCreationAndRunInCreationOrder) {
    std::vector<bool> partnerSeenAtCreate;
    struct Finder : eng::Component {
        std::vector<bool>* seen = nullptr;
        // Looks for an object that the scene function creates after this component, so it finds it
        // only if creation callbacks wait until the scene is built.
        void onCreate() override { seen->push_back(runtime().findByName("second") != nullptr); }
    };
    rt.registerScene("S", [&](eng::Runtime& r) {
        auto& a = r.createNode("first");
        a.addComponent<Recorder>(journal, "a");
        // The field is set after addComponent returns. That works because onCreate, which follows
        // the pointer, has not run yet while the scene is being built.
        a.addComponent<Finder>().seen = &partnerSeenAtCreate;
        r.createNode("second").addComponent<Recorder>(journal, "b");
    });
    rt.loadSceneNow("S");
    EXPECT_EQ(partnerSeenAtCreate, std::vector<bool>{true});
    // Each component is created and enabled before the next one's turn; there is no separate
    // enable pass.
    EXPECT_EQ(journal, (Journal{"a.create", "a.enable", "b.create", "b.enable"}));

    journal.clear();
    driver.step();
    // A pass goes through both components before the next pass begins, and starting comes before
    // the first fixed step.
    EXPECT_EQ(journal, (Journal{"a.start", "b.start", "a.fixed", "b.fixed", "a.frame", "b.frame", "a.late", "b.late",
                                "a.render", "b.render", "a.gui", "b.gui"}));
}

TEST_F(LifecycleTest, ComponentInstantiatedDuringAFrameStartsAfterItsCreatorFinishes) {
    struct Spawner : eng::Component {
        Journal* journal = nullptr;
        eng::Template tpl;
        bool done = false;
        void onFrame() override {
            // Spawns once only; a second spawn in the next step would add further "t" entries to
            // the journal.
            if (done) return;
            done = true;
            // When this returns, the new component's onCreate and onEnable have already run, but
            // its onStart has not.
            eng::Node& n = runtime().instantiate(tpl, {1, 2, 0});
            n.getComponent<Recorder>()->value = 42;  // field writes after instantiate
            // A marker among the "t" entries, used to prove that creation happened before the
            // spawner went on.
            journal->push_back("spawner.wrote");
        }
    };
    // The function builds a fresh object at each instantiate and writes to the journal by
    // reference.
    eng::Template tpl{"thing", [&](eng::Runtime& r) -> eng::Node& {
                          auto& n = r.createNode("thing");
                          n.addComponent<Recorder>(journal, "t");
                          return n;
                      }};
    rt.registerScene("S", [&](eng::Runtime& r) {
        auto& s = r.createNode("spawner").addComponent<Spawner>();
        s.journal = &journal;
        s.tpl = tpl;
    });
    rt.loadSceneNow("S");
    driver.step();  // spawns
    driver.step();
    // Creation runs inside instantiate; start waits for the next start pass,
    // and comes before the first fixed step and frame.
    EXPECT_EQ(only(journal, "t"), (Journal{"create", "enable", "start", "fixed", "frame", "late", "render", "gui"}));
    EXPECT_LT(std::find(journal.begin(), journal.end(), "t.create") - journal.begin(),
              std::find(journal.begin(), journal.end(), "spawner.wrote") - journal.begin());
    auto* t = rt.findByName("thing")->getComponent<Recorder>();
    // Had onStart run inside instantiate, it would have seen 0, because 42 is written after that
    // call returns.
    EXPECT_EQ(t->valueAtStart, 42);
    EXPECT_EQ(rt.findByName("thing")->position(), (eng::Vec3{1, 2, 0}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallbacksUntilActivated) {
    // Kept as a pointer because an inactive object cannot be looked up by name.
    eng::Node* sleeper = nullptr;
    rt.registerScene("S", [&](eng::Runtime& r) {
        sleeper = &r.createNode("sleeper");
        sleeper->addComponent<Recorder>(journal, "z");
        // Switched off while the scene is still being built, so even onCreate is held back.
        sleeper->setActive(false);
    });
    rt.loadSceneNow("S");
    driver.run(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(rt.findByName("sleeper"), nullptr) << "inactive objects are not found by name";

    sleeper->setActive(true);
    // Both callbacks run inside setActive, with no step in between; onStart still waits for the
    // next step.
    EXPECT_EQ(journal, (Journal{"z.create", "z.enable"}));
    driver.step();
    EXPECT_EQ(journal.at(2), "z.start");
    EXPECT_EQ(rt.findByName("sleeper"), sleeper);
}

TEST_F(LifecycleTest, EnableDisableAndActivationFollowTheDocumentedOrder) {
    eng::Node& n = rt.createNode("n");
    eng::Node& child = rt.createNode("child", &n);
    auto& a = n.addComponent<Recorder>(journal, "a");
    child.addComponent<Recorder>(journal, "c");
    // Lets both components start first, so that the entries checked below come from switching
    // alone.
    driver.step();
    journal.clear();

    a.setEnabled(false);
    driver.step();
    a.setEnabled(true);
    // Enabling again does not repeat create or start, and the step taken while disabled leaves no
    // entry.
    EXPECT_EQ(only(journal, "a"), (Journal{"disable", "enable"}));

    journal.clear();
    n.setActive(false);
    // Switching off the parent reaches the child's component too, parent first.
    EXPECT_EQ(journal, (Journal{"a.disable", "c.disable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    driver.step();
    EXPECT_EQ(journal.size(), 2u) << "no frames while inactive";
    n.setActive(true);
    // The journal was not cleared, so the first two entries are the earlier ones. Switching on
    // also goes parent first.
    EXPECT_EQ(journal, (Journal{"a.disable", "c.disable", "a.enable", "c.enable"}));

    journal.clear();
    rt.applicationPause(true);
    rt.applicationPause(false);
    // Pause reaches both components before resume begins, and both calls act at once without a
    // step.
    EXPECT_EQ(journal, (Journal{"a.pause", "c.pause", "a.resume", "c.resume"}));
}

// --- Messages --------------------------------------------------------------

struct Explosion {
    float x = 0, y = 0;
    int kind = 0;
};

class Listener : public eng::Component {
public:
    std::vector<std::string> got;
    void Ping() { got.push_back("Ping"); }
    void AddMoney(int n) { got.push_back("AddMoney " + std::to_string(n)); }
    // std::to_string writes a float with six decimals, so 0.5 appears as "0.500000".
    void SetLevel(float f) { got.push_back("SetLevel " + std::to_string(f)); }
    void Toggle(bool b) { got.push_back(b ? "Toggle on" : "Toggle off"); }
    void Load(const std::string& s) { got.push_back("Load " + s); }
    // An empty reference is a valid argument and has to be tested before its name is read.
    void Select(eng::NodeRef n) { got.push_back("Select " + (n ? n->name() : std::string("none"))); }
    void Explode(Explosion e) { got.push_back("Explode " + std::to_string(e.kind)); }
    // Ties message names to methods. ENG_ON uses the method's own name, while ENG_ON_NAMED adds
    // another, so "Play" also calls Ping.
    ENG_MESSAGES(ENG_ON(Listener, Ping), ENG_ON(Listener, AddMoney), ENG_ON(Listener, SetLevel),
                 ENG_ON(Listener, Toggle), ENG_ON(Listener, Load), ENG_ON(Listener, Select),
                 ENG_ON(Listener, Explode), ENG_ON_NAMED(Listener, "Play", Ping))
};

TEST(Messages, ReachEveryAnsweringComponentWithTheirArgument) {
    eng::HeadlessRuntime rt;
    eng::Node& target = rt.createNode("target");
    auto& first = target.addComponent<Listener>();
    // A second component of the same type on the same object: a message must go to both, not stop
    // at the first.
    auto& second = target.addComponent<Listener>();
    second.setEnabled(false);  // disabled components still answer

    EXPECT_TRUE(target.sendMessage("Ping"));
    EXPECT_TRUE(target.sendMessage("AddMoney", 5));
    EXPECT_TRUE(target.sendMessage("SetLevel", 0.5f));
    EXPECT_TRUE(target.sendMessage("Toggle", true));
    EXPECT_TRUE(target.sendMessage("Load", "MenuScene"));
    EXPECT_TRUE(target.sendMessage("Select", target.ref()));
    EXPECT_TRUE(target.sendMessage("Explode", Explosion{1, 2, 7}));
    // A Send value here is the delivery mode, not an argument for the handler.
    EXPECT_TRUE(target.sendMessage("Play", eng::Send::DontRequireReceiver));
    EXPECT_TRUE(target.sendMessage("Ping", 3)) << "a handler without parameter takes any argument";

    // Nine sends give nine entries; the last two are "Play" and the "Ping" that carried a 3.
    const std::vector<std::string> expected{"Ping",        "AddMoney 5",    "SetLevel 0.500000", "Toggle on",
                                            "Load MenuScene", "Select target", "Explode 7",          "Ping",
                                            "Ping"};
    EXPECT_EQ(first.got, expected);
    EXPECT_EQ(second.got, expected);
    EXPECT_TRUE(rt.log().entries().empty());
}

TEST(Messages, UnansweredAndMismatchedMessagesAreLoggedOnlyWhenRequired) {
    eng::HeadlessRuntime rt;
    eng::Node& target = rt.createNode("Engine");
    auto& l = target.addComponent<Listener>();

    struct Case {
        const char* name;
        eng::Send mode;
        std::size_t logged;
    };
    const Case cases[] = {
        {"Nobody", eng::Send::RequireReceiver, 1},
        {"Nobody", eng::Send::DontRequireReceiver, 0},
    };
    for (const Case& c : cases) {
        rt.log().clear();
        // The mode changes only the logging; the result is false in both cases.
        EXPECT_FALSE(target.sendMessage(c.name, c.mode));
        EXPECT_EQ(rt.log().count("\"Nobody\" has no receiver on \"Engine\""), c.logged) << c.name;
    }
    rt.log().clear();
    // 1.5 has a fraction and the handler takes an int, so the handler is not called at all, rather
    // than being given 1.
    EXPECT_FALSE(target.sendMessage("AddMoney", 1.5f));
    EXPECT_TRUE(rt.log().contains("does not fit"));
    EXPECT_TRUE(l.got.empty());

    target.setActive(false);
    rt.log().clear();
    // An inactive object answers nothing, unlike a disabled component on an active one.
    EXPECT_FALSE(target.sendMessage("Ping"));
    EXPECT_TRUE(rt.log().contains("no receiver"));
}

}  // namespace
