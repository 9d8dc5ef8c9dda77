// The tower model: start values and upgrade chains per type (exact single
// precision), construction and its "%" label, the boost and its recharge,
// the sale, the rings and the per-frame visuals.

#include <array>
#include <cmath>
#include <string>

#include "TowerFixture.h"

using battletest::ScriptedRandom;
using battletest::TowerTest;

namespace {

// One expected row per tower type, filled by position, so a new field must go in at the same place
// here and in each row of kStart. The floats are compared with EXPECT_EQ, without tolerance, so
// they must be the exact single precision results.
struct StartValues {
    int type;
    const char* name;
    int price;
    float baseRadius, fireRadius, fireRadiusInside, fireRadiusWeapon;
    int fireInterval;
    float powerCurrent, powerRadius, weaponVelosity;
    int countShots;
    const char* turret;  // "" for the invisible lightning turret
};

// After the table and the derived values: radii doubled, power per firing
// cycle, the volley's share, speeds in points per second.
constexpr StartValues kStart[] = {
    {101, "Minigun", 20, 64, 480, 0, 0, 5, 11.25f, 11.25f, 0, 0, "tower1_upgrade0"},
    {102, "Rocket Launcher", 50, 52, 720, 0, 0, 90, 252.0f, 504.0f, 300, 2, "tower2_upgrade0"},
    {103, "Liquid Nitrogen", 30, 64, 380, 0, 120, 10, 0.0f, 0.0f, 0, 0, "tower4_upgrade0"},
    {104, "Lightning bolt", 60, 70, 500, 0, 0, 0, 5.7f, 5.7f, 0, 0, ""},
    {105, "Flamethrower", 120, 68, 380, 0, 120, 5, 6.5f, 6.5f, 0, 0, "tower5_upgrade0"},
    {106, "Mortar", 200, 90, 720, 360, 100, 135, 3024.0f, 3024.0f, 1250, 0, "tower6_upgrade0"},
};

}  // namespace

// Passes built = false to makeTower, so upgradeTower has not run and the values are those Init
// leaves behind: stage -1 with the unscaled radii, prices and power. The towers stand 200 points
// apart, type 101 at x = 300 up to type 106 at x = 1300.
TEST_F(TowerTest, InitialisationWritesEachTypesStartValues) {
    load();
    for (const StartValues& s : kStart) {
        Tower& t = makeTower(s.type, {300.0f + 200.0f * static_cast<float>(s.type - 101), 700.0f}, false);
        SCOPED_TRACE(s.name);
        EXPECT_EQ(t.UnitName, s.name);
        EXPECT_EQ(t.Price, s.price);
        EXPECT_EQ(t.PriceUpgrade, s.price);
        EXPECT_EQ(t.baseRadius, s.baseRadius);
        EXPECT_EQ(t.FireRadius, s.fireRadius);
        EXPECT_EQ(t.FireRadiusInside, s.fireRadiusInside);
        EXPECT_EQ(t.FireRadiusWeapon, s.fireRadiusWeapon);
        EXPECT_EQ(t.FireInterval, s.fireInterval);
        EXPECT_EQ(t.PowerCurrent, s.powerCurrent);
        EXPECT_EQ(t.PowerFull, s.powerCurrent);
        EXPECT_EQ(t.PowerRadius, s.powerRadius);
        EXPECT_EQ(t.WeaponVelosity, s.weaponVelosity);
        EXPECT_EQ(t.CountShots, s.countShots);
        EXPECT_EQ(t.UpgradeStage, -1);
        EXPECT_EQ(t.isUpgrade, Tower::UPGRADE_STATUS_FREE);
        EXPECT_EQ(t.typeSearchTarget, Tower::TYPE_SEARCH_TARGET_DISTANCE);
        // This counter runs down, not up: 3000 is a boost with its whole recharge ahead, and 0 is
        // a charged one.
        EXPECT_EQ(t.counterAbilityProgress, 3000);
        EXPECT_EQ(t.MaxCounterAbilityProgress, 3000);
        EXPECT_EQ(t.MaxCounterAbility, 200);
        EXPECT_FALSE(t.isEnableAbility);
        EXPECT_TRUE(t.isInitComplete);
        EXPECT_TRUE(t.isShowRadius);
        // An ASSERT, because the checks below go through the pointer; a missing sprite ends the
        // test here instead of crashing it.
        ASSERT_TRUE(t.sprite);
        if (*s.turret) {
            EXPECT_EQ(t.sprite->spriteName(), s.turret);
        } else {
            EXPECT_EQ(t.sprite->color().a, 0.0f);  // the lightning turret cannot be seen
        }
        // Only the mortar has an inner ring; every tower has a base and rings.
        EXPECT_TRUE(t.radarLine);
        EXPECT_TRUE(t.radarLineBase);
        EXPECT_EQ(static_cast<bool>(t.radarLineInside), s.type == 106);
        ASSERT_TRUE(t.spriteMount);
        for (const auto& effect : t.progressCircleEffect) EXPECT_TRUE(effect);
    }
}

