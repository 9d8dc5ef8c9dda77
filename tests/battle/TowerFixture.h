#pragma once
// Towers on map 1's battle scene: towers made from the game's own templates
// and placed directly (no placement test), units put at chosen points, and a
// probe that records every hit a unit takes.

#include <functional>
#include <vector>

#include "BattleFixture.h"
#include "battle/Tower.h"
#include "battle/Weapon.h"
#include "content/battle/TowerTemplates.h"

namespace battletest {

// Records, on a unit's object, every "SubHealthUnitEnemy" it is sent.
class HitProbe : public eng::Component {
public:
    struct Hit {
        int tick = 0;  // the controller's global tick
        float damage = 0.0f;
    };
    std::vector<Hit> hits;
    eng::Ref<gameEngine> engine;
    void SubHealthUnitEnemy(float damage) { hits.push_back({engine ? engine->gameGlobalTime : 0, damage}); }
    ENG_MESSAGES(ENG_ON(HitProbe, SubHealthUnitEnemy))

    std::vector<int> ticks() const {
        std::vector<int> out;
        for (const Hit& h : hits) out.push_back(h.tick);
        return out;
    }
    float total() const {
        float s = 0.0f;
        for (const Hit& h : hits) s += h.damage;
        return s;
    }
};

// A random source that records every integer draw and answers from a rule
// (both kinds of range), falling back to the scripts and the real generator.
class RecordedRandom : public ScriptedRandom {
public:
    struct Draw {
        int min = 0;
        int max = 0;  // as asked: excluded for rangeInt, included for rangeIntInclusive
        bool inclusive = false;
        int value = 0;
    };
    std::vector<Draw> draws;
    // Answers (min, max, inclusive); clamped into the range.
    std::function<int(int, int, bool)> rule;

    int rangeInt(int min, int maxExclusive) override { return answer(min, maxExclusive, false); }
    int rangeIntInclusive(int min, int max) override { return answer(min, max, true); }

private:
    int answer(int min, int max, bool inclusive) {
        const int top = inclusive ? max : max - 1;
        int v = rule ? rule(min, max, inclusive)
                     : (inclusive ? ScriptedRandom::rangeIntInclusive(min, max) : ScriptedRandom::rangeInt(min, max));
        if (top < min) v = min;
        else v = v < min ? min : (v > top ? top : v);
        draws.push_back({min, max, inclusive, v});
        return v;
    }
};

class TowerTest : public BattleTest {
protected:
    // A tower of `type` whose centre is `centre` (points), initialised as the
    // controller does, placed and listed; `built`: its construction is over.
    Tower& makeTower(int type, eng::Vec2 centre, bool built = true) {
        const eng::Template& tpl = content::battle::towerTemplates()[static_cast<std::size_t>(type - 101)];
        eng::Node& n = rt().instantiate(tpl, {centre.x / 32.0f, centre.y / 32.0f, -4.0f}, eng::Quat::identity(),
                                        &engine().node());
        Tower& t = *n.getComponent<Tower>();
        t.UnitType = type;
        t.mountNumberPrefab = record().mountNumberPrefab;
        t.Init();
        t.centerFloat = centre;
        t.isEnable = true;
        engine().setTowerArray(&t);
        if (built) t.upgradeTower();  // stage -1 to 0, as the construction timer's end does
        return t;
    }
    // Upgrades a built tower straight to `stage`, without timers.
    void upgradeTo(Tower& t, int stage) {
        while (t.UpgradeStage < stage) t.upgradeTower();
    }

    // A ground (or, for types 11 to 15, air) unit at `at` with `health`,
    // listed, with a hit probe. It stands still over frames too (its lane
    // leads far away at speed 0) but dies as any unit does.
    UnitEnemy& unitAt(int type, eng::Vec2 at, float health = 100000.0f) {
        UnitEnemy& u = spawn(type, gameEngine::isAirType(type) ? 0 : 1, 0);
        u.centerFloat = at;
        u.controlPoints = {at, at + eng::Vec2{0.0f, 100000.0f}};
        u.counterAir = 1;
        u.TargetCoordinateFloat = u.controlPoints[1];
        u.MaxVelosity = 0.0f;
        u.HealthFull = u.HealthCurrent = health;
        u.node().addComponent<HitProbe>().engine = &engine();
        return u;
    }
    static HitProbe& probe(UnitEnemy& u) { return *u.node().getComponent<HitProbe>(); }

    // Keeps the wave machine still while the first wave counts as started
    // (the boost counts only then).
    void firstWaveStartedWithoutSpawns() {
        engine().isFirstWave = false;
        engine().gameLoopBusy = true;
    }

    // Tower tests install a recording random source.
    std::unique_ptr<ScriptedRandom> makeRandom() override { return std::make_unique<RecordedRandom>(); }
    // That source, recording from now on (before load, so every draw of the
    // battle is recorded).
    RecordedRandom& recordRandom() {
        auto& r = static_cast<RecordedRandom&>(scriptRandom());
        r.draws.clear();
        return r;
    }

    // Fires the tower's shot at `target` now, as the search does once its
    // fire counter is 0.
    void fireAt(Tower& t, UnitEnemy& target) {
        t.unitEnemyTarget = target;
        t.FireCounter = 0;
        t.TowerFire();
    }

    // Every projectile listed by the controller.
    std::vector<Weapon*> weapons() {
        std::vector<Weapon*> out;
        for (const auto& slot : engine().arrayWeapon)
            if (Weapon* w = slot.get()) out.push_back(w);
        return out;
    }
};

}  // namespace battletest
