#!/usr/bin/env bash
# A scripted grinding drive (grind.json: a finger held on the stick, swept left and right,
# 32 s) through one arena of the main level, started there through a store whose
# currentArena says so. Prints, in one headless run, the median, 99th percentile and maximum
# frame time and the heap allocations per frame; then, drawn offscreen at 540x960 with Mesa
# on LP_NUM_THREADS threads, the render counts per frame and the frame rate.
# Usage: bench/drive/run.sh BINARY [ARENA]   (ARENA: index in the level, default 7)
set -euo pipefail
bin=$1
arena=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
store() {
  "$bin" --headless --scene arenas --frames 1 --prefs "$tmp/$1.db" >/dev/null 2>&1
  sqlite3 "$tmp/$1.db" "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('currentArena', 'int', $arena);"
}
echo "grinding drive through arena $arena, headless:"
store a
"$bin" --headless --scene arenas --frames 1950 --seed 1 --input "$here/grind.json" --prefs "$tmp/a.db" --profile 2>/dev/null
echo "the same drive drawn offscreen at 540x960, LP_NUM_THREADS=${LP_NUM_THREADS:=2}:"
store b
start=$(date +%s.%N)
LP_NUM_THREADS=$LP_NUM_THREADS "$bin" --headless --scene arenas --frames 600 --seed 1 --input "$here/grind.json" \
  --prefs "$tmp/b.db" --stats --size 540x960 2>/dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "  %.1f fps over 600 frames (load included)\n", 600 / (e - s) }'
