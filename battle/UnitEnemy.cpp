/*
 * Steers an enemy unit along its lane, wears down its health and plays out its end. Init fills the
 * unit from the level record and must succeed before onFrame moves it. Tower shots write burn and
 * freeze counters straight into the unit and send damage as a message. Damage just lowers
 * HealthCurrent; onFrame notices the death and calls removeUnitEnemy, while a unit at the end of
 * its lane is removed from updateUnitCoordinate. The removed node lives on until its particles,
 * sound and decal have run out, so isRemove guards nearly all later work.
 */
#include "battle/UnitEnemy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/BattleHud.h"
#include "battle/Explosion.h"
#include "battle/LevelData.h"
#include "battle/SoundExplosion.h"
#include "battle/UnitEnemyTable.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"

namespace {

// One row of the trail table: template kind, start size, emission rate and
// the trails' distance from the unit's axis (x) and along it (y).
enum class Trail { None, Wheels, Tanks, Contrails };
struct TrailRow {
    Trail kind = Trail::None;
    float size = 0.0f;
    float rate = 0.0f;
    float x = 0.0f;
    bool yFromHeight = false;  // contrails: y = height / scalePoints * 0.25
};

// Types 1, 2, 9, 10 and 18 fall to the default row, whose kind None means no particle trail.
// Soldiers (1 and 2) get a blood track in makeTrails instead.
TrailRow trailOf(int type) {
    switch (type) {
        case 3: case 19: return {Trail::Wheels, 0.2f, 50.0f, 0.25f, false};
        case 4: case 20: return {Trail::Wheels, 0.3f, 15.0f, 0.3f, false};
        case 5: case 21: return {Trail::Wheels, 0.35f, 15.0f, 0.35f, false};
        case 6: case 22: return {Trail::Tanks, 0.35f, 15.0f, 0.35f, false};
        case 7: case 23: return {Trail::Tanks, 0.4f, 15.0f, 0.4f, false};
        case 8: case 24: return {Trail::Tanks, 0.4f, 15.0f, 0.45f, false};
        case 16: return {Trail::Wheels, 0.5f, 15.0f, 0.6f, false};
        case 17: return {Trail::Tanks, 0.55f, 15.0f, 0.8f, false};
        case 11: return {Trail::Contrails, 0.4f, 150.0f, 0.01f, true};
        case 12: return {Trail::Contrails, 0.45f, 150.0f, 0.25f, true};
        case 13: return {Trail::Contrails, 0.45f, 150.0f, 0.2f, true};
        case 14: return {Trail::Contrails, 0.5f, 150.0f, 0.35f, true};
        case 15: return {Trail::Contrails, 0.5f, 150.0f, 0.6f, true};
        default: return {};
    }
}

// Range of the flame emitter's start size by ground type.
bool flameSizeRange(int type, float& low, float& high) {
    // Types 11 to 15 match no line here: the result is then false and low and high stay as the
    // caller set them.
    if (type == 1 || type == 2) { low = 0.4f; high = 0.8f; return true; }
    if (type == 3 || type == 19) { low = 0.8f; high = 1.0f; return true; }
    if ((type >= 4 && type <= 8) || (type >= 20 && type <= 24)) { low = 1.0f; high = 1.2f; return true; }
    if (type == 9 || type == 10 || (type >= 16 && type <= 18)) { low = 1.2f; high = 1.4f; return true; }
    return false;
}

// Soldiers that may climb out of a wreck of this type: a draw from 0 to k - 1.
int wreckCrew(int type) {
    // The result is the exclusive upper end of the draw in removeUnitEnemy: 3 gives 0, 1 or 2
    // soldiers. A result of 0 means that no draw is made at all.
    switch (type) {
        case 3: case 5: case 6: case 19: case 22: return 3;
        case 4: case 21: return 4;
        case 20: return 5;
        default: return 0;
    }
}

}  // namespace

