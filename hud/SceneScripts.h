#pragma once
// Small scene scripts that no code refers to; a scene may carry them:
// a frame-rate read-out, three camera scripts, an object that switches
// itself off a moment after each activation, and a turning demo object.

#include <cstdint>

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

// Shows frames per second of game time, averaged over updateInterval
// seconds of real time, with two decimals.
class FramesPerSecond : public eng::Component {
public:
    float updateInterval = 0.5f;
    float accum = 0.0f;
    float frames = 0.0f;
    float timeleft = 0.0f;
    eng::Ref<eng::TextMesh> textMesh;
    void onStart() override;
    void onFrame() override;
};

// Edge scrolling, dragging with the middle button, wheel zoom with pitch,
// kept inside a box.
class MouseRts : public eng::Component {
public:
    std::int32_t LevelArea = 100;
    std::int32_t ScrollArea = 25;  // pixels
    std::int32_t ScrollSpeed = 25;
    std::int32_t DragSpeed = 100;
    std::int32_t ZoomSpeed = 25;
    std::int32_t ZoomMin = 20;
    std::int32_t ZoomMax = 100;
    std::int32_t PanSpeed = 50;
    std::int32_t PanAngleMin = 25;  // degrees
    std::int32_t PanAngleMax = 80;
    void onFrame() override;
};

// Moves its object a tiny fixed step in the direction the pointer moves
// while the first button is held, once per fixed step.
class MoveCamera : public eng::Component {
public:
    eng::Vec3 mousePos;
    bool firstTap = true;
    eng::Node* myTransform = nullptr;
    float Velosity = 0.000005f;  // world units per step
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;
};

// Keeps its camera's orthographic size at half its pixel height.
class Ortho2dCamera : public eng::Component {
public:
    bool uniform = true;
    bool autoSetUniform = false;
    void SetUniform();
    void onCreate() override;
    void onLateFrame() override;
};

// Deactivates its object timeActive seconds of game time after each activation.
class AutoDisableObject : public eng::Component {
public:
    float timeActive = 0.1f;
    float timeActiveCounter = 0.0f;
    void onEnable() override;
    void onStart() override;
    void onFrame() override;
};

// Turns its object about its own up axis, 20 degrees per second of game time.
class DemoRotator : public eng::Component {
public:
    void onFrame() override;
};
