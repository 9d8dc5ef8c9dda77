// The grid generator: draws each map's buildable-ground picture from its
// roads and turns it into the map's grid asset, the way the map's art is
// made. Run it after changing a map's lanes and commit both files:
//
//   td_make_grid [level ...] [--out DIR]
//
// Without levels it makes every map that has a level table; DIR defaults to
// the source tree's content/levels.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/GridTool.h"
#include "levels/GroundArt.h"
#include "levels/LevelTables.h"
#include "platform/image.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir = std::filesystem::path(TD_SOURCE_DIR) / "content" / "levels";
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            char* end = nullptr;
            const long level = std::strtol(arg.c_str(), &end, 10);
            if (!end || *end != '\0' || level < 1 || level > 21) {
                std::fprintf(stderr, "usage: %s [level 1-21 ...] [--out DIR]\n", argv[0]);
                return 2;
            }
            levels.push_back(static_cast<int>(level));
        }
    }
    if (levels.empty())
        for (int level = 1; level <= 21; ++level)
            if (hasLevelTable(level)) levels.push_back(level);

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    int failures = 0;
    for (int level : levels) {
        const auto table = makeLevelTable(level);
        if (!table) {
            std::fprintf(stderr, "level %d has no level table\n", level);
            ++failures;
            continue;
        }
        const eng::Image picture = groundart::drawBuildableGround(*table);
        const std::vector<std::uint8_t> grid = gridtool::gridFromImage(picture);
        const std::string stem = "level" + std::to_string(level) + "_grid";
        const bool ok = !grid.empty() && writeFile(outDir / (stem + ".png"), eng::encodePng(picture)) &&
                        writeFile(outDir / (stem + ".bin"), grid);
        if (!ok) {
            std::fprintf(stderr, "could not write %s in %s\n", stem.c_str(), outDir.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %zu grid bytes, road half-width %.0f px\n", (outDir / stem).string().c_str(), grid.size(),
                    static_cast<double>(groundart::kRoadHalfWidthPixels));
    }
    return failures == 0 ? 0 : 1;
}
