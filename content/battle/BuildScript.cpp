#include "content/battle/BuildScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "battle/LevelData.h"
#include "battle/MapView.h"
#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "platform/camera.h"

namespace content::battle {

namespace {

constexpr std::size_t kMaxLineLength = 1000;
constexpr std::size_t kMaxLines = 100000;
constexpr std::size_t kMaxNameLength = 32;
constexpr long long kMaxTime = 100000000;  // ticks or waves
constexpr float kMaxCoordinate = 100000.0f;

struct TypeWord {
    const char* word;
    int type;
};
constexpr TypeWord kTypes[] = {{"machinegun", 101}, {"rocket", 102},       {"nitrogen", 103},
                               {"lightning", 104},  {"flamethrower", 105}, {"mortar", 106}};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool wholeNumber(const std::string& s, long long max, long long& out) {
    if (s.empty() || s.size() > 12) return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > max) return false;
    out = v;
    return true;
}

bool coordinate(const std::string& s, float& out) {
    if (s.empty() || s.size() > 20) return false;
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
        return false;
    out = v;
    return true;
}

bool validName(const std::string& s) {
    if (s.empty() || s.size() > kMaxNameLength) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

int towerTypeOf(const std::string& s) {
    for (const TypeWord& t : kTypes)
        if (s == t.word || s == std::to_string(t.type)) return t.type;
    return 0;
}

std::string fmtPoint(eng::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// "tick N" or "wave N" at w[i], w[i + 1].
bool readTime(const std::vector<std::string>& w, std::size_t i, BuildStep::When& when, int& at, std::string& error) {
    long long value = 0;
    if (w[i] == "tick") {
        when = BuildStep::When::Tick;
        if (!wholeNumber(w[i + 1], kMaxTime, value)) {
            error = "\"" + w[i + 1] + "\" is not a tick (a whole number from 0 to " + std::to_string(kMaxTime) + ")";
            return false;
        }
    } else if (w[i] == "wave") {
        when = BuildStep::When::Wave;
        if (!wholeNumber(w[i + 1], kMaxTime, value) || value < 1) {
            error = "\"" + w[i + 1] + "\" is not a wave (a whole number from 1 to " + std::to_string(kMaxTime) + ")";
            return false;
        }
    } else {
        error = "a line starts with \"tick N\", \"wave N\", \"then\" or \"from\", not \"" + w[i] + "\"";
        return false;
    }
    at = static_cast<int>(value);
    return true;
}

// One line read: a step, nothing (blank or comment), or a complaint.
std::optional<BuildStep> readLine(const std::string& raw, int lineNumber, std::string& error) {
    const std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) return std::nullopt;
    BuildStep step;
    step.line = lineNumber;
    if (w[0] == "then") {
        step.when = BuildStep::When::Then;
        // "then tick N" or "then wave N": not before that time.
        if (w.size() >= 3 && (w[1] == "tick" || w[1] == "wave")) {
            if (!readTime(w, 1, step.after, step.at, error)) return std::nullopt;
            w.erase(w.begin() + 1, w.begin() + 3);
        }
        // The command's words then stand where a timed line has them.
        w.insert(w.begin() + 1, "");
        if (w.size() < 3) {
            error = "expected a command after \"then\"";
            return std::nullopt;
        }
    } else if (w[0] == "from") {
        // "from tick N" or "from wave N": from that time, as soon as it can
        // be done, whatever the lines before are waiting for.
        step.when = BuildStep::When::From;
        if (w.size() < 5 || (w[1] != "tick" && w[1] != "wave")) {
            error = "\"from\" takes \"tick N\" or \"wave N\" and a command";
            return std::nullopt;
        }
        if (!readTime(w, 1, step.after, step.at, error)) return std::nullopt;
        w.erase(w.begin());
    } else {
        if (w.size() < 3) {
            error = "expected \"tick N\", \"wave N\", \"then\" or \"from\" and a command";
            return std::nullopt;
        }
        if (!readTime(w, 0, step.when, step.at, error)) return std::nullopt;
    }

    const std::string& command = w[2];
    auto arguments = [&](std::size_t n) {
        if (w.size() == 3 + n) return true;
        error = "\"" + command + "\" takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments") + ", not " +
                std::to_string(w.size() - 3);
        return false;
    };
    if (command == "build") {
        step.action = BuildStep::Action::Build;
        if (!arguments(4)) return std::nullopt;
        step.towerType = towerTypeOf(w[4]);
        if (step.towerType == 0) {
            error = "unknown tower type \"" + w[4] +
                    "\" (machinegun, rocket, nitrogen, lightning, flamethrower, mortar or 101 to 106)";
            return std::nullopt;
        }
        if (!coordinate(w[5], step.point.x) || !coordinate(w[6], step.point.y)) {
            error = "\"" + w[5] + " " + w[6] + "\" is not a map point (two numbers, in points)";
            return std::nullopt;
        }
    } else if (command == "upgrade" || command == "boost" || command == "sell") {
        step.action = command == "upgrade" ? BuildStep::Action::Upgrade
                      : command == "boost" ? BuildStep::Action::Boost
                                           : BuildStep::Action::Sell;
        if (!arguments(1)) return std::nullopt;
    } else if (command == "target") {
        step.action = BuildStep::Action::Target;
        if (!arguments(2)) return std::nullopt;
        const std::string& mode = w[4];
        step.targetMode = mode == "nearest" ? 1 : mode == "strong" ? 2 : mode == "weak" ? 3 : 0;
        if (step.targetMode == 0) {
            error = "a tower targets \"nearest\", \"strong\" or \"weak\", not \"" + mode + "\"";
            return std::nullopt;
        }
    } else {
        error = "unknown command \"" + command + "\" (build, upgrade, boost, target or sell)";
        return std::nullopt;
    }
    step.name = w[3];
    if (!validName(step.name)) {
        error = "\"" + step.name + "\" is not a tower name (up to 32 letters, digits, '-' or '_')";
        return std::nullopt;
    }
    return step;
}

}  // namespace

