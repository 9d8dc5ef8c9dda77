/*
 * Turns the battle's player, unit and tower records into separated text and back. Writing and
 * reading are tied together only by position: the order in which toText adds values gives the
 * indices the matching reader asks for, so the two must change together. A reader rejects empty
 * text, splits the rest into a Fields, compares the stated field count with the real one, then
 * reads on without stopping at a field that fails. Fields remembers the failure, and finish checks
 * it once at the end to choose between the record and a reason.
 */
#include "battle/SavedBattle.h"

#include <vector>

#include "playerdata/TextRecord.h"

namespace savedbattle {

namespace {

// ---------------------------------------------------------------------------
// Writing.

textrecord::Writer& add(textrecord::Writer& w, eng::Vec2 v) { return w.add(v.x).add(v.y); }
// A vector has no field of its own: it spreads over three fields here and two above, and each
// component counts towards the record's total.
textrecord::Writer& add(textrecord::Writer& w, eng::Vec3 v) { return w.add(v.x).add(v.y).add(v.z); }

// ---------------------------------------------------------------------------
// Reading: the fields of one record, each read once in order; the first
// field that does not parse is remembered for the report.

std::string_view trimmed(std::string_view s) {
    // A zero character counts as space too, so padding left at the end of a stored string does not
    // spoil its last number.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Holds views into the caller's text, not copies, so that text must outlive the object. The
// getters may be called on after a failure; ok() tells whether everything read so far has parsed.
class Fields {
public:
    explicit Fields(std::string_view text) : parts_(textrecord::split(text)) {}

    std::size_t size() const { return parts_.size(); }
    bool ok() const { return bad_ < 0; }
    int firstBad() const { return bad_; }

    // "+12" is parsed as "12", while "+-5" keeps its plus because no digit follows it.
    int getInt(std::size_t i) {
        std::string_view f = trimmed(field(i));
        // A leading "+" is a sign like "-", as long as a digit follows.
        if (f.size() > 1 && f.front() == '+' && f[1] >= '0' && f[1] <= '9') f.remove_prefix(1);
        return check(i, textrecord::parseInt(f));
    }
    // Floats as the locale's number format reads them back: group
    // separators and an exponent are taken; the writer never puts a
    // separator in.
    float getFloat(std::size_t i) { return check(i, textrecord::parseGroupedFloat(trimmed(field(i)))); }
    bool getBool(std::size_t i) { return check(i, textrecord::parseBool(trimmed(field(i)))); }
    // Text is not trimmed, since its spaces belong to the label, and it fails only when the field
    // is absent. The copy lets the record outlive the source text.
    std::string getText(std::size_t i) {
        if (i >= parts_.size()) return check(i, std::optional<std::string>());
        return std::string(parts_[i]);
    }
    // Takes fields i and i + 1, so the caller's next index is i + 2. x is read first, so if both
    // fail the report names x's field.
    eng::Vec2 getVec2(std::size_t i) {
        const float x = getFloat(i);
        return {x, getFloat(i + 1)};
    }
    eng::Vec3 getVec3(std::size_t i) {
        const float x = getFloat(i);
        const float y = getFloat(i + 1);
        return {x, y, getFloat(i + 2)};
    }

private:
    // An index past the end gives an empty view instead of reading outside the vector.
    std::string_view field(std::size_t i) const { return i < parts_.size() ? parts_[i] : std::string_view{}; }
    // A failed field yields a zero or empty value so that reading can go on. Only the first
    // failing index is kept: if fields 6 and 9 both fail, the report says 6.
    template <class T>
    T check(std::size_t i, std::optional<T> v) {
        if (!v) {
            if (bad_ < 0) bad_ = static_cast<int>(i);
            return T{};
        }
        return *v;
    }
    std::vector<std::string_view> parts_;
    int bad_ = -1;
};

// Field 0 must give the record's own field count, equal to the number of
// fields: `exact`, or (exact 0) any count of at least `minimum`.
bool countMatches(Fields& f, int exact, int minimum, std::string* problem) {
    const int n = f.getInt(0);
    if (!f.ok()) {
        if (problem) *problem = "its field count does not read";
        return false;
    }
    // The stated count must equal the real one and also suit the record. With exact 0 and minimum
    // 25, "27" at the head of 27 fields passes, but "25" at the head of 26 does not.
    const bool fits = static_cast<std::size_t>(n) == f.size() && n >= 0 &&
                      (exact ? n == exact : n >= minimum);
    if (!fits && problem)
        *problem = "it says " + std::to_string(n) + " fields and holds " + std::to_string(f.size());
    return fits;
}

// Call this after the last getter, because a field read later would escape the check. The partly
// filled record is dropped here if anything failed.
template <class R>
std::optional<R> finish(const Fields& f, R record, std::string* problem) {
    if (f.ok()) return record;
    if (problem) *problem = "field " + std::to_string(f.firstBad()) + " does not read";
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string toText(const PlayerRecord& r) {
    textrecord::Writer w;
    w.add(kPlayerFields).add(r.gameSpeedFloat).add(r.HealthCurrent).add(r.MoneyCount).add(r.scores);
    w.add(r.gameGlobalTime).add(r.gameTime).add(r.gameCounter).add(r.CountPathLevel);
    // The seven wave positions take fields 9 to 15, which puts currentlevel at 16.
    for (int index : r.currentIndex) w.add(index);
    w.add(r.currentlevel).add(r.CurrentWave).add(r.levelDifficultyValue).add(r.isFirstWave).add(r.isStartNextWave);
    w.add(r.gameLoopBusy).add(r.statusButtonWave).add(std::string_view(r.labelWave)).add(std::string_view(r.labelInfo));
    w.add(r.HealthFull);
    return w.str();
}

std::string toText(const UnitRecord& r) {
    textrecord::Writer w;
    w.add(kUnitFields);
    // centerFloat fills fields 1 and 2 and position 3 to 5, so UnitType is field 6.
    add(w, r.centerFloat);
    add(w, r.position);
    w.add(r.UnitType).add(r.isAnimated).add(std::string_view(r.imageName)).add(r.flameTimeCounter).add(r.flameTime);
    w.add(r.flameTimeDamage).add(r.delayCounter).add(r.delayFactorCurrent).add(r.Velosity).add(r.counterAir);
    add(w, r.TargetCoordinateFloat);
    w.add(r.MaxVelosity).add(r.selectedPath).add(r.selectedPathRandom).add(r.isAir).add(r.typeSourceUnit);
    w.add(r.direction).add(r.HealthCurrent).add(r.HealthFull);
    return w.str();
}

std::string toText(const TowerRecord& r) {
    textrecord::Writer w;
    w.add(kTowerFields).add(r.UpgradeStage);
    add(w, r.centerFloat);
    add(w, r.position);
    // isUpgrade is an integer in the record, so it is written as a number, unlike isBusy and
    // isRotate.
    w.add(r.UnitType).add(r.counterUpdateProgress).add(r.isUpgrade).add(r.maxUpdateProgress).add(r.isBusy);
    w.add(r.isRotate).add(r.countTimer).add(r.direction).add(r.angleTower).add(r.spriteAngleTower);
    w.add(r.FireCounter).add(r.currentPipe).add(std::string_view(r.labelUpgradeStatus)).add(r.typeSearchTarget);
    w.add(r.MaxCounterAbilityProgress).add(r.counterAbilityProgress).add(r.MaxCounterAbility).add(r.counterAbility);
    w.add(r.isEnableAbility).add(r.FireInterval_SAVE).add(r.TimeIceFlame_SAVE).add(r.PowerCurrent__SAVE);
    return w.str();
}

std::optional<PlayerRecord> readPlayerRecord(std::string_view text, std::string* problem) {
    if (text.empty()) {
        if (problem) *problem = "it is empty";
        return std::nullopt;
    }
    Fields f(text);
    if (!countMatches(f, 0, kPlayerFieldsMin, problem)) return std::nullopt;
    PlayerRecord r;
    r.gameSpeedFloat = f.getFloat(1);
    r.HealthCurrent = f.getInt(2);
    r.MoneyCount = f.getInt(3);
    r.scores = f.getInt(4);
    r.gameGlobalTime = f.getInt(5);
    r.gameTime = f.getInt(6);
    r.gameCounter = f.getInt(7);
    r.CountPathLevel = f.getInt(8);
    // The indices from 16 on are fixed numbers, so keeping more or fewer roads means renumbering
    // them all.
    for (std::size_t k = 0; k < r.currentIndex.size(); ++k) r.currentIndex[k] = f.getInt(9 + k);
    r.currentlevel = f.getInt(16);
    r.CurrentWave = f.getInt(17);
    r.levelDifficultyValue = f.getFloat(18);
    r.isFirstWave = f.getBool(19);
    r.isStartNextWave = f.getBool(20);
    r.gameLoopBusy = f.getBool(21);
    r.statusButtonWave = f.getInt(22);
    r.labelWave = f.getText(23);
    r.labelInfo = f.getText(24);
    // A 25-field record ends at index 24, so the size is tested first; asking for field 25 there
    // would read an empty field.
    r.HealthFull = f.size() > 25 ? f.getInt(25) : kHealthFullOfShortRecord;
    return finish(f, std::move(r), problem);
}

std::optional<UnitRecord> readUnitRecord(std::string_view text, std::string* problem) {
    if (text.empty()) {
        if (problem) *problem = "it is empty";
        return std::nullopt;
    }
    Fields f(text);
    // A nonzero exact count makes the minimum irrelevant, so only 26 fields pass.
    if (!countMatches(f, kUnitFields, kUnitFields, problem)) return std::nullopt;
    UnitRecord r;
    r.centerFloat = f.getVec2(1);
    r.position = f.getVec3(3);
    r.UnitType = f.getInt(6);
    r.isAnimated = f.getBool(7);
    r.imageName = f.getText(8);
    r.flameTimeCounter = f.getInt(9);
    r.flameTime = f.getInt(10);
    r.flameTimeDamage = f.getFloat(11);
    r.delayCounter = f.getInt(12);
    r.delayFactorCurrent = f.getFloat(13);
    r.Velosity = f.getFloat(14);
    r.counterAir = f.getInt(15);
    // Takes fields 16 and 17, hence the jump to 18 on the next line.
    r.TargetCoordinateFloat = f.getVec2(16);
    r.MaxVelosity = f.getFloat(18);
    r.selectedPath = f.getInt(19);
    r.selectedPathRandom = f.getInt(20);
    r.isAir = f.getBool(21);
    r.typeSourceUnit = f.getInt(22);
    r.direction = f.getFloat(23);
    r.HealthCurrent = f.getFloat(24);
    r.HealthFull = f.getFloat(25);
    return finish(f, std::move(r), problem);
}

std::optional<TowerRecord> readTowerRecord(std::string_view text, std::string* problem) {
    if (text.empty()) {
        if (problem) *problem = "it is empty";
        return std::nullopt;
    }
    Fields f(text);
    if (!countMatches(f, kTowerFields, kTowerFields, problem)) return std::nullopt;
    TowerRecord r;
    r.UpgradeStage = f.getInt(1);
    r.centerFloat = f.getVec2(2);
    // Fields 4 to 6, one place later than in a unit record because UpgradeStage comes first.
    r.position = f.getVec3(4);
    r.UnitType = f.getInt(7);
    r.counterUpdateProgress = f.getInt(8);
    r.isUpgrade = f.getInt(9);
    r.maxUpdateProgress = f.getInt(10);
    r.isBusy = f.getBool(11);
    r.isRotate = f.getBool(12);
    r.countTimer = f.getInt(13);
    r.direction = f.getFloat(14);
    r.angleTower = f.getFloat(15);
    r.spriteAngleTower = f.getFloat(16);
    r.FireCounter = f.getInt(17);
    r.currentPipe = f.getInt(18);
    r.labelUpgradeStatus = f.getText(19);
    r.typeSearchTarget = f.getInt(20);
    r.MaxCounterAbilityProgress = f.getInt(21);
    r.counterAbilityProgress = f.getInt(22);
    r.MaxCounterAbility = f.getInt(23);
    r.counterAbility = f.getInt(24);
    r.isEnableAbility = f.getBool(25);
    r.FireInterval_SAVE = f.getInt(26);
    r.TimeIceFlame_SAVE = f.getInt(27);
    r.PowerCurrent__SAVE = f.getFloat(28);
    return finish(f, std::move(r), problem);
}

// The index is appended in plain decimal without padding or a range check, so saving and loading
// must number records alike.
std::string recordKey(std::string_view prefix, std::string_view stem, int index) {
    std::string key(prefix);
    key += stem;
    key += std::to_string(index);
    return key;
}

}  // namespace savedbattle
