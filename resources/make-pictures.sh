#!/usr/bin/env bash
# Regenerates every picture in this folder. The build only uses the
# checked-in results, so run this by hand after changing a source.
# Needs: rsvg-convert (librsvg2-bin), ImageMagick 6 convert/identify,
# tango-icon-theme, DejaVu fonts (for the drawn texts).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/src"
tango="${TANGO_DIR:-/usr/share/icons/Tango/scalable}"

for tool in rsvg-convert convert identify; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
[ -d "$tango" ] || { echo "Tango icons not found in $tango" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# render SVG W H OUT
render() {
    rsvg-convert -w "$2" -h "$3" -f png -o "$4" "$1"
}

# Forces 8-bit RGBA and drops time stamps so reruns give identical files.
finish_png() {
    convert "$1" -strip -define png:exclude-chunks=date,time "PNG32:$2"
}

tango_svg() { # NAME
    local f
    f="$(find "$tango" -name "$1.svg" -print -quit)"
    [ -n "$f" ] || { echo "Tango icon $1 missing" >&2; return 1; }
    echo "$f"
}

tango_icon() { # NAME W H OUT
    local f
    f="$(tango_svg "$1")"
    render "$f" "$2" "$3" "$tmp/t.png"
    finish_png "$tmp/t.png" "$4"
}

# One template serves several pictures; each @KEY@ becomes VALUE.
from_template() { # TEMPLATE OUT KEY=VALUE...
    local tpl="$1" out="$2" expr=()
    shift 2
    for kv in "$@"; do expr+=(-e "s|@${kv%%=*}@|${kv#*=}|g"); done
    sed "${expr[@]}" "$tpl" >"$out"
}

drawn() { # SVG W H OUT
    render "$1" "$2" "$3" "$tmp/d.png"
    finish_png "$tmp/d.png" "$4"
}

cd "$here"

tango_icon document-open     32 32 open.png
tango_icon document-save     32 32 save.png
tango_icon document-save-as  32 32 saveas.png
tango_icon document-print    32 32 print.png
tango_icon system-log-out    32 32 exit.png
tango_icon help-browser      32 32 help.png
tango_icon dialog-information 32 32 about.png
tango_icon media-flash       64 64 SD.png
tango_icon media-flash      256 256 Klimora-Vuvir.png
# Window icons at the size a window manager shows, and twice that for a
# screen at twice the density: the toolkit takes "@2x" there by itself.
tango_icon applications-system 32 32 exec.png
tango_icon applications-system 64 64 exec@2x.png
tango_icon go-home           30 30 inside.png
tango_icon weather-few-clouds 30 30 outside.png

render "$(tango_svg text-x-generic)" 32 32 "$tmp/page.png"
render "$src/pdfbadge.svg" 32 32 "$tmp/badge.png"
convert "$tmp/page.png" "$tmp/badge.png" -composite "$tmp/pdf.png"
finish_png "$tmp/pdf.png" exportpdf.png

render "$(tango_svg media-flash)" 208 208 "$tmp/card.png"
render "$(tango_svg go-down)" 136 136 "$tmp/arrow.png"
convert -size 256x256 xc:none \
    "$tmp/card.png" -geometry +0+48 -composite \
    "$tmp/arrow.png" -geometry +120+0 -composite "$tmp/export.png"
# Composed large, shown as a menu icon: 16 px, and 32 px for "@2x".
convert "$tmp/export.png" -resize 16x16 "$tmp/export-16.png"
finish_png "$tmp/export-16.png" export.png
convert "$tmp/export.png" -resize 32x32 "$tmp/export-32.png"
finish_png "$tmp/export-32.png" export@2x.png

drawn "$src/veltrix.svg"  256 40  veltrix.png
drawn "$src/qtlogo.svg"    64 64  qtlogo.png
drawn "$src/screw.svg"     20 20  screw.png
drawn "$src/bug.svg"      128 128 bug.png
drawn "$src/humidity.svg"  50 50  humidity.png

from_template "$src/thermometer.svg.in" "$tmp/th.svg" \
    LIGHT='#ff6a5a' DARK='#c00c0c' LEVEL=9 HEIGHT=31
drawn "$tmp/th.svg" 25 50 "temp 04 high.png"
from_template "$src/thermometer.svg.in" "$tmp/tl.svg" \
    LIGHT='#7ab4ff' DARK='#1648b0' LEVEL=30 HEIGHT=10
drawn "$tmp/tl.svg" 25 50 "temp 04 low.png"

lamp() { # NAME HI MID LO RIM SHINE
    from_template "$src/lamp.svg.in" "$tmp/lamp.svg" \
        HI="$2" MID="$3" LO="$4" RIM="$5" SHINE="$6"
    drawn "$tmp/lamp.svg" 12 12 "$1_small.png"
}
lamp red    '#ffd2c8' '#ff2a1a' '#a80000' '#5c0000' 0.75
lamp yellow '#fffbd2' '#ffd400' '#c28a00' '#6a4a00' 0.75
lamp green  '#ddffd2' '#30e030' '#0a7a0a' '#053d05' 0.75
lamp grey   '#8c9094' '#55595d' '#2c2f32' '#1a1c1e' 0.25

# The device photo went through a JPEG once (4:4:4 keeps the thin lines and
# texts sharp) and is kept as those pixels in a PNG, like every other
# picture of the program; the resource keeps its name zepha.jpg.
render "$src/zepha.svg" 172 300 "$tmp/zepha.png"
convert "$tmp/zepha.png" -background white -flatten -strip \
    -sampling-factor 1x1 -quality 95 "$tmp/zepha.jpg"
convert "$tmp/zepha.jpg" -strip zepha.png

render "$(tango_svg media-flash)" 48 48 "$tmp/SD-48.png"
finish_png "$tmp/SD-48.png" "$tmp/SD-48-rgba.png"
convert "$tmp/SD-48-rgba.png" -define icon:auto-resize=48 Klimora-Vuvir.ico

frames="$(identify Klimora-Vuvir.ico | wc -l)"
bits="$(od -An -tu2 -j12 -N2 Klimora-Vuvir.ico | tr -d ' ')"
if [ "$frames" != 1 ] || [ "$bits" != 32 ]; then
    echo "Klimora-Vuvir.ico: $frames frame(s), $bits bit - expected 1 frame of 32 bit" >&2
    exit 1
fi

echo "pictures written to $here"