// Checks which optional parts each type gets. The towers are built here (stage 0), yet none has
// fired, so sounds and flame particles must exist but be silent, and the lightning's line must be
// disabled.
TEST_F(TowerTest, PartsFollowTheTemplatesOrder) {
    load();
    Tower& gun = makeTower(101, {400, 700});
    EXPECT_EQ(gun.spriteSparks.size(), 2u);
    EXPECT_TRUE(gun.lineTrace1 && gun.lineTrace2);
    EXPECT_FALSE(gun.lineTrace3);
    EXPECT_TRUE(gun.sndFire && gun.sndFX);
    EXPECT_TRUE(gun.sndFire->loop());
    EXPECT_FALSE(gun.sndFire->isPlaying());  // played and stopped at once
    Tower& bolt = makeTower(104, {700, 700});
    EXPECT_EQ(bolt.spriteSparks.size(), 5u);
    EXPECT_TRUE(bolt.lineTrace1 && bolt.lineTrace6);
    EXPECT_EQ(bolt.lineTrace2->positionCount(), 65);
    EXPECT_FALSE(bolt.lineTrace1->enabled());  // hidden until the first strike
    EXPECT_FALSE(bolt.sndFX);
    Tower& flame = makeTower(105, {1000, 700});
    EXPECT_TRUE(flame.particleFlamethrower && flame.particleFlamethrowerSmoke);
    EXPECT_FALSE(flame.particleFlamethrower->isPlaying());
    Tower& nitrogen = makeTower(103, {1300, 700});
    EXPECT_TRUE(nitrogen.particleFlamethrower);
    EXPECT_FALSE(nitrogen.particleFlamethrowerSmoke);
    // The base's effects: the template's 3, 4, 5 show "ready", 0, 1, 2 "running".
    const auto effects = gun.spriteMount->getComponentsInChildren<eng::ParticleSystem>(true);
    // The count must hold before effects[3] is read below. The two halves are swapped:
    // progressCircleEffect[0] is the template's fourth system and progressCircleEffect[3] its
    // first. The boost tests rely on this, reading index 0 as "ready" and index 3 as "running".
    ASSERT_EQ(effects.size(), 6u);
    EXPECT_EQ(gun.progressCircleEffect[0].get(), effects[3]);
    EXPECT_EQ(gun.progressCircleEffect[3].get(), effects[0]);
    EXPECT_EQ(gun.spriteMount->getComponent<eng::Sprite>()->spriteName(), "tower1_platform_upgrade0");
}

// The order of the draws matters to scripted tests: the first goes to the base, the second to the
// turret. Two different numbers are scripted so that a swap shows up.
TEST_F(TowerTest, BaseAndTurretAnglesAreTheTwoDrawsOfInitInOrder) {
    ScriptedRandom& random = scriptRandom();
    load();
    // Filled after load() so that draws made while loading cannot use up the two values. With no
    // rule set, the recording source falls back to this script.
    random.ints = {123, 301};
    Tower& t = makeTower(101, {400, 700});
    EXPECT_EQ(t.spriteAngleTower, 301.0f);
    // The base's angle is read back from a rotation, so it needs a tolerance; the turret's angle
    // above is a plain float and is compared exactly.
    EXPECT_NEAR(t.spriteMount->rotation().eulerZ(), 123.0f, 1e-3f);
}

