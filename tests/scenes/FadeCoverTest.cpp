// The two fade covers and the hand-over of a scene change to them.

#include "SceneFixture.h"
#include "content/FadeCovers.h"
#include "scenes/FadeCamera.h"
#include "scenes/SceneFlow.h"

namespace scenetest {
namespace {

// Hands a scene change to a cover in a chosen frame, from inside the
// frame, as a leaving controller does.
class Sender : public eng::Component {
public:
    std::int64_t sendInFrame = -1;
    std::string sceneName;
    void onFrame() override {
        if (time().frameCount() == sendInFrame) scenes::StartFade(runtime(), content::sceneChangeCoverTemplate(), sceneName);
    }
};

class FadeCoverTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        rt().registerScene("Next", [](eng::Runtime& r) { r.createNode("NextMarker"); });
        rt().registerScene("Here", [this](eng::Runtime& r) {
            mainCamera_ = &r.createNode("Main Camera");
            mainCamera_->setTag("MainCamera");
            mainCamera_->setLocalPosition({0.0f, 0.0f, -10.0f});
            mainCamera_->addComponent<eng::Camera>().setOrthographicSize(10.0f);
            sender_ = &r.createNode("Sender").addComponent<Sender>();
        });
        load("Here");
    }

    std::vector<FadeCover*> collect(const std::string& name) {
        std::vector<FadeCover*> out;
        for (eng::Node* n : rt().findAllByName(name)) out.push_back(n->getComponent<FadeCover>());
        return out;
    }

    eng::Node* mainCamera_ = nullptr;
    Sender* sender_ = nullptr;
};

TEST_F(FadeCoverTest, ASceneChangeTakesTwentyOneFramesFromTheMessageToTheLoad) {
    step(2);
    const std::int64_t f0 = frame() + 1;
    sender_->sendInFrame = f0;
    sender_->sceneName = "Next";

    // The alpha after each frame's end, in single precision: 0.05 at the end
    // of the message's frame, then one step a frame, 20 steps in all.
    float expected = 0.0f;
    for (int i = 0; i < 20; ++i) {
        step();
        ASSERT_EQ(scene(), "Here") << "frame " << i;
        std::vector<FadeCover*> c = collect("FadeCameraLoadScene");
        ASSERT_EQ(c.size(), 1u);
        expected += 0.05f;
        EXPECT_EQ(c[0]->alpha(), expected) << "after frame " << i;
    }
    EXPECT_GT(expected, 1.0f);             // twenty steps pass 1 by a hair
    EXPECT_LT(expected - 1.0f, 2e-7f);
    step();                                // frame 20: one more frame opaque, then the load
    EXPECT_EQ(frame(), f0 + 20);
    EXPECT_EQ(scene(), "Next");
    EXPECT_NE(rt().findByName("NextMarker"), nullptr);
    EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);  // went with the old scene
}

TEST_F(FadeCoverTest, TheCoverHangsInFrontOfTheHudCameraElseTheMainCameraAndHidesTheView) {
    // Only a main camera: the cover hangs under it.
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "");
    eng::Node& first = node("FadeCameraLoadScene");
    EXPECT_EQ(first.parent(), mainCamera_);
    EXPECT_EQ(first.localPosition(), (eng::Vec3{0.0f, 10.0f, 0.0f}));
    EXPECT_EQ(first.localRotation(), eng::Quat::fromEuler(-90.0f, 0.0f, 0.0f));
    EXPECT_EQ(first.localScale(), (eng::Vec3{30.0f, 30.0f, 30.0f}));
    EXPECT_EQ(first.getComponent<FadeCover>()->alpha(), 0.0f);  // transparent until it fades

    // The quad faces the camera, lies within its clip range and spans more
    // than the widest view of a size-10 camera.
    const eng::Camera& cam = *mainCamera_->getComponent<eng::Camera>();
    eng::Renderer* quad = eng::firstRenderer(first);
    ASSERT_NE(quad, nullptr);
    const eng::Bounds b = quad->bounds();
    EXPECT_TRUE(cam.withinClipRange(b.center));
    EXPECT_NEAR(b.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 0.0f, 1e-4f);
    EXPECT_LT(b.extents.z, 1e-3f);  // flat, facing the camera
    EXPECT_GE(b.extents.x, 10.0f * 21.0f / 9.0f);
    EXPECT_GE(b.extents.y, 10.0f);

    // With a HUD camera in the scene, the next cover hangs under it.
    eng::Node& hud = rt().createNode("HUD Camera");
    hud.setTag("PanelCamera");
    hud.addComponent<eng::Camera>();
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "");
    std::vector<eng::Node*> all = rt().findAllByName("FadeCameraLoadScene");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->parent(), &hud);
}

