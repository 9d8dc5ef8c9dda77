// A battle on map 1 played through the HUD's buttons, in the whole game run
// headless from its first scene: won, lost and restarted, left, saved and
// continued from the level select.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessRun.h"
#include "battle/BattleHud.h"
#include "battle/LevelData.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/gameservices.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "playerdata/DataManager.h"
#include "tests/platform/callback_errors.h"
#include "tests/platform/services_temp_dir.h"

namespace {

// Owns a fresh data folder, the runtime and the driver for each test, so stored data and event
// counts start empty. The helpers play the game through the driver's frames; a battle reference
// they return belongs to its scene and must not be used after that scene is left.
class BattleThroughTheHudTest : public ::testing::Test {
protected:
    // Order matters: the runtime is given the folder's path, and the driver is built on the
    // runtime. The driver runs 60 frames a second, so 600 frames are 10 seconds of real time.
    void SetUp() override {
        dir_ = std::make_unique<td_test::TempDir>();
        eng::HeadlessOptions headless;
        headless.dataDir = dir_->path();
        rt_ = std::make_unique<eng::HeadlessRuntime>(headless);
        rt_->setService(std::make_unique<eng::GameServices>(rt_->log(), std::filesystem::path()));
        content::registerGameContent(*rt_);
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 60);
    }
    void TearDown() override {
        // The log belongs to the runtime, so it is read before the runtime goes; then things are
        // released in reverse order of creation.
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        driver_.reset();
        rt_.reset();
        dir_.reset();
    }

    // From the splash through the menu and the level select (Play, or
    // Continue) into map 1's battle.
    gameEngine& enterBattle(const char* levelSelectButton = "Play_Button") {
        std::string error;
        app::HeadlessOptions options;
        // An empty scene name means the run has not begun, so it starts at the splash; otherwise
        // LevelScene must be active already, as the shorter script presses only there.
        if (rt_->activeSceneName().empty()) {
            rt_->loadSceneNow(content::kFirstScene);
            options.script = app::parsePressScript(
                std::string("MenuScene, Start_Button, 30\nLevelScene, ") + levelSelectButton + ", 60\n", error);
        } else {
            options.script = app::parsePressScript(std::string("LevelScene, ") + levelSelectButton + ", 60\n", error);
        }
        EXPECT_TRUE(options.script) << error;
        options.untilScene = "GameScene Level 1";
        options.maxFrames = 3000;
        const app::HeadlessResult r = app::runHeadless(*rt_, options);
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(r.reachedUntil);
        frames(2);  // the battle's start-up
        eng::Node* e = rt_->findByTag("Engine");
        // Thrown because ASSERT cannot be used in a function that returns a value.
        if (!e) throw std::runtime_error("no battle");
        return *e->getComponent<gameEngine>();
    }

    // A press of the HUD object `name` with the mouse, as a player makes it,
    // then the frames the button waits before it takes another press.
    void press(const std::string& name) {
        std::string error;
        auto script = app::parsePressScript(rt_->activeSceneName() + ", " + name + ", 1\n", error);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(script) << error;
        app::PressPlayer player(*rt_, *script);
        for (int i = 0; i < 10 && !player.finished() && !player.failed(); ++i) {
            player.beforeFrame();
            driver_->step();
            player.afterFrame();
        }
        ASSERT_FALSE(player.failed()) << player.error();
        ASSERT_TRUE(player.finished()) << name;
        frames(20);
    }

    void frames(int n) { driver_->run(n); }
    bool framesUntil(const std::function<bool()>& done, int max) { return driver_->runUntil(done, max); }
    bool sceneBecomes(const std::string& scene, int max) {
        return framesUntil([&] { return rt_->activeSceneName() == scene; }, max);
    }
    // Usable only after the splash has made the player data.
    DataManager& dm() { return *DataManager::Find(*rt_); }
    eng::Prefs& store() { return rt_->service<eng::Prefs>(); }
    // Reads the event file anew at each call and counts exact name matches, each true comparison
    // adding 1.
    std::size_t events(const std::string& name) {
        std::size_t n = 0;
        for (const auto& r : eng::readAnalyticsLog(dir_->path() / eng::Analytics::kFileName))
            n += r.type == "event" && r.name == name;
        return n;
    }

    std::unique_ptr<td_test::TempDir> dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
};

}  // namespace

TEST_F(BattleThroughTheHudTest, ALostBattleIsRestartedFromTheSettingsPanelAndLeft) {
    gameEngine& e = enterBattle();
    press("Button_Speed");
    EXPECT_EQ(e.gameSpeedFloat, 2.0f);
    press("Button_Wave");
    EXPECT_FALSE(e.isFirstWave);
    e.HealthCurrent = 1;  // the first unit to arrive ends it
    ASSERT_TRUE(framesUntil([&] { return e.isEndLevel; }, 6000));
    EXPECT_EQ(e.HealthCurrent, 0);
    // Losing opens the settings panel by itself, so the restart button can be pressed without
    // Button_Options first.
    EXPECT_TRUE(e.isOptions);
    EXPECT_EQ(e.autoResizePanel->Z_SETTING_PANEL, 1.2f);
    EXPECT_EQ(events("LevelFail"), 1u);

    press("ButtonRestartLevel");
    EXPECT_FALSE(e.isEndLevel);
    EXPECT_FALSE(e.isOptions);
    EXPECT_EQ(e.HealthCurrent, 20);
    EXPECT_TRUE(e.isFirstWave);
    EXPECT_EQ(e.MoneyCount, e.levelData->StartCash - 7642);
    EXPECT_EQ(rt_->time().timeScale(), 4.0f);
    EXPECT_EQ(events("LevelRestart"), 1u);
    // The restart set isFirstWave back, so the wave is called by hand again.
    press("Button_Wave");
    EXPECT_TRUE(framesUntil([&] { return e.getLengthArrayUnitEnemy() > 0; }, 600));

    press("Button_Options");
    EXPECT_TRUE(e.isOptions);
    press("ButtonExitGame");
    EXPECT_TRUE(sceneBecomes("LevelScene", 200));
    EXPECT_EQ(events("LevelQuit"), 1u);
    EXPECT_EQ(dm().GetAttempts("attempts_exitgame"), 2);
}

