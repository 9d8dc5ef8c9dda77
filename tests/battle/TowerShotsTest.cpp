// What shots do by tower type: splash damage by distance, the lightning
// split and its random draws, freezing and burning, the machine gun's
// sounds and tracers, rocket tubes and the damage reservation, launch
// points, and projectiles in flight.

#include <cmath>
#include <string>
#include <vector>

#include "TowerFixture.h"
#include "battle/SoundExplosion.h"

using battletest::HitProbe;
using battletest::RecordedRandom;
using battletest::TowerTest;

namespace {

constexpr eng::Vec2 kCentre{1000.0f, 800.0f};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The unit wears its ice look (a clip or a frame whose name ends "_ICE").
bool looksFrozen(const UnitEnemy& u) {
    const eng::AnimatedSprite* body = u.sprite.get();
    if (!body) return false;
    if (u.isAnimated) return body->currentClip() && endsWith(body->currentClip()->name, "_ICE");
    return endsWith(body->spriteName(), "_ICE");
}

eng::Vec2 xy(eng::Vec3 v) { return {v.x, v.y}; }

}  // namespace

class TowerShotsTest : public TowerTest {
protected:
    // Runs frames until the projectile has hit (or `max` frames pass).
    bool flyUntilImpact(Weapon& w, int max = 600) {
        eng::Ref<Weapon> ref = w;
        return driver().runUntil([&] { return !ref || ref->isRemove; }, max);
    }
};

// ---------------------------------------------------------------------------
// Mortar shells.

TEST_F(TowerShotsTest, AShellDamagesGroundUnitsAroundItsPointByDistance) {
    load();
    Tower& mortar = makeTower(106, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{250.0f, 0.0f});
    UnitEnemy& near90 = unitAt(6, target.centerFloat + eng::Vec2{0.0f, 90.0f});
    UnitEnemy& atEdge = unitAt(6, target.centerFloat + eng::Vec2{0.0f, -100.0f});  // exactly FireRadius
    UnitEnemy& plane = unitAt(11, target.centerFloat + eng::Vec2{10.0f, 0.0f});
    UnitEnemy& doomed = unitAt(6, target.centerFloat + eng::Vec2{-20.0f, 0.0f}, 200.0f);
    doomed.weaponPowerWarning = 200.0f;
    fireAt(mortar, target);
    mortar.isEnable = false;  // one shell only
    std::vector<Weapon*> shells = weapons();
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->centerFloat, (kCentre + eng::Vec2{40.0f, 0.0f}));  // 40 points along the aim
    ASSERT_TRUE(flyUntilImpact(*shells[0]));
    // No direct hit for a shell: its aim takes the splash at distance 0.
    ASSERT_EQ(probe(target).hits.size(), 1u);
    EXPECT_EQ(probe(target).hits[0].damage, 3024.0f);
    ASSERT_EQ(probe(near90).hits.size(), 1u);
    EXPECT_EQ(probe(near90).hits[0].damage, 2934.0f);  // 3024 * (3024 - 90) / 3024
    EXPECT_TRUE(probe(atEdge).hits.empty());
    EXPECT_TRUE(probe(plane).hits.empty());
    EXPECT_TRUE(probe(doomed).hits.empty());
    EXPECT_EQ(near90.typeSourceUnit, 106);
    EXPECT_EQ(target.weaponPowerWarning, 0.0f);  // a shell reserves nothing
}

TEST_F(TowerShotsTest, AShellLeavesACraterAndGoesWhenItFades) {
    load();
    Tower& mortar = makeTower(106, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{250.0f, 0.0f});
    frames(40);  // the meter reads a frame rate
    fireAt(mortar, target);
    mortar.isEnable = false;
    Weapon& shell = *weapons()[0];
    eng::NodeRef object = shell.node();
    ASSERT_TRUE(flyUntilImpact(shell));
    frames(1);
    EXPECT_TRUE(shell.isDestroy);
    EXPECT_TRUE(endsWith(shell.sprite->spriteName().substr(0, 5), "black"));
    EXPECT_EQ(shell.node().position().z, 0.0f);
    EXPECT_GE(shell.sprite->scale().x, 1.8f);
    EXPECT_LT(shell.sprite->scale().x, 2.3f);
    EXPECT_EQ(shell.durationFadeSprite, 2.0f);
    EXPECT_GE(shell.MaxEnergyParticle, shell.durationSprite + 2.0f);
    EXPECT_TRUE(object);
    driver().runFor(shell.MaxEnergyParticle + 0.3f);
    EXPECT_FALSE(object);
}

