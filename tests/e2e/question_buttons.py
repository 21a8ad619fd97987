#!/usr/bin/env python3
"""Finds the buttons of the start-up question in a picture of its box.

usage: question_buttons.py BOX.ppm

Prints one line per button, left to right: "X Y WIDTH HEIGHT" in the box's
own pixels. A button is drawn as a rectangle whose top and bottom edges are
runs of one colour, unlike the background, at least MIN_EDGE pixels long and
spanning the same columns; the text above the buttons never makes such a
pair. Exits 1 when the picture shows no button.

The picture rather than fixed offsets: the box's size and the buttons' place
follow the font and the toolkit's layout, which the intro does not choose.
"""
import sys

MIN_EDGE = 24      # shorter runs are letters, not button edges
MIN_HEIGHT = 10    # a button's edges lie at least this far apart


def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise SystemExit(f"question_buttons: {path} is not an 8-bit binary PPM")
    pixels = data[at + 1:at + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise SystemExit(f"question_buttons: {path} is cut short")
    return width, height, pixels


def edges(width, height, pixels):
    """Horizontal runs of one colour, not the background: (row, x0, x1)."""
    background = pixels[0:3]
    found = []
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        x = 0
        while x < width:
            colour = row[x * 3:x * 3 + 3]
            end = x + 1
            while end < width and row[end * 3:end * 3 + 3] == colour:
                end += 1
            if colour != background and end - x >= MIN_EDGE:
                found.append((y, x, end - 1))
            x = end
    return found


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return inner != outer and ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def buttons(runs):
    """Pairs of runs over the same columns: the top and bottom of a button.
    A button may be drawn with a second frame inside the first (the default
    one is); only the outer frame counts."""
    by_span = {}
    for y, x0, x1 in runs:
        by_span.setdefault((x0, x1), []).append(y)
    frames = []
    for (x0, x1), rows in by_span.items():
        top, bottom = min(rows), max(rows)
        if bottom - top >= MIN_HEIGHT:
            frames.append((x0, top, x1 - x0 + 1, bottom - top + 1))
    return sorted(f for f in frames if not any(inside(f, other) for other in frames))


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: question_buttons.py BOX.ppm")
    found = buttons(edges(*read_ppm(sys.argv[1])))
    for x, y, w, h in found:
        print(x, y, w, h)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
