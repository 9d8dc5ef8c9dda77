// The loading screen: its tip and event, the stepped progress label in real
// time, the background load of the battle and its activation.

#include "SceneFixture.h"
#include "scenes/LoadScene.h"

namespace scenetest {
namespace {

// Writes down the progress label at the end of every frame of the loading
// screen, including the last one, at whose end the battle replaces it.
class LabelWatcher : public eng::Component {
public:
    // Borrowed from the fixture. open() sets it right after adding the component, and it must be
    // set before the first late frame, because onLateFrame uses it unchecked once the label has
    // text.
    std::vector<std::string>* seen = nullptr;
    void onLateFrame() override {
        // Looked up afresh on each frame; a missing label counts as empty text and records
        // nothing.
        eng::Node* label = runtime().findByName("labelProgress");
        const std::string text = label ? label->getComponent<eng::TextMesh>()->text() : "";
        // Only changes are kept: a label shown for twenty frames gives one entry, and the empty
        // text before the first percentage gives none.
        if (!text.empty() && (seen->empty() || seen->back() != text)) seen->push_back(text);
    }
};

class LoadScreenTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scriptRandom();
    }
    // Right after the run is made, before anything exists (a service in
    // use stays installed).
    void scriptRandom() {
        // The runtime owns the service and random_ only borrows it. The pointer form of
        // dynamic_cast yields null on a mismatch, which the assertion below catches.
        random_ = dynamic_cast<ScriptedRandom*>(&rt().setService<eng::Random>(std::make_unique<ScriptedRandom>()));
        ASSERT_NE(random_, nullptr);
    }
    // A new run needs its own scripted service, so random_ is renewed here before a test opens the
    // scene.
    void restart() {
        startRun();
        scriptRandom();
    }
    // The loading screen for `level`, with `steps` progress steps.
    void open(int level, int steps = 11) {
        // The level and the scripted step count must be in place before the scene loads, since the
        // scene takes both from there.
        dataManager().currentlevel = level;
        random_->ints = {steps};
        load("LoadScene");
        // Cleared on each call, so a test that opens the screen several times compares only the
        // labels of the latest visit.
        seen_.clear();
        rt().createNode("Watcher").addComponent<LabelWatcher>().seen = &seen_;
    }
    std::string progress() { return component<eng::TextMesh>("labelProgress").text(); }
    std::string tip() { return component<eng::TextMesh>("labelInfo").text(); }
    // Every distinct progress label until the battle replaces the screen.
    std::vector<std::string> labelsUntilBattle(int maxFrames = 2000) {
        // The frame limit keeps a battle that never arrives from hanging the test; the labels
        // gathered so far are returned and the caller's comparison fails.
        for (int i = 0; i < maxFrames && !rt().findByName(kBattleMarker); ++i) step();
        return seen_;
    }
    static std::vector<std::string> labels(std::initializer_list<int> percents) {
        std::vector<std::string> out;
        for (int p : percents) out.push_back("Loading ... " + std::to_string(p) + " %");
        return out;
    }

    ScriptedRandom* random_ = nullptr;
    std::vector<std::string> seen_;
};

TEST_F(LoadScreenTest, TheLabelClimbsThroughItsStepsInSinglePrecisionThenTheBattleTakesOver) {
    // Row i belongs to i + 11 steps. Label k is 100 * k / (steps - 1) with the fraction dropped:
    // for 13 steps, k = 1 gives 8.33, shown as 8, and k = 3 gives 25.
    const std::vector<std::vector<std::string>> table = {
        labels({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}),
        labels({0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 100}),
        labels({0, 8, 16, 25, 33, 41, 50, 58, 66, 75, 83, 91, 100}),
        labels({0, 7, 15, 23, 30, 38, 46, 53, 61, 69, 76, 84, 92, 100}),
        labels({0, 7, 14, 21, 28, 35, 42, 50, 57, 64, 71, 78, 85, 92, 100}),
        labels({0, 6, 13, 20, 26, 33, 40, 46, 53, 60, 66, 73, 80, 86, 93, 100}),
    };
    for (int steps = 11; steps <= 16; ++steps) {
        SCOPED_TRACE(steps);
        restart();
        registerStandInBattle(1);
        open(1, steps);
        // One frame lets the scene start and draw its step count before it is read.
        step();
        EXPECT_EQ(component<LoadScene>("LoadScene").stepCount(), steps);
        EXPECT_EQ(labelsUntilBattle(), table[static_cast<std::size_t>(steps - 11)]);
        EXPECT_EQ(scene(), "GameScene Level 1");
    }
    // 0.7f is slightly below 0.7. Times 100 it is about 69.9999988, which rounds to 70 in single
    // precision but would be cut to 69 in double.
    EXPECT_EQ(LoadScene::ProgressLabel(0.7f), "Loading ... 70 %");  // 69 in double precision
    EXPECT_EQ(LoadScene::ProgressLabel(0.9f), "Loading ... 90 %");
}

