// The wave machine on map 1: spawn timing against the spawn lists, spawn
// blocking, the pause between waves with its countdown, the early call,
// the win after the last wave, the slot lists, released soldiers, the path
// arrows, the road-entry cursors and the air-raid notice.

#include <algorithm>
#include <vector>

#include "BattleFixture.h"
#include "battle/DrawCursorPath.h"
#include "battle/SpriteEffect.h"
#include "hud/SpriteButton.h"

using battletest::BattleTest;

namespace {

// Road 1's spawn lists replaced by runs of (type, interval, count) entries,
// one run per wave, each closed by (-1, -1, -1).
void setRoadRuns(LevelData& record, int road, const std::vector<std::vector<std::array<int, 3>>>& runs) {
    LevelData::THE_WAVES& w = record.arrayWaves[static_cast<std::size_t>(road)];
    w.UnitType.clear();
    w.UnitInterval.clear();
    w.UnitCount.clear();
    for (const auto& run : runs) {
        for (const auto& e : run) {
            w.UnitType.push_back(e[0]);
            w.UnitInterval.push_back(e[1]);
            w.UnitCount.push_back(e[2]);
        }
        w.UnitType.push_back(-1);
        w.UnitInterval.push_back(-1);
        w.UnitCount.push_back(-1);
    }
    w.currentIndex = 0;
    w.gameTimeCounter = 0;
}

// Moves every listed unit far from the roads' entries, so none blocks a spawn.
void clearEntries(gameEngine& e) {
    for (auto& slot : e.arrayUnitEnemy)
        if (UnitEnemy* u = slot.get()) u->centerFloat = {5000.0f, 5000.0f};
}

}  // namespace

TEST_F(BattleTest, AnEntrySpawnsEveryIntervalPlusOneTicks) {
    load();
    // (1, 5, 3) then (2, 2, 0): three soldiers 6, 12 and 18 ticks after the
    // road reaches the entry, then one armoured soldier 3 ticks later.
    setRoadRuns(record(), 1, {{{1, 5, 3}, {2, 2, 0}}, {{1, 1, 0}}});
    startFirstWave();
    EXPECT_EQ(engine().gameCounter, gameEngine::TIME_WAIT_NEXT_WAVE);
    EXPECT_FALSE(engine().isFirstWave);
    std::vector<int> at;
    std::vector<int> types;
    for (int tick = 1; tick <= 30; ++tick) {
        const int before = engine().countUnits;
        ticks();
        if (engine().countUnits != before) {
            at.push_back(tick);
            types.push_back(engine().arrayUnitEnemy[static_cast<std::size_t>(at.size() - 1)]->UnitType);
        }
        clearEntries(engine());
    }
    EXPECT_EQ(at, (std::vector<int>{6, 12, 18, 21}));
    EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(engine().getLengthArrayUnitEnemy(), 4);
    // The run is spawned: the early call is offered.
    EXPECT_EQ(engine().statusButtonWave, gameEngine::STATUS_BUTTON_WAVE_IS_NEXT_WAVE);
    EXPECT_TRUE(engine().button_Wave->enabled());
}

TEST_F(BattleTest, MapOneSpawnsExactlyItsFirstSpawnList) {
    load();
    // Wave 1 of road 1: (1, 30, 6).
    startFirstWave();
    std::vector<int> at;
    for (int tick = 1; tick <= 31 * 6 + 5; ++tick) {
        const int before = engine().countUnits;
        ticks();
        if (engine().countUnits != before) at.push_back(tick);
        clearEntries(engine());
    }
    EXPECT_EQ(at, (std::vector<int>{31, 62, 93, 124, 155, 186}));
}

