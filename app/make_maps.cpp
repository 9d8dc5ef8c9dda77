// The map maker: makes maps 2 to 21 from their descriptions
// (content/levels/maps/map<N>.txt) and checks every map:
//
//   td_make_maps [map ...] [--check] [--preview DIR] [--source DIR]
//   td_make_maps --economy MAPS [--difficulty Easy|Medium|Hard] [--source DIR]
//
// For each map it writes the generated C++ of its roads and wave strings
// (levels/generated/), its buildable-ground picture and grid
// (content/levels/level<N>_grid.png and .bin), and a review picture
// (content/levels/review/map<N>.png); then the sheet of all 21 maps
// (content/levels/review/all_maps.png). Map 1's content is written by hand:
// only its pictures and grid are made. A map that breaks a rule is
// reported and nothing of it is written. Files whose bytes do not change
// are left alone. Rebuild the game after a run, so it compiles the new
// content.
//
// --check writes nothing: it says which files differ from what the
// descriptions make, and fails when any does. --preview writes only the
// review pictures, of every map asked for whether it keeps the rules or
// not, into DIR (for working on a description). --source names the source
// tree (default: the one this tool was built from).
//
// --economy writes nothing either: for one map (--economy 9) it prints, wave
// by wave, the units the waves bring, their hit points on the difficulty
// (Hard unless --difficulty says otherwise), the money killing them pays,
// the money earned before each wave and the hit points per dollar of it,
// and the map's hardest wave by that measure; for several (--economy 1-21,
// --economy 2,3,9) one line a map of its hardest wave. The waves are those
// the descriptions make now (map 1's its table's), whether or not they have
// been written out yet.

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelTables.h"
#include "levels/authoring/MapMaker.h"
#include "levels/authoring/ReviewArt.h"
#include "levels/authoring/WaveEconomy.h"
#include "platform/image.h"
#include "playerdata/DataManager.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Output {
    fs::path root;
    bool check = false;
    int stale = 0;
    int written = 0;

    // Writes `bytes` to `rel` unless the file already holds them.
    bool put(const std::string& rel, const Bytes& bytes) {
        const fs::path path = root / rel;
        const std::optional<Bytes> old = readFile(path);
        if (old && *old == bytes) return true;
        if (check) {
            std::printf("  stale: %s\n", rel.c_str());
            ++stale;
            return true;
        }
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        const fs::path temp = path.string() + ".new";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out) {
                // Nothing half written stays in the source tree (a full disk).
                std::fprintf(stderr, "could not write %s\n", temp.string().c_str());
                fs::remove(temp, ec);
                return false;
            }
        }
        fs::rename(temp, path, ec);
        if (ec) {
            std::fprintf(stderr, "could not replace %s: %s\n", path.string().c_str(), ec.message().c_str());
            fs::remove(temp, ec);
            return false;
        }
        std::printf("  wrote %s\n", rel.c_str());
        ++written;
        return true;
    }
};

void printReport(const TableClass& cls, const mapauthoring::MadeMap& made) {
    const mapauthoring::MapReport& r = made.report;
    const MapFacts& facts = cls.facts();
    std::string lengths;
    for (std::size_t road = 0; road < facts.roads.size(); ++road) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%.0f/%.0f", road ? " " : "", r.longestLane[road], r.spacing[road]);
        lengths += buf;
    }
    if (cls.map == 0)
        std::printf("%s (no battle loads it):", std::string(facts.className).c_str());
    else
        std::printf("map %d (%s):", cls.map, std::string(facts.className).c_str());
    std::printf(" lanes px/spacing %s; at most %d ground (%d if every wreck let out all its soldiers) and %d air units alive at once", lengths.c_str(),
                r.peaks.ground, r.peaks.groundWithWrecks, r.peaks.air);
    if (!made.grid.empty())
        std::printf("; %.0f%% buildable, room for %d machine guns or %d mortars, %.0f%% of the roads in reach",
                    r.buildableShare * 100.0, r.gunSites, r.mortarSites, r.roadInReach * 100.0);
    if (made.budgetUsed) std::printf("; %d units a string at most", made.budgetUsed);
    std::printf("\n");
}

