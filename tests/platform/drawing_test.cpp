// Immediate drawing records, materials and line renderers.
#include <gtest/gtest.h>

#include <memory>

#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/sprites.h"

namespace {

// Draws a quad after rendering and a texture in the GUI pass every frame.
class Overlay : public eng::Component {
public:
    eng::Material mat{"radar"};
    // The pixels stay null because the test only compares the texture's name, "bar", in the
    // recorded draw.
    eng::TextureRef tex = std::make_shared<eng::TextureAsset>(eng::TextureAsset{"bar", 4, 4, nullptr});
    float alpha = 1.0f;
    void onAfterRender() override {
        // The colour is given in 0..255 steps where 0..1 is expected. Clamping turns 160, 160, 190
        // and 100 each into 1, which is why the test finds opaque white.
        runtime().service<eng::Drawing>().drawQuad(mat, {{{0.5f, 0.5f}, {0.7f, 0.5f}, {0.7f, 0.7f}, {0.5f, 0.7f}}},
                                                   {160, 160, 190, 100});
    }
    void onGui() override {
        runtime().service<eng::Drawing>().drawTexture({10, 20, 50, 5}, tex, {0, 1, 0, alpha});
    }
};

TEST(DrawingTest, RecordsTheLastFrameWithColoursClamped) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    auto& overlay = rt.createNode("Overlay").addComponent<Overlay>();
    overlay.alpha = -0.05f;  // a fade that overshot
    driver.step();
    const auto& draw = rt.headless().drawing();
    ASSERT_EQ(draw.guiDraws().size(), 1u);
    EXPECT_EQ(draw.guiDraws()[0].rect, (eng::GuiRect{10, 20, 50, 5}));
    EXPECT_EQ(draw.guiDraws()[0].texture, "bar");
    // The alpha of -0.05 is recorded as 0, while the green of 1 is already in range and passes
    // unchanged.
    EXPECT_EQ(draw.guiDraws()[0].color, (eng::Color{0, 1, 0, 0}));
    ASSERT_EQ(draw.screenDraws().size(), 1u);
    EXPECT_EQ(draw.screenDraws()[0].pointCount, 4);
    EXPECT_EQ(draw.screenDraws()[0].colors[2], eng::Color::white()) << "raw 0..255 values draw as full";
    EXPECT_EQ(draw.screenDraws()[0].material, "radar");

    // The overlay draws again in this step, so a record that was not cleared would hold two GUI
    // draws.
    driver.step();
    EXPECT_EQ(draw.guiDraws().size(), 1u) << "cleared when each frame begins";
    // A disabled component gets neither callback, and the empty lists show that clearing does not
    // depend on something new being drawn.
    overlay.setEnabled(false);
    driver.step();
    EXPECT_TRUE(draw.guiDraws().empty());
    EXPECT_TRUE(draw.screenDraws().empty());
}

TEST(DrawingTest, FirstRendererInChildrenCarriesTheFadeColour) {
    eng::HeadlessRuntime rt;
    eng::Node& cover = rt.createNode("FadeCover");
    eng::Node& quad = rt.createNode("Quad", &cover);
    // This child gets its renderer before "Quad" does, though it is the later child. The search
    // therefore has to follow the order of the children, not the order in which renderers were
    // made.
    rt.createNode("Other", &cover).addComponent<eng::MeshRenderer>();
    auto& mesh = quad.addComponent<eng::MeshRenderer>();
    eng::Renderer* r = eng::firstRenderer(cover);
    ASSERT_EQ(r, &mesh);
    EXPECT_EQ(r->material().color("_Color"), eng::Color::white());
    // Written through the base Renderer and read back through the mesh, so both must reach the
    // same material.
    r->material().setColor("_Color", {1, 1, 1, 0.05f});
    EXPECT_FLOAT_EQ(mesh.material().color().a, 0.05f);
    EXPECT_EQ(rt.service<eng::Drawing>().renderers().size(), 2u);
}

TEST(DrawingTest, LineRendererPointsInOwnOrWorldSpace) {
    eng::HeadlessRuntime rt;
    eng::Node& tower = rt.createNode("Tower");
    tower.setPosition({10, 5, 0});
    auto& ring = rt.createNode("Ring", &tower).addComponent<eng::LineRenderer>();
    ring.setPositionCount(361);
    ring.setPosition(0, {2, 0, 0});
    ring.setWidth(3.75f, 3.75f);
    ring.setColors({1, 0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f, 0.5f});
    // Points are in world space by default, so the parent's position of (10, 5, 0) adds nothing
    // here.
    EXPECT_EQ(ring.worldPosition(0), (eng::Vec3{2, 0, 0}));
    ring.setUseWorldSpace(false);
    // The stored point is unchanged but now counts from the node: 10 + 2 and 5 + 0 give (12, 5,
    // 0).
    EXPECT_EQ(ring.worldPosition(0), (eng::Vec3{12, 5, 0}));
    // With 361 points the last index is 360. Setting one past it is logged and must not lengthen
    // the line.
    ring.setPosition(361, {1, 1, 1});
    EXPECT_TRUE(rt.log().contains("point 361"));
    EXPECT_EQ(ring.positionCount(), 361);
}

TEST(DrawingTest, SpriteBoundsFollowSpriteScaleAndTransform) {
    eng::HeadlessRuntime rt;
    auto sheet = std::make_shared<eng::SpriteCollection>(
        "u", std::vector<eng::SpriteDefinition>{{"body", {2.0f, 1.0f}}});
    eng::Node& unit = rt.createNode("Unit");
    unit.setPosition({3, 4, 0});
    unit.setLocalScale({2, 2, 1});
    auto& body = unit.addComponent<eng::Sprite>(sheet, "body");
    body.setScale({1.5f, 1.0f, 1.0f});
    const eng::Bounds b = body.bounds();
    EXPECT_EQ(b.center, (eng::Vec3{3, 4, 0}));
    // Extents are half sizes: 2.0 * 1.5 * 2 / 2 = 3 across and 1.0 * 1.0 * 2 / 2 = 1 up, the
    // sprite's own scale multiplying the node's.
    EXPECT_EQ(b.extents, (eng::Vec3{3, 1, 0}));
}

}  // namespace
