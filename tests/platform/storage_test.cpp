/*
 * Checks eng::Storage against a real file system: which file names it accepts, how it replaces and
 * reads files, where its data folder comes from, and what it clears away when the folder is
 * opened. The tests that write work under their own td_test::TempDir, so no state passes between
 * them on disk. Results are checked both through Storage and by looking at the folder directly
 * with slurp and directory listings. The environment test changes variables of the whole process
 * and puts them back when it ends.
 */
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "services_temp_dir.h"

namespace {

// A file that cannot be opened reads as an empty string, so a match with non-empty text also
// proves the file exists.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Storage, RefusesNamesThatLeaveTheDataFolder) {
    td_test::TempDir tmp;
    eng::Log log;
    eng::Storage storage(log, tmp / "data");
    // This is where "../x" would land when resolved from the "data" folder.
    const std::filesystem::path outside = tmp / "x";
    // The explicit length 3 keeps the embedded NUL; built from the bare literal, the string would
    // end after "a" and be an ordinary name.
    for (const std::string& bad : std::vector<std::string>{"../x", "..", ".", "", "a/b", "/etc/passwd", "a\\b", std::string("a\0b", 3),
                                  std::string(256, 'n')}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(eng::Storage::isPlainFileName(bad));
        EXPECT_FALSE(storage.writeFile(bad, std::string_view("escaped")));
        EXPECT_FALSE(storage.readFile(bad));
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    // Nine bad names, each refused once by writeFile and once by readFile, give 18 entries; the
    // static isPlainFileName has no log to write to.
    EXPECT_EQ(log.count("Refused the file name"), 18u);
    EXPECT_TRUE(eng::Storage::isPlainFileName("byteGrid.bin"));
    // Only the exact names "." and ".." are refused, not every name that starts with dots.
    EXPECT_TRUE(eng::Storage::isPlainFileName("..hidden"));
}

TEST(Storage, WritesAtomicallyIntoAFolderMadeOnDemand) {
    td_test::TempDir tmp;
    eng::Log log;
    eng::Storage storage(log, tmp / "deep" / "data");
    // Constructing a Storage creates nothing on disk; the first write makes both missing folder
    // levels.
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
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(tmp / "keep.bin") << "old";
    std::string why;
    // The temporary file cannot be made in a folder that does not exist.
    EXPECT_FALSE(eng::Storage::writeFileAtomic(tmp / "nofolder" / "keep.bin", std::span<const std::uint8_t>{}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(slurp(tmp / "keep.bin"), "old");
}

TEST(Storage, FolderFromTheEnvironment) {
    // Restores one variable on scope exit, also when an expectation fails. The flag keeps a
    // variable that was unset apart from one set to an empty string, and the value is copied
    // because later setenv calls may invalidate the pointer from getenv.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
        }
        ~Env() { had ? setenv(name, saved.c_str(), 1) : unsetenv(name); }
    } td("TD_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");

    // All three are set at first, then taken away one by one, so each expectation shows which
    // source wins next: TD_DATA_DIR as it stands, then XDG_DATA_HOME plus "towerdefence", then the
    // folder under HOME.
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
        // The runtime lives in an inner block so that its services are destroyed before the files
        // are examined.
        eng::HeadlessRuntime rt;
        // The replacement goes in before any other service is asked for, so that those use the
        // test's folder.
        rt.setService(std::make_unique<eng::Storage>(rt.log(), tmp / "data"));
        auto& prefs = rt.service<eng::Prefs>();
        prefs.setInt("clvl", 3);
        EXPECT_TRUE(prefs.save());
        EXPECT_TRUE(rt.service<eng::Analytics>().start("k"));
        // The stores open their files when first used, never before.
        EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "gameservices.sqlite"));
        // This query is the first use of the saved-game store and creates its file, although no
        // version is stored under the name.
        EXPECT_EQ(rt.service<eng::GameServices>().savedGameVersions("Game_Settings"), 0);
    }
    for (const char* name : {"prefs.sqlite", "analytics.jsonl", "gameservices.sqlite"})
        EXPECT_TRUE(std::filesystem::exists(tmp / "data" / name)) << name;
    // Each readable and writable by the player alone.
    for (const auto& entry : std::filesystem::directory_iterator(tmp / "data")) {
        if (!entry.is_regular_file()) continue;
        // The mask drops the set-id and sticky bits, so the comparison demands exactly mode 0600.
        EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << entry.path().filename();
    }
}

}  // namespace

#include <sys/wait.h>

namespace {

// A process killed in the middle of an atomic write leaves its temporary
// file behind; the next run that opens the data folder removes those whose
// writer is gone, and nothing else.
TEST(Storage, StaleTemporaryFilesOfOursAreRemovedWhenTheFolderIsOpened) {
    td_test::TempDir tmp;
    const auto dir = tmp / "data";
    std::filesystem::create_directories(dir);
    const pid_t gone = fork();
    // _exit skips the exit handlers and stream buffers the child copied from the test process.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is reaped, the ended child remains a zombie and its process id still counts as
    // existing.
    waitpid(gone, nullptr, 0);  // a writer that no longer runs
    const std::string deadPid = std::to_string(gone);
    // The parent of the test process serves as a running writer other than the test itself.
    const std::string livePid = std::to_string(getppid());
    const std::vector<std::string> stale = {".prefs.sqlite.tmp-" + deadPid + "-0", ".byteGrid.bin.tmp-" + deadPid + "-17"};
    // Apart from the first, each name breaks the temporary-file pattern in one way or lacks it
    // altogether: a process id that is no number, no counter, no leading dot, or a character after
    // the counter.
    const std::vector<std::string> kept = {".byteGrid.bin.tmp-" + livePid + "-3",  // a writer still running
                                           "byteGrid.bin", ".hidden.tmp-notapid-1", ".x.tmp-12", "notes.tmp-1-2",
                                           ".a.tmp-" + deadPid + "-1x"};
    for (const auto& name : stale) std::ofstream(dir / name) << "half";
    for (const auto& name : kept) std::ofstream(dir / name) << "keep";
    // The name matches the pattern with a dead writer, so only being a directory protects it.
    std::filesystem::create_directories(dir / (".folder.tmp-" + deadPid + "-0"));

    eng::Log log;
    eng::Storage storage(log, dir);
    ASSERT_TRUE(storage.ensureDataDir());
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(dir / (".folder.tmp-" + deadPid + "-0"))) << "only files are removed";
    // The count covers the two stale files alone; the directory is not included.
    EXPECT_TRUE(log.contains("2 temporary files"));

    // A write of our own in between is not touched on the next open.
    ASSERT_TRUE(storage.writeFile("byteGrid.bin", std::string_view("new")));
    EXPECT_EQ(slurp(dir / "byteGrid.bin"), "new");
}

}  // namespace
