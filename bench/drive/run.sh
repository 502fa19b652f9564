#!/usr/bin/env bash
# A grinding drive (the autoplay driver grinding only, --grind-only: it rams and grinds the
# arena's wrecks in passes, 32 s) through one arena of the main level, started there through a
# store whose currentArena says so. Prints, in one headless run, the median, 99th percentile and maximum
# frame time and the heap allocations per frame; then, drawn offscreen at 540x960 with Mesa
# on LP_NUM_THREADS threads, the render counts per frame and the frame rate, with the earlier
# (classic) shadows and with the current renderer, in the same run.
# Usage: bench/drive/run.sh BINARY [ARENA]   (ARENA: index in the level, default 7)
set -euo pipefail
bin=$1
arena=${2:-7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
store() {
  "$bin" --headless --scene arenas --frames 1 --prefs "$tmp/$1.db" >/dev/null 2>&1
  sqlite3 "$tmp/$1.db" "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('currentArena', 'int', $arena);"
}
echo "grinding drive through arena $arena, headless:"
store a
"$bin" --headless --scene arenas --frames 1950 --seed 1 --grind-only --prefs "$tmp/a.db" --profile 2>/dev/null
# Drawn runs: the frame rate, and the CPU time per frame (user + system, every Mesa thread),
# which a busy machine disturbs less than the wall clock.
drawn() {  # LABEL STORE [OPTION...]
  local label=$1 db=$2
  shift 2
  store "$db"
  local TIMEFORMAT="%R %U %S"
  { time env LP_NUM_THREADS=$LP_NUM_THREADS "$bin" --headless --scene arenas --frames 600 --seed 1 \
      --grind-only --prefs "$tmp/$db.db" --stats --size 540x960 "$@" 2>/dev/null >"$tmp/out"; } 2>"$tmp/time"
  sed -n '/draw calls/,/budget/p' "$tmp/out" | sed 's/^/  /'
  awk -v l="$label" '{ printf "  %s: %.1f fps over 600 frames (load included), %.1f ms of CPU a frame\n", l, 600 / $1,
    ($2 + $3) * 1000 / 600 }' "$tmp/time"
}
echo "the same drive drawn offscreen at 540x960, LP_NUM_THREADS=${LP_NUM_THREADS:=2}:"
drawn "classic shadows (before)" b --classic-shadows
drawn "current renderer" c
