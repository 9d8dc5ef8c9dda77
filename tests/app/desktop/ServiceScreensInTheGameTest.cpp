// The services' own screens as a player meets them in the window: the
// level select's leaderboard and achievements, the battle's rewarded advert
// card, the cloud panel's notices, and the main menu's link buttons.
#include <algorithm>
#include <variant>

#include "battle/LevelData.h"
#include "battle/gameEngine.h"
#include "content/MenuLinks.h"
#include "content/MenuArt.h"
#include "platform/analytics.h"
#include "platform/desktop/placeholder_art.h"
#include "platform/gameservices.h"
#include "platform/sprites.h"
#include "playerdata/DataManager.h"
#include "playerdata/GameSettings.h"
#include "tests/app/desktop/desktop_game_fixture.h"

namespace {

using eng::Vec2;
using eng::desktop::ServiceScreens;
using Kind = ServiceScreens::Kind;

class ServiceScreensInTheGame : public td_test::DesktopGameTest {
protected:
    ServiceScreens& screens() { return backend_->screens(); }

    void openLevelSelect() {
        openMenu();
        click(screenPoint(node("Start_Button")));
        ASSERT_TRUE(runUntilScene("LevelScene", 300));
        step(60);
    }
    // The first battle entered and its settings panel (with the reward rows)
    // opened; its engine, for the money and health the rows pay.
    gameEngine& settingsPanelOfTheFirstBattle() {
        enterFirstBattle();
        gameEngine& engine = *rt_.findByTag("Engine")->getComponent<gameEngine>();
        click(screenPoint(node("Button_Options")));
        step(10);
        return engine;
    }
    // Frames until `done` holds, at most `frames`.
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    int userCount(const char* property) {
        const auto v = rt_.service<eng::Analytics>().userProperty(property);
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
    }
};

TEST_F(ServiceScreensInTheGame, LeaderboardAndAchievementsCoverTheLevelSelectAndTheSceneTakesNoInputUnderThem) {
    openLevelSelect();
    // A score on the board of level 1, Medium, as a win would report it.
    rt_.service<eng::GameServices>().reportScore(settings::game().leaderboardMedium[0], 4321);
    step(2);

    click(screenPoint(node("LeaderBoard_Button")));
    ASSERT_EQ(screens().open(), Kind::Leaderboard);
    const eng::Image board = shot("service_leaderboard");
    const eng::desktop::ScreenBox panel = screens().panelBox();
    EXPECT_GT(panel.width * panel.height, 0.3f * 1024 * 768) << "a clear part of the window";
    // The panel's dark plate is drawn over the scene, the scene dimmed around it.
    const eng::Color32 inside = pixel(board, {panel.x + 12, panel.y + panel.height * 0.5f});
    EXPECT_LT(inside.r + inside.g + inside.b, 150);
    bool scoreShown = false;
    // (The frame the screen drew holds the board's rows in words.)
    for (const eng::TextDraw& t : backend_->drawing().lastFrame().texts) scoreShown |= t.text == "4321";
    EXPECT_TRUE(scoreShown);

    // Escape closes the board and does not reach the level select's back key.
    tapKey(SDLK_ESCAPE);
    EXPECT_EQ(screens().open(), Kind::None);
    step(120);
    EXPECT_EQ(rt_.activeSceneName(), "LevelScene");

    click(screenPoint(node("Achievements_Button")));
    ASSERT_EQ(screens().open(), Kind::Achievements);
    shot("service_achievements");
    // Play lies under the achievements: a click there starts nothing.
    click(screenPoint(node("Play_Button")));
    step(120);
    EXPECT_EQ(rt_.activeSceneName(), "LevelScene");
    EXPECT_EQ(screens().open(), Kind::Achievements);
    click(screens().closeBox().center());
    EXPECT_EQ(screens().open(), Kind::None);

    // A click outside the board closes it.
    click(screenPoint(node("LeaderBoard_Button")));
    ASSERT_EQ(screens().open(), Kind::Leaderboard);
    click({screens().panelBox().x - 20.0f, 40.0f});
    EXPECT_EQ(screens().open(), Kind::None);
    EXPECT_EQ(rt_.activeSceneName(), "LevelScene");
}

TEST_F(ServiceScreensInTheGame, LongNamesOfWideLettersStayInsideTheirPlacesAsTheWindowsFontDrawsThem) {
    openMenu();
    auto& services = rt_.service<eng::GameServices>();
    for (int i = 0; i < 40; ++i)
        services.describeAchievement("wide" + std::to_string(i), "WWW MMM WWW MMM WWW MMM " + std::to_string(i), "");
    services.describeLeaderboard("wide", "WWW MMM WWW MMM WWW MMM WWW MMM WWW MMM WWW");
    auto& renderer = backend_->drawing().renderer();
    ASSERT_TRUE(renderer.hasFont());
    for (bool board : {false, true}) {
        SCOPED_TRACE(board ? "leaderboard" : "achievements");
        if (board) {
            services.showLeaderboard("wide");
        } else {
            services.showAchievements();
            screens().presentSavedGameOutcome({eng::GsSavedGameStep::Commit, eng::GsStatus::Failed});
            step();
            tapKey(SDLK_RIGHT);  // the game's own are on the first page, these after them
            ASSERT_EQ(screens().achievementPage(), 1);
        }
        step();
        const eng::desktop::ScreenBox panel = screens().panelBox();
        const eng::RenderFrame& frame = backend_->drawing().lastFrame();
        ASSERT_EQ(frame.overlays.size(), 1u);
        // The starts of the achievements' columns.
        std::vector<float> columns;
        for (const eng::DrawRef& ref : frame.overlays[0].items)
            if (const eng::TextDraw* t = frame.text(ref); t && t->anchor == eng::TextAnchor::MiddleLeft)
                columns.push_back(t->transform.position.x);
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        for (const eng::DrawRef& ref : frame.overlays[0].items) {
            const eng::TextDraw* t = frame.text(ref);
            if (!t) continue;
            const float px = t->scale.y * eng::kTextLineHeight;
            const float w = renderer.textWidth(t->text, px), x = t->transform.position.x;
            const float left = t->anchor == eng::TextAnchor::MiddleLeft    ? x
                               : t->anchor == eng::TextAnchor::MiddleRight ? x - w
                                                                           : x - w * 0.5f;
            if (t->text.rfind("Saving", 0) == 0) {  // the notice, under the panel
                EXPECT_GE(left, 0.0f);
                EXPECT_LE(left + w, 1024.0f);
                continue;
            }
            EXPECT_GE(left, panel.x) << t->text;
            EXPECT_LE(left + w, panel.x + panel.width) << t->text;
            // A name ends before the next column's lock begins.
            const auto next = std::upper_bound(columns.begin(), columns.end(), x + 1.0f);
            if (t->anchor == eng::TextAnchor::MiddleLeft && next != columns.end()) {
                EXPECT_LE(left + w, *next - 30.0f) << t->text;
            }
        }
        screens().close();
    }
}

TEST_F(ServiceScreensInTheGame, ARewardedCardPaysOnceThroughTheRewardPathWatchedOrSkipped) {
    gameEngine& engine = settingsPanelOfTheFirstBattle();
    ASSERT_TRUE(node("ButtonGetMoney").activeInHierarchy()) << "a card counts as an advert ready to show";

    // Watched to its end: +100 $, once.
    const int money = engine.MoneyCount;
    click(screenPoint(node("ButtonGetMoney")));
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::Advert; }, 5));
    shot("service_advert_card");
    EXPECT_EQ(engine.MoneyCount, money) << "nothing is paid while the card runs";
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::None; }, 6 * 60));
    step(30);
    EXPECT_EQ(engine.MoneyCount, money + 100);
    EXPECT_EQ(userCount("Total_Rewarded_Ads_Count_Completed"), 1);
    step(60);
    EXPECT_EQ(engine.MoneyCount, money + 100) << "paid once";

    // Closed after a second: the show is skipped, and a skipped advert pays
    // as a watched one does (+10 health), once.
    ASSERT_TRUE(stepUntil([&] { return node("ButtonGetHealth").activeInHierarchy(); }, 10));
    const int health = engine.HealthCurrent;
    click(screenPoint(node("ButtonGetHealth")));
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::Advert; }, 5));
    step(60);
    click(screens().closeBox().center());
    EXPECT_EQ(screens().open(), Kind::None);
    step(30);
    EXPECT_EQ(userCount("Total_Rewarded_Ads_Count_Skipped"), 1);
    EXPECT_EQ(engine.HealthCurrent, health + 10);
    EXPECT_EQ(engine.MoneyCount, money + 100) << "the money is not paid again";
    step(6 * 60);
    EXPECT_EQ(engine.HealthCurrent, health + 10) << "paid once";
}

