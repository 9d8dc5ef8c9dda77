// The battle's controls on map 1: the time scale under pause, speed and the
// settings panel, music and sound, the wave button, leaving, restarting, the
// end of a won and of a lost level, the application pause, the rewarded
// adverts' handlers, and the level events with their counters.

#include <cmath>

#include "BattleEndHelpers.h"
#include "BattleFixture.h"
#include "battle/gameEngine_internal.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/gameservices.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "playerdata/GameSettings.h"
#include "playerdata/VornAdsHelper.h"

using battletest::BattleTest;

namespace {

class ControlsTest : public BattleTest {
protected:
    void load() {
        BattleTest::load();
        engine().FadeCameraPrefab = battletest::fadeStandInTemplate();
        battletest::FadeStandIn::received.clear();
    }
    float scale() { return rt().time().timeScale(); }
    const std::string& spriteOf(const char* name) {
        return rt().findByName(name)->getComponent<eng::Sprite>()->spriteName();
    }
    std::vector<eng::AnalyticsRecord> events(const char* name) {
        return battletest::analyticsRecords(rt(), "event", name);
    }
    std::vector<eng::AnalyticsRecord> added(const char* name) {
        return battletest::analyticsRecords(rt(), "user_property_add", name);
    }
    // Ends the level as the wave machine does after the last wave.
    void winLevel() {
        eng::AudioSource& music = *engine().musicFx;
        music.setClip(engine().MUSIC_FINAL);
        music.setLoop(false);
        if (dm().isMusic) music.play();
        engine().gameStartNextLevel();
    }
};

}  // namespace

