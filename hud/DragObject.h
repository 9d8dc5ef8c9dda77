#pragma once
// Map scrolling and zoom, on the battle's main camera object.
//
// DragObject scrolls: a press on the map (one finger, or the mouse with its
// first button) drags the view, the map following the finger, and also
// closes the tower panel, deselects the tower and hides every placed
// tower's range rings; a press over a HUD area tagged "CollisionPanel"
// neither scrolls nor deselects until it ends. While the settings panel is
// open, a press on the map outside the HUD closes it.
//
// DragObjectZoom zooms with the mouse wheel or two fingers about the
// pointer (or the fingers' midpoint), keeping the world point under it in
// place, within orthographic sizes 10 to 24 and a half-width of at most 32.
//
// Both keep the view inside the map with mapview::ClampCameraToMap. Both
// scroll and zoom while the game is paused; zoom stops while the settings
// panel is open; neither acts before the battle is initialised or after the
// level has ended.

#include <string>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/time.h"

class gameEngine;
class BattleHudLayout;

class DragObject : public eng::Component {
public:
    static constexpr const char* kHudTag = "CollisionPanel";

    eng::NodeRef target;               // set while a drag runs
    eng::NodeRef myTransform;          // this object, which the scroll moves
    eng::Ref<gameEngine> gEngine;      // tag "Engine"
    eng::Ref<eng::Camera> cameraMain;  // tag "MainCamera"
    eng::Ref<eng::Camera> cameraPanel; // tag "PanelCamera"
    bool isCollisionPanel = false;     // this press began over the HUD
    float speedMouse = 0.8f;           // world units per unit of mouse axis
    float speedTouche = 0.07f;         // world units per pixel of finger movement
    bool isTap = false;                // button 0 went down and nothing ended it since

    // The touch's movement scaled to this frame: its delta position times the
    // real duration of the last frame over the touch's own delta time (1
    // when that is not a finite number).
    static eng::Vec2 FixTouchDelta(const eng::Touch& touch, const eng::Time& time);

    void onStart() override;
    void onFrame() override;

private:
    // The tag and object a press at `screen` lands on: the HUD's when its ray
    // hits something, else the map's. False when neither ray hits.
    bool pressTarget(eng::Vec2 screen, std::string& tag, eng::NodeRef& hit) const;
    void deselectTowers();
};

class DragObjectZoom : public eng::Component {
public:
    static constexpr float MAX_SIZE = 24.0f;
    static constexpr float MIN_SIZE = 10.0f;
    static constexpr float MAX_HALF_WIDTH = 32.0f;
    static constexpr float WHEEL_SIZE_PER_AXIS = 5.0f;

    eng::NodeRef myTransform;
    eng::Ref<gameEngine> gEngine;
    eng::Ref<BattleHudLayout> autoResizePanel;  // on the "PanelCamera" object
    float distanceFirst = 0.0f;     // pixels, when the pinch began
    float distanceNew = 0.0f;       // pixels, this frame
    float cameraSizeFirst = 0.0f;   // when the pinch began (or before the wheel step)
    float cameraSizeNew = 0.0f;     // being applied
    eng::Vec2 zoomCenterFirst;      // world point that stays under the pointer
    eng::Vec2 zoomCenterNew;        // screen point of this step
    eng::Vec2 zoomCenterD;          // that point in -1..1 across the screen
    eng::Vec2 deltaCenter1;         // the zoom centre's offset from the view centre
    eng::Vec2 deltaCenter2;         // the new view centre
    eng::Vec3 newPos;
    float cameraWidthNew = 0.0f;    // half-width of the view
    eng::Ref<eng::Camera> cameraMain;
    eng::Ref<eng::Camera> cameraPanel;
    float Scroll = 0.0f;            // wheel axis of this frame

    // One zoom step to cameraSizeNew about screen point q.
    void zoomAbout(eng::Vec2 q);

    void onStart() override;
    void onFrame() override;
};
