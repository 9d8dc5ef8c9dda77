#pragma once
// The names of the scenes the menus move between. The battle scenes are
// "GameScene Level " followed by the level number, 1 to 21.

#include <string>
#include <string_view>

namespace scenes {

inline constexpr std::string_view kMenuScene = "MenuScene";
inline constexpr std::string_view kLevelScene = "LevelScene";
inline constexpr std::string_view kAdvertScene = "VornAdsShow";
inline constexpr std::string_view kLoadScene = "LoadScene";
inline constexpr std::string_view kBattleScenePrefix = "GameScene Level ";

inline std::string battleSceneName(int level) { return std::string(kBattleScenePrefix) + std::to_string(level); }

}  // namespace scenes
