/*
 * Turns a clip's name into mono samples. The words in the name choose one recipe, and a hash of
 * the exact name seeds the noise and varies pitch, rhythm or harmony within it. synthesize() then
 * computes one sample after another at time t, carrying oscillator phase and filter state along,
 * and puts the same edge fade and clamp on every recipe's result. No clock or shared random state
 * is involved, so a sound can be made again at any time.
 */
#include "platform/desktop/sound_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace eng::desktop {

namespace {

constexpr float kTwoPi = 6.28318530718f;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
bool has(const std::string& s, std::string_view p) { return s.find(p) != std::string::npos; }

// FNV-1a over the bytes; unsigned overflow wraps, as the hash needs. Case counts here but not in
// soundKind(), so two spellings of a name share a kind yet may differ in pitch.
std::uint32_t hashOf(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A small deterministic noise source (xorshift), seeded from the name.
struct Noise {
    std::uint32_t s;
    // Xorshift never leaves zero, so a zero seed would give a constant -1 instead of noise.
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits (0..16777215) fit a float exactly; the division maps them to 0..2, the
        // subtraction to -1..1.
        return static_cast<float>(s & 0xffffffu) / 8388607.5f - 1.0f;
    }
};

// Rises in a straight line to 1 at `attack`, then falls as a square to 0 at `length` and stays
// there. With attack 0.1 and length 1.1, t = 0.6 is halfway down and gives 0.5 * 0.5 = 0.25. The
// floor on the divisor covers lengths no longer than the attack.
float envelope(float t, float attack, float length) {
    if (t < attack) return t / attack;
    const float r = (t - attack) / std::max(1e-4f, length - attack);
    return std::max(0.0f, 1.0f - r) * std::max(0.0f, 1.0f - r);
}

// Phases are counted in cycles, not radians, and must not be negative, since fmod keeps the sign.
float square(float phase) { return std::fmod(phase, 1.0f) < 0.5f ? 1.0f : -1.0f; }
float saw(float phase) { return 2.0f * std::fmod(phase, 1.0f) - 1.0f; }

// Frequency of a semitone step above A3.
float note(int semis) { return 220.0f * std::pow(2.0f, static_cast<float>(semis) / 12.0f); }

}  // namespace

// The first match wins, so the order of the tests matters: "voice" contains "ice" and would be a
// Freeze sound if that test came earlier. A name with none of the words is a Tone.
SoundKind soundKind(std::string_view clipName) {
    const std::string n = lower(clipName);
    if (has(n, "music")) return SoundKind::Music;
    if (has(n, "voice")) return SoundKind::Voice;
    if (has(n, "click") || has(n, "button")) return SoundKind::Click;
    if (has(n, "ricochet")) return SoundKind::Ricochet;
    if (has(n, "blood")) return SoundKind::Blood;
    if (has(n, "explosion") || has(n, "explode") || has(n, "boom")) return SoundKind::Explosion;
    if (has(n, "timeout")) return SoundKind::Timeout;
    if (has(n, "placement") || has(n, "build")) return SoundKind::Placement;
    if (has(n, "upgrade")) return SoundKind::Upgrade;
    if (has(n, "invalid") || has(n, "error")) return SoundKind::Invalid;
    if (has(n, "gun")) return SoundKind::Gun;
    if (has(n, "rocket") || has(n, "missile")) return SoundKind::Rocket;
    if (has(n, "flame") || has(n, "fire_f")) return SoundKind::Flame;
    if (has(n, "lightning")) return SoundKind::Lightning;
    if (has(n, "nitrogen") || has(n, "freeze") || has(n, "ice")) return SoundKind::Freeze;
    if (has(n, "mortar") || has(n, "howitzer")) return SoundKind::Mortar;
    if (has(n, "show") || has(n, "settings") || has(n, "select")) return SoundKind::Chime;
    return SoundKind::Tone;
}

