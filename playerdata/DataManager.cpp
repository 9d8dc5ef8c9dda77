#include "playerdata/DataManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/capture.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "playerdata/GameSettings.h"
#include "playerdata/ServiceDescriptions.h"
#include "playerdata/TextRecord.h"

namespace {

// 0.04 seconds makes 25 fixed steps per second; onCreate applies it.
constexpr float kFixedStepSeconds = 0.04f;

// Levels count from 1 while the arrays count from 0, so a level that passes here can be used as
// index level - 1 without leaving the array.
bool validLevel(int level) { return level >= 1 && level <= DataManager::MAX_COUNT_LEVELS_IN_GAME; }

std::string key(std::string_view stem, int index) { return std::string(stem) + std::to_string(index); }

// The next value of an attempt counter; one edited up to the largest
// integer stays there instead of overflowing.
int plusOne(int count) { return count < std::numeric_limits<int>::max() ? count + 1 : count; }

}  // namespace

DataManager::DataManager() {
    const settings::GameSettings& s = settings::game();
    LeaderBoard_EASY = s.leaderboardEasy;
    LeaderBoard_MEDIUM = s.leaderboardMedium;
    LeaderBoard_HARD = s.leaderboardHard;
    Achivements_EASY = s.achievementEasy;
    Achivements_MEDIUM = s.achievementMedium;
    Achivements_HARD = s.achievementHard;
}

// ---------------------------------------------------------------------------
// Finding the object.

DataManager* DataManager::Find(eng::Runtime& rt) {
    eng::Node* node = rt.findByTag(kTag);
    return node ? node->getComponent<DataManager>() : nullptr;
}

// An existing object wins, so later scenes share the one that survived the scene change and its
// unsaved fields. The template is needed only when Find comes back with null.
DataManager* DataManager::FindOrCreate(eng::Runtime& rt, const eng::Template& prefab) {
    if (DataManager* dm = Find(rt)) return dm;
    if (!prefab) return nullptr;
    return rt.instantiate(prefab, eng::Vec3{0, 0, 0}).getComponent<DataManager>();
}

void DataManager::ReportNotCreated(eng::Runtime& rt) {
    rt.log().error(std::string(kNotCreatedError));
    rt.debugBreak();
}

// ---------------------------------------------------------------------------
// Lifecycle.

void DataManager::onCreate() {
    startAnalytics();
    setDefaults();
    // SaveUserData writes this key along with the others, so its absence means nothing was stored
    // yet. The defaults set just above are then written out as the first record.
    if (prefs().hasKey(STR_levelDifficultyValue))
        LoadUserData();
    else
        SaveUserData();
    time().setFixedDeltaTime(kFixedStepSeconds);
    // Must follow the load, which overwrites levelState; opened earlier, the starting levels would
    // be replaced by whatever the store holds.
    openLevels();
    node().keepAcrossLoads();
}

void DataManager::onStart() {
    VornAdsInit();
    // The boards and achievements a services screen lists, by name.
    if (auto* services = runtime().findService<eng::GameServices>())
        playerdata::describeGameServices(*services, settings::game());
    if (isGPS) {
        runtime().service<eng::GameServices>().activate(false);
        SignIn();
    }
}

void DataManager::onApplicationPause(bool /*paused*/) {
    // Paused and resumed alike: whatever was changed since the last save
    // reaches the store before the system may end the game.
    prefs().save();
}

void DataManager::startAnalytics() {
    auto& analytics = runtime().service<eng::Analytics>();
    eng::AnalyticsOptions options;
    options.ownLogging = false;
    options.sessionEvents = true;
    analytics.start(settings::game().analyticsApiKey, options);
    // A failure to set the user id leaves the client running without one.
    if (analytics.exists()) analytics.setUserId(runtime().service<eng::Application>().deviceUniqueIdentifier());
}

