/*
 * Turns mouse and touch input into scrolling and zooming of the battle view. DragObject first
 * settles where a press landed by casting through the HUD camera and the map camera, then moves
 * its object for as long as target stays set. DragObjectZoom works out a size and a fixed world
 * point from the wheel or a pinch and passes both to zoomAbout through its fields, so they must be
 * filled before the call. Both find the engine and cameras in onStart and skip the frame while the
 * engine or main camera is absent.
 */
#include "hud/DragObject.h"

#include <cmath>

#include "battle/BattleHud.h"
#include "battle/MapView.h"
#include "battle/Tower.h"
#include "battle/gameEngine.h"
#include "platform/application.h"
#include "platform/physics.h"

namespace {

gameEngine* findEngine(eng::Runtime& rt) {
    eng::Node* engine = rt.findByTag("Engine");
    return engine ? engine->getComponent<gameEngine>() : nullptr;
}

void enableTouchInput(eng::Runtime& rt) {
    eng::Input& input = rt.service<eng::Input>();
    input.setMultiTouchEnabled(true);
    // DragObject decides on presses from mouse buttons alone, so a finger has to arrive as one.
    input.setTouchesAsMouse(true);
}

// The nearest collider a ray from `camera` through `screen` hits.
bool castThrough(eng::Runtime& rt, const eng::Camera& camera, eng::Vec2 screen, eng::RaycastHit& hit) {
    return rt.service<eng::Physics>().raycast(camera.screenPointToRay(screen), hit);
}

}  // namespace

// ---------------------------------------------------------------------------
// Scrolling.

eng::Vec2 DragObject::FixTouchDelta(const eng::Touch& touch, const eng::Time& time) {
    // With a frame of 0.016 s and a touch delta time of 0.008 s the factor is 2, so a 10 pixel
    // delta becomes 20. A touch delta time of zero gives infinity or NaN, which must not reach the
    // camera position.
    float factor = time.unscaledDeltaTime() / touch.deltaTime;
    if (!std::isfinite(factor)) factor = 1.0f;
    return touch.deltaPosition * factor;
}

void DragObject::onStart() {
    enableTouchInput(runtime());
    speedMouse = 0.8f;
    speedTouche = 0.07f;
    myTransform = node();
    isCollisionPanel = false;
    gEngine = findEngine(runtime());
    isTap = false;
    cameraMain = eng::Camera::byTag(runtime(), "MainCamera");
    cameraPanel = eng::Camera::byTag(runtime(), "PanelCamera");
}

bool DragObject::pressTarget(eng::Vec2 screen, std::string& tag, eng::NodeRef& hitNode) const {
    eng::RaycastHit hud;
    eng::RaycastHit map;
    // A HUD hit wins whatever the two distances are, so a press on a panel does not reach the map
    // beneath it. An absent camera counts as no hit, and on false both outputs keep their old
    // values.
    const bool hudHit = cameraPanel && castThrough(runtime(), *cameraPanel, screen, hud);
    const bool mapHit = cameraMain && castThrough(runtime(), *cameraMain, screen, map);
    if (hudHit) {
        tag = hud.tag();
        hitNode = hud.node;
        return true;
    }
    if (mapHit) {
        tag = map.tag();
        hitNode = map.node;
        return true;
    }
    return false;
}

void DragObject::deselectTowers() {
    // Needs gEngine to be set; onFrame returns early when it is not.
    gameEngine& engine = *gEngine;
    engine.rightPanelHide();
    engine.selectedTower = nullptr;
    for (eng::Node* n : runtime().findAllByTag("Tower"))
        if (Tower* tower = n->getComponent<Tower>(); tower && tower->isEnable) tower->isShowRadius = false;
}

