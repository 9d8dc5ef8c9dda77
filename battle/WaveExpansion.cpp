/*
 * Turns a road's wave strings into three parallel integer lists: unit types, spawn intervals and
 * counts. expandRoad first works out a base count and interval per wave, then reads each string
 * with parseWaveString and scales the base values by the health and speed factors from
 * unitFactorsOf. The lists are gathered as comma-terminated text and parsed back into integers at
 * the end. Each wave closes with -1 in all three lists, which keeps them in step.
 */
#include "battle/WaveExpansion.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace levelrecord {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole word as a decimal integer, blanks around it allowed, an optional
// sign in front. Locale-independent.
bool parseInteger(std::string_view word, int& out) {
    word = trim(word);
    // from_chars does not accept a leading plus, so it is taken off first.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // The end check rejects trailing text such as "12x"; a value outside the int range fails
    // through ec.
    return ec == std::errc() && ptr == end;
}

// A whole word as a decimal number with "." as the separator, whatever the
// locale; rounded once to the nearest float.
bool parseShare(std::string_view word, float& out) {
    word = trim(word);
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The whole part of a float that the lists store as an int; values beyond
// the int range (never reached by real tables) saturate instead of
// overflowing.
int toInt(float v) {
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here
    // instead of reaching the cast.
    if (!(v > -2147483648.0f)) return std::numeric_limits<int>::min();
    if (!(v < 2147483648.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

float powSingle(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

ParsedWave parseWaveString(std::string_view text) {
    ParsedWave out;
    std::string s;
    s.reserve(text.size());
    // Closing brackets are dropped up front, so "5(0.5)" becomes "5(0.5" and the share is simply
    // whatever follows the open bracket.
    for (char c : text)
        if (c != ')') s.push_back(c);

    for (const std::string& item : splitAtCommas(s)) {
        WaveItem w;
        const std::size_t open = item.find('(');
        bool ok;
        // A bracket at position 0 has no type before it; such an item goes to the integer branch
        // and fails there.
        if (open != std::string::npos && open >= 1) {
            const std::string_view view(item);
            ok = parseInteger(view.substr(0, open), w.type) && parseShare(view.substr(open + 1), w.share);
        } else {
            ok = parseInteger(item, w.type);
        }
        // An empty item fails too, so an empty string or a trailing comma as in "3,4," is an
        // error, while "3,0," is fine because the 0 stops the loop first.
        if (!ok) {
            out.error = "item \"" + item + "\" is not a unit type with an optional (share)";
            break;
        }
        // Must come before the range test, which would report 0 as an error. Items after the 0 are
        // not looked at.
        if (w.type == 0) break;  // a type of 0 ends the list
        if (w.type < 1 || w.type > MAX_COUNT_UNITS) {
            out.error = "unit type " + std::to_string(w.type) + " is not 1 to 24";
            break;
        }
        if (w.share < 0.0f) {
            out.error = "item \"" + item + "\" has a negative share";
            break;
        }
        // Tested before adding, so the item index stays within the fixed-size rows that expandRoad
        // fills.
        if (static_cast<int>(out.items.size()) == MAX_COUNT_UNIT_TYPE_IN_WAVE) {
            out.error = "more than 24 items";
            break;
        }
        out.items.push_back(w);
    }
    // Items read before the error are dropped as well, so a wave is taken whole or not at all.
    if (!out.ok()) out.items.clear();
    return out;
}

UnitFactors unitFactorsOf(std::span<const UNIT_ENEMY_DATA> units) {
    UnitFactors f;
    for (std::size_t t = 0; t < units.size() && t < f.speed.size(); ++t) {
        f.speed[t] = units[t].VELOSITY;
        // With a base health of 100, a Jeep of 400 health gets 4. expandRoad divides by this
        // factor, so it must not be 0 for a type that is used.
        f.coeff[t] = units[t].HEALTH / BASE_HEALTH;
    }
    return f;
}

float baseCount(const THE_WAVES& road, int j) {
    if (j == 0) return static_cast<float>(road.START_COUNT);
    const float growth = road.DIFFICULTY_COUNT_COEFFICIENT *
                         powSingle(static_cast<float>(j), road.DIFFICULTY_COUNT_COEFFICIENT_POW);
    const float sum = 6.0f + growth;
    // The start count is added after rounding. For j = 1 the power is 1, so a coefficient of 2.5
    // and a start count of 4 give 8.5, rounded to 9, plus 4 = 13.
    return roundHalfUp(sum) + static_cast<float>(road.START_COUNT);
}

float baseInterval(const THE_WAVES& road, int j) {
    if (j == 0) return static_cast<float>(road.START_INTERVAL);
    float a = static_cast<float>(j) / 2.1f;
    a = a + 1.0f;
    const float shrink = powSingle(a, road.DIFFICULTY_INTERVAL_COEFFICIENT_POW);
    float q = static_cast<float>(road.START_INTERVAL) / shrink;
    // With a start interval of 100, an exponent of 1 and j = 21, shrink is about 11, q is about
    // 9.09 and then 10.09, and the result is 10.
    q = q + 1.0f;  // the 1 goes on before the rounding half
    return roundHalfUp(q);
}

RoadExpansion expandRoad(const THE_WAVES& road, const UnitFactors& units) {
    RoadExpansion r;
    const int n = static_cast<int>(road.WAVES.size());
    r.TCOUNT.resize(n);
    r.TINTERVAL.resize(n);
    r.UnitType = Grid<int>(n, MAX_COUNT_UNIT_TYPE_IN_WAVE);
    r.UnitCount = Grid<float>(n, MAX_COUNT_UNIT_TYPE_IN_WAVE);
    r.UnitInterval = Grid<float>(n, MAX_COUNT_UNIT_TYPE_IN_WAVE);
    r.UnitTypeCoeff = Grid<float>(n, MAX_COUNT_UNIT_TYPE_IN_WAVE);

    for (int j = 0; j < n; ++j) {
        r.TCOUNT[j] = baseCount(road, j);
        r.TINTERVAL[j] = baseInterval(road, j);
    }

    for (int j = 0; j < n; ++j) {
        const ParsedWave parsed = parseWaveString(road.WAVES[j]);
        if (!parsed.ok())
            r.errors.push_back("wave string " + std::to_string(j) + " \"" + road.WAVES[j] + "\": " + parsed.error);
        const auto& items = parsed.items;
        const int m = static_cast<int>(items.size());

        std::array<float, MAX_COUNT_UNIT_TYPE_IN_WAVE> raw{};
        float total = 0.0f;
        for (int i = 0; i < m; ++i) {
            // How many units of this type equal the base count in health: a base of 12 gives 12 of
            // factor 1 or 6 of factor 2. Items with a share also add to the total that the others
            // are weighed against.
            raw[i] = r.TCOUNT[j] / units.coeff[items[i].type - 1];
            total = total + raw[i];
        }

        float firstCount = 0.0f;
        for (int i = 0; i < m; ++i) {
            const int t = items[i].type - 1;
            const float speedRatio = units.speed[t] / MIN_SPEED;

            float count;
            if (items[i].share != 0.0f) {
                // An explicit share scales the raw count directly, without the speed ratio, and
                // rounds up: 0.4 of 12 is 4.8, so 5.
                count = std::ceil(items[i].share * raw[i]);
            } else {
                // Without a share the raw count is weighted by its own part of the total, then
                // divided by the speed ratio. Raw counts 12 and 6 at ratio 1 give 12 * 12/18 = 8
                // and 6 * 6/18 = 2.
                const float part = raw[i] / total;
                const float weighed = raw[i] * part;
                count = roundHalfUp(weighed / speedRatio);
            }
            if (count == 0.0f) count = 1.0f;
            if (i == 0) firstCount = count;

            // Tougher and faster units are spaced wider, and more items in the wave shorten the
            // gap: base 10, health factor 4, two items and speed ratio 1 give 20.
            float interval = r.TINTERVAL[j] * units.coeff[t];
            interval = interval / static_cast<float>(m);
            interval = interval * speedRatio;
            interval = roundHalfUp(interval);
            if (interval == 0.0f) interval = 1.0f;
            // A wave that opens with a single unit does not wait the full interval after it; this
            // overrides the value worked out above.
            if (i == 0 && firstCount == 1.0f) interval = 1.0f;
            if (interval > static_cast<float>(MAX_INTERVAL_UNITS_IN_WAVE))
                interval = static_cast<float>(MAX_INTERVAL_UNITS_IN_WAVE);

            r.UnitType(j, i) = items[i].type;
            r.UnitCount(j, i) = count;
            r.UnitInterval(j, i) = interval;
            r.UnitTypeCoeff(j, i) = items[i].share;

            r.sUnitType += std::to_string(items[i].type) + ",";
            r.sUnitInterval += std::to_string(toInt(interval)) + ",";
            r.sUnitCount += std::to_string(toInt(count)) + ",";
        }
        // Written even for a wave without items, so the number of -1 entries equals the number of
        // wave strings.
        r.sUnitType += "-1,";
        r.sUnitInterval += "-1,";
        r.sUnitCount += "-1,";
    }

    // The lists are read back from their texts, one integer per word.
    const auto readBack = [](const std::string& text, std::vector<int>& out) {
        const std::vector<std::string> words = splitAtCommas(text);
        // The text ends in a comma, so the last word is empty and not counted: "5,-1," splits into
        // three words and gives two integers.
        out.assign(words.empty() ? 0 : words.size() - 1, 0);
        IntegersFromString(words, out);
    };
    if (n > 0) {
        readBack(r.sUnitType, r.types);
        readBack(r.sUnitInterval, r.intervals);
        readBack(r.sUnitCount, r.counts);
    }
    return r;
}

bool IntegersFromString(std::span<const std::string> words, std::span<int> arrIntegers) {
    bool all = true;
    for (std::size_t i = 0; i + 1 < words.size() && i < arrIntegers.size(); ++i) {
        int v = 0;
        if (!parseInteger(words[i], v)) {
            v = 0;
            all = false;
        }
        arrIntegers[i] = v;
    }
    return all;
}

std::vector<std::string> splitAtCommas(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            // The rest after the last comma is always added, so the result has at least one word,
            // even for empty text.
            words.emplace_back(text.substr(start));
            return words;
        }
        words.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace levelrecord
