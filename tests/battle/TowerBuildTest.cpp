// Building towers and working them: the placement test against the grid,
// the other towers and the HUD; drag-to-build through the pointer; the
// build bar; the tower panel and its commands; the boost label; the grid
// tool.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TowerFixture.h"
#include "battle/GridTool.h"
#include "battle/GridToolComponent.h"
#include "battle/TowerBuild.h"
#include "hud/SpriteButton.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"

using battletest::TowerTest;
using towerbuild::Verdict;

namespace {

// A grid of buildable ground everywhere but the listed cells.
std::vector<std::uint8_t> openGrid() { return std::vector<std::uint8_t>(gridtool::kGridFileBytes, 0xFF); }
void clearCellAt(std::vector<std::uint8_t>& grid, eng::Vec2 p) {
    const int c = static_cast<int>(p.x / 2.0f) + 1024 * static_cast<int>(p.y / 2.0f);
    grid[static_cast<std::size_t>(c / 8)] &= static_cast<std::uint8_t>(~(1u << (c % 8)));
}

const eng::Color kUntouched{0.1f, 0.2f, 0.3f, 0.4f};

}  // namespace

class TowerBuildTest : public TowerTest {
protected:
    // A screen point where the HUD camera's ray hits nothing.
    eng::Vec2 clearPointer() {
        const eng::Vec2 p{512.0f, 384.0f};
        eng::RaycastHit hit;
        EXPECT_FALSE(rt().service<eng::Physics>().raycast(engine().cameraPanel->screenPointToRay(p), hit))
            << "the screen's centre should be free of the HUD";
        return p;
    }
    // The screen point of a HUD object, through the HUD camera.
    eng::Vec2 hudPoint(const char* name) {
        eng::Node* n = rt().findByName(name);
        EXPECT_NE(n, nullptr) << name;
        return n ? engine().cameraPanel->worldToScreenPoint(n->position()).xy() : eng::Vec2{};
    }
    // The screen point of a map point (points), through the main camera.
    eng::Vec2 screenOf(eng::Vec2 mapPoint) {
        return engine().cameraMain->worldToScreenPoint({mapPoint.x / 32.0f, mapPoint.y / 32.0f, 0.0f}).xy();
    }
    Verdict verdict(Tower& t, eng::Vec2 centre) {
        t.centerFloat = centre;
        t.setTowerRadiusColor(kUntouched);
        return towerbuild::placementTest(engine(), &t, clearPointer());
    }
    // A point of map 1 where a machine gun may stand, and one where it may not.
    eng::Vec2 findSpot(bool buildable) {
        Tower& probeTower = makeTower(101, {0, 0}, false);
        probeTower.isEnable = false;
        eng::Vec2 found{-1, -1};
        for (float y = 200; y < 1300 && found.x < 0; y += 24)
            for (float x = 200; x < 1800 && found.x < 0; x += 24) {
                probeTower.centerFloat = {x, y};
                const Verdict v = towerbuild::placementTest(engine(), &probeTower, clearPointer());
                if ((v == Verdict::Accepted) == buildable &&
                    (buildable || v == Verdict::CentreUnbuildable))
                    found = {x, y};
            }
        rt().destroy(probeTower.node());
        for (auto& slot : engine().arrayTower)
            if (slot.get() == &probeTower) slot = nullptr;
        return found;
    }
};

