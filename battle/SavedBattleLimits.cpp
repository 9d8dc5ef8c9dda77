#include "battle/SavedBattleLimits.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/LevelData.h"
#include "battle/RoadSpline.h"
#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "playerdata/TextRecord.h"

namespace savedbattle {

namespace {

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool in(float v, float lo, float hi) { return v >= lo && v <= hi; }

std::string of(int v, int max) { return std::to_string(v) + " of " + std::to_string(max); }
std::string num(float v) { return textrecord::formatFloat(v); }

// `v` is `expected` as a record gives it back.
bool sameAfterRounding(float v, float expected) {
    const float slack = (expected < 0.0f ? -expected : expected) * kRoundingShare;
    return v >= expected - slack && v <= expected + slack;
}

// The box round a lane's points, in points.
struct Box {
    float left, bottom, right, top;
    Box grown(float by) const { return {left - by, bottom - by, right + by, top + by}; }
    bool holds(eng::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

Box boxOf(const std::vector<eng::Vec2>& points) {
    Box b{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const eng::Vec2 p : points) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

eng::Vec2 inPoints(eng::Vec3 world, float scalePoints) { return {world.x * scalePoints, world.y * scalePoints}; }

// A point rounded to seven digits may stand this far beyond the place it
// was saved from (a few thousandths at most on a 2048-point map).
constexpr float kPointSlack = 1.0f;

// The health at or below which a unit is dead.
constexpr float kDead = 0.0001f;

// A heading as the controller computes it lies within half a turn either
// way; a record gives it back to seven digits.
constexpr float kHalfTurn = 3.1415927f * (1.0f + kRoundingShare);

}  // namespace

std::string playerRecordProblem(const PlayerRecord& r, const LevelData& level, int countWaves) {
    // Values that pick spawn-list entries, waves and ticks.
    const int roadsKept = std::min(level.CountPathLevel, kRoadsKept);
    for (int road = 0; road < roadsKept; ++road) {
        const int index = r.currentIndex[static_cast<std::size_t>(road)];
        const std::size_t length = static_cast<std::size_t>(road) < level.arrayWaves.size()
                                       ? level.arrayWaves[static_cast<std::size_t>(road)].UnitType.size()
                                       : 0;
        if (index < 0 || static_cast<std::size_t>(index) > length)
            return "road " + std::to_string(road) + " stands at entry " + std::to_string(index) + " of " +
                   std::to_string(length);
    }
    if (!in(r.CurrentWave, 1, countWaves + 1)) return "wave " + of(r.CurrentWave, countWaves);
    // 330 is the spawning phase, 331 an early call about to advance.
    if (!in(r.gameCounter, 0, gameEngine::TIME_WAIT_NEXT_WAVE + 1))
        return "the wave counter stands at " + std::to_string(r.gameCounter);
    if (!in(r.statusButtonWave, gameEngine::STATUS_BUTTON_WAVE_IS_NONE, gameEngine::STATUS_BUTTON_WAVE_IS_NEXT_WAVE))
        return "wave button state " + std::to_string(r.statusButtonWave);
    // Normal or fast: the only two speeds the speed button sets.
    if (r.gameSpeedFloat != 1.0f && r.gameSpeedFloat != 2.0f) return "speed " + num(r.gameSpeedFloat);

    // Full health is the map's (a record of 25 fields gives 20), and no
    // battle changes it; health is at least 0, and adverts raise it.
    if (!in(r.HealthFull, 1, std::max(level.Health, kHealthFullOfShortRecord)))
        return "full health " + std::to_string(r.HealthFull);
    if (r.HealthCurrent < 0 ||
        static_cast<std::int64_t>(r.HealthCurrent) > static_cast<std::int64_t>(r.HealthFull) * kMaxHealthOverFull)
        return "health " + of(r.HealthCurrent, r.HealthFull);
    if (!in(r.MoneyCount, 0, kMaxTally)) return "money " + std::to_string(r.MoneyCount);
    if (!in(r.scores, 0, kMaxTally)) return "score " + std::to_string(r.scores);
    if (!in(r.gameGlobalTime, 0, kMaxTally)) return "tick " + std::to_string(r.gameGlobalTime);
    return {};
}

std::string unitRecordProblem(const UnitRecord& r, const LevelData& level, float difficulty, float scalePoints) {
    // The type picks a row of the unit table, road and lane a lane of the
    // map, counterAir a point of that lane.
    if (!in(r.UnitType, gameEngine::UNIT_TYPE_FIRST, gameEngine::UNIT_TYPE_LAST))
        return "unit type " + std::to_string(r.UnitType);
    // The row also says whether it flies (the towers that reach it, the
    // list it is kept in).
    if (r.isAir != level.unitEnemyData[static_cast<std::size_t>(r.UnitType - 1)].isAir)
        return std::string(r.isAir ? "in the air" : "on the ground") + " as unit type " + std::to_string(r.UnitType);
    const int roads = std::min(level.CountPathLevel, static_cast<int>(level.PathMap.size()));
    if (!in(r.selectedPath, 0, roads - 1)) return "road " + std::to_string(r.selectedPath);
    if (!in(r.selectedPathRandom, 0, gameEngine::MAX_ALTERNATIVE_PATH - 1))
        return "lane " + std::to_string(r.selectedPathRandom);
    const std::vector<eng::Vec2>& lane =
        level.PathMap[static_cast<std::size_t>(r.selectedPath)][static_cast<std::size_t>(r.selectedPathRandom)]
            .PointsPath;
    if (lane.size() < 2) return "road " + std::to_string(r.selectedPath) + " has no such lane";
    if (!in(r.counterAir, 0, static_cast<int>(lane.size())))
        return "lane point " + of(r.counterAir, static_cast<int>(lane.size()));

    // Health: alive, and never above full (damage only lowers it); full
    // health is the type's on this map and difficulty.
    if (!(r.HealthFull > kDead) || !(r.HealthCurrent > kDead) ||
        r.HealthCurrent > r.HealthFull)
        return "health " + num(r.HealthCurrent) + " of " + num(r.HealthFull);
    const float fullHealth = UnitEnemy::fullHealthOf(level, r.UnitType, difficulty);
    if (!sameAfterRounding(r.HealthFull, fullHealth))
        return "full health " + num(r.HealthFull) + " for " + num(fullHealth);

    // Speed: the type's top speed, slowed only by freezing, which always
    // runs out; this frame's step is never more than the top speed.
    const float topSpeed = UnitEnemy::topSpeedOf(level, r.UnitType);
    if (!sameAfterRounding(r.MaxVelosity, topSpeed))
        return "top speed " + num(r.MaxVelosity) + " for " + num(topSpeed);
    if (!in(r.Velosity, 0.0f, r.MaxVelosity)) return "speed " + num(r.Velosity) + " of " + num(r.MaxVelosity);
    const int longestFreeze = std::max(Tower::longestFreezeFrames(), gameEngine::CREW_SLOW_FRAMES_MAX);
    if (!in(r.delayCounter, 0, longestFreeze)) return "frozen for " + of(r.delayCounter, longestFreeze);
    const float slowest = std::min(Tower::slowestFreezeFactor(), gameEngine::CREW_SLOWEST) * (1.0f - kRoundingShare);
    if (r.delayCounter == 0 ? r.delayFactorCurrent != 1.0f : !in(r.delayFactorCurrent, slowest, 1.0f))
        return "speed factor " + num(r.delayFactorCurrent) + " frozen for " + std::to_string(r.delayCounter);

    // Burning: the flame's length and what is left of it.
    const int longestBurn = Tower::longestBurnFrames();
    if (!in(r.flameTime, 0, longestBurn)) return "a flame of " + of(r.flameTime, longestBurn);
    if (!in(r.flameTimeCounter, 0, r.flameTime)) return "burning for " + of(r.flameTimeCounter, r.flameTime);
    if (!(r.flameTimeDamage >= 0.0f)) return "burn damage " + num(r.flameTimeDamage);

    // Place: on its lane, or (a soldier out of a wreck) a little beside it,
    // heading for a point of it.
    const Box onLane = boxOf(lane).grown(kPointSlack);
    const Box nearLane = onLane.grown(static_cast<float>(gameEngine::CREW_SCATTER));
    if (!nearLane.holds(r.centerFloat)) return "centre " + num(r.centerFloat.x) + ", " + num(r.centerFloat.y) + " off its lane";
    if (!nearLane.holds(inPoints(r.position, scalePoints)))
        return "position " + num(r.position.x) + ", " + num(r.position.y) + " off its lane";
    if (!onLane.holds(r.TargetCoordinateFloat))
        return "target " + num(r.TargetCoordinateFloat.x) + ", " + num(r.TargetCoordinateFloat.y) + " off its lane";
    if (!in(r.direction, -kHalfTurn, kHalfTurn)) return "heading " + num(r.direction);

    // Who hurt it last: nobody yet, or a tower type.
    if (r.typeSourceUnit != 0 && !in(r.typeSourceUnit, gameEngine::TOWER_MACHINE_GUN, gameEngine::TOWER_HOWITZER))
        return "hurt by " + std::to_string(r.typeSourceUnit);
    return {};
}

std::string towerRecordProblem(const TowerRecord& r, float scalePoints) {
    if (!in(r.UnitType, gameEngine::TOWER_MACHINE_GUN, gameEngine::TOWER_HOWITZER))
        return "tower type " + std::to_string(r.UnitType);
    if (r.UpgradeStage < -1) return "stage " + std::to_string(r.UpgradeStage);

    // The construction or upgrade timer.
    if (!in(r.isUpgrade, Tower::UPGRADE_STATUS_FREE, Tower::UPGRADE_STATUS_PROCESS))
        return "upgrade state " + std::to_string(r.isUpgrade);
    const int longestUpgrade = Tower::longestUpgradeTicks();
    if (!in(r.maxUpdateProgress, r.isUpgrade == Tower::UPGRADE_STATUS_PROCESS ? 1 : 0, longestUpgrade) ||
        !in(r.counterUpdateProgress, 0, r.maxUpdateProgress))
        return "upgrade timer " + of(r.counterUpdateProgress, r.maxUpdateProgress);

    // The boost: its recharge and its length are the same for every tower.
    if (r.MaxCounterAbilityProgress != Tower::BOOST_RECHARGE_TICKS ||
        !in(r.counterAbilityProgress, 0, r.MaxCounterAbilityProgress))
        return "boost recharge " + of(r.counterAbilityProgress, r.MaxCounterAbilityProgress);
    if (r.MaxCounterAbility != Tower::BOOST_TICKS || !in(r.counterAbility, 0, r.MaxCounterAbility))
        return "boost " + of(r.counterAbility, r.MaxCounterAbility);
    // It charges and runs from stage 1 only (restored below it, a boost
    // would never end and the tower never be upgraded again), and the panel
    // offers no boost during an upgrade nor an upgrade during a boost.
    if (std::min(r.UpgradeStage, Tower::MAX_UPGRADE_STAGE) < 1 &&
        (r.isEnableAbility || r.counterAbilityProgress != Tower::BOOST_RECHARGE_TICKS))
        return "a boost charged at stage " + std::to_string(r.UpgradeStage);
    if (r.isEnableAbility && r.isUpgrade != Tower::UPGRADE_STATUS_FREE) return "a boost during an upgrade";

    // Firing and targeting (the fire counter is held against the tower's
    // interval once it is built).
    if (!in(r.countTimer, 0, Tower::MAX_VOLLEY)) return "volley of " + std::to_string(r.countTimer);
    if (!in(r.currentPipe, 0, Tower::LAUNCH_TUBES - 1)) return "launch tube " + std::to_string(r.currentPipe);
    if (r.FireCounter < 0) return "fire counter " + std::to_string(r.FireCounter);
    if (!in(r.typeSearchTarget, Tower::TYPE_SEARCH_TARGET_DISTANCE, Tower::TYPE_SEARCH_TARGET_WEAK))
        return "targeting " + std::to_string(r.typeSearchTarget);
    if (r.FireInterval_SAVE < 0 || r.TimeIceFlame_SAVE < 0 || !(r.PowerCurrent__SAVE >= 0.0f))
        return "saved boost values below 0";

    // On the map.
    const Box map = Box{0.0f, 0.0f, static_cast<float>(levelrecord::kMapWidthPoints),
                        static_cast<float>(levelrecord::kMapHeightPoints)}
                        .grown(kPointSlack);
    if (!map.holds(r.centerFloat)) return "centre " + num(r.centerFloat.x) + ", " + num(r.centerFloat.y) + " off the map";
    if (!map.holds(inPoints(r.position, scalePoints)))
        return "position " + num(r.position.x) + ", " + num(r.position.y) + " off the map";
    return {};
}

std::string builtTowerProblem(const TowerRecord& r, const Tower& built) {
    if (r.FireCounter > built.FireInterval) return "fire counter " + of(r.FireCounter, built.FireInterval);
    // A running boost saved the tower's own values as it began, at this
    // stage (no upgrade comes between), and puts them back as it ends.
    if (r.isEnableAbility) {
        if (r.FireInterval_SAVE != built.FireInterval || r.TimeIceFlame_SAVE != built.TimeIceFlame ||
            !sameAfterRounding(r.PowerCurrent__SAVE, built.PowerCurrent))
            return "saved boost values " + std::to_string(r.FireInterval_SAVE) + ", " +
                   std::to_string(r.TimeIceFlame_SAVE) + ", " + num(r.PowerCurrent__SAVE) + " for " +
                   std::to_string(built.FireInterval) + ", " + std::to_string(built.TimeIceFlame) + ", " +
                   num(built.PowerCurrent);
        return {};
    }
    // Those of a boost that has ended stay until the next one begins. The
    // fire interval does not change with the stage; the freezing and the
    // power only grow with it, so a boost ended at this stage or an earlier
    // one saved no more than the tower has now.
    if (r.FireInterval_SAVE > built.FireInterval)
        return "saved fire interval " + of(r.FireInterval_SAVE, built.FireInterval);
    if (r.TimeIceFlame_SAVE > built.TimeIceFlame)
        return "saved freezing " + of(r.TimeIceFlame_SAVE, built.TimeIceFlame);
    if (r.PowerCurrent__SAVE > built.PowerCurrent * (1.0f + kRoundingShare))
        return "saved power " + num(r.PowerCurrent__SAVE) + " of " + num(built.PowerCurrent);
    return {};
}

}  // namespace savedbattle