// Types count from 1 and the table from 0, so type must be at least 1 and within the table;
// nothing is checked here. Init checks its type before it calls this. The result is in points per
// unit of game time, before any slowing.
float UnitEnemy::topSpeedOf(const LevelData& level, int type) {
    return level.unitEnemyData[static_cast<std::size_t>(type - 1)].VELOSITY * 2.0f * GLOBAL_VELOSITY;
}

float UnitEnemy::fullHealthOf(const LevelData& level, int type, float difficulty) {
    // The map's factor of the type (none beyond its table).
    const std::size_t t = static_cast<std::size_t>(type - 1);
    // The map's table may be shorter than the unit table, so its length is tested before the read;
    // a type beyond it passes a factor of 0 on to battleHealth.
    const float healthFactor =
        t < level.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.size() ? level.DIFFICULTY_UNIT_HEALTH_COEFFICIENT[t] : 0.0f;
    return levelrecord::battleHealth(level.unitEnemyData[t], difficulty, healthFactor);
}

// Fills in just the parts that are still empty, so a part assigned beforehand is kept. Parts that
// cannot be found stay null, which is why the other methods test each one before use.
void UnitEnemy::findParts() {
    eng::Node& self = node();
    if (!sprite) sprite = self.getComponentInChildren<eng::AnimatedSprite>(true);
    if (!spriteShadow) {
        // The body sprite can turn up in this list too, so it has to be found first; the first
        // sprite that is not the body becomes the shadow.
        for (eng::Sprite* s : self.getComponentsInChildren<eng::Sprite>(true)) {
            if (s != sprite.get()) {
                spriteShadow = s;
                break;
            }
        }
    }
    if (!progressBarHealth) progressBarHealth = self.getComponentInChildren<UnitHealthBar>(true);
    if (!soundExplosion) soundExplosion = self.getComponentInChildren<SoundExplosion>(true);
    if (!particleFlame)
        if (eng::Node* n = self.findChild(kFlameName)) particleFlame = n->getComponent<eng::ParticleSystem>();
    if (!particleSmoke)
        if (eng::Node* n = self.findChild(kSmokeName)) particleSmoke = n->getComponent<eng::ParticleSystem>();
}

void UnitEnemy::setRotationFromDirection() {
    // direction is in radians and the picture is turned half a circle from it: a direction of 0
    // gives 180 degrees, a quarter turn gives 270.
    node().setRotation(eng::Quat::fromEulerZ(180.0f + direction * gameEngine::RAD_TO_DEG));
}

