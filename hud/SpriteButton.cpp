#include "hud/SpriteButton.h"

#include <cmath>

#include "platform/input.h"
#include "platform/physics.h"
#include "playerdata/DataManager.h"

namespace {

// Farthest a new press is looked for along the camera's ray.
constexpr float kPressRayLength = 100000000.0f;
// Colliders nearer than this in front of the button's own hit do not block
// it, so two colliders at one depth never hide each other.
constexpr float kBlockingMargin = 0.01f;
// Depth given to a collider the button adds for itself.
constexpr float kAddedColliderDepth = 0.2f;
// The battle's HUD camera, drawn over the map's.
constexpr const char* kHudCameraTag = "PanelCamera";

}  // namespace

// ---------------------------------------------------------------------------
// Pictures and sounds.

void SpriteButton::readSpriteIds(bool emptyNameClearsId) {
    if (!sprite) sprite = getComponent<eng::Sprite>();
    eng::Sprite* s = sprite.get();
    if (!s) return;  // nothing to swap on this object
    auto read = [&](const std::string& name, std::int32_t& id) {
        if (!name.empty())
            id = s->idOf(name);
        else if (emptyNameClearsId)
            id = -1;
    };
    read(buttonDownSprite, buttonDownSpriteId);
    read(buttonUpSprite, buttonUpSpriteId);
    read(buttonPressedSprite, buttonPressedSpriteId);
}

void SpriteButton::Commit() { readSpriteIds(false); }

void SpriteButton::UpdateSpriteIds() { readSpriteIds(true); }

void SpriteButton::showSprite(std::int32_t id) {
    if (id == -1) return;
    if (eng::Sprite* s = sprite.get()) s->setSprite(id);
}

void SpriteButton::PlaySound(const eng::AudioClipRef& clip) {
    eng::AudioSource* source = getComponent<eng::AudioSource>();
    if (!source || !clip) return;
    // The player-data object may appear after this button started (the first
    // scene makes it), so it is looked for again until found.
    if (!dataManager) {
        dataManager = DataManager::Find(runtime());
    }
    const DataManager* dm = dataManager.get();
    if (!dm || !dm->isSound) return;
    source->playOneShot(clip, 1.0f);
}

void SpriteButton::send(const std::string& name, bool withOwnObject) {
    eng::Node* target = targetObject.get();
    // A target on its way out (the battle being left while a build button
    // is still held) takes no more presses.
    if (!target || name.empty() || target->destroyRequested()) return;
    if (withOwnObject)
        target->sendMessage(name, eng::NodeRef(node()), eng::Send::RequireReceiver);
    else
        target->sendMessage(name, eng::Send::RequireReceiver);
}

// ---------------------------------------------------------------------------
// Lifecycle.

void SpriteButton::onEnable() {
    // A press cut off by deactivation never finished; let the next one start.
    buttonDown = false;
}

void SpriteButton::onStart() {
    dataManager = DataManager::Find(runtime());

    // Whatever the scene or a caller set: a press never resizes the button
    // and the pressed picture always shows for the same time.
    targetScale = 1.0f;
    pressedWaitTime = 0.3f;

    if (!viewCamera) {
        viewCamera = node().getComponentInParent<eng::Camera>();
        if (!viewCamera) viewCamera = eng::Camera::main(runtime());
    }
    if (!coveringCamera) {
        eng::Camera* hud = eng::Camera::byTag(runtime(), kHudCameraTag);
        const eng::Camera* own = viewCamera.get();
        if (hud && own && hud != own && hud->depth() > own->depth()) coveringCamera = hud;
    }

    sprite = getComponent<eng::Sprite>();
    if (sprite) UpdateSpriteIds();

    if (!ownCollider()) {
        // The new collider takes the sprite's size; it only needs some depth.
        auto& collider = node().addComponent<eng::BoxCollider>();
        const eng::Vec3 size = collider.size();
        collider.setSize({size.x, size.y, kAddedColliderDepth});
    }

    if ((buttonDownSound || buttonPressedSound || buttonUpSound) && !getComponent<eng::AudioSource>())
        node().addComponent<eng::AudioSource>().setPlayOnStart(false);
}

