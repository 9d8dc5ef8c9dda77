// The map camera on map 1's battle: the clamp that keeps the view inside
// the map, zoom about the pointer (wheel) and the fingers (pinch) within its
// size limits, scrolling by mouse and finger, and what a press on the map
// does to the selection and the settings panel.

#include <cmath>
#include <limits>

#include "../battle/BattleFixture.h"
#include "battle/MapView.h"
#include "battle/Tower.h"
#include "content/battle/TowerTemplates.h"
#include "hud/DragObject.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

using battletest::BattleTest;

namespace {

// Quarter of a wheel notch's size step of 0.5: the axis itself.
constexpr float kNotch = eng::kScrollAxisPerNotch;

}  // namespace

class MapCameraTest : public BattleTest {
protected:
    void loadAt(int width, int height) {
        rt().service<eng::Application>().setScreenSize(width, height);
        load();
    }
    eng::Camera& camera() { return *engine().cameraMain; }
    eng::Input& input() { return rt().service<eng::Input>(); }
    eng::Vec2 worldUnder(eng::Vec2 screen) { return camera().screenToWorldPoint({screen.x, screen.y, 0.0f}).xy(); }
    eng::Vec3 cameraAt() { return camera().node().position(); }
    void putCamera(eng::Vec3 p, float size) {
        camera().node().setPosition(p);
        camera().setOrthographicSize(size);
    }
    // A screen point on the map, clear of the HUD (also of the settings
    // panel when it is open).
    eng::Vec2 onMap() {
        const eng::Vec2 p = engine().isOptions ? eng::Vec2{40.0f, 384.0f} : eng::Vec2{512.0f, 400.0f};
        eng::RaycastHit hit;
        EXPECT_FALSE(rt().service<eng::Physics>().raycast(engine().cameraPanel->screenPointToRay(p), hit));
        return p;
    }
    eng::Vec2 onHud(const char* name) {
        eng::Node* n = rt().findByName(name);
        return engine().cameraPanel->worldToScreenPoint(n->position()).xy();
    }
};

TEST(ClampCameraToMap, KeepsTheViewInsideTheMap) {
    using mapview::ClampCameraToMap;
    const float a43 = 4.0f / 3.0f;
    // Size 24 on 4:3: the whole width, x pinned at 32.
    EXPECT_EQ(ClampCameraToMap({5, 24, -10}, 24, a43).x, 32.0f);
    EXPECT_EQ(ClampCameraToMap({60, 24, -10}, 24, a43).x, 32.0f);
    EXPECT_EQ(ClampCameraToMap({32, 0, -10}, 24, a43).y, 24.0f - 24.0f * 1.8f / 10.0f);
    EXPECT_EQ(ClampCameraToMap({32, 99, -10}, 24, a43).y, 48.0f - 24.0f + 24.0f * 1.35f / 10.0f);
    EXPECT_EQ(ClampCameraToMap({32, 99, -10}, 24, a43).z, -10.0f);
    // Inside the bounds nothing changes.
    EXPECT_EQ(ClampCameraToMap({20, 20, -3}, 10, a43), (eng::Vec3{20, 20, -3}));
    // Wider than 3.2 to 1 at size 10: the half-width 35 exceeds 32, the x
    // bounds cross and the upper one wins.
    EXPECT_EQ(ClampCameraToMap({0, 20, 0}, 10, 3.5f).x, 64.0f - 35.0f);
}

TEST_F(MapCameraTest, TheWheelZoomsAboutThePointer) {
    loadAt(1024, 768);
    putCamera({30, 22, -10}, 16);
    const eng::Vec2 mouse{700.0f, 500.0f};
    input().moveMouse(mouse);
    frames(1);
    const eng::Vec2 before = worldUnder(mouse);
    input().scroll(2 * kNotch);  // in: smaller size
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 15.0f);  // 16 - 5 * 0.2
    const eng::Vec2 after = worldUnder(mouse);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    input().scroll(-2 * kNotch);
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 16.0f);
    EXPECT_NEAR(worldUnder(mouse).x, before.x, 1e-4f);
}

TEST_F(MapCameraTest, ZoomStaysWithinItsSizesAndTheMapsWidth) {
    loadAt(1024, 768);
    input().moveMouse({512, 384});
    frames(1);
    input().scroll(-100 * kNotch);  // far out
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 24.0f);  // 24 * 4/3 is exactly 32 in single precision
    EXPECT_EQ(cameraAt().x, 32.0f);
    input().scroll(100 * kNotch);  // far in
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 10.0f);
    const eng::Vec3 p = cameraAt();
    EXPECT_EQ(mapview::ClampCameraToMap(p, 10.0f, camera().aspect()), p);
}

