// Tower building, the placement grid and the tower panel: the build bar's
// six buttons, drag-to-build with the placement test against the other
// towers, the HUD and the map's buildable-ground grid, and the tower panel
// with its commands (sell, upgrade, boost, targeting mode).

#include <cmath>
#include <cstdint>
#include <string>

#include "battle/BattleHud.h"
#include "battle/LevelData.h"
#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "battle/gameEngine.h"
#include "battle/gameEngine_internal.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace {

constexpr eng::Color rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

constexpr eng::Color kBuildAffordable = rgb(255, 240, 163);
constexpr eng::Color kBuildTooDear = rgb(230, 30, 30);
constexpr eng::Color kPanelUnavailable = rgb(129, 124, 108);
constexpr eng::Color kPanelHighlight = rgb(228, 190, 126);
constexpr eng::Color kSaleAvailable = rgb(180, 180, 180);
constexpr eng::Color kBoostAvailable = rgb(223, 63, 63);

constexpr int kMapWidthPoints = 2048;
constexpr int kMapHeightPoints = 1536;
constexpr int kGridColumns = 1024;
constexpr const char* kHudTag = "CollisionPanel";

// Where a map point's cell lives in the grid: its byte and bit. The byte is
// -1 when the cell index is so far off that it cannot be held.
struct Cell {
    std::int64_t byte = 0;
    int bit = 0;
};

Cell cellOf(eng::Vec2 p) {
    const std::int64_t column = battle::truncToInt(p.x / 2.0f);
    const std::int64_t row = battle::truncToInt(p.y / 2.0f);
    const std::int64_t c = column + kGridColumns * row;
    // Truncating division: cells -7 to -1 read byte 0 with a negative bit.
    return {c / 8, static_cast<int>(c % 8)};
}

bool inGrid(const std::vector<std::uint8_t>& grid, const Cell& cell) {
    return cell.byte >= 0 && cell.byte < static_cast<std::int64_t>(grid.size());
}

bool buildable(const std::vector<std::uint8_t>& grid, const Cell& cell) {
    if (cell.bit < 0) return false;  // a negative bit number reads as clear
    return ((grid[static_cast<std::size_t>(cell.byte)] >> cell.bit) & 1u) != 0;
}

// A slot holds a tower until the tower is destroyed or its destroy asked for
// (a restart destroys towers without emptying their slots).
Tower* towerIn(const eng::Ref<Tower>& slot) {
    Tower* t = slot.get();
    return t && !t->node().destroyRequested() ? t : nullptr;
}

