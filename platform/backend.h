#pragma once
// What a backend does.
//
// A backend is the way one kind of run reaches the outside world: the
// headless one (headless.h) for tests, the battle runner and replays; the
// desktop one for a window, a mouse and a sound device. Before the first
// object or scene it installs one service of every kind below with
// Runtime::setService; once the run has started a service cannot be
// replaced (the runtime refuses and logs it), so nothing registered with a
// service is ever lost to a replacement:
//
//   Input          input.h        fed with the device's events between frames
//   Drawing        drawing.h      draws each finished frame (render.h) in present()
//   Audio          audio.h        plays what sources start, stops what they stop
//   Application    application.h  screen size, opening web addresses
//   ScreenCapture  capture.h      the screen read back
//   Physics        physics.h      ray casts (the engine's own; backends install it as is)
//   Random         random.h       the seeded random source
//   Storage        storage.h      the data folder
//   Prefs          prefs.h        the preferences store in the data folder
//   Analytics      analytics.h    the local analytics log
//   Ads            ads.h          the advertising client
//   GameServices   gameservices.h the game-services client
//
// Services begin and end each frame in the order they were installed;
// install Input first, so answers delivered as the frame begins see the
// frame's input snapshot. The backend then drives frames: a virtual clock
// (HeadlessDriver) or the machine's (RealTimeDriver, realtime.h).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace eng {

// The services every backend keeps on the machine alike, after its own
// input, drawing, sound, application and capture: ray casts, the random
// source, the data folder, and the preferences store, analytics log,
// advertising and game-services clients in it.
struct LocalServiceOptions {
    std::filesystem::path dataDir;  // empty: from the environment (storage.h)
    std::uint64_t seed = 0;         // of the random source
    bool adsSupported = false;      // the advertising client answers (scripted)
};
void installLocalServices(Runtime& rt, const LocalServiceOptions& options);

// The kinds of the list above that `rt` has no service of, by name; empty
// once a backend has installed them all.
std::vector<std::string> missingServices(const Runtime& rt);

}  // namespace eng
