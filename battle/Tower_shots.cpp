// What a tower's shot does, by type: the machine gun hits at once and draws
// tracers, the rocket launcher launches the rockets of a volley one by one,
// the nitrogen tower freezes its target and the units around it, the
// lightning tower strikes its target and chains to units near it, the
// flamethrower sets its target and the units around it on fire, and the
// mortar launches a shell at the target's position.
//
// Random integers in the shots include both ends of their range.

#include <algorithm>
#include <vector>

#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/Weapon.h"
#include "battle/gameEngine.h"
#include "platform/random.h"

namespace {

bool isSoldier(const UnitEnemy& unit) { return unit.UnitType == 1 || unit.UnitType == 2; }

eng::Vec3 worldPoint(eng::Vec2 p, float scale, float depth) { return {p.x / scale, p.y / scale, depth}; }

}  // namespace

template <class F>
void Tower::forEachGroundUnit(F&& f) const {
    const gameEngine* engine = gEngine.get();
    if (!engine) return;
    // The count in use is read again each time round: a unit may come.
    for (std::size_t i = 0; i < engine->groundSlotsInUse; ++i) {
        const eng::Ref<UnitEnemy>& slot = engine->arrayUnitEnemy[i];
        if (!gameEngine::slotHolds(slot)) continue;
        if (!f(*slot)) return;
    }
}

// ---------------------------------------------------------------------------
// Shared pieces.

void Tower::startFlame() {
    if (eng::ParticleSystem* p = particleFlamethrower.get()) p->play();
    if (eng::ParticleSystem* p = particleFlamethrowerSmoke.get()) p->play();
}

void Tower::fireSound() {
    eng::AudioSource* fire = sndFire.get();
    if (!fire) return;
    if (!soundOn())
        fire->stop();
    else if (!fire->isPlaying())
        fire->play();
}

void Tower::showSpark(std::size_t index, eng::Vec2 at) {
    if (index >= spriteSparks.size()) return;
    eng::AnimatedSprite* spark = spriteSparks[index].get();
    if (!spark) return;
    spark->node().setPosition(worldPoint(at, scalePoints, -2.0f));
    spark->node().sendMessage("Stop", eng::Send::DontRequireReceiver);
    spark->node().sendMessage("Play", eng::Send::DontRequireReceiver);
}

void Tower::drawTracer(eng::LineRenderer* line, eng::Vec2 from, eng::Vec2 to) {
    if (!line) return;
    if (line->positionCount() < 2) line->setPositionCount(2);
    line->setPosition(0, worldPoint(from, scalePoints, -2.0f));
    line->setPosition(1, worldPoint(to, scalePoints, -2.0f));
    line->setEnabled(true);
}

void Tower::sendDamage(UnitEnemy& unit, float damage) { unit.node().sendMessage("SubHealthUnitEnemy", damage); }

Weapon* Tower::launchProjectile(UnitEnemy& target) {
    if (!weaponPrefab) return nullptr;
    eng::Node& shot = runtime().instantiate(weaponPrefab, {0.0f, 0.0f, Weapon::LAUNCH_DEPTH}, eng::Quat::identity(),
                                            &node());
    Weapon* weapon = shot.getComponent<Weapon>();
    if (!weapon) return nullptr;
    weapon->tower = this;
    weapon->unitEnemyTarget = target;
    weapon->TargetCoordinateFloat = target.centerFloat;
    return weapon;
}

// ---------------------------------------------------------------------------
// The shot.

void Tower::fireByType() {
    UnitEnemy* target = unitEnemyTarget.get();
    if (!target) return;
    switch (UnitType) {
        case TOWER_MACHINE_GUN: shotMachineGun(*target); break;
        case TOWER_ROCKET_LAUNCHER: shotRocketLauncher(*target); break;
        case TOWER_NITROGEN: shotNitrogen(*target); break;
        case TOWER_LIGHTNING: shotLightning(*target); break;
        case TOWER_FLAMETHROWER: shotFlamethrower(*target); break;
        case TOWER_HOWITZER: shotMortar(*target); break;
        default: break;
    }
    // A gun or a bolt falls silent on a killing shot. The rocket launcher
    // may just have dropped its target, so the type is tested first and the
    // target read only while there is one.
    if (UnitType == TOWER_MACHINE_GUN || UnitType == TOWER_LIGHTNING) {
        const UnitEnemy* after = unitEnemyTarget.get();
        if (after && after->HealthCurrent <= EPSILON)
            if (eng::AudioSource* fire = sndFire.get()) fire->stop();
    }
}

