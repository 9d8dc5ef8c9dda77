#include "platform/sqlite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/log.h"

namespace eng {

namespace {

// Returns an open connection the caller must close, or null with the reason in `why`.
// SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use
// it at the same time.
sqlite3* openRaw(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the message lives in it,
        // so it is copied before the close. Without a handle only the code's general text is left;
        // closing null does nothing.
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to about two seconds for another connection's lock before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// Fixed pragmas, then a check that the file is a whole database. Returns
// SQLITE_OK, or the error (SQLITE_CORRUPT when the check finds damage).
int configure(sqlite3* db, std::string& why) {
    const char* pragmas =
        "PRAGMA journal_mode=DELETE;"
        "PRAGMA synchronous=FULL;";
    char* msg = nullptr;
    // SQLite reads a file lazily, so one that is not a database can pass openRaw and first fail in
    // here.
    if (sqlite3_exec(db, pragmas, nullptr, nullptr, &msg) != SQLITE_OK) {
        why = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return sqlite3_extended_errcode(db);
    }
    sqlite3_stmt* st = nullptr;
    // The whole check, not the quick one: a table whose rows are out of key
    // order passes the quick check, and then a saved value is written beside
    // the old one and the old one read back. Our stores are small.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return sqlite3_extended_errcode(db);
    }
    // Stays SQLITE_CORRUPT when the check returns a row other than "ok", since the step itself
    // then succeeded and the connection holds no error code to report.
    int result = SQLITE_CORRUPT;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (text && std::string_view(text) == "ok") result = SQLITE_OK;
        else why = text ? text : "integrity check failed";
    } else {
        why = sqlite3_errmsg(db);
        result = sqlite3_extended_errcode(db);
    }
    sqlite3_finalize(st);
    return result;
}

// Errors that say nothing about the file's content (another game holds a
// lock, the disk is full or read-only): the file must not be moved aside.
bool passing(int code) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR. Without the mask such detailed codes would miss their case and the
    // file would be moved aside.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

// The file made private to its owner (0600), as every file of the data
// folder is: made so when missing (SQLite itself would make it readable by
// all, and gives its journal the file's own mode), and made so when an
// older build left it readable by others. True when it made the file.
bool makePrivate(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
    return false;
}

// A file of no bytes at all. SQLite reads it as an empty database, but no
// store of ours is ever empty once opened (its tables are made at once), so
// the file lost what it held.
bool emptyFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

// A file made here that never became a store (the disk full, say) goes
// again while still empty: left, the next start would take it for a store
// that lost what it held.
void dropIfMadeEmpty(bool made, const std::filesystem::path& path) {
    std::error_code ec;
    if (made && emptyFile(path)) std::filesystem::remove(path, ec);
}

}  // namespace

// On an empty statement the binds do nothing and still return it, so a chain runs through to
// step() or run(), which reports the failure. Parameter indexes count from 1, while result columns
// count from 0.
SqliteFile::Statement& SqliteFile::Statement::bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}
SqliteFile::Statement& SqliteFile::Statement::bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
}
SqliteFile::Statement& SqliteFile::Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may end before the
    // statement is stepped.
    if (stmt_) sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}
SqliteFile::Statement& SqliteFile::Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    // A zero-length blob is still a blob, not NULL.
    static const std::uint8_t none = 0;
    // An empty span may have a null data pointer, which SQLite would bind as NULL, hence the
    // address of a static byte with length 0.
    if (stmt_) sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &none : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}
SqliteFile::Statement& SqliteFile::Statement::bindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}
int SqliteFile::Statement::step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
// Rows on the way are discarded. An empty statement gives SQLITE_MISUSE from step(), which ends
// the loop and returns false.
bool SqliteFile::Statement::run() {
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}
// Resetting alone would keep the old parameter values; clearing them makes any parameter not bound
// again NULL in the next run.
void SqliteFile::Statement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}
std::string SqliteFile::Statement::text(int column) const {
    if (!stmt_) return {};
    // The text is fetched before its length because the fetch may convert the value, and the
    // length must be that of the converted form. Taking the length from SQLite also keeps NUL
    // bytes inside the text. NULL comes back as an empty string; isNull() tells the two apart.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}
std::vector<std::uint8_t> SqliteFile::Statement::blob(int column) const {
    if (!stmt_) return {};
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

std::filesystem::path SqliteFile::asideName(const std::filesystem::path& path) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = path;
        candidate += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // A lookup that fails counts as a taken name, since the file might exist and the rename
        // would replace it.
        if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
        if (n > 100000) return candidate;  // give up looking; the rename then replaces it
    }
}

