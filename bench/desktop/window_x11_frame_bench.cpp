// Frames of the game's window as a player's machine draws them: SDL's X11
// video driver on the display in DISPLAY (a virtual one will do: Xvfb), once
// for each renderer that opens there, in a window on the screen.
//   software   SDL's software renderer, framebuffer acceleration off: what
//              the window picks where OpenGL is emulated or missing
//   opengl     SDL's OpenGL renderer, when the display has OpenGL (its
//              GL_RENDERER is the benchmark's label): what the window picks
//              on a real graphics device
//
//   BM_X11FullLoadFrame/<renderer>     map 1's battle at full load at fast
//                                      speed (window_battles.h): a whole frame
//   BM_X11QuietBattleFrame/<renderer>  map 1's battle in its first wave, at
//                                      normal speed, nothing built: a whole frame
//
// Times are of the process's CPU, every thread of it (an emulated OpenGL
// draws on threads of its own), not of the display server. The counter
// core_at_60fps is the share of one core that frame costs at 60 frames a
// second. Each repetition opens its window afresh and plays the same battle.
// Without an X display it says so and measures nothing.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/desktop/window_battles.h"
#include "platform/desktop/renderer_choice.h"

namespace {

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The environment that makes the window open `renderer` the way the game
// would: the software one with framebuffer acceleration off.
void useRenderer(const std::string& renderer) {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
    if (renderer == "software")
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    else
        ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

template <class Battle>
void frames(benchmark::State& state, const std::string& renderer, const std::string& label) {
    useRenderer(renderer);
    Battle battle(false);
    if (battle.desktop->window().rendererName() != renderer) {
        state.SkipWithError(("the window opened " + battle.desktop->window().rendererName()).c_str());
        return;
    }
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) battle.desktop->frame(16667);
    const double perFrame = (processCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["core_at_60fps"] = perFrame * 60.0;
    state.SetLabel(label);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("window_x11_frame_bench: no X display (DISPLAY is not set): nothing measured\n");
        return 0;
    }
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("window_x11_frame_bench: the X display %s does not open (%s): nothing measured\n", display,
                    SDL_GetError());
        std::fflush(stdout);
        SDL_Quit();
        return 0;
    }
    // SDL's video stays open for the whole run, each window opening on it:
    // an X server resets when its last client leaves, and a window opened
    // in that moment finds no display (Xvfb, now and then).
    const std::optional<std::string> gl = eng::desktop::probeOpenGlRenderer();

    std::vector<std::string> renderers = {"software"};
    if (gl) renderers.push_back("opengl");
    for (const std::string& r : renderers) {
        const std::string label = r == "opengl" ? "GL_RENDERER " + *gl : "framebuffer acceleration off";
        benchmark::RegisterBenchmark(("BM_X11FullLoadFrame/" + r).c_str(),
                                     [r, label](benchmark::State& s) { frames<bench::WindowFullLoad>(s, r, label); })
            ->MeasureProcessCPUTime()
            ->Iterations(300)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_X11QuietBattleFrame/" + r).c_str(),
                                     [r, label](benchmark::State& s) { frames<bench::WindowQuietBattle>(s, r, label); })
            ->MeasureProcessCPUTime()
            ->Iterations(600)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
