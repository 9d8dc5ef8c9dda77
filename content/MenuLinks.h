#pragma once
// The main menu's bottom row: the about button and the buttons that open
// the game's web site and the store pages of the studio's other games.
//
// A link button whose address is empty (or not one the application opens)
// stays in the scene but inactive, so no button that opens nothing stands
// on the menu; the shown ones sit in one
// row with the about button, centred, and say in words what they open.

#include <string>

#include "platform/runtime.h"
#include "platform/sprites.h"

namespace content {

struct MenuLinkAddresses {
    std::string webSite;          // "WWW_Button", "Web site"
    std::string secondGameStore;  // "QX2_Button", "More games"
    std::string thirdGameStore;   // "QX3_Button", "More games 2"
};

// The build's addresses (GameSettings).
MenuLinkAddresses buildLinkAddresses();

// Pictures of the row's buttons, for the menu's collection.
inline constexpr const char* kWebSitePicture = "web_site_but";
inline constexpr const char* kSecondGamePicture = "more_games_but";
inline constexpr const char* kThirdGamePicture = "more_games_2_but";

// Makes "About_Button", "WWW_Button", "QX2_Button" and "QX3_Button" on the
// menu panel, each sending its handler to the panel, at height `y`.
void addMenuLinkRow(eng::Runtime& rt, eng::Node& panel, const eng::SpriteCollectionRef& pictures,
                    const MenuLinkAddresses& addresses, float y);

}  // namespace content
