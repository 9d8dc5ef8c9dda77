/*
 * Turns the text of a map description into a MapDescription, or into an error message and no
 * description. The text is first cut into statements, each a list of words with the line it began
 * on; the parser then takes them in order, the first word choosing the branch that checks the rest
 * and stores it. The first bad statement ends the parse, so a caller gets either a whole
 * description or one fault. The two lookups at the end read the finished lists, and one of them
 * also serves the parser to catch duplicates.
 */
#include "levels/authoring/MapDescription.h"

#include <charconv>
#include <cstddef>

namespace mapauthoring {

namespace {

struct Statement {
    int line = 0;                     // where it begins
    // Views into the parsed text, not copies, so a statement must not outlive that text.
    std::vector<std::string_view> words;
};

// Carriage returns count as blanks, so text with Windows line ends reads the same as text without.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        const std::size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// A line that starts with a space or tab carries on the statement before it, even across blank or
// comment lines between them; with no statement before it, it starts one. The statement keeps the
// number of its first line, so a fault in a continued line is reported there.
std::vector<Statement> statementsOf(std::string_view text) {
    std::vector<Statement> out;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++lineNo;
        pos = end + 1;
        const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        // A # cuts the line wherever it stands, even inside a word or a wave string.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (continues && !out.empty()) {
            out.back().words.insert(out.back().words.end(), words.begin(), words.end());
        } else {
            out.push_back({lineNo, std::move(words)});
        }
        if (end == text.size()) break;
    }
    return out;
}

// The whole word must be a number: "12" and "-12" pass, while "12x", "+12", an empty word and a
// value too big for int fail. On failure v may still have been changed, as "12x" leaves 12 in it,
// so callers must go by the result.
bool readInt(std::string_view s, int& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Points lie near the map: the art's margin is far narrower, but a point
// well beyond it still reads, so that the checks can say what is wrong.
constexpr int kFarthest = 4000;

// "12,-40" gives x 12 and y -40. "12, -40" arrives as two words and both fail, and "1,2,3" fails
// because "2,3" is no whole number.
bool readPoint(std::string_view s, DesignPoint& p) {
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    return readInt(s.substr(0, comma), p.x) && readInt(s.substr(comma + 1), p.y) && p.x >= -kFarthest &&
           p.x <= kFarthest && p.y >= -kFarthest && p.y <= kFarthest;
}

}  // namespace