void Tower::shotMachineGun(UnitEnemy& target) {
    eng::Random& random = runtime().service<eng::Random>();
    gameEngine* engine = gEngine.get();

    target.typeSourceUnit = TOWER_MACHINE_GUN;
    sendDamage(target, PowerCurrent);
    fireSound();

    // Three shots in twenty ricochet.
    bool ricochet = false;
    if (soundOn()) {
        const int r = random.rangeIntInclusive(0, 19);
        if (r >= 1 && r <= 3) {
            ricochet = true;
            if (eng::AudioSource* fx = sndFX.get(); fx && engine) {
                const eng::AudioClipRef& clip =
                    r == 1 ? engine->SOUND_RICOCHET1 : (r == 2 ? engine->SOUND_RICOCHET2 : engine->SOUND_RICOCHET3);
                fx->setClip(clip);
                fx->play();
            }
        }
    }

    if (eng::AnimatedSprite* turret = sprite.get(); turret && !turret->isPlaying()) turret->play(animationName);

    if (isSoldier(target) && !ricochet && soundOn() && engine) {
        if (eng::AudioSource* fx = sndFX.get(); fx && !fx->isPlaying()) {
            const eng::AudioClipRef* blood[] = {&engine->SOUND_BLOOD_01, &engine->SOUND_BLOOD_02,
                                                &engine->SOUND_BLOOD_03, &engine->SOUND_BLOOD_04,
                                                &engine->SOUND_BLOOD_05, &engine->SOUND_BLOOD_06,
                                                &engine->SOUND_BLOOD_07};
            fx->setClip(*blood[random.rangeIntInclusive(0, 6)]);
            fx->play();
        }
    }

    auto jitter = [&](eng::Vec2 p) {
        const int dx = random.rangeIntInclusive(-6, 6);
        const int dy = random.rangeIntInclusive(-6, 5);
        return eng::Vec2{p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)};
    };

    if (UpgradeStage <= 0) {
        showSpark(0, jitter(target.centerFloat));
        drawTracer(lineTrace1.get(), centerFloat, target.centerFloat);
        return;
    }
    // Two barrels from stage 1.
    const eng::Vec2 u = (target.centerFloat - centerFloat).normalized();
    const eng::Vec2 n{-u.y, u.x};
    const eng::Vec2 muzzle = centerFloat + u * 30.0f;
    const eng::Vec2 a1 = muzzle + n * 20.0f;
    const eng::Vec2 a2 = muzzle - n * 20.0f;
    const eng::Vec2 hit = target.centerFloat - u * 5.0f;
    const eng::Vec2 b1 = hit + n * 20.0f;
    const eng::Vec2 b2 = hit - n * 20.0f;
    showSpark(0, jitter(b1));
    showSpark(1, jitter(b2));
    drawTracer(lineTrace1.get(), a1, b1);
    drawTracer(lineTrace2.get(), a2, b2);
}

void Tower::shotRocketLauncher(UnitEnemy& target) {
    // The volley: rockets leave a few ticks apart, then the full interval.
    if (countTimer == 0) countTimer = CountShots;
    if (countTimer > 0) {
        countTimer -= 1;
        if (countTimer > 0)
            FireCounter = static_cast<int>(static_cast<float>(FireInterval) / 1.5f / 5.0f);
    }

    Weapon* rocket = launchProjectile(target);
    target.weaponPowerWarning += PowerCurrent;  // the damage reservation
    if (rocket) rocket->reservedPower = PowerCurrent;

    const eng::Vec2 u = (target.centerFloat - centerFloat).normalized();
    const eng::Vec2 p0 = centerFloat + u * 48.0f;
    const eng::Vec2 p1 = p0 + eng::Vec2{-u.y, u.x} * 8.0f;
    const eng::Vec2 p2 = p0 + eng::Vec2{u.y, -u.x} * 8.0f;
    eng::Vec2 launch = centerFloat;
    if (UpgradeStage <= 1) {
        // Two tubes. A target on the centre gives u = 0: the rocket starts
        // at the centre.
        if (currentPipe == 0) {
            launch = p1;
            currentPipe = 1;
        } else {
            launch = p2;
            currentPipe = 0;
        }
    } else if (target.centerFloat != centerFloat) {
        // Three tubes.
        if (currentPipe == 0) {
            launch = p1;
            currentPipe = 1;
        } else if (currentPipe == 1) {
            launch = p0;
            currentPipe = 2;
        } else {
            launch = p2;
            currentPipe = 0;
        }
    }
    // (A target on the centre launches from the centre, never from the
    // template's own position at the map's corner.)
    if (rocket) rocket->centerFloat = launch;

    // Strongest and weakest are chosen again for every rocket.
    if (typeSearchTarget == TYPE_SEARCH_TARGET_STRONG || typeSearchTarget == TYPE_SEARCH_TARGET_WEAK)
        unitEnemyTarget = nullptr;

    if (rocket)
        if (gameEngine* engine = gEngine.get()) engine->node().sendMessage("setWeaponArray", eng::Ref<Weapon>(rocket));
}

void Tower::shotNitrogen(UnitEnemy& target) {
    startFlame();
    target.delayFactorCurrent = frozenVelosity;
    target.delayCounter = TimeIceFlame;
    target.animationICESprite();
    target.flameTowerStop();
    fireSound();
    const eng::Vec2 at = target.centerFloat;
    forEachGroundUnit([&](UnitEnemy& unit) {
        if (!unit.isAir && unit.flameTimeCounter == 0 && !unit.isRemove &&
            checkFireRadiusUnitTargetEx(unit.centerFloat, at, FireRadiusWeapon)) {
            unit.delayFactorCurrent = frozenVelosity;
            unit.delayCounter = TimeIceFlame;
            unit.animationICESprite();
        }
        return true;
    });
}

