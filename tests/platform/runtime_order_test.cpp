// Children, tag lookups and the callback order keep their order while
// objects come and go in large numbers.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/headless.h"

namespace {

struct Marker : eng::Component {
    std::vector<int>* frames = nullptr;
    int id = 0;
    void onFrame() override { frames->push_back(id); }
};

std::vector<std::string> names(const std::vector<eng::Node*>& nodes) {
    std::vector<std::string> out;
    for (const eng::Node* n : nodes) out.push_back(n->name());
    return out;
}

TEST(Order, ChildrenTagsAndCallbacksKeepTheirOrderAsObjectsComeAndGo) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    eng::Node& engine = rt.createNode("Engine");
    std::vector<int> frames;
    std::vector<eng::Node*> units;
    for (int i = 0; i < 200; ++i) {
        eng::Node& u = rt.createNode(std::to_string(i), &engine);
        u.setTag("UnitEnemy");
        auto& m = u.addComponent<Marker>();
        m.frames = &frames;
        m.id = i;
        units.push_back(&u);
    }
    // Every one but each fifth goes, over several frames.
    std::vector<std::string> kept;
    std::vector<int> keptIds;
    for (int i = 0; i < 200; ++i) {
        if (i % 5 == 0) {
            kept.push_back(std::to_string(i));
            keptIds.push_back(i);
        } else {
            rt.destroy(*units[static_cast<std::size_t>(i)]);
        }
        if (i % 40 == 39) driver.step();
    }
    driver.step();
    EXPECT_EQ(names(engine.children()), kept);
    EXPECT_EQ(names(rt.findAllByTag("UnitEnemy")), kept);
    EXPECT_EQ(rt.findByTag("UnitEnemy")->name(), "0");
    EXPECT_EQ(rt.nodeCount(), 41u);
    frames.clear();
    driver.step();
    EXPECT_EQ(frames, keptIds) << "callbacks in creation order";

    // A late arrival comes last; an old object retagged takes its old place;
    // a child moved elsewhere leaves, and one moved back comes last.
    eng::Node& late = rt.createNode("late", &engine);
    late.setTag("UnitEnemy");
    rt.findByName("100")->setTag("Tower");
    rt.findByName("100")->setTag("UnitEnemy");
    eng::Node* five = rt.findByName("5");
    five->setParent(nullptr);
    EXPECT_EQ(engine.findChild("5"), nullptr);
    five->setParent(&engine);
    std::vector<std::string> tagged = kept;
    tagged.push_back("late");
    EXPECT_EQ(names(rt.findAllByTag("UnitEnemy")), tagged);
    std::vector<std::string> children = kept;
    children.erase(children.begin() + 1);
    children.push_back("late");
    children.push_back("5");
    EXPECT_EQ(names(engine.children()), children);
    EXPECT_EQ(rt.findAllByTag("Untagged").size(), 1u);  // "Engine"
}

// The passes call each component whose class has that pass's callback,
// every frame, in creation order; those whose class leaves it empty stop
// being visited there. Classes mixing inherited and own callbacks, objects
// destroyed after leaving a pass, one made from inside a pass and one
// switched off and on all keep their calls.
struct Log {
    std::vector<std::string> calls;
};
struct Stepper : eng::Component {
    Log* log = nullptr;
    std::string id;
    void onFixedStep() override { log->calls.push_back("fixed " + id); }
    void onFrame() override { log->calls.push_back("frame " + id); }
};
struct Painter : eng::Component {
    Log* log = nullptr;
    std::string id;
    void onLateFrame() override { log->calls.push_back("late " + id); }
    void onGui() override { log->calls.push_back("gui " + id); }
};
struct Quiet : eng::Component {};
struct Drawer : Stepper {
    void onAfterRender() override { log->calls.push_back("after " + id); }
};
struct Spawner : Painter {
    bool spawned = false;
    void onLateFrame() override {
        Painter::onLateFrame();
        if (spawned) return;
        spawned = true;
        auto& p = runtime().createNode("made").addComponent<Painter>();
        p.log = log;
        p.id = "made";
    }
};

TEST(Order, EachPassCallsTheComponentsWithThatCallbackInCreationOrder) {
    eng::HeadlessRuntime rt;
    rt.time().setFixedDeltaTime(1.0f / 60.0f);
    eng::HeadlessDriver driver(rt, 60);
    Log log;
    std::vector<eng::Node*> nodes;
    auto add = [&](auto* tag, const std::string& id) -> auto& {
        using T = std::remove_pointer_t<decltype(tag)>;
        eng::Node& n = rt.createNode(id);
        nodes.push_back(&n);
        auto& c = n.addComponent<T>();
        if constexpr (!std::is_same_v<T, Quiet>) {
            c.log = &log;
            c.id = id;
        }
        return c;
    };
    add(static_cast<Stepper*>(nullptr), "s1");
    add(static_cast<Quiet*>(nullptr), "q1");
    add(static_cast<Painter*>(nullptr), "p1");
    add(static_cast<Drawer*>(nullptr), "d1");
    add(static_cast<Quiet*>(nullptr), "q2");
    Stepper& s2 = add(static_cast<Stepper*>(nullptr), "s2");
    add(static_cast<Spawner*>(nullptr), "sp");
    const std::vector<std::string> frame = {"fixed s1", "fixed d1", "fixed s2", "frame s1", "frame d1", "frame s2",
                                            "late p1",  "late sp",  "after d1", "gui p1",   "gui sp"};
    auto withMade = [](std::vector<std::string> f) {
        f.insert(f.begin() + 8, "late made");
        f.push_back("gui made");
        return f;
    };
    driver.step();  // starts them all; "made" is made in the late pass
    for (int i = 0; i < 3; ++i) {
        log.calls.clear();
        driver.step();
        EXPECT_EQ(log.calls, withMade(frame)) << "frame " << i;
    }
    // Objects go, quiet ones and others; one is switched off and on.
    rt.destroy(*nodes[1]);
    rt.destroy(*nodes[2]);
    s2.setEnabled(false);
    driver.step();
    add(static_cast<Quiet*>(nullptr), "q3");
    add(static_cast<Stepper*>(nullptr), "s3");
    s2.setEnabled(true);
    driver.step();  // s3 starts
    log.calls.clear();
    driver.step();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fixed s1", "fixed d1", "fixed s2", "fixed s3", "frame s1",
                                                   "frame d1", "frame s2", "frame s3", "late sp", "late made",
                                                   "after d1", "gui sp", "gui made"}));
}

}  // namespace
