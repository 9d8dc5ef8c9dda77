#pragma once
// One projectile in flight: a homing rocket of the rocket launcher or a
// mortar shell that flies to a fixed point.
//
// The firing tower makes it from its projectile template as a child of the
// tower object, fills in where it starts, where it goes and which unit it is
// aimed at, and lists it with the controller ("setWeaponArray"). Before its
// first frame the projectile copies the tower's values; every rendered frame
// it flies, tests for a hit or an arrival, and then deals direct and splash
// damage, hands the impact to the explosions and to its sound child, leaves
// a crater (mortar) and removes itself once its particles, sound and crater
// have run out.
//
// A rocket's damage is reserved on its target at launch (the unit's
// weaponPowerWarning) and released when it hits; a rocket destroyed before
// it hits (its tower sold, the level restarted) releases it then, so no unit
// stays counted as doomed.
//
// Positions are points; the object sits at points / scalePoints.

#include <array>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/particles.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class gameEngine;
class Tower;
class UnitEnemy;

class Weapon : public eng::Component {
public:
    static constexpr int PARTICLE_FLAME = 0;
    static constexpr int PARTICLE_SMOKE = 1;
    static constexpr float EPSILON = 0.0001f;
    static constexpr float RAD_TO_DEG = 57.29578f;
    // Depth while flying, and the depth the tower makes it at.
    static constexpr float FLIGHT_DEPTH = -7.0f;
    static constexpr float LAUNCH_DEPTH = -6.0f;

    // Set by the tower before the first frame.
    eng::Ref<Tower> tower;
    eng::Ref<UnitEnemy> unitEnemyTarget;  // cleared when it is being removed and after the impact
    eng::Vec2 centerFloat;                // the launch point, then the position
    eng::Vec2 TargetCoordinateFloat;      // the point flown to
    // What the tower reserved on its target at launch (rockets); released
    // on the hit, or when the projectile goes before it.
    float reservedPower = 0.0f;

    bool isHoming = false;  // rockets: the target point follows the unit
    int typeSourceUnit = 0; // the tower's type
    float VelosityMax = 0.0f;
    float Velosity = 0.0f;  // then the length of the last frame's step
    float FireRadius = 0.0f;  // splash radius; 0 = no splash
    float Power = 0.0f;
    float PowerRadius = 0.0f; // divisor of the splash fall-off
    float direction = 0.0f;   // sprite angle, radians
    bool isRemove = false;    // the impact has happened
    bool isDestroy = false;   // the impact is handed on and the destroy scheduled

    eng::Ref<eng::Sprite> sprite;
    std::vector<eng::Ref<eng::ParticleSystem>> particleEffect;  // flame, smoke
    eng::Vec3 flameThrowerPosition;  // world units behind the projectile
    eng::Vec3 smokeThrowerPosition;

    // Launch clips (set on the template).
    eng::AudioClipRef Rocket_launch_01, Rocket_launch_02, Rocket_launch_03, Rocket_launch_04, Rocket_launch_05;
    eng::AudioClipRef Howitzer1, Howitzer2, Howitzer3, Howitzer4;
    eng::Ref<eng::AudioSource> sndFX;  // the projectile's own source

    // Crater timing (seconds of game time).
    float durationSprite = 0.0f;
    float durationFadeSprite = 0.0f;
    float timeStampSprite = 0.0f;
    float alphaSprite = 1.0f;
    float MaxEnergyParticle = 0.0f;  // seconds the object lives on after the impact

    bool isPlayFireWeapon = false;       // this projectile raised the launch-sound counter
    bool isPlayExplosionWeapon = false;  // ... and the impact-sound counter

    eng::Ref<gameEngine> gEngine;
    float scalePoints = 32.0f;

    // The flight step of one frame.
    void WeaponUpdate();
    void updateWeaponCoordinate();
    void checkWeaponTarget();
    // The target is there and not being removed; otherwise it is cleared
    // and the projectile stops homing.
    bool checkTarget();
    void setDirectionPosition();
    // Hands the impact on and schedules the destroy (once).
    void removeWeapon();
    // Lets every remaining emitter run out; the longest start lifetime.
    float setAutoDestructParticle();
    // The mortar's crater, as a unit's black decal, scale bounds in percent.
    void setBlackDestroy(int minScale, int maxScaleExclusive);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void placeSelf();
    void impact();
    void releaseReservation();
    bool soundOn() const;
    eng::ParticleSystem* emitter(int index) const;
    eng::AudioClipRef pickLaunchClip();
};
