#pragma once
// The headless backend's frame driver: a virtual clock that advances by a
// fixed frame time per frame, for tests, the battle runner and replays.

#include <cstdint>
#include <functional>

#include "platform/runtime.h"

namespace eng {

class HeadlessDriver {
public:
    explicit HeadlessDriver(Runtime& rt, int framesPerSecond = 60) : rt_(rt) { setFrameRate(framesPerSecond); }

    // Frame time in whole microseconds (at least 1).
    void setFrameMicros(std::int64_t micros) { frameMicros_ = micros < 1 ? 1 : micros; }
    void setFrameRate(int fps) { setFrameMicros(fps > 0 ? (1000000 + fps / 2) / fps : 16667); }
    std::int64_t frameMicros() const { return frameMicros_; }

    void step() { rt_.frame(frameMicros_); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    // Steps frames until `done` holds (tested before each frame); false when
    // it still does not hold after maxFrames.
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Runs frames until `seconds` of real time have passed.
    void runFor(float seconds) {
        const std::int64_t end = rt_.time().realMicros() + static_cast<std::int64_t>(seconds * 1e6f + 0.5f);
        while (rt_.time().realMicros() < end) step();
    }
    void fixedStepOnly() { rt_.fixedStepOnly(); }
    void frameWithoutFixedSteps() { rt_.frameWithoutFixedSteps(frameMicros_); }

    Runtime& runtime() { return rt_; }

private:
    Runtime& rt_;
    std::int64_t frameMicros_ = 16667;
};

}  // namespace eng
