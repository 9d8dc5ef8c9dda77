#pragma once
// A SQLite database file of the local services (preferences, game
// services): opened with a rollback journal and full syncs, so a committed
// transaction survives a crash or power loss and an interrupted one is
// rolled back on the next open. A file that is not a readable database, or
// whose tables are not ours, is moved aside and replaced by an empty one.
// Statements are always prepared with bound parameters.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log;

class SqliteFile {
public:
    class Statement {
    public:
        Statement() = default;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
        Statement& operator=(Statement&& o) noexcept {
            if (this != &o) {
                sqlite3_finalize(stmt_);
                stmt_ = o.stmt_;
                o.stmt_ = nullptr;
            }
            return *this;
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        explicit operator bool() const { return stmt_ != nullptr; }

        Statement& bind(int index, std::int64_t value);
        Statement& bind(int index, double value);
        Statement& bind(int index, std::string_view text);
        Statement& bindBlob(int index, std::span<const std::uint8_t> bytes);
        Statement& bindNull(int index);
        // SQLITE_ROW, SQLITE_DONE or an error code.
        int step();
        // step() until done; true when it finished without error.
        bool run();
        void reset();

        bool isNull(int column) const { return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
        std::int64_t int64(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }
        double real(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0; }
        std::string text(int column) const;
        std::vector<std::uint8_t> blob(int column) const;

    private:
        friend class SqliteFile;
        explicit Statement(sqlite3_stmt* s) : stmt_(s) {}
        sqlite3_stmt* stmt_ = nullptr;
    };

    // `setup` creates the tables when missing and returns false when the
    // file's tables are not what it expects. `label` names the store in log
    // lines ("preferences store"). Null when no database can be opened at
    // all (the caller then works in memory).
    static std::unique_ptr<SqliteFile> open(Log& log, const std::filesystem::path& path, std::string_view label,
                                            const std::function<bool(SqliteFile&)>& setup);
    // An in-memory database (nothing survives the run).
    static std::unique_ptr<SqliteFile> memory(Log& log, const std::function<bool(SqliteFile&)>& setup);
    ~SqliteFile();

    Statement prepare(std::string_view sql);
    bool exec(const char* sql);  // fixed SQL only, never with outside text in it
    bool begin();                // an immediate (write) transaction
    bool commit();
    void rollback();
    std::string error() const;
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    const std::filesystem::path& path() const { return path_; }

    // The first free "<path>.corrupt-<n>" (n from 1).
    static std::filesystem::path asideName(const std::filesystem::path& path);

private:
    SqliteFile(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_;
    std::filesystem::path path_;
};

}  // namespace eng
