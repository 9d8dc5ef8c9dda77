/*
 * Assembles a battle scene node by node and registers one builder for each map that has a level
 * table. The engine object holds the controller, the level data and the explosion templates, while
 * the camera, ground and grid overlay form a second group placed by depth. Both groups use the
 * same fallback to map 1, so the buildable grid and the pictures agree. The HUD is left out of the
 * main camera's mask and comes with its own camera.
 */
#include "content/battle/BattleScene.h"

#include "battle/BattleHud.h"
#include "battle/Explosion.h"
#include "battle/LevelData.h"
#include "battle/MapView.h"
#include "battle/gameEngine.h"
#include "content/FadeCovers.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleArt.h"
#include "content/battle/BattleHudContent.h"
#include "content/battle/BattleTemplates.h"
#include "content/battle/TowerTemplates.h"
#include "content/levels/LevelAssets.h"
#include "content/levels/MapPictures.h"
#include "hud/DragObject.h"
#include "levels/LevelTables.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sprites.h"
#include "playerdata/VornAdsHelper.h"

namespace content::battle {

// The number is not padded, so map 7 gives "GameScene Level 7". registerBattleScenes uses this
// text as the scene's key, so code that loads a battle must build the name the same way.
std::string battleSceneName(int map) { return "GameScene Level " + std::to_string(map); }

namespace {

// A call without a length gets clip's default of half a second. clip keeps one clip per name, so a
// length given here counts only if no earlier call asked for the same name.
void setClips(gameEngine& e) {
    e.SOUND_BUTTON_TOWER_SELECTED = clip("SOUND_BUTTON_TOWER_SELECTED");
    e.SOUND_SHOW_SETTINGS = clip("SOUND_SHOW_SETTINGS");
    e.SOUND_TIMEOUT_END = clip("SOUND_TIMEOUT_END", 1.0f);
    e.SOUND_TIMEOUT = clip("SOUND_TIMEOUT", 0.3f);
    e.SOUND_INVALID_SELECTED = clip("SOUND_INVALID_SELECTED");
    e.SOUND_PLACEMENT = clip("SOUND_PLACEMENT");
    e.SOUND_UPGRADE_WAVE = clip("SOUND_UPGRADE_WAVE", 2.0f);
    e.SOUND_RICOCHET1 = clip("SOUND_RICOCHET1", 0.3f);
    e.SOUND_RICOCHET2 = clip("SOUND_RICOCHET2", 0.3f);
    e.SOUND_RICOCHET3 = clip("SOUND_RICOCHET3", 0.3f);
    // Pointers to the seven fields let the loop fill them by index; i = 0 gives SOUND_BLOOD_01 and
    // i = 6 gives SOUND_BLOOD_07.
    eng::AudioClipRef* blood[] = {&e.SOUND_BLOOD_01, &e.SOUND_BLOOD_02, &e.SOUND_BLOOD_03, &e.SOUND_BLOOD_04,
                                  &e.SOUND_BLOOD_05, &e.SOUND_BLOOD_06, &e.SOUND_BLOOD_07};
    for (int i = 0; i < 7; ++i) *blood[i] = clip(("SOUND_BLOOD_0" + std::to_string(i + 1)).c_str(), 0.4f);
    e.VOICE_NEXT_WAVE = clip("VOICE_NEXT_WAVE", 1.2f);
    e.VOICE_NEAREST_TARGET = clip("VOICE_NEAREST_TARGET", 1.0f);
    e.VOICE_STRONG_TARGET = clip("VOICE_STRONG_TARGET", 1.0f);
    e.VOICE_WEAK_TARGET = clip("VOICE_WEAK_TARGET", 1.0f);
    e.VOICE_UPDATE = clip("VOICE_UPDATE", 1.0f);
    e.VOICE_SALE = clip("VOICE_SALE", 1.0f);
    e.VOICE_UPDATE_COMPLETE = clip("VOICE_UPDATE_COMPLETE", 1.0f);
    e.VOICE_CONSTRUCTION_COMPLETE = clip("VOICE_CONSTRUCTION_COMPLETE", 1.0f);
    e.MUSIC_CLIP = clip("MUSIC_CLIP", 120.0f);
    e.MUSIC_FINAL = clip("MUSIC_FINAL", 6.0f);
}

// The controller is the first component on the node. The build script's ticker is added later and
// relies on that order to run after each controller tick.
void buildEngineObject(eng::Runtime& rt, int map) {
    eng::Node& engine = rt.createNode("Engine");
    engine.setTag("Engine");

    auto& controller = engine.addComponent<gameEngine>();
    controller.unitEnemyPrefab = unitTemplate();
    controller.drawCursorPathPrefab = cursorTemplate();
    controller.DataManagerPrefab = playerDataTemplate();
    controller.FadeCameraPrefab = sceneChangeCoverTemplate();
    // The battle's HUD is authored in the scene, so the optional panel
    // templates stay unset.
    setTowerTemplates(controller);
    setClips(controller);

    engine.addComponent<LevelData>();
    LevelTable& table = addLevelTable(engine, map);
    // A map without a table borrows map 1's grid. buildMap chooses its pictures by the same test,
    // and the two must change together, or the ground shown would differ from the ground that
    // takes towers.
    table.bytesGrid = levelassets::levelGrid(hasLevelTable(map) ? map : kFirstMap);

    auto& explosion = engine.addComponent<Explosion>();
    explosion.SpriteEffectPrefab = spriteEffectTemplate();
    explosion.BloodDecalPrefabs = bloodDecalTemplates();
    explosion.ExplosionMissilePrefab = missileExplosionTemplate();
    explosion.ExplosionHowitzerPrefab = howitzerExplosionTemplate();
    explosion.ExplosionUnitPrefab = unitExplosionTemplate();
    explosion.ExplosionSmokePrefab = smokeExplosionTemplate();
}

void buildMap(eng::Runtime& rt, int map) {
    // The camera looks along +z: the ground lies behind everything on the
    // map (decals at 0, units at -1, aircraft at -7, effects at -8, the
    // road-entry cursors at -9).
    eng::Node& cam = rt.createNode("Main Camera");
    cam.setTag("MainCamera");
    // The map's corner lies at the origin, so its centre is half its width and height. From z =
    // -10 with a near clip of 0.3 drawing starts at -9.7, which still takes in the cursors at -9.
    cam.setLocalPosition({mapview::kMapWidth / 2.0f, mapview::kMapHeight / 2.0f, -10.0f});
    auto& camera = cam.addComponent<eng::Camera>();
    // An orthographic size is half the height of the view, so the battle opens with the map's full
    // height visible.
    camera.setOrthographicSize(mapview::kMapHeight / 2.0f);
    camera.setNearClip(0.3f);
    camera.setFarClip(100.0f);
    camera.setCullingMask(~kHudLayerMask);  // the HUD camera shows the HUD
    // Scrolling and zoom keep the view inside the map.
    cam.addComponent<DragObject>();
    cam.addComponent<DragObjectZoom>();

    eng::Node& ground = rt.createNode("Map");
    ground.setLocalPosition({mapview::kMapWidth / 2.0f, mapview::kMapHeight / 2.0f, 1.0f});
    auto& groundPicture = ground.addComponent<eng::Sprite>(battleart::map(), "ground");
    // The window shows the map's roads and buildable ground as its grid has them.
    const int pictured = hasLevelTable(map) ? map : kFirstMap;
    // Without a picture the sprite keeps the "ground" look it got from battleart::map().
    if (eng::TextureRef picture = levelassets::groundPicture(pictured)) {
        eng::Material m("ground");
        m.setTexture(std::move(picture));
        groundPicture.setMaterial(std::move(m));
    }
    ground.addComponent<eng::BoxCollider>(eng::Vec3{mapview::kMapWidth, mapview::kMapHeight, 0.0f});

    // Shown only while a tower is dragged.
    eng::Node& grid = rt.createNode("MapGrid");
    grid.setTag("MapGrid");
    // Depth 0.5 puts the overlay in front of the ground at 1 and behind the decals at 0, so units
    // and effects stay visible over it.
    grid.setLocalPosition({mapview::kMapWidth / 2.0f, mapview::kMapHeight / 2.0f, 0.5f});
    auto& overlay = grid.addComponent<eng::Sprite>(battleart::map(), "grid_overlay");
    overlay.setColor({1.0f, 1.0f, 1.0f, 0.3f});
    if (eng::TextureRef picture = levelassets::buildOverlayPicture(pictured)) {
        eng::Material m("grid_overlay");
        m.setTexture(std::move(picture));
        overlay.setMaterial(std::move(m));
    }
}

}  // namespace

void buildBattleScene(eng::Runtime& rt, int map) {
    buildEngineObject(rt, map);
    buildMap(rt, map);
    // The rewarded advert of the settings panel.
    eng::Node& ads = rt.createNode("VornAds");
    ads.setTag(VornAdsHelper::kTag);
    ads.addComponent<VornAdsHelper>();
    buildBattleHud(rt);
}

// Nothing is built here: each builder runs when its scene is loaded. It captures the map number by
// value because the loop variable is gone by then.
void registerBattleScenes(eng::Runtime& rt) {
    // A map whose table is not in the game has no scene yet; the loading
    // screen then plays map 1 instead.
    for (int map = kFirstMap; map <= kLastMap; ++map)
        if (hasLevelTable(map))
            rt.registerScene(battleSceneName(map), [map](eng::Runtime& r) { buildBattleScene(r, map); });
}

}  // namespace content::battle