// Resets every stored field, and LoadUserData relies on that for keys the store lacks. Flags that
// are not stored, such as isLoadGame, are left alone.
void DataManager::setDefaults() {
    DifficultyEasy = 0.4f;
    DifficultyMedium = 0.7f;
    DifficultyHard = 0.9f;
    currentlevel = 1;
    isGPS = true;
    isMusic = true;
    isSound = true;
    // Has to equal DifficultyMedium exactly, because the difficulty words are chosen by float
    // equality; a different literal would make a new player's difficulty read as Easy.
    levelDifficultyValue = 0.7f;
    isAllOpenLevels = false;
    for (LevelArray* a : {&levelState, &levelScoreEasy, &levelScoreMedium, &levelScoreHard, &levelHealthEasy,
                          &levelHealthMedium, &levelHealthHard})
        a->fill(0);
}

void DataManager::openLevels() {
    // Held in memory only; the next SaveUserData stores them.
    for (int i = 0; i < 4; ++i) levelState[i] = 1;
    // Index 19 is level 20 and index 20 is level 21: a nonzero score on level 20 at any one
    // difficulty opens the last level.
    if (levelScoreEasy[19] != 0 || levelScoreMedium[19] != 0 || levelScoreHard[19] != 0) levelState[20] = 1;
}

// ---------------------------------------------------------------------------
// Preferences store.

eng::Prefs& DataManager::prefs() { return runtime().service<eng::Prefs>(); }

// The single list of stored entries, shared by saving, loading and UserDataKeys, so a field added
// here is handled by all three. With 6 single entries and 7 arrays of 21, f is called 153 times.
template <class F>
void DataManager::forEachEntry(F&& f) {
    f(std::string(STR_levelDifficultyValue), levelDifficultyValue);
    f(std::string(STR_currentlevel), currentlevel);
    f(std::string(STR_isAllOpenLevels), isAllOpenLevels);
    f(std::string(STR_isMusic), isMusic);
    f(std::string(STR_isSound), isSound);
    f(std::string(STR_isGPS), isGPS);
    for (int i = 0; i < MAX_COUNT_LEVELS_IN_GAME; ++i) {
        // The key carries the array index, not the level number: the state of level 5 is stored
        // under "lSt4". Changing a stem or the numbering would orphan values already stored.
        f(key(STR_levelState, i), levelState[i]);
        f(key(STR_levelScoreEasy, i), levelScoreEasy[i]);
        f(key(STR_levelScoreMedium, i), levelScoreMedium[i]);
        f(key(STR_levelScoreHard, i), levelScoreHard[i]);
        f(key(STR_levelHealthEasy, i), levelHealthEasy[i]);
        f(key(STR_levelHealthMedium, i), levelHealthMedium[i]);
        f(key(STR_levelHealthHard, i), levelHealthHard[i]);
    }
}

std::vector<std::string> DataManager::UserDataKeys() {
    // The walk needs an object to hand out fields, but only the keys are kept. The scratch object
    // never touches the preferences store.
    DataManager scratch;
    std::vector<std::string> keys;
    scratch.forEachEntry([&](const std::string& k, auto&) { keys.push_back(k); });
    return keys;
}

void DataManager::SaveUserData() {
    eng::Prefs& store = prefs();
    // The generic lambda is compiled once per field type, and the type picks the store call. A new
    // field of another type needs its own branch here and in LoadUserData.
    forEachEntry([&](const std::string& k, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<T, float>)
            store.setFloat(k, field);
        else if constexpr (std::is_same_v<T, bool>)
            store.setInt(k, field ? 1 : 0);
        else
            store.setInt(k, field);
    });
    // Flushed once after all the entries rather than once per entry.
    store.save();
}