TEST_F(TowerShotsTest, AShellArrivesWhenItsStepReachesThePoint) {
    load();
    Tower& mortar = makeTower(106, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{250.0f, 0.0f});
    fireAt(mortar, target);
    mortar.isEnable = false;
    Weapon& shell = *weapons()[0];
    frames(1);  // set up and in flight
    ASSERT_FALSE(shell.isRemove);
    const float step = shell.VelosityMax * (1.0f / 60.0f);  // about 20.8 points a frame
    // Two and a bit steps short: not this frame.
    shell.centerFloat = shell.TargetCoordinateFloat - eng::Vec2{2.0f * step + 1.0f, 0.0f};
    framesOnly();
    EXPECT_FALSE(shell.isRemove);
    // Exactly one step short: this frame.
    shell.centerFloat = shell.TargetCoordinateFloat - eng::Vec2{shell.Velosity, 0.0f};
    framesOnly();
    EXPECT_TRUE(shell.isRemove);
    EXPECT_EQ(shell.centerFloat, shell.TargetCoordinateFloat);
}

// ---------------------------------------------------------------------------
// Rockets and the damage reservation.

TEST_F(TowerShotsTest, ARocketReservesItsDamageAtLaunchAndReleasesItOnTheHit) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 200.0f});
    fireAt(launcher, target);
    launcher.isEnable = false;
    EXPECT_EQ(target.weaponPowerWarning, 252.0f);
    Weapon& rocket = *weapons()[0];
    frames(1);  // in flight
    // Upgraded while it flies: the rocket keeps its launch power.
    upgradeTo(launcher, 2);
    ASSERT_EQ(launcher.PowerCurrent, 336.0f);
    ASSERT_TRUE(flyUntilImpact(rocket));
    ASSERT_EQ(probe(target).hits.size(), 1u);
    EXPECT_EQ(probe(target).hits[0].damage, 252.0f);
    EXPECT_EQ(target.weaponPowerWarning, 0.0f);
    EXPECT_EQ(target.typeSourceUnit, 102);
}

TEST_F(TowerShotsTest, ARocketOfASoldTowerReleasesItsReservation) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 300.0f}, 200.0f);
    fireAt(launcher, target);
    ASSERT_EQ(target.weaponPowerWarning, 252.0f);
    ASSERT_TRUE(Tower::isDoomed(target));
    eng::Ref<Weapon> rocket = weapons()[0];
    // Sold while the rocket flies: the rocket goes with the tower's object.
    launcher.isDelete = true;
    launcher.eraseTower();
    frames(12);
    ASSERT_FALSE(rocket);
    EXPECT_TRUE(probe(target).hits.empty());
    EXPECT_EQ(target.weaponPowerWarning, 0.0f);
    EXPECT_FALSE(Tower::isDoomed(target));  // other towers may shoot it again
}

TEST_F(TowerShotsTest, ARocketHitsWithinAThirdOfTheUnitsDiagonal) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 300.0f});
    target.width = 30.0f;
    target.height = 40.0f;
    fireAt(launcher, target);
    launcher.isEnable = false;
    Weapon& rocket = *weapons()[0];
    frames(1);
    rocket.VelosityMax = 0.0f;  // hold it where it is put
    rocket.centerFloat = target.centerFloat - eng::Vec2{0.0f, 16.7f};
    framesOnly();
    EXPECT_FALSE(rocket.isRemove);
    rocket.centerFloat = target.centerFloat - eng::Vec2{0.0f, 16.6f};
    framesOnly();
    EXPECT_TRUE(rocket.isRemove);
    EXPECT_EQ(rocket.centerFloat, target.centerFloat);
}

