// The messages by name the controller answers: what units, towers and
// projectiles report, and the HUD buttons' handlers. Kept out of the header
// so that the component types the messages carry need to be complete here
// only.

#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/Weapon.h"
#include "battle/gameEngine.h"

const eng::MessageTable* gameEngine::messages() const {
    static const eng::MessageTable table{
        ENG_ON(gameEngine, AddMoneyCount),
        ENG_ON(gameEngine, SubHealth),
        ENG_ON(gameEngine, clearUnitEnemyArray),
        ENG_ON(gameEngine, setWeaponArray),
        ENG_ON(gameEngine, ActivateComplete),
        ENG_ON(gameEngine, upgradeCompleteHandler),
        ENG_ON(gameEngine, selectedTowerHandler),
        ENG_ON(gameEngine, ButtonClick_OPTIONS),
        ENG_ON(gameEngine, ButtonClick_PAUSE),
        ENG_ON(gameEngine, ButtonClick_SPEED),
        ENG_ON(gameEngine, ButtonClick_Music),
        ENG_ON(gameEngine, ButtonClick_Sound),
        ENG_ON(gameEngine, ButtonClick_WAVE),
        ENG_ON(gameEngine, ButtonClick_ExitGame),
        ENG_ON(gameEngine, ButtonClick_RestartLevel),
        ENG_ON(gameEngine, ButtonClick_ExitGameSave),
        ENG_ON(gameEngine, ButtonClick_GetMoney),
        ENG_ON(gameEngine, ButtonClick_GetHealth),
        ENG_ON(gameEngine, ActionAddMoney),
        ENG_ON(gameEngine, ActionAddHealth),
        ENG_ON(gameEngine, ButtonClick_TOWER_MACHINE_GUN),
        ENG_ON(gameEngine, ButtonClick_TOWER_ROCKET_LAUNCHER),
        ENG_ON(gameEngine, ButtonClick_TOWER_NITROGEN),
        ENG_ON(gameEngine, ButtonClick_TOWER_LIGHTNING),
        ENG_ON(gameEngine, ButtonClick_TOWER_FLAMETHROWER),
        ENG_ON(gameEngine, ButtonClick_TOWER_HOWITZER),
        ENG_ON(gameEngine, ButtonClick_Sale),
        ENG_ON(gameEngine, ButtonClick_Upgrade),
        ENG_ON(gameEngine, ButtonClick_Activate),
        ENG_ON(gameEngine, ButtonClick_Nearest),
        ENG_ON(gameEngine, ButtonClick_Strong),
        ENG_ON(gameEngine, ButtonClick_Weak),
    };
    return &table;
}