// Each control keeps its own rule for the time scale.
TEST_F(ControlsTest, TheTimeScaleFollowsPauseSpeedAndTheSettingsPanel) {
    struct Case {
        const char* presses;  // P pause, S speed, O settings panel
        float scale;
    };
    const Case cases[] = {
        {"PSP", 4.0f},   // pause, fast, unpause: fast
        {"PS", 0.0f},    // fast while paused stays still
        {"POO", 0.0f},   // the panel opened and closed while paused: still paused
        {"POOP", 1.0f},  // then unpaused
        {"OPP", 1.0f},   // unpausing with the panel open runs the battle again
        {"SOPP", 4.0f},  // ... at the speed set
        {"OS", 4.0f},    // the speed button looks only at the pause
        {"SS", 1.0f},
        {"O", 0.0f},
        {"OO", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        TearDown();
        SetUp();
        load();
        for (const char* p = c.presses; *p; ++p) {
            if (*p == 'P') engine().ButtonClick_PAUSE();
            if (*p == 'S') engine().ButtonClick_SPEED();
            if (*p == 'O') engine().ButtonClick_OPTIONS();
        }
        EXPECT_EQ(scale(), c.scale);
    }
}

TEST_F(ControlsTest, ButtonPicturesAndTheSettingsPanelFollowTheirControls) {
    load();
    gameEngine& e = engine();
    e.ButtonClick_PAUSE();
    EXPECT_EQ(spriteOf("Button_Pause"), "btn_pause_i");
    e.ButtonClick_PAUSE();
    EXPECT_EQ(spriteOf("Button_Pause"), "btn_pause");
    e.ButtonClick_SPEED();
    EXPECT_EQ(spriteOf("Button_Speed"), "btn_speed_i");
    EXPECT_EQ(e.gameSpeedFloat, 2.0f);
    e.ButtonClick_SPEED();
    EXPECT_EQ(spriteOf("Button_Speed"), "btn_speed");

    e.ButtonClick_OPTIONS();
    EXPECT_TRUE(e.isOptions);
    EXPECT_EQ(layout().Z_SETTING_PANEL, 1.2f);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    EXPECT_EQ(spriteOf("Button_Options"), "btn_options_i");
    EXPECT_EQ(audio().playCount("SOUND_SHOW_SETTINGS"), 1u);
    frames(1);  // the frame loop shows the closed picture again
    EXPECT_EQ(spriteOf("Button_Options"), "btn_options");
    e.ButtonClick_OPTIONS();
    EXPECT_FALSE(e.isOptions);
    EXPECT_EQ(layout().Z_SETTING_PANEL, -1.0f);
}

TEST_F(ControlsTest, MusicAndSoundChangeThePlayerDataAndReachTheStoreWithTheNextSave) {
    load();
    gameEngine& e = engine();
    eng::Prefs& store = rt().service<eng::Prefs>();
    e.ButtonClick_Music();
    EXPECT_FALSE(dm().isMusic);
    EXPECT_EQ(text("labelMusic"), "Music OFF");
    EXPECT_FALSE(e.musicFx->isPlaying());
    e.ButtonClick_Sound();
    EXPECT_FALSE(dm().isSound);
    EXPECT_EQ(text("labelSound"), "Sound OFF");
    EXPECT_EQ(store.getInt("isM", -1), 1);  // not stored yet
    dm().SaveUserData();
    EXPECT_EQ(store.getInt("isM", -1), 0);
    EXPECT_EQ(store.getInt("isS", -1), 0);

    e.ButtonClick_Music();
    EXPECT_EQ(text("labelMusic"), "Music ON");
    EXPECT_TRUE(e.musicFx->isPlaying());
    EXPECT_EQ(e.musicFx->clip(), e.MUSIC_CLIP);
    e.ButtonClick_Sound();
    EXPECT_EQ(text("labelSound"), "Sound ON");
}

TEST_F(ControlsTest, TheWaveButtonStartsTheFirstWaveAtTheNextTick) {
    load();
    gameEngine& e = engine();
    ticks(3);
    ASSERT_EQ(e.statusButtonWave, gameEngine::STATUS_BUTTON_WAVE_IS_NEXT_WAVE);
    e.ButtonClick_WAVE();
    EXPECT_TRUE(e.isStartNextWave);
    EXPECT_EQ(e.statusButtonWave, gameEngine::STATUS_BUTTON_WAVE_IS_NONE);
    EXPECT_FALSE(e.button_Wave->enabled());
    EXPECT_TRUE(e.isFirstWave);
    ticks(1);
    EXPECT_FALSE(e.isFirstWave);
    EXPECT_EQ(e.gameCounter, gameEngine::TIME_WAIT_NEXT_WAVE);
}

// The restart in the open settings panel while paused and fast: both are
// cleared, the speed stays, and the level waits for its first wave again.
TEST_F(ControlsTest, ARestartClearsPauseAndPanelAndStartsTheLevelAgainAtTheSameSpeed) {
    load();
    gameEngine& e = engine();
    const std::size_t arrows = rt().findAllByTag("SpriteEffect").size();
    startFirstWave();
    ticks(40);
    ASSERT_GT(e.countUnits, 0);
    e.SubHealth(3);
    e.AddMoneyCount(500);
    e.ButtonClick_SPEED();
    e.ButtonClick_PAUSE();
    e.ButtonClick_OPTIONS();
    battle::setText(e.Label_Info, "Next wave in 5 seconds");

    e.ButtonClick_RestartLevel();
    EXPECT_FALSE(e.isPause);
    EXPECT_FALSE(e.isOptions);
    EXPECT_EQ(scale(), 4.0f);
    EXPECT_EQ(e.gameSpeedFloat, 2.0f);
    EXPECT_EQ(spriteOf("Button_Pause"), "btn_pause");
    EXPECT_EQ(spriteOf("Button_Speed"), "btn_speed_i");
    EXPECT_EQ(layout().Z_SETTING_PANEL, -1.0f);
    EXPECT_EQ(e.MoneyCount, record().StartCash - 7642);
    EXPECT_EQ(e.HealthCurrent, 20);
    EXPECT_EQ(e.HealthFull, 20);
    EXPECT_TRUE(e.isFirstWave);
    EXPECT_EQ(e.CurrentWave, 1);
    EXPECT_EQ(e.gameCounter, 0);
    EXPECT_EQ(e.gameGlobalTime, 0);
    EXPECT_EQ(text("Label_Info"), "");
    EXPECT_TRUE(e.sprite_Wave->isPlaying());
    for (int r = 0; r < record().CountPathLevel; ++r) EXPECT_EQ(record().arrayWaves[r].currentIndex, 0) << r;
    frames(1);
    EXPECT_TRUE(rt().findAllByTag("UnitEnemy").empty());
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 0);
    EXPECT_EQ(rt().findAllByTag("SpriteEffect").size(), arrows);  // the path arrows again

    const auto restarts = events("LevelRestart");
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(battletest::valueOf(restarts[0].properties, "attempts_restartgame"), eng::AnalyticsValue(1));
    EXPECT_EQ(added("Total_level_restart").size(), 1u);

    // The level plays again from its first wave.
    startFirstWave();
    EXPECT_TRUE(ticksUntil([&] { return e.getLengthArrayUnitEnemy() > 0; }, 200))
        << e.countUnits << " " << e.gameCounter << " " << e.isFirstWave << " " << e.isInitEngine;
}

