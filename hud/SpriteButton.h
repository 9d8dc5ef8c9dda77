#pragma once
// The game's one button: a sprite with a collider that finds its own presses
// (touch or mouse, tested against its collider through its camera), swaps
// between a down, an up and a pressed picture, plays its sounds when the
// player has sound on, and delivers the press to a target object as
// messages by name.
//
// A press is taken only when nothing else lies in front of the button (more
// than 0.01 units nearer the camera) and nothing covers it on screen: the
// battle's HUD stands far from the map under a camera of its own drawn over
// the map's, so a button on the map (a turret) also gives way to whatever
// the HUD camera shows at that point, and a press on a HUD button or panel
// over a turret is the HUD's alone. While a press runs (from its start until
// the pressed picture's real-time wait ends) no new press starts.
//
// Messages, each sent requiring a receiver:
//   - messageNameDown, then messageNameDownEx (argument: this button's object
//     as an eng::NodeRef), in every held frame except the one in which the
//     pointer leaves the button;
//   - messageName, then messageNameEx (same argument), once, on a release
//     over the button, after the pressed sound and picture.
//
// Enabling the component allows presses, disabling it stops new ones (a
// press already running goes on to its end). Deactivating the object ends a
// running press where it stands.

#include <cstdint>
#include <string>

#include "battle/BattleHud.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/sprites.h"

class DataManager;

namespace eng {
class BoxCollider;
}

class SpriteButton : public BattleButton {
public:
    // Camera through which presses are tested; found before the first frame
    // when unset (a camera on this object or a parent, else the main camera).
    eng::Ref<eng::Camera> viewCamera;
    // A camera drawn over viewCamera's picture: a press on something it shows
    // is not this button's. Found before the first frame when unset: the HUD
    // camera (tag "PanelCamera") when it draws after viewCamera.
    eng::Ref<eng::Camera> coveringCamera;

    // Picture names in the sprite's collection, and their ids (-1: no swap).
    std::string buttonDownSprite = "button_down";
    std::string buttonUpSprite = "button_up";
    std::string buttonPressedSprite = "button_up";
    std::int32_t buttonDownSpriteId = -1;
    std::int32_t buttonUpSpriteId = -1;
    std::int32_t buttonPressedSpriteId = -1;

    eng::AudioClipRef buttonDownSound;     // press start, and pointer back on the button
    eng::AudioClipRef buttonUpSound;       // pointer left the button during a press
    eng::AudioClipRef buttonPressedSound;  // release over the button

    eng::NodeRef targetObject;             // none: no message is sent
    std::string messageName;
    std::string messageNameEx;
    std::string messageNameDown;
    std::string messageNameDownEx;

    eng::Ref<eng::Sprite> sprite;          // the sprite on this object
    bool buttonDown = false;               // a press is being handled
    float targetScale = 1.0f;              // a press never changes the button's size
    float pressedWaitTime = 0.3f;          // real seconds the pressed picture shows
    eng::Ref<DataManager> dataManager;     // its isSound gates every sound

    // Where presses go (the battle points its HUD buttons at the engine
    // object this way).
    void SetTargetObject(eng::NodeRef target) override { targetObject = std::move(target); }

    // Re-reads the three ids after a caller changed the names; an empty name
    // keeps its id. Safe before the button's first frame.
    void Commit();
    // As Commit, but an empty name means "no swap" (-1).
    void UpdateSpriteIds();
    // Plays `clip` once at full volume on this object's audio source, when
    // there is one, the clip is set and the player has sound on.
    void PlaySound(const eng::AudioClipRef& clip);

    // The press, from its start to the end of the pressed picture's wait.
    // fingerId -1 follows the mouse, any other the touch of that finger.
    eng::Routine coHandleButtonPress(int fingerId);
    // Waits `seconds` of real time, checking once per frame, so it runs on
    // while the game is paused.
    eng::Routine LocalWaitForSeconds(float seconds);

    void onEnable() override;
    void onStart() override;
    void onFrame() override;

private:
    // A new press may start at this screen point: the ray hits this button's
    // collider and nothing else lies more than 0.01 in front of it.
    bool pressStartsAt(eng::Vec2 screenPoint) const;
    // The ray through the point hits this button's collider (no length limit).
    bool pointerOnButton(eng::Vec2 screenPoint) const;
    // The covering camera shows a collider at this screen point.
    bool coveredAt(eng::Vec2 screenPoint) const;
    eng::BoxCollider* ownCollider() const;
    void showSprite(std::int32_t id);
    void send(const std::string& name, bool withOwnObject);
    void readSpriteIds(bool emptyNameClearsId);
};
