#include "platform/time.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float seconds(std::int64_t micros) { return static_cast<float>(static_cast<double>(micros) / 1e6); }
}  // namespace

std::int64_t secondsToMicros(float s) {
    if (!(s > 0.0f) || !std::isfinite(s)) return 0;
    return static_cast<std::int64_t>(std::llround(static_cast<double>(s) * 1e6));
}

float Time::deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : seconds(scaledDelta_); }
float Time::unscaledDeltaTime() const { return seconds(realDelta_); }
float Time::time() const { return seconds(inFixedStep_ ? fixedMicros_ : scaledMicros_); }
float Time::realtimeSinceStartup() const { return seconds(realMicros_); }
float Time::timeSinceLevelLoad() const { return seconds(scaledMicros_ - levelLoadMicros_); }

void Time::setTimeScale(float scale) { timeScale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f; }

void Time::setFixedDeltaTime(float s) {
    fixedStepMicros_ = std::max<std::int64_t>(1, secondsToMicros(s));
}

void Time::advance(std::int64_t realDeltaMicros) {
    realDelta_ = realDeltaMicros;
    realMicros_ += realDeltaMicros;
    scaledDelta_ = static_cast<std::int64_t>(std::llround(static_cast<double>(realDeltaMicros) * timeScale_));
    scaledMicros_ += scaledDelta_;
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
