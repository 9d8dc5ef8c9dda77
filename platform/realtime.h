#pragma once
// The real-clock frame driver, for the window: frames run on the machine's
// monotonic clock, no faster than the frame-rate cap, each one as long as
// the real time since the one before (the runtime then runs the fixed steps
// that game time owes, time.h).
//
//   eng::RealTimeDriver driver(rt);
//   driver.run([&] { return window.open(); });  // until the game quits or the window closes
//
// The cap is the game's target frame rate (Runtime::targetFrameRate), or
// the driver's own when the game sets none (60 unless told otherwise; 0 for
// no cap, as with a display that paces frames itself). A stall longer than
// maxFrameMicros (a debugger, a dragged window) counts as that much, so the
// game does not leap ahead after it.

#include <cstdint>
#include <functional>

#include "platform/runtime.h"

namespace eng {

class RealTimeDriver {
public:
    // Microseconds of a monotonic clock, and a wait of about that many.
    using Clock = std::function<std::int64_t()>;
    using Sleep = std::function<void(std::int64_t micros)>;

    struct Options {
        int defaultFrameRate = 60;            // the cap when the game sets no target; 0: none
        std::int64_t maxFrameMicros = 250000; // the longest frame time handed to the runtime
    };

    explicit RealTimeDriver(Runtime& rt);
    RealTimeDriver(Runtime& rt, Options options, Clock clock = {}, Sleep sleep = {});

    // Waits until the next frame is due, then runs it.
    void step();
    // Steps until the game asks to quit or `keepGoing` (tested before each
    // frame) says no.
    void run(const std::function<bool()>& keepGoing = {});

    // The cap in frames per second now; 0 for none.
    int frameRateCap() const;
    // The frame time handed to the runtime by the last step.
    std::int64_t lastFrameMicros() const { return lastDelta_; }

    Runtime& runtime() { return rt_; }

private:
    Runtime& rt_;
    Options options_;
    Clock clock_;
    Sleep sleep_;
    std::int64_t last_ = 0;   // clock at the start of the last frame
    std::int64_t due_ = 0;    // clock at which the next frame is due
    std::int64_t lastDelta_ = 0;
    bool begun_ = false;
};

}  // namespace eng
