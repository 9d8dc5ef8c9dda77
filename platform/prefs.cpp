/*
 * Keeps typed preferences in memory and writes them to an SQLite table on save. Getters and
 * setters work on values_ alone; setters and deletions also record what differs from the table, as
 * keys in changed_ or as the clearAll_ flag. Saving replays that record in one transaction, so the
 * table takes all of the changes or none. The store is opened either in the constructor or later
 * through a locator, which is why the public methods call ready() before touching the values.
 */
#include "platform/prefs.h"

#include <bit>
#include <limits>

#include "platform/sqlite_file.h"
#include "platform/storage.h"

namespace eng {

namespace {

// Stored type of a row.
enum : std::int64_t { kInt = 0, kFloat = 1, kString = 2 };

// CREATE TABLE IF NOT EXISTS also succeeds when a table of another shape is there, so preparing a
// select of the four columns checks the shape without reading a row.
bool setupSchema(SqliteFile& db) {
    if (!db.exec("CREATE TABLE IF NOT EXISTS prefs("
                 "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID"))
        return false;
    // A table of that name from something else fails here.
    return static_cast<bool>(db.prepare("SELECT key, type, ival, sval FROM prefs LIMIT 0"));
}

}  // namespace

Prefs::Prefs(Log& log, std::filesystem::path file) : log_(log) { open(file); }

Prefs::Prefs(Log& log, FileLocator locate) : log_(log), locate_(locate.find()) {}

Prefs::~Prefs() {
    // A null db_ skips the save, so destruction does not enter ready() for a store that was never
    // opened.
    if (db_ && dirty()) save();
}

void Prefs::open(const std::filesystem::path& file) {
    if (!file.empty()) {
        db_ = SqliteFile::open(log_, file, "preferences store", setupSchema);
        // Not fatal: db_ stays null, load returns at once, and the values live in memory while
        // save returns false.
        if (!db_) log_.error("The preferences will not be kept after this run");
    }
    load();
}

void Prefs::openLocated() {
    const FileLocator::Find locate = std::move(locate_);
    // Cleared before the call, so locate_ is already empty while the store is being located and
    // loaded, whatever the move left behind.
    locate_ = nullptr;
    open(locate());
}

bool Prefs::persistent() const {
    ready();
    return db_ != nullptr;
}

void Prefs::load() {
    if (!db_) return;
    auto st = db_->prepare("SELECT key, type, ival, sval FROM prefs");
    int skipped = 0;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        std::string key = st.text(0);
        const std::int64_t type = st.int64(1);
        const std::int64_t i = st.int64(2);
        // SQLite reads a NULL integer as 0, so NULL is ruled out first or it would pass for a real
        // value. A row that fails these checks is left out of values_ but stays in the table until
        // its key is set or everything is deleted.
        if (type == kInt && !st.isNull(2) && i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            values_.insert_or_assign(std::move(key), Value(static_cast<int>(i)));
        else if (type == kFloat && !st.isNull(2) && i >= 0 && i <= std::numeric_limits<std::uint32_t>::max())
            values_.insert_or_assign(std::move(key), Value(std::bit_cast<float>(static_cast<std::uint32_t>(i))));
        else if (type == kString && !st.isNull(3))
            values_.insert_or_assign(std::move(key), Value(st.text(3)));
        else
            ++skipped;
    }
    if (rc != SQLITE_DONE) log_.error("The preferences store could not be read whole: " + db_->error());
    if (skipped) log_.warning("Skipped " + std::to_string(skipped) + " unreadable preference entries");
}

void Prefs::touch(std::string_view key) {
    if (changed_.find(key) == changed_.end()) changed_.emplace(key);
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
    ready();
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Types are not converted: after setFloat on a key, getInt on it returns the default.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    ready();
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    ready();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Prefs::setInt(std::string_view key, int value) {
    ready();
    values_.insert_or_assign(std::string(key), Value(value));
    touch(key);
}

void Prefs::setFloat(std::string_view key, float value) {
    ready();
    values_.insert_or_assign(std::string(key), Value(value));
    touch(key);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    ready();
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    touch(key);
}

bool Prefs::hasKey(std::string_view key) const {
    ready();
    return values_.find(key) != values_.end();
}

void Prefs::deleteKey(std::string_view key) {
    ready();
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // The key is now in changed_ but not in values_, which save takes as an order to delete its
    // row.
    touch(key);
}

void Prefs::deleteAll() {
    ready();
    values_.clear();
    // The wipe covers the earlier changes. Keys set afterwards are recorded anew: deleteAll and
    // then setInt on "a" makes save empty the table and insert just "a".
    changed_.clear();
    clearAll_ = true;
}

bool Prefs::save() {
    ready();
    if (!db_) return false;
    if (!dirty()) return true;
    if (!db_->begin()) {
        log_.error("Cannot save the preferences: " + db_->error());
        return false;
    }
    bool ok = true;
    // Must come before the inserts, or it would remove the rows written below.
    if (clearAll_) ok = db_->exec("DELETE FROM prefs");
    auto put = db_->prepare("INSERT OR REPLACE INTO prefs(key, type, ival, sval) VALUES(?1, ?2, ?3, ?4)");
    auto del = db_->prepare("DELETE FROM prefs WHERE key = ?1");
    ok = ok && put && del;
    for (auto k = changed_.begin(); ok && k != changed_.end(); ++k) {
        const auto it = values_.find(*k);
        if (it == values_.end()) {
            del.bind(1, std::string_view(*k));
            ok = del.run();
            del.reset();
            continue;
        }
        put.bind(1, std::string_view(*k));
        if (const int* i = std::get_if<int>(&it->second)) {
            put.bind(2, std::int64_t{kInt}).bind(3, std::int64_t{*i}).bindNull(4);
        } else if (const float* f = std::get_if<float>(&it->second)) {
            // The float's bits are stored as an integer, so it comes back exactly: 1.0f is kept as
            // 1065353216, and load casts it back.
            put.bind(2, std::int64_t{kFloat}).bind(3, std::int64_t{std::bit_cast<std::uint32_t>(*f)}).bindNull(4);
        } else {
            put.bind(2, std::int64_t{kString}).bindNull(3).bind(4, std::string_view(std::get<std::string>(it->second)));
        }
        ok = put.run();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next key depends on this.
        put.reset();
    }
    // The statements must be done before the commit.
    put = SqliteFile::Statement();
    del = SqliteFile::Statement();
    if (ok) ok = db_->commit();
    if (!ok) {
        log_.error("Cannot save the preferences: " + db_->error());
        db_->rollback();
        return false;
    }
    // Forgotten only after the commit; a failed save returns earlier and keeps the record, so a
    // later save tries the same changes again.
    changed_.clear();
    clearAll_ = false;
    return true;
}

}  // namespace eng
