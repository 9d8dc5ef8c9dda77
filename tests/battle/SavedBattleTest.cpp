// The saved battle on map 1: saved from the settings panel and continued in
// a new run of the game, the store's keys, damaged records, bounded counts,
// a damaged store file, and a game killed while it saves.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "BattleEndHelpers.h"
#include "BattleFixture.h"
#include "battle/SavedBattle.h"
#include "battle/SavedBattleLimits.h"
#include "battle/Tower.h"
#include "content/battle/TowerTemplates.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleRunner.h"
#include "content/battle/BattleScene.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "playerdata/DataManager.h"
#include "playerdata/TextRecord.h"

namespace {

using StoredValue = std::variant<int, std::string>;
using StoredBattle = std::map<std::string, StoredValue>;

// `record` with some of its fields replaced.
std::string withFields(const std::string& record, const std::vector<std::pair<std::size_t, std::string>>& changes) {
    auto fields = textrecord::split(record);
    std::vector<std::string> out(fields.begin(), fields.end());
    for (const auto& [i, v] : changes) out[i] = v;
    return textrecord::join(out);
}

// Runs of the game on one data folder, one after the other, as a player
// who saves a battle and continues it another day.
class SavedBattleTest : public ::testing::Test {
protected:
    void SetUp() override { newFolder(); }
    void TearDown() override {
        endRun();
        folder_.reset();
    }

    // An empty data folder (a player who never saved).
    void newFolder() {
        endRun();
        folder_.reset();
        folder_ = std::make_unique<td_test::TempDir>();
        dir_ = folder_->path();
    }
    // A new run of the game on the folder (the last one ends first, as a
    // closed game flushes its store).
    DataManager& startRun() {
        endRun();
        eng::HeadlessOptions options;
        options.dataDir = dir_;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        content::registerGameContent(*rt_);
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 25);  // four ticks a frame at fast speed
        dm_ = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        dm_->currentlevel = 1;
        dm_->levelDifficultyValue = dm_->DifficultyMedium;
        return *dm_;
    }
    void endRun() {
        // Every callback of the run ran to its end.
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        engine_ = nullptr;
        driver_.reset();
        rt_.reset();
    }
    // Builds map 1's battle, new or continued, and runs its start-up.
    gameEngine& loadBattle(bool continueSaved, std::uint64_t seed = 3) {
        dm_->isLoadGame = continueSaved;
        rt_->service<eng::Random>().setSeed(seed);
        rt_->loadSceneNow(content::battle::battleSceneName(1));
        driver_->step();
        engine_ = rt_->findByTag("Engine")->getComponent<gameEngine>();
        engine_->FadeCameraPrefab = battletest::fadeStandInTemplate();
        return *engine_;
    }
    // A battle of map 1 played fast until its first wave has spawned its
    // units and they walk (the wave's tail), as the runner plays it.
    gameEngine& battleInItsFirstWave() {
        startRun();
        gameEngine& e = loadBattle(false);
        e.ButtonClick_SPEED();
        e.ButtonClick_WAVE();
        EXPECT_TRUE(driver_->runUntil([&] { return e.gameGlobalTime >= 900; }, 1000));
        EXPECT_GT(e.getLengthArrayUnitEnemy(), 2);
        return e;
    }
    // Saves as the player does: the settings panel, then its save button.
    void pressSave(gameEngine& e) {
        e.node().sendMessage("ButtonClick_OPTIONS");
        e.node().sendMessage("ButtonClick_ExitGameSave");
    }

    std::string prefix() const { return dm_->GenerateKeySave(); }
    eng::Prefs& store() { return rt_->service<eng::Prefs>(); }

    // Every key of the saved battle under the prefix, as the store holds it.
    StoredBattle storedBattle() {
        StoredBattle out;
        const std::string p = prefix();
        eng::Prefs& s = store();
        out[p + "PD_1"] = s.getString(p + "PD_1");
        for (const char* c : {"UEC_1", "TC_1"})
            if (s.hasKey(p + c)) out[p + c] = s.getInt(p + c);
        for (int i = 1; i <= 400; ++i)
            for (const char* stem : {"UE_1", "T_1"}) {
                const std::string k = savedbattle::recordKey(p, stem, i);
                if (s.hasKey(k)) out[k] = s.getString(k);
            }
        return out;
    }
    void writeBattle(const StoredBattle& battle) {
        for (const auto& [k, v] : battle) {
            if (const int* n = std::get_if<int>(&v)) store().setInt(k, *n);
            else store().setString(k, std::get<std::string>(v));
        }
        store().save();
    }
    // A tower of `type` standing at `centre` (points), placed and paid as
    // the build does, at `stage` (-1: still under construction).
    Tower& tower(int type, eng::Vec2 centre, int stage) {
        const eng::Template& tpl = content::battle::towerTemplates()[static_cast<std::size_t>(type - 101)];
        eng::Node& n = rt_->instantiate(tpl, {centre.x / 32.0f, centre.y / 32.0f, -4.0f}, eng::Quat::identity(),
                                        &engine_->node());
        Tower& t = *n.getComponent<Tower>();
        t.UnitType = type;
        t.mountNumberPrefab = engine_->levelData->mountNumberPrefab;
        t.Init();
        t.centerFloat = centre;
        t.isEnable = true;
        engine_->setTowerArray(&t);
        if (stage >= 0) t.upgradeTower();
        while (t.UpgradeStage < stage) t.upgradeTower();
        return t;
    }
    std::vector<Tower*> towers() {
        std::vector<Tower*> out;
        for (eng::Node* n : rt_->findAllByTag("Tower")) out.push_back(n->getComponent<Tower>());
        return out;
    }
    std::vector<UnitEnemy*> units() {
        std::vector<UnitEnemy*> out;
        for (eng::Node* n : rt_->findAllByTag("UnitEnemy")) out.push_back(n->getComponent<UnitEnemy>());
        return out;
    }
    std::string text(const char* name) {
        const eng::Node* n = rt_->findByName(name);
        return n ? n->getComponent<eng::TextMesh>()->text() : "<none>";
    }
    const std::string& spriteOf(const char* name) {
        return rt_->findByName(name)->getComponent<eng::Sprite>()->spriteName();
    }