TEST_F(TowerBuildTest, ThePlacementTestRefusesWithItsReasonInOrder) {
    load();
    std::vector<std::uint8_t> grid = openGrid();
    clearCellAt(grid, {800, 800});        // a centre cell
    clearCellAt(grid, {1200 + 64, 800});  // a ring point of a base of radius 64 at (1200, 800)
    engine().bytesGrid = grid;
    Tower& t = makeTower(101, {0, 0}, false);  // baseRadius 64
    t.isEnable = false;

    EXPECT_EQ(verdict(t, {500, 500}), Verdict::Accepted);
    EXPECT_EQ(t.radarLine->startColor(), t.radarSuccess);
    EXPECT_EQ(verdict(t, {800, 800}), Verdict::CentreUnbuildable);
    EXPECT_EQ(t.radarLine->startColor(), t.radarError);
    EXPECT_EQ(verdict(t, {1200, 800}), Verdict::RingUnbuildable);
    EXPECT_EQ(t.radarLineBase->startColor(), t.radarError);
    // The base must stay within [1, 2048] x [1, 1536], whatever the ground.
    EXPECT_EQ(verdict(t, {500, 64}), Verdict::RingOffMap);  // its lowest point is at 0
    EXPECT_EQ(verdict(t, {500, 65}), Verdict::Accepted);    // ... at 1
    EXPECT_EQ(verdict(t, {2000, 500}), Verdict::RingOffMap);
    EXPECT_EQ(verdict(t, {63, 500}), Verdict::RingOffMap);
    EXPECT_EQ(t.radarLine->startColor(), t.radarError);
    // A cell from -7 to -1 reads byte 0 with a negative bit: not ground.
    EXPECT_EQ(verdict(t, {-4, 1}), Verdict::CentreUnbuildable);
    // Not initialised: refused, the rings untouched.
    t.isInitComplete = false;
    EXPECT_EQ(verdict(t, {500, 500}), Verdict::NotReady);
    EXPECT_EQ(t.radarLine->startColor(), kUntouched);
    EXPECT_EQ(engine().checkSetTowerOnMap(nullptr), 1);
}

TEST_F(TowerBuildTest, AGridTooShortRefusesWithoutRecolouring) {
    load();
    engine().bytesGrid = std::vector<std::uint8_t>(1000, 0xFF);  // rows 0 to 7 only
    Tower& t = makeTower(101, {0, 0}, false);
    t.isEnable = false;
    EXPECT_EQ(verdict(t, {500, 500}), Verdict::CentreOutsideGrid);
    EXPECT_EQ(t.radarLine->startColor(), kUntouched);
    // The centre inside, a ring point beyond: the first such point ends the
    // test before the lowest point is reached.
    EXPECT_EQ(verdict(t, {500, 8}), Verdict::RingOutsideGrid);
    engine().bytesGrid = openGrid();
    engine().bytesGrid.resize(gridtool::kGridCellBytes - 1024 / 8 * 4);  // the top rows missing
    EXPECT_EQ(verdict(t, {500, 1536 - 66}), Verdict::RingOutsideGrid);
    EXPECT_EQ(t.radarLine->startColor(), kUntouched);
}

TEST_F(TowerBuildTest, BasesMayNotTouch) {
    load();
    engine().bytesGrid = openGrid();
    makeTower(101, {500, 500});  // listed, baseRadius 64
    Tower& t = makeTower(102, {0, 0}, false);  // baseRadius 52
    t.isEnable = false;
    EXPECT_EQ(verdict(t, {500 + 116, 500}), Verdict::OverlapsTower);  // exactly touching
    EXPECT_EQ(verdict(t, {500 + 116.01f, 500}), Verdict::Accepted);
    // A tower whose destroy was asked for no longer blocks.
    engine().arrayTower[0]->node().runtime().destroy(engine().arrayTower[0]->node());
    EXPECT_EQ(verdict(t, {500 + 60, 500}), Verdict::Accepted);
}

TEST_F(TowerBuildTest, NothingIsPlacedUnderTheHud) {
    load();
    engine().bytesGrid = openGrid();
    Tower& t = makeTower(101, {500, 500}, false);
    t.isEnable = false;
    t.setTowerRadiusColor(kUntouched);
    EXPECT_EQ(towerbuild::placementTest(engine(), &t, hudPoint("Button_Pause")), Verdict::UnderHud);
    EXPECT_EQ(t.radarLine->startColor(), t.radarError);
    EXPECT_EQ(towerbuild::placementTest(engine(), &t, hudPoint("UpPanel")), Verdict::UnderHud);
}

TEST_F(TowerBuildTest, AHundredthTowerFillsTheListAndTheNextIsRefused) {
    load();
    engine().bytesGrid = openGrid();
    Tower& far = makeTower(101, {1900, 1400});
    for (auto& slot : engine().arrayTower) slot = &far;  // every slot taken
    Tower& t = makeTower(101, {0, 0}, false);
    t.isEnable = false;
    EXPECT_EQ(verdict(t, {500, 500}), Verdict::NoFreeSlot);
    EXPECT_EQ(t.radarLine->startColor(), t.radarError);
    engine().arrayTower[57] = nullptr;
    EXPECT_EQ(verdict(t, {500, 500}), Verdict::Accepted);
}

