// The tower model: initialisation by type, the range rings, the
// construction and upgrade timer, upgrades, the boost, the sale and the
// per-frame visuals.

#include "battle/Tower.h"

#include <algorithm>
#include <cmath>

#include "battle/Explosion.h"
#include "battle/TurretButton.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"

namespace {

// Colour of the "%" label, alpha apart.
constexpr float kLabelR = 235.0f / 255.0f;
constexpr float kLabelG = 220.0f / 255.0f;
constexpr float kLabelB = 143.0f / 255.0f;
// The mortar's inner ring is always this colour.
constexpr eng::Color kInnerRingColor{1.0f, 0.5f, 0.5f, 0.5f};
// A full turn, from the controller's pi.
constexpr float kTwoPi = 2.0f * 3.1415927f;

// One row of the parameter table.
struct TypeRow {
    const char* name;
    int price;
    // Radii are written here in points as plain radii. deriveValues doubles them into diameters,
    // so 240 for the Minigun becomes a FireRadius of 480.
    float baseRadius;
    float fireRadius;
    float fireRadiusInside;
    float fireRadiusWeapon;
    // 0 means the type has no firing cycle, and deriveValues then leaves powerFull unscaled, as
    // for the lightning tower's 5.7.
    int fireInterval;
    float powerFull;
    float weaponVelosity;
    float acceleration;
    float powerBurn;
    // A speed factor, where smaller means slower. Each upgrade divides it by UPGRADE_SLOW_DIVISOR,
    // and the rows at 0 stay at 0.
    float frozenVelosity;
    int damageCountTargets;
    // Serves two types: the freeze length for the nitrogen tower (23) and the flame length for the
    // flamethrower (450). The boost lengthens both, the upgrades just the first.
    int timeIceFlame;
    // 0 marks a type that fires no volleys. Both deriveValues and upgradeTower test for at least 1
    // before dividing the power by it.
    int countShots;
    int powerView;
    const char* animationName;
    const char* towerMountName;
    const char* towerName;
    const char* weaponImageName;
};

// Types 101 to 106. The nitrogen tower wears the "tower4" pictures and the
// lightning tower the "tower3" base (it has no turret picture).
constexpr TypeRow kTypeTable[6] = {
    {"Minigun", 20, 32, 240, 0, 0, 5, 2.25f, 0, 2.0f, 0, 0, 0, 0, 0, 100, "TOWER_MACHINE_GUN_0",
     "tower1_platform_upgrade", "tower1_upgrade", ""},
    {"Rocket Launcher", 50, 26, 360, 0, 0, 90, 5.6f, 6, 1.0f, 0, 0, 0, 0, 2, 500, "", "tower2_platform_upgrade",
     "tower2_upgrade", "rocket"},
    {"Liquid Nitrogen", 30, 32, 190, 0, 60, 10, 0.0f, 0, 0.5f, 0, 0.65f, 0, 23, 0, 0, "", "tower4_platform_upgrade",
     "tower4_upgrade", ""},
    {"Lightning bolt", 60, 35, 250, 0, 0, 0, 5.7f, 0, 0.0f, 0, 0, 1, 0, 0, 300, "", "tower3_platform_upgrade", "",
     "howitzer_weapon"},
    {"Flamethrower", 120, 34, 190, 0, 60, 5, 1.3f, 0, 0.5f, 1.4f, 0, 0, 450, 0, 1000, "", "tower5_platform_upgrade",
     "tower5_upgrade", "howitzer_weapon"},
    {"Mortar", 200, 45, 360, 180, 50, 135, 22.4f, 25, 0.1f, 0, 0, 0, 0, 0, 3000, "TOWER_HOWITZER_0",
     "tower6_platform_upgrade", "tower6_upgrade", "howitzer_weapon"},
};

// Accepts an empty reference, so callers can stop a sound without knowing whether the template has
// that source.
void stopIfPresent(const eng::Ref<eng::AudioSource>& source) {
    if (eng::AudioSource* s = source.get()) s->stop();
}

void showLine(const eng::Ref<eng::LineRenderer>& line, bool on) {
    if (eng::LineRenderer* l = line.get()) l->setEnabled(on);
}

}  // namespace

// ---------------------------------------------------------------------------
// Initialisation.

