#pragma once
// The battle's object templates: the enemy unit with its parts and trails,
// the road-entry cursor, the sprite effect (splashes and road arrows), the
// blood decals, the explosions and the sound clips.

#include <vector>

#include "platform/audio.h"
#include "platform/runtime.h"

namespace content::battle {

const eng::Template& unitTemplate();
const eng::Template& cursorTemplate();
const eng::Template& spriteEffectTemplate();
const std::vector<eng::Template>& bloodDecalTemplates();
const eng::Template& missileExplosionTemplate();
const eng::Template& howitzerExplosionTemplate();
const eng::Template& unitExplosionTemplate();
const eng::Template& smokeExplosionTemplate();

// A placeholder clip of the given length, one per name for the whole run.
eng::AudioClipRef clip(const char* name, float lengthSeconds = 0.5f);

}  // namespace content::battle
