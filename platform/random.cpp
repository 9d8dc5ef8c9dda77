/*
 * Every random draw steps one 64-bit state, and the range functions turn the resulting 32 bits
 * into integers or floats. setBound() must run before remainder() is used, because it prepares the
 * multiplier and rejection threshold for that bound. Integer draws can use up more than one output
 * when a value is rejected, while an empty range uses none.
 */
#include "platform/random.h"

#include <typeinfo>

namespace eng {

// PCG32 (XSH RR output of a 64-bit linear congruential state).
void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The low bit is forced on because the generator reaches its full period only with an odd
    // increment.
    inc_ = (0xda3e39cb94b95bdbULL << 1) | 1ULL;
    next();
    // Stepping from state 0 leaves state_ equal to inc_; the seed is added to that and mixed in by
    // the second step.
    state_ += seed;
    next();
}

namespace {

inline std::uint32_t step(std::uint64_t& state, std::uint64_t inc) {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    // The mask turns a left shift of 32 into 0 when rot is 0, since shifting a 32-bit value by 32
    // is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

std::uint32_t Random::next() { return step(state_, inc_); }

void Random::setBound(std::uint32_t bound) {
    if (bound == bound_) return;
    bound_ = bound;
    magic_ = ~std::uint64_t{0} / bound + 1;
    // Comes last because remainder() reads bound_ and magic_. For a bound of 3 the threshold is
    // (2^32 - 3) % 3 = 1, so only r = 0 is rejected and the 2^32 - 1 values left divide evenly by
    // 3.
    threshold_ = remainder(0u - bound);
}

std::uint32_t Random::below(std::uint32_t bound) {
    setBound(bound);
    // Rejection of the short top band keeps every value equally likely.
    for (;;) {
        const std::uint32_t r = next();
        if (r >= threshold_) return remainder(r);
    }
}

int Random::rangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Subtracting in 64 bits avoids signed overflow: from -2^31 to 2^31 - 1 the span is 2^32 - 1,
    // which still fits 32 bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + below(span));
}

void Random::rangeInts(int min, int maxExclusive, int* out, int count) {
    if (typeid(*this) != typeid(Random)) {
        for (int i = 0; i < count; ++i) out[i] = rangeInt(min, maxExclusive);
        return;
    }
    if (count <= 0) return;
    if (maxExclusive <= min) {
        for (int i = 0; i < count; ++i) out[i] = min;
        return;
    }
    // below() over the same state, kept in registers: `out` may not alias it.
    setBound(static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min));
    std::uint64_t state = state_;
    const std::uint64_t inc = inc_;
    const std::uint32_t threshold = threshold_;
    for (int i = 0; i < count; ++i) {
        std::uint32_t r;
        do r = step(state, inc);
        while (r < threshold);
        out[i] = static_cast<int>(static_cast<std::int64_t>(min) + remainder(r));
    }
    // Written back once, so the next draw continues where the batch stopped.
    state_ = state;
}

int Random::rangeIntInclusive(int min, int max) {
    if (max < min) return min;
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    // A span of 2^32 would narrow to a bound of 0 and divide by zero in setBound(), so the raw
    // output is used.
    if (span > 0xffffffffLL) return static_cast<int>(static_cast<std::int32_t>(next()));  // the whole int range
    return static_cast<int>(static_cast<std::int64_t>(min) + below(static_cast<std::uint32_t>(span)));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 both possible, all exact.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::rangeFloat(float a, float b) {
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    const float v = lo + (hi - lo) * value();
    // Rounding in the line above can land just outside the ends, so the result is clamped.
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace eng