// The caller sets UnitType, unitNumber, selectedPath, selectedPathRandom, counterAir and
// randDamage first, and the node must already hang under the engine object. On a failed check the
// method logs an error and returns before isEnable is set.
void UnitEnemy::Init() {
    // 1. The controller and the level record of the parent object.
    eng::Node* parent = node().parent();
    gEngine = parent ? parent->getComponent<gameEngine>() : nullptr;
    levelData = parent ? parent->getComponent<LevelData>() : nullptr;
    gameEngine* engine = gEngine.get();
    LevelData* record = levelData.get();
    if (!engine || !record) {
        log().error("UnitEnemy: a unit must be a child of the engine object");
        return;
    }
    // The table reads below index with UnitType - 1, so a type outside the range must be turned
    // away before step 3.
    if (UnitType < gameEngine::UNIT_TYPE_FIRST || UnitType > gameEngine::UNIT_TYPE_LAST) {
        log().error("UnitEnemy: unit type " + std::to_string(UnitType) + " does not exist");
        return;
    }
    scalePoints = engine->scalePoints;
    findParts();
    // Hidden until the first hit that the unit survives; SubHealthUnitEnemy switches it on again.
    if (UnitHealthBar* bar = progressBarHealth.get()) bar->node().setActive(false);

    // 2.
    direction = 0.0f;
    isRemove = false;
    score = 0;
    delayFactorCurrent = 1.0f;
    delayCounter = 0;
    flameTime = 0;
    flameTimeCounter = 0;
    flameTimeDamage = 0.0f;
    TargetCoordinateFloat = {0.0f, 0.0f};
    weightCoefficientOfDamage = 0.0f;
    typeSourceUnit = 0;
    zLayer = -1.0f;

    // 3.
    const std::size_t t = static_cast<std::size_t>(UnitType - 1);
    const LevelData::UNIT_ENEMY_DATA& row = record->unitEnemyData[t];
    UnitName = row.UnitName;
    imageName = row.imageName;
    // This raw health and the raw money two lines down are interim values: steps 5 and 6 replace
    // them with the scaled ones.
    HealthFull = row.HEALTH;
    HealthDamage = row.HEALTH_DAMAGE;
    countMoneyOnDestroy = row.MONEY;
    isAir = row.isAir;
    isAnimated = row.isAnimated;
    width = row.width;
    height = row.height;
    MaxVelosity = topSpeedOf(*record, UnitType);
    // Here Velosity is a speed. From the first updateUnitCoordinate on it holds the distance of
    // the current frame instead, so take the speed from MaxVelosity.
    Velosity = MaxVelosity * delayFactorCurrent;

    // 4. Score, from the base health.
    const DataManager* dm = engine->dataManager.get();
    // The factor stays 1 without a DataManager and on any difficulty other than easy or medium.
    float f = 1.0f;
    float difficulty = 1.0f;
    if (dm) {
        difficulty = dm->levelDifficultyValue;
        if (dm->levelDifficultyValue == dm->DifficultyEasy)
            f = 0.8f;
        else if (dm->levelDifficultyValue == dm->DifficultyMedium)
            f = 0.9f;
    }
    // Taken from the table's health, so the map's health factor does not change the score. A
    // health of 450 on medium gives 450 * 0.9 / 100 = 4.05, cut to 4; a health of 60 on easy gives
    // 0.48, cut to 0 and then raised to 1.
    score = battle::truncToInt(row.HEALTH * f / 100.0f);
    if (score == 0) score = 1;

    // 5. Health by difficulty and the map's factor.
    HealthFull = HealthCurrent = fullHealthOf(*record, UnitType, difficulty);

    // 6. Money by the map's factor.
    const float moneyFactor = t < record->MONEY_UNIT_COEFFICIENT.size() ? record->MONEY_UNIT_COEFFICIENT[t] : 1.0f;
    // A type beyond the money table counts with factor 1, unlike the health factor, which falls
    // back to 0.
    countMoneyOnDestroy = levelrecord::killMoney(row, moneyFactor);

    // 7.
    node().setName("_" + UnitName + " " + std::to_string(unitNumber));

    // 8.
    animationSprite();

    // 9.
    eng::Runtime& rt = runtime();
    if (isAir) {
        zLayer = -7.0f;
        if (eng::Sprite* shadow = spriteShadow.get()) shadow->setSprite(imageName + "_shadow");
        // Aircraft carry no flame emitter. The reference is cleared right after the destroy call,
        // so step 10 finds no emitter to size.
        if (eng::ParticleSystem* flame = particleFlame.get()) rt.destroy(flame->node());
        particleFlame = {};
    } else {
        // Ground units cast no separate shadow, and soldiers lose their smoke as well; their
        // wounds show through the blood track. Later code relies on these references being null.
        if (eng::Sprite* shadow = spriteShadow.get()) rt.destroy(shadow->node());
        spriteShadow = {};
        if (UnitType == 1 || UnitType == 2) {
            if (eng::ParticleSystem* smoke = particleSmoke.get()) rt.destroy(smoke->node());
            particleSmoke = {};
        }
    }

    // 10.
    float low = 0.0f, high = 0.0f;
    if (eng::ParticleSystem* flame = particleFlame.get(); flame && flameSizeRange(UnitType, low, high))
        flame->setStartSize(rt.service<eng::Random>().rangeFloat(low, high));

    // 11. On the lane's first point, heading for its second.
    const int road = selectedPath;
    const int lane = selectedPathRandom;
    // A road or lane out of range leaves the list empty, which the length test below then turns
    // into the logged error.
    if (road >= 0 && static_cast<std::size_t>(road) < record->PathMap.size() && lane >= 0 &&
        lane < LevelData::MAX_ALTERNATIVE_PATH)
        controlPoints = record->PathMap[static_cast<std::size_t>(road)][static_cast<std::size_t>(lane)].PointsPath;
    else
        controlPoints.clear();
    // The unit needs the point at counterAir and the one after it for its heading. With counterAir
    // at 0, one point fails (0 + 1 >= 1) and two points pass.
    if (counterAir < 0 || static_cast<std::size_t>(counterAir) + 1 >= controlPoints.size()) {
        log().error("UnitEnemy: road " + std::to_string(road) + " lane " + std::to_string(lane) +
                    " has too few points for a unit");
        return;
    }
    const eng::Vec2 start = controlPoints[static_cast<std::size_t>(counterAir)];
    direction = engine->GetAngel(controlPoints[static_cast<std::size_t>(counterAir) + 1] - start);
    setRotationFromDirection();
    node().setPosition({start.x / scalePoints, start.y / scalePoints, zLayer});
    // The target starts equal to the unit's own position, so the first updateUnitCoordinate sees a
    // distance of 0 and picks a real target from the lane.
    centerFloat = TargetCoordinateFloat = start;

    // 12.
    if (randDamage != 0.0f) SubHealthUnitEnemy(randDamage);

    // 13.
    BloodTrackObject = nullptr;
    // From here on onFrame moves the unit. It is set once the path, start position, heading and
    // health are all in place; the failing returns above never reach it.
    isEnable = true;

    // 14.
    makeTrails();
}