TEST_F(BattleThroughTheHudTest, AWonBattleOpensTheNextLevelAndReturnsToTheLevelSelect) {
    gameEngine& e = enterBattle();
    press("Button_Speed");
    press("Button_Wave");
    // A defence that never misses: every unit dies as soon as it is listed.
    auto killAll = [&] {
        auto kill = [](auto& list) {
            for (auto& slot : list)
                if (UnitEnemy* u = slot.get(); u && !u->isRemove) u->SubHealthUnitEnemy(1.0e9f);
        };
        kill(e.arrayUnitEnemy);
        kill(e.arrayUnitEnemyAir);
        return e.isEndLevel;
    };
    // killAll is both the defence and the end test: each check during the run kills the listed
    // units, then reports isEndLevel. Units already marked isRemove are passed over.
    ASSERT_TRUE(framesUntil(killAll, 30000));
    EXPECT_EQ(e.HealthCurrent, 20);
    // Kept now because e goes with the battle scene, while the score is compared after it.
    const int score = e.scores;
    EXPECT_GT(score, 1);
    ASSERT_TRUE(sceneBecomes("LevelScene", 2000));  // after the closing music and the fade
    EXPECT_EQ(events("LevelComplete"), 1u);
    // A win returns by itself and must not be recorded as a quit.
    EXPECT_EQ(events("LevelQuit"), 0u);
    // The arrays count from 0: [0] holds the results of level 1, and levelState[1] is level 2, now
    // open. The key lSt1 carries the same index.
    EXPECT_EQ(dm().levelState[1], 1);
    EXPECT_EQ(dm().levelScoreMedium[0], score);
    EXPECT_EQ(dm().levelHealthMedium[0], 20);
    EXPECT_EQ(store().getInt("lSt1", 0), 1);  // stored as well
}

TEST_F(BattleThroughTheHudTest, ASavedBattleIsContinuedFromTheLevelSelect) {
    gameEngine& e = enterBattle();
    press("Button_Speed");
    press("Button_Wave");
    ASSERT_TRUE(framesUntil([&] { return e.gameGlobalTime >= 900; }, 3000));
    press("Button_Options");
    press("ButtonExitGameSave");
    EXPECT_FALSE(e.isOptions);  // the battle goes on
    const std::string key = dm().GenerateKeySave() + "PD_1";
    ASSERT_TRUE(store().hasKey(key));
    // Read right after saving, since the old battle plays on until it is left and would no longer
    // match.
    const std::string saved = store().getString(key);
    // The default -1 makes a missing key fail the check below, just as 0 units would.
    const int units = store().getInt(dm().GenerateKeySave() + "UEC_1", -1);
    EXPECT_GT(units, 0);
    press("Button_Options");
    press("ButtonExitGame");
    ASSERT_TRUE(sceneBecomes("LevelScene", 200));

    gameEngine& c = enterBattle("Continue_Button");
    EXPECT_TRUE(dm().isLoadGame);
    // The continued battle starts paused at time scale 0, which is why its state can still equal
    // the saved text after the start-up frames.
    EXPECT_EQ(c.PlayerDataToString(), saved);
    EXPECT_EQ(c.getLengthArrayUnitEnemy(), units);
    EXPECT_TRUE(c.isPause);
    EXPECT_EQ(rt_->time().timeScale(), 0.0f);
    const int tick = c.gameGlobalTime;
    press("Button_Pause");
    EXPECT_FALSE(c.isPause);
    EXPECT_EQ(rt_->time().timeScale(), 4.0f);
    frames(10);
    EXPECT_GT(c.gameGlobalTime, tick);
}

TEST_F(BattleThroughTheHudTest, ABuildButtonHeldWhileTheBattleIsLeftSendsNothingToTheLeavingBattle) {
    gameEngine& e = enterBattle();
    // The player holds the machine gun's build button down...
    eng::Node* button = rt_->findByName("Button_MachineGun");
    ASSERT_NE(button, nullptr);
    // The screen point must come from the HUD's own camera above the button, not from the main
    // one.
    const eng::Camera* hud = button->getComponentInParent<eng::Camera>();
    ASSERT_NE(hud, nullptr);
    auto& input = rt_->service<eng::Input>();
    input.moveMouse(hud->worldToScreenPoint(button->position()).xy());
    // Left held on purpose; the battle is then left by a direct call, as the mouse is busy.
    input.pressMouse(0);
    frames(5);
    // ...as the battle is left (the won level's end leaves it the same way).
    e.ButtonClick_ExitGame();
    frames(5);
    input.releaseMouse(0);
    EXPECT_TRUE(sceneBecomes("LevelScene", 300));
    // The whole log is searched, so an error from any stage of the run fails the test.
    for (const eng::LogEntry& entry : rt_->log().entries())
        EXPECT_NE(entry.level, eng::LogLevel::Error) << entry.text;
}
