// The wave machine and everything around it: creating units (also soldiers
// released from a wreck), the slot lists with the live-unit count, the spawn
// blocking at a lane's start, the path arrows shown before the first wave,
// the road-entry cursors shown before each wave, the air-raid notice and the
// wave button's states.

#include <algorithm>
#include <string>

#include "battle/BattleHud.h"
#include "battle/DrawCursorPath.h"
#include "battle/LevelData.h"
#include "battle/SpriteEffect.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"

namespace {

// Spawn lists of road r, or null when the record has no such road.
LevelData::THE_WAVES* roadWaves(LevelData& record, int r) {
    // The sign is tested before the cast, because a negative r turned into std::size_t would
    // become a huge index. Callers treat null as a road with nothing to spawn and skip it.
    if (r < 0 || static_cast<std::size_t>(r) >= record.arrayWaves.size()) return nullptr;
    return &record.arrayWaves[static_cast<std::size_t>(r)];
}

// The entry type at the road's position; 0 (a finished run) outside its list.
int typeAt(const LevelData::THE_WAVES& w) {
    // Both an entry of 0 and a position outside the list come back as 0, so the spawner needs a
    // single test for the end of a run. insideList() tells the two apart.
    const int k = w.currentIndex;
    if (k < 0 || static_cast<std::size_t>(k) >= w.UnitType.size()) return 0;
    return w.UnitType[static_cast<std::size_t>(k)];
}

// True on a 0 entry as well, unlike a test on typeAt(). The wave advance relies on this to step
// over the 0 that closes a run, while a position already past the end stays where it is.
bool insideList(const LevelData::THE_WAVES& w) {
    return w.currentIndex >= 0 && static_cast<std::size_t>(w.currentIndex) < w.UnitType.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// The wave machine, once per tick.

void gameEngine::gameLoopCreateUnits() {
    // 0.
    if (!isInitEngine || isEndLevel || isPause || isOptions || gameLoopBusy) return;
    LevelData* record = levelData.get();
    if (!record) return;
    // The flag has two jobs in this method. It locks the machine, and until step 4 it also records
    // whether a road is waiting: a road that still has units to spawn but made none this tick sets
    // it back to false.
    gameLoopBusy = true;

    const int roads = record->CountPathLevel;
    const int waveOfRoads = CurrentWave;  // the used roads are those of this wave
    // The path table counts waves from 0 while CurrentWave counts from 1, hence the minus one.
    auto used = [&](int r) { return record->GetTheWavesPath(waveOfRoads - 1, r) == 1; };

    if (gameCounter == TIME_WAIT_NEXT_WAVE) {
        // 1. Spawning, road by road.
        for (int r = 0; r < roads; ++r) {
            if (!used(r)) continue;
            LevelData::THE_WAVES* w = roadWaves(*record, r);
            if (!w) continue;
            // The position is kept because currentIndex moves on before the count is looked at,
            // and may have to be put back.
            const int k = w->currentIndex;
            const int t = typeAt(*w);
            if (t <= 0) continue;  // this road's run for the wave is over
            // typeAt() has checked k against UnitType only. UnitInterval and UnitCount are read
            // with the same index, so a record must give them at least as many entries.
            const std::size_t ki = static_cast<std::size_t>(k);
            // The counter climbs by one per unblocked tick, so equality is reached exactly. With
            // an interval of 2, two ticks wait (0 to 1, 1 to 2) and the third creates the unit.
            if (w->gameTimeCounter == w->UnitInterval[ki]) {
                w->gameTimeCounter = 0;
                w->currentIndex += 1;
                const int lane = runtime().service<eng::Random>().rangeInt(0, MAX_ALTERNATIVE_PATH);
                // The unit's type, not its road, decides which slot list it joins. A failed
                // creation still uses up the entry's turn below.
                if (UnitEnemy* unit = createUnitEnemy(t, r, lane)) setUnitEnemyArray(unit, isAirType(t));
                // UnitCount is used up in the level record itself. A count of 3 creates a unit and
                // returns to k at 2 and again at 1, then moves on at 0, giving three units. A
                // count of 0 gives one unit, the same as a count of 1.
                if (w->UnitCount[ki] != 0) {
                    w->UnitCount[ki] -= 1;
                    if (w->UnitCount[ki] != 0) w->currentIndex = k;
                }
            } else {
                // While a unit stands on the lane's start the interval counter holds still, so the
                // spawn is postponed rather than lost. The road still reports that it is waiting.
                if (!isCollisionUnits(r)) w->gameTimeCounter += 1;
                gameLoopBusy = false;
            }
        }
    } else {
        // 2. Road-entry cursors for the coming wave (none for the last).
        if (cursorTargetCounter == 0 && CurrentWave < CountWaves && !isDrawCursorCreated) {
            // The cursors are drawn once per wave: the flag set below blocks a repeat until step 8
            // clears it for the next wave.
            for (int r = 0; r < roads; ++r)
                if (used(r)) drawCursor(r);
            isDrawCursorCreated = true;
            cursorTargetCounter = MAX_COUNTER_CURSOR_TARGET;
        }
    }

    // 3.
    const int n = getLengthArrayUnitEnemy();
    if (n == 0 || isStartNextWave) showAirRaid();

    // 4. Some road waited: the wave is still spawning.
    if (!gameLoopBusy) return;

    // 5.
    if (n == 0) {
        // One increment serves two phases. During the countdown it climbs towards
        // TIME_WAIT_NEXT_WAVE, where spawning starts. Once a wave has spawned and its units are
        // gone, it steps one past that value, which makes step 8 advance the wave. Before the
        // first wave it stays still, so only the player's call starts the battle.
        if (!isFirstWave) gameCounter += 1;
        if (isStartNextWave) {
            // Jumping straight to the spawning value skips what is left of the countdown; the
            // roads start on the next tick.
            gameCounter = TIME_WAIT_NEXT_WAVE;
            isStartNextWave = false;
            // The label is emptied first because showAirRaid() leaves a longer text alone.
            battle::setText(Label_Info, "");
            setButtonNextWaveNone();
            showWaveLabel();
            showAirRaid();
            // This must come before isFirstWave is cleared, since the path arrows are dismissed
            // only when the first wave starts.
            if (isFirstWave) clearPathUnits();
            isFirstWave = false;
        } else if (record->countWaves >= CurrentWave) {
            if (isFirstWave) {
                battle::setText(Label_Info, "", kCountdownColor);
                if (isVoiceStartWave) {
                    isVoiceStartWave = false;
                    setButtonNextWave();
                }
            } else {
                // The ticks left are turned into whole seconds by integer division, so the label
                // changes only when a full second has passed. Right after a wave is cleared the
                // counter is one past the limit and a is -1, which falls into the first branch and
                // empties the label.
                const int a = TIME_WAIT_NEXT_WAVE - gameCounter;
                const int s = a / TIMEOUT_GAME_FRAME;
                if (a < TIMEOUT_GAME_FRAME) {
                    battle::setText(Label_Info, "");
                    showWaveLabel();
                    setButtonNextWaveNone();
                } else if (s != secTimeOut) {
                    // Remembering the last second shown keeps the text and the sound to one change
                    // per second instead of one per tick.
                    secTimeOut = s;
                    battle::setText(Label_Info,
                                    a >= TIMEOUT_GAME_FRAME_2X ? "Next wave in " + std::to_string(s) + " seconds"
                                                               : std::string("Next wave in 1 second"),
                                    kCountdownColor);
                    if (secTimeOut == 1) {
                        playSound(SOUND_TIMEOUT_END);
                        setButtonNextWaveNone();
                    } else {
                        playSound(SOUND_TIMEOUT, 0.5f);
                        setButtonNextWave();
                    }
                }
            }
        }
    }

    // 6. The next wave called early while units still live.
    if (n != 0 && isStartNextWave) gameCounter = TIME_WAIT_NEXT_WAVE + 1;

    // 7. Offer the early call once every used road has spawned its run.
    bool allAtRunEnd = true;
    // During a countdown the positions already stand on the coming wave's first entries, which are
    // at least 1, so the button is then left to step 5.
    for (int r = 0; r < roads; ++r) {
        if (!used(r)) continue;
        const LevelData::THE_WAVES* w = roadWaves(*record, r);
        if (!w || !insideList(*w)) continue;
        if (w->UnitType[static_cast<std::size_t>(w->currentIndex)] >= 1) allAtRunEnd = false;
    }
    if (allAtRunEnd && !isFirstWave) {
        // On the last wave there is nothing left to call early, so the button is switched off and
        // the label emptied.
        if (CurrentWave + 1 > record->countWaves) {
            setButtonNextWaveNone();
            battle::setText(Label_Info, "");
        } else {
            setButtonNextWave();
        }
    }

    // 8. Advance to the next wave.
    if (gameCounter > TIME_WAIT_NEXT_WAVE) {
        gameCounter = 0;
        for (int r = 0; r < roads; ++r) {
            if (!used(r)) continue;
            // Steps over the 0 between two runs. In a list of 3, 0, 5, 0 the first run stops at
            // index 1, and this moves it to index 2 for the road's next wave. Roads unused in this
            // wave keep their place, so a road's list holds runs only for the waves that use it.
            if (LevelData::THE_WAVES* w = roadWaves(*record, r); w && insideList(*w)) w->currentIndex += 1;
        }
        isDrawCursorCreated = false;
        CurrentWave += 1;
        if (!isFirstWave && CurrentWave < CountWaves) playVoice(VOICE_NEXT_WAVE);
        // Still set here only when units were alive, because step 5 clears it when there are none.
        // The counter then goes from 0 straight to the spawning value, so the new wave follows
        // without a countdown.
        if (isStartNextWave) {
            isStartNextWave = false;
            gameCounter = TIME_WAIT_NEXT_WAVE;
            battle::setText(Label_Info, "");
            setButtonNextWaveNone();
            showWaveLabel();
            showAirRaid();
        }
        if (n == 0 && CurrentWave > record->countWaves) {
            // Won: the machine stays held.
            if (eng::AudioSource* music = musicFx.get()) {
                music->setClip(MUSIC_FINAL);
                music->setLoop(false);
                const DataManager* dm = dataManager.get();
                if (dm && dm->isMusic) music->play();
            }
            gameStartNextLevel();
            // Returning here leaves gameLoopBusy true, so later ticks stop at the guard at the
            // top.
            return;
        }
    }

    // 9.
    gameLoopBusy = false;
}

// ---------------------------------------------------------------------------
// Units.

UnitEnemy* gameEngine::createUnitEnemy(int UnitType, int selectedPath, int selectedPathRandom) {
    // The number is taken before the template is checked, so a failed creation leaves a gap in the
    // numbering.
    countUnits = battle::wrapAdd(countUnits, 1);
    eng::Node& obj = runtime().instantiate(unitEnemyPrefab, {0.0f, 0.0f, -1.0f}, eng::Quat::identity(), &node());
    UnitEnemy* unit = obj.getComponent<UnitEnemy>();
    if (!unit) {
        log().error("gameEngine: the unit template carries no UnitEnemy");
        // The node already exists in the scene at this point, so it has to be destroyed or it
        // would remain as an empty child of the engine.
        runtime().destroy(obj);
        return nullptr;
    }
    unit->UnitType = UnitType;
    unit->unitNumber = countUnits;
    unit->selectedPath = selectedPath;
    unit->selectedPathRandom = selectedPathRandom;
    // Init() runs before the caller gets the unit. Callers that need another position, health or
    // slowing, such as createUnitOfUnit() and the restore, write them afterwards, on top of what
    // Init() has set. Listing the unit in a slot is also left to the caller.
    unit->Init();
    return unit;
}

void gameEngine::createUnitOfUnit(UnitEnemy& unitEnemy, int unitType, int unitCount) {
    eng::Random& random = runtime().service<eng::Random>();
    // A count of zero or less creates nothing, and one failed creation does not stop the others.
    for (int i = 0; i < unitCount; ++i) {
        // 1.
        UnitEnemy* unit = createUnitEnemy(unitType, unitEnemy.selectedPath, unitEnemy.selectedPathRandom);
        if (!unit) continue;
        // 2.
        eng::Vec2 center = unitEnemy.centerFloat;
        center.x += static_cast<float>(random.rangeInt(-CREW_SCATTER, CREW_SCATTER));
        center.y += static_cast<float>(random.rangeInt(-CREW_SCATTER, CREW_SCATTER));
        // 3. The soldier climbs out slowed.
        unit->delayCounter = random.rangeInt(CREW_SLOW_FRAMES_MIN, CREW_SLOW_FRAMES_MAX);
        unit->delayFactorCurrent = random.rangeFloat(CREW_SLOWEST, 1.0f);
        // 4.
        unit->centerFloat = center;
        // centerFloat is in map points and the node's position in world units, so both must be
        // written to describe the same place. If scalePoints were 100, a centre at x = 250 would
        // put the node at 2.5.
        unit->node().setPosition({center.x / scalePoints, center.y / scalePoints, unitEnemy.node().position().z});
        // 5.
        unit->TargetCoordinateFloat = unitEnemy.TargetCoordinateFloat;
        // The soldier brings no score of its own, while its route progress is copied from the
        // wreck so that it continues from there instead of from the lane's start.
        unit->score = 0;
        unit->counterAir = unitEnemy.counterAir;
        unit->counter = unitEnemy.counter;
        unit->typeSourceUnit = unitEnemy.typeSourceUnit;
        unit->selectedPath = unitEnemy.selectedPath;
        unit->selectedPathRandom = unitEnemy.selectedPathRandom;
        // 6.
        const int bound = battle::truncToInt(unit->HealthFull * 0.5f);
        unit->randDamage = static_cast<float>(random.rangeInt(0, bound));
        // These two sources add a third of full health to the roll. With HealthFull 30 and a roll
        // of 15 the damage is 10 + 15 = 25. A sum above the current health is cut to one point
        // below it.
        if (unitEnemy.typeSourceUnit == TOWER_LIGHTNING || unitEnemy.typeSourceUnit == TOWER_FLAMETHROWER) {
            const float sum = unit->HealthFull / 3.0f + unit->randDamage;
            unit->randDamage = sum > unit->HealthCurrent ? unit->HealthCurrent - 1.0f : sum;
        }
        // 7.
        if (unit->randDamage != 0.0f) unit->SubHealthUnitEnemy(unit->randDamage);
        // 8.
        setUnitEnemyArray(unit, false);
    }
}

// ---------------------------------------------------------------------------
// Slot lists.

bool gameEngine::slotHolds(const eng::Ref<UnitEnemy>& slot) {
    // A unit whose node is already due for destruction counts as gone, so its slot can be reused
    // before the reference itself becomes null.
    const UnitEnemy* u = slot.get();
    return u && !u->node().destroyRequested();
}

void gameEngine::forgetGoneUnits() {
    // Empties dead slots and pulls the bound back to just after the last live one. Units keep
    // their slots and gaps stay: with units in slots 0 and 2 and a bound of 4, the bound becomes
    // 3. The test is the bare reference, so a unit awaiting destruction is kept until it is really
    // gone.
    auto forget = [](auto& list, std::size_t& inUse) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < inUse; ++i) {
            if (list[i].get())
                last = i + 1;
            else
                list[i] = {};
        }
        inUse = last;
    };
    forget(arrayUnitEnemy, groundSlotsInUse);
    forget(arrayUnitEnemyAir, airSlotsInUse);
}

