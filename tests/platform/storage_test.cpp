#include "platform/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "services_temp_dir.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Storage, RefusesNamesThatLeaveTheDataFolder) {
    td_test::TempDir tmp;
    eng::Log log;
    eng::Storage storage(log, tmp / "data");
    const std::filesystem::path outside = tmp / "x";
    for (const std::string& bad : std::vector<std::string>{"../x", "..", ".", "", "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3),
                                  std::string(256, 'n')}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(eng::Storage::isPlainFileName(bad));
        EXPECT_FALSE(storage.writeFile(bad, std::string_view("escaped")));
        EXPECT_FALSE(storage.readFile(bad));
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(log.count("Refused the file name"), 18u);
    EXPECT_TRUE(eng::Storage::isPlainFileName("byteGrid.bin"));
    EXPECT_TRUE(eng::Storage::isPlainFileName("..hidden"));
}

TEST(Storage, WritesAtomicallyIntoAFolderMadeOnDemand) {
    td_test::TempDir tmp;
    eng::Log log;
    eng::Storage storage(log, tmp / "deep" / "data");
    EXPECT_FALSE(std::filesystem::exists(tmp / "deep"));
    ASSERT_TRUE(storage.writeFile("byteGrid.bin", std::string_view("first")));
    ASSERT_TRUE(storage.writeFile("byteGrid.bin", std::string_view("second, longer")));
    EXPECT_EQ(slurp(tmp / "deep" / "data" / "byteGrid.bin"), "second, longer");
    const auto back = storage.readFile("byteGrid.bin");
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), "second, longer");
    EXPECT_FALSE(storage.readFile("absent.bin"));
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp / "deep" / "data")) ++files;
    EXPECT_EQ(files, 1);
}

TEST(Storage, AFailedWriteLeavesTheOldFile) {
    td_test::TempDir tmp;
    std::ofstream(tmp / "keep.bin") << "old";
    std::string why;
    // The temporary file cannot be made in a folder that does not exist.
    EXPECT_FALSE(eng::Storage::writeFileAtomic(tmp / "nofolder" / "keep.bin", std::span<const std::uint8_t>{}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(slurp(tmp / "keep.bin"), "old");
}

TEST(Storage, FolderFromTheEnvironment) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
        }
        ~Env() { had ? setenv(name, saved.c_str(), 1) : unsetenv(name); }
    } td("TD_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");

    setenv("TD_DATA_DIR", "/tmp/td-here", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(eng::Storage::dataDirFromEnvironment(), "/tmp/td-here");
    unsetenv("TD_DATA_DIR");
    EXPECT_EQ(eng::Storage::dataDirFromEnvironment(), "/xdg/towerdefence");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(eng::Storage::dataDirFromEnvironment(), "/home/p/.local/share/towerdefence");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::Storage::dataDirFromEnvironment(), "/home/p/.local/share/towerdefence");

    eng::Log log;
    eng::Storage storage(log);
    storage.setDataDir("/elsewhere");
    EXPECT_EQ(storage.dataDir(), "/elsewhere");
}

}  // namespace

#include "platform/analytics.h"
#include "platform/gameservices.h"
#include "platform/headless.h"
#include "platform/prefs.h"

namespace {

TEST(Storage, TheDefaultServicesKeepTheirFilesInTheDataFolderSetByTheTest) {
    td_test::TempDir tmp;
    {
        eng::HeadlessRuntime rt;
        rt.setService(std::make_unique<eng::Storage>(rt.log(), tmp / "data"));
        auto& prefs = rt.service<eng::Prefs>();
        prefs.setInt("clvl", 3);
        EXPECT_TRUE(prefs.save());
        EXPECT_TRUE(rt.service<eng::Analytics>().start("k"));
        // The stores open their files when first used, never before.
        EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "gameservices.sqlite"));
        EXPECT_EQ(rt.service<eng::GameServices>().savedGameVersions("Game_Settings"), 0);
    }
    for (const char* name : {"prefs.sqlite", "analytics.jsonl", "gameservices.sqlite"})
        EXPECT_TRUE(std::filesystem::exists(tmp / "data" / name)) << name;
}

}  // namespace