TEST_F(ServiceScreensInTheGame, AQuickSecondPressOnARewardLandsOnTheCardAndTheRewardIsPaidOnce) {
    gameEngine& engine = settingsPanelOfTheFirstBattle();
    const int money = engine.MoneyCount;
    // A double click: the second press goes down in the very next frame.
    click(screenPoint(node("ButtonGetMoney")));
    click(screenPoint(node("ButtonGetMoney")));
    EXPECT_FALSE(rt_.service<eng::Input>().mouseButton(0)) << "no half of a press is left with the scene";
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::None; }, 6 * 60));
    step(30);
    EXPECT_EQ(engine.MoneyCount, money + 100);
    EXPECT_FALSE(rt_.service<eng::Input>().mouseButton(0));
}

TEST_F(ServiceScreensInTheGame, AMinimisedWindowHoldsTheCardsCountdown) {
    gameEngine& engine = settingsPanelOfTheFirstBattle();
    const int money = engine.MoneyCount;
    click(screenPoint(node("ButtonGetMoney")));
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::Advert; }, 5));
    auto windowEvent = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(backend_->window().sdlWindow());
        push(e);
        step();
    };
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    step(10 * 60);
    EXPECT_EQ(screens().open(), Kind::Advert) << "nobody saw it run";
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::None; }, 6 * 60));
    step(30);
    EXPECT_EQ(engine.MoneyCount, money + 100);
    EXPECT_EQ(userCount("Total_Rewarded_Ads_Count_Completed"), 1);
    step(6 * 60);
    EXPECT_EQ(engine.MoneyCount, money + 100) << "paid once";
}