// isAir must agree with the unit's own isAir, because clearUnitEnemyArray() chooses the list by
// that field. There is no check for duplicates: a unit put in twice would take two slots and be
// counted twice.
void gameEngine::setUnitEnemyArray(eng::Ref<UnitEnemy> unitEnemyItem, bool isAir) {
    if (!unitEnemyItem) return;
    auto put = [&](auto& list, std::size_t& inUse) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!slotHolds(list[i])) {
                list[i] = unitEnemyItem;
                // The bound only grows here. Occupied slots must lie below it, since the counting
                // and blocking loops look no further.
                inUse = std::max(inUse, i + 1);
                return;
            }
        }
        // Full: the unit lives and acts but is not listed.
    };
    if (isAir)
        put(arrayUnitEnemyAir, airSlotsInUse);
    else
        put(arrayUnitEnemy, groundSlotsInUse);
}

void gameEngine::clearUnitEnemyArray(eng::Ref<UnitEnemy> unitEnemyItem) {
    const UnitEnemy* unit = unitEnemyItem.get();
    if (!unit) return;
    auto clear = [&](auto& list) {
        for (eng::Ref<UnitEnemy>& slot : list) {
            // Compared by identity, and only the first match is emptied. The bound is left as it
            // is; forgetGoneUnits() lowers it.
            if (slot.get() == unit) {
                slot = {};
                return;
            }
        }
    };
    if (unit->isAir)
        clear(arrayUnitEnemyAir);
    else
        clear(arrayUnitEnemy);
}

