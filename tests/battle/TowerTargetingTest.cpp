// Tower targeting and firing: cadences, turning, the scans' tie-breaks,
// doomed units, air targets, the weak mode's re-pick, the spy search, the
// idle countdown, the flame's delayed stop and the lightning double strike.
// Everything runs tick by tick (fixed steps alone), so units stand still.

#include <cmath>
#include <limits>
#include <vector>

#include "TowerFixture.h"

using battletest::HitProbe;
using battletest::TowerTest;

namespace {

// Records, on the engine object, the tick of every projectile listed.
class LaunchProbe : public eng::Component {
public:
    std::vector<int> ticks;
    eng::Ref<gameEngine> engine;
    void setWeaponArray(eng::Ref<Weapon>) { ticks.push_back(engine->gameGlobalTime); }
    ENG_MESSAGES(ENG_ON(LaunchProbe, setWeaponArray))
};

std::vector<int> gaps(const std::vector<int>& at) {
    std::vector<int> out;
    for (std::size_t i = 1; i < at.size(); ++i) out.push_back(at[i] - at[i - 1]);
    return out;
}

constexpr eng::Vec2 kCentre{1000.0f, 800.0f};

}  // namespace

class TowerTargetingTest : public TowerTest {
protected:
    LaunchProbe& launches() {
        LaunchProbe& p = engine().node().addComponent<LaunchProbe>();
        p.engine = &engine();
        return p;
    }
};

TEST_F(TowerTargetingTest, AKeptTargetIsHitEveryFireIntervalPlusOneTicks) {
    load();
    struct Case {
        int type;
        int gap;
    };
    for (const Case c : {Case{101, 6}, Case{104, 1}, Case{103, 11}, Case{105, 6}}) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        load();
        makeTower(c.type, kCentre);
        UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{80.0f, 20.0f});
        ticks(80);
        // The nitrogen tower deals no damage; its shots show as freezes.
        if (c.type == 103) {
            EXPECT_EQ(u.delayCounter, 23);
            continue;
        }
        const std::vector<int> at = probe(u).ticks();
        ASSERT_GE(at.size(), 5u);
        for (int g : gaps(at)) EXPECT_EQ(g, c.gap);
    }
}

TEST_F(TowerTargetingTest, TheNitrogenTowerFreezesEveryElevenTicks) {
    load();
    Tower& t = makeTower(103, kCentre);
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{60.0f, 0.0f});
    std::vector<int> at;
    for (int i = 0; i < 80; ++i) {
        u.delayCounter = 0;
        ticks();
        if (u.delayCounter == t.TimeIceFlame) at.push_back(engine().gameGlobalTime);
    }
    ASSERT_GE(at.size(), 4u);
    for (int g : gaps(at)) EXPECT_EQ(g, 11);
}

TEST_F(TowerTargetingTest, RocketVolleysLeaveThirteenTicksApartAndTheNextFollowsTheInterval) {
    load();
    LaunchProbe& launched = launches();
    Tower& t = makeTower(102, kCentre);
    unitAt(3, kCentre + eng::Vec2{0.0f, 150.0f});
    ticks(400);
    // Two rockets a volley at stage 0: t, t + 13, t + 104, t + 117, ...
    ASSERT_GE(launched.ticks.size(), 6u);
    const std::vector<int> g = gaps(launched.ticks);
    EXPECT_EQ(g[0], 13);
    EXPECT_EQ(g[1], 91);
    EXPECT_EQ(g[2], 13);
    EXPECT_EQ(g[3], 91);

    // Stage 4: six rockets 13 apart, the next volley 91 after the sixth.
    TearDown();
    SetUp();
    load();
    LaunchProbe& six = launches();
    Tower& big = makeTower(102, kCentre);
    upgradeTo(big, 4);
    unitAt(3, kCentre + eng::Vec2{0.0f, 150.0f});
    ticks(300);
    ASSERT_GE(six.ticks.size(), 8u);
    const std::vector<int> g6 = gaps(six.ticks);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g6[static_cast<std::size_t>(i)], 13) << i;
    EXPECT_EQ(g6[5], 91);
    EXPECT_EQ(g6[6], 13);
    (void)t;
}

