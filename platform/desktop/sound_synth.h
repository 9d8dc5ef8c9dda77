#pragma once
// Sounds made from a clip's name.
//
// The game ships no recordings: each clip is a name and a length. The
// window's sound device plays a short synthesized sound for it instead,
// whose kind comes from the words in the name (a click for buttons, a noise
// burst for explosions, a falling whine for ricochets, a buzzy syllable
// pattern for the voice lines, a quiet chord loop for music...) and whose
// details (pitch, timbre, rhythm) come from the whole name, so every clip
// sounds its own way and the same on every run.

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng::desktop {

enum class SoundKind : std::uint8_t {
    Click, Explosion, Blood, Ricochet, Voice, Timeout, Placement, Upgrade, Invalid,
    Gun, Rocket, Flame, Lightning, Freeze, Mortar, Chime, Music, Tone,
};

SoundKind soundKind(std::string_view clipName);

// Effects last their clip's length, at most this long (a clip of length 0
// makes no sound); music is a phrase of this length, looped while its
// source loops.
inline constexpr float kMaxEffectSeconds = 2.0f;
inline constexpr float kMusicPhraseSeconds = 8.0f;

// Mono samples in -1..1 at `sampleRate`, the same for the same arguments.
std::vector<float> synthesize(std::string_view clipName, float lengthSeconds, int sampleRate);

}  // namespace eng::desktop