const char* towerWord(int towerType) {
    for (const TypeWord& t : kTypes)
        if (t.type == towerType) return t.word;
    return "tower";
}

BuildScriptParse parseBuildScript(const std::string& text) {
    BuildScriptParse out;
    BuildScript script;
    std::set<std::string> built;
    // An editor may begin the file with a byte-order mark, unseen there.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0
                              ? text.substr(kByteOrderMark.size())
                              : text);
    std::string raw;
    int lineNumber = 0;
    auto fail = [&](int line, const std::string& why) {
        out.error = "line " + std::to_string(line) + ": " + why;
        return out;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        if (static_cast<std::size_t>(lineNumber) > kMaxLines) return fail(lineNumber, "too many lines");
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > kMaxLineLength) return fail(lineNumber, "the line is too long");
        if (raw.find('\0') != std::string::npos) return fail(lineNumber, "the line holds a NUL character");
        std::string error;
        std::optional<BuildStep> step = readLine(raw, lineNumber, error);
        if (!error.empty()) return fail(lineNumber, error);
        if (!step) continue;
        if (step->action == BuildStep::Action::Build && !built.insert(step->name).second)
            return fail(lineNumber, "the tower \"" + step->name + "\" is built twice");
        script.steps.push_back(*step);
    }
    // Every command names a tower some line builds.
    for (const BuildStep& s : script.steps)
        if (s.action != BuildStep::Action::Build && !built.count(s.name))
            return fail(s.line, "no line builds a tower named \"" + s.name + "\"");
    out.script = std::move(script);
    return out;
}

BuildScriptParse loadBuildScript(const std::string& path) {
    auto cannotRead = [&](const std::string& why) {
        BuildScriptParse out;
        out.error = "cannot read the build script \"" + path + "\"" + why;
        return out;
    };
    // A folder opens as well and reads as nothing (a battle without towers),
    // a device may never end and a named pipe may never even open: only a
    // plain file is a script, and nothing else is opened.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return cannotRead(": it is not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file) return cannotRead("");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return cannotRead("");
    BuildScriptParse out = parseBuildScript(text.str());
    if (!out.error.empty()) out.error = "build script \"" + path + "\", " + out.error;
    return out;
}

