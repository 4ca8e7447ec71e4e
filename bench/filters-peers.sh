#!/bin/bash
# The filters palette beside ImageMagick 6 on one 24-megapixel photo.
#
#   bench/filters-peers.sh BUILD_FOLDER
#
# Makes its own photo (6000 x 4000, a gradient with noise), runs FiltersBench from
# the build folder on it (the palette driven through its controls), and times the
# nearest ImageMagick operation of each filter on the same photo held in memory as
# .mpc, best of two runs, output discarded (null:). Prints, one line a row:
#   ratio <row> <our full computation over ImageMagick's>
#   floor <row> <our full computation over a plain copy of the photo>   (point filters)
#   ms <row> preview <ms> full <ms> peer <ms>                            (the figures)
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1/FiltersBench" ]; then
    echo "usage: $0 BUILD_FOLDER (holding FiltersBench)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
im=convert-im6.q16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

$im -size 6000x4000 gradient:'#203040-#e0c0a0' -attenuate 0.5 +noise Gaussian -depth 8 "$work/photo.ppm"
$im "$work/photo.ppm" "$work/photo.mpc"

CORVANO_BENCH_PHOTO="$work/photo.ppm" "$build/FiltersBench" --benchmark_min_time=0.5 \
    --benchmark_format=json --benchmark_out="$work/ours.json" --benchmark_out_format=json >/dev/null 2>&1

# Row, then ImageMagick's operation for it.
peers=(
    "brightness|-brightness-contrast 40x0"
    "contrast|-brightness-contrast 0x30"
    "gamma|-gamma 1.5"
    "gain|-sigmoidal-contrast 3x50%"
    "bias|-level 0%,100%,1.4"
    "exposure|-evaluate multiply 1.5"
    "sepia|-sepia-tone 80%"
    "grayscale|-colorspace Gray"
    "hue|-modulate 100,100,130"
    "saturation|-modulate 100,160,100"
    "lightness|-modulate 130,100,100"
    "invert|-negate"
    "desaturate|-modulate 100,87,100"
    "blur|-blur 1x1"
    "sharpen|-sharpen 1x1"
    "emboss|-emboss 1"
    "pixelate|-scale 12.5% -scale 800%"
    "oilpaint|-paint 3"
    "diffuse|-spread 10"
    "equalize|-equalize"
    "normalize|-normalize"
)
: > "$work/peers.txt"
for entry in "${peers[@]}"; do
    row=${entry%%|*}
    read -r -a op <<< "${entry#*|}"
    best=""
    for _ in 1 2; do
        start=$(date +%s%N)
        $im "$work/photo.mpc" "${op[@]}" null:
        ms=$(( ($(date +%s%N) - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$row $best" >> "$work/peers.txt"
done

python3 - "$work/ours.json" "$work/peers.txt" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
ms = {}
for run in runs:
    name = run["name"].replace("/real_time", "")
    factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
    ms[name] = run["real_time"] * factor
copy = ms["copy"]
point = {"brightness", "contrast", "gamma", "gain", "bias", "exposure", "sepia", "grayscale",
         "hue", "saturation", "lightness", "invert"}
print("ms copy full %.1f" % copy)
for line in open(sys.argv[2]):
    row, peer = line.split()
    peer = float(peer)
    full = ms["full/" + row]
    preview = ms.get("preview/" + row)
    print("ms %s preview %s full %.1f peer %.0f" % (row, "%.1f" % preview if preview is not None else "-", full, peer))
    print("ratio %s %.3f" % (row, full / peer))
    if row in point:
        print("floor %s %.2f" % (row, full / copy))
for row in ("crystallize",):
    if "full/" + row in ms:
        print("ms %s preview %.1f full %.1f peer -" % (row, ms["preview/" + row], ms["full/" + row]))
PY