// Walks one tower of each type through stages 0 to 4 and compares every stage with a table. The
// expected floats are long because each stage scales the previous, already rounded result: 480 *
// 1.1 = 528, then 580.8, which is stored as 580.7999877929688. Computing a stage directly from the
// start value could round differently and fail.
TEST_F(TowerTest, UpgradeChainsPerType) {
    load();
    // In each array the index is the upgrade stage, 0 to 4.
    struct Chain {
        int type;
        std::array<int, 5> price, priceUpgrade, powerView;
        std::array<float, 5> fireRadius, fireRadiusWeapon, power;
    };
    // Prices double per stage and the outer ranges grow by a tenth. Power doubles too, except for
    // the rocket launcher, whose value is one rocket's share of the volley. Its total goes 504,
    // 1008, 2016, 4032, 8064 while the volley goes 2, 4, 6, 6, 6, which gives 252, 252, 336, 672,
    // 1344 per rocket.
    const Chain chains[] = {
        {101,
         {20, 40, 80, 160, 320},
         {20, 40, 80, 160, 320},
         {100, 200, 400, 800, 1600},
         {480.0f, 528.0f, 580.7999877929688f, 638.8800048828125f, 702.7680053710938f},
         {0, 0, 0, 0, 0},
         {11.25f, 22.5f, 45.0f, 90.0f, 180.0f}},
        {102,
         {50, 100, 200, 400, 800},
         {50, 100, 200, 400, 800},
         {500, 1000, 2000, 4000, 8000},
         {720.0f, 792.0f, 871.2000122070312f, 958.3200073242188f, 1054.1519775390625f},
         {0, 0, 0, 0, 0},
         {252.0f, 252.0f, 336.0f, 672.0f, 1344.0f}},
        {103,
         {30, 60, 120, 240, 480},
         {30, 60, 120, 240, 480},
         {0, 0, 0, 0, 0},
         {380.0f, 418.0f, 459.8000183105469f, 505.780029296875f, 556.3580322265625f},
         {120.0f, 132.0f, 145.1999969482422f, 159.72000122070312f, 175.69200134277344f},
         {0, 0, 0, 0, 0}},
        {104,
         {60, 120, 240, 480, 960},
         {60, 120, 240, 480, 960},
         {300, 600, 1200, 2400, 4800},
         {500.0f, 550.0f, 605.0f, 665.5f, 732.0499877929688f},
         {0, 0, 0, 0, 0},
         {5.699999809265137f, 11.399999618530273f, 22.799999237060547f, 45.599998474121094f, 91.19999694824219f}},
        {105,
         {120, 240, 480, 960, 1920},
         {120, 240, 480, 960, 1920},
         {1000, 2000, 4000, 8000, 16000},
         {380.0f, 418.0f, 459.8000183105469f, 505.780029296875f, 556.3580322265625f},
         {120.0f, 132.0f, 145.1999969482422f, 159.72000122070312f, 175.69200134277344f},
         {6.5f, 13.0f, 26.0f, 52.0f, 104.0f}},
        {106,
         {200, 400, 800, 1600, 3200},
         {200, 400, 800, 1600, 3200},
         {3000, 6000, 12000, 24000, 48000},
         {720.0f, 792.0f, 871.2000122070312f, 958.3200073242188f, 1054.1519775390625f},
         {100.0f, 110.0f, 121.0f, 133.10000610351562f, 146.41000366210938f},
         {3024.0f, 6048.0f, 12096.0f, 24192.0f, 48384.0f}},
    };
    for (const Chain& c : chains) {
        Tower& t = makeTower(c.type, {300.0f + 200.0f * static_cast<float>(c.type - 101), 300.0f});
        for (int stage = 0; stage <= 4; ++stage) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " stage " + std::to_string(stage));
            // Does nothing for stage 0, which makeTower has already reached; each later pass adds
            // exactly one upgrade.
            upgradeTo(t, stage);
            const std::size_t s = static_cast<std::size_t>(stage);
            EXPECT_EQ(t.UpgradeStage, stage);
            EXPECT_EQ(t.Price, c.price[s]);
            EXPECT_EQ(t.PriceUpgrade, c.priceUpgrade[s]);
            EXPECT_EQ(t.PowerView, c.powerView[s]);
            EXPECT_EQ(t.FireRadius, c.fireRadius[s]);
            EXPECT_EQ(t.FireRadiusWeapon, c.fireRadiusWeapon[s]);
            EXPECT_EQ(t.PowerCurrent, c.power[s]);
            // Lightning starts one target ahead and meets the cap one stage earlier: 1, 2, 3, 4, 4
            // against 0, 1, 2, 3, 4 for the other types.
            EXPECT_EQ(t.DamageCountTargets, std::min((c.type == 104 ? 1 : 0) + stage, 4));
            if (c.type == 106) {
                EXPECT_EQ(t.FireRadiusInside, 360.0f);  // the inner ring keeps its size
            }
        }
        // The last stage is the last: nothing changes any more.
        const int price = t.Price;
        // Calls upgradeTower directly because upgradeTo cannot ask for a stage past the last: its
        // loop runs while UpgradeStage is below the wanted stage, so a request for 5 would never
        // end.
        t.upgradeTower();
        EXPECT_EQ(t.UpgradeStage, 4);
        EXPECT_EQ(t.Price, price);
    }
}