void DataManager::LoadUserData() {
    eng::Prefs& store = prefs();
    // The creation defaults are also the defaults of absent keys.
    setDefaults();
    // Each field is passed as its own fallback, so an absent key leaves the default that
    // setDefaults has just put there. A bool is true only for a stored 1; a 2 reads as false.
    forEachEntry([&](const std::string& k, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<T, float>)
            field = store.getFloat(k, field);
        else if constexpr (std::is_same_v<T, bool>)
            field = store.getInt(k, field ? 1 : 0) == 1;
        else
            field = store.getInt(k, field);
    });
    // The level picks an array element and a scene name; the difficulty
    // multiplies enemy health. Values no game writes are not taken.
    if (!validLevel(currentlevel)) {
        log().warning("Player data: stored level " + std::to_string(currentlevel) + " is not 1 to 21; level 1 is selected");
        currentlevel = 1;
    }
    // Catches infinities as well as NaN. NaN equals nothing, not even itself, so it could never
    // match a difficulty again.
    if (!std::isfinite(levelDifficultyValue)) {
        log().warning("Player data: stored difficulty is not a number; Medium is selected");
        levelDifficultyValue = DifficultyMedium;
    }
}

// ---------------------------------------------------------------------------
// Difficulty words, attempt counters, saved-battle keys.

std::string DataManager::GetDifficulty() const {
    // Exact comparison works while the field holds a copy of one of the three values. A value
    // merely close to 0.7 falls through to Easy.
    if (levelDifficultyValue == DifficultyHard) return "Hard";
    if (levelDifficultyValue == DifficultyMedium) return "Medium";
    return "Easy";
}

// Counters are kept apart by level and difficulty: the name "X" on level 5 at Medium gives
// "X5Medium". The words from GetDifficulty are thus part of stored keys, and rewording them would
// restart the counts.
std::string DataManager::attemptsKey(std::string_view attemptsName) const {
    return std::string(attemptsName) + std::to_string(currentlevel) + GetDifficulty();
}

int DataManager::IncrementAttempts(std::string_view attemptsName) {
    const std::string k = attemptsKey(attemptsName);
    const int value = plusOne(prefs().getInt(k, 0));
    prefs().setInt(k, value);
    return value;
}

// Gives the number the next IncrementAttempts would return, without storing it. With 2 stored,
// this returns 3 each time; IncrementAttempts then stores and returns 3, after which this returns
// 4.
int DataManager::GetAttempts(std::string_view attemptsName) { return plusOne(prefs().getInt(attemptsKey(attemptsName), 0)); }

// Uses lower-case words of its own, unlike GetDifficulty, and both spellings are in stored keys.
// On level 5 at Medium the full key of the player record is "_medium_5PD_1".
std::string DataManager::GenerateKeySave() const {
    const char* word = "easy";
    if (levelDifficultyValue == DifficultyHard)
        word = "hard";
    else if (levelDifficultyValue == DifficultyMedium)
        word = "medium";
    return std::string("_") + word + "_" + std::to_string(currentlevel);
}

bool DataManager::checkSaveStateData() { return prefs().hasKey(GenerateKeySave() + std::string(STR_PLAYER_DATA)); }

void DataManager::deleteSaveStateData() { prefs().deleteKey(GenerateKeySave() + std::string(STR_PLAYER_DATA)); }

// ---------------------------------------------------------------------------
// The user-data string.

