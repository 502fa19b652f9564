#!/usr/bin/env bash
# The scaling curves: the stadium with its 12 props copied 1-16 times (12..192 props) and the
# drive scene with 0-64 scrapbots, scenes written by gen_scenes.py into a scratch folder. For
# each size, one headless run (no drawing) gives the median and 99th-percentile frame time and
# the heap allocations a frame; one run drawn offscreen at 540x960 with Mesa on LP_NUM_THREADS
# threads gives the draw calls and triangles a frame (median) and the frame rate (240 frames,
# load included, so each drawn run stays within a few seconds).
# Usage: bench/scale/run.sh BINARY
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
python3 "$here/gen_scenes.py" "$here/../../content" "$tmp/scenes"

# A store that starts the campaign scene in the stadium (arena 7), or an empty one.
store() {  # NAME ARENA
  rm -f "$tmp/$1.db"
  "$bin" --headless --scene "$tmp/scenes/drive_bots0.json" --frames 1 --prefs "$tmp/$1.db" >/dev/null 2>&1
  [ -z "${2:-}" ] || sqlite3 "$tmp/$1.db" \
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('currentArena', 'int', $2);"
}

row() {  # LABEL SCENE ARENA
  local label=$1 scene=$tmp/scenes/$2 arena=${3:-}
  store h "$arena"
  "$bin" --headless --scene "$scene" --frames 600 --seed 1 --prefs "$tmp/h.db" --profile \
    >"$tmp/profile" 2>/dev/null
  store d "$arena"
  local TIMEFORMAT="%R"
  { time "$bin" --headless --scene "$scene" --frames 240 --seed 1 --prefs "$tmp/d.db" --stats \
      --size 540x960 >"$tmp/stats" 2>/dev/null; } 2>"$tmp/time"
  local ms p99 allocs calls tris secs
  ms=$(sed -n 's/^frame time.*median \([0-9.]*\) ms.*/\1/p' "$tmp/profile")
  p99=$(sed -n 's/^frame time.*p99 \([0-9.]*\) ms.*/\1/p' "$tmp/profile")
  allocs=$(sed -n 's/^heap allocations per frame.*median \([0-9]*\),.*/\1/p' "$tmp/profile")
  calls=$(awk '/draw calls/ { print $3; exit }' "$tmp/stats")
  tris=$(awk '/^  triangles/ { print $2; exit }' "$tmp/stats")
  secs=$(cat "$tmp/time")
  printf "%-12s %10s %10s %10s %10s %10s %8.1f\n" "$label" "$calls" "$tris" "$ms" "$p99" "$allocs" \
    "$(echo "240 / $secs" | bc -l)"
}

header() {
  printf "%-12s %10s %10s %10s %10s %10s %8s\n" "$1" "draw calls" "triangles" "ms" "p99 ms" \
    "allocs" "fps"
}
echo "scaling: headless ms / p99 / allocations a frame (median, frames 61..600, not drawn);"
echo "draw calls / triangles a frame (median) and fps drawn at 540x960, LP_NUM_THREADS=$LP_NUM_THREADS"
header "props"
for k in 1 2 4 8 16; do row "$((12 * k))" "stadium_x$k.json" 7; done
header "scrapbots"
for n in 0 1 4 16 64; do row "$n" "drive_bots$n.json"; done
