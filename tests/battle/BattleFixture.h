#pragma once
// The battle scene of map 1 on the headless backend: the player data in a
// fresh data folder, the scene built as the game builds it, and helpers to
// run ticks (fixed steps alone), frames, and to make, place and read units.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleHud.h"
#include "battle/Explosion.h"
#include "battle/LevelData.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "tests/platform/callback_errors.h"
#include "tests/platform/services_temp_dir.h"
#include "playerdata/DataManager.h"

namespace battletest {

// A random source that answers from scripts, then falls back to the real
// generator: integers from `ints`, floats from `floats` (each clamped into
// the asked range).
class ScriptedRandom : public eng::Random {
public:
    std::deque<int> ints;
    std::deque<float> floats;
    // When set, every integer draw answers this (clamped into the range).
    std::function<int(int, int)> intRule;

    int rangeInt(int min, int maxExclusive) override {
        int v;
        if (intRule) {
            v = intRule(min, maxExclusive);
        } else if (!ints.empty()) {
            v = ints.front();
            ints.pop_front();
        } else {
            return eng::Random::rangeInt(min, maxExclusive);
        }
        if (maxExclusive <= min) return min;
        return v < min ? min : (v >= maxExclusive ? maxExclusive - 1 : v);
    }
    float rangeFloat(float a, float b) override {
        if (floats.empty()) return eng::Random::rangeFloat(a, b);
        const float v = floats.front();
        floats.pop_front();
        const float lo = a < b ? a : b, hi = a < b ? b : a;
        return v < lo ? lo : (v > hi ? hi : v);
    }
};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<td_test::TempDir>();
        eng::HeadlessOptions options;
        options.dataDir = dir_->path();
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        // The random source is installed before anything else exists, as
        // services are; with nothing scripted it answers as the game's own.
        random_ = dynamic_cast<ScriptedRandom*>(&rt_->setService<eng::Random>(makeRandom()));
        ASSERT_NE(random_, nullptr);
        content::registerGameContent(*rt_);
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 60);
        dm_ = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        ASSERT_NE(dm_, nullptr);
        dm_->currentlevel = 1;
    }
    void TearDown() override {
        // Every callback of the battle ran to its end.
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        driver_.reset();
        rt_.reset();
        dir_.reset();
    }

    // The random source the fixture installed, to script (before load, so
    // every draw of the battle is its).
    ScriptedRandom& scriptRandom() { return *random_; }
    // The source the fixture installs; a fixture that records draws makes its own.
    virtual std::unique_ptr<ScriptedRandom> makeRandom() { return std::make_unique<ScriptedRandom>(); }

    // Builds map 1's battle and runs its first frame (the start-up).
    void load(std::uint64_t seed = 7) {
        rt_->service<eng::Random>().setSeed(seed);
        rt_->loadSceneNow(content::battle::battleSceneName(1));
        driver_->step();
        eng::Node* e = rt_->findByTag("Engine");
        ASSERT_NE(e, nullptr);
        engine_ = e->getComponent<gameEngine>();
        record_ = e->getComponent<LevelData>();
        ASSERT_NE(engine_, nullptr);
        ASSERT_TRUE(engine_->isInitEngine);
    }

    // One tick: a fixed step alone (nothing moves).
    void ticks(int n = 1) {
        for (int i = 0; i < n; ++i) driver_->fixedStepOnly();
    }
    // Whole frames (fixed steps as game time owes, then the frame).
    void frames(int n = 1) { driver_->run(n); }
    // Frames without fixed steps: units move, the wave machine stands.
    void framesOnly(int n = 1) {
        for (int i = 0; i < n; ++i) driver_->frameWithoutFixedSteps();
    }

    // A unit made as the spawner makes it, listed as the spawner lists it.
    UnitEnemy& spawn(int type, int road = 1, int lane = 0) {
        UnitEnemy* u = engine().createUnitEnemy(type, road, lane);
        if (!u) throw std::runtime_error("no unit");
        engine().setUnitEnemyArray(u, gameEngine::isAirType(type));
        return *u;
    }

    // Starts the first wave as the wave button does, and lets its tick run.
    void startFirstWave() {
        engine().ButtonClick_WAVE();
        ticks();
    }

    // Runs ticks until `done` holds (tested before each); false when not
    // within `max`.
    bool ticksUntil(const std::function<bool()>& done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            ticks();
        }
        return done();
    }

    std::string text(const char* name) {
        eng::Node* n = rt_->findByName(name);
        const eng::TextMesh* t = n ? n->getComponent<eng::TextMesh>() : nullptr;
        return t ? t->text() : std::string("<none>");
    }

    const std::filesystem::path& dataDir() const { return dir_->path(); }
    eng::HeadlessRuntime& rt() { return *rt_; }
    eng::HeadlessDriver& driver() { return *driver_; }
    DataManager& dm() { return *dm_; }
    gameEngine& engine() { return *engine_; }
    LevelData& record() { return *record_; }
    eng::HeadlessAudio& audio() { return rt_->headless().audio(); }
    BattleHudLayout& layout() { return *engine_->autoResizePanel; }

private:
    std::unique_ptr<td_test::TempDir> dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    ScriptedRandom* random_ = nullptr;
    DataManager* dm_ = nullptr;
    gameEngine* engine_ = nullptr;
    LevelData* record_ = nullptr;
};

}  // namespace battletest
