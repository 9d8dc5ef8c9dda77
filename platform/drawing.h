#pragma once
// Renderers, materials and immediate drawing.
//
// Renderers are the components that show something: sprites, text meshes,
// line renderers and flat meshes. Each owns its material, whose named
// colours (such as "_Color", the tint) the game may change. Every frame the
// runtime's render step asks each renderer what it shows (Renderer::record)
// and lists it for the cameras that see it (render.h). The drawing service
// takes the game's immediate drawing into the same frame:
//   - textures in the GUI pass (onGui), in pixels with the origin at the top
//     left and y down;
//   - lines and quads after rendering (onAfterRender), in a 0..1 screen
//     projection with the origin at the bottom left.
// Immediate drawing is cleared when the frame begins. Its colours are
// clamped to 0..1 per channel when drawn, so a fade that overshoots below 0
// draws as fully transparent. Once the GUI pass has run, the finished frame
// goes to Drawing::present: the desktop backend draws it there, the
// headless backend keeps it for tests to read (headless_services.h).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace eng {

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

// What a renderer added to the frame being gathered.
struct RenderRecord {
    DrawKind kind = DrawKind::Sprite;
    std::uint32_t index = 0;  // into the frame's list of that kind
    Bounds box;               // world space, for the cameras' culling
    bool hasExtent = true;    // false: only the box's depth range is known (text)
};

class Renderer : public Component {
public:
    Renderer() : Component(DrawRole::Renderer) {}

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(Material m) { material_ = std::move(m); }
    // The world-space box around what this renderer shows.
    virtual Bounds bounds() const;

    // Adds what this renderer shows now to `frame` and says where in `out`;
    // false when it shows nothing (the render step then lists nothing).
    virtual bool record(RenderFrame& frame, RenderRecord& out) const;

protected:
    // The record fields every kind shares, taken from this renderer.
    void fillCommon(DrawCommon& d) const;
    // The world box of a rectangle of `size` centred in the x-y plane of the
    // object placed by `t` (for culling: from the transform already worked
    // out, without a second walk up the parents).
    static Bounds boxOf(const DrawTransform& t, Vec2 size);

private:
    Material material_;
};

// A flat rectangle of `size` in its object's x-y plane, centred on it.
class MeshRenderer : public Renderer {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    Bounds bounds() const override;
    bool record(RenderFrame& frame, RenderRecord& out) const override;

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
    bool record(RenderFrame& frame, RenderRecord& out) const override;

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

Color clampColor(Color c);

class Drawing : public Service {
public:
    explicit Drawing(Runtime& rt) : rt_(rt) {}

    // The GUI pass.
    void drawTexture(const GuiRect& rect, const TextureRef& texture, Color tint = Color::white());
    // After rendering, 0..1 screen coordinates.
    void drawLine(const Material& material, Vec2 a, Vec2 b, Color ca, Color cb);
    void drawLine(const Material& material, Vec2 a, Vec2 b, Color c) { drawLine(material, a, b, c, c); }
    void drawQuad(const Material& material, const std::array<Vec2, 4>& corners, Color c);

    // Every live renderer (its object not yet destroyed), in creation order.
    std::vector<Renderer*> renderers() const;

    // The frame being built: the cameras' lists once the render step has
    // run, and the immediate drawing so far.
    const RenderFrame& frame() const { return frame_; }

    // Backends --------------------------------------------------------------
    // The finished frame, once per frame after the GUI pass.
    virtual void present(const RenderFrame& frame) { (void)frame; }
    // Whether the render step gathers the cameras' lists at all (a backend
    // that shows nothing may save the work).
    virtual bool gathersFrames() const { return true; }

    void beginFrame() override;
    Runtime& runtime() const { return rt_; }

private:
    friend class Runtime;
    Runtime& rt_;
    RenderFrame frame_;
};

}  // namespace eng