TEST_F(ServiceScreensInTheGame, TheInterstitialCardBeforeALevelPaysNothing) {
    openLevelSelect();
    click(screenPoint(node("Play_Button")));
    ASSERT_TRUE(stepUntil([&] { return screens().open() == Kind::Advert; }, 300));
    EXPECT_EQ(rt_.activeSceneName(), "VornAdsShow");
    EXPECT_FALSE(screens().closeShown()) << "closable after a few seconds";
    step(static_cast<int>(ServiceScreens::kInterstitialCloseSeconds * 60) + 5);
    tapKey(SDLK_ESCAPE);
    ASSERT_TRUE(runUntilScene("GameScene Level 1", 900));
    step(30);
    gameEngine& engine = *rt_.findByTag("Engine")->getComponent<gameEngine>();
    EXPECT_EQ(engine.MoneyCount + 7642, engine.levelData->StartCash) << "the start money, and no more";
    EXPECT_EQ(userCount("Total_Non_Rewarded_Ads_Count_Skipped"), 1);
}

TEST_F(ServiceScreensInTheGame, TheCloudPanelsSaveAndLoadSayHowTheyWent) {
    openMenu();
    click(screenPoint(node("Cloud_Button")));
    step(150);
    click(screenPoint(node("CloudLoad_Button")));
    ASSERT_TRUE(stepUntil([&] { return !screens().notice().empty(); }, 10));
    EXPECT_EQ(screens().notice(), "No saved game in the cloud yet");
    EXPECT_FALSE(screens().holdsInput()) << "a notice leaves the menu to the player";
    click(screenPoint(node("CloudSave_Button")));
    ASSERT_TRUE(stepUntil([&] { return screens().notice() == "Saved to the cloud"; }, 10));
    shot("service_cloud_saved");
    step(30);  // the button's press has played out
    click(screenPoint(node("CloudLoad_Button")));
    EXPECT_TRUE(stepUntil([&] { return screens().notice() == "Loaded from the cloud"; }, 30));
    rt_.service<eng::GameServices>().scriptFailure(eng::GsCall::Commit);
    step(30);
    click(screenPoint(node("CloudSave_Button")));
    EXPECT_TRUE(stepUntil([&] { return screens().notice().rfind("Saving to the cloud failed: ", 0) == 0; }, 30));
    step(static_cast<int>(ServiceScreens::kNoticeSeconds * 60) + 5);
    EXPECT_EQ(screens().notice(), "");
}