TEST_F(TowerShotsTest, ARocketWhoseTargetIsRemovedFliesOnAndHarmsNoOne) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 300.0f});
    UnitEnemy& bystander = unitAt(6, kCentre + eng::Vec2{5.0f, 305.0f});
    fireAt(launcher, target);
    launcher.isEnable = false;
    Weapon& rocket = *weapons()[0];
    frames(5);
    target.isRemove = true;
    ASSERT_TRUE(flyUntilImpact(rocket));
    EXPECT_FALSE(rocket.isHoming);
    EXPECT_EQ(rocket.centerFloat, target.centerFloat);
    EXPECT_TRUE(probe(target).hits.empty());
    EXPECT_TRUE(probe(bystander).hits.empty());  // rockets have no splash
}

TEST_F(TowerShotsTest, RocketsLeaveFromAlternateTubes) {
    load();
    // The target due north: P0 48 points up, P1 8 to the left of it, P2 8 to the right.
    const eng::Vec2 p0 = kCentre + eng::Vec2{0.0f, 48.0f};
    const eng::Vec2 p1 = p0 + eng::Vec2{-8.0f, 0.0f};
    const eng::Vec2 p2 = p0 + eng::Vec2{8.0f, 0.0f};
    struct Case {
        int stage;
        std::vector<eng::Vec2> tubes;
    };
    for (const Case& c : {Case{0, {p1, p2, p1, p2}}, Case{1, {p1, p2, p1, p2}}, Case{2, {p1, p0, p2, p1}}}) {
        SCOPED_TRACE(c.stage);
        TearDown();
        SetUp();
        load();
        Tower& launcher = makeTower(102, kCentre);
        upgradeTo(launcher, c.stage);
        UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 200.0f});
        for (std::size_t i = 0; i < c.tubes.size(); ++i) fireAt(launcher, target);
        const std::vector<Weapon*> rockets = weapons();
        ASSERT_EQ(rockets.size(), c.tubes.size());
        for (std::size_t i = 0; i < rockets.size(); ++i) {
            EXPECT_NEAR(rockets[i]->centerFloat.x, c.tubes[i].x, 1e-3f) << i;
            EXPECT_NEAR(rockets[i]->centerFloat.y, c.tubes[i].y, 1e-3f) << i;
        }
    }
}

TEST_F(TowerShotsTest, ATargetOnTheTowersCentreLaunchesFromTheCentre) {
    load();
    for (int stage : {0, 2}) {
        Tower& launcher = makeTower(102, kCentre + eng::Vec2{static_cast<float>(stage) * 300.0f, 0.0f});
        upgradeTo(launcher, stage);
        UnitEnemy& onCentre = unitAt(6, launcher.centerFloat);
        fireAt(launcher, onCentre);
        Weapon* rocket = weapons().back();
        EXPECT_EQ(rocket->centerFloat, launcher.centerFloat) << "stage " << stage;
    }
    Tower& mortar = makeTower(106, {300, 300});
    UnitEnemy& under = unitAt(6, mortar.centerFloat);
    fireAt(mortar, under);
    Weapon* shell = weapons().back();
    EXPECT_EQ(shell->centerFloat, mortar.centerFloat);  // never the map's corner
    // Once started, neither flies in from the origin.
    frames(1);
    EXPECT_NEAR(shell->node().position().x, mortar.centerFloat.x / 32.0f, 1e-4f);
}

TEST_F(TowerShotsTest, StrongAndWeakModesAimEveryRocketAnew) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& a = unitAt(6, kCentre + eng::Vec2{0.0f, 200.0f}, 300.0f);
    UnitEnemy& b = unitAt(6, kCentre + eng::Vec2{0.0f, 220.0f}, 280.0f);
    launcher.typeSearchTarget = Tower::TYPE_SEARCH_TARGET_STRONG;
    launcher.spriteAngleTower = launcher.getDirectionUnitTarget(a) * Tower::RAD_TO_DEG;
    ASSERT_TRUE(ticksUntil([&] { return weapons().size() == 2; }, 200));
    // The first rocket leaves the strongest with 48 to spare, so the second
    // goes to the other. The shot dropped its target: nothing reads it after.
    EXPECT_EQ(weapons()[0]->unitEnemyTarget.get(), &a);
    EXPECT_EQ(weapons()[1]->unitEnemyTarget.get(), &b);
    EXPECT_EQ(a.weaponPowerWarning, 252.0f);
    EXPECT_EQ(b.weaponPowerWarning, 252.0f);
    EXPECT_FALSE(launcher.unitEnemyTarget);
}