TEST_F(LoadScreenTest, TheFirstLabelComesAfterAThirdOfASecondAndTheLastAfterTheMinimumTime) {
    registerStandInBattle(1);
    open(1, 11);
    step();
    const std::int64_t firstFrameMicros = rt().time().realMicros();
    // -1 means not seen yet; the loop runs until the 100 % label sets hundredAt, or for 400
    // frames.
    std::int64_t zeroAt = -1, hundredAt = -1, zeroFrame = -1, hundredFrame = -1;
    for (int i = 0; i < 400 && hundredAt < 0; ++i) {
        const std::size_t before = seen_.size();
        step();
        // The watcher appends only on a change, so an unchanged size means this frame brought no
        // new label.
        if (seen_.size() == before) continue;
        if (zeroAt < 0 && seen_.back() == "Loading ... 0 %") {
            zeroAt = rt().time().realMicros();
            zeroFrame = frame();
        }
        if (seen_.back() == "Loading ... 100 %") {
            hundredAt = rt().time().realMicros();
            hundredFrame = frame();
        }
    }
    ASSERT_GT(zeroAt, 0);
    ASSERT_GT(hundredAt, 0);
    EXPECT_GE(zeroAt - firstFrameMicros, 300000);
    // Together with the check above, this pins the label to the first frame at or after 300000
    // microseconds: one frame earlier would still be too soon.
    EXPECT_LT(zeroAt - firstFrameMicros - driver().frameMicros(), 300000);
    // The frame times summed from the 0 % frame on reach the 3 s minimum.
    EXPECT_GE(hundredAt - zeroAt + driver().frameMicros(), 3000000 - 10);
    // With 11 steps, ten labels follow 0 %, and at most one can appear per frame.
    EXPECT_GE(hundredFrame - zeroFrame, 10);
    // Activation was allowed in the 100 % frame; the battle replaces the screen at its end.
    EXPECT_EQ(scene(), "GameScene Level 1");
}

TEST_F(LoadScreenTest, AnyTimeScaleLeftBehindChangesNoneOfTheTiming) {
    std::vector<int> frames;
    for (float scale : {1.0f, 0.0f, 4.0f}) {
        restart();
        registerStandInBattle(1);
        // Set before the screen opens, as a battle would leave it. A scale of 0 stops scaled time,
        // so a wait measured in it would never end.
        rt().time().setTimeScale(scale);
        open(1, 13);
        frames.push_back(framesUntilScene("GameScene Level 1", 1000));
    }
    // The three-second minimum alone is about 180 frames at 60 a second. This also keeps the two
    // equalities from passing on equally short counts.
    EXPECT_GT(frames[0], 180);
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[0]);
}

TEST_F(LoadScreenTest, ALongLoadHoldsTheLabelBelowOneHundredUntilItIsNearlyDone) {
    struct Case {
        int steps;
        // The last label before 100 %, that is 100 * (steps - 2) / (steps - 1) without its
        // fraction: 16 steps give 1400 / 15 = 93.3, so 93.
        int held;
    };
    for (const Case c : {Case{11, 90}, Case{12, 90}, Case{13, 91}, Case{14, 92}, Case{15, 92}, Case{16, 93}}) {
        SCOPED_TRACE(c.steps);
        restart();
        registerStandInBattle(1);
        rt().setBackgroundLoadFrames(800);  // over thirteen seconds
        open(1, c.steps);
        // Well past the three-second minimum but short of the 800 load frames, so only the
        // unfinished load can be holding the label.
        step(700);
        EXPECT_EQ(progress(), "Loading ... " + std::to_string(c.held) + " %");
        EXPECT_EQ(scene(), "LoadScene");
        // Once the load reaches 0.9 the label moves on and the battle follows.
        EXPECT_GT(framesUntilScene("GameScene Level 1", 200), 0);
        EXPECT_EQ(seen_.back(), "Loading ... 100 %");
    }
}