// Uses the node's position, height and scalePoints, so it has to run after Init has set them. The
// new nodes become children of the unit and travel and turn with it.
void UnitEnemy::makeTrails() {
    eng::Runtime& rt = runtime();
    const eng::Vec3 at = node().position();
    if (UnitType == 1 || UnitType == 2) {
        if (!bloodTrackPrefab) return;
        eng::Node& blood = rt.instantiate(bloodTrackPrefab, at, eng::Quat::identity(), &node());
        // Kept inactive while the soldier is healthy; updateUnitCoordinate activates it when
        // health runs low.
        blood.setActive(false);
        BloodTrackObject = blood;
        return;
    }
    const TrailRow row = trailOf(UnitType);
    const eng::Template* tpl = nullptr;
    switch (row.kind) {
        case Trail::Wheels: tpl = &wheelTrackPrefab; break;
        case Trail::Tanks: tpl = &tankTrackPrefab; break;
        case Trail::Contrails: tpl = &contrailPrefab; break;
        case Trail::None: return;
    }
    // An empty template means that the unit goes without trails, which is no error.
    if (!*tpl) return;
    // Converts a quarter of the unit's height from points to world units: a height of 64 at 32
    // points per unit gives 64 / 32 * 0.25 = 0.5.
    const float y = row.yFromHeight ? height / scalePoints * 0.25f : 0.0f;
    eng::Ref<eng::ParticleSystem>* sides[] = {&trackLeft, &trackRight};
    const float xs[] = {-row.x, row.x};
    for (int i = 0; i < 2; ++i) {
        eng::Node& trail = rt.instantiate(*tpl, at, eng::Quat::identity(), &node());
        trail.setLocalPosition({xs[i], y, 1.0f});
        eng::ParticleSystem* ps = trail.getComponentInChildren<eng::ParticleSystem>(true);
        *sides[i] = ps;
        if (ps) {
            ps->setStartSize(row.size);
            ps->setEmissionRate(row.rate);
        }
    }
}

// ---------------------------------------------------------------------------
// Looks.

void UnitEnemy::animationSprite() {
    // Restores the normal look. Besides Init, the end of a freeze and a flamethrower hit on a
    // frozen unit use it to take the ice picture away.
    eng::AnimatedSprite* body = sprite.get();
    if (!body) return;
    if (isAnimated) {
        body->stop();
        body->play(UnitName);
    } else {
        body->setSprite(imageName);
    }
}