TEST_F(TowerShotsTest, LaunchSoundsObeyTheSoundSwitchAndTheCap) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 300.0f});
    launcher.isEnable = false;
    fireAt(launcher, target);
    frames(1);
    EXPECT_TRUE(weapons()[0]->isPlayFireWeapon);
    EXPECT_EQ(engine().counterSoundFireWeapon, 1);
    engine().counterSoundFireWeapon = 45;
    fireAt(launcher, target);
    frames(1);
    EXPECT_FALSE(weapons()[1]->isPlayFireWeapon);
    EXPECT_EQ(engine().counterSoundFireWeapon, 45);
    engine().counterSoundFireWeapon = 1;
    dm().isSound = false;
    fireAt(launcher, target);
    frames(1);
    EXPECT_FALSE(weapons()[2]->isPlayFireWeapon);
    EXPECT_EQ(engine().counterSoundFireWeapon, 1);
    // The first rocket lowers the counter when it goes; never below 0.
    engine().counterSoundFireWeapon = 0;
    driver().runFor(3.0f);
    EXPECT_TRUE(weapons().empty());
    EXPECT_EQ(engine().counterSoundFireWeapon, 0);
    EXPECT_EQ(engine().counterSoundExplosionWeapon, 0);
}

TEST_F(TowerShotsTest, ProjectilesStandStillWhilePausedOrTheSettingsAreOpen) {
    load();
    Tower& launcher = makeTower(102, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 300.0f});
    launcher.isEnable = false;
    fireAt(launcher, target);
    frames(2);
    Weapon& rocket = *weapons()[0];
    const eng::Vec2 at = rocket.centerFloat;
    engine().isPause = true;
    framesOnly(10);
    EXPECT_EQ(rocket.centerFloat, at);
    engine().isPause = false;
    engine().isOptions = true;
    framesOnly(10);
    EXPECT_EQ(rocket.centerFloat, at);
    engine().isOptions = false;
    framesOnly();
    EXPECT_NE(rocket.centerFloat, at);
}

// ---------------------------------------------------------------------------
// Lightning.

TEST_F(TowerShotsTest, ALightningStrikeSharesItsPowerByWeight) {
    load();
    Tower& bolt = makeTower(104, kCentre);
    bolt.FireRadius = 500.0f;
    bolt.DamageCountTargets = 3;
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{100.0f, 0.0f});
    UnitEnemy& c1 = unitAt(6, target.centerFloat + eng::Vec2{50.0f, 0.0f});   // weight 0.9
    UnitEnemy& c2 = unitAt(6, target.centerFloat + eng::Vec2{0.0f, 100.0f});  // 0.8
    UnitEnemy& c3 = unitAt(6, target.centerFloat + eng::Vec2{-150.0f, 0.0f}); // 0.7
    UnitEnemy& fourth = unitAt(6, target.centerFloat + eng::Vec2{0.0f, -60.0f});
    UnitEnemy& plane = unitAt(11, target.centerFloat + eng::Vec2{0.0f, 10.0f});
    fireAt(bolt, target);
    const float sum = 1.0f + 0.9f + 0.8f + 0.7f;
    ASSERT_EQ(probe(target).hits.size(), 1u);
    EXPECT_EQ(probe(target).hits[0].damage, 5.7f * (1.0f / sum));
    EXPECT_EQ(probe(c1).hits.at(0).damage, 5.7f * (0.9f / sum));
    EXPECT_EQ(probe(c2).hits.at(0).damage, 5.7f * (0.8f / sum));
    EXPECT_EQ(probe(c3).hits.at(0).damage, 5.7f * (0.7f / sum));
    EXPECT_NEAR(probe(target).total() + probe(c1).total() + probe(c2).total() + probe(c3).total(), 5.7f, 1e-5f);
    EXPECT_TRUE(probe(fourth).hits.empty());  // three are taken already
    EXPECT_TRUE(probe(plane).hits.empty());
    EXPECT_EQ(c2.typeSourceUnit, 104);
    EXPECT_EQ(bolt.lightningPointsCount, 8);
    // Bolt lines 1 (the branch) to 5 are shown, the sixth not.
    EXPECT_TRUE(bolt.lineTrace1->enabled() && bolt.lineTrace5->enabled());
    EXPECT_FALSE(bolt.lineTrace6->enabled());
}