TEST_F(LoadScreenTest, EachLevelHasItsTipAndLaterLevelsABlank) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "Upgrade your turrets to improve their power and firing radius.\nEvery turret has 3 firing modes:\n"
            "attack nearest, strongest or weakest targets."},
        {5, "The shell of the Mortar has a large blast radius on impact,\nwhich compensates for its low rate of fire."},
        {9, "Remember to upgrade your Flamethrower."},
        {10, "All levels with all turrent types\nwill be unlocked after this mission."},
        {11, " "},
        {21, " "},
    };
    for (const auto& [level, text] : cases) {
        SCOPED_TRACE(level);
        open(level);
        // A single frame fills in the tip yet stays far below the third of a second before the
        // first progress label.
        step();
        EXPECT_EQ(tip(), text);
        EXPECT_EQ(progress(), "");  // the scene's own text until the load begins
    }
    EXPECT_EQ(LoadScene::Tip(0), " ");
    EXPECT_EQ(LoadScene::Tip(-3), " ");
}

TEST_F(LoadScreenTest, TheLoadScreenEventCarriesTheLevelTheDifficultyAndTheAttemptNumbers) {
    DataManager& dm = dataManager();
    dm.currentlevel = 5;
    dm.levelDifficultyValue = dm.DifficultyMedium;
    // An untouched counter reads as 1, so two increments make the 3 expected below, while the
    // other four stay at 1. Level and difficulty are set first because they are part of the stored
    // key.
    dm.IncrementAttempts("attempts_startgame");
    dm.IncrementAttempts("attempts_startgame");
    open(5);
    step();
    const auto ev = events("LoadScene");
    // Must stop the test on failure, because ev[0] is read below.
    ASSERT_EQ(ev.size(), 1u);
    const eng::AnalyticsProperties expected = {
        {"Level_number", 5},
        {"Difficulty", std::string("Medium")},
        {"Vorn_Version", app().engineVersion()},
        {"Application_Version", app().version()},
        {"attempts_gameover", 1},
        {"attempts_startgame", 3},
        {"attempts_restartgame", 1},
        {"attempts_exitgame", 1},
        {"attempts_gamevictory", 1},
    };
    EXPECT_EQ(ev[0].properties, expected);
    EXPECT_FALSE(prefs().hasKey("attempts_gameover5Medium"));  // reading writes nothing
}

TEST_F(LoadScreenTest, ALevelWithoutASceneLoadsLevelOneInstead) {
    registerStandInBattle(1);
    // Only level 1 is registered, so level 3 has no scene to load.
    open(3);
    step(30);
    EXPECT_EQ(component<LoadScene>("LoadScene").sceneToLoad(), "GameScene Level 1");
    EXPECT_TRUE(rt().log().contains("\"GameScene Level 3\" cannot be loaded"));
    EXPECT_GT(framesUntilScene("GameScene Level 1", 400), 0);
}

TEST_F(LoadScreenTest, WhenNoBattleCanBeLoadedTheErrorIsLoggedAndTheGameGoesOn) {
    // No battle is registered at all, so the fallback to level 1 fails as well.
    open(1);
    step(60);
    EXPECT_TRUE(rt().log().contains("loadSceneInBackground(GameScene Level 1) Error"));
    EXPECT_EQ(progress(), "");  // no progress label
    // Long past the minimum display time, so a late switch of scene or a quit would show up here.
    step(600);
    EXPECT_EQ(scene(), "LoadScene");
    EXPECT_FALSE(rt().quitRequested());
}

TEST_F(LoadScreenTest, TheScreenFadesInAndFitsItsBackgroundToTheView) {
    registerStandInBattle(1);
    open(1);
    step();
    EXPECT_NE(rt().findByName("FadeCamera"), nullptr);  // made without a message: a fade-in cover
    const eng::Vec3 scale = component<eng::Sprite>("BG").scale();
    // The view is 10 units high and 10 * 4 / 3 = 13.33 wide; divided by 1.5 this gives a
    // horizontal scale of about 8.89.
    EXPECT_FLOAT_EQ(scale.x, 10.0f * (1024.0f / 768.0f) / 1.5f);
    EXPECT_FLOAT_EQ(scale.y, 10.0f);
    EXPECT_EQ(app().sleepTimeout(), eng::SleepTimeout::NeverSleep);
    step(25);
    EXPECT_EQ(rt().findByName("FadeCamera"), nullptr);
}

}  // namespace
}  // namespace scenetest
