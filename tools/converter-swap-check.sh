#!/bin/bash
# Runs the photo converter over sixty photos, several times, while a shell loop swaps
# the target folder for a link to a folder outside it once the fourth picture is
# written, and checks that nothing outside the target was ever deleted (the outside
# folder holds AppleDouble companions of every output name).
#   tools/converter-swap-check.sh <build folder> [runs]
set -u
build=${1:?usage: $0 <build folder> [runs]}
runs=${2:-5}
driver=$build/ConvertPhotosDriver
maker=$build/MakeCameraPhotos
for tool in "$driver" "$maker"; do
    [ -x "$tool" ] || { echo "no $tool: build the ConvertPhotosDriver and MakeCameraPhotos targets" >&2; exit 2; }
done
work=$(mktemp -d)
swapper=
trap '[ -n "$swapper" ] && kill $swapper 2>/dev/null; rm -rf "$work"' EXIT

companions() { # folder: a companion ._000000.jpg ... ._000059.jpg beside every output name
    mkdir -p "$1"
    for i in $(seq 0 59); do printf '\x00\x05\x16\x07 body' > "$1/._$(printf %06d "$i").jpg"; done
}

# Four camera-size photos, each under fifteen names: a run long enough to swap in.
"$maker" "$work/made" 4 >/dev/null || exit 2
mkdir -p "$work/photos"
n=0
for copy in $(seq 1 15); do
    for made in "$work"/made/*; do
        cp "$made" "$work/photos/p$(printf %02d $n).jpg"
        n=$((n + 1))
    done
done

hits=0
for run in $(seq 1 "$runs"); do
    rm -rf "$work/card" "$work/outside"
    mkdir -p "$work/card"
    companions "$work/card/target"
    companions "$work/outside"
    ( cd "$work/card" || exit
      while [ ! -e target/000003.jpg ]; do :; done
      mv target target.real && ln -s ../outside target ) 2>/dev/null &
    swapper=$!
    result=$("$driver" "$work/photos" "$work/card/target" 800 600 1 | head -1)
    kill $swapper 2>/dev/null; wait $swapper 2>/dev/null
    swapper=
    left=$(find "$work/outside" -type f | wc -l)
    written=$(find "$work/card/target.real" -name '0*.jpg' 2>/dev/null | wc -l)
    kept=$(find "$work/card/target.real" -name '._*' 2>/dev/null | wc -l)
    if [ ! -L "$work/card/target" ]; then
        echo "run $run: the target was not swapped in time; $result"
    elif [ "$left" != 60 ]; then
        hits=$((hits + 1))
        echo "run $run: $((60 - left)) files outside the target deleted; $written pictures and $kept companions in the target; $result"
    else
        echo "run $run: nothing outside deleted; $written pictures and $kept companions in the target; $result"
    fi
done
echo "runs: $runs; runs that deleted files outside the target: $hits"
[ "$hits" = 0 ]
