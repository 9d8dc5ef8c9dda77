#pragma once
// Placeholder pictures drawn from a sprite's name and its collection's name.
//
// The game ships no art: every sprite is a name and a size. The window draws
// each one as a shape and a colour that say what it is at a glance, read
// from the words in its name: buttons are rounded plates with their word
// written on them, units and towers are small top-down vehicles and guns
// facing up (+y, the way the game turns them), effects are bursts and
// splats, panels and bars are dark translucent plates. Names the rules do
// not know get a plain tile in a colour of their own, with the name on it.
//
// classify() reads the name; paint() draws the shape into an image of any
// size (the window picks one to suit the size on screen). The label, when
// there is one, is written over the picture by the window with the game's
// font, into labelBox.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/math.h"

namespace eng::desktop {

enum class ArtKind : std::uint8_t {
    Tile,          // unknown name: a plain tile with the name on it
    Background,    // a scene's backdrop
    Button,        // a menu or panel button with its word on it
    RoundButton,   // a round HUD command button with a sign on it
    TowerIcon,     // a build button: the tower's picture on a square plate
    Lock,          // a padlock plate
    Panel,         // a dark translucent panel with a rim
    Bar,           // a thin plain bar (health bars, the HUD's top and bottom strips)
    Progress,      // an upgrade progress bar, or its border
    Ring,          // the menu's turning ring
    LevelIcon,     // a level-select card's frame, open in the middle for the map's picture
    AwardIcon,     // a level-select mark: a heart (health left) or a star (best score)
    Ground,        // the map's ground
    GridOverlay,   // the buildable-ground grid shown while building
    Plane,         // air units
    Tank,
    Car,           // jeeps
    Truck,
    Walker,        // walking machines
    Soldier,       // infantry
    Carrier,       // armoured carriers
    Shadow,        // an air unit's shadow
    Turret,        // a tower's gun
    TowerBase,     // a tower's platform
    Coil,          // the lightning tower's turret
    Rocket,
    Shell,
    Spark,
    Burst,         // explosions
    Smoke,
    Splat,         // blood and scorch marks
    Cursor,        // the arrows at the roads' entries
    Solid,         // a plain colour (textures named "white", "black", ...)
};

// A rectangle in 0..1 of the picture, x right and y up.
struct ArtBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
};

struct ArtStyle {
    ArtKind kind = ArtKind::Tile;
    Color32 fill{128, 128, 128, 255};
    Color32 accent{230, 230, 230, 255};
    std::string label;            // written on the picture; "" for none
    ArtBox labelBox{0.08f, 0.15f, 0.92f, 0.85f};
    Color32 labelColor{255, 255, 255, 255};
    int variant = 0;              // tower type, unit model or animation frame
    int level = 0;                // upgrade level (pips), 0 for none
    int frame = 0;                // animation frame from the name's number
    bool pressed = false;         // "_press" and "_down" pictures
    bool dimmed = false;          // disabled and inactive pictures
    bool highlighted = false;     // the HUD's "_i" and blink pictures
    bool frozen = false;          // "_ICE" unit pictures
    bool firing = false;          // "_fire" turret pictures
};

ArtStyle classify(std::string_view collection, std::string_view sprite);

// The picture at width by height pixels (bottom row first, as images are).
Image paint(const ArtStyle& style, int width, int height);

// The word a button shows for its picture name: "start_but" gives "START",
// "cloud_load_but_press" gives "CLOUD LOAD", "btnQualityHD" gives
// "QUALITY HD".
std::string buttonWord(std::string_view sprite);

// A colour of its own for any name (the same on every run).
Color32 nameColor(std::string_view name);

}  // namespace eng::desktop
