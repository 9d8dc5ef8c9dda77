#pragma once
// The battle's explosions, on the engine object: every killed unit and every
// projectile impact sends its explosion record here ("setExplosionDestroy"),
// and this component turns it into a splash, a blood decal or a particle
// explosion sized by unit type and by the measured frame rate, counting unit
// explosions for the camera shake. It also makes the smoke of a sold tower.
//
// Everything it creates is a child of the engine object and removes itself
// when its own clip, timer or effect ends.

#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"

class gameEngine;

class Explosion : public eng::Component {
public:
    // The explosion event. A killed unit sends {its centre, its type, the
    // tower type that killed it}; a projectile sends {its centre, its tower
    // type, the same type again}: equal types mean an impact.
    struct EXPLOSION_DATA {
        eng::Vec2 position;  // points
        int typeOfUnit = 0;
        int typeOfTower = 0;
    };

    // Explosion kinds; 1, 3, 7 and 8 are made.
    static constexpr int TYPE_EXPLOSION_MISSILE = 1;
    static constexpr int TYPE_EXPLOSION_UNIT_ENEMY_AIR = 2;
    static constexpr int TYPE_EXPLOSION_UNIT_ENEMY = 3;
    static constexpr int TYPE_EXPLOSION_TOWER = 4;
    static constexpr int TYPE_EXPLOSION_WEAPON_GUN = 5;
    static constexpr int TYPE_EXPLOSION_WEAPON_UNIT_TYPE_1 = 6;
    static constexpr int TYPE_EXPLOSION_HOWITZER = 7;
    static constexpr int TYPE_EXPLOSION_SMOKE = 8;

    // Below this measured frame rate a unit's death makes no effects at all.
    static constexpr float MIN_FPS_FOR_EFFECTS = 9.0f;
    // Depth of every effect.
    static constexpr float EFFECT_DEPTH = -8.0f;

    // The controller on the same object and its points per world unit.
    eng::Ref<gameEngine> gEngine;
    float scalePoints = 32.0f;

    // Templates set on the engine object (scene content).
    eng::Template SpriteEffectPrefab;              // SpriteEffect, tag "SpriteEffect"
    std::vector<eng::Template> BloodDecalPrefabs;  // one drawn at random per blood splash
    eng::Template ExplosionMissilePrefab;          // carry the explosion effect
    eng::Template ExplosionHowitzerPrefab;
    eng::Template ExplosionUnitPrefab;
    eng::Template ExplosionSmokePrefab;            // no component needed

    // Receiver of "setExplosionDestroy" (senders require no receiver).
    void setExplosionDestroy(EXPLOSION_DATA data);
    // One explosion of a kind at a point (points); cTime has no effect.
    void createParticleExplosion(eng::Vec2 position, float cTime, int iType, float szExplosion);
    void ExplodeMISSILE(eng::Vec2 position, float szExplosion);
    void ExplodeHOWITZER(eng::Vec2 position, float szExplosion);
    void ExplodeUnits(eng::Vec2 position, float szExplosion);

    // Size factor of a unit type's explosion (0 for types without one).
    static float unitExplosionFactor(int unitType);

    ENG_MESSAGES(ENG_ON(Explosion, setExplosionDestroy))

    void onStart() override;

private:
    gameEngine* engine();
    eng::Node& createEffect(const eng::Template& tpl, eng::Vec2 position);
    void explodeWith(const eng::Template& tpl, eng::Vec2 position, float szExplosion);
};
