#!/bin/bash
# Compares every effect that has an ImageMagick counterpart with it, on a 24-megapixel picture
# held in memory (.mpc), in one run: prints "ratio <row> <ours over peer>" per row (at most 0.25
# is the aim), "ratio <row>/copy <ours over our plain copy>" for the point-wise tone effects (at
# most 3), and "speedup <row> <1 thread over all threads>" for the heavy effects (at least 0.6 x
# the cores). Usage: bench/effects-peers.sh <build folder>
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1/EffectsBench" ]; then
    echo "usage: $0 <build folder with EffectsBench>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
IM=convert-im6.q16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The inputs: a 6000 x 4000 photo-like picture and a 256-entry table for -clut.
"$IM" -size 6000x4000 gradient:'#203050'-'#e0c090' -seed 7 -attenuate 0.6 +noise Gaussian -depth 8 "$work/in.mpc"
"$IM" -size 1x256 gradient:white-black -rotate 90 "$work/clut.mpc"

# Seconds of one ImageMagick command, the best of two runs.
peer() {
    local best=""
    for _ in 1 2; do
        local start end
        start=$(date +%s.%N)
        "$IM" "$@" "$work/out.mpc"
        end=$(date +%s.%N)
        local t
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}

declare -A peers
peers[copy]=$(peer "$work/in.mpc")
peers[map]=$(peer "$work/in.mpc" "$work/clut.mpc" -clut)
peers[gain]=${peers[map]}
peers[exposure]=${peers[map]}
peers[contrast-stretch]=$(peer "$work/in.mpc" -normalize)
peers[equalize]=$(peer "$work/in.mpc" -equalize)
peers[replace-color]=$(peer "$work/in.mpc" -fuzz 39% -fill '#2060A0' -opaque '#808080')
peers[diffuse]=$(peer "$work/in.mpc" -spread 5)
peers[polar]=$(peer "$work/in.mpc" -virtual-pixel white -distort Polar 0)
peers[depolar]=$(peer "$work/in.mpc" -virtual-pixel white -distort DePolar 0)
peers[crystallize]=$(peer "$work/in.mpc" -paint 4)
peers[textures]=$(peer -size 6000x4000 -seed 7 plasma:fractal)

# Ours, at 1 thread and at all threads, in milliseconds per picture.
"$build/EffectsBench" --benchmark_format=json --benchmark_out="$work/ours.json" >/dev/null

python3 - "$work/ours.json" "$(nproc)" <<PY
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
cores = int(sys.argv[2])
ms = {}
for r in runs:
    if r.get("error_occurred"):
        print("error", r["name"], r.get("error_message", ""))
        continue
    parts = r["name"].split("/")
    threads = int(parts[1]) if len(parts) > 2 else cores
    ms[(parts[0], threads)] = r["real_time"]
peers = {k: float(v) * 1000 for k, v in {
$(for k in "${!peers[@]}"; do echo "    \"$k\": ${peers[$k]},"; done)
}.items()}
textures = ["clouds", "wood", "marble", "textile", "labyrinth"]
rows = ["copy", "map", "gain", "exposure", "contrast-stretch", "equalize", "replace-color", "diffuse",
        "polar", "depolar", "crystallize"] + textures
for row in rows:
    peer = peers.get("textures" if row in textures else row)
    ours = ms.get((row, cores))
    if peer and ours:
        print("ratio %s %.3f" % (row, ours / peer))
copy = ms.get(("copy", cores))
for row in ["map", "gain", "exposure", "contrast-stretch", "equalize"]:
    if copy and (row, cores) in ms:
        print("ratio %s/copy %.3f" % (row, ms[(row, cores)] / copy))
for row in ["crystallize", "water-drops", "polar", "depolar"] + textures:
    if (row, 1) in ms and (row, cores) in ms:
        print("speedup %s %.2f" % (row, ms[(row, 1)] / ms[(row, cores)]))
PY