void UnitEnemy::animationICESprite() {
    // Aircraft keep their normal picture when frozen; the slowing itself is set by the shot and
    // does not depend on the look.
    if (isAir) {
        animationSprite();
        return;
    }
    eng::AnimatedSprite* body = sprite.get();
    if (!body) return;
    if (isAnimated) {
        body->stop();
        body->play(UnitName + "_ICE");
    } else {
        body->setSprite(imageName + "_ICE");
    }
}

// ---------------------------------------------------------------------------
// Damage, burning, freezing.

void UnitEnemy::SubHealthUnitEnemy(float damage) {
    // A dead or removed unit takes no more damage, so late hits in the same frame change nothing.
    // This method never removes the unit; that is left to onFrame.
    if (HealthCurrent <= EPSILON || isRemove) return;
    // A damage that is not a number would leave the unit neither alive nor
    // dead; it comes only from a faulty caller and is ignored.
    if (std::isnan(damage)) return;
    // A negative damage heals, but not past HealthFull: 95 of 100 with a damage of -10 stays at
    // 100. There is no lower limit, so a hard blow can leave HealthCurrent below 0.
    HealthCurrent = std::min(HealthCurrent - damage, HealthFull);
    if (HealthCurrent <= EPSILON) return;  // a killing blow leaves the bar alone
    UnitHealthBar* bar = progressBarHealth.get();
    if (!bar) return;
    bar->progress = HealthCurrent / HealthFull;
    bar->time = time().time() + 2.0f;
    if (!bar->node().activeSelf()) bar->node().setActive(true);
    bar->node().sendMessage("ShowProgress");
}

// Counts one update of burning and tells whether it does damage. A shot that sets flameTime and
// flameTimeCounter to 3 burns twice: 3 to 2 and 2 to 1 return true, then 1 to 0 puts out the flame
// and returns false.
bool UnitEnemy::flameTowerDamage() {
    if (flameTimeCounter == 0) return false;
    const int was = flameTimeCounter;
    flameTimeCounter -= 1;
    if (was <= 1) {
        flameTimeCounter = 0;
        if (eng::ParticleSystem* flame = particleFlame.get(); flame && flame->isPlaying()) flame->stop();
        return false;
    }
    if (flameTimeCounter < flameTime) {
        if (eng::ParticleSystem* flame = particleFlame.get(); flame && !flame->isPlaying()) flame->play();
        return true;
    }
    return false;
}

void UnitEnemy::flameTowerStop() {
    // A counter of 0 is enough to end the burn, since flameTowerDamage returns at once on it;
    // flameTime and flameTimeDamage may keep their old values.
    flameTimeCounter = 0;
    if (eng::ParticleSystem* flame = particleFlame.get(); flame && flame->isPlaying()) flame->stop();
}

// ---------------------------------------------------------------------------
// Moving.

