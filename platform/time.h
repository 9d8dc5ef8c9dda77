#pragma once
// The game clock.
//
// All clocks count whole microseconds, so a run replays exactly. Game
// ("scaled") time advances by the frame time multiplied by the time scale;
// real ("unscaled") time by the frame time alone. The time scale is one value
// for the whole run: scene loads do not reset it.
//
// Fixed steps: each frame runs as many fixed steps as game time owes (game
// time minus the time already stepped, in whole steps), before the frame's
// own callbacks. None run at time scale 0. At most kMaxFixedStepsPerFrame run
// in one frame; a longer debt (more than kMaxFixedStepsPerFrame steps: half
// a second of game time at the default step of 0.02 s, a second at the
// game's 0.04 s) is dropped so that a slow frame does not snowball into
// slower ones.
//
// Delays saturate: a delay longer than the clocks can count (or infinite)
// never falls due, and adding it to a clock never overflows. The clocks
// themselves stop one microsecond short of "never" (some 292,000 years in),
// so however far a huge time scale or frame time drives them, what never
// falls due still does not.

#include <cstdint>
#include <limits>

namespace eng {

// The clock value that stands for "never".
inline constexpr std::int64_t kNeverMicros = std::numeric_limits<std::int64_t>::max();

// Whole microseconds in `seconds`, rounded to nearest; 0 for a value not
// above zero or not a number; kNeverMicros for one beyond the clock's range
// (an infinite one included).
std::int64_t secondsToMicros(float seconds);

// a + b for clock values and delays of at least 0, kNeverMicros when the
// sum would not fit.
inline std::int64_t addMicros(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kNeverMicros : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The last value a clock reaches.
inline constexpr std::int64_t kLastClockMicros = kNeverMicros - 1;

class Time {
public:
    static constexpr int kMaxFixedStepsPerFrame = 25;
    static constexpr std::int64_t kMaxFixedStepMicros = 3'600'000'000;  // an hour

    // Seconds of game time since the last frame; inside a fixed step, the step.
    float deltaTime() const;
    // Seconds of real time since the last frame.
    float unscaledDeltaTime() const;
    // Game time since the start; inside a fixed step, the time of that step.
    float time() const;
    // Real time since the start.
    float realtimeSinceStartup() const;
    // Game time since the active scene was loaded.
    float timeSinceLevelLoad() const;

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);  // negative or non-finite values are taken as 0

    float fixedDeltaTime() const { return fixedDelta_; }
    void setFixedDeltaTime(float seconds);  // at least one microsecond, at most an hour

    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Raw clocks, for the runtime and tests.
    std::int64_t realMicros() const { return realMicros_; }
    std::int64_t scaledMicros() const { return scaledMicros_; }
    std::int64_t fixedMicros() const { return fixedMicros_; }
    std::int64_t fixedStepMicros() const { return fixedStepMicros_; }

private:
    friend class Runtime;
    void advance(std::int64_t realDeltaMicros);
    // A clock moved on by `micros` (at least 0), stopping at kLastClockMicros.
    static std::int64_t later(std::int64_t clock, std::int64_t micros) {
        const std::int64_t t = addMicros(clock, micros);
        return t < kLastClockMicros ? t : kLastClockMicros;
    }
    int owedFixedSteps();  // drops a debt beyond the per-frame cap

    std::int64_t realMicros_ = 0;
    std::int64_t scaledMicros_ = 0;
    std::int64_t fixedMicros_ = 0;     // game time covered by fixed steps so far
    std::int64_t realDelta_ = 0;
    std::int64_t scaledDelta_ = 0;
    std::int64_t levelLoadMicros_ = 0; // scaled time at the last scene load
    std::int64_t fixedStepMicros_ = 20000;
    std::int64_t frameCount_ = 0;
    // The frame's and the step's lengths in seconds, worked out once.
    float scaledDeltaSeconds_ = 0.0f;
    float realDeltaSeconds_ = 0.0f;
    float fixedDelta_ = 0.02f;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;
};

}  // namespace eng
