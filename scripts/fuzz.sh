#!/usr/bin/env bash
# Builds the fuzz targets (clang, the `fuzz` preset) and runs each for a
# number of inputs or a time, whichever comes first, on a few cores.
#
#   bash scripts/fuzz.sh [TARGET...]
#   FUZZ_RUNS=10000000 FUZZ_SECONDS=3600 FUZZ_JOBS=4 bash scripts/fuzz.sh wave_string
#
# FUZZ_RUNS inputs in all (split over FUZZ_JOBS processes), FUZZ_SECONDS at
# most per target. Each target's corpus grows in build/fuzz/corpus/<target>
# (seeded from fuzz/corpus/<target>), its logs go to build/fuzz/runs/<target>,
# and a crash, a sanitizer report or a hang leaves its input there too
# (crash-*, timeout-*). The last line per target sums the inputs run.
# A target with a dictionary, fuzz/dict/<target>.dict (the integer limits
# and the values beside them, the float extremes, the format's own words),
# runs with it, so the mutations reach those values; the grid has no
# numbers in it and no dictionary.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

all=(saved_player_record saved_unit_record saved_tower_record user_data_string cloud_load
     wave_string grid_asset png_decode prefs_file build_script)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
runs=${FUZZ_RUNS:-10000000}
seconds=${FUZZ_SECONDS:-3600}
jobs=${FUZZ_JOBS:-4}

bash scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-6}"

status=0
for t in "${targets[@]}"; do
  exe="$PWD/build/fuzz/fuzz/fuzz_$t"
  out="$PWD/build/fuzz/runs/$t"
  corpus="$PWD/build/fuzz/corpus/$t"
  mkdir -p "$out" "$corpus"
  rm -f "$out"/fuzz-*.log
  max_len=4096
  [ "$t" = grid_asset ] && max_len=100000
  [ "$t" = prefs_file ] && max_len=65536
  dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-dict="$root/fuzz/dict/$t.dict")
  start=$(date +%s)
  # A hang is an input that takes more than 10 s.
  (cd "$out" && "$exe" -jobs="$jobs" -workers="$jobs" -runs=$((runs / jobs)) -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 "${dict[@]}" \
      "$corpus" "$root/fuzz/corpus/$t" >/dev/null 2>&1) || true
  took=$(( $(date +%s) - start ))
  done_runs=$(cat "$out"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: //p' | awk '{s+=$1} END {print s+0}')
  found=$(ls "$out" | grep -cE '^(crash|timeout|leak|oom)-' || true)
  if grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|fuzz check failed' "$out"/fuzz-*.log; then
    found=$((found > 0 ? found : 1))
  fi
  echo "$t: $done_runs inputs in $took s on $jobs processes, $found faults (logs: $out)"
  [ "$found" -eq 0 ] || status=1
  # A target that ran nothing (a dictionary it could not read, say) has
  # shown nothing either.
  if [ "$done_runs" -eq 0 ]; then
    echo "$t: no input ran (logs: $out)"
    status=1
  fi
done
exit $status