void gameEngine::setWeaponArray(eng::Ref<Weapon> weaponItem) {
    if (!weaponItem) return;
    // The first empty slot is taken. When the list is full the weapon is simply not listed.
    for (eng::Ref<Weapon>& slot : arrayWeapon) {
        if (!slot) {
            slot = weaponItem;
            return;
        }
    }
}

int gameEngine::getLengthArrayUnitEnemy() const {
    int n = 0;
    // A unit marked isRemove still counts until its node is due for destruction, so it can hold
    // back the end of the wave. Units that found the list full are not counted.
    for (std::size_t i = 0; i < groundSlotsInUse; ++i) n += slotHolds(arrayUnitEnemy[i]) ? 1 : 0;
    for (std::size_t i = 0; i < airSlotsInUse; ++i) n += slotHolds(arrayUnitEnemyAir[i]) ? 1 : 0;
    return n;
}

bool gameEngine::isCollisionUnits(int indexOfPath) {
    const LevelData* record = levelData.get();
    // A road without path data is reported as free, so its spawn counter keeps running.
    if (!record || indexOfPath < 0 || static_cast<std::size_t>(indexOfPath) >= record->PathMap.size()) return false;
    const auto& lanes = record->PathMap[static_cast<std::size_t>(indexOfPath)];
    eng::Random& random = runtime().service<eng::Random>();
    auto test = [&](const auto& list, const std::size_t& inUse) {
        for (std::size_t i = 0; i < inUse; ++i) {
            const eng::Ref<UnitEnemy>& slot = list[i];
            if (!slotHolds(slot)) continue;
            const UnitEnemy& u = *slot;
            if (u.isRemove) continue;
            // A lane is drawn afresh for each unit tested, so the answer is a sample: a unit near
            // the start of one lane may block on this tick and not on the next.
            const int lane = random.rangeInt(0, MAX_ALTERNATIVE_PATH);
            const std::vector<eng::Vec2>& points = lanes[static_cast<std::size_t>(lane)].PointsPath;
            if (points.empty()) continue;
            // Half the diagonal serves as the unit's radius. A unit 30 wide and 40 high has a
            // diagonal of 50, so it blocks while its centre is less than 25 from the lane's first
            // point.
            const float halfDiagonal = eng::sqrtf_exact(u.width * u.width + u.height * u.height) * 0.5f;
            if (eng::Vec2::distance(u.centerFloat, points.front()) < halfDiagonal) return true;
        }
        return false;
    };
    // Road 0 is the air road and is tested against air units only. The other roads are tested
    // against the whole ground list, whichever road a unit walks on.
    return indexOfPath == 0 ? test(arrayUnitEnemyAir, airSlotsInUse) : test(arrayUnitEnemy, groundSlotsInUse);
}