TEST_F(ControlsTest, LeavingSavesThePlayerDataFadesToTheLevelSelectAndKeepsTheTimeScale) {
    load();
    gameEngine& e = engine();
    eng::Node* engineObject = &e.node();
    startFirstWave();
    e.ButtonClick_OPTIONS();  // the exit button lies in the open panel
    dm().levelScoreEasy[3] = 77;  // changed in memory only

    e.ButtonClick_ExitGame();
    e.ButtonClick_ExitGame();  // a second press in the same frame changes nothing
    EXPECT_EQ(battletest::FadeStandIn::received, std::vector<std::string>{"LevelScene"});
    EXPECT_EQ(rt().service<eng::Prefs>().getInt("lScE3", 0), 77);
    EXPECT_TRUE(engineObject->destroyRequested());
    EXPECT_EQ(events("LevelQuit").size(), 1u);
    EXPECT_EQ(dm().GetAttempts("attempts_exitgame"), 2);
    EXPECT_EQ(added("Total_level_quit").size(), 1u);
    EXPECT_EQ(scale(), 0.0f);
    frames(1);
    EXPECT_EQ(rt().findByTag("Engine"), nullptr);
    EXPECT_TRUE(rt().findAllByTag("Tower").empty());
}

TEST_F(ControlsTest, LeavingAfterTheLevelEndedIsNoQuit) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        TearDown();
        SetUp();
        load();
        startFirstWave();
        if (won) {
            engine().gameStartNextLevel();
        } else {
            engine().HealthCurrent = 0;
            ticks(1);
        }
        engine().ButtonClick_ExitGame();
        EXPECT_TRUE(events("LevelQuit").empty());
        EXPECT_EQ(dm().GetAttempts("attempts_exitgame"), 1);
        EXPECT_EQ(battletest::FadeStandIn::received.size(), 1u);
    }
}

