#!/usr/bin/env bash
# How much faster than real time a whole level runs headless with the autopilot driving: game
# seconds from the start to the outcome over wall seconds of the whole run (start-up included),
# best of RUNS (default 3) runs per level.
#   [RUNS=n] bench/headless_speed.sh [path/to/busline] [mode level ...]
# Defaults: build/release/app/busline and the last level of each mode (the heaviest).
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/busline}"
shift $(( $# > 0 ? 1 : 0 ))
levels=("$@")
[[ ${#levels[@]} -gt 0 ]] || levels=(green 15 snow 15 city 15)
[[ -x "$game" ]] || { echo "no game at $game (cmake --build build/release --target busline)" >&2; exit 2; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

printf '%-10s %10s %10s %10s\n' level 'game s' 'wall s' 'x real'
for ((i = 0; i < ${#levels[@]}; i += 2)); do
  mode="${levels[i]}" level="${levels[i + 1]}"
  best=""
  for ((run = 0; run < ${RUNS:-3}; run++)); do
    rm -rf "$data/run"
    start=$(date +%s.%N)
    # "autoplay: 254.60 s: outcome: completed"
    game_s=$("$game" --headless --autoplay "$mode" "$level" --ads off --data-dir "$data/run" 2>&1 >/dev/null |
             sed -n 's/^autoplay: \([0-9.]*\) s: outcome: .*/\1/p')
    end=$(date +%s.%N)
    [[ -n "$game_s" ]] || { echo "$mode $level: no outcome" >&2; exit 1; }
    wall=$(echo "$end - $start" | bc -l)
    if [[ -z "$best" ]] || (( $(echo "$wall < $best" | bc -l) )); then best=$wall; fi
  done
  printf '%-10s %10.2f %10.2f %10.1f\n' "$mode $level" "$game_s" "$best" "$(echo "$game_s / $best" | bc -l)"
done