// ---------------------------------------------------------------------------
// Path arrows and road-entry cursors.

void gameEngine::drawPathUnits() {
    const LevelData* record = levelData.get();
    const Explosion* ex = explosion.get();
    if (!record || !ex || !ex->SpriteEffectPrefab) return;
    eng::Runtime& rt = runtime();

    // Arrows for the air road appear only if at least one wave uses it. Here w counts from 0, as
    // the path table does.
    bool airRoadUsed = false;
    for (int w = 0; w < CountWaves; ++w)
        if (record->GetTheWavesPath(w, 0) == 1) airRoadUsed = true;

    const int roads = static_cast<int>(record->PathMap.size()) < record->CountPathLevel
                          ? static_cast<int>(record->PathMap.size())
                          : record->CountPathLevel;
    for (int r = 0; r < roads; ++r) {
        if (r == 0 && !airRoadUsed) continue;
        const std::vector<eng::Vec2>& lane = record->PathMap[static_cast<std::size_t>(r)][0].PointsPath;
        // Every tenth point of the road's first lane gets an arrow. The b + 1 test guarantees the
        // neighbour needed for the direction, and also copes with an empty lane, where size() - 1
        // would wrap round.
        for (std::size_t b = 0; b + 1 < lane.size(); b += 10) {
            const eng::Vec2 d = (lane[b] - lane[b + 1]).normalized();
            const eng::Vec3 at{lane[b].x / scalePoints, lane[b].y / scalePoints, -1.0f};
            bool taken = false;
            // The scene is searched again for each point, so arrows placed earlier in this loop
            // count too. Roads that share a stretch therefore share its arrows instead of stacking
            // them.
            for (const eng::Node* other : rt.findAllByTag("SpriteEffect"))
                if (eng::Vec3::distance(other->position(), at) < 1.0f) {
                    taken = true;
                    break;
                }
            if (taken) continue;
            eng::Node& arrow = rt.instantiate(ex->SpriteEffectPrefab, at, eng::Quat::identity(), &node());
            if (SpriteEffect* effect = arrow.getComponent<SpriteEffect>()) {
                effect->isAnimate = false;
                effect->isRandomAngle = false;
                effect->imageName = r == 0 ? "cursor" : "cursor3";
                effect->duration = 0.0f;
                effect->durationFade = 3.0f;
            }
            arrow.setRotation(eng::Quat::fromEulerZ(GetAngel(d) * RAD_TO_DEG));
        }
    }
}