void DragObject::onFrame() {
    if (!cameraMain || !cameraPanel || !gEngine) return;
    gameEngine& engine = *gEngine;
    const eng::Input& input = runtime().service<eng::Input>();
    const eng::Vec2 mouse = input.mousePosition();

    // An open settings panel closes on a press on the map (not the HUD).
    if (engine.isOptions) {
        if (input.mouseButton(0)) {
            eng::RaycastHit mapHit;
            eng::RaycastHit hudHit;
            if (castThrough(runtime(), *cameraMain, mouse, mapHit) &&
                !castThrough(runtime(), *cameraPanel, mouse, hudHit))
                engine.ButtonClick_OPTIONS();
        }
        // Returns before the button edges are read, so a press made while the panel is open does
        // not set isTap.
        return;
    }
    if (engine.isEndLevel || !engine.isInitEngine) return;

    if (input.mouseButtonDown(0)) isTap = true;
    if (input.mouseButtonDown(1)) isTap = false;
    if (input.mouseButtonUp(0) || input.mouseButtonUp(1)) {
        isTap = false;
        isCollisionPanel = false;
    }

    // A press that began over the HUD stays off the map until it ends, also
    // when the finger slides onto the map: a tower dragged from the build
    // bar keeps its selection.
    if (input.mouseButton(0) && !target && isTap && !isCollisionPanel) {
        std::string tag;
        eng::NodeRef hit;
        if (pressTarget(mouse, tag, hit)) {
            if (tag != kHudTag) {
                // Runs once per drag, because the target set here keeps the branch from being
                // entered again. A press that hits nothing sets neither target nor
                // isCollisionPanel and is cast again next frame while the button is held.
                deselectTowers();
                target = hit;
            } else {
                isCollisionPanel = true;  // tried again while the button stays held
            }
        }
    } else if (input.mouseButtonUp(0)) {
        target = nullptr;
    }

    if (!target || isCollisionPanel) return;
    eng::Node* self = myTransform.get();
    if (!self) return;

    // Slows the scroll on wide screens: 1600 pixels give 0.5, while 800 or fewer give 1. A width
    // of zero divides to infinity and falls back to 1.
    float f = 800.0f / static_cast<float>(runtime().service<eng::Application>().screenWidth());
    if (!std::isfinite(f)) f = 1.0f;
    f = std::min(f, 1.0f);

    eng::Vec3 d{};
    if (input.touchCount() == 0) {
        d = eng::Vec3{input.axis("Mouse X"), input.axis("Mouse Y"), 0.0f} * speedMouse * f;
    } else {
        const eng::Touch first = input.touch(0);
        // A resting first finger must not scroll, and further fingers have no say in the drag.
        if (first.phase != eng::TouchPhase::Moved) return;
        d = eng::Vec3(FixTouchDelta(first, time()), 0.0f) * speedTouche * f;
    }
    const eng::Camera& camera = *cameraMain;
    const eng::Vec3 at = camera.node().position();
    // Subtracting d moves the view against the finger, which makes the map follow it. The limit is
    // worked out for the camera, and this object takes over only the resulting shift, so its depth
    // and any offset from the camera are kept.
    const eng::Vec3 p = mapview::ClampCameraToMap(at - d, camera.orthographicSize(), camera.aspect());
    const eng::Vec3 own = self->position();
    self->setPosition({own.x + (p.x - at.x), own.y + (p.y - at.y), own.z});
}

// ---------------------------------------------------------------------------
// Zoom.

void DragObjectZoom::onStart() {
    enableTouchInput(runtime());
    myTransform = node();
    gEngine = findEngine(runtime());
    cameraSizeFirst = 0.0f;
    // References that are already set are kept; only empty ones are looked up by tag.
    if (!cameraMain) cameraMain = eng::Camera::byTag(runtime(), "MainCamera");
    if (!cameraPanel) cameraPanel = eng::Camera::byTag(runtime(), "PanelCamera");
    if (!autoResizePanel)
        if (eng::Node* hud = runtime().findByTag("PanelCamera")) autoResizePanel = hud->getComponent<BattleHudLayout>();
}