// A won level records the win, with the minutes played since the scene
// loaded, and leaves as the exit button does.
TEST_F(ControlsTest, AWonLevelRecordsTheWinWithItsUserPropertiesAndLeaves) {
    rt().service<eng::Application>().setScreenSize(1920, 1080);
    rt().service<eng::Application>().setGraphicsMemoryMB(2048);
    rt().service<eng::Application>().setSystemMemoryMB(8192);
    dm().levelDifficultyValue = dm().DifficultyHard;
    dm().isMusic = false;  // no closing music to wait for
    driver().setFrameMicros(40000);
    load();
    gameEngine& e = engine();
    frames(3747);
    startFirstWave();
    e.CurrentWave = 3;
    winLevel();
    const int score = e.scores;
    const int money = e.MoneyCount;
    const eng::Ref<gameEngine> alive(&e);
    ticks(1);
    // 150 s of game time since the scene loaded: 2.5 minutes, counted as 2.
    EXPECT_EQ(rt().time().timeSinceLevelLoad(), 150.0f);
    EXPECT_EQ(battletest::FadeStandIn::received, std::vector<std::string>{"LevelScene"});
    EXPECT_FALSE(alive);  // left: the engine object is gone
    EXPECT_TRUE(events("LevelQuit").empty());

    const auto wins = events("LevelComplete");
    ASSERT_EQ(wins.size(), 1u);
    const eng::Application& app = rt().service<eng::Application>();
    const eng::AnalyticsProperties expected{
        {"Level_number", 1},
        {"Wave", 3},
        {"Difficulty", std::string("Hard")},
        {"Health", 20},
        {"Money", money},
        {"Vorn_Version", app.engineVersion()},
        {"Application_Version", app.version()},
        {"attempts_gameover", 1},
        {"attempts_startgame", 2},
        {"attempts_restartgame", 1},
        {"attempts_exitgame", 1},
        {"attempts_gamevictory", 1},
    };
    EXPECT_EQ(wins[0].properties, expected);

    // The user properties after the event, in order.
    std::vector<std::pair<std::string, eng::AnalyticsValue>> after;
    bool seen = false;
    for (const auto& r : battletest::analyticsRecords(rt())) {
        if (r.type == "event" && r.name == "LevelComplete") seen = true;
        else if (seen && r.value) after.emplace_back(r.type + " " + r.name, *r.value);
    }
    const std::vector<std::pair<std::string, eng::AnalyticsValue>> expectedAfter{
        {"user_property_set SelectedDifficulty", std::string("Hard")},
        {"user_property_set Vorn_Version", app.engineVersion()},
        {"user_property_set Application_Version", app.version()},
        {"user_property_set Aspect_ratio", std::string("(16.0, 9.0)")},
        {"user_property_set VornDeviceID", app.deviceUniqueIdentifier()},
        {"user_property_set Graphics_memory_size", std::string("2048")},
        {"user_property_set System_memory_size", std::string("8192")},
        {"user_property_add Total_playing_time_in_minutes", 2},
        {"user_property_add Total_wins", 1},
    };
    EXPECT_EQ(after, expectedAfter);
    EXPECT_EQ(dm().levelScoreHard[0], score);
}

TEST_F(ControlsTest, AWonLevelWaitsForItsClosingMusicToEnd) {
    load();
    gameEngine& e = engine();
    startFirstWave();
    winLevel();
    ticks(100);  // 4 s of the 6 s closing music
    EXPECT_TRUE(e.isInitEngine);
    EXPECT_TRUE(battletest::FadeStandIn::received.empty());
    EXPECT_TRUE(events("LevelComplete").empty());
    ASSERT_TRUE(ticksUntil([&] { return !battletest::FadeStandIn::received.empty(); }, 60));
    EXPECT_EQ(events("LevelComplete").size(), 1u);
}

// Closing the settings panel after a loss leaves the empty map idle: no win
// is recorded, the battle is not left, and restart and exit still work.
TEST_F(ControlsTest, ClosingTheSettingsPanelAfterALossNeverFinishesTheLevelAsAWin) {
    for (const bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        TearDown();
        SetUp();
        dm().isMusic = music;
        load();
        gameEngine& e = engine();
        startFirstWave();
        e.HealthCurrent = 0;
        ticks(1);
        ASSERT_TRUE(e.isEndLevel);
        ASSERT_TRUE(e.isOptions);
        EXPECT_EQ(events("LevelFail").size(), 1u);
        EXPECT_EQ(added("Total_losses").size(), 1u);
        e.ButtonClick_OPTIONS();  // closed: the ticks run again
        ticks(400);
        EXPECT_TRUE(e.isInitEngine);
        EXPECT_TRUE(events("LevelComplete").empty());
        EXPECT_TRUE(added("Total_wins").empty());
        EXPECT_EQ(dm().GetAttempts("attempts_gamevictory"), 1);
        EXPECT_TRUE(battletest::FadeStandIn::received.empty());
        EXPECT_FALSE(e.node().destroyRequested());
        const int spawned = e.countUnits;
        ticks(400);
        EXPECT_EQ(e.countUnits, spawned);  // no wave runs on the empty map

        e.ButtonClick_OPTIONS();
        e.ButtonClick_RestartLevel();
        EXPECT_FALSE(e.isEndLevel);
        EXPECT_EQ(e.HealthCurrent, 20);
    }
}

