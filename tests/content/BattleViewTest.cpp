// What each camera of the battle shows: the main camera the map, its units,
// towers and effects, the HUD camera the HUD and the fade cover hung in front
// of it. The frame's lists are what the window draws, camera by camera.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/BattleHud.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "tests/battle/TowerFixture.h"

namespace {

using battletest::TowerTest;

// Whether `n` is the HUD camera's object or lies under it.
bool onTheHud(const eng::Node* n) {
    for (; n; n = n->parent())
        if (n->compareTag("PanelCamera")) return true;
    return false;
}

// Whether `n` is `root` or lies under it.
bool under(const eng::Node* n, const eng::Node& root) {
    for (; n; n = n->parent())
        if (n == &root) return true;
    return false;
}

class BattleViewTest : public TowerTest {
protected:
    // The last frame's pass of the camera on the object tagged `tag`.
    const eng::CameraPass& pass(const char* tag) {
        const eng::Node* cam = rt().findByTag(tag);
        for (const eng::CameraPass& p : frame().cameras)
            if (cam && p.camera.node.get() == cam) return p;
        ADD_FAILURE() << "no pass of the camera tagged " << tag;
        static const eng::CameraPass none;
        return none;
    }
    const eng::RenderFrame& frame() { return rt().headless().drawing().lastFrame(); }
    const eng::Node* objectOf(const eng::DrawRef& item) { return frame().common(item).node.get(); }
    std::set<std::string> namesIn(const eng::CameraPass& p) {
        std::set<std::string> out;
        for (const eng::DrawRef& item : p.items)
            if (const eng::Node* n = objectOf(item)) out.insert(n->name());
        return out;
    }
};

TEST_F(BattleViewTest, TheMainCameraShowsTheMapAndTheHudCameraTheHud) {
    load();
    Tower& tower = makeTower(101, {400.0f, 1150.0f});
    ASSERT_TRUE(tower.labelUpgradeStatus);
    tower.labelUpgradeStatus->setText("40%");  // as an upgrade shows its progress
    tower.labelUpgradeStatus->commit();
    UnitEnemy& unit = unitAt(1, {600.0f, 800.0f});
    framesOnly(2);
    ASSERT_EQ(frame().frame, rt().time().frameCount());

    const eng::CameraPass& map = pass("MainCamera");
    const eng::CameraPass& hud = pass("PanelCamera");
    bool towerSeen = false, towerLabelSeen = false, unitSeen = false;
    for (const eng::DrawRef& item : map.items) {
        const eng::Node* n = objectOf(item);
        ASSERT_NE(n, nullptr);
        EXPECT_FALSE(onTheHud(n)) << "the main camera shows the HUD's \"" << n->name() << "\"";
        towerSeen |= under(n, tower.node()) && item.kind == eng::DrawKind::Sprite;
        towerLabelSeen |= under(n, tower.node()) && item.kind == eng::DrawKind::Text;
        unitSeen |= under(n, unit.node());
    }
    EXPECT_TRUE(namesIn(map).count("Map"));
    EXPECT_TRUE(towerSeen);
    EXPECT_TRUE(towerLabelSeen);
    EXPECT_TRUE(unitSeen);

    for (const eng::DrawRef& item : hud.items) {
        const eng::Node* n = objectOf(item);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(onTheHud(n)) << "the HUD camera shows the map's \"" << n->name() << "\"";
    }
    // The top bar's picture and texts, and the build bar's prices.
    for (const char* name : {"UpPanel", "Label_Health", "Label_Money", "Label_Wave", "downBorder", "label_MachineGun"})
        EXPECT_TRUE(namesIn(hud).count(name)) << name;
    // The HUD's cameras draw after the map's.
    ASSERT_EQ(frame().cameras.size(), 2u);
    EXPECT_EQ(frame().cameras.front().camera.node.get(), rt().findByTag("MainCamera"));
}

TEST_F(BattleViewTest, TheFadeCoverIsShownByTheHudCameraItHangsFrom) {
    load();
    engine().ButtonClick_ExitGame();  // the scene-change cover darkens toward the level select
    framesOnly(2);
    EXPECT_TRUE(namesIn(pass("PanelCamera")).count("CoverQuad"));
    EXPECT_FALSE(namesIn(pass("MainCamera")).count("CoverQuad"));
}

}  // namespace