TEST_F(TowerShotsTest, ALightningStrikeDrawsItsPointsAndSparksInOrder) {
    RecordedRandom& random = recordRandom();
    load();
    Tower& bolt = makeTower(104, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{100.0f, 0.0f});
    UnitEnemy& chained = unitAt(6, target.centerFloat + eng::Vec2{40.0f, 0.0f});
    // The strike point, its spark roll, then the chained unit's Q and R and
    // its spark roll; the bolts' own draws follow.
    const std::vector<int> script = {2, -1, 1, 3, 3, -3, 0, 0};
    std::size_t next = 0;
    random.rule = [&](int min, int, bool inclusive) { return inclusive && next < script.size() ? script[next++] : min; };
    random.draws.clear();
    fireAt(bolt, target);
    ASSERT_GE(random.draws.size(), 8u);
    const int ranges[8][2] = {{-3, 3}, {-3, 3}, {0, 4}, {-3, 3}, {-3, 3}, {-3, 3}, {-3, 3}, {0, 4}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(random.draws[i].inclusive) << i;
        EXPECT_EQ(random.draws[i].min, ranges[i][0]) << i;
        EXPECT_EQ(random.draws[i].max, ranges[i][1]) << i;
    }
    EXPECT_EQ(bolt.lightningPointsCount, 4);
    EXPECT_EQ(bolt.lightningPoints[0], kCentre);
    EXPECT_EQ(bolt.lightningPoints[1], (target.centerFloat + eng::Vec2{2.0f, -1.0f}));
    EXPECT_EQ(bolt.lightningPoints[2], (target.centerFloat + eng::Vec2{-3.0f, 0.0f}));
    EXPECT_EQ(bolt.lightningPoints[3], (chained.centerFloat + eng::Vec2{3.0f, 3.0f}));
    // A roll of 1 shows spark 0 at the strike point; a 0 leaves spark 1.
    EXPECT_NEAR(bolt.spriteSparks[0]->node().position().x, bolt.lightningPoints[1].x / 32.0f, 1e-5f);
    EXPECT_EQ(bolt.spriteSparks[0]->node().position().z, -2.0f);
    EXPECT_NE(bolt.spriteSparks[1]->node().position().z, -2.0f);
    // The bolts: the main one with its branch (131 draws), the chain bolt (64).
    std::size_t exclusive = 0;
    for (std::size_t i = 8; i < random.draws.size(); ++i) exclusive += random.draws[i].inclusive ? 0 : 1;
    EXPECT_EQ(exclusive, 131u + 64u);
}

TEST_F(TowerShotsTest, ALightningTowerLeavesAirUnitsAlone) {
    load();
    Tower& bolt = makeTower(104, kCentre);
    UnitEnemy& plane = unitAt(11, kCentre + eng::Vec2{30.0f, 0.0f});
    ticks(20);
    EXPECT_FALSE(bolt.unitEnemyTarget);
    EXPECT_TRUE(probe(plane).hits.empty());
}

class LightningDrawTest : public TowerShotsTest {
protected:
    Tower& boltTower() {
        Tower& t = makeTower(104, kCentre);
        t.FireRadius = 500.0f;
        return t;
    }
};

TEST_F(LightningDrawTest, LongBoltsAreNarrower) {
    load();
    Tower& t = boltTower();
    struct Case {
        float length;
        int width;
    };
    for (const Case c : {Case{40, 40}, Case{50, 40}, Case{60, 20}}) {
        t.lightningDraw({0, 0}, {c.length, 0}, 1, 1, t.lineTrace3.get());
        EXPECT_EQ(t.MAX_WIDTH_LIGHTNING, c.width) << c.length;
    }
}

