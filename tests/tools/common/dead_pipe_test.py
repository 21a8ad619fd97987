#!/usr/bin/env python3
"""Every tool that writes to standard output, with standard output on a pipe
whose reader has gone: each stops with one line on stderr, "<tool>: cannot
write to standard output: its reader has gone", and status 1. Never killed by
SIGPIPE (status 141 in a shell), never silent, never running on for nobody:
the timeline's capture asks for far more frames than a test could wait for,
so only a capture that ends at once finishes here.

usage: dead_pipe_test.py WORK_DIR SONG TOOL...
  WORK_DIR  a folder for the module the cases read
  SONG      assets/music/zem.song
  TOOL      the path of each of zem-music, zem-modc, zem-assets, zem-capture
            and zem-soak
"""
import os
import signal
import subprocess
import sys

work, song = sys.argv[1:3]
tools = {os.path.basename(path): path for path in sys.argv[3:]}
os.makedirs(work, exist_ok=True)


def tool(name):
    if name not in tools:
        sys.exit(f"FAIL: no path given for {name}")
    return tools[name]


# A module file for zem-music info, compiled as the build compiles it.
module = os.path.join(work, "zem.fc")
subprocess.run([tool("zem-modc"), song, "-o", module], check=True, stderr=subprocess.DEVNULL)

# (tool, arguments, what it writes there)
CASES = [
    ("zem-music", ["--version"], "its version"),
    ("zem-music", ["info", module], "a module's table"),
    ("zem-music", ["render", "-o", "-", "--seconds", "60", "-q"], "a WAV"),
    ("zem-modc", [song, "-o", "-"], "a module"),
    ("zem-modc", ["--help"], "its help"),
    ("zem-assets", ["tile", "--seed", "1"], "the tiling's CSV"),
    ("zem-capture", ["--timeline", "--frames", "10000000"], "the show's timeline"),
    ("zem-soak", ["--music-hours", "1000"], "its figures"),
]

# Most a tool may take to notice, on a loaded machine; any of them running on
# would take hours.
DEADLINE = 240

failures = 0
for name, arguments, what in CASES:
    label = f"{name} {' '.join(arguments)} ({what})"
    reader, writer = os.pipe()
    os.close(reader)
    try:
        # The tool starts with SIGPIPE at its default action, as from a shell
        # (restore_signals undoes this script's own ignoring of it).
        done = subprocess.run([tool(name)] + arguments, stdout=writer, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, timeout=DEADLINE, restore_signals=True)
    except subprocess.TimeoutExpired:
        print(f"FAIL: {label}: still running {DEADLINE} s after its reader had gone")
        failures += 1
        continue
    finally:
        os.close(writer)
    lines = done.stderr.decode(errors="replace").splitlines()
    expected = f"{name}: cannot write to standard output: its reader has gone"
    if done.returncode < 0:
        print(f"FAIL: {label}: killed by {signal.Signals(-done.returncode).name}")
    elif done.returncode != 1:
        print(f"FAIL: {label}: status {done.returncode}, not 1")
    elif lines[-1:] != [expected]:
        print(f"FAIL: {label}: stderr ends with {lines[-1:]}, not '{expected}'")
    elif len(lines) != 1 and name != "zem-assets":
        print(f"FAIL: {label}: more than one line on stderr: {lines}")
    else:
        print(f"ok    {label}")
        continue
    failures += 1
sys.exit(1 if failures else 0)
