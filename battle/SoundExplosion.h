#pragma once
// The death or impact sound of a unit or a projectile, on their sound child.
// It picks a clip by the unit or tower type, under the controller's caps on
// simultaneous explosion sounds, and removes its own object once the sound
// has ended. The callers raise and lower the controller's counters.

#include "platform/audio.h"
#include "platform/ref.h"
#include "platform/runtime.h"

class gameEngine;

class SoundExplosion : public eng::Component {
public:
    static constexpr int COUNT_SOUND_EXPLOSION = 14;

    eng::Ref<eng::AudioSource> sndFX;  // the source on the same object
    // Clips set on the template; clip n is SOUND_EXPLOSION_n.
    eng::AudioClipRef SOUND_EXPLOSION_01, SOUND_EXPLOSION_02, SOUND_EXPLOSION_03, SOUND_EXPLOSION_04,
        SOUND_EXPLOSION_05, SOUND_EXPLOSION_06, SOUND_EXPLOSION_07, SOUND_EXPLOSION_08, SOUND_EXPLOSION_09,
        SOUND_EXPLOSION_10, SOUND_EXPLOSION_11, SOUND_EXPLOSION_12, SOUND_EXPLOSION_13, SOUND_EXPLOSION_14;
    bool isStartPlay = false;          // a sound was started
    eng::Ref<gameEngine> gEngine;      // the controller, found by the tag "Engine"

    // Called by a killed unit, and as the message "playSoundExplosion" from
    // a projectile (unit type 1 to 24, or tower type 102 or 106).
    void playSoundExplosion(int unitType);
    ENG_MESSAGES(ENG_ON(SoundExplosion, playSoundExplosion))

    // Clip n (1 to 14), or null.
    const eng::AudioClipRef& clipNumber(int n) const;

    void onStart() override;
    void onFrame() override;

private:
    void findPartners();
};
