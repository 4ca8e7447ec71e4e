#!/bin/bash
# Convert Photos against its peers: 200 camera-size JPEGs (12 and 24 megapixels,
# landscape and portrait) to 800 x 600, cut to fill, on all cores, by
#   ours          the converter's command-line driver, one process for the batch
#   vipsthumbnail libvips's thumbnailer, batches of files in one process per core
#                 (its fastest way here)
#   vipsthumbnail-each  the same, one process per picture, as a per-file loop runs it
#   mogrify       ImageMagick with the decoder's size hint, batches as vipsthumbnail
# Prints wall time, pictures per second, peak memory (all processes of a row
# together) and processor time per row, then "ratio <row> <ours over peer>" lines of
# wall time. Processor time tells the work done where other load skews wall time.
# The inputs are made once and kept in $TMPDIR/corvano-convert-peers.
# Usage: bench/convert-peers.sh <build folder>
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1/ConvertPhotosDriver" ] || [ ! -x "$1/MakeCameraPhotos" ]; then
    echo "usage: $0 <build folder holding ConvertPhotosDriver and MakeCameraPhotos>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
for tool in vipsthumbnail mogrify python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done

count=200
width=800
height=600
cores=$(nproc)
cache=${TMPDIR:-/tmp}/corvano-convert-peers
photos=$cache/photos-$count
if [ ! -f "$photos/.complete" ]; then
    rm -rf "$photos"
    echo "making $count camera-size photos in $photos ..." >&2
    "$build/MakeCameraPhotos" "$photos" "$count"
    touch "$photos/.complete"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command, sampling the memory of it and all its descendants together.
# Prints "<wall seconds> <peak MiB> <processor seconds>".
measure() {
    python3 - "$@" <<'PY'
import os, subprocess, sys, time

def tree_rss_kib(root):
    children = {}
    rss = {}
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open(f'/proc/{pid}/stat') as f:
                ppid = int(f.read().rsplit(')', 1)[1].split()[1])
            with open(f'/proc/{pid}/status') as f:
                for line in f:
                    if line.startswith('VmRSS:'):
                        rss[int(pid)] = int(line.split()[1])
                        break
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(pid))
    total, stack = 0, [root]
    while stack:
        pid = stack.pop()
        total += rss.get(pid, 0)
        stack.extend(children.get(pid, []))
    return total

start = time.monotonic()
process = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
peak = 0
while True:
    # wait4 also gives the processor time of the whole tree, once it has ended.
    pid, status, usage = os.wait4(process.pid, os.WNOHANG)
    if pid:
        break
    peak = max(peak, tree_rss_kib(process.pid))
    time.sleep(0.02)
wall = time.monotonic() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(f'{sys.argv[1]} failed with status {os.waitstatus_to_exitcode(status)}')
print(f'{wall:.3f} {peak / 1024:.0f} {usage.ru_utime + usage.ru_stime:.1f}')
PY
}

batch=$(( (count + 4 * cores - 1) / (4 * cores) ))
run_row() {
    local row=$1
    local out=$work/$row
    rm -rf "$out"
    mkdir -p "$out"
    case $row in
    ours)
        measure "$build/ConvertPhotosDriver" "$photos" "$out" "$width" "$height" 3 ;;
    vipsthumbnail)
        measure sh -c "ls '$photos'/*.jpg | VIPS_CONCURRENCY=1 xargs -P $cores -n $batch \
            vipsthumbnail -s ${width}x${height} --smartcrop centre -o '$out/%s.jpg[Q=75]'" ;;
    vipsthumbnail-each)
        measure sh -c "ls '$photos'/*.jpg | VIPS_CONCURRENCY=1 xargs -P $cores -n 1 \
            vipsthumbnail -s ${width}x${height} --smartcrop centre -o '$out/%s.jpg[Q=75]'" ;;
    mogrify)
        measure sh -c "ls '$photos'/*.jpg | xargs -P $cores -n $batch mogrify -limit thread 1 -path '$out' \
            -define jpeg:size=${width}x${width} -thumbnail ${width}x${height}^ -gravity center \
            -extent ${width}x${height} -quality 75 -format jpg" ;;
    esac
    local made
    made=$(find "$out" -name '*.jpg' | wc -l)
    if [ "$made" -ne "$count" ]; then
        echo "$row wrote $made pictures, not $count" >&2
        exit 1
    fi
    local size
    size=$(identify -format '%wx%h' "$(find "$out" -name '*.jpg' | sort | head -1)")
    if [ "$size" != "${width}x${height}" ]; then
        echo "$row wrote pictures of $size" >&2
        exit 1
    fi
}

declare -A wall
printf '%-19s %10s %12s %14s %14s\n' row "wall s" "pictures/s" "peak memory" "processor s"
for row in ours vipsthumbnail vipsthumbnail-each mogrify; do
    result=$(run_row "$row")
    read -r seconds mib cpu <<<"$result"
    wall[$row]=$seconds
    printf '%-19s %10.2f %12.1f %10s MiB %14s\n' "$row" "$seconds" "$(echo "$count / $seconds" | bc -l)" "$mib" "$cpu"
done
for row in vipsthumbnail vipsthumbnail-each mogrify; do
    printf 'ratio %s %.3f\n' "$row" "$(echo "${wall[ours]} / ${wall[$row]}" | bc -l)"
done