bool hasFreeTowerSlot(const gameEngine& engine) {
    for (const eng::Ref<Tower>& slot : engine.arrayTower)
        if (!towerIn(slot)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The placement test and the build, shared by the drag and the build script.

namespace towerbuild {

const char* describe(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted: return "accepted";
        case Verdict::NotReady: return "the tower is not ready";
        case Verdict::OverlapsTower: return "overlaps a tower";
        case Verdict::UnderHud: return "under the HUD";
        case Verdict::CentreOutsideGrid: return "centre outside the ground grid";
        case Verdict::CentreUnbuildable: return "centre not on buildable ground";
        case Verdict::RingOffMap: return "base reaches past the map's edge";
        case Verdict::RingOutsideGrid: return "base outside the ground grid";
        case Verdict::RingUnbuildable: return "base not on buildable ground";
        case Verdict::NoFreeSlot: return "all tower slots taken";
        case Verdict::LockedOnMap: return "tower type locked on this map";
        case Verdict::NotEnoughMoney: return "not enough money";
        case Verdict::UnknownType: return "unknown tower type";
    }
    return "?";
}

Verdict placementTest(gameEngine& engine, Tower* tower, eng::Vec2 pointer) {
    // 1. Only an initialised tower.
    if (!tower || !tower->isInitComplete) return Verdict::NotReady;

    // 2. No base may touch another tower's.
    for (const eng::Ref<Tower>& slot : engine.arrayTower) {
        const Tower* other = towerIn(slot);
        if (!other || other == tower) continue;
        const float d = gameEngine::getR(tower->centerFloat.x, tower->centerFloat.y, other->centerFloat.x,
                                         other->centerFloat.y);
        if (d <= tower->baseRadius + other->baseRadius) {
            tower->setTowerRadiusColor(tower->radarError);
            return Verdict::OverlapsTower;
        }
    }

    // 3. Not under the HUD.
    if (underHud(engine, pointer)) {
        tower->setTowerRadiusColor(tower->radarError);
        return Verdict::UnderHud;
    }

    // 4. The centre on buildable ground.
    const std::vector<std::uint8_t>& grid = engine.bytesGrid;
    const Cell centre = cellOf(tower->centerFloat);
    if (!inGrid(grid, centre)) return Verdict::CentreOutsideGrid;
    if (!buildable(grid, centre)) {
        tower->setTowerRadiusColor(tower->radarError);
        return Verdict::CentreUnbuildable;
    }

    // 5. Eight points round the base, all tested before the answer.
    const float step = 2.0f * engine.fM_PI / 8.0f;
    float a = 0.0f;
    bool allSet = true;
    for (int k = 0; k < 8; ++k) {
        const eng::Vec2 p{tower->centerFloat.x + tower->baseRadius * battle::cosf_exact(a),
                          tower->centerFloat.y + tower->baseRadius * battle::sinf_exact(a)};
        a += step;
        if (p.y < 1.0f || p.x < 1.0f || p.x > static_cast<float>(kMapWidthPoints) ||
            p.y > static_cast<float>(kMapHeightPoints)) {
            tower->setTowerRadiusColor(tower->radarError);
            return Verdict::RingOffMap;
        }
        const Cell cell = cellOf(p);
        if (!inGrid(grid, cell)) return Verdict::RingOutsideGrid;
        if (!buildable(grid, cell)) allSet = false;
    }
    if (!allSet) {
        tower->setTowerRadiusColor(tower->radarError);
        return Verdict::RingUnbuildable;
    }

    // A tower that could not be listed would be invisible to every later
    // placement test and others could be stacked on it: refuse it instead.
    if (!tower->isEnable && !hasFreeTowerSlot(engine)) {
        tower->setTowerRadiusColor(tower->radarError);
        return Verdict::NoFreeSlot;
    }

    tower->setTowerRadiusColor(tower->radarSuccess);
    return Verdict::Accepted;
}

bool underHud(gameEngine& engine, eng::Vec2 pointer) {
    const eng::Camera* hud = engine.cameraPanel.get();
    if (!hud) return false;
    eng::RaycastHit hit;
    return engine.runtime().service<eng::Physics>().raycast(hud->screenPointToRay(pointer), hit) &&
           hit.tag() == kHudTag;
}

Tower* startDrag(gameEngine& engine, eng::Vec3 world) {
    const int index = engine.selectNumberTower - gameEngine::TOWER_MACHINE_GUN;
    if (index < 0 || index >= static_cast<int>(engine.TowerPrefab.size())) return nullptr;
    const eng::Template& prefab = engine.TowerPrefab[static_cast<std::size_t>(index)];
    if (!prefab) return nullptr;
    eng::Node& object = engine.runtime().instantiate(prefab, world, eng::Quat::identity(), &engine.node());
    Tower* tower = object.getComponent<Tower>();
    if (!tower) {
        engine.runtime().destroy(object);
        return nullptr;
    }
    engine.createdTowerObject = object;
    engine.createdTower = tower;
    tower->UnitType = engine.selectNumberTower;
    if (const LevelData* level = engine.levelData.get()) tower->mountNumberPrefab = level->mountNumberPrefab;
    tower->Init();
    engine.selectedTower = tower;
    if (eng::Node* overlay = engine.mapGridObject.get()) overlay->setActive(true);
    return tower;
}

Verdict release(gameEngine& engine, eng::Vec2 pointer) {
    Verdict verdict = Verdict::NotReady;
    if (eng::Node* object = engine.createdTowerObject.get()) {
        Tower* tower = engine.createdTower.get();
        verdict = placementTest(engine, tower, pointer);
        if (verdict != Verdict::Accepted) {
            engine.playSound(engine.SOUND_INVALID_SELECTED);
            engine.runtime().destroy(*object);  // the selection now refers to no tower
        } else {
            engine.playSound(engine.SOUND_PLACEMENT);
            engine.AddMoneyCount(-tower->Price);  // money is not tested again
            tower->isUpgrade = Tower::UPGRADE_STATUS_BEGIN;
            tower->isEnable = true;
            engine.setTowerArray(tower);
            // The turret's tap area grows by half.
            if (eng::BoxCollider* collider = object->getComponentInChildren<eng::BoxCollider>(true)) {
                const eng::Vec3 size = collider->size();
                collider->setSize({size.x * 1.5f, size.y * 1.5f, size.z});
            }
        }
    }
    engine.createdTowerObject = nullptr;
    engine.createdTower = nullptr;
    engine.selectNumberTower = 0;
    if (eng::Node* overlay = engine.mapGridObject.get()) overlay->setActive(false);
    return verdict;
}

Outcome buildAt(gameEngine& engine, int towerType, eng::Vec2 mapPoint) {
    Outcome out;
    const int index = towerType - gameEngine::TOWER_MACHINE_GUN;
    if (index < 0 || index > 5) return out;
    const LevelData* level = engine.levelData.get();
    if (level && static_cast<std::size_t>(index) < level->IsTowers.size() &&
        level->IsTowers[static_cast<std::size_t>(index)] == -1) {
        out.verdict = Verdict::LockedOnMap;
        return out;
    }
    if (engine.MoneyCount < gameEngine::priceOf(towerType)) {
        out.verdict = Verdict::NotEnoughMoney;
        return out;
    }
    // A drag in progress is dropped, uncharged.
    if (eng::Node* dragged = engine.createdTowerObject.get()) {
        engine.runtime().destroy(*dragged);
        engine.createdTowerObject = nullptr;
        engine.createdTower = nullptr;
    }

    engine.selectNumberTower = towerType;
    const eng::Vec3 world{mapPoint.x / engine.scalePoints, mapPoint.y / engine.scalePoints, -4.0f};
    Tower* tower = startDrag(engine, world);
    if (!tower) {
        release(engine, {});
        out.verdict = Verdict::UnknownType;
        return out;
    }
    // The held frame after creation sets the centre from the object.
    const eng::Vec3 at = engine.createdTowerObject->position();
    tower->centerFloat = {at.x * engine.scalePoints, at.y * engine.scalePoints};
    eng::Vec2 pointer{};
    if (const eng::Camera* camera = engine.cameraMain.get()) pointer = camera->worldToScreenPoint(world).xy();
    out.price = tower->Price;
    out.verdict = release(engine, pointer);
    if (out.verdict == Verdict::Accepted) out.tower = tower;
    return out;
}

}  // namespace towerbuild

// ---------------------------------------------------------------------------
// Prices, the build bar and the drag.

int gameEngine::priceOf(int towerType) {
    switch (towerType) {
        case TOWER_MACHINE_GUN: return iPrice1;
        case TOWER_ROCKET_LAUNCHER: return iPrice2;
        case TOWER_NITROGEN: return iPrice3;
        case TOWER_LIGHTNING: return iPrice4;
        case TOWER_FLAMETHROWER: return iPrice5;
        case TOWER_HOWITZER: return iPrice6;
        default: return 0;
    }
}

void gameEngine::initTowerLabelPanel() {
    struct BuildButton {
        eng::Ref<eng::TextMesh>& label;
        eng::Ref<eng::Sprite>& sprite;
        eng::Ref<BattleButton>& button;
        const char* active;
        const char* inactive;
    };
    // The nitrogen button shows the "tower4" pictures, the lightning button
    // the "tower3" ones.
    const BuildButton buttons[6] = {
        {label_MachineGun, sprite_MachineGun, button_MachineGun, "tower1_icon_active", "tower1_icon_noactive"},
        {label_RocketLauncher, sprite_RocketLauncher, button_RocketLauncher, "tower2_icon_active",
         "tower2_icon_noactive"},
        {label_Nitrogen, sprite_Nitrogen, button_Nitrogen, "tower4_icon_active", "tower4_icon_noactive"},
        {label_Lightning, sprite_Lightning, button_Lightning, "tower3_icon_active", "tower3_icon_noactive"},
        {label_Flamethrower, sprite_Flamethrower, button_Flamethrower, "tower5_icon_active", "tower5_icon_noactive"},
        {label_Howitzer, sprite_Howitzer, button_Howitzer, "tower6_icon_active", "tower6_icon_noactive"},
    };
    const LevelData* level = levelData.get();
    for (std::size_t i = 0; i < 6; ++i) {
        const BuildButton& b = buttons[i];
        eng::TextMesh* label = b.label.get();
        eng::Sprite* picture = b.sprite.get();
        BattleButton* button = b.button.get();
        const bool locked = level && i < level->IsTowers.size() && level->IsTowers[i] == -1;
        if (locked) {
            if (label) label->setText("");
            if (button) button->setEnabled(false);
            if (picture) picture->setSprite("tower_button_lock");
            continue;
        }
        const bool affordable = MoneyCount >= priceOf(TOWER_MACHINE_GUN + static_cast<int>(i));
        if (label) label->setColor(affordable ? kBuildAffordable : kBuildTooDear);
        if (picture) picture->setSprite(affordable ? b.active : b.inactive);
        if (button) button->setEnabled(affordable);
    }
    for (const BuildButton& b : buttons)
        if (eng::TextMesh* label = b.label.get()) label->commit();
}

namespace {
void armBuild(gameEngine& engine, int towerType) {
    if (engine.MoneyCount >= gameEngine::priceOf(towerType)) engine.selectNumberTower = towerType;
}
}  // namespace

void gameEngine::ButtonClick_TOWER_MACHINE_GUN() { armBuild(*this, TOWER_MACHINE_GUN); }
void gameEngine::ButtonClick_TOWER_ROCKET_LAUNCHER() { armBuild(*this, TOWER_ROCKET_LAUNCHER); }
void gameEngine::ButtonClick_TOWER_NITROGEN() { armBuild(*this, TOWER_NITROGEN); }
void gameEngine::ButtonClick_TOWER_LIGHTNING() { armBuild(*this, TOWER_LIGHTNING); }
void gameEngine::ButtonClick_TOWER_FLAMETHROWER() { armBuild(*this, TOWER_FLAMETHROWER); }
void gameEngine::ButtonClick_TOWER_HOWITZER() { armBuild(*this, TOWER_HOWITZER); }

void gameEngine::updateBuildTower() {
    if (selectNumberTower == 0 || isCheckTowerBusy) return;
    isCheckTowerBusy = true;
    const eng::Input& input = runtime().service<eng::Input>();
    const eng::Vec2 pointer = input.mousePosition();
    if (input.mouseButton(0)) {
        eng::Vec3 w{};
        if (const eng::Camera* camera = cameraMain.get()) w = camera->screenToWorldPoint({pointer.x, pointer.y, -4.0f});
        if (!createdTowerObject) {
            // The centre is not set on this frame: a release on the next one
            // tests the centre the tower came with.
            if (!towerbuild::startDrag(*this, {w.x, w.y, -4.0f})) selectNumberTower = 0;
        } else if (Tower* tower = createdTower.get()) {
            createdTowerObject->setPosition({w.x, w.y, -4.0f});
            const eng::Vec3 at = createdTowerObject->position();
            tower->centerFloat = {at.x * scalePoints, at.y * scalePoints};
            towerbuild::placementTest(*this, tower, pointer);  // only colours the rings here
        }
    } else {
        towerbuild::release(*this, pointer);
    }
    isCheckTowerBusy = false;
}

int gameEngine::checkSetTowerOnMap(Tower* tower) {
    const eng::Vec2 pointer = runtime().service<eng::Input>().mousePosition();
    return towerbuild::placementTest(*this, tower, pointer) == towerbuild::Verdict::Accepted ? 0 : 1;
}

void gameEngine::setTowerArray(eng::Ref<Tower> towerItem) {
    if (!towerItem) return;
    for (eng::Ref<Tower>& slot : arrayTower) {
        if (!towerIn(slot)) {
            slot = towerItem;
            return;
        }
    }
    // All 100 slots taken: the tower stands but is not listed. (The
    // placement test refuses a new tower then; a restored one may land here.)
}

// ---------------------------------------------------------------------------
// The tower panel.

void gameEngine::updateActivate() {
    const Tower* tower = selectedTower.get();
    if (!tower) return;
    const float left = static_cast<float>(tower->counterAbilityProgress) /
                       static_cast<float>(tower->MaxCounterAbilityProgress) * 100.0f;
    battle::setText(labelActivate, "HELLFIRE " + std::to_string(100 - battle::truncToInt(left)) + "%");
}

void gameEngine::selectedTowerHandler(eng::NodeRef spriteTowerObject) {
    if (isEndLevel || isOptions || selectedTower) return;
    const eng::Node* turret = spriteTowerObject.get();
    const eng::Node* parent = turret ? turret->parent() : nullptr;
    Tower* tower = parent ? parent->getComponent<Tower>() : nullptr;
    if (!tower) return;  // not a turret of a tower
    selectedTower = tower;
    ShowTowerInfo();
    tower->isShowRadius = true;
    playSound(SOUND_BUTTON_TOWER_SELECTED);
}

void gameEngine::ShowTowerInfo() {
    Tower* tower = selectedTower.get();
    if (!tower || tower->isRemove) return;
    auto colour = [](const eng::Ref<eng::TextMesh>& label, eng::Color c) {
        if (eng::TextMesh* t = label.get()) t->setColor(c);
    };
    auto enable = [](const eng::Ref<BattleButton>& button, bool on) {
        if (BattleButton* b = button.get()) b->setEnabled(on);
    };
    auto commit = [](const eng::Ref<eng::TextMesh>& label) {
        if (eng::TextMesh* t = label.get()) t->commit();
    };

    // 1. Sale.
    const bool busy = tower->isUpgrade != Tower::UPGRADE_STATUS_FREE;
    colour(labelSale, busy ? kPanelUnavailable : kSaleAvailable);
    enable(button_Sale, !busy);
    battle::setText(labelSale, "Sell " + std::to_string(Tower::saleRefund(tower->Price)) + " $");

    // 2. Boost (its text is the boost label refresh's).
    const bool boostBlocked = tower->isEnableAbility || busy || tower->counterAbilityProgress != 0;
    colour(labelActivate, boostBlocked ? kPanelUnavailable : kBoostAvailable);
    enable(button_Activate, !boostBlocked);
    commit(labelActivate);

    // 3. Upgrade.
    const bool lastStage = tower->UpgradeStage >= tower->MaxUpgradeValue;
    const bool canUpgrade = !lastStage && tower->PriceUpgrade >= 1 && MoneyCount >= tower->PriceUpgrade && !busy &&
                            !tower->isEnableAbility;
    if (canUpgrade) {
        colour(labelUpgrade, kPanelHighlight);
        enable(button_Upgrade, true);
    } else {
        enable(button_Upgrade, false);
        if (tower->PriceUpgrade != 0 && tower->UpgradeStage != tower->MaxUpgradeValue)
            colour(labelUpgrade, kPanelUnavailable);
    }

    // 4. The progress picture.
    if (eng::Sprite* progress = sprite_ProgressBar.get()) {
        switch (tower->UpgradeStage) {
            case -1:
            case 0: progress->node().setActive(false); break;
            case 1: progress->setSprite("progressbarUpgrade1"); progress->node().setActive(true); break;
            case 2: progress->setSprite("progressbarUpgrade2"); progress->node().setActive(true); break;
            case 3: progress->setSprite("progressbarUpgrade3"); progress->node().setActive(true); break;
            case 4: progress->setSprite("progressbarUpgrade"); progress->node().setActive(true); break;
            default: break;
        }
    }

    // 5. Upgrade text.
    battle::setText(labelUpgrade,
                    tower->UpgradeStage < tower->MaxUpgradeValue
                        ? "Upgrade " + std::to_string(tower->PriceUpgrade) + " $"
                        : std::string());

    // 6. Targeting mode.
    colour(labelNearest, kPanelUnavailable);
    colour(labelStrong, kPanelUnavailable);
    colour(labelWeak, kPanelUnavailable);
    switch (tower->typeSearchTarget) {
        case Tower::TYPE_SEARCH_TARGET_DISTANCE: colour(labelNearest, kPanelHighlight); break;
        case Tower::TYPE_SEARCH_TARGET_STRONG: colour(labelStrong, kPanelHighlight); break;
        case Tower::TYPE_SEARCH_TARGET_WEAK: colour(labelWeak, kPanelHighlight); break;
        default: break;
    }
    commit(labelNearest);
    commit(labelStrong);
    commit(labelWeak);

    // 7. Name.
    battle::setText(labelTowerName, tower->UnitName);

    // 8. Statistics, and what the next upgrade makes of them.
    const int power = tower->PowerView;
    const int range = battle::truncToInt(tower->FireRadius);
    std::string info;
    if (tower->UpgradeStage < tower->MaxUpgradeValue) {
        const int stageAfter = tower->UpgradeStage + 2;  // 2 at stage -1 up to 32 at stage 3
        const long long seconds = stageAfter >= 0 && stageAfter < 62 ? (1LL << stageAfter) : 0;
        info = "Power " + std::to_string(power) + " > " + std::to_string(battle::wrapAdd(power, power)) + "\n" +
               "Fire range " + std::to_string(range) + " > " +
               std::to_string(battle::truncToInt(tower->FireRadius * 1.1f)) + "\n" + "Upgrade time " +
               std::to_string(seconds) + " sec";
    } else {
        info = "Power " + std::to_string(power) + "\n" + "Fire range " + std::to_string(range) + "\n" +
               "Upgrade full";
    }
    battle::setText(labelTowerInfo, info);

    // 9.
    rightPanelShow();
}

void gameEngine::rightPanelShow() { setPanelDepth(&BattleHudLayout::Z_RIGHT_PANEL, BattleHudLayout::Z_SHOWN); }

void gameEngine::rightPanelHide() { setPanelDepth(&BattleHudLayout::Z_RIGHT_PANEL, BattleHudLayout::Z_HIDDEN); }

// The panel's commands act only where the panel offers them (its buttons
// may be stale: a tower dragged from the build bar becomes the selection
// while the open panel still speaks for the tower selected before, and a
// second finger can reach it). A sale during an upgrade would refund the
// price before the upgrade it had paid; a boost of a tower that is being
// built, or whose recharge has not run (it runs from stage 1 only), would
// never end, and the tower could never be upgraded again.
namespace {
bool builtAndFree(const Tower& tower) {
    return tower.isEnable && tower.isInitComplete && tower.isUpgrade == Tower::UPGRADE_STATUS_FREE;
}
}  // namespace

void gameEngine::ButtonClick_Sale() {
    Tower* tower = selectedTower.get();
    if (!tower || !builtAndFree(*tower)) return;
    playVoice(VOICE_SALE);
    tower->isDelete = true;
    tower->eraseTower();
    selectedTower = nullptr;
    rightPanelHide();
}

void gameEngine::ButtonClick_Upgrade() {
    Tower* tower = selectedTower.get();
    if (!tower || !builtAndFree(*tower) || tower->UpgradeStage >= tower->MaxUpgradeValue ||
        MoneyCount < tower->PriceUpgrade || tower->isEnableAbility)
        return;
    playVoice(VOICE_UPDATE);
    AddMoneyCount(-tower->PriceUpgrade);
    tower->isUpgrade = Tower::UPGRADE_STATUS_BEGIN;
    rightPanelHide();
    selectedTower = nullptr;
}

void gameEngine::ButtonClick_Activate() {
    Tower* tower = selectedTower.get();
    if (!tower || tower->isEnableAbility || !builtAndFree(*tower) || tower->counterAbilityProgress != 0) return;
    tower->setTowerAbility();
    rightPanelHide();
    selectedTower = nullptr;
}

namespace {
void chooseMode(gameEngine& engine, const eng::AudioClipRef& voice, int mode) {
    Tower* tower = engine.selectedTower.get();
    if (!tower) return;
    engine.playVoice(voice);
    tower->typeSearchTarget = mode;
    engine.ShowTowerInfo();
}
}  // namespace

void gameEngine::ButtonClick_Nearest() { chooseMode(*this, VOICE_NEAREST_TARGET, Tower::TYPE_SEARCH_TARGET_DISTANCE); }
void gameEngine::ButtonClick_Strong() { chooseMode(*this, VOICE_STRONG_TARGET, Tower::TYPE_SEARCH_TARGET_STRONG); }
void gameEngine::ButtonClick_Weak() { chooseMode(*this, VOICE_WEAK_TARGET, Tower::TYPE_SEARCH_TARGET_WEAK); }

void gameEngine::upgradeCompleteHandler(eng::Ref<Tower> tower) {
    Tower* t = tower.get();
    playVoice(t && t->UpgradeStage > 0 ? VOICE_UPDATE_COMPLETE : VOICE_CONSTRUCTION_COMPLETE);
    if (t && tower == selectedTower) ShowTowerInfo();
}

void gameEngine::ActivateComplete(eng::Ref<Tower> tower) {
    if (tower && tower == selectedTower) ShowTowerInfo();
}
