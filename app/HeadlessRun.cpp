/*
 * Parses a press script into a list of presses, then runs the game frame by frame while feeding
 * those presses to its mouse input. The loop in runHeadless calls beforeFrame, steps the driver
 * and calls afterFrame, in that order, because the player sets input before a step and counts the
 * frame after it. A press spans two frames and leaves the queue only once its release frame has
 * run. Failures travel as text: parsing fills the caller's error, while a failed press latches the
 * player's own error, which ends the loop and becomes the result's error.
 */
#include "app/HeadlessRun.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/application.h"
#include "platform/camera.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace app {

namespace {

// The carriage return is in the set so that files with CRLF line ends parse the same. For " a
// b\r", first is 1 and last is 3, so three characters remain and the inner space is kept.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::optional<PressScript> parsePressScript(std::string_view text, std::string& error) {
    PressScript script;
    // An editor may save the script with a byte-order mark: it is no part of the first scene's name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line an editor shows.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;

        std::vector<std::string_view> fields;
        std::string_view rest = line;
        for (;;) {
            const auto comma = rest.find(',');
            // The fields are views into the caller's text and are copied only when a press is
            // stored. A trailing comma yields one more, empty field, so "a, b, 3," has four and is
            // refused.
            fields.push_back(trim(rest.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        auto fail = [&](const std::string& why) {
            error = "press script line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        if (fields.size() != 3) return fail("expected \"scene, object, frame\"");
        if (fields[0].empty() || fields[1].empty()) return fail("the scene and the object need names");
        int frame = 0;
        const auto [ptr, ec] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), frame);
        // The pointer check refuses leftovers such as "12x". An empty field or a number too large
        // for an int sets ec.
        if (ec != std::errc() || ptr != fields[2].data() + fields[2].size() || frame < 1)
            return fail("the frame must be a whole number from 1 up");
        script.presses.push_back({std::string(fields[0]), std::string(fields[1]), frame, lineNo});
    }
    return script;
}

std::optional<PressScript> loadPressScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the press script " + file.string();
        return std::nullopt;
    }
    // A folder or a device opens as well, and reads as nothing (or never
    // ends): only a plain file is a script.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read the press script " + file.string() + ": it is not a file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // An empty file sets the fail state on the string stream, not on the input, so it passes as a
    // script without presses.
    if (in.bad()) {
        error = "cannot read the press script " + file.string();
        return std::nullopt;
    }
    return parsePressScript(text.str(), error);
}

PressPlayer::PressPlayer(eng::Runtime& rt, PressScript script) : rt_(rt), script_(std::move(script)) {}

const ScriptedPress* PressPlayer::waitingFor() const {
    // The pointer leads into script_, so it is valid only as long as the player lives.
    return next_ < script_.presses.size() ? &script_.presses[next_] : nullptr;
}

bool PressPlayer::pointOf(const ScriptedPress& press, eng::Vec2& point) {
    auto fail = [&](const std::string& why) {
        error_ = "press script line " + std::to_string(press.line) + " (" + press.scene + ", " + press.object + ", " +
                 std::to_string(press.frame) + "): " + why;
        return false;
    };
    eng::Node* target = rt_.findByName(press.object);
    if (!target) return fail("no active object of that name");
    const eng::Camera* camera = target->getComponentInParent<eng::Camera>();
    // A camera found from the target itself wins over the main one.
    if (!camera) camera = eng::Camera::main(rt_);
    if (!camera) return fail("no camera sees it");
    eng::Vec3 world = target->position();
    // With a box collider the press aims at the box's centre, which may lie away from the object's
    // own position.
    if (const auto* collider = target->getComponent<eng::BoxCollider>()) world = target->transformPoint(collider->center());
    const eng::Vec3 screen = camera->worldToScreenPoint(world);
    const auto& app = rt_.service<eng::Application>();
    // Written as a negated range so that a NaN coordinate is refused too. The far edges are
    // excluded: at width 800, x may be 0 but not 800.
    if (!(screen.x >= 0.0f && screen.x < static_cast<float>(app.screenWidth()) && screen.y >= 0.0f &&
          screen.y < static_cast<float>(app.screenHeight())))
        return fail("it is off the screen");
    point = screen.xy();
    return true;
}

void PressPlayer::beforeFrame() {
    if (failed()) return;
    // Runs before the phase switch, so frames are counted from the scene's start even while a
    // button is being released. A frame that changes the scene still counts for the old one; the
    // next is frame 1 of the new.
    if (rt_.activeSceneName() != scene_) {
        scene_ = rt_.activeSceneName();
        sceneFrames_ = 0;
    }
    auto& input = rt_.service<eng::Input>();
    switch (phase_) {
    case Phase::Down:
        // The release ignores the scene, so a press that switched scenes still lets go of the
        // button.
        input.releaseMouse(0);
        phase_ = Phase::Up;
        return;
    case Phase::Up:
        return;
    case Phase::Idle:
        break;
    }
    const ScriptedPress* press = waitingFor();
    // The frame is the earliest one, not an exact match. For frame 3 the press waits while
    // sceneFrames_ is 0 or 1 and goes down at 2. A following press for frame 4 goes down in frame
    // 5, as frame 4 holds the release.
    if (!press || press->scene != scene_ || sceneFrames_ + 1 < press->frame) return;
    eng::Vec2 point;
    if (!pointOf(*press, point)) return;
    input.moveMouse(point);
    input.pressMouse(0);
    phase_ = Phase::Down;
}

void PressPlayer::afterFrame() {
    ++sceneFrames_;
    if (phase_ == Phase::Up) {
        phase_ = Phase::Idle;
        ++next_;
        ++made_;
    }
}

HeadlessResult runHeadless(eng::Runtime& rt, const HeadlessOptions& options,
                           const std::function<void(const SceneVisit&)>& onScene) {
    HeadlessResult result;
    eng::HeadlessDriver driver(rt, 60);
    std::optional<PressPlayer> player;
    if (options.script) player.emplace(rt, *options.script);

    auto visit = [&](std::int64_t frame) {
        result.scenes.push_back({frame, rt.activeSceneName()});
        if (onScene) onScene(result.scenes.back());
        if (!options.untilScene.empty() && rt.activeSceneName() == options.untilScene) result.reachedUntil = true;
    };
    // Reports the scene loaded beforehand; if it is already untilScene, no frame runs.
    visit(rt.time().frameCount());

    while (result.frames < options.maxFrames && !result.reachedUntil && !rt.quitRequested()) {
        if (player) player->beforeFrame();
        // Checked before the step, so the frame of a failed press is neither run nor counted.
        if (player && player->failed()) break;
        const std::string before = rt.activeSceneName();
        driver.step();
        ++result.frames;
        if (player) player->afterFrame();
        if (rt.activeSceneName() != before) visit(rt.time().frameCount());
    }

    result.quit = rt.quitRequested();
    if (player && player->failed()) {
        result.error = player->error();
    } else if (player && !player->finished()) {
        // Never null here: next_ advances only as the phase returns to idle, so an unfinished
        // player still has a current press. This case also applies when untilScene was reached
        // with presses left.
        const ScriptedPress* press = player->waitingFor();
        result.error = "press script line " + std::to_string(press->line) + " (" + press->scene + ", " +
                       press->object + ", " + std::to_string(press->frame) + ") was never reached; the game is in \"" +
                       rt.activeSceneName() + "\"";
    } else if (!options.untilScene.empty() && !result.reachedUntil) {
        result.error = "\"" + options.untilScene + "\" was never reached; the game is in \"" + rt.activeSceneName() + "\"";
    }
    return result;
}

}  // namespace app