TEST_F(TowerTargetingTest, DuringTheBoostRocketsLeaveThreeTicksApart) {
    load();
    LaunchProbe& launched = launches();
    Tower& t = makeTower(102, kCentre);
    upgradeTo(t, 4);
    unitAt(3, kCentre + eng::Vec2{0.0f, 150.0f});
    ticks(60);  // turned and firing
    t.counterAbilityProgress = 0;
    t.setTowerAbility();
    launched.ticks.clear();
    ticks(150);
    ASSERT_GE(launched.ticks.size(), 8u);
    const std::vector<int> g = gaps(launched.ticks);
    // 3 apart inside a volley, 19 after its last rocket.
    int threes = 0, nineteens = 0;
    for (int x : g) {
        EXPECT_TRUE(x == 3 || x == 19 || x == 13) << x;  // 13: the volley under way at the start
        threes += x == 3;
        nineteens += x == 19;
    }
    EXPECT_GE(threes, 5);
    EXPECT_GE(nineteens, 1);
}

TEST_F(TowerTargetingTest, ATurnAcceleratesByTheTowersStepAndEndsExactlyOnTheTarget) {
    load();
    Tower& t = makeTower(106, kCentre);
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{250.0f, 0.0f});
    const float goal = t.getDirectionUnitTarget(u) * Tower::RAD_TO_DEG;
    t.spriteAngleTower = goal - 170.0f;
    std::vector<float> speeds;
    for (int i = 0; i < 80 && (speeds.empty() || t.isRotate); ++i) {
        ticks();
        speeds.push_back(t.angleVelosity);
    }
    EXPECT_FALSE(t.isRotate);
    EXPECT_EQ(t.spriteAngleTower, goal);
    ASSERT_GT(speeds.size(), 55u);
    EXPECT_EQ(speeds[0], 0.1f);
    EXPECT_NEAR(speeds[1], 0.2f, 1e-6f);
    EXPECT_NEAR(speeds[2], 0.3f, 1e-6f);
    for (float v : speeds) EXPECT_LE(v, Tower::MAX_SPEED_ANGLE_STEP_TOWER_ROTATION);
    // Accumulated in single precision, 0.1 a tick reaches the cap on the 51st.
    EXPECT_LT(speeds[49], 5.0f);
    EXPECT_EQ(speeds[50], 5.0f);
    EXPECT_TRUE(probe(u).hits.empty());  // the mortar's shell is in the air, not yet down
}