    // A fresh level, as the restore leaves it when the save cannot be used.
    void expectFreshLevel(gameEngine& e) {
        EXPECT_EQ(e.MoneyCount, e.levelData->StartCash - 7642);
        EXPECT_EQ(e.HealthCurrent, 20);
        EXPECT_TRUE(e.isFirstWave);
        EXPECT_EQ(e.CurrentWave, 1);
        EXPECT_EQ(e.gameGlobalTime, 0);
        EXPECT_EQ(e.getLengthArrayUnitEnemy(), 0);
        EXPECT_TRUE(units().empty());
        EXPECT_TRUE(towers().empty());
        EXPECT_TRUE(e.isPause);  // a continued battle starts paused
        EXPECT_EQ(rt_->time().timeScale(), 0.0f);
    }

    std::unique_ptr<td_test::TempDir> folder_;
    std::filesystem::path dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    DataManager* dm_ = nullptr;
    gameEngine* engine_ = nullptr;
};

}  // namespace

// Saved from the settings panel in the first wave's tail and continued in a
// new run: every field the saved battle restores comes back, the units
// stand where they stood, and the battle waits, paused, at the saved speed.
TEST_F(SavedBattleTest, ABattleSavedFromTheSettingsPanelComesBackInANewRun) {
    gameEngine& e = battleInItsFirstWave();
    std::vector<UnitEnemy*> walking = units();
    ASSERT_GE(walking.size(), 3u);
    // One frozen, one burning, one hit by a nitrogen tower.
    walking[0]->delayCounter = 40;
    walking[0]->delayFactorCurrent = 0.65f;
    walking[0]->animationICESprite();
    walking[1]->flameTime = 30;
    walking[1]->flameTimeCounter = 20;
    walking[1]->flameTimeDamage = 0.5f;
    walking[2]->typeSourceUnit = 103;
    walking[2]->SubHealthUnitEnemy(7.25f);
    e.scores = 321;
    e.AddMoneyCount(55);

    const std::string savedPlayer = e.PlayerDataToString();
    std::vector<std::string> savedUnits;
    for (UnitEnemy* u : walking) savedUnits.push_back(e.UnitEnemyToString(*u));
    pressSave(e);
    EXPECT_FALSE(e.isOptions);  // the panel closed and the battle goes on
    EXPECT_EQ(rt_->time().timeScale(), 4.0f);

    const StoredBattle stored = storedBattle();
    EXPECT_EQ(stored.at("_medium_1PD_1"), StoredValue(savedPlayer));
    EXPECT_EQ(stored.at("_medium_1UEC_1"), StoredValue(static_cast<int>(walking.size())));
    for (std::size_t i = 0; i < walking.size(); ++i)
        EXPECT_EQ(stored.at(savedbattle::recordKey("_medium_1", "UE_1", static_cast<int>(i + 1))),
                  StoredValue(savedUnits[i]));
    EXPECT_FALSE(stored.count("_medium_1TC_1"));  // no tower object: no tower count

    // Another day: Continue in the level select.
    startRun();
    EXPECT_TRUE(dm_->checkSaveStateData());
    gameEngine& c = loadBattle(true);
    EXPECT_EQ(c.PlayerDataToString(), savedPlayer);
    EXPECT_EQ(c.gameSpeedFloat, 2.0f);
    EXPECT_EQ(spriteOf("Button_Speed"), "btn_speed_i");
    EXPECT_TRUE(c.isPause);
    EXPECT_EQ(spriteOf("Button_Pause"), "btn_pause_i");
    EXPECT_EQ(rt_->time().timeScale(), 0.0f);
    EXPECT_FALSE(c.gameLoopBusy);
    EXPECT_EQ(text("Label_Health"), "Health " + std::to_string(c.HealthCurrent));
    EXPECT_EQ(text("Label_Money"), std::to_string(c.MoneyCount) + "$");
    EXPECT_EQ(c.button_Wave->enabled(), c.statusButtonWave == 1);
    EXPECT_EQ(spriteOf("Button_Wave"), c.statusButtonWave == 1 ? "btn_wave" : "btn_wave_i");
    EXPECT_TRUE(rt_->findAllByTag("SpriteEffect").empty());  // no path arrows for a continued battle

    const std::vector<UnitEnemy*> back = units();
    ASSERT_EQ(back.size(), walking.size());
    EXPECT_EQ(c.getLengthArrayUnitEnemy(), static_cast<int>(back.size()));
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        savedbattle::UnitRecord expected = *savedbattle::readUnitRecord(savedUnits[i]);
        if (i == 1) expected.flameTimeCounter -= 1;  // the burn step of the restore
        EXPECT_EQ(savedbattle::readUnitRecord(c.UnitEnemyToString(*back[i])), expected);
        EXPECT_EQ(back[i]->controlPoints.size(),
                  c.levelData->PathMap[expected.selectedPath][expected.selectedPathRandom].PointsPath.size());
    }
    // The frozen one shows its frozen look at once.
    if (back[0]->isAnimated) {
        ASSERT_NE(back[0]->sprite->currentClip(), nullptr);
        EXPECT_EQ(back[0]->sprite->currentClip()->name, back[0]->UnitName + "_ICE");
    } else {
        EXPECT_EQ(back[0]->sprite->spriteName(), back[0]->imageName + "_ICE");
    }
    ASSERT_TRUE(back[1]->particleFlame);
    EXPECT_TRUE(back[1]->particleFlame->isPlaying());

    // The pause button resumes it at the saved speed, and it plays on.
    c.ButtonClick_PAUSE();
    EXPECT_EQ(rt_->time().timeScale(), 4.0f);
    const int tick = c.gameGlobalTime;
    driver_->run(10);
    EXPECT_EQ(c.gameGlobalTime, tick + 40);
}