TEST_F(BattleTest, AUnitAtTheDrawnLanesFirstPointBlocksTheSpawn) {
    auto& random = scriptRandom();
    random.intRule = [](int min, int) { return min; };  // every lane draw is lane 0
    load();
    const eng::Vec2 entry = record().PathMap[1][0].PointsPath.front();
    setRoadRuns(record(), 1, {{{1, 5, 0}}, {{1, 1, 0}}});
    startFirstWave();
    UnitEnemy& blocker = spawn(3, 1, 0);
    blocker.centerFloat = entry + eng::Vec2{10.0f, 0.0f};  // inside half its diagonal
    ticks(20);
    EXPECT_EQ(record().arrayWaves[1].gameTimeCounter, 0);
    EXPECT_EQ(engine().countUnits, 1);
    // A unit being removed blocks nothing; nor does an air unit on a ground road.
    blocker.isRemove = true;
    UnitEnemy& plane = spawn(11, 1, 0);
    plane.centerFloat = entry;
    ticks(3);
    EXPECT_EQ(record().arrayWaves[1].gameTimeCounter, 3);
    // Just outside half the diagonal: no block either.
    blocker.isRemove = false;
    const float half = eng::sqrtf_exact(blocker.width * blocker.width + blocker.height * blocker.height) * 0.5f;
    blocker.centerFloat = entry + eng::Vec2{half + 0.01f, 0.0f};
    ticks(1);
    EXPECT_EQ(record().arrayWaves[1].gameTimeCounter, 4);
}

TEST_F(BattleTest, ThePauseBetweenWavesCountsDownAndTheButtonCutsItShort) {
    load();
    setRoadRuns(record(), 1, {{{1, 1, 0}}, {{1, 1, 0}}, {{1, 1, 0}}});
    startFirstWave();
    ASSERT_TRUE(ticksUntil([&] { return engine().countUnits == 1; }, 10));
    UnitEnemy& u = *engine().arrayUnitEnemy[0];
    u.SubHealthUnitEnemy(1.0e9f);
    framesOnly(1);  // the unit removes itself and frees its slot
    EXPECT_EQ(engine().getLengthArrayUnitEnemy(), 0);
    audio().clearPlays();

    ticks(1);  // the wave is over: advance
    EXPECT_EQ(engine().CurrentWave, 2);
    EXPECT_EQ(engine().gameCounter, 0);
    EXPECT_EQ(audio().playCount("VOICE_NEXT_WAVE"), 1u);

    std::vector<std::string> shown(332);
    std::vector<int> status(332);
    for (int k = 1; k <= 331; ++k) {
        ticks(1);
        shown[static_cast<std::size_t>(k)] = text("Label_Info");
        status[static_cast<std::size_t>(k)] = engine().statusButtonWave;
    }
    EXPECT_EQ(shown[1], "Next wave in 10 seconds");
    EXPECT_EQ(shown[30], "Next wave in 10 seconds");
    EXPECT_EQ(shown[31], "Next wave in 9 seconds");
    EXPECT_EQ(shown[241], "Next wave in 2 seconds");
    EXPECT_EQ(shown[271], "Next wave in 1 second");
    EXPECT_EQ(shown[301], "");
    EXPECT_EQ(status[1], 1);
    EXPECT_EQ(status[271], 0);
    EXPECT_EQ(audio().playCount("SOUND_TIMEOUT"), 9u);  // seconds 10 to 2
    EXPECT_EQ(audio().playCount("SOUND_TIMEOUT_END"), 1u);
    // The pause lasted 330 ticks; wave 2 spawns from the 331st, its
    // interval-1 entry on the wave's second tick.
    EXPECT_EQ(engine().gameCounter, gameEngine::TIME_WAIT_NEXT_WAVE);
    EXPECT_EQ(engine().countUnits, 1);
    ticks(1);
    EXPECT_EQ(engine().countUnits, 2);

    // End wave 2; in the pause before wave 3 the button skips the rest.
    UnitEnemy& second = *engine().arrayUnitEnemy[0];
    second.SubHealthUnitEnemy(1.0e9f);
    framesOnly(1);
    ticks(1);
    ASSERT_EQ(engine().CurrentWave, 3);
    ticks(40);
    engine().ButtonClick_WAVE();
    EXPECT_EQ(engine().statusButtonWave, 0);
    ticks(1);
    EXPECT_EQ(engine().gameCounter, gameEngine::TIME_WAIT_NEXT_WAVE);
    EXPECT_EQ(text("Label_Info"), "");
    ticks(2);  // interval 1: the unit comes on the second tick of the wave
    EXPECT_EQ(engine().countUnits, 3);
}

