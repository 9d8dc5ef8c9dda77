// The whole game in a window nobody sees: the scenes drawn where they put
// their objects, presses and keys arriving as the window's own events.
// With TD_SHOT_DIR set, each test also leaves its screenshots there (PNG).
#include "battle/Tower.h"
#include "battle/gameEngine.h"
#include "content/battle/BuildScript.h"
#include "tests/app/desktop/desktop_game_fixture.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using td_test::DesktopGameTest;

TEST_F(DesktopGameTest, TheSplashAndTheMenuAreDrawnWithTheButtonsWhereTheSceneHasThem) {
    step(30);
    const eng::Image splash = shot("splash");
    ASSERT_EQ(splash.width, 1024);
    const eng::Color32 mid = pixel(splash, {512, 384});
    EXPECT_GT(mid.r + mid.g + mid.b, 30) << "the splash shows its picture";

    openMenu();
    const eng::Image menu = shot("menu");
    // The start button's plate, off its word: a green button.
    const eng::Color32 start = pixel(menu, screenPoint(node("Start_Button"), {-1.6f, -0.5f, 0}));
    EXPECT_GT(start.g, start.r + 40) << int(start.r) << "," << int(start.g) << "," << int(start.b);
    // The exit button is red, and the background between them is neither.
    const eng::Color32 exit = pixel(menu, screenPoint(node("Exit_Button"), {-1.6f, -0.5f, 0}));
    EXPECT_GT(exit.r, exit.g + 60);
    const eng::Color32 between = pixel(menu, screenPoint(node("Start_Button"), {7.0f, 0, 0}));
    EXPECT_LT(std::abs(int(between.r) - int(between.g)), 60);
    // The word on the start button: white letters at its middle.
    int bright = 0;
    const Vec2 c = screenPoint(node("Start_Button"));
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -50; dx <= 50; ++dx) {
            const eng::Color32 p = pixel(menu, {c.x + dx, c.y + dy});
            bright += p.r > 220 && p.g > 220 && p.b > 220;
        }
    EXPECT_GT(bright, 40);
}

TEST_F(DesktopGameTest, AClickInTheWindowReachesAMenuButton) {
    openMenu();
    const float restY = node("OptionsMenu").position().y;
    click(screenPoint(node("Options_Button")));
    step(90);
    EXPECT_GT(node("OptionsMenu").position().y, restY + 5.0f) << "the options panel slides in";
    shot("menu_options");
}

TEST_F(DesktopGameTest, EscapeInTheLevelSelectReachesItsBackKeyHandler) {
    openMenu();
    click(screenPoint(node("Start_Button")));
    ASSERT_TRUE(runUntilScene("LevelScene", 300));
    step(60);
    const eng::Image levels = shot("level_select");
    const eng::Color32 play = pixel(levels, screenPoint(node("Play_Button"), {-1.4f, -0.5f, 0}));
    EXPECT_GT(play.g, play.r + 40) << "the green play button";
    tapKey(SDLK_ESCAPE);
    EXPECT_TRUE(runUntilScene("MenuScene", 300));
}

TEST_F(DesktopGameTest, TheFirstBattleIsDrawnAndItsHudAnswersClicks) {
    if (!rt_.hasScene("GameScene Level 1")) GTEST_SKIP() << "the battle scene is not part of the game yet";
    openMenu();
    click(screenPoint(node("Start_Button")));
    ASSERT_TRUE(runUntilScene("LevelScene", 300));
    step(60);
    click(screenPoint(node("Play_Button")));
    ASSERT_TRUE(runUntilScene("GameScene Level 1", 900));
    step(600);  // ten seconds: the first units are on the roads
    const eng::Image battle = shot("battle");
    // The map fills the middle of the screen; the HUD's bars the top and bottom.
    const eng::Color32 ground = pixel(battle, {100, 384});
    EXPECT_GT(ground.r + ground.g + ground.b, 90) << "the map is drawn";
    const eng::Color32 top = pixel(battle, {512, 730});
    EXPECT_LT(top.r + top.g + top.b, 300) << "the HUD's dark top bar";

    // The settings button pauses the battle and shows the settings panel.
    click(screenPoint(node("Button_Options")));
    step(30);
    EXPECT_EQ(rt_.time().timeScale(), 0.0f);
    shot("battle_settings");
    tapKey(SDLK_ESCAPE);  // the back key closes it again
    step(5);
    EXPECT_GT(rt_.time().timeScale(), 0.0f);
}

TEST_F(DesktopGameTest, TheBattleHudKeepsItsButtonsOnScreenAndTheTowerPanelsWordsInsideThePanelAndItsButtons) {
    if (!rt_.hasScene("GameScene Level 1")) GTEST_SKIP() << "the battle scene is not part of the game yet";
    enterFirstBattle();
    gameEngine& engine = *rt_.findByTag("Engine")->getComponent<gameEngine>();
    auto script = content::battle::parseBuildScript("tick 0 build gun machinegun 790 890\n");
    ASSERT_TRUE(script.script) << script.error;
    content::battle::BuildScriptPlayer builder(engine, *script.script, [](const std::string&) {});
    step(300);  // built
    eng::Node* tower = rt_.findByTag("Tower");
    ASSERT_NE(tower, nullptr);
    click(screenPoint(*tower, {0.0f, -5.0f, 0.0f}));  // a tap on the map: the new tower is no longer selected
    step(10);
    click(screenPoint(*tower));
    step(30);
    ASSERT_NE(engine.selectedTower.get(), nullptr) << "the tower's panel is open";
    rt_.time().setTimeScale(0.0f);
    // The longest words the buttons show: a charged boost, the last upgrade's price.
    engine.selectedTower->counterAbilityProgress = 0;
    node("labelUpgrade").getComponent<eng::TextMesh>()->setText("Upgrade 160 $");
    node("labelUpgrade").getComponent<eng::TextMesh>()->commit();

    // The bottom bar's buttons lie within the screen.
    for (const char* name : {"Button_Options", "Button_Wave", "Button_MachineGun", "Button_Howitzer"}) {
        const Rect r = screenRect(node(name));
        EXPECT_GE(r.y0, 0.0f) << name;
        EXPECT_LE(r.x1, 1024.0f) << name;
    }

    const Rect panel = screenRect(node("RightBackground"));
    for (const char* label : {"labelTowerName", "labelTowerInfo"}) {
        const Rect r = letters(label, 60.0f);
        ASSERT_LT(r.x0, r.x1) << label << " shows nothing";
        EXPECT_GE(r.x0, panel.x0) << label << " starts left of the panel";
        EXPECT_LE(r.x1, panel.x1) << label << " runs past the panel";
    }
    const std::pair<const char*, const char*> rows[] = {
        {"labelSale", "Button_Sale"}, {"labelUpgrade", "Button_Upgrade"}, {"labelActivate", "Button_Activate"},
        {"labelStrong", "Button_Strong"}};
    for (const auto& [label, button] : rows) {
        const Rect b = screenRect(node(button));
        const Rect r = letters(label, 0.5f * (b.y1 - b.y0));
        ASSERT_LT(r.x0, r.x1) << label << " shows nothing";
        EXPECT_GE(r.x0, b.x0) << label << " starts left of its button";
        EXPECT_LE(r.x1, b.x1) << label << " runs past its button";
    }
}

}  // namespace
