#!/usr/bin/env python3
"""Where the intro's 800 x 600 stage lies in a screenshot of a larger window.

usage: letterbox_check.py FRAME.ppm

The stage is scaled into the window as large as 4:3 allows and centred,
with black bars on the other two sides. Exits 0 when the frame shows it so
once the show's white lines have arrived at stage rows 14 and 588: every
pixel of the bars is black and both lines are lit where the fit puts them,
and neither lies in a bar. Exits 1 (with the figures on stderr) otherwise,
2 on a bad file. On success prints "x y width height" of the picture and
the window rows of the two lines.
"""
import sys

from show_frame_check import read_ppm

STAGE_W, STAGE_H = 800, 600
LINE_ROWS = (14, 588)


def fit(width, height):
    # The same fit as the platform's: the largest 4:3 rectangle, centred.
    w, h = width, height
    if w * STAGE_H > h * STAGE_W:
        w = h * STAGE_W // STAGE_H
    else:
        h = w * STAGE_H // STAGE_W
    return (width - w) // 2, (height - h) // 2, w, h


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        width, height, rgb = read_ppm(sys.argv[1])
    except (OSError, ValueError, IndexError) as error:
        print(f"letterbox_check: {sys.argv[1]}: {error}", file=sys.stderr)
        return 2
    x0, y0, w, h = fit(width, height)

    def pixel(x, y):
        at = 3 * (y * width + x)
        return rgb[at] + rgb[at + 1] + rgb[at + 2]

    lit_bar = 0
    for y in range(height):
        for x in range(width):
            if not (x0 <= x < x0 + w and y0 <= y < y0 + h) and pixel(x, y) != 0:
                lit_bar += 1
    # A stage row covers h / 600 window rows; the scaling filter may spread
    # a line by one more on either side.
    found = []
    for row in LINE_ROWS:
        top = y0 + row * h // STAGE_H - 1
        bottom = y0 + ((row + 1) * h + STAGE_H - 1) // STAGE_H + 1
        lit = [y for y in range(max(top, 0), min(bottom, height))
               if sum(pixel(x, y) > 300 for x in range(x0, x0 + w, 2)) > w // 8]
        found.append(lit)
    figures = f"{width}x{height}: picture {w}x{h} at {x0},{y0}; lit bar pixels {lit_bar}; line rows {found}"
    if lit_bar or not all(found):
        print(f"no: {figures}", file=sys.stderr)
        return 1
    print(f"{x0} {y0} {w} {h} {found[0][0]} {found[1][0]}")
    print(f"yes: {figures}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
