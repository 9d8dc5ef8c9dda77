/*
 * Steps a tracer from centerFloat towards TargetCoordinateFloat: onStart looks up the controller
 * and turns the sprite once, then onFrame moves in points and writes the node's place in world
 * units.
 */
#include "battle/TraceShot.h"

#include "battle/gameEngine.h"

void TraceShot::onStart() {
    const eng::Node* parent = node().parent();
    const eng::Node* grandparent = parent ? parent->parent() : nullptr;
    gEngine = grandparent ? grandparent->getComponent<gameEngine>() : nullptr;
    if (const gameEngine* engine = gEngine.get()) scalePoints = engine->scalePoints;
    Velosity = 30.0f;
    if (const gameEngine* engine = gEngine.get()) direction = engine->GetAngel(TargetCoordinateFloat - centerFloat);
    node().setRotation(eng::Quat::fromEulerZ(180.0f + direction * RAD_TO_DEG));
}

void TraceShot::onFrame() {
    R = gameEngine::getR(centerFloat.x, centerFloat.y, TargetCoordinateFloat.x, TargetCoordinateFloat.y);
    if (R != 0.0f) {
        // May overshoot: the tracer only has to look fast.
        const eng::Vec2 heading = (TargetCoordinateFloat - centerFloat).normalized();
        centerFloat += heading * (Velosity * time().deltaTime() * 60.0f);
    }
    const eng::Vec3 at = node().position();
    node().setPosition({centerFloat.x / scalePoints, centerFloat.y / scalePoints, at.z});
    // R was taken before this frame's step, so at 60 frames a second a tracer 70 points away reads
    // 70, 40, 10 and goes on the third frame.
    if (Velosity > R) runtime().destroy(node());
}
