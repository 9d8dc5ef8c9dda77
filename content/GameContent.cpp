#include "content/GameContent.h"

#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "hud/TurretButtonMaker.h"
#include "playerdata/DataManager.h"

namespace content {

namespace {
// The start of a run: the player data is found or made before anything else.
void buildBoot(eng::Runtime& rt) {
    struct Boot : eng::Component {
        void onCreate() override {
            if (!DataManager::FindOrCreate(runtime(), playerDataTemplate())) DataManager::ReportNotCreated(runtime());
        }
    };
    rt.createNode("Boot").addComponent<Boot>();
}
}  // namespace

void registerGameContent(eng::Runtime& rt) {
    // Towers give their turrets the HUD's button.
    ::hud::registerTurretButton();
    rt.registerScene(kFirstScene, buildBoot);
    battle::registerBattleScenes(rt);
}

}  // namespace content
