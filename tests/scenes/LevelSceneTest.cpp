// The level select: icons and awards, difficulty, Continue and Play, the
// dragged list with its glide and snap, the unlock gesture and the exits.

#include <cmath>
#include <limits>

#include "SceneFixture.h"
#include "hud/SpriteButton.h"
#include "platform/ads.h"
#include "scenes/FadeCamera.h"
#include "scenes/LevelScene.h"
#include "scenes/LoadScene.h"

namespace scenetest {
namespace {

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class LevelSelectTest : public SceneTest {
protected:
    void open() {
        load("LevelScene");
        step();
        select_ = &component<LevelScene>("LevelList");
    }
    DataManager& dm() { return *DataManager::Find(rt()); }
    float listX() { return node("LevelList").localPosition().x; }
    eng::Vec3 awardAt(int level, const char* difficulty) {
        return node("SpriteAward" + two(level) + "_" + difficulty).localPosition();
    }
    std::vector<std::string> awardTexts(int level, const char* difficulty) {
        std::vector<std::string> out;
        for (auto* t : node("SpriteAward" + two(level) + "_" + difficulty).getComponentsInChildren<eng::TextMesh>())
            out.push_back(t->text());
        return out;
    }
    // The scene a cover made in this frame is fading to, or "" without one.
    std::string fadingTo() {
        eng::Node* cover = rt().findByName("FadeCameraLoadScene");
        return cover ? cover->getComponent<FadeCameraLoadScene>()->sceneToLoad() : "";
    }
    eng::AudioSource& music() { return *node("Main Camera").getComponents<eng::AudioSource>()[1]; }
    std::string saveKey() { return dm().GenerateKeySave() + "PD_1"; }

    // Runs released frames until the list snaps (or `max` frames pass).
    int framesUntilSnap(int max = 5000) {
        for (int i = 1; i <= max; ++i) {
            step();
            if (!select_->moving()) return i;
        }
        return -1;
    }

    LevelScene* select_ = nullptr;
};

TEST_F(LevelSelectTest, AFirstRunShowsLevelsOneToFourOpenWithoutAwards) {
    dataManager();  // made by the splash, with the analytics client
    open();
    EXPECT_FLOAT_EQ(listX(), 0.0f);  // level 1 centred
    for (int level = 1; level <= 21; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(shownSprite("SpriteIcon" + two(level)), level <= 4 ? "map_border" : "lock_icon");
        for (const char* d : {"Easy", "Medium", "Hard"}) EXPECT_EQ(awardAt(level, d), (eng::Vec3{0.0f, 0.0f, 1.0f}));
    }
    EXPECT_EQ(prefs().getInt("lSt0", -1), 0);  // opened in memory only
    // Medium, the default, is the chosen button; Continue is off.
    EXPECT_EQ(shownSprite("Easy_Button"), "easy_but");
    EXPECT_EQ(shownSprite("Medium_Button"), "medium_but_press");
    EXPECT_EQ(shownSprite("Hard_Button"), "hard_but");
    EXPECT_EQ(shownSprite("Continue_Button"), "continue_but_disable");
    EXPECT_FALSE(component<SpriteButton>("Continue_Button").enabled());
    EXPECT_TRUE(music().isPlaying());

    const auto ev = events("LevelScene");
    ASSERT_EQ(ev.size(), 1u);
    ASSERT_EQ(ev[0].properties.size(), 2u);
    EXPECT_EQ(ev[0].properties[0].key, "Vorn_Version");
    EXPECT_EQ(ev[0].properties[1].key, "Application_Version");
}

TEST_F(LevelSelectTest, AwardsShowHealthLeftAndBestScorePerDifficulty) {
    DataManager& data = dataManager();
    data.levelScoreMedium[2] = 123456789;
    data.levelHealthMedium[2] = 15;
    data.levelScoreHard[2] = 7;
    data.levelHealthHard[2] = 1;
    data.levelScoreEasy[9] = 500;  // level 10 is locked: its awards stay hidden
    open();
    EXPECT_EQ(awardTexts(3, "Medium"), (std::vector<std::string>{"15", "123456789"}));
    EXPECT_EQ(awardTexts(3, "Hard"), (std::vector<std::string>{"1", "7"}));
    EXPECT_EQ(awardAt(3, "Medium"), (eng::Vec3{0.0f, -5.5f, 0.0f}));  // where the scene put it
    EXPECT_EQ(awardAt(3, "Easy"), (eng::Vec3{0.0f, 0.0f, 1.0f}));     // no score: hidden
    for (auto* t : node("SpriteAward03_Medium").getComponentsInChildren<eng::TextMesh>()) EXPECT_EQ(t->maxChars(), 10);
    EXPECT_EQ(awardAt(10, "Easy"), (eng::Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(awardTexts(10, "Easy"), (std::vector<std::string>{"", ""}));
}

TEST_F(LevelSelectTest, TheListCentresTheSelectedLevelAndNeverAnyOutsideTheList) {
    struct Case {
        int stored;
        int selected;
    };
    for (const Case c : {Case{21, 21}, Case{7, 7}, Case{99, 21}, Case{0, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.stored);
        startRun();
        dataManager().currentlevel = c.stored;
        open();
        EXPECT_EQ(dm().currentlevel, c.selected);
        EXPECT_FLOAT_EQ(listX(), 18.0f - 18.0f * static_cast<float>(c.selected));
        EXPECT_EQ(rt().log().contains("does not exist"), c.stored != c.selected);
        // The unlock gesture and Play index the arrays by the selected level.
        input().pressKey(eng::Key::Digit1);
        input().pressKey(eng::Key::Digit2);
        input().pressKey(eng::Key::Digit3);
        input().pressKey(eng::Key::Digit4);
        step();
        EXPECT_EQ(dm().levelState[static_cast<std::size_t>(c.selected - 1)], 1);
        select_->ButtonClick_PlayGame();
        EXPECT_EQ(fadingTo(), "LoadScene");
    }
}

TEST_F(LevelSelectTest, DifficultyButtonsChooseAndContinueFollowsTheSavedBattle) {
    open();
    dm().levelDifficultyValue = dm().DifficultyHard;
    prefs().setString(saveKey(), "a saved battle");
    dm().levelDifficultyValue = dm().DifficultyMedium;

    select_->ButtonClick_Hard();
    EXPECT_FLOAT_EQ(dm().levelDifficultyValue, 0.9f);
    EXPECT_EQ(shownSprite("Easy_Button"), "easy_but");
    EXPECT_EQ(shownSprite("Medium_Button"), "medium_but");
    EXPECT_EQ(shownSprite("Hard_Button"), "hard_but_press");
    EXPECT_EQ(shownSprite("Continue_Button"), "continue_but");
    EXPECT_TRUE(component<SpriteButton>("Continue_Button").enabled());

    select_->ButtonClick_Easy();
    EXPECT_FLOAT_EQ(dm().levelDifficultyValue, 0.4f);
    EXPECT_EQ(shownSprite("Easy_Button"), "easy_but_press");
    EXPECT_EQ(shownSprite("Continue_Button"), "continue_but_disable");
    EXPECT_FALSE(component<SpriteButton>("Continue_Button").enabled());
    EXPECT_FALSE(prefs().hasKey("lDV") && prefs().getFloat("lDV") == 0.4f);  // stored only when a level starts

    select_->ButtonClick_Medium();
    EXPECT_EQ(shownSprite("Medium_Button"), "medium_but_press");

    // Pressed for real, the disabled Continue takes no press.
    select_->ButtonClick_Easy();
    tap("Continue_Button");
    step(25);
    EXPECT_FALSE(dm().isLoadGame);
    EXPECT_EQ(fadingTo(), "");
}

TEST_F(LevelSelectTest, ADifficultyOfNoneOfTheThreeChoosesNoButton) {
    dataManager().levelDifficultyValue = 0.75f;
    open();
    EXPECT_EQ(shownSprite("Easy_Button"), "easy_but");
    EXPECT_EQ(shownSprite("Medium_Button"), "medium_but");
    EXPECT_EQ(shownSprite("Hard_Button"), "hard_but");
    select_->ButtonClick_Leaderboards();
    select_->ButtonClick_Achievements();
    EXPECT_TRUE(services().screensShown().empty());
}

TEST_F(LevelSelectTest, PlayDropsTheSavedBattleSavesStopsTheMusicAndFadesToTheLoadingScreen) {
    open();
    prefs().setString(saveKey(), "a saved battle");
    dm().isLoadGame = true;
    select_->ButtonClick_Hard();
    prefs().setString(saveKey(), "a saved hard battle");
    select_->ButtonClick_PlayGame();
    EXPECT_FALSE(prefs().hasKey(saveKey()));
    EXPECT_FALSE(dm().isLoadGame);
    EXPECT_FLOAT_EQ(prefs().getFloat("lDV"), 0.9f);  // "SaveUserData" stored the choice
    EXPECT_EQ(prefs().getInt("lSt0"), 1);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(fadingTo(), "LoadScene");  // no advertising client in this build
    EXPECT_EQ(framesUntilScene("LoadScene", 30), 21);
}

TEST_F(LevelSelectTest, PressesDuringTheFadeOfAStartedLevelChangeNotTheBattleThatLoads) {
    // While the view darkens the player flicks the list toward the locked
    // levels, or taps another difficulty (whose saved battle the fresh
    // battle would then overwrite).
    for (const bool resume : {false, true}) {
        for (const bool flick : {true, false}) {
            SCOPED_TRACE(std::string(resume ? "Continue" : "Play") + (flick ? ", a flick" : ", Hard"));
            startRun();
            registerStandInBattle(2);
            dataManager().currentlevel = 2;
            open();
            prefs().setString(saveKey(), "a saved Medium battle of level 2");
            select_->setPlayButton(true);
            if (resume)
                select_->ButtonClick_ContinueGame();
            else
                select_->ButtonClick_PlayGame();
            if (flick) {
                const eng::Vec2 at = screenPoint("Level02_Button");
                input().moveMouse(at);
                input().pressMouse(0);
                step();
                input().moveMouse(at - eng::Vec2{300.0f, 0.0f});
                step();
                input().releaseMouse(0);
            } else {
                step(2);
                tap("Hard_Button");
            }
            ASSERT_GT(framesUntilScene("LoadScene", 30), 0);
            EXPECT_EQ(dm().currentlevel, 2);
            EXPECT_EQ(dm().levelDifficultyValue, dm().DifficultyMedium);
            EXPECT_EQ(dm().isLoadGame, resume);
            step();
            EXPECT_EQ(component<LoadScene>("LoadScene").sceneToLoad(), "GameScene Level 2");
        }
    }
}

TEST_F(LevelSelectTest, ContinueKeepsTheSavedBattleAndAsksForIt) {
    open();
    prefs().setString(saveKey(), "a saved battle");
    step(2);
    select_->setPlayButton(dm().checkSaveStateData());
    tap("Continue_Button");
    EXPECT_TRUE(dm().isLoadGame);
    EXPECT_TRUE(prefs().hasKey(saveKey()));
    EXPECT_EQ(fadingTo(), "LoadScene");
}

TEST_F(LevelSelectTest, WithTheAdvertisingClientStartedALevelGoesThroughTheInterstitial) {
    auto& ads = rt().service<eng::Ads>();
    ads.setSupported(true);
    ads.initialize("1234567", false, {});
    step(2);
    ASSERT_TRUE(ads.isInitialized());
    open();
    tap("Play_Button");
    EXPECT_EQ(fadingTo(), "VornAdsShow");
}

TEST_F(LevelSelectTest, ALockedLevelStartsNothingAndKeepsItsSavedBattle) {
    dataManager().currentlevel = 6;
    open();
    prefs().setString(saveKey(), "a saved battle of a level locked again by a cloud load");
    select_->ButtonClick_PlayGame();
    select_->ButtonClick_ContinueGame();
    EXPECT_EQ(fadingTo(), "");
    EXPECT_TRUE(prefs().hasKey(saveKey()));
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(LevelSelectTest, TheHiddenUnlockOpensTheCentredLockedLevelInMemory) {
    dataManager().currentlevel = 8;
    open();
    EXPECT_EQ(shownSprite("SpriteIcon08"), "lock_icon");
    input().pressKey(eng::Key::Digit1);
    input().pressKey(eng::Key::Digit2);
    input().pressKey(eng::Key::Digit3);
    step();
    EXPECT_EQ(dm().levelState[7], 0);  // three keys are not enough
    input().pressKey(eng::Key::Digit4);
    step();
    EXPECT_EQ(dm().levelState[7], 1);
    EXPECT_EQ(shownSprite("SpriteIcon08"), "map_border");
    EXPECT_EQ(awardAt(8, "Easy"), (eng::Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(prefs().getInt("lSt7"), 0);
    for (auto k : {eng::Key::Digit1, eng::Key::Digit2, eng::Key::Digit3, eng::Key::Digit4}) input().releaseKey(k);
    step();

    // Four fingers with one just down do it too, on the next locked level.
    startRun();
    dataManager().currentlevel = 9;
    open();
    // (Below the icons, away from every button.)
    for (int f = 0; f < 3; ++f) input().beginTouch(f, {850.0f + 50.0f * static_cast<float>(f), 300.0f});
    step();
    EXPECT_EQ(dm().levelState[8], 0);
    input().beginTouch(3, {1000.0f, 300.0f});
    step();
    EXPECT_EQ(dm().levelState[8], 1);
    // Play then starts it, and the save stores it open.
    for (int f = 0; f < 4; ++f) input().endTouch(f);
    step(2);
    select_->ButtonClick_PlayGame();
    EXPECT_EQ(prefs().getInt("lSt8"), 1);
    EXPECT_EQ(fadingTo(), "LoadScene");
}

TEST_F(LevelSelectTest, ATouchDragFollowsTheFingerWhateverTimeScaleTheBattleLeft) {
    app().setScreenSize(1600, 1200);
    open();
    rt().time().setTimeScale(0.0f);  // a battle left from its settings panel
    const eng::Vec2 at = screenPoint("Level01_Button");
    input().beginTouch(0, at);
    step();
    EXPECT_FLOAT_EQ(listX(), 0.0f);  // the press reaches the icon; no movement yet
    input().moveTouch(0, at + eng::Vec2{60.0f, 0.0f});
    step();
    // 60 pixels x 0.055 x (800 / 1600).
    EXPECT_NEAR(listX(), 1.65f, 1e-5f);
    EXPECT_NEAR(select_->newPos.x, 1.65f, 1e-5f);
    EXPECT_EQ(select_->iObject, -1);
    input().endTouch(0);
    step();
    // Released: it glides on, losing 0.0001 a frame.
    EXPECT_NEAR(select_->newPos.x, 1.6499f, 1e-5f);
    EXPECT_NEAR(listX(), 3.2999f, 1e-4f);
    EXPECT_EQ(select_->iObject, 0);
    // At the right bound it turns and settles back onto level 1.
    EXPECT_GT(framesUntilSnap(), 0);
    EXPECT_FLOAT_EQ(listX(), 0.0f);
    EXPECT_EQ(dm().currentlevel, 1);
}

TEST_F(LevelSelectTest, ASlowReleaseSettlesOnTheNextSlotInTheDragsDirection) {
    open();
    const eng::Vec2 at = screenPoint("Level01_Button");
    input().moveMouse(at);
    input().pressMouse(0);
    step();
    // 10 pixels a frame to the left: a Mouse X of -1, times 0.8 x 800/1024.
    eng::Vec2 p = at;
    for (int i = 0; i < 20; ++i) {
        p.x -= 10.0f;
        input().moveMouse(p);
        step();
    }
    EXPECT_NEAR(listX(), -12.5f, 1e-4f);
    p.x -= 4.0f;  // the last frame is slow: 0.25 a frame
    input().moveMouse(p);
    step();
    input().releaseMouse(0);
    step();
    // Slower than 0.5: it settles leftward at 0.5 a frame onto level 2.
    EXPECT_FLOAT_EQ(select_->newPos.x, -0.5f);
    EXPECT_GT(framesUntilSnap(), 0);
    EXPECT_FLOAT_EQ(listX(), -18.0f);
    EXPECT_EQ(dm().currentlevel, 2);
    EXPECT_EQ(select_->iObject, 1);
}

TEST_F(LevelSelectTest, AFlickGlidesToABoundThenSettlesOnASlot) {
    open();
    const eng::Vec2 at = screenPoint("Level01_Button");
    input().moveMouse(at);
    input().pressMouse(0);
    step();
    input().moveMouse(at - eng::Vec2{300.0f, 0.0f});
    step();
    EXPECT_NEAR(listX(), -18.75f, 1e-4f);
    input().releaseMouse(0);
    step();
    const int frames = framesUntilSnap();
    ASSERT_GT(frames, 0);
    // It snapped exactly on a slot, with the selected level following it,
    // and never left the bounds on the way.
    const float x = listX();
    EXPECT_EQ(x, -18.0f * std::round(-x / 18.0f));
    EXPECT_EQ(dm().currentlevel, static_cast<int>(std::round(-x / 18.0f)) + 1);
    EXPECT_GT(x, -370.0f);
    EXPECT_EQ(dm().currentlevel, 20);  // the left end turns the list back toward the right
}

TEST_F(LevelSelectTest, APressThatMissesTheIconsOrADragPastABoundMovesNothing) {
    open();
    // Off the icons: nothing follows the pointer.
    input().moveMouse({50.0f, 400.0f});
    input().pressMouse(0);
    step();
    input().moveMouse({10.0f, 400.0f});
    step();
    EXPECT_FLOAT_EQ(listX(), 0.0f);
    input().releaseMouse(0);
    step();
    EXPECT_FLOAT_EQ(listX(), 0.0f);  // resting on its slot, it snaps there without moving
    EXPECT_FALSE(select_->moving());

    // A drag to the right of level 1 would pass the bound at 9.
    const eng::Vec2 at = screenPoint("Level01_Button");
    input().moveMouse(at);
    input().pressMouse(0);
    step();
    input().moveMouse(at + eng::Vec2{200.0f, 0.0f});
    step();
    EXPECT_FLOAT_EQ(listX(), 0.0f);
    input().releaseMouse(0);
    step();
    framesUntilSnap();
    EXPECT_FLOAT_EQ(listX(), 0.0f);

    // A tap on the centred icon snaps without moving (the mouse is there
    // a frame before it goes down, so it does not move in the press).
    input().moveMouse(at);
    step();
    tap("Level01_Button");
    EXPECT_FLOAT_EQ(listX(), 0.0f);
    EXPECT_FALSE(select_->moving());
}

TEST_F(LevelSelectTest, APointerReportedAtNoNumberNeverTakesTheListOffItsBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        startRun();
        open();
        const eng::Vec2 at = screenPoint("Level01_Button");
        if (touch) {
            input().beginTouch(0, at);
        } else {
            input().moveMouse(at);
            input().pressMouse(0);
        }
        step();
        // A glitch of the pointer for a frame, then an ordinary move.
        for (const eng::Vec2 p : {eng::Vec2{nan, at.y}, eng::Vec2{at.x - 40.0f, at.y}}) {
            if (touch)
                input().moveTouch(0, p);
            else
                input().moveMouse(p);
            step();
            EXPECT_TRUE(std::isfinite(listX()));
            EXPECT_GT(listX(), -370.0f);
            EXPECT_LT(listX(), 9.0f);
        }
        if (touch)
            input().endTouch(0);
        else
            input().releaseMouse(0);
        step();
        ASSERT_GT(framesUntilSnap(), 0);
        EXPECT_EQ(listX(), -18.0f * std::round(-listX() / 18.0f));
        EXPECT_EQ(dm().currentlevel, static_cast<int>(std::round(-listX() / 18.0f)) + 1);
    }
}

TEST_F(LevelSelectTest, TwoFingersDragNothing) {
    open();
    const eng::Vec2 at = screenPoint("Level01_Button");
    input().beginTouch(0, at);
    step();
    input().beginTouch(1, at + eng::Vec2{0.0f, 40.0f});
    input().moveTouch(0, at - eng::Vec2{100.0f, 0.0f});
    step();
    EXPECT_FLOAT_EQ(listX(), 0.0f);
}

TEST_F(LevelSelectTest, TheServicesButtonsShowOnlyToASignedInPlayerAndOpenTheLevelsScreens) {
    open();
    EXPECT_EQ(rt().findByName("LeaderBoard_Button"), nullptr);  // not yet signed in when it opened
    EXPECT_EQ(rt().findByName("Achievements_Button"), nullptr);

    startRun();
    signedInDataManager().currentlevel = 3;
    open();
    EXPECT_NE(rt().findByName("LeaderBoard_Button"), nullptr);
    tap("LeaderBoard_Button");
    select_->ButtonClick_Hard();
    select_->ButtonClick_Leaderboards();
    select_->ButtonClick_Achievements();
    EXPECT_EQ(services().screensShown(),
              (std::vector<eng::GsScreen>{{"leaderboard", "leaderboard_medium_level3"},
                                          {"leaderboard", "leaderboard_hard_level3"},
                                          {"achievements", ""}}));
}

TEST_F(LevelSelectTest, TheExitButtonAndTheBackKeyFadeToTheMainMenu) {
    open();
    tap("Exit_Button");
    EXPECT_EQ(fadingTo(), "MenuScene");
    EXPECT_EQ(framesUntilScene("MenuScene", 30), 20);

    load("LevelScene");
    step();
    releaseKey(eng::Key::Escape);
    EXPECT_EQ(framesUntilScene("MenuScene", 30), 20);
}

}  // namespace
}  // namespace scenetest
