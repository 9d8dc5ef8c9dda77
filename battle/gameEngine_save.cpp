// The saved battle: one running battle per level and difficulty, written to
// the preferences store as "|"-separated text records under the level's
// save-state key prefix (battle/SavedBattle.h), and restored at start-up
// when the level select chose Continue.
//
// What a saved battle holds and what it rebuilds:
//   - the player record: money, health, score, the global tick, the wave
//     machine's counter, flags and button, each road's position in its
//     spawn lists, the wave and info labels, and the speed;
//   - one record per living unit, recreated as the spawner makes a unit and
//     then given the saved position, movement, freezing, burning and health;
//   - one record per built tower, recreated from its template, brought to
//     its saved stage by replaying the upgrades, then given its saved timers,
//     angles and boost counters.
// Not kept: projectiles in flight, the progress of a spawn run (the run is
// spawned again in full), the selection and the panels.
//
// Safety, beyond what the records say of themselves:
//   - the whole save reaches the store file in one save of the store, so a
//     crash in the middle of it leaves the previous saved battle whole;
//   - every value is checked against what the game itself writes on the
//     map being played (battle/SavedBattleLimits.h): the numbers that pick
//     an element or divide, every counter and timer, speeds, places, health
//     and the running totals; a record that fails, or one with a field that
//     does not read, is skipped whole;
//   - a player record that fails starts the level afresh, and then no saved
//     unit or tower is recreated on top of the fresh level;
//   - the number of records is bounded, so a damaged count cannot stall
//     the game.

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleHud.h"
#include "battle/LevelData.h"
#include "battle/SavedBattle.h"
#include "battle/SavedBattleLimits.h"
#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/prefs.h"
#include "playerdata/DataManager.h"
#include "playerdata/TextRecord.h"

