#!/usr/bin/env python3
"""What one screenshot of the intro's 800 x 600 window shows.

usage: show_frame_check.py opening|parting|arrived|reveal|shatter|falling|hold FRAME.ppm
       show_frame_check.py MOMENT,MOMENT,... FRAME.ppm
Exits 0 when the frame shows that moment, 1 when it does not (with the
figures on stderr), 2 on a bad file. Given several moments, it names on
stdout those the frame shows and exits 0: one look where a watch loop must
be quick.

  opening  the stage black but for at most the two opening lines, and the
           lines not yet at the edges (rows 14 and 588): the lines have not
           arrived
  parting  as opening, with the lines drawn
  arrived  the white lines at rows 14 and 588
  reveal   glowing red-orange tiles on the stage between the white lines
  shatter  a shatter under way: the frame, no glowing tiles, and more of the
           dim page on its grain than the logo scene alone shows (at most
           0.14), but less than half of the stage
  falling  a shatter not yet over: as shatter, up to 0.65 of the stage dim,
           and not the held page
  hold     a text page on dim, tinted grain, no tiles
"""
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def stats(path):
    width, height, rgb = read_ppm(path)
    bright = orange = dim = count = 0
    lit_rows = []
    for y in range(height):
        row = y * width * 3
        row_lit = False
        for x in range(0, width, 4):
            r, g, b = rgb[row + 3 * x:row + 3 * x + 3]
            row_lit = row_lit or r + g + b > 300
            # The stage only, between the white lines at rows 14 and 588.
            if 20 <= y < 580:
                count += 1
                bright += r + g + b > 300
                dim += 30 < r + g + b <= 300
                orange += r > 120 and g < r * 0.6 and b < 40
        if row_lit:
            lit_rows.append(y)
    return {"bright": bright / count, "dim": dim / count, "orange": orange / count,
            "lit rows": lit_rows[:6] + (["..."] if len(lit_rows) > 6 else [])}, lit_rows


def shows(moment, s, lit_rows):
    framed = 14 in lit_rows and 588 in lit_rows
    if moment == "opening":
        return len(lit_rows) <= 4 and not framed and s["dim"] < 0.001 and s["orange"] == 0
    if moment == "parting":
        return 1 <= len(lit_rows) <= 4 and shows("opening", s, lit_rows)
    if moment == "arrived":
        return framed
    if moment == "reveal":
        return framed and s["orange"] > 0.01
    if moment == "hold":
        return framed and s["orange"] < 0.001 and s["dim"] > 0.5 and 0.02 < s["bright"] < 0.4
    if moment == "shatter":
        return framed and s["orange"] < 0.01 and 0.17 < s["dim"] < 0.45 and not shows("hold", s, lit_rows)
    if moment == "falling":
        return framed and s["orange"] < 0.01 and 0.17 < s["dim"] < 0.65 and not shows("hold", s, lit_rows)
    raise ValueError(f"unknown moment {moment}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        s, lit_rows = stats(sys.argv[2])
        moments = sys.argv[1].split(",")
        results = {moment: shows(moment, s, lit_rows) for moment in moments}
    except (OSError, ValueError, IndexError) as error:
        print(f"show_frame_check: {sys.argv[2]}: {error}", file=sys.stderr)
        return 2
    if len(moments) > 1:
        print(" ".join(moment for moment in moments if results[moment]))
        print(f"{sys.argv[1]}: {results} {s}", file=sys.stderr)
        return 0
    result = results[moments[0]]
    print(f"{sys.argv[1]}: {'yes' if result else 'no'} {s}", file=sys.stderr)
    return 0 if result else 1


if __name__ == "__main__":
    sys.exit(main())
