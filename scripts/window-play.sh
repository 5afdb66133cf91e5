#!/usr/bin/env bash
# Plays the release build in a real window on a virtual X display, with a mouse driven from outside the
# game (xdotool): random drags between the field's platforms for a while, a tap now and then where
# the pop-ups' buttons sit, then the window is closed as a desktop closes it (SIGTERM). Prints what the
# save holds afterwards and the drawing resolutions the frame budget chose, and keeps a picture of the
# window as X drew it.
#   bash scripts/window-play.sh [--size WxH] [--drags N] [--shot FILE]
# Needs: a release build (bash scripts/play.sh builds one), and xvfb, xdotool, x11-apps and imagemagick
# (apt-get install -y xvfb xdotool x11-apps imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."

size=540x960
drags=40
shot=build/window-play.png
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --drags) drags=$2; shift 2 ;;
    --shot) shot=$2; shift 2 ;;
    *) echo "usage: bash scripts/window-play.sh [--size WxH] [--drags N] [--shot FILE]" >&2; exit 2 ;;
  esac
done
[[ $size =~ ^[0-9]+x[0-9]+$ && $drags =~ ^[0-9]+$ ]] || { echo "window-play: --size WxH, --drags N" >&2; exit 2; }
for tool in xvfb-run xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "window-play: $tool is missing (apt-get install -y xvfb xdotool x11-apps imagemagick)" >&2; exit 2; }
done
[ -x /usr/bin/convert ] || { echo "window-play: ImageMagick is missing (apt-get install -y imagemagick)" >&2; exit 2; }
game=build/release/brawlyard
[ -x "$game" ] || { echo "window-play: $game is not built (bash scripts/play.sh builds it)" >&2; exit 2; }

data=$(mktemp -d)
trap '[ -n "${WINDOW_PLAY_KEEP:-}" ] || rm -rf "$data"' EXIT
export WINDOW_PLAY_GAME=$PWD/$game WINDOW_PLAY_DATA=$data WINDOW_PLAY_SIZE=$size WINDOW_PLAY_DRAGS=$drags
export WINDOW_PLAY_SHOT=$(realpath -m "$shot")
mkdir -p "$(dirname "$WINDOW_PLAY_SHOT")"

# Everything below runs on the virtual display.
xvfb-run -a -s "-screen 0 2048x1536x24" bash -c '
  set -euo pipefail
  SDL_AUDIODRIVER=dummy "$WINDOW_PLAY_GAME" --data-dir "$WINDOW_PLAY_DATA" --size "$WINDOW_PLAY_SIZE" \
    --log "$WINDOW_PLAY_DATA/game.log" >/dev/null 2>&1 &
  game=$!
  for _ in $(seq 50); do window=$(xdotool search --pid "$game" 2>/dev/null | head -1 || true); [ -n "$window" ] && break; sleep 0.2; done
  [ -n "$window" ] || { echo "window-play: no window appeared" >&2; kill "$game"; exit 1; }
  sleep 5  # the loading screen
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "window-play: window ${WIDTH}x${HEIGHT} at ${X},${Y}"
  # The field sits in the middle of the picture, which keeps its 9:16 shape inside the window.
  w=$WIDTH h=$HEIGHT
  if [ $((w * 16)) -gt $((h * 9)) ]; then pw=$((h * 9 / 16)) ph=$h; else pw=$w ph=$((w * 16 / 9)); fi
  ox=$((X + (w - pw) / 2)) oy=$((Y + (h - ph) / 2))
  at() { echo $((ox + $1 * pw / 540)) $((oy + $2 * ph / 960)); }
  xs=(122 220 318 410) ys=(370 440 515 598)
  RANDOM=7
  for i in $(seq 1 "$WINDOW_PLAY_DRAGS"); do
    a=$((RANDOM % 16)) b=$((RANDOM % 16))
    read -r ax ay < <(at "${xs[$((a % 4))]}" "${ys[$((a / 4))]}")
    read -r bx by < <(at "${xs[$((b % 4))]}" "${ys[$((b / 4))]}")
    xdotool mousemove "$ax" "$ay" mousedown 1 sleep 0.05 mousemove $(((ax + bx) / 2)) $(((ay + by) / 2)) \
      sleep 0.05 mousemove "$bx" "$by" sleep 0.05 mouseup 1
    sleep 0.4
    # Every eighth drag, a tap where a level-up'"'"'s COLLECT sits (a new-fighter screen closes on any tap).
    if [ $((i % 8)) = 0 ]; then read -r cx cy < <(at 270 625); xdotool mousemove "$cx" "$cy" click 1; sleep 0.5; [ -n "${WINDOW_PLAY_STEPS:-}" ] && xwd -root -silent | /usr/bin/convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$WINDOW_PLAY_STEPS/step-$i.png"; fi
  done
  xwd -root -silent | /usr/bin/convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$WINDOW_PLAY_SHOT"
  kill -TERM "$game"
  wait "$game"
'
echo "window-play: picture in $shot"
"$game" save show --data-dir "$data" >"$data/save.json"
python3 - "$data/save.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
print(f"window-play: strongest fighter {d['highestMonsterLevel']}, gold {d['gold']:.0f}, field {d['monstersOnField']}")
PY
grep -E "^(Render quality|Resolution)" "$data/game.log" | sed 's/^/window-play: /'
