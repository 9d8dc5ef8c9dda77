#pragma once
// The towers' content: the six tower templates (index tower type minus 101)
// and the range-ring template the controller hands to every tower.
//
// The towers come with a later battle issue; until then the battle scene
// gets no tower templates, and the controller's build step never creates a
// tower. This is where their templates are set on the controller.

class gameEngine;

namespace content::battle {

void setTowerTemplates(gameEngine& engine);

}  // namespace content::battle
