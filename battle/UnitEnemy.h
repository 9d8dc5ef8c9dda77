#pragma once
// One enemy unit on the map: a soldier, a vehicle, a walking machine, an
// aircraft or a boss, on an object made from the controller's unit template
// (tag "UnitEnemy") as a child of the engine object.
//
// The spawner sets its type, number, road and lane and calls Init. From then
// on the unit moves every rendered frame along its lane, counts its freezing
// and burning down once per frame, takes damage from towers and projectiles
// ("SubHealthUnitEnemy"), and ends either killed (score and money to the
// controller, an explosion, a death sound, maybe soldiers from the wreck, a
// decal) or arrived at its lane's end (the player loses health). Either way
// it frees its slot and its object goes once its particles, sound and decal
// have run out.
//
// Positions are points on the 2048 by 1536 map, y up; the object sits at
// points / scalePoints.

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/particles.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class gameEngine;
class LevelData;
class SoundExplosion;
class UnitHealthBar;

class UnitEnemy : public eng::Component {
public:
    static constexpr float GLOBAL_VELOSITY = 25.0f;
    // The speed a unit of `type` (1 to 24) walks at on the map of `level`
    // when nothing slows it, in points per second of game time.
    static float topSpeedOf(const LevelData& level, int type);
    // The health a unit of `type` comes with on the map of `level` at the
    // difficulty value `difficulty` (no damage ever raises it).
    static float fullHealthOf(const LevelData& level, int type, float difficulty);

    // Identity, set by the spawner before Init.
    int UnitType = 0;            // 1 to 24
    int unitNumber = 0;          // running number; part of the object's name
    int selectedPath = 0;        // road, 0 the air road
    int selectedPathRandom = 0;  // lane 0 to 3

    // From the unit-type table.
    std::string UnitName;        // animation clip
    std::string imageName;       // sprite frame
    bool isAnimated = false;
    bool isAir = false;
    float width = 0.0f;          // points
    float height = 0.0f;

    float HealthFull = 0.0f;
    float HealthCurrent = 0.0f;  // dead when at most EPSILON
    float EPSILON = 0.0001f;
    int HealthDamage = 0;        // health the player loses on arrival
    int score = 0;               // added to the controller's scores on a kill
    int countMoneyOnDestroy = 0; // money paid on a kill

    float MaxVelosity = 0.0f;        // points per second of game time
    float Velosity = 0.0f;           // after Init MaxVelosity; then last frame's step
    float delayFactorCurrent = 1.0f; // speed factor, below 1 while frozen
    int delayCounter = 0;            // frames of freezing left
    int flameTime = 0;               // burn length, frames
    int flameTimeCounter = 0;        // frames of burning left
    float flameTimeDamage = 0.0f;    // damage per burning frame
    int typeSourceUnit = 0;          // tower type of the last damage source
    float weaponPowerWarning = 0.0f; // power of rockets in flight toward it
    float weightCoefficientOfDamage = 0.0f;  // lightning damage weight
    float randDamage = 0.0f;         // starting damage taken by Init

    std::vector<eng::Vec2> controlPoints;  // the lane's points
    int counterAir = 0;              // next lane point to take as target
    int counter = 0;                 // copied to released soldiers; nothing reads it
    eng::Vec2 centerFloat;           // position, points
    eng::Vec2 TargetCoordinateFloat; // point heading for
    float direction = 0.0f;          // sprite angle, radians
    float zLayer = -1.0f;            // -1 ground, -7 air

    bool isEnable = false;           // Init has run
    bool isRemove = false;           // removal has started
    bool isDelete = false;           // never set by the unit; the saved battle skips such units
    bool isPlayExplosion = false;    // this unit raised the unit-explosion sound counter
    float MaxEnergyParticle = 0.0f;  // seconds the object lives on after removal

    // Decal timing (seconds of game time) and alpha.
    float durationSprite = 0.0f;
    float durationFadeSprite = 0.0f;
    float timeStampSprite = 0.0f;
    float alphaSprite = 1.0f;

    eng::Ref<gameEngine> gEngine;
    eng::Ref<LevelData> levelData;
    float scalePoints = 32.0f;

    // Parts on the template.
    eng::Ref<eng::AnimatedSprite> sprite;       // the body
    eng::Ref<eng::Sprite> spriteShadow;         // an air unit's shadow
    eng::Ref<UnitHealthBar> progressBarHealth;  // the health bar child
    eng::Ref<eng::ParticleSystem> particleFlame;
    eng::Ref<eng::ParticleSystem> particleSmoke;
    eng::Ref<SoundExplosion> soundExplosion;    // the sound child
    // Trail templates.
    eng::Template wheelTrackPrefab;
    eng::Template tankTrackPrefab;
    eng::Template contrailPrefab;
    eng::Template bloodTrackPrefab;
    // Made at Init.
    eng::Ref<eng::ParticleSystem> trackLeft;
    eng::Ref<eng::ParticleSystem> trackRight;
    eng::NodeRef BloodTrackObject;

    // Template part names the unit finds among its children.
    static constexpr const char* kBodyName = "Body";
    static constexpr const char* kShadowName = "Shadow";
    static constexpr const char* kFlameName = "Flame";
    static constexpr const char* kSmokeName = "Smoke";

    // Set-up by the spawner, once.
    void Init();
    // Damage (negative heals, never above full); also "SubHealthUnitEnemy".
    void SubHealthUnitEnemy(float damage);
    // Killed (true) or arrived (false); once only.
    void removeUnitEnemy(bool isDestroyUnitEnemy);
    void animationSprite();
    void animationICESprite();
    // One frame of the burn countdown; true while it deals damage.
    bool flameTowerDamage();
    void flameTowerStop();
    // The per-frame mover.
    void updateUnitCoordinate();
    // Lets every emitter run out; the longest start lifetime it had.
    float setAutoDestructParticle();
    // Lay the decal: the body becomes a black or a blood stain whose scale
    // is an integer from scaleLow to scaleHigh - 1, over 100.
    void setBlackDestroy(int scaleLow, int scaleHigh);
    void setBloodDestroy(int scaleLow, int scaleHigh);

    ENG_MESSAGES(ENG_ON(UnitEnemy, SubHealthUnitEnemy))

    void onFrame() override;
    void onDestroy() override;

private:
    void findParts();
    void setRotationFromDirection();
    void placeShadow();
    void makeTrails();
    void layDecal(const std::string& frameStem, int digits, int scaleLow, int scaleHigh);
};
