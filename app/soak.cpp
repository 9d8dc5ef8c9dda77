// The soak: every map on every difficulty played headless by a simple
// defence, the battle saved from the settings panel at random ticks and
// continued each time in a new run of the game on the same player data,
// until it is won or lost. Each battle is a process of its own, so its peak
// memory is measured alone and the leak check (in the sanitizer build) runs
// at its end.
//
//   td_soak [--maps A-B] [--difficulties Easy,Medium,Hard] [--seed S] [--jobs N]
//
// One line per battle: outcome, saves and continues, errors logged,
// resident memory at each continue and the process's peak. The exit status
// is 1 when a battle logged an error, did not end, or its process failed
// (a sanitizer report or a leak).
//
// The defence builds what the map allows near each road, at points beside
// the lanes (the middle of each road first), one tower type after the
// other, as money comes in, and upgrades its towers with what is left.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "battle/LevelData.h"
#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "levels/LevelTables.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

namespace {

constexpr int kFramesPerSecond = 25;  // four ticks a frame at fast speed
constexpr long kMaxFrames = 400000;
constexpr int kMinTicksBetweenSaves = 1500;
constexpr int kMaxTicksBetweenSaves = 6000;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// ---------------------------------------------------------------------------
// The defence.

class Defence {
public:
    // Points beside the first lane of every road, on the map, the middle
    // of each road first (every unit of the road walks past it).
    void plan(const LevelData& record) {
        if (!spots_.empty()) return;
        for (std::size_t k = 0; k < record.IsTowers.size() && k < 6; ++k)
            if (record.IsTowers[k] != -1) types_.push_back(gameEngine::TOWER_MACHINE_GUN + static_cast<int>(k));
        std::vector<std::vector<eng::Vec2>> perRoad;
        for (const auto& road : record.PathMap) {
            const std::vector<eng::Vec2>& lane = road[0].PointsPath;
            std::vector<std::pair<std::size_t, eng::Vec2>> spots;  // with the lane point's distance from the middle
            for (std::size_t i = 0; i + 1 < lane.size(); i += 8) {
                const eng::Vec2 a = lane[i], b = lane[i + 1];
                const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
                if (!(len > 0.0f)) continue;
                for (float side : {80.0f, -80.0f, 130.0f, -130.0f}) {
                    const eng::Vec2 p{a.x - dy / len * side, a.y + dx / len * side};
                    if (p.x < 60.0f || p.y < 60.0f || p.x > 1988.0f || p.y > 1476.0f) continue;
                    const std::size_t mid = lane.size() / 2;
                    spots.push_back({i > mid ? i - mid : mid - i, p});
                }
            }
            std::stable_sort(spots.begin(), spots.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<eng::Vec2> points;
            for (const auto& sp : spots) points.push_back(sp.second);
            perRoad.push_back(std::move(points));
        }
        // The roads' spots interleaved, so every road is defended early.
        for (std::size_t i = 0;; ++i) {
            bool any = false;
            for (const auto& s : perRoad)
                if (i < s.size()) spots_.push_back(s[i]), any = true;
            if (!any) break;
        }
    }

    void act(gameEngine& e) {
        if (types_.empty() || e.isEndLevel) return;
        for (int tries = 0; tries < 40 && next_ < spots_.size(); ++tries) {
            const int type = types_[built_ % types_.size()];
            if (e.MoneyCount < gameEngine::priceOf(type)) break;
            const towerbuild::Outcome o = towerbuild::buildAt(e, type, spots_[next_]);
            if (o.verdict == towerbuild::Verdict::NotEnoughMoney) break;
            ++next_;
            if (o.verdict == towerbuild::Verdict::Accepted) {
                ++built_;
                return;
            }
        }
        // Money left over, or every spot tried: an upgrade, through the
        // tower panel, once a few towers stand.
        if (built_ < 4 && next_ < spots_.size()) return;
        // A new tower comes first while spots are left.
        const int reserve = next_ < spots_.size() ? gameEngine::priceOf(types_[built_ % types_.size()]) : 0;
        for (eng::Node* n : e.runtime().findAllByTag("Tower")) {
            Tower* t = n->getComponent<Tower>();
            if (!t || !t->isEnable || t->isRemove || t->isUpgrade != Tower::UPGRADE_STATUS_FREE ||
                t->isEnableAbility || t->UpgradeStage >= t->MaxUpgradeValue || e.MoneyCount < t->PriceUpgrade + reserve)
                continue;
            e.selectedTower = nullptr;
            e.selectedTowerHandler(t->myTransform);
            if (e.selectedTower.get() == t) e.ButtonClick_Upgrade();
            if (e.selectedTower) {
                e.rightPanelHide();
                e.selectedTower = nullptr;
            }
            return;
        }
    }

    int built() const { return built_; }

private:
    std::vector<int> types_;
    std::vector<eng::Vec2> spots_;
    std::size_t next_ = 0;
    int built_ = 0;
};

// ---------------------------------------------------------------------------
// One battle, saved and continued at random ticks.

struct Outcome {
    bool ended = false, won = false;
    int wave = 0, waves = 0, ticks = 0, saves = 0, towers = 0;
    std::vector<std::string> problems;
    std::vector<long> residentAtContinue;  // kB
};

bool difficultyValue(const std::string& word, const DataManager& dm, float& out) {
    if (word == "Easy") out = dm.DifficultyEasy;
    else if (word == "Medium") out = dm.DifficultyMedium;
    else if (word == "Hard") out = dm.DifficultyHard;
    else return false;
    return true;
}

Outcome playBattle(int map, const std::string& difficulty, std::uint64_t seed) {
    Outcome out;
    // TMPDIR may name nothing, or a file: a problem of the run, not a crash.
    std::error_code tempError;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(tempError);
    if (tempError) {
        out.problems.push_back("no temporary folder (" + tempError.message() + ")");
        return out;
    }
    std::string pattern = (temp / "td-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        out.problems.push_back(std::string("no temporary folder (") + std::strerror(errno) + ")");
        return out;
    }
    const std::filesystem::path folder = pattern;
    std::mt19937_64 rng(seed * 1000003u + static_cast<std::uint64_t>(map) * 31u + difficulty.size());
    std::uniform_int_distribution<int> gap(kMinTicksBetweenSaves, kMaxTicksBetweenSaves);
    Defence defence;
    long frames = 0;
    bool continued = false;

    for (int segment = 0; !out.ended && frames < kMaxFrames; ++segment) {
        eng::HeadlessOptions options;
        options.dataDir = folder;
        options.gatherFrames = false;  // nothing here looks at a picture
        eng::HeadlessRuntime rt(options);
        content::registerGameContent(rt);
        eng::HeadlessDriver driver(rt, kFramesPerSecond);
        DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
        float value = 0.0f;
        if (!dm || !difficultyValue(difficulty, *dm, value)) {
            out.problems.push_back("no player data");
            break;
        }
        dm->currentlevel = map;
        dm->levelDifficultyValue = value;
        dm->isLoadGame = continued;
        rt.service<eng::Random>().setSeed(seed + static_cast<std::uint64_t>(segment));
        rt.loadSceneNow(content::battle::battleSceneName(map));
        driver.step();
        eng::Node* object = rt.findByTag("Engine");
        gameEngine* e = object ? object->getComponent<gameEngine>() : nullptr;
        if (!e || !e->isInitEngine) {
            out.problems.push_back("the battle did not start");
            break;
        }
        if (e->levelData) defence.plan(*e->levelData);
        if (continued) {
            out.residentAtContinue.push_back(residentKb());
            if (e->isFirstWave) out.problems.push_back("a continued battle came back as a fresh level");
            object->sendMessage("ButtonClick_PAUSE");  // the continued battle waits, paused
        } else {
            e->ButtonClick_SPEED();
            e->ButtonClick_WAVE();
        }
        const int saveAt = e->gameGlobalTime + gap(rng);
        bool saved = false;
        while (frames < kMaxFrames) {
            defence.act(*e);
            driver.step();
            ++frames;
            if (e->isEndLevel) {
                out.ended = true;
                out.won = e->HealthCurrent > 0;
                break;
            }
            if (e->gameGlobalTime >= saveAt && !e->isFirstWave) {
                object->sendMessage("ButtonClick_OPTIONS");
                object->sendMessage("ButtonClick_ExitGameSave");
                saved = dm->checkSaveStateData();
                if (!saved) out.problems.push_back("the battle could not be saved");
                ++out.saves;
                break;
            }
        }
        out.wave = e->CurrentWave;
        out.waves = e->CountWaves;
        out.ticks = e->gameGlobalTime;
        // The towers standing when the battle was saved (a lost battle takes
        // its towers away at the end).
        if (!out.ended) out.towers = std::max(out.towers, static_cast<int>(rt.findAllByTag("Tower").size()));
        for (const eng::LogEntry& entry : rt.log().entries())
            if (entry.level == eng::LogLevel::Error ||
                (entry.level == eng::LogLevel::Warning && entry.text.find("Saved battle") != std::string::npos))
                out.problems.push_back(entry.text);
        if (!saved) break;
        continued = true;
    }
    if (!out.ended && out.problems.empty()) out.problems.push_back("the battle did not end");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return out;
}

// ---------------------------------------------------------------------------
// The runs, each in a process of its own.

struct Run {
    int map;
    std::string difficulty;
    pid_t pid = -1;
    int fd = -1;
};

[[noreturn]] void child(const Run& r, std::uint64_t seed, int fd) {
    const Outcome o = playBattle(r.map, r.difficulty, seed);
    std::string line = (o.ended ? (o.won ? "won" : "lost") : std::string("unfinished")) + " at wave " +
                       std::to_string(std::min(o.wave, o.waves)) + "/" + std::to_string(o.waves) + " after " + std::to_string(o.ticks) +
                       " ticks, " + std::to_string(o.towers) + " towers at the last save, " + std::to_string(o.saves) +
                       " saves and continues, " + std::to_string(o.problems.size()) + " errors";
    if (!o.residentAtContinue.empty()) {
        const auto [lo, hi] = std::minmax_element(o.residentAtContinue.begin(), o.residentAtContinue.end());
        line += ", resident " + std::to_string(o.residentAtContinue.front() / 1024) + " MB at the first continue, " +
                std::to_string(*lo / 1024) + " to " + std::to_string(*hi / 1024) + " MB over all";
    }
    for (std::size_t i = 0; i < o.problems.size() && i < 5; ++i) line += "\n    error: " + o.problems[i];
    line += "\n";
    if (write(fd, line.data(), line.size()) < 0) _exit(4);
    close(fd);
    // An orderly end: the leak check of the sanitizer build runs now.
    std::exit(o.problems.empty() ? 0 : 1);
}

bool parseRange(const std::string& s, int& a, int& b) {
    if (std::sscanf(s.c_str(), "%d-%d", &a, &b) == 2) return a >= 1 && b <= 21 && a <= b;
    if (std::sscanf(s.c_str(), "%d", &a) == 1) return (b = a) >= 1 && a <= 21;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1, last = 21, jobs = 4;
    std::uint64_t seed = 1;
    std::vector<std::string> difficulties{"Easy", "Medium", "Hard"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--maps" && hasValue && parseRange(argv[i + 1], first, last)) {
            ++i;
        } else if (a == "--difficulties" && hasValue) {
            difficulties.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                difficulties.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
            for (const std::string& d : difficulties)
                if (d != "Easy" && d != "Medium" && d != "Hard") {
                    std::fprintf(stderr, "%s: unknown difficulty \"%s\"\n", argv[0], d.c_str());
                    return 2;
                }
        } else if (a == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--jobs" && hasValue) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--maps A-B] [--difficulties Easy,Medium,Hard] [--seed S] [--jobs N]\n", argv[0]);
            return 2;
        }
    }

