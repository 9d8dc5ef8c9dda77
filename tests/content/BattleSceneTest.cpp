// The battle scene of map 1 as the content builds it: the objects, tags,
// colliders, button messages and templates the battle's code relies on.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/DrawCursorPath.h"
#include "battle/Explosion.h"
#include "battle/LevelData.h"
#include "battle/SoundExplosion.h"
#include "battle/SpriteEffect.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "content/battle/BattleScene.h"
#include "content/battle/BattleTemplates.h"
#include "hud/AutoResizePanel.h"
#include "hud/SpriteButton.h"
#include "levels/LevelTables.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/sprites.h"
#include "platform/headless.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "playerdata/DataManager.h"
#include "tests/platform/services_temp_dir.h"

namespace {

// Builds the scene of map 1 in a new runtime for each test. No frame is stepped, so the tests see
// the objects as the builder leaves them, before the controller has changed anything.
class BattleSceneContent : public ::testing::Test {
protected:
    void SetUp() override { content::battle::buildBattleScene(rt, 1); }
    // Looks up all nodes of that name instead of the first, because a duplicate would make a
    // lookup by name ambiguous. A wrong count is reported without ending the test; the result is
    // the first match, or null if there is none.
    eng::Node* named(const char* name) {
        const auto all = rt.findAllByName(name);
        EXPECT_EQ(all.size(), 1u) << name << " must be there exactly once";
        return all.empty() ? nullptr : all.front();
    }
    eng::HeadlessRuntime rt;
};

}  // namespace

TEST_F(BattleSceneContent, TheEngineObjectCarriesTheBattle) {
    EXPECT_EQ(content::battle::battleSceneName(1), "GameScene Level 1");
    // There must be exactly one, since code that finds the controller by this tag takes a single
    // node.
    const auto engines = rt.findAllByTag("Engine");
    ASSERT_EQ(engines.size(), 1u);
    eng::Node& e = *engines.front();
    EXPECT_EQ(e.position(), (eng::Vec3{0, 0, 0}));
    ASSERT_NE(e.getComponent<gameEngine>(), nullptr);
    ASSERT_NE(e.getComponent<LevelData>(), nullptr);
    ASSERT_NE(findLevelTable(e), nullptr);
    // An empty grid would mean that the table is attached but carries no map.
    EXPECT_FALSE(findLevelTable(e)->bytesGrid.empty());
    ASSERT_NE(e.getComponent<Explosion>(), nullptr);
    const gameEngine& g = *e.getComponent<gameEngine>();
    // The templates are references set by the content. The player-data one matters at start-up:
    // with neither an object nor a template the controller logs an error and stays idle.
    EXPECT_TRUE(g.unitEnemyPrefab && g.drawCursorPathPrefab && g.DataManagerPrefab);
    // The list holds pointers to the controller's own fields, so what is tested is what the
    // builder assigned to them.
    for (const eng::AudioClipRef* c : {&g.SOUND_TIMEOUT, &g.SOUND_TIMEOUT_END, &g.VOICE_NEXT_WAVE, &g.MUSIC_CLIP,
                                       &g.MUSIC_FINAL, &g.SOUND_SHOW_SETTINGS, &g.SOUND_BLOOD_07})
        EXPECT_TRUE(*c);
    const Explosion& x = *e.getComponent<Explosion>();
    EXPECT_TRUE(x.SpriteEffectPrefab && x.ExplosionMissilePrefab && x.ExplosionHowitzerPrefab &&
                x.ExplosionUnitPrefab && x.ExplosionSmokePrefab);
    EXPECT_FALSE(x.BloodDecalPrefabs.empty());
}

