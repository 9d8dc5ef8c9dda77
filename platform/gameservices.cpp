/*
 * Keeps scores, achievement progress and saved games in a local SQLite store and answers requests
 * later, through callbacks. A request copies its arguments into a queued function; when beginFrame
 * lets it run, it checks the sign-in and the arguments, works on the store, reports a status and
 * calls back if the listener is still alive. Saved games go through a handle: an open puts one in
 * open_, reads look it up, and a successful commit uses it up. The store itself may be opened
 * late, by the first call to db().
 */
#include "platform/gameservices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/sqlite_file.h"
#include "platform/storage.h"

namespace eng {

namespace {

// Counted in bytes, so an id in a multi-byte script holds fewer characters.
constexpr std::size_t kMaxIdBytes = 256;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Creates what is absent, then proves the tables usable. IF NOT EXISTS accepts an existing table
// whatever its columns, so each SELECT with LIMIT 0 is prepared only to make SQLite check the
// column names; no row is read. AUTOINCREMENT matters to the handles: the number of a deleted
// version is not given to a later row, so an old handle cannot come to point at a different save.
bool setupSchema(SqliteFile& db) {
    if (!db.exec("CREATE TABLE IF NOT EXISTS saved_games("
                 "version INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, data BLOB NOT NULL,"
                 "description TEXT NOT NULL, played_ms INTEGER NOT NULL, modified_ms INTEGER NOT NULL, cover BLOB);"
                 "CREATE INDEX IF NOT EXISTS saved_games_by_name ON saved_games(name);"
                 "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL);"))
        return false;
    return db.prepare("SELECT version, name, data, description, played_ms, modified_ms, cover FROM saved_games LIMIT 0") &&
           db.prepare("SELECT leaderboard, best FROM scores LIMIT 0") &&
           db.prepare("SELECT id, progress FROM achievements LIMIT 0");
}

// Wall-clock time since the Unix epoch. It can jump when the system clock is set, so it suits time
// stamps but not measuring durations.
std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool validId(std::string_view id) { return !id.empty() && id.size() <= kMaxIdBytes; }

// Refuses control characters such as tab or newline. The cast keeps UTF-8 names valid: where char
// is signed, the byte 0xC3 would read as -61 and count as a control character, while as unsigned
// it is 195.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > GameServices::kMaxNameBytes) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

const char* toString(GsStatus status) {
    switch (status) {
    case GsStatus::Success: return "success";
    case GsStatus::NotSignedIn: return "not signed in";
    case GsStatus::InvalidArgument: return "invalid argument";
    case GsStatus::Failed: return "failed";
    }
    return "?";
}

namespace {
// Wording for the player, used to finish the sentences of noticeText; toString gives the shorter
// words for the log.
const char* reason(GsStatus status) {
    switch (status) {
    case GsStatus::Success: return "";
    case GsStatus::NotSignedIn: return "you are not signed in";
    case GsStatus::InvalidArgument: return "the request was refused";
    case GsStatus::Failed: return "the saved-games store could not be used";
    }
    return "unknown error";
}
}  // namespace

// Joins the step that failed with its reason: Commit with NotSignedIn gives "Saving to the cloud
// failed: you are not signed in". An empty string means there is nothing to tell, as after a
// successful open.
std::string noticeText(const GsSavedGameOutcome& o) {
    if (o.status == GsStatus::Success) {
        switch (o.step) {
        case GsSavedGameStep::Open: return "";
        case GsSavedGameStep::Read: return o.empty ? "No saved game in the cloud yet" : "Loaded from the cloud";
        case GsSavedGameStep::Commit: return "Saved to the cloud";
        }
        return "";
    }
    const char* what = o.step == GsSavedGameStep::Open   ? "The saved game could not be opened: "
                       : o.step == GsSavedGameStep::Read ? "Loading from the cloud failed: "
                                                         : "Saving to the cloud failed: ";
    return std::string(what) + reason(o.status);
}

GameServices::GameServices(Log& log, std::filesystem::path file) : log_(log) { open(file); }

// Only remembers how to find the file; looking for it and opening it wait for the first db().
GameServices::GameServices(Log& log, FileLocator locate) : log_(log), locate_(locate.find()) {}

// Falls back to a store in memory, so the service keeps working for this run. An empty path goes
// there without an error in the log; a path that could not be opened logs one first.
void GameServices::open(const std::filesystem::path& file) {
    if (!file.empty()) db_ = SqliteFile::open(log_, file, "game-services store", setupSchema);
    if (!db_) {
        if (!file.empty()) log_.error("Scores and saved games will not be kept after this run");
        db_ = SqliteFile::memory(log_, setupSchema);
    }
}

// The way to the store for all methods below, const readers included, which is why the late
// opening has to cast const away.
SqliteFile* GameServices::db() const {
    if (locate_) {
        auto* self = const_cast<GameServices*>(this);
        const FileLocator::Find locate = std::move(self->locate_);
        // A moved-from callable need not test as empty, so it is cleared explicitly; otherwise a
        // later db() could open the store again and replace the one in use.
        self->locate_ = nullptr;
        self->open(locate());
    }
    return db_.get();
}

GameServices::~GameServices() = default;

void GameServices::debug(const std::string& text) {
    if (debugLog_) log_.info("Game services: " + text);
}

void GameServices::shown(GsScreen screen) {
    // Drops the oldest entry at the limit, so the list stays bounded over a long run.
    if (screens_.size() >= kMaxRecordedScreens) screens_.erase(screens_.begin());
    screens_.push_back(std::move(screen));
}

void GameServices::outcome(GsSavedGameStep step, GsStatus status, bool empty) {
    // An open that worked is only a step on the way: the read or commit
    // after it tells how the whole request went.
    if (!presenter_ || (step == GsSavedGameStep::Open && status == GsStatus::Success)) return;
    presenter_->presentSavedGameOutcome({step, status, empty});
}

void GameServices::activate(bool debugLog) {
    debugLog_ = debugLog;
    activated_ = true;
    debug("activated");
}

// Nothing runs inside the caller's own call: the work waits in pending_ for beginFrame.
void GameServices::queue(std::function<void()> deliver) { pending_.queue(delay_, std::move(deliver)); }

void GameServices::beginFrame() { pending_.beginFrame(log_, "game-services client"); }

void GameServices::scriptFailure(GsCall call, GsStatus status) { script_.emplace_back(call, status); }

// Takes the first scripted entry for this kind of call and removes it, so each entry serves one
// request. With Open/Failed, Read/NotSignedIn and Open/InvalidArgument scripted, the first open
// fails with Failed and the second with InvalidArgument, whatever reads come between. Without a
// match, status stays untouched.
bool GameServices::scripted(GsCall call, GsStatus& status) {
    const auto it = std::find_if(script_.begin(), script_.end(), [call](const auto& s) { return s.first == call; });
    if (it == script_.end()) return false;
    status = it->second;
    script_.erase(it);
    return true;
}

// Sign-in -------------------------------------------------------------------

void GameServices::signIn(StatusCallback done, ListenerLife life) {
    // Signing in activates the service if nobody has, keeping the present debug setting.
    if (!activated_) activate(debugLog_);
    GsStatus forced{};
    // Taken when the request is made, not when it is delivered, so scripted entries match requests
    // in the order the game issued them.
    const bool fails = scripted(GsCall::SignIn, forced);
    queue([this, done = std::move(done), life, fails, forced] {
        GsStatus status = GsStatus::Success;
        if (fails) status = forced;
        else signedIn_ = true;
        debug(std::string("sign-in: ") + toString(status));
        // A listener that has gone away loses only the callback; the sign-in itself has already
        // taken effect. The other requests follow the same pattern.
        if (done && life.alive()) done(status);
    });
}

// Acts at once, unlike the queued requests. Reports, opens, reads and commits that are delivered
// while signed out answer NotSignedIn, and since the handles are dropped, a save has to be opened
// again after the next sign-in.
void GameServices::signOut() {
    signedIn_ = false;
    open_.clear();
    debug("signed out");
}

// Leaderboards and achievements ----------------------------------------------

void GameServices::reportScore(std::string_view leaderboardId, std::int64_t score, StatusCallback done,
                               ListenerLife life) {
    // The id is copied because the caller's string may be gone by the time this runs.
    queue([this, id = std::string(leaderboardId), score, done = std::move(done), life] {
        GsStatus status = GsStatus::Success;
        // Checked on delivery: a sign-in delivered before this report counts, even if it was still
        // waiting when the report was made.
        if (!signedIn_) {
            status = GsStatus::NotSignedIn;
        } else if (!validId(id)) {
            status = GsStatus::InvalidArgument;
        } else {
            // The first report inserts a row; later ones keep the higher value. With 500 stored, a
            // report of 300 succeeds and leaves 500.
            auto st = db()->prepare(
                "INSERT INTO scores(leaderboard, best) VALUES(?1, ?2) "
                "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best)");
            if (!st || !st.bind(1, std::string_view(id)).bind(2, score).run()) {
                log_.error("Cannot record a score: " + db()->error());
                status = GsStatus::Failed;
            }
        }
        debug("score " + std::to_string(score) + ": " + toString(status));
        if (done && life.alive()) done(status);
    });
}

void GameServices::reportProgress(std::string_view achievementId, double percent, StatusCallback done,
                                  ListenerLife life) {
    queue([this, id = std::string(achievementId), percent, done = std::move(done), life] {
        GsStatus status = GsStatus::Success;
        if (!signedIn_) {
            // Non-finite values have to be refused before the clamp below: NaN compares false with
            // both limits, so std::clamp would hand it on to the database.
            status = GsStatus::NotSignedIn;
        } else if (!validId(id) || !std::isfinite(percent)) {
            status = GsStatus::InvalidArgument;
        } else {
            // Progress never goes down here: after 100, a report of 40 changes nothing. Values
            // outside the range are pulled in first, so 130 is stored as 100 and -5 as 0.
            auto st = db()->prepare(
                "INSERT INTO achievements(id, progress) VALUES(?1, ?2) "
                "ON CONFLICT(id) DO UPDATE SET progress = max(progress, excluded.progress)");
            if (!st || !st.bind(1, std::string_view(id)).bind(2, std::clamp(percent, 0.0, 100.0)).run()) {
                log_.error("Cannot record achievement progress: " + db()->error());
                status = GsStatus::Failed;
            }
        }
        debug("achievement progress: " + std::string(toString(status)));
        if (done && life.alive()) done(status);
    });
}

// While signed out the screen is neither recorded nor presented. Signed in, it is recorded even
// when no presenter is set.
void GameServices::showLeaderboard(std::string_view leaderboardId) {
    if (!signedIn_) return debug("leaderboard screen refused: not signed in");
    shown({"leaderboard", std::string(leaderboardId)});
    if (presenter_) presenter_->presentLeaderboard(leaderboardView(leaderboardId));
}

void GameServices::showAchievements() {
    if (!signedIn_) return debug("achievement screen refused: not signed in");
    shown({"achievements", ""});
    if (presenter_) presenter_->presentAchievements(achievementsView());
}

namespace {
// Linear search by id, giving the list's end when there is none. A template, so that it serves
// both lists, const or not.
template <class List>
auto describedIn(List& list, std::string_view id) {
    return std::find_if(list.begin(), list.end(), [id](const auto& d) { return d.id == id; });
}
}  // namespace

// Describing a board again replaces its title in place, so an id appears once in the list.
void GameServices::describeLeaderboard(std::string_view id, std::string title) {
    if (auto it = describedIn(boards_, id); it != boards_.end())
        it->title = std::move(title);
    else
        boards_.push_back({std::string(id), std::move(title), {}});
}

// The order of first description is the order of the rows in achievementsView; describing an
// achievement again keeps its place.
void GameServices::describeAchievement(std::string_view id, std::string title, std::string description) {
    if (auto it = describedIn(achievements_, id); it != achievements_.end()) {
        it->title = std::move(title);
        it->description = std::move(description);
    } else {
        achievements_.push_back({std::string(id), std::move(title), std::move(description)});
    }
}

GsLeaderboardView GameServices::leaderboardView(std::string_view leaderboardId) const {
    GsLeaderboardView view;
    view.id = std::string(leaderboardId);
    const auto it = describedIn(boards_, leaderboardId);
    // A board nobody described shows its id as the title.
    view.title = it != boards_.end() ? it->title : view.id;
    // The store keeps the local player's best score per board.
    if (const auto best = bestScore(leaderboardId)) {
        // The store knows one player, so a board has one row, in place 1, or none when no score
        // was recorded.
        view.rows.push_back({1, "You", *best, true});
        view.playerPlace = 1;
    }
    view.players = static_cast<int>(view.rows.size());
    return view;
}

GsAchievementsView GameServices::achievementsView() const {
    GsAchievementsView view;
    auto add = [&view](std::string id, std::string title, std::string description, double progress) {
        GsAchievementRow row{std::move(id), std::move(title), std::move(description), progress, progress >= 100.0};
        // The flag adds 0 or 1 to the count. Unlocked means the full 100: 99.9 is still locked.
        view.unlocked += row.unlocked;
        view.rows.push_back(std::move(row));
    };
    // Described achievements come first, with 0 for those without stored progress.
    for (const Described& d : achievements_) add(d.id, d.title, d.description, achievementProgress(d.id).value_or(0.0));
    auto st = db()->prepare("SELECT id, progress FROM achievements ORDER BY id");
    while (st && st.step() == SQLITE_ROW) {
        std::string id = st.text(0);
        // Then those with progress but no description, under their bare id. Skipping the described
        // ones keeps each achievement to a single row.
        if (describedIn(achievements_, id) == achievements_.end()) add(id, id, "", st.real(1));
    }
    return view;
}

// Nothing means no row was found, which differs from a recorded score of 0.
std::optional<std::int64_t> GameServices::bestScore(std::string_view leaderboardId) const {
    auto st = db()->prepare("SELECT best FROM scores WHERE leaderboard = ?1");
    st.bind(1, leaderboardId);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return st.int64(0);
}

std::optional<double> GameServices::achievementProgress(std::string_view achievementId) const {
    auto st = db()->prepare("SELECT progress FROM achievements WHERE id = ?1");
    st.bind(1, achievementId);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return st.real(0);
}

// Saved games ------------------------------------------------------------------

void GameServices::openSavedGame(std::string_view name, GsConflictPolicy, OpenCallback done, ListenerLife life) {
    GsStatus forced{};
    const bool fails = scripted(GsCall::Open, forced);
    queue([this, name = std::string(name), done = std::move(done), life, fails, forced] {
        SavedGame game;
        game.name = name;
        GsStatus status = GsStatus::Success;
        if (fails) {
            status = forced;
        } else if (!signedIn_) {
            status = GsStatus::NotSignedIn;
        } else if (!validName(name)) {
            status = GsStatus::InvalidArgument;
        } else {
            // Resolve a conflict: keep the version played longest (the newest on a tie).
            std::int64_t version = 0;
            // Choosing a version, dropping the others or creating a first one happen in one
            // transaction, so a failure halfway loses no saved version.
            bool ok = db()->begin();
            if (ok) {
                // The best candidate sorts first. Of versions with (played, modified) of (5000,
                // 40), (9000, 20) and (9000, 30), the last is kept although the first was modified
                // later. If both values tie, the highest version number wins, which is the row
                // added last.
                auto pick = db()->prepare(
                    "SELECT version, description, played_ms, modified_ms, cover FROM saved_games WHERE name = ?1 "
                    "ORDER BY played_ms DESC, modified_ms DESC, version DESC LIMIT 1");
                pick.bind(1, std::string_view(name));
                const int rc = pick.step();
                if (rc == SQLITE_ROW) {
                    version = pick.int64(0);
                    game.description = pick.text(1);
                    game.playedMillis = pick.int64(2);
                    game.modifiedUnixMillis = pick.int64(3);
                    game.coverPng = pick.blob(4);
                    // Lets go of the query before the table is changed and the transaction ends;
                    // its row has been copied into game by now.
                    pick = SqliteFile::Statement();
                    auto drop = db()->prepare("DELETE FROM saved_games WHERE name = ?1 AND version <> ?2");
                    ok = drop && drop.bind(1, std::string_view(name)).bind(2, version).run();
                } else if (rc == SQLITE_DONE) {
                    // No save of that name yet: an empty first version is stored, so the handle
                    // always refers to a row. Reading it succeeds with no data, which noticeText
                    // words as no saved game yet.
                    pick = SqliteFile::Statement();
                    game.modifiedUnixMillis = nowMillis();
                    auto add = db()->prepare(
                        "INSERT INTO saved_games(name, data, description, played_ms, modified_ms, cover) "
                        "VALUES(?1, ?2, '', 0, ?3, NULL)");
                    ok = add && add.bind(1, std::string_view(name))
                                    .bindBlob(2, {})
                                    .bind(3, game.modifiedUnixMillis)
                                    .run();
                    // version is the table's integer primary key and so the same as SQLite's row
                    // id. Read before anything else is inserted.
                    version = db()->lastInsertId();
                } else {
                    ok = false;
                }
                ok = ok && db()->commit();
            }
            if (!ok) {
                // The error text is taken before the rollback, which is a database call of its own
                // and may replace it.
                log_.error("Cannot open the saved game: " + db()->error());
                db()->rollback();
                status = GsStatus::Failed;
            } else {
                // A handle is given out only once the transaction has been committed.
                game.handle = nextHandle_++;
                // Handles that were never committed are forgotten after a while.
                if (open_.size() >= 64) open_.erase(open_.begin());
                // Stores the row's version, not just the name, so reads and commits refer to
                // exactly the version opened here. Past the limit of 64 the oldest handle goes,
                // and using it afterwards gives InvalidArgument.
                open_.push_back({game.handle, name, version});
            }
        }
        debug("open saved game: " + std::string(toString(status)));
        outcome(GsSavedGameStep::Open, status);
        if (done && life.alive()) done(status, game);
    });
}


void GameServices::readSavedGame(const SavedGame& game, ReadCallback done, ListenerLife life) {
    GsStatus forced{};
    const bool fails = scripted(GsCall::Read, forced);
    queue([this, handle = game.handle, done = std::move(done), life, fails, forced] {
        std::vector<std::uint8_t> data;
        GsStatus status = GsStatus::Success;
        // Looked up on delivery, because a commit, a sign-out or later opens may have removed the
        // handle since the request was made.
        const auto open = std::find_if(open_.begin(), open_.end(), [&](const OpenHandle& h) { return h.handle == handle; });
        if (fails) {
            status = forced;
        } else if (!signedIn_) {
            status = GsStatus::NotSignedIn;
        } else if (open == open_.end()) {
            status = GsStatus::InvalidArgument;
        } else {
            // Reading leaves the handle in place, so the same save can be read again or committed
            // next. The row may be gone by now: if two handles share a version and one is
            // committed, a read through the other finds nothing and reports Failed.
            auto st = db()->prepare("SELECT data FROM saved_games WHERE version = ?1");
            st.bind(1, open->version);
            if (st.step() == SQLITE_ROW) {
                data = st.blob(0);
            } else {
                log_.error("Cannot read the saved game: " + db()->error());
                status = GsStatus::Failed;
            }
        }
        debug("read saved game: " + std::string(toString(status)));
        // data is empty after a failure as well, but noticeText looks at that flag only when the
        // status is Success.
        outcome(GsSavedGameStep::Read, status, data.empty());
        if (done && life.alive()) done(status, data);
    });
}

void GameServices::commitSavedGame(const SavedGame& game, SavedGameUpdate update, std::vector<std::uint8_t> data,
                                   CommitCallback done, ListenerLife life) {
    GsStatus forced{};
    const bool fails = scripted(GsCall::Commit, forced);
    queue([this, handle = game.handle, update = std::move(update), data = std::move(data), done = std::move(done), life,
           fails, forced] {
        SavedGame result;
        GsStatus status = GsStatus::Success;
        const auto open = std::find_if(open_.begin(), open_.end(), [&](const OpenHandle& h) { return h.handle == handle; });
        // A cover is optional, but one that is given has to begin with the PNG signature. The size
        // is compared first so memcmp does not read past a shorter cover; the rest of the image is
        // not examined.
        const bool coverOk = update.coverPng.empty() ||
                             (update.coverPng.size() >= sizeof kPngSignature &&
                              std::memcmp(update.coverPng.data(), kPngSignature, sizeof kPngSignature) == 0);
        // Filled in before the checks, so the callback learns the name even when a known handle's
        // commit is refused.
        if (open != open_.end()) result.name = open->name;
        if (fails) {
            status = forced;
        } else if (!signedIn_) {
            status = GsStatus::NotSignedIn;
        } else if (open == open_.end() || data.size() > kMaxDataBytes || update.coverPng.size() > kMaxCoverBytes ||
                   !coverOk || update.playedMillis < 0 || update.description.size() > 1024) {
            // Sizes exactly at a limit pass, such as a description of 1024 bytes. Nothing has been
            // written at this point.
            status = GsStatus::InvalidArgument;
        } else {
            result.description = update.description;
            result.playedMillis = update.playedMillis;
            result.modifiedUnixMillis = nowMillis();
            result.coverPng = update.coverPng;
            // The new version replaces the one that was opened, in one transaction.
            bool ok = db()->begin();
            if (ok) {
                // Deleting a version that is already gone is no error in SQLite, and this is how
                // conflicts arise. Suppose two handles hold version 7: the first commit replaces
                // it with 8, the second deletes nothing and adds 9. Both stay until the next open
                // of that name picks one.
                auto drop = db()->prepare("DELETE FROM saved_games WHERE version = ?1");
                ok = drop && drop.bind(1, open->version).run();
            }
            if (ok) {
                auto add = db()->prepare(
                    "INSERT INTO saved_games(name, data, description, played_ms, modified_ms, cover) "
                    "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
                add.bind(1, std::string_view(open->name))
                    .bindBlob(2, data)
                    .bind(3, std::string_view(update.description))
                    .bind(4, update.playedMillis)
                    .bind(5, result.modifiedUnixMillis);
                // No cover is stored as NULL rather than as an empty blob.
                if (update.coverPng.empty()) add.bindNull(6);
                else add.bindBlob(6, update.coverPng);
                ok = add && add.run();
            }
            ok = ok && db()->commit();
            if (!ok) {
                log_.error("Cannot commit the saved game: " + db()->error());
                db()->rollback();
                status = GsStatus::Failed;
            } else {
                // Only a successful commit uses up the handle; after a failed one the game can try
                // again with the same handle. The iterator is still valid because nothing above
                // changes open_.
                open_.erase(open);
            }
        }
        debug("commit saved game: " + std::string(toString(status)));
        outcome(GsSavedGameStep::Commit, status);
        if (done && life.alive()) done(status, result);
    });
}

// Writes immediately, without the queue, the sign-in check or the size limits of commitSavedGame.
// Versions already stored stay, so two calls for one name set up a conflict that the next
// openSavedGame settles.
bool GameServices::addSavedGameVersion(std::string_view name, const SavedGameUpdate& meta,
                                       const std::vector<std::uint8_t>& data) {
    auto add = db()->prepare(
        "INSERT INTO saved_games(name, data, description, played_ms, modified_ms, cover) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    add.bind(1, name).bindBlob(2, data).bind(3, std::string_view(meta.description)).bind(4, meta.playedMillis).bind(5, nowMillis());
    if (meta.coverPng.empty()) add.bindNull(6);
    else add.bindBlob(6, meta.coverPng);
    return add && add.run();
}

// Counts the rows kept under a name: more than 1 means an unsettled conflict, and a successful
// open brings it to 1. A query that gives no row counts as 0.
int GameServices::savedGameVersions(std::string_view name) const {
    auto st = db()->prepare("SELECT count(*) FROM saved_games WHERE name = ?1");
    st.bind(1, name);
    return st.step() == SQLITE_ROW ? static_cast<int>(st.int64(0)) : 0;
}

}  // namespace eng
