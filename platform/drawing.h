#pragma once
// Renderers, materials and immediate drawing.
//
// Renderers are the components that show something: sprites, text meshes,
// line renderers and flat meshes. Each owns its material, whose named
// colours (such as "_Color", the tint) the game may change. The drawing
// service knows every renderer that has been created (for the window
// backend) and takes the game's immediate drawing:
//   - textures in the GUI pass (onGui), in pixels with the origin at the top
//     left and y down;
//   - lines and quads after rendering (onAfterRender), in a 0..1 screen
//     projection with the origin at the bottom left.
// The headless backend records what was drawn in the current frame (the
// record is cleared when the frame begins) so a test can read it. Colours
// are clamped to 0..1 per channel when drawn, so a fade that overshoots
// below 0 draws as fully transparent.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/runtime.h"

namespace eng {

// A texture known by name; the pixels are optional (placeholder art is drawn
// from the name).
struct TextureAsset {
    std::string name;
    int width = 0;
    int height = 0;
    std::shared_ptr<const Image> pixels;
};
using TextureRef = std::shared_ptr<const TextureAsset>;

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    TextureRef texture() const { return texture_; }
    void setTexture(TextureRef t) { texture_ = std::move(t); }

    bool hasColor(std::string_view property) const;
    // A colour property; white when the material has none of that name.
    Color color(std::string_view property = "_Color") const;
    void setColor(std::string_view property, Color c);
    void setColor(Color c) { setColor("_Color", c); }

private:
    std::string name_;
    TextureRef texture_;
    std::vector<std::pair<std::string, Color>> colors_;
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size
    Vec3 size() const { return extents * 2.0f; }
};

class Renderer : public Component {
public:
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(Material m) { material_ = std::move(m); }
    // The world-space box around what this renderer shows.
    virtual Bounds bounds() const;

    void onCreate() override;

private:
    Material material_;
};

// A flat rectangle of `size` in its object's x-y plane, centred on it.
class MeshRenderer : public Renderer {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    Bounds bounds() const override;

private:
    Vec2 size_{1.0f, 1.0f};
};

// A polyline with a width and a colour that run from its first point to its
// last. Shown while the component is enabled. Points are in world space, or
// in the object's own space when useWorldSpace is off.
class LineRenderer : public Renderer {
public:
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void setWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    void setStartWidth(float w) { startWidth_ = w; }
    void setEndWidth(float w) { endWidth_ = w; }
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void setColors(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }
    void setStartColor(Color c) { startColor_ = c; }
    void setEndColor(Color c) { endColor_ = c; }

    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin; existing ones keep their place.
    void setPositionCount(int n);
    // An index outside 0..count-1 is logged and ignored.
    void setPosition(int index, Vec3 p);
    Vec3 position(int index) const;
    const std::vector<Vec3>& positions() const { return points_; }
    // Point i in world space, whichever space the points are kept in.
    Vec3 worldPosition(int index) const;

    bool useWorldSpace() const { return worldSpace_; }
    void setUseWorldSpace(bool on) { worldSpace_ = on; }

    Bounds bounds() const override;

private:
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    std::vector<Vec3> points_;
    bool worldSpace_ = true;
};

// The first renderer on `node` or its children (depth first), or null; the
// fade covers tint it through its material's "_Color".
Renderer* firstRenderer(Node& node);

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

Color clampColor(Color c);

class Drawing : public Service {
public:
    static std::unique_ptr<Drawing> makeDefault(Runtime&) { return std::make_unique<Drawing>(); }

    // The GUI pass.
    virtual void drawTexture(const GuiRect& rect, const TextureRef& texture, Color tint = Color::white());
    // After rendering, 0..1 screen coordinates.
    virtual void drawLine(const Material& material, Vec2 a, Vec2 b, Color ca, Color cb);
    void drawLine(const Material& material, Vec2 a, Vec2 b, Color c) { drawLine(material, a, b, c, c); }
    virtual void drawQuad(const Material& material, const std::array<Vec2, 4>& corners, Color c);

    // What was drawn since this frame began.
    const std::vector<GuiTextureDraw>& guiDraws() const { return gui_; }
    const std::vector<ScreenPrimitive>& screenDraws() const { return screen_; }

    // Every live renderer, in the order they were created.
    std::vector<Renderer*> renderers();
    void add(Renderer& r);

    void beginFrame() override;

private:
    std::vector<GuiTextureDraw> gui_;
    std::vector<ScreenPrimitive> screen_;
    std::vector<Ref<Renderer>> renderers_;
};

}  // namespace eng