void UnitEnemy::updateUnitCoordinate() {
    // 1. Burn.
    if (flameTowerDamage()) {
        // Recorded before the damage, so that a unit that burns to death is treated as burnt in
        // removeUnitEnemy. It replaces the tower type left by an earlier hit.
        typeSourceUnit = gameEngine::TOWER_FLAMETHROWER;
        SubHealthUnitEnemy(flameTimeDamage);
    }
    // 2. Freeze.
    if (delayCounter != 0) {
        // Counts updates, not seconds. A counter of 3 slows two updates; the third thaws the unit
        // before its step is computed and so already runs at full speed.
        delayCounter -= 1;
        if (delayCounter < 1) {
            delayCounter = 0;
            animationSprite();
            delayFactorCurrent = 1.0f;
        }
    }
    // 3. This frame's step.
    Velosity = MaxVelosity * delayFactorCurrent * time().deltaTime();

    // 4. A reached target gives way to the next lane points.
    const int count = static_cast<int>(controlPoints.size());
    // Velosity is now this frame's distance in points, so the test asks whether the target can be
    // reached within this step.
    if (eng::Vec2::distance(centerFloat, TargetCoordinateFloat) <= Velosity) {
        counterAir += 1;
        if (counterAir >= count) {
            centerFloat = TargetCoordinateFloat;
            // Arrival counts as an end without a kill: it costs the player and brings no score or
            // money. The return is needed because the unit is already removed.
            removeUnitEnemy(false);
            return;
        }
        float sum = 0.0f;
        while (counterAir < count) {
            TargetCoordinateFloat = controlPoints[static_cast<std::size_t>(counterAir)];
            counterAir += 1;
            // Adds the straight distance from the unit's centre to each candidate, so points too
            // close for one step are passed over. With a step of 5 and points 2 and 4 away, the
            // sum goes 2, then 6, and the second becomes the target. If the lane runs out first,
            // its last point stays the target.
            sum += eng::Vec2::distance(centerFloat, TargetCoordinateFloat);
            if (sum > Velosity) break;
        }
    }

    // 5. Smoke and blood as health runs low.
    const float a = HealthCurrent / HealthFull * 100.0f;
    eng::ParticleSystem* smoke = particleSmoke.get();
    if (a <= 60.0f && smoke && !smoke->isPlaying()) smoke->play();
    if ((UnitType == 1 || UnitType == 2) && ((a > 30.0f && a < 60.0f) || a < 30.0f)) {
        if (eng::Node* blood = BloodTrackObject.get(); blood && !blood->activeSelf()) blood->setActive(true);
    }
    // Drawn anew on each update below 30 percent health, so the smoke of a badly hit unit comes
    // unevenly.
    if (a < 30.0f && smoke) smoke->setEmissionRate(runtime().service<eng::Random>().rangeFloat(2.0f, 6.0f));

    // 6. Heading, from before the move.
    const eng::Vec2 toTarget = TargetCoordinateFloat - centerFloat;
    // After the move a unit that lands on its target would leave a zero vector and no heading, so
    // the angle is taken first.
    if (gameEngine* engine = gEngine.get()) direction = engine->GetAngel(toTarget.normalized());

    // 7. At most one step, no overshoot.
    const float dist = toTarget.magnitude();
    // The test for 0 keeps the division below from dividing by zero whatever Velosity holds. With
    // a step of 5 and a target 12 away the unit moves 5/12 of the way; with a target 3 away it
    // lands on it.
    if (dist <= Velosity || dist == 0.0f)
        centerFloat = TargetCoordinateFloat;
    else
        centerFloat = centerFloat + toTarget / dist * Velosity;
}

// ---------------------------------------------------------------------------
// Removal.

float UnitEnemy::setAutoDestructParticle() {
    // Stops the emitters from making lasting particles and returns the longest lifetime they had,
    // which is how long the particles already out may still need. The lifetime must be read before
    // it is set to 0. Emitters already due for destruction are skipped, so they do not lengthen
    // the wait.
    float longest = 0.0f;
    for (eng::ParticleSystem* ps : node().getComponentsInChildren<eng::ParticleSystem>()) {
        if (ps->node().destroyRequested()) continue;
        longest = std::max(longest, ps->startLifetime());
        ps->setStartLifetime(0.0f);
        ps->setLoop(false);
    }
    return longest;
}

// Turns the unit's own body sprite into its remains: a random frame, size and angle at depth 0.
// The upper ends of the draws are excluded, hence digits + 1: "black" with 3 gives black1 to
// black3.
void UnitEnemy::layDecal(const std::string& frameStem, int digits, int scaleLow, int scaleHigh) {
    eng::Random& random = runtime().service<eng::Random>();
    const eng::Vec3 p = node().position();
    node().setPosition({p.x, p.y, 0.0f});
    const int digit = random.rangeInt(1, digits + 1);
    if (eng::AnimatedSprite* body = sprite.get()) body->setSprite(frameStem + std::to_string(digit));
    durationFadeSprite = 2.0f;
    const gameEngine* engine = gEngine.get();
    // How long the decal stays before it fades: 8 at an FPS of 60, 4 at 30. Without an engine it
    // is 0, which onFrame takes as no fading.
    durationSprite = (engine ? engine->FPS : 0.0f) / 60.0f * 8.0f;
    // The scale bounds are percentages with the upper one excluded: 90 and 110 give 0.90 to 1.09.
    const float s = static_cast<float>(random.rangeInt(scaleLow, scaleHigh)) / 100.0f;
    if (eng::AnimatedSprite* body = sprite.get()) body->setScale({s, s, 1.0f});
    node().setRotation(eng::Quat::fromEulerZ(static_cast<float>(random.rangeInt(0, 360))));
    timeStampSprite = time().time();
    // The node must outlast the decal and its fade, here 8 + 2 = 10 at an FPS of 60; a longer
    // particle lifetime found earlier is kept.
    MaxEnergyParticle = std::max(MaxEnergyParticle, durationSprite + durationFadeSprite);
}

