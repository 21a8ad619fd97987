// The tools' standard output. Everything a tool prints there (figures, the
// timeline, a CSV, a WAV or a module written to "-") goes through these
// calls, each written out at once, so that a reader that has gone
// (`zem-capture --timeline | head -n 1`) stops the tool with one line and
// ToolFailure instead of ending it silently by SIGPIPE or letting it run on
// for nobody. SetToolName (tool_error.h) has SIGPIPE ignored, so such a write
// fails with EPIPE.
#pragma once

#include <cstddef>

// Writes and flushes; any failure ends the tool through Fail.
void WriteStandardOutput(const void* bytes, size_t size);

// printf onto standard output, then as WriteStandardOutput.
void PrintStandardOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// For long runs between writes: ends the tool through Fail when standard
// output is a pipe whose reader has gone, without writing anything. Anything
// else (a file, a terminal, a live pipe, no output at all) passes.
void CheckStandardOutputReader();
