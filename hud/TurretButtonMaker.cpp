/*
 * Gives battle code a function that puts a SpriteButton on a turret, without that code naming the
 * button class.
 */
#include "hud/TurretButtonMaker.h"

#include "battle/TurretButton.h"
#include "hud/SpriteButton.h"

namespace hud {

namespace {
void makeTurretButton(eng::Node& turret, eng::NodeRef target, const std::string& messageNameEx,
                      eng::Ref<eng::Camera> camera) {
    SpriteButton& button = turret.addComponent<SpriteButton>();
    button.targetObject = std::move(target);
    button.messageNameEx = messageNameEx;
    // If this is null, the button's onStart looks for a camera on the turret or its parents, then
    // takes the main one.
    button.viewCamera = std::move(camera);
    // A turret swaps no pictures: the tower sets its own.
    button.buttonDownSprite.clear();
    button.buttonUpSprite.clear();
    button.buttonPressedSprite.clear();
    button.targetScale = 1.0f;
}
}  // namespace

void registerTurretButton() { turretbutton::setMaker(&makeTurretButton); }

}  // namespace hud