TEST_F(BattleTest, TheEarlyCallSpawnsTheNextWaveWhileTheUnitsLive) {
    load();
    setRoadRuns(record(), 1, {{{1, 1, 0}}, {{2, 1, 0}}, {{1, 1, 0}}});
    startFirstWave();
    ASSERT_TRUE(ticksUntil([&] { return engine().countUnits == 1; }, 10));
    ticks(1);  // the wave tail: the button is offered
    EXPECT_EQ(engine().statusButtonWave, 1);
    audio().clearPlays();
    engine().ButtonClick_WAVE();
    ticks(1);
    EXPECT_EQ(engine().CurrentWave, 2);
    EXPECT_EQ(engine().gameCounter, gameEngine::TIME_WAIT_NEXT_WAVE);
    EXPECT_EQ(audio().playCount("VOICE_NEXT_WAVE"), 1u);
    EXPECT_EQ(engine().getLengthArrayUnitEnemy(), 1);  // wave 1's soldier lives on
    clearEntries(engine());
    ticks(2);
    EXPECT_EQ(engine().countUnits, 2);
    EXPECT_EQ(engine().arrayUnitEnemy[1]->UnitType, 2);
}

TEST_F(BattleTest, AfterTheLastWaveTheLevelIsWonAndTheMachineHolds) {
    load();
    std::vector<std::vector<std::array<int, 3>>> runs(15, {{1, 1, 0}});
    setRoadRuns(record(), 1, runs);
    engine().ButtonClick_WAVE();
    for (int wave = 1; wave <= 15; ++wave) {
        ASSERT_TRUE(ticksUntil([&] { return engine().countUnits == wave; }, 400)) << wave;
        engine().arrayUnitEnemy[0]->SubHealthUnitEnemy(1.0e9f);
        framesOnly(1);
        if (wave < 15) {
            ASSERT_TRUE(ticksUntil([&] { return engine().CurrentWave == wave + 1; }, 5));
            engine().ButtonClick_WAVE();
        }
    }
    ASSERT_TRUE(ticksUntil([&] { return engine().isEndLevel; }, 5));
    EXPECT_EQ(engine().CurrentWave, 16);
    EXPECT_TRUE(engine().gameLoopBusy);
    EXPECT_EQ(text("Label_Wave"), "Wave 15/15");
    EXPECT_EQ(engine().musicFx->clip(), engine().MUSIC_FINAL);
    EXPECT_FALSE(engine().musicFx->loop());
    EXPECT_TRUE(engine().musicFx->isPlaying());
    // Full health: the time bonus, then the score by health.
    EXPECT_GT(engine().scores, 1);
    EXPECT_EQ(text("Label_Info"), "HighScore: " + std::to_string(engine().scores));
    EXPECT_EQ(dm().levelState[1], 1);  // level 2 opens
    EXPECT_EQ(dm().levelScoreMedium[0], engine().scores);
    EXPECT_EQ(dm().levelHealthMedium[0], 20);
    const int held = engine().countUnits;
    ticks(50);
    EXPECT_EQ(engine().countUnits, held);
}

TEST_F(BattleTest, TheScoreOfAWonLevelFollowsTheWorkedExample) {
    load();
    gameEngine& e = engine();
    struct Case {
        int health;
        int expected;
    };
    for (const Case c : {Case{20, 60}, Case{10, 28}}) {
        record().gameGlobalTimeMax = 100;
        e.HealthFull = 20;
        e.HealthCurrent = c.health;
        e.scores = 50;
        e.gameGlobalTime = 150;
        e.gameStartNextLevel();
        EXPECT_EQ(e.scores, c.expected) << c.health;
    }
    // No kills, no bonus: 1.
    e.HealthCurrent = 20;
    e.scores = 0;
    e.gameGlobalTime = 1000;
    e.gameStartNextLevel();
    EXPECT_EQ(e.scores, 1);
    // A later, lower score keeps the best one; health is overwritten.
    EXPECT_EQ(dm().levelScoreMedium[0], 60);
    EXPECT_EQ(dm().levelHealthMedium[0], 20);
}