TEST_F(TowerTargetingTest, AnglesAreBroughtIntoHalfATurnEitherWay) {
    EXPECT_EQ(Tower::normaliseAngle(190.0f), -170.0f);
    EXPECT_EQ(Tower::normaliseAngle(-190.0f), 170.0f);
    EXPECT_EQ(Tower::normaliseAngle(180.0f), 180.0f);
    EXPECT_EQ(Tower::normaliseAngle(-540.0f), -180.0f);
    EXPECT_EQ(Tower::normaliseAngle(725.0f), 5.0f);
    // A damaged value ends instead of looping for ever.
    EXPECT_EQ(Tower::normaliseAngle(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_LE(std::fabs(Tower::normaliseAngle(1.0e30f)), 180.0f);
}

TEST_F(TowerTargetingTest, TiesGoToTheEarlierSlotForDistanceAndTurnAndToTheLaterForStrength) {
    load();
    Tower& t = makeTower(101, kCentre);
    UnitEnemy& a = unitAt(3, kCentre + eng::Vec2{100.0f, 0.0f}, 500.0f);
    UnitEnemy& b = unitAt(3, kCentre + eng::Vec2{-100.0f, 0.0f}, 500.0f);
    EXPECT_EQ(t.searchTowerTargetNearest(false), &a);
    EXPECT_EQ(t.searchTowerTargetStrong(true, false), &b);
    EXPECT_EQ(t.searchTowerTargetStrong(false, false), &b);
    // Equal turns either way from the turret.
    t.spriteAngleTower = (t.getDirectionUnitTarget(a) + t.getDirectionUnitTarget(b)) * 0.5f * Tower::RAD_TO_DEG;
    const float ta = std::fabs(Tower::normaliseAngle(t.getDirectionUnitTarget(a) * Tower::RAD_TO_DEG - t.spriteAngleTower));
    const float tb = std::fabs(Tower::normaliseAngle(t.getDirectionUnitTarget(b) * Tower::RAD_TO_DEG - t.spriteAngleTower));
    ASSERT_EQ(ta, tb);
    EXPECT_EQ(t.searchTowerTargetNearestAngel(false), &a);
    // Strength: the strongest and the weakest.
    b.HealthCurrent = 400.0f;
    EXPECT_EQ(t.searchTowerTargetStrong(true, false), &a);
    EXPECT_EQ(t.searchTowerTargetStrong(false, false), &b);
}

TEST_F(TowerTargetingTest, AValueOfExactlyZeroCountsAsNoneYet) {
    load();
    Tower& t = makeTower(101, kCentre);
    UnitEnemy& onCentre = unitAt(3, kCentre);  // distance 0
    UnitEnemy& farther = unitAt(3, kCentre + eng::Vec2{150.0f, 0.0f});
    EXPECT_EQ(t.searchTowerTargetNearest(false), &farther);
    (void)onCentre;
}

TEST_F(TowerTargetingTest, DoomedUnitsAreLeftToTheRocketsButTheNearestScanStillSeesThem) {
    load();
    Tower& t = makeTower(101, kCentre);
    UnitEnemy& doomed = unitAt(3, kCentre + eng::Vec2{50.0f, 0.0f}, 10.0f);
    doomed.weaponPowerWarning = 12.0f;
    EXPECT_TRUE(Tower::isDoomed(doomed));
    EXPECT_EQ(t.searchTowerTargetStrong(true, false), nullptr);
    EXPECT_EQ(t.searchTowerTargetNearestAngel(false), nullptr);
    EXPECT_EQ(t.searchTowerTargetNearest(false), &doomed);
    // With another unit in range, the turn scan takes that one.
    UnitEnemy& other = unitAt(3, kCentre + eng::Vec2{-150.0f, 0.0f}, 10.0f);
    t.searchTowerTarget();
    EXPECT_EQ(t.unitEnemyTarget.get(), &other);
    // A kept target that becomes doomed is dropped by the next search.
    other.weaponPowerWarning = 10.0f;
    t.isRotate = false;
    t.searchTowerTarget();
    EXPECT_EQ(t.unitEnemyTarget.get(), &doomed);  // only the nearest scan finds one now
}

TEST_F(TowerTargetingTest, AUnitDeadButNotYetRemovedIsSkippedAndDropped) {
    load();
    Tower& t = makeTower(104, kCentre);
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{50.0f, 0.0f}, 100.0f);
    ticks(2);
    ASSERT_EQ(t.unitEnemyTarget.get(), &u);
    u.HealthCurrent = 0.0001f;
    EXPECT_EQ(t.searchTowerTargetNearest(false), nullptr);
    t.searchTowerTarget();
    EXPECT_FALSE(t.unitEnemyTarget);
}

TEST_F(TowerTargetingTest, RangeIsHeldDoubledWithAnInnerLimitForTheMortar) {
    load();
    Tower& gun = makeTower(101, kCentre);      // FireRadius 480: radius 240
    Tower& mortar = makeTower(106, {300, 300});  // 720 and 360: from 180 to 360
    UnitEnemy& edge = unitAt(3, kCentre + eng::Vec2{240.0f, 0.0f});
    EXPECT_TRUE(gun.checkFireRadiusUnitTarget(edge));
    edge.centerFloat.x += 0.01f;
    EXPECT_FALSE(gun.checkFireRadiusUnitTarget(edge));
    UnitEnemy& inner = unitAt(3, eng::Vec2{300, 300} + eng::Vec2{0.0f, 180.0f});
    EXPECT_FALSE(mortar.checkFireRadiusUnitTarget(inner));  // exactly the inner limit is too near
    inner.centerFloat.y += 1.0f;
    EXPECT_TRUE(mortar.checkFireRadiusUnitTarget(inner));
    EXPECT_TRUE(Tower::checkFireRadiusUnitTargetEx({0, 0}, {30, 40}, 100.0f));
    EXPECT_FALSE(Tower::checkFireRadiusUnitTargetEx({0, 0}, {30, 40.01f}, 100.0f));
}

TEST_F(TowerTargetingTest, TheRocketLauncherLeavesATankForAnAircraftAndNoOtherTowerTakesAir) {
    load();
    Tower& rocket = makeTower(102, kCentre);
    Tower& gun = makeTower(101, kCentre + eng::Vec2{0.0f, 300.0f});
    UnitEnemy& tank = unitAt(6, kCentre + eng::Vec2{100.0f, 0.0f});
    ticks(20);
    ASSERT_EQ(rocket.unitEnemyTarget.get(), &tank);
    UnitEnemy& plane = unitAt(11, kCentre + eng::Vec2{0.0f, 150.0f});
    ASSERT_TRUE(plane.isAir);
    EXPECT_TRUE(rocket.isAirTarget());
    ticks(120);
    EXPECT_EQ(rocket.unitEnemyTarget.get(), &plane);
    // The machine gun, 150 points from the aircraft, never looks at it.
    EXPECT_NE(gun.unitEnemyTarget.get(), &plane);
    EXPECT_EQ(gun.searchTowerTargetNearest(false), nullptr);
    // An aircraft that rockets in flight will bring down is not worth leaving a tank for.
    plane.weaponPowerWarning = plane.HealthCurrent;
    EXPECT_FALSE(rocket.isAirTarget());
}

TEST_F(TowerTargetingTest, TheWeakModeDropsAKeptTargetOnceForTheWeakest) {
    load();
    // (A machine gun would put its turret at rest on the new target and so
    // look once more.)
    Tower& t = makeTower(105, kCentre);
    UnitEnemy& strong = unitAt(3, kCentre + eng::Vec2{50.0f, 0.0f}, 900.0f);
    ticks(40);
    ASSERT_EQ(t.unitEnemyTarget.get(), &strong);
    t.typeSearchTarget = Tower::TYPE_SEARCH_TARGET_WEAK;
    UnitEnemy& weak = unitAt(3, kCentre + eng::Vec2{-50.0f, 0.0f}, 100.0f);
    t.isRotate = false;
    t.isNextTarget = false;
    t.searchTowerTarget();
    EXPECT_TRUE(t.isNextTarget);
    EXPECT_EQ(t.unitEnemyTarget.get(), &weak);
    // Kept from now on, even when another becomes weaker...
    t.isRotate = false;
    strong.HealthCurrent = 50.0f;
    t.searchTowerTarget();
    EXPECT_EQ(t.unitEnemyTarget.get(), &weak);
    // ...until the turret is put at rest.
    t.restoreOriginalTower();
    EXPECT_FALSE(t.isNextTarget);
    t.isRotate = false;
    t.searchTowerTarget();
    EXPECT_EQ(t.unitEnemyTarget.get(), &strong);
}

TEST_F(TowerTargetingTest, AUnitJustOutOfRangeIsTurnedTowardButNotShot) {
    load();
    Tower& gun = makeTower(101, kCentre);
    Tower& bolt = makeTower(104, kCentre + eng::Vec2{0.0f, 600.0f});
    // 300 points from the gun: beyond 240, within 360.
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{300.0f, 0.0f});
    ticks(60);
    EXPECT_EQ(gun.unitEnemyTarget.get(), &u);
    EXPECT_FALSE(gun.isRotate);
    EXPECT_EQ(gun.spriteAngleTower, gun.getDirectionUnitTarget(u) * Tower::RAD_TO_DEG);
    EXPECT_EQ(gun.FireRadius, 480.0f);  // put back after the scan
    EXPECT_TRUE(probe(u).hits.empty());
    EXPECT_FALSE(bolt.unitEnemyTarget);  // the lightning tower does not look beyond its range
    EXPECT_FALSE(bolt.isRotateHideTarget);
}

