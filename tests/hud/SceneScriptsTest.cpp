// The aspect-ratio calculation and the small scene scripts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/AspectRatio.h"
#include "hud/HealthBars.h"
#include "hud/HudPanelScripts.h"
#include "hud/SceneScripts.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "tests/platform/callback_errors.h"

// The first two tests call the aspect-ratio calculation directly, while the rest run scripts on
// nodes in a headless runtime. Those tests build a small scene, step the driver so that the
// components get their callbacks, and then read the result back from node positions, camera size,
// text or the recorded GUI draws. Each test gets its own runtime, so no scene state passes from
// one to the next. Several expected values rest on a 1024 x 768 screen and on frames of 1/60 s.
TEST(AspectRatio, ReducesScreenSizesToSmallWholeNumbers) {
    struct Case {
        int x, y;
        float a, b;
    };
    const Case cases[] = {
        {1920, 1080, 16, 9}, {800, 480, 5, 3},   {1024, 768, 4, 3},  {2960, 1440, 37, 18},
        {854, 480, 137, 77}, {1080, 1920, 9, 16}, {1440, 720, 2, 1}, {2340, 1080, 13, 6},
    };
    // The result may be a near match and not the exact fraction: 854 x 480 reduces exactly to
    // 427:240, but 137:77 is expected because 77 * 854 / 480 = 136.996 already counts as whole.
    for (const Case& c : cases) {
        const auto r = AspectRatio::GetAspectRatio(c.x, c.y);
        EXPECT_EQ(r.first, c.a) << c.x << "x" << c.y;
        EXPECT_EQ(r.second, c.b) << c.x << "x" << c.y;
    }
    EXPECT_EQ(AspectRatio::Format(AspectRatio::GetAspectRatio(1920, 1080)), "(16.0, 9.0)");
}

TEST(AspectRatio, ASizeOfZeroOrBelowEndsAtOnce) {
    // 0 / 0 is not a number and would never reach a whole multiple.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{0, 768}, std::pair{1024, 0}, std::pair{-5, 3}}) {
        // One bad side is enough to give zero for both numbers, as 1024 x 0 and -5 x 3 show.
        const auto r = AspectRatio::GetAspectRatio(x, y);
        EXPECT_EQ(r.first, 0.0f);
        EXPECT_EQ(r.second, 0.0f);
    }
}

namespace {

class ScriptTest : public ::testing::Test {
protected:
    // Runs while the runtime still exists, so an error logged from a script callback fails the
    // test even when its own expectations held.
    void TearDown() override { td_test::expectNoCallbackErrors(rt.log()); }
    // The size is half the height of the view in world units; at 4:3 a size of 10 gives a
    // half-width of 13.333.
    eng::Camera& mainCamera(float size = 5.0f) {
        eng::Node& n = rt.createNode("Main Camera");
        n.setTag("MainCamera");
        n.setLocalPosition({0, 0, -10});
        auto& c = n.addComponent<eng::Camera>();
        c.setOrthographicSize(size);
        return c;
    }
    // Must stay declared before the driver, which keeps a reference to it: members are built in
    // this order and destroyed in reverse.
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver{rt};
};

}  // namespace

TEST_F(ScriptTest, PanelScriptsSlideByDepthOnlyWhenTheStateChanges) {
    mainCamera(10.0f);  // 4:3: half-width 13.333
    eng::Node& panel = rt.createNode("Right");
    panel.setLocalPosition({1.0f, 2.0f, 1.0f});
    auto& right = panel.addComponent<RightPanel>();
    eng::Node& settings = rt.createNode("Settings");
    settings.setLocalPosition({3.0f, 4.0f, 1.0f});
    auto& setting = settings.addComponent<SettingPanel>();
    driver.step();
    right.Show();  // already shown: nothing
    EXPECT_EQ(panel.localPosition(), (eng::Vec3{1.0f, 2.0f, 1.0f}));
    right.Hide();
    // Hiding also sets x from the camera's right edge, 13.333 - 3.2 = 10.133, keeps y, and moves z
    // by -8, from 1 to -7.
    EXPECT_EQ(panel.localPosition(), (eng::Vec3{10.0f * (4.0f / 3.0f) - 3.2f, 2.0f, -7.0f}));
    EXPECT_FALSE(right.isEnable);
    right.Show();
    EXPECT_EQ(panel.localPosition().z, 1.0f);
    setting.Hide();
    // Unlike the right panel, this one keeps its x and changes only its depth.
    EXPECT_EQ(settings.localPosition(), (eng::Vec3{3.0f, 4.0f, -7.0f}));
    setting.Show();
    EXPECT_EQ(settings.localPosition(), (eng::Vec3{3.0f, 4.0f, 1.0f}));
}

TEST_F(ScriptTest, ButtonRowsTakeTheirPlaceFromTheMainCamera) {
    mainCamera(10.0f);
    const float half = 10.0f * (4.0f / 3.0f);
    eng::Node& towers = rt.createNode("Towers");
    towers.setLocalPosition({5.0f, -9.0f, 3.0f});
    towers.addComponent<TowerButtonsAutoResize>();
    eng::Node& menu = rt.createNode("Menu");
    menu.setLocalPosition({5.0f, -9.0f, 3.0f});
    menu.addComponent<DownMenuButtonsAutoResize>();
    auto& sizes = rt.createNode("Sizes").addComponent<PanelAutoResize>();
    driver.step();
    // With half = 13.333 the towers land at -0.45 * 26.667 = -12 and the menu at 13.333 - 8.5 =
    // 4.833. Both keep their y and have z set to 0.
    EXPECT_EQ(towers.localPosition(), (eng::Vec3{-0.45f * (2.0f * half), -9.0f, 0.0f}));
    EXPECT_EQ(menu.localPosition(), (eng::Vec3{half - 8.5f, -9.0f, 0.0f}));
    EXPECT_EQ(sizes.width, 1024);
    EXPECT_EQ(sizes.height, 768);
    EXPECT_FLOAT_EQ(sizes.scalePr, 1024.0f / 768.0f);
}

