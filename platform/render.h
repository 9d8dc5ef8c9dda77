#pragma once
// What one frame shows: the records a backend draws.
//
// Every frame the runtime gathers what each camera sees into one
// RenderFrame (the render step, between the late-frame pass and the
// after-render pass; see runtime.h). The after-render pass then adds its
// screen-space lines and quads and the GUI pass its textures, and the whole
// frame is handed once to the drawing service (Drawing::present in
// drawing.h). A backend draws a frame in this order:
//   1. it clears the screen once;
//   2. camera by camera, in the order of `cameras` (rising camera depth,
//      equal depths in the order the cameras were created), the items of
//      that camera's pass, first to last: farthest first, so nearer things
//      cover farther ones; equal depths in the order their renderers were
//      created;
//   3. `afterRender`, in the order it was drawn (0..1 screen coordinates,
//      origin bottom left, y up);
//   4. `gui`, in the order it was drawn (pixels, origin top left, y down);
//   5. `overlays`, camera passes of the backend's own screens (a window's
//      leaderboard, advert card or notice), over everything the game drew.
//      The runtime never fills it; a backend adds them before it draws.
//
// A camera pass lists only what that camera can see: renderers that are
// enabled on an active object whose destroy has not been requested, whose
// object's layer is in the camera's culling mask, and whose box overlaps
// the camera's view (within the near and far clip planes, and within the
// visible width and height; text has no measured extent, so only its depth
// and layer decide). Sprites that show no sprite, empty text and lines of
// fewer than two points are left out. One renderer seen by two cameras has
// one record, listed in both passes.
//
// Every record holds copies, or shared ownership, of what it shows, so a
// frame stays readable after the objects in it are gone. Colours are as the
// game set them (not clamped), except those of the immediate drawing, which
// are clamped to 0..1 when drawn (see drawing.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace eng {

class SpriteCollection;

// A texture known by name; the pixels are optional (placeholder art is drawn
// from the name).
struct TextureAsset {
    std::string name;
    int width = 0;
    int height = 0;
    std::shared_ptr<const Image> pixels;
};
using TextureRef = std::shared_ptr<const TextureAsset>;

// One textured rectangle of the GUI pass.
struct GuiRect {
    float x = 0.0f;  // left, pixels from the screen's left edge
    float y = 0.0f;  // top, pixels from the screen's top edge
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const GuiRect&) const = default;
};

struct GuiTextureDraw {
    GuiRect rect;
    std::string texture;  // its name, "" for none
    Color color;          // clamped to 0..1
};

// A line (2 points) or a quad (4 points, in order round its edge) drawn
// after rendering, in 0..1 screen coordinates.
struct ScreenPrimitive {
    int pointCount = 0;
    std::array<Vec2, 4> points{};
    std::array<Color, 4> colors{};  // per point, clamped to 0..1
    std::string material;
};