void Tower::Init() {
    // 1. Boost, ring colours, flags.
    isEnableAbility = false;
    // The recharge starts at its full length, so a new tower has no boost ready.
    // restoreTowerAbility counts it down, and 0 means ready.
    MaxCounterAbilityProgress = counterAbilityProgress = BOOST_RECHARGE_TICKS;
    MaxCounterAbility = BOOST_TICKS;
    counterAbility = 0;
    radarSuccess = {160.0f / 255.0f, 160.0f / 255.0f, 190.0f / 255.0f, 1.0f};
    radarError = {200.0f / 255.0f, 60.0f / 255.0f, 60.0f / 255.0f, 1.0f};
    isEnable = false;
    sndFX = nullptr;
    lineTrace1 = nullptr;
    lineTrace2 = nullptr;

    // 2. The controller, and the lines the template holds (before any ring).
    gEngine = node().parent() ? node().parent()->getComponent<gameEngine>() : nullptr;
    // Every ring size is divided by scalePoints, so it has to be taken over before the rings are
    // shaped in step 12.
    if (gameEngine* engine = gEngine.get()) scalePoints = engine->scalePoints;
    std::vector<eng::LineRenderer*> lines;
    collectParts(lines);

    // 3. Reset.
    FireRadius = FireRadiusInside = FireRadiusWeapon = baseRadius = 0.0f;
    FireInterval = 0;
    FireCounter = 0;
    PowerFull = PowerCurrent = PowerRadius = 0.0f;
    WeaponVelosity = 0.0f;
    accelerationTowerRotation = 0.0f;
    angleVelosity = 0.0f;
    direction = 0.0f;
    TimeIceFlame = 0;
    CountShots = 0;
    PriceUpgrade = 0;
    countTimer = 0;
    currentPipe = 0;
    flameCounterTarget = 0;
    maxUpdateProgress = 0;
    counterUpdateProgress = 0;
    FireCounterWait = 0;
    lightningPointsCount = 0;
    isRemove = isDelete = isRotate = isBusy = isNextTarget = false;
    isShowRadius = isRotateHideTarget = true;
    typeSearchTarget = TYPE_SEARCH_TARGET_DISTANCE;
    unitEnemyTarget = nullptr;
    UnitName.clear();
    lightningPoints.fill(eng::Vec2{});
    MaxUpgradeValue = MAX_UPGRADE_STAGE;
    isUpgrade = UPGRADE_STATUS_FREE;
    // -1 stands for a tower not yet constructed. The first timer that runs out takes it to 0
    // without touching the statistics.
    UpgradeStage = -1;

    // 4. Sound: the first source loops the fire sound, the second plays hits.
    const std::vector<eng::AudioSource*> sources = node().getComponents<eng::AudioSource>();
    if (!sources.empty()) {
        eng::AudioSource* fire = sources[0];
        sndFire = fire;
        fire->setClip(SOUND_TOWER_FIRE);
        fire->play();
        fire->stop();
        // The source is left stopped but looping, so a later play() repeats the fire sound until
        // something stops it. That is why so many paths here stop sndFire.
        fire->setLoop(true);
        if (sources.size() > 1) sndFX = sources[1];
    }

    // 5. The type's statistics and parts.
    writeTypeTable();
    const std::vector<eng::ParticleSystem*> particles = node().getComponentsInChildren<eng::ParticleSystem>(true);
    // Gives an empty reference when the template holds fewer lines than the type expects. The
    // users of the traces check for that, so a sparse template loses a bolt instead of reading
    // past the list.
    auto line = [&](std::size_t i) -> eng::Ref<eng::LineRenderer> {
        return i < lines.size() ? eng::Ref<eng::LineRenderer>(lines[i]) : eng::Ref<eng::LineRenderer>();
    };
    switch (UnitType) {
        case TOWER_MACHINE_GUN:
            lineTrace1 = line(1);
            lineTrace2 = line(2);
            break;
        case TOWER_LIGHTNING:
            lineTrace1 = line(1);
            lineTrace2 = line(2);
            lineTrace3 = line(3);
            lineTrace4 = line(4);
            lineTrace5 = line(5);
            lineTrace6 = line(6);
            break;
        case TOWER_NITROGEN:
            if (!particles.empty()) {
                // Nitrogen and flamethrower share this field for their spray, which lets
                // stopFlameEx and eraseTower handle both types alike. Just the flamethrower also
                // has smoke.
                particleFlamethrower = particles[0];
                particles[0]->stop();
            }
            break;
        case TOWER_FLAMETHROWER:
            if (!particles.empty()) {
                particleFlamethrower = particles[0];
                particles[0]->stop();
            }
            if (particles.size() > 1) {
                particleFlamethrowerSmoke = particles[1];
                particles[1]->stop();
            }
            break;
        default: break;
    }

    // 6. Derived values.
    deriveValues();

    // 7. Turret and sparks.
    findTurretAndSparks();

    // 8. The "%" label.
    labelUpgradeStatus = node().getComponentInChildren<eng::TextMesh>(true);
    setLabel("");
    labelUpgradeStatusAlpha = 1.0f;

    // 9. The turret's tap button.
    addTurretButton();

    // 10. The base, then the turret's start angle.
    makeBase();

    // 11. Rings; bolts and tracers hidden.
    makeRings();
    for (int i = 1; i <= 6; ++i)
        if (eng::LineRenderer* l = bolt(i)) l->setEnabled(false);

    // 12. Ready.
    isInitComplete = true;
    // Shaping needs the diameters from step 6 and the ring objects from step 11, so these two
    // calls come after both.
    setTowerRadius();
    setTowerBaseRadius();
}

