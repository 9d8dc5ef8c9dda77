#!/usr/bin/env bash
# The crash tests at full count: the saving game killed with SIGKILL at
# random moments while it saves the player data, then a running battle,
# KILLS times each (1,000 by default), under the test build's sanitizers.
#
#   bash scripts/crash_test.sh [KILLS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset test >/dev/null
cmake --build --preset test -j"${BUILD_JOBS:-6}" --target app_tests td_save_loop
TD_CRASH_KILLS="${1:-1000}" TD_CRASH_SEED="${2:-1}" \
  ./build/test/tests/app/app_tests --gtest_filter='KilledWhileSaving.*'
