#pragma once
// The game-services client: sign-in, leaderboards, achievements and saved
// games.
//
// This build keeps everything on the machine: scores, achievement progress
// and saved games live in "gameservices.sqlite" in the data folder, each
// change in one transaction. Sign-in is local and always lasts for the run
// only; the game signs in again at start.
//
// Requests return at once and answer by callback on a later frame (as the
// frame begins), never inside the call; the work itself (the store read or
// written) is done just before the answer is delivered. An answer whose
// listener is gone is dropped, but the work is still done. Tests can script
// the status of the next sign-in, open, read and commit calls.
//
// Saved games: open by name (an absent one is created empty). The store may
// hold several versions of one name (a conflict, as when two devices saved);
// opening resolves it automatically by keeping the version with the longest
// played time (the newest on a tie) and dropping the others. A handle from
// open can be read until it is committed; commit replaces the version it was
// opened from and closes the handle. Data is at most 3 MiB, a cover image at most 800 KiB and
// must be a PNG.
//
// The services' own screens (a leaderboard, the achievements) and the short
// notice of how a saved game's open, read or commit went are drawn by the
// backend that has a screen: it sets a presenter (GsPresenter below), which
// is handed what to show from the store. Without one (headless), the screens
// asked for are only recorded (screensShown). The boards and achievements a
// game has, with the names a player reads, are described once at start
// (describeLeaderboard, describeAchievement), as they would be in a
// service's console.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listener.h"
#include "platform/runtime.h"
#include "platform/storage.h"

namespace eng {

class SqliteFile;

enum class GsStatus {
    Success,
    NotSignedIn,
    InvalidArgument,  // bad name, id, handle, or data too large
    Failed,           // the service refused (scripted) or the store failed
};
const char* toString(GsStatus status);

enum class GsConflictPolicy { LongestPlayedTime };

// An opened saved game, and the metadata of a committed one.
struct SavedGame {
    std::string name;
    std::string description;
    std::int64_t playedMillis = 0;
    std::int64_t modifiedUnixMillis = 0;
    std::vector<std::uint8_t> coverPng;
    std::uint64_t handle = 0;  // 0 once committed or when not open
    bool isOpen() const { return handle != 0; }
};

struct SavedGameUpdate {
    std::string description;
    std::int64_t playedMillis = 0;
    std::vector<std::uint8_t> coverPng;  // empty: no cover
};

// What a headless "screen" of the services showed.
struct GsScreen {
    std::string kind;  // "leaderboard" or "achievements"
    std::string id;    // the leaderboard id; empty for all achievements
    bool operator==(const GsScreen&) const = default;
};

enum class GsCall { SignIn, Open, Read, Commit };

// What a leaderboard screen shows: the board's best scores from the store,
// best first, and the local player's place on it (0: no score yet). The
// store on this machine holds the local player only.
struct GsScoreRow {
    int place = 0;
    std::string player;
    std::int64_t score = 0;
    bool isLocalPlayer = false;
};
struct GsLeaderboardView {
    std::string id;
    std::string title;  // as described; the id when the board was never described
    std::vector<GsScoreRow> rows;
    int playerPlace = 0;
    int players = 0;
};

// What the achievements screen shows: every achievement described, in the
// order described, then any other the store has progress for.
struct GsAchievementRow {
    std::string id;
    std::string title;
    std::string description;
    double progress = 0.0;  // percent
    bool unlocked = false;  // progress reached 100
};
struct GsAchievementsView {
    std::vector<GsAchievementRow> rows;
    int unlocked = 0;
};

// How a saved-game request went, for a notice.
enum class GsSavedGameStep { Open, Read, Commit };
struct GsSavedGameOutcome {
    GsSavedGameStep step = GsSavedGameStep::Open;
    GsStatus status = GsStatus::Success;
    bool empty = false;  // a read that found no data: nothing was ever saved
};
// The words of a notice for `outcome`: "Saved to the cloud", "Loaded from
// the cloud", "No saved game in the cloud yet", or what failed and why.
std::string noticeText(const GsSavedGameOutcome& outcome);

// A backend's screens for the services (see the top of this file). Called
// on the main thread: the screens when a game asks for them (signed in),
// the outcomes as each answer is delivered.
class GsPresenter {
public:
    virtual ~GsPresenter() = default;
    virtual void presentLeaderboard(const GsLeaderboardView& view) = 0;
    virtual void presentAchievements(const GsAchievementsView& view) = 0;
    virtual void presentSavedGameOutcome(const GsSavedGameOutcome& outcome) = 0;
};

class GameServices : public Service {
public:
    static constexpr const char* kFileName = "gameservices.sqlite";
    static constexpr std::size_t kMaxDataBytes = 3u * 1024 * 1024;
    static constexpr std::size_t kMaxCoverBytes = 800u * 1024;
    static constexpr std::size_t kMaxNameBytes = 100;

