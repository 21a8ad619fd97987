// The capture's one stopwatch: every time its statistics report is read on
// one monotonic clock and kept here, lap by lap.
#pragma once

enum CaptureLap : int {
  LapRender,     // updating and drawing (main thread)
  LapReadback,   // starting and collecting pixel reads (main thread)
  LapScaling,    // scaling pictures for the video (encoder thread)
  LapEncoding,   // encoding and writing the video (encoder thread)
  LapWaiting,    // the main thread waiting for a free video job
  LapCount
};

// Seconds on the monotonic clock.
double StopwatchNow();

// Adds the time since `start` (a StopwatchNow reading) to `lap`; each lap
// is kept by one thread. Returns the time now, for the next lap.
double AddLap(CaptureLap lap, double start);

// The time kept so far in `lap`; read once the threads are done.
double LapSeconds(CaptureLap lap);

// Processor time of the whole process so far, every thread included.
double ProcessorSeconds();
