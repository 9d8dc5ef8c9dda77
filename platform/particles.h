#pragma once
// Particle systems and the explosion effect.
//
// Both run on game time, like everything shown on the map: they stand still
// while the game is paused. A particle system emits while playing; a
// system that does not loop stops emitting by itself after its duration.
// Its particles live on for their start lifetime after emission ends
// (isAlive). The explosion effect is told to explode with its size and
// duration; it counts the explosions and is over once its duration has
// passed.

#include <cstdint>

#include "platform/runtime.h"

namespace eng {

class ParticleSystem : public Component {
public:
    void play();
    void stop();
    // Emitting now.
    bool isPlaying() const;
    // Emitting, or particles emitted earlier still live.
    bool isAlive() const;

    float startLifetime() const { return startLifetime_; }
    void setStartLifetime(float s) { startLifetime_ = s; }
    float startSize() const { return startSize_; }
    void setStartSize(float s) { startSize_ = s; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // Particles per second.
    float emissionRate() const { return emissionRate_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    // Seconds of emission of a system that does not loop.
    float duration() const { return duration_; }
    void setDuration(float s) { duration_ = s; }
    bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool on) { playOnStart_ = on; }
    int playCount() const { return plays_; }

    void onStart() override;

private:
    std::int64_t now() const;
    float startLifetime_ = 1.0f;
    float startSize_ = 1.0f;
    float emissionRate_ = 10.0f;
    float duration_ = 1.0f;
    bool loop_ = true;
    bool playOnStart_ = false;
    bool playing_ = false;
    std::int64_t startedMicros_ = 0;
    std::int64_t stoppedMicros_ = -1;  // emission ended (by stop), -1 never
    int plays_ = 0;
};

class ExplosionEffect : public Component {
public:
    float size() const { return size_; }
    void setSize(float s) { size_ = s; }
    float duration() const { return duration_; }
    void setDuration(float s) { duration_ = s; }

    void explode();
    // Within the duration of the last explosion.
    bool isExploding() const;
    int explodeCount() const { return explosions_; }
    // Size and duration of the last explosion.
    float explodedSize() const { return explodedSize_; }
    float explodedDuration() const { return explodedDuration_; }

private:
    float size_ = 1.0f;
    float duration_ = 2.0f;
    float explodedSize_ = 0.0f;
    float explodedDuration_ = 0.0f;
    std::int64_t explodedMicros_ = 0;
    int explosions_ = 0;
};

}  // namespace eng