// ---------------------------------------------------------------------------
// Playing a script.

namespace {

// On the engine object: runs the due steps after each controller tick (it
// is made after the controller, so it ticks after it) and counts kills from
// the messages a removed unit sends.
class ScriptTicker : public eng::Component {
public:
    BuildScriptPlayer* player = nullptr;
    std::map<int, int> kills;
    bool arriving = false;

    void onFixedStep() override {
        if (player) player->runDue();
    }
    // A unit that reached the end of its road says so before it frees its
    // slot (a heal, from an advert or a scene action, is no arrival).
    void SubHealth(int damage) { arriving = damage > 0; }
    void clearUnitEnemyArray(eng::Ref<UnitEnemy> unit) {
        if (!arriving && unit) kills[unit->typeSourceUnit] += 1;
        arriving = false;
    }
    ENG_MESSAGES(ENG_ON(ScriptTicker, SubHealth), ENG_ON(ScriptTicker, clearUnitEnemyArray))
};

}  // namespace

struct BuildScriptPlayer::State {
    std::map<std::string, eng::Ref<Tower>> towers;
    eng::Ref<ScriptTicker> ticker;
    // The steps that build each name: a waiting command asks after them
    // every tick, and a long script must not ask through all its lines.
    std::map<std::string, std::vector<std::size_t>> builds;
    // For each step, its name's entries in the two (an entry of the towers
    // stays empty until its tower is built; map entries stay where they
    // are), so the check each tick looks no name up.
    std::vector<const eng::Ref<Tower>*> towerOf;
    std::vector<const std::vector<std::size_t>*> buildsOf;
};

BuildScriptPlayer::BuildScriptPlayer(gameEngine& engine, BuildScript script, LineHandler onLine)
    : engine_(engine), script_(std::move(script)), onLine_(std::move(onLine)), state_(new State) {
    done_.assign(script_.steps.size(), false);
    reasons_.assign(script_.steps.size(), {});
    start();
}

namespace {
// The towers a saved battle keeps, in the order it writes them.
std::vector<Tower*> savedTowers(gameEngine& engine) {
    std::vector<Tower*> out;
    for (eng::Node* n : engine.runtime().findAllByTag("Tower")) {
        Tower* t = n->getComponent<Tower>();
        if (t && t->isEnable && !t->isDelete && !t->isRemove) out.push_back(t);
    }
    return out;
}
}  // namespace

BuildScriptPlayer::BuildScriptPlayer(gameEngine& engine, BuildScript script, LineHandler onLine,
                                     const Progress& from)
    : engine_(engine), script_(std::move(script)), onLine_(std::move(onLine)), state_(new State) {
    done_ = from.done;
    done_.resize(script_.steps.size(), false);
    reasons_.assign(script_.steps.size(), {});
    const std::vector<Tower*> towers = savedTowers(engine_);
    for (std::size_t i = 0; i < towers.size() && i < from.towerNames.size(); ++i)
        if (!from.towerNames[i].empty()) state_->towers[from.towerNames[i]] = towers[i];
    start();
}

void BuildScriptPlayer::placeTicker(eng::Node& engineObject) {
    if (!engineObject.getComponent<ScriptTicker>()) engineObject.addComponent<ScriptTicker>();
}

void BuildScriptPlayer::start() {
    for (std::size_t i = 0; i < script_.steps.size(); ++i)
        if (!done_[i]) open_.push_back(i);
    for (std::size_t i = 0; i < script_.steps.size(); ++i)
        if (script_.steps[i].action == BuildStep::Action::Build) state_->builds[script_.steps[i].name].push_back(i);
    for (const BuildStep& step : script_.steps) {
        state_->towerOf.push_back(&state_->towers[step.name]);
        state_->buildsOf.push_back(&state_->builds[step.name]);
    }
    // A ticker placed before the battle's start-up, and not yet played by
    // anyone, is this player's.
    ScriptTicker* placed = engine_.node().getComponent<ScriptTicker>();
    ScriptTicker& ticker = placed && !placed->player ? *placed : engine_.node().addComponent<ScriptTicker>();
    ticker.player = this;
    state_->ticker = ticker;
    runDue();
}

