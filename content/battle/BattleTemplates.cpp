/*
 * Defines the battle's object templates, each a name paired with a function that creates the
 * finished node in whichever runtime it is given. The accessors keep their templates in
 * function-local statics, made on the first call and shared by reference from then on. The unit's
 * builder draws on most of the helpers: it hands the trail templates to its component, adds its
 * emitters and hangs a sound child below the root. Sounds come from one cache by name, which the
 * battle scene's controller uses as well.
 */
#include "content/battle/BattleTemplates.h"

#include <map>
#include <string>

#include "battle/SoundExplosion.h"
#include "battle/SpriteEffect.h"
#include "battle/UnitEnemy.h"
#include "battle/DrawCursorPath.h"
#include "content/battle/BattleArt.h"
#include "content/battle/EffectLifetime.h"
#include "hud/ProgressBarHealth.h"
#include "platform/particles.h"
#include "platform/sprites.h"

namespace content::battle {

// The name alone is the key, so the first caller's length wins: after clip("A", 2.0f), a call of
// clip("A") returns the same two-second clip.
eng::AudioClipRef clip(const char* name, float lengthSeconds) {
    static std::map<std::string, eng::AudioClipRef> clips;
    // Indexing adds an empty entry for a new name, and the next line fills it through this
    // reference.
    eng::AudioClipRef& c = clips[name];
    if (!c) c = eng::makeClip(name, lengthSeconds);
    return c;
}

namespace {

// A looping emitter that waits to be played.
eng::ParticleSystem& emitter(eng::Node& n, float lifetime, float size, float rate, bool playOnStart) {
    auto& ps = n.addComponent<eng::ParticleSystem>();
    ps.setStartLifetime(lifetime);
    ps.setStartSize(size);
    // Rate times lifetime gives roughly how many particles are alive at once: the unit's flame
    // holds 40 x 0.6 = 24 and its smoke 8 x 1.5 = 12.
    ps.setEmissionRate(rate);
    ps.setLoop(true);
    // Trails pass true and emit as soon as they exist; a unit's flame and smoke pass false and
    // stay off until something plays them.
    ps.setPlayOnStart(playOnStart);
    return ps;
}

// The builder keeps the bare name pointer and uses it whenever a trail is made, so the name must
// outlive the template. String literals do; the text of a temporary string would not.
eng::Template trailTemplate(const char* name, float lifetime) {
    return {name, [name, lifetime](eng::Runtime& rt) -> eng::Node& {
                eng::Node& n = rt.createNode(name);
                emitter(n, lifetime, 0.3f, 15.0f, true);
                return n;
            }};
}

const eng::Template& wheelTracks() {
    static const eng::Template t = trailTemplate("WheelTracks", 1.5f);
    return t;
}
const eng::Template& tankTracks() {
    static const eng::Template t = trailTemplate("TankTracks", 2.0f);
    return t;
}
const eng::Template& contrails() {
    static const eng::Template t = trailTemplate("Contrails", 0.6f);
    return t;
}
const eng::Template& bloodTrail() {
    static const eng::Template t = trailTemplate("BloodTrail", 1.0f);
    return t;
}

// The sound child of a unit or a projectile, with its fourteen clips.
void addSoundChild(eng::Runtime& rt, eng::Node& parent) {
    eng::Node& sound = rt.createNode("Sound", &parent);
    sound.addComponent<eng::AudioSource>();
    auto& s = sound.addComponent<SoundExplosion>();
    // The order must follow the clip numbers, and the table needs at least COUNT_SOUND_EXPLOSION
    // entries, because the loop counts by that constant and not by the table's size.
    eng::AudioClipRef* slots[] = {&s.SOUND_EXPLOSION_01, &s.SOUND_EXPLOSION_02, &s.SOUND_EXPLOSION_03,
                                  &s.SOUND_EXPLOSION_04, &s.SOUND_EXPLOSION_05, &s.SOUND_EXPLOSION_06,
                                  &s.SOUND_EXPLOSION_07, &s.SOUND_EXPLOSION_08, &s.SOUND_EXPLOSION_09,
                                  &s.SOUND_EXPLOSION_10, &s.SOUND_EXPLOSION_11, &s.SOUND_EXPLOSION_12,
                                  &s.SOUND_EXPLOSION_13, &s.SOUND_EXPLOSION_14};
    for (int i = 0; i < SoundExplosion::COUNT_SOUND_EXPLOSION; ++i) {
        // Two-digit numbering: i = 8 gives SOUND_EXPLOSION_09 and i = 9 gives SOUND_EXPLOSION_10.
        const std::string name = std::string("SOUND_EXPLOSION_") + (i < 9 ? "0" : "") + std::to_string(i + 1);
        *slots[i] = clip(name.c_str(), 1.2f);
    }
}

// The component goes on the root before any child exists, so it can't reach its parts at the
// moment it is added. Shadow, body, flame and smoke take their names from UnitEnemy's constants,
// which keeps both sides in step.
eng::Node& buildUnit(eng::Runtime& rt) {
    eng::Node& root = rt.createNode("UnitEnemy");
    root.setTag("UnitEnemy");
    auto& unit = root.addComponent<UnitEnemy>();
    unit.wheelTrackPrefab = wheelTracks();
    unit.tankTrackPrefab = tankTracks();
    unit.contrailPrefab = contrails();
    unit.bloodTrackPrefab = bloodTrail();

    // The shadow comes first: the unit takes the first plain sprite it
    // finds as the shadow. It lies a little below the air unit's body.
    eng::Node& shadow = rt.createNode(UnitEnemy::kShadowName, &root);
    // Larger z is farther from the camera: a unit at -1 has its shadow at -0.5, an aircraft at -7
    // has it at -6.5, both still in front of the decals at 0.
    shadow.setLocalPosition({0.0f, 0.0f, 0.5f});
    shadow.addComponent<eng::Sprite>(battleart::units(), "air101_shadow").setColor({0.0f, 0.0f, 0.0f, 0.4f});

    eng::Node& body = rt.createNode(UnitEnemy::kBodyName, &root);
    body.addComponent<eng::AnimatedSprite>(battleart::units(), battleart::unitClips());

    eng::Node& bar = rt.createNode("HealthBar", &root);
    bar.setLocalPosition({0.0f, 0.6f, 0.0f});
    eng::Node& picture = rt.createNode("Bar", &bar);
    // This is a plain sprite too, so it must be created after the shadow, or the unit would take
    // the bar for its shadow.
    auto& barSprite = picture.addComponent<eng::Sprite>(battleart::units(), "bar");
    bar.addComponent<ProgressBarHealth>().sprite = barSprite;

    eng::Node& flame = rt.createNode(UnitEnemy::kFlameName, &root);
    emitter(flame, 0.6f, 1.0f, 40.0f, false);
    eng::Node& smoke = rt.createNode(UnitEnemy::kSmokeName, &root);
    emitter(smoke, 1.5f, 1.0f, 8.0f, false);

    addSoundChild(rt, root);
    return root;
}

eng::Node& buildCursor(eng::Runtime& rt) {
    eng::Node& n = rt.createNode("CursorPath");
    n.setTag("CursorPath");
    n.addComponent<eng::Sprite>(battleart::effects(), "cursor2");
    n.addComponent<DrawCursorPath>();
    return n;
}

// Sets neither image nor duration, so a new effect starts with SpriteEffect's own defaults, unlike
// the blood decals below.
eng::Node& buildSpriteEffect(eng::Runtime& rt) {
    eng::Node& n = rt.createNode("SpriteEffect");
    n.setTag("SpriteEffect");
    n.addComponent<eng::AnimatedSprite>(battleart::effects(), battleart::effectClips());
    n.addComponent<SpriteEffect>();
    return n;
}

// The frame name is a local string, so the builder captures a copy. For i = 2 the frame is
// "blood_decal02" and the template "BloodDecal2"; the single zero in front suits numbers up to 9.
eng::Template bloodDecal(int i) {
    const std::string frame = "blood_decal0" + std::to_string(i);
    return {"BloodDecal" + std::to_string(i), [frame](eng::Runtime& rt) -> eng::Node& {
                eng::Node& n = rt.createNode("BloodDecal");
                // Shares the tag of the plain sprite effects, so a search by that tag finds decals
                // as well.
                n.setTag("SpriteEffect");
                n.addComponent<eng::AnimatedSprite>(battleart::effects(), battleart::effectClips());
                auto& effect = n.addComponent<SpriteEffect>();
                effect.imageName = frame;
                effect.duration = 6.0f;
                effect.durationFade = 2.0f;
                return n;
            }};
}

// The three sprite explosions differ only in name and size. As with the trails, the name is kept
// as a pointer and has to be a literal.
eng::Template explosionTemplate(const char* name, float size) {
    return {name, [name, size](eng::Runtime& rt) -> eng::Node& {
                eng::Node& n = rt.createNode(name);
                n.addComponent<eng::Sprite>(battleart::effects(), "explosion");
                n.addComponent<eng::ExplosionEffect>().setSize(size);
                n.addComponent<EffectLifetime>();
                return n;
            }};
}

}  // namespace

// The first call makes only the template; buildUnit runs each time a unit is created from it.
const eng::Template& unitTemplate() {
    static const eng::Template t{"UnitEnemy", buildUnit};
    return t;
}

const eng::Template& cursorTemplate() {
    static const eng::Template t{"CursorPath", buildCursor};
    return t;
}

const eng::Template& spriteEffectTemplate() {
    static const eng::Template t{"SpriteEffect", buildSpriteEffect};
    return t;
}

// Index 0 holds decal 1, so an index is one less than the number in the frame's name.
const std::vector<eng::Template>& bloodDecalTemplates() {
    static const std::vector<eng::Template> t{bloodDecal(1), bloodDecal(2), bloodDecal(3)};
    return t;
}

const eng::Template& missileExplosionTemplate() {
    static const eng::Template t = explosionTemplate("MissileExplosion", 1.0f);
    return t;
}

const eng::Template& howitzerExplosionTemplate() {
    static const eng::Template t = explosionTemplate("HowitzerExplosion", 1.4f);
    return t;
}

const eng::Template& unitExplosionTemplate() {
    static const eng::Template t = explosionTemplate("UnitExplosion", 1.2f);
    return t;
}

const eng::Template& smokeExplosionTemplate() {
    static const eng::Template t{"SmokeExplosion", [](eng::Runtime& rt) -> eng::Node& {
                                     eng::Node& n = rt.createNode("SmokeExplosion");
                                     auto& ps = n.addComponent<eng::ParticleSystem>();
                                     ps.setStartLifetime(1.5f);
                                     ps.setLoop(false);
                                     // Emission stops after 0.5 s and a particle lives 1.5 s, so
                                     // the last smoke is gone about 2 s after the start.
                                     ps.setDuration(0.5f);
                                     ps.setPlayOnStart(true);
                                     n.addComponent<EffectLifetime>();
                                     return n;
                                 }};
    return t;
}

}  // namespace content::battle