    using StatusCallback = std::function<void(GsStatus)>;
    using OpenCallback = std::function<void(GsStatus, const SavedGame&)>;
    using ReadCallback = std::function<void(GsStatus, const std::vector<std::uint8_t>&)>;
    using CommitCallback = std::function<void(GsStatus, const SavedGame&)>;

    // `file` empty: kept in memory only.
    GameServices(Log& log, std::filesystem::path file);
    // The same, at the path `locate` gives when the store is first used.
    GameServices(Log& log, FileLocator locate);
    ~GameServices() override;

    // Makes this client the active one. Its own debug lines go to the engine
    // log only with debugLog on.
    void activate(bool debugLog = false);
    bool isActivated() const { return activated_; }

    bool isSignedIn() const { return signedIn_; }
    // Signs the local player in (activating the client first if needed).
    void signIn(StatusCallback done = {}, ListenerLife life = {});
    void signOut();

    // The best score per leaderboard is kept; progress is in percent
    // (0 to 100, the highest reported is kept).
    void reportScore(std::string_view leaderboardId, std::int64_t score, StatusCallback done = {}, ListenerLife life = {});
    void reportProgress(std::string_view achievementId, double percent, StatusCallback done = {}, ListenerLife life = {});
    void showLeaderboard(std::string_view leaderboardId);
    void showAchievements();

    // The names a player reads; describing an id again renames it.
    void describeLeaderboard(std::string_view id, std::string title);
    void describeAchievement(std::string_view id, std::string title, std::string description);
    // What the screens would show now, from the store.
    GsLeaderboardView leaderboardView(std::string_view leaderboardId) const;
    GsAchievementsView achievementsView() const;
    // Null (the default): nothing is drawn. Not owned; it must outlive its use.
    void setPresenter(GsPresenter* presenter) { presenter_ = presenter; }
    GsPresenter* presenter() const { return presenter_; }

    void openSavedGame(std::string_view name, GsConflictPolicy policy, OpenCallback done, ListenerLife life = {});
    void readSavedGame(const SavedGame& game, ReadCallback done, ListenerLife life = {});
    void commitSavedGame(const SavedGame& game, SavedGameUpdate update, std::vector<std::uint8_t> data,
                         CommitCallback done, ListenerLife life = {});

    void beginFrame() override;

    // Tests ----------------------------------------------------------------
    // The next call of that kind answers `status` without doing its work.
    void scriptFailure(GsCall call, GsStatus status = GsStatus::Failed);
    void setResultDelayFrames(int frames) { delay_ = frames < 1 ? 1 : frames; }
    // The newest screens shown, oldest first (at most kMaxRecordedScreens).
    static constexpr std::size_t kMaxRecordedScreens = 256;
    const std::vector<GsScreen>& screensShown() const { return screens_; }
    std::optional<std::int64_t> bestScore(std::string_view leaderboardId) const;
    std::optional<double> achievementProgress(std::string_view achievementId) const;
    // Adds a version of a saved game as another device would (a conflict).
    bool addSavedGameVersion(std::string_view name, const SavedGameUpdate& meta, const std::vector<std::uint8_t>& data);
    // The number of stored versions of a saved game.
    int savedGameVersions(std::string_view name) const;
    std::size_t pending() const { return pending_.size(); }

private:
    void queue(std::function<void()> deliver);
    bool scripted(GsCall call, GsStatus& status);
    void debug(const std::string& text);
    void shown(GsScreen screen);
    void outcome(GsSavedGameStep step, GsStatus status, bool empty = false);

    Log& log_;
    // The store, opened on first use.
    SqliteFile* db() const;
    void open(const std::filesystem::path& file);
    FileLocator::Find locate_;  // set until the store is opened
    std::unique_ptr<SqliteFile> db_;
    bool activated_ = false;
    bool debugLog_ = false;
    bool signedIn_ = false;
    int delay_ = 1;
    std::uint64_t nextHandle_ = 1;
    struct OpenHandle {
        std::uint64_t handle;
        std::string name;
        std::int64_t version;
        bool read = false;
    };
    std::vector<OpenHandle> open_;
    LateCalls pending_;
    std::deque<std::pair<GsCall, GsStatus>> script_;
    std::vector<GsScreen> screens_;
    struct Described {
        std::string id, title, description;
    };
    std::vector<Described> boards_, achievements_;
    GsPresenter* presenter_ = nullptr;
};

}  // namespace eng