TEST_F(TowerBuildTest, DraggedAndReleasedOnGroundATowerIsBuiltAndPaidFor) {
    load();
    const eng::Vec2 spot = findSpot(true);
    ASSERT_GE(spot.x, 0.0f) << "map 1 has room for a machine gun";
    eng::Input& in = rt().service<eng::Input>();
    const int money = engine().MoneyCount;

    // The build button armed while the press is held, then dragged to the spot.
    in.moveMouse(hudPoint("Button_MachineGun"));
    in.pressMouse(0);
    frames(2);
    EXPECT_EQ(engine().selectNumberTower, 101);
    ASSERT_TRUE(engine().createdTower);
    Tower& t = *engine().createdTower;
    EXPECT_TRUE(engine().mapGridObject->activeSelf());
    EXPECT_EQ(engine().selectedTower.get(), &t);
    in.moveMouse(screenOf(spot));
    frames(2);
    EXPECT_NEAR(t.centerFloat.x, spot.x, 0.01f);
    EXPECT_NEAR(t.centerFloat.y, spot.y, 0.01f);
    EXPECT_EQ(t.radarLine->startColor(), t.radarSuccess);
    audio().clearPlays();
    in.releaseMouse(0);
    frames(1);
    EXPECT_EQ(audio().playCount("SOUND_PLACEMENT"), 1u);
    EXPECT_EQ(engine().MoneyCount, money - 20);
    EXPECT_TRUE(t.isEnable);
    EXPECT_EQ(engine().arrayTower[0].get(), &t);
    EXPECT_EQ(engine().selectNumberTower, 0);
    EXPECT_FALSE(engine().createdTower);
    EXPECT_FALSE(engine().mapGridObject->activeSelf());
    EXPECT_EQ(engine().selectedTower.get(), &t);  // still selected, panel closed
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    // The turret's tap area grew by half.
    EXPECT_EQ(t.myTransform->getComponent<eng::BoxCollider>()->size().x, 3.0f);
    // Construction runs, then the panel opens for the still-selected tower.
    ticks(61);
    EXPECT_EQ(t.UpgradeStage, 0);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, 1.2f);
    EXPECT_EQ(text("labelTowerName"), "Minigun");
}

TEST_F(TowerBuildTest, ReleasedOffTheGroundOrOnTheHudATowerIsDroppedUncharged) {
    load();
    const eng::Vec2 road = findSpot(false);
    ASSERT_GE(road.x, 0.0f);
    eng::Input& in = rt().service<eng::Input>();
    const int money = engine().MoneyCount;
    for (const eng::Vec2 releaseAt : {screenOf(road), hudPoint("Button_Pause")}) {
        in.moveMouse(hudPoint("Button_MachineGun"));
        in.pressMouse(0);
        frames(2);
        ASSERT_TRUE(engine().createdTowerObject);
        eng::NodeRef object = engine().createdTowerObject;
        in.moveMouse(releaseAt);
        frames(2);
        audio().clearPlays();
        in.releaseMouse(0);
        frames(1);
        EXPECT_EQ(audio().playCount("SOUND_INVALID_SELECTED"), 1u);
        EXPECT_EQ(engine().MoneyCount, money);
        EXPECT_FALSE(object);
        EXPECT_FALSE(engine().selectedTower);  // the selection refers to no tower
        EXPECT_EQ(engine().selectNumberTower, 0);
        EXPECT_FALSE(engine().mapGridObject->activeSelf());
    }
}

TEST_F(TowerBuildTest, AnArmedBuildWhosePressIsOverMakesNothing) {
    load();
    engine().ButtonClick_TOWER_MACHINE_GUN();
    EXPECT_EQ(engine().selectNumberTower, 101);
    frames(1);
    EXPECT_EQ(engine().selectNumberTower, 0);
    EXPECT_TRUE(rt().findAllByTag("Tower").empty());
    // Without the money a build button arms nothing.
    engine().MoneyCount = 19;
    engine().ButtonClick_TOWER_MACHINE_GUN();
    EXPECT_EQ(engine().selectNumberTower, 0);
}