TEST_F(ServiceScreensInTheGame, EachOpenCardShowsItsOwnMapAndItsNumbersSayWhatTheyAre) {
    openMenu();
    DataManager& dm = *DataManager::Find(rt_);
    dm.levelScoreMedium[0] = 11921;
    dm.levelHealthMedium[0] = 20;
    dm.levelScoreHard[0] = 800;
    dm.levelHealthHard[0] = 3;
    click(screenPoint(node("Start_Button")));
    ASSERT_TRUE(runUntilScene("LevelScene", 300));
    step(60);
    shot("service_level_cards");
    // The controller still fills each award's two numbers; the marks beside
    // them are pictures of their own.
    auto texts = [&](const char* award) {
        std::vector<std::string> out;
        for (const eng::Node* child : node(award).children())
            if (auto* t = child->getComponent<eng::TextMesh>()) out.push_back(t->text());
        return out;
    };
    EXPECT_EQ(texts("SpriteAward01_Medium"), (std::vector<std::string>{"20", "11921"}));
    EXPECT_EQ(texts("SpriteAward01_Hard"), (std::vector<std::string>{"3", "800"}));
    auto picture = [&](eng::Node& award, const char* part) {
        for (const eng::Node* child : award.children())
            if (child->name() == part) return child->getComponent<eng::Sprite>()->spriteName();
        return std::string();
    };
    EXPECT_EQ(picture(node("SpriteAward01_Medium"), "Difficulty"), "award_medium");
    EXPECT_EQ(picture(node("SpriteAward01_Medium"), "HealthMark"), "award_health");
    EXPECT_EQ(picture(node("SpriteAward01_Medium"), "ScoreMark"), "award_score");
    // Two open maps, two pictures: each card shows its own map.
    const eng::Sprite* first = node("MapPicture01").getComponent<eng::Sprite>();
    const eng::Sprite* second = node("MapPicture02").getComponent<eng::Sprite>();
    ASSERT_TRUE(first->material().texture() && second->material().texture());
    EXPECT_NE(first->material().texture()->pixels, second->material().texture()->pixels);
}

TEST_F(ServiceScreensInTheGame, LinkButtonsStandOnlyForTheAddressesABuildHasAndSayWhatTheyOpen) {
    openMenu();
    // This build has no web site or store page: none of the three is shown.
    int links = 0;
    for (const eng::Node* child : node("MenuPanel").children())
        for (const char* name : {"WWW_Button", "QX2_Button", "QX3_Button"})
            if (child->name() == name) {
                ++links;
                EXPECT_FALSE(child->activeSelf()) << name;
            }
    EXPECT_EQ(links, 3);
    EXPECT_NEAR(node("About_Button").localPosition().x, 0.0f, 1e-4f) << "about stands alone in the middle";

    // With addresses, the row shows them, in words, beside about.
    eng::Node& panel = rt_.createNode("AnotherPanel");
    const auto pictures = content::art::collection(
        "links", {"about_but", content::kWebSitePicture, content::kSecondGamePicture, content::kThirdGamePicture},
        {4.0f, 2.0f});
    content::addMenuLinkRow(rt_, panel, pictures, {"https://example.org/", "", "https://example.org/store"}, -8.0f);
    std::vector<std::string> words;
    for (const eng::Node* child : panel.children())
        if (child->activeSelf())
            words.push_back(eng::desktop::buttonWord(child->getComponent<eng::Sprite>()->spriteName()));
    EXPECT_EQ(words, (std::vector<std::string>{"ABOUT", "WEB SITE", "MORE GAMES 2"}));

    // An address the game would refuse to open (a user part before the
    // host, no host, not a web address) stands for no button either: it
    // would be a button that opens nothing.
    eng::Node& refused = rt_.createNode("RefusedPanel");
    content::addMenuLinkRow(rt_, refused, pictures, {"https://user@example.org/", "https:///store", "ftp://example.org/"},
                            -8.0f);
    for (const eng::Node* child : refused.children())
        EXPECT_EQ(child->activeSelf(), child->name() == "About_Button") << child->name();
}

}  // namespace
