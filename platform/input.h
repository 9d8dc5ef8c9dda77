#pragma once
// Touches, mouse and keys.
//
// Every frame the input service takes one snapshot (when services begin the
// frame) and every component reads that same snapshot until the next frame:
// "went down", "went up" and the touch phase "began" hold for exactly one
// frame. Backends feed raw events between frames through the feed functions
// below; the headless backend is this class alone, fed by a test:
//
//   auto& in = rt.service<eng::Input>();
//   in.moveMouse({100, 200});
//   in.pressMouse(0);
//   driver.step();            // this frame: mouseButtonDown(0) is true
//   driver.step();            // this one: held, no longer "down"
//
// Screen positions are pixels, origin bottom left, y up. The mouse axes
// "Mouse X" and "Mouse Y" are the mouse's movement since the last frame at
// kMouseAxisPerPixel per pixel; "Mouse ScrollWheel" is the wheel movement
// fed since the last frame (one wheel notch is 0.1). "Horizontal" and
// "Vertical" are -1, 0 or 1 from the arrow keys. The axes follow the mouse
// device only, never touches.
//
// Touches: a new finger reports "began" in the first frame, then "moved" or
// "stationary", and "ended" or "cancelled" for one frame after it is lifted,
// after which it is gone. A finger put down and lifted between two frames
// still reports "began", then "ended" in the next frame. With multi-touch
// off only the first finger is reported. With touches reported as the mouse
// (on by default), the first finger that goes down while no other is down
// drives the first mouse button and the mouse position until it is lifted.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/runtime.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;      // movement since the previous frame's report
    float deltaTime = 0.0f;  // real seconds since this touch last changed
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : int {
    Escape,  // the back key
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Left, Right, Up, Down,
    Space, Enter, Backspace, Tab,
    Count
};

inline constexpr float kMouseAxisPerPixel = 0.1f;
inline constexpr float kScrollAxisPerNotch = 0.1f;
inline constexpr int kMouseButtons = 3;

class Input : public Service {
public:
    explicit Input(Runtime& rt) : rt_(rt) {}

    // Reads of this frame's snapshot ------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch by index; an index out of range gives a cancelled touch with
    // finger id -1, so a careless caller never sees a phantom press.
    Touch touch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }

    Vec2 mousePosition() const { return mousePos_; }
    // Button 0 is the first (left), 1 the second (right), 2 the middle.
    bool mouseButton(int b) const { return valid(b) && held_[b]; }
    bool mouseButtonDown(int b) const { return valid(b) && down_[b]; }
    bool mouseButtonUp(int b) const { return valid(b) && up_[b]; }
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical";
    // any other name is 0 (and logged once).
    float axis(std::string_view name) const;

    bool key(Key k) const { return keyHeld_[index(k)]; }
    bool keyDown(Key k) const { return keyDown_[index(k)]; }
    bool keyUp(Key k) const { return keyUp_[index(k)]; }

    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool touchesAsMouse() const { return touchesAsMouse_; }
    void setTouchesAsMouse(bool on) { touchesAsMouse_ = on; }

    // Feed (backends and tests), taking effect at the next frame ---------------
    void moveMouse(Vec2 position);
    void pressMouse(int button = 0);
    void releaseMouse(int button = 0);
    // Adds to the "Mouse ScrollWheel" axis of the next frame.
    void scroll(float axisAmount);
    void beginTouch(int fingerId, Vec2 position);
    void moveTouch(int fingerId, Vec2 position);
    void endTouch(int fingerId);
    void cancelTouch(int fingerId);
    void pressKey(Key k);
    void releaseKey(Key k);

    void beginFrame() override;

private:
    static bool valid(int b) { return b >= 0 && b < kMouseButtons; }
    static std::size_t index(Key k) {
        const int i = static_cast<int>(k);
        return i >= 0 && i < static_cast<int>(Key::Count) ? static_cast<std::size_t>(i) : 0;
    }

    struct Finger {
        int id = 0;
        Vec2 position;
        Vec2 reported;             // position in the last snapshot
        std::int64_t changedMicros = 0;
        bool reportedOnce = false; // "began" has been reported
        bool lifted = false;
        bool cancelled = false;
        bool endReported = false;  // "ended" or "cancelled" has been reported
    };

    Runtime& rt_;
    // Raw device state, changed by the feed.
    Vec2 rawMouse_;
    Vec2 rawMouseLast_;            // device position at the last snapshot
    bool rawHeld_[kMouseButtons] = {};
    bool rawPressed_[kMouseButtons] = {};
    bool rawReleased_[kMouseButtons] = {};
    float rawScroll_ = 0.0f;
    std::vector<Finger> fingers_;  // in the order they went down
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    bool rawKeyHeld_[kKeys] = {};
    bool rawKeyPressed_[kKeys] = {};
    bool rawKeyReleased_[kKeys] = {};

    // Snapshot.
    std::vector<Touch> touches_;
    Vec2 mousePos_;
    bool held_[kMouseButtons] = {};
    bool down_[kMouseButtons] = {};
    bool up_[kMouseButtons] = {};
    float mouseDX_ = 0.0f;
    float mouseDY_ = 0.0f;
    float scrollAxis_ = 0.0f;
    bool keyHeld_[kKeys] = {};
    bool keyDown_[kKeys] = {};
    bool keyUp_[kKeys] = {};
    int primaryFinger_ = -1;       // finger reported as the mouse, -1 none

    bool multiTouch_ = true;
    bool touchesAsMouse_ = true;
    mutable std::vector<std::string> unknownAxes_;
};

}  // namespace eng
