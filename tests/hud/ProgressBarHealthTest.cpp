#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hud/ProgressBarHealth.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "tests/platform/callback_errors.h"

namespace {

// A unit with its health bar as a child, the bar picture on the bar's own
// child, as the unit templates have it.
class HealthBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        unit_ = &rt_.createNode("Unit");
        barNode_ = &rt_.createNode("ProgressBar", unit_);
        barNode_->setLocalPosition({0.0f, 0.6f, 0.0f});
        eng::Node& picture = rt_.createNode("Bar", barNode_);
        auto collection = std::make_shared<eng::SpriteCollection>(
            "units", std::vector<eng::SpriteDefinition>{{"bar", {0.1f, 0.01f}}});
        picture_ = &picture.addComponent<eng::Sprite>(collection, "bar");
        bar_ = &barNode_->addComponent<ProgressBarHealth>();
        bar_->sprite = *picture_;
        driver_.step();
        barNode_->setActive(false);  // hidden until the first hit, as the unit does
    }
    void TearDown() override { td_test::expectNoCallbackErrors(rt_.log()); }

    // What the unit does on a hit that leaves `fraction` of its health.
    void hit(float fraction) {
        bar_->progress = fraction;
        bar_->time = rt_.time().time() + 2.0f;
        barNode_->setActive(true);
        barNode_->sendMessage("ShowProgress");
    }

    eng::HeadlessRuntime rt_;
    eng::HeadlessDriver driver_{rt_};
    eng::Node* unit_ = nullptr;
    eng::Node* barNode_ = nullptr;
    eng::Sprite* picture_ = nullptr;
    ProgressBarHealth* bar_ = nullptr;
};

TEST_F(HealthBarTest, StartsFullAndPlacesItsPictureBeforeItsFirstFrame) {
    eng::HeadlessRuntime rt;
    eng::Node& n = rt.createNode("Bar");
    auto& bar = n.addComponent<ProgressBarHealth>();
    EXPECT_FLOAT_EQ(bar.progress, 1.0f);

    EXPECT_EQ(picture_->node().localPosition(), (eng::Vec3{-0.05f, 0.0f, -4.0f}));
}

TEST_F(HealthBarTest, ColourBandsAndScaleAtTheirEdges) {
    struct Case {
        float progress;
        eng::Color colour;
    };
    const eng::Color unchanged = eng::Color::white();  // each row starts from white
    const Case cases[] = {
        {1.0f, ProgressBarHealth::kGreen},
        {0.6f, ProgressBarHealth::kGreen},
        {std::nextafter(0.6f, 0.0f), ProgressBarHealth::kOrange},
        {0.59f, ProgressBarHealth::kOrange},
        {0.3f, ProgressBarHealth::kOrange},
        {std::nextafter(0.3f, 0.0f), ProgressBarHealth::kRed},
        {0.0f, ProgressBarHealth::kRed},
        {1.25f, unchanged},  // more than full health: colour left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        picture_->setColor(eng::Color::white());
        hit(c.progress);
        EXPECT_EQ(picture_->color(), c.colour);
        EXPECT_EQ(picture_->scale(), (eng::Vec3{10.0f * c.progress, 10.0f, 10.0f}));
    }
    EXPECT_EQ(ProgressBarHealth::kGreen, (eng::Color{0.0f, 1.0f, 0.0f, 0.6f}));
    EXPECT_EQ(ProgressBarHealth::kOrange, (eng::Color{1.0f, 0.7f, 0.0f, 0.6f}));
    EXPECT_EQ(ProgressBarHealth::kRed, (eng::Color{1.0f, 0.0f, 0.0f, 0.6f}));
}

TEST_F(HealthBarTest, TheFirstHitShowsWhatItLeft) {
    hit(0.8f);
    EXPECT_FLOAT_EQ(picture_->scale().x, 8.0f);
}

TEST_F(HealthBarTest, AGreenBarHidesAfterTwoSecondsOfGameTimeAndNotWhilePaused) {
    hit(60.0f / 100.0f);  // exactly 60 % is still green
    driver_.runFor(1.9f);
    EXPECT_TRUE(barNode_->activeSelf());

    rt_.time().setTimeScale(0.0f);
    driver_.runFor(10.0f);
    EXPECT_TRUE(barNode_->activeSelf());

    rt_.time().setTimeScale(1.0f);
    driver_.runFor(0.2f);
    EXPECT_FALSE(barNode_->activeSelf());

    // A later hit that leaves less than 60 % keeps the bar up for good.
    hit(0.59f);
    driver_.runFor(5.0f);
    EXPECT_TRUE(barNode_->activeSelf());
    EXPECT_EQ(picture_->color(), ProgressBarHealth::kOrange);
}

TEST_F(HealthBarTest, EachGreenHitRestartsTheTwoSeconds) {
    hit(0.9f);
    driver_.runFor(1.5f);
    hit(0.8f);
    driver_.runFor(1.5f);
    EXPECT_TRUE(barNode_->activeSelf());
    driver_.runFor(0.6f);
    EXPECT_FALSE(barNode_->activeSelf());
}

TEST_F(HealthBarTest, StaysLevelWhileTheUnitTurns) {
    hit(0.5f);
    for (const float degrees : {90.0f, 135.0f, 270.0f}) {
        SCOPED_TRACE(degrees);
        unit_->setLocalRotation(eng::Quat::fromEulerZ(degrees));
        driver_.step();
        const eng::Quat r = picture_->node().rotation();
        EXPECT_NEAR(r.x, 0.0f, 1e-6f);
        EXPECT_NEAR(r.y, 0.0f, 1e-6f);
        EXPECT_NEAR(r.z, 0.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(r.w), 1.0f, 1e-6f);
    }
}

TEST_F(HealthBarTest, AnInactiveBarOrOneWithoutAPictureShowsNothing) {
    bar_->progress = 0.1f;
    bar_->ShowProgress();  // still hidden
    EXPECT_EQ(picture_->color(), eng::Color::white());
    EXPECT_EQ(picture_->scale(), (eng::Vec3{1.0f, 1.0f, 1.0f}));

    // Without a picture the message changes nothing, and the bar still
    // hides itself when its time has passed.
    eng::Node& bare = rt_.createNode("BareBar");
    auto& noPicture = bare.addComponent<ProgressBarHealth>();
    noPicture.time = rt_.time().time() + 0.5f;
    bare.sendMessage("ShowProgress");
    driver_.runFor(0.4f);
    EXPECT_TRUE(bare.activeSelf());
    driver_.runFor(0.2f);
    EXPECT_FALSE(bare.activeSelf());
}

}  // namespace
