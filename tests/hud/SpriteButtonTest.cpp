#include <gtest/gtest.h>

#include "HudFixture.h"

namespace hudtest {
namespace {

using Names = std::vector<std::string>;

// At 60 frames a second the 0.3 s release wait ends in the 18th frame after
// the release (18 x 16667 us is the first count to reach 300 000 us).
constexpr int kWaitFrames = 18;

TEST_F(HudTest, ButtonSetsItselfUpBeforeItsFirstFrame) {
    makeDataManager();
    eng::Camera& mainCamera = makeCamera();
    eng::Node& hud = rt().createNode("HudCamera");
    eng::Camera& hudCamera = hud.addComponent<eng::Camera>();

    eng::Node& parented = rt().createNode("Parented", &hud);
    parented.addComponent<eng::Sprite>(collection_, "button_up");
    auto& underCamera = parented.addComponent<SpriteButton>();
    underCamera.targetScale = 3.0f;
    underCamera.pressedWaitTime = 5.0f;
    underCamera.buttonPressedSound = eng::makeClip("pressed", 0.1f);

    eng::Node& loose = rt().createNode("Loose");
    loose.addComponent<eng::BoxCollider>(eng::Vec3{7.0f, 7.0f, 0.0f});
    auto& silent = loose.addComponent<SpriteButton>();  // no sprite, no sounds

    step();

    EXPECT_EQ(underCamera.viewCamera.get(), &hudCamera);  // nearest camera up the parents
    EXPECT_EQ(silent.viewCamera.get(), &mainCamera);      // else the main camera
    EXPECT_FLOAT_EQ(underCamera.targetScale, 1.0f);
    EXPECT_FLOAT_EQ(underCamera.pressedWaitTime, 0.3f);
    EXPECT_NE(underCamera.dataManager.get(), nullptr);
    EXPECT_EQ(underCamera.sprite.get(), parented.getComponent<eng::Sprite>());
    EXPECT_EQ(underCamera.buttonDownSpriteId, collection_->idOf("button_down"));
    EXPECT_EQ(underCamera.buttonUpSpriteId, collection_->idOf("button_up"));
    EXPECT_EQ(underCamera.buttonPressedSpriteId, collection_->idOf("button_up"));

    // The added collider keeps the sprite's size and gets some depth.
    ASSERT_NE(parented.getComponent<eng::BoxCollider>(), nullptr);
    EXPECT_EQ(parented.getComponent<eng::BoxCollider>()->size(), (eng::Vec3{2.0f, 1.0f, 0.2f}));
    EXPECT_EQ(parented.getComponent<eng::AudioSource>() != nullptr, true);
    EXPECT_FALSE(parented.getComponent<eng::AudioSource>()->playOnStart());

    // A button with its own collider keeps it; without sounds it gets no
    // audio source; without a sprite its ids stay "no swap".
    EXPECT_EQ(loose.getComponents<eng::BoxCollider>().size(), 1u);
    EXPECT_EQ(loose.getComponent<eng::BoxCollider>()->size(), (eng::Vec3{7.0f, 7.0f, 0.0f}));
    EXPECT_EQ(loose.getComponent<eng::AudioSource>(), nullptr);
    EXPECT_EQ(silent.buttonDownSpriteId, -1);
    EXPECT_EQ(silent.buttonUpSpriteId, -1);
    EXPECT_EQ(silent.buttonPressedSpriteId, -1);
    silent.Commit();  // nothing to read: harmless
    EXPECT_EQ(silent.buttonUpSpriteId, -1);
}

TEST_F(HudTest, ReleaseOverTheButtonSendsItsMessagesOnceAfterThePressedSound) {
    makeScene();
    input().moveMouse(kOnButton);
    input().pressMouse(0);
    step();
    const std::int64_t pressFrame = frame();
    EXPECT_TRUE(button_->buttonDown);
    EXPECT_EQ(shown(), "button_down");
    EXPECT_EQ(sounds(), (Names{"down"}));
    // Hold messages from the press frame on, plain one first.
    EXPECT_EQ(target_->inFrame(pressFrame), (Names{"Hold", "HoldEx"}));
    step();
    EXPECT_EQ(target_->inFrame(frame()), (Names{"Hold", "HoldEx"}));

    input().releaseMouse(0);
    step();
    const std::int64_t releaseFrame = frame();
    EXPECT_EQ(target_->inFrame(releaseFrame), (Names{"Click", "ClickEx"}));  // no hold in the release frame
    EXPECT_EQ(sounds(), (Names{"down", "pressed"}));
    for (const Received& r : target_->got) {
        if (r.name == "Click" || r.name == "ClickEx") {
            EXPECT_EQ(r.pressedSoundsSoFar, 1u) << r.name;
        }
        if (r.name == "ClickEx" || r.name == "HoldEx") {
            EXPECT_EQ(r.arg, &button_->node()) << r.name;
        }
    }
    EXPECT_EQ(shown(), "button_pressed");

    // The pressed picture stays for 0.3 s of real time, then the up one.
    step(kWaitFrames - 1);
    EXPECT_EQ(shown(), "button_pressed");
    EXPECT_TRUE(button_->buttonDown);
    step();
    EXPECT_EQ(shown(), "button_up");
    EXPECT_FALSE(button_->buttonDown);

    step(5);
    EXPECT_EQ(target_->count("Click"), 1);
    EXPECT_EQ(target_->count("ClickEx"), 1);
    EXPECT_EQ(target_->count("Hold"), 2);
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(HudTest, SlidingOffAndBackSwapsPicturesAndHoldSkipsOnlyTheLeavingFrame) {
    makeScene();
    input().moveMouse(kOnButton);
    input().pressMouse(0);
    step();
    EXPECT_EQ(target_->inFrame(frame()), (Names{"Hold", "HoldEx"}));

    input().moveMouse(kOffButton);
    step();  // the pointer leaves: no hold message in this frame
    EXPECT_TRUE(target_->inFrame(frame()).empty());
    EXPECT_EQ(shown(), "button_up");
    EXPECT_EQ(sounds(), (Names{"down", "up"}));

    step();  // still held off the button: hold messages go on
    EXPECT_EQ(target_->inFrame(frame()), (Names{"Hold", "HoldEx"}));

    input().moveMouse(kOnButton);
    step();  // back on: hold messages, then the down sound and picture again
    EXPECT_EQ(target_->inFrame(frame()), (Names{"Hold", "HoldEx"}));
    EXPECT_EQ(shown(), "button_down");
    EXPECT_EQ(sounds(), (Names{"down", "up", "down"}));

    input().moveMouse(kOffButton);
    step();
    EXPECT_EQ(sounds(), (Names{"down", "up", "down", "up"}));
    input().releaseMouse(0);
    step();  // released off the button: nothing is sent and no wait follows
    EXPECT_EQ(target_->count("Click"), 0);
    EXPECT_EQ(target_->count("ClickEx"), 0);
    EXPECT_FALSE(button_->buttonDown);
    EXPECT_EQ(shown(), "button_up");
    EXPECT_EQ(sounds().size(), 4u);

    // So the very next frame takes a new press.
    tap(kOnButton);
    EXPECT_EQ(target_->count("Click"), 1);
}

TEST_F(HudTest, AColliderInFrontTakesThePressUnlessItIsWithinTheMargin) {
    struct Case {
        const char* what;
        float inFront;  // units nearer the camera than the button's face
        bool blocks;
    };
    const Case cases[] = {
        {"well in front", 0.5f, true},
        {"just beyond the margin", 0.02f, true},
        {"inside the margin", 0.005f, false},
        {"at the button's own distance", 0.0f, false},
        {"behind the button's face", -0.05f, false},
    };
    makeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node& blocker = makeBlocker(c.inFront);
        step();
        const int before = target_->count("Click");
        tap(kOnButton);
        EXPECT_EQ(target_->count("Click") - before, c.blocks ? 0 : 1);
        rt().destroy(blocker);
        step(kWaitFrames + 1);
    }

    // The blocking test is for starting a press only: a collider that
    // appears in front during a held press does not end it.
    input().moveMouse(kOnButton);
    input().pressMouse(0);
    step();
    makeBlocker(0.5f);
    step();
    input().releaseMouse(0);
    step();
    EXPECT_EQ(target_->count("Click"), 4);
}

TEST_F(HudTest, ASecondTapDuringTheReleaseWaitIsLostAlsoWhilePaused) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        restart();
        makeScene();
        rt().time().setTimeScale(timeScale);