// Towers come back at their stage through the upgrades, with their timers,
// angles, targeting and boost as saved.
TEST_F(SavedBattleTest, TowersComeBackAtTheirStageWithTheirTimersAnglesAndBoost) {
    gameEngine& e = battleInItsFirstWave();
    Tower& gun = tower(101, {400.0f, 1150.0f}, 2);  // bought and upgraded twice, boosted
    gun.counterAbilityProgress = 0;
    gun.setTowerAbility();
    for (int i = 0; i < 50; ++i) gun.restoreTowerAbility();
    gun.spriteAngleTower = 271.5f;
    gun.direction = 1.25f;
    gun.typeSearchTarget = Tower::TYPE_SEARCH_TARGET_WEAK;
    Tower& rocket = tower(102, {620.0f, 940.0f}, -1);  // under construction
    rocket.isUpgrade = Tower::UPGRADE_STATUS_BEGIN;
    rocket.setUpgradeTower();
    for (int i = 0; i < 20; ++i) rocket.setUpgradeProgressTower();
    ASSERT_EQ(rocket.counterUpdateProgress, 20);
    Tower& sold = tower(101, {490.0f, 1020.0f}, 0);
    sold.eraseTower();  // sold: not part of the saved battle
    const int gunPrice = gun.Price, gunUpgrade = gun.PriceUpgrade;
    const float gunRange = gun.FireRadius, gunPower = gun.PowerFull;
    const int boostLeft = gun.counterAbility;
    std::vector<std::string> saved{e.TowerToString(gun), e.TowerToString(rocket)};
    EXPECT_TRUE(e.TowerToString(sold).empty());
    pressSave(e);
    EXPECT_EQ(store().getInt(prefix() + "TC_1", -1), 2);

    startRun();
    gameEngine& c = loadBattle(true);
    const std::vector<Tower*> back = towers();
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(c.TowerToString(*back[i]), saved[i]) << i;
    Tower& g = *back[0];
    EXPECT_EQ(g.UpgradeStage, 2);
    EXPECT_EQ(g.Price, gunPrice);
    EXPECT_EQ(g.PriceUpgrade, gunUpgrade);
    EXPECT_EQ(g.FireRadius, gunRange);
    EXPECT_EQ(g.PowerFull, gunPower);
    EXPECT_TRUE(g.isEnableAbility);
    EXPECT_EQ(g.counterAbility, boostLeft);
    EXPECT_EQ(boostLeft, 200 - 50);
    EXPECT_EQ(g.PowerCurrent, g.PowerFull);  // fires with its normal power until the boost ends
    EXPECT_TRUE(g.isEnable);
    EXPECT_FALSE(g.isShowRadius);
    EXPECT_EQ(g.myTransform->rotation(), eng::Quat::fromEulerZ(271.5f));
    int listed = 0;
    for (const auto& slot : c.arrayTower) listed += slot.get() == &g || slot.get() == back[1];
    EXPECT_EQ(listed, 2);

    // The one under construction finishes building from where it stood.
    Tower& r = *back[1];
    EXPECT_EQ(r.UpgradeStage, -1);
    EXPECT_EQ(r.isUpgrade, Tower::UPGRADE_STATUS_PROCESS);
    for (int i = 0; i < 40; ++i) r.setUpgradeProgressTower();
    EXPECT_EQ(r.UpgradeStage, 0);
    EXPECT_EQ(r.isUpgrade, Tower::UPGRADE_STATUS_FREE);
}

TEST_F(SavedBattleTest, ADamagedTowerRecordIsSkippedWhole) {
    gameEngine& e = battleInItsFirstWave();
    tower(101, {400.0f, 1150.0f}, 1);
    tower(106, {620.0f, 940.0f}, 0);
    pressSave(e);
    const StoredBattle good = storedBattle();
    const std::string key2 = savedbattle::recordKey("_medium_1", "T_1", 2);
    const std::string record = std::get<std::string>(good.at(key2));
    // The record with some fields replaced.
    auto with = [&](const std::vector<std::pair<std::size_t, std::string>>& changes) {
        return withFields(record, changes);
    };
    const std::vector<std::pair<const char*, std::string>> cases{
        {"tower type 100", with({{7, "100"}})},
        {"tower type 107", with({{7, "107"}})},
        {"stage -2", with({{1, "-2"}})},
        {"an upgrade state of 3", with({{9, "3"}})},
        {"an upgrade that lasts 0 ticks", with({{9, "2"}, {10, "0"}})},
        {"an upgrade past its end", with({{9, "2"}, {10, "120"}, {8, "121"}})},
        {"an upgrade at the largest integer", with({{9, "2"}, {10, "2147483647"}, {8, "2147483647"}})},
        {"an upgrade longer than any", with({{9, "2"}, {10, "961"}, {8, "0"}})},
        {"no boost recharge to divide by", with({{21, "0"}})},
        {"a recharge other than the game's", with({{21, "1"}, {22, "0"}})},
        {"a recharge beyond its length", with({{22, "3001"}})},
        {"a boost left below 0", with({{24, "-1"}})},
        {"a boost longer than the game's", with({{23, "201"}, {24, "201"}})},
        {"a volley of 7 rockets", with({{13, "7"}})},
        {"launch tube 3", with({{18, "3"}})},
        {"targeting mode 4", with({{20, "4"}})},
        {"a fire counter below 0", with({{17, "-5"}})},
        {"a fire counter beyond the mortar's interval", with({{17, "136"}})},
        {"a saved fire interval beyond the mortar's", with({{26, "136"}})},
        {"a saved freezing the mortar never has", with({{27, "1073741824"}})},
        {"a saved power beyond the mortar's", with({{28, "1e38"}})},
        {"a centre off the map", with({{2, "1000000"}})},
        {"a position off the map", with({{5, "-100"}})},
        {"an angle that does not read", with({{16, "north"}})},
        {"a field missing", record.substr(0, record.rfind('|'))},
    };
    for (const auto& [what, damaged] : cases) {
        SCOPED_TRACE(what);
        newFolder();
        startRun();
        StoredBattle b = good;
        b[key2] = damaged;
        writeBattle(b);
        gameEngine& k = loadBattle(true);
        const std::vector<Tower*> back = towers();
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->UnitType, 101);
        k.ButtonClick_PAUSE();
        driver_->run(20);  // the battle plays on
    }
}