// Has to run before makeRings. The rings are children of this node with line renderers of their
// own, and would otherwise join the list from which Init picks the traces by index. The argument
// true also takes in inactive children.
void Tower::collectParts(std::vector<eng::LineRenderer*>& lines) {
    lines = node().getComponentsInChildren<eng::LineRenderer>(true);
}

void Tower::writeTypeTable() {
    if (UnitType <= TOWER_TYPE_BASE || UnitType > TOWER_HOWITZER) return;  // the template's values stand
    // The table starts at the machine gun, so type 101 reads row 0 and type 106 row 5. The check
    // above keeps the index in that range.
    const TypeRow& row = kTypeTable[UnitType - TOWER_MACHINE_GUN];
    UnitName = row.name;
    Price = row.price;
    baseRadius = row.baseRadius;
    FireRadius = row.fireRadius;
    FireRadiusInside = row.fireRadiusInside;
    FireRadiusWeapon = row.fireRadiusWeapon;
    FireInterval = row.fireInterval;
    PowerFull = row.powerFull;
    WeaponVelosity = row.weaponVelosity;
    accelerationTowerRotation = row.acceleration;
    PowerBurn = row.powerBurn;
    frozenVelosity = row.frozenVelosity;
    DamageCountTargets = row.damageCountTargets;
    TimeIceFlame = row.timeIceFlame;
    CountShots = row.countShots;
    PowerView = row.powerView;
    animationName = row.animationName;
    towerMountName = row.towerMountName;
    towerName = row.towerName;
    weaponImageName = row.weaponImageName;
}

// Run once after writeTypeTable: the values are scaled in place, so a second run would double the
// radii again. For the Rocket Launcher, power 5.6 times interval 90 gives 504, and its 2 shots
// carry 252 each; its weapon speed goes from 6 to 12 and then to 300.
void Tower::deriveValues() {
    // Radii become diameters; the footprint radius is doubled too.
    FireRadius *= 2.0f;
    FireRadiusInside *= 2.0f;
    FireRadiusWeapon *= 2.0f;
    WeaponVelosity *= 2.0f;
    baseRadius *= 2.0f;
    // The table's power is per tick of the firing cycle.
    if (FireInterval >= 1) PowerFull *= static_cast<float>(FireInterval);
    // Taken before the volley split below, so for the Rocket Launcher it holds the whole 504 while
    // PowerFull goes on to 252.
    PowerRadius = PowerFull;
    // The first upgrade is priced like the tower itself; upgradeTower doubles this value each
    // time.
    PriceUpgrade = Price;
    // A volley shares the power.
    if (CountShots >= 1) PowerFull /= static_cast<float>(CountShots);
    PowerCurrent = PowerFull;
    WeaponVelosity *= 25.0f;
}

// Recognises the turret by the number of animated sprites: with 1, 3 or 6 of them it is the last,
// and those before it are the sparks. With any other count no turret is set. Another animated
// sprite added under the node before this runs would therefore change the choice.
void Tower::findTurretAndSparks() {
    const std::vector<eng::AnimatedSprite*> sprites = node().getComponentsInChildren<eng::AnimatedSprite>(true);
    spriteSparks.clear();
    std::size_t turret = sprites.size();
    if (sprites.size() == 1) turret = 0;
    else if (sprites.size() == 3) turret = 2;
    else if (sprites.size() == 6) turret = 5;
    if (turret < sprites.size()) {
        sprite = sprites[turret];
        for (std::size_t i = 0; i < turret; ++i) spriteSparks.emplace_back(sprites[i]);
        myTransform = sprites[turret]->node();
    }
    if (eng::AnimatedSprite* s = sprite.get()) {
        // Without a picture the sprite is made transparent but kept, because the tap button and
        // the rotation in onFrame still use its node.
        if (!towerName.empty())
            s->setSprite(towerName + "0");
        else
            s->setColor({1.0f, 1.0f, 1.0f, 0.0f});  // no turret picture: invisible
    }
}

// Needs the turret found in the step before. Without a turret, a controller or a registered maker,
// the tower simply gets no button. A tap is addressed to the controller's node under the name
// "selectedTowerHandler".
void Tower::addTurretButton() {
    eng::AnimatedSprite* turret = sprite.get();
    gameEngine* engine = gEngine.get();
    const turretbutton::Maker make = turretbutton::maker();
    if (!turret || !engine || !make) return;
    eng::Ref<eng::Camera> camera = engine->cameraMain;
    if (!camera) camera = eng::Camera::main(runtime());
    make(turret->node(), eng::NodeRef(engine->node()), "selectedTowerHandler", camera);
}

