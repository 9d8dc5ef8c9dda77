#pragma once
// A tracer that flies in a straight line to a point and then removes
// itself. Whoever makes one sets both points before its first frame; it
// takes the controller from its grandparent (a tracer under a tower under
// the engine object), and flies at 32 points per world unit without one.

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"

class gameEngine;

class TraceShot : public eng::Component {
public:
    static constexpr float RAD_TO_DEG = 57.29578f;

    eng::Vec2 centerFloat;            // points
    eng::Vec2 TargetCoordinateFloat;  // points
    float Velosity = 30.0f;           // points per 1/60 s of game time
    float R = 0.0f;                   // distance left before this frame's step
    float direction = 0.0f;           // sprite angle, radians
    float scalePoints = 32.0f;
    eng::Ref<gameEngine> gEngine;

    void onStart() override;
    void onFrame() override;
};