// A boost charges and runs from stage 1 only, never beside an upgrade (the
// panel offers neither while the other runs), and what it puts back when it
// ends is the tower's own, taken as it began. A record that says otherwise
// is refused: restored, a boost below stage 1 would never end and the tower
// never be upgraded again (one charged there would be, once the player
// pressed it), one beside an upgrade would end at the new stage with the old
// stage's values, and saved values not the tower's own come back when the
// boost ends (a fire interval of 0 fires every tick, a freezing of 0 leaves
// units slowed with no freezing left to end it).
TEST_F(SavedBattleTest, ATowerRecordWithABoostNoTowerOfItsStageRunsIsSkipped) {
    gameEngine& e = battleInItsFirstWave();
    Tower& frost = tower(103, {620.0f, 940.0f}, 1);
    frost.counterAbilityProgress = 0;
    frost.setTowerAbility();
    for (int i = 0; i < 50; ++i) frost.restoreTowerAbility();
    const std::string boosted = e.TowerToString(frost);
    rt_->destroy(frost.node());
    // A stage-0 tower as a boost would leave it, with its own values saved.
    Tower& young = tower(103, {620.0f, 940.0f}, 0);
    young.FireInterval_SAVE = young.FireInterval;
    young.TimeIceFlame_SAVE = young.TimeIceFlame;
    young.PowerCurrent__SAVE = young.PowerCurrent;
    young.counterAbilityProgress = 0;
    young.counterAbility = 150;
    young.isEnableAbility = true;
    const std::string youngBoosted = e.TowerToString(young);
    rt_->destroy(young.node());
    // A machine gun in its boost (the nitrogen tower has no power to save).
    Tower& gun = tower(101, {400.0f, 1150.0f}, 1);
    gun.counterAbilityProgress = 0;
    gun.setTowerAbility();
    const std::string gunBoosted = e.TowerToString(gun);
    const float gunPower = gun.PowerCurrent__SAVE;
    rt_->destroy(gun.node());
    auto with = [&](const std::vector<std::pair<std::size_t, std::string>>& changes) {
        return withFields(boosted, changes);
    };
    auto young0 = [&](const std::vector<std::pair<std::size_t, std::string>>& changes) {
        return withFields(youngBoosted, changes);
    };
    const std::vector<std::pair<const char*, std::string>> cases{
        {"in its boost at stage 0", youngBoosted},
        {"in its boost under construction", young0({{1, "-1"}, {9, "2"}, {10, "60"}, {8, "10"}})},
        {"charged at stage 0", young0({{24, "0"}, {25, "False"}})},
        {"half charged at stage 0", young0({{22, "1500"}, {24, "0"}, {25, "False"}})},
        {"in its boost while it is upgraded", with({{9, "2"}, {10, "240"}, {8, "5"}})},
        {"in its boost with a saved fire interval of 0", with({{26, "0"}})},
        {"in its boost with a saved freezing of 0", with({{27, "0"}})},
        {"in its boost with a saved freezing of the stage before",
         with({{27, std::to_string(frost.TimeIceFlame_SAVE / Tower::UPGRADE_FREEZE_FACTOR)}})},
        {"a machine gun in its boost with a saved power of half its own",
         withFields(gunBoosted, {{28, textrecord::formatFloat(gunPower / 2.0f)}})},
    };
    for (const auto& [what, record] : cases) {
        SCOPED_TRACE(what);
        rt_->log().clear();
        EXPECT_EQ(e.CreateTowerFromString(record), nullptr);
        EXPECT_TRUE(rt_->log().contains("Saved battle: a tower record is skipped"));
    }
    // Its own record comes back, the boost running on to its end.
    Tower* back = e.CreateTowerFromString(boosted);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(e.TowerToString(*back), boosted);
    eng::Ref<Tower> kept = back;
    driver_->run(60);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isEnableAbility);
    EXPECT_EQ(kept->TimeIceFlame, kept->TimeIceFlame_SAVE);
}