TEST_F(TowerBuildTest, BuildAtTellsWhatTheButtonsAndThePlacementTestSay) {
    load();
    const eng::Vec2 spot = findSpot(true);
    const eng::Vec2 road = findSpot(false);
    towerbuild::Outcome o = towerbuild::buildAt(engine(), 103, spot);
    EXPECT_EQ(o.verdict, Verdict::LockedOnMap);  // map 1: machine gun and rocket launcher only
    o = towerbuild::buildAt(engine(), 101, road);
    EXPECT_EQ(o.verdict, Verdict::CentreUnbuildable);
    o = towerbuild::buildAt(engine(), 101, spot);
    ASSERT_EQ(o.verdict, Verdict::Accepted);
    EXPECT_EQ(o.price, 20);
    ASSERT_TRUE(o.tower);
    EXPECT_EQ(o.tower->centerFloat, spot);
    o = towerbuild::buildAt(engine(), 101, spot);
    EXPECT_EQ(o.verdict, Verdict::OverlapsTower);
    engine().MoneyCount = 49;
    o = towerbuild::buildAt(engine(), 102, {spot.x + 600, spot.y});
    EXPECT_EQ(o.verdict, Verdict::NotEnoughMoney);
    EXPECT_EQ(towerbuild::buildAt(engine(), 99, spot).verdict, Verdict::UnknownType);
    EXPECT_STREQ(towerbuild::describe(Verdict::UnderHud), "under the HUD");
}

TEST_F(TowerBuildTest, TheBuildBarFollowsMoneyAndTheMapsTowers) {
    load();
    auto sprite = [&](const char* name) { return rt().findByName(name)->getComponent<eng::Sprite>()->spriteName(); };
    auto button = [&](const char* name) { return rt().findByName(name)->getComponent<SpriteButton>()->enabled(); };
    auto colour = [&](const char* name) { return rt().findByName(name)->getComponent<eng::TextMesh>()->color(); };
    // 90 money on map 1.
    EXPECT_EQ(sprite("Button_MachineGun"), "tower1_icon_active");
    EXPECT_TRUE(button("Button_MachineGun"));
    EXPECT_EQ(sprite("Button_RocketLauncher"), "tower2_icon_active");
    EXPECT_EQ(colour("label_MachineGun"), (eng::Color{1.0f, 240.0f / 255.0f, 163.0f / 255.0f, 1.0f}));
    for (const char* locked : {"Button_Nitrogen", "Button_Lightning", "Button_Flamethrower", "Button_Howitzer"}) {
        EXPECT_EQ(sprite(locked), "tower_button_lock") << locked;
        EXPECT_FALSE(button(locked)) << locked;
    }
    EXPECT_EQ(text("label_Nitrogen"), "");
    EXPECT_EQ(text("label_MachineGun"), "20");  // the scene's price text stays
    // Money falls below the rocket launcher's price: red and off at once.
    engine().AddMoneyCount(-41);
    EXPECT_EQ(sprite("Button_RocketLauncher"), "tower2_icon_noactive");
    EXPECT_FALSE(button("Button_RocketLauncher"));
    EXPECT_EQ(colour("label_RocketLauncher"), (eng::Color{230.0f / 255.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f}));
    EXPECT_TRUE(button("Button_MachineGun"));
    // Locked types stay locked whatever the money.
    engine().AddMoneyCount(10000);
    EXPECT_EQ(sprite("Button_Howitzer"), "tower_button_lock");
    EXPECT_EQ(text("label_Howitzer"), "");
}

TEST_F(TowerBuildTest, ThePanelShowsTheSelectedTower) {
    load();
    Tower& t = makeTower(102, {600, 600});
    engine().selectedTowerHandler(t.myTransform);
    EXPECT_EQ(engine().selectedTower.get(), &t);
    EXPECT_TRUE(t.isShowRadius);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, 1.2f);
    EXPECT_EQ(text("labelSale"), "Sell 35 $");
    EXPECT_EQ(text("labelUpgrade"), "Upgrade 50 $");
    EXPECT_EQ(text("labelTowerName"), "Rocket Launcher");
    EXPECT_EQ(text("labelTowerInfo"), "Power 500 > 1000\nFire range 720 > 792\nUpgrade time 4 sec");
    const eng::Color highlight{228.0f / 255.0f, 190.0f / 255.0f, 126.0f / 255.0f, 1.0f};
    const eng::Color grey{129.0f / 255.0f, 124.0f / 255.0f, 108.0f / 255.0f, 1.0f};
    auto colour = [&](const char* name) { return rt().findByName(name)->getComponent<eng::TextMesh>()->color(); };
    EXPECT_EQ(colour("labelNearest"), highlight);
    EXPECT_EQ(colour("labelWeak"), grey);
    EXPECT_EQ(colour("labelUpgrade"), highlight);  // 90 money covers 50
    EXPECT_TRUE(engine().button_Upgrade->enabled());
    EXPECT_TRUE(engine().button_Sale->enabled());
    EXPECT_FALSE(engine().button_Activate->enabled());  // not charged yet
    EXPECT_FALSE(engine().sprite_ProgressBar->node().activeSelf());
    // The targeting buttons keep the panel open and move the highlight.
    engine().ButtonClick_Weak();
    EXPECT_EQ(t.typeSearchTarget, Tower::TYPE_SEARCH_TARGET_WEAK);
    EXPECT_EQ(colour("labelWeak"), highlight);
    EXPECT_EQ(colour("labelNearest"), grey);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, 1.2f);
    EXPECT_EQ(audio().playCount("VOICE_WEAK_TARGET"), 1u);
    engine().ButtonClick_Strong();
    EXPECT_EQ(t.typeSearchTarget, Tower::TYPE_SEARCH_TARGET_STRONG);
    engine().ButtonClick_Nearest();
    EXPECT_EQ(t.typeSearchTarget, Tower::TYPE_SEARCH_TARGET_DISTANCE);
    // Another turret is ignored while one is selected.
    Tower& other = makeTower(101, {1200, 600});
    engine().selectedTowerHandler(other.myTransform);
    EXPECT_EQ(engine().selectedTower.get(), &t);
}