TEST_F(MapCameraTest, OnAWideScreenTheMapsWidthLimitsTheZoomOut) {
    loadAt(1920, 1080);
    input().moveMouse({960, 540});
    frames(1);
    input().scroll(-100 * kNotch);
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 32.0f / camera().aspect());
    EXPECT_NEAR(camera().orthographicSize() * camera().aspect(), 32.0f, 1e-5f);
}

TEST_F(MapCameraTest, APinchScalesFromWhereItBeganAboutTheFingers) {
    loadAt(1024, 768);
    putCamera({30, 22, -10}, 20);
    input().beginTouch(1, {400, 400});
    input().beginTouch(2, {600, 400});
    frames(1);  // began: the references
    const eng::Vec2 centre = worldUnder({500, 400});
    EXPECT_EQ(camera().orthographicSize(), 20.0f);
    input().moveTouch(1, {350, 400});
    input().moveTouch(2, {650, 400});
    frames(1);  // 300 apart from 200: size 20 * 200 / 300
    EXPECT_NEAR(camera().orthographicSize(), 20.0f * 200.0f / 300.0f, 1e-5f);
    EXPECT_NEAR(worldUnder({500, 400}).x, centre.x, 1e-4f);
    EXPECT_NEAR(worldUnder({500, 400}).y, centre.y, 1e-4f);
    input().moveTouch(1, {300, 400});
    input().moveTouch(2, {700, 400});
    frames(1);  // from the pinch's start again, not from the last frame: 10 (the least)
    EXPECT_EQ(camera().orthographicSize(), 10.0f);
}

TEST_F(MapCameraTest, ZoomWorksWhilePausedButNotWithTheSettingsOpenOrAfterTheEnd) {
    loadAt(1024, 768);
    putCamera({32, 24, -10}, 20);
    input().moveMouse({512, 384});
    frames(1);
    engine().ButtonClick_PAUSE();
    input().scroll(kNotch);
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 19.5f);
    engine().ButtonClick_PAUSE();
    engine().isOptions = true;
    input().scroll(kNotch);
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 19.5f);
    engine().isOptions = false;
    engine().isEndLevel = true;
    input().scroll(kNotch);
    frames(1);
    EXPECT_EQ(camera().orthographicSize(), 19.5f);
}

TEST_F(MapCameraTest, DraggingTheMouseMovesTheMapWithThePointer) {
    loadAt(800, 600);
    putCamera({30, 22, -10}, 12);
    const eng::Vec2 start = onMap();
    input().moveMouse(start);
    frames(1);
    input().pressMouse(0);
    frames(1);
    input().moveMouse(start + eng::Vec2{50.0f, 20.0f});  // axes 5 and 2
    frames(1);
    // Up to 800 pixels wide the factor is 1: the camera moves 0.8 per axis unit, the other way.
    EXPECT_NEAR(cameraAt().x, 30.0f - 5.0f * 0.8f, 1e-5f);
    EXPECT_NEAR(cameraAt().y, 22.0f - 2.0f * 0.8f, 1e-5f);
    input().releaseMouse(0);
    frames(1);
    const eng::Vec3 rest = cameraAt();
    input().moveMouse(start);
    frames(1);
    EXPECT_EQ(cameraAt(), rest);  // no drag once released
}

TEST_F(MapCameraTest, AWideScreenScrollsAtPartSpeedAndTheClampHolds) {
    loadAt(1600, 900);
    putCamera({30, 22, -10}, 12);
    const eng::Vec2 start{800, 450};
    input().moveMouse(start);
    frames(1);
    input().pressMouse(0);
    frames(1);
    input().moveMouse(start + eng::Vec2{50.0f, 0.0f});
    frames(1);
    EXPECT_NEAR(cameraAt().x, 30.0f - 5.0f * 0.8f * 0.5f, 1e-5f);  // 800 / 1600
    input().moveMouse(start + eng::Vec2{-4000.0f, 0.0f});
    frames(1);
    EXPECT_EQ(cameraAt().x, 64.0f - 12.0f * camera().aspect());
}