TEST_F(ScriptTest, OrthographicSizeIsHalfThePixelHeight) {
    rt.service<eng::Application>().setScreenSize(1920, 1081);
    eng::Node& n = rt.createNode("Cam");
    n.addComponent<eng::Camera>();
    auto& ortho = n.addComponent<Ortho2dCamera>();
    // No frame has run yet, so the size is set as the component is added. The odd height drops its
    // remainder: 1081 / 2 gives 540.
    EXPECT_EQ(n.getComponent<eng::Camera>()->orthographicSize(), 540.0f);
    // With this flag on, a later change of screen height is picked up in the next frame: 600 / 2 =
    // 300.
    ortho.autoSetUniform = true;
    rt.service<eng::Application>().setScreenSize(1920, 600);
    driver.step();
    EXPECT_EQ(n.getComponent<eng::Camera>()->orthographicSize(), 300.0f);
}

TEST_F(ScriptTest, FramesPerSecondShowsTwoDecimalsAndZeroWhilePaused) {
    eng::Node& n = rt.createNode("Fps");
    auto& text = n.addComponent<eng::TextMesh>();
    n.addComponent<FramesPerSecond>();
    driver.runFor(0.6f);
    EXPECT_EQ(text.text(), "60.00");
    rt.time().setTimeScale(0.0f);
    driver.runFor(1.0f);
    // The text is still refreshed at time scale 0, otherwise it would go on showing 60.00.
    EXPECT_EQ(text.text(), "0.00");
}

TEST_F(ScriptTest, AnAutoDisabledObjectLastsItsTimeOnEachActivation) {
    eng::Node& n = rt.createNode("Flash");
    auto& flash = n.addComponent<AutoDisableObject>();
    flash.timeActive = 0.1f;
    driver.run(5);
    EXPECT_TRUE(n.activeSelf());  // 0.1 s of game time: six frames of 1/60 s
    driver.run(1);
    EXPECT_FALSE(n.activeSelf());
    n.setActive(true);
    // Activation refills the counter inside the call itself, before a frame runs, so the second
    // period lasts six frames like the first.
    EXPECT_FLOAT_EQ(flash.timeActiveCounter, 0.1f);
    driver.run(5);
    EXPECT_TRUE(n.activeSelf());
    driver.run(1);
    EXPECT_FALSE(n.activeSelf());
}

TEST_F(ScriptTest, TheUnitHealthBarColoursAtTheirEdges) {
    // 30 and 60 exactly take the first colour, as the script is written.
    struct Case {
        float percent;
        int index;
    };
    for (const Case c : {Case{100, 0}, Case{60, 0}, Case{59.9f, 1}, Case{30.1f, 1}, Case{30, 0}, Case{29.9f, 2}, Case{0, 2}})
        EXPECT_EQ(HealthProgressBar::colorIndex(c.percent), c.index) << c.percent;
}

TEST_F(ScriptTest, HealthBarRowsAreDrawnInTheGuiPass) {
    mainCamera();
    auto collection = std::make_shared<eng::SpriteCollection>("t", std::vector<eng::SpriteDefinition>{{"box", {2, 1}}});
    // The scene holds no manager of its own; this template supplies the function that builds one.
    eng::Template managerTemplate{"Manager", [](eng::Runtime& r) -> eng::Node& {
                                      eng::Node& m = r.createNode("Manager");
                                      m.addComponent<HealthBarManager>();
                                      return m;
                                  }};
    eng::Node& n = rt.createNode("Crate");
    n.addComponent<eng::Sprite>(collection, "box");
    auto& bar = n.addComponent<HealthBar>();
    bar.values = {0.5f, 0.25f};
    bar.healthBarManagerPrefab = managerTemplate;
    driver.step();
    driver.step();
    const auto& draws = rt.headless().drawing().guiDraws();
    // Stops the test here on a wrong count, since the lines below index up to draws[3]. Even
    // indices are borders and odd ones fills.
    ASSERT_EQ(draws.size(), 4u);  // a border and a fill per row
    EXPECT_EQ(draws[1].color, (eng::Color{0.0f, 1.0f, 0.0f, 0.6f}));
    // The fill is 2 narrower than its border at full value, and the first row is full although
    // values[0] is 0.5.
    EXPECT_FLOAT_EQ(draws[1].rect.width, draws[0].rect.width - 2.0f);  // the first row reads 1
    // The second row does follow its value: a border 42 wide would leave 40 inside and a fill of
    // 10.
    EXPECT_FLOAT_EQ(draws[3].rect.width, (draws[0].rect.width - 2.0f) * 0.25f);
    EXPECT_FLOAT_EQ(draws[2].rect.y - draws[0].rect.y, 9.0f);  // bar height 5 plus spacing 4
}