TEST_F(LightningDrawTest, TheSpreadHalvesAtEachLevel) {
    RecordedRandom& random = recordRandom();
    load();
    Tower& t = boltTower();
    random.draws.clear();
    // 100 points with a range of 500: A = 100 * 20 / 250 = 8.
    t.lightningDraw({0, 0}, {100, 0}, 1, 1, t.lineTrace3.get());
    ASSERT_EQ(random.draws.size(), 64u);  // no branch at its own limit
    EXPECT_EQ(random.draws[0].max, 4);   // the end: W = 4, so -2 to 1
    const int ranges[6] = {9, 5, 3, 2, 1, 1};
    std::size_t i = 1;
    for (int level = 0; level < 6; ++level)
        for (int j = 0; j < (1 << level); ++j, ++i) EXPECT_EQ(random.draws[i].max, ranges[level]) << level;
}

TEST_F(LightningDrawTest, PointsFollowTheDisplacementsTruncatedTowardZero) {
    RecordedRandom& random = recordRandom();
    load();
    Tower& t = boltTower();
    // The end draw answers 0 (displacement 0 - trunc(25.6 * 0.5) = -12);
    // every midpoint draws the middle of its range, so midpoints are plain
    // averages of their ends, truncated toward zero.
    bool first = true;
    random.rule = [&](int, int max, bool) {
        if (first) {
            first = false;
            return 0;
        }
        return max / 2;
    };
    const eng::Vec2 start{320.0f, 640.0f};
    const eng::Vec2 end = start + eng::Vec2{640.0f, 0.0f};  // 640 points: width 20, A = 51.2
    t.lightningDraw(start, end, 1, 1, t.lineTrace3.get());
    int d[65] = {};
    d[64] = -12;
    for (int level = 0; level < 6; ++level) {
        const int seg = 64 >> level;
        for (int a = 0; a < 64; a += seg) d[a + seg / 2] = (d[a] + d[a + seg]) / 2;
    }
    const eng::LineRenderer& line = *t.lineTrace3;
    EXPECT_EQ(line.position(0), (eng::Vec3{10.0f, 20.0f, -2.0f}));
    for (int i = 0; i < 64; ++i) {
        const eng::Vec3 p = line.position(i + 1);
        EXPECT_EQ(p.x, (start.x + static_cast<float>(i + 1) * 10.0f) / 32.0f) << i;
        EXPECT_EQ(p.y, (start.y + static_cast<float>(d[i]) * 10.0f) / 32.0f) << i;  // point i + 1 takes displacement i
        EXPECT_EQ(p.z, -4.0f);
    }
}

TEST_F(LightningDrawTest, ABoltOfLengthZeroIsOnePoint) {
    load();
    Tower& t = boltTower();
    t.lightningDraw({320, 320}, {320, 320}, 1, 1, t.lineTrace3.get());
    for (int i = 0; i < 65; ++i) EXPECT_EQ(xy(t.lineTrace3->position(i)), (eng::Vec2{10.0f, 10.0f})) << i;
}

TEST_F(LightningDrawTest, TheMainBoltsBranchGoesToTheFirstLine) {
    load();
    Tower& t = boltTower();
    for (int i = 0; i < 65; ++i) t.lineTrace1->setPosition(i, {0, 0, 0});
    t.lightningDraw({320, 320}, {640, 400}, 1, 2, t.lineTrace2.get());
    EXPECT_NE(t.lineTrace1->position(10), (eng::Vec3{0, 0, 0}));
    // A branch is drawn on the first line even when the bolt itself is.
    for (int i = 0; i < 65; ++i) t.lineTrace1->setPosition(i, {0, 0, 0});
    t.lightningDraw({320, 320}, {640, 400}, 1, 2, t.lineTrace1.get());
    EXPECT_EQ(t.lineTrace1->position(0), (eng::Vec3{10.0f, 10.0f, -2.0f}));
    // Without a range the spread would be infinite: it is taken as none.
    t.FireRadius = 0.0f;
    t.lightningDraw({320, 320}, {640, 400}, 1, 2, t.lineTrace2.get());
    EXPECT_TRUE(std::isfinite(t.lineTrace2->position(64).y));
}

