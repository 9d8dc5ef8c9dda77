#pragma once
// The 2D sprite toolkit: sprite collections, sprites, animated sprites and
// text meshes.
//
// A collection lists sprites by name; a sprite's id is its index. Looking up
// a name that is not in the collection gives -1, and showing -1 or an
// unknown name is harmless: the sprite keeps what it showed. A sprite's
// scale belongs to the sprite (its mesh), not to its object's transform.
//
// Animated sprites play clips by name. A clip lists sprite names shown at
// its frame rate, in game time (a clip stands still while the game is
// paused), and loops, plays once or goes back and forth. When a clip that
// plays once has shown its last frame for one frame time it stops on that
// frame, and the clip-end handler is called. An animated sprite also answers
// the messages "Play" (restart the current clip, or the default one) and
// "Stop".
//
// Text meshes keep what the code sets apart from what is shown: text,
// colour, scale and maximum length take effect on commit(). text(),
// color() and scale() give what is shown. What a scene sets up before the
// mesh is created shows from its creation. The anchor (where the text sits
// relative to the object's position, centred unless set) applies at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drawing.h"
#include "platform/math.h"
#include "platform/runtime.h"

namespace eng {

struct SpriteDefinition {
    std::string name;
    Vec2 size{1.0f, 1.0f};  // world units at sprite scale 1
};

class SpriteCollection {
public:
    explicit SpriteCollection(std::string name, std::vector<SpriteDefinition> sprites = {});

    const std::string& name() const { return name_; }
    // Adds a sprite and returns its id (the existing id for a known name).
    int add(SpriteDefinition def);
    int idOf(std::string_view spriteName) const;  // -1 when unknown
    // The name of an id; "" for an id outside the collection.
    const std::string& nameOf(int id) const;
    bool valid(int id) const { return id >= 0 && id < count(); }
    int count() const { return static_cast<int>(sprites_.size()); }
    // Size in world units; zero for an id outside the collection.
    Vec2 sizeOf(int id) const;

private:
    std::string name_;
    std::vector<SpriteDefinition> sprites_;
    std::unordered_map<std::string, int> ids_;
};
using SpriteCollectionRef = std::shared_ptr<const SpriteCollection>;

class Sprite : public Renderer {
public:
    Sprite() = default;
    Sprite(SpriteCollectionRef collection, std::string_view spriteName);

    const SpriteCollectionRef& collection() const { return collection_; }
    // Changes collection and sprite together; an unknown id changes nothing.
    void setCollection(SpriteCollectionRef collection, int spriteId);

    int spriteId() const { return id_; }
    // "" while nothing is shown.
    const std::string& spriteName() const;
    // Show a sprite of the collection; returns whether it changed anything.
    bool setSprite(int id);
    bool setSprite(std::string_view spriteName);
    int idOf(std::string_view spriteName) const { return collection_ ? collection_->idOf(spriteName) : -1; }

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    Vec3 scale() const { return scale_; }
    void setScale(Vec3 s) { scale_ = s; }

    // Shown size in world units before the object's transform: the
    // sprite's size times the sprite scale (zero while nothing is shown).
    Vec2 shownSize() const;
    Bounds bounds() const override;
    bool record(RenderFrame& frame, RenderRecord& out) const override;

private:
    SpriteCollectionRef collection_;
    int id_ = -1;
    Color color_ = Color::white();
    Vec3 scale_{1.0f, 1.0f, 1.0f};
};

enum class ClipWrap { Loop, Once, PingPong };

struct AnimationClip {
    std::string name;
    std::vector<std::string> frames;  // sprite names in the sprite's collection
    float fps = 30.0f;
    ClipWrap wrap = ClipWrap::Loop;
    int frameCount() const { return static_cast<int>(frames.size()); }
    // Seconds a clip that plays once lasts: 0 for an empty clip, or for an
    // fps that is not a positive finite number (such a clip stands on its
    // first frame, or, played once, ends at once).
    float length() const;
};

class AnimationLibrary {
public:
    explicit AnimationLibrary(std::string name, std::vector<AnimationClip> clips = {});
    const std::string& name() const { return name_; }
    void add(AnimationClip clip);
    const AnimationClip* find(std::string_view clipName) const;  // null when unknown
    const std::vector<AnimationClip>& clips() const { return clips_; }

private:
    std::string name_;
    std::vector<AnimationClip> clips_;
};
using AnimationLibraryRef = std::shared_ptr<const AnimationLibrary>;

class AnimatedSprite : public Sprite {
public:
    using ClipEndHandler = std::function<void(AnimatedSprite&, const AnimationClip&)>;