        tap(kOnButton);
        ASSERT_EQ(target_->count("Click"), 1);
        // A press that begins during the wait is lost, even when it is held
        // past the end of the wait.
        step(3);
        input().moveMouse(kOnButton);
        input().pressMouse(0);
        step(kWaitFrames);
        input().releaseMouse(0);
        step();
        EXPECT_EQ(target_->count("Click"), 1);
        EXPECT_EQ(target_->count("Hold"), 1);
        // The wait ran out in real time: the up picture is back and a new tap
        // is taken.
        EXPECT_EQ(shown(), "button_up");
        EXPECT_FALSE(button_->buttonDown);
        tap(kOnButton);
        EXPECT_EQ(target_->count("Click"), 2);
    }
}

TEST_F(HudTest, TouchesAsTheMouseAndByFinger) {
    struct Case {
        const char* what;
        bool touchesAsMouse;
        bool firstFingerOff;  // a first finger begins off the button in the same frame
        int clicks;
    };
    const Case cases[] = {
        {"a touch reported as the mouse", true, false, 1},
        {"a touch followed by its finger", false, false, 1},
        // The finger that drives the mouse went down off the button: the
        // press frame belongs to the mouse path, which misses.
        {"mouse path takes the frame", true, true, 0},
        {"first began touch on the button wins", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        makeScene();
        input().setTouchesAsMouse(c.touchesAsMouse);
        if (c.firstFingerOff) input().beginTouch(1, kOffButton);
        input().beginTouch(2, kOnButton);
        step();
        step();
        input().endTouch(2);
        if (c.firstFingerOff) input().endTouch(1);
        step();
        step();
        EXPECT_EQ(target_->count("Click"), c.clicks);
        EXPECT_EQ(target_->count("ClickEx"), c.clicks);
    }
}

TEST_F(HudTest, AFingerThatSlidesOffIsFollowedAndItsReleaseOffSendsNothing) {
    makeScene();
    input().setTouchesAsMouse(false);
    input().beginTouch(4, kOnButton);
    input().beginTouch(7, kOffButton);  // another finger elsewhere changes nothing
    step();
    EXPECT_EQ(shown(), "button_down");
    input().moveTouch(4, kOffButton);
    input().moveTouch(7, kOnButton);
    step();
    EXPECT_EQ(shown(), "button_up");
    EXPECT_EQ(sounds(), (Names{"down", "up"}));
    input().cancelTouch(4);
    step();
    EXPECT_FALSE(button_->buttonDown);
    EXPECT_EQ(target_->count("Click"), 0);
}

TEST_F(HudTest, DeactivatingEndsThePressAndReenablingResetsIt) {
    makeScene();
    input().moveMouse(kOnButton);
    input().pressMouse(0);
    step();
    ASSERT_TRUE(button_->buttonDown);
    const int holds = target_->count("Hold");

    button_->node().setActive(false);
    step();
    EXPECT_EQ(shown(), "button_down");  // the picture stays as it was
    button_->node().setActive(true);
    EXPECT_FALSE(button_->buttonDown);
    input().releaseMouse(0);
    step(3);
    EXPECT_EQ(target_->count("Hold"), holds);  // the cut-off routine never resumed
    EXPECT_EQ(target_->count("Click"), 0);

    // Re-enabling the component alone resets it too.
    button_->buttonDown = true;
    button_->setEnabled(false);
    button_->setEnabled(true);
    EXPECT_FALSE(button_->buttonDown);
    tap(kOnButton);
    EXPECT_EQ(target_->count("Click"), 1);
    step(kWaitFrames);

    // Disabling the component stops new presses but not a running one.
    input().moveMouse(kOnButton);
    input().pressMouse(0);
    step();
    button_->setEnabled(false);
    input().releaseMouse(0);
    step();
    EXPECT_EQ(target_->count("Click"), 2);
    step(kWaitFrames);
    EXPECT_EQ(shown(), "button_up");
    tap(kOnButton);
    EXPECT_EQ(target_->count("Click"), 2);
}

TEST_F(HudTest, AReleaseHandlerThatDeactivatesTheButtonGetsTheUpPictureAtOnce) {
    makeScene();
    target_->onClick = [this] { button_->node().setActive(false); };
    tap(kOnButton);
    EXPECT_EQ(target_->count("Click"), 1);
    EXPECT_EQ(target_->count("ClickEx"), 1);  // the release goes on to its end
    EXPECT_EQ(shown(), "button_up");
    EXPECT_FALSE(button_->buttonDown);
}

TEST_F(HudTest, SoundFollowsThePlayersSettingDecidedBeforeTheMessage) {
    makeScene();
    DataManager& dm = *button_->dataManager;

    dm.isSound = false;
    input().moveMouse(kOnButton);
    input().pressMouse(0);
    step();
    input().moveMouse(kOffButton);
    step();
    input().moveMouse(kOnButton);
    step();
    input().releaseMouse(0);
    step(kWaitFrames + 1);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(target_->count("Click"), 1);

    // A sound toggle: the release that turns sound off is heard, the one
    // that turns it on is silent.
    target_->onClick = [&dm] { dm.isSound = !dm.isSound; };
    dm.isSound = true;
    tap(kOnButton);
    EXPECT_EQ(sounds(), (Names{"down", "pressed"}));
    step(kWaitFrames);
    audio().clearPlays();
    tap(kOnButton);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(dm.isSound);
}

TEST_F(HudTest, APlayerDataObjectMadeLaterIsFoundForTheNextSound) {
    makeCamera();
    target_ = &rt().createNode("Target").addComponent<Recorder>();
    button_ = &makeButton("Button", {0.0f, 0.0f, 0.0f});
    step();
    EXPECT_EQ(button_->dataManager.get(), nullptr);
    tap(kOnButton);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(target_->count("Click"), 1);
    step(kWaitFrames);

    makeDataManager();
    tap(kOnButton);
    EXPECT_EQ(sounds(), (Names{"down", "pressed"}));
}

TEST_F(HudTest, PictureNamesCommitAndEmptyNames) {
    makeScene();
    const int downId = collection_->idOf("button_down");
    const int offId = collection_->idOf("sound_off_up");

    // Commit keeps the id of an empty name; UpdateSpriteIds clears it.
    button_->buttonUpSprite = "sound_off_up";
    button_->buttonDownSprite = "";
    button_->Commit();
    EXPECT_EQ(button_->buttonUpSpriteId, offId);
    EXPECT_EQ(button_->buttonDownSpriteId, downId);
    EXPECT_EQ(shown(), "button_up");  // what is shown does not change
    button_->UpdateSpriteIds();
    EXPECT_EQ(button_->buttonDownSpriteId, -1);
    EXPECT_EQ(button_->buttonUpSpriteId, offId);

    // A toggle that renames its pictures in its own release handler keeps
    // the pressed picture until the wait ends, then shows the new up one.
    button_->buttonUpSprite = "sound_off_up";
    button_->Commit();
    target_->onClick = [this] {
        button_->buttonUpSprite = "sound_on_up";
        button_->buttonPressedSprite = "sound_on_up";
        button_->Commit();
    };
    tap(kOnButton);
    EXPECT_EQ(shown(), "button_pressed");
    step(kWaitFrames);
    EXPECT_EQ(shown(), "sound_on_up");

    // A turret button (every name empty) never changes the picture and
    // calls only its Ex message, with its own object.
    eng::Node& turret = rt().createNode("Turret");
    turret.setLocalPosition({-4.0f, 0.0f, 0.0f});
    auto& turretSprite = turret.addComponent<eng::Sprite>(collection_, "sound_off_up");
    auto& turretButton = turret.addComponent<SpriteButton>();
    turretButton.targetObject = target_->node();
    turretButton.messageNameEx = "ClickEx";
    turretButton.buttonDownSprite = turretButton.buttonUpSprite = turretButton.buttonPressedSprite = "";
    step();
    target_->got.clear();
    const eng::Vec2 onTurret = eng::Camera::main(rt())->worldToScreenPoint({-4.0f, 0.0f, 0.0f}).xy();
    input().moveMouse(onTurret);
    input().pressMouse(0);
    step();
    EXPECT_EQ(turretSprite.spriteName(), "sound_off_up");
    input().releaseMouse(0);
    step();
    EXPECT_EQ(turretSprite.spriteName(), "sound_off_up");
    step(kWaitFrames);
    EXPECT_EQ(turretSprite.spriteName(), "sound_off_up");
    ASSERT_EQ(target_->got.size(), 1u);
    EXPECT_EQ(target_->got[0].name, "ClickEx");
    EXPECT_EQ(target_->got[0].arg, &turret);
}

TEST_F(HudTest, AMessageNobodyAnswersIsLoggedAndNothingElse) {
    makeScene();
    button_->messageName = "NoSuchHandler";
    tap(kOnButton);
    EXPECT_EQ(target_->count("ClickEx"), 1);
    EXPECT_TRUE(rt().log().contains("NoSuchHandler"));
}

}  // namespace
}  // namespace hudtest