// Covers the per-type values that the chain table leaves out. Freeze time and burn power double
// per stage, while the frozen speed is divided by 1.1 each time: 0.65 becomes 0.5909, then 0.5372.
// The volley stops growing at 6, so from stage 2 on the rocket launcher gains only through the
// power of each rocket.
TEST_F(TowerTest, RocketVolleyNitrogenFreezeAndFlameBurnGrowWithUpgrades) {
    load();
    Tower& rocket = makeTower(102, {300, 300});
    Tower& nitrogen = makeTower(103, {600, 300});
    Tower& flame = makeTower(105, {900, 300});
    const std::array<int, 5> volley{2, 4, 6, 6, 6};
    const std::array<int, 5> freeze{23, 46, 92, 184, 368};
    const std::array<float, 5> frozen{0.6499999761581421f, 0.5909090638160706f, 0.5371900200843811f,
                                      0.48835456371307373f, 0.44395866990089417f};
    const std::array<float, 5> burn{1.399999976158142f, 2.799999952316284f, 5.599999904632568f,
                                    11.199999809265137f, 22.399999618530273f};
    for (int stage = 0; stage <= 4; ++stage) {
        const std::size_t s = static_cast<std::size_t>(stage);
        upgradeTo(rocket, stage);
        upgradeTo(nitrogen, stage);
        upgradeTo(flame, stage);
        EXPECT_EQ(rocket.CountShots, volley[s]) << stage;
        EXPECT_EQ(nitrogen.TimeIceFlame, freeze[s]) << stage;
        EXPECT_EQ(nitrogen.frozenVelosity, frozen[s]) << stage;
        EXPECT_EQ(flame.TimeIceFlame, 450) << stage;  // only the nitrogen tower's lengthens
        EXPECT_EQ(flame.PowerBurn, burn[s]) << stage;
    }
}

// Stage 4 is a real upgrade in price, range and power but has no artwork of its own, so the
// expected suffix is capped: stages 1, 2, 3, 4 show 1, 2, 3, 3.
TEST_F(TowerTest, UpgradesChangeTheTurretBaseAndFiringClipUpToStageThree) {
    load();
    Tower& gun = makeTower(101, {300, 300});
    Tower& mortar = makeTower(106, {700, 300});
    for (int stage = 1; stage <= 4; ++stage) {
        upgradeTo(gun, stage);
        upgradeTo(mortar, stage);
        const std::string shown = std::to_string(std::min(stage, 3));
        EXPECT_EQ(gun.animationName, "TOWER_MACHINE_GUN_" + shown);
        EXPECT_EQ(mortar.animationName, "TOWER_HOWITZER_" + shown);
        EXPECT_EQ(gun.sprite->spriteName(), "tower1_upgrade" + shown);
        EXPECT_EQ(gun.spriteMount->getComponent<eng::Sprite>()->spriteName(), "tower1_platform_upgrade" + shown);
    }
}

