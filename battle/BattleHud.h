#pragma once
// What the battle needs of the HUD, seen from below.
//
// The HUD (hud/) sits above the battle: the HUD layout, the sprite button
// and a unit's health bar include the battle, never the other way round. So
// the battle declares here the little it uses of each, and the HUD classes
// implement it:
//   - BattleHudLayout: the two panel depths and "lay the HUD out again"
//     (AutoResizePanel, on the HUD camera object);
//   - BattleButton: "send your presses to this object" (SpriteButton);
//     enabling and disabling the component is how the battle switches a
//     button on and off;
//   - UnitHealthBar: the health fraction and hide time a unit writes before
//     it sends its bar "ShowProgress" (ProgressBarHealth).
// An interface rather than messages by name, because the controller also
// reads back (the tower panel's depth tells whether it is open) and because
// a misspelt field is a compile error here, not a silent no-op.

#include <cstdint>
#include <string>

#include "platform/ref.h"
#include "platform/runtime.h"

// The layer of the HUD's objects. The HUD camera shows this layer only and
// the main camera every other one: the HUD stands far beside the map, but
// text has no size a camera could leave it out by, so without the layers
// each camera would also draw the other one's labels.
inline constexpr int kHudLayer = 1;
inline constexpr std::uint32_t kHudLayerMask = 1u << kHudLayer;

// Puts `root` and everything under it on `layer`.
inline void setLayerInSubtree(eng::Node& root, int layer) {
    root.setLayer(layer);
    for (eng::Node* child : root.children()) setLayerInSubtree(*child, layer);
}

// The battle HUD's layout.
class BattleHudLayout : public eng::Component {
public:
    // Depth of a shown panel, and of a hidden one (behind the HUD camera).
    static constexpr float Z_SHOWN = 1.2f;
    static constexpr float Z_HIDDEN = -1.0f;

    // Depth of the tower panel and of the settings panel. The layout starts
    // both shown; the controller hides both when the battle initialises and
    // writes them only when it shows or hides a panel.
    float Z_RIGHT_PANEL = Z_SHOWN;
    float Z_SETTING_PANEL = Z_SHOWN;

    // Lays the whole HUD out again from the HUD camera's present size.
    virtual void UpdatePanel() = 0;

    // The screen's shape as the battle reports it when a level is won,
    // "(16.0, 9.0)" for 1920 by 1080 pixels. The aspect-ratio calculation
    // lives with the HUD; a layout that does not give it reports "".
    virtual std::string AspectRatioText(int width, int height) const {
        (void)width;
        (void)height;
        return {};
    }
};

// A HUD button that delivers its presses to a target object as messages.
class BattleButton : public eng::Component {
public:
    virtual void SetTargetObject(eng::NodeRef target) = 0;
};

// A unit's health bar: the unit writes both fields, activates the bar's
// object and sends it "ShowProgress".
class UnitHealthBar : public eng::Component {
public:
    // Health fraction 0..1 the unit wrote last.
    float progress = 1.0f;
    // Game time (seconds) after which the bar may hide.
    float time = 0.0f;
};