TEST_F(TowerBuildTest, ThePanelsLaterStagesAndTheUpgradeCommand) {
    load();
    Tower& t = makeTower(101, {600, 600});
    upgradeTo(t, 3);
    engine().selectedTower = &t;
    engine().ShowTowerInfo();
    EXPECT_EQ(text("labelTowerInfo"),
              "Power 800 > 1600\nFire range 638 > 702\nUpgrade time 32 sec");
    EXPECT_EQ(engine().sprite_ProgressBar->spriteName(), "progressbarUpgrade3");
    EXPECT_TRUE(engine().sprite_ProgressBar->node().activeSelf());
    // 90 money does not cover 160: the upgrade is off.
    EXPECT_FALSE(engine().button_Upgrade->enabled());
    engine().ButtonClick_Upgrade();
    EXPECT_EQ(t.isUpgrade, Tower::UPGRADE_STATUS_FREE);
    // With the money: charged, started, panel closed, selection cleared.
    engine().AddMoneyCount(1000);
    EXPECT_TRUE(engine().button_Upgrade->enabled());  // the open panel was refilled
    const int money = engine().MoneyCount;
    engine().ButtonClick_Upgrade();
    EXPECT_EQ(engine().MoneyCount, money - 160);
    EXPECT_EQ(t.isUpgrade, Tower::UPGRADE_STATUS_BEGIN);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    EXPECT_FALSE(engine().selectedTower);
    // While it upgrades the panel offers neither sale nor boost.
    ticks(1);
    engine().selectedTower = &t;
    engine().ShowTowerInfo();
    EXPECT_FALSE(engine().button_Sale->enabled());
    EXPECT_FALSE(engine().button_Activate->enabled());
    ticks(960);
    ASSERT_EQ(t.UpgradeStage, 4);
    EXPECT_EQ(text("labelUpgrade"), "");
    EXPECT_EQ(text("labelTowerInfo"), "Power 1600\nFire range 702\nUpgrade full");
    EXPECT_EQ(audio().playCount("VOICE_UPDATE_COMPLETE"), 1u);
}

TEST_F(TowerBuildTest, TheSaleAndTheBoostCommands) {
    load();
    firstWaveStartedWithoutSpawns();
    Tower& t = makeTower(102, {600, 600});
    upgradeTo(t, 1);
    t.counterAbilityProgress = 0;
    engine().selectedTower = &t;
    engine().ShowTowerInfo();
    EXPECT_TRUE(engine().button_Activate->enabled());
    engine().ButtonClick_Activate();
    EXPECT_TRUE(t.isEnableAbility);
    EXPECT_EQ(t.FireInterval, 18);
    EXPECT_FALSE(engine().selectedTower);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    // During the boost it shows disabled; the sale refunds 70 % of 100.
    engine().selectedTower = &t;
    engine().ShowTowerInfo();
    EXPECT_FALSE(engine().button_Activate->enabled());
    EXPECT_FALSE(engine().button_Upgrade->enabled());
    const int money = engine().MoneyCount;
    engine().ButtonClick_Sale();
    EXPECT_EQ(engine().MoneyCount, money + 70);
    EXPECT_TRUE(t.isDelete && t.isRemove);
    EXPECT_FALSE(engine().selectedTower);
    EXPECT_EQ(audio().playCount("VOICE_SALE"), 1u);
}