void Tower::makeBase() {
    eng::Random& random = runtime().service<eng::Random>();
    const eng::Vec3 at = node().position();
    if (mountNumberPrefab >= 0 && mountNumberPrefab < static_cast<int>(mountPrefab.size()) &&
        mountPrefab[static_cast<std::size_t>(mountNumberPrefab)]) {
        eng::Node& base = runtime().instantiate(mountPrefab[static_cast<std::size_t>(mountNumberPrefab)],
                                                {at.x, at.y, -2.0f}, eng::Quat::identity(), &node());
        // Set before showBaseSprite, which looks the base up through this reference.
        spriteMount = base;
        showBaseSprite(0);
        const std::vector<eng::ParticleSystem*> effects = base.getComponentsInChildren<eng::ParticleSystem>(true);
        // Swaps the two halves of the base's effects: slots 0 to 2 take effects 3 to 5, and slots
        // 3 to 5 take effects 0 to 2. The boost code relies on this: slots 0 to 2 show a boost
        // that is ready, slots 3 to 5 one that is running.
        constexpr std::array<std::size_t, 6> order{3, 4, 5, 0, 1, 2};
        for (std::size_t i = 0; i < order.size(); ++i)
            progressCircleEffect[i] = order[i] < effects.size() ? eng::Ref<eng::ParticleSystem>(effects[order[i]])
                                                                : eng::Ref<eng::ParticleSystem>();
    }
    // Both draws happen whatever the template holds, so a replay does not
    // depend on it.
    const int baseAngle = random.rangeInt(0, 360);
    if (eng::Node* base = spriteMount.get()) base->setRotation(eng::Quat::fromEulerZ(static_cast<float>(baseAngle)));
    // The second draw, after the base's; swapping the two would give different angles from the
    // same random sequence. The angle is in degrees and reaches the turret in onFrame.
    spriteAngleTower = static_cast<float>(random.rangeInt(0, 360));
}

// The ring becomes a child of the tower, so it is destroyed along with it. A null answer is
// allowed: the code that shapes, colours or shows rings skips a missing line.
eng::LineRenderer* Tower::makeRing() {
    gameEngine* engine = gEngine.get();
    if (!engine || !engine->RadarLineTowerPrefab) return nullptr;
    const eng::Vec3 at = node().position();
    eng::Node& ring =
        runtime().instantiate(engine->RadarLineTowerPrefab, {at.x, at.y, -6.0f}, eng::Quat::identity(), &node());
    return ring.getComponentInChildren<eng::LineRenderer>(true);
}

void Tower::makeRings() {
    radarLine = makeRing();
    // The mortar alone has an inner radius in the table (180). For the other types this reference
    // stays unset, and the inner-ring calls do nothing.
    if (UnitType == TOWER_HOWITZER) radarLineInside = makeRing();
    radarLineBase = makeRing();
}

// ---------------------------------------------------------------------------
// Rings. Points are in the ring's own space, world units.

void Tower::buildRing(eng::LineRenderer* line, float diameter, int vertices, bool slowLastSteps) {
    if (!line) return;
    // The band covers the outer half of the radius. With a world radius R the line is 0.5 R wide
    // and runs at 0.75 R, so it reaches from 0.5 R to exactly R.
    const float w = diameter * 0.5f / scalePoints * 0.5f;
    line->setWidth(w, w);
    const float r = diameter * 0.5f / scalePoints - w * 0.5f;
    line->setPositionCount(vertices);
    float a = kTwoPi;
    for (int i = 0; i < vertices; ++i) {
        // The angle falls from a full turn, so the first point already lies one step in. In the
        // 361-point ring, points 359 and 360 take steps shortened by 1.7.
        a -= (slowLastSteps && i >= 359) ? phase_step / 1.7f : phase_step;
        line->setPosition(i, {r * battle::cosf_exact(a), r * battle::sinf_exact(a), 0.0f});
    }
}

void Tower::setTowerRadius() {
    buildRing(radarLine.get(), FireRadius, 361, true);
    buildRing(radarLineInside.get(), FireRadiusInside, 360, false);
}

void Tower::setTowerBaseRadius() {
    eng::LineRenderer* line = radarLineBase.get();
    if (!line) return;
    line->setWidth(0.5f, 0.5f);
    // baseRadius was doubled by deriveValues and is not halved here, unlike the range diameters in
    // buildRing. A table value of 32 gives 64 / 1.15, about 55.7 points.
    const float r = baseRadius / scalePoints / 1.15f;
    line->setPositionCount(360);
    float a = kTwoPi;
    for (int i = 0; i < 360; ++i) {
        a -= phase_step;
        line->setPosition(i, {r * battle::cosf_exact(a), r * battle::sinf_exact(a), 0.0f});
    }
}

