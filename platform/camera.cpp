/*
 * Converts between world space and screen pixels for an orthographic view, and copies the camera's
 * settings for the render step. The pixel size is read from Application on each call, so a resized
 * screen counts at once. worldToScreenPoint() and screenToWorldPoint() undo each other, and
 * picking rays start from the latter.
 */
#include "platform/camera.h"

#include "platform/application.h"

namespace eng {

int Camera::pixelWidth() const { return runtime().service<Application>().screenWidth(); }
int Camera::pixelHeight() const { return runtime().service<Application>().screenHeight(); }

CameraView Camera::view() const {
    CameraView v;
    v.node = NodeRef(&node());
    v.position = node().position();
    v.rotation = node().rotation();
    v.orthographicSize = size_;
    v.aspect = aspect();
    v.nearClip = near_;
    v.farClip = far_;
    v.depth = depth_;
    v.pixelWidth = pixelWidth();
    v.pixelHeight = pixelHeight();
    v.cullingMask = cullingMask_;
    return v;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vec3 Camera::forward() const { return node().rotation().rotate(Vec3{0.0f, 0.0f, 1.0f}); }

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec3 local = node().rotation().inverse().rotate(world - node().position());
    const float halfW = size_ * aspect();
    const float w = static_cast<float>(pixelWidth());
    const float h = static_cast<float>(pixelHeight());
    // The view axis lands mid-screen: local.x of 0 gives half of w, local.x of halfW gives w.
    return {(local.x / halfW + 1.0f) * 0.5f * w, (local.y / size_ + 1.0f) * 0.5f * h, local.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const float w = static_cast<float>(pixelWidth());
    const float h = static_cast<float>(pixelHeight());
    const Vec3 local{(2.0f * screen.x / w - 1.0f) * size_ * aspect(), (2.0f * screen.y / h - 1.0f) * size_, screen.z};
    return node().position() + node().rotation().rotate(local);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    // Rays are parallel; the screen point moves their origin and not their direction.
    return Ray(screenToWorldPoint(Vec3{screen, 0.0f}), forward());
}

bool Camera::withinClipRange(Vec3 world) const {
    const float d = Vec3::dot(world - node().position(), forward());
    return d >= near_ && d <= far_;
}

Camera* Camera::byTag(Runtime& rt, std::string_view tag) {
    // A tagged object without an enabled camera is passed over, so a later one can still be found.
    for (Node* n : rt.findAllByTag(tag))
        if (Camera* c = n->getComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

Camera* Camera::main(Runtime& rt) { return byTag(rt, "MainCamera"); }

}  // namespace eng
