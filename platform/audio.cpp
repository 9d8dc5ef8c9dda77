/*
 * Keeps track of what a source is playing by timestamps on the real-time clock. Nothing is called
 * when a clip runs out: isPlaying() compares the present time with the stored start and end times.
 * Starts and stops are reported to the Audio service, which is where a backend makes the sound.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::int64_t micros(float seconds) { return secondsToMicros(seconds); }
}  // namespace

bool AudioSource::activeNow() const { return node().activeInHierarchy() && !node().destroyRequested(); }

void AudioSource::setClip(AudioClipRef c) {
    if (c == clip_) return;
    if (playing_) {
        playing_ = false;
        // The service's stop silences the whole source, so it is not sent while one-shots are on
        // record.
        if (oneShotEnds_.empty()) runtime().service<Audio>().stopped(*this);
    }
    clip_ = std::move(c);
}

void AudioSource::play() {
    if (!clip_ || !activeNow()) return;
    playing_ = true;
    startedMicros_ = time().realMicros();
    runtime().service<Audio>().started(*this, *clip_, volume_, false);
}

void AudioSource::playOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!clip || !activeNow()) return;
    const std::int64_t now = time().realMicros();
    // Ended one-shots are dropped here, so the list does not grow with each play.
    std::erase_if(oneShotEnds_, [now](std::int64_t end) { return end <= now; });
    oneShotEnds_.push_back(addMicros(now, micros(clip->length)));
    runtime().service<Audio>().started(*this, *clip, volume_ * volumeScale, true);
}

void AudioSource::stop() {
    // Asked first, since isPlaying() reads the state cleared below.
    const bool was = isPlaying();
    playing_ = false;
    oneShotEnds_.clear();
    if (was) runtime().service<Audio>().stopped(*this);
}

bool AudioSource::isPlaying() const {
    if (!activeNow()) return false;
    const std::int64_t now = time().realMicros();
    if (playing_ && clip_ && (loop_ || now - startedMicros_ < micros(clip_->length))) return true;
    for (std::int64_t end : oneShotEnds_)
        if (now < end) return true;
    return false;
}

void AudioSource::onStart() {
    if (playOnStart_) play();
}

void AudioSource::onDisable() {
    // A silenced object does not pick its sound up again when reactivated.
    playing_ = false;
    oneShotEnds_.clear();
}

}  // namespace eng
