#pragma once
// Desktop tests run without a display: unless the environment names other
// drivers, SDL's dummy video driver (a window in memory, drawn by SDL's
// software renderer and read back like a real one; the off-screen driver
// does the same but loads the machine's EGL, which leaks under the
// sanitizers) and its dummy sound device (which plays into nothing but runs
// the mixer). Set before the first window opens.

#include <cstdlib>

namespace td_test {

inline void useHeadlessDisplay() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace td_test
