#!/usr/bin/env bash
# Sets up, builds and runs the game in its window. Without a display it says
# so and runs the game headless instead (td_game --headless); extra
# arguments go to td_game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target td_game -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "tower defence: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless instead." >&2
  echo "tower defence: on a machine without a screen, 'xvfb-run -a bash scripts/play.sh' runs the window on a virtual one." >&2
  exec ./build/default/app/td_game --headless "$@"
fi
exec ./build/default/app/td_game "$@"
