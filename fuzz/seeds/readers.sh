#!/usr/bin/env bash
# Writes the readers' starting files into fuzz/corpus/readers: small images of odd
# sizes made by ImageMagick and by Pillow, one for each layout the readers
# take or refuse with a message (depths, colour tables, compression, header
# kinds, interlacing, transparency, subsampling, progressive scans). Run it
# again only to change the starting files; the files are in the repository.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/corpus/readers
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
im=/usr/bin/convert-im6.q16
[[ -x $im ]] || im=convert

# A 13 x 9 picture with many colours, and a grey one.
"$im" rose: -resize '13x9!' -strip "$work/base.png"
"$im" "$work/base.png" -colorspace gray "$work/grey.png"
# Without dates, so that the files come out the same each time.
png() { "$im" "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${!#}"; }
b=$work/base.png
g=$work/grey.png

# BMP: the four depths, run-length, OS/2 and V5 headers, bit fields, top-down.
"$im" "$b" -type bilevel BMP3:"$out/bmp-1.bmp"
"$im" "$b" -colors 16 -compress none BMP3:"$out/bmp-4.bmp"
"$im" "$b" -colors 200 -compress none BMP3:"$out/bmp-8.bmp"
"$im" "$b" -colors 200 -compress RLE BMP3:"$out/bmp-8-rle.bmp"
"$im" "$b" -type truecolor BMP3:"$out/bmp-24.bmp"
"$im" "$b" -type truecolor BMP2:"$out/bmp-os2-24.bmp"
"$im" "$b" -colors 16 BMP2:"$out/bmp-os2-4.bmp"
"$im" "$b" -type truecolor BMP:"$out/bmp-v5-24.bmp"
"$im" "$b" -type truecolor -define bmp:subtype=RGB565 BMP:"$out/bmp-16-bitfields.bmp"
"$im" "$b" -alpha set -define bmp:subtype=ARGB8888 BMP:"$out/bmp-32-bitfields.bmp"

# PNG: palettes, grey at every depth, colour with and without alpha, 16-bit
# channels, tRNS, Adam7.
png "$b" -colors 200 PNG8:"$out/png-palette-8.png"
png "$b" -colors 2 -define png:bit-depth=1 -define png:color-type=3 PNG:"$out/png-palette-1.png"
png "$b" -colors 16 -define png:bit-depth=4 -define png:color-type=3 PNG:"$out/png-palette-4.png"
png "$b" -colors 16 -transparent "$("$im" "$b" -colors 16 -format '%[pixel:p{0,0}]' info:)" PNG8:"$out/png-palette-trns.png"
for d in 1 2 4 8; do
  png "$g" -posterize $((1 << d)) -define png:bit-depth=$d -define png:color-type=0 PNG:"$out/png-grey-$d.png"
done
png "$g" -depth 16 -define png:bit-depth=16 -define png:color-type=0 PNG:"$out/png-grey-16.png"
png "$g" -alpha set -channel A -evaluate set 50% +channel -define png:color-type=4 PNG:"$out/png-grey-alpha.png"
png "$b" PNG24:"$out/png-rgb.png"
png "$b" -transparent "$("$im" "$b" -format '%[pixel:p{0,0}]' info:)" PNG24:"$out/png-rgb-trns.png"
png "$b" -alpha set -channel A -evaluate set 60% +channel PNG32:"$out/png-rgba.png"
png "$b" -depth 16 PNG48:"$out/png-rgb-16.png"
png "$b" -interlace PNG PNG24:"$out/png-rgb-interlaced.png"
png "$b" -colors 16 -define png:bit-depth=4 -interlace PNG -define png:color-type=3 PNG:"$out/png-palette-4-interlaced.png"

# JPEG: 4:2:0 and 4:4:4, grey, progressive, CMYK.
"$im" "$b" -strip -quality 80 JPEG:"$out/jpeg-420.jpg"
"$im" "$b" -strip -quality 80 -sampling-factor 1x1 JPEG:"$out/jpeg-444.jpg"
"$im" "$g" -strip -quality 80 JPEG:"$out/jpeg-grey.jpg"
"$im" "$b" -strip -quality 80 -interlace JPEG JPEG:"$out/jpeg-progressive.jpg"
"$im" "$b" -strip -quality 80 -colorspace cmyk JPEG:"$out/jpeg-cmyk.jpg"

# A second encoder: Pillow's 2-bit palette, grey with alpha, 16-bit grey,
# progressive grey and Adobe CMYK.
/usr/bin/python3 - "$b" "$out" <<'PY'
import sys
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
im = Image.open(src).convert("RGB")
im.quantize(4).save(f"{out}/pil-palette-2.png", bits=2)
im.convert("LA").save(f"{out}/pil-grey-alpha.png")
im.convert("I").save(f"{out}/pil-grey-16.png")
im.convert("1").save(f"{out}/pil-1.bmp")
im.convert("P").save(f"{out}/pil-8.bmp")
im.convert("L").save(f"{out}/pil-grey-progressive.jpg", progressive=True, quality=75)
im.convert("CMYK").save(f"{out}/pil-cmyk.jpg", quality=75)
# The 8-bit BMP top row first: a negative height and its rows reversed.
import struct
bmp = open(f"{out}/pil-8.bmp", "rb").read()
offset, height = struct.unpack_from("<I", bmp, 10)[0], struct.unpack_from("<i", bmp, 22)[0]
stride = (im.width + 3) // 4 * 4
rows = [bmp[offset + i * stride:offset + (i + 1) * stride] for i in range(height)]
top_down = bytearray(bmp[:offset]) + b"".join(reversed(rows))
struct.pack_into("<i", top_down, 22, -height)
open(f"{out}/pil-8-top-down.bmp", "wb").write(top_down)
PY
ls -l "$out"