void Tower::shotLightning(UnitEnemy& target) {
    eng::Random& random = runtime().service<eng::Random>();
    auto jitter = [&](eng::Vec2 p) {
        const int dx = random.rangeIntInclusive(-3, 3);
        const int dy = random.rangeIntInclusive(-3, 3);
        return eng::Vec2{p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)};
    };

    const eng::Vec2 strike = jitter(target.centerFloat);
    if (random.rangeIntInclusive(0, 4) == 1) showSpark(0, strike);
    target.typeSourceUnit = TOWER_LIGHTNING;
    target.weightCoefficientOfDamage = 1.0f;

    // The chain, in slot order, to units near the target.
    // (Never more than the four bolt lines and the bolt points can show.)
    const int limit = std::min(DamageCountTargets, 4);
    std::vector<UnitEnemy*> taken;
    forEachGroundUnit([&](UnitEnemy& unit) {
        if (static_cast<int>(taken.size()) >= limit) return false;
        if (&unit == &target || unit.isRemove || unit.isAir) return true;
        const float d = gameEngine::getR(unit.centerFloat.x, unit.centerFloat.y, target.centerFloat.x,
                                         target.centerFloat.y);
        if (FireRadius >= 2.0f * d) {
            unit.weightCoefficientOfDamage = (FireRadius - d) / FireRadius;
            taken.push_back(&unit);
        }
        return true;
    });
    // One strike deals PowerCurrent in all, shared by weight.
    float sum = target.weightCoefficientOfDamage;
    for (const UnitEnemy* unit : taken) sum += unit->weightCoefficientOfDamage;
    target.weightCoefficientOfDamage /= sum;
    for (UnitEnemy* unit : taken) unit->weightCoefficientOfDamage /= sum;

    sendDamage(target, PowerCurrent * target.weightCoefficientOfDamage);
    lightningPoints[0] = centerFloat;
    lightningPoints[1] = strike;
    for (std::size_t k = 0; k < taken.size(); ++k) {
        UnitEnemy& unit = *taken[k];
        const eng::Vec2 q = jitter(unit.centerFloat);
        const eng::Vec2 r = jitter(target.centerFloat);
        unit.typeSourceUnit = TOWER_LIGHTNING;
        sendDamage(unit, PowerCurrent * unit.weightCoefficientOfDamage);
        lightningPoints[2 * k + 2] = r;
        lightningPoints[2 * k + 3] = q;
        if (random.rangeIntInclusive(0, 4) == 1) showSpark(k + 1, q);
    }
    lightningPointsCount = 2 * (1 + static_cast<int>(taken.size()));
    fireSound();

    // The main bolt with one branch, then a plain bolt to each chained unit.
    lightningDraw(lightningPoints[0], lightningPoints[1], 1, 2, lineTrace2.get());
    for (std::size_t k = 0; k < taken.size(); ++k)
        lightningDraw(lightningPoints[2 * k + 2], lightningPoints[2 * k + 3], 1, 1, bolt(3 + static_cast<int>(k)));
    const int highest = 2 + static_cast<int>(taken.size());
    for (int i = 1; i <= highest; ++i)
        if (eng::LineRenderer* l = bolt(i)) l->setEnabled(true);
}

void Tower::shotFlamethrower(UnitEnemy& target) {
    if (target.delayCounter > 0) {
        target.delayCounter = 0;
        target.animationSprite();
        target.delayFactorCurrent = 1.0f;
    }
    startFlame();
    target.flameTime = target.flameTimeCounter = TimeIceFlame;
    target.flameTimeDamage = PowerBurn;
    fireSound();
    target.typeSourceUnit = TOWER_FLAMETHROWER;
    sendDamage(target, PowerCurrent);
    const eng::Vec2 at = target.centerFloat;
    forEachGroundUnit([&](UnitEnemy& unit) {
        if (!unit.isAir && unit.flameTimeCounter == 0 && !unit.isRemove &&
            checkFireRadiusUnitTargetEx(unit.centerFloat, at, FireRadiusWeapon)) {
            if (unit.delayCounter > 0) {
                unit.delayFactorCurrent = 1.0f;
                unit.delayCounter = 0;
                unit.animationSprite();
            }
            unit.flameTime = unit.flameTimeCounter = TimeIceFlame;
            unit.flameTimeDamage = PowerCurrent;
        }
        return true;
    });
}

void Tower::shotMortar(UnitEnemy& target) {
    Weapon* shell = launchProjectile(target);
    const eng::Vec2 u = (target.centerFloat - centerFloat).normalized();
    // A target on the centre gives u = 0: the shell starts at the centre.
    if (shell) shell->centerFloat = centerFloat + u * 40.0f;
    if (eng::AnimatedSprite* turret = sprite.get()) turret->play(animationName);
    if (shell)
        if (gameEngine* engine = gEngine.get()) engine->node().sendMessage("setWeaponArray", eng::Ref<Weapon>(shell));
}