void SpriteButton::onFrame() {
    if (buttonDown) return;
    const eng::Input& input = runtime().service<eng::Input>();

    if (input.multiTouchEnabled() && !input.mouseButtonDown(0) && input.touchCount() > 0) {
        for (const eng::Touch& t : input.touches()) {
            if (t.phase != eng::TouchPhase::Began) continue;
            if (pressStartsAt(t.position)) {
                startRoutine(coHandleButtonPress(t.fingerId));
                return;
            }
        }
    }

    if (input.mouseButtonDown(0) && pressStartsAt(input.mousePosition())) startRoutine(coHandleButtonPress(-1));
}

// ---------------------------------------------------------------------------
// Hit tests.

eng::BoxCollider* SpriteButton::ownCollider() const { return getComponent<eng::BoxCollider>(); }

bool SpriteButton::pressStartsAt(eng::Vec2 screenPoint) const {
    const eng::Camera* camera = viewCamera.get();
    const eng::BoxCollider* collider = ownCollider();
    if (!camera || !collider) return false;
    const eng::Ray ray = camera->screenPointToRay(screenPoint);
    eng::RaycastHit own;
    if (!collider->raycast(ray, own, kPressRayLength)) return false;
    if (runtime().service<eng::Physics>().raycast(ray, own.distance - kBlockingMargin)) return false;
    return !coveredAt(screenPoint);
}

bool SpriteButton::coveredAt(eng::Vec2 screenPoint) const {
    const eng::Camera* cover = coveringCamera.get();
    if (!cover || cover == viewCamera.get() || !cover->isActiveAndEnabled()) return false;
    // Only what that camera draws covers: within its clip planes, on a layer
    // it shows.
    for (const eng::RaycastHit& hit :
         runtime().service<eng::Physics>().raycastAll(cover->screenPointToRay(screenPoint), cover->farClip())) {
        const eng::Node* n = hit.node.get();
        if (n && cover->showsLayer(n->layer()) && cover->withinClipRange(hit.point)) return true;
    }
    return false;
}

bool SpriteButton::pointerOnButton(eng::Vec2 screenPoint) const {
    const eng::Camera* camera = viewCamera.get();
    const eng::BoxCollider* collider = ownCollider();
    if (!camera || !collider) return false;
    eng::RaycastHit hit;
    return collider->raycast(camera->screenPointToRay(screenPoint), hit);
}

// ---------------------------------------------------------------------------
// The press.

eng::Routine SpriteButton::coHandleButtonPress(int fingerId) {
    buttonDown = true;
    bool buttonPressed = true;
    PlaySound(buttonDownSound);
    showSprite(buttonDownSpriteId);

    for (;;) {
        const eng::Input& input = runtime().service<eng::Input>();
        eng::Vec2 point;
        if (fingerId == -1) {
            if (!input.mouseButton(0)) break;
            point = input.mousePosition();
        } else {
            const eng::Touch* finger = nullptr;
            for (const eng::Touch& t : input.touches())
                if (t.fingerId == fingerId) {
                    finger = &t;
                    break;
                }
            if (!finger || finger->phase == eng::TouchPhase::Ended || finger->phase == eng::TouchPhase::Cancelled)
                break;
            point = finger->position;
        }

        const bool onButton = pointerOnButton(point);
        if (!onButton && buttonPressed) {
            // The pointer has just left: no hold message in this frame.
            PlaySound(buttonUpSound);
            showSprite(buttonUpSpriteId);
            buttonPressed = false;
        } else {
            send(messageNameDown, false);
            send(messageNameDownEx, true);
            if (onButton && !buttonPressed) {
                PlaySound(buttonDownSound);
                showSprite(buttonDownSpriteId);
                buttonPressed = true;
            }
        }
        co_await eng::WaitNextFrame{};
    }

    if (buttonPressed) {
        // The sound is decided before the handler runs, so the release that
        // turns sound off is still heard.
        PlaySound(buttonPressedSound);
        showSprite(buttonPressedSpriteId);
        send(messageName, false);
        send(messageNameEx, true);
        // A handler may have deactivated this button; its picture then goes
        // back at once, as nothing would resume a wait.
        if (node().activeInHierarchy()) {
            co_await LocalWaitForSeconds(pressedWaitTime);
            showSprite(buttonUpSpriteId);
        } else {
            showSprite(buttonUpSpriteId);
        }
    }
    buttonDown = false;
}

eng::Routine SpriteButton::LocalWaitForSeconds(float seconds) {
    // Whole microseconds of real time, so the wait ends in the same frame on
    // every run however long the game has been running.
    const std::int64_t start = time().realMicros();
    const std::int64_t wait = eng::secondsToMicros(seconds);
    while (time().realMicros() - start < wait) co_await eng::WaitNextFrame{};
}
