#pragma once
// Rays, box colliders and ray casts.
//
// A box collider is a box in its object's own space (centre and size), so it
// moves, turns and scales with the object. A new collider takes the size of
// the sprite on its object (as shown, sprite scale included) when there is
// one, else a unit square, with the depth it was given (0 unless a size was
// passed); setSize replaces that. A box of depth 0 is a flat rectangle and
// is still hit.
//
// Only enabled colliders on active objects that are not being destroyed
// take hits. A ray that starts inside a box does not hit that box. Casts
// against the scene see every collider (all lie on the default layers) and
// report the nearest hit first; hits at the same distance keep the order in
// which the colliders were created.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/runtime.h"

namespace eng {

class BoxCollider;

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

struct Ray {
    Vec3 origin;
    Vec3 direction;  // kept at unit length by the constructor
    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    Vec3 point(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Ref<BoxCollider> collider;
    NodeRef node;          // the object hit (its transform)
    Vec3 point;
    float distance = 0.0f; // from the ray's origin
    // The tag of the object hit; "" when it is gone.
    std::string tag() const;
};

class BoxCollider : public Component {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size) : size_(size), sized_(true) {}

    // Size in the object's own space (width, height, depth).
    Vec3 size() const;
    void setSize(Vec3 s) {
        size_ = s;
        sized_ = true;
    }
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c) { center_ = c; }

    // Whether this collider takes hits now (enabled, object active).
    bool hittable() const;
    // The ray against this collider alone, no farther than maxDistance.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance) const;

    void onCreate() override;

private:
    void resolveSize() const;
    mutable Vec3 size_{1.0f, 1.0f, 0.0f};
    mutable bool sized_ = false;
    Vec3 center_{};
};

// The ray-cast service: knows every collider that has been created.
class Physics : public Service {
public:

    // The nearest hit within maxDistance, if any.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance);
    bool raycast(const Ray& ray, float maxDistance = kInfiniteDistance) {
        RaycastHit ignored;
        return raycast(ray, ignored, maxDistance);
    }
    // Every hit within maxDistance, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfiniteDistance);

    // Called by colliders when they are created.
    void add(BoxCollider& c);
    std::size_t colliderCount();

private:
    void prune();
    std::vector<Ref<BoxCollider>> colliders_;
    std::size_t pruneAt_ = 64;  // gone colliders are dropped once the list reaches this
};

}  // namespace eng
