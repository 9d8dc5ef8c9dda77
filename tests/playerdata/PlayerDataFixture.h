#pragma once
// A run of the game on the headless backend whose data folder is a fresh
// temporary directory, with the player-data object found or created as the
// scenes do it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/PlayerDataTemplate.h"
#include "platform/gameservices.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"
#include "tests/platform/callback_errors.h"

inline std::filesystem::path makeTempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir("playerdata");
        startRun();
    }
    void TearDown() override {
        if (rt_) td_test::expectNoCallbackErrors(rt_->log());
        driver_.reset();
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A new run of the game on the same data folder (the old run ends first).
    void startRun() {
        driver_.reset();
        rt_.reset();
        eng::HeadlessOptions options;
        options.dataDir = dir_;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_);
    }

    DataManager& dataManager() {
        DataManager* dm = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        if (!dm) throw std::runtime_error("no DataManager");
        return *dm;
    }

    eng::HeadlessRuntime& rt() { return *rt_; }
    eng::HeadlessDriver& driver() { return *driver_; }
    eng::Prefs& prefs() { return rt_->service<eng::Prefs>(); }
    eng::GameServices& services() { return rt_->service<eng::GameServices>(); }
    std::filesystem::path prefsFile() const { return dir_ / eng::Prefs::kFileName; }

    std::filesystem::path dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
};