// What the game itself can write comes back, up to the edges of it: the
// player's health raised above full by two health adverts, a unit frozen by
// a boosted nitrogen tower at its last stage, one burning in the boosted
// flamethrower's flame, a soldier just out of a wreck beside the lane, a
// boosted nitrogen tower at its last stage; and a tower record whose stage
// is above the last comes back at the last.
TEST_F(SavedBattleTest, TheEdgesOfWhatTheGameWritesComeBack) {
    gameEngine& e = battleInItsFirstWave();
    std::vector<UnitEnemy*> walking = units();
    ASSERT_GE(walking.size(), 3u);
    walking[0]->delayCounter = Tower::longestFreezeFrames();
    walking[0]->delayFactorCurrent = Tower::slowestFreezeFactor();
    walking[1]->flameTime = walking[1]->flameTimeCounter = Tower::longestBurnFrames();
    walking[1]->flameTimeDamage = 1040.0f;
    UnitEnemy& soldier = *walking[2];
    soldier.delayCounter = gameEngine::CREW_SLOW_FRAMES_MAX - 1;
    soldier.delayFactorCurrent = gameEngine::CREW_SLOWEST;
    soldier.centerFloat = soldier.centerFloat + eng::Vec2{-40.0f, 39.0f};
    soldier.node().setPosition({soldier.centerFloat.x / 32.0f, soldier.centerFloat.y / 32.0f, -1.0f});
    e.SubHealth(-10);
    e.SubHealth(-10);
    ASSERT_EQ(e.HealthCurrent, 2 * e.HealthFull);
    e.MoneyCount = savedbattle::kMaxTally;
    e.scores = savedbattle::kMaxTally;
    Tower& frost = tower(103, {620.0f, 940.0f}, 4);
    frost.counterAbilityProgress = 0;
    frost.setTowerAbility();
    ASSERT_EQ(frost.TimeIceFlame, Tower::longestFreezeFrames());
    Tower& gun = tower(101, {400.0f, 1150.0f}, 4);
    gun.FireCounter = gun.FireInterval;
    const int gunPrice = gun.Price;
    const float gunPower = gun.PowerFull;

    const std::string savedPlayer = e.PlayerDataToString();
    std::vector<std::string> savedUnits;
    for (UnitEnemy* u : walking) savedUnits.push_back(e.UnitEnemyToString(*u));
    const std::vector<std::string> savedTowers{e.TowerToString(frost), e.TowerToString(gun)};
    pressSave(e);
    // The gun's record says stage 9.
    const std::string gunKey = savedbattle::recordKey(prefix(), "T_1", 2);
    ASSERT_EQ(store().getString(gunKey), savedTowers[1]);
    store().setString(gunKey, withFields(savedTowers[1], {{1, "9"}}));
    store().save();

    startRun();
    gameEngine& c = loadBattle(true);
    for (const eng::LogEntry& entry : rt_->log().entries())
        EXPECT_EQ(entry.text.find("Saved battle"), std::string::npos) << entry.text;
    EXPECT_EQ(c.PlayerDataToString(), savedPlayer);
    const std::vector<UnitEnemy*> back = units();
    ASSERT_EQ(back.size(), walking.size());
    for (std::size_t i = 0; i < 3; ++i) {
        savedbattle::UnitRecord expected = *savedbattle::readUnitRecord(savedUnits[i]);
        if (i == 1) expected.flameTimeCounter -= 1;  // the burn step of the restore
        EXPECT_EQ(savedbattle::readUnitRecord(c.UnitEnemyToString(*back[i])), expected) << i;
    }
    const std::vector<Tower*> built = towers();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(c.TowerToString(*built[0]), savedTowers[0]);
    EXPECT_EQ(built[0]->TimeIceFlame, Tower::longestFreezeFrames() / Tower::BOOST_FREEZE_FACTOR);
    EXPECT_EQ(c.TowerToString(*built[1]), savedTowers[1]) << "stage 9 is the last stage, 4";
    EXPECT_EQ(built[1]->Price, gunPrice);
    EXPECT_EQ(built[1]->PowerFull, gunPower);

    c.ButtonClick_PAUSE();
    driver_->run(60);  // and it plays on
}

// A nitrogen tower saved in its boost gets its freezing back when the boost
// ends, and the player then upgrades it and boosts it again. Saved with a
// freezing beyond its own (2^30, where the upgrade's doubling overflows),
// the record is refused; saved with its own, the tower freezes after the
// boost, the upgrade and the next boost exactly as one never saved.
TEST_F(SavedBattleTest, ANitrogenTowerBoostedWhenSavedFreezesAsBeforeAfterTheBoostAndRefusesAFreezingNotItsOwn) {
    gameEngine& e = battleInItsFirstWave();
    // As the fuzz corpus's tower_nitrogen_iceflame_save_then_upgrade: stage 1,
    // the boost's last tick.
    const std::string hostile =
        "29|1|620|940|19.375|29.375|-4|103|60|0|60|False|False|0|0|0|155|0|0||1|3000|3000|200|0|True|0|1073741824|0";
    EXPECT_EQ(e.CreateTowerFromString(hostile), nullptr);
    EXPECT_TRUE(rt_->log().contains("a tower record is skipped: saved boost values 0, 1073741824, 0 for 10, 46, 0"));

    // With the values it had as its boost began.
    Tower& own = tower(103, {620.0f, 940.0f}, 1);
    const std::string interval = std::to_string(own.FireInterval);
    rt_->destroy(own.node());
    Tower* t = e.CreateTowerFromString(withFields(hostile, {{26, interval}, {27, "46"}}));
    ASSERT_NE(t, nullptr);
    eng::Ref<Tower> frost = t;
    driver_->step();  // the boost ends: its freezing comes back
    EXPECT_FALSE(frost->isEnableAbility);
    EXPECT_EQ(frost->TimeIceFlame, 46);
    e.MoneyCount = 100000;
    e.selectedTower = frost;
    e.ButtonClick_Upgrade();
    ASSERT_TRUE(driver_->runUntil([&] { return frost->UpgradeStage == 2 && frost->isUpgrade == 0; }, 200));
    EXPECT_EQ(frost->TimeIceFlame, 92);
    frost->counterAbilityProgress = 1;  // its recharge about to run out
    driver_->step();
    e.selectedTower = frost;
    e.ButtonClick_Activate();
    EXPECT_TRUE(frost->isEnableAbility);
    EXPECT_EQ(frost->TimeIceFlame, 92 * Tower::BOOST_FREEZE_FACTOR);
    EXPECT_EQ(frost->TimeIceFlame_SAVE, 92);
}

