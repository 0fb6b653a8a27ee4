#!/usr/bin/env bash
# Usage: measure_output.sh path/to/keepdash [seed] [seconds]
# Lets the built-in player play for `seconds` (90) of real time in the window under Xvfb, with
# SDL's disk audio driver, and prints what was heard: the loudest sample (dBFS), the share of
# 10 ms windows quieter than -60 dBFS, the longest such gap, and the level above 12 kHz (a
# 12 kHz high-pass's peak and RMS, dBFS).
# Needs xvfb-run, sox and python3.
set -eu
prog=$1; seed=${2:-1}; seconds=${3:-90}; out=$(mktemp -d)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/out.raw xvfb-run -a -s "-screen 0 540x1170x24" \
    "$prog" --autoplay --seconds "$seconds" --seed "$seed" --prefs "$out/prefs.sqlite3" >/dev/null 2>&1
sox -t raw -r 48000 -e floating-point -b 32 -c 1 "$out/out.raw" "$out/out.wav"
peak=$(sox "$out/out.wav" -n stats 2>&1 | awk '/Pk lev dB/ {print $4}')
high=$(sox "$out/out.wav" -n sinc 12k stats 2>&1 | awk '/Pk lev dB/ {p=$4} /RMS lev dB/ {r=$4} END {print p, r}')
python3 - "$out/out.raw" "$peak" "$high" <<'PY'
import array, sys
samples = array.array('f'); samples.frombytes(open(sys.argv[1], 'rb').read())
window = 480; quiet = 10 ** (-60 / 20)
silent = gap = longest = windows = 0
for start in range(0, len(samples) - window + 1, window):
    windows += 1
    if max(map(abs, samples[start:start + window])) < quiet:
        silent += 1; gap += 1; longest = max(longest, gap)
    else:
        gap = 0
high_peak, high_rms = sys.argv[3].split()
print(f"seconds {len(samples) / 48000:.1f}  peak {sys.argv[2]} dBFS  silence {100 * silent / windows:.0f} %"
      f"  longest gap {longest * window / 48000:.1f} s  above 12 kHz: peak {high_peak} dBFS, RMS {high_rms} dBFS")
PY
rm -rf "$out"