void Tower::setTowerRadiusColor(eng::Color color) {
    if (eng::LineRenderer* l = radarLine.get()) l->setColors(color, color);
    if (eng::LineRenderer* l = radarLineBase.get()) l->setColors(color, color);
    if (eng::LineRenderer* l = radarLineInside.get()) l->setColors(kInnerRingColor, kInnerRingColor);
}

// ---------------------------------------------------------------------------
// Construction and upgrades.

int Tower::upgradeTicks(int stage, int unchanged) {
    // Keyed by the stage being left, so -1 is the construction itself. For a stage outside -1 to 3
    // the caller's own value comes back: setUpgradeTower passes the current length to keep it,
    // longestUpgradeTicks passes 0 so that it cannot win.
    switch (stage) {
        case -1: return 60;
        case 0: return 120;
        case 1: return 240;
        case 2: return 480;
        case 3: return 960;
        default: return unchanged;
    }
}

int Tower::longestUpgradeTicks() {
    int longest = 0;
    for (int stage = -1; stage < MAX_UPGRADE_STAGE; ++stage) longest = std::max(longest, upgradeTicks(stage, 0));
    return longest;
}

// unitRecordProblem accepts freeze counters up to this value. It repeats the steps of upgradeTower
// and setTowerAbility, so a change to how either one lengthens the freeze has to be made here too,
// or valid saves would be refused.
int Tower::longestFreezeFrames() {
    // Doubled by each of the upgrades, then the boost's.
    int frames = kTypeTable[TOWER_NITROGEN - TOWER_MACHINE_GUN].timeIceFlame;
    for (int stage = 0; stage < MAX_UPGRADE_STAGE; ++stage) frames *= UPGRADE_FREEZE_FACTOR;
    return frames * BOOST_FREEZE_FACTOR;
}

int Tower::longestBurnFrames() {
    // Upgrades leave the flame's length alone; the boost lengthens it.
    return kTypeTable[TOWER_FLAMETHROWER - TOWER_MACHINE_GUN].timeIceFlame * BOOST_FREEZE_FACTOR;
}

// Mirrors the division in upgradeTower, starting from 0.65. The boost lengthens the freeze but
// leaves this factor alone, so it plays no part here.
float Tower::slowestFreezeFactor() {
    float factor = kTypeTable[TOWER_NITROGEN - TOWER_MACHINE_GUN].frozenVelosity;
    for (int stage = 0; stage < MAX_UPGRADE_STAGE; ++stage) factor /= UPGRADE_SLOW_DIVISOR;
    return factor;
}

void Tower::setLabel(const std::string& text) {
    eng::TextMesh* label = labelUpgradeStatus.get();
    if (!label) return;
    label->setText(text);
    label->commit();
}

// False as well when the controller or its data manager is absent.
bool Tower::soundOn() const {
    const gameEngine* engine = gEngine.get();
    const DataManager* dm = engine ? engine->dataManager.get() : nullptr;
    return dm && dm->isSound;
}

void Tower::setUpgradeTower() {
    gameEngine* engine = gEngine.get();
    // Starts a timer only from the BEGIN state. During a pause nothing changes and the state stays
    // BEGIN, so a later call can still start it.
    if ((engine && engine->isPause) || isUpgrade != UPGRADE_STATUS_BEGIN) return;
    labelUpgradeStatusAlpha = 1.0f;
    isUpgrade = UPGRADE_STATUS_PROCESS;
    if (eng::TextMesh* label = labelUpgradeStatus.get()) {
        label->setColor({kLabelR, kLabelG, kLabelB, 1.0f});
        label->commit();
    }
    // The tower goes quiet for the whole timer: traces, target, volley and spray are all reset
    // here. The statistics stay those of the old stage until setUpgradeProgressTower finishes.
    restoreOriginalTower();
    unitEnemyTarget = nullptr;
    countTimer = 0;
    currentPipe = 0;
    stopFlameEx();
    stopIfPresent(sndFire);
    // This source belongs to the controller and is shared, so it is stopped and given its clip and
    // loop setting again before use.
    eng::AudioSource* fx = engine ? engine->towerFx.get() : nullptr;
    if (fx) {
        fx->stop();
        fx->setLoop(false);
        fx->setClip(engine->SOUND_UPGRADE_WAVE);
    }
    // Uses the stage being left: a new tower at -1 takes 60 ticks, the step from 0 to 1 takes 120.
    maxUpdateProgress = upgradeTicks(UpgradeStage, maxUpdateProgress);
    if (fx && soundOn()) fx->play();
    counterUpdateProgress = 0;
}

