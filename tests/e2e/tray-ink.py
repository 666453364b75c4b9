#!/usr/bin/env python3
"""Counts the pixels of a PNG screen picture that stand out from its commonest colour (the bar behind the
icons) by 3:1 or more in WCAG's contrast ratio: how much of the icons reads on that bar.

  tray-ink.py PICTURE.png          prints that number of pixels
  tray-ink.py --icons PICTURE.png  prints how many icons stand side by side: runs of columns with such pixels
  tray-ink.py --added BEFORE.png AFTER.png
                                   prints how many icons came between two pictures of a bar: runs of columns
                                   whose pixels changed
"""
import struct
from collections import Counter
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 2
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    step = {2: 3, 6: 4}[kind]
    raw, stride, rows, previous, i = zlib.decompress(idat), width * step, [], bytearray(width * step), 0
    for _ in range(height):
        kind_of_filter, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + left) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + up) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                near = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[x] = (line[x] + near) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def runs(columns):
    # A gap of two clear columns or more separates icons.
    count, gap = 0, 2
    for marked in columns:
        if marked and gap >= 2:
            count += 1
        gap = 0 if marked else gap + 1
    return count


if sys.argv[1] == "--added":
    before, after = pixels(sys.argv[2]), pixels(sys.argv[3])
    print(runs([any(before[y][x] != after[y][x] for y in range(len(after))) for x in range(len(after[0]))]))
    sys.exit(0)
icons = sys.argv[1] == "--icons"
rows = pixels(sys.argv[-1])
bar = Counter(pixel for row in rows for pixel in row).most_common(1)[0][0]
ink = [[contrast(pixel, bar) >= 3.0 for pixel in row] for row in rows]
if not icons:
    print(sum(sum(row) for row in ink))
else:
    # Columns with at least two such pixels.
    print(runs([sum(row[x] for row in ink) >= 2 for x in range(len(ink[0]))]))
