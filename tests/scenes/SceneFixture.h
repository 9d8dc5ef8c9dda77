#pragma once
// The game's menu scenes on the headless backend: a fresh data folder, the
// game's content registered, 60 frames a second, in-memory game services,
// and helpers to press objects, read the log and the analytics record.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/gameservices.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"
#include "tests/platform/callback_errors.h"
#include "tests/platform/services_temp_dir.h"

namespace scenetest {

// A random source whose integer draws are scripted (the rest as usual).
class ScriptedRandom : public eng::Random {
public:
    std::vector<int> ints;
    int rangeInt(int min, int maxExclusive) override {
        if (ints.empty()) return eng::Random::rangeInt(min, maxExclusive);
        const int v = ints.front();
        ints.erase(ints.begin());
        return v;
    }
};

// The object the stand-in battle scene holds, so a test sees it arrive.
inline constexpr const char* kBattleMarker = "StandInEngine";

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { startRun(); }
    void TearDown() override { endRun(); }

    // The run ends as the game closes; every callback of it ran to its end.
    void endRun() {
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        driver_.reset();
        rt_.reset();
    }

    // A new run on the same data folder.
    void startRun() {
        endRun();
        eng::HeadlessOptions options;
        options.dataDir = dir_.path();
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        rt_->setService(std::make_unique<eng::GameServices>(rt_->log(), std::filesystem::path()));
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 60);
        // The scenes around the battle; a test that needs a battle registers
        // the stand-in below, so none of them depends on the battle's own.
        content::registerFlowScenes(*rt_);
    }

    // A battle scene as small as it gets: a camera and one marker object.
    void registerStandInBattle(int level = 1) {
        rt_->registerScene("GameScene Level " + std::to_string(level), [](eng::Runtime& rt) {
            eng::Node& cam = rt.createNode("Main Camera");
            cam.setTag("MainCamera");
            cam.addComponent<eng::Camera>();
            rt.createNode(kBattleMarker).setTag("Engine");
        });
    }

    eng::HeadlessRuntime& rt() { return *rt_; }
    eng::HeadlessDriver& driver() { return *driver_; }
    eng::Input& input() { return rt_->service<eng::Input>(); }
    eng::HeadlessApplication& app() { return rt_->headless().application(); }
    eng::GameServices& services() { return rt_->service<eng::GameServices>(); }
    eng::Prefs& prefs() { return rt_->service<eng::Prefs>(); }
    void step(int frames = 1) { driver_->run(frames); }
    std::int64_t frame() const { return rt_->time().frameCount(); }
    const std::string& scene() const { return rt_->activeSceneName(); }

    void load(const std::string& name) { rt_->loadSceneNow(name); }

    DataManager& dataManager() {
        DataManager* dm = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        if (!dm) throw std::runtime_error("no DataManager");
        return *dm;
    }
    // The player data, made and signed in as the splash leaves it.
    DataManager& signedInDataManager() {
        DataManager& dm = dataManager();
        EXPECT_TRUE(driver_->runUntil([&] { return dm.isConnected(); }, 10));
        return dm;
    }

    eng::Node& node(const std::string& name) {
        eng::Node* n = rt_->findByName(name);
        if (!n) throw std::runtime_error("no object " + name);
        return *n;
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = node(name).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + name);
        return *c;
    }
    const std::string& shownSprite(const std::string& name) { return component<eng::Sprite>(name).spriteName(); }

    // The screen point of an object as its camera sees it.
    eng::Vec2 screenPoint(const std::string& name) {
        eng::Node& n = node(name);
        const eng::Camera* cam = n.getComponentInParent<eng::Camera>();
        if (!cam) cam = eng::Camera::main(*rt_);
        return cam->worldToScreenPoint(n.position()).xy();
    }
    // A mouse tap: down in one frame, up in the next.
    void tap(const std::string& name) {
        input().moveMouse(screenPoint(name));
        input().pressMouse(0);
        step();
        input().releaseMouse(0);
        step();
    }
    void releaseKey(eng::Key k) {
        input().pressKey(k);
        step();
        input().releaseKey(k);
        step();
    }

    std::vector<eng::AnalyticsRecord> events(const std::string& name) {
        std::vector<eng::AnalyticsRecord> out;
        for (auto& r : eng::readAnalyticsLog(dir_ / eng::Analytics::kFileName))
            if (r.type == "event" && r.name == name) out.push_back(r);
        return out;
    }

    // Steps until `name` is the active scene; the frames it took, or -1.
    int framesUntilScene(const std::string& name, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            step();
            if (scene() == name) return i;
        }
        return -1;
    }

    td_test::TempDir dir_;  // the data folder of every run of the test
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
};

}  // namespace scenetest
