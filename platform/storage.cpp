/*
 * Resolves the data folder on first use and reads and writes whole files in it by plain name. Both
 * readFile and writeFile go through pathFor, which checks the name and then has ensureDataDir fix
 * the folder, create it and clear out leftover temporary files. Writes then pass to
 * writeFileAtomic, which is static and works on any path without these checks. The process id it
 * puts in temporary names is what the cleanup later parses to decide whether the writer is still
 * running.
 */
#include "platform/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace eng {

namespace {

// 256 MiB, or 268,435,456 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxReadBytes = 256ull * 1024 * 1024;

std::string errnoText() { return std::strerror(errno); }

// A single write may take only part of the data, so the loop moves on by what was accepted, and a
// call interrupted by a signal is repeated. On false, errno still holds the cause for the caller.
// Size 0 succeeds at once.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is recorded in the folder, not in the file, so the folder needs its own flush for the
// new name to survive a power loss. This is best effort: the file is already in place and failure
// is not reported.
void syncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Storage::Storage(Log& log, std::filesystem::path dir) : log_(log), dir_(std::move(dir)) {}

std::filesystem::path Storage::dataDirFromEnvironment(Log* log) {
    // An unset variable and an empty one both give an empty string, so either falls through to the
    // next choice.
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    if (std::string d = env("TD_DATA_DIR"); !d.empty()) return d;
    if (std::string x = env("XDG_DATA_HOME"); !x.empty() && std::filesystem::path(x).is_absolute())
        return std::filesystem::path(x) / "towerdefence";
    if (std::string h = env("HOME"); !h.empty()) return std::filesystem::path(h) / ".local" / "share" / "towerdefence";
    if (log) log->warning("Neither TD_DATA_DIR, XDG_DATA_HOME nor HOME is set: keeping the game's data in ./towerdefence-data");
    return std::filesystem::path("towerdefence-data");
}

// Does not store what it resolves: until ensureDataDir or setDataDir fixes dir_, each call reads
// the environment again.
std::filesystem::path Storage::dataDir() const { return dir_.empty() ? dataDirFromEnvironment() : dir_; }

void Storage::setDataDir(std::filesystem::path dir) { dir_ = std::move(dir); }

bool Storage::ensureDataDir() {
    if (dir_.empty()) dir_ = dataDirFromEnvironment(&log_);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir_, ec)) {
        std::filesystem::create_directories(dir_, ec);
        if (ec || !std::filesystem::is_directory(dir_)) {
            log_.error("Cannot create the data folder " + dir_.string() + ": " + (ec ? ec.message() : "not a folder"));
            return false;
        }
        // The player's data is theirs alone.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    }
    // Comparing paths instead of keeping a flag gives a folder set later its own sweep, while
    // further calls for the same folder skip the scan.
    if (swept_ != dir_) {
        swept_ = dir_;
        removeStaleTemporaryFiles();
    }
    return true;
}

namespace {
// The process id in a name writeFileAtomic made (".<name>.tmp-<pid>-<n>"),
// or 0 for any other name.
pid_t temporaryFileWriter(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // Searches from the end because the saved file's own name may contain ".tmp-". For
    // ".save.db.tmp-4321-7" the tag is at 8, the rest is "4321-7", the dash is at 4 and the result
    // is 4321.
    const std::size_t tag = name.rfind(".tmp-");
    if (tag == std::string::npos || tag == 0) return 0;
    const std::string rest = name.substr(tag + 5);
    const std::size_t dash = rest.find('-');
    // Both numbers must be present. At most nine digits are taken for the process id, so the
    // largest, 999999999, fits a 32-bit pid_t and stol cannot overflow.
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() || dash > 9) return 0;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}
}  // namespace

void Storage::removeStaleTemporaryFiles() {
    std::error_code ec;
    int removed = 0;
    for (auto it = std::filesystem::directory_iterator(dir_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const pid_t writer = temporaryFileWriter(it->path().filename().string());
        // Zero must not get as far as kill(), where it means the whole process group. Signal 0
        // delivers nothing and only tests whether the process exists; an error other than ESRCH,
        // such as EPERM for another user's process, keeps the file. Our own id can appear on an
        // old file because the system reuses ids.
        if (writer <= 0) continue;
        // Ours (no write is under way as the folder opens), or a writer that
        // no longer runs; a running one may be writing it right now.
        const bool gone = writer == ::getpid() || (::kill(writer, 0) != 0 && errno == ESRCH);
        if (gone && std::filesystem::remove(it->path(), ec)) ++removed;
    }
    if (removed)
        log_.info("Removed " + std::to_string(removed) + " temporary files left in the data folder by an interrupted save");
}

bool Storage::isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileNameBytes || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::optional<std::filesystem::path> Storage::pathFor(std::string_view name) {
    if (!isPlainFileName(name)) {
        // The refused name is cut to 64 bytes and its control characters are replaced, so it
        // cannot break the log line. The unsigned cast keeps UTF-8 bytes from 0x80 up from
        // counting as negative and being replaced.
        std::string shown(name.substr(0, 64));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        log_.error("Refused the file name \"" + shown + "\": only a plain name inside the data folder is allowed");
        return std::nullopt;
    }
    if (!ensureDataDir()) return std::nullopt;
    return dir_ / std::filesystem::path(std::string(name));
}

bool Storage::writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    // Shared by all threads and Storage objects of the process, so two simultaneous writes to the
    // same path get different temporary names.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::filesystem::path temp = dir / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++));
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        ::unlink(temp.c_str());
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Returns without fail(), whose unlink could delete a file this call did not create:
        // O_EXCL makes the open fail when the name exists.
        if (error) *error = errnoText();
        return false;
    }
    const bool written = writeAll(fd, bytes.data(), bytes.size());
    // Error texts are saved at each step because the close below may overwrite errno. The
    // descriptor is closed on every path, and the earliest failure is the one reported.
    const std::string writeError = written ? std::string() : errnoText();
    const bool synced = written && ::fsync(fd) == 0;
    const std::string syncError = synced || !written ? std::string() : errnoText();
    if (::close(fd) != 0 && written && synced) return fail(errnoText());
    if (!written) return fail(writeError);
    if (!synced) return fail(syncError);
    // Only a fully written, flushed and closed file gets this far. Renaming before the flush could
    // leave the new name on incomplete data after a crash.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errnoText());
    syncFolder(dir);
    return true;
}

bool Storage::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    const auto path = pathFor(name);
    if (!path) return false;
    std::string why;
    if (!writeFileAtomic(*path, bytes, &why)) {
        log_.error("Cannot write " + std::string(name) + " in the data folder: " + why);
        return false;
    }
    return true;
}

bool Storage::writeFile(std::string_view name, std::string_view text) {
    return writeFile(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> Storage::readFile(std::string_view name) {
    const auto path = pathFor(name);
    if (!path) return std::nullopt;
    std::error_code ec;
    // A missing file gives nothing without a log line, as does anything that is not a regular
    // file; the failures below are logged.
    if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec || size > kMaxReadBytes) {
        log_.error("Cannot read " + std::string(name) + " from the data folder: " + (ec ? ec.message() : "too large"));
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // For size 0 the read is skipped, so an empty file gives an empty vector rather than nothing.
    // A file that shrank after its size was taken makes the read fail instead of returning zero
    // padding.
    if (!in || (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))) {
        log_.error("Cannot read " + std::string(name) + " from the data folder");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace eng