// The panel's commands act only on a tower the panel would offer them for.
// A second finger can reach the panel while the first drags a new tower
// from the build bar: the panel still shows the tower selected before (its
// buttons enabled), but the selection is the dragged tower. Messages by name
// reach the handlers whatever the panel shows.
TEST_F(TowerBuildTest, ThePanelsCommandsActOnlyWhereThePanelOffersThem) {
    enum class When { DraggingANewTower, ItsConstructionRuns, AnUpgradeRuns };
    struct Case {
        When when;
        const char* command;  // a panel button tapped, or a handler sent by name
    };
    const Case cases[] = {
        {When::DraggingANewTower, "Button_Activate"}, {When::DraggingANewTower, "Button_Upgrade"},
        {When::DraggingANewTower, "Button_Sale"},     {When::ItsConstructionRuns, "ButtonClick_Activate"},
        {When::AnUpgradeRuns, "ButtonClick_Sale"},    {When::AnUpgradeRuns, "ButtonClick_Activate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        load();
        firstWaveStartedWithoutSpawns();
        engine().AddMoneyCount(1000);
        // A charged rocket launcher at stage 1, its panel open with all three offered.
        Tower& shown = makeTower(102, {600, 600});
        upgradeTo(shown, 1);
        shown.counterAbilityProgress = 0;
        engine().selectedTower = &shown;
        engine().ShowTowerInfo();
        ASSERT_TRUE(engine().button_Activate->enabled() && engine().button_Sale->enabled());
        frames(1);
        eng::Input& in = rt().service<eng::Input>();
        eng::Ref<Tower> subject;
        if (c.when == When::DraggingANewTower) {
            in.beginTouch(1, hudPoint("Button_MachineGun"));
            frames(2);
            in.moveTouch(1, screenOf({1000, 300}));
            frames(2);
            subject = engine().createdTower;
        } else if (c.when == When::ItsConstructionRuns) {
            subject = towerbuild::buildAt(engine(), 101, findSpot(true)).tower;
            ticks(5);
        } else {
            engine().ButtonClick_Upgrade();
            ticks(5);
            subject = &shown;
            engine().selectedTower = &shown;
        }
        ASSERT_TRUE(subject);
        ASSERT_EQ(engine().selectedTower.get(), subject.get());
        const int money = engine().MoneyCount;
        const int isUpgrade = subject->isUpgrade;
        if (std::string(c.command).rfind("Button_", 0) == 0) {
            in.beginTouch(2, hudPoint(c.command));
            frames(2);
            in.endTouch(2);
            frames(2);
        } else {
            engine().node().sendMessage(c.command);
        }
        EXPECT_FALSE(subject->isEnableAbility);
        EXPECT_FALSE(subject->isRemove);
        EXPECT_EQ(subject->isUpgrade, isUpgrade);
        EXPECT_EQ(engine().MoneyCount, money);
        EXPECT_FALSE(shown.isEnableAbility);
        in.endTouch(1);
        frames(1);
    }
}

TEST_F(TowerBuildTest, TheBoostLabelShowsTheChargeInPercent) {
    load();
    Tower& t = makeTower(101, {600, 600});
    engine().selectedTower = &t;
    struct Case {
        int left;
        const char* shown;
    };
    for (const Case c : {Case{3000, "HELLFIRE 0%"}, Case{0, "HELLFIRE 100%"}, Case{1500, "HELLFIRE 50%"},
                         Case{2999, "HELLFIRE 1%"}, Case{1, "HELLFIRE 100%"}, Case{31, "HELLFIRE 99%"}}) {
        t.counterAbilityProgress = c.left;
        framesOnly();  // refreshed every frame while a tower is selected
        EXPECT_EQ(text("labelActivate"), c.shown) << c.left;
    }
}

TEST_F(TowerBuildTest, ATapOnATurretSelectsItsTower) {
    load();
    Tower& t = makeTower(101, {640, 640});
    frames(1);  // the turret's button starts
    eng::Input& in = rt().service<eng::Input>();
    in.moveMouse(screenOf(t.centerFloat));
    frames(1);  // the pointer arrives before the press, or the press would scroll the map under it
    in.pressMouse(0);
    frames(2);
    in.releaseMouse(0);
    frames(2);
    EXPECT_EQ(engine().selectedTower.get(), &t);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, 1.2f);
    EXPECT_EQ(audio().playCount("SOUND_BUTTON_TOWER_SELECTED"), 1u);
    // A press on the map deselects it and hides the panel and every ring.
    in.moveMouse(screenOf({1500, 1000}));
    frames(1);
    in.pressMouse(0);
    frames(1);
    in.releaseMouse(0);
    frames(1);
    EXPECT_FALSE(engine().selectedTower);
    EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);
    EXPECT_FALSE(t.isShowRadius);
}

