#pragma once
// Orthographic cameras.
//
// A camera looks along +z of its object's rotation and shows `size` world
// units above and below its centre and size times aspect to either side; the
// aspect and the pixel size come from the screen (Application). Screen points
// are in pixels with the origin at the bottom left and y up; their z is the
// distance in front of the camera along its view direction. The camera's
// object scale plays no part.
//
// Every frame each enabled camera on an active object shows what lies
// within its view and its clip planes, on the layers of its culling mask
// (all by default); cameras draw in order of rising depth (render.h).

#include <cstdint>
#include <string_view>

#include "platform/math.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace eng {

class Camera : public Component {
public:
    Camera() : Component(DrawRole::Camera) {}

    // Half the visible height, in world units.
    float orthographicSize() const { return size_; }
    void setOrthographicSize(float s) { size_ = s; }

    float nearClip() const { return near_; }
    void setNearClip(float d) { near_ = d; }
    float farClip() const { return far_; }
    void setFarClip(float d) { far_ = d; }
    // Cameras draw in order of rising depth.
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }

    // Bit n set: objects on layer n are shown.
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool showsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer & 1u) != 0; }

    // The camera as the render step records it.
    CameraView view() const;

    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the screen.
    float aspect() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The ray through a screen point: it starts in the camera's own plane
    // (depth 0 in front of it) and runs forward, so nothing behind the
    // camera is ever hit.
    Ray screenPointToRay(Vec2 screen) const;
    Ray screenPointToRay(Vec3 screen) const { return screenPointToRay(screen.xy()); }
    Vec3 forward() const;

    // Whether a world point lies within the near and far clip planes.
    bool withinClipRange(Vec3 world) const;

    // The camera of the active object tagged "MainCamera", or null.
    static Camera* main(Runtime& rt);
    // The camera of the active object with the given tag, or null.
    static Camera* byTag(Runtime& rt, std::string_view tag);

private:
    float size_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    std::uint32_t cullingMask_ = 0xffffffffu;
};

}  // namespace eng