void UnitEnemy::setBlackDestroy(int scaleLow, int scaleHigh) { layDecal("black", 3, scaleLow, scaleHigh); }

void UnitEnemy::setBloodDestroy(int scaleLow, int scaleHigh) {
    layDecal("Soldier_destroy_blood0", 4, scaleLow, scaleHigh);
}

// Takes true for a kill and false for an arrival. It works once per unit: isRemove is set before
// any message goes out, so a second call returns at once.
void UnitEnemy::removeUnitEnemy(bool isDestroyUnitEnemy) {
    if (isRemove) return;
    // 1.
    isRemove = true;
    // Must come before the sound and the decal, which raise this value with max; assigned later,
    // it would wipe out their time.
    MaxEnergyParticle = setAutoDestructParticle();
    eng::Runtime& rt = runtime();
    gameEngine* engine = gEngine.get();

    // 2.
    if (UnitHealthBar* bar = progressBarHealth.get()) rt.destroy(bar->node());
    if (isAir)
        if (eng::Sprite* shadow = spriteShadow.get()) rt.destroy(shadow->node());

    if (isDestroyUnitEnemy) {
        // 3. Killed.
        if (engine) {
            engine->scores = battle::wrapAdd(engine->scores, score);
            if (Explosion* ex = engine->explosion.get())
                ex->node().sendMessage("setExplosionDestroy",
                                       Explosion::EXPLOSION_DATA{centerFloat, UnitType, typeSourceUnit},
                                       eng::Send::DontRequireReceiver);
            engine->node().sendMessage("AddMoneyCount", countMoneyOnDestroy);
        }
        const DataManager* dm = engine ? engine->dataManager.get() : nullptr;
        if (SoundExplosion* sound = soundExplosion.get(); sound && dm && dm->isSound) {
            sound->playSoundExplosion(UnitType);
            // Marks that this unit has raised the engine's sound counter, so that onDestroy lowers
            // it again.
            isPlayExplosion = true;
            if (engine) engine->counterSoundExplosionUnit += 1;
            const eng::AudioSource* source = sound->sndFX.get();
            if (!source) source = sound->getComponent<eng::AudioSource>();
            // The sound belongs to the unit's own node tree, so the node has to live at least as
            // long as the clip or the sound would be cut off.
            if (source && source->clip()) MaxEnergyParticle = std::max(MaxEnergyParticle, source->clip()->length);
        }
        if (typeSourceUnit != gameEngine::TOWER_HOWITZER) {
            if (const int k = wreckCrew(UnitType); k > 0) {
                // With k = 3 the draw gives 0, 1 or 2, so about one wreck in three stays empty. A
                // kill by the howitzer skips the draw.
                const int n = rt.service<eng::Random>().rangeInt(0, k);
                if (n > 0 && engine) engine->createUnitOfUnit(*this, 1, n);
            }
        }
        // The animation must stop before the decal picture is set on the same sprite.
        if (eng::AnimatedSprite* body = sprite.get()) body->stop();
        // Changes the remains of soldiers alone: a black mark instead of blood. Vehicles leave a
        // black decal whatever killed them.
        const bool burnt = typeSourceUnit == gameEngine::TOWER_LIGHTNING ||
                           typeSourceUnit == gameEngine::TOWER_FLAMETHROWER;
        switch (UnitType) {
            case 1: burnt ? setBlackDestroy(40, 50) : setBloodDestroy(80, 90); break;
            case 2: burnt ? setBlackDestroy(50, 60) : setBloodDestroy(90, 100); break;
            case 3: case 4: case 5: case 19: case 20: case 21: setBlackDestroy(90, 110); break;
            case 6: case 7: case 8: case 9: case 22: case 23: case 24: setBlackDestroy(120, 140); break;
            case 10: case 16: case 17: case 18: setBlackDestroy(150, 180); break;
            default: break;  // aircraft leave no decal
        }
        // With no decal to show, the body goes at once, while the node stays for its particles and
        // sound.
        if (isAir)
            if (eng::AnimatedSprite* body = sprite.get()) rt.destroy(body->node());
    } else {
        // 4. Arrived.
        if (engine) engine->node().sendMessage("SubHealth", HealthDamage);
        if (eng::AnimatedSprite* body = sprite.get()) rt.destroy(body->node());
    }

    // 5.
    if (engine) engine->node().sendMessage("clearUnitEnemyArray", eng::Ref<UnitEnemy>(this));
    // The small extra keeps the node just past the longest of its effects: a decal time of 10
    // gives 10.1.
    rt.destroy(node(), MaxEnergyParticle + 0.1f);
}

