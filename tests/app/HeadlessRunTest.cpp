// The game run headless from its first scene, driven by scripts of presses.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "content/GameContent.h"
#include "platform/ads.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/gameservices.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"
#include "tests/platform/callback_errors.h"
#include "tests/platform/services_temp_dir.h"

namespace {

using Scenes = std::vector<std::string>;

// Each test plays on a game of its own: SetUp makes a fresh data folder and a runtime with the
// game content registered, run() loads the first scene and plays a script, and TearDown checks the
// log before letting both go. The tests then compare the visited scenes, and may read the runtime
// as the run left it.
class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<td_test::TempDir>();
        eng::HeadlessOptions options;
        options.dataDir = dir_->path();
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        rt_->setService(std::make_unique<eng::GameServices>(rt_->log(), std::filesystem::path()));
        content::registerGameContent(*rt_);
        // Until the battle's own scene is part of the game, a stand-in
        // takes its name: a camera and the object tagged "Engine".
        if (!rt_->hasScene("GameScene Level 1")) {
            rt_->registerScene("GameScene Level 1", [](eng::Runtime& rt) {
                eng::Node& cam = rt.createNode("Main Camera");
                cam.setTag("MainCamera");
                cam.addComponent<eng::Camera>();
                rt.createNode("Engine").setTag("Engine");
            });
        }
    }
    // The log belongs to the runtime, so it is checked before the reset, and the runtime goes
    // before the folder that holds its data. Both pointers end up null, which lets a test call
    // SetUp again.
    void TearDown() override {
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        rt_.reset();
        dir_.reset();
    }

    // Plays `script` from the first scene until the scene `until` is reached, the run ends
    // otherwise, or the frames run out. The default 3000 frames are 50 seconds of game time at 60
    // frames a second.
    app::HeadlessResult run(const std::string& script, std::string until = "GameScene Level 1",
                            std::int64_t maxFrames = 3000) {
        std::string error;
        app::HeadlessOptions options;
        options.script = app::parsePressScript(script, error);
        // An ASSERT cannot be used in a function that returns a value, so a script that does not
        // parse marks the test failed and the run still goes ahead.
        EXPECT_TRUE(options.script) << error;
        options.untilScene = std::move(until);
        options.maxFrames = maxFrames;
        rt_->loadSceneNow(content::kFirstScene);
        return app::runHeadless(*rt_, options);
    }
    // Keeps the order of the visits and any repeats, so comparing the list also catches a scene
    // entered twice or one too many.
    static Scenes names(const app::HeadlessResult& r) {
        Scenes out;
        for (const auto& v : r.scenes) out.push_back(v.scene);
        return out;
    }

    // Declared before rt_: members are destroyed in reverse order, so the runtime goes first here
    // too.
    std::unique_ptr<td_test::TempDir> dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
};

TEST_F(HeadlessRunTest, ScriptedPressesTakeTheGameFromTheSplashIntoTheFirstBattle) {
    // A press's frame counts from the start of its scene, not of the run: the menu opens at frame
    // 240 or later, yet its button is pressed at 30.
    const app::HeadlessResult r = run(
        "# Start in the menu, Hard in the level select, then Play.\n"
        "MenuScene, Start_Button, 30\n"
        "LevelScene, Hard_Button, 30\n"
        "LevelScene, Play_Button, 60\n");
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.reachedUntil);
    EXPECT_EQ(names(r), (Scenes{"Splash", "MenuScene", "LevelScene", "LoadScene", "GameScene Level 1"}));
    // The runtime keeps the last scene loaded after the run, so its objects can still be looked
    // up.
    EXPECT_NE(rt_->findByTag("Engine"), nullptr);
    // What the level select stored on its way out, and the battle it asked for.
    const DataManager* dm = DataManager::Find(*rt_);
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->currentlevel, 1);
    EXPECT_FALSE(dm->isLoadGame);
    EXPECT_FLOAT_EQ(rt_->service<eng::Prefs>().getFloat("lDV"), 0.9f);
    // Splash 4 s plus its fade; the loading screen at least 3.3 s.
    ASSERT_EQ(r.scenes.size(), 5u);
    // At 60 frames a second, 4 s are 240 frames and 3.3 s are 198. Both are lower bounds, so
    // longer fades do not fail the test.
    EXPECT_GE(r.scenes[1].frame, 240);
    EXPECT_GE(r.scenes[4].frame - r.scenes[3].frame, 198);
}

TEST_F(HeadlessRunTest, WithAnAdvertisingClientTheInterstitialStandsBeforeTheLoadingScreen) {
    // The client is set up before the run, because the way out of the level select depends on it.
    auto& ads = rt_->service<eng::Ads>();
    ads.setSupported(true);
    ads.initialize("1234567", false, {});
    const app::HeadlessResult r = run("MenuScene, Start_Button, 30\nLevelScene, Play_Button, 30\n");
    EXPECT_EQ(r.error, "");
    // No press is scripted for VornAdsShow, so that scene has to move on by itself.
    EXPECT_EQ(names(r), (Scenes{"Splash", "MenuScene", "LevelScene", "VornAdsShow", "LoadScene", "GameScene Level 1"}));
}