TEST_F(TowerTargetingTest, ABrokenVolleyStartsAfreshOnceTheIdleCountdownRunsOut) {
    load();
    LaunchProbe& launched = launches();
    Tower& t = makeTower(102, kCentre);
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{0.0f, 150.0f});
    ASSERT_TRUE(ticksUntil([&] { return launched.ticks.size() == 1; }, 200));
    EXPECT_EQ(t.countTimer, 1);
    EXPECT_EQ(t.currentPipe, 1);
    // The unit leaves: the volley is broken off, and the idle countdown
    // (FireInterval searches) resets the volley and the tube.
    u.centerFloat = {5000.0f, 5000.0f};
    ticks(95);
    EXPECT_EQ(t.countTimer, 0);
    EXPECT_EQ(t.currentPipe, 0);
}

TEST_F(TowerTargetingTest, AFlameStaysOnForFortyOneIdleSearchesAndStopsAtTheFortySecond) {
    load();
    Tower& t = makeTower(105, kCentre);
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{60.0f, 0.0f});
    ASSERT_TRUE(ticksUntil([&] { return !probe(u).hits.empty(); }, 100));
    EXPECT_TRUE(t.particleFlamethrower->isPlaying());
    u.centerFloat = {5000.0f, 5000.0f};
    // The target is dropped by the watch; each later tick searches in vain.
    int idle = 0;
    while (t.particleFlamethrower->isPlaying() && idle < 100) {
        ticks();
        if (!t.unitEnemyTarget) ++idle;
    }
    EXPECT_EQ(idle, 42);
    EXPECT_FALSE(t.particleFlamethrowerSmoke->isPlaying());
}

