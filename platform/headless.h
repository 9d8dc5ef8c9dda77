#pragma once
// The headless backend: every service without a window or a sound device,
// for tests, the battle runner and replays.
//
//   eng::HeadlessRuntime rt;                 // a runtime with the backend installed
//   eng::HeadlessDriver driver(rt, 60);      // a virtual clock of 60 frames a second
//   driver.step();
//   rt.headless().audio().plays();           // what was heard
//   rt.headless().drawing().lastFrame();     // what the cameras saw last frame
//
// The clock is virtual (each frame advances by a set frame time), the random
// source starts from a fixed seed, input is fed by the caller (input.h),
// advertising and game-services answers are scripted by the caller, and the
// data folder is the one the options name (else the one the environment
// names, storage.h). The files in it are opened only when first used.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/gameservices.h"
#include "platform/headless_services.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/storage.h"

namespace eng {

struct HeadlessOptions {
    std::filesystem::path dataDir;               // empty: from the environment
    std::uint64_t seed = Random::kDefaultSeed;   // of the random source
    int screenWidth = 1024;
    int screenHeight = 768;
    bool gatherFrames = true;                    // the render step lists what the cameras see
    bool adsSupported = false;                   // the advertising client answers (scripted)
    std::size_t maxRecordedPlays = HeadlessAudio::kDefaultCapacity;
    std::size_t logCapacity = 10000;             // entries the log keeps (log.h)
};

// Installs the services and gives the headless ones back by their own type.
// It is itself installed as a service, so any code holding the runtime finds
// it: rt.service<eng::HeadlessBackend>().
class HeadlessBackend : public Service {
public:
    // Every service, in the order they begin each frame: input first (its
    // snapshot), then drawing, sound, the device, the stores and the clients.
    static HeadlessBackend& install(Runtime& rt, const HeadlessOptions& options = {});

    Runtime& runtime() const { return rt_; }
    // The installed services of each kind; a test may have replaced one
    // before the run started, so these look them up each time.
    HeadlessAudio& audio() const;
    HeadlessDrawing& drawing() const;
    HeadlessApplication& application() const;
    HeadlessScreenCapture& capture() const;
    Input& input() const { return rt_.service<Input>(); }

    explicit HeadlessBackend(Runtime& rt) : rt_(rt) {}

private:
    template <class H, class S>
    H& headless() const;
    Runtime& rt_;
};

// A runtime with the headless backend installed.
class HeadlessRuntime : public Runtime {
public:
    explicit HeadlessRuntime(const HeadlessOptions& options = {}) : backend_(&HeadlessBackend::install(*this, options)) {}
    HeadlessBackend& headless() const { return *backend_; }

private:
    HeadlessBackend* backend_;
};

// The headless frame driver: a virtual clock that advances by a fixed frame
// time per frame.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Runtime& rt, int framesPerSecond = 60) : rt_(rt) { setFrameRate(framesPerSecond); }

    // Frame time in whole microseconds (at least 1).
    void setFrameMicros(std::int64_t micros) { frameMicros_ = micros < 1 ? 1 : micros; }
    void setFrameRate(int fps) { setFrameMicros(fps > 0 ? (1000000 + fps / 2) / fps : 16667); }
    std::int64_t frameMicros() const { return frameMicros_; }

    void step() { rt_.frame(frameMicros_); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    // Steps frames until `done` holds (tested before each frame); false when
    // it still does not hold after maxFrames.
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Runs frames until `seconds` of real time have passed; a span the clock
    // cannot count (infinite) is refused and logged.
    void runFor(float seconds) {
        const std::int64_t span = secondsToMicros(seconds);
        if (span == kNeverMicros) {
            rt_.log().error("HeadlessDriver::runFor: " + std::to_string(seconds) + " s would never end");
            return;
        }
        // The clock stops at its last value, so the end does not lie beyond it.
        const std::int64_t end = std::min(addMicros(rt_.time().realMicros(), span), kLastClockMicros);
        while (rt_.time().realMicros() < end) step();
    }
    void fixedStepOnly() { rt_.fixedStepOnly(); }
    void frameWithoutFixedSteps() { rt_.frameWithoutFixedSteps(frameMicros_); }

    Runtime& runtime() { return rt_; }

private:
    Runtime& rt_;
    std::int64_t frameMicros_ = 16667;
};

}  // namespace eng
