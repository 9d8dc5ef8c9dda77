/*
 * Turns device events into one steady view per frame. The feed functions change raw state only:
 * held flags, one-shot pressed and released flags, a scroll sum and the finger list. beginFrame
 * copies that into the snapshot the readers use, clears the one-shots and keeps positions for the
 * next deltas. Touches are handled before the mouse, because the primary finger is laid over the
 * values read from the mouse device.
 */
#include "platform/input.h"

#include <algorithm>

namespace eng {

Touch Input::touch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Touch none;
        none.fingerId = -1;
        none.phase = TouchPhase::Cancelled;
        return none;
    }
    return touches_[static_cast<std::size_t>(index)];
}

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return mouseDX_;
    if (name == "Mouse Y") return mouseDY_;
    if (name == "Mouse ScrollWheel") return scrollAxis_;
    // Opposite keys cancel: Left and Right held together give 1 - 1 = 0.
    if (name == "Horizontal")
        return (keyHeld_[index(Key::Right)] ? 1.0f : 0.0f) - (keyHeld_[index(Key::Left)] ? 1.0f : 0.0f);
    if (name == "Vertical")
        return (keyHeld_[index(Key::Up)] ? 1.0f : 0.0f) - (keyHeld_[index(Key::Down)] ? 1.0f : 0.0f);
    if (std::find(unknownAxes_.begin(), unknownAxes_.end(), name) == unknownAxes_.end()) {
        // The list is mutable so that this const read can remember the name; without it a
        // component polling each frame would log each frame.
        unknownAxes_.emplace_back(name);
        rt_.log().warning("Input axis \"" + std::string(name) + "\" is not known; it reads 0");
    }
    return 0.0f;
}

void Input::moveMouse(Vec2 position) { rawMouse_ = position; }

void Input::pressMouse(int button) {
    if (!valid(button)) return;
    rawPressed_[button] = true;
    rawHeld_[button] = true;
}

void Input::releaseMouse(int button) {
    if (!valid(button)) return;
    // A release with no press held gives no "up". A press and release between two frames leave
    // both one-shots set, so that frame shows down and up together with held false.
    if (rawHeld_[button]) rawReleased_[button] = true;
    rawHeld_[button] = false;
}

void Input::scroll(float axisAmount) { rawScroll_ += axisAmount; }

void Input::beginTouch(int fingerId, Vec2 position) {
    // A lifted finger still waiting for its last report does not block its id.
    for (const Finger& f : fingers_)
        if (f.id == fingerId && !f.lifted) return;  // already down: ignored
    Finger f;
    f.id = fingerId;
    f.position = position;
    f.reported = position;
    fingers_.push_back(f);
}

void Input::moveTouch(int fingerId, Vec2 position) {
    for (Finger& f : fingers_)
        if (f.id == fingerId && !f.lifted) f.position = position;
}

void Input::endTouch(int fingerId) {
    for (Finger& f : fingers_)
        if (f.id == fingerId && !f.lifted) f.lifted = true;
}

void Input::cancelTouch(int fingerId) {
    for (Finger& f : fingers_)
        if (f.id == fingerId && !f.lifted) {
            f.lifted = true;
            f.cancelled = true;
        }
}

void Input::pressKey(Key k) {
    const std::size_t i = index(k);
    rawKeyPressed_[i] = true;
    rawKeyHeld_[i] = true;
}

void Input::releaseKey(Key k) {
    const std::size_t i = index(k);
    if (rawKeyHeld_[i]) rawKeyReleased_[i] = true;
    rawKeyHeld_[i] = false;
}