    std::vector<Run> pending;
    for (int map = first; map <= last; ++map)
        for (const std::string& d : difficulties)
            if (hasLevelTable(map)) pending.push_back({map, d});
    std::reverse(pending.begin(), pending.end());

    std::vector<Run> running;
    int failed = 0, done = 0;
    long worstPeakKb = 0;
    while (!pending.empty() || !running.empty()) {
        while (!pending.empty() && static_cast<int>(running.size()) < jobs) {
            Run r = pending.back();
            pending.pop_back();
            int fds[2];
            if (pipe(fds) != 0) return 1;
            std::fflush(stdout);
            r.pid = fork();
            if (r.pid == 0) {
                close(fds[0]);
                child(r, seed, fds[1]);
            }
            close(fds[1]);
            r.fd = fds[0];
            running.push_back(r);
        }
        int status = 0;
        rusage usage{};
        const pid_t pid = wait4(-1, &status, 0, &usage);
        if (pid < 0) break;
        auto it = std::find_if(running.begin(), running.end(), [&](const Run& r) { return r.pid == pid; });
        if (it == running.end()) continue;
        std::string said;
        char buf[4096];
        for (ssize_t n; (n = read(it->fd, buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
        close(it->fd);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok) ++failed;
        ++done;
        worstPeakKb = std::max(worstPeakKb, static_cast<long>(usage.ru_maxrss));
        if (said.empty()) said = "no result\n";
        const std::string how = ok ? "" : WIFEXITED(status) ? " [process exited with " + std::to_string(WEXITSTATUS(status)) + "]"
                                                            : " [process ended by signal " + std::to_string(WTERMSIG(status)) + "]";
        said.insert(said.find('\n'), ", peak " + std::to_string(usage.ru_maxrss / 1024) + " MB" + how);
        std::printf("map %d %s: %s", it->map, it->difficulty.c_str(), said.c_str());
        std::fflush(stdout);
        running.erase(it);
    }
    std::printf("%d battles, %d failed, highest peak %ld MB\n", done, failed, worstPeakKb / 1024);
    return failed ? 1 : 0;
}