// ---------------------------------------------------------------------------
// Freezing and burning.

TEST_F(TowerShotsTest, NitrogenFreezesItsTargetAndTheUnitsAroundItThatDoNotBurn) {
    load();
    Tower& nitrogen = makeTower(103, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{100.0f, 0.0f});
    target.flameTime = target.flameTimeCounter = 100;  // burning: frozen anyway, fire out
    UnitEnemy& near = unitAt(6, target.centerFloat + eng::Vec2{60.0f, 0.0f});
    UnitEnemy& burning = unitAt(6, target.centerFloat + eng::Vec2{0.0f, 30.0f});
    burning.flameTimeCounter = 50;
    UnitEnemy& far = unitAt(6, target.centerFloat + eng::Vec2{0.0f, -60.5f});
    UnitEnemy& plane = unitAt(11, target.centerFloat + eng::Vec2{-10.0f, 0.0f});
    fireAt(nitrogen, target);
    EXPECT_EQ(target.delayFactorCurrent, 0.65f);
    EXPECT_EQ(target.delayCounter, 23);
    EXPECT_EQ(target.flameTimeCounter, 0);
    EXPECT_TRUE(looksFrozen(target));
    EXPECT_EQ(near.delayCounter, 23);
    EXPECT_EQ(near.delayFactorCurrent, 0.65f);
    EXPECT_TRUE(looksFrozen(near));
    EXPECT_EQ(burning.delayCounter, 0);
    EXPECT_EQ(far.delayCounter, 0);
    EXPECT_EQ(plane.delayCounter, 0);
    EXPECT_TRUE(probe(target).hits.empty());  // no damage
    EXPECT_TRUE(nitrogen.particleFlamethrower->isPlaying());
}

TEST_F(TowerShotsTest, TheFlamethrowerThawsAndBurnsItsTargetAndTheUnitsAroundIt) {
    load();
    Tower& flame = makeTower(105, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{100.0f, 0.0f});
    target.delayCounter = 10;
    target.delayFactorCurrent = 0.65f;
    UnitEnemy& near = unitAt(6, target.centerFloat + eng::Vec2{0.0f, 50.0f});
    near.delayCounter = 10;
    near.delayFactorCurrent = 0.65f;
    UnitEnemy& burning = unitAt(6, target.centerFloat + eng::Vec2{0.0f, -20.0f});
    burning.flameTime = burning.flameTimeCounter = 7;
    burning.flameTimeDamage = 3.0f;
    fireAt(flame, target);
    EXPECT_EQ(target.delayCounter, 0);
    EXPECT_EQ(target.delayFactorCurrent, 1.0f);
    EXPECT_EQ(target.flameTime, 450);
    EXPECT_EQ(target.flameTimeCounter, 450);
    EXPECT_EQ(target.flameTimeDamage, 1.4f);  // the target burns at PowerBurn
    ASSERT_EQ(probe(target).hits.size(), 1u);
    EXPECT_EQ(probe(target).hits[0].damage, 6.5f);
    EXPECT_EQ(target.typeSourceUnit, 105);
    EXPECT_EQ(near.delayCounter, 0);
    EXPECT_EQ(near.delayFactorCurrent, 1.0f);
    EXPECT_EQ(near.flameTimeCounter, 450);
    EXPECT_EQ(near.flameTimeDamage, 6.5f);  // the units around it at PowerCurrent
    EXPECT_EQ(burning.flameTimeCounter, 7);  // already burning: left as it is
    EXPECT_EQ(burning.flameTimeDamage, 3.0f);
    EXPECT_TRUE(flame.particleFlamethrower->isPlaying());
    EXPECT_TRUE(flame.particleFlamethrowerSmoke->isPlaying());
}

// ---------------------------------------------------------------------------
// The machine gun.

