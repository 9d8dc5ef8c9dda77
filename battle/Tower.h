#pragma once
// One placed tower: a machine gun, rocket launcher, liquid nitrogen,
// lightning, flamethrower or mortar tower, on an object made from its type's
// template (tag "Tower") as a child of the engine object.
//
// The controller creates it, sets its type and base and calls Init, which
// writes the type's statistics, finds the tower's parts among its children
// and builds its base, range rings and turret button. Once placed and paid
// (isEnable) the tower is built over a timer, then every tick it counts its
// timers, watches and searches targets by its targeting mode, turns its
// turret and fires; every frame it fades its "%" label, shows or hides its
// rings and turns its turret sprite.
//
// Radii are held doubled: a unit at distance d is in range when FireRadius
// >= 2d and FireRadiusInside < 2d. Positions are points on the 2048 by 1536
// map, y up; angles of the turret in degrees, `direction` in radians;
// durations in ticks, except freezing and burning, which units count down
// once per rendered frame.
//
// The implementation is split by concern:
//   Tower.cpp            initialisation, rings, construction and upgrades,
//                        the boost, the sale, the per-frame visuals
//   Tower_targeting.cpp  the per-tick update: timers, watch, search, turning
//   Tower_shots.cpp      what a shot does, by tower type
//   Tower_lightning.cpp  drawing a lightning bolt

#include <array>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/drawing.h"
#include "platform/math.h"
#include "platform/particles.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class gameEngine;
class UnitEnemy;
class Weapon;

class Tower : public eng::Component {
public:
    // ---------------------------------------------------------------------
    // Constants.
    static constexpr int TOWER_TYPE_BASE = 100;
    static constexpr int TOWER_MACHINE_GUN = 101;
    static constexpr int TOWER_ROCKET_LAUNCHER = 102;
    static constexpr int TOWER_NITROGEN = 103;
    static constexpr int TOWER_LIGHTNING = 104;
    static constexpr int TOWER_FLAMETHROWER = 105;
    static constexpr int TOWER_HOWITZER = 106;

    static constexpr int UPGRADE_STATUS_FREE = 0;
    static constexpr int UPGRADE_STATUS_BEGIN = 1;    // paid; the timer starts next tick
    static constexpr int UPGRADE_STATUS_PROCESS = 2;  // the timer runs

    static constexpr int TYPE_SEARCH_TARGET_DISTANCE = 1;  // nearest (the default)
    static constexpr int TYPE_SEARCH_TARGET_STRONG = 2;
    static constexpr int TYPE_SEARCH_TARGET_WEAK = 3;

    static constexpr float MAX_SPEED_ANGLE_STEP_TOWER_ROTATION = 5.0f;  // degrees per tick
    static constexpr float TOWER_SPY_RADIUS_COEFF = 1.5f;
    static constexpr int TIME_FLAME_NOT_FOUND_TARGET = 40;
    static constexpr float COEFFICIENT_SALE = 0.7f;
    static constexpr float RAD_TO_DEG = 57.29578f;
    static constexpr float EPSILON = 0.0001f;
    static constexpr int MAX_LIGHTNING_POINTS = 10;
    // The boost: its recharge and its length in ticks, and what it does to
    // the freezing and burning a shot gives.
    static constexpr int BOOST_RECHARGE_TICKS = 3000;
    static constexpr int BOOST_TICKS = 200;
    static constexpr int BOOST_FREEZE_FACTOR = 4;
    // Each upgrade doubles the nitrogen tower's freezing and slows the frozen
    // more (its speed factor divided by 1.1).
    static constexpr int UPGRADE_FREEZE_FACTOR = 2;
    static constexpr float UPGRADE_SLOW_DIVISOR = 1.1f;
    // The last stage a tower reaches (MaxUpgradeValue), from stage 0 once built.
    static constexpr int MAX_UPGRADE_STAGE = 4;
    // The rocket launcher's largest volley, and its launch tubes.
    static constexpr int MAX_VOLLEY = 6;
    static constexpr int LAUNCH_TUBES = 3;
    // Lines holding a bolt have this many points; tracers two.
    static constexpr int LIGHTNING_LINE_POINTS = 65;