// Drives the timer through controller ticks, from BEGIN through PROCESS back to FREE. The
// percentage is cut down, not rounded: 1 of 60 ticks is 1.67 and shows 1%, 59 of 60 is 98.3 and
// shows 98%. The stage must change only on the 60th tick, together with the 100% label.
TEST_F(TowerTest, ConstructionTakesSixtyTicksAndCountsItsLabelFromOnePercent) {
    load();
    Tower& t = makeTower(101, {500, 500}, false);
    t.isUpgrade = Tower::UPGRADE_STATUS_BEGIN;  // paid
    ticks();
    EXPECT_EQ(t.isUpgrade, Tower::UPGRADE_STATUS_PROCESS);
    EXPECT_EQ(t.maxUpdateProgress, 60);
    EXPECT_EQ(t.labelUpgradeStatus->text(), "1%");  // the starting tick already counts
    ASSERT_TRUE(engine().towerFx);
    EXPECT_EQ(engine().towerFx->clip(), engine().SOUND_UPGRADE_WAVE);
    EXPECT_TRUE(engine().towerFx->isPlaying());
    ticks(58);
    EXPECT_EQ(t.labelUpgradeStatus->text(), "98%");
    EXPECT_EQ(t.UpgradeStage, -1);
    // Drops the plays recorded so far, so the voice counts below cover only what follows.
    audio().clearPlays();
    ticks();
    EXPECT_EQ(t.labelUpgradeStatus->text(), "100%");
    EXPECT_EQ(t.UpgradeStage, 0);
    EXPECT_EQ(t.isUpgrade, Tower::UPGRADE_STATUS_FREE);
    EXPECT_FALSE(engine().towerFx->isPlaying());
    EXPECT_EQ(audio().playCount("VOICE_CONSTRUCTION_COMPLETE"), 1u);  // "upgradeCompleteHandler"

    // The next timer (120 ticks) shows 0% on its first tick.
    t.isUpgrade = Tower::UPGRADE_STATUS_BEGIN;
    // One tick of 120 is 0.83 percent, cut down to 0. This tick counts towards the timer, so 119
    // more complete the upgrade to stage 1.
    ticks();
    EXPECT_EQ(t.maxUpdateProgress, 120);
    EXPECT_EQ(t.labelUpgradeStatus->text(), "0%");
    ticks(119);
    EXPECT_EQ(t.UpgradeStage, 1);
    EXPECT_EQ(audio().playCount("VOICE_UPDATE_COMPLETE"), 1u);
}

// The fade is driven by frames, not by controller ticks, hence framesOnly below.
TEST_F(TowerTest, TheFullLabelFadesOverAHundredFramesAfterTheTimerEnds) {
    load();
    Tower& t = makeTower(101, {500, 500}, false);
    t.isUpgrade = Tower::UPGRADE_STATUS_BEGIN;
    ticks(60);
    ASSERT_EQ(t.labelUpgradeStatus->text(), "100%");
    int frames = 0;
    // The limit of 200 frames turns a label that never empties into a failed count instead of an
    // endless loop.
    while (!t.labelUpgradeStatus->text().empty() && frames < 200) {
        framesOnly();
        ++frames;
    }
    // Alpha 1, 0.99, ... in single precision: the text goes on the 100th.
    EXPECT_EQ(frames, 100);
    EXPECT_LT(t.labelUpgradeStatusAlpha, 0.01f);
}

