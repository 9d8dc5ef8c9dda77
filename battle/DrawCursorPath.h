#pragma once
// A road-entry cursor: shown before each wave, it sits on an ellipse 2.5
// world units inside the screen's edges, on the side where its road enters
// the map, and points toward the entry. The controller makes one per used
// road from its cursor template (tag "CursorPath") and removes them all
// when their time runs out.

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class gameEngine;
class LevelData;

class DrawCursorPath : public eng::Component {
public:
    eng::NodeRef gEngineObject;    // the object tagged "Engine"
    eng::Ref<gameEngine> gEngine;
    eng::Ref<LevelData> levelData;
    eng::Vec2 CoordinateFirst;     // the road's entry point, points
    float scalePoints = 32.0f;
    int PathNumber = 0;            // the road
    eng::Ref<eng::Camera> cameraMain;
    eng::Ref<eng::Sprite> sprite;  // the arrow

    static constexpr float kDepth = -9.0f;
    static constexpr float kInset = 2.5f;  // world units inside the screen's edges

    void onStart() override;
    void onFrame() override;
};
