#include <cstdio>
#include <string>

#include "content/FadeCovers.h"
#include "content/FlowScenes.h"
#include "content/MenuArt.h"
#include "content/PlayerDataTemplate.h"
#include "content/levels/MapPictures.h"
#include "platform/physics.h"
#include "scenes/LevelScene.h"

namespace content {

namespace {

std::string numbered(const char* pattern, int level) {
    char buf[48];
    std::snprintf(buf, sizeof buf, pattern, level);
    return buf;
}

// The icon row sits in the upper part of the view; the buttons below it
// and in the top corners, never behind an icon's collider.
constexpr float kListY = 2.0f;
constexpr eng::Vec2 kIconSize{10.0f, 8.0f};
constexpr float kButtonRowY = -7.5f;
constexpr float kTopRowY = 8.5f;
// The map's picture inside its card's frame.
constexpr eng::Vec2 kMapPictureSize{9.4f, 7.4f};
// Under each card, per difficulty: its name over the two numbers, a heart
// by the health left and a star by the best score.
constexpr eng::Vec2 kAwardTagSize{3.2f, 0.7f};
constexpr eng::Vec2 kAwardMarkSize{0.5f, 0.5f};
constexpr float kAwardMarkX = -1.15f;

}  // namespace

void buildLevelScene(eng::Runtime& rt) {
    static const eng::AudioClipRef music = eng::makeClip("level_select_music", 80.0f);
    art::mainCamera(rt, music);
    const auto bgPictures = art::collection("level_bg", {"level_bg"}, art::kBackgroundSize);
    art::background(rt, bgPictures, "level_bg");

    // The list's parent marks the centre of the view: the icon nearest to it
    // is the selected level. It has no scale or rotation of its own.
    eng::Node& root = rt.createNode("LevelListRoot");
    root.setLocalPosition({0.0f, kListY, 0.0f});
    eng::Node& list = rt.createNode("LevelList", &root);
    auto& select = list.addComponent<LevelScene>();
    select.FadeCameraPrefab = sceneChangeCoverTemplate();
    select.DataManagerPrefab = playerDataTemplate();
    select.Acceleration = 0.0001f;

    const auto icons = art::collection("level_icons", {"map_border", "lock_icon"}, kIconSize);
    const float awardX[3] = {-3.5f, 0.0f, 3.5f};
    const char* awardName[3] = {"SpriteAward%02d_Easy", "SpriteAward%02d_Medium", "SpriteAward%02d_Hard"};
    const char* awardTag[3] = {"award_easy", "award_medium", "award_hard"};
    const auto mapPictures = art::collection("level_maps", {"ground"}, kMapPictureSize);
    // Marks of unit size, scaled where they stand.
    const auto awardMarks = art::collection(
        "award_marks", {"award_easy", "award_medium", "award_hard", "award_health", "award_score"}, {1.0f, 1.0f});
    for (int level = 1; level <= LevelScene::MAX_COUNT_LEVELS; ++level) {
        // The icon takes the presses that start a drag; its picture and
        // awards are its children.
        eng::Node& icon = rt.createNode(numbered("Level%02d_Button", level), &list);
        icon.setLocalPosition({LevelScene::kIconSpacing * static_cast<float>(level - 1), 0.0f, 0.0f});
        icon.addComponent<eng::BoxCollider>(eng::Vec3{kIconSize.x, kIconSize.y, 0.0f});
        art::sprite(rt, numbered("SpriteIcon%02d", level), &icon, icons, "lock_icon", {0.0f, 0.0f, 0.0f});
        // The map itself behind the card's frame (an open card's frame is
        // clear inside; a locked card's padlock covers it).
        if (eng::TextureRef picture = levelassets::cardPicture(level)) {
            auto& map = art::sprite(rt, numbered("MapPicture%02d", level), &icon, mapPictures, "ground",
                                    {0.0f, 0.0f, 0.05f});
            eng::Material m("ground");
            m.setTexture(std::move(picture));
            map.setMaterial(std::move(m));
        }
        art::label(rt, numbered("LevelNumber%02d", level), &icon, {0.0f, 4.6f, -0.1f}, numbered("MAP %d", level));
        // An award shows health left, then the best score; one without a
        // score is moved to (0, 0, 1), behind the icon's picture.
        for (int d = 0; d < 3; ++d) {
            eng::Node& award = rt.createNode(numbered(awardName[d], level), &icon);
            award.setLocalPosition({awardX[d], -5.5f, 0.0f});
            art::label(rt, "Health", &award, {0.0f, 0.4f, 0.0f}, "", 7.0f);
            art::label(rt, "Score", &award, {0.0f, -0.4f, 0.0f}, "", 7.0f);
            // Pictures, not text: the award's text meshes stay exactly its two numbers.
            art::sprite(rt, "Difficulty", &award, awardMarks, awardTag[d], {0.0f, 1.1f, 0.0f})
                .setScale({kAwardTagSize.x, kAwardTagSize.y, 1.0f});
            art::sprite(rt, "HealthMark", &award, awardMarks, "award_health", {kAwardMarkX, 0.4f, 0.0f})
                .setScale({kAwardMarkSize.x, kAwardMarkSize.y, 1.0f});
            art::sprite(rt, "ScoreMark", &award, awardMarks, "award_score", {kAwardMarkX, -0.4f, 0.0f})
                .setScale({kAwardMarkSize.x, kAwardMarkSize.y, 1.0f});
        }
    }

    // Buttons. The code sets the difficulty and Continue pictures itself, so
    // those buttons swap no pictures of their own.
    const auto pictures = art::collection(
        "level_buttons",
        {"easy_but", "easy_but_press", "medium_but", "medium_but_press", "hard_but", "hard_but_press", "continue_but",
         "continue_but_disable", "play_but", "play_but_press", "exit_but", "exit_but_press", "leaderboard_but",
         "leaderboard_but_press", "achievements_but", "achievements_but_press"},
        {3.6f, 2.0f});
    const float z = art::kButtonZ;
    auto noSwap = [](SpriteButton& b) {
        b.buttonDownSprite.clear();
        b.buttonUpSprite.clear();
        b.buttonPressedSprite.clear();
    };
    noSwap(art::button(rt, "Easy_Button", nullptr, pictures, "easy_but", {-10.0f, kButtonRowY, z}, &list,
                       "ButtonClick_Easy"));
    noSwap(art::button(rt, "Medium_Button", nullptr, pictures, "medium_but", {-6.0f, kButtonRowY, z}, &list,
                       "ButtonClick_Medium"));
    noSwap(art::button(rt, "Hard_Button", nullptr, pictures, "hard_but", {-2.0f, kButtonRowY, z}, &list,
                       "ButtonClick_Hard"));
    auto& cont = art::button(rt, "Continue_Button", nullptr, pictures, "continue_but_disable", {4.0f, kButtonRowY, z},
                             &list, "ButtonClick_ContinueGame");
    noSwap(cont);
    select.ContinueButton = cont;
    select.ContinueButtonSprite = cont.node().getComponent<eng::Sprite>();
    art::button(rt, "Play_Button", nullptr, pictures, "play_but", {9.0f, kButtonRowY, z}, &list, "ButtonClick_PlayGame");
    art::button(rt, "Exit_Button", nullptr, pictures, "exit_but", {-10.5f, kTopRowY, z}, &list, "ButtonClick_ExitGame");
    auto& board = art::button(rt, "LeaderBoard_Button", nullptr, pictures, "leaderboard_but", {6.5f, kTopRowY, z},
                              &list, "ButtonClick_Leaderboards");
    auto& achievements = art::button(rt, "Achievements_Button", nullptr, pictures, "achievements_but",
                                     {10.5f, kTopRowY, z}, &list, "ButtonClick_Achievements");
    select.LeaderBoard_Button = board.node();
    select.Achievements_Button = achievements.node();

    // What the marks under the cards stand for.
    art::label(rt, "AwardLegend", nullptr, {0.0f, -5.3f, -0.1f}, "\u2665 health left      \u2605 best score", 6.0f);

    rt.instantiate(fadeInCoverTemplate(), eng::Vec3{});
}

}  // namespace content