// Each call is one tick of the timer that setUpgradeTower started; in other states it does
// nothing.
void Tower::setUpgradeProgressTower() {
    if (isUpgrade != UPGRADE_STATUS_PROCESS) return;
    counterUpdateProgress += 1;
    const float share = static_cast<float>(counterUpdateProgress) / static_cast<float>(maxUpdateProgress) * 100.0f;
    // Truncated, so 30 of 120 shows 25% and 119 of 120 shows 99%. 100% appears on the last tick
    // alone, and onFrame then fades it out.
    setLabel(std::to_string(battle::truncToInt(share)) + "%");
    if (counterUpdateProgress < maxUpdateProgress) return;
    if (gameEngine* engine = gEngine.get()) stopIfPresent(engine->towerFx);
    // Freed before the upgrade and the message, so the controller's handler meets a tower that is
    // free, at its new stage and with its rings redrawn.
    isUpgrade = UPGRADE_STATUS_FREE;
    upgradeTower();
    setTowerRadius();
    setTowerBaseRadius();
    sendToEngine("upgradeCompleteHandler");
}

void Tower::upgradeTower() {
    stopIfPresent(sndFire);
    // The end of construction counts as a stage change but leaves price, power and radius as Init
    // derived them.
    if (UpgradeStage == -1) {
        UpgradeStage = 0;  // construction finished
        return;
    }
    if (UpgradeStage == MaxUpgradeValue) return;

    // Kept because UpgradeStage is raised below, while the price and volley rules depend on the
    // stage the tower comes from.
    const int leaving = UpgradeStage;
    // Price grows into the sum that saleRefund is applied to. For the Minigun it goes 20, 40, 80
    // while PriceUpgrade goes 20, 40, 80 too. This has to precede the doubling of PriceUpgrade
    // further down.
    if (leaving == 0)
        Price += PriceUpgrade;
    else
        Price = 2 * PriceUpgrade;
    UpgradeStage += 1;

    int k = 1;
    // k stands for the shots fired before this upgrade, which turns the power per shot back into a
    // volley total. Leaving stage 0, 2 shots of 252 make 504; doubled and spread over 4 shots,
    // that is 252 each again.
    if (UnitType == TOWER_ROCKET_LAUNCHER) {
        if (leaving == 0) {
            CountShots = 4;
            k = 2;
        } else if (leaving == 1) {
            CountShots = MAX_VOLLEY;
            k = 4;
        } else {
            CountShots = MAX_VOLLEY;
            k = 6;
        }
    }
    // FireRadiusInside is left out, so the mortar's inner limit stays put while its reach grows.
    // The rings keep their old size until setTowerRadius is called again.
    FireRadius *= 1.1f;
    FireRadiusWeapon *= 1.1f;
    PriceUpgrade = PriceUpgrade * 2;

    if (CountShots >= 1) {
        // The volley's total doubles.
        PowerFull = static_cast<float>(k) * PowerFull * 2.0f / static_cast<float>(CountShots);
    } else {
        PowerFull *= 2.0f;
        if (PowerBurn != 0.0f) PowerBurn *= 2.0f;
    }
    PowerView = PowerView * 2;
    frozenVelosity /= UPGRADE_SLOW_DIVISOR;
    // The lightning tower starts at 1 target and so reaches 2, 3 and then the cap of 4.
    DamageCountTargets = std::min(DamageCountTargets + 1, 4);
    if (UnitType == TOWER_NITROGEN) TimeIceFlame = TimeIceFlame * UPGRADE_FREEZE_FACTOR;
    // Overwrites PowerCurrent, which a running boost has multiplied, and the end of that boost
    // would put back the value from before the upgrade. Upgrade and boost must therefore not
    // overlap.
    PowerCurrent = PowerRadius = PowerFull;

    // Pictures are chosen for stages 1 to 3; beyond that the tower keeps those of stage 3,
    // matching the min in restoreOriginalTower.
    if (UpgradeStage >= 1 && UpgradeStage <= 3) {
        const std::string stage = std::to_string(UpgradeStage);
        if (UnitType == TOWER_MACHINE_GUN) animationName = "TOWER_MACHINE_GUN_" + stage;
        if (UnitType == TOWER_HOWITZER) animationName = "TOWER_HOWITZER_" + stage;
        showBaseSprite(UpgradeStage);
        showTurretSprite(UpgradeStage);
    }
}

void Tower::showTurretSprite(int stage) {
    if (eng::AnimatedSprite* s = sprite.get()) s->setSprite(towerName + std::to_string(stage));
}

