#pragma once
// Audio clips and sources.
//
// Sound runs on real time, as the audio device does: a source keeps playing
// while the game is paused (time scale 0), so a button's click is heard in
// the paused settings panel, and the code that wants silence while paused
// (the towers) stops its sources itself. A source that is not looping stops
// by itself once its clip's length of real time has passed; a clip of length
// 0 is over at once. One-shot plays overlap the source's own clip, leave its
// clip unchanged and count as playing until they end. A source on an object
// that is deactivated or destroyed falls silent.
//
// Sources tell the audio service when they start and stop; a device
// backend derives from Audio and plays the sound there. The headless
// backend records the plays for tests (headless_services.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace eng {

struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef makeClip(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), lengthSeconds});
}

class AudioSource;

class Audio : public Service {
public:
    explicit Audio(Runtime& rt) : rt_(rt) {}

    // Called by sources: `clip` starts at `volume` (the source's volume
    // times the one-shot scale), as a one-shot beside the source's own clip
    // or as that clip.
    virtual void started(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
        (void)source, (void)clip, (void)volume, (void)oneShot;
    }
    // Everything the source was playing stops.
    virtual void stopped(AudioSource& source) { (void)source; }

    Runtime& runtime() const { return rt_; }

private:
    Runtime& rt_;
};

class AudioSource : public Component {
public:
    const AudioClipRef& clip() const { return clip_; }
    // Changing the clip stops what the source itself was playing.
    void setClip(AudioClipRef c);

    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // Plays the clip when the source starts; off unless content turns it on.
    bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool on) { playOnStart_ = on; }

    // Plays the source's clip from its start (nothing without a clip, or on
    // an inactive object).
    void play();
    // Plays `clip` once at volumeScale times the source's volume, beside
    // whatever the source plays.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void stop();
    bool isPlaying() const;

    void onStart() override;
    void onDisable() override;

private:
    bool activeNow() const;
    AudioClipRef clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnStart_ = false;
    bool playing_ = false;
    std::int64_t startedMicros_ = 0;
    std::vector<std::int64_t> oneShotEnds_;  // real micros at which each ends
};

}  // namespace eng
