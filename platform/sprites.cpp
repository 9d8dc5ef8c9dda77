/*
 * Turns sprite and text components into draw entries for a frame, and drives frame-by-frame
 * animation on game time. An animated sprite changes what it shows through the ordinary sprite
 * setter, so sprite names in clips are resolved against whichever collection the sprite holds at
 * that moment. Recording appends a draw entry to the frame and fills a record that points at it by
 * index. Text is held in a pending and a shown copy, and drawing reads the shown one.
 */
#include "platform/sprites.h"

#include <cmath>

namespace eng {

namespace {
const std::string kNoName;
}

// Collections ---------------------------------------------------------------

SpriteCollection::SpriteCollection(std::string name, std::vector<SpriteDefinition> sprites) : name_(std::move(name)) {
    for (auto& s : sprites) add(std::move(s));
}

int SpriteCollection::add(SpriteDefinition def) {
    // A repeated name keeps the first definition, and the new size is dropped. Building from "a",
    // "b", "a" therefore gives ids 0 and 1 and a count of 2.
    if (auto it = ids_.find(def.name); it != ids_.end()) return it->second;
    // Taken before the push so that it equals the new element's index; the name must also be
    // copied into the map before def is moved from.
    const int id = count();
    ids_.emplace(def.name, id);
    sprites_.push_back(std::move(def));
    return id;
}

int SpriteCollection::idOf(std::string_view spriteName) const {
    auto it = ids_.find(std::string(spriteName));
    return it == ids_.end() ? -1 : it->second;
}

const std::string& SpriteCollection::nameOf(int id) const {
    return valid(id) ? sprites_[static_cast<std::size_t>(id)].name : kNoName;
}

Vec2 SpriteCollection::sizeOf(int id) const { return valid(id) ? sprites_[static_cast<std::size_t>(id)].size : Vec2{}; }

// Sprite --------------------------------------------------------------------

Sprite::Sprite(SpriteCollectionRef collection, std::string_view spriteName) : collection_(std::move(collection)) {
    // An unknown name leaves the collection set with id -1, so nothing is recorded until a later
    // setSprite() succeeds.
    if (collection_) id_ = collection_->idOf(spriteName);
}

void Sprite::setCollection(SpriteCollectionRef collection, int spriteId) {
    if (!collection || !collection->valid(spriteId)) return;
    collection_ = std::move(collection);
    id_ = spriteId;
}

const std::string& Sprite::spriteName() const { return collection_ ? collection_->nameOf(id_) : kNoName; }

bool Sprite::setSprite(int id) {
    if (!collection_ || !collection_->valid(id)) return false;
    id_ = id;
    return true;
}

// An unknown name becomes -1, which the id overload rejects.
bool Sprite::setSprite(std::string_view spriteName) { return setSprite(idOf(spriteName)); }

Vec2 Sprite::shownSize() const {
    const Vec2 s = collection_ ? collection_->sizeOf(id_) : Vec2{};
    return {s.x * scale_.x, s.y * scale_.y};
}

// Encloses the four transformed corners in an axis-aligned box, given as centre and half size. A 2
// by 1 sprite turned a quarter turn about z has half sizes 0.5 and 1.
Bounds Sprite::bounds() const {
    const Vec2 s = shownSize();
    const Node& n = node();
    const Vec3 c[4] = {{-s.x * 0.5f, -s.y * 0.5f, 0}, {s.x * 0.5f, -s.y * 0.5f, 0},
                       {s.x * 0.5f, s.y * 0.5f, 0}, {-s.x * 0.5f, s.y * 0.5f, 0}};
    Vec3 lo = n.transformPoint(c[0]);
    Vec3 hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vec3 p = n.transformPoint(c[i]);
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool Sprite::record(RenderFrame& frame, RenderRecord& out) const {
    if (!collection_ || !collection_->valid(id_)) return false;
    SpriteDraw d;
    fillCommon(d);
    d.collection = collection_;
    d.spriteId = id_;
    d.size = collection_->sizeOf(id_);
    d.spriteScale = scale_;
    d.shownSize = shownSize();
    d.color = color_;
    out.kind = DrawKind::Sprite;
    // Read before the push below, so it is the index this entry is about to take.
    out.index = static_cast<std::uint32_t>(frame.sprites.size());
    out.box = boxOf(d.transform, d.shownSize);
    frame.sprites.push_back(std::move(d));
    return true;
}

// Animation -------------------------------------------------------------------

float AnimationClip::length() const {
    // Written as a negated test so that a NaN rate also gives 0; an infinite rate gives 0 through
    // the division.
    if (frames.empty() || !(fps > 0.0f)) return 0.0f;
    return static_cast<float>(static_cast<double>(frames.size()) / fps);
}

AnimationLibrary::AnimationLibrary(std::string name, std::vector<AnimationClip> clips)
    : name_(std::move(name)), clips_(std::move(clips)) {}

void AnimationLibrary::add(AnimationClip clip) {
    for (auto& c : clips_) {
        // Replacing in place keeps the clip's position and keeps names added here unique.
        if (c.name == clip.name) {
            c = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

// The result points into the clip vector, so an add() that grows the vector invalidates it.
const AnimationClip* AnimationLibrary::find(std::string_view clipName) const {
    for (const auto& c : clips_)
        if (c.name == clipName) return &c;
    return nullptr;
}

AnimatedSprite::AnimatedSprite(SpriteCollectionRef collection, AnimationLibraryRef library, std::string_view defaultClip)
    : Sprite(std::move(collection), {}), library_(std::move(library)), defaultClip_(defaultClip) {}

bool AnimatedSprite::play(std::string_view clipName) {
    const AnimationClip* c = library_ ? library_->find(clipName) : nullptr;
    if (!c) {
        log().warning("Animated sprite \"" + node().name() + "\" has no clip \"" + std::string(clipName) + "\"");
        return false;
    }
    clipOwner_ = library_;
    clip_ = c;
    playing_ = true;
    elapsedMicros_ = 0;
    // Restarts the time baseline, so time that passed before this call is not counted into the
    // clip.
    lastScaledMicros_ = time().scaledMicros();
    frame_ = -1;
    showFrame(0);
    return true;
}

bool AnimatedSprite::play() {
    if (clip_) {
        const std::string name = clip_->name;
        // The name is looked up again in the current library. After setLibrary() this plays the
        // new library's clip of that name, or fails if it has none.
        return play(name);
    }
    if (!defaultClip_.empty()) return play(defaultClip_);
    return false;
}

void AnimatedSprite::stop() { playing_ = false; }

void AnimatedSprite::showFrame(int frame) {
    // The frame number advances even when the collection lacks the frame's sprite; the previous
    // sprite then stays visible.
    frame_ = frame;
    if (clip_ && frame >= 0 && frame < clip_->frameCount()) setSprite(clip_->frames[static_cast<std::size_t>(frame)]);
}

void AnimatedSprite::onEnable() {
    // A disabled sprite does not animate: its clip resumes where it stood.
    lastScaledMicros_ = time().scaledMicros();
}

void AnimatedSprite::onFrame() {
    if (!playing_ || !clip_) return;
    const std::int64_t now = time().scaledMicros();
    // Sums whole microseconds since play() and derives the frame from the total, so rounding does
    // not build up from frame to frame.
    elapsedMicros_ += now - lastScaledMicros_;
    lastScaledMicros_ = now;
    const int n = clip_->frameCount();
    // A rate that is not a positive finite number makes a clip of no length
    // (AnimationClip::length): it stands on its first frame, or, played
    // once, ends at once.
    const bool moves = clip_->fps > 0.0f && std::isfinite(clip_->fps);
    // For example, 250000 microseconds at 10 fps is 2.5 frames, which is index 2.
    double framesIn = moves ? static_cast<double>(elapsedMicros_) * clip_->fps / 1e6 : 0.0;
    // Past every frame of any clip, yet within the integer's range.
    if (!(framesIn < 1e18)) framesIn = 1e18;
    // The small addition keeps a product rounded just below a whole number, such as 2.9999999999,
    // from showing the earlier frame.
    const auto index = static_cast<std::int64_t>(std::floor(framesIn + 1e-9));
    if (clip_->wrap == ClipWrap::Once) {
        // With 3 frames at 10 fps, index 3 is reached at 0.3 seconds, so the last frame gets its
        // full 0.1 seconds.
        if (n == 0 || !moves || index >= n) {
            // A long step can jump past several frames, so the last one is shown here if it was
            // skipped.
            if (n > 0 && frame_ != n - 1) showFrame(n - 1);
            // Cleared before the handler runs, so a handler that calls play() leaves the new clip
            // playing.
            playing_ = false;
            const AnimationClip& ended = *clip_;
            AnimationLibraryRef keep = clipOwner_;  // the handler may change the library
            if (onEnd_) {
                // A copy is called because the handler may replace onEnd_, which would destroy the
                // function while it runs.
                ClipEndHandler handler = onEnd_;
                handler(*this, ended);
            }
            return;
        }
        if (index != frame_) showFrame(static_cast<int>(index));
        return;
    }
    if (n == 0) return;
    int f;
    if (clip_->wrap == ClipWrap::PingPong && n > 1) {
        // The end frames are not doubled: 4 frames give a period of 6 and the order 0 1 2 3 2 1,
        // where k = 4 maps to 6 - 4 = 2. A single frame would make the period 0, hence the n > 1
        // test.
        const std::int64_t period = 2 * (n - 1);
        const std::int64_t k = index % period;
        f = static_cast<int>(k < n ? k : period - k);
    } else {
        f = static_cast<int>(index % n);
    }
    if (f != frame_) showFrame(f);
}

// Text ----------------------------------------------------------------------

namespace {
// The first n characters of UTF-8 text (a character's bytes stay together).
std::string firstChars(const std::string& s, int n) {
    if (n <= 0) return s;
    std::size_t i = 0;
    int count = 0;
    while (i < s.size() && count < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the character's length; a stray byte counts as one character.
        // Cutting "aéb" to 2 characters keeps 3 bytes.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        i += len;
        ++count;
    }
    // A sequence broken off at the end of the text can push i past the size.
    return s.substr(0, i < s.size() ? i : s.size());
}
}  // namespace

void TextMesh::commit() {
    maxChars_ = pendingMaxChars_;
    text_ = firstChars(pendingText_, maxChars_);
    color_ = pendingColor_;
    scale_ = pendingScale_;
}

bool TextMesh::dirty() const {
    // Compares the text after cutting, so a change beyond the limit does not count: with a limit
    // of 3, "abcd" to "abcx" is not dirty.
    return firstChars(pendingText_, pendingMaxChars_) != text_ || !(pendingColor_ == color_) ||
           !(pendingScale_ == scale_) || pendingMaxChars_ != maxChars_;
}

Bounds TextMesh::bounds() const { return {node().position(), {}}; }

bool TextMesh::record(RenderFrame& frame, RenderRecord& out) const {
    if (text_.empty()) return false;
    TextDraw d;
    fillCommon(d);
    d.text = text_;
    d.color = color_;
    d.scale = scale_;
    d.anchor = anchor_;
    out.kind = DrawKind::Text;
    out.index = static_cast<std::uint32_t>(frame.texts.size());
    out.box = bounds();
    // The box is only a point here, since the text's size is not known.
    out.hasExtent = false;
    frame.texts.push_back(std::move(d));
    return true;
}

void TextMesh::onCreate() {
    // What the scene set up shows from the start.
    commit();
}

}  // namespace eng
