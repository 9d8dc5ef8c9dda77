// The battle controller on map 1: what the start-up leaves, money and
// health, the geometry, the frame-rate meter and the camera shake.

#include <cmath>
#include <limits>

#include "BattleFixture.h"
#include "battle/MapView.h"
#include "hud/SpriteButton.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/input.h"

using battletest::BattleTest;

TEST_F(BattleTest, StartUpLeavesANewGameReadyForTheFirstWave) {
    load();
    gameEngine& e = engine();
    EXPECT_EQ(e.CurrentLevelName, "GameScene Level 1");
    EXPECT_EQ(e.MoneyCount, 7732 - 7642);  // StartCash minus 642 and 7000
    EXPECT_EQ(text("Label_Money"), "90$");
    EXPECT_EQ(e.HealthCurrent, 20);
    EXPECT_EQ(e.HealthFull, 20);
    EXPECT_EQ(text("Label_Health"), "Health 20");
    EXPECT_EQ(text("Label_Wave"), "Wave 1/15");
    EXPECT_EQ(e.CountWaves, 15);
    EXPECT_TRUE(e.isFirstWave);
    EXPECT_FALSE(e.isPause || e.isOptions || e.isEndLevel);
    EXPECT_EQ(rt().time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(rt().time().fixedDeltaTime(), 0.04f);
    EXPECT_EQ(e.gameSpeedFloat, 1.0f);
    EXPECT_EQ(e.SelectedDifficulty, "Medium");  // the player data's default
    EXPECT_EQ(e.maxCounterSoundExplosionUnit, 80);
    EXPECT_EQ(e.maxCounterSoundExplosionWeapon, 20);
    EXPECT_EQ(e.maxCounterSoundFireWeapon, 45);
    EXPECT_EQ(rt().service<eng::Application>().targetFrameRate(), 60);
    EXPECT_EQ(text("labelSound"), "Sound ON");
    EXPECT_EQ(text("labelMusic"), "Music ON");
    // Both panels hidden by the controller, after the layout showed them.
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    EXPECT_EQ(layout().Z_SETTING_PANEL, -1.0f);
    // The grid overlay is hidden; the music plays, looped.
    ASSERT_TRUE(e.mapGridObject);
    EXPECT_FALSE(e.mapGridObject->activeSelf());
    ASSERT_TRUE(e.musicFx);
    EXPECT_TRUE(e.musicFx->isPlaying());
    EXPECT_TRUE(e.musicFx->loop());
    EXPECT_EQ(e.musicFx->clip(), e.MUSIC_CLIP);
    // The four HUD sources are the HUD camera's, in order.
    eng::Node* hud = rt().findByTag("PanelCamera");
    ASSERT_NE(hud, nullptr);
    const auto sources = hud->getComponents<eng::AudioSource>();
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(e.soundFx.get(), sources[0]);
    EXPECT_EQ(e.voiceFx.get(), sources[1]);
    EXPECT_EQ(e.musicFx.get(), sources[2]);
    EXPECT_EQ(e.towerFx.get(), sources[3]);
    // Every HUD button the controller lists sends to the engine object.
    for (const char* name : gameEngine::kButtonNames) {
        eng::Node* n = rt().findByName(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(n->getComponent<SpriteButton>()->targetObject.get(), &e.node()) << name;
    }
    EXPECT_FALSE(rt().log().contains("gameEngine: the scene has no"));
}

TEST_F(BattleTest, SelectedDifficultyFollowsTheExactValue) {
    struct Case {
        float value;
        const char* word;
    };
    const Case cases[] = {{0.4f, "Easy"}, {0.7f, "Medium"}, {0.9f, "Hard"}, {0.75f, "Easy"}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        dm().levelDifficultyValue = c.value;
        load();
        EXPECT_EQ(engine().SelectedDifficulty, c.word) << c.value;
    }
}

// Money has no bound of its own; at the ends of the integer range it stops
// (defined, not undefined behaviour), so money given never turns into a
// debt and a debt never into a fortune.
TEST_F(BattleTest, MoneyHasNoBoundAndStopsAtTheIntegerRangeInsteadOfTurningOver) {
    load();
    engine().AddMoneyCount(-200);
    EXPECT_EQ(engine().MoneyCount, -110);
    EXPECT_EQ(text("Label_Money"), "-110$");
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int money, added, after;
    };
    for (const Case c : {Case{kMax, 1, kMax}, Case{90, kMax, kMax}, Case{-110, kMin, kMin}, Case{kMin, -1, kMin},
                         Case{kMax, kMin, -1}, Case{kMin + 10, kMax, 9}}) {
        engine().MoneyCount = c.money;
        engine().node().sendMessage("AddMoneyCount", c.added);
        EXPECT_EQ(engine().MoneyCount, c.after) << c.money << " + " << c.added;
        EXPECT_EQ(text("Label_Money"), std::to_string(c.after) + "$");
    }
    // Also by message.
    engine().MoneyCount = 0;
    engine().node().sendMessage("AddMoneyCount", 7);
    EXPECT_EQ(engine().MoneyCount, 7);
}

TEST_F(BattleTest, HealthStopsAtZeroAndOnlyALivingPlayerHeals) {
    load();
    gameEngine& e = engine();
    e.HealthCurrent = 1;
    e.SubHealth(1);
    EXPECT_EQ(e.HealthCurrent, 0);
    EXPECT_EQ(text("Label_Health"), "Health 0");
    e.SubHealth(1);
    EXPECT_EQ(e.HealthCurrent, 0);
    e.SubHealth(-10);
    EXPECT_EQ(e.HealthCurrent, 0);
    e.HealthCurrent = 15;
    e.node().sendMessage("SubHealth", -10);  // healing has no upper bound
    EXPECT_EQ(e.HealthCurrent, 25);
    EXPECT_EQ(text("Label_Health"), "Health 25");
}

TEST_F(BattleTest, WaveLabelAndTimeLabel) {
    load();
    gameEngine& e = engine();
    e.CurrentWave = 15;
    e.showWaveLabel();
    EXPECT_EQ(text("Label_Wave"), "Wave 15/15");
    e.CurrentWave = 16;  // past the last wave: the label stays
    e.showWaveLabel();
    EXPECT_EQ(text("Label_Wave"), "Wave 15/15");
    e.updateSystemTime();
    EXPECT_EQ(text("Label_Time"), "");
}

TEST(GetAngel, SpriteAnglesOfTheFourDirectionsAndTheVerticalBranch) {
    gameEngine e;
    const float pi = 3.1415927f;
    struct Case {
        float ax, ay, angle;
    };
    const Case cases[] = {
        {1.0f, 0.0f, pi / 2.0f},  {-1.0f, 0.0f, -pi / 2.0f}, {0.0f, 1.0f, -pi},
        {0.0f, -1.0f, 0.0f},      {0.0001f, 1.0f, -pi},      {-0.0001f, -1.0f, 0.0f},
        {1.0f, 1.0f, 3.0f * pi / 4.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(e.GetAngel(c.ax, c.ay), c.angle, 1e-6f) << c.ax << ", " << c.ay;
    // The vertical branch is exact: -pi/2 - pi/2 in single precision.
    EXPECT_EQ(e.GetAngel(0.00005f, 1.0f), -1.5707964f - 1.5707964f);
    EXPECT_EQ(gameEngine::getR(0.0f, 0.0f, 3.0f, 4.0f), 5.0f);
    EXPECT_EQ(gameEngine::absf(-2.5f), 2.5f);
}

TEST_F(BattleTest, FrameRateMeterCountsGameTimeOverHalfASecondOfRealTime) {
    load();
    gameEngine& e = engine();
    driver().runFor(0.6f);
    EXPECT_NEAR(e.FPS, 60.0f, 0.1f);
    rt().time().setTimeScale(4.0f);
    driver().runFor(1.0f);
    EXPECT_NEAR(e.FPS, 240.0f, 0.5f);
    // Paused: 0 by the end of the first whole window after the change.
    e.ButtonClick_PAUSE();
    driver().runFor(1.0f);
    EXPECT_EQ(e.FPS, 0.0f);
}

TEST_F(BattleTest, FourUnitExplosionsInOneWindowShakeTheCameraThreeDoNot) {
    load();
    gameEngine& e = engine();
    eng::Node& cam = *e.cameraTransform;
    const eng::Vec3 before = cam.position();
    // Three explosions: the window ends without a shake.
    e.counterExplosionTimer = 0;
    e.countExplosionForSnake = 3;
    for (int i = 0; i < 31; ++i) e.tickShakeTrigger();
    EXPECT_FALSE(e.isSnake);
    EXPECT_EQ(e.countExplosionForSnake, 0);
    // Four: the 31st tick of the window starts it.
    e.countExplosionForSnake = 4;
    for (int i = 0; i < 30; ++i) e.tickShakeTrigger();
    EXPECT_FALSE(e.isSnake);
    e.tickShakeTrigger();
    EXPECT_TRUE(e.isSnake);
    EXPECT_EQ(e.counterExplosionTimer, 0);

    // The shake visits 20 positions near the camera, clamped to the map,
    // one a frame, and leaves the camera on the last.
    e.updateCameraShake();
    EXPECT_FALSE(e.isSnake);
    EXPECT_EQ(e.iCounterSnake, 19);
    EXPECT_EQ(cam.position(), e.arrShakePoints[19]);
    const eng::Camera& camera = *e.cameraMain;
    for (int k = 0; k < 20; ++k) {
        const eng::Vec3 p = e.arrShakePoints[static_cast<std::size_t>(k)];
        EXPECT_EQ(p, mapview::ClampCameraToMap(p, camera.orthographicSize(), camera.aspect()));
        EXPECT_LE(std::fabs(p.x - before.x), 0.5f);
        EXPECT_LE(std::fabs(p.y - before.y), 0.5f + 24.0f * 0.18f);
        EXPECT_EQ(p.z, before.z);
    }
    for (int i = 0; i < 19; ++i) e.updateCameraShake();
    EXPECT_EQ(e.iCounterSnake, 0);
    EXPECT_EQ(cam.position(), e.arrShakePoints[0]);
    e.updateCameraShake();  // over: nothing moves
    EXPECT_EQ(cam.position(), e.arrShakePoints[0]);
}

TEST_F(BattleTest, TheShakeRunsInTheFrameLoopAlsoWhilePaused) {
    load();
    engine().ButtonClick_PAUSE();
    engine().isSnake = true;
    frames(1);
    EXPECT_EQ(engine().iCounterSnake, 19);
    frames(19);
    EXPECT_EQ(engine().iCounterSnake, 0);
}

TEST(ClampCameraToMap, LowerBoundFirstUpperBoundWins) {
    // Size 10 at 4:3: x in [13.333, 50.667], y in [8.2, 39.35].
    const float s = 10.0f, a = 4.0f / 3.0f;
    EXPECT_EQ(mapview::ClampCameraToMap({0.0f, 0.0f, -10.0f}, s, a), (eng::Vec3{2.0f * s * a * 0.5f, s - s * 1.8f / 10.0f, -10.0f}));
    EXPECT_EQ(mapview::ClampCameraToMap({100.0f, 100.0f, 3.0f}, s, a),
              (eng::Vec3{64.0f - 2.0f * s * a * 0.5f, 48.0f - s + s * 1.35f / 10.0f, 3.0f}));
    // A view wider than the map: the bounds cross and the upper one wins.
    const eng::Vec3 wide = mapview::ClampCameraToMap({0.0f, 24.0f, 0.0f}, 30.0f, 2.0f);
    EXPECT_EQ(wide.x, 64.0f - 60.0f);
}

TEST_F(BattleTest, NoPlayerDataStopsTheSetUpInsteadOfCrashing) {
    // Build the scene without a player-data object or its template.
    for (eng::Node* n : rt().findAllByTag("DataManager")) rt().destroy(*n);
    driver().step();
    rt().registerScene("BareBattle", [](eng::Runtime& r) {
        content::battle::buildBattleScene(r, 1);
        r.findByTag("Engine")->getComponent<gameEngine>()->DataManagerPrefab = {};
    });
    rt().loadSceneNow("BareBattle");
    driver().step();
    gameEngine* e = rt().findByTag("Engine")->getComponent<gameEngine>();
    EXPECT_TRUE(rt().log().contains("ERROR: Dont create DataManager Object!"));
    EXPECT_FALSE(e->isInitEngine);
    frames(30);  // the battle stays idle
    EXPECT_EQ(e->gameGlobalTime, 0);
}

TEST_F(BattleTest, TheBattleStartIsRecordedWithTheLevelsProperties) {
    load();
    ASSERT_TRUE(rt().service<eng::Analytics>().exists());
    const auto log = eng::readAnalyticsLog(dataDir() / eng::Analytics::kFileName);
    const eng::AnalyticsRecord* begin = nullptr;
    for (const auto& r : log)
        if (r.type == "event" && r.name == "LevelBegin") begin = &r;
    ASSERT_NE(begin, nullptr);
    std::vector<std::string> keys;
    for (const auto& p : begin->properties) keys.push_back(p.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Level_number", "Wave", "LoadLevel", "Difficulty", "Health", "Money",
                                              "Vorn_Version", "Application_Version", "attempts_gameover",
                                              "attempts_startgame", "attempts_restartgame", "attempts_exitgame",
                                              "attempts_gamevictory"}));
    EXPECT_EQ(begin->properties[5].value, eng::AnalyticsValue(90));  // after the start money
    EXPECT_EQ(begin->properties[9].value, eng::AnalyticsValue(1));   // its own counter, incremented
    EXPECT_EQ(begin->properties[8].value, eng::AnalyticsValue(1));   // the others read one ahead
    EXPECT_EQ(rt().service<eng::Analytics>().userProperty("Total_level_start"), eng::AnalyticsValue(1));
}

TEST_F(BattleTest, PauseSpeedAndSettingsShareTheTimeScale) {
    load();
    gameEngine& e = engine();
    auto scale = [&] { return rt().time().timeScale(); };
    e.ButtonClick_PAUSE();
    EXPECT_EQ(scale(), 0.0f);
    e.ButtonClick_SPEED();  // fast while paused stays 0
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_EQ(e.sprite_Speed->spriteName(), "btn_speed_i");
    e.ButtonClick_PAUSE();  // unpaused: fast
    EXPECT_EQ(scale(), 4.0f);
    EXPECT_EQ(e.sprite_Pause->spriteName(), "btn_pause");
    // Settings opened while paused, then closed: still 0 until unpaused.
    e.ButtonClick_PAUSE();
    e.ButtonClick_OPTIONS();
    EXPECT_TRUE(e.isOptions);
    EXPECT_EQ(layout().Z_SETTING_PANEL, 1.2f);
    e.ButtonClick_OPTIONS();
    EXPECT_EQ(layout().Z_SETTING_PANEL, -1.0f);
    EXPECT_EQ(scale(), 0.0f);
    // Unpausing while the settings are open runs the game again.
    e.ButtonClick_OPTIONS();
    e.ButtonClick_PAUSE();
    EXPECT_EQ(scale(), 4.0f);
    e.ButtonClick_SPEED();
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(e.gameSpeedFloat, 1.0f);
    // The back key toggles the settings; the per-frame loop puts the
    // closed picture back on the next frame.
    rt().service<eng::Input>().pressKey(eng::Key::Escape);
    frames(1);
    rt().service<eng::Input>().releaseKey(eng::Key::Escape);
    frames(1);
    EXPECT_FALSE(e.isOptions);
    EXPECT_EQ(e.sprite_Options->spriteName(), "btn_options");
    // Music and sound switches.
    e.ButtonClick_Music();
    EXPECT_FALSE(dm().isMusic);
    EXPECT_EQ(text("labelMusic"), "Music OFF");
    EXPECT_FALSE(e.musicFx->isPlaying());
    e.ButtonClick_Music();
    EXPECT_TRUE(e.musicFx->isPlaying());
    e.ButtonClick_Sound();
    EXPECT_EQ(text("labelSound"), "Sound OFF");
    audio().clearPlays();
    e.playSound(e.SOUND_TIMEOUT);
    e.playVoice(e.VOICE_NEXT_WAVE);
    EXPECT_TRUE(audio().plays().empty());  // silent while sound is off
}

TEST_F(BattleTest, LeavingTheBattleMidWaveTakesEverythingWithTheEngineObject) {
    load();
    engine().FPS = 60.0f;
    startFirstWave();
    for (int i = 0; i < 5; ++i) spawn(3 + i, 1, i % 4);
    UnitEnemy& dead = spawn(1);
    dead.SubHealthUnitEnemy(1.0e9f);
    frames(2);  // a decal, a splash and its sound are alive
    eng::NodeRef engineObject(engine().node());
    rt().destroy(engine().node());
    frames(3);
    EXPECT_FALSE(engineObject);
    EXPECT_TRUE(rt().findAllByTag("UnitEnemy").empty());
    EXPECT_TRUE(rt().findAllByTag("SpriteEffect").empty());
    EXPECT_TRUE(rt().findAllByTag("CursorPath").empty());
    frames(60);  // the HUD and cameras go on without the controller
}

// Damage beyond the health left takes the player to 0, where the level is
// lost at the next tick; a huge heal stops at the integer range instead of
// turning over into a loss.
TEST_F(BattleTest, DamageBeyondTheHealthLeftLosesTheLevelAndHugeHealsStayHealthy) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int health, damage, after;
        bool lost;
    };
    for (const Case c : {Case{20, 1000, 0, true}, Case{20, kMax, 0, true}, Case{1, 2, 0, true},
                         Case{20, kMin, kMax, false}, Case{kMax, -1, kMax, false}, Case{20, -10, 30, false}}) {
        SCOPED_TRACE(std::to_string(c.health) + " - " + std::to_string(c.damage));
        TearDown();
        SetUp();
        load();
        gameEngine& e = engine();
        e.ButtonClick_WAVE();
        ticks();
        e.HealthCurrent = c.health;
        e.node().sendMessage("SubHealth", c.damage);
        EXPECT_EQ(e.HealthCurrent, c.after);
        EXPECT_EQ(text("Label_Health"), "Health " + std::to_string(c.after));
        ticks();
        EXPECT_EQ(e.isEndLevel, c.lost);
        EXPECT_EQ(e.isOptions, c.lost);  // a lost level opens the settings panel
    }
}

TEST_F(BattleTest, ExtremeArgumentsStayDefined) {
    load();
    gameEngine& e = engine();
    e.SubHealth(std::numeric_limits<int>::min());
    e.SubHealth(std::numeric_limits<int>::max());
    e.AddMoneyCount(std::numeric_limits<int>::min());
    e.AddMoneyCount(std::numeric_limits<int>::min());
    UnitEnemy& u = spawn(3);
    u.SubHealthUnitEnemy(std::numeric_limits<float>::infinity());
    framesOnly(1);
    EXPECT_TRUE(u.isRemove);
    UnitEnemy& v = spawn(3);
    v.SubHealthUnitEnemy(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(v.HealthCurrent, v.HealthFull);
    e.HealthFull = 0;  // a level won with no health to speak of
    e.gameStartNextLevel();
    EXPECT_EQ(e.scores, 1);
    EXPECT_EQ(e.createUnitEnemy(99, 1, 0)->isEnable, false);  // no such unit type
    EXPECT_TRUE(rt().log().contains("unit type 99 does not exist"));
    EXPECT_FALSE(e.isCollisionUnits(-1));
    EXPECT_FALSE(e.isCollisionUnits(50));
}
