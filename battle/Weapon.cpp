/*
 * Flies one projectile from launch to clean-up. onCreate collects the components, onStart copies
 * the tower's values, and onFrame then moves the projectile through WeaponUpdate until impact sets
 * isRemove. From then on onFrame calls removeWeapon, which hands on the effects once and schedules
 * the destroy. Two pieces of shared state must balance: the damage reserved on the target unit and
 * the controller's sound counters, both settled at the latest in onDestroy.
 */
#include "battle/Weapon.h"

#include <algorithm>
#include <limits>

#include "battle/Explosion.h"
#include "battle/SoundExplosion.h"
#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"

namespace {

// No unit has this number: unit numbers start at 1.
constexpr int kNoUnit = std::numeric_limits<int>::min();

void lowerCounter(int& counter) {
    // A restart zeroes the counters before the old projectiles are gone;
    // their late decrements must not push the count below zero (which
    // would let more sounds overlap than the caps allow).
    if (counter > 0) counter -= 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up.

void Weapon::onCreate() {
    // The emitters are later addressed by position, so the template must hold the flame emitter
    // before the smoke emitter to match PARTICLE_FLAME and PARTICLE_SMOKE.
    sprite = node().getComponentInChildren<eng::Sprite>(true);
    particleEffect.clear();
    for (eng::ParticleSystem* p : node().getComponentsInChildren<eng::ParticleSystem>(true))
        particleEffect.emplace_back(p);
    sndFX = getComponent<eng::AudioSource>();
}

bool Weapon::soundOn() const {
    const gameEngine* engine = gEngine.get();
    const DataManager* dm = engine ? engine->dataManager.get() : nullptr;
    // Without a controller or a data manager the answer is no sound.
    return dm && dm->isSound;
}

eng::ParticleSystem* Weapon::emitter(int index) const {
    if (index < 0 || index >= static_cast<int>(particleEffect.size())) return nullptr;
    eng::ParticleSystem* p = particleEffect[static_cast<std::size_t>(index)].get();
    // An emitter already marked for destruction counts as absent. Callers must test for null,
    // since a mortar shell gives up its emitters in onStart.
    return p && !p->node().destroyRequested() ? p : nullptr;
}

eng::AudioClipRef Weapon::pickLaunchClip() {
    eng::Random& random = runtime().service<eng::Random>();
    if (typeSourceUnit == Tower::TOWER_HOWITZER) {
        const eng::AudioClipRef* clips[] = {&Howitzer1, &Howitzer2, &Howitzer3, &Howitzer4};
        // The upper bound is exclusive, so 0 to 3 index the four clips; both bounds must follow
        // the array sizes.
        return *clips[random.rangeInt(0, 4)];
    }
    const eng::AudioClipRef* clips[] = {&Rocket_launch_01, &Rocket_launch_02, &Rocket_launch_03, &Rocket_launch_04,
                                        &Rocket_launch_05};
    return *clips[random.rangeInt(0, 5)];
}

void Weapon::onStart() {
    // 1. The controller: the firing tower's parent.
    Tower* from = tower.get();
    if (from) gEngine = from->gEngine;
    // Fallback when the tower is gone or has no controller: the projectile is a child of the
    // tower, so its grandparent is where the controller sits.
    if (!gEngine && node().parent() && node().parent()->parent())
        gEngine = node().parent()->parent()->getComponent<gameEngine>();
    if (gameEngine* engine = gEngine.get()) scalePoints = engine->scalePoints;

    // 2. The tower's values at launch.
    if (from) {
        typeSourceUnit = from->UnitType;
        VelosityMax = Velosity = from->WeaponVelosity;
        FireRadius = from->FireRadiusWeapon;
        Power = from->PowerCurrent;
        PowerRadius = from->PowerRadius;
    }
    isRemove = isDestroy = false;

    // 3. Look, place and heading.
    if (from)
        if (eng::Sprite* s = sprite.get()) s->setSprite(from->weaponImageName);
    // Needed before placeSelf, which turns the sprite by this angle.
    if (const gameEngine* engine = gEngine.get())
        direction = engine->GetAngel(TargetCoordinateFloat - centerFloat);
    placeSelf();
    flameThrowerPosition = smokeThrowerPosition = eng::Vec3{};

    // 4. By type.
    const bool mortar = typeSourceUnit == Tower::TOWER_HOWITZER;
    const bool rocket = typeSourceUnit == Tower::TOWER_ROCKET_LAUNCHER;
    if (mortar) {
        for (const eng::Ref<eng::ParticleSystem>& p : particleEffect)
            if (p) runtime().destroy(p->node());
    } else if (rocket) {
        for (const eng::Ref<eng::ParticleSystem>& p : particleEffect)
            if (p) p->play();
    }
    // Homing is what gives a rocket its direct hit; a shell keeps its launch point of aim and does
    // damage through the splash alone.
    isHoming = rocket;

    // 5. The launch sound, under the controller's cap.
    if ((mortar || rocket) && soundOn()) {
        const eng::AudioClipRef clip = pickLaunchClip();
        gameEngine* engine = gEngine.get();
        eng::AudioSource* source = sndFX.get();
        if (source) source->setClip(clip);
        // At the cap the projectile flies silently. The flag records that this one raised the
        // counter, so onDestroy lowers it for exactly those that did.
        if (engine && engine->counterSoundFireWeapon < engine->maxCounterSoundFireWeapon) {
            if (source) source->play();
            engine->counterSoundFireWeapon += 1;
            isPlayFireWeapon = true;
        }
    }
}

// ---------------------------------------------------------------------------
// Flight.

bool Weapon::checkTarget() {
    UnitEnemy* target = unitEnemyTarget.get();
    if (target && !target->isRemove) return true;
    // TargetCoordinateFloat keeps the unit's last position, so a rocket that loses its target
    // flies on to that point and bursts there with splash only.
    unitEnemyTarget = nullptr;
    isHoming = false;
    return false;
}

void Weapon::setDirectionPosition() {
    const eng::Vec2 n = (TargetCoordinateFloat - centerFloat).normalized();
    // Offsets toward the target, in world units: 30 points at a scale of 32 are about 0.94.
    // onFrame subtracts them, which puts flame and smoke behind the projectile.
    flameThrowerPosition = eng::Vec3(n * 30.0f / scalePoints, 0.0f);
    smokeThrowerPosition = eng::Vec3(n * 50.0f / scalePoints, 0.0f);
}

void Weapon::updateWeaponCoordinate() {
    const gameEngine* engine = gEngine.get();
    // checkTarget stands first because it also clears a vanished target; with the operands
    // swapped, a projectile that is not homing would skip that.
    if (checkTarget() && isHoming) TargetCoordinateFloat = unitEnemyTarget->centerFloat;
    const float speedFactor = engine ? engine->gameSpeedFloat : 1.0f;
    // Step length for this frame: 300 points per second over 0.02 s at game speed 2 gives 12
    // points. checkWeaponTarget uses the same value as its arrival tolerance, so it must be set
    // first.
    Velosity = VelosityMax * time().deltaTime() * speedFactor;
    if (engine) direction = engine->GetAngel(TargetCoordinateFloat - centerFloat);
    if (emitter(PARTICLE_SMOKE)) setDirectionPosition();
    // Toward the target by at most one step.
    const eng::Vec2 delta = TargetCoordinateFloat - centerFloat;
    const float distance = delta.magnitude();
    // Landing exactly on the target prevents overshooting, and the zero test keeps the division
    // below away from a distance of 0.
    if (distance <= Velosity || distance == 0.0f)
        centerFloat = TargetCoordinateFloat;
    else
        centerFloat = centerFloat + delta / distance * Velosity;
}

void Weapon::checkWeaponTarget() {
    UnitEnemy* target = unitEnemyTarget.get();
    if (isHoming && target) {
        // A homing rocket ends only by hitting.
        const float reach = eng::sqrtf_exact(target->width * target->width + target->height * target->height) / 3.0f;
        if (gameEngine::getR(target->centerFloat.x, target->centerFloat.y, centerFloat.x, centerFloat.y) > reach)
            return;
        // updateWeaponCoordinate has just set this point to the unit's centre, so the splash is
        // measured from there.
        centerFloat = TargetCoordinateFloat;
    } else {
        const float r = gameEngine::getR(centerFloat.x, centerFloat.y, TargetCoordinateFloat.x, TargetCoordinateFloat.y);
        // Measured after the move, so this can trigger while up to one more step remains. EPSILON
        // lets an arrival at distance 0 count even when the step is 0.
        if (!(r < Velosity + EPSILON)) return;
        centerFloat = TargetCoordinateFloat;
    }
    impact();
}

void Weapon::impact() {
    gameEngine* engine = gEngine.get();
    int hitNumber = kNoUnit;
    UnitEnemy* target = unitEnemyTarget.get();
    if (isHoming && target) {
        hitNumber = target->unitNumber;
        target->typeSourceUnit = typeSourceUnit;
        // The reservation made at launch (the launch power, which Power
        // copied) is released.
        target->weaponPowerWarning -= reservedPower;
        // Zeroed so that releaseReservation in onDestroy does not subtract the same amount a
        // second time.
        reservedPower = 0.0f;
        target->node().sendMessage("SubHealthUnitEnemy", Power);
    }
    if (FireRadius != 0.0f && engine) {
        // The count in use is read again each time round: a unit killed
        // here may release others into new slots, which the splash reaches.
        for (std::size_t i = 0; i < engine->groundSlotsInUse; ++i) {
            const eng::Ref<UnitEnemy>& slot = engine->arrayUnitEnemy[i];
            if (!gameEngine::slotHolds(slot)) continue;
            UnitEnemy& unit = *slot;
            // Splash spares air units and the unit hit directly, which has already taken the full
            // Power.
            if (unit.isAir || unit.unitNumber == hitNumber || unit.isRemove) continue;
            // Units that the damage already reserved on them will finish off are passed over.
            if (unit.HealthCurrent - unit.weaponPowerWarning < EPSILON) continue;
            const float d = gameEngine::getR(centerFloat.x, centerFloat.y, unit.centerFloat.x, unit.centerFloat.y);
            if (d < FireRadius) {
                unit.typeSourceUnit = typeSourceUnit;
                // Damage falls off linearly with distance: Power 100 and PowerRadius 50 give 80 at
                // 10 points. FireRadius decides who is reached, PowerRadius how fast the damage
                // drops.
                unit.node().sendMessage("SubHealthUnitEnemy", Power * (PowerRadius - d) / PowerRadius);
            }
        }
    }
    unitEnemyTarget = nullptr;
    // Ends the flight. onFrame no longer places the projectile once this is set, hence the last
    // placeSelf here.
    isRemove = true;
    placeSelf();
}

void Weapon::WeaponUpdate() {
    updateWeaponCoordinate();
    checkWeaponTarget();
}

void Weapon::placeSelf() {
    node().setPosition({centerFloat.x / scalePoints, centerFloat.y / scalePoints, FLIGHT_DEPTH});
    // The angle is in radians while the rotation takes degrees; the half turn is added for every
    // projectile.
    node().setRotation(eng::Quat::fromEulerZ(180.0f + direction * RAD_TO_DEG));
}

// ---------------------------------------------------------------------------
// After the impact.

float Weapon::setAutoDestructParticle() {
    float longest = 0.0f;
    for (const eng::Ref<eng::ParticleSystem>& ref : particleEffect) {
        eng::ParticleSystem* p = ref.get();
        if (!p || p->node().destroyRequested()) continue;
        // Read before the next line sets the lifetime to 0, otherwise the wait for the emitters
        // would be lost.
        longest = std::max(longest, p->startLifetime());
        p->setStartLifetime(0.0f);
        p->stop();
    }
    return longest;
}

void Weapon::setBlackDestroy(int minScale, int maxScaleExclusive) {
    eng::Random& random = runtime().service<eng::Random>();
    const gameEngine* engine = gEngine.get();
    // Percent to factor: bounds 180 and 230 give 1.80 to 2.29, as the upper bound is exclusive.
    const float scale = static_cast<float>(random.rangeInt(minScale, maxScaleExclusive)) / 100.0f;
    const eng::Vec3 at = node().position();
    // Moves the crater from flight depth to depth 0. It stays there because placeSelf is not
    // called after the impact.
    node().setPosition({at.x, at.y, 0.0f});
    if (eng::Sprite* s = sprite.get()) {
        s->setSprite("black" + std::to_string(random.rangeInt(1, 4)));
        s->setScale({scale, scale, 1.0f});
    }
    durationFadeSprite = 2.0f;
    // Seconds before the fade begins: 8 at an FPS value of 60, 4 at 30. Without a controller it is
    // 0, which onFrame takes as no crater to fade.
    durationSprite = (engine ? engine->FPS : 0.0f) / 60.0f * 8.0f;
    node().setRotation(eng::Quat::fromEulerZ(static_cast<float>(random.rangeInt(0, 360))));
    timeStampSprite = time().time();
    MaxEnergyParticle = std::max(MaxEnergyParticle, durationSprite + durationFadeSprite);
}

void Weapon::removeWeapon() {
    // onFrame calls this every frame after the impact, so everything below must run once only.
    if (isDestroy) return;
    isDestroy = true;
    gameEngine* engine = gEngine.get();

    // Equal types tell the explosions this is an impact.
    if (engine)
        if (Explosion* explosion = engine->explosion.get())
            explosion->node().sendMessage("setExplosionDestroy",
                                          Explosion::EXPLOSION_DATA{centerFloat, typeSourceUnit, typeSourceUnit},
                                          eng::Send::DontRequireReceiver);

    // A plain assignment, so it has to come before the sound and crater steps, which only raise
    // the value.
    MaxEnergyParticle = setAutoDestructParticle();
    if (const eng::AudioSource* source = sndFX.get(); source && source->clip())
        MaxEnergyParticle = std::max(MaxEnergyParticle, source->clip()->length);

    if (soundOn()) {
        if (SoundExplosion* sound = node().getComponentInChildren<SoundExplosion>()) {
            sound->node().sendMessage("playSoundExplosion", typeSourceUnit);
            if (engine) engine->counterSoundExplosionWeapon += 1;
            isPlayExplosionWeapon = true;
        }
    }

    if (typeSourceUnit == Tower::TOWER_HOWITZER) {
        setBlackDestroy(180, 230);
    } else if (eng::Sprite* s = sprite.get()) {
        // A sprite on a child object can be destroyed, but one on the projectile's own object is
        // just hidden, since destroying that object now would cut off its sound and particles.
        if (&s->node() != &node())
            runtime().destroy(s->node());
        else
            s->setEnabled(false);
    }
    // The longest of particles, clip and crater decides. A crater of 8 + 2 seconds keeps the
    // object for 10.1 seconds unless something else lasts longer.
    runtime().destroy(node(), MaxEnergyParticle + 0.1f);
}

void Weapon::releaseReservation() {
    // Does nothing after a direct hit, because impact has already zeroed the amount. If the target
    // is gone, the amount is just dropped.
    if (reservedPower == 0.0f) return;
    if (UnitEnemy* target = unitEnemyTarget.get()) target->weaponPowerWarning -= reservedPower;
    reservedPower = 0.0f;
}

// ---------------------------------------------------------------------------
// Every frame.

void Weapon::onFrame() {
    const gameEngine* engine = gEngine.get();
    const float dt = time().deltaTime();
    const bool halted = engine && (engine->isPause || engine->isOptions);
    // Frames of zero length or longer than a second do not move the projectile, so a long stall
    // cannot turn into one huge step.
    if (!isRemove && dt > 0.0f && dt <= 1.0f && !halted) WeaponUpdate();

    // Tested again because WeaponUpdate may have just set it; the impact is then handed on in the
    // same frame.
    if (!isRemove) {
        placeSelf();
        const eng::Vec3 at = node().position();
        if (eng::ParticleSystem* smoke = emitter(PARTICLE_SMOKE)) smoke->node().setPosition(at - smokeThrowerPosition);
        if (eng::ParticleSystem* flame = emitter(PARTICLE_FLAME)) flame->node().setPosition(at - flameThrowerPosition);
        return;
    }
    removeWeapon();
    // The crater fades, also while the game is paused.
    if (durationSprite != 0.0f && time().time() - timeStampSprite >= durationSprite) {
        // The fade goes by frames, not by time: 100 frames take the alpha from 1 to 0. Rockets
        // skip it because their durationSprite stays 0.
        alphaSprite -= 0.01f;
        if (eng::Sprite* s = sprite.get()) s->setColor({1.0f, 1.0f, 1.0f, alphaSprite});
    }
}

void Weapon::onDestroy() {
    // Gone before it hit (its tower sold, the level restarted): the unit it
    // was aimed at is no longer counted as doomed by this rocket.
    releaseReservation();
    if (gameEngine* engine = gEngine.get()) {
        if (isPlayFireWeapon) lowerCounter(engine->counterSoundFireWeapon);
        if (isPlayExplosionWeapon) lowerCounter(engine->counterSoundExplosionWeapon);
    }
}