void gameEngine::clearPathUnits() {
    // This reaches each object tagged SpriteEffect that carries the component, not just the path
    // arrows, which were created with a duration of 0.
    for (eng::Node* n : runtime().findAllByTag("SpriteEffect"))
        if (SpriteEffect* effect = n->getComponent<SpriteEffect>()) effect->duration = 4.0f;
}

void gameEngine::drawCursor(int PathNumber) {
    if (!drawCursorPathPrefab) return;
    eng::Node& cursor = runtime().instantiate(drawCursorPathPrefab, {0.0f, 0.0f, 0.0f}, eng::Quat::identity(), &node());
    if (DrawCursorPath* c = cursor.getComponent<DrawCursorPath>()) c->PathNumber = PathNumber;
}

// ---------------------------------------------------------------------------
// Notices and the wave button.

void gameEngine::showAirRaid() {
    const LevelData* record = levelData.get();
    if (!record) return;
    int first = 0;
    // Waves are counted from 1 here, so CurrentWave must be at least 1 for the table index. The
    // wave being played is included in the search.
    for (int i = CurrentWave; i <= CountWaves; ++i) {
        if (record->GetTheWavesPath(i - 1, 0) == 1) {
            first = i;
            break;
        }
    }
    // With no air wave left the label is not touched at all, whereas a raid now or more than three
    // waves away empties it.
    if (first == 0) return;
    // With CurrentWave 4 and the next air wave at 6, d is 2 and the label reads "AIR raid in 2
    // waves".
    const int d = first - CurrentWave;
    // This protects the countdown text, and also an earlier raid notice, so a caller that wants a
    // fresh notice must empty the label first.
    if (battle::textOf(Label_Info).size() > 1) return;  // a longer text stays
    if (d >= 1 && d <= 3)
        battle::setText(Label_Info, d == 1 ? std::string("AIR raid in 1 wave") : "AIR raid in " + std::to_string(d) + " waves",
                        kAirRaidColor);
    else
        battle::setText(Label_Info, "");
}

void gameEngine::setButtonNextWave() {
    // The wave machine may ask for this on many ticks in a row, so only a real change reaches the
    // button and its sprite. It works only while statusButtonWave matches what is shown, so code
    // that sets the status directly must update both as well.
    if (statusButtonWave == STATUS_BUTTON_WAVE_IS_NEXT_WAVE) return;
    statusButtonWave = STATUS_BUTTON_WAVE_IS_NEXT_WAVE;
    if (BattleButton* b = button_Wave.get()) b->setEnabled(true);
    if (eng::AnimatedSprite* s = sprite_Wave.get()) s->setSprite("btn_wave");
}

void gameEngine::setButtonNextWaveNone() {
    // The counterpart of setButtonNextWave(), with the same dependence on the status being in step
    // with the button.
    if (statusButtonWave == STATUS_BUTTON_WAVE_IS_NONE) return;
    statusButtonWave = STATUS_BUTTON_WAVE_IS_NONE;
    if (BattleButton* b = button_Wave.get()) b->setEnabled(false);
    if (eng::AnimatedSprite* s = sprite_Wave.get()) s->setSprite("btn_wave_i");
}