void Tower::showBaseSprite(int stage) {
    eng::Node* base = spriteMount.get();
    if (!base) return;
    if (eng::Sprite* s = base->getComponentInChildren<eng::Sprite>(true)) s->setSprite(towerMountName + std::to_string(stage));
}

void Tower::restoreOriginalTower() {
    if (eng::AnimatedSprite* s = sprite.get()) {
        s->stop();
        // A tower still under construction, at stage -1, keeps the picture it has.
        if (UpgradeStage >= 0) showTurretSprite(std::min(UpgradeStage, 3));
    }
    // The tracers collapse onto the turret.
    if (eng::Node* turret = myTransform.get()) {
        const eng::Vec3 at = turret->position();
        for (eng::LineRenderer* l : {lineTrace1.get(), lineTrace2.get()}) {
            if (!l) continue;
            // Both ends move to one place, giving a line of no length. The positionCount check
            // covers a line with fewer than two points.
            for (int i = 0; i < 2 && i < l->positionCount(); ++i) l->setPosition(i, at);
        }
    }
    stopIfPresent(sndFire);
    isNextTarget = false;
}

void Tower::stopFlameEx() {
    // Towers without a spray leave here, before the fire sound is stopped, so callers such as
    // setUpgradeTower stop that sound themselves.
    eng::ParticleSystem* spray = particleFlamethrower.get();
    if (!spray) return;
    flameCounterTarget = 0;
    spray->stop();
    if (eng::ParticleSystem* smoke = particleFlamethrowerSmoke.get()) smoke->stop();
    stopIfPresent(sndFire);
}

// ---------------------------------------------------------------------------
// The boost ("HELLFIRE").

void Tower::setTowerAbility() {
    // The tower's own values are saved before the switch alters them, and restoreTowerAbility puts
    // them back. Call this only when no boost is running: a second call would save boosted values
    // as the tower's own.
    FireInterval_SAVE = FireInterval;
    TimeIceFlame_SAVE = TimeIceFlame;
    PowerCurrent__SAVE = PowerCurrent;
    switch (UnitType) {
        case TOWER_ROCKET_LAUNCHER:
        // Integer division: the Rocket Launcher's 90 becomes 18 and the mortar's 135 becomes 27.
        case TOWER_HOWITZER: FireInterval = FireInterval / 5; break;
        case TOWER_NITROGEN: TimeIceFlame = TimeIceFlame * BOOST_FREEZE_FACTOR; break;
        case TOWER_FLAMETHROWER:
            TimeIceFlame = TimeIceFlame * BOOST_FREEZE_FACTOR;
            PowerCurrent *= 10.0f;
            break;
        case TOWER_MACHINE_GUN:
        case TOWER_LIGHTNING: PowerCurrent *= 4.0f; break;
        default: break;
    }
    counterAbility = MaxCounterAbility;
    // Exchanges the effects that show a ready boost for those that show a running one.
    for (std::size_t i = 0; i < 3; ++i)
        if (eng::ParticleSystem* p = progressCircleEffect[i].get()) p->stop();
    for (std::size_t i = 3; i < 6; ++i)
        if (eng::ParticleSystem* p = progressCircleEffect[i].get()) p->play();
    FireCounter = 0;
    isEnableAbility = true;
}

// One call is one tick, in one of three states: the boost runs while isEnableAbility is set, then
// counterAbilityProgress counts down the recharge, and at 0 the boost waits ready until
// setTowerAbility is called.
void Tower::restoreTowerAbility() {
    // Starts the three effects from the given slot, leaving alone any that already play, so it can
    // be called on every tick without restarting them.
    auto startIdle = [&](std::size_t from) {
        for (std::size_t i = from; i < from + 3; ++i)
            if (eng::ParticleSystem* p = progressCircleEffect[i].get(); p && !p->isPlaying()) p->play();
    };
    if (isEnableAbility) {
        // The tick that brings the counter to 0 still belongs to the boost; the values are put
        // back on the call after it.
        if (counterAbility != 0) {
            counterAbility -= 1;
            startIdle(3);
            return;
        }
        // The boost ends.
        isEnableAbility = false;
        FireInterval = FireInterval_SAVE;
        TimeIceFlame = TimeIceFlame_SAVE;
        PowerCurrent = PowerCurrent__SAVE;
        counterAbilityProgress = MaxCounterAbilityProgress;
        // The same message reports the end of a boost and the end of a recharge. The tower passed
        // along tells them apart: counterAbilityProgress is at its maximum here and 0 in the other
        // case.
        sendToEngine("ActivateComplete");
        for (const eng::Ref<eng::ParticleSystem>& effect : progressCircleEffect)
            if (eng::ParticleSystem* p = effect.get()) p->stop();
        return;
    }
    // Recharging.
    if (counterAbilityProgress == 0) {
        startIdle(0);
        return;
    }
    counterAbilityProgress -= 1;
    // Reached once per recharge, since later calls return at the check for 0 above. The controller
    // is thus told a single time that the boost is ready.
    if (counterAbilityProgress == 0) {
        for (std::size_t i = 0; i < 3; ++i)
            if (eng::ParticleSystem* p = progressCircleEffect[i].get()) p->play();
        sendToEngine("ActivateComplete");
    }
}