void Input::beginFrame() {
    const std::int64_t now = rt_.time().realMicros();

    // Touches: fingers lifted in an earlier snapshot are gone now.
    std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });
    touches_.clear();
    // Holds every finger even with multi-touch off; the mouse step below reads this list, not
    // touches_.
    std::vector<Touch> all;
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Moves made before the first report are absorbed: down at (10, 10), then moved to (15,
        // 10), gives "began" at (15, 10) with a zero delta.
        if (!f.reportedOnce) {
            // Also for a finger lifted before this report: it ends next frame.
            t.phase = TouchPhase::Began;
            f.reportedOnce = true;
            f.changedMicros = now;
        } else if (f.lifted) {
            t.phase = f.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
            f.endReported = true;
            t.deltaPosition = f.position - f.reported;
            // Subtract before changedMicros is overwritten; a gap of 16000 microseconds gives
            // 0.016 seconds.
            t.deltaTime = static_cast<float>(now - f.changedMicros) / 1e6f;
            f.changedMicros = now;
        } else if (!(f.position == f.reported)) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = f.position - f.reported;
            t.deltaTime = static_cast<float>(now - f.changedMicros) / 1e6f;
            f.changedMicros = now;
        } else {
            t.phase = TouchPhase::Stationary;
            // changedMicros stays as it was, so the time grows while the finger rests, and the
            // next move reports the whole wait.
            t.deltaTime = static_cast<float>(now - f.changedMicros) / 1e6f;
        }
        f.reported = f.position;
        all.push_back(t);
    }
    if (multiTouch_) touches_ = all;
    else if (!all.empty()) touches_.push_back(all.front());

    // Mouse device.
    for (int b = 0; b < kMouseButtons; ++b) {
        down_[b] = rawPressed_[b];
        up_[b] = rawReleased_[b];
        held_[b] = rawHeld_[b];
        rawPressed_[b] = false;
        rawReleased_[b] = false;
    }
    // Needs the old rawMouseLast_, so it comes before the update: 100 to 130 pixels gives 30 * 0.1
    // = 3.
    mouseDX_ = (rawMouse_.x - rawMouseLast_.x) * kMouseAxisPerPixel;
    mouseDY_ = (rawMouse_.y - rawMouseLast_.y) * kMouseAxisPerPixel;
    rawMouseLast_ = rawMouse_;
    scrollAxis_ = rawScroll_;
    rawScroll_ = 0.0f;
    mousePos_ = rawMouse_;

    // Touches reported as the first mouse button and the mouse position.
    if (touchesAsMouse_) {
        const Touch* primary = nullptr;
        if (primaryFinger_ >= 0) {
            for (const Touch& t : all)
                if (t.fingerId == primaryFinger_) primary = &t;
            if (!primary) primaryFinger_ = -1;
        }
        if (primaryFinger_ < 0) {
            // Only a finger going down while no other finger is held.
            bool othersHeld = false;
            for (const Touch& t : all)
                if (t.phase != TouchPhase::Began) othersHeld = true;
            // "Began" lasts one frame, so a finger passed over here cannot take the mouse later,
            // even once the others are lifted.
            if (!othersHeld) {
                for (const Touch& t : all) {
                    if (t.phase == TouchPhase::Began) {
                        primary = &t;
                        primaryFinger_ = t.fingerId;
                        break;
                    }
                }
            }
        }
        if (primary) {
            mousePos_ = primary->position;
            const bool lifted = primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Cancelled;
            // Only ever sets button 0, never clears it, so a real mouse press in the same frame
            // survives.
            if (primary->phase == TouchPhase::Began) down_[0] = true;
            if (lifted) {
                up_[0] = true;
                primaryFinger_ = -1;
            } else {
                held_[0] = true;
            }
        }
    } else {
        // A finger still down when the option returns is not picked up again, as its "began" has
        // passed.
        primaryFinger_ = -1;
    }

    // Keys.
    for (std::size_t i = 0; i < kKeys; ++i) {
        // One-shots are cleared once copied; held flags carry over until releaseKey.
        keyDown_[i] = rawKeyPressed_[i];
        keyUp_[i] = rawKeyReleased_[i];
        keyHeld_[i] = rawKeyHeld_[i];
        rawKeyPressed_[i] = false;
        rawKeyReleased_[i] = false;
    }
}

}  // namespace eng
