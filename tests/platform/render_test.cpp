// The render step: what each camera lists, in which order, and what the
// records hold.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "platform/sprites.h"

namespace {

using eng::Vec3;

// These tests build small scenes in a headless runtime, step it, and check the frame its drawing
// backend kept. The fixture's helpers make cameras and sprites, and a step has to come before the
// frame is read, because that is when cameras, draw records and item lists are gathered. A
// camera's list holds references into the frame's per-kind records, so checks go from camera to
// item to record. Scenes are laid out so that one property, such as depth, layer, activity or
// position, decides what is listed. Some tests use a component callback to change the scene at a
// chosen point within the step.
class RenderTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver{rt};
    // A sprite's id is its place in this list, so "tank" is 0 and "plane" is 1. The tank is 2
    // units wide and 1 high, which the culling test relies on at the view's edges.
    std::shared_ptr<eng::SpriteCollection> sheet = std::make_shared<eng::SpriteCollection>(
        "units", std::vector<eng::SpriteDefinition>{{"tank", {2.0f, 1.0f}}, {"plane", {1.0f, 1.0f}}});

    // The screen is 1024 x 768: a camera of size 5 shows 5 units above and
    // below its centre and 6.67 to either side.
    eng::Camera& camera(const char* name, Vec3 at, float depth) {
        eng::Node& n = rt.createNode(name);
        n.setPosition(at);
        auto& c = n.addComponent<eng::Camera>();
        c.setDepth(depth);
        return c;
    }
    // A name the sheet does not have still makes a component, but one that shows nothing; one test
    // passes such a name on purpose.
    eng::Sprite& sprite(const char* name, Vec3 at, const char* shows = "tank") {
        eng::Node& n = rt.createNode(name);
        n.setPosition(at);
        return n.addComponent<eng::Sprite>(sheet, shows);
    }
    const eng::RenderFrame& frame() { return rt.headless().drawing().lastFrame(); }
    // Object names in a camera's pass, in drawing order.
    std::vector<std::string> listed(std::size_t cameraIndex) {
        std::vector<std::string> out;
        const eng::RenderFrame& f = frame();
        // An index past the last camera gives an empty list, the same as a camera that sees
        // nothing. A test expecting an empty list therefore needs some other sign that the camera
        // exists.
        if (cameraIndex >= f.cameras.size()) return out;
        for (const eng::DrawRef& r : f.cameras[cameraIndex].items) {
            // An item is a reference to a record of some kind; common() reaches the part that the
            // kinds share, so sprites, texts, lines and meshes can be named the same way.
            const eng::DrawCommon& c = f.common(r);
            // The record's node reference turns empty once its object is gone, so it is tested
            // before the name is read.
            out.push_back(c.node ? c.node->name() : "?");
        }
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(RenderTest, EachCameraListsWhatItSeesFarthestFirstAndCamerasGoByDepth) {
    // Hud is created first but has the higher depth, so creation order alone would give the wrong
    // camera order.
    camera("Hud", {1000, 0, -10}, 1.0f);
    camera("Main", {0, 0, -10}, 0.0f);
    sprite("ground", {0, 0, -1});
    sprite("air", {1, 1, -7});
    sprite("decal", {-2, 0, 0});
    sprite("twin", {3, 0, -1});  // same depth as the ground: after it
    sprite("button", {1000, 2, -1});
    driver.step();
    ASSERT_EQ(frame().cameras.size(), 2u);
    EXPECT_EQ(frame().cameras[0].camera.node->name(), "Main") << "lower depth first";
    // The cameras sit at z -10 and look along +z, so the view depths are decal 10, ground 9, twin
    // 9 and air 3. The tie between ground and twin falls back to creation order.
    EXPECT_EQ(listed(0), (Names{"decal", "ground", "twin", "air"}));
    EXPECT_EQ(listed(1), (Names{"button"}));
    // The decal at z 0 is 10 units in front of the camera at z -10.
    EXPECT_FLOAT_EQ(frame().cameras[0].items.front().viewDepth, 10.0f);
    EXPECT_EQ(frame().frame, 1);
    EXPECT_EQ(frame().screenWidth, 1024);
}

TEST_F(RenderTest, CullingKeepsOnlyWhatLiesInTheViewAndTheClipRange) {
    eng::Camera& cam = camera("Main", {0, 0, -10}, 0.0f);
    // With the camera at z -10, a far clip of 20 ends the view at z 10, so the sprite at 10.5 is
    // just outside.
    cam.setFarClip(20.0f);
    sprite("centre", {0, 0, 0});
    // Its left side is at 7.5 - 1 = 6.5, inside 6.67. The next sprite's is at 8 - 1 = 7, outside.
    // Testing centres alone would drop both.
    sprite("edge", {7.5f, 0, 0});       // the 2-unit-wide tank reaches into the view at 6.67
    sprite("right", {8.0f, 0, 0});      // wholly beyond it
    // The tank is 1 unit high, so its lower side is at 5.6 - 0.5 = 5.1, just above the view's
    // limit of 5.
    sprite("above", {0, 5.6f, 0});
    sprite("behind", {0, 0, -10.5f});   // behind the camera
    // Its view depth is -9.8 + 10 = 0.2.
    sprite("near", {0, 0, -9.8f});      // nearer than the near plane (0.3)
    sprite("far", {0, 0, 10.5f});       // beyond the far plane
    // A position that is not a number must lead to the sprite being left out, not to it slipping
    // past the bounds checks.
    sprite("nan", {std::nanf(""), 0, 0});
    driver.step();
    EXPECT_EQ(listed(0), (Names{"centre", "edge"}));

    // Turned a quarter about z, the camera's wide side runs along y.
    cam.node().setRotation(eng::Quat::fromEulerZ(90));
    driver.step();
    // The view now reaches 6.67 along y and 5 along x. "above" starts at 5.1 and comes in, while
    // "edge" starts at 6.5 and drops out.
    EXPECT_EQ(listed(0), (Names{"centre", "above"}));
}

TEST_F(RenderTest, LayersChooseWhichCameraShowsAnObject) {
    eng::Camera& main = camera("Main", {0, 0, -10}, 0.0f);
    eng::Camera& hud = camera("Hud", {0, 0, -10}, 1.0f);
    constexpr int kHudLayer = 5;
    // Both cameras stand at the same place, so the masks alone decide. Bit n stands for layer n:
    // Main's mask clears bit 5 and Hud's has nothing but bit 5.
    main.setCullingMask(~(1u << kHudLayer));
    hud.setCullingMask(1u << kHudLayer);
    sprite("map", {0, 0, 0});
    sprite("label", {0, 0, -1}).node().setLayer(kHudLayer);
    driver.step();
    EXPECT_EQ(listed(0), (Names{"map"}));
    EXPECT_EQ(listed(1), (Names{"label"}));

    // A layer is a bit in a 32-bit mask, so 31 is the highest. The refused call logs the problem
    // and leaves the old layer in place.
    rt.findByName("label")->setLayer(32);
    EXPECT_TRUE(rt.log().contains("layer 32 is not 0 to 31"));
    EXPECT_EQ(rt.findByName("label")->layer(), kHudLayer);
}

TEST_F(RenderTest, OnlyRenderersThatShowSomethingNowAreListed) {
    camera("Main", {0, 0, -10}, 0.0f);
    // The sprites share one spot in plain view, so culling cannot be what removes the others; each
    // of those has a different reason for showing nothing.
    sprite("shown", {0, 0, 0});
    sprite("disabled", {0, 0, 0}).setEnabled(false);
    sprite("inactive", {0, 0, 0}).node().setActive(false);
    eng::Sprite& dying = sprite("dying", {0, 0, 0});
    sprite("nothing", {0, 0, 0}, "no such sprite");
    rt.createNode("empty text").addComponent<eng::TextMesh>();
    auto& line = rt.createNode("one point").addComponent<eng::LineRenderer>();
    // A line needs two points to have any length, so a single point gives nothing to draw.
    line.setPositionCount(1);
    eng::Node& parent = rt.createNode("parent");
    parent.setActive(false);
    // The child itself is active; it is the inactive parent that keeps it out of the list.
    rt.createNode("child of inactive", &parent).addComponent<eng::Sprite>(sheet, "tank");
    // The destroy is asked for before the step, so the object must be gone from the frame that
    // this step gathers.
    rt.destroy(dying.node());
    driver.step();
    EXPECT_EQ(listed(0), (Names{"shown"}));
}

TEST_F(RenderTest, RecordsHoldWhatEachKindShows) {
    camera("Main", {0, 0, -10}, 0.0f);
    eng::Node& unit = rt.createNode("unit");
    unit.setPosition({1, 2, -1});
    unit.setRotation(eng::Quat::fromEulerZ(90));
    unit.setLocalScale({2, 2, 1});
    auto& body = unit.addComponent<eng::Sprite>(sheet, "plane");
    // The sprite's own scale is separate from the object's scale of 2 set above, and the record
    // keeps the two apart.
    body.setScale({0.5f, 0.5f, 1});
    body.setColor({1, 0, 0, 0.5f});
    body.material().setColor("_Color", {0.2f, 0.4f, 0.6f, 1});

    eng::Node& label = rt.createNode("label");
    label.setPosition({0, 3, -2});
    auto& text = label.addComponent<eng::TextMesh>("HELLFIRE 50%");
    text.setAnchor(eng::TextAnchor::UpperLeft);
    // The text given at construction counts as committed. This later text is set but not
    // committed, so it must not reach the frame, whereas the anchor set above does.
    text.setText("not committed");

    eng::Node& tower = rt.createNode("tower");
    tower.setPosition({-3, 0, 0});
    auto& ring = rt.createNode("ring", &tower).addComponent<eng::LineRenderer>();
    // The points below are now offsets from the ring's object, which sits at its parent tower,
    // (-3, 0, 0).
    ring.setUseWorldSpace(false);
    // The count makes room for the points, so it is set before positions 0 and 1 are written.
    ring.setPositionCount(2);
    ring.setPosition(0, {1, 0, 0});
    ring.setPosition(1, {0, 1, 0});
    ring.setWidth(0.5f, 0.25f);
    ring.setColors({1, 1, 1, 1}, {0, 0, 0, 0});

    auto& cover = rt.createNode("cover").addComponent<eng::MeshRenderer>();
    cover.setSize({4, 3});
    driver.step();

    const eng::RenderFrame& f = frame();
    // The size is asserted, not just expected, because the next line indexes the list; a failed
    // ASSERT leaves the test there.
    ASSERT_EQ(f.sprites.size(), 1u);
    const eng::SpriteDraw& s = f.sprites[0];
    EXPECT_EQ(s.collectionName(), "units");
    EXPECT_EQ(s.spriteName(), "plane");
    EXPECT_EQ(s.spriteId, 1);
    EXPECT_EQ(s.transform.position, (Vec3{1, 2, -1}));
    EXPECT_NEAR(s.transform.rotation.eulerZ(), 90.0f, 1e-3f);
    EXPECT_EQ(s.transform.scale, (Vec3{2, 2, 1}));
    EXPECT_EQ(s.spriteScale, (Vec3{0.5f, 0.5f, 1}));
    // The plane's 1 x 1 size times the sprite scale of 0.5. The object's scale of 2 is not in it;
    // that stays in the transform.
    EXPECT_EQ(s.shownSize, (eng::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(s.color, (eng::Color{1, 0, 0, 0.5f}));
    // The tint comes from the material's "_Color" and is not multiplied into the sprite's own
    // colour.
    EXPECT_EQ(s.tint, (eng::Color{0.2f, 0.4f, 0.6f, 1}));

    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_EQ(f.texts[0].text, "HELLFIRE 50%") << "what is shown is what was committed";
    EXPECT_EQ(f.texts[0].anchor, eng::TextAnchor::UpperLeft);

    ASSERT_EQ(f.lines.size(), 1u);
    const eng::LineDraw& l = f.lines[0];
    ASSERT_EQ(l.pointCount, 2u);
    // The local point (1, 0, 0) plus the tower's (-3, 0, 0) gives (-2, 0, 0).
    EXPECT_EQ(f.points(l)[0], (Vec3{-2, 0, 0})) << "points in the object's space come out in world space";
    EXPECT_EQ(f.points(l)[1], (Vec3{-3, 1, 0}));
    EXPECT_FLOAT_EQ(l.startWidth, 0.5f);
    EXPECT_EQ(l.endColor, (eng::Color{0, 0, 0, 0}));

    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(f.meshes[0].size, (eng::Vec2{4, 3}));
    // One sprite, one text, one line and one mesh: the four kinds share the camera's single list.
    EXPECT_EQ(f.cameras[0].items.size(), 4u);

}

// A ring in its object's space under turned, scaled parents: the drawn
// points are where the object's own transform puts them, and the camera
// culls the ring by those points.
TEST_F(RenderTest, ALineInItsObjectsSpaceIsDrawnAndCulledWhereTheParentsPutIt) {
    camera("Main", {0, 0, -10}, 0.0f);
    camera("Far", {40, 0, -10}, 1.0f);
    eng::Node& holder = rt.createNode("holder");
    holder.setPosition({2, 1, 0});
    holder.setLocalRotation(eng::Quat::fromEulerZ(30.0f));
    // Uneven scale above a turned child shears the ring. The right points need the whole chain of
    // parents applied, not one combined position, turn and scale.
    holder.setLocalScale({2, 0.5f, 1});
    eng::Node& tower = rt.createNode("tower", &holder);
    tower.setLocalPosition({1, -1, -2});
    tower.setLocalRotation(eng::Quat::fromEuler(0.0f, 0.0f, -75.0f));
    eng::Node& ringNode = rt.createNode("ring", &tower);
    ringNode.setLocalScale({1.5f, 1.5f, 1});
    auto& ring = ringNode.addComponent<eng::LineRenderer>();
    ring.setUseWorldSpace(false);
    ring.setPositionCount(360);
    // One point per degree on a circle of radius 1 in the ring's own space.
    for (int i = 0; i < 360; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 180.0f;
        ring.setPosition(i, {std::cos(a), std::sin(a), 0.0f});
    }
    driver.step();

    const eng::RenderFrame& f = frame();
    ASSERT_EQ(f.lines.size(), 1u);
    ASSERT_EQ(f.lines[0].pointCount, 360u);
    for (int i = 0; i < 360; i += 7) {
        const Vec3 drawn = f.points(f.lines[0])[i];
        // The component's own conversion serves as the reference, so drawing and game code must
        // agree on where a point is.
        const Vec3 world = ring.worldPosition(i);
        EXPECT_NEAR(drawn.x, world.x, 1e-5f) << i;
        EXPECT_NEAR(drawn.y, world.y, 1e-5f) << i;
        EXPECT_NEAR(drawn.z, world.z, 1e-5f) << i;
    }
    EXPECT_EQ(listed(0), Names{"ring"});
    // The ring's centre lands near (3.98, 1.57, -2) and it reaches at most 1.5 x 2 = 3 units from
    // there. The far camera's view begins at 40 - 6.67 = 33.33.
    EXPECT_EQ(listed(1), Names{}) << "the far camera sees nothing of it";
}

// The headless backend keeps the last frame whole: its records still read
// after their objects, and the sprites' collections, are gone.
TEST_F(RenderTest, TheLastFrameOutlivesWhatItShows) {
    struct SelfDestruct : eng::Component {
        // The GUI pass comes after rendering in the same step, so the ghost is already in the
        // frame when it destroys itself.
        void onGui() override { runtime().destroy(node()); }
    };
    camera("Main", {0, 0, -10}, 0.0f);
    eng::Node& ghost = rt.createNode("ghost");
    // The test keeps no pointer to this collection, unlike the fixture's sheet, so the record has
    // to be able to give the names without the test's help.
    ghost.addComponent<eng::Sprite>(
        std::make_shared<eng::SpriteCollection>("once", std::vector<eng::SpriteDefinition>{{"smoke", {1, 1}}}), "smoke");
    ghost.addComponent<SelfDestruct>();
    driver.step();
    EXPECT_EQ(rt.findByName("ghost"), nullptr);
    ASSERT_EQ(frame().sprites.size(), 1u);
    EXPECT_FALSE(frame().sprites[0].node) << "the object is gone";
    EXPECT_EQ(frame().sprites[0].collectionName(), "once");
    EXPECT_EQ(frame().sprites[0].spriteName(), "smoke");
}

// What moves in the late pass is seen where it went; what moves after
// rendering is seen there only in the next frame.
TEST_F(RenderTest, TheStepRunsBetweenTheLatePassAndTheAfterRenderPass) {
    struct Mover : eng::Component {
        float late = 0, after = 0;
        void onLateFrame() override { node().setPosition({late, 0, 0}); }
        void onAfterRender() override { node().setPosition({after, 0, 0}); }
    };
    camera("Main", {0, 0, -10}, 0.0f);
    eng::Sprite& s = sprite("mover", {0, 0, 0});
    auto& m = s.node().addComponent<Mover>();
    m.late = 1.0f;
    m.after = 100.0f;
    driver.step();
    ASSERT_EQ(frame().sprites.size(), 1u);
    // Gathering before the late pass would give 0, and gathering after the after-render pass would
    // give 100.
    EXPECT_EQ(frame().sprites[0].transform.position.x, 1.0f);
}

TEST_F(RenderTest, ABackendThatGathersNothingStillGetsTheImmediateDrawing) {
    eng::HeadlessOptions options;
    options.gatherFrames = false;
    // The option is passed at construction, so this test builds its own runtime and driver and
    // leaves the fixture's unused.
    eng::HeadlessRuntime quiet(options);
    eng::HeadlessDriver d(quiet);
    quiet.createNode("Main").addComponent<eng::Camera>();
    quiet.createNode("s").addComponent<eng::Sprite>(sheet, "tank");
    struct Gui : eng::Component {
        // The draw has no texture, yet it still counts as one GUI draw.
        void onGui() override { runtime().service<eng::Drawing>().drawTexture({0, 0, 1, 1}, nullptr); }
    };
    quiet.createNode("gui").addComponent<Gui>();
    d.step();
    EXPECT_TRUE(quiet.headless().drawing().lastFrame().cameras.empty());
    EXPECT_TRUE(quiet.headless().drawing().lastFrame().sprites.empty());
    EXPECT_EQ(quiet.headless().drawing().guiDraws().size(), 1u);
    // A frame is presented even though no records were gathered for it.
    EXPECT_EQ(quiet.headless().drawing().framesPresented(), 1);
}

TEST_F(RenderTest, TheCameraViewConvertsAsTheCameraDoes) {
    eng::Camera& cam = camera("Main", {3, 4, -10}, 0.0f);
    cam.setOrthographicSize(6.0f);
    driver.step();
    ASSERT_EQ(frame().cameras.size(), 1u);
    const eng::CameraView& v = frame().cameras[0].camera;
    // The first point is the centre of the view, and the others lie off-centre at different
    // depths. At 64 pixels per unit, x = 10 is 7 units, or 448 pixels, from the centre.
    for (const Vec3 p : {Vec3{3, 4, 0}, Vec3{-1, 7, 2}, Vec3{10, -2, 5}}) {
        const Vec3 a = v.toScreen(p);
        const Vec3 b = cam.worldToScreenPoint(p);
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // The screen's 768 pixels cover twice the size of 6: 768 / 12 = 64.
    EXPECT_FLOAT_EQ(v.pixelsPerUnit(), 64.0f);
}

}  // namespace
