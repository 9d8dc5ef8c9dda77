#pragma once
// A headless run with the player-data object in a temporary data folder,
// and a battle's "Engine" object carrying a level record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/LevelData.h"
#include "content/PlayerDataTemplate.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"
#include "tests/platform/callback_errors.h"

using SpawnEntry = std::tuple<int, int, int>;  // type, interval, count

// A road's spawn lists cut into one run per wave string; every run must end
// with the closing entry (-1, -1, -1).
inline std::vector<std::vector<SpawnEntry>> spawnRuns(const LevelData::THE_WAVES& road) {
    EXPECT_EQ(road.UnitType.size(), road.UnitInterval.size());
    EXPECT_EQ(road.UnitType.size(), road.UnitCount.size());
    std::vector<std::vector<SpawnEntry>> out(1);
    for (std::size_t i = 0; i < road.UnitType.size(); ++i) {
        if (road.UnitType[i] == -1) {
            EXPECT_EQ(road.UnitInterval[i], -1);
            EXPECT_EQ(road.UnitCount[i], -1);
            out.emplace_back();
        } else {
            out.back().emplace_back(road.UnitType[i], road.UnitInterval[i], road.UnitCount[i]);
        }
    }
    EXPECT_TRUE(out.back().empty()) << "the lists end with a closing entry";
    out.pop_back();
    return out;
}

class LevelRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "levels-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        eng::HeadlessOptions options;
        options.dataDir = dir_;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
    }
    void TearDown() override {
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    DataManager& dataManager() {
        DataManager* dm = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        if (!dm) throw std::runtime_error("no DataManager");
        return *dm;
    }
    // An "Engine" object with a level record (and no level table yet).
    eng::Node& engineObject() {
        eng::Node& n = rt_->createNode("Engine");
        n.setTag("Engine");
        n.addComponent<LevelData>();
        return n;
    }

    eng::Runtime& rt() { return *rt_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
};
