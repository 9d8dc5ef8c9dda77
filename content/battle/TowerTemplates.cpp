#include "content/battle/TowerTemplates.h"

#include "battle/gameEngine.h"

namespace content::battle {

void setTowerTemplates(gameEngine& engine) {
    // engine.TowerPrefab[0..5] and engine.RadarLineTowerPrefab: none yet.
    (void)engine;
}

}  // namespace content::battle