// The uninterrupted battle and the one continued from its save, from the
// save onward: the same waves, the same end, the same final state.
TEST_F(SavedBattleTest, AContinuedBattleRunsOnExactlyAsTheUninterruptedOne) {
    const auto defence =
        content::battle::loadBuildScript(std::string(TD_SOURCE_DIR) + "/content/battle/defences/map1-easy.txt");
    ASSERT_TRUE(defence.script) << defence.error;
    struct Case {
        int tick;
        bool towers;
        const char* moment;
        bool matches;
    };
    const Case cases[] = {
        {900, false, "wave 1's tail, units walking", true},
        {1500, false, "the pause before wave 2", true},
        {3000, false, "wave 2 half spawned: its run is spawned again in full", false},
        {6000, true, "a defence of map 1, in the pause before wave 9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        content::battle::BattleRunOptions o;
        o.map = 1;
        o.difficulty = c.towers ? "Easy" : "Medium";
        o.seed = c.towers ? 1 : 11;
        if (c.towers) o.buildScript = defence.script;
        o.framesPerSecond = content::battle::kSaveRunFramesPerSecond;
        o.saveAtTick = c.tick;
        o.continueFromSave = true;
        const content::battle::BattleRunReport r = content::battle::runBattle(o);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_TRUE(r.finished);
        ASSERT_TRUE(r.saved) << r.saveNote;
        ASSERT_TRUE(r.continued);
        const content::battle::BattleRunReport& k = *r.continued;
        ASSERT_TRUE(k.finished);
        EXPECT_EQ(r.errors, std::vector<std::string>{});
        EXPECT_EQ(k.errors, std::vector<std::string>{});
        EXPECT_EQ(r.continuedMatches(), c.matches);
        if (!c.matches) continue;
        EXPECT_EQ(k.stateHash, r.stateHash);
        EXPECT_EQ(k.ticks, r.ticks);
        EXPECT_EQ(k.won, r.won);
        EXPECT_EQ(k.health, r.health);
        EXPECT_EQ(k.money, r.money);
        EXPECT_EQ(k.score, r.score);
        EXPECT_EQ(k.spawned, r.spawned);
        if (c.towers) {
            EXPECT_TRUE(r.won);
            EXPECT_GT(r.killed, 0);
        }
        // Wave by wave from the saved wave on (its first line counts only
        // what happened after the restore).
        ASSERT_FALSE(k.waves.empty());
        const std::size_t from = r.waves.size() - k.waves.size();
        for (std::size_t i = 1; i < k.waves.size(); ++i) {
            EXPECT_EQ(k.waves[i].wave, r.waves[from + i].wave);
            EXPECT_EQ(k.waves[i].spawned, r.waves[from + i].spawned);
            EXPECT_EQ(k.waves[i].arrived, r.waves[from + i].arrived);
            EXPECT_EQ(k.waves[i].health, r.waves[from + i].health);
        }
    }
}

TEST_F(SavedBattleTest, NoSaveBeforeTheFirstWaveNorAfterTheLevelEnded) {
    startRun();
    gameEngine& e = loadBattle(false);
    store().setString(prefix() + "PD_1", "an older saved battle");
    pressSave(e);
    EXPECT_EQ(store().getString(prefix() + "PD_1"), "an older saved battle");
    EXPECT_FALSE(e.isOptions);  // the button still closes the panel

    e.ButtonClick_WAVE();
    driver_->step();
    e.HealthCurrent = 0;
    driver_->step();
    ASSERT_TRUE(e.isEndLevel);
    e.ButtonClick_ExitGameSave();  // the panel is open after the loss
    EXPECT_EQ(store().getString(prefix() + "PD_1"), "an older saved battle");
    EXPECT_FALSE(e.isOptions);
}

// Every save replaces the last one of its level and difficulty: old unit
// keys go by their count; no unit object, no unit count; dying units only,
// a count of 0.
TEST_F(SavedBattleTest, EachSaveReplacesTheLastOneWhole) {
    gameEngine& e = battleInItsFirstWave();
    pressSave(e);
    const int first = std::get<int>(storedBattle().at(prefix() + "UEC_1"));
    ASSERT_GE(first, 3);

    for (UnitEnemy* u : units()) u->isRemove = true;  // all of them on their way out
    pressSave(e);
    StoredBattle s = storedBattle();
    EXPECT_EQ(s.at(prefix() + "UEC_1"), StoredValue(0));
    EXPECT_FALSE(s.count(savedbattle::recordKey(prefix(), "UE_1", 1)));

    for (eng::Node* n : rt_->findAllByTag("UnitEnemy")) rt_->destroy(*n);
    pressSave(e);
    s = storedBattle();
    EXPECT_FALSE(s.count(prefix() + "UEC_1"));
    EXPECT_EQ(s.size(), 1u);  // the player record alone

    // Another difficulty keeps its own saved battle.
    dm_->levelDifficultyValue = dm_->DifficultyHard;
    pressSave(e);
    EXPECT_TRUE(store().hasKey("_hard_1PD_1"));
    EXPECT_TRUE(store().hasKey("_medium_1PD_1"));
}

// A saved battle that cannot be used, whatever is wrong with it, starts the
// level afresh with nothing of it recreated, and breaks nothing.
TEST_F(SavedBattleTest, ADamagedPlayerRecordStartsTheLevelAfreshWithNoSavedUnitOrTower) {
    gameEngine& e = battleInItsFirstWave();
    tower(101, {400.0f, 1150.0f}, 1);
    pressSave(e);
    ASSERT_EQ(store().getInt(prefix() + "TC_1", -1), 1);
    const StoredBattle good = storedBattle();
    const std::string p = "_medium_1PD_1";
    const std::string player = std::get<std::string>(good.at(p));
    auto with = [&](std::size_t i, const std::string& v) { return withFields(player, {{i, v}}); };
    struct Case {
        const char* what;
        std::optional<std::string> record;  // none: the key is gone
    };
    const std::vector<Case> cases{
        {"no player record", std::nullopt},
        {"an empty one", std::string()},
        {"a field missing", player.substr(0, player.rfind('|'))},
        {"a count that does not match", with(0, "27")},
        {"money that does not read", with(3, "12x")},
        {"a speed that does not read", with(1, "fast")},
        {"a flag that does not read", with(19, "yes")},
        {"another level", with(16, "2")},
        {"another difficulty", with(18, "0.4")},
        {"road 1 past its spawn lists", with(10, "100000")},
        {"road 0 before them", with(9, "-1")},
        {"wave 0", with(17, "0")},
        {"a wave the map does not have", with(17, "99")},
        {"a wave counter no machine reaches", with(7, "5000")},
        {"no full health to divide by", with(25, "0")},
        {"health below 0", with(2, "-3")},
        {"health at the largest integer", with(2, "2147483647")},
        {"a full health no map has", with(25, "2147483647")},
        {"money at the largest integer", with(3, "2147483647")},
        {"money below 0", with(3, "-1")},
        {"a score at the least integer", with(4, "-2147483648")},
        {"a score at the largest integer", with(4, "2147483647")},
        {"a tick at the largest integer", with(5, "2147483647")},
        {"a speed the speed button never sets", with(1, "3")},
        {"no speed", with(1, "0")},
        {"a wave button state of 2", with(22, "2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newFolder();
        startRun();
        StoredBattle damaged = good;
        if (c.record) damaged[p] = *c.record;
        else damaged.erase(p);
        writeBattle(damaged);
        gameEngine& k = loadBattle(true);
        expectFreshLevel(k);
        EXPECT_EQ(battletest::analyticsRecords(*rt_, "event", "LevelRestart").size(), 1u);  // restarted once
        // It plays as a new game once resumed.
        k.ButtonClick_PAUSE();
        k.ButtonClick_WAVE();
        EXPECT_TRUE(driver_->runUntil([&] { return k.getLengthArrayUnitEnemy() > 0; }, 100));
    }
}

TEST_F(SavedBattleTest, ADamagedUnitRecordIsSkippedWholeAndTheRestComeBack) {
    gameEngine& e = battleInItsFirstWave();
    pressSave(e);
    const StoredBattle good = storedBattle();
    const int n = std::get<int>(good.at("_medium_1UEC_1"));
    const std::string key2 = savedbattle::recordKey("_medium_1", "UE_1", 2);
    const std::string unit = std::get<std::string>(good.at(key2));
    auto with = [&](std::size_t i, const std::string& v) { return withFields(unit, {{i, v}}); };
    const bool air = savedbattle::readUnitRecord(unit)->isAir;
    const std::vector<std::pair<const char*, std::string>> cases{
        {"wrong field count", unit + "|1"},
        {"a full health no unit of its type has (no shot would kill it)",
         withFields(unit, {{24, "3.4e38"}, {25, "3.4e38"}})},
        {"a full health of 1", withFields(unit, {{24, "1"}, {25, "1"}})},
        {air ? "an aircraft on the ground" : "a ground unit in the air", with(21, air ? "False" : "True")},
        {"a position that does not read", with(1, "x")},
        {"unit type 0", with(6, "0")},
        {"unit type 25", with(6, "25")},
        {"road 9", with(19, "9")},
        {"road -1", with(19, "-1")},
        {"lane 4", with(20, "4")},
        {"a lane point past the lane", with(15, "100000")},
        {"a lane point before it", with(15, "-1")},
        {"no health left", with(24, "0")},
        {"no full health", with(25, "0")},
        {"health above full", with(24, "1000000")},
        {"a flag that does not read", with(21, "2")},
        {"a burn counter at the least integer", with(9, "-2147483648")},
        {"a flame longer than any tower's", with(10, "1801")},
        {"a burn longer than its flame", with(9, "31")},
        {"burning that heals", with(11, "-1")},
        {"a freeze counter at the least integer", with(12, "-2147483648")},
        {"a freeze longer than any tower's", with(12, "1473")},
        {"no top speed", with(18, "0")},
        {"a top speed not the type's", with(18, "1000000")},
        {"a step beyond the top speed", with(14, "1000000")},
        {"frozen stiff", withFields(unit, {{12, "40"}, {13, "0"}})},
        {"slowed with no freeze left", withFields(unit, {{12, "0"}, {13, "0.5"}})},
        {"a centre far off the map", with(1, "-1000000")},
        {"a position far off the map", with(4, "1000000")},
        {"a target off its lane", with(17, "-5000")},
        {"a heading beyond half a turn", with(23, "7")},
        {"hurt by no tower there is", with(22, "99")},
    };
    for (const auto& [what, damagedUnit] : cases) {
        SCOPED_TRACE(what);
        newFolder();
        startRun();
        StoredBattle damaged = good;
        damaged[key2] = damagedUnit;
        writeBattle(damaged);
        gameEngine& k = loadBattle(true);
        EXPECT_EQ(k.PlayerDataToString(), std::get<std::string>(good.at("_medium_1PD_1")));
        EXPECT_EQ(static_cast<int>(units().size()), n - 1);
        EXPECT_EQ(k.getLengthArrayUnitEnemy(), n - 1);
        for (UnitEnemy* u : units()) EXPECT_NE(k.UnitEnemyToString(*u), unit);
        k.ButtonClick_PAUSE();
        driver_->run(50);  // and the battle plays on
        EXPECT_GT(k.gameGlobalTime, 900);
    }
}

// Counts that no save writes read no records; a store missing some records
// reads the ones it has; no count hangs the game.
TEST_F(SavedBattleTest, RecordCountsAreBoundedAndMissingRecordsSkipped) {
    gameEngine& e = battleInItsFirstWave();
    pressSave(e);
    const StoredBattle good = storedBattle();
    const int n = std::get<int>(good.at("_medium_1UEC_1"));
    const int money = e.MoneyCount;
    struct Case {
        const char* what;
        int count;
        int lost;  // records taken out of the store
        int expected;
    };
    const Case cases[] = {
        {"a count near the largest integer", 2147483647, 0, 0},
        {"a negative count", -5, 0, 0},
        {"one more record than the lists hold", gameEngine::MAX_UNITS + gameEngine::MAX_UNITS_AIR + 1, 0, 0},
        {"the last records lost", n, 2, n - 2},
        {"a count beyond the records kept", n + 7, 0, n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newFolder();
        startRun();
        StoredBattle damaged = good;
        damaged["_medium_1UEC_1"] = c.count;
        damaged["_medium_1TC_1"] = c.count;
        for (int i = 0; i < c.lost; ++i) damaged.erase(savedbattle::recordKey("_medium_1", "UE_1", n - i));
        writeBattle(damaged);
        gameEngine& k = loadBattle(true);
        EXPECT_EQ(static_cast<int>(units().size()), c.expected);
        EXPECT_EQ(k.MoneyCount, money);  // the player record itself is fine
        // The next save clears what it can find, within the bound.
        k.ButtonClick_PAUSE();
        k.ButtonClick_ExitGameSave();
        EXPECT_EQ(store().getInt("_medium_1UEC_1", -1), c.expected == 0 ? -1 : c.expected);  // no unit, no count
    }
}

TEST_F(SavedBattleTest, ADamagedStoreFileStartsTheLevelAfresh) {
    gameEngine& e = battleInItsFirstWave();
    pressSave(e);
    endRun();
    const std::filesystem::path file = dir_ / eng::Prefs::kFileName;
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 3);  // cut short
    startRun();
    gameEngine& k = loadBattle(true);
    expectFreshLevel(k);
}

// The game killed at any moment of saving battles over and over: the next
// run finds one whole saved battle, the last one written or the one before,
// never a mix of the two.
TEST_F(SavedBattleTest, AGameKilledWhileItSavesKeepsTheLastWholeSavedBattle) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        gameEngine& e = battleInItsFirstWave();
        std::vector<UnitEnemy*> pool = units();
        if (pool.size() < 3) _exit(2);
        for (int g = 1;; ++g) {
            // Generation g: money g, and g % 3 + 1 units of health g.
            e.MoneyCount = g;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                pool[i]->isRemove = static_cast<int>(i) > g % 3;
                pool[i]->HealthCurrent = static_cast<float>(g);
                pool[i]->HealthFull = static_cast<float>(g + 1000);
            }
            e.SaveGameState();
            if (write(fds[1], &g, sizeof g) != static_cast<ssize_t>(sizeof g)) _exit(3);
        }
    }
    close(fds[1]);
    // Let it save a good number of battles, then kill it.
    int last = 0;
    pollfd pfd{fds[0], POLLIN, 0};
    while (last < 40 && poll(&pfd, 1, 60000) > 0) {
        int g = 0;
        if (read(fds[0], &g, sizeof g) != static_cast<ssize_t>(sizeof g)) break;
        last = g;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_GE(last, 40);

    startRun();
    const StoredBattle s = storedBattle();
    const auto player = savedbattle::readPlayerRecord(std::get<std::string>(s.at("_medium_1PD_1")));
    ASSERT_TRUE(player);
    const int g = player->MoneyCount;
    EXPECT_GE(g, last);
    EXPECT_LE(g, last + 1);
    const int n = g % 3 + 1;
    EXPECT_EQ(s.at("_medium_1UEC_1"), StoredValue(n));
    for (int i = 1; i <= 3; ++i) {
        const std::string k = savedbattle::recordKey("_medium_1", "UE_1", i);
        if (i > n) {
            EXPECT_FALSE(s.count(k)) << i;
            continue;
        }
        const auto u = savedbattle::readUnitRecord(std::get<std::string>(s.at(k)));
        ASSERT_TRUE(u) << i;
        EXPECT_EQ(u->HealthCurrent, static_cast<float>(g)) << i;
    }
}

// Records with extreme but readable numbers, as a damaged store could hold
// them: the battle goes on without undefined arithmetic (the sanitizers
// watch) and without a crash.
TEST_F(SavedBattleTest, ExtremeNumbersInReadableRecordsBreakNothing) {
    gameEngine& e = battleInItsFirstWave();
    tower(101, {400.0f, 1150.0f}, 1);
    tower(102, {620.0f, 940.0f}, 0);
    pressSave(e);
    const StoredBattle good = storedBattle();
    const std::string unit = std::get<std::string>(good.at("_medium_1UE_11"));
    const std::string tower1 = std::get<std::string>(good.at("_medium_1T_11"));
    const std::string player = std::get<std::string>(good.at("_medium_1PD_1"));
    const std::vector<std::string> huge{"3.4e38", "-3.4e38", "1e-45", "0"};
    for (const std::string& v : huge) {
        SCOPED_TRACE(v);
        newFolder();
        startRun();
        StoredBattle b = good;
        b["_medium_1UE_11"] = withFields(unit, {{1, v}, {2, v}, {3, v}, {11, v}, {13, v}, {14, v}, {16, v}, {18, v}, {23, v}});
        b["_medium_1T_11"] = withFields(tower1, {{2, v}, {3, v}, {4, v}, {14, v}, {15, v}, {16, v}, {28, v}});
        b["_medium_1PD_1"] = withFields(player, {{3, "2147483647"}, {4, "-2147483648"}, {5, "2147483647"}});
        writeBattle(b);
        gameEngine& k = loadBattle(true);
        k.ButtonClick_PAUSE();
        driver_->run(200);
        k.ButtonClick_OPTIONS();
        k.ButtonClick_ExitGameSave();  // and it saves again
        EXPECT_TRUE(store().hasKey("_medium_1PD_1"));
    }
}
