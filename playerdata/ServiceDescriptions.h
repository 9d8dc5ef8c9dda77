#pragma once
// What the game tells its outside services about itself before it uses
// them, as a studio would enter it in each service's console: the names of
// its leaderboards and achievements, the format of each advert placement,
// and the texts of the cards a client with no advertising network plays in
// place of adverts.

#include "platform/ads.h"
#include "platform/gameservices.h"
#include "playerdata/GameSettings.h"

namespace playerdata {

// Boards titled "Level N · Easy" (Medium, Hard); one achievement per level
// and difficulty, won at full health, listed Easy levels first.
void describeGameServices(eng::GameServices& services, const settings::GameSettings& s);

// The rewarded placements of the battle, the interstitial ones before a
// level, and the game's tips as card texts.
void describeAdverts(eng::Ads& ads);

}  // namespace playerdata
