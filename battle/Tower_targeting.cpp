// The tower's per-tick update: the construction and boost timers, watching
// the target, searching a new one by the targeting mode, turning the turret
// and deciding when to fire.

#include <algorithm>
#include <cmath>

#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"

namespace {
// Added to the angle from GetAngel as a half turn, in radians; the callers then convert the sum to
// degrees for the sprite.
constexpr float kPi = 3.1415927f;
}  // namespace

// ---------------------------------------------------------------------------
// Small tests.

bool Tower::isDoomed(const UnitEnemy& unit) { return unit.HealthCurrent - unit.weaponPowerWarning <= EPSILON; }

// Brings an angle in degrees into -180 to 180, both ends included, so its sign gives the shorter
// way to turn: -340 becomes 20, and 540 becomes 180.
float Tower::normaliseAngle(float e) {
    // An infinite angle would never leave the loops, and a NaN would fail each comparison in
    // turnTurret, so the turn would never end. Zero counts as already aligned.
    if (!std::isfinite(e)) return 0.0f;
    // Only a damaged value can be this far off; bring it near first so the
    // loops below end.
    if (std::fabs(e) > 1.0e6f) e = std::fmod(e, 360.0f);
    while (e > 180.0f) e -= 360.0f;
    while (e < -180.0f) e += 360.0f;
    return e;
}

// More than a test: a target that is gone or marked isRemove is also cleared here. Call it before
// dereferencing unitEnemyTarget.
bool Tower::checkTarget() {
    UnitEnemy* target = unitEnemyTarget.get();
    if (target && !target->isRemove) return true;
    unitEnemyTarget = nullptr;
    return false;
}

// FireRadius and FireRadiusInside are compared with twice the distance, so they act as diameters.
// With 200 and 60, a unit at 100 is in range and one at 101 is not; one at 30 is too close, and
// one at 31 can be hit.
bool Tower::checkFireRadiusUnitTarget(const UnitEnemy& unit) const {
    const float d = gameEngine::getR(unit.centerFloat.x, unit.centerFloat.y, centerFloat.x, centerFloat.y);
    return FireRadius >= 2.0f * d && FireRadiusInside < 2.0f * d;
}

// The same diameter rule between two arbitrary points, with no inner limit. The nitrogen and
// flamethrower shots use it to find units around their target.
bool Tower::checkFireRadiusUnitTargetEx(eng::Vec2 a, eng::Vec2 b, float diameter) {
    return diameter >= 2.0f * gameEngine::getR(a.x, a.y, b.x, b.y);
}

float Tower::getDirectionUnitTarget(const UnitEnemy& unit) const {
    const gameEngine* engine = gEngine.get();
    const eng::Vec2 d = unit.centerFloat - centerFloat;
    return (engine ? engine->GetAngel(d.x, d.y) : 0.0f) + kPi;
}

// How far the turret must turn to face the unit, 0 to 180 degrees whichever way is shorter: from
// 350 to 10 it is 20, not 340.
float Tower::turnTo(const UnitEnemy& unit) const {
    return std::fabs(normaliseAngle(getDirectionUnitTarget(unit) * RAD_TO_DEG - spriteAngleTower));
}

// The filter shared by the scans. It reads FireRadius through the range test, which is what lets
// the spy search widen every scan by changing that one field.
bool Tower::isCandidate(const UnitEnemy& unit, bool isAir, bool skipDoomed) const {
    if (unit.isAir != isAir || unit.isRemove || unit.HealthCurrent <= EPSILON) return false;
    if (!checkFireRadiusUnitTarget(unit)) return false;
    return !(skipDoomed && isDoomed(unit));
}