std::optional<MapDescription> parseMapDescription(std::string_view text, std::string& error) {
    // An editor may begin the file with a byte-order mark, unseen there.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first word, which would then not equal "map".
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    MapDescription d;
    bool sawMap = false;
    bool sawCrowd = false;
    for (const Statement& st : statementsOf(text)) {
        const std::string where = "line " + std::to_string(st.line) + ": ";
        // Values are read straight into d before their range is checked; that does no harm because
        // a failure returns nothing and d is dropped.
        auto fail = [&](const std::string& why) -> std::optional<MapDescription> {
            error = where + why;
            return std::nullopt;
        };
        const std::string_view key = st.words[0];
        if (!sawMap && key != "map") return fail("the description must begin with \"map N\"");

        // Road 0 is the air road and 1 to 4 are ground roads. The range test guards the per-road
        // arrays, so it must come before road is used as an index.
        auto roadAt = [&](std::size_t i, int& road) {
            return i < st.words.size() && readInt(st.words[i], road) && road >= 0 && road < 5;
        };
        // With no words left this succeeds and adds nothing; the caller's count of points catches
        // that case.
        auto pointsFrom = [&](std::size_t i, std::vector<DesignPoint>& pts) {
            for (; i < st.words.size(); ++i) {
                DesignPoint p;
                if (!readPoint(st.words[i], p)) return false;
                pts.push_back(p);
            }
            return true;
        };

        if (key == "map") {
            if (sawMap) return fail("a second \"map\" statement");
            if (st.words.size() != 2 || !readInt(st.words[1], d.map) || d.map < 1 || d.map > 21)
                return fail("\"map\" takes one map number, 1 to 21");
            sawMap = true;
        } else if (key == "air" || key == "road") {
            int road = 0;
            std::size_t first = 1;
            if (key == "road") {
                if (!roadAt(1, road) || road == 0) return fail("\"road\" takes a ground road number, 1 to 4");
                first = 2;
            }
            // An accepted road has at least two points, so a non-empty list is enough to show that
            // the road was described before.
            if (!d.centre[road].empty()) return fail("road " + std::to_string(road) + " is described twice");
            if (!pointsFrom(first, d.centre[road]))
                return fail("points are written x,y with whole numbers from -4000 to 4000");
            if (d.centre[road].size() < 2) return fail("a road needs at least two points");
        } else if (key == "spread") {
            int road = 0;
            // The order of these tests matters: the road is proved in range before it indexes
            // spread, and the word count before the third word is read.
            if (!roadAt(1, road) || st.words.size() != 3 || !readInt(st.words[2], d.spread[road]) ||
                d.spread[road] < 4 || d.spread[road] > 120)
                return fail("\"spread\" takes a road and a width of 4 to 120 pixels");
        } else if (key == "end") {
            ForcedEnd e;
            if (!roadAt(1, e.road) || st.words.size() != 4 || !readInt(st.words[2], e.lane) || e.lane < 1 ||
                e.lane > 4 || !readPoint(st.words[3], e.at))
                return fail("\"end\" takes a road, a lane (1 to 4) and a point x,y");
            for (const ForcedEnd& o : d.ends)
                if (o.road == e.road && o.lane == e.lane) return fail("this lane's end is given twice");
            d.ends.push_back(e);
        } else if (key == "finale") {
            int road = 0;
            if (!roadAt(1, road) || road == 0 || st.words.size() < 3)
                return fail("\"finale\" takes a ground road and one or more boss types");
            for (std::size_t i = 2; i < st.words.size(); ++i) {
                int t = 0;
                if (!readInt(st.words[i], t) || t < 16 || t > 18) return fail("boss types are 16, 17 and 18");
                // Types are kept in the order written, repeats included, and a further statement
                // for the same road adds to the list.
                d.finale[road].push_back(t);
            }
        } else if (key == "crowd") {
            if (sawCrowd) return fail("a second \"crowd\" statement");
            if (st.words.size() != 2 || !readInt(st.words[1], d.crowd) || d.crowd < 100 || d.crowd > 300)
                return fail("\"crowd\" takes a number of units in a hundred of the usual, 100 to 300");
            sawCrowd = true;
        } else if (key == "strength") {
            MapDescription::Strength st1;
            st1.line = st.line;
            const bool from = st.words.size() == 5 && st.words[2] == "from" && st.words[3] == "wave";
            if ((st.words.size() != 2 && !from) || !readInt(st.words[1], st1.percent) || st1.percent < 10 ||
                st1.percent > 300 || (from && (!readInt(st.words[4], st1.fromWave) || st1.fromWave < 1)))
                return fail("\"strength\" takes a percent of the usual hit points, 10 to 300, and optionally "
                            "\"from wave W\"");
            // Two strengths from the same wave would leave the choice to their order in the text,
            // since strengthIn keeps the first it meets.
            for (const MapDescription::Strength& o : d.strength)
                if (o.fromWave == st1.fromWave)
                    return fail("a second strength from wave " + std::to_string(st1.fromWave) + " (line " +
                                std::to_string(o.line) + ")");
            d.strength.push_back(st1);
        } else if (key == "wave") {
            MapDescription::HandWave w;
            w.line = st.line;
            if (!roadAt(1, w.road) || st.words.size() < 4 || !readInt(st.words[2], w.string) || w.string < 1)
                return fail("\"wave\" takes a road, the place of its wave string (from 1) and the string");
            // The words are joined again with single spaces, so the string comes out the same
            // however it was spaced or broken over lines.
            for (std::size_t i = 3; i < st.words.size(); ++i) w.text += (i > 3 ? " " : "") + std::string(st.words[i]);
            if (const MapDescription::HandWave* o = d.handWave(w.road, w.string))
                return fail("road " + std::to_string(w.road) + "'s wave string " + std::to_string(w.string) +
                            " is written twice (line " + std::to_string(o->line) + ")");
            d.handWaves.push_back(std::move(w));
        } else if (key == "heaviest") {
            int t = 0;
            if (st.words.size() != 2 || !readInt(st.words[1], t) || t < 1 || t > 24 || (t >= 16 && t <= 18))
                return fail("\"heaviest\" takes a ground type (1 to 10, 19 to 24) or an air type (11 to 15)");
            // Zero means not given yet, which no accepted type can be. Type 12 sets the air cap
            // and type 20 the ground cap, so one of each may be given.
            int& cap = t >= 11 && t <= 15 ? d.heaviestAir : d.heaviestGround;
            if (cap != 0) return fail(std::string("a second heaviest ") + (t >= 11 && t <= 15 ? "air" : "ground") + " type");
            cap = t;
        } else {
            return fail("unknown statement \"" + std::string(key) + "\"");
        }
    }
    // Reached only when the text holds no statements, as any other first statement has already
    // failed.
    if (!sawMap) {
        error = "the description is empty";
        return std::nullopt;
    }
    return d;
}

// The strength with the latest starting wave not after this one wins, whatever order they were
// written in. With 120 from wave 1 and 150 from wave 10, wave 9 gets 120 and wave 10 gets 150; a
// wave before every start gets 100.
int MapDescription::strengthIn(int wave) const {
    int percent = 100, from = 0;
    for (const Strength& s : strength)
        if (s.fromWave <= wave && s.fromWave > from) {
            percent = s.percent;
            from = s.fromWave;
        }
    return percent;
}

// Returns null when no string was written by hand for that place. The pointer leads into
// handWaves, so adding to that list can make it dangle.
const MapDescription::HandWave* MapDescription::handWave(int road, int string) const {
    for (const HandWave& w : handWaves)
        if (w.road == road && w.string == string) return &w;
    return nullptr;
}

}  // namespace mapauthoring
