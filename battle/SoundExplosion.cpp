/*
 * Plays one randomly chosen explosion clip and destroys its own object when the clip is over.
 * playSoundExplosion maps the type to a run of clip numbers and a cap, gives up if the
 * controller's counter is above that cap, and otherwise starts the clip and sets isStartPlay.
 * onFrame idles until that flag is set, then waits for the source to stop playing. The
 * controller's counters are only read here.
 */
#include "battle/SoundExplosion.h"

#include <initializer_list>

#include "battle/gameEngine.h"
#include "platform/random.h"

// Looks up only what is still unset, so it can be repeated; playSoundExplosion calls it too and so
// does not depend on onStart having run.
void SoundExplosion::findPartners() {
    if (!sndFX) sndFX = getComponent<eng::AudioSource>();
    if (!gEngine)
        if (eng::Node* e = runtime().findByTag("Engine")) gEngine = e->getComponent<gameEngine>();
}

void SoundExplosion::onStart() { findPartners(); }

const eng::AudioClipRef& SoundExplosion::clipNumber(int n) const {
    // Static, so the reference returned for an unknown number stays valid after the call.
    static const eng::AudioClipRef none;
    switch (n) {
        case 1: return SOUND_EXPLOSION_01;
        case 2: return SOUND_EXPLOSION_02;
        case 3: return SOUND_EXPLOSION_03;
        case 4: return SOUND_EXPLOSION_04;
        case 5: return SOUND_EXPLOSION_05;
        case 6: return SOUND_EXPLOSION_06;
        case 7: return SOUND_EXPLOSION_07;
        case 8: return SOUND_EXPLOSION_08;
        case 9: return SOUND_EXPLOSION_09;
        case 10: return SOUND_EXPLOSION_10;
        case 11: return SOUND_EXPLOSION_11;
        case 12: return SOUND_EXPLOSION_12;
        case 13: return SOUND_EXPLOSION_13;
        case 14: return SOUND_EXPLOSION_14;
        default: return none;
    }
}

void SoundExplosion::playSoundExplosion(int unitType) {
    findPartners();
    // Which clips a type draws from, and which cap it counts against.
    enum class Cap { Unit, Weapon };
    struct Set {
        int first = 0, last = 0;  // a run of clip numbers
        bool skip3 = false;       // 01, 02, 04, 05
        Cap cap = Cap::Unit;
    };
    Set set;
    switch (unitType) {
        case 1: case 2: case 18:
            // Soldiers and the walking boss make no explosion sound.
            runtime().destroy(node());
            return;
        case 3: case 19: set = {1, 5, true, Cap::Unit}; break;
        case 4: case 5: case 11: case 12: case 20: case 21: set = {1, 12, false, Cap::Unit}; break;
        case 6: case 7: case 8: case 13: case 14: case 22: case 23: case 24: set = {6, 12, false, Cap::Unit}; break;
        case 9: case 10: case 15: case 16: case 17: set = {6, 14, false, Cap::Unit}; break;
        case gameEngine::TOWER_ROCKET_LAUNCHER: set = {1, 5, true, Cap::Weapon}; break;
        case gameEngine::TOWER_HOWITZER: set = {6, 12, false, Cap::Weapon}; break;
        default: return;
    }

    if (const gameEngine* e = gEngine.get()) {
        // The comparison is strict: a counter equal to its maximum still lets the sound play.
        const bool capped = set.cap == Cap::Unit ? e->counterSoundExplosionUnit > e->maxCounterSoundExplosionUnit
                                                 : e->counterSoundExplosionWeapon > e->maxCounterSoundExplosionWeapon;
        if (capped) return;
    }

    const int choices = set.last - set.first + 1 - (set.skip3 ? 1 : 0);
    // For {1, 5, true} there are 4 choices: draws 0 to 3 give n from 1 to 4, and the next line
    // moves 3 and 4 up to 4 and 5.
    int n = set.first + runtime().service<eng::Random>().rangeInt(0, choices);
    if (set.skip3 && n >= 3) n += 1;
    if (eng::AudioSource* source = sndFX.get()) {
        source->setClip(clipNumber(n));
        source->play();
    }
    // Set even without a source, in which case onFrame removes the object on its next run.
    isStartPlay = true;
}

void SoundExplosion::onFrame() {
    if (!isStartPlay) return;
    const eng::AudioSource* source = sndFX.get();
    if (!source || !source->isPlaying()) runtime().destroy(node());
}
