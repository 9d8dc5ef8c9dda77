/*
 * Frames are paced by sleeping until due_, measuring the time since last_, limiting it and passing
 * it to the runtime. run() repeats this until a quit is requested or its callback declines, and
 * the clock and sleep can be replaced by the caller.
 */
#include "platform/realtime.h"

#include <chrono>
#include <thread>

namespace eng {

namespace {
std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void sleepMicros(std::int64_t micros) {
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}
}  // namespace

RealTimeDriver::RealTimeDriver(Runtime& rt) : RealTimeDriver(rt, Options{}) {}

RealTimeDriver::RealTimeDriver(Runtime& rt, Options options, Clock clock, Sleep sleep)
    : rt_(rt),
      options_(options),
      clock_(clock ? std::move(clock) : Clock(steadyMicros)),
      sleep_(sleep ? std::move(sleep) : Sleep(sleepMicros)) {
    // With a limit below 1, the upper clamp in step() would undo the lower one and hand over a
    // frame of no time.
    if (options_.maxFrameMicros < 1) options_.maxFrameMicros = 1;
}

int RealTimeDriver::frameRateCap() const {
    const int target = rt_.targetFrameRate();
    if (target > 0) return target;
    return options_.defaultFrameRate > 0 ? options_.defaultFrameRate : 0;
}

void RealTimeDriver::step() {
    const int cap = frameRateCap();
    // Rounded to the nearest microsecond: a cap of 60 gives 16667.
    const std::int64_t period = cap > 0 ? (1000000 + cap / 2) / cap : 0;
    std::int64_t now = clock_();
    if (begun_ && period > 0 && now < due_) {
        sleep_(due_ - now);
        // Read again because a sleep can last longer than asked, and delta must be the time that
        // really passed.
        now = clock_();
    }
    std::int64_t delta = begun_ ? now - last_ : (period > 0 ? period : 16667);
    if (delta < 1) delta = 1;
    if (delta > options_.maxFrameMicros) delta = options_.maxFrameMicros;
    // The next frame keeps the rhythm; after falling behind by more than a
    // frame it starts a new one instead of rushing to catch up.
    if (period > 0) due_ = begun_ && now - due_ < period ? due_ + period : now + period;
    // Taken before the frame runs, so the frame's own running time counts towards the next delta.
    last_ = now;
    begun_ = true;
    lastDelta_ = delta;
    rt_.frame(delta);
}

void RealTimeDriver::run(const std::function<bool()>& keepGoing) {
    while (!rt_.quitRequested() && (!keepGoing || keepGoing())) step();
}

}  // namespace eng
