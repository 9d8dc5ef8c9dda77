/*
 * Holds small independent scene components: a frame rate read-out, two camera movers, a
 * pixel-sized orthographic camera, a timed switch-off and a rotator. They share no state and do
 * not call one another; each works from its own fields and the runtime's time, input or camera.
 */
#include "hud/SceneScripts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/application.h"
#include "platform/input.h"

// ---------------------------------------------------------------------------

void FramesPerSecond::onStart() {
    timeleft = updateInterval;
    textMesh = getComponent<eng::TextMesh>();
}

void FramesPerSecond::onFrame() {
    // Real frame time: at time scale 0 the read-out falls to 0 instead of
    // dividing by a frame of no game time.
    const float dt = time().unscaledDeltaTime();
    if (!(dt > 0.0f)) return;
    timeleft -= dt;
    // Averages the rates of single frames, not frames over elapsed time: frames of 0.01 s and 0.03
    // s give 100 and 33.33, shown as 66.67.
    accum += time().timeScale() / dt;
    frames += 1.0f;
    if (timeleft <= 0.0f) {
        if (eng::TextMesh* t = textMesh.get()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(accum / frames));
            t->setText(buf);
            t->commit();
        }
        // The interval restarts even without a text to write to, so the sums stay bounded.
        timeleft = updateInterval;
        accum = 0.0f;
        frames = 0.0f;
    }
}

// ---------------------------------------------------------------------------

namespace {
// The angle about x (degrees) of a rotation about x alone.
float pitchOf(const eng::Quat& q) {
    // A turn by angle a about x has x = sin(a/2) and w = cos(a/2), so atan2 yields half the angle.
    return static_cast<float>(2.0 * std::atan2(static_cast<double>(q.x), static_cast<double>(q.w)) * 180.0 /
                              3.14159265358979323846);
}
}  // namespace

void MouseRts::onFrame() {
    eng::Runtime& rt = runtime();
    const eng::Input& in = rt.service<eng::Input>();
    const eng::Application& app = rt.service<eng::Application>();
    const float dt = time().deltaTime();
    eng::Node& self = node();
    const eng::Vec3 up{0, 1, 0}, right{1, 0, 0}, forward{0, 0, 1};

    eng::Vec3 t{};
    const float z = in.axis("Mouse ScrollWheel") * static_cast<float>(ZoomSpeed) * dt;
    // ZoomSpeed is already in z and enters again here, so the height change grows with its square.
    if (z != 0.0f) t -= up * (static_cast<float>(ZoomSpeed) * z);

    const float p = std::clamp(pitchOf(self.rotation()) - z * static_cast<float>(PanSpeed),
                               static_cast<float>(PanAngleMin), static_cast<float>(PanAngleMax));
    // The pitch changes when zooming out or in the lower half of the height range. Setting it also
    // resets yaw and roll to zero.
    if (z < 0.0f || self.position().y < static_cast<float>(ZoomMax / 2))
        self.setRotation(eng::Quat::fromEuler(p, 0.0f, 0.0f));

    t += eng::Vec3{in.axis("Horizontal"), 0.0f, in.axis("Vertical")};

    // Dragging with button 2 replaces edge scrolling, so a drag that reaches the screen's border
    // is not pushed further.
    if (in.mouseButton(2)) {
        t -= eng::Vec3{in.axis("Mouse X") * static_cast<float>(DragSpeed) * dt, 0.0f,
                       in.axis("Mouse Y") * static_cast<float>(DragSpeed) * dt};
    } else {
        const eng::Vec2 m = in.mousePosition();
        const float edge = static_cast<float>(ScrollArea);
        const float step = static_cast<float>(ScrollSpeed) * dt;
        if (m.x < edge) t -= right * step;
        if (m.x >= static_cast<float>(app.screenWidth()) - edge) t += right * step;
        if (m.y < edge) t -= forward * step;
        if (m.y > static_cast<float>(app.screenHeight()) - edge) t += forward * step;
    }

    const eng::Vec3 target = self.position() + t;
    const float area = static_cast<float>(LevelArea);
    // A step that would leave the range is dropped for that axis alone, not shortened: with
    // LevelArea 100, a step of 1 from x = 99.5 leaves x at 99.5 while z may still move.
    if (target.x < -area || target.x > area) t.x = 0.0f;
    if (target.y < static_cast<float>(ZoomMin) || target.y > static_cast<float>(ZoomMax)) t.y = 0.0f;
    if (target.z < -area || target.z > area) t.z = 0.0f;
    self.setPosition(self.position() + t);
}

// ---------------------------------------------------------------------------

void MoveCamera::onCreate() { myTransform = &node(); }

void MoveCamera::onStart() { firstTap = true; }

void MoveCamera::onFixedStep() {
    const eng::Input& in = runtime().service<eng::Input>();
    if (in.mouseButton(0) && myTransform) {
        const eng::Vec3 q{in.mousePosition().x, in.mousePosition().y, 0.0f};
        // The first step of a press only records the pointer; otherwise the camera would move by
        // the distance from where the last press ended.
        if (firstTap) {
            firstTap = false;
        } else if (!(q == mousePos)) {
            const eng::Vec3 d = q - mousePos;
            const float len = d.magnitude();
            const eng::Vec3 at = myTransform->position();
            // Dividing by the length leaves only the direction, so each step covers Velosity units
            // however far the pointer went. A move of (3, 4) with Velosity 2 shifts the camera by
            // (1.2, 1.6).
            if (len > 0.0f) myTransform->setPosition({at.x + d.x * Velosity / len, at.y + d.y * Velosity / len, 0.0f});
        }
        mousePos = q;
    }
    if (in.mouseButtonDown(0)) firstTap = false;
    if (in.mouseButtonUp(0)) firstTap = true;
}

// ---------------------------------------------------------------------------

void Ortho2dCamera::SetUniform() {
    eng::Camera* cam = getComponent<eng::Camera>();
    if (!cam) return;
    // Half the pixel height as orthographic size makes one world unit cover one pixel: 1080 pixels
    // give 540.
    const float s = static_cast<float>(cam->pixelHeight() / 2);
    if (cam->orthographicSize() != s) cam->setOrthographicSize(s);
}

void Ortho2dCamera::onCreate() {
    // Our cameras are orthographic already.
    if (uniform) SetUniform();
}

void Ortho2dCamera::onLateFrame() {
    if (autoSetUniform && uniform) SetUniform();
}

// ---------------------------------------------------------------------------

void AutoDisableObject::onEnable() { timeActiveCounter = timeActive; }

void AutoDisableObject::onStart() { timeActiveCounter = timeActive; }

void AutoDisableObject::onFrame() {
    timeActiveCounter -= time().deltaTime();
    if (timeActiveCounter <= 0.0f) node().setActive(false);
}

// ---------------------------------------------------------------------------

void DemoRotator::onFrame() {
    // Multiplying on the right turns the object about its own y axis, 20 degrees per second or a
    // full turn in 18 seconds.
    node().setLocalRotation(node().localRotation() * eng::Quat::fromEuler(0.0f, 20.0f * time().deltaTime(), 0.0f));
}