TEST_F(BattleSceneContent, CamerasAndTheHud) {
    eng::Camera* main = eng::Camera::main(rt);
    ASSERT_NE(main, nullptr);
    // Half the height of the view: 24 up and 24 down make 48, the map height that the camera clamp
    // works with, so the whole height is in sight.
    EXPECT_EQ(main->orthographicSize(), 24.0f);
    eng::Node* hud = rt.findByTag("PanelCamera");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->getComponent<eng::Camera>(), nullptr);
    EXPECT_NE(hud->getComponent<AutoResizePanel>(), nullptr);
    // The controller takes these four by position, as sound, voice, music and tower, so both their
    // number and their order matter.
    EXPECT_EQ(hud->getComponents<eng::AudioSource>().size(), 4u);
    ASSERT_NE(rt.findByTag("MapGrid"), nullptr);
    EXPECT_EQ(rt.findByName("Panels"), nullptr) << "the HUD is authored in the scene";

    // Every HUD object the layout and the controller find by name, with its part.
    const char* sprites[] = {"RightBackground", "Plate", "progressUpgrade", "progressUpgradeBorder", "SettingPanel",
                             "downBorder", "UpPanel"};
    // The lookup also checks that the name is unique; the component check then makes sure the node
    // is of the right kind and not just named so.
    for (const char* s : sprites) ASSERT_NE(named(s)->getComponent<eng::Sprite>(), nullptr) << s;
    const char* texts[] = {"labelTowerInfo", "labelTowerName", "labelSale", "labelUpgrade", "labelActivate",
                           "labelNearest", "labelStrong", "labelWeak", "labelGetMoney", "labelGetHealth",
                           "labelResumeGame", "labelRestartLevel", "labelMusic", "labelSound", "labelExitGame",
                           "labelExitGameSave", "label_MachineGun", "label_RocketLauncher", "label_Nitrogen",
                           "label_Lightning", "label_Flamethrower", "label_Howitzer", "Label_Health", "Label_Info",
                           "Label_Money", "Label_Wave", "Label_Time"};
    for (const char* t : texts) ASSERT_NE(named(t)->getComponent<eng::TextMesh>(), nullptr) << t;
    // These panels carry the same tag as the buttons checked below, along with a collider.
    for (const char* c : {"ColliderRightPanel", "ColliderDownPanel", "ColliderUpPanel"}) {
        eng::Node* n = named(c);
        ASSERT_NE(n->getComponent<eng::BoxCollider>(), nullptr);
        EXPECT_EQ(n->tag(), "CollisionPanel");
    }
    EXPECT_NE(named("Button_Options")->getComponent<eng::AnimatedSprite>(), nullptr);
    EXPECT_NE(named("Button_Wave")->getComponent<eng::AnimatedSprite>(), nullptr);

    // Each button sends its handler; the build buttons while held.
    struct Button {
        const char* name;
        const char* message;
        // Chooses which of the button's two message fields must hold the handler: messageNameDown
        // if true, messageName if false.
        bool held;
    };
    // Button_Options and ButtonResumeGame send the same message on purpose: the handler is a
    // toggle, so resuming is closing the settings panel. Only the six tower buttons use the held
    // form.
    const Button buttons[] = {
        {"Button_Options", "ButtonClick_OPTIONS", false},   {"ButtonResumeGame", "ButtonClick_OPTIONS", false},
        {"Button_Pause", "ButtonClick_PAUSE", false},       {"Button_Speed", "ButtonClick_SPEED", false},
        {"Button_Wave", "ButtonClick_WAVE", false},         {"Music_Button", "ButtonClick_Music", false},
        {"Sound_Button", "ButtonClick_Sound", false},       {"ButtonExitGame", "ButtonClick_ExitGame", false},
        {"ButtonRestartLevel", "ButtonClick_RestartLevel", false},
        {"ButtonExitGameSave", "ButtonClick_ExitGameSave", false},
        {"ButtonGetMoney", "ButtonClick_GetMoney", false},  {"ButtonGetHealth", "ButtonClick_GetHealth", false},
        {"Button_Sale", "ButtonClick_Sale", false},         {"Button_Upgrade", "ButtonClick_Upgrade", false},
        {"Button_Activate", "ButtonClick_Activate", false}, {"Button_Nearest", "ButtonClick_Nearest", false},
        {"Button_Strong", "ButtonClick_Strong", false},     {"Button_Weak", "ButtonClick_Weak", false},
        {"Button_MachineGun", "ButtonClick_TOWER_MACHINE_GUN", true},
        {"Button_RocketLauncher", "ButtonClick_TOWER_ROCKET_LAUNCHER", true},
        {"Button_Nitrogen", "ButtonClick_TOWER_NITROGEN", true},
        {"Button_Lightning", "ButtonClick_TOWER_LIGHTNING", true},
        {"Button_Flamethrower", "ButtonClick_TOWER_FLAMETHROWER", true},
        {"Button_Howitzer", "ButtonClick_TOWER_HOWITZER", true},
    };
    // A controller outside any scene is enough here, as only its message table is read.
    const gameEngine probe;
    for (const Button& b : buttons) {
        eng::Node* n = named(b.name);
        const SpriteButton* button = n->getComponent<SpriteButton>();
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(b.held ? button->messageNameDown : button->messageName, b.message) << b.name;
        // Messages are matched by their text, so the compiler cannot catch a misspelt or renamed
        // handler. This lookup ties each button's string to an entry in the controller's table.
        EXPECT_NE(probe.messages()->find(b.message), nullptr) << b.message << " is a handler of the controller";
        EXPECT_NE(n->getComponent<eng::BoxCollider>(), nullptr) << b.name;
        EXPECT_EQ(n->tag(), "CollisionPanel") << b.name;
    }
    // The pictures the controller sets are not swapped by the button.
    for (const char* name : {"Button_Options", "Button_Speed", "Button_Pause", "Button_Wave", "Button_Howitzer"})
        EXPECT_TRUE(named(name)->getComponent<SpriteButton>()->buttonUpSprite.empty()) << name;
}

