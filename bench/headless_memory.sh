#!/usr/bin/env bash
# Peak resident memory of a short and a long headless run with --stats: a long run must not
# grow. Prints both peaks (KB), the wall time of each run and the growth; exits 1 when the long
# run peaks more than 1 MB above the short one.
#   bench/headless_memory.sh [path/to/busline] [short seconds] [long seconds]
# Defaults: build/release/app/busline, 600 and 14400 (4 simulated hours, a few seconds of wall time).
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/busline}"
short="${2:-600}"
long="${3:-14400}"
limit_kb=1024

[[ -x "$game" ]] || { echo "no game at $game (scripts/play builds it, or cmake --build build/release --target busline)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package 'time')" >&2; exit 2; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# Prints "<peak KB> <wall seconds>" of one run in a fresh data folder.
peak() {
    local seconds="$1" report="$data/time.$1"
    /usr/bin/time -f "%M %e" -o "$report" "$game" --headless --stats --seconds "$seconds" \
        --data-dir "$data/run.$seconds" >/dev/null 2>&1
    cat "$report"
}

read -r short_kb short_wall < <(peak "$short")
read -r long_kb long_wall < <(peak "$long")
growth=$((long_kb - short_kb))
echo "headless --stats --seconds $short: peak $short_kb KB ($short_wall s wall)"
echo "headless --stats --seconds $long: peak $long_kb KB ($long_wall s wall)"
echo "growth: $growth KB (limit $limit_kb KB)"
((growth <= limit_kb))
