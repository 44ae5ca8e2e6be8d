#!/usr/bin/env bash
# The whole frame of the driving level (simulation and rendering) at quality 1 (or QUALITY) in a 1280×720
# window without a display (SDL's offscreen driver on Mesa), with the autopilot driving: the
# median and the 95th and 99th percentiles of each level, heaviest last.
#   [QUALITY=0|1|2] bench/level_frame.sh [path/to/busline] [seconds per level] [mode level ...]
# Defaults: build/release/app/busline, 30 s, the nine levels of today.
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/busline}"
seconds="${2:-30}"
shift $(( $# > 2 ? 2 : $# ))
levels=("$@")
[[ ${#levels[@]} -gt 0 ]] || levels=(green 1 green 2 green 3 snow 1 snow 2 snow 3 city 1 city 2 city 3)
[[ -x "$game" ]] || { echo "no game at $game (scripts/play builds it, or cmake --build build/release --target busline)" >&2; exit 2; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

printf '%-10s %8s %8s %8s   (whole frame, ms)\n' level median p95 p99
for ((i = 0; i < ${#levels[@]}; i += 2)); do
  mode="${levels[i]}" level="${levels[i + 1]}"
  rm -rf "$data/run"
  line=$(SDL_VIDEODRIVER=offscreen "$game" --autoplay "$mode" "$level" --quality "${QUALITY:-1}" --seconds "$seconds" --stats \
           --data-dir "$data/run" 2>/dev/null | grep 'whole frame' || true)
  # "  whole frame            median   10.08   p95   13.64   p99   14.93"
  read -r _ _ _ median _ p95 _ p99 <<<"$line"
  printf '%-10s %8s %8s %8s\n' "$mode $level" "${median:-?}" "${p95:-?}" "${p99:-?}"
done