namespace {

// The most records of each kind a save writes and a restore reads: as many
// as the battle's slot lists hold.
constexpr int kMaxUnitRecords = gameEngine::MAX_UNITS + gameEngine::MAX_UNITS_AIR;
constexpr int kMaxTowerRecords = gameEngine::MAX_TOWERS;

// Deletes the records of one kind by their stored count, then the count.
void deleteRecords(eng::Prefs& store, const std::string& prefix, const char* countStem, const char* recordStem,
                   int cap) {
    const std::string countKey = prefix + countStem;
    const int k = store.getInt(countKey, -1);
    if (k == -1) return;
    // A save never wrote more than `cap` records, so none lie beyond it.
    const int last = k < cap ? k : cap;
    for (int i = 1; i <= last; ++i) store.deleteKey(savedbattle::recordKey(prefix, recordStem, i));
    store.deleteKey(countKey);
}

// The stored number of records of one kind: -1 when there are none to
// read (no count, or a count no save writes).
int storedCount(eng::Prefs& store, eng::Log& log, const std::string& prefix, const char* countStem, int cap) {
    const int n = store.getInt(prefix + countStem, -1);
    if (n == -1) return -1;
    if (n < 0 || n > cap) {
        log.warning("Saved battle: a count of " + std::to_string(n) + " records under " + prefix + countStem +
                    " is not one a save writes; those records are not read");
        return -1;
    }
    return n;
}

// Writes one record per active object tagged `tag` whose component T gives
// a text (an empty one: not part of the battle), numbered from 1 in the
// scene's order, at most `cap`; then the count, when any such object was
// found.
template <class T, class ToText>
void writeRecords(eng::Runtime& rt, eng::Prefs& store, const std::string& prefix, const char* tag,
                  const char* countStem, const char* recordStem, int cap, ToText toText) {
    const std::vector<eng::Node*> objects = rt.findAllByTag(tag);
    int n = 0;
    for (eng::Node* obj : objects) {
        T* part = obj->getComponent<T>();
        if (!part) continue;
        const std::string text = toText(*part);
        if (text.empty()) continue;
        if (n == cap) {
            rt.log().warning("Saved battle: more than " + std::to_string(cap) + " of \"" + tag +
                             "\" to save; the rest are not saved");
            break;
        }
        ++n;
        store.setString(savedbattle::recordKey(prefix, recordStem, n), text);
    }
    if (!objects.empty()) store.setInt(prefix + countStem, n);
}

savedbattle::UnitRecord recordOf(const UnitEnemy& u) {
    savedbattle::UnitRecord r;
    r.centerFloat = u.centerFloat;
    r.position = u.node().position();
    r.UnitType = u.UnitType;
    r.isAnimated = u.isAnimated;
    r.imageName = u.imageName;
    r.flameTimeCounter = u.flameTimeCounter;
    r.flameTime = u.flameTime;
    r.flameTimeDamage = u.flameTimeDamage;
    r.delayCounter = u.delayCounter;
    r.delayFactorCurrent = u.delayFactorCurrent;
    r.Velosity = u.Velosity;
    r.counterAir = u.counterAir;
    r.TargetCoordinateFloat = u.TargetCoordinateFloat;
    r.MaxVelosity = u.MaxVelosity;
    r.selectedPath = u.selectedPath;
    r.selectedPathRandom = u.selectedPathRandom;
    r.isAir = u.isAir;
    r.typeSourceUnit = u.typeSourceUnit;
    r.direction = u.direction;
    r.HealthCurrent = u.HealthCurrent;
    r.HealthFull = u.HealthFull;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Saving.

std::string gameEngine::PlayerDataToString() {
    const DataManager* dm = dataManager.get();
    const LevelData* record = levelData.get();
    savedbattle::PlayerRecord r;
    r.gameSpeedFloat = gameSpeedFloat;
    r.HealthCurrent = HealthCurrent;
    r.MoneyCount = MoneyCount;
    r.scores = scores;
    r.gameGlobalTime = gameGlobalTime;
    r.gameTime = gameTime;
    r.gameCounter = gameCounter;
    r.CountPathLevel = record ? record->CountPathLevel : 0;
    for (int road = 0; road < savedbattle::kRoadsKept; ++road) {
        const bool present = record && road < record->CountPathLevel &&
                             static_cast<std::size_t>(road) < record->arrayWaves.size();
        r.currentIndex[static_cast<std::size_t>(road)] =
            present ? record->arrayWaves[static_cast<std::size_t>(road)].currentIndex : 0;
    }
    r.currentlevel = dm ? dm->currentlevel : 0;
    r.CurrentWave = CurrentWave;
    r.levelDifficultyValue = dm ? dm->levelDifficultyValue : 0.0f;
    r.isFirstWave = isFirstWave;
    r.isStartNextWave = isStartNextWave;
    r.gameLoopBusy = gameLoopBusy;
    r.statusButtonWave = statusButtonWave;
    r.labelWave = battle::textOf(Label_Wave);
    r.labelInfo = battle::textOf(Label_Info);
    r.HealthFull = HealthFull;
    return savedbattle::toText(r);
}

std::string gameEngine::UnitEnemyToString(UnitEnemy& unitEnemy) {
    if (unitEnemy.isDelete || unitEnemy.isRemove || unitEnemy.HealthCurrent <= EPSILON) return {};
    return savedbattle::toText(recordOf(unitEnemy));
}

void gameEngine::SaveGameState() {
    DataManager* dm = dataManager.get();
    if (!dm || !levelData) return;
    // 1. Nothing of the battle moves while it is written.
    const bool pauseWas = isPause;
    isPause = true;
    eng::Runtime& rt = runtime();
    eng::Prefs& store = rt.service<eng::Prefs>();
    const std::string prefix = dm->GenerateKeySave();

    // 2. The player record.
    store.setString(prefix + STR_PLAYER_DATA, PlayerDataToString());

    // 3, 4. The units: the old records go, the living units are written.
    deleteRecords(store, prefix, STR_UNIT_ENEMY_COUNT, STR_UNIT_ENEMY, kMaxUnitRecords);
    writeRecords<UnitEnemy>(rt, store, prefix, "UnitEnemy", STR_UNIT_ENEMY_COUNT, STR_UNIT_ENEMY, kMaxUnitRecords,
                            [&](UnitEnemy& unit) {
                                if (unit.isDelete || unit.isRemove || unit.HealthCurrent <= EPSILON) return std::string();
                                return UnitEnemyToString(unit);
                            });

    // 5, 6. The towers, the same way; one still dragged (not built) or sold
    // is not part of the battle.
    deleteRecords(store, prefix, STR_TOWER_COUNT, STR_TOWER, kMaxTowerRecords);
    writeRecords<Tower>(rt, store, prefix, "Tower", STR_TOWER_COUNT, STR_TOWER, kMaxTowerRecords, [&](Tower& tower) {
        if (tower.isDelete || !tower.isEnable) return std::string();
        return TowerToString(tower);
    });

    // 7.
    isPause = pauseWas;

    // One save of the store: the file holds the old saved battle or the
    // whole new one, never a mix.
    if (!store.save()) log().warning("Saved battle: the store could not be written; the battle is kept in memory only");
}

void gameEngine::ButtonClick_ExitGameSave() {
    if (!isEndLevel && !isFirstWave) SaveGameState();
    // The save button lies in the open settings panel: this closes it and
    // the battle goes on.
    ButtonClick_OPTIONS();
}

// ---------------------------------------------------------------------------
// Restoring.

bool gameEngine::PlayerDataFromString(const std::string& text) {
    DataManager* dm = dataManager.get();
    LevelData* record = levelData.get();
    if (!dm || !record) return false;
    std::string problem;
    const std::optional<savedbattle::PlayerRecord> read = savedbattle::readPlayerRecord(text, &problem);
    auto refuse = [&](const std::string& why) {
        log().warning("Saved battle: the player record is not used: " + why);
        return false;
    };
    if (!read) return refuse(problem);
    const savedbattle::PlayerRecord& r = *read;

    // Another level's or another difficulty's battle.
    if (r.currentlevel != dm->currentlevel) return refuse("it belongs to level " + std::to_string(r.currentlevel));
    if (!(r.levelDifficultyValue == dm->levelDifficultyValue)) return refuse("it belongs to another difficulty");

    // Values no battle on this map writes.
    if (const std::string why = savedbattle::playerRecordProblem(r, *record, CountWaves); !why.empty())
        return refuse(why);
    const int roadsKept = std::min(record->CountPathLevel, savedbattle::kRoadsKept);

    // 1. Each road's position in its spawn lists.
    for (int road = 0; road < roadsKept; ++road)
        record->arrayWaves[static_cast<std::size_t>(road)].currentIndex = r.currentIndex[static_cast<std::size_t>(road)];
    // 2. The speed, shown on its button; the battle stays still while paused.
    gameSpeedFloat = r.gameSpeedFloat;
    if (eng::Sprite* s = sprite_Speed.get()) s->setSprite(gameSpeedFloat != 1.0f ? "btn_speed_i" : "btn_speed");
    time().setTimeScale(isPause ? 0.0f : (gameSpeedFloat != 1.0f ? 4.0f : 1.0f));
    // 3.
    HealthFull = r.HealthFull;
    HealthCurrent = r.HealthCurrent;
    battle::setText(Label_Health, "Health " + std::to_string(HealthCurrent));
    // 4.
    scores = r.scores;
    gameGlobalTime = r.gameGlobalTime;
    CurrentWave = r.CurrentWave;
    gameCounter = r.gameCounter;
    MoneyCount = r.MoneyCount;
    isFirstWave = r.isFirstWave;
    isStartNextWave = r.isStartNextWave;
    statusButtonWave = r.statusButtonWave;
    // 5.
    battle::setText(Label_Wave, r.labelWave);
    battle::setText(Label_Info, r.labelInfo);
    // 6. The wave button as the save left it.
    if (eng::AnimatedSprite* wave = sprite_Wave.get()) wave->stop();
    if (statusButtonWave == STATUS_BUTTON_WAVE_IS_NONE) {
        if (BattleButton* b = button_Wave.get()) b->setEnabled(false);
        if (eng::AnimatedSprite* wave = sprite_Wave.get()) wave->setSprite("btn_wave_i");
    } else if (statusButtonWave == STATUS_BUTTON_WAVE_IS_NEXT_WAVE) {
        if (BattleButton* b = button_Wave.get()) b->setEnabled(true);
        if (eng::AnimatedSprite* wave = sprite_Wave.get()) wave->setSprite("btn_wave");
    }
    return true;
}

UnitEnemy* gameEngine::CreateUnitEnemyFromString(const std::string& text) {
    const LevelData* record = levelData.get();
    if (!record) return nullptr;
    std::string problem;
    const std::optional<savedbattle::UnitRecord> read = savedbattle::readUnitRecord(text, &problem);
    auto refuse = [&](const std::string& why) -> UnitEnemy* {
        log().warning("Saved battle: a unit record is skipped: " + why);
        return nullptr;
    };
    if (!read) return refuse(problem);
    const savedbattle::UnitRecord& r = *read;

    // Values no battle on this map writes (at the difficulty a unit takes,
    // UnitEnemy::Init).
    const DataManager* dm = dataManager.get();
    const float difficulty = dm ? dm->levelDifficultyValue : 1.0f;
    if (const std::string why = savedbattle::unitRecordProblem(r, *record, difficulty, scalePoints); !why.empty())
        return refuse(why);

    // 3. A unit as the spawner makes it, on its road and lane.
    UnitEnemy* unit = createUnitEnemy(r.UnitType, r.selectedPath, r.selectedPathRandom);
    if (!unit) return nullptr;
    // 4.
    unit->node().setRotation(eng::Quat::fromEulerZ(180.0f + r.direction * RAD_TO_DEG));
    unit->centerFloat = r.centerFloat;
    unit->node().setPosition(r.position);
    // 5.
    unit->UnitType = r.UnitType;
    unit->imageName = r.imageName;
    unit->isAnimated = r.isAnimated;
    unit->flameTime = r.flameTime;
    unit->flameTimeCounter = r.flameTimeCounter;
    unit->flameTimeDamage = r.flameTimeDamage;
    unit->delayFactorCurrent = r.delayFactorCurrent;
    unit->delayCounter = r.delayCounter;
    unit->Velosity = r.Velosity;
    unit->counterAir = r.counterAir;
    unit->TargetCoordinateFloat = r.TargetCoordinateFloat;
    unit->MaxVelosity = r.MaxVelosity;
    unit->isAir = r.isAir;
    unit->typeSourceUnit = r.typeSourceUnit;
    unit->direction = r.direction;
    unit->HealthFull = r.HealthFull;
    unit->HealthCurrent = r.HealthCurrent;
    unit->selectedPath = r.selectedPath;
    unit->selectedPathRandom = r.selectedPathRandom;
    // 6.
    setUnitEnemyArray(unit, unit->isAir);
    // 7. A burning unit shows its flames again (its burn moves on by one).
    unit->flameTowerDamage();
    // 8.
    if (unit->delayCounter != 0) unit->animationICESprite();
    return unit;
}

bool gameEngine::LoadGameState() {
    // 1. The wave machine and the battle stand still during the restore.
    gameLoopBusy = true;
    isPause = true;
    DataManager* dm = dataManager.get();
    // The analytics word, for the restart's event should one follow.
    if (dm) SelectedDifficulty = battle::difficultyWord(*dm);
    eng::Runtime& rt = runtime();
    eng::Prefs& store = rt.service<eng::Prefs>();
    const std::string prefix = dm ? dm->GenerateKeySave() : std::string();

    // 2. The player record, or a fresh level when it is missing or fails;
    // a fresh level gets none of the saved units and towers.
    const std::string s = dm ? store.getString(prefix + STR_PLAYER_DATA, "") : std::string();
    const bool applied = !s.empty() && PlayerDataFromString(s);
    if (!applied) {
        log().warning(s.empty() ? "Saved battle: none under " + prefix + "; the level starts afresh"
                                : "Saved battle: the level starts afresh; no saved unit or tower is recreated");
        ButtonClick_RestartLevel();
    } else {
        // 3. The units.
        const int n = storedCount(store, log(), prefix, STR_UNIT_ENEMY_COUNT, kMaxUnitRecords);
        for (int i = 1; i <= n; ++i) {
            const std::string t = store.getString(savedbattle::recordKey(prefix, STR_UNIT_ENEMY, i), "");
            if (!t.empty()) CreateUnitEnemyFromString(t);
        }
        // 4. The towers.
        const int m = storedCount(store, log(), prefix, STR_TOWER_COUNT, kMaxTowerRecords);
        for (int i = 1; i <= m; ++i) {
            const std::string t = store.getString(savedbattle::recordKey(prefix, STR_TOWER, i), "");
            if (!t.empty()) CreateTowerFromString(t);
        }
    }

    // 5. The battle stands paused until the player resumes it.
    gameLoopBusy = false;
    isPause = false;
    ButtonClick_PAUSE();
    return true;
}

// ---------------------------------------------------------------------------
// Towers.

namespace {

savedbattle::TowerRecord recordOf(const Tower& t) {
    savedbattle::TowerRecord r;
    r.UpgradeStage = t.UpgradeStage;
    r.centerFloat = t.centerFloat;
    r.position = t.node().position();
    r.UnitType = t.UnitType;
    r.counterUpdateProgress = t.counterUpdateProgress;
    r.isUpgrade = t.isUpgrade;
    r.maxUpdateProgress = t.maxUpdateProgress;
    r.isBusy = t.isBusy;
    r.isRotate = t.isRotate;
    r.countTimer = t.countTimer;
    r.direction = t.direction;
    r.angleTower = t.angleTower;
    r.spriteAngleTower = t.spriteAngleTower;
    r.FireCounter = t.FireCounter;
    r.currentPipe = t.currentPipe;
    r.labelUpgradeStatus = t.labelUpgradeStatus ? t.labelUpgradeStatus->text() : std::string();
    r.typeSearchTarget = t.typeSearchTarget;
    r.MaxCounterAbilityProgress = t.MaxCounterAbilityProgress;
    r.counterAbilityProgress = t.counterAbilityProgress;
    r.MaxCounterAbility = t.MaxCounterAbility;
    r.counterAbility = t.counterAbility;
    r.isEnableAbility = t.isEnableAbility;
    r.FireInterval_SAVE = t.FireInterval_SAVE;
    r.TimeIceFlame_SAVE = t.TimeIceFlame_SAVE;
    r.PowerCurrent__SAVE = t.PowerCurrent__SAVE;
    return r;
}

}  // namespace

std::string gameEngine::TowerToString(Tower& tower) {
    if (tower.isDelete || tower.isRemove) return {};
    return savedbattle::toText(recordOf(tower));
}

Tower* gameEngine::CreateTowerFromString(const std::string& text) {
    std::string problem;
    const std::optional<savedbattle::TowerRecord> read = savedbattle::readTowerRecord(text, &problem);
    if (read) problem = savedbattle::towerRecordProblem(*read, scalePoints);
    if (!read || !problem.empty()) {
        log().warning("Saved battle: a tower record is skipped: " + problem);
        return nullptr;
    }
    const savedbattle::TowerRecord& r = *read;
    const eng::Template& prefab = TowerPrefab[static_cast<std::size_t>(r.UnitType - TOWER_MACHINE_GUN)];
    if (!prefab) {
        log().warning("Saved battle: the scene has no template for tower type " + std::to_string(r.UnitType));
        return nullptr;
    }

    // 3. Made from its template, as a child of the engine object.
    eng::Node& object = runtime().instantiate(prefab, r.position, eng::Quat::identity(), &node());
    Tower* tower = object.getComponent<Tower>();
    if (!tower) {
        log().error("gameEngine: the template of tower type " + std::to_string(r.UnitType) + " carries no Tower");
        runtime().destroy(object);
        return nullptr;
    }
    tower->UnitType = r.UnitType;
    if (const LevelData* record = levelData.get()) tower->mountNumberPrefab = record->mountNumberPrefab;
    tower->centerFloat = r.centerFloat;
    object.setPosition(r.position);
    tower->Init();

    // 4. The upgrades replayed: construction, then one step per paid upgrade,
    // rebuild the price, ranges and power of a tower bought that far. A
    // stage above the last is the last.
    const int m = std::min(r.UpgradeStage, tower->MaxUpgradeValue);
    tower->upgradeTower();
    for (int step = 0; tower->UpgradeStage < m && step <= Tower::MAX_UPGRADE_STAGE; ++step) tower->upgradeTower();
    // What the boost puts back when it ends, against what this tower has.
    if (const std::string why = savedbattle::builtTowerProblem(r, *tower); !why.empty()) {
        log().warning("Saved battle: a tower record is skipped: " + why);
        runtime().destroy(object);
        return nullptr;
    }

    // 5. Built, rings as for a tower placed where it may stand.
    tower->isEnable = true;
    tower->UpgradeStage = m;
    tower->isShowRadius = false;
    tower->isUpgrade = Tower::UPGRADE_STATUS_FREE;
    tower->setTowerRadiusColor(tower->radarSuccess);
    tower->setTowerRadius();
    tower->setTowerBaseRadius();

    // 6. Its timers, angles, targeting and boost as saved.
    tower->isUpgrade = r.isUpgrade;
    tower->maxUpdateProgress = r.maxUpdateProgress;
    tower->counterUpdateProgress = r.counterUpdateProgress;
    tower->isBusy = r.isBusy;
    tower->isRotate = r.isRotate;
    tower->countTimer = r.countTimer;
    tower->currentPipe = r.currentPipe;
    tower->direction = r.direction;
    tower->angleTower = r.angleTower;
    tower->spriteAngleTower = r.spriteAngleTower;
    tower->FireCounter = r.FireCounter;
    tower->typeSearchTarget = r.typeSearchTarget;
    tower->MaxCounterAbilityProgress = r.MaxCounterAbilityProgress;
    tower->counterAbilityProgress = r.counterAbilityProgress;
    tower->MaxCounterAbility = r.MaxCounterAbility;
    tower->counterAbility = r.counterAbility;
    tower->isEnableAbility = r.isEnableAbility;
    tower->FireInterval_SAVE = r.FireInterval_SAVE;
    tower->TimeIceFlame_SAVE = r.TimeIceFlame_SAVE;
    tower->PowerCurrent__SAVE = r.PowerCurrent__SAVE;

    // 7. The turret turned as saved, the label as it read.
    if (eng::Node* turret = tower->myTransform.get()) turret->setRotation(eng::Quat::fromEulerZ(r.spriteAngleTower));
    battle::setText(tower->labelUpgradeStatus, r.labelUpgradeStatus);

    // 8.
    setTowerArray(tower);
    return tower;
}