TEST_F(TowerTargetingTest, ALightningTowerStrikesTwiceInTheTickItFindsItsTargetRemoved) {
    load();
    Tower& t = makeTower(104, kCentre);
    UnitEnemy& first = unitAt(3, kCentre + eng::Vec2{50.0f, 0.0f});
    UnitEnemy& second = unitAt(3, kCentre + eng::Vec2{-80.0f, 0.0f});
    ticks(3);
    ASSERT_EQ(t.unitEnemyTarget.get(), &first);
    first.isRemove = true;  // a killed unit removes itself in its next frame
    const std::size_t before = probe(second).hits.size();
    ticks();
    EXPECT_EQ(probe(second).hits.size() - before, 2u);
    EXPECT_EQ(t.unitEnemyTarget.get(), &second);
}

TEST_F(TowerTargetingTest, NothingHappensWhilePausedUnplacedOrSold) {
    load();
    Tower& t = makeTower(101, kCentre);
    UnitEnemy& u = unitAt(3, kCentre + eng::Vec2{50.0f, 0.0f});
    engine().isPause = true;
    ticks(30);
    engine().isPause = false;
    engine().isOptions = true;
    ticks(30);
    engine().isOptions = false;
    t.isEnable = false;
    ticks(30);
    EXPECT_FALSE(t.unitEnemyTarget);
    EXPECT_TRUE(probe(u).hits.empty());
    t.isEnable = true;
    ticks(30);
    EXPECT_FALSE(probe(u).hits.empty());
}