    AnimatedSprite() = default;
    AnimatedSprite(SpriteCollectionRef collection, AnimationLibraryRef library, std::string_view defaultClip = {});

    const AnimationLibraryRef& library() const { return library_; }
    void setLibrary(AnimationLibraryRef lib) { library_ = std::move(lib); }
    const std::string& defaultClip() const { return defaultClip_; }
    void setDefaultClip(std::string name) { defaultClip_ = std::move(name); }

    // Plays a clip from its first frame; an unknown name is logged and
    // changes nothing (result false).
    bool play(std::string_view clipName);
    // Restarts the current clip, or the default one when none was played.
    bool play();
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view clipName) const { return playing_ && clip_ && clip_->name == clipName; }
    // The clip played last (also once stopped), or null.
    const AnimationClip* currentClip() const { return clip_; }
    int currentFrame() const { return frame_; }

    void setClipEndHandler(ClipEndHandler h) { onEnd_ = std::move(h); }

    // Message handlers.
    void Play() { play(); }
    void Stop() { stop(); }
    ENG_MESSAGES(ENG_ON(AnimatedSprite, Play), ENG_ON(AnimatedSprite, Stop))

    void onEnable() override;
    void onFrame() override;

private:
    void showFrame(int frame);
    AnimationLibraryRef library_;
    AnimationLibraryRef clipOwner_;  // keeps clip_ alive when the library changes
    std::string defaultClip_;
    const AnimationClip* clip_ = nullptr;
    ClipEndHandler onEnd_;
    std::int64_t elapsedMicros_ = 0;
    std::int64_t lastScaledMicros_ = 0;
    int frame_ = -1;
    bool playing_ = false;
};

// How tall a line of text is at scale 1, in world units; a window sizes its
// font to it. A camera of size 10 shows 20 units, so a label at scale 10 is
// a twenty-ninth of the screen's height.
inline constexpr float kTextLineHeight = 0.07f;

class TextMesh : public Renderer {
public:
    TextMesh() = default;
    explicit TextMesh(std::string text) : pendingText_(std::move(text)) {}

    // What is shown (as of the last commit).
    const std::string& text() const { return text_; }
    Color color() const { return color_; }
    Vec3 scale() const { return scale_; }
    int maxChars() const { return maxChars_; }

    // What will be shown after the next commit.
    const std::string& pendingText() const { return pendingText_; }
    void setText(std::string t) { pendingText_ = std::move(t); }
    Color pendingColor() const { return pendingColor_; }
    void setColor(Color c) { pendingColor_ = c; }
    Vec3 pendingScale() const { return pendingScale_; }
    void setScale(Vec3 s) { pendingScale_ = s; }
    // Characters shown at most (longer text is cut); 0 or less: no limit.
    int pendingMaxChars() const { return pendingMaxChars_; }
    void setMaxChars(int n) { pendingMaxChars_ = n; }

    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor a) { anchor_ = a; }

    void commit();
    // Whether changes wait for a commit.
    bool dirty() const;

    // The object's position with no extent (the font decides the size).
    Bounds bounds() const override;
    bool record(RenderFrame& frame, RenderRecord& out) const override;

    void onCreate() override;

private:
    std::string pendingText_;
    Color pendingColor_ = Color::white();
    Vec3 pendingScale_{1.0f, 1.0f, 1.0f};
    int pendingMaxChars_ = 0;
    std::string text_;
    Color color_ = Color::white();
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    int maxChars_ = 0;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
};

}  // namespace eng