std::vector<float> synthesize(std::string_view clipName, float lengthSeconds, int sampleRate) {
    const SoundKind kind = soundKind(clipName);
    const std::uint32_t h = hashOf(clipName);
    // The floor keeps the divisions by the rate below finite even for a rate of zero.
    const float rate = static_cast<float>(std::max(1000, sampleRate));
    // Stays 0 for an effect whose length is zero, negative or not finite, which returns an empty
    // sound; music falls back to the whole phrase instead. An effect of 3.5 s at 44100 Hz is cut
    // to 2 s, 88200 samples.
    float seconds = 0.0f;
    if (kind == SoundKind::Music)
        seconds = std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? std::min(lengthSeconds, kMusicPhraseSeconds)
                                                                       : kMusicPhraseSeconds;
    else if (std::isfinite(lengthSeconds) && lengthSeconds > 0.0f)
        seconds = std::min(lengthSeconds, kMaxEffectSeconds);
    const std::size_t count = static_cast<std::size_t>(seconds * rate);
    std::vector<float> out(count, 0.0f);
    if (count == 0) return out;

    Noise noise(h);
    const float len = seconds;
    const float pitch = 0.85f + static_cast<float>(h % 31u) / 100.0f;  // 0.85..1.15 per name
    // State kept from sample to sample. Recipes whose frequency changes add f / rate to a phase,
    // so the wave runs on without a jump where sin(f * t) would break. lp is a one-pole low-pass:
    // the smaller its factor, the duller the noise.
    float phase = 0.0f, phase2 = 0.0f, lp = 0.0f;

    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0.0f;
        switch (kind) {
            case SoundKind::Click: {
                const float f = 1800.0f * pitch;
                v = std::sin(kTwoPi * f * t) * std::exp(-t * 60.0f) + 0.3f * noise.next() * std::exp(-t * 200.0f);
                break;
            }
            case SoundKind::Explosion: {
                // The factor falls from 0.32 towards 0.02, so the burst starts bright and ends as
                // a rumble.
                const float cutoff = 0.02f + 0.3f * std::exp(-t * 6.0f);
                lp += cutoff * (noise.next() - lp);
                v = 2.5f * lp * envelope(t, 0.005f, len) + 0.5f * std::sin(kTwoPi * 50.0f * pitch * t) * std::exp(-t * 5.0f);
                break;
            }
            case SoundKind::Blood: {
                lp += 0.08f * (noise.next() - lp);
                // The noise is over at 60% of the length; the 90 Hz thump fades on its own.
                v = 1.5f * lp * envelope(t, 0.003f, len * 0.6f) + 0.6f * std::sin(kTwoPi * 90.0f * pitch * t) * std::exp(-t * 18.0f);
                break;
            }
            case SoundKind::Ricochet: {
                // The whine slides from 2600 Hz down to 800 Hz, times the name's pitch.
                const float f = (2600.0f - 1800.0f * std::min(1.0f, t / len)) * pitch;
                phase += f / rate;
                v = std::sin(kTwoPi * phase) * envelope(t, 0.002f, len) * 0.7f + 0.15f * noise.next() * std::exp(-t * 80.0f);
                break;
            }
            case SoundKind::Voice: {
                // Syllables: a buzzy source through a vowel-like filter, the
                // pattern and pitch set by the name.
                const int syllables = 2 + static_cast<int>(h % 3u);
                // With h % 3 == 1 there are three syllables, so a 1.2 s clip gives each 0.4 s. The
                // min() below keeps rounding at the very end from starting a fourth.
                const float sylLen = len / static_cast<float>(syllables);
                const int syl = std::min(syllables - 1, static_cast<int>(t / sylLen));
                const float ts = t - sylLen * static_cast<float>(syl);
                // Each syllable reads other bits of the hash, so its base pitch (120 to 180 Hz
                // before scaling) and its vowel vary along the line.
                const float f0 = (120.0f + static_cast<float>((h >> (syl * 3)) % 5u) * 15.0f) * pitch;
                phase += f0 / rate;
                const float vowel = 500.0f + static_cast<float>((h >> (syl * 5 + 2)) % 7u) * 180.0f;
                const float buzz = saw(phase);
                // The vowel tone swings the buzz between 0.2 and 1 of its level. The envelope
                // restarts with ts and closes at 90% of the syllable, leaving a short gap before
                // the next.
                v = 0.5f * buzz * (0.6f + 0.4f * std::sin(kTwoPi * vowel * t)) * envelope(ts, 0.02f, sylLen * 0.9f);
                break;
            }
            case SoundKind::Timeout: {
                // Beeps for the first 0.12 s of every quarter second, four times in a second.
                v = 0.5f * square(880.0f * pitch * t) * (std::fmod(t, 0.25f) < 0.12f ? 1.0f : 0.0f) * envelope(t, 0.005f, len);
                break;
            }
            case SoundKind::Placement: {
                const float f = t < len * 0.4f ? note(7) : note(12);
                phase += f * pitch / rate;
                // The envelope restarts every 0.4 of the length: a 1 s clip is struck at 0, 0.4
                // and 0.8 s, the last two on the higher note.
                v = 0.6f * std::sin(kTwoPi * phase) * envelope(std::fmod(t, len * 0.4f), 0.005f, len * 0.5f);
                break;
            }
            case SoundKind::Upgrade: {
                // Four equal steps up a major chord: before pitch scaling about 440, 554, 659 and
                // 880 Hz.
                const int stepI = std::min(3, static_cast<int>(t / (len / 4.0f)));
                const int semis[] = {0, 4, 7, 12};
                phase += note(12 + semis[stepI]) * pitch / rate;
                v = 0.45f * (std::sin(kTwoPi * phase) + 0.3f * square(phase)) * envelope(t, 0.01f, len);
                break;
            }
            case SoundKind::Invalid: {
                const float f = t < len * 0.5f ? 180.0f : 140.0f;
                phase += f / rate;
                v = 0.5f * square(phase) * envelope(std::fmod(t, len * 0.5f), 0.005f, len * 0.5f);
                break;
            }
            case SoundKind::Gun: {
                lp += 0.5f * (noise.next() - lp);
                // The decay does not depend on the length: after 0.1 s the noise is down to about
                // 1%, and a longer clip ends in near silence.
                v = lp * std::exp(-t * 45.0f) + 0.3f * std::sin(kTwoPi * 150.0f * pitch * t) * std::exp(-t * 40.0f);
                break;
            }
            case SoundKind::Rocket: {
                // The reverse of the explosion: the filter opens from 0.03 to 0.28, so the noise
                // brightens as the rocket flies.
                const float cutoff = 0.03f + 0.25f * std::min(1.0f, t / len);
                lp += cutoff * (noise.next() - lp);
                v = 1.8f * lp * envelope(t, 0.05f, len);
                break;
            }
            case SoundKind::Flame: {
                lp += 0.15f * (noise.next() - lp);
                // A 13 Hz flutter moves the level between 0.4 and 1.
                v = 1.4f * lp * (0.7f + 0.3f * std::sin(kTwoPi * 13.0f * t)) * envelope(t, 0.03f, len);
                break;
            }
            case SoundKind::Lightning: {
                const float crack = noise.next();
                // Only peaks above 0.7, roughly three samples in ten, pass at full level; the rest
                // drop to a fifth, which makes it crackle.
                v = (std::fabs(crack) > 0.7f ? crack : crack * 0.2f) * envelope(t, 0.001f, len) +
                    0.3f * square(60.0f * t) * std::exp(-t * 8.0f);
                break;
            }
            case SoundKind::Freeze: {
                // Noise minus its low-passed part leaves the high hiss. The difference is taken
                // before lp moves on.
                const float hp = noise.next() - lp;
                lp += 0.3f * hp;
                v = 0.8f * hp * envelope(t, 0.04f, len);
                break;
            }
            case SoundKind::Mortar: {
                // The thump drops towards 40 Hz: at pitch 1 it starts at 150 Hz and is near 80 Hz
                // after a quarter second.
                const float f = 110.0f * pitch * std::exp(-t * 4.0f) + 40.0f;
                phase += f / rate;
                lp += 0.05f * (noise.next() - lp);
                v = 0.8f * std::sin(kTwoPi * phase) * std::exp(-t * 9.0f) + lp * std::exp(-t * 20.0f);
                break;
            }
            case SoundKind::Chime: {
                v = 0.4f * (std::sin(kTwoPi * note(19) * pitch * t) + 0.5f * std::sin(kTwoPi * note(26) * pitch * t)) *
                    std::exp(-t * 6.0f);
                break;
            }
            case SoundKind::Music: {
                // Four chords over the phrase, a soft pad and a plucked bass.
                static const int roots[4][4] = {{0, 5, 7, 3}, {0, 8, 3, 10}, {0, 7, 9, 5}, {0, 3, 8, 7}};
                const int* prog = roots[h % 4u];
                const float bar = len / 4.0f;
                const int b = std::min(3, static_cast<int>(t / bar));
                const float tb = t - bar * static_cast<float>(b);
                // For h = 6 the progression is {0, 7, 9, 5} and the key shift 1, so the second bar
                // has root 7 - 12 + 1 = -4. Its pad then plays steps 8, 12 and 15, its bass step
                // -16, about 87 Hz.
                const int root = prog[b] - 12 + static_cast<int>(h % 5u);
                const bool minor = (h >> 4) & 1u;
                float pad = 0.0f;
                for (int k : {0, minor ? 3 : 4, 7}) pad += std::sin(kTwoPi * note(root + k + 12) * t);
                // The pad fades in over 0.4 s and out over 0.3 s within each bar, so the chord
                // changes while it is silent.
                const float swell = std::min(1.0f, tb / 0.4f) * std::min(1.0f, (bar - tb) / 0.3f);
                const float beat = bar / 4.0f;
                const float tq = std::fmod(tb, beat);
                phase2 = note(root - 12) * t;
                // tq restarts four times a bar, and each restart plucks the bass anew.
                const float bass = std::sin(kTwoPi * phase2) * std::exp(-tq * 6.0f);
                v = 0.12f * pad * swell + 0.35f * bass;
                break;
            }
            case SoundKind::Tone: {
                // One of 24 semitones, 220 to about 831 Hz before pitch scaling.
                const float f = note(static_cast<int>(h % 24u)) * pitch;
                v = 0.5f * std::sin(kTwoPi * f * t) * envelope(t, 0.01f, len);
                break;
            }
        }
        // Every sound fades in and out over a few milliseconds so it never clicks.
        const float edge = std::min({1.0f, t / 0.003f, (len - t) / 0.005f});
        // The edge is 0 at t = 0 and 0.5 at 1.5 ms; looped music also meets its own start near
        // silence. The clamp is needed because a recipe's parts can add up to more than 1.
        out[i] = std::clamp(v * std::max(0.0f, edge), -1.0f, 1.0f);
    }
    return out;
}

}  // namespace eng::desktop
