// Ray casts against colliders and the orthographic camera's conversions.
#include <gtest/gtest.h>

#include <memory>

#include "platform/application.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/physics.h"
#include "platform/sprites.h"

namespace {

using eng::BoxCollider;
using eng::Ray;
using eng::RaycastHit;
using eng::Vec3;

// Builds a small scene of boxes around the z axis and casts rays into it. A collider's own raycast
// tests that box alone, while the Physics service tests the whole scene.
class PhysicsTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime rt;

    BoxCollider& box(const char* name, Vec3 pos, Vec3 size, const char* tag = "Untagged") {
        eng::Node& n = rt.createNode(name);
        n.setPosition(pos);
        n.setTag(tag);
        return n.addComponent<BoxCollider>(size);
    }
    // Looking along +z, as every camera of the game does.
    static Ray forwardFrom(float x, float y, float z = -10.0f) { return Ray({x, y, z}, {0, 0, 1}); }
};

// The button's own test: a collider in front takes the press, one at the
// same distance or less than 0.01 in front does not.
TEST_F(PhysicsTest, NearerColliderBlocksButNotOneAtTheSameDistance) {
    // A size of zero along z makes a flat box whose face lies at the node's own z. It reaches 1
    // unit each way in x and y, so the ray at (0.5, 0.5) hits it.
    BoxCollider& button = box("Button", {0, 0, 0}, {2, 2, 0});
    const Ray ray = forwardFrom(0.5f, 0.5f);
    RaycastHit own;
    ASSERT_TRUE(button.raycast(ray, own, 1e8f));
    EXPECT_FLOAT_EQ(own.distance, 10.0f);
    EXPECT_EQ(own.node.get(), &button.node());

    auto& physics = rt.service<eng::Physics>();
    box("Twin", {0.5f, 0, 0}, {2, 2, 0});
    // The cast ends at 9.99, so neither the twin at 10 nor the button itself, which is in the
    // scene too, can count as a blocker.
    EXPECT_FALSE(physics.raycast(ray, own.distance - 0.01f)) << "same distance must not block";

    // Its distance is 9.995, still beyond the limit of 9.99.
    box("Close", {0, 0, -0.005f}, {2, 2, 0});
    EXPECT_FALSE(physics.raycast(ray, own.distance - 0.01f)) << "less than 0.01 in front must not block";

    // At distance 9 this one lies within the limit and must be reported, tag included.
    box("Cover", {0, 0, -1.0f}, {4, 4, 0}, "CollisionPanel");
    RaycastHit blocker;
    ASSERT_TRUE(physics.raycast(ray, blocker, own.distance - 0.01f));
    EXPECT_EQ(blocker.tag(), "CollisionPanel");
    EXPECT_FLOAT_EQ(blocker.distance, 9.0f);
}

TEST_F(PhysicsTest, SceneCastGivesNearestFirstAndHonoursLength) {
    // The farther box is created first, so the order of the results can't simply be the order of
    // creation.
    box("Far", {0, 0, 5}, {1, 1, 1}, "MapGrid");
    box("Near", {0, 0, 1}, {1, 1, 1}, "Tower");
    auto& physics = rt.service<eng::Physics>();
    const auto all = physics.raycastAll(forwardFrom(0, 0));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].tag(), "Tower");
    EXPECT_FLOAT_EQ(all[0].distance, 10.5f);  // front face of the unit box at z = 1
    EXPECT_EQ(all[1].tag(), "MapGrid");
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(forwardFrom(0, 0), hit));
    EXPECT_EQ(hit.node->name(), "Near");
    // The cast stops 0.1 short of the nearest face at 10.5.
    EXPECT_FALSE(physics.raycast(forwardFrom(0, 0), 10.4f));
    EXPECT_FALSE(physics.raycast(forwardFrom(3, 0))) << "ray beside every box";
}