TEST_F(ControlsTest, AWinReportsTheAchievementOnlyAtFullHealthAndOpensTheNextLevels) {
    const settings::GameSettings& ids = settings::game();
    struct Case {
        int level;
        int health;
        bool achievement;
        bool opensNext;
        bool allTowers;
    };
    const Case cases[] = {
        {1, 20, true, true, false},
        {1, 19, false, true, false},
        {10, 20, true, true, true},
        {21, 20, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at health " + std::to_string(c.health));
        TearDown();
        SetUp();
        dm().levelDifficultyValue = dm().DifficultyMedium;
        load();
        dm().currentlevel = c.level;
        dm().SignIn();
        frames(2);
        ASSERT_TRUE(dm().isConnected());
        const std::size_t idx = static_cast<std::size_t>(c.level - 1);
        engine().HealthCurrent = c.health;
        engine().scores = 50;
        engine().gameStartNextLevel();
        frames(2);
        eng::GameServices& gs = rt().service<eng::GameServices>();
        EXPECT_EQ(gs.achievementProgress(ids.achievementMedium[idx]).has_value(), c.achievement);
        EXPECT_EQ(gs.bestScore(ids.leaderboardMedium[idx]), std::optional<std::int64_t>(engine().scores));
        if (c.level < 21) {
            EXPECT_EQ(dm().levelState[idx + 1], c.opensNext ? 1 : 0);
        }
        EXPECT_EQ(dm().isAllOpenLevels, c.allTowers);
        EXPECT_EQ(dm().levelHealthMedium[idx], c.health);
    }
}

TEST_F(ControlsTest, TheTimeBonusEndsAtTwiceTheReferenceTime) {
    load();
    gameEngine& e = engine();
    struct Case {
        int ticks;
        int health;
        int expected;
    };
    // Reference 100 ticks, so T = 200; 50 points from kills.
    const Case cases[] = {
        {0, 20, 90},     // 200 / 5 = 40
        {199, 20, 50},   // 200 / 5 - 199 / 5 = 0.2: no bonus
        {200, 20, 50},
        {5000, 20, 50},  // beyond T: no bonus, never a negative one
        {5000, 0, 1},    // health 0 (a won level can still end on it): at least 1
    };
    for (const Case& c : cases) {
        record().gameGlobalTimeMax = 100;
        e.HealthFull = 20;
        e.HealthCurrent = c.health;
        e.scores = 50;
        e.gameGlobalTime = c.ticks;
        e.gameStartNextLevel();
        EXPECT_EQ(e.scores, c.expected) << c.ticks << " ticks, health " << c.health;
    }
}

TEST(GameEngineMinutes, PlayedMinutesRoundHalvesToEven) {
    struct Case {
        float seconds;
        int minutes;
    };
    const Case cases[] = {{0.0f, 0},    {29.9f, 0},  {30.0f, 0},  {30.1f, 1},  {90.0f, 2},  {150.0f, 2},
                          {210.0f, 4},  {89.0f, 1},  {-5.0f, 0},  {NAN, 0},    {1e30f, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(gameEngine::MinutesPlayed(c.seconds), c.minutes) << c.seconds;
}

// The events' properties, in order; the event's own counter as incremented,
// the other four as read (one ahead of what is stored).
TEST_F(ControlsTest, LevelEventsCarryTheirPropertiesInOrder) {
    dm().currentlevel = 1;
    dm().isLoadGame = false;
    load();
    const auto begin = events("LevelBegin");
    ASSERT_EQ(begin.size(), 1u);
    const std::vector<std::string> beginKeys{"Level_number",  "Wave",  "LoadLevel",         "Difficulty",
                                             "Health",        "Money", "Vorn_Version",      "Application_Version",
                                             "attempts_gameover", "attempts_startgame", "attempts_restartgame",
                                             "attempts_exitgame", "attempts_gamevictory"};
    EXPECT_EQ(battletest::keysOf(begin[0].properties), beginKeys);
    EXPECT_EQ(battletest::valueOf(begin[0].properties, "LoadLevel"), eng::AnalyticsValue(std::string("False")));
    EXPECT_EQ(battletest::valueOf(begin[0].properties, "attempts_startgame"), eng::AnalyticsValue(1));
    EXPECT_EQ(battletest::valueOf(begin[0].properties, "attempts_gameover"), eng::AnalyticsValue(1));
    EXPECT_EQ(added("Total_level_start").size(), 1u);

    gameEngine& e = engine();
    startFirstWave();
    e.ButtonClick_OPTIONS();
    e.ButtonClick_RestartLevel();
    startFirstWave();
    e.HealthCurrent = 0;
    ticks(1);
    const auto fail = events("LevelFail");
    ASSERT_EQ(fail.size(), 1u);
    std::vector<std::string> keys = beginKeys;
    keys.erase(keys.begin() + 2);  // "LoadLevel" is the start's alone
    EXPECT_EQ(battletest::keysOf(fail[0].properties), keys);
    EXPECT_EQ(battletest::valueOf(fail[0].properties, "attempts_gameover"), eng::AnalyticsValue(1));
    EXPECT_EQ(battletest::valueOf(fail[0].properties, "attempts_restartgame"), eng::AnalyticsValue(2));
    EXPECT_EQ(battletest::valueOf(fail[0].properties, "attempts_startgame"), eng::AnalyticsValue(2));
    EXPECT_EQ(battletest::valueOf(fail[0].properties, "Health"), eng::AnalyticsValue(0));
    EXPECT_EQ(battletest::keysOf(events("LevelRestart")[0].properties), keys);
}

// The application paused and resumed: the player data is saved each time,
// the battle only once its first wave has started, and the settings panel
// opens (and stays open on the second call).
TEST_F(ControlsTest, TheApplicationPauseSavesAndOpensTheSettingsPanel) {
    load();
    gameEngine& e = engine();
    eng::Prefs& store = rt().service<eng::Prefs>();
    const std::string key = dm().GenerateKeySave() + "PD_1";
    dm().levelScoreEasy[2] = 5;
    rt().applicationPause(true);
    EXPECT_EQ(store.getInt("lScE2", 0), 5);
    EXPECT_FALSE(store.hasKey(key));  // the first wave has not started
    EXPECT_TRUE(e.isOptions);
    rt().applicationPause(false);
    EXPECT_TRUE(e.isOptions);  // not closed again

    e.ButtonClick_OPTIONS();
    startFirstWave();
    ticks(30);
    rt().applicationPause(true);
    EXPECT_TRUE(store.hasKey(key));
    EXPECT_TRUE(e.isOptions);
    EXPECT_EQ(scale(), 0.0f);
}

TEST_F(ControlsTest, AnApplicationPauseBeforeTheBattleIsBuiltWritesNothing) {
    eng::Prefs& store = rt().service<eng::Prefs>();
    const std::string key = dm().GenerateKeySave() + "PD_1";
    store.setString(key, "an older saved battle");
    rt().loadSceneNow(content::battle::battleSceneName(1));  // built, its start-up not run yet
    rt().applicationPause(true);
    EXPECT_EQ(store.getString(key), "an older saved battle");
    eng::Node* e = rt().findByTag("Engine");
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->getComponent<gameEngine>()->isOptions);
}

TEST_F(ControlsTest, TheRewardButtonsShowTheAdvertAndPayThroughTheController) {
    eng::Ads& ads = rt().service<eng::Ads>();
    ads.setSupported(true);
    ads.initialize("1234567", false, {});
    frames(1);
    load();
    gameEngine& e = engine();
    frames(3);
    VornAdsHelper* helper = rt().findByTag("VornAds")->getComponent<VornAdsHelper>();
    ASSERT_EQ(helper->LoadedAdsStatus, VornAdsHelper::VORN_ADS_STATUS::SUCCESS_LOAD);
    EXPECT_FALSE(e._VornAdsHelper);  // looked up on first use
    const int money = e.MoneyCount;
    e.ButtonClick_GetMoney();
    EXPECT_EQ(e._VornAdsHelper.get(), helper);
    ASSERT_TRUE(driver().runUntil([&] { return e.MoneyCount == money + 100; }, 10));

    ASSERT_TRUE(driver().runUntil(
        [&] { return helper->LoadedAdsStatus == VornAdsHelper::VORN_ADS_STATUS::SUCCESS_LOAD; }, 10));
    frames(2);
    e.SubHealth(5);
    e.ButtonClick_GetHealth();
    ASSERT_TRUE(driver().runUntil([&] { return e.HealthCurrent == 25; }, 10));
    EXPECT_EQ(text("Label_Health"), "Health 25");
}

TEST_F(ControlsTest, WithoutTheAdvertObjectTheRewardButtonsDoNothing) {
    load();
    rt().destroy(*rt().findByTag("VornAds"));
    frames(1);
    const int money = engine().MoneyCount;
    engine().ButtonClick_GetMoney();
    engine().ButtonClick_GetHealth();
    frames(5);
    EXPECT_EQ(engine().MoneyCount, money);
    EXPECT_FALSE(engine()._VornAdsHelper);
}

TEST_F(ControlsTest, SceneActionsAddMoneyAndHealth) {
    load();
    gameEngine& e = engine();
    const int money = e.MoneyCount;
    e.ActionAddMoney();
    EXPECT_EQ(e.MoneyCount, money + 50);
    e.ActionAddHealth();
    EXPECT_EQ(e.HealthFull, 25);
    EXPECT_EQ(e.HealthCurrent, 25);
}

// Every control sent to a battle whose start-up could not finish (no player
// data) is harmless.
TEST_F(ControlsTest, ControlsOfABattleThatNeverStartedBreakNothing) {
    for (eng::Node* n : rt().findAllByTag("DataManager")) rt().destroy(*n);
    frames(1);
    rt().registerScene("BareBattle", [](eng::Runtime& r) {
        content::battle::buildBattleScene(r, 1);
        r.findByTag("Engine")->getComponent<gameEngine>()->DataManagerPrefab = {};
    });
    rt().loadSceneNow("BareBattle");
    frames(1);
    eng::Node& engineObject = *rt().findByTag("Engine");
    ASSERT_FALSE(engineObject.getComponent<gameEngine>()->isInitEngine);
    for (const char* m : {"ButtonClick_OPTIONS", "ButtonClick_PAUSE", "ButtonClick_SPEED", "ButtonClick_Music",
                          "ButtonClick_Sound", "ButtonClick_WAVE", "ButtonClick_RestartLevel", "ButtonClick_GetMoney",
                          "ButtonClick_GetHealth", "ButtonClick_ExitGameSave", "ActionAddMoney", "ActionAddHealth"})
        engineObject.sendMessage(m);
    rt().applicationPause(true);
    frames(5);
    engineObject.sendMessage("ButtonClick_ExitGame");
    frames(30);
    EXPECT_EQ(rt().findByTag("Engine"), nullptr);
}

// The map cleared while a new tower is being dragged: the drag ends with it
// and the next one starts afresh.
TEST_F(ControlsTest, ARestartDuringATowerDragLeavesNoHalfBuiltTower) {
    load();
    gameEngine& e = engine();
    eng::Input& input = rt().service<eng::Input>();
    const eng::Vec3 at = e.cameraMain->worldToScreenPoint({400.0f / 32.0f, 1150.0f / 32.0f, -4.0f});
    input.moveMouse(at.xy());
    input.pressMouse(0);
    frames(1);
    e.selectNumberTower = gameEngine::TOWER_MACHINE_GUN;
    frames(2);
    ASSERT_TRUE(e.createdTowerObject);
    e.ButtonClick_OPTIONS();
    e.ButtonClick_RestartLevel();
    EXPECT_EQ(e.selectNumberTower, 0);
    frames(2);
    input.releaseMouse(0);
    frames(2);
    EXPECT_FALSE(e.createdTowerObject);
    EXPECT_TRUE(rt().findAllByTag("Tower").empty());
    EXPECT_EQ(e.MoneyCount, record().StartCash - 7642);
}