TEST_F(FadeCoverTest, AnEmptyNameFadesThenRemovesTheCoverAndTheSceneStays) {
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "");
    step(20);
    ASSERT_NE(rt().findByName("FadeCameraLoadScene"), nullptr);
    step();
    EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);
    step();
    EXPECT_EQ(scene(), "Here");
    EXPECT_FALSE(rt().log().contains("cannot be loaded"));
}

TEST_F(FadeCoverTest, AnUnknownSceneIsLoggedAndTheCoverClearsInsteadOfStayingDark) {
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "NoSuchScene");
    step(21);
    EXPECT_TRUE(rt().log().contains("\"NoSuchScene\" cannot be loaded"));
    EXPECT_EQ(rt().findByName("FadeCameraLoadScene"), nullptr);
    EXPECT_EQ(scene(), "Here");
}

TEST_F(FadeCoverTest, TwoCoversFadeOnTheirOwnAndTheFirstToFinishReplacesTheScene) {
    rt().registerScene("Other", [](eng::Runtime& r) { r.createNode("OtherMarker"); });
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "Next");
    step(5);
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "Other");
    step();
    std::vector<FadeCover*> c = collect("FadeCameraLoadScene");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_GT(c[0]->alpha(), c[1]->alpha());
    step(15);
    EXPECT_EQ(scene(), "Next");
    step(30);
    EXPECT_EQ(scene(), "Next");  // the second cover went with the old scene
}

TEST_F(FadeCoverTest, TwoCoversThatFinishInOneFrameLoadTheFirstOnesScene) {
    // Two scene changes handed over in one frame (a level started and the
    // back key released together) finish together: the first still wins.
    rt().registerScene("Other", [](eng::Runtime& r) { r.createNode("OtherMarker"); });
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "Next");
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "Other");
    EXPECT_EQ(framesUntilScene("Next", 30), 21);
    step(30);
    EXPECT_EQ(scene(), "Next");
}

TEST_F(FadeCoverTest, ASecondStartFadeWhileDarkeningChangesOnlyTheScene) {
    rt().registerScene("Other", [](eng::Runtime& r) { r.createNode("OtherMarker"); });
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "Next");
    step(10);
    eng::Node& cover = node("FadeCameraLoadScene");
    cover.sendMessage("startFade", std::string("Other"));
    EXPECT_EQ(framesUntilScene("Other", 30), 11);  // the fade went on from where it was
}

TEST_F(FadeCoverTest, FadesCountFramesSoAPausedGameStillChangesScene) {
    rt().time().setTimeScale(0.0f);  // as a battle left from its settings panel leaves it
    scenes::StartFade(rt(), content::sceneChangeCoverTemplate(), "Next");
    EXPECT_EQ(framesUntilScene("Next", 30), 21);
}

TEST_F(FadeCoverTest, TheFadeInCoverClearsOverTwentyFramesAndGoesOneFrameLater) {
    rt().instantiate(content::fadeInCoverTemplate(), eng::Vec3{});
    FadeCover* cover = node("FadeCamera").getComponent<FadeCover>();
    EXPECT_EQ(cover->alpha(), 1.0f);  // opaque at creation
    float expected = 1.0f;
    for (int i = 0; i < 20; ++i) {
        step();
        expected -= 0.05f;
        ASSERT_NE(rt().findByName("FadeCamera"), nullptr);
        EXPECT_EQ(cover->alpha(), expected) << "after frame " << i;
    }
    EXPECT_LT(cover->alpha(), 0.0f);  // the last step leaves it just below 0
    EXPECT_GT(cover->alpha(), -1e-6f);
    step();
    EXPECT_EQ(rt().findByName("FadeCamera"), nullptr);
}

TEST_F(FadeCoverTest, ACoverThatCannotFadeNeverStrandsThePlayer) {
    // No template at all, and a template whose root answers nothing: both
    // are logged and the scene is loaded directly.
    scenes::StartFade(rt(), eng::Template{}, "Next");
    step();
    EXPECT_EQ(scene(), "Next");
    EXPECT_TRUE(rt().log().contains("no fade cover template"));

    load("Here");
    const eng::Template mute{"Mute", [](eng::Runtime& r) -> eng::Node& { return r.createNode("Mute"); }};
    scenes::StartFade(rt(), mute, "Next");
    step();
    EXPECT_EQ(scene(), "Next");
    EXPECT_TRUE(rt().log().contains("cannot fade"));
}

}  // namespace
}  // namespace scenetest