TEST_F(PhysicsTest, FlatBoxIsHitAndItsEdgeCounts) {
    // Reaches from -1 to 1 in x and from -0.5 to 0.5 in y. The limits belong to the box, so (1,
    // 0.5) hits and x = 1.01 misses.
    BoxCollider& flat = box("Flat", {0, 0, 2}, {2, 1, 0});
    RaycastHit hit;
    EXPECT_TRUE(flat.raycast(forwardFrom(1.0f, 0.5f), hit)) << "on the corner";
    EXPECT_FLOAT_EQ(hit.distance, 12.0f);
    EXPECT_FALSE(flat.raycast(forwardFrom(1.01f, 0.0f), hit));
    EXPECT_FALSE(flat.raycast(Ray({0, 0, 5}, {0, 0, 1}), hit)) << "a box behind the ray's start";
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersTakeNoHits) {
    BoxCollider& a = box("A", {0, 0, 0}, {1, 1, 1});
    auto& physics = rt.service<eng::Physics>();
    ASSERT_TRUE(physics.raycast(forwardFrom(0, 0)));

    // Both ways of casting must respect the active flag, the scene's and the collider's own.
    a.node().setActive(false);
    RaycastHit hit;
    EXPECT_FALSE(physics.raycast(forwardFrom(0, 0)));
    EXPECT_FALSE(a.raycast(forwardFrom(0, 0), hit));

    // The node is active again before the collider is disabled, so only the disabled collider can
    // explain the next miss.
    a.node().setActive(true);
    a.setEnabled(false);
    EXPECT_FALSE(physics.raycast(forwardFrom(0, 0)));

    // A box under an inactive parent is not hit either.
    a.setEnabled(true);
    eng::Node& parent = rt.createNode("Parent");
    a.node().setParent(&parent);
    parent.setActive(false);
    EXPECT_FALSE(physics.raycast(forwardFrom(0, 0)));
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveTheScene) {
    BoxCollider& a = box("A", {0, 0, 0}, {1, 1, 1});
    auto& physics = rt.service<eng::Physics>();
    // Destroying is put off until a frame runs. Casts must skip the collider at once, though it is
    // removed only by the step below; the reference must not be used after that step.
    rt.destroy(a.node());
    EXPECT_FALSE(physics.raycast(forwardFrom(0, 0))) << "not hit once its destroy is requested";
    eng::HeadlessDriver(rt).step();
    EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(PhysicsTest, BoxFollowsItsObjectsScaleRotationAndCentre) {
    BoxCollider& a = box("A", {10, 0, 0}, {1, 1, 0});
    // Scaled by 4, the box covers x from 8 to 12, so 11.9 is inside only if the scale is applied.
    a.node().setLocalScale({4, 1, 1});
    RaycastHit hit;
    EXPECT_TRUE(a.raycast(forwardFrom(11.9f, 0), hit));
    a.node().setRotation(eng::Quat::fromEulerZ(90.0f));
    EXPECT_FALSE(a.raycast(forwardFrom(11.9f, 0), hit)) << "turned, the long side runs along y";
    // After the quarter turn the box covers 9.5 to 10.5 in x and -2 to 2 in y.
    EXPECT_TRUE(a.raycast(forwardFrom(10.0f, 1.9f), hit));
    // The turn is undone first, since the centre offset turns with the object and would otherwise
    // point along y. Moved 4 units right, the box covers x from 12 to 16.
    a.node().setRotation(eng::Quat::identity());
    a.setCenter({1, 0, 0});  // in the object's own space: 4 world units right
    EXPECT_TRUE(a.raycast(forwardFrom(15.9f, 0), hit));
}

TEST_F(PhysicsTest, NewColliderTakesTheShownSpriteSize) {
    auto sheet = std::make_shared<eng::SpriteCollection>(
        "hud", std::vector<eng::SpriteDefinition>{{"button_up", {3.0f, 1.5f}}});
    eng::Node& n = rt.createNode("Button");
    auto& sprite = n.addComponent<eng::Sprite>(sheet, "button_up");
    // The sprite and its scale are in place before the collider is added. The expected size is 3 x
    // 1.5 doubled, with no depth.
    sprite.setScale({2, 2, 1});
    auto& collider = n.addComponent<BoxCollider>();
    EXPECT_EQ(collider.size(), (Vec3{6.0f, 3.0f, 0.0f}));

    // Without a sprite to measure, the collider falls back to a flat unit square.
    eng::Node& bare = rt.createNode("Bare");
    EXPECT_EQ(bare.addComponent<BoxCollider>().size(), (Vec3{1.0f, 1.0f, 0.0f}));
}

// Sets up a 1600 x 900 screen and a camera at (32, 24, -10). The orthographic size is half the
// height of the view, so it shows y from 12 to 36, and with the 16:9 aspect x from about 10.67 to
// 53.33. One world unit is 900 / 24 = 37.5 pixels.
class CameraTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime rt;
    eng::Camera* cam = nullptr;
    void SetUp() override {
        rt.service<eng::Application>().setScreenSize(1600, 900);
        eng::Node& n = rt.createNode("Main Camera");
        n.setTag("MainCamera");
        n.setPosition({32, 24, -10});
        cam = &n.addComponent<eng::Camera>();
        cam->setOrthographicSize(12.0f);
    }
};