void DragObjectZoom::zoomAbout(eng::Vec2 q) {
    eng::Camera* camera = cameraMain.get();
    eng::Node* self = myTransform.get();
    if (!camera || !self) return;
    const eng::Application& app = runtime().service<eng::Application>();
    const float width = static_cast<float>(app.screenWidth());
    const float height = static_cast<float>(app.screenHeight());
    const float aspect = camera->aspect();
    // A screen without size, or a size from a broken pinch, would leave the
    // camera at a position that no clamp brings back.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(aspect) || !std::isfinite(cameraSizeNew)) return;

    float size = cameraSizeNew;
    // The order of the limits matters. At aspect 2 a size of 30 is cut to 24, whose half-width of
    // 48 exceeds 32, so it becomes 16.
    if (size > MAX_SIZE) size = MAX_SIZE;
    if (size * aspect > MAX_HALF_WIDTH) size = MAX_HALF_WIDTH / aspect;
    if (size < MIN_SIZE) size = MIN_SIZE;  // wins on screens wider than 3.2 to 1
    cameraSizeNew = size;
    cameraWidthNew = size * aspect;

    zoomCenterNew = q;
    // Solves for the view centre that puts zoomCenterFirst under q. On a 1000 by 500 screen, q =
    // (750, 250) is (0.5, 0) from the centre; at size 10 and aspect 2 that is 10 units right, so
    // world point (5, 0) needs the centre at (-5, 0). Near the map's edge the clamp takes
    // precedence and the point may shift.
    zoomCenterD = {2.0f * q.x / width - 1.0f, 2.0f * q.y / height - 1.0f};
    deltaCenter1 = {zoomCenterD.x * cameraWidthNew, zoomCenterD.y * size};
    deltaCenter2 = zoomCenterFirst - deltaCenter1;
    newPos = mapview::ClampCameraToMap({deltaCenter2.x, deltaCenter2.y, camera->node().position().z}, size, aspect);
    self->setPosition(newPos);
    camera->setOrthographicSize(size);
    if (BattleHudLayout* layout = autoResizePanel.get()) layout->UpdatePanel();
}

void DragObjectZoom::onFrame() {
    const gameEngine* engine = gEngine.get();
    if (!engine || engine->isOptions || engine->isEndLevel || !engine->isInitEngine) return;
    eng::Camera* camera = cameraMain.get();
    if (!camera) return;
    const eng::Input& input = runtime().service<eng::Input>();

    // The wheel: a positive axis zooms in.
    const float wheel = input.axis("Mouse ScrollWheel");
    if (wheel != 0.0f) {
        Scroll = wheel;
        cameraSizeFirst = camera->orthographicSize();
        cameraSizeNew = cameraSizeFirst - WHEEL_SIZE_PER_AXIS * Scroll;
        const eng::Vec2 mouse = input.mousePosition();
        // Must be read before zoomAbout changes the camera, since this is the point to hold in
        // place.
        zoomCenterFirst = camera->screenToWorldPoint({mouse.x, mouse.y, 0.0f}).xy();
        zoomAbout(mouse);
    }

    // Two fingers: every later frame scales from the pinch's start.
    if (input.touchCount() == 2) {
        const eng::Touch a = input.touch(0);
        const eng::Touch b = input.touch(1);
        if (a.phase == eng::TouchPhase::Began || b.phase == eng::TouchPhase::Began) {
            cameraSizeFirst = camera->orthographicSize();
            distanceFirst = eng::Vec2::distance(a.position, b.position);
            const eng::Vec2 wa = camera->screenToWorldPoint({a.position.x, a.position.y, 0.0f}).xy();
            const eng::Vec2 wb = camera->screenToWorldPoint({b.position.x, b.position.y, 0.0f}).xy();
            zoomCenterFirst = (wa + wb) * 0.5f;
        } else if (a.phase == eng::TouchPhase::Moved || b.phase == eng::TouchPhase::Moved) {
            distanceNew = eng::Vec2::distance(a.position, b.position);
            if (distanceNew != 0.0f) {
                // Size 12 with the fingers 200 pixels apart becomes 16 at 150 pixels. Each step
                // starts from the stored start values, so a limit applied in one frame does not
                // carry into the next.
                cameraSizeNew = distanceFirst * cameraSizeFirst / distanceNew;
                zoomAbout((a.position + b.position) * 0.5f);
            }
        }
    }
}
