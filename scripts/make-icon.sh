#!/usr/bin/env bash
# Makes packaging/windows/plovenka.ico, the icon of plovenka.exe, from
# packaging/plovenka.svg: headless Chromium draws the picture at 16, 32, 48
# and 256 pixels, and the icon holds the three small ones as 32-bit bitmaps
# (with their transparency mask, for every Windows) and the large one as PNG.
# The icon is kept in the repository, so that the Windows build needs no
# browser; run this again after a change to the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=$PWD/packaging/plovenka.svg
out=${1:-packaging/windows/plovenka.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48 256; do
  printf '<!doctype html><style>html,body{margin:0;background:transparent}img{display:block;width:%spx;height:%spx}</style><img src="file://%s">\n' \
    "$size" "$size" "$svg" >"$work/$size.html"
  # As root Chromium runs only without its sandbox.
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --default-background-color=00000000 --window-size="$size,$size" \
    --screenshot="$work/$size.png" "file://$work/$size.html" >/dev/null 2>&1
  [ -s "$work/$size.png" ] || { echo "make-icon: Chromium drew no $size.png" >&2; exit 1; }
done
python3 - "$work" "$out" <<'PY'
import struct, sys, zlib

work, out = sys.argv[1], sys.argv[2]

def rgba_rows(png):
    """The rows of an 8-bit RGBA, non-interlaced PNG (as Chromium writes it), top first."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, data = 8, b""
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), "not 8-bit RGBA"
        elif kind == b"IDAT":
            data += body
        pos += 12 + length
    raw, stride, rows, prior = zlib.decompress(data), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = prior[i], prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        prior = line
    return width, rows

def bitmap(width, rows):
    """An icon image as a DIB: BGRA bottom up, then the AND mask (set where transparent)."""
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * width, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(b for x in range(width) for b in (r[4*x+2], r[4*x+1], r[4*x], r[4*x+3]))
                      for r in reversed(rows))
    mask_stride = (width + 31) // 32 * 4
    mask = b""
    for r in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            if r[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask

images = []
for size in (16, 32, 48, 256):
    png = open(f"{work}/{size}.png", "rb").read()
    width, rows = rgba_rows(png)
    assert width == size == len(rows)
    images.append((size, png if size == 256 else bitmap(size, rows)))
icon = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, data in images:
    icon += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
icon += b"".join(data for _, data in images)
open(out, "wb").write(icon)
PY
echo "$out"