// The HUD stands far from the map under its own camera, drawn over the
// map's: a press on the HUD where a turret lies under it on screen is the
// HUD's alone, whether a button takes it or a bar only blocks it.
TEST_F(TowerBuildTest, APressOnTheHudOverATurretNeverReachesTheTurret) {
    struct Case {
        const char* hudObject;
        bool panelOpenForAnotherTower;  // a built tower selected, its panel shown
    };
    for (const Case c : {Case{"Button_Pause", false}, Case{"Button_Sale", true}, Case{"UpPanel", false},
                         Case{"UpPanel", true}}) {
        SCOPED_TRACE(c.hudObject);
        TearDown();
        SetUp();
        load();
        eng::Ref<Tower> selectedBefore;
        if (c.panelOpenForAnotherTower) {
            Tower& a = makeTower(101, {300, 300});
            engine().selectedTower = &a;
            engine().ShowTowerInfo();
            selectedBefore = &a;
        }
        const eng::Vec2 at = hudPoint(c.hudObject);
        const eng::Vec3 under = engine().cameraMain->screenToWorldPoint({at.x, at.y, 0.0f});
        Tower& covered = makeTower(101, {under.x * 32.0f, under.y * 32.0f});
        frames(1);  // the turret's button starts
        audio().clearPlays();
        const int money = engine().MoneyCount;
        eng::Input& in = rt().service<eng::Input>();
        in.moveMouse(at);
        frames(1);
        in.pressMouse(0);
        frames(2);
        in.releaseMouse(0);
        frames(30);

        EXPECT_NE(engine().selectedTower.get(), &covered);
        EXPECT_EQ(audio().playCount("SOUND_BUTTON_TOWER_SELECTED"), 0u);
        const std::string hud = c.hudObject;
        if (hud == "Button_Pause") {
            EXPECT_TRUE(engine().isPause);
        }
        if (hud == "Button_Sale") {
            EXPECT_FALSE(selectedBefore);  // the selected tower was sold
            EXPECT_EQ(engine().MoneyCount, money + 14);
            EXPECT_EQ(layout().Z_RIGHT_PANEL, -1.0f);  // and no panel opened for the one under it
        }
        // A bar only blocks: the selection it lies over stays.
        if (hud == "UpPanel") {
            EXPECT_EQ(engine().selectedTower.get(), selectedBefore.get());
        }
    }
}

TEST_F(TowerBuildTest, TheGridToolWritesTheMapsGrid) {
    load();
    eng::Image picture(1024, 768, eng::Color32{0, 0, 0, 0});
    picture.at(9, 0).a = 255;  // pixel 9 only
    eng::Node& n = rt().createNode("GridTool");
    auto& tool = n.addComponent<test>();
    tool.texture = std::make_shared<eng::TextureAsset>(
        eng::TextureAsset{"ground", 1024, 768, std::make_shared<eng::Image>(picture)});
    frames(1);
    ASSERT_TRUE(tool.written);
    const auto bytes = rt().service<eng::Storage>().readFile(gridtool::kGridFileName);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size(), 98305u);
    for (std::size_t i = 0; i < bytes->size(); ++i) ASSERT_EQ((*bytes)[i], i == 1 ? 2 : 0) << i;
    // A picture smaller than the map writes nothing.
    eng::Node& small = rt().createNode("SmallTool");
    auto& refused = small.addComponent<test>();
    refused.texture = std::make_shared<eng::TextureAsset>(
        eng::TextureAsset{"small", 10, 10, std::make_shared<eng::Image>(10, 10, eng::Color32{0, 0, 0, 255})});
    frames(1);
    EXPECT_FALSE(refused.written);
    EXPECT_TRUE(rt().log().contains("fewer than the map's"));
}