    // ---------------------------------------------------------------------
    // Links and parts.
    eng::Ref<gameEngine> gEngine;  // on the parent object, taken by Init
    float scalePoints = 32.0f;     // copied from it

    std::vector<eng::Template> mountPrefab;  // tower bases (editor)
    int mountNumberPrefab = 0;               // index into it, from the level record
    eng::NodeRef spriteMount;                // the base made from it
    eng::Template weaponPrefab;              // projectile of the rocket launcher and the mortar (editor)

    eng::Ref<eng::AnimatedSprite> sprite;    // the turret
    eng::NodeRef myTransform;                // its object
    std::vector<eng::Ref<eng::AnimatedSprite>> spriteSparks;  // 2 (machine gun) or 5 (lightning)

    // Tracers of the machine gun (1 and 2), bolts of the lightning tower (1 to 6).
    eng::Ref<eng::LineRenderer> lineTrace1, lineTrace2, lineTrace3, lineTrace4, lineTrace5, lineTrace6;
    // The range ring, the mortar's inner (minimum-range) ring, the footprint ring.
    eng::Ref<eng::LineRenderer> radarLine, radarLineInside, radarLineBase;
    // Ring colours the placement test passes to setTowerRadiusColor.
    eng::Color radarSuccess{160.0f / 255.0f, 160.0f / 255.0f, 190.0f / 255.0f, 1.0f};
    eng::Color radarError{200.0f / 255.0f, 60.0f / 255.0f, 60.0f / 255.0f, 1.0f};
    float phase_step = 0.01750191f;  // radians between ring vertices

    eng::Ref<eng::TextMesh> labelUpgradeStatus;  // the "%" label
    float labelUpgradeStatusAlpha = 1.0f;

    eng::Ref<eng::AudioSource> sndFire;  // first source: the looping fire sound
    eng::Ref<eng::AudioSource> sndFX;    // second source: one-shot hit sounds
    eng::AudioClipRef SOUND_TOWER_FIRE;  // editor

    eng::Ref<eng::ParticleSystem> particleFlamethrower;       // nitrogen spray or flame
    eng::Ref<eng::ParticleSystem> particleFlamethrowerSmoke;  // the flame's smoke
    // The base's effects: 0 to 2 show the boost ready, 3 to 5 running.
    std::array<eng::Ref<eng::ParticleSystem>, 6> progressCircleEffect{};

    // ---------------------------------------------------------------------
    // State flags.
    bool isEnable = false;        // placed and paid (the controller sets it)
    bool isInitComplete = false;  // Init has run
    bool isDelete = false;        // sold: no more per-frame or per-tick work
    bool isRemove = false;        // the sale has run
    bool isShowRadius = true;     // show the range rings
    int isUpgrade = UPGRADE_STATUS_FREE;

    // ---------------------------------------------------------------------
    // Identity and statistics.
    int UnitType = 0;  // 101 to 106, set by the controller before Init
    std::string UnitName;
    eng::Vec2 centerFloat;  // the tower centre, points
    int Price = 0;          // paid so far
    int PriceUpgrade = 0;   // the next upgrade's price
    float baseRadius = 0.0f;  // footprint radius, points
    float FireRadius = 0.0f;
    float FireRadiusInside = 0.0f;
    float FireRadiusWeapon = 0.0f;
    int FireInterval = 0;     // fires at most every FireInterval + 1 ticks
    float PowerFull = 0.0f;
    float PowerCurrent = 0.0f;  // damage of one shot (PowerFull but during the boost)
    float PowerRadius = 0.0f;   // splash value handed to the projectile
    float WeaponVelosity = 0.0f;  // projectile speed, points per second
    float accelerationTowerRotation = 0.0f;  // degrees per tick per tick
    float PowerBurn = 0.0f;       // burn damage per unit frame given to the target
    float frozenVelosity = 0.0f;  // speed factor of a frozen unit
    int DamageCountTargets = 0;   // extra units a bolt may chain to
    int TimeIceFlame = 0;         // freeze or burn length, unit frames
    int CountShots = 0;           // rockets per volley
    int PowerView = 0;            // power shown by the tower panel
    int UpgradeStage = -1;        // -1 until built, then 0 to MaxUpgradeValue
    int MaxUpgradeValue = MAX_UPGRADE_STAGE;
    std::string animationName;    // turret firing clip
    std::string towerMountName;   // base sprite stem
    std::string towerName;        // turret sprite stem
    std::string weaponImageName;  // projectile sprite

