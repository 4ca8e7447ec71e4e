#!/bin/bash
# Runs the dot-file cleaner over a card tree, many times, while a shell loop swaps one
# of its folders for a link to a folder outside it between the scan and the
# deletions, and checks that nothing outside the tree was ever deleted.
#   tools/cleaner-swap-check.sh <build folder> [runs]
set -u
build=${1:?usage: $0 <build folder> [runs]}
runs=${2:-50}
driver=$build/CleanDotFilesDriver
[ -x "$driver" ] || { echo "no $driver: build the CleanDotFilesDriver target" >&2; exit 2; }
work=$(mktemp -d)
swapper=
trap '[ -n "$swapper" ] && kill $swapper 2>/dev/null; rm -rf "$work"' EXIT

companions() { # folder count: AppleDouble companions ._1.jpg ... ._<count>.jpg
    mkdir -p "$1"
    for i in $(seq 1 "$2"); do printf '\x00\x05\x16\x07 body' > "$1/._$i.jpg"; done
}

hits=0
for run in $(seq 1 "$runs"); do
    rm -rf "$work/card" "$work/outside"
    companions "$work/outside" 40
    for f in $(seq 1 60); do companions "$work/card/f$f" 60; done
    # The swapper waits for the first deletion (the scan is over then; f9 is the
    # first folder scanned and cleaned, f1 the last), then makes f1 a link to the
    # outside folder, where companions of the same names lie.
    ( cd "$work/card" || exit
      while [ -e f9/._1.jpg ]; do :; done
      mv f1 f1.real && ln -s ../outside f1 ) 2>/dev/null &
    swapper=$!
    result=$("$driver" "$work/card")
    kill $swapper 2>/dev/null; wait $swapper 2>/dev/null
    swapper=
    left=$(find "$work/outside" -type f | wc -l)
    if [ "$left" != 40 ]; then
        hits=$((hits + 1))
        echo "run $run: $((40 - left)) files outside the tree deleted; $result"
    else
        echo "run $run: nothing outside deleted; $result"
    fi
done
echo "runs: $runs; runs that deleted files outside the tree: $hits"
[ "$hits" = 0 ]
