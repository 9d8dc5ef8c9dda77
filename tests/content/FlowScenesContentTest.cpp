// What the menu scenes must hold for their controllers: the objects looked
// up by name and tag, and buttons whose every message has a receiver.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "hud/SpriteButton.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "tests/platform/services_temp_dir.h"

namespace {

// Loads menu scenes into a headless runtime and checks what they contain, with no frame run in
// between. Each test calls build() first and then looks objects up in the scene just loaded, so
// what it sees is the authored state. The checks are of two kinds: that named or tagged objects
// exist with the expected components and values, and that the messages of the buttons find a
// handler on their target.
class FlowScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        content::registerGameContent(rt_);
    }
    // Builds a scene without running a frame: every object as authored,
    // active or not.
    void build(const std::string& name) { rt_.loadSceneNow(name); }
    eng::Node* find(const std::string& name) { return rt_.findByName(name); }

    // Called while rt_ is still being initialised, so it is static and takes the folder as an
    // argument.
    static eng::HeadlessOptions inFolder(const std::filesystem::path& dir) {
        eng::HeadlessOptions o;
        o.dataDir = dir;
        return o;
    }

    // Must stay declared before rt_: members are initialised in declaration order and rt_ takes
    // its data folder from dir_.path(). Destruction runs in reverse, so the runtime goes before
    // the folder object.
    td_test::TempDir dir_;
    eng::HeadlessRuntime rt_{inFolder(dir_.path())};
};

// Every message a button sends names a handler of a component on its target.
void expectEveryButtonAnswered(eng::Runtime& rt, const std::string& scene) {
    int buttons = 0;
    // Menu buttons are untagged, but for the about panel.
    std::vector<eng::Node*> objects = rt.findAllByTag("Untagged");
    for (eng::Node* n : rt.findAllByTag("About")) objects.push_back(n);
    for (eng::Node* n : objects) {
        for (SpriteButton* b : n->getComponents<SpriteButton>()) {
            ++buttons;
            SCOPED_TRACE(scene + ": " + n->name());
            // Stops the check of this scene here, since the target is dereferenced below. ASSERT
            // only returns from this helper, so the caller still goes on to its next scene.
            ASSERT_TRUE(b->targetObject) << "no target";
            // All four names are optional on their own; an empty one is skipped, a filled one
            // needs a handler.
            for (const std::string* m : {&b->messageName, &b->messageNameEx, &b->messageNameDown, &b->messageNameDownEx}) {
                if (m->empty()) continue;
                bool answered = false;
                // One answering component on the target is enough. A component may have no message
                // table, hence the null test before the lookup.
                for (const auto& c : b->targetObject->components())
                    if (const eng::MessageTable* t = c->messages(); t && t->find(*m)) answered = true;
                EXPECT_TRUE(answered) << "no handler for " << *m;
            }
            // The two Down messages do not count here: a button with only messageNameDown set
            // fails even when that message has a handler.
            EXPECT_FALSE(b->messageName.empty() && b->messageNameEx.empty()) << "a button that sends nothing";
        }
    }
    // Without this, a scene in which no button was found would pass with nothing checked.
    EXPECT_GT(buttons, 0) << scene;
}

TEST_F(FlowScenesTest, EveryButtonOfEveryMenuSceneReachesAHandler) {
    for (const char* scene : {"MenuScene", "LevelScene"}) {
        build(scene);
        expectEveryButtonAnswered(rt_, scene);
    }
}

TEST_F(FlowScenesTest, TheSplashAndTheLoadingScreenHoldWhatTheirControllersLookUp) {
    build(content::kFirstScene);
    ASSERT_NE(find("BG"), nullptr);
    // A negative id means the collection lacks that name; zero counts as found.
    EXPECT_GE(find("BG")->getComponent<eng::Sprite>()->idOf("Main-hd"), 0);
    EXPECT_NE(eng::Camera::main(rt_), nullptr);

    build("LoadScene");
    for (const char* name : {"labelProgress", "labelInfo"}) {
        ASSERT_NE(find(name), nullptr) << name;
        EXPECT_NE(find(name)->getComponent<eng::TextMesh>(), nullptr) << name;
    }
    EXPECT_NE(find("BG")->getComponent<eng::Sprite>(), nullptr);
    EXPECT_NE(eng::Camera::main(rt_), nullptr);

    build("VornAdsShow");
    EXPECT_NE(find("VornAdsShow"), nullptr);
}