// Maps written as "9", "2,3,9" or "1-21"; empty when the text is not such a list
// (a number too long for an int is no map, not the map it wraps round to).
std::vector<int> mapList(const std::string& text) {
    auto mapNumber = [](std::string_view s, int& v) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v >= 1 && v <= 21;
    };
    std::vector<int> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view part = std::string_view(text).substr(at, comma - at);
        const std::size_t dash = part.find('-');
        int a = 0, b = 0;
        bool ok = false;
        if (dash == std::string_view::npos) {
            ok = mapNumber(part, a);
            b = a;
        } else {
            ok = mapNumber(part.substr(0, dash), a) && mapNumber(part.substr(dash + 1), b) && a <= b;
        }
        if (!ok) return {};
        for (int m = a; m <= b; ++m) out.push_back(m);
        at = comma + 1;
    }
    return out;
}

// The economy of the maps asked for, as the descriptions in `root` make them.
int printEconomy(const fs::path& root, const std::vector<int>& maps, const std::string& difficulty) {
    const DataManager values;  // the difficulty values the battle multiplies health by
    const float factor = difficulty == "Easy"     ? values.DifficultyEasy
                         : difficulty == "Medium" ? values.DifficultyMedium
                                                  : values.DifficultyHard;
    std::vector<mapauthoring::MapEconomy> all;
    int failures = 0;
    for (int map : maps) {
        const TableClass* cls = nullptr;
        for (const TableClass& c : tableClasses())
            if (c.map == map) cls = &c;
        if (!cls) continue;
        mapauthoring::MadeMap made;
        std::string source = "the table of map " + std::to_string(map);
        if (mapauthoring::madeFromDescription(*cls)) {
            const std::string rel = mapauthoring::descriptionPath(map);
            const std::optional<Bytes> text = readFile(root / rel);
            if (!text) {
                std::fprintf(stderr, "map %d: cannot read %s\n", map, (root / rel).string().c_str());
                ++failures;
                continue;
            }
            made = mapauthoring::makeMap(*cls, std::string(text->begin(), text->end()));
            source = "`" + rel + "` as td_make_maps makes them";
        } else {
            made = mapauthoring::makeFromTable(*cls);
        }
        if (!made.error.empty()) {
            std::fprintf(stderr, "map %d: %s\n", map, made.error.c_str());
            ++failures;
            continue;
        }
        for (const std::string& f : made.report.faults) std::fprintf(stderr, "map %d: fault: %s\n", map, f.c_str());
        const int startMoney = cls->make()->constants().StartCash - 7642;
        mapauthoring::MapEconomy economy = mapauthoring::economyOf(cls->facts(), made.content.waves, startMoney, factor);
        if (!economy.error.empty()) ++failures;
        if (maps.size() == 1) std::fputs(mapauthoring::formatEconomy(economy, difficulty, source).c_str(), stdout);
        all.push_back(std::move(economy));
    }
    if (maps.size() > 1) std::fputs(mapauthoring::formatHardestWaves(all, difficulty).c_str(), stdout);
    return failures ? 1 : 0;
}

}  // namespace