// Where a text mesh's text sits relative to its object's position.
enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// An object's place in the world: position, rotation, and the scale all its
// parents' scales compose to.
struct DrawTransform {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

// What every drawn record carries.
struct DrawCommon {
    NodeRef node;             // the object that shows it (gone once the object is)
    DrawTransform transform;  // of that object
    Color tint;               // the material's "_Color" (white when it has none)
    TextureRef texture;       // the material's texture, or null
    int layer = 0;            // the object's layer, 0..31
    std::uint64_t order = 0;  // creation order of the renderer, across the run
};

// A sprite of a collection: a rectangle of shownSize world units in its
// object's x-y plane, centred on the object, then put in place by the
// object's transform. Drawn in `color` times `tint`.
struct SpriteDraw : DrawCommon {
    std::shared_ptr<const SpriteCollection> collection;
    int spriteId = -1;
    Vec2 size;                          // the sprite's own size, world units at sprite scale 1
    Vec3 spriteScale{1.0f, 1.0f, 1.0f}; // the sprite's scale (its mesh's, not the object's)
    Vec2 shownSize;                     // size times sprite scale
    Color color;                        // the sprite's own colour
    // The collection's name and the sprite's name in it.
    const std::string& collectionName() const;
    const std::string& spriteName() const;
};

// A text mesh's committed text, placed by `anchor` at its object's
// position, in `color` times `tint`; `scale` is the mesh's own scale, on top
// of the object's transform (the font decides the glyph size at scale 1).
struct TextDraw : DrawCommon {
    std::string text;
    Color color;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

// A polyline through pointCount world-space points from
// RenderFrame::linePoints[firstPoint], its width (world units) and colour
// running evenly from the start values at the first point to the end values
// at the last; the colours are multiplied by `tint`.
struct LineDraw : DrawCommon {
    std::uint32_t firstPoint = 0;
    std::uint32_t pointCount = 0;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor;
    Color endColor;
};

// A flat rectangle of `size` world units in its object's x-y plane, centred
// on the object, in `tint` (and the texture, when there is one).
struct MeshDraw : DrawCommon {
    Vec2 size{1.0f, 1.0f};
};

enum class DrawKind : std::uint8_t { Sprite, Text, Line, Mesh };

// One entry of a camera pass: which record, and how far in front of the
// camera it lies (camera-space z of the centre of its box).
struct DrawRef {
    DrawKind kind = DrawKind::Sprite;
    std::uint32_t index = 0;  // into the frame's list of that kind
    float viewDepth = 0.0f;
};

// An orthographic camera as it was when the frame was gathered. It looks
// along +z of its rotation and shows orthographicSize world units above and
// below its centre, orthographicSize * aspect to either side, over the whole
// screen.
struct CameraView {
    NodeRef node;
    Vec3 position;
    Quat rotation;
    float orthographicSize = 5.0f;
    float aspect = 1.0f;  // pixel width over pixel height
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;
    int pixelWidth = 1;
    int pixelHeight = 1;
    std::uint32_t cullingMask = 0xffffffffu;

    // Camera space: x right, y up, z the distance in front of the camera.
    Vec3 toView(Vec3 world) const { return rotation.inverse().rotate(world - position); }
    // Pixels, origin bottom left, y up; z as in camera space.
    Vec3 toScreen(Vec3 world) const {
        const Vec3 v = toView(world);
        const float halfW = orthographicSize * aspect;
        return {(v.x / halfW + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
                (v.y / orthographicSize + 1.0f) * 0.5f * static_cast<float>(pixelHeight), v.z};
    }
    // Screen pixels per world unit.
    float pixelsPerUnit() const { return static_cast<float>(pixelHeight) / (2.0f * orthographicSize); }
};

struct CameraPass {
    CameraView camera;
    std::vector<DrawRef> items;  // farthest first
};

struct RenderFrame {
    // Immediate drawing beyond this many records per list in one frame is
    // dropped (and counted), so a runaway loop cannot exhaust memory.
    static constexpr std::size_t kMaxImmediateDraws = 65536;

    std::int64_t frame = 0;  // Time::frameCount of the frame
    int screenWidth = 1;
    int screenHeight = 1;
    std::vector<CameraPass> cameras;
    std::vector<SpriteDraw> sprites;
    std::vector<TextDraw> texts;
    std::vector<LineDraw> lines;
    std::vector<MeshDraw> meshes;
    std::vector<Vec3> linePoints;
    std::vector<ScreenPrimitive> afterRender;
    std::vector<GuiTextureDraw> gui;
    std::vector<CameraPass> overlays;
    std::size_t droppedDraws = 0;  // immediate drawing over the limit

    const SpriteDraw* sprite(const DrawRef& r) const { return r.kind == DrawKind::Sprite ? &sprites[r.index] : nullptr; }
    const TextDraw* text(const DrawRef& r) const { return r.kind == DrawKind::Text ? &texts[r.index] : nullptr; }
    const LineDraw* line(const DrawRef& r) const { return r.kind == DrawKind::Line ? &lines[r.index] : nullptr; }
    const MeshDraw* mesh(const DrawRef& r) const { return r.kind == DrawKind::Mesh ? &meshes[r.index] : nullptr; }
    const DrawCommon& common(const DrawRef& r) const;
    // The world-space points of a line.
    const Vec3* points(const LineDraw& l) const { return linePoints.data() + l.firstPoint; }
};

}  // namespace eng
