/*
 * Keeps a list of playing voices that the game's side fills and prunes while SDL's audio thread
 * mixes it. started() finds or synthesizes the samples and appends a voice, mix() adds the voices
 * up and advances their positions, and endFrame() takes out those that are over. The game's side
 * touches the list only between lock() and unlock(); the cache of samples is not used by the
 * mixing, so it needs no lock.
 */
#include "platform/desktop/sound_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/sound_synth.h"

namespace eng::desktop {

namespace {

void callback(void* self, Uint8* stream, int bytes) {
    static_cast<SoundDevice*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

SoundDevice::SoundDevice(Runtime& rt, bool openDevice) : Audio(rt) {
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        rt.log().warning(std::string("no sound device (") + SDL_GetError() + "): the game plays silent");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    // The last argument allows no changes, so SDL converts to whatever the hardware wants and
    // mix() can rely on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        rt.log().warning(std::string("no sound device (") + SDL_GetError() + "): the game plays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    // SDL opens a device paused; the callback starts running only from here, once rate_ is set.
    SDL_PauseAudioDevice(device_, 0);
}

SoundDevice::~SoundDevice() {
    if (device_ != 0) {
        // Closing ends the callback before the voices it reads are destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SoundDevice::lock() const {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}
void SoundDevice::unlock() const {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

std::size_t SoundDevice::voiceCount() const {
    // The count includes voices that have run out but that endFrame() has not yet removed.
    lock();
    const std::size_t n = voices_.size();
    unlock();
    return n;
}

SoundDevice::Samples SoundDevice::samplesFor(const AudioClip& clip) {
    // The same name may come with another length; the longer one is kept.
    auto it = clips_.find(clip.name);
    const std::size_t wanted =
        static_cast<std::size_t>(std::min(std::max(0.0f, std::isfinite(clip.length) ? clip.length : 0.0f),
                                          soundKind(clip.name) == SoundKind::Music ? kMusicPhraseSeconds
                                                                                   : kMaxEffectSeconds) *
                                 static_cast<float>(rate_));
    if (it != clips_.end() && it->second->size() >= wanted) return it->second;
    auto made = std::make_shared<const std::vector<float>>(synthesize(clip.name, clip.length, rate_));
    // Voices still playing the shorter version share ownership of it, so replacing the cache entry
    // does not pull samples from under the audio thread.
    clips_[clip.name] = made;
    return made;
}

void SoundDevice::started(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
    if (device_ == 0) return;
    // Synthesis happens before the lock is taken, so a long clip does not hold up the audio
    // callback.
    Samples s = samplesFor(clip);
    if (s->empty()) return;
    const bool music = soundKind(clip.name) == SoundKind::Music;
    Voice v;
    v.samples = std::move(s);
    // A volume that is not a number plays nothing rather than noise.
    const float vol = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    v.gain = vol * (music ? kMusicGain : kEffectGain);
    v.loop = !oneShot && source.loop();
    v.oneShot = oneShot;
    v.source = Ref<AudioSource>(&source);
    v.owner = &source;
    v.clip = clip.name;
    lock();
    // Playing a source's own clip again restarts it.
    if (!oneShot)
        std::erase_if(voices_, [&](const Voice& o) { return o.owner == &source && !o.oneShot; });
    // Counted after the source's own voice is gone, so a restart does not push out another
    // source's voice. New voices go to the back and erasing keeps the order, so the first match is
    // the oldest.
    std::size_t same = 0;
    for (const Voice& o : voices_) same += o.clip == v.clip;
    if (same >= kMaxVoicesPerClip) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& o) { return o.clip == v.clip; });
        voices_.erase(oldest);
    }
    if (voices_.size() >= kMaxVoices) {
        // The oldest effect gives way; music keeps playing.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.loop; });
        voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
    }
    voices_.push_back(std::move(v));
    unlock();
}

void SoundDevice::stopped(AudioSource& source) {
    if (device_ == 0) return;
    lock();
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == &source; });
    unlock();
}

void SoundDevice::endFrame() {
    if (device_ == 0) return;
    lock();
    std::erase_if(voices_, [](const Voice& v) {
        const AudioSource* s = v.source.get();
        if (!s) return true;  // its object is gone
        const Node& n = s->node();
        if (!n.activeInHierarchy() || n.destroyRequested()) return true;
        // The source's own clip ends when the source says it has.
        if (!v.oneShot && !s->isPlaying()) return true;
        // A looping voice may rest at the end of its samples until mix() wraps it, so that
        // position does not end it.
        return v.position >= v.samples->size() && !v.loop;
    });
    unlock();
}

void SoundDevice::mix(float* out, int frames) {
    std::fill(out, out + std::max(0, frames), 0.0f);
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        if (s.empty()) continue;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            // The sum may pass 1 here: two effects at full gain reach 0.6 + 0.6 = 1.2, which tanh
            // below brings to about 0.83.
            out[i] += s[v.position++] * v.gain;
        }
    }
    // A soft limit instead of hard clipping when many sounds meet.
    for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace eng::desktop
