#include "content/GameContent.h"

#include "content/battle/BattleScene.h"

namespace content {

void registerGameContent(eng::Runtime& rt) {
    registerFlowScenes(rt);
    battle::registerBattleScenes(rt);
}

}  // namespace content
