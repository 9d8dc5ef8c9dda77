/*
 * Particle and explosion state is kept as timestamps on the scaled game clock, so nothing here
 * ticks: queries compare the current time with a stored start or stop.
 */
#include "platform/particles.h"

#include <cmath>

namespace eng {

namespace {
std::int64_t micros(float seconds) { return secondsToMicros(seconds); }
}  // namespace

std::int64_t ParticleSystem::now() const { return time().scaledMicros(); }

void ParticleSystem::play() {
    playing_ = true;
    startedMicros_ = now();
    stoppedMicros_ = -1;
    ++plays_;
}

void ParticleSystem::stop() {
    // Asked before playing_ is cleared. If the duration has already run out, no stop is recorded
    // and isAlive counts the lifetime from the end of the duration, not from this later call.
    if (isPlaying()) stoppedMicros_ = now();
    playing_ = false;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    return loop_ || now() - startedMicros_ < micros(duration_);
}

bool ParticleSystem::isAlive() const {
    if (isPlaying()) return true;
    if (plays_ == 0) return false;
    // Emission ended at the stop, or at the end of the duration.
    const std::int64_t ended = stoppedMicros_ >= 0 ? stoppedMicros_ : addMicros(startedMicros_, micros(duration_));
    return now() - ended < micros(startLifetime_);
}

void ParticleSystem::onStart() {
    if (playOnStart_ && !playing_) play();
}

void ExplosionEffect::explode() {
    ++explosions_;
    explodedSize_ = size_;
    // Copied so that a later setDuration does not alter the explosion under way.
    explodedDuration_ = duration_;
    explodedMicros_ = time().scaledMicros();
}

bool ExplosionEffect::isExploding() const {
    if (explosions_ == 0) return false;
    return time().scaledMicros() - explodedMicros_ < micros(explodedDuration_);
}

}  // namespace eng