TEST_F(HeadlessRunTest, TheMenusExitButtonEndsTheRun) {
    // The second argument replaces the default goal, the first battle, which this script does not
    // head for.
    const app::HeadlessResult r = run("MenuScene, Exit_Button, 10\n", "");
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.quit);
    EXPECT_EQ(names(r), (Scenes{"Splash", "MenuScene"}));
}

TEST_F(HeadlessRunTest, APressThatCannotBeMadeStopsTheRunNamingItsLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case c : {
             Case{"MenuScene, Start_Button, 30\nLevelScene, No_Such_Button, 5\n",
                  "press script line 2 (LevelScene, No_Such_Button, 5): no active object of that name"},
             // The options panel's buttons wait below the view until it slides up.
             Case{"MenuScene, Music_Button, 5\n", "press script line 1 (MenuScene, Music_Button, 5): it is off the screen"},
             Case{"NoSuchScene, Start_Button, 5\n",
                  "press script line 1 (NoSuchScene, Start_Button, 5) was never reached; the game is in \"MenuScene\""},
         }) {
        SCOPED_TRACE(c.script);
        // The fixture has already called SetUp once before the test body, so each case tears that
        // game down and starts anew. The last case's game is left to the fixture's own TearDown.
        TearDown();
        SetUp();
        // 600 frames are ten seconds, well past the splash, so the case whose scene never comes
        // finds the game waiting in the menu.
        const app::HeadlessResult r = run(c.script, "", 600);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(PressScript, ReadsScenesObjectsAndFramesAndRefusesAnythingElse) {
    std::string error;
    const auto script = app::parsePressScript(
        "# a comment\n\n  GameScene Level 1 ,  Button_Pause , 12 \r\nMenuScene,Start_Button,1", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->presses.size(), 2u);
    EXPECT_EQ(script->presses[0].scene, "GameScene Level 1");
    EXPECT_EQ(script->presses[0].object, "Button_Pause");
    EXPECT_EQ(script->presses[0].frame, 12);
    EXPECT_EQ(script->presses[0].line, 3);
    EXPECT_EQ(script->presses[1].frame, 1);
    // Saved with a byte-order mark, the first line names the same scene.
    const auto marked = app::parsePressScript("\xEF\xBB\xBFMenuScene, Start_Button, 40\n", error);
    ASSERT_TRUE(marked) << error;
    EXPECT_EQ(marked->presses[0].scene, "MenuScene");

    // One bad line refuses the whole script, even after a good one, as the second case shows.
    // 99999999999 is more than a 32-bit int holds and must be refused, not wrapped to some other
    // frame.
    for (const auto& [text, why] : std::vector<std::pair<std::string, std::string>>{
             {"MenuScene, Start_Button", "press script line 1: expected \"scene, object, frame\""},
             {"ok, ok, 1\nMenuScene, Start_Button, 0", "press script line 2: the frame must be a whole number from 1 up"},
             {"MenuScene, Start_Button, 3x", "press script line 1: the frame must be a whole number from 1 up"},
             {"MenuScene, Start_Button, -4", "press script line 1: the frame must be a whole number from 1 up"},
             {"MenuScene, Start_Button, 99999999999", "press script line 1: the frame must be a whole number from 1 up"},
             {", Start_Button, 3", "press script line 1: the scene and the object need names"},
             {"a, b, 1, 2", "press script line 1: expected \"scene, object, frame\""},
         }) {
        SCOPED_TRACE(text);
        // Several cases expect the same message, so one left over from the case before could pass
        // for this one's.
        error.clear();
        EXPECT_FALSE(app::parsePressScript(text, error));
        EXPECT_EQ(error, why);
    }
    EXPECT_FALSE(app::loadPressScript("/nonexistent/presses.txt", error));
    EXPECT_EQ(error, "cannot read the press script /nonexistent/presses.txt");
    // A folder or a device opens like a file but is no script: reading it
    // as an empty one would run the game unscripted and report success.
    for (const char* notAFile : {"/", "/dev/null"}) {
        SCOPED_TRACE(notAFile);
        error.clear();
        EXPECT_FALSE(app::loadPressScript(notAFile, error));
        EXPECT_EQ(error, std::string("cannot read the press script ") + notAFile + ": it is not a file");
    }
}

TEST(PressScript, TheDemonstrationScriptReads) {
    std::string error;
    // The script is only parsed here, not played; the count changes whenever a press is added or
    // removed.
    const auto script = app::loadPressScript(std::filesystem::path(TD_SOURCE_DIR) / "app" / "demo_presses.txt", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->presses.size(), 2u);
}

}  // namespace