// ---------------------------------------------------------------------------
// Per frame.

void UnitEnemy::placeShadow() {
    eng::Sprite* shadow = spriteShadow.get();
    if (!shadow) return;
    eng::Node& s = shadow->node();
    s.setRotation(node().rotation());
    // The shadow lies a seventh of the picture's diagonal away on both axes: 42 by 56 points has a
    // diagonal of 70, so 10 points, or 0.3125 world units at 32 points per unit. It is set as a
    // world position, so it falls to the same side however the aircraft turns.
    const float d = eng::sqrtf_exact(width * width + height * height) / 7.0f / scalePoints;
    const eng::Vec3 at = node().position();
    s.setPosition({at.x + d, at.y - d, s.position().z});
}

void UnitEnemy::onFrame() {
    const gameEngine* engine = gEngine.get();
    if (!engine) return;
    // a.
    if (engine->isPause || engine->isOptions) return;
    // b.
    const float dt = time().deltaTime();
    // A frame with no time or with more than 1 passed moves nothing, so a long stall cannot throw
    // the unit far along its lane.
    if (dt > 0.0f && dt <= 1.0f && isEnable) {
        if (!isRemove) updateUnitCoordinate();
        // Tested after the move so that burn damage from this very frame counts. A unit that has
        // just arrived has isRemove set and is not also counted as a kill.
        if (HealthCurrent <= EPSILON && !isRemove) removeUnitEnemy(true);
    }
    // c. The decal fades once its time is up.
    if (isRemove) {
        if (durationSprite != 0.0f && time().time() - timeStampSprite >= durationSprite) {
            // Falls by a fixed amount per frame, not by time: going from 1 to 0 takes 100 frames.
            alphaSprite -= 0.01f;
            if (eng::AnimatedSprite* body = sprite.get()) body->setColor({1.0f, 1.0f, 1.0f, alphaSprite});
        }
        // Leaving here keeps the decal's depth and random angle, which the lines below would
        // overwrite with those of a living unit.
        return;
    }
    if (!isEnable) return;
    // d.
    setRotationFromDirection();
    node().setPosition({centerFloat.x / scalePoints, centerFloat.y / scalePoints, zLayer});
    if (isAir) placeShadow();
    // Catches a unit that died while the time test above skipped its update.
    if (HealthCurrent <= EPSILON) removeUnitEnemy(true);
}

void UnitEnemy::onDestroy() {
    if (!isPlayExplosion) return;
    // The restart zeroes the counter while earlier dead units still live
    // out their decals; the count never goes below 0, so the cap holds.
    if (gameEngine* engine = gEngine.get(); engine && engine->counterSoundExplosionUnit > 0)
        engine->counterSoundExplosionUnit -= 1;
}
