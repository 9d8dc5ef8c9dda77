#pragma once
// The player's data folder and files written into it.
//
// Where it is, first match wins:
//   1. a folder set with setDataDir (tests, tools);
//   2. the environment variable TD_DATA_DIR;
//   3. $XDG_DATA_HOME/towerdefence (XDG_DATA_HOME only when it is absolute);
//   4. $HOME/.local/share/towerdefence;
//   5. ./towerdefence-data, with a warning, when none of the above is set.
// The folder is created on first use. The preferences store, the analytics
// log and the game-services store live here; so does the grid tool's file.
//
// Files are addressed by a plain name: no folder separators, not "." or "..".
// Anything else is refused and logged, so a name from outside can never
// reach a file beyond the data folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace eng {

// Where a service keeps its file, asked when the service first needs it (so
// a run that never touches the store never creates the folder). An empty
// path: keep everything in memory.
class FileLocator {
public:
    using Find = std::function<std::filesystem::path()>;
    explicit FileLocator(Find find) : find_(std::move(find)) {}
    std::filesystem::path operator()() const { return find_ ? find_() : std::filesystem::path(); }
    const Find& find() const { return find_; }

private:
    Find find_;
};

class Storage : public Service {
public:
    // `dir` empty: resolved as listed above on first use.
    explicit Storage(Log& log, std::filesystem::path dir = {});

    // The data folder as resolved (without creating it).
    std::filesystem::path dataDir() const;
    // Points the data folder elsewhere from now on. Services that already
    // opened their files keep them.
    void setDataDir(std::filesystem::path dir);
    // Creates the folder when missing; false (logged) when it cannot. The
    // first time a folder is opened, temporary files that atomic writes of
    // a process no longer running left behind (it was killed mid-write) are
    // removed.
    bool ensureDataDir();

    // Longest plain name: room is left for the temporary file's suffix.
    static constexpr std::size_t kMaxFileNameBytes = 200;
    // True for a name that stays inside the folder: not empty, at most
    // kMaxFileNameBytes, no '/', '\\' or NUL, not "." or "..".
    static bool isPlainFileName(std::string_view name);
    // The full path of a plain name inside the (created) data folder, or
    // nothing (logged) for a refused name or a folder that cannot be made.
    std::optional<std::filesystem::path> pathFor(std::string_view name);

    // Creates or replaces the file `name` in the data folder with `bytes`,
    // atomically: a reader sees the old file or the whole new one, also
    // after a crash. False (logged) on a refused name or a write error.
    bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes);
    bool writeFile(std::string_view name, std::string_view text);
    // The whole file `name` from the data folder; nothing when it is absent,
    // refused or unreadable.
    std::optional<std::vector<std::uint8_t>> readFile(std::string_view name);

    // The folder the environment points to (steps 2 to 5 above).
    static std::filesystem::path dataDirFromEnvironment(Log* log = nullptr);

    // Writes `bytes` to `path` through a temporary file in the same folder
    // (".<name>.tmp-<process id>-<count>"), flushed to disk, then renamed
    // over `path`. False with `error` set on failure; the old file is then
    // untouched.
    static bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                std::string* error = nullptr);

private:
    void removeStaleTemporaryFiles();
    Log& log_;
    std::filesystem::path dir_;
    std::filesystem::path swept_;  // the folder whose stale files are gone
};

}  // namespace eng