TEST_F(BattleTest, ALostLevelClearsTheMapAndOpensTheSettings) {
    load();
    startFirstWave();
    spawn(1);
    engine().HealthCurrent = 0;
    ticks(1);
    EXPECT_TRUE(engine().isEndLevel);
    EXPECT_TRUE(engine().isOptions);
    EXPECT_EQ(layout().Z_SETTING_PANEL, 1.2f);
    EXPECT_EQ(rt().time().timeScale(), 0.0f);
    EXPECT_TRUE(rt().findAllByTag("UnitEnemy").empty());
    EXPECT_EQ(dm().GetAttempts("attempts_gameover"), 2);  // counted once (it reads one ahead)
}

TEST_F(BattleTest, SlotListsTakeTheFirstEmptySlotAndFreeDestroyedOnes) {
    load();
    gameEngine& e = engine();
    UnitEnemy& a = spawn(1);
    for (int i = 1; i < gameEngine::MAX_UNITS; ++i) e.setUnitEnemyArray(&a, false);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 300);
    UnitEnemy* b = e.createUnitEnemy(2, 1, 0);
    e.setUnitEnemyArray(b, false);  // full: lives, but is not listed
    EXPECT_EQ(std::count_if(e.arrayUnitEnemy.begin(), e.arrayUnitEnemy.end(), [&](auto& s) { return s.get() == b; }), 0);
    e.node().sendMessage("clearUnitEnemyArray", eng::Ref<UnitEnemy>(&a));
    EXPECT_EQ(e.arrayUnitEnemy[0].get(), nullptr);
    e.setUnitEnemyArray(b, false);
    EXPECT_EQ(e.arrayUnitEnemy[0].get(), b);
    // A destroyed unit's slots count as empty, before and after it is freed.
    rt().destroy(a.node());
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 1);
    framesOnly(1);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 1);
    // The air list holds 30, and clearing an unlisted unit does nothing.
    UnitEnemy& plane = spawn(11, 0, 0);
    for (int i = 1; i < gameEngine::MAX_UNITS_AIR; ++i) e.setUnitEnemyArray(&plane, true);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 31);
    UnitEnemy* other = e.createUnitEnemy(12, 0, 1);
    e.clearUnitEnemyArray(other);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 31);
    // Projectiles: a slot list nothing reads; an empty one is not listed.
    e.setWeaponArray({});
    EXPECT_FALSE(e.arrayWeapon[0]);
}

// The searches over the units stop at the last slot in use: freed units'
// slots empty and that bound falls, but never below a unit still listed.
TEST_F(BattleTest, TheSlotsInUseEndAtTheLastListedUnit) {
    load();
    gameEngine& e = engine();
    std::vector<UnitEnemy*> units;
    for (int i = 0; i < 5; ++i) units.push_back(&spawn(1));
    EXPECT_EQ(e.groundSlotsInUse, 5u);
    for (int i : {1, 2, 4}) rt().destroy(units[static_cast<std::size_t>(i)]->node());
    framesOnly(1);  // freed
    ticks(1);
    EXPECT_EQ(e.groundSlotsInUse, 4u) << "slot 3 still holds a unit";
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 2);
    EXPECT_EQ(e.arrayUnitEnemy[3].get(), units[3]);
    UnitEnemy& again = spawn(1);
    EXPECT_EQ(e.arrayUnitEnemy[1].get(), &again) << "the first free slot";
    spawn(1);
    spawn(1);
    EXPECT_EQ(e.groundSlotsInUse, 5u);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 5);
    // A unit in the very last slot is counted; with every unit gone, none is.
    while (e.groundSlotsInUse < static_cast<std::size_t>(gameEngine::MAX_UNITS)) spawn(2);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), gameEngine::MAX_UNITS);
    for (auto& slot : e.arrayUnitEnemy) rt().destroy(slot->node());
    framesOnly(1);
    ticks(1);
    EXPECT_EQ(e.groundSlotsInUse, 0u);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 0);
    UnitEnemy& last = spawn(1);
    EXPECT_EQ(e.arrayUnitEnemy[0].get(), &last);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 1);
}

