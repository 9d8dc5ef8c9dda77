#pragma once
// A battle of map 1 on the headless backend, kept for many inputs of a fuzz
// target: the stored records and the grid are applied to it as a continued
// battle would apply them, and then it plays a few frames, so the values
// read reach the arithmetic that uses them (the sanitizers watch).
//
// The player data lives in a fresh folder under /dev/shm (or the system's
// temporary folder), removed at exit. The battle is built again after
// `kInputsPerBattle` inputs, and whenever a target asks (after an input
// changed the controller's own state).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "battle/Tower.h"
#include "battle/gameEngine.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "playerdata/DataManager.h"

namespace fuzzsupport {

// A fresh folder for a target's files, removed at exit.
std::filesystem::path scratchFolder(const char* stem);

// A headless run on `folder` with a short log and no gathered frames: the
// targets read what the game kept, never what it showed.
eng::HeadlessOptions quietRun(const std::filesystem::path& folder);

class FuzzBattle {
public:
    static constexpr int kInputsPerBattle = 2000;

    // The battle of the process (built on first use).
    static FuzzBattle& get();

    eng::Runtime& runtime() { return *rt_; }
    gameEngine& engine() { return *engine_; }
    DataManager& dataManager() { return *dm_; }

    // Counts one input; builds the battle again when it has served its
    // share or `fresh` is asked.
    void beginInput(bool fresh = false);
    // Puts the battle's own player record back, as it was when the battle
    // was built (after an input applied another one).
    void restorePlayerRecord();
    // Plays `frames` frames at fast speed, the battle running (not paused).
    void play(int frames);
    // Presses the tower panel's upgrade, then its boost, on `tower` as a
    // player does once the tower is free, each followed by the tower's own
    // ticks through the upgrade timer, the boost's recharge and the boost
    // to its end (each bounded by the longest the game runs it), so what a
    // record left in the tower reaches the arithmetic of both; twice.
    void pressUpgradeAndBoost(eng::Ref<Tower> tower);
    // Destroys what the input made (units, towers, projectiles and effects
    // go with the next frame).
    void destroy(eng::Node& node);
    // Units and towers standing: what the input added on top of the fixed
    // battle is taken away again by the caller.
    int unitCount();
    int towerCount();

    // The text of a record the live battle writes now, as a saved battle
    // holds it: the player record, the first unit's and the first tower's.
    std::string playerRecordText();
    std::string unitRecordText();
    std::string towerRecordText();

private:
    FuzzBattle();
    void build();

    std::filesystem::path folder_;
    std::unique_ptr<eng::Runtime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    DataManager* dm_ = nullptr;
    gameEngine* engine_ = nullptr;
    int served_ = 0;
    std::string playerRecord_;  // as built
};

}  // namespace fuzzsupport
