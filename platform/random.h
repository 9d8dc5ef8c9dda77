#pragma once
// The game's one random source.
//
// A small generator of our own (PCG, 32-bit output) with our own range
// arithmetic, so a seed gives the same numbers on every platform and
// compiler. The headless backend starts from a fixed seed; the game seeds
// it once at start-up, and a replay seeds it with the recorded value. The
// range functions are virtual so that a test can install a source that
// answers with scripted values.

#include <cstdint>
#include <memory>

#include "platform/runtime.h"

namespace eng {

class Random : public Service {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

    explicit Random(std::uint64_t seed = kDefaultSeed) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // An integer in [min, maxExclusive); an empty range (max <= min) gives min.
    virtual int rangeInt(int min, int maxExclusive);
    // An integer in [min, max], both ends included; max < min gives min.
    virtual int rangeIntInclusive(int min, int max);
    // A float in the closed range between a and b (either order).
    virtual float rangeFloat(float a, float b);
    // A float in [0, 1].
    virtual float value();

    // `count` integers in [min, maxExclusive) into `out`, the very ones
    // `count` calls of rangeInt would give one after another (through a
    // test's own rangeInt where one is installed), at a fraction of the
    // cost of as many calls.
    void rangeInts(int min, int maxExclusive, int* out, int count);

    // The raw 32-bit output.
    std::uint32_t next();

private:
    // An unbiased integer in [0, bound), bound >= 1.
    std::uint32_t below(std::uint32_t bound);
    // Makes `bound` the one remainder() and threshold_ are for.
    void setBound(std::uint32_t bound);
    // a % bound for the bound last asked for, by two multiplications
    // instead of a division (a range is mostly drawn from many times in a
    // row); exact for every 32-bit a and bound.
    std::uint32_t remainder(std::uint32_t a) const {
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(magic_ * a) * bound_) >> 64);
    }
    std::uint32_t bound_ = 1;
    std::uint32_t threshold_ = 0;  // (2^32 - bound) % bound
    std::uint64_t magic_ = 0;      // 2^64 / bound, rounded up (0 for a bound of 1)
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
    std::uint64_t seed_ = 0;
};

}  // namespace eng
