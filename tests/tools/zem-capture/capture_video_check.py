#!/usr/bin/env python3
"""Checks on zem-capture's video files, decoded with ffmpeg and ffprobe.

usage: capture_video_check.py CHECK ARGS...
  sync FILE RATE TIMELINE MUSIC.wav SECONDS   sound against the renderer, lengths
  picture FILE FRAME PNG                      decoded frame against --png (PSNR)
  yuv FILE FRAME PNG                          a lossless frame's planes against --png
  length FILE RATE FRAMES                     frame count, stream durations
  bars FILE FRAME WIDTH HEIGHT                stage centred between black bars
  same FILE FILE                              identical decoded frames and samples
  wavlength WAV RATE FRAMES                   the WAV's length on the frame clock
"""
import re
import subprocess
import sys
from fractions import Fraction

SOUND_RATE = 44100
# Within one frame, at or after the frame's time: where a person would hear
# the music start when the lines arrive.
MOST_LATE = 0.045
LEAST_PSNR = 35.0
# How far the scaler's chroma may lie from the plain mean of its block at a
# sharp colour edge.
CHROMA_FILTER_STEPS = 6.0


class CheckFailed(Exception):
    pass


def require(condition, message):
    """A check that holds however Python runs (assert is skipped under -O)."""
    if not condition:
        raise CheckFailed(message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def rate_of(text):
    return Fraction(text)


def sound_before(rate, frame):
    """Sound frames played before `frame` starts: floor(frame x 44100 / fps)."""
    return (frame * SOUND_RATE * rate.denominator) // rate.numerator


def video_frames(path):
    out = run("ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
              "-show_entries", "stream=nb_read_frames", "-of", "default=nw=1:nk=1", path)
    return int(out.decode().split()[0])


def sound(path, sample_rate=None):
    """The decoded sound as 16-bit stereo bytes at its own rate (or the given one)."""
    args = ["ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0"]
    if sample_rate:
        args += ["-ar", str(sample_rate)]
    return run(*args, "-f", "s16le", "-acodec", "pcm_s16le", "-")


def sound_rate(path):
    out = run("ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate",
              "-of", "default=nw=1:nk=1", path)
    return int(out.decode().split()[0])


def check_length(path, rate, frames):
    seen = video_frames(path)
    require(seen == frames, f"{path}: {seen} frames decoded, {frames} asked")
    rate_hz = sound_rate(path)
    samples = len(sound(path)) // 4
    video_seconds = frames / rate
    sound_seconds = Fraction(samples, rate_hz)
    require(abs(sound_seconds - video_seconds) < 1 / rate,
            f"{path}: sound lasts {float(sound_seconds):.4f} s, pictures {float(video_seconds):.4f} s")


def check_sync(path, rate, timeline, music_wav, seconds):
    frames = round(float(seconds) * rate)
    require(video_frames(path) == frames, f"{path}: not {frames} frames")
    reported = next((int(line.split()[0]) for line in open(timeline) if line.split()[1:] == ["music-start"]), None)
    require(reported is not None, f"{timeline}: no music-start in {seconds} s")
    pcm = sound(path)
    require(len(pcm) // 4 == sound_before(rate, frames),
            f"{path}: {len(pcm) // 4} sound frames for {frames} pictures, not {sound_before(rate, frames)}")
    # The timeline reports the first frame at or after the update that starts
    # the music; the frame that runs the update, whose share the music starts
    # with, is that one or one drawn on the way to it, less than an update
    # and a frame before. At rates that divide 60 they are the same frame.
    music = open(music_wav, "rb").read()[44:]
    start_frame = None
    for frame in range(reported, -1, -1):
        if Fraction(reported - frame) / rate >= Fraction(1, 60) + 1 / rate:
            break
        start = sound_before(rate, frame)
        heard = pcm[start * 4:]
        if not any(pcm[:start * 4]) and len(music) >= len(heard) and heard == music[:len(heard)]:
            start_frame = frame
            break
    require(start_frame is not None,
            f"{path}: the music does not start, as the renderer plays it, with the share of the music-start "
            f"frame {reported} or of a frame less than an update before it")
    if Fraction(60) % rate == 0:
        require(start_frame == reported, f"{path}: music starts with frame {start_frame}, not {reported}")
    start = sound_before(rate, start_frame)
    offset = Fraction(start, SOUND_RATE) - start_frame / rate
    # The share of a frame begins on the sample in which the frame's time falls.
    require(-Fraction(1, SOUND_RATE) < offset <= MOST_LATE, f"music starts {float(offset) * 1e3:.3f} ms off")
    print(f"{path}: music-start reported on frame {reported}, music from frame {start_frame}'s share at sound "
          f"frame {start} ({float(offset) * 1e3:+.3f} ms from that frame's time)")


def check_picture(path, frame, png):
    decoded = png + ".decoded.png"
    run("ffmpeg", "-v", "error", "-y", "-i", path, "-vf",
        f"select=eq(n\\,{frame}),scale=in_color_matrix=bt709:in_range=limited:out_range=full",
        "-frames:v", "1", decoded)
    out = subprocess.run(["ffmpeg", "-i", decoded, "-i", png, "-lavfi", "psnr", "-f", "null", "-"],
                         check=True, capture_output=True).stderr.decode()
    match = re.search(r"average:([0-9.]+|inf)", out)
    require(match, f"no PSNR from ffmpeg: {out[-300:]}")
    psnr = float(match.group(1))
    require(psnr >= LEAST_PSNR, f"{path}: frame {frame} is {psnr:.1f} dB from its PNG")
    print(f"{path}: frame {frame} is {psnr:.1f} dB from its PNG")


def check_yuv(path, frame, png):
    """The planes of a lossless capture's frame are the PNG's colours in BT.709's
    limited range: each luma sample within rounding, each chroma sample near
    the mean of its 2 x 2 block (the scaler's filter reaches a little beyond
    the block)."""
    planes = run("ffmpeg", "-v", "error", "-i", path, "-vf", f"select=eq(n\\,{frame})", "-frames:v", "1",
                 "-f", "rawvideo", "-pix_fmt", "yuv420p", "-")
    rgb = run("ffmpeg", "-v", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", "-")
    width, height = 800, 600
    require(len(planes) == width * height * 3 // 2, f"{path}: frame {frame} is not 800 x 600 YUV 4:2:0")
    require(len(rgb) == width * height * 3, f"{png}: not 800 x 600")
    kr, kb = 0.2126, 0.0722
    kg = 1 - kr - kb

    def luma(r, g, b):
        return 16 + 219 * (kr * r + kg * g + kb * b) / 255

    def chroma(r, g, b):
        y = kr * r + kg * g + kb * b
        return 128 + 224 * (b - y) / (2 * (1 - kb)) / 255, 128 + 224 * (r - y) / (2 * (1 - kr)) / 255

    worst = {"Y": (0, None), "Cb": (0, None), "Cr": (0, None)}

    def note(plane, got, want, x, y):
        if abs(got - want) > worst[plane][0]:
            worst[plane] = (abs(got - want), (x, y))

    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[x * 3:x * 3 + 3]
            note("Y", planes[y * width + x], luma(r, g, b), x, y)
    cb_plane = planes[width * height:width * height * 5 // 4]
    cr_plane = planes[width * height * 5 // 4:]
    for y in range(height // 2):
        for x in range(width // 2):
            block = [rgb[((2 * y + dy) * width + 2 * x + dx) * 3:][:3] for dy in (0, 1) for dx in (0, 1)]
            mean = [sum(p[c] for p in block) / 4 for c in range(3)]
            cb, cr = chroma(*mean)
            note("Cb", cb_plane[y * width // 2 + x], cb, x, y)
            note("Cr", cr_plane[y * width // 2 + x], cr, x, y)
    # Another matrix or range moves the luma of this frame's colours by
    # several steps, rows upside down or the chroma planes swapped by tens.
    bounds = {"Y": 0.55, "Cb": CHROMA_FILTER_STEPS, "Cr": CHROMA_FILTER_STEPS}
    for plane, (error, where) in worst.items():
        require(error <= bounds[plane], f"{path}: frame {frame}'s {plane} is {error:.2f} off the PNG's at {where}")
    print(f"{path}: frame {frame}'s planes are the PNG's within "
          + ", ".join(f"{plane} {error:.2f}" for plane, (error, _) in worst.items()))


def stage_rect(width, height):
    """The 4:3 stage fitted and centred, on even pixels."""
    w, h = width, height
    if w * 600 > h * 800:
        w = h * 800 // 600
    else:
        h = w * 600 // 800
    w &= ~1
    h &= ~1
    return ((width - w) // 2) & ~1, ((height - h) // 2) & ~1, w, h


def check_bars(path, frame, width, height):
    raw = run("ffmpeg", "-v", "error", "-i", path, "-vf",
              f"select=eq(n\\,{frame}),scale=in_color_matrix=bt709:in_range=limited:out_range=full",
              "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-")
    require(len(raw) == width * height, f"{path}: not {width} x {height}")
    x0, y0, w, h = stage_rect(width, height)
    row = lambda y: raw[y * width:(y + 1) * width]
    # The encoder's deblocking may lift the few pixels next to the stage a
    # little; further out the bars are black.
    edge = 4
    for y in range(height):
        line = row(y)
        bars = line[:max(x0 - edge, 0)] + line[x0 + w + edge:]
        require(max(bars, default=0) <= 2, f"{path}: bar pixel {max(bars)} on row {y}")
        near = line[max(x0 - edge, 0):x0] + line[x0 + w:x0 + w + edge]
        require(max(near, default=0) <= 12, f"{path}: pixel {max(near)} beside the stage on row {y}")
    # The opening lines run across the whole stage: their bright pixels
    # start and end at its edges and lie about its middle row.
    bright = [(x, y) for y in range(height) for x, v in enumerate(row(y)) if v > 96]
    require(bright, f"{path}: frame {frame} shows no lines")
    xs = [x for x, _ in bright]
    ys = [y for _, y in bright]
    require(abs(min(xs) - x0) <= 2 and abs(max(xs) - (x0 + w - 1)) <= 2,
            f"{path}: the lines run from x {min(xs)} to {max(xs)}, the stage from {x0} to {x0 + w - 1}")
    # The two lines lie symmetrically about the stage's middle row.
    middle = (min(ys) + max(ys)) / 2
    require(abs(middle - (y0 + h / 2)) <= 3, f"{path}: the lines centre on row {middle:.1f}, the stage on {y0 + h / 2}")


def check_same(first, second):
    digests = [run("ffmpeg", "-v", "error", "-i", path, "-map", "0", "-f", "framemd5", "-") for path in (first, second)]
    strip = lambda text: [l for l in text.decode().splitlines() if not l.startswith("#")]
    require(strip(digests[0]) == strip(digests[1]), f"{first} and {second} decode differently")


def check_wav_length(path, rate, frames):
    data = open(path, "rb").read()
    require(len(data) - 44 == sound_before(rate, frames) * 4,
            f"{path}: {(len(data) - 44) // 4} sound frames for {frames} pictures")


def main():
    check, args = sys.argv[1], sys.argv[2:]
    try:
        if check == "sync":
            check_sync(args[0], rate_of(args[1]), args[2], args[3], args[4])
        elif check == "picture":
            check_picture(args[0], int(args[1]), args[2])
        elif check == "yuv":
            check_yuv(args[0], int(args[1]), args[2])
        elif check == "length":
            check_length(args[0], rate_of(args[1]), int(args[2]))
        elif check == "bars":
            check_bars(args[0], int(args[1]), int(args[2]), int(args[3]))
        elif check == "same":
            check_same(args[0], args[1])
        elif check == "wavlength":
            check_wav_length(args[0], rate_of(args[1]), int(args[2]))
        else:
            raise SystemExit(f"unknown check {check}")
    except CheckFailed as problem:
        print(f"{check}: {problem}", file=sys.stderr)
        return 1
    except subprocess.CalledProcessError as problem:
        print(f"{check}: {' '.join(problem.cmd[:3])}... failed: {problem.stderr.decode()[-300:]}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