std::string DataManager::UserDataToString() const {
    textrecord::Writer header;
    // Item 0 is the number of values that follow: all-open flag, difficulty, music, sound, level
    // and game services. UserDataFromString reads them by position, 1 to 6, so a new value may
    // only go after these.
    header.add(6).add(isAllOpenLevels);
    // The difficulty in plain decimal: a tiny one written with an exponent
    // ("1e-05") would hold the "-" that separates the string's pieces, and
    // the next load would lose everything after it. A negative one (which
    // no game sets) has no such form and leaves its field empty, which a
    // reader skips.
    const float difficulty = levelDifficultyValue == 0.0f ? 0.0f : levelDifficultyValue;  // -0 too
    if (std::isfinite(difficulty) && difficulty >= 0.0f)
        header.addPlain(difficulty);
    else
        header.addEmpty();
    header.add(isMusic)
        .add(isSound)
        .add(currentlevel)
        .add(isGPS)
        .addEmpty();
    std::string out = header.str();
    out += STR_SPLIT_A;
    // The order must match the arrays list in UserDataFromString, since groups carry no names.
    // Swapping two entries in one place alone would load easy scores as medium ones, for example.
    const LevelArray* groups[] = {&levelState,      &levelScoreEasy,    &levelScoreMedium, &levelScoreHard,
                                  &levelHealthEasy, &levelHealthMedium, &levelHealthHard};
    for (std::size_t g = 0; g < std::size(groups); ++g) {
        // Written between groups only, so seven groups have six separators and no empty group at
        // the end.
        if (g) out += STR_SPLIT_B;
        textrecord::Writer group;
        for (int v : *groups[g]) group.add(v);
        out += group.str();
    }
    return out;
}

void DataManager::UserDataFromString(std::string_view sData) {
    if (sData.size() > kMaxUserDataLength) {
        log().warning("Player data: cloud data of " + std::to_string(sData.size()) + " bytes refused");
        return;
    }
    const auto pieces = textrecord::split(sData, STR_SPLIT_A[0]);
    // Without the first separator there is no body, and nothing is changed, not even from a
    // readable header.
    if (pieces.size() < 2) return;

    // Header: item 0 (the count) is not read; an item that is missing or
    // does not parse leaves its field as it is.
    textrecord::Reader header(pieces[0]);
    if (auto v = header.tryBool(1)) isAllOpenLevels = *v;
    if (auto v = header.tryBool(3)) isMusic = *v;
    if (auto v = header.tryBool(4)) isSound = *v;
    // The game only ever writes one of the three difficulty values; any
    // other did not come from it (0 or 1e-30 would make every enemy
    // harmless, 1e30 unbeatable, and a tiny value written back in exponent
    // form would break the string at its "-").
    if (auto v = header.tryFloat(2)) {
        if (*v == DifficultyEasy || *v == DifficultyMedium || *v == DifficultyHard)
            levelDifficultyValue = *v;
        else
            log().warning("Player data: cloud difficulty " + std::string(header.field(2)) +
                          " is none of the game's three; the current one is kept");
    }
    if (auto v = header.tryInt(5)) {
        if (validLevel(*v))
            currentlevel = *v;
        else
            log().warning("Player data: cloud level " + std::to_string(*v) + " is not 1 to 21; level " +
                          std::to_string(currentlevel) + " kept");
    }
    if (auto v = header.tryBool(6)) isGPS = *v;

    const auto groups = textrecord::split(pieces[1], STR_SPLIT_B[0]);
    // The header values are already applied at this point; a body with fewer than two groups only
    // leaves the level arrays as they were.
    if (groups.size() < 2) return;
    LevelArray* arrays[] = {&levelState,      &levelScoreEasy,    &levelScoreMedium, &levelScoreHard,
                            &levelHealthEasy, &levelHealthMedium, &levelHealthHard};
    // Bounded by both counts: groups beyond the seventh are ignored, and arrays without a group
    // keep their contents.
    for (std::size_t g = 0; g < groups.size() && g < std::size(arrays); ++g) {
        textrecord::Reader items(groups[g]);
        // A group of more than 21 items would write past the array, so it is skipped whole. A
        // shorter one replaces just the leading levels.
        if (items.size() > static_cast<std::size_t>(MAX_COUNT_LEVELS_IN_GAME)) continue;
        for (std::size_t j = 0; j < items.size(); ++j) (*arrays[g])[j] = items.getInt(j);
    }
}

const std::string& DataManager::Get_URL_STORE_QX2() const { return settings::game().storeLinkQx2; }
const std::string& DataManager::Get_URL_STORE_QX3() const { return settings::game().storeLinkQx3; }