TEST_F(CameraTest, PixelSizeAndAspectFollowTheScreen) {
    EXPECT_EQ(cam->pixelWidth(), 1600);
    EXPECT_EQ(cam->pixelHeight(), 900);
    EXPECT_FLOAT_EQ(cam->aspect(), 1600.0f / 900.0f);
    EXPECT_EQ(eng::Camera::main(rt), cam);
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftWithYUp) {
    const Vec3 centre = cam->worldToScreenPoint({32, 24, 0});
    EXPECT_FLOAT_EQ(centre.x, 800.0f);
    EXPECT_FLOAT_EQ(centre.y, 450.0f);
    // The z of a screen point is the depth in front of the camera, here 0 - (-10), and not the
    // world z.
    EXPECT_FLOAT_EQ(centre.z, 10.0f);
    // A depth of 10 has to be given to get back to the plane z = 0.
    const Vec3 corner = cam->screenToWorldPoint({0, 0, 10});
    EXPECT_NEAR(corner.x, 32.0f - 12.0f * 1600.0f / 900.0f, 1e-4f);
    EXPECT_FLOAT_EQ(corner.y, 12.0f);
    EXPECT_FLOAT_EQ(corner.z, 0.0f);
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
    // Some points lie outside the view on purpose: (0, 0, 0) maps to pixel (-400, -450), so
    // clamping to the screen would break the way back.
    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{64, 48, -4}, Vec3{17.25f, 30.5f, 3}, Vec3{40, 13, -8}}) {
        const Vec3 back = cam->screenToWorldPoint(cam->worldToScreenPoint(w));
        EXPECT_NEAR(back.x, w.x, 1e-4f);
        EXPECT_NEAR(back.y, w.y, 1e-4f);
        EXPECT_NEAR(back.z, w.z, 1e-4f);
    }
}

TEST_F(CameraTest, RayThroughAScreenPointStartsAtTheCameraAndRunsForward) {
    const Ray ray = cam->screenPointToRay(eng::Vec2{1600, 900});
    EXPECT_NEAR(ray.origin.x, 32.0f + 12.0f * 1600.0f / 900.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ray.origin.y, 36.0f);
    EXPECT_FLOAT_EQ(ray.origin.z, -10.0f);
    // In an orthographic view the rays are parallel: the screen point shifts the origin and leaves
    // the direction alone, even in a corner.
    EXPECT_EQ(ray.direction, (Vec3{0, 0, 1}));

    // What lies behind the camera is never hit.
    eng::Node& behind = rt.createNode("Behind");
    behind.setPosition({32, 24, -11});
    // Large enough to cover the whole view and one unit behind the camera, so only its place
    // behind the ray's start can make the cast miss.
    behind.addComponent<BoxCollider>(Vec3{100, 100, 0});
    EXPECT_FALSE(rt.service<eng::Physics>().raycast(cam->screenPointToRay(eng::Vec2{800, 450})));
}

}  // namespace
