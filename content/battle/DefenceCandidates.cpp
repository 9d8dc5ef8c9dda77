#include "content/battle/DefenceCandidates.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "battle/LevelData.h"
#include "battle/MapView.h"
#include "battle/RoadSpline.h"
#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "levels/LevelTables.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "playerdata/DataManager.h"

namespace content::battle {

namespace {

constexpr float kMapWidth = static_cast<float>(levelrecord::kMapWidthPoints);
constexpr float kMapHeight = static_cast<float>(levelrecord::kMapHeightPoints);
// Lanes are sampled densely; every few points is close enough to score by.
constexpr float kLaneSpacing = 8.0f;
// Stretches of lane looked at together, so that a spot skips the far ones.
constexpr std::size_t kChunk = 16;

// Length of the segment a-b within `radius` of `c`.
float segmentInside(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, float radius) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float fx = a.x - c.x, fy = a.y - c.y;
    const float aa = dx * dx + dy * dy;
    if (aa <= 0.0f) return 0.0f;
    const float bb = dx * fx + dy * fy;
    const float cc = fx * fx + fy * fy - radius * radius;
    const float disc = bb * bb - aa * cc;
    if (disc <= 0.0f) return 0.0f;
    const float root = std::sqrt(disc);
    const float t1 = std::max((-bb - root) / aa, 0.0f);
    const float t2 = std::min((-bb + root) / aa, 1.0f);
    return t2 > t1 ? (t2 - t1) * std::sqrt(aa) : 0.0f;
}

std::vector<eng::Vec2> thinned(const std::vector<eng::Vec2>& lane) {
    std::vector<eng::Vec2> out;
    for (const eng::Vec2& p : lane) {
        if (!out.empty() && eng::Vec2::distance(out.back(), p) < kLaneSpacing) continue;
        out.push_back(p);
    }
    if (!lane.empty() && (out.empty() || !(out.back().x == lane.back().x && out.back().y == lane.back().y)))
        out.push_back(lane.back());
    return out;
}

// A lane cut into stretches with their bounding boxes.
struct Stretch {
    std::size_t from = 0, to = 0;  // points [from, to]
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

std::vector<Stretch> stretches(const std::vector<eng::Vec2>& lane) {
    std::vector<Stretch> out;
    for (std::size_t i = 0; i + 1 < lane.size(); i += kChunk) {
        Stretch s;
        s.from = i;
        s.to = std::min(i + kChunk, lane.size() - 1);
        s.minX = s.maxX = lane[i].x;
        s.minY = s.maxY = lane[i].y;
        for (std::size_t k = i; k <= s.to; ++k) {
            s.minX = std::min(s.minX, lane[k].x);
            s.maxX = std::max(s.maxX, lane[k].x);
            s.minY = std::min(s.minY, lane[k].y);
            s.maxY = std::max(s.maxY, lane[k].y);
        }
        out.push_back(s);
    }
    return out;
}

float boxDistance(const Stretch& s, eng::Vec2 p) {
    const float dx = std::max({s.minX - p.x, 0.0f, p.x - s.maxX});
    const float dy = std::max({s.minY - p.y, 0.0f, p.y - s.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

float inReach(const std::vector<eng::Vec2>& lane, const std::vector<Stretch>& parts, eng::Vec2 c, float inner,
              float outer) {
    float length = 0.0f;
    for (const Stretch& s : parts) {
        if (boxDistance(s, c) > outer) continue;
        for (std::size_t i = s.from; i < s.to; ++i) {
            length += segmentInside(lane[i], lane[i + 1], c, outer);
            if (inner > 0.0f) length -= segmentInside(lane[i], lane[i + 1], c, inner);
        }
    }
    return length;
}

// The reach of a tower of `shape` at `point` over the roads of `m`, with
// its score; `lengthIn(road, lane, inner, outer)` measures one lane.
template <class LengthIn>
Candidate scored(const MapCandidates& m, const TowerShape& shape, eng::Vec2 point, LengthIn lengthIn) {
    Candidate c;
    c.type = shape.type;
    c.point = point;
    for (std::size_t r = 0; r < m.lanes.size(); ++r) {
        // Only the rocket launcher reaches the air road; a road no wave
        // uses has no lanes.
        if ((r == 0 && !shape.hitsAir) || m.lanes[r].empty()) continue;
        RoadReach reach;
        reach.road = static_cast<int>(r);
        for (std::size_t k = 0; k < m.lanes[r].size(); ++k) {
            reach.first += lengthIn(r, k, shape.reachInside, shape.reachFirst);
            reach.last += lengthIn(r, k, shape.reachInside, shape.reachLast);
        }
        reach.first /= static_cast<float>(m.lanes[r].size());
        reach.last /= static_cast<float>(m.lanes[r].size());
        if (reach.last <= 0.0f) continue;
        c.score += m.roadWeight[r] * 0.5f * (reach.first + reach.last);
        c.reach.push_back(reach);
    }
    return c;
}

// The scene's player data lives in a folder of its own, as a battle run's.
struct RunFolder {
    std::filesystem::path path;
    RunFolder() {
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (temp / "td-candidates-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~RunFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

float laneLengthInReach(std::span<const eng::Vec2> lane, eng::Vec2 centre, float inner, float outer) {
    float length = 0.0f;
    for (std::size_t i = 0; i + 1 < lane.size(); ++i) {
        length += segmentInside(lane[i], lane[i + 1], centre, outer);
        if (inner > 0.0f) length -= segmentInside(lane[i], lane[i + 1], centre, inner);
    }
    return length;
}

bool basesClear(const TowerShape& a, eng::Vec2 pa, const TowerShape& b, eng::Vec2 pb) {
    // The game refuses bases that touch; a point of margin keeps a spot
    // clear of the rounding of its own test.
    return eng::Vec2::distance(pa, pb) > a.baseRadius + b.baseRadius + 1.0f;
}

const TowerShape* MapCandidates::shape(int type) const {
    const auto it = shapes.find(type);
    return it == shapes.end() ? nullptr : &it->second;
}

Candidate MapCandidates::score(int type, eng::Vec2 point) const {
    const TowerShape* s = shape(type);
    if (!s) {
        Candidate none;
        none.type = type;
        none.point = point;
        return none;
    }
    return scored(*this, *s, point, [&](std::size_t r, std::size_t k, float inner, float outer) {
        return laneLengthInReach(lanes[r][k], point, inner, outer);
    });
}

MapCandidates findCandidates(int map, const std::string& difficulty, const CandidateOptions& options) {
    MapCandidates out;
    out.map = map;
    out.difficulty = difficulty;
    if (!hasLevelTable(map)) {
        out.error = "map " + std::to_string(map) + " has no level table";
        return out;
    }
    RunFolder folder;
    if (folder.path.empty()) {
        out.error = "no temporary folder for the scene's player data";
        return out;
    }
    eng::HeadlessOptions ho;
    ho.dataDir = folder.path;
    ho.gatherFrames = false;
    eng::HeadlessRuntime rt(ho);
    registerGameContent(rt);
    DataManager* dm = DataManager::FindOrCreate(rt, playerDataTemplate());
    if (!dm) {
        out.error = "no player data";
        return out;
    }
    dm->currentlevel = map;
    dm->levelDifficultyValue = difficulty == "Hard"     ? dm->DifficultyHard
                               : difficulty == "Medium" ? dm->DifficultyMedium
                                                        : dm->DifficultyEasy;
    dm->isLoadGame = false;
    rt.loadSceneNow(battleSceneName(map));
    eng::HeadlessDriver driver(rt, 60);
    driver.step();  // the controller's start-up
    eng::Node* engineObject = rt.findByTag("Engine");
    gameEngine* e = engineObject ? engineObject->getComponent<gameEngine>() : nullptr;
    const LevelData* record = e ? e->levelData.get() : nullptr;
    if (!e || !e->isInitEngine || !record || !e->cameraMain || !e->cameraTransform) {
        out.error = "the battle scene of map " + std::to_string(map) + " did not start";
        return out;
    }
    out.countWaves = e->CountWaves;
    out.startMoney = e->MoneyCount;
    out.health = e->HealthCurrent;
    out.referenceTicks = record->gameGlobalTimeMax;

    // The roads as units walk them, and how much each one brings: the waves
    // it is active in, the later ones (stronger units) counting more.
    const int roads = std::min(static_cast<int>(record->PathMap.size()), record->CountPathLevel);
    out.lanes.resize(static_cast<std::size_t>(std::max(roads, 0)));
    out.roadWeight.assign(out.lanes.size(), 0.0f);
    std::vector<std::vector<std::vector<Stretch>>> parts(out.lanes.size());
    float total = 0.0f;
    for (int r = 0; r < roads; ++r) {
        for (int w = 0; w < e->CountWaves; ++w)
            if (record->GetTheWavesPath(w, r) == 1) out.roadWeight[static_cast<std::size_t>(r)] += static_cast<float>(w + 1);
        if (out.roadWeight[static_cast<std::size_t>(r)] <= 0.0f) continue;  // a road no wave uses
        for (const auto& lane : record->PathMap[static_cast<std::size_t>(r)]) {
            if (lane.PointsPath.size() < 2) continue;
            out.lanes[static_cast<std::size_t>(r)].push_back(thinned(lane.PointsPath));
            parts[static_cast<std::size_t>(r)].push_back(stretches(out.lanes[static_cast<std::size_t>(r)].back()));
        }
        if (out.lanes[static_cast<std::size_t>(r)].empty()) out.roadWeight[static_cast<std::size_t>(r)] = 0.0f;
        total += out.roadWeight[static_cast<std::size_t>(r)];
    }
    if (total > 0.0f)
        for (float& w : out.roadWeight) w /= total;
    out.airRoadUsed = !out.roadWeight.empty() && out.roadWeight[0] > 0.0f;

    eng::Node* cameraObject = e->cameraTransform.get();
    const eng::Camera* camera = e->cameraMain.get();
    const eng::Vec3 cameraStart = cameraObject->position();
    for (int type = Tower::TOWER_MACHINE_GUN; type <= Tower::TOWER_HOWITZER; ++type) {
        const auto index = static_cast<std::size_t>(type - Tower::TOWER_MACHINE_GUN);
        if (index < record->IsTowers.size() && record->IsTowers[index] == -1) continue;
        // A tower of the type, as the build bar makes one for the drag.
        e->selectNumberTower = type;
        Tower* tower = towerbuild::startDrag(*e, {0.0f, 0.0f, -4.0f});
        if (!tower) {
            e->selectNumberTower = 0;
            continue;
        }
        TowerShape shape;
        shape.type = type;
        shape.price = tower->Price;
        shape.baseRadius = tower->baseRadius;
        shape.reachFirst = tower->FireRadius * 0.5f;
        float last = tower->FireRadius;
        for (int s = 0; s < tower->MaxUpgradeValue; ++s) last *= 1.1f;
        shape.reachLast = last * 0.5f;
        shape.reachInside = tower->FireRadiusInside * 0.5f;
        shape.hitsAir = type == Tower::TOWER_ROCKET_LAUNCHER;
        out.types.push_back(type);
        out.shapes[type] = shape;

        std::vector<Candidate> passed;
        for (float y = options.step * 0.5f; y < kMapHeight; y += options.step) {
            for (float x = options.step * 0.5f; x < kMapWidth; x += options.step) {
                const eng::Vec2 p{x, y};
                // The map scrolled to bring the point to the middle, as a
                // build script does for a point under the HUD: a spot must
                // be clear of the HUD there, wherever the view was before.
                const eng::Vec3 world{x / e->scalePoints, y / e->scalePoints, -4.0f};
                cameraObject->setPosition(mapview::ClampCameraToMap({world.x, world.y, cameraStart.z},
                                                                    camera->orthographicSize(), camera->aspect()));
                const eng::Vec2 pointer = camera->worldToScreenPoint(world).xy();
                tower->centerFloat = p;
                if (towerbuild::placementTest(*e, tower, pointer) != towerbuild::Verdict::Accepted) continue;
                // As MapCandidates::score, the far stretches of each lane skipped.
                Candidate c = scored(out, shape, p, [&](std::size_t r, std::size_t k, float inner, float outer) {
                    return inReach(out.lanes[r][k], parts[r][k], p, inner, outer);
                });
                if (c.score > 0.0f) passed.push_back(std::move(c));
            }
        }
        cameraObject->setPosition(cameraStart);
        // The dragged tower goes, uncharged.
        rt.destroy(*e->createdTowerObject.get());
        e->createdTowerObject = nullptr;
        e->createdTower = nullptr;
        e->selectedTower = nullptr;
        e->selectNumberTower = 0;

        // Best first, no two kept spots close together (the next best one
        // nearby says little more).
        std::stable_sort(passed.begin(), passed.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
        std::vector<Candidate>& kept = out.byType[type];
        for (Candidate& c : passed) {
            if (kept.size() >= options.perType) break;
            const bool crowded = std::any_of(kept.begin(), kept.end(), [&](const Candidate& k) {
                return eng::Vec2::distance(k.point, c.point) < options.spacing;
            });
            if (!crowded) kept.push_back(std::move(c));
        }
    }
    return out;
}

}  // namespace content::battle
