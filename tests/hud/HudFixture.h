#pragma once
// A small headless HUD scene: a camera at z = -10 looking along +z, one
// button (sprite 2 x 1 units, collider added by the button itself) at the
// origin, the player-data object on a temporary data folder, and a target
// that records every message it answers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/PlayerDataTemplate.h"
#include "hud/SpriteButton.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"
#include "tests/platform/callback_errors.h"

namespace hudtest {

inline std::filesystem::path makeTempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// One message as the target saw it.
struct Received {
    std::string name;
    std::int64_t frame = 0;
    eng::Node* arg = nullptr;          // the object passed, for the "Ex" messages
    std::size_t pressedSoundsSoFar = 0;
};

// Answers the four messages the test buttons send; an optional hook runs
// inside the release handler (a handler that deactivates its button, or
// turns sound off, or renames the pictures).
class Recorder : public eng::Component {
public:
    std::vector<Received> got;
    std::function<void()> onClick;

    void Click() { record("Click", nullptr); if (onClick) onClick(); }
    void ClickEx(eng::NodeRef n) { record("ClickEx", n.get()); }
    void Hold() { record("Hold", nullptr); }
    void HoldEx(eng::NodeRef n) { record("HoldEx", n.get()); }
    ENG_MESSAGES(ENG_ON(Recorder, Click), ENG_ON(Recorder, ClickEx), ENG_ON(Recorder, Hold), ENG_ON(Recorder, HoldEx))

    int count(const std::string& name) const {
        int n = 0;
        for (const Received& r : got) n += r.name == name ? 1 : 0;
        return n;
    }
    // Names received in one frame, in order.
    std::vector<std::string> inFrame(std::int64_t frame) const {
        std::vector<std::string> out;
        for (const Received& r : got)
            if (r.frame == frame) out.push_back(r.name);
        return out;
    }

private:
    void record(const char* name, eng::Node* arg) {
        got.push_back({name, time().frameCount(), arg, runtime().service<eng::HeadlessBackend>().audio().playCount("pressed")});
    }
};

class HudTest : public ::testing::Test {
protected:
    // Screen points (the screen is 1024 x 768; the camera shows 5 units above
    // and below its centre, so the button spans about 150 x 77 pixels).
    static constexpr eng::Vec2 kOnButton{512.0f, 384.0f};
    static constexpr eng::Vec2 kOffButton{900.0f, 384.0f};
    // The camera sits at z = -10; the button's collider is 0.2 deep around
    // z = 0, so its front face is hit at distance 9.9.
    static constexpr float kCameraZ = -10.0f;
    static constexpr float kButtonFrontZ = -0.1f;

    void SetUp() override {
        dir_ = makeTempDir("hud");
        eng::HeadlessOptions options;
        options.dataDir = dir_;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_);
        collection_ = std::make_shared<eng::SpriteCollection>(
            "hud", std::vector<eng::SpriteDefinition>{{"button_down", {2, 1}},
                                                      {"button_up", {2, 1}},
                                                      {"button_pressed", {2, 1}},
                                                      {"sound_on_up", {2, 1}},
                                                      {"sound_off_up", {2, 1}}});
    }
    void TearDown() override {
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        driver_.reset();
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A fresh run on a fresh data folder (for tables of whole scenarios).
    void restart() {
        TearDown();
        target_ = nullptr;
        button_ = nullptr;
        SetUp();
    }

    eng::Runtime& rt() { return *rt_; }
    eng::Input& input() { return rt_->service<eng::Input>(); }
    eng::HeadlessAudio& audio() { return rt_->headless().audio(); }
    void step(int frames = 1) { driver_->run(frames); }
    std::int64_t frame() const { return rt_->time().frameCount(); }

    DataManager& makeDataManager() {
        DataManager* dm = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        if (!dm) throw std::runtime_error("no DataManager");
        return *dm;
    }

    eng::Camera& makeCamera(const char* tag = "MainCamera") {
        eng::Node& n = rt_->createNode("Camera");
        n.setTag(tag);
        n.setLocalPosition({0.0f, 0.0f, kCameraZ});
        return n.addComponent<eng::Camera>();
    }

    // The whole fixture: player data, camera, target and one button whose
    // messages all go to the target, with the three sounds set. The first
    // frame is run, so the button is set up.
    void makeScene() {
        makeDataManager();
        makeCamera();
        target_ = &rt_->createNode("Target").addComponent<Recorder>();
        button_ = &makeButton("Button", {0.0f, 0.0f, 0.0f});
        step();
        audio().clearPlays();
    }

    SpriteButton& makeButton(const char* name, eng::Vec3 position) {
        eng::Node& n = rt_->createNode(name);
        n.setLocalPosition(position);
        n.addComponent<eng::Sprite>(collection_, "button_up");
        auto& b = n.addComponent<SpriteButton>();
        b.buttonPressedSprite = "button_pressed";
        b.buttonDownSound = eng::makeClip("down", 0.1f);
        b.buttonUpSound = eng::makeClip("up", 0.1f);
        b.buttonPressedSound = eng::makeClip("pressed", 0.1f);
        if (target_) b.targetObject = target_->node();
        b.messageName = "Click";
        b.messageNameEx = "ClickEx";
        b.messageNameDown = "Hold";
        b.messageNameDownEx = "HoldEx";
        return b;
    }

    // A flat collider standing in front of the button, `inFront` units
    // nearer the camera than the button's front face.
    eng::Node& makeBlocker(float inFront) {
        eng::Node& n = rt_->createNode("Blocker");
        n.setLocalPosition({0.0f, 0.0f, kButtonFrontZ - inFront});
        n.addComponent<eng::BoxCollider>(eng::Vec3{4.0f, 4.0f, 0.0f});
        return n;
    }

    const std::string& shown() const { return button_->sprite->spriteName(); }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const eng::AudioPlay& p : rt_->headless().audio().plays()) out.push_back(p.clip);
        return out;
    }

    // A tap with the mouse: down in one frame, up in the next.
    void tap(eng::Vec2 at) {
        input().moveMouse(at);
        input().pressMouse(0);
        step();
        input().releaseMouse(0);
        step();
    }

    std::filesystem::path dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    std::shared_ptr<eng::SpriteCollection> collection_;
    Recorder* target_ = nullptr;
    SpriteButton* button_ = nullptr;
};

}  // namespace hudtest