TEST_F(BattleTest, ReleasedSoldiersKeepRoadLaneAndWaypoint) {
    load();
    gameEngine& e = engine();
    UnitEnemy& wreck = spawn(3, 1, 2);
    wreck.centerFloat = {800.0f, 600.0f};
    wreck.counterAir = 7;
    wreck.TargetCoordinateFloat = {820.0f, 640.0f};
    for (int source : {0, gameEngine::TOWER_LIGHTNING}) {
        wreck.typeSourceUnit = source;
        const int before = e.countUnits;
        e.createUnitOfUnit(wreck, 1, 3);
        ASSERT_EQ(e.countUnits, before + 3);
        for (int i = 0; i < 3; ++i) {
            const UnitEnemy* s = nullptr;
            for (auto& slot : e.arrayUnitEnemy)
                if (slot && slot->unitNumber == before + 1 + i) s = slot.get();
            ASSERT_NE(s, nullptr) << "listed in the ground list";
            EXPECT_EQ(s->UnitType, 1);
            EXPECT_EQ(s->selectedPath, 1);
            EXPECT_EQ(s->selectedPathRandom, 2);
            EXPECT_EQ(s->counterAir, 7);
            EXPECT_EQ(s->TargetCoordinateFloat, wreck.TargetCoordinateFloat);
            EXPECT_EQ(s->typeSourceUnit, source);
            EXPECT_EQ(s->score, 0);
            EXPECT_GE(s->centerFloat.x, 760.0f);
            EXPECT_LT(s->centerFloat.x, 840.0f);
            EXPECT_GE(s->delayCounter, 30);
            EXPECT_LT(s->delayCounter, 100);
            EXPECT_GE(s->delayFactorCurrent, 0.3f);
            EXPECT_LE(s->delayFactorCurrent, 1.0f);
            EXPECT_GT(s->HealthCurrent, 0.0001f) << "never dies of its start damage";
            if (source == gameEngine::TOWER_LIGHTNING) {
                EXPECT_LE(s->HealthCurrent, s->HealthFull - s->HealthFull / 3.0f + 0.01f);
            }
        }
    }
    e.createUnitOfUnit(wreck, 1, 0);
    e.createUnitOfUnit(wreck, 1, -5);
    EXPECT_EQ(e.countUnits, 7);
}

TEST_F(BattleTest, PathArrowsShowRoadOneOnlyAndFadeWhenTheFirstWaveStarts) {
    load();
    std::vector<SpriteEffect*> arrows;
    for (eng::Node* n : rt().findAllByTag("SpriteEffect")) arrows.push_back(n->getComponent<SpriteEffect>());
    ASSERT_FALSE(arrows.empty());
    for (const SpriteEffect* a : arrows) {
        EXPECT_EQ(a->imageName, "cursor3");  // map 1 never uses its air road
        EXPECT_EQ(a->duration, 0.0f);
        EXPECT_EQ(a->durationFade, 3.0f);
        EXPECT_FALSE(a->isRandomAngle);
    }
    // No two arrows within one world unit of each other.
    for (std::size_t i = 0; i < arrows.size(); ++i)
        for (std::size_t j = i + 1; j < arrows.size(); ++j)
            EXPECT_GE(eng::Vec3::distance(arrows[i]->node().position(), arrows[j]->node().position()), 1.0f);
    frames(60);
    EXPECT_EQ(rt().findAllByTag("SpriteEffect").size(), arrows.size());  // they stay
    startFirstWave();
    for (const SpriteEffect* a : arrows) EXPECT_EQ(a->duration, 4.0f);
    frames(60 * 7);  // 4 s shown (counted from their creation), 3 s of fading
    EXPECT_TRUE(rt().findAllByTag("SpriteEffect").empty());
}

TEST_F(BattleTest, RoadsSharingTheirFirstStretchGetOneArrowThere) {
    load();
    for (eng::Node* n : rt().findAllByTag("SpriteEffect")) rt().destroy(*n);
    record().THE_WAVES_PATH(4, 0) = 1;  // map 1's air road, which follows road 1's lanes
    engine().drawPathUnits();
    int air = 0, ground = 0;
    for (eng::Node* n : rt().findAllByTag("SpriteEffect")) {
        const std::string& name = n->getComponent<SpriteEffect>()->imageName;
        air += name == "cursor" ? 1 : 0;
        ground += name == "cursor3" ? 1 : 0;
    }
    EXPECT_GT(air, 0);
    EXPECT_EQ(ground, 0);
}

