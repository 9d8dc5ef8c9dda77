#pragma once
// The audio service on the machine's sound device.
//
// What sources start is heard: each clip as a sound made from its name
// (sound_synth.h), music quietly and looped while its source loops. A voice
// ends when its sound is over, when its source stops or changes its clip,
// and at the end of the frame in which its source's object is deactivated
// or destroyed. The game itself decides whether music and sounds are on (its
// settings); this service plays what it is asked to.
//
// Without a sound device (none present, or SDL cannot open one) the game
// plays silent: the log says so once, and every call is harmless.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/ref.h"

namespace eng::desktop {

class SoundDevice : public Audio {
public:
    // At most this many sounds at once, and this many of one clip (the
    // oldest gives way), so a battle of thirty guns stays a battle.
    static constexpr std::size_t kMaxVoices = 32;
    static constexpr std::size_t kMaxVoicesPerClip = 4;
    static constexpr float kMusicGain = 0.25f;
    static constexpr float kEffectGain = 0.6f;

    // openDevice false: silent from the start (tests).
    SoundDevice(Runtime& rt, bool openDevice = true);
    ~SoundDevice() override;

    bool hasDevice() const { return device_ != 0; }
    int sampleRate() const { return rate_; }
    // Sounds playing now.
    std::size_t voiceCount() const;
    // Sounds made from names so far (each clip is made once).
    std::size_t madeClips() const { return clips_.size(); }

    void started(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) override;
    void stopped(AudioSource& source) override;
    void endFrame() override;

    // Mixes `frames` samples into `out` (mono); the device's callback, which
    // holds the device's lock.
    void mix(float* out, int frames);
    // The same from another thread (tests), under the lock.
    void mixNow(float* out, int frames) {
        lock();
        mix(out, frames);
        unlock();
    }

private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Voice {
        Samples samples;
        std::size_t position = 0;
        float gain = 1.0f;
        bool loop = false;
        bool oneShot = false;
        Ref<AudioSource> source;
        const AudioSource* owner = nullptr;  // compared, never followed
        std::string clip;
    };
    Samples samplesFor(const AudioClip& clip);
    void lock() const;
    void unlock() const;

    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::vector<Voice> voices_;  // shared with the device's thread: under lock()
    std::unordered_map<std::string, Samples> clips_;
};

}  // namespace eng::desktop