TEST_F(TowerShotsTest, AMachineGunRicochetsThreeShotsInTwentyAndOtherwiseBleedsSoldiers) {
    RecordedRandom& random = recordRandom();
    load();
    Tower& gun = makeTower(101, kCentre);
    UnitEnemy& soldier = unitAt(1, kCentre + eng::Vec2{100.0f, 0.0f});
    std::vector<int> script;
    std::size_t next = 0;
    random.rule = [&](int min, int, bool inclusive) { return inclusive && next < script.size() ? script[next++] : min; };
    // r = 2: the second ricochet, and no blood.
    script = {2, 0, 0};
    next = 0;
    fireAt(gun, soldier);
    EXPECT_EQ(gun.sndFX->clip(), engine().SOUND_RICOCHET2);
    EXPECT_TRUE(gun.sndFX->isPlaying());
    EXPECT_TRUE(gun.sndFire->isPlaying());
    EXPECT_EQ(soldier.typeSourceUnit, 101);
    // r = 7 while the ricochet still sounds: nothing new.
    script = {7, 0, 0};
    next = 0;
    fireAt(gun, soldier);
    EXPECT_EQ(gun.sndFX->clip(), engine().SOUND_RICOCHET2);
    // Once it is quiet, r = 7 bleeds: SOUND_BLOOD_01 + 4.
    gun.sndFX->stop();
    script = {7, 4, 0, 0};
    next = 0;
    fireAt(gun, soldier);
    EXPECT_EQ(gun.sndFX->clip(), engine().SOUND_BLOOD_05);
    // With sound off: no draw for either, and the fire sound stops.
    gun.sndFX->stop();
    dm().isSound = false;
    random.draws.clear();
    fireAt(gun, soldier);
    EXPECT_FALSE(gun.sndFX->isPlaying());
    EXPECT_FALSE(gun.sndFire->isPlaying());
    ASSERT_EQ(random.draws.size(), 2u);  // the spark's two offsets only
    EXPECT_EQ(random.draws[1].min, -6);
    EXPECT_EQ(random.draws[1].max, 5);
}

TEST_F(TowerShotsTest, MachineGunTracersRunFromTheBarrelsToTheTarget) {
    load();
    Tower& gun = makeTower(101, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 160.0f});
    fireAt(gun, target);
    // Stage 0: one tracer, centre to target, at depth -2 in world units.
    EXPECT_EQ(gun.lineTrace1->position(0), (eng::Vec3{kCentre.x / 32.0f, kCentre.y / 32.0f, -2.0f}));
    EXPECT_EQ(gun.lineTrace1->position(1),
              (eng::Vec3{target.centerFloat.x / 32.0f, target.centerFloat.y / 32.0f, -2.0f}));
    EXPECT_TRUE(gun.lineTrace1->enabled());
    EXPECT_FALSE(gun.lineTrace2->enabled());
    // From stage 1 two barrels, 20 points either side, 30 out and 5 short.
    upgradeTo(gun, 1);
    fireAt(gun, target);
    const eng::Vec2 n{-1.0f, 0.0f};  // across the aim (due north)
    const eng::Vec2 a1 = kCentre + eng::Vec2{0.0f, 30.0f} + n * 20.0f;
    const eng::Vec2 b2 = target.centerFloat - eng::Vec2{0.0f, 5.0f} - n * 20.0f;
    EXPECT_EQ(xy(gun.lineTrace1->position(0)), a1 / 32.0f);
    EXPECT_EQ(xy(gun.lineTrace2->position(1)), b2 / 32.0f);
    EXPECT_TRUE(gun.lineTrace2->enabled());
    // Put at rest, the tracers collapse onto the turret.
    gun.restoreOriginalTower();
    EXPECT_EQ(gun.lineTrace1->position(0), gun.lineTrace1->position(1));
}

TEST_F(TowerShotsTest, AKillingShotSilencesTheGun) {
    load();
    Tower& gun = makeTower(101, kCentre);
    UnitEnemy& target = unitAt(6, kCentre + eng::Vec2{0.0f, 100.0f}, 5.0f);
    // The unit hears the hit before the gun looks: its health is already down.
    UnitEnemy* hit = &target;
    fireAt(gun, *hit);
    EXPECT_LE(target.HealthCurrent, 0.0001f);
    EXPECT_FALSE(gun.sndFire->isPlaying());
}
