#!/bin/sh
# Synthesises the five sound effects with sox and encodes them with lame into assets/sounds/.
# Run: sh tools/make_sounds.sh      Needs: sox, lame (Debian packages of the same names).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/assets/sounds"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"
S="-r 44100 -c 1 -b 16"

# UIClick: a short woody tick.
sox -R -n $S "$TMP/a.wav" synth 0.045 sine 1800 fade q 0.001 0.045 0.04 gain -6
sox -R -n $S "$TMP/b.wav" synth 0.02 pinknoise fade q 0.001 0.02 0.018 gain -14
sox -R -m "$TMP/a.wav" "$TMP/b.wav" "$TMP/UIClick.wav" pad 0 0.02

# yes: two bright rising plucks (E6, B6).
sox -R -n $S "$TMP/y1.wav" synth 0.22 pluck E6 fade q 0 0.22 0.18 gain -4
sox -R -n $S "$TMP/y2.wav" synth 0.34 pluck B6 fade q 0 0.34 0.3 gain -4 pad 0.09
sox -R -m "$TMP/y1.wav" "$TMP/y2.wav" "$TMP/yes.wav" reverb 20 50 30 gain -n -3

# no: a soft falling two-tone buzz.
sox -R -n $S "$TMP/n1.wav" synth 0.16 square 330 gain -14 lowpass 1200 fade q 0.005 0.16 0.06
sox -R -n $S "$TMP/n2.wav" synth 0.26 square 247 gain -14 lowpass 1000 fade q 0.005 0.26 0.18
sox -R "$TMP/n1.wav" "$TMP/n2.wav" "$TMP/no.wav" gain -n -11

# LevelCompleted: an arpeggio C5 E5 G5 C6 and a held chord, about 2 s.
i=0
for n in C5 E5 G5 C6; do
  d=$(echo "$i * 0.12" | bc -l)
  sox -R -n $S "$TMP/l$i.wav" synth 0.5 pluck $n fade q 0 0.5 0.35 gain -6 pad "$d"
  i=$((i + 1))
done
sox -R -n $S "$TMP/chord.wav" synth 1.5 pluck C5 pluck E5 pluck G5 pluck C6 fade q 0 1.5 1.1 gain -9 pad 0.5
sox -R -m "$TMP/l0.wav" "$TMP/l1.wav" "$TMP/l2.wav" "$TMP/l3.wav" "$TMP/chord.wav" "$TMP/LevelCompleted.wav" \
  reverb 30 50 60 gain -n -2

# spark: an electric crackle.
sox -R -n $S "$TMP/s1.wav" synth 0.45 whitenoise gain -10 highpass 3000 tremolo 37 90 fade q 0.002 0.45 0.35
sox -R -n $S "$TMP/s2.wav" synth 0.45 sawtooth 90 gain -18 tremolo 23 100 lowpass 2500 fade q 0.002 0.45 0.3
sox -R -m "$TMP/s1.wav" "$TMP/s2.wav" "$TMP/spark.wav" gain -n -4

for f in UIClick yes no LevelCompleted spark; do
  lame --quiet -b 96 --resample 44.1 -m m "$TMP/$f.wav" "$OUT/$f.mp3"
  printf '%s.mp3 %ss\n' "$f" "$(soxi -D "$OUT/$f.mp3")"
done