BuildScriptPlayer::Progress BuildScriptPlayer::progress() const {
    Progress p;
    p.done = done_;
    for (Tower* t : savedTowers(engine_)) {
        std::string name;
        for (const auto& [n, ref] : state_->towers)
            if (ref.get() == t) name = n;
        p.towerNames.push_back(name);
    }
    return p;
}

BuildScriptPlayer::~BuildScriptPlayer() {
    if (ScriptTicker* ticker = state_->ticker.get()) ticker->player = nullptr;
    delete state_;
}

const std::map<int, int>& BuildScriptPlayer::killsByTower() const {
    static const std::map<int, int> none;
    const ScriptTicker* ticker = state_->ticker.get();
    return ticker ? ticker->kills : none;
}

bool BuildScriptPlayer::due(std::size_t index) const {
    const BuildStep& s = script_.steps[index];
    const bool waits = s.when == BuildStep::When::Then || s.when == BuildStep::When::From;
    const BuildStep::When when = waits ? s.after : s.when;
    const bool timeHasCome = when == BuildStep::When::Tick ? engine_.gameGlobalTime >= s.at : engine_.CurrentWave >= s.at;
    if (!timeHasCome) return false;
    return s.when != BuildStep::When::Then || index == 0 || done_[index - 1];
}

BuildScriptPlayer::Wait BuildScriptPlayer::waitOf(const BuildStep& s, bool battleState) const {
    // Commands go through the tower panel, which takes none at the level's
    // end or while the settings are open.
    if (battleState && (engine_.isEndLevel || engine_.isOptions)) return {Wait::NoCommands};
    if (s.action == BuildStep::Action::Build) {
        // A type the map locks is refused at once: no money mends that.
        const LevelData* level = engine_.levelData.get();
        const auto type = static_cast<std::size_t>(s.towerType - Tower::TOWER_MACHINE_GUN);
        if (level && type < level->IsTowers.size() && level->IsTowers[type] == -1) return {};
        const int price = gameEngine::priceOf(s.towerType);
        if (engine_.MoneyCount < price) return {Wait::Money, price};
        return {};
    }
    const auto index = static_cast<std::size_t>(&s - script_.steps.data());
    const Tower* tower = state_->towerOf[index]->get();
    // A tower not (yet) standing: a build of it may still be waiting.
    if (!tower || tower->isRemove || tower->node().destroyRequested()) {
        for (std::size_t i : *state_->buildsOf[index])
            if (!done_[i]) return {Wait::NotBuilt};
        return {};
    }
    const bool busy = tower->isUpgrade != Tower::UPGRADE_STATUS_FREE;
    switch (s.action) {
        case BuildStep::Action::Upgrade:
            if (tower->UpgradeStage >= tower->MaxUpgradeValue) return {};
            if (busy) return {Wait::Busy};
            if (tower->isEnableAbility) return {Wait::BoostRunning};
            if (engine_.MoneyCount < tower->PriceUpgrade) return {Wait::Money, tower->PriceUpgrade};
            return {};
        case BuildStep::Action::Boost:
            if (tower->isEnableAbility) return {Wait::BoostRunning};
            if (busy) return {Wait::Busy};
            if (tower->counterAbilityProgress != 0) return {Wait::BoostCharging};
            return {};
        case BuildStep::Action::Sell:
            if (busy) return {Wait::Busy};
            return {};
        case BuildStep::Action::Target:
        case BuildStep::Action::Build: return {};
    }
    return {};
}

std::string BuildScriptPlayer::describe(const BuildStep& s, Wait w) {
    switch (w.kind) {
        case Wait::None: return {};
        case Wait::NoCommands: return "the battle takes no commands now";
        case Wait::Money: return std::to_string(w.price) + "$ needed";
        case Wait::NotBuilt: return s.name + " is not built yet";
        case Wait::Busy: return s.name + " is being built or upgraded";
        case Wait::BoostRunning: return s.name + "'s boost is running";
        case Wait::BoostCharging: return s.name + "'s boost is charging";
    }
    return {};
}

std::string BuildScriptPlayer::blocker(const BuildStep& s, bool battleState) const {
    return describe(s, waitOf(s, battleState));
}

