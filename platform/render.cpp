/*
 * Renderers are recorded once per frame into shared lists, and each camera then gets its own
 * sorted list of indices into them. gatherRenderFrame() orders the cameras, collects the records,
 * and tests each record's layer and camera-space box against every camera. The lookups at the top
 * resolve those indices and the sprite names for whoever reads the frame.
 */
#include "platform/render.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/camera.h"
#include "platform/drawing.h"
#include "platform/render_gather.h"
#include "platform/sprites.h"

namespace eng {

namespace {
// Outlives every call, so the name functions can return a reference even without a collection.
const std::string kNoName;
}  // namespace

const std::string& SpriteDraw::collectionName() const { return collection ? collection->name() : kNoName; }

const std::string& SpriteDraw::spriteName() const { return collection ? collection->nameOf(spriteId) : kNoName; }

const DrawCommon& RenderFrame::common(const DrawRef& r) const {
    switch (r.kind) {
    case DrawKind::Sprite: return sprites[r.index];
    case DrawKind::Text: return texts[r.index];
    case DrawKind::Line: return lines[r.index];
    case DrawKind::Mesh: break;
    }
    return meshes[r.index];
}

namespace detail {

namespace {

// Keeps the layer beside the record, so it is looked up once per renderer and not once per camera.
struct Seen {
    RenderRecord record;
    int layer = 0;
};

// The camera-space box of a world box: its corners turned into the camera's
// space (a camera that is not turned needs only the two extreme corners).
void viewBox(const CameraView& cam, const Bounds& box, Vec3& lo, Vec3& hi) {
    // An exact comparison: even a tiny rotation takes the eight-corner path, which costs more but
    // stays correct. Without rotation the axes agree and subtracting the position is enough.
    const bool turned = !(cam.rotation == Quat::identity());
    if (!turned) {
        lo = box.center - box.extents - cam.position;
        hi = box.center + box.extents - cam.position;
        return;
    }
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 gives +x, -y, +z. The box round the turned corners
        // can be larger than the turned box itself, so something slightly out of view may be kept.
        const Vec3 corner{box.center.x + ((i & 1) ? box.extents.x : -box.extents.x),
                          box.center.y + ((i & 2) ? box.extents.y : -box.extents.y),
                          box.center.z + ((i & 4) ? box.extents.z : -box.extents.z)};
        const Vec3 v = cam.toView(corner);
        if (i == 0) {
            lo = hi = v;
        } else {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
    }
}

// Written so that a box with a NaN anywhere is never seen.
bool overlaps(float lo, float hi, float min, float max) { return hi >= min && lo <= max; }

}  // namespace

// Immediate drawing (afterRender, gui) and its dropped count are left alone, as they are not
// gathered from renderers.
void clearGathered(RenderFrame& frame) {
    frame.cameras.clear();
    frame.sprites.clear();
    frame.texts.clear();
    frame.lines.clear();
    frame.meshes.clear();
    frame.linePoints.clear();
}

void gatherRenderFrame(Runtime& rt, const std::vector<Component*>& renderers, const std::vector<Component*>& cameras,
                       RenderFrame& frame) {
    frame.sprites.clear();
    frame.texts.clear();
    frame.lines.clear();
    frame.meshes.clear();
    frame.linePoints.clear();
    frame.frame = rt.time().frameCount();

    std::vector<const Camera*> live;
    for (Component* c : cameras)
        if (c && c->isActiveAndEnabled()) live.push_back(static_cast<const Camera*>(c));
    // The stable sort keeps cameras of equal depth in the order of the incoming list.
    std::stable_sort(live.begin(), live.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    // Resizing instead of clearing lets surviving passes reuse their item storage, which is why
    // each items list is emptied below.
    frame.cameras.resize(live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        frame.cameras[i].camera = live[i]->view();
        frame.cameras[i].items.clear();
    }
    // Without an Application service the frame keeps the screen size it already had.
    if (const Application* app = rt.findService<Application>()) {
        frame.screenWidth = app->screenWidth();
        frame.screenHeight = app->screenHeight();
    }
    if (live.empty()) return;  // nothing is seen: no records

    std::vector<Seen> seen;
    seen.reserve(renderers.size());
    for (Component* c : renderers) {
        if (!c || !c->isActiveAndEnabled()) continue;
        const auto& r = static_cast<const Renderer&>(*c);
        Seen s;
        // The record is made before any camera is tested, so the frame's lists can hold records
        // that no pass refers to.
        if (!r.record(frame, s.record)) continue;
        s.layer = r.node().layer();
        seen.push_back(s);
    }

    for (CameraPass& pass : frame.cameras) {
        const CameraView& cam = pass.camera;
        const float halfH = cam.orthographicSize;
        const float halfW = cam.orthographicSize * cam.aspect;
        for (const Seen& s : seen) {
            // The shift binds tighter than the mask: with a culling mask of 5, layer 2 gives 1 and
            // is kept, layer 1 gives 0 and is skipped.
            if ((cam.cullingMask >> s.layer & 1u) == 0) continue;
            Vec3 lo, hi;
            viewBox(cam, s.record.box, lo, hi);
            if (!overlaps(lo.z, hi.z, cam.nearClip, cam.farClip)) continue;
            // Only records with a measured extent are tested against width and height; a box just
            // touching an edge counts as visible.
            if (s.record.hasExtent && !(overlaps(lo.x, hi.x, -halfW, halfW) && overlaps(lo.y, hi.y, -halfH, halfH)))
                continue;
            pass.items.push_back({s.record.kind, s.record.index, cam.toView(s.record.box.center).z});
        }
        // Sorting by the depth of the box centre puts the farthest first, and stability keeps
        // equal depths in renderer order, so their overlap does not flicker between frames.
        std::stable_sort(pass.items.begin(), pass.items.end(),
                         [](const DrawRef& a, const DrawRef& b) { return a.viewDepth > b.viewDepth; });
    }
}

}  // namespace detail
}  // namespace eng
