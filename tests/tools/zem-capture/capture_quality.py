#!/usr/bin/env python3
"""The picture quality of a zem-capture video, frame by frame, against the
lossless frames of the same capture (zem-capture --png DIR --every 1), and
optionally against another encode of the same frames.

usage: capture_quality.py --png DIR VIDEO [--against OTHER_VIDEO]

Each decoded frame is turned back into RGB (BT.709, limited range) and its
PSNR over the three colours taken against its PNG with ffmpeg. A video
larger than the stage is compared on the stage's rectangle, against the PNG
scaled to it with the capture's default scaler (bicubic).

Prints the frame count, the lowest PSNR and its frame, the mean, and the
file size; with --against, the same for the other video, the largest drop
of a frame below the other's PSNR and the ratio of the sizes. Exits 1 when
a frame is under 35 dB or, with --against, a frame lies more than 0.2 dB
below the other's or the size differs from the other's by more than 10 %.

A whole pass at 800 x 600 holds several thousand frames: the PNGs take a
few gigabytes and the comparison some minutes, which is why no test runs
this over a pass.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

LEAST_PSNR = 35.0
MOST_DROP = 0.2
MOST_SIZE_CHANGE = 0.10
STAGE_WIDTH, STAGE_HEIGHT = 800, 600


def probe_size(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height", "-of", "csv=p=0", path],
                         check=True, capture_output=True).stdout.decode()
    width, height = out.strip().split(",")[:2]
    return int(width), int(height)


def stage_rect(width, height):
    """The 4:3 stage fitted and centred, on even pixels, as the capture places it."""
    w, h = width, height
    if w * STAGE_HEIGHT > h * STAGE_WIDTH:
        w = h * STAGE_WIDTH // STAGE_HEIGHT
    else:
        h = w * STAGE_HEIGHT // STAGE_WIDTH
    w &= ~1
    h &= ~1
    return ((width - w) // 2) & ~1, ((height - h) // 2) & ~1, w, h


def frame_psnr(video, png_dir):
    """PSNR of each decoded frame against its PNG, in frame order."""
    width, height = probe_size(video)
    x, y, w, h = stage_rect(width, height)
    decoded = "[0:v]setpts=N/60/TB,scale=in_color_matrix=bt709:in_range=limited:out_range=full"
    if (width, height) != (STAGE_WIDTH, STAGE_HEIGHT):
        decoded = f"[0:v]setpts=N/60/TB,crop={w}:{h}:{x}:{y},scale=in_color_matrix=bt709:in_range=limited:out_range=full"
        reference = f"[1:v]setpts=N/60/TB,scale={w}:{h}:flags=bicubic,format=gbrp[b]"
    else:
        reference = "[1:v]setpts=N/60/TB,format=gbrp[b]"
    with tempfile.TemporaryDirectory() as work:
        stats = os.path.join(work, "psnr.txt")
        graph = f"{decoded},format=gbrp[a];{reference};[a][b]psnr=stats_file={stats}"
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", video, "-framerate", "60",
                        "-i", os.path.join(png_dir, "frame_%06d.png"), "-lavfi", graph, "-f", "null", "-"],
                       check=True, capture_output=True)
        values = []
        for line in open(stats):
            match = re.search(r"psnr_avg:(\S+)", line)
            values.append(float("inf") if match.group(1) == "inf" else float(match.group(1)))
    return values


def describe(name, video, values):
    low = min(range(len(values)), key=lambda i: values[i])
    finite = [v for v in values if v != float("inf")]
    mean = sum(finite) / len(finite) if finite else float("inf")
    print(f"{name}: {video}: {len(values)} frames, lowest {values[low]:.2f} dB at frame {low}, "
          f"mean {mean:.2f} dB, {os.path.getsize(video)} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--png", required=True, help="the capture's --png folder, every frame")
    parser.add_argument("video")
    parser.add_argument("--against", help="another encode of the same frames")
    args = parser.parse_args()

    frames = len(glob.glob(os.path.join(args.png, "frame_*.png")))
    if frames == 0:
        sys.exit(f"capture_quality: no frame_NNNNNN.png in {args.png}")
    failures = []
    values = frame_psnr(args.video, args.png)
    describe("video", args.video, values)
    if len(values) != frames:
        failures.append(f"{len(values)} frames compared, {frames} PNGs")
    low = min(values)
    if low < LEAST_PSNR:
        failures.append(f"a frame is {low:.2f} dB from its PNG, under {LEAST_PSNR} dB")
    if args.against:
        other = frame_psnr(args.against, args.png)
        describe("against", args.against, other)
        if len(other) != len(values):
            failures.append(f"{len(values)} frames against {len(other)}")
        # A frame the other holds exactly is judged by the lowest PSNR alone.
        drops = [(o - v, frame) for frame, (o, v) in enumerate(zip(other, values)) if o != float("inf")]
        if drops:
            drop, frame = max(drops)
            print(f"largest drop below the other: {drop:.3f} dB at frame {frame}")
            if drop > MOST_DROP:
                failures.append(f"frame {frame} is {drop:.3f} dB below the other's")
        ratio = os.path.getsize(args.video) / os.path.getsize(args.against)
        print(f"size: {ratio:.3f} of the other's")
        if abs(ratio - 1) > MOST_SIZE_CHANGE:
            failures.append(f"the size is {ratio:.3f} of the other's")
    for failure in failures:
        print(f"capture_quality: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