void BuildScriptPlayer::runDue() {
    const bool takesCommands = !engine_.isEndLevel && !engine_.isOptions;
    // In script order, as if every line were looked at; the lines run go.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < open_.size(); ++k) {
        const std::size_t i = open_[k];
        if (!done_[i] && due(i)) {
            const BuildStep& s = script_.steps[i];
            const bool waits = s.when == BuildStep::When::Then || s.when == BuildStep::When::From;
            const Wait why = waits ? waitOf(s, true) : Wait{};
            if (why.kind != Wait::None) {
                // Kept for the end: a lost battle clears the map of towers,
                // a won one pays its bonus, and neither is what it waited for.
                if (takesCommands) reasons_[i] = why;
            } else {
                done_[i] = true;
                run(s);
            }
        }
        if (!done_[i]) open_[kept++] = i;
    }
    open_.resize(kept);
}

namespace {
bool waitingLine(const BuildStep& s) { return s.when == BuildStep::When::Then || s.when == BuildStep::When::From; }
std::string notReached(BuildStep::When when, int at) {
    return (when == BuildStep::When::Wave ? "wave " : "tick ") + std::to_string(at) + " not reached";
}
}  // namespace

std::vector<std::string> BuildScriptPlayer::waiting() const {
    std::vector<std::string> out;
    const auto& steps = script_.steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const BuildStep& s = steps[i];
        if (done_[i]) continue;
        std::string why;
        if (due(i)) {
            // A boost waits for its charge most of the time: that says nothing.
            if (!waitingLine(s) || s.action == BuildStep::Action::Boost) continue;
            // What it waited for while the battle went on, or else what it
            // waits for now.
            why = describe(s, reasons_[i]);
            if (why.empty()) why = blocker(s, false);
            if (why.empty()) why = blocker(s, true);
        } else {
            // Once the battle has ended, a line whose wave or tick never
            // came says so, or the plan would look played to its end. A
            // "then" line behind a line not run is that one's to name.
            if (!engine_.isEndLevel || (s.when == BuildStep::When::Then && i > 0 && !done_[i - 1])) continue;
            why = notReached(waitingLine(s) ? s.after : s.when, s.at);
        }
        static const char* const kVerbs[] = {"build", "upgrade", "boost", "target", "sell"};
        out.push_back("line " + std::to_string(s.line) + ", " + kVerbs[static_cast<int>(s.action)] + " " + s.name +
                      (why.empty() ? std::string() : ": " + why));
    }
    return out;
}

std::string BuildScriptPlayer::stamp() const {
    return "tick " + std::to_string(engine_.gameGlobalTime) + " (wave " + std::to_string(engine_.CurrentWave) + "): ";
}

void BuildScriptPlayer::say(const std::string& line) {
    lines_.push_back(line);
    if (onLine_) onLine_(line);
}

