/*
 * Casts rays against oriented boxes. Each collider registers with the service from onCreate, and
 * the service holds it by reference; a cast first drops the references that have gone, then asks
 * every remaining collider in turn. The box test reads the node's current position, rotation and
 * scale, so moving an object needs no update here. Only the box size is remembered, settled once
 * from the sprite or set explicitly.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/sprites.h"

namespace eng {

std::string RaycastHit::tag() const {
    Node* n = node.get();
    return n ? n->tag() : std::string();
}

void BoxCollider::resolveSize() const {
    if (sized_) return;
    // Set before the lookup, so the sprite is consulted at most once, even when there is none; a
    // sprite added later does not change the size.
    sized_ = true;
    if (const Sprite* s = node().getComponent<Sprite>()) {
        const Vec2 shown = s->shownSize();
        if (shown.x != 0.0f || shown.y != 0.0f) size_ = Vec3{shown.x, shown.y, size_.z};
    }
}

Vec3 BoxCollider::size() const {
    resolveSize();
    return size_;
}

void BoxCollider::onCreate() {
    resolveSize();
    runtime().service<Physics>().add(*this);
}

bool BoxCollider::hittable() const { return isActiveAndEnabled(); }

bool BoxCollider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!hittable()) return false;
    const Node& n = node();
    const Vec3 size = this->size();
    const Vec3 scale = n.lossyScale();
    const Quat rot = n.rotation();
    const Vec3 centre = n.transformPoint(center_);
    const Vec3 axes[3] = {rot.rotate({1, 0, 0}), rot.rotate({0, 1, 0}), rot.rotate({0, 0, 1})};
    // A mirrored object has a negative scale; fabs keeps the half extents usable as slab limits.
    const double half[3] = {std::fabs(0.5 * size.x * scale.x), std::fabs(0.5 * size.y * scale.y),
                            std::fabs(0.5 * size.z * scale.z)};
    const Vec3 rel = ray.origin - centre;
    // Slab test along the box's own axes, in double so that equal boxes at
    // equal places give equal distances.
    double tNear = -INFINITY;
    double tFar = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const double o = static_cast<double>(rel.x) * axes[i].x + static_cast<double>(rel.y) * axes[i].y +
                         static_cast<double>(rel.z) * axes[i].z;
        const double d = static_cast<double>(ray.direction.x) * axes[i].x +
                         static_cast<double>(ray.direction.y) * axes[i].y +
                         static_cast<double>(ray.direction.z) * axes[i].z;
        // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise this
        // axis sets no limit.
        if (std::fabs(d) < 1e-12) {
            if (o < -half[i] || o > half[i]) return false;
            continue;
        }
        // For a box of depth 1 centred 5 ahead, o is -5 and d is 1, giving 4.5 and 5.5. With depth
        // 0 both are 5, and the strict comparison below still lets the flat box be hit.
        double t1 = (-half[i] - o) / d;
        double t2 = (half[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // A ray that starts inside the box (or whose box lies wholly behind it)
    // does not hit it.
    if (tNear < 0.0) return false;
    const float dist = static_cast<float>(tNear);
    if (!(dist <= maxDistance)) return false;
    hit.collider = Ref<BoxCollider>(const_cast<BoxCollider*>(this));
    hit.node = NodeRef(&const_cast<Node&>(n));
    hit.distance = dist;
    hit.point = ray.point(dist);
    return true;
}

// Each collider comes here once, from its onCreate.
void Physics::add(BoxCollider& c) {
    if (colliders_.size() >= pruneAt_) {
        prune();
        // Doubling from the survivors keeps pruning rare: 50 left of 64 puts the next one at 100.
        pruneAt_ = std::max<std::size_t>(64, 2 * colliders_.size());
    }
    colliders_.emplace_back(&c);
}

void Physics::prune() {
    std::erase_if(colliders_, [](const Ref<BoxCollider>& r) { return !r; });
}

std::size_t Physics::colliderCount() {
    prune();
    return colliders_.size();
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance) {
    prune();
    std::vector<RaycastHit> hits;
    for (const auto& r : colliders_) {
        RaycastHit h;
        if (r->raycast(ray, h, maxDistance)) hits.push_back(std::move(h));
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    prune();
    bool found = false;
    for (const auto& r : colliders_) {
        RaycastHit h;
        // Strictly nearer, so at equal distance the collider created first stays. When nothing is
        // found, hit is left untouched.
        if (r->raycast(ray, h, maxDistance) && (!found || h.distance < hit.distance)) {
            hit = std::move(h);
            found = true;
        }
    }
    return found;
}

}  // namespace eng
