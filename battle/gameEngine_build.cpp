// Tower building, the placement grid and the tower panel.
//
// The drag-to-build, the placement test, the build bar's refresh and the
// tower panel come with the towers (a later battle issue). Until then the
// operations marked "placeholder" below only log, once each, that they are
// not built yet; the rest of the controller already calls them where they
// belong. The slot list of towers and the panel's show and hide are built.

#include "battle/BattleHud.h"
#include "battle/gameEngine.h"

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

void gameEngine::setTowerArray(eng::Ref<Tower> towerItem) {
    if (!towerItem) return;
    for (eng::Ref<Tower>& slot : arrayTower) {
        if (!slot) {
            slot = towerItem;
            return;
        }
    }
    // All 100 slots taken: the tower stands but is not listed.
}

void gameEngine::rightPanelShow() { setPanelDepth(&BattleHudLayout::Z_RIGHT_PANEL, BattleHudLayout::Z_SHOWN); }

void gameEngine::rightPanelHide() { setPanelDepth(&BattleHudLayout::Z_RIGHT_PANEL, BattleHudLayout::Z_HIDDEN); }

// ---------------------------------------------------------------------------
// Placeholders, built with the towers.

void gameEngine::initTowerLabelPanel() { notBuiltYet("initTowerLabelPanel"); }
void gameEngine::ButtonClick_TOWER_MACHINE_GUN() { notBuiltYet("ButtonClick_TOWER_MACHINE_GUN"); }
void gameEngine::ButtonClick_TOWER_ROCKET_LAUNCHER() { notBuiltYet("ButtonClick_TOWER_ROCKET_LAUNCHER"); }
void gameEngine::ButtonClick_TOWER_NITROGEN() { notBuiltYet("ButtonClick_TOWER_NITROGEN"); }
void gameEngine::ButtonClick_TOWER_LIGHTNING() { notBuiltYet("ButtonClick_TOWER_LIGHTNING"); }
void gameEngine::ButtonClick_TOWER_FLAMETHROWER() { notBuiltYet("ButtonClick_TOWER_FLAMETHROWER"); }
void gameEngine::ButtonClick_TOWER_HOWITZER() { notBuiltYet("ButtonClick_TOWER_HOWITZER"); }
void gameEngine::updateBuildTower() {
    // Placeholder: nothing is armed before the build buttons exist.
    if (selectNumberTower != 0) notBuiltYet("updateBuildTower");
}
int gameEngine::checkSetTowerOnMap(Tower*) {
    notBuiltYet("checkSetTowerOnMap");
    return 1;
}
void gameEngine::updateActivate() { notBuiltYet("updateActivate"); }
void gameEngine::selectedTowerHandler(eng::NodeRef) { notBuiltYet("selectedTowerHandler"); }
void gameEngine::ShowTowerInfo() { notBuiltYet("ShowTowerInfo"); }
void gameEngine::ButtonClick_Sale() { notBuiltYet("ButtonClick_Sale"); }
void gameEngine::ButtonClick_Upgrade() { notBuiltYet("ButtonClick_Upgrade"); }
void gameEngine::ButtonClick_Activate() { notBuiltYet("ButtonClick_Activate"); }
void gameEngine::ButtonClick_Nearest() { notBuiltYet("ButtonClick_Nearest"); }
void gameEngine::ButtonClick_Strong() { notBuiltYet("ButtonClick_Strong"); }
void gameEngine::ButtonClick_Weak() { notBuiltYet("ButtonClick_Weak"); }
void gameEngine::upgradeCompleteHandler(eng::Ref<Tower>) { notBuiltYet("upgradeCompleteHandler"); }
void gameEngine::ActivateComplete(eng::Ref<Tower>) { notBuiltYet("ActivateComplete"); }
