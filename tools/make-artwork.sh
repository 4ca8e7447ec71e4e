#!/usr/bin/env bash
# Draws the program's own artwork: resources/Splash Screen.png (the about
# window's 448 x 300 backdrop, light where the version is written and dark
# along the bottom where the rights notice is) and resources/corvano.png (the
# program icon, the picture stack of the same drawing). Run it again after
# changing the drawing and commit both PNGs.
set -euo pipefail
IM=${IM:-convert-im6.q16}
cd "$(dirname "$0")/../resources"
BOLD=DejaVu-Sans-Bold
PLAIN=DejaVu-Sans

# One photo print: a white card with a soft shadow and a small landscape.
print_card() { # centre-x centre-y angle sky sea
  echo "translate $1,$2 rotate $3
        fill '#00000030' stroke none rectangle -74,-54 82,66
        fill white stroke '#b9b9b9' stroke-width 1 rectangle -78,-58 78,58
        fill '$4' stroke none rectangle -68,-48 68,18
        fill '$5' rectangle -68,18 68,48
        fill '#f6d36b' circle 38,-26 38,-14
        fill '#3d6b4f' polygon -68,18 -30,-18 4,18
        fill '#4f8a63' polygon -20,18 16,-8 52,18"
}

"$IM" -size 448x300 gradient:'#f7f4ec'-'#d9e4f1' \
  -fill '#1f2a44' -draw "rectangle 0,250 447,299" \
  -fill '#d08c3a' -draw "rectangle 0,246 447,249" \
  -draw "$(print_card 118 142 -9 '#9cc3e6' '#4a7fb5')" \
  -draw "$(print_card 140 132 4 '#f2b98a' '#c0605a')" \
  -draw "$(print_card 130 122 -2 '#bfe0f5' '#2f6fa3')" \
  -font "$BOLD" -pointsize 34 -fill '#1f2a44' -gravity North -annotate +137+44 'Corvano' \
  -fill '#d08c3a' -draw "rectangle 296,92 426,94" \
  -font "$PLAIN" -pointsize 12 -fill '#4a5a78' -gravity North -annotate +137+134 'Photos laid out on pages' \
  -depth 8 -strip "Splash Screen.png"

# The icon: the picture stack of the splash on a square of its own.
"$IM" "Splash Screen.png" -gravity NorthWest -crop 212x212+24+34 +repage \
  -resize 256x256 -depth 8 -strip corvano.png