    // ---------------------------------------------------------------------
    // Timers.
    int maxUpdateProgress = 0;  // length of the running construction or upgrade
    int counterUpdateProgress = 0;
    int MaxCounterAbilityProgress = BOOST_RECHARGE_TICKS;  // boost recharge
    int counterAbilityProgress = BOOST_RECHARGE_TICKS;     // recharge left
    int MaxCounterAbility = BOOST_TICKS;                   // boost length
    int counterAbility = 0;                // boost left
    bool isEnableAbility = false;          // the boost runs
    int FireInterval_SAVE = 0;             // what the boost changed, for its end
    int TimeIceFlame_SAVE = 0;
    float PowerCurrent__SAVE = 0.0f;

    // ---------------------------------------------------------------------
    // Targeting and turning.
    eng::Ref<UnitEnemy> unitEnemyTarget;
    int typeSearchTarget = TYPE_SEARCH_TARGET_DISTANCE;
    bool isBusy = false;              // a target was taken; waiting for the fire counter
    bool isRotate = false;            // turning toward a newly taken target
    bool isRotateHideTarget = true;   // false while a spy search finds nothing
    bool isNextTarget = false;        // the weak mode's one re-pick is made
    float direction = 0.0f;           // radians, facing the target
    float angleTower = 0.0f;          // degrees, the goal of a turn
    float spriteAngleTower = 0.0f;    // degrees, the turret now
    float angleVelosity = 0.0f;       // degrees per tick
    int FireCounter = 0;              // ticks before the tower may fire again
    int FireCounterWait = 0;          // idle searches before a broken volley resets
    int countTimer = 0;               // rockets left in the volley
    int currentPipe = 0;              // the next rocket's launch tube
    int flameCounterTarget = 0;       // idle searches before the spray or flame stops
    std::array<eng::Vec2, MAX_LIGHTNING_POINTS> lightningPoints{};
    int lightningPointsCount = 0;

    // Lightning drawing, set at the start of every bolt.
    int COUNT_NODES_POINT = 1;
    int COUNT_LEVEL_LIGHTNING = 6;
    int LENGTH_LIGHTNING = 64;
    int MAX_LENGTH_LIGHTNING = 64;
    int MAX_WIDTH_LIGHTNING = 40;

    // =====================================================================
    // Model (Tower.cpp).

    // Initialises everything; the controller calls it right after it made
    // the tower and set UnitType and mountNumberPrefab.
    void Init();
    void setTowerRadius();
    void setTowerBaseRadius();
    void setTowerRadiusColor(eng::Color color);
    // Start and advance the construction or upgrade timer.
    void setUpgradeTower();
    void setUpgradeProgressTower();
    // One build or upgrade step.
    void upgradeTower();
    // Puts the turret back at rest.
    void restoreOriginalTower();
    // Stops the spray or flame at once.
    void stopFlameEx();
    // Starts the boost; counts it and its recharge, once per counted tick.
    void setTowerAbility();
    void restoreTowerAbility();
    // Sells the tower (once).
    void eraseTower();
    // The sale's refund for the price paid so far.
    static int saleRefund(int price);
    // Length of the timer that leaves a stage (-1 is construction).
    static int upgradeTicks(int stage, int unchanged);
    // The longest any tower's timers run, from the type table and the
    // upgrade and boost rules: the construction or upgrade timer, the
    // freezing a shot gives (units count it in frames), and the burning;
    // and the lowest speed factor a freezing shot leaves.
    static int longestUpgradeTicks();
    static int longestFreezeFrames();
    static int longestBurnFrames();
    static float slowestFreezeFactor();

