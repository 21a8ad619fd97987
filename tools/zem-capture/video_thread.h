// The encoder's own thread: the main thread renders the next frame while
// this one scales and encodes the last. Frames pass through a short queue of
// reusable buffers, each holding one frame's picture and its sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VideoJob {
  std::vector<uint8_t> stage;    // StageBytes, as EncodeVideoPicture takes it
  std::vector<int16_t> sound;    // the frame's sound frames, left first
};

// Starts the thread over an opened video (video_encoder.h).
void StartVideoThread();

// A free job to fill; waits while the queue is full (LapWaiting). Null
// once encoding failed.
VideoJob* TakeFreeVideoJob();

// Queues a filled job, in frame order.
void QueueVideoJob(VideoJob* job);

// An empty string while encoding goes well, else the first error.
std::string VideoThreadError();

// Waits until every queued job is encoded and ends the thread; returns the
// first error, if any.
std::string StopVideoThread();