// Creates one copy of each template and inspects the copy, which is what the battle gets when it
// spawns a unit, a cursor or an effect.
TEST_F(BattleSceneContent, TheTemplatesCarryTheirPartsAndTags) {
    eng::Node& unit = rt.instantiate(content::battle::unitTemplate(), {0, 0, 0});
    EXPECT_EQ(unit.tag(), "UnitEnemy");
    ASSERT_NE(unit.getComponent<UnitEnemy>(), nullptr);
    // The sound, the health bar and the animated picture are searched for through the children, so
    // they may move within the unit's hierarchy without breaking this test.
    EXPECT_NE(unit.getComponentInChildren<SoundExplosion>(), nullptr);
    EXPECT_NE(unit.getComponentInChildren<UnitHealthBar>(), nullptr);
    EXPECT_NE(unit.getComponentInChildren<eng::AnimatedSprite>(), nullptr);
    // The flame and smoke nodes are looked up by the names that UnitEnemy declares, so the
    // template and the class have to agree on them.
    EXPECT_NE(unit.findChild(UnitEnemy::kFlameName), nullptr);
    EXPECT_NE(unit.findChild(UnitEnemy::kSmokeName), nullptr);
    eng::Node& cursor = rt.instantiate(content::battle::cursorTemplate(), {0, 0, 0});
    EXPECT_EQ(cursor.tag(), "CursorPath");
    EXPECT_NE(cursor.getComponent<DrawCursorPath>(), nullptr);
    eng::Node& effect = rt.instantiate(content::battle::spriteEffectTemplate(), {0, 0, 0});
    EXPECT_EQ(effect.tag(), "SpriteEffect");
    EXPECT_NE(effect.getComponent<SpriteEffect>(), nullptr);
    const eng::AnimatedSprite* splash = effect.getComponent<eng::AnimatedSprite>();
    ASSERT_NE(splash, nullptr);
    for (const char* clip : {"BLOOD_EXPLOSION", "BLACK_EXPLOSION"}) {
        const eng::AnimationClip* c = splash->library()->find(clip);
        ASSERT_NE(c, nullptr) << clip;
        // A splash has to play through and end; with a looping clip it would start over.
        EXPECT_EQ(c->wrap, eng::ClipWrap::Once);
    }
    // The cursor pictures are looked up in the effect's own sprite library, where an id of 0 is
    // valid and a missing name is expected to give a negative one.
    for (const char* frame : {"cursor", "cursor2", "cursor3", "cursor4"}) EXPECT_GE(splash->idOf(frame), 0) << frame;
}

// The comparison works both ways: a map with a level table must have a scene, and a map without
// one must not.
TEST(BattleScenes, EveryMapWithItsTableHasItsScene) {
    eng::HeadlessRuntime rt;
    content::battle::registerBattleScenes(rt);
    for (int map = 1; map <= 21; ++map)
        EXPECT_EQ(rt.hasScene(content::battle::battleSceneName(map)), hasLevelTable(map)) << map;
    // The name is spelled out here because the loop takes it from battleSceneName, and a change
    // there would go unnoticed if registration used the same function.
    EXPECT_TRUE(rt.hasScene("GameScene Level 1"));
}

// Loads each map the way the game does, with all content registered and player data present, and
// lets it run briefly.
TEST(BattleScenes, EveryMapsBattleStartsCleanly) {
    td_test::TempDir dir;
    for (int map = 1; map <= 21; ++map) {
        // Each map gets its own runtime, so no objects or log entries carry over, while the data
        // folder is shared by all of them.
        eng::HeadlessOptions options;
        options.dataDir = dir.path();
        eng::HeadlessRuntime rt(options);
        content::registerGameContent(rt);
        DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
        ASSERT_NE(dm, nullptr);
        // The level number is set before the scene is loaded, so it is already in place when the
        // controller starts.
        dm->currentlevel = map;
        rt.loadSceneNow(content::battle::battleSceneName(map));
        eng::HeadlessDriver driver(rt, 60);
        driver.run(3);
        const gameEngine* e = rt.findByTag("Engine")->getComponent<gameEngine>();
        // This flag stays false when the set-up stops early, for example for want of player data,
        // so it shows that the start went through.
        EXPECT_TRUE(e->isInitEngine) << map;
        EXPECT_FALSE(e->bytesGrid.empty()) << map;
        // Goes through the whole log, so an error that did not stop the set-up still fails the
        // test, with the map number and its text.
        for (const eng::LogEntry& entry : rt.log().entries())
            EXPECT_NE(entry.level, eng::LogLevel::Error) << "map " << map << ": " << entry.text;
    }
}