void BuildScriptPlayer::run(const BuildStep& s) {
    if (s.action == BuildStep::Action::Build) {
        // The tower built last stays selected and opens the tower panel
        // when its construction ends; the panel would cover the right of
        // the map, so the player taps the map to close it first.
        tapMap();
        scrollToward(s.point);
        const towerbuild::Outcome o = towerbuild::buildAt(engine_, s.towerType, s.point);
        const std::string what = std::string(towerWord(s.towerType)) + " " + s.name + " at " + fmtPoint(s.point);
        if (o.verdict == towerbuild::Verdict::Accepted) {
            state_->towers[s.name] = o.tower;
            say(stamp() + "built " + what + " for " + std::to_string(o.price) + "$, money " +
                std::to_string(engine_.MoneyCount));
        } else {
            say(stamp() + "refused to build " + what + ": " + towerbuild::describe(o.verdict));
        }
        return;
    }

    static const char* const kVerbs[] = {"build", "upgrade", "boost", "target", "sell"};
    const std::string verb = kVerbs[static_cast<int>(s.action)];
    Tower* tower = nullptr;
    if (auto it = state_->towers.find(s.name); it != state_->towers.end()) tower = it->second.get();
    if (!tower || tower->isRemove || tower->node().destroyRequested()) {
        say(stamp() + "refused to " + verb + " " + s.name + ": it is not standing");
        return;
    }
    // The player taps the turret (the panel opens), presses the panel's
    // button if it is enabled, and taps the map.
    engine_.selectedTower = nullptr;
    engine_.selectedTowerHandler(tower->myTransform);
    if (engine_.selectedTower.get() != tower) {
        say(stamp() + "refused to " + verb + " " + s.name + ": the battle takes no commands now");
        return;
    }
    std::string refusal;
    const bool busy = tower->isUpgrade != Tower::UPGRADE_STATUS_FREE;
    switch (s.action) {
        case BuildStep::Action::Upgrade:
            if (tower->UpgradeStage >= tower->MaxUpgradeValue) refusal = "it is at its last stage";
            else if (busy) refusal = "it is being built or upgraded";
            else if (tower->isEnableAbility) refusal = "its boost is running";
            else if (engine_.MoneyCount < tower->PriceUpgrade)
                refusal = "not enough money (" + std::to_string(tower->PriceUpgrade) + "$ needed)";
            if (refusal.empty()) {
                const int price = tower->PriceUpgrade;
                engine_.ButtonClick_Upgrade();
                say(stamp() + "started upgrading " + s.name + " to stage " + std::to_string(tower->UpgradeStage + 1) +
                    " for " + std::to_string(price) + "$, money " + std::to_string(engine_.MoneyCount));
            }
            break;
        case BuildStep::Action::Boost:
            if (tower->isEnableAbility) refusal = "its boost is running";
            else if (busy) refusal = "it is being built or upgraded";
            else if (tower->counterAbilityProgress != 0) refusal = "its boost is not charged";
            if (refusal.empty()) {
                engine_.ButtonClick_Activate();
                say(stamp() + "boosted " + s.name);
            }
            break;
        case BuildStep::Action::Target: {
            if (s.targetMode == Tower::TYPE_SEARCH_TARGET_DISTANCE) engine_.ButtonClick_Nearest();
            else if (s.targetMode == Tower::TYPE_SEARCH_TARGET_STRONG) engine_.ButtonClick_Strong();
            else engine_.ButtonClick_Weak();
            static const char* const kModes[] = {"", "the nearest", "the strongest", "the weakest"};
            say(stamp() + s.name + " now targets " + kModes[s.targetMode] + " unit");
            break;
        }
        case BuildStep::Action::Sell:
            if (busy) refusal = "it is being built or upgraded";
            if (refusal.empty()) {
                const int refund = Tower::saleRefund(tower->Price);
                engine_.ButtonClick_Sale();
                say(stamp() + "sold " + s.name + " for " + std::to_string(refund) + "$, money " +
                    std::to_string(engine_.MoneyCount));
            }
            break;
        case BuildStep::Action::Build: break;
    }
    if (!refusal.empty()) say(stamp() + "refused to " + verb + " " + s.name + ": " + refusal);
    tapMap();
}

void BuildScriptPlayer::scrollToward(eng::Vec2 mapPoint) {
    // A point under the HUD (the build bar along the bottom, the buttons in
    // the corners) is brought out from under it as the player would: the
    // map is scrolled to put the point as near the middle of the view as
    // the scroll's limits allow. A point already in the clear keeps the view.
    const eng::Camera* camera = engine_.cameraMain.get();
    eng::Node* cameraObject = engine_.cameraTransform.get();
    if (!camera || !cameraObject) return;
    const eng::Vec3 world{mapPoint.x / engine_.scalePoints, mapPoint.y / engine_.scalePoints, -4.0f};
    if (!towerbuild::underHud(engine_, camera->worldToScreenPoint(world).xy())) return;
    const eng::Vec3 at = cameraObject->position();
    cameraObject->setPosition(
        mapview::ClampCameraToMap({world.x, world.y, at.z}, camera->orthographicSize(), camera->aspect()));
}

void BuildScriptPlayer::tapMap() {
    // A tap on the map closes the panel and drops the selection.
    if (engine_.selectedTower) {
        engine_.rightPanelHide();
        engine_.selectedTower = nullptr;
    }
}

}  // namespace content::battle
