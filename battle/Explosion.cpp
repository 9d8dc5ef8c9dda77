/*
 * Splits explosion records into two paths: equal types are projectile impacts and go straight to
 * createParticleExplosion, while unit deaths first pass a frame-rate gate and then become a sprite
 * splash or a particle burst. New nodes come from createEffect, which relies on the scale that
 * engine() copied from the controller. Missile, howitzer and unit bursts all end in explodeWith,
 * which multiplies the template's own size by the requested factor.
 */
#include "battle/Explosion.h"

#include "battle/SpriteEffect.h"
#include "battle/gameEngine.h"
#include "platform/particles.h"
#include "platform/random.h"

void Explosion::onStart() { engine(); }

// Looks the controller up while the reference is empty and copies scalePoints at that moment
// alone; without a controller it returns null and the scale stays as it was.
gameEngine* Explosion::engine() {
    if (!gEngine) {
        gEngine = getComponent<gameEngine>();
        if (gameEngine* e = gEngine.get()) scalePoints = e->scalePoints;
    }
    return gEngine.get();
}

float Explosion::unitExplosionFactor(int unitType) {
    switch (unitType) {
        case 3: case 19: return 0.8f;
        case 4: case 11: case 20: return 0.9f;
        case 5: case 6: case 12: case 13: case 21: case 22: return 1.0f;
        case 7: case 23: return 1.05f;
        case 8: case 14: case 24: return 1.1f;
        case 9: return 1.15f;
        case 10: case 15: return 1.2f;
        case 16: case 17: case 18: return 1.25f;
        default: return 0.0f;
    }
}

// Uses scalePoints as last set, so engine() has to have run first. At 32 points per unit, (640,
// 320) is placed at (20, 10, -8).
eng::Node& Explosion::createEffect(const eng::Template& tpl, eng::Vec2 position) {
    return runtime().instantiate(tpl, {position.x / scalePoints, position.y / scalePoints, EFFECT_DEPTH},
                                 eng::Quat::identity(), &node());
}

void Explosion::setExplosionDestroy(EXPLOSION_DATA data) {
    gameEngine* e = engine();
    if (!e) return;
    eng::Random& random = runtime().service<eng::Random>();

    if (data.typeOfUnit == data.typeOfTower) {
        // A projectile's impact, whatever the frame rate.
        if (data.typeOfUnit == gameEngine::TOWER_HOWITZER)
            createParticleExplosion(data.position, 0.0f, TYPE_EXPLOSION_HOWITZER, random.rangeFloat(0.9f, 1.1f));
        else if (data.typeOfUnit == gameEngine::TOWER_ROCKET_LAUNCHER)
            createParticleExplosion(data.position, 0.0f, TYPE_EXPLOSION_MISSILE, random.rangeFloat(0.9f, 1.1f));
        return;
    }

    // A unit's death: no effects at all while the game runs this slowly.
    if (e->FPS < MIN_FPS_FOR_EFFECTS) return;

    if (data.typeOfUnit == 1 || data.typeOfUnit == 2) {
        if (!SpriteEffectPrefab) return;
        const bool burnt = data.typeOfTower == gameEngine::TOWER_LIGHTNING ||
                           data.typeOfTower == gameEngine::TOWER_FLAMETHROWER;
        eng::Node& splash = createEffect(SpriteEffectPrefab, data.position);
        if (SpriteEffect* effect = splash.getComponent<SpriteEffect>()) {
            effect->isAnimate = true;
            effect->animateName = burnt ? "BLACK_EXPLOSION" : "BLOOD_EXPLOSION";
        }
        // Burnt units leave no decal, and an empty list is skipped because it has no index to
        // draw.
        if (!burnt && !BloodDecalPrefabs.empty()) {
            const int i = random.rangeInt(0, static_cast<int>(BloodDecalPrefabs.size()));
            createEffect(BloodDecalPrefabs[static_cast<std::size_t>(i)], data.position);
        }
        return;
    }

    const float factor = unitExplosionFactor(data.typeOfUnit);
    // Zero is the switch's default, so unlisted types leave before the shake counter is raised.
    if (factor == 0.0f) return;
    // The rate is held between 20 and 60, so the size stays between a third of the factor and the
    // whole of it: type 9 at 30 FPS gives 1.15 * 30 / 60 = 0.575, and at 12 FPS it counts as 20
    // and gives about 0.383.
    const float fps = e->FPS < 20.0f ? 20.0f : (e->FPS > 60.0f ? 60.0f : e->FPS);
    const float size = factor * fps / 60.0f;
    e->countExplosionForSnake += 1;
    createParticleExplosion(data.position, 0.0f, TYPE_EXPLOSION_UNIT_ENEMY, size);
}

void Explosion::createParticleExplosion(eng::Vec2 position, float /*cTime*/, int iType, float szExplosion) {
    switch (iType) {
        case TYPE_EXPLOSION_MISSILE: ExplodeMISSILE(position, szExplosion); break;
        case TYPE_EXPLOSION_UNIT_ENEMY: ExplodeUnits(position, szExplosion); break;
        case TYPE_EXPLOSION_HOWITZER: ExplodeHOWITZER(position, szExplosion); break;
        case TYPE_EXPLOSION_SMOKE:
            if (ExplosionSmokePrefab) createEffect(ExplosionSmokePrefab, position);
            break;
        default: break;
    }
}

void Explosion::explodeWith(const eng::Template& tpl, eng::Vec2 position, float szExplosion) {
    // A template the scene does not set makes no explosion and no error.
    if (!tpl) return;
    eng::Node& obj = createEffect(tpl, position);
    eng::ExplosionEffect* effect = obj.getComponentInChildren<eng::ExplosionEffect>(true);
    if (!effect) return;
    const gameEngine* e = engine();
    effect->setSize(effect->size() * szExplosion);
    // Only a speed of exactly 1 gives the longer duration; another speed, or no controller, gives
    // 1.
    effect->setDuration(e && e->gameSpeedFloat == 1.0f ? 2.0f : 1.0f);
    effect->explode();
}

void Explosion::ExplodeMISSILE(eng::Vec2 position, float szExplosion) {
    explodeWith(ExplosionMissilePrefab, position, szExplosion);
}

void Explosion::ExplodeHOWITZER(eng::Vec2 position, float szExplosion) {
    explodeWith(ExplosionHowitzerPrefab, position, szExplosion);
}

void Explosion::ExplodeUnits(eng::Vec2 position, float szExplosion) {
    explodeWith(ExplosionUnitPrefab, position, szExplosion);
}
