#!/usr/bin/env bash
# The economy's pace over a long session: builds the scripted player (tools/economy), plays two hours
# with and without videos, keeps its figures in docs/economy-minutes.csv and docs/economy-battles.csv and
# draws docs/economy.png with gnuplot (installed with apt-get when missing; through sudo when not root).
#   bash scripts/economy-plot.sh [--minutes N]      (JOBS=N: build jobs, 5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=120
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) MINUTES="$2"; shift 2 ;;
    *) echo "usage: bash scripts/economy-plot.sh [--minutes N]" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh
if ! command -v gnuplot >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends gnuplot-nox
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-5}" --target brawlyard_economy
./build/release/brawlyard_economy --minutes "$MINUTES" --out docs | tee docs/economy-summary.txt

gnuplot <<EOF
set terminal pngcairo size 1200,1500 font "DejaVu Sans,12"
set output "docs/economy.png"
set datafile separator ","
set key bottom right opaque
set grid
set multiplot layout 3,1 title "Brawlyard: a scripted player's ${MINUTES} minutes (tools/economy)" font ",16"

# 1. The strongest fighter by minute; the aim: a level every one to two minutes of the early game, the
#    table's last level not before the session's end.
set title "Highest fighter level by minute"
set xlabel "minute of play"
set ylabel "level"
set xrange [0:${MINUTES}]
set yrange [0:65]
plot "docs/economy-minutes.csv" every ::1 using 2:(\$1==1 ? \$3 : 1/0) with lines lw 3 lc rgb "#d04020" title "with every video", \
     "" every ::1 using 2:(\$1==0 ? \$3 : 1/0) with lines lw 3 lc rgb "#2050c0" title "without videos", \
     [2:25] 2 + (x - 2) / 2.0 with lines dt 2 lw 2 lc rgb "#888888" title "aim: a level every 1-2 min to 25:00", \
     [2:25] 2 + (x - 2) with lines dt 2 lw 2 lc rgb "#888888" notitle, \
     60 with lines dt 3 lw 2 lc rgb "#000000" title "last level of the table: not before 2 hours"

# 2. Each battle fought twice: without a tap, then tapping 7 times a second. The aim: from the 3rd on,
#    lost without taps and won with them; the first two won by watching.
set title "Battles by number: won (green) or lost (red)"
set xlabel "battle"
set ylabel ""
set xrange [0:*]
set yrange [0.5:4.5]
set ytics ("videos: no taps" 4, "videos: 7 taps/s" 3, "no videos: no taps" 2, "no videos: 7 taps/s" 1)
set key off
won(s) = s eq "won" ? 0x20a040 : 0xd02020
plot "docs/economy-battles.csv" every ::1 using 2:(\$1==1 ? 4 : 1/0):(won(strcol(6))) with points pt 7 ps 1.6 lc rgb variable, \
     "" every ::1 using 2:(\$1==1 && strcol(7) ne "-" ? 3 : 1/0):(won(strcol(7))) with points pt 7 ps 1.6 lc rgb variable, \
     "" every ::1 using 2:(\$1==0 ? 2 : 1/0):(won(strcol(6))) with points pt 7 ps 1.6 lc rgb variable, \
     "" every ::1 using 2:(\$1==0 && strcol(7) ne "-" ? 1 : 1/0):(won(strcol(7))) with points pt 7 ps 1.6 lc rgb variable
set ytics autofreq
set key top right opaque

# 3. What a win pays, in seconds of the field's income at the win. The aim: 45 to 90 s.
set title "A win's reward in seconds of income"
set xlabel "battle"
set ylabel "seconds"
set yrange [0:120]
plot 45 with lines dt 2 lw 2 lc rgb "#888888" title "aim: 45-90 s", \
     90 with lines dt 2 lw 2 lc rgb "#888888" notitle, \
     "docs/economy-battles.csv" every ::1 using 2:(\$1==1 && \$9>0 ? \$9 : 1/0) with linespoints pt 7 lw 2 lc rgb "#d04020" title "with every video", \
     "" every ::1 using 2:(\$1==0 && \$9>0 ? \$9 : 1/0) with linespoints pt 5 lw 2 lc rgb "#2050c0" title "without videos"
unset multiplot
EOF
echo "wrote docs/economy.png"
