#include "content/GameContent.h"

#include "content/battle/BattleScene.h"
#include "hud/TurretButtonMaker.h"

namespace content {

void registerGameContent(eng::Runtime& rt) {
    // Towers give their turrets the HUD's button.
    ::hud::registerTurretButton();
    registerFlowScenes(rt);
    battle::registerBattleScenes(rt);
}

}  // namespace content
