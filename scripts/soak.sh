#!/usr/bin/env bash
# Runs the built game headless for many frames with a scripted session that
# walks, turns, clicks and tilts the light the whole time, and checks that its
# resident memory stays flat. Usage: scripts/soak.sh [FRAMES] (default 100000);
# SOAK_GAME_DIR runs another build's game folder (default build/game).
# Not a test: it takes long and its figures depend on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-100000}
if ! [[ $frames =~ ^[0-9]+$ ]] || ((frames < 3000)); then
  echo "soak: FRAMES must be a whole number of at least 3000" >&2
  exit 2
fi

# One cycle of input, repeated: forward and back for equal frames in the
# first row (so the player never drifts toward the end tile), strafing both
# ways, turning both ways, one click, and every light key held for a while.
# The fixed-step clock makes "equal frames" equal distances, however long each
# frame takes.
cycle=400
steps=(
  "0:down W" "0:down L" "40:up W" "40:down S" "40:up L" "40:down J"
  "80:up S" "80:down A" "80:up J" "80:down O" "120:up A" "120:down D" "120:up O" "120:down U"
  "160:up D" "160:down E" "160:up U" "160:down K" "163:up E" "163:down Q" "166:up Q"
  "200:up K" "200:down I" "200:down W" "240:up W" "240:down S" "240:up I"
  "280:up S" "280:click" "300:down A" "340:up A" "340:down D" "380:up D"
)
script=""
for ((start = 1; start + cycle <= frames; start += cycle)); do
  for step in "${steps[@]}"; do
    script+="$((start + ${step%%:*})):${step#*:};"
  done
done

# Frame times without timing code in the game: a capture at four frames marks
# when they were presented (by the file's time); a single read-back each.
window=$(((frames - 1000) / 2 < 10000 ? (frames - 1000) / 2 : 10000))
marks=(1000 $((1000 + window)) $((frames - window)) "$frames")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
capture=""
for mark in "${marks[@]}"; do capture+="$mark:$work/frame$mark.png,"; done

cd "${SOAK_GAME_DIR:-build/game}"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUILLON_MESSAGEBOX_ANSWER=yes QUILLON_FIXED_STEP=1/60 \
  QUILLON_SCRIPT="${script%;}" QUILLON_CAPTURE="${capture%,}" QUILLON_MAX_FRAMES="$frames" \
  ./quillon 2> "$work/stderr" &
pid=$!

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true; }
first_rss="" last_rss="" next_sample=0
while kill -0 "$pid" 2>/dev/null; do
  now=$(rss)
  [[ -n $now ]] && last_rss=$now
  if [[ -z $first_rss && -e $work/frame1000.png && -n $now ]]; then first_rss=$now; fi
  if ((SECONDS >= next_sample)) && [[ -n $now ]]; then
    echo "soak: ${SECONDS}s, RSS $now KiB" >&2
    next_sample=$((SECONDS + 5))
  fi
  sleep 0.2
done
status=0
wait "$pid" || status=$?

cat "$work/stderr" >&2
if ((status != 0)) || grep -q "^message box" "$work/stderr"; then
  echo "soak: FAIL: the game exited with code $status or showed a message box" >&2
  exit 1
fi
if [[ -z $first_rss || -z $last_rss ]]; then
  echo "soak: FAIL: no memory sample after frame 1000" >&2
  exit 1
fi
stamp() { stat -c %.Y "$work/frame$1.png"; }
ms_per_frame() { awk -v a="$(stamp "$1")" -v b="$(stamp "$2")" -v n="$window" 'BEGIN { printf "%.3f", (b - a) * 1000 / n }'; }
growth=$(awk -v a="$first_rss" -v b="$last_rss" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
echo "frames: $frames"
echo "RSS after 1000 frames: $first_rss KiB"
echo "RSS at the end: $last_rss KiB"
echo "growth: $growth %"
echo "frame time, frames ${marks[0]}..${marks[1]}: $(ms_per_frame "${marks[0]}" "${marks[1]}") ms"
echo "frame time, frames ${marks[2]}..${marks[3]}: $(ms_per_frame "${marks[2]}" "${marks[3]}") ms"
if awk -v g="$growth" 'BEGIN { exit !(g <= 1) }'; then
  echo "soak: PASS (growth <= 1 %)"
else
  echo "soak: FAIL (growth > 1 %)"
  exit 1
fi