std::unique_ptr<SqliteFile> SqliteFile::open(Log& log, const std::filesystem::path& path, std::string_view label,
                                             const std::function<bool(SqliteFile&)>& setup) {
    const std::string name = path.filename().string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        int code = SQLITE_OK;
        bool made = false;
        if (attempt == 0 && emptyFile(path)) {
            why = "it is empty, 0 bytes";
            code = SQLITE_NOTADB;
        } else {
            made = makePrivate(path);
            sqlite3* raw = openRaw(path.string(), why);
            if (!raw) {
                dropIfMadeEmpty(made, path);
                log.error("Cannot open the " + std::string(label) + " " + name + ": " + why);
                return nullptr;
            }
            std::unique_ptr<SqliteFile> db(new SqliteFile(raw, path));
            code = configure(raw, why);
            if (code == SQLITE_OK) {
                if (setup(*db)) return db;
                code = sqlite3_extended_errcode(raw);
                why = passing(code) ? sqlite3_errmsg(raw) : "its tables are not those of this game";
            }
        }
        if (passing(code)) {
            dropIfMadeEmpty(made, path);
            log.error("Cannot use the " + std::string(label) + " " + name + " now: " + why);
            return nullptr;
        }
        if (attempt == 1) {
            dropIfMadeEmpty(made, path);
            log.error("The new " + std::string(label) + " " + name + " cannot be used either: " + why);
            return nullptr;
        }
        // Move the unreadable file (and any journal that belongs to it) aside,
        // so nothing of it is applied to the fresh store.
        const std::filesystem::path aside = asideName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            log.error("The " + std::string(label) + " " + name + " cannot be read (" + why +
                      ") nor moved aside: " + ec.message());
            return nullptr;
        }
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::filesystem::path side = path;
            side += suffix;
            std::filesystem::path sideAside = aside;
            sideAside += suffix;
            if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
        }
        log.error("The " + std::string(label) + " " + name + " could not be read (" + why + "); moved aside as " +
                  aside.filename().string() + ", starting with an empty one");
    }
    return nullptr;
}

std::unique_ptr<SqliteFile> SqliteFile::memory(Log& log, const std::function<bool(SqliteFile&)>& setup) {
    std::string why;
    sqlite3* raw = openRaw(":memory:", why);
    if (!raw) {
        log.error("Cannot open an in-memory database: " + why);
        return nullptr;
    }
    // There is no file to check or move aside, so configure() is skipped and a failed setup simply
    // gives null.
    std::unique_ptr<SqliteFile> db(new SqliteFile(raw, {}));
    if (!setup(*db)) return nullptr;
    return db;
}

// The v2 close accepts statements that are still alive: SQLite frees the connection once the last
// of them is finalized.
SqliteFile::~SqliteFile() { sqlite3_close_v2(db_); }

SqliteFile::Statement SqliteFile::prepare(std::string_view sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) return Statement();
    return Statement(st);
}

bool SqliteFile::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
// Takes the write lock at once, so a competing writer shows up here rather than at the first write
// halfway through.
bool SqliteFile::begin() { return exec("BEGIN IMMEDIATE"); }
bool SqliteFile::commit() { return exec("COMMIT"); }
void SqliteFile::rollback() {
    // Some errors, such as a full disk, can make SQLite roll back by itself. Autocommit is then on
    // again and a second ROLLBACK would fail, so this may be called after any failure.
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
}
std::string SqliteFile::error() const { return sqlite3_errmsg(db_); }

}  // namespace eng
