#!/bin/bash
# usage: tools/check-install.sh <build folder> [display, e.g. :147] [seconds to wait]
# Installs a build folder under a temporary prefix, starts the installed program on its own display
# and lists the titles of its windows: the main window only, no message.
set -u
BUILD=$1; DISP=${2:-:147}
PREFIX=$(mktemp -d /tmp/corvano-install.XXXXXX)
cmake --install "$BUILD" --prefix "$PREFIX" > "$PREFIX.log" || { echo "install failed"; exit 1; }
find "$PREFIX" -name '*.so' | sed "s|$PREFIX|<prefix>|"
find "$PREFIX" -path '*/bin/*' | sed "s|$PREFIX|<prefix>|"
Xvfb $DISP -screen 0 1280x1024x24 >/dev/null 2>&1 & XPID=$!
sleep 2
DISPLAY=$DISP openbox >/dev/null 2>&1 & OPID=$!
sleep 1
export XDG_DATA_HOME=$(mktemp -d) XDG_CONFIG_HOME=$(mktemp -d)
DISPLAY=$DISP "$PREFIX/bin/corvano" > "$PREFIX.out" 2>&1 & CPID=$!
sleep ${3:-8}
echo "windows:"
for w in $(DISPLAY=$DISP xdotool search --onlyvisible --pid $CPID 2>/dev/null); do
  echo "  $(DISPLAY=$DISP xdotool getwindowname $w)"
done
DISPLAY=$DISP import -window root "$PREFIX.png" 2>/dev/null && echo "shot: $PREFIX.png"
kill $CPID $OPID $XPID 2>/dev/null
wait 2>/dev/null