// ---------------------------------------------------------------------------
// Advertising.

void DataManager::VornAdsInit() {
    auto& ads = runtime().service<eng::Ads>();
    // What the client shows: the placements' formats and the game's own cards.
    if (ads.isSupported()) playerdata::describeAdverts(ads);
    const std::string& gameId = settings::game().adsGameId;
    if (gameId.empty()) return;
    if (!ads.isSupported() || ads.isInitialized()) return;
    // Started or not, the game goes on; the advert scenes ask the client.
    eng::AdsInitListener listener;
    listener.life = eng::ListenerLife(*this);
    listener.onComplete = [] {};
    listener.onFailed = [](eng::AdsInitError, const std::string&) {};
    ads.initialize(gameId, false, std::move(listener));
}

// ---------------------------------------------------------------------------
// Game services.

bool DataManager::isConnected() {
    // Looks the service up by pointer, so a build or platform without it counts as signed out.
    // Callers that got true can then fetch the service by reference.
    const auto* services = runtime().findService<eng::GameServices>();
    return services && services->isSignedIn();
}

// The tables must be passed in the order easy, medium, hard, as levelDiff 0, 1 and 2 index them.
// Level 5 with levelDiff 2 gives element 4 of the third table. The pointer leads into this
// object's own tables and is not the caller's to free.
const std::string* DataManager::gameServicesId(const std::array<const IdTable*, 3>& tables, int levelNumber,
                                               int levelDiff) const {
    if (levelDiff < 0 || levelDiff > 2 || !validLevel(levelNumber)) return nullptr;
    return &(*tables[static_cast<std::size_t>(levelDiff)])[static_cast<std::size_t>(levelNumber - 1)];
}

// Only the score is sent; the time and health arguments have no effect on the report.
void DataManager::DM_SubmitScore(int levelNumber, int levelDiff, int score, int /*scoreTime*/, int /*health*/) {
    if (!isConnected()) return;
    const std::string* id = gameServicesId({&LeaderBoard_EASY, &LeaderBoard_MEDIUM, &LeaderBoard_HARD}, levelNumber, levelDiff);
    if (!id) return;
    runtime().service<eng::GameServices>().reportScore(*id, static_cast<std::int64_t>(score), {}, *this);
}

void DataManager::DM_UnlockAchivements(int levelNumber, int levelDiff) {
    if (!isConnected()) return;
    const std::string* id =
        gameServicesId({&Achivements_EASY, &Achivements_MEDIUM, &Achivements_HARD}, levelNumber, levelDiff);
    if (!id) return;
    runtime().service<eng::GameServices>().reportProgress(*id, 100.0, {}, *this);
}

void DataManager::DM_ShowLeaderboard(int levelNumber, int levelDiff) {
    if (!isConnected()) return;
    const std::string* id = gameServicesId({&LeaderBoard_EASY, &LeaderBoard_MEDIUM, &LeaderBoard_HARD}, levelNumber, levelDiff);
    if (!id) return;
    runtime().service<eng::GameServices>().showLeaderboard(*id);
}

void DataManager::DM_ShowAchievements(int /*levelNumber*/, int /*levelDiff*/) {
    // The screen lists every achievement; the arguments pick nothing.
    if (!isConnected()) return;
    runtime().service<eng::GameServices>().showAchievements();
}

void DataManager::SignIn() {
    auto& services = runtime().service<eng::GameServices>();
    // The answer is not waited for or handled here; the other service calls ask isConnected for
    // themselves each time.
    if (!services.isSignedIn()) services.signIn({}, *this);
}

void DataManager::SignOut() {
    // The menu's toggle only stops asking; the services keep the player
    // signed in for the rest of the run.
    (void)isConnected();
}