TEST_F(FlowScenesTest, TheMainMenuHoldsItsPanelsTogglesAndMusic) {
    build("MenuScene");
    for (const char* name : {"Ring", "BG", "PlateRing", "OptionsMenu", "OptionsCloud", "Sound_Button", "Music_Button"})
        EXPECT_NE(find(name), nullptr) << name;
    ASSERT_NE(rt_.findByTag("About"), nullptr);
    EXPECT_EQ(rt_.findByTag("About")->position().z, 1.0f);
    // The panels rest below their shown place by no more than 20.8 units, or
    // a slide would never bring them up.
    for (const char* panel : {"OptionsMenu", "OptionsCloud"}) {
        const float y = find(panel)->localPosition().y;
        // The accepted range includes -20.8 and excludes 0, so a panel authored at its shown place
        // fails too.
        EXPECT_LT(y, 0.0f) << panel;
        EXPECT_GE(y, -20.8f) << panel;
    }
    const eng::Camera* camera = eng::Camera::main(rt_);
    ASSERT_NE(camera, nullptr);
    const auto sources = camera->node().getComponents<eng::AudioSource>();
    // Fixes the count before sources[1] is indexed. The order of the components matters: the
    // second source is the one that must have a clip and loop.
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources[1]->clip());
    EXPECT_TRUE(sources[1]->loop());
    // Each toggle's collection has both states, pressed and at rest.
    const auto has = [&](const char* object, std::initializer_list<const char*> names) {
        // Looks only at whether the names exist in the object's sprite collection, not at which
        // picture is currently set.
        const eng::Sprite* s = find(object)->getComponent<eng::Sprite>();
        for (const char* n : names) EXPECT_GE(s->idOf(n), 0) << object << " " << n;
    };
    has("Music_Button", {"music_on_but", "music_on_but_press", "music_off_but", "music_off_but_press"});
    has("Sound_Button", {"sound_on_but", "sound_on_but_press", "sound_off_but", "sound_off_but_press"});
    has("GPS_Button", {"btnQualityHD", "btnQualityHD_press", "btnQualitySD", "btnQualitySD_press"});
}

TEST_F(FlowScenesTest, TheLevelSelectHoldsTwentyOneIconsEighteenUnitsApartWithTheirAwards) {
    build("LevelScene");
    eng::Node* list = find("LevelList");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->parent(), nullptr);
    // Unit scale and no rotation on the parent keep the 18-unit spacing below from being stretched
    // or turned by it.
    EXPECT_EQ(list->parent()->localScale(), (eng::Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(list->parent()->localRotation(), eng::Quat::identity());
    for (int level = 1; level <= 21; ++level) {
        char name[32];
        SCOPED_TRACE(level);
        // Levels count from 1 and are padded to two digits: level 3 is "Level03_Button" and must
        // sit at x = 18 * (3 - 1) = 36, level 21 at 360.
        std::snprintf(name, sizeof name, "Level%02d_Button", level);
        eng::Node* icon = find(name);
        ASSERT_NE(icon, nullptr);
        // Being a direct child makes the local x below an offset from the list itself.
        EXPECT_EQ(icon->parent(), list);
        EXPECT_EQ(icon->localPosition().x, 18.0f * static_cast<float>(level - 1));
        EXPECT_NE(icon->getComponent<eng::BoxCollider>(), nullptr);
        std::snprintf(name, sizeof name, "SpriteIcon%02d", level);
        ASSERT_NE(find(name), nullptr);
        EXPECT_GE(find(name)->getComponent<eng::Sprite>()->idOf("map_border"), 0);
        EXPECT_GE(find(name)->getComponent<eng::Sprite>()->idOf("lock_icon"), 0);
        for (const char* d : {"Easy", "Medium", "Hard"}) {
            // The buffer is reused for each name; the longest, such as "SpriteAward21_Medium",
            // takes 20 characters and the terminator, within the 32 available.
            std::snprintf(name, sizeof name, "SpriteAward%02d_%s", level, d);
            ASSERT_NE(find(name), nullptr) << name;
            EXPECT_EQ(find(name)->getComponentsInChildren<eng::TextMesh>().size(), 2u) << name;
        }
    }
    for (const char* name : {"Easy_Button", "Medium_Button", "Hard_Button", "Continue_Button", "Play_Button",
                             "LeaderBoard_Button", "Achievements_Button", "Exit_Button", "BG"})
        EXPECT_NE(find(name), nullptr) << name;
    // The code sets these pictures; the buttons swap none of their own.
    for (const char* name : {"Easy_Button", "Medium_Button", "Hard_Button", "Continue_Button"}) {
        const SpriteButton* b = find(name)->getComponent<SpriteButton>();
        // A single filled picture name among the three is enough to fail.
        EXPECT_TRUE(b->buttonDownSprite.empty() && b->buttonUpSprite.empty() && b->buttonPressedSprite.empty()) << name;
    }
    const eng::Camera* camera = eng::Camera::main(rt_);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->node().getComponents<eng::AudioSource>().size(), 2u);  // the music is stopped only then
}

}  // namespace
