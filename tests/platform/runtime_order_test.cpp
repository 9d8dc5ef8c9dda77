// Children, tag lookups and the callback order keep their order while
// objects come and go in large numbers.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