static int makeMaps(int argc, char** argv) {
    Output out;
    out.root = TD_SOURCE_DIR;
    std::vector<int> only;
    fs::path preview;
    std::vector<int> economy;
    std::string difficulty;
    auto usage = [&] {
        std::fprintf(stderr,
                     "usage: %s [map 1-21 ...] [--check] [--preview DIR] [--source DIR]\n"
                     "       %s --economy MAPS [--difficulty Easy|Medium|Hard] [--source DIR]\n"
                     "         MAPS: 9, 2,3,9 or 1-21\n",
                     argv[0], argv[0]);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--economy" && i + 1 < argc) {
            economy = mapList(argv[++i]);
            if (economy.empty()) return usage();
        } else if (arg == "--difficulty" && i + 1 < argc) {
            difficulty = argv[++i];
            if (difficulty != "Easy" && difficulty != "Medium" && difficulty != "Hard") return usage();
        } else if (arg == "--check") {
            out.check = true;
        } else if (arg == "--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (arg == "--source" && i + 1 < argc) {
            out.root = argv[++i];
        } else {
            char* end = nullptr;
            const long map = std::strtol(arg.c_str(), &end, 10);
            if (!end || *end != '\0' || map < 1 || map > 21) return usage();
            only.push_back(static_cast<int>(map));
        }
    }
    if (!difficulty.empty() && economy.empty()) return usage();
    if (!economy.empty()) {
        if (out.check || !preview.empty() || !only.empty()) return usage();
        return printEconomy(out.root, economy, difficulty.empty() ? "Hard" : difficulty);
    }
    auto wanted = [&](int map) {
        if (only.empty()) return true;
        for (int m : only)
            if (m == map) return true;
        return false;
    };

    int failures = 0;
    std::map<int, eng::Image> reviews;
    for (const TableClass& cls : tableClasses()) {
        if (cls.map == 0 ? !only.empty() : !wanted(cls.map)) continue;
        mapauthoring::MadeMap made;
        if (mapauthoring::madeFromDescription(cls)) {
            const std::string rel = mapauthoring::descriptionPath(cls.map);
            const std::optional<Bytes> text = readFile(out.root / rel);
            if (!text) {
                std::fprintf(stderr, "map %d: cannot read %s\n", cls.map, (out.root / rel).string().c_str());
                ++failures;
                continue;
            }
            made = mapauthoring::makeMap(cls, std::string(text->begin(), text->end()));
        } else {
            made = mapauthoring::makeFromTable(cls);
        }
        if (!made.error.empty()) {
            std::fprintf(stderr, "map %d: %s\n", cls.map, made.error.c_str());
            ++failures;
            continue;
        }
        printReport(cls, made);
        if (!preview.empty()) {
            if (!made.review.empty()) {
                std::error_code ec;
                fs::create_directories(preview, ec);
                const fs::path file = preview / ("map" + std::to_string(cls.map) + ".png");
                const Bytes png = eng::encodePng(made.review);
                std::ofstream picture(file, std::ios::binary | std::ios::trunc);
                picture.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                picture.close();
                if (!picture) {
                    std::fprintf(stderr, "could not write %s\n", file.string().c_str());
                    ++failures;
                }
            }
            for (const std::string& f : made.report.faults) std::fprintf(stderr, "  fault: %s\n", f.c_str());
            continue;
        }
        if (!made.report.ok()) {
            for (const std::string& f : made.report.faults) std::fprintf(stderr, "  fault: %s\n", f.c_str());
            std::fprintf(stderr, "  nothing of this map was written\n");
            ++failures;
            continue;
        }
        if (cls.map == 0) continue;  // its content is map 13's, made there
        bool ok = true;
        if (!made.source.empty()) ok = out.put(mapauthoring::sourcePath(cls), bytesOf(made.source)) && ok;
        ok = out.put(mapauthoring::groundPath(cls.map), eng::encodePng(made.ground)) && ok;
        ok = out.put(mapauthoring::gridPath(cls.map), made.grid) && ok;
        ok = out.put(mapauthoring::reviewPath(cls.map), eng::encodePng(made.review)) && ok;
        failures += !ok;
        reviews[cls.map] = std::move(made.review);
    }

    if (!preview.empty()) return failures ? 1 : 0;

    // The sheet of all 21 maps, from the pictures just made or, for maps
    // not made this time, from their files.
    std::vector<eng::Image> all;
    for (int map = 1; map <= 21; ++map) {
        if (auto it = reviews.find(map); it != reviews.end()) {
            all.push_back(it->second);
        } else if (auto img = eng::readImageFile(out.root / mapauthoring::reviewPath(map))) {
            all.push_back(std::move(*img));
        } else {
            std::fprintf(stderr, "map %d has no review picture yet: the sheet was not made\n", map);
            all.clear();
            break;
        }
    }
    if (!all.empty() && !out.put(mapauthoring::kSheetPath, eng::encodePng(mapauthoring::drawSheet(all, 7)))) ++failures;

    if (out.check) {
        if (out.stale)
            std::printf("%d files differ from what the descriptions make\n", out.stale);
        else if (!failures)
            std::printf("every file is up to date\n");
        if (failures) std::printf("%d maps could not be checked\n", failures);
        return failures || out.stale ? 1 : 0;
    }
    std::printf("%d files written\n", out.written);
    return failures ? 1 : 0;
}

int main(int argc, char** argv) {
    const int status = makeMaps(argc, argv);
    // A table or a report lost on the way (a full disk) is no run to trust.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output%s%s\n", argc > 0 ? argv[0] : "td_make_maps",
                     errno ? ": " : "", errno ? std::strerror(errno) : "");
        return status == 0 ? 1 : status;
    }
    return status;
}