void Tower::sendToEngine(const char* message) {
    if (gameEngine* engine = gEngine.get()) engine->node().sendMessage(message, eng::Ref<Tower>(this));
}

// ---------------------------------------------------------------------------
// The sale.

int Tower::saleRefund(int price) { return battle::truncToInt(static_cast<float>(price) * COEFFICIENT_SALE); }

void Tower::eraseTower() {
    // Keeps a second call from paying the refund again while the object waits to be destroyed.
    if (isRemove) return;
    isRemove = true;
    restoreOriginalTower();
    // The tower object outlives its turret while its last particles die out.
    float lifetime = 0.0f;
    if (eng::ParticleSystem* smoke = particleFlamethrowerSmoke.get()) {
        // Read before it is set to 0, since the delay of the final destroy is built from it. With
        // smoke at 0.5 and spray at 0.8 seconds, the tower object goes after 0.9 seconds.
        lifetime = smoke->startLifetime();
        smoke->setStartLifetime(0.0f);
    }
    if (eng::ParticleSystem* spray = particleFlamethrower.get()) {
        lifetime = std::max(lifetime, spray->startLifetime());
        spray->setStartLifetime(0.0f);
    }
    gameEngine* engine = gEngine.get();
    if (engine) {
        engine->node().sendMessage("AddMoneyCount", saleRefund(Price));
        if (Explosion* explosion = engine->explosion.get())
            explosion->createParticleExplosion(centerFloat, 0.5f, Explosion::TYPE_EXPLOSION_SMOKE, 1.0f);
    }
    if (eng::AnimatedSprite* s = sprite.get()) s->stop();
    // Turret and base vanish at once, while the node holding the particle systems stays for the
    // delay below.
    if (eng::Node* turret = myTransform.get()) runtime().destroy(*turret);
    if (eng::Node* base = spriteMount.get()) runtime().destroy(*base);
    runtime().destroy(node(), lifetime + 0.1f);
}

// ---------------------------------------------------------------------------
// Every frame, also while paused.

void Tower::updateRings() {
    // Until isEnable is set, the rings keep whatever visibility they have.
    if (!isEnable) return;
    if (isShowRadius) {
        showLine(radarLine, true);
        showLine(radarLineBase, true);
    } else {
        showLine(radarLine, false);
        const gameEngine* engine = gEngine.get();
        // With the range hidden, the footprint ring still shows as long as the controller's
        // selectNumberTower is not 0.
        showLine(radarLineBase, engine && engine->selectNumberTower != 0);
    }
    showLine(radarLineInside, isShowRadius);
}

void Tower::onFrame() {
    const gameEngine* engine = gEngine.get();
    if (!engine) return;  // never initialised
    // Repeated on each frame of a pause or open options, so a sound started meanwhile is cut off
    // on the next one.
    if (engine->isPause || engine->isOptions) {
        stopIfPresent(sndFX);
        stopIfPresent(sndFire);
    }
    if (isDelete) return;

    // Fades the last percentage once the timer is done, over about a hundred frames. Emptying the
    // text ends it, because this condition then fails. setUpgradeTower resets the alpha to 1 for
    // the next round.
    if (eng::TextMesh* label = labelUpgradeStatus.get(); label && isUpgrade == UPGRADE_STATUS_FREE && !label->text().empty()) {
        label->setColor({kLabelR, kLabelG, kLabelB, labelUpgradeStatusAlpha});
        labelUpgradeStatusAlpha -= 0.01f;
        if (labelUpgradeStatusAlpha < 0.01f) label->setText("");
        label->commit();
    }

    updateRings();

    // The turret's angle is written from spriteAngleTower on each frame, so to turn the turret,
    // change that field; a rotation set on the node itself would be overwritten.
    if (eng::Node* turret = myTransform.get()) turret->setRotation(eng::Quat::fromEulerZ(spriteAngleTower));
}

// Numbered from 1 like the fields. An index outside 1 to 6 and a trace the type does not have both
// give null, so callers check the result.
eng::LineRenderer* Tower::bolt(int index) const {
    switch (index) {
        case 1: return lineTrace1.get();
        case 2: return lineTrace2.get();
        case 3: return lineTrace3.get();
        case 4: return lineTrace4.get();
        case 5: return lineTrace5.get();
        case 6: return lineTrace6.get();
        default: return nullptr;
    }
}
