/*
 * Turns what renderers show, and what the game draws directly, into plain entries of one
 * RenderFrame. A renderer's record fills the shared fields through fillCommon, appends its draw to
 * the frame's list for that kind, and hands back the entry's index with a world box for culling.
 * Lines also append their points, already in world space, to one array shared by the whole frame.
 * Drawing adds immediate textures, lines and quads to the same frame, up to a limit per list, and
 * beginFrame empties those lists again.
 */
#include "platform/drawing.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0

// World box around points given in a node's space.
Bounds boundsOf(const Node& n, const Vec3* local, int count) {
    // With no points there is no local[0] to start from, so the box shrinks to the node's own
    // position.
    if (count <= 0) return {n.position(), {}};
    // Starting from a real point, not from zero, keeps the world origin out of the box.
    Vec3 lo = n.transformPoint(local[0]);
    Vec3 hi = lo;
    for (int i = 1; i < count; ++i) {
        const Vec3 p = n.transformPoint(local[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Corners at x 2 and 6 give centre 4 and extent 2, since extents are half the size.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// A node's local-to-world map as one matrix and offset, put together once
// from the chain of parents, so that many points (a tower's range ring has
// 360) cost a product each instead of a walk up the parents each.
struct WorldMap {
    // Rotation and scale are multiplied together here. A full matrix is needed because a rotated
    // child under an unevenly scaled parent is skewed, which a separate rotation and scale cannot
    // hold.
    float m[3][3];
    Vec3 t;

    static WorldMap of(const Node& n) {
        WorldMap w = local(n);
        // Each ancestor goes on the outside of what is gathered so far, so after each step w maps
        // from the node into the space around p. Reversing the order would give a different map.
        for (const Node* p = n.parent(); p; p = p->parent()) w = local(*p).after(w);
        return w;
    }
    Vec3 apply(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + t.x, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + t.y,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + t.z};
    }

private:
    // Position + rotation(scale * v), as Node::transformPoint takes one step.
    static WorldMap local(const Node& n) {
        const Quat q = n.localRotation();
        const Vec3 s = n.localScale();
        // The standard quaternion-to-matrix formula, which gives a pure rotation only when the
        // quaternion has unit length.
        const float r[3][3] = {{1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y - q.z * q.w),
                                2.0f * (q.x * q.z + q.y * q.w)},
                               {2.0f * (q.x * q.y + q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                                2.0f * (q.y * q.z - q.x * q.w)},
                               {2.0f * (q.x * q.z - q.y * q.w), 2.0f * (q.y * q.z + q.x * q.w),
                                1.0f - 2.0f * (q.x * q.x + q.y * q.y)}};
        WorldMap w;
        for (int i = 0; i < 3; ++i) {
            // Scaling the columns makes the scale act before the rotation. With x scale 2 and a
            // quarter turn about z, (1, 0, 0) becomes (2, 0, 0) and then (0, 2, 0).
            w.m[i][0] = r[i][0] * s.x;
            w.m[i][1] = r[i][1] * s.y;
            w.m[i][2] = r[i][2] * s.z;
        }
        w.t = n.localPosition();
        return w;
    }
    // This map applied after `inner`.
    WorldMap after(const WorldMap& inner) const {
        WorldMap w;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                w.m[i][j] = m[i][0] * inner.m[0][j] + m[i][1] * inner.m[1][j] + m[i][2] * inner.m[2][j];
        // The inner offset must itself be turned and scaled by this map; apply then adds this
        // map's own offset.
        w.t = apply(inner.t);
        return w;
    }
};
}  // namespace

Color clampColor(Color c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

// Tells a stored white apart from the white that color returns for a missing name.
bool Material::hasColor(std::string_view property) const {
    for (const auto& [name, c] : colors_)
        if (name == property) return true;
    return false;
}

Color Material::color(std::string_view property) const {
    for (const auto& [name, c] : colors_)
        if (name == property) return c;
    return Color::white();
}

// Overwriting in place keeps each name in the list at most once, which the lookups rely on because
// they stop at the first match.
void Material::setColor(std::string_view property, Color c) {
    for (auto& [name, value] : colors_) {
        if (name == property) {
            value = c;
            return;
        }
    }
    colors_.emplace_back(std::string(property), c);
}

Bounds Renderer::bounds() const { return {node().position(), {}}; }

// A renderer that does not override this adds nothing to the frame.
bool Renderer::record(RenderFrame&, RenderRecord&) const { return false; }

void Renderer::fillCommon(DrawCommon& d) const {
    const Node& n = node();
    d.node = NodeRef(&const_cast<Node&>(n));
    d.transform = {n.position(), n.rotation(), n.lossyScale()};
    d.tint = material_.color("_Color");
    d.texture = material_.texture();
    d.layer = n.layer();
    d.order = creationOrder();
}

Bounds Renderer::boxOf(const DrawTransform& t, Vec2 size) {
    const Vec3 half{size.x * 0.5f * t.scale.x, size.y * 0.5f * t.scale.y, 0.0f};
    // The absolute values matter for mirrored objects: a negative scale would otherwise give
    // negative extents.
    if (t.rotation == Quat::identity()) return {t.position, {std::fabs(half.x), std::fabs(half.y), 0.0f}};
    // Opposite corners differ only in sign, so two of the four are enough. Half sizes 2 and 1
    // after a quarter turn about z give corners (-1, 2) and (1, 2), hence extents 1 and 2.
    const Vec3 a = t.rotation.rotate({half.x, half.y, 0.0f});
    const Vec3 b = t.rotation.rotate({half.x, -half.y, 0.0f});
    return {t.position, {std::max(std::fabs(a.x), std::fabs(b.x)), std::max(std::fabs(a.y), std::fabs(b.y)),
                         std::max(std::fabs(a.z), std::fabs(b.z))}};
}

bool MeshRenderer::record(RenderFrame& frame, RenderRecord& out) const {
    MeshDraw m;
    fillCommon(m);
    m.size = size_;
    out.kind = DrawKind::Mesh;
    // The index is the list's size before the push, and the box is worked out before m is moved
    // away.
    out.index = static_cast<std::uint32_t>(frame.meshes.size());
    out.box = boxOf(m.transform, size_);
    frame.meshes.push_back(std::move(m));
    return true;
}

Bounds MeshRenderer::bounds() const {
    const Vec3 c[4] = {{-size_.x * 0.5f, -size_.y * 0.5f, 0}, {size_.x * 0.5f, -size_.y * 0.5f, 0},
                       {size_.x * 0.5f, size_.y * 0.5f, 0}, {-size_.x * 0.5f, size_.y * 0.5f, 0}};
    return boundsOf(node(), c, 4);
}

// A negative count becomes 0; cast directly to an unsigned size it would ask for an enormous
// array.
void LineRenderer::setPositionCount(int n) { points_.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        log().warning("Line \"" + node().name() + "\": point " + std::to_string(index) + " is outside its " +
                      std::to_string(positionCount()) + " points");
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
    // Reading outside the range yields a default point without the warning that setPosition logs.
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<std::size_t>(index)];
}

Vec3 LineRenderer::worldPosition(int index) const {
    const Vec3 p = position(index);
    return worldSpace_ ? p : node().transformPoint(p);
}

// Covers the points alone; record also widens its box by the line's width.
Bounds LineRenderer::bounds() const {
    if (points_.empty()) return {node().position(), {}};
    Vec3 lo = worldPosition(0);
    Vec3 hi = lo;
    for (int i = 1; i < positionCount(); ++i) {
        const Vec3 p = worldPosition(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool LineRenderer::record(RenderFrame& frame, RenderRecord& out) const {
    // One point makes no segment. Leaving here, before anything is appended, keeps the frame
    // untouched.
    if (points_.size() < 2) return false;
    LineDraw l;
    fillCommon(l);
    // With 5 points already in the frame, a line of 3 gets firstPoint 5 and pointCount 3, and the
    // array grows to 8.
    l.firstPoint = static_cast<std::uint32_t>(frame.linePoints.size());
    l.pointCount = static_cast<std::uint32_t>(points_.size());
    // The points in world space, and the box around them, in one pass.
    const std::size_t n = points_.size();
    frame.linePoints.resize(l.firstPoint + n);
    // Taken after the resize, because growing the array may move its storage.
    Vec3* drawn = frame.linePoints.data() + l.firstPoint;
    if (worldSpace_) {
        std::copy(points_.begin(), points_.end(), drawn);
    } else {
        const WorldMap toWorld = WorldMap::of(node());
        for (std::size_t i = 0; i < n; ++i) drawn[i] = toWorld.apply(points_[i]);
    }
    Vec3 lo = drawn[0], hi = drawn[0];
    for (std::size_t i = 1; i < n; ++i) {
        const Vec3 p = drawn[i];
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    l.startWidth = startWidth_;
    l.endWidth = endWidth_;
    l.startColor = startColor_;
    l.endColor = endColor_;
    out.kind = DrawKind::Line;
    out.index = static_cast<std::uint32_t>(frame.lines.size());
    out.box = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    // The line's own width reaches past its points.
    const float half = 0.5f * std::max(std::fabs(startWidth_), std::fabs(endWidth_));
    // Widths 1 and 3 widen the box by 1.5 on each side, using the larger end for the whole line.
    // Depth stays that of the points.
    out.box.extents.x += half;
    out.box.extents.y += half;
    frame.lines.push_back(std::move(l));
    return true;
}

Renderer* firstRenderer(Node& node) { return node.getComponentInChildren<Renderer>(); }

namespace {
template <class List, class Item>
void addImmediate(RenderFrame& frame, List& list, Item&& item) {
    // Each list has its own limit. Once it is full the earlier draws stay, and later ones are only
    // counted.
    if (list.size() >= RenderFrame::kMaxImmediateDraws) {
        ++frame.droppedDraws;
        return;
    }
    list.push_back(std::forward<Item>(item));
}
}  // namespace

void Drawing::drawTexture(const GuiRect& rect, const TextureRef& texture, Color tint) {
    // A null texture is still recorded, with an empty name, so that it is not dereferenced.
    addImmediate(frame_, frame_.gui, GuiTextureDraw{rect, texture ? texture->name : std::string(), clampColor(tint)});
}

void Drawing::drawLine(const Material& material, Vec2 a, Vec2 b, Color ca, Color cb) {
    ScreenPrimitive p;
    p.pointCount = 2;
    p.points[0] = a;
    p.points[1] = b;
    p.colors[0] = clampColor(ca);
    p.colors[1] = clampColor(cb);
    // Only the material's name is recorded; the colours come from the arguments, not from the
    // material.
    p.material = material.name();
    addImmediate(frame_, frame_.afterRender, std::move(p));
}

void Drawing::drawQuad(const Material& material, const std::array<Vec2, 4>& corners, Color c) {
    ScreenPrimitive p;
    p.pointCount = 4;
    p.points = corners;
    p.colors.fill(clampColor(c));
    p.material = material.name();
    addImmediate(frame_, frame_.afterRender, std::move(p));
}

std::vector<Renderer*> Drawing::renderers() const {
    std::vector<Renderer*> out;
    out.reserve(rt_.rendererComponents().size());
    // The cast is unchecked, so the runtime's list must hold nothing but Renderer objects.
    for (Component* c : rt_.rendererComponents()) out.push_back(static_cast<Renderer*>(c));
    return out;
}

// Empties the immediate drawing only; the lists filled by the renderers are not touched here.
void Drawing::beginFrame() {
    frame_.gui.clear();
    frame_.afterRender.clear();
    frame_.droppedDraws = 0;
}

}  // namespace eng