// Boosts one tower of each type at stage 1, then counts the boost down by calling
// restoreTowerAbility directly, so no controller ticks or shots disturb the compared values.
TEST_F(TowerTest, TheBoostChangesEachTypesValuesAndPutsThemBack) {
    load();
    // Needed before the countdown below: the boost counts only once the first wave has started.
    firstWaveStartedWithoutSpawns();
    struct Case {
        int type;
        int fireInterval;  // boosted
        float powerFactor;
    };
    // The boost acts differently per type. The rocket launcher and mortar fire five times as fast
    // (90 to 18, 135 to 27) at unchanged power; the minigun, lightning and flamethrower keep their
    // interval and gain power instead. The nitrogen tower's power is 0, so its factor of 1 carries
    // no information; its gain is the longer freeze checked below.
    const Case cases[] = {{101, 5, 4}, {102, 18, 1}, {103, 10, 1}, {104, 0, 4}, {105, 5, 10}, {106, 27, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Tower& t = makeTower(c.type, {200.0f + 250.0f * static_cast<float>(c.type - 101), 1200.0f});
        upgradeTo(t, 1);
        // The normal values are read before the boost, since the end of the boost must bring back
        // exactly these.
        const int interval = t.FireInterval;
        const int ice = t.TimeIceFlame;
        const float power = t.PowerCurrent;
        t.counterAbilityProgress = 0;  // charged
        // Any value other than 0 would do; it makes the reset by setTowerAbility visible.
        t.FireCounter = 7;
        t.setTowerAbility();
        EXPECT_TRUE(t.isEnableAbility);
        EXPECT_EQ(t.FireCounter, 0);  // the next search may fire at once
        EXPECT_EQ(t.FireInterval, c.fireInterval);
        EXPECT_EQ(t.TimeIceFlame, c.type == 103 || c.type == 105 ? ice * 4 : ice);
        EXPECT_EQ(t.PowerCurrent, power * c.powerFactor);
        EXPECT_TRUE(t.progressCircleEffect[3]->isPlaying());
        // 200 counted ticks keep it; the 201st ends it.
        for (int i = 0; i < 200; ++i) t.restoreTowerAbility();
        EXPECT_TRUE(t.isEnableAbility);
        t.restoreTowerAbility();
        EXPECT_FALSE(t.isEnableAbility);
        EXPECT_EQ(t.FireInterval, interval);
        EXPECT_EQ(t.TimeIceFlame, ice);
        EXPECT_EQ(t.PowerCurrent, power);
        // The end of a boost starts the whole recharge again, so the next one is 3000 counted
        // ticks away.
        EXPECT_EQ(t.counterAbilityProgress, 3000);
        for (const auto& effect : t.progressCircleEffect) EXPECT_FALSE(effect->isPlaying());
    }
}

// Adds the conditions for the recharge one at a time: first wave started, stage at least 1, no
// pause. Ten ticks move the counter by ten only when they all hold, from 3000 to 2990.
TEST_F(TowerTest, TheBoostCountsOnlyOnBuiltUpgradedTowersAfterTheFirstWaveStarts) {
    load();
    Tower& t = makeTower(102, {500, 500});
    ticks(10);
    EXPECT_EQ(t.counterAbilityProgress, 3000);  // first wave not started
    firstWaveStartedWithoutSpawns();
    ticks(10);
    EXPECT_EQ(t.counterAbilityProgress, 3000);  // stage 0 does not count
    upgradeTo(t, 1);
    ticks(10);
    EXPECT_EQ(t.counterAbilityProgress, 2990);
    engine().isPause = true;
    ticks(10);
    EXPECT_EQ(t.counterAbilityProgress, 2990);
    engine().isPause = false;
    // Recharged: "ActivateComplete" reaches the controller, the ready effects play.
    t.counterAbilityProgress = 1;
    // The tower must be selected and its panel filled before the last tick. The button then starts
    // disabled, and its change to enabled shows that the controller refreshed the panel.
    engine().selectedTower = &t;
    engine().ShowTowerInfo();
    ASSERT_TRUE(engine().button_Activate);
    EXPECT_FALSE(engine().button_Activate->enabled());
    ticks();
    EXPECT_EQ(t.counterAbilityProgress, 0);
    EXPECT_TRUE(t.progressCircleEffect[0]->isPlaying());
    EXPECT_TRUE(engine().button_Activate->enabled());  // the panel was refilled
}

// The same duration as in the direct countdown, here through the controller's ticks. After 200
// ticks counterAbility has reached 0 but the boost still holds; the next tick ends it and the
// interval returns from 18 to 90.
TEST_F(TowerTest, ABoostRunsTwoHundredTicksAndBoostsARocketVolley) {
    load();
    firstWaveStartedWithoutSpawns();
    Tower& t = makeTower(102, {500, 500});
    upgradeTo(t, 1);
    t.counterAbilityProgress = 0;
    t.setTowerAbility();
    ticks(200);
    EXPECT_TRUE(t.isEnableAbility);
    EXPECT_EQ(t.counterAbility, 0);
    ticks();
    EXPECT_FALSE(t.isEnableAbility);
    EXPECT_EQ(t.FireInterval, 90);
}

TEST_F(TowerTest, TheSaleRefundsSeventyPercentOfWhatWasPaidAndRemovesTheTower) {
    load();
    Tower& t = makeTower(101, {500, 500});
    upgradeTo(t, 4);
    ASSERT_EQ(t.Price, 320);
    // Read after the upgrades, so only the sale can change the difference. The refund is taken
    // from Price: 320 * 0.7 = 224.
    const int money = engine().MoneyCount;
    // Taken before the sale because the tower itself goes away. These references turn false once
    // their node is destroyed, so the later checks need not touch t.
    eng::NodeRef object = t.node();
    eng::NodeRef turret = t.myTransform;
    t.isDelete = true;
    t.eraseTower();
    EXPECT_EQ(engine().MoneyCount, money + 224);
    EXPECT_TRUE(t.isRemove);
    // The money must stay the same on this second call; a repeated sale would otherwise pay out
    // twice.
    t.eraseTower();  // once only
    EXPECT_EQ(engine().MoneyCount, money + 224);
    // A smoke explosion where it stood; the turret goes at once, the tower
    // 0.1 s later (it has no particles to wait for).
    EXPECT_TRUE(turret->destroyRequested());
    frames(1);
    EXPECT_FALSE(turret);
    EXPECT_TRUE(object);
    // Together with the frame above this makes 11 frames, about 0.18 s at 60 frames a second,
    // which is past the 0.1 s delay.
    frames(10);
    EXPECT_FALSE(object);
    EXPECT_EQ(Tower::saleRefund(20), 14);
    EXPECT_EQ(Tower::saleRefund(50), 35);
    EXPECT_EQ(Tower::saleRefund(0), 0);
}

// The tower's object must outlast the sale until smoke already in the air has faded, so its
// removal waits for the smoke's lifetime plus 0.1 s.
TEST_F(TowerTest, ASoldFlamethrowerLivesOnForItsSmoke) {
    load();
    Tower& t = makeTower(105, {500, 500});
    // Must be read before eraseTower, which sets the lifetime to 0.
    const float smoke = t.particleFlamethrowerSmoke->startLifetime();
    // The expected wait uses the smoke's lifetime alone, which is right only if it is the longer
    // of the two particle systems.
    ASSERT_GT(smoke, t.particleFlamethrower->startLifetime());
    eng::NodeRef object = t.node();
    t.isDelete = true;
    t.eraseTower();
    EXPECT_EQ(t.particleFlamethrowerSmoke->startLifetime(), 0.0f);
    // A smoke lifetime of 1 s would give 1.1 * 60 = 66 frames: the object must still exist after
    // 64 and be gone after 68. The two frames on either side absorb rounding and the frame in
    // which the removal takes effect.
    const int framesToGo = static_cast<int>(std::ceil((smoke + 0.1f) * 60.0f));
    frames(framesToGo - 2);
    EXPECT_TRUE(object);
    frames(4);
    EXPECT_FALSE(object);
}

// Ring sizes are in world units, 32 points each, and FireRadius is halved first because it holds
// the doubled range. The points are relative to the tower, so a tower at 640 points has its ring's
// world positions shifted by 640 / 32 = 20.
TEST_F(TowerTest, RingsHoldTheRangeInTheirOwnSpace) {
    load();
    Tower& t = makeTower(106, {640, 640});
    eng::LineRenderer& range = *t.radarLine;
    ASSERT_EQ(range.positionCount(), 361);
    EXPECT_FALSE(range.useWorldSpace());
    // Width 720 * 0.5 / 32 * 0.5 = 5.625; the band's outer edge lies on the range.
    EXPECT_EQ(range.startWidth(), 5.625f);
    // A line is drawn half its width to either side of its points, so they lie inside the range:
    // 11.25 - 2.8125 = 8.4375, and the outer edge comes back to 11.25.
    const float r = 720.0f * 0.5f / 32.0f - 5.625f * 0.5f;
    EXPECT_NEAR(range.position(0).magnitude(), r, 1e-4f);
    EXPECT_NEAR(range.worldPosition(0).x - 20.0f, range.position(0).x, 1e-4f);
    ASSERT_EQ(t.radarLineInside->positionCount(), 360);
    EXPECT_EQ(t.radarLineInside->startWidth(), 360.0f * 0.5f / 32.0f * 0.5f);
    ASSERT_EQ(t.radarLineBase->positionCount(), 360);
    EXPECT_EQ(t.radarLineBase->startWidth(), 0.5f);
    // The footprint ring follows baseRadius, which is not doubled and so not halved here: 90 / 32
    // / 1.15 is about 2.446. Point 7 is an arbitrary one on the circle.
    EXPECT_NEAR(t.radarLineBase->position(7).magnitude(), 90.0f / 32.0f / 1.15f, 1e-5f);
    // Upgrading grows the range ring, not the inner one.
    upgradeTo(t, 1);
    t.setTowerRadius();
    EXPECT_EQ(t.radarLine->startWidth(), 792.0f * 0.5f / 32.0f * 0.5f);
    EXPECT_EQ(t.radarLineInside->startWidth(), 360.0f * 0.5f / 32.0f * 0.5f);
    // Colours: both ends of the range and footprint rings; the inner ring stays.
    t.setTowerRadiusColor(t.radarError);
    EXPECT_EQ(t.radarLine->startColor(), t.radarError);
    EXPECT_EQ(t.radarLineBase->endColor(), t.radarError);
    EXPECT_EQ(t.radarLineInside->startColor(), (eng::Color{1.0f, 0.5f, 0.5f, 0.5f}));
}

// Visibility is set by the per-frame visuals, so each change of state needs a frame before it can
// be checked. The mortar is used because it has the inner ring as well.
TEST_F(TowerTest, RingsShowWhileSelectedAndTheFootprintWhileAnotherTowerIsDragged) {
    load();
    Tower& t = makeTower(106, {640, 640});
    framesOnly();
    EXPECT_TRUE(t.radarLine->enabled());
    EXPECT_TRUE(t.radarLineInside->enabled());
    t.isShowRadius = false;
    framesOnly();
    EXPECT_FALSE(t.radarLine->enabled());
    EXPECT_FALSE(t.radarLineInside->enabled());
    EXPECT_FALSE(t.radarLineBase->enabled());
    // A chosen tower type stands for the drag. Only the footprint of the unselected tower may
    // appear; its range rings stay hidden.
    engine().selectNumberTower = 101;
    engine().isCheckTowerBusy = true;  // keep the build step from acting on it
    framesOnly();
    EXPECT_TRUE(t.radarLineBase->enabled());
    EXPECT_FALSE(t.radarLine->enabled());
}

// The turret's angle is only a number until a frame copies it to the node's rotation, and that
// must also happen during a pause.
TEST_F(TowerTest, TheTurretShowsItsAngleAndPauseSilencesTheTower) {
    load();
    Tower& t = makeTower(101, {640, 640});
    t.spriteAngleTower = 75.0f;
    engine().isPause = true;
    framesOnly();  // the visuals go on while paused
    EXPECT_NEAR(t.myTransform->rotation().eulerZ(), 75.0f, 1e-3f);
    // Started while already paused, so the next frame must stop it; silencing only at the moment
    // the pause begins would not be enough.
    t.sndFire->play();
    framesOnly();
    EXPECT_FALSE(t.sndFire->isPlaying());
}