TEST_F(BattleTest, RoadEntryCursorsWaitForTheFirstWaveThenLive300Ticks) {
    load();
    ticks(1);
    auto cursors = rt().findAllByTag("CursorPath");
    ASSERT_EQ(cursors.size(), 1u);  // road 1 only
    EXPECT_EQ(cursors[0]->getComponent<DrawCursorPath>()->PathNumber, 1);
    EXPECT_EQ(engine().cursorTargetCounter, 300);
    ticks(50);
    EXPECT_EQ(engine().cursorTargetCounter, 300);  // the first-wave wait
    frames(1);
    EXPECT_EQ(cursors[0]->getComponent<eng::Sprite>()->spriteName(), "cursor2");
    // The cursor sits 2.5 units inside the screen's edges, toward the entry.
    const eng::Camera& cam = *engine().cameraMain;
    const eng::Vec3 c = cam.node().position(), p = cursors[0]->position();
    EXPECT_LE(std::fabs(p.x - c.x), cam.orthographicSize() * cam.aspect() - 2.5f + 1e-3f);
    EXPECT_LE(std::fabs(p.y - c.y), cam.orthographicSize() - 2.5f + 1e-3f);
    EXPECT_EQ(p.z, -9.0f);
    startFirstWave();
    ticks(298);
    EXPECT_EQ(rt().findAllByTag("CursorPath").size(), 1u);
    ticks(1);
    EXPECT_TRUE(rt().findAllByTag("CursorPath").empty());
}

TEST_F(BattleTest, AirRaidNoticeNamesTheComingAirWave) {
    load();
    gameEngine& e = engine();
    e.showAirRaid();  // no air wave on map 1: nothing changes
    EXPECT_EQ(text("Label_Info"), "");
    record().THE_WAVES_PATH(3, 0) = 1;  // wave 4
    e.showAirRaid();
    EXPECT_EQ(text("Label_Info"), "AIR raid in 3 waves");
    e.CurrentWave = 3;
    eng::Node* info = rt().findByName("Label_Info");
    info->getComponent<eng::TextMesh>()->setText("");
    info->getComponent<eng::TextMesh>()->commit();
    e.showAirRaid();
    EXPECT_EQ(text("Label_Info"), "AIR raid in 1 wave");
    e.CurrentWave = 4;
    e.showAirRaid();  // a longer text is never replaced
    EXPECT_EQ(text("Label_Info"), "AIR raid in 1 wave");
    info->getComponent<eng::TextMesh>()->setText("x");
    info->getComponent<eng::TextMesh>()->commit();
    e.showAirRaid();
    EXPECT_EQ(text("Label_Info"), "");
}

TEST_F(BattleTest, WithoutTowersEveryWaveOfMapOneSpawnsExactlyItsSpawnList) {
    load();
    gameEngine& e = engine();
    // What each wave's run of road 1 holds (a count of 0 spawns one unit).
    std::vector<int> expected;
    const LevelData::THE_WAVES& road = record().arrayWaves[1];
    int units = 0;
    for (std::size_t i = 0; i < road.UnitType.size(); ++i) {
        if (road.UnitType[i] == -1) {
            expected.push_back(units);
            units = 0;
        } else {
            units += road.UnitCount[i] == 0 ? 1 : road.UnitCount[i];
        }
    }
    ASSERT_EQ(expected.size(), 15u);
    e.HealthCurrent = e.HealthFull = 100000;  // nothing is lost before the end
    e.ButtonClick_SPEED();
    e.ButtonClick_WAVE();
    std::vector<int> spawned;
    int wave = e.CurrentWave, before = e.countUnits;
    for (int i = 0; i < 60 * 60 * 30 && !e.isEndLevel; ++i) {
        frames(1);
        if (e.CurrentWave != wave) {
            spawned.push_back(e.countUnits - before);
            before = e.countUnits;
            wave = e.CurrentWave;
        }
    }
    ASSERT_TRUE(e.isEndLevel);
    EXPECT_EQ(spawned, expected);
    int total = 0;
    for (int n : expected) total += n;
    EXPECT_EQ(e.HealthCurrent, 100000 - total);  // every unit reached the end of its road
    EXPECT_EQ(e.MoneyCount, 90);
    EXPECT_EQ(e.CurrentWave, 16);
}