// Doomed aircraft don't count, so the rocket launcher won't give up its ground target for one that
// the reserved damage already covers.
bool Tower::isAirTarget() const {
    const gameEngine* engine = gEngine.get();
    if (!engine) return false;
    for (std::size_t i = 0; i < engine->airSlotsInUse; ++i) {
        const eng::Ref<UnitEnemy>& slot = engine->arrayUnitEnemyAir[i];
        if (!gameEngine::slotHolds(slot)) continue;
        if (isCandidate(*slot, true, true)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Scans. A best value of 0 means "none yet", so a candidate worth exactly 0
// gives way to the next one.

namespace {
// Walks the slots in use and keeps the best unit. `value` returns false to reject a unit,
// otherwise it writes the score to v; `better` decides whether that score replaces the best so
// far. Null when no unit passes.
template <class Engine, class Value, class Better>
UnitEnemy* scan(const Engine& engine, bool isAir, Value value, Better better) {
    UnitEnemy* best = nullptr;
    float bestValue = 0.0f;
    auto visit = [&](const eng::Ref<UnitEnemy>& slot) {
        if (!gameEngine::slotHolds(slot)) return;
        UnitEnemy& unit = *slot;
        float v = 0.0f;
        if (!value(unit, v)) return;
        if (bestValue == 0.0f || better(v, bestValue)) {
            bestValue = v;
            best = &unit;
        }
    };
    if (isAir)
        for (std::size_t i = 0; i < engine.airSlotsInUse; ++i) visit(engine.arrayUnitEnemyAir[i]);
    else
        for (std::size_t i = 0; i < engine.groundSlotsInUse; ++i) visit(engine.arrayUnitEnemy[i]);
    return best;
}
}  // namespace

// Doomed units are accepted here, unlike in the other two scans, so as a fallback this can still
// find a unit when the others find none.
UnitEnemy* Tower::searchTowerTargetNearest(bool isAir) const {
    const gameEngine* engine = gEngine.get();
    if (!engine) return nullptr;
    return scan(
        *engine, isAir,
        [&](const UnitEnemy& u, float& v) {
            if (!isCandidate(u, isAir, false)) return false;
            v = gameEngine::getR(u.centerFloat.x, u.centerFloat.y, centerFloat.x, centerFloat.y);
            return true;
        },
        [](float v, float best) { return v < best; });
}

// Prefers the unit needing the smallest turn, not the closest one, which shortens the time before
// the first shot.
UnitEnemy* Tower::searchTowerTargetNearestAngel(bool isAir) const {
    const gameEngine* engine = gEngine.get();
    if (!engine) return nullptr;
    return scan(
        *engine, isAir,
        [&](const UnitEnemy& u, float& v) {
            if (!isCandidate(u, isAir, true)) return false;
            v = turnTo(u);
            return true;
        },
        [](float v, float best) { return v < best; });
}

// Ranks by health left after the reserved damage: 100 health with 70 reserved counts as 30. On a
// tie the later slot wins, as both comparisons accept equality.
UnitEnemy* Tower::searchTowerTargetStrong(bool isStrong, bool isAir) const {
    const gameEngine* engine = gEngine.get();
    if (!engine) return nullptr;
    return scan(
        *engine, isAir,
        [&](const UnitEnemy& u, float& v) {
            if (!isCandidate(u, isAir, true)) return false;
            v = u.HealthCurrent - u.weaponPowerWarning;
            return true;
        },
        [isStrong](float v, float best) { return isStrong ? v >= best : v <= best; });
}

// ---------------------------------------------------------------------------
// Search.

void Tower::searchTowerTarget() {
    // Steps 1 to 3 settle whether the current target stays, 4 and 5 look for another, and 6 and 7
    // act on the result. A shot needs a unit within the real range that was already the target,
    // except for lightning, which fires at once.
    const bool rocket = UnitType == TOWER_ROCKET_LAUNCHER;
    const bool lightning = UnitType == TOWER_LIGHTNING;
    UnitEnemy* choice = nullptr;
    bool spy = false;

    // 1. The rocket launcher leaves a ground target for an aircraft.
    if (rocket && checkTarget() && !unitEnemyTarget->isAir && isAirTarget()) unitEnemyTarget = nullptr;

    // 2. Keep a target in range, unless rockets in flight will kill it.
    if (checkTarget() && checkFireRadiusUnitTarget(*unitEnemyTarget)) {
        if (isDoomed(*unitEnemyTarget))
            unitEnemyTarget = nullptr;
        else
            choice = unitEnemyTarget.get();
    }

    // 3. The weak mode looks once for the weakest unit instead.
    if (typeSearchTarget == TYPE_SEARCH_TARGET_WEAK && choice && !isNextTarget) {
        // Only the local choice is dropped. unitEnemyTarget stays, so if the scan returns the same
        // unit it isn't new and the tower fires without another turn.
        isNextTarget = true;
        choice = nullptr;
    }

    // 4. Scans by mode; the first that finds a unit wins.
    if (!choice) {
        if (typeSearchTarget == TYPE_SEARCH_TARGET_WEAK || typeSearchTarget == TYPE_SEARCH_TARGET_STRONG) {
            const bool strong = typeSearchTarget == TYPE_SEARCH_TARGET_STRONG;
            // Aircraft come first for the rocket launcher, even when a ground unit would score
            // better. Its shot clears the target in these two modes, so each rocket passes through
            // this choice again.
            if (rocket) choice = searchTowerTargetStrong(strong, true);
            if (!choice) choice = searchTowerTargetStrong(strong, false);
        } else if (lightning) {
            choice = searchTowerTargetNearest(false);
        } else {
            if (rocket) {
                choice = searchTowerTargetNearestAngel(true);
                if (!choice) choice = searchTowerTargetNearest(true);
            }
            // The second scan matters when every unit in range is doomed: the turret turns toward
            // one, but step 2 drops it on the next search, so it comes back as new and isn't fired
            // at.
            if (!choice) choice = searchTowerTargetNearestAngel(false);
            if (!choice) choice = searchTowerTargetNearest(false);
        }
    }

    // 5. Spy search: a unit a little out of range to turn toward.
    if (!choice) {
        isRotateHideTarget = false;
        if (!lightning) {
            // The scans read the member itself, so it is widened for their duration and must be
            // restored before anything else tests the range. Leaving this block early would keep
            // the larger range.
            const float saved = FireRadius;
            FireRadius *= TOWER_SPY_RADIUS_COEFF;
            if (rocket) {
                choice = searchTowerTargetNearestAngel(true);
                if (!choice) choice = searchTowerTargetNearest(true);
            }
            if (!choice) choice = searchTowerTargetNearestAngel(false);
            if (!choice) choice = searchTowerTargetNearest(false);
            FireRadius = saved;
            if (choice) {
                spy = true;
                // Tells wathTowerToUnitEnemy to keep this target although it is out of range;
                // otherwise the watch would drop it at once.
                isRotateHideTarget = true;
            }
        }
    }

    // 6. Nothing: the idle countdown.
    if (!choice) {
        unitEnemyTarget = nullptr;
        idleSearch();
        return;
    }

    // 7. A choice.
    isBusy = true;
    const UnitEnemy* previous = unitEnemyTarget.get();
    // A target cleared in the steps above also counts as new, even if the same unit is chosen
    // again.
    const bool isNew = !previous || previous->unitNumber != choice->unitNumber;
    unitEnemyTarget = choice;
    // Lightning has no turret to aim, so it skips the turn.
    if (lightning) {
        TowerFire();
        return;
    }
    if (isNew) {
        if (UnitType == TOWER_MACHINE_GUN) restoreOriginalTower();
        isRotate = true;
        direction = getDirectionUnitTarget(*choice);
        // Each turn starts from rest; turnTurret builds the speed up.
        angleVelosity = 0.0f;
        angleTower = direction * RAD_TO_DEG;
        return;  // the turn starts in this same tick
    }
    // The sprite takes the direction stored earlier, before the new one is computed. For a target
    // in range the watch may have refreshed it this tick; for a spy target it trails by one
    // update.
    spriteAngleTower = direction * RAD_TO_DEG;
    direction = getDirectionUnitTarget(*choice);
    if (!spy) TowerFire();
}

// Runs once per search that finds nothing. After FireInterval such calls a half-fired volley is
// forgotten, so the next target gets a full one starting from the first tube.
void Tower::idleSearch() {
    if (FireCounterWait > 0) FireCounterWait -= 1;
    if (FireCounterWait == 0) {
        currentPipe = 0;
        countTimer = 0;
        FireCounterWait = FireInterval;
    }
    if (UnitType == TOWER_MACHINE_GUN) restoreOriginalTower();
    if (UnitType == TOWER_LIGHTNING)
        if (eng::AudioSource* s = sndFire.get()) s->stop();
    if (particleFlamethrower) stopFlame();
}

// Keeps the flame burning through short gaps between targets. With a limit of 10, eleven calls
// only count and the twelfth stops the particles and the sound.
void Tower::stopFlame() {
    if (flameCounterTarget <= TIME_FLAME_NOT_FOUND_TARGET) {
        flameCounterTarget += 1;
        return;
    }
    flameCounterTarget = 0;
    if (eng::ParticleSystem* p = particleFlamethrower.get()) p->stop();
    if (eng::ParticleSystem* p = particleFlamethrowerSmoke.get()) p->stop();
    if (eng::AudioSource* s = sndFire.get()) s->stop();
}

// ---------------------------------------------------------------------------
// Watch.

void Tower::wathTowerToUnitEnemy() {
    if (checkTarget()) {
        if (checkFireRadiusUnitTarget(*unitEnemyTarget)) {
            direction = getDirectionUnitTarget(*unitEnemyTarget);
            if (UnitType != TOWER_LIGHTNING) spriteAngleTower = direction * RAD_TO_DEG;
        } else {
            // A spy target is expected to be out of range and stays; a target that has left the
            // range is dropped and replaced below.
            if (!isRotateHideTarget) unitEnemyTarget = nullptr;
            if (UnitType == TOWER_MACHINE_GUN) restoreOriginalTower();
            // Clearing isBusy lets onFixedStep search in this tick instead of waiting for the fire
            // counter, so the rest of the volley can go to another unit.
            if (UnitType == TOWER_ROCKET_LAUNCHER && countTimer > 0) isBusy = false;
            if (UnitType == TOWER_HOWITZER) unitEnemyTarget = nullptr;
        }
    }
    if (!checkTarget()) searchTowerTarget();
}

// ---------------------------------------------------------------------------
// Shot.

void Tower::TowerFire() {
    if (!checkTarget() || FireCounter != 0) return;
    // Set before the shot, because the rocket launcher overwrites it with the shorter gap inside a
    // volley: an interval of 60 gives 60 / 1.5 / 5 = 8.
    FireCounter = FireInterval;
    fireByType();
}

// ---------------------------------------------------------------------------
// Turning.

void Tower::turnTurret() {
    if (!checkTarget()) {
        isRotate = false;
        return;
    }
    direction = getDirectionUnitTarget(*unitEnemyTarget);
    angleTower = direction * RAD_TO_DEG;
    // Speed grows each tick up to the cap. With an acceleration of 1 and an error of 10, the steps
    // 1, 2, 3 and 4 close the gap, and the fifth tick ends the turn.
    angleVelosity = std::min(angleVelosity + accelerationTowerRotation, MAX_SPEED_ANGLE_STEP_TOWER_ROTATION);
    const float e = normaliseAngle(angleTower - spriteAngleTower);
    if (std::fabs(e) < angleVelosity) {
        spriteAngleTower = angleTower;  // the turn ends exactly on the target
        isRotate = false;
    } else if (e > 0.0f) {
        spriteAngleTower += angleVelosity;
    } else {
        spriteAngleTower -= angleVelosity;
    }
}

// ---------------------------------------------------------------------------
// Every tick.

void Tower::onFixedStep() {
    const gameEngine* engine = gEngine.get();
    if (!engine || engine->isPause || engine->isOptions) return;
    if (!isEnable || isDelete || isRemove) return;

    // Construction and upgrades: no searching or firing meanwhile.
    if (isUpgrade == UPGRADE_STATUS_BEGIN) setUpgradeTower();
    if (isUpgrade == UPGRADE_STATUS_PROCESS) setUpgradeProgressTower();
    // Read again after the calls above, so a tower whose upgrade ends in this tick goes on to
    // search at once.
    if (isUpgrade != UPGRADE_STATUS_FREE) return;

    if (!engine->isFirstWave && UpgradeStage >= 1) restoreTowerAbility();

    // The watch is skipped during a turn, since turnTurret follows the target itself and the watch
    // would snap the sprite to it.
    if (isBusy && !isRotate) wathTowerToUnitEnemy();

    bool busy = false;
    if (FireCounter > 0) {
        FireCounter -= 1;
        // While the counter runs, a tower with a target only watches it. The tick that reaches 0
        // still returns below, so an interval of 10 gives a shot every 11 ticks.
        busy = isBusy;
    } else {
        isBusy = false;
    }

    if (!isRotate) {
        if (busy) return;
        searchTowerTarget();
        // The search sets isRotate for a new target, and the first step of the turn then follows
        // in this tick.
        if (!isRotate) return;
    }
    turnTurret();
}