// First link of the load: opening leads to OnLoadGame, reading to OnSavedGameDataRead, which
// applies the text. A failed status at either step ends the chain with the player's fields
// untouched.
void DataManager::LoadUserDataCloud() {
    if (!isConnected()) return;
    runtime().service<eng::GameServices>().openSavedGame(
        GAME_SETTING_SAVE_NAME, eng::GsConflictPolicy::LongestPlayedTime,
        [this](eng::GsStatus status, const eng::SavedGame& game) { OnLoadGame(status, game); }, *this);
}

void DataManager::OnLoadGame(eng::GsStatus status, const eng::SavedGame& game) {
    if (status != eng::GsStatus::Success) return;
    runtime().service<eng::GameServices>().readSavedGame(
        game, [this](eng::GsStatus s, const std::vector<std::uint8_t>& data) { OnSavedGameDataRead(s, data); }, *this);
}

void DataManager::OnSavedGameDataRead(eng::GsStatus status, const std::vector<std::uint8_t>& data) {
    if (status != eng::GsStatus::Success) return;
    // In memory only; the next SaveUserData stores what was loaded.
    const std::string text(data.begin(), data.end());
    UserDataFromString(text);
    isLoadCloudDone = true;
}

// First link of the save: opening leads to OnSavedGame, then SaveGame commits and
// OnSavedGameWritten takes the answer. The string built here only decides whether to start and is
// then dropped.
void DataManager::SaveUserDataCloud() {
    if (!isConnected()) return;
    if (UserDataToString().empty()) return;
    runtime().service<eng::GameServices>().openSavedGame(
        GAME_SETTING_SAVE_NAME, eng::GsConflictPolicy::LongestPlayedTime,
        [this](eng::GsStatus status, const eng::SavedGame& game) { OnSavedGame(status, game); }, *this);
}

void DataManager::OnSavedGame(eng::GsStatus status, const eng::SavedGame& game) {
    if (status != eng::GsStatus::Success) return;
    // Built again: the fields may have changed while the game was opening.
    const std::string savedString = UserDataToString();
    if (savedString.empty()) return;
    SaveGame(game, savedString);
}

std::string DataManager::SaveDescription(const std::tm& t) {
    char buf[64];
    // std::tm counts months from 0 and years from 1900, hence the additions: tm_mon 0 prints as 01
    // and tm_year 100 as 2000.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return std::string("Modified data at: ") + buf;
}

void DataManager::SaveGame(const eng::SavedGame& game, const std::string& savedString) {
    eng::SavedGameUpdate update;
    update.playedMillis = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    update.description = SaveDescription(local);

    // The cover: the screen as it is now, without alpha.
    const auto& app = runtime().service<eng::Application>();
    const eng::Image screen = runtime().service<eng::ScreenCapture>().capture(app.screenWidth(), app.screenHeight());
    // The cover is optional: an empty capture or a PNG above the size limit leaves it unset, and
    // the player's data is still committed.
    if (!screen.empty()) {
        std::vector<std::uint8_t> png = eng::encodePng(screen, eng::PngChannels::Rgb);
        if (png.size() <= eng::GameServices::kMaxCoverBytes)
            update.coverPng = std::move(png);
        else
            log().warning("Cloud save: screen image too large for a cover; saved without one");
    }

    // The commit gets its own copy of the text, because savedString belongs to OnSavedGame and is
    // gone once that returns, possibly before the answer arrives.
    std::vector<std::uint8_t> bytes(savedString.begin(), savedString.end());
    runtime().service<eng::GameServices>().commitSavedGame(
        game, std::move(update), std::move(bytes),
        [this](eng::GsStatus status, const eng::SavedGame& written) { OnSavedGameWritten(status, written); }, *this);
}

void DataManager::OnSavedGameWritten(eng::GsStatus /*status*/, const eng::SavedGame& /*game*/) {
    log().info("OnSavedGameWritten");
    // Set whatever the status is, so it tells that the commit was answered, not that it succeeded.
    isSaveCloudDone = true;
}
