#pragma once
// Running the game headless, optionally driven by a script of presses.
//
// A press script is a text file with one press per line:
//
//     scene, object, frame
//
// meaning: when `scene` is the active scene and its `frame`-th frame comes
// (its first frame is 1), press the active object named `object` with the
// mouse (the button goes down in that frame and up in the next), at the
// object's place on the screen as its camera sees it. Presses run in the
// order written; each one waits for its scene. Blank lines and lines
// starting with '#' are skipped; spaces around the fields are ignored, so
// names may contain spaces but not commas. A press whose object is missing
// or off the screen stops the run with an error naming its line.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace app {

struct ScriptedPress {
    std::string scene;
    std::string object;
    int frame = 1;
    int line = 0;
};

struct PressScript {
    std::vector<ScriptedPress> presses;
};

// Null, with `error` naming the line, for a script that does not parse.
std::optional<PressScript> parsePressScript(std::string_view text, std::string& error);
std::optional<PressScript> loadPressScript(const std::filesystem::path& file, std::string& error);

// Feeds a script's presses to a running game, one frame at a time.
class PressPlayer {
public:
    PressPlayer(eng::Runtime& rt, PressScript script);

    // Around every frame.
    void beforeFrame();
    void afterFrame();

    bool finished() const { return next_ >= script_.presses.size() && phase_ == Phase::Idle; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t pressesMade() const { return made_; }
    // The press the script waits for, or null when none is left.
    const ScriptedPress* waitingFor() const;

private:
    enum class Phase { Idle, Down, Up };
    bool pointOf(const ScriptedPress& press, eng::Vec2& point);

    eng::Runtime& rt_;
    PressScript script_;
    std::size_t next_ = 0;
    std::size_t made_ = 0;
    Phase phase_ = Phase::Idle;
    std::string scene_;
    std::int64_t sceneFrames_ = 0;  // frames run in the active scene so far
    std::string error_;
};

struct HeadlessOptions {
    std::optional<PressScript> script;
    std::int64_t maxFrames = 3600;  // a minute at 60 frames a second
    std::string untilScene;         // stop once this scene is active ("" runs on)
};

struct SceneVisit {
    std::int64_t frame = 0;  // the frame at whose end the scene became active (0: before the first)
    std::string scene;
};

struct HeadlessResult {
    std::int64_t frames = 0;
    std::vector<SceneVisit> scenes;
    bool quit = false;          // the game asked to quit
    bool reachedUntil = false;  // untilScene became active
    std::string error;          // empty when all went as scripted
};

// Runs frames at 60 a second on the virtual clock until the game quits,
// `untilScene` is active, a press fails or maxFrames have run. The content
// is registered and the first scene loaded beforehand. `onScene` hears
// each scene as it becomes active.
HeadlessResult runHeadless(eng::Runtime& rt, const HeadlessOptions& options,
                           const std::function<void(const SceneVisit&)>& onScene = {});

}  // namespace app
