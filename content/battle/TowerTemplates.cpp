/*
 * Builds in code the objects a battle creates for its towers: the six towers, their bases, the
 * range ring, the rocket and the mortar shell. The templates pair a name with a builder function,
 * and each builder puts together a node tree from the small add helpers. Sprites, animations and
 * templates live in function statics, made on first use and then shared. They refer to one another
 * by string, so a sprite name used in a clip or builder has to match one registered in
 * makeSprites. setTowerTemplates hands the tower and ring templates to the engine object.
 */
#include "content/battle/TowerTemplates.h"

#include <string>
#include <utility>

#include "battle/SoundExplosion.h"
#include "battle/Tower.h"
#include "battle/Weapon.h"
#include "battle/gameEngine.h"
#include "platform/audio.h"
#include "platform/drawing.h"
#include "platform/particles.h"
#include "platform/physics.h"

namespace content::battle {

namespace {

// Sizes in world units (32 points each).
constexpr eng::Vec2 kTurretSize{2.0f, 2.0f};
constexpr eng::Vec2 kBaseSize{2.6f, 2.6f};
constexpr eng::Vec2 kSparkSize{0.6f, 0.6f};

// Multiplies the colours the tower gives its range rings.
constexpr eng::Color kRingTint{1.0f, 1.0f, 1.0f, 0.45f};

// Turret stems by tower type; the lightning tower has none.
constexpr const char* kTurretStems[] = {"tower1_upgrade", "tower2_upgrade", "tower4_upgrade", "tower5_upgrade",
                                        "tower6_upgrade"};
constexpr const char* kBaseStems[] = {"tower1_platform_upgrade", "tower2_platform_upgrade", "tower3_platform_upgrade",
                                      "tower4_platform_upgrade", "tower5_platform_upgrade", "tower6_platform_upgrade"};

// Registers every sprite name with its size in world units. Levels run from 0 to 3, so the stem
// "tower1_upgrade" yields "tower1_upgrade0" to "tower1_upgrade3", each with a "_fire" twin, while
// bases have no firing picture. A new stem or level must be added here before a clip or builder
// names it.
eng::SpriteCollectionRef makeSprites() {
    auto c = std::make_shared<eng::SpriteCollection>("towers");
    for (const char* stem : kTurretStems)
        for (int s = 0; s <= 3; ++s) {
            c->add({std::string(stem) + std::to_string(s), kTurretSize});
            c->add({std::string(stem) + std::to_string(s) + "_fire", kTurretSize});
        }
    for (const char* stem : kBaseStems)
        for (int s = 0; s <= 3; ++s) c->add({std::string(stem) + std::to_string(s), kBaseSize});
    // The lightning tower's turret is invisible; it still needs a shape to tap.
    c->add({"tower3_turret", kTurretSize});
    for (int i = 1; i <= 3; ++i) c->add({"spark" + std::to_string(i), kSparkSize});
    // In points this is 19.2 by 8, at 32 points to the unit.
    c->add({"rocket", {0.6f, 0.25f}});
    c->add({"howitzer_weapon", {0.4f, 0.4f}});
    for (int i = 1; i <= 3; ++i) c->add({"black" + std::to_string(i), {1.0f, 1.0f}});
    return c;
}

// Firing clips show the "_fire" picture first and the idle one last, so a single play finishes on
// the resting turret. At 30 frames a second the machine gun's two frames take about 0.07 seconds;
// the mortar's, at 10, take 0.2. The level is the last digit of the clip name, as in
// "TOWER_HOWITZER_2".
eng::AnimationLibraryRef makeAnimations() {
    auto lib = std::make_shared<eng::AnimationLibrary>("towers");
    for (int s = 0; s <= 3; ++s) {
        const std::string gun = "tower1_upgrade" + std::to_string(s);
        lib->add({"TOWER_MACHINE_GUN_" + std::to_string(s), {gun + "_fire", gun}, 30.0f, eng::ClipWrap::Once});
        const std::string mortar = "tower6_upgrade" + std::to_string(s);
        lib->add({"TOWER_HOWITZER_" + std::to_string(s), {mortar + "_fire", mortar}, 10.0f, eng::ClipWrap::Once});
    }
    lib->add({"spark", {"spark1", "spark2", "spark3"}, 30.0f, eng::ClipWrap::Once});
    return lib;
}

eng::AudioClipRef clip(const std::string& name, float seconds) { return eng::makeClip(name, seconds); }

// Adds a line as a child node of its own. Its points are in world space, so they don't follow the
// parent and have to be set in map positions. The point count is fixed here, and both ends get the
// same width.
eng::LineRenderer& addLine(eng::Runtime& rt, eng::Node& parent, const std::string& name, int points, float width) {
    eng::Node& n = rt.createNode(name, &parent);
    auto& line = n.addComponent<eng::LineRenderer>();
    line.setMaterial(eng::Material("TowerLine"));
    line.setUseWorldSpace(true);
    line.setPositionCount(points);
    line.setWidth(width, width);
    return line;
}

// Adds a looping particle system on a child node; `lifetime` is how many seconds each particle
// starts with.
eng::ParticleSystem& addParticles(eng::Runtime& rt, eng::Node& parent, const std::string& name, float lifetime) {
    eng::Node& n = rt.createNode(name, &parent);
    auto& p = n.addComponent<eng::ParticleSystem>();
    p.setLoop(true);
    p.setStartLifetime(lifetime);
    return p;
}

// Sparks are named from 1. Each has "spark" as its clip but is set to show "spark3", that clip's
// last frame, the same picture a finished play ends on.
eng::AnimatedSprite& addSpark(eng::Runtime& rt, eng::Node& parent, int index) {
    eng::Node& n = rt.createNode("Spark" + std::to_string(index), &parent);
    auto& s = n.addComponent<eng::AnimatedSprite>(towerSprites(), towerAnimations(), "spark");
    s.setSprite("spark3");
    return s;
}

// A tower's common parts: the root with its Tower and sound sources, the
// sparks and the turret (with its collider) right under the root, the label.
struct TowerSpec {
    int type;
    const char* name;
    // Must be a name registered in makeSprites.
    const char* turretSprite;
    int sparks;
    int soundSources;
    const char* fireClip;
};

// Assembles what the towers share and returns the root, so that the specific builders can add
// their own lines or particles. Children are made in a fixed order: sparks, turret, label, then
// whatever the caller adds. For the lightning tower that is Spark1 to Spark5, Turret,
// LabelUpgrade, then its lines. Keep this order when adding parts, as code that finds children or
// components by position would otherwise get a different one.
eng::Node& buildTower(eng::Runtime& rt, const TowerSpec& spec) {
    eng::Node& root = rt.createNode(spec.name);
    root.setTag("Tower");
    auto& tower = root.addComponent<Tower>();
    // The tower receives the whole list of base variants, not a single one.
    tower.mountPrefab = towerBaseTemplates();
    tower.SOUND_TOWER_FIRE = clip(spec.fireClip, 1.0f);
    for (int i = 0; i < spec.soundSources; ++i) root.addComponent<eng::AudioSource>();

    for (int i = 0; i < spec.sparks; ++i) addSpark(rt, root, i + 1);
    eng::Node& turret = rt.createNode("Turret", &root);
    turret.setLocalPosition({0.0f, 0.0f, -0.5f});  // in front of the base
    turret.addComponent<eng::AnimatedSprite>(towerSprites(), towerAnimations()).setSprite(spec.turretSprite);
    // The collider has the size of the turret picture, 2 by 2 units or 64 by 64 points. The
    // lightning tower depends on it, having no visible turret to show where to tap.
    turret.addComponent<eng::BoxCollider>(eng::Vec3{kTurretSize.x, kTurretSize.y, 0.2f});

    eng::Node& label = rt.createNode("LabelUpgrade", &root);
    // The label is 1.2 units up, just clear of the turret's upper edge at 1.0, and its depth of
    // -1.0 puts it in front of the turret at -0.5.
    label.setLocalPosition({0.0f, 1.2f, -1.0f});
    label.addComponent<eng::TextMesh>();
    return root;
}

// The only tower here with two sound sources; it also has a pair of sparks and a pair of tracer
// lines.
eng::Node& buildMachineGun(eng::Runtime& rt) {
    eng::Node& root = buildTower(rt, {101, "TowerMachineGun", "tower1_upgrade0", 2, 2, "SOUND_TOWER_FIRE_GUN"});
    addLine(rt, root, "Unused", 2, 0.1f);
    addLine(rt, root, "Tracer1", 2, 0.08f);
    addLine(rt, root, "Tracer2", 2, 0.08f);
    return root;
}

eng::Node& buildRocketLauncher(eng::Runtime& rt) {
    eng::Node& root = buildTower(rt, {102, "TowerRocketLauncher", "tower2_upgrade0", 0, 1, "SOUND_TOWER_FIRE_ROCKET"});
    // buildTower has always added the Tower, so the pointer can be used without a check.
    root.getComponent<Tower>()->weaponPrefab = rocketTemplate();
    return root;
}

// Picture numbers don't follow type numbers here: type 103 uses the "tower4" turret, and type 104,
// lightning, uses "tower3". Keep the two apart when changing either.
eng::Node& buildNitrogen(eng::Runtime& rt) {
    eng::Node& root = buildTower(rt, {103, "TowerNitrogen", "tower4_upgrade0", 0, 1, "SOUND_TOWER_FIRE_NITROGEN"});
    addParticles(rt, root, "Spray", 0.6f);
    return root;
}

// The turret picture "tower3_turret" stands apart from the levelled ones: it has a single name for
// all levels and no firing twin.
eng::Node& buildLightning(eng::Runtime& rt) {
    eng::Node& root = buildTower(rt, {104, "TowerLightning", "tower3_turret", 5, 1, "SOUND_TOWER_FIRE_LIGHTNING"});
    addLine(rt, root, "Unused", 2, 0.1f);
    // The bolts take their point count from the Tower constant, so the lines and the code that
    // shares that constant stay in step if it changes.
    for (int i = 1; i <= 6; ++i) addLine(rt, root, "Bolt" + std::to_string(i), Tower::LIGHTNING_LINE_POINTS, 0.12f);
    return root;
}

eng::Node& buildFlamethrower(eng::Runtime& rt) {
    eng::Node& root = buildTower(rt, {105, "TowerFlamethrower", "tower5_upgrade0", 0, 1, "SOUND_TOWER_FIRE_FLAME"});
    addParticles(rt, root, "Flame", 0.5f);
    // Smoke particles last 1.2 seconds against the flame's 0.5, so smoke lingers after the flame
    // particles emitted with it are gone.
    addParticles(rt, root, "Smoke", 1.2f);
    return root;
}

eng::Node& buildMortar(eng::Runtime& rt) {
    eng::Node& root = buildTower(rt, {106, "TowerMortar", "tower6_upgrade0", 0, 1, "SOUND_TOWER_FIRE_MORTAR"});
    root.getComponent<Tower>()->weaponPrefab = mortarShellTemplate();
    return root;
}

// The variant number goes only into the node's name. Every variant is built with the same parts
// and the same first picture, that of the machine gun's base at level 0.
eng::Node& buildBase(eng::Runtime& rt, int variant) {
    eng::Node& root = rt.createNode("TowerBase" + std::to_string(variant));
    root.addComponent<eng::Sprite>(towerSprites(), "tower1_platform_upgrade0");
    // Effects 0 to 2 show the boost running, 3 to 5 that it is ready.
    for (int i = 0; i < 6; ++i) addParticles(rt, root, "Effect" + std::to_string(i), 0.8f);
    return root;
}

// The sound child of a projectile: its impact sound.
void addImpactSound(eng::Runtime& rt, eng::Node& parent) {
    eng::Node& n = rt.createNode("Sound", &parent);
    n.addComponent<eng::AudioSource>();
    auto& sound = n.addComponent<SoundExplosion>();
    // Pointers to the numbered fields let the loop fill them by index. The list must stay in
    // numeric order, since the clip name is worked out from the index: entry 0 gets
    // "SOUND_EXPLOSION_01".
    eng::AudioClipRef* clips[] = {&sound.SOUND_EXPLOSION_01, &sound.SOUND_EXPLOSION_02, &sound.SOUND_EXPLOSION_03,
                                  &sound.SOUND_EXPLOSION_04, &sound.SOUND_EXPLOSION_05, &sound.SOUND_EXPLOSION_06,
                                  &sound.SOUND_EXPLOSION_07, &sound.SOUND_EXPLOSION_08, &sound.SOUND_EXPLOSION_09,
                                  &sound.SOUND_EXPLOSION_10, &sound.SOUND_EXPLOSION_11, &sound.SOUND_EXPLOSION_12,
                                  &sound.SOUND_EXPLOSION_13, &sound.SOUND_EXPLOSION_14};
    for (int i = 0; i < 14; ++i) {
        // Pads to two digits to match the field names: index 8 gives "09" and index 9 gives "10".
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        *clips[i] = clip("SOUND_EXPLOSION_" + number, 1.5f);
    }
}

// Shared by the rocket and the mortar shell. `rocket` only chooses which set of launch sounds is
// filled in, and the other set keeps its defaults; the picture, trail and impact sound are built
// the same way for both.
eng::Node& buildProjectile(eng::Runtime& rt, const char* name, const char* picture, bool rocket) {
    eng::Node& root = rt.createNode(name);
    auto& weapon = root.addComponent<Weapon>();
    root.addComponent<eng::AudioSource>();
    if (rocket) {
        weapon.Rocket_launch_01 = clip("Rocket_launch_01", 0.8f);
        weapon.Rocket_launch_02 = clip("Rocket_launch_02", 0.8f);
        weapon.Rocket_launch_03 = clip("Rocket_launch_03", 0.8f);
        weapon.Rocket_launch_04 = clip("Rocket_launch_04", 0.8f);
        weapon.Rocket_launch_05 = clip("Rocket_launch_05", 0.8f);
    } else {
        weapon.Howitzer1 = clip("Howitzer1", 1.0f);
        weapon.Howitzer2 = clip("Howitzer2", 1.0f);
        weapon.Howitzer3 = clip("Howitzer3", 1.0f);
        weapon.Howitzer4 = clip("Howitzer4", 1.0f);
    }
    eng::Node& body = rt.createNode("Sprite", &root);
    // The picture sits on a child, apart from the root that carries the Weapon and its sound
    // source.
    body.addComponent<eng::Sprite>(towerSprites(), picture);
    addParticles(rt, root, "Flame", 0.3f);
    addParticles(rt, root, "Smoke", 1.0f);
    addImpactSound(rt, root);
    return root;
}

}  // namespace

// Made on the first call and kept for the rest of the program, so every sprite built here draws
// from one collection.
const eng::SpriteCollectionRef& towerSprites() {
    static const eng::SpriteCollectionRef sprites = makeSprites();
    return sprites;
}

const eng::AnimationLibraryRef& towerAnimations() {
    static const eng::AnimationLibraryRef animations = makeAnimations();
    return animations;
}

// The entries run in type order, 101 to 106, so index 0 is the machine gun and index 5 the mortar.
// Keep that order, as setTowerTemplates passes the array on without any type numbers. The entries
// hold builder functions, and no node is created by making the array.
const std::array<eng::Template, 6>& towerTemplates() {
    static const std::array<eng::Template, 6> templates = {
        eng::Template{"TowerMachineGun", buildMachineGun},
        eng::Template{"TowerRocketLauncher", buildRocketLauncher},
        eng::Template{"TowerNitrogen", buildNitrogen},
        eng::Template{"TowerLightning", buildLightning},
        eng::Template{"TowerFlamethrower", buildFlamethrower},
        eng::Template{"TowerMortar", buildMortar},
    };
    return templates;
}

const std::vector<eng::Template>& towerBaseTemplates() {
    static const std::vector<eng::Template> bases = [] {
        std::vector<eng::Template> out;
        // `i` is captured by value because the builders run long after this loop; a reference
        // would dangle by then.
        for (int i = 0; i < 5; ++i)
            out.push_back({"TowerBase" + std::to_string(i), [i](eng::Runtime& rt) -> eng::Node& { return buildBase(rt, i); }});
        return out;
    }();
    return bases;
}

const eng::Template& towerRingTemplate() {
    static const eng::Template ring{"RadarLine", [](eng::Runtime& rt) -> eng::Node& {
                                        eng::Node& n = rt.createNode("RadarLine");
                                        auto& line = n.addComponent<eng::LineRenderer>();
                                        // The ring's material lets the map show through
                                        // it: the ring is a wide band over the roads, the
                                        // units and the other towers.
                                        eng::Material material("RadarLine");
                                        // The tint's alpha of 0.45 scales the tower's own colour:
                                        // a fully opaque ring comes out at 0.45, and its red,
                                        // green and blue are unchanged.
                                        material.setColor(kRingTint);
                                        line.setMaterial(std::move(material));
                                        line.setUseWorldSpace(false);  // rings move with their tower
                                        return n;
                                    }};
    return ring;
}

// Returns a reference to a static, so it stays valid for the whole program and every rocket
// launcher gets the same template.
const eng::Template& rocketTemplate() {
    static const eng::Template tpl{"Rocket", [](eng::Runtime& rt) -> eng::Node& {
                                       return buildProjectile(rt, "Rocket", "rocket", true);
                                   }};
    return tpl;
}

const eng::Template& mortarShellTemplate() {
    static const eng::Template tpl{"MortarShell", [](eng::Runtime& rt) -> eng::Node& {
                                       return buildProjectile(rt, "MortarShell", "howitzer_weapon", false);
                                   }};
    return tpl;
}

// Must run before the engine object creates a tower or a ring from these fields. Bases and
// projectiles are not set here: each tower gets them from its own builder.
void setTowerTemplates(gameEngine& engine) {
    engine.TowerPrefab = towerTemplates();
    engine.RadarLineTowerPrefab = towerRingTemplate();
}

}  // namespace content::battle