    // =====================================================================
    // Targeting and firing (Tower_targeting.cpp).

    void searchTowerTarget();
    void wathTowerToUnitEnemy();
    void TowerFire();
    // The target is set and not removed; a removed target is dropped.
    bool checkTarget();
    bool checkFireRadiusUnitTarget(const UnitEnemy& unit) const;
    static bool checkFireRadiusUnitTargetEx(eng::Vec2 a, eng::Vec2 b, float diameter);
    float getDirectionUnitTarget(const UnitEnemy& unit) const;
    bool isAirTarget() const;
    UnitEnemy* searchTowerTargetNearest(bool isAir) const;
    UnitEnemy* searchTowerTargetNearestAngel(bool isAir) const;
    UnitEnemy* searchTowerTargetStrong(bool isStrong, bool isAir) const;
    void stopFlame();
    // HealthCurrent - weaponPowerWarning <= EPSILON: the rockets in flight
    // will kill it.
    static bool isDoomed(const UnitEnemy& unit);
    // An angle difference in degrees brought into [-180, 180].
    static float normaliseAngle(float degrees);

    // =====================================================================
    // Shots (Tower_shots.cpp).

    void startFlame();
    // The shot of the tower's type; TowerFire calls it after its guard.
    void fireByType();

    // =====================================================================
    // Lightning (Tower_lightning.cpp).

    void lightningDraw(eng::Vec2 startPoint, eng::Vec2 endPoint, int levelEnclosure, int CountLightning,
                       eng::LineRenderer* lineRender);

    // =====================================================================
    // Engine callbacks.
    void onFixedStep() override;  // the per-tick update
    void onFrame() override;      // labels, rings, turret

private:
    // Parts.
    void collectParts(std::vector<eng::LineRenderer*>& lines);
    void writeTypeTable();
    void deriveValues();
    void findTurretAndSparks();
    void addTurretButton();
    void makeBase();
    void makeRings();
    eng::LineRenderer* makeRing();
    void buildRing(eng::LineRenderer* line, float diameter, int vertices, bool slowLastSteps);
    void showTurretSprite(int stage);
    void showBaseSprite(int stage);
    void setLabel(const std::string& text);
    void updateRings();
    eng::LineRenderer* bolt(int index) const;  // lineTrace1 .. lineTrace6 by 1..6

    // Shots.
    bool soundOn() const;
    void fireSound();
    void showSpark(std::size_t index, eng::Vec2 at);
    void drawTracer(eng::LineRenderer* line, eng::Vec2 from, eng::Vec2 to);
    Weapon* launchProjectile(UnitEnemy& target);
    void shotMachineGun(UnitEnemy& target);
    void shotRocketLauncher(UnitEnemy& target);
    void shotNitrogen(UnitEnemy& target);
    void shotLightning(UnitEnemy& target);
    void shotFlamethrower(UnitEnemy& target);
    void shotMortar(UnitEnemy& target);
    void sendDamage(UnitEnemy& unit, float damage);
    // Each live unit of the ground list, in slot order.
    template <class F>
    void forEachGroundUnit(F&& f) const;

    // Targeting.
    bool isCandidate(const UnitEnemy& unit, bool isAir, bool skipDoomed) const;
    float turnTo(const UnitEnemy& unit) const;
    void turnTurret();
    void idleSearch();
    void sendToEngine(const char* message);
};
