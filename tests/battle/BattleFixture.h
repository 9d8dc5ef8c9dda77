#pragma once
// The battle scene of map 1 on the headless backend: the player data in a
// fresh data folder, the scene built as the game builds it, and helpers to
// run ticks (fixed steps alone), frames, and to make, place and read units.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>
#include <memory>
#include <stdexcept>
#include <string>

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
#include "platform/storage.h"
#include "tests/platform/services_temp_dir.h"
#include "playerdata/DataManager.h"

namespace battletest {

// The battle tests' random source, installed before the run starts (the
// runtime takes no new service once it has): it answers from scripts, then
// falls back to the real generator, and records every integer draw.
// Scripted: integers from `ints` or `intRule`, floats from `floats` (each
// clamped into the asked range). Recorded: `draws`, answered by `rule` (both
// kinds of integer range) when one is set.
class TestRandom : public eng::Random {
public:
    std::deque<int> ints;
    std::deque<float> floats;
    // When set, every integer draw answers this (clamped into the range).
    std::function<int(int, int)> intRule;

    struct Draw {
        int min = 0;
        int max = 0;  // as asked: excluded for rangeInt, included for rangeIntInclusive
        bool inclusive = false;
        int value = 0;
    };
    std::vector<Draw> draws;
    // Answers (min, max, inclusive); clamped into the range.
    std::function<int(int, int, bool)> rule;

    // As a new source: no scripts, rules or records, the default seed.
    void reset() {
        ints.clear();
        floats.clear();
        intRule = nullptr;
        draws.clear();
        rule = nullptr;
        setSeed(kDefaultSeed);
    }

    int rangeInt(int min, int maxExclusive) override { return answer(min, maxExclusive, false); }
    int rangeIntInclusive(int min, int max) override { return answer(min, max, true); }
    float rangeFloat(float a, float b) override {
        if (floats.empty()) return eng::Random::rangeFloat(a, b);
        const float v = floats.front();
        floats.pop_front();
        const float lo = a < b ? a : b, hi = a < b ? b : a;
        return v < lo ? lo : (v > hi ? hi : v);
    }

private:
    int answer(int min, int max, bool inclusive) {
        const int top = inclusive ? max : max - 1;
        int v;
        if (rule) {
            v = rule(min, max, inclusive);
        } else if (!inclusive && intRule) {
            v = intRule(min, max);
        } else if (!inclusive && !ints.empty()) {
            v = ints.front();
            ints.pop_front();
        } else {
            v = inclusive ? eng::Random::rangeIntInclusive(min, max) : eng::Random::rangeInt(min, max);
        }
        if (top < min)
            v = min;
        else
            v = v < min ? min : (v > top ? top : v);
        draws.push_back({min, max, inclusive, v});
        return v;
    }
};
using ScriptedRandom = TestRandom;

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<td_test::TempDir>();
        rt_ = std::make_unique<eng::HeadlessRuntime>();
        random_ = &static_cast<TestRandom&>(rt_->setService<eng::Random>(std::make_unique<TestRandom>()));
        rt_->setService(std::make_unique<eng::Storage>(rt_->log(), dir_->path()));
        content::registerGameContent(*rt_);
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 60);
        dm_ = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        ASSERT_NE(dm_, nullptr);
        dm_->currentlevel = 1;
    }
    void TearDown() override {
        driver_.reset();
        rt_.reset();
        dir_.reset();
    }

    // The test's random source, as new (before load, so every draw is its).
    TestRandom& scriptRandom() {
        random_->reset();
        return *random_;
    }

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
    TestRandom* random_ = nullptr;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    DataManager* dm_ = nullptr;
    gameEngine* engine_ = nullptr;
    LevelData* record_ = nullptr;
};

}  // namespace battletest
