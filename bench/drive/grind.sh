#!/usr/bin/env bash
# The grinding drive, yard by yard: the autoplay driver grinding only (--grind-only: no shop, no
# pickups, no way on) started in each arena of the main level through a store whose currentArena
# says so, 32 s headless from a fresh purse. It rams and grinds the yard's wrecks in passes (a
# pump when the tank runs low), so a wheel is in a prop for most frames. Per yard: the frame time (median, p99), heap allocations a
# frame, the share of frames a wheel grinds a prop (any WheelDestroy.isCol: it holds through its
# 0.5 s speed cool-down), and what the drive earned there.
# Usage: bench/drive/grind.sh BINARY [FRAMES]
set -euo pipefail
bin=$1
frames=${2:-1920}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
watch=()
for w in FL FR RL RR; do watch+=("/Car/Grinder$w/WheelDestroy.isCol"); done
arenas=$(python3 -c "import json,sys; d=json.load(open(sys.argv[1])); \
print(len(next(o for o in d['objects'] if o['name']=='Arenas')['children']))" \
  "$(dirname "$0")/../../content/scenes/arenas.json")
printf "%-5s %9s %9s %8s %9s %8s\n" yard "ms" "p99 ms" allocs grinding earned
for ((a = 0; a < arenas; a++)); do
  rm -f "$tmp/s.db"
  "$bin" --headless --scene arenas --frames 1 --prefs "$tmp/s.db" >/dev/null 2>&1
  sqlite3 "$tmp/s.db" "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('currentArena', 'int', $a);"
  "$bin" --headless --scene arenas --frames "$frames" --seed 1 --grind-only --prefs "$tmp/s.db" --profile \
    --trace "$tmp/trace" --watch "${watch[@]}" >"$tmp/out" 2>/dev/null
  ms=$(sed -n 's/^frame time.*median \([0-9.]*\) ms.*/\1/p' "$tmp/out")
  p99=$(sed -n 's/^frame time.*p99 \([0-9.]*\) ms.*/\1/p' "$tmp/out")
  allocs=$(sed -n 's/^heap allocations per frame.*median \([0-9]*\),.*/\1/p' "$tmp/out")
  earned=$(sed -n 's/.*money earned \([0-9]*\).*/\1/p' "$tmp/out")
  share=$(grep -c 'isCol":true' "$tmp/trace" || true)
  printf "%-5s %9s %9s %8s %8.0f%% %8s\n" "$a" "$ms" "$p99" "$allocs" \
    "$(echo "100 * $share / $frames" | bc -l)" "\$$earned"
done