TEST_F(MapCameraTest, AFingerScrollsOnlyWhenItMoves) {
    loadAt(800, 600);
    putCamera({30, 22, -10}, 12);
    input().beginTouch(1, onMap());
    frames(1);
    const eng::Vec3 began = cameraAt();
    frames(1);  // stationary
    EXPECT_EQ(cameraAt(), began);
    input().moveTouch(1, onMap() + eng::Vec2{100.0f, 0.0f});
    frames(1);
    // 100 pixels at 0.07 a pixel, scaled to the frame: the touch last
    // changed two frames ago (it stood still for one), so half of it.
    EXPECT_NEAR(cameraAt().x, began.x - 100.0f * 0.07f * 0.5f, 1e-3f);
    input().moveTouch(1, onMap() + eng::Vec2{200.0f, 0.0f});
    frames(1);
    EXPECT_NEAR(cameraAt().x, began.x - 3.5f - 7.0f, 1e-3f);
}

TEST_F(MapCameraTest, TouchDeltasAreScaledToTheFrame) {
    loadAt(800, 600);
    eng::Touch t;
    t.deltaPosition = {10.0f, -4.0f};
    t.deltaTime = rt().time().unscaledDeltaTime() * 2.0f;
    EXPECT_NEAR(DragObject::FixTouchDelta(t, rt().time()).x, 5.0f, 1e-5f);
    t.deltaTime = 0.0f;  // not a finite quotient: unscaled
    EXPECT_EQ(DragObject::FixTouchDelta(t, rt().time()), (eng::Vec2{10.0f, -4.0f}));
}

TEST_F(MapCameraTest, APressOnTheMapDeselectsAndHidesEveryRing) {
    loadAt(1024, 768);
    eng::Node& n = rt().instantiate(content::battle::towerTemplates()[0], {20, 20, -4}, eng::Quat::identity(),
                                    &engine().node());
    Tower& tower = *n.getComponent<Tower>();
    tower.UnitType = 101;
    tower.Init();
    tower.isEnable = true;
    engine().selectedTower = &tower;
    engine().ShowTowerInfo();
    ASSERT_EQ(layout().Z_RIGHT_PANEL, 1.2f);
    input().moveMouse(onMap());
    frames(1);
    input().pressMouse(0);
    frames(1);
    EXPECT_FALSE(engine().selectedTower);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    EXPECT_FALSE(tower.isShowRadius);
}

TEST_F(MapCameraTest, APressThatBeganOnTheHudNeitherScrollsNorDeselects) {
    loadAt(1024, 768);
    putCamera({30, 22, -10}, 12);
    eng::Node& n = rt().instantiate(content::battle::towerTemplates()[0], {20, 20, -4}, eng::Quat::identity(),
                                    &engine().node());
    Tower& tower = *n.getComponent<Tower>();
    tower.UnitType = 101;
    tower.Init();
    tower.isEnable = true;
    engine().selectedTower = &tower;
    input().moveMouse(onHud("ColliderUpPanel"));
    frames(1);
    input().pressMouse(0);
    frames(1);
    input().moveMouse(onMap());  // slides onto the map
    frames(2);
    input().moveMouse(onMap() + eng::Vec2{60.0f, 0.0f});
    frames(2);
    EXPECT_EQ(cameraAt(), (eng::Vec3{30, 22, -10}));
    EXPECT_EQ(engine().selectedTower.get(), &tower);
    EXPECT_TRUE(tower.isShowRadius);
    // A new press on the map does both.
    input().releaseMouse(0);
    frames(1);
    input().pressMouse(0);
    frames(1);
    EXPECT_FALSE(engine().selectedTower);
}

TEST_F(MapCameraTest, WithTheSettingsOpenAPressOnTheMapClosesThem) {
    loadAt(1024, 768);
    engine().ButtonClick_OPTIONS();
    ASSERT_TRUE(engine().isOptions);
    // A press on the HUD does not (on the panel's background, beside its
    // buttons: its middle is the restart button's).
    eng::Node* panel = rt().findByName("SettingPanel");
    input().moveMouse(engine().cameraPanel->worldToScreenPoint(panel->position() + eng::Vec3{4.0f, 0.0f, 0.0f}).xy());
    frames(1);
    input().pressMouse(0);
    frames(1);
    EXPECT_TRUE(engine().isOptions);
    input().releaseMouse(0);
    frames(1);
    input().moveMouse(onMap());
    frames(1);
    input().pressMouse(0);
    frames(1);
    EXPECT_FALSE(engine().isOptions);
    // Also after the level has ended.
    input().releaseMouse(0);
    frames(1);
    engine().ButtonClick_OPTIONS();
    engine().isEndLevel = true;
    input().pressMouse(0);
    frames(1);
    EXPECT_FALSE(engine().isOptions);
}
