#include "platform/time.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float seconds(std::int64_t micros) { return static_cast<float>(static_cast<double>(micros) / 1e6); }
}  // namespace

std::int64_t secondsToMicros(float s) {
    if (!(s > 0.0f)) return 0;  // NaN too
    const double micros = static_cast<double>(s) * 1e6;
    // 2^63 is the first double beyond the clock's range.
    if (!(micros < 9223372036854775808.0)) return kNeverMicros;
    return static_cast<std::int64_t>(std::llround(micros));
}

float Time::deltaTime() const { return inFixedStep_ ? fixedDelta_ : scaledDeltaSeconds_; }
float Time::unscaledDeltaTime() const { return realDeltaSeconds_; }
float Time::time() const { return seconds(inFixedStep_ ? fixedMicros_ : scaledMicros_); }
float Time::realtimeSinceStartup() const { return seconds(realMicros_); }
float Time::timeSinceLevelLoad() const { return seconds(scaledMicros_ - levelLoadMicros_); }

void Time::setTimeScale(float scale) { timeScale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f; }

void Time::setFixedDeltaTime(float s) {
    // At least a microsecond, at most an hour: a step must fit the clock many times over.
    fixedStepMicros_ = std::clamp<std::int64_t>(secondsToMicros(s), 1, kMaxFixedStepMicros);
    fixedDelta_ = static_cast<float>(fixedStepMicros_) / 1e6f;
}

void Time::advance(std::int64_t realDeltaMicros) {
    realDelta_ = realDeltaMicros;
    realMicros_ = later(realMicros_, realDeltaMicros);
    const double scaled = static_cast<double>(realDeltaMicros) * timeScale_;
    scaledDelta_ = scaled < 9223372036854775808.0 ? static_cast<std::int64_t>(std::llround(scaled)) : kNeverMicros;
    scaledMicros_ = later(scaledMicros_, scaledDelta_);
    scaledDeltaSeconds_ = seconds(scaledDelta_);
    realDeltaSeconds_ = seconds(realDelta_);
    ++frameCount_;
}

int Time::owedFixedSteps() {
    const std::int64_t owed = (scaledMicros_ - fixedMicros_) / fixedStepMicros_;
    if (owed > kMaxFixedStepsPerFrame) {
        // Drop the debt beyond the cap, keeping the fraction of a step.
        fixedMicros_ += (owed - kMaxFixedStepsPerFrame) * fixedStepMicros_;
        return kMaxFixedStepsPerFrame;
    }
    return static_cast<int>(owed);
}

}  // namespace eng
