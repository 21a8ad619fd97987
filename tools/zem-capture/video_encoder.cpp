// The video file: FFmpeg's encoders and muxer, a scaler for the picture and a
// resampler for the sound, with every timestamp counted here.
#include "tools/zem-capture/video_encoder.h"

#include "platform/sound_device.h"
#include "platform/stage_fit.h"
#include "tools/zem-capture/stage.h"
#include "tools/zem-capture/stopwatch.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {

//----------------------------------------------------------------------------
// Containers
//----------------------------------------------------------------------------

struct Container {
  // Compared against the path's extension after it is lowercased.
  const char* extension;
  const char* muxer;
  const char* videoEncoder;
  const char* audioEncoder;
  // What to call the encoders when they are missing.
  const char* videoName;
  const char* audioName;
};

const Container Containers[] = {
    {".mp4", "mp4", "libx264", "aac", "H.264 (libx264)", "AAC"},
    {".mkv", "matroska", "libx264", "flac", "H.264 (libx264)", "FLAC"},
    {".webm", "webm", "libvpx-vp9", "libopus", "VP9 (libvpx-vp9)", "Opus (libopus)"},
};

// Takes the text from the last dot, but only if that dot follows the last slash, lowercases it and
// matches it whole. Example: "out/Show.MP4" gives ".mp4" and the mp4 entry; "dir.v2/clip" has its
// dot before the slash and gives null; a name without a dot gives null.
const Container* FindContainer(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  std::string extension = path.substr(dot);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const Container& container : Containers)
    if (extension == container.extension) return &container;
  return nullptr;
}

// Bit rates of the lossy sound encoders: well above what the music needs.
constexpr int64_t AacBitRate = 256000;
constexpr int64_t OpusBitRate = 192000;
// VP9's quality when --crf is not for it: visually lossless for the show.
constexpr int Vp9Quality = 24;

//----------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------

struct Video {
  // Null until OpenVideo finds the container; every encoder choice below reads it.
  const Container* container = nullptr;
  // The final name, used only in messages; the bytes go to the temporary path given to OpenVideo.
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* videoCodec = nullptr;
  AVCodecContext* audioCodec = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  // Where the stage lands in the picture, all even for the halved chroma.
  int stageX = 0, stageY = 0, stageWidth = 0, stageHeight = 0;
  // The pts of the next picture, in frames, since the video time base is one frame.
  int64_t picturesSent = 0;
  // Samples already handed to the sound encoder, at its own rate; the next sound frame's pts.
  int64_t soundSent = 0;
  bool headerWritten = false;
};

// The one open video; every function in this file works on it, and CloseVideo resets it to
// defaults.
Video V;

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Sends one frame (or null to drain) and writes every packet that comes out.
std::string Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  // The encoder may hold frames back, so one frame can yield no packet or several; the loop below
  // collects whatever is ready.
  int result = avcodec_send_frame(codec, frame);
  if (result < 0) return "the " + std::string(codec->codec->name) + " encoder failed: " + ErrorText(result);
  for (;;) {
    result = avcodec_receive_packet(codec, V.packet);
    // EAGAIN means the encoder wants more input, EOF that a drain is complete; neither is a
    // failure.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return "";
    if (result < 0) return "the " + std::string(codec->codec->name) + " encoder failed: " + ErrorText(result);
    // The muxer may have chosen its own stream time base when the header was written, so
    // timestamps move from the codec's base to it.
    av_packet_rescale_ts(V.packet, codec->time_base, stream->time_base);
    V.packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves V.packet blank, so the same packet serves
    // the next receive.
    result = av_interleaved_write_frame(V.format, V.packet);
    if (result < 0) return "cannot write " + V.path + ": " + ErrorText(result);
  }
}

//----------------------------------------------------------------------------
// Set-up
//----------------------------------------------------------------------------

// The stage fitted as the fullscreen intro shows it, with even positions and
// sizes for the halved chroma planes.
void PlaceStage(int width, int height) {
  // Clearing the low bit rounds each value down to even. Example: if FitStage gives 1439 x 1080 in
  // a 1920 x 1080 picture, the stage becomes 1438 x 1080 at x = (1920 - 1438) / 2 = 241, rounded
  // to 240, y = 0.
  const StageRect fit = FitStage(width, height);
  V.stageWidth = fit.width & ~1;
  V.stageHeight = fit.height & ~1;
  V.stageX = ((width - V.stageWidth) / 2) & ~1;
  V.stageY = ((height - V.stageHeight) / 2) & ~1;
}

// Black in the limited range over the whole picture, once: the scaler then
// only ever writes the stage's rectangle, and the bars stay.
void FillBars() {
  // Y = 16 and U = V = 128 are black in the limited range; rows step by linesize because it can
  // exceed the width.
  AVFrame* p = V.picture;
  for (int y = 0; y < p->height; ++y) std::memset(p->data[0] + static_cast<size_t>(y) * p->linesize[0], 16, p->width);
  // The two chroma planes have half the rows and columns, rounded up for odd sizes.
  for (int plane = 1; plane <= 2; ++plane)
    for (int y = 0; y < (p->height + 1) / 2; ++y)
      std::memset(p->data[plane] + static_cast<size_t>(y) * p->linesize[plane], 128, (p->width + 1) / 2);
}

std::string OpenPictureEncoder(const VideoSettings& settings) {
  const AVCodec* codec = avcodec_find_encoder_by_name(V.container->videoEncoder);
  if (!codec) return std::string("this FFmpeg has no ") + V.container->videoName + " encoder";
  V.videoCodec = avcodec_alloc_context3(codec);
  if (!V.videoCodec) return "out of memory";
  AVCodecContext* c = V.videoCodec;
  c->width = settings.width;
  c->height = settings.height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // The time base is the frame rate turned over, so pts count frames. Example: 30000/1001 frames a
  // second gives a time base of 1001/30000.
  c->time_base = AVRational{static_cast<int>(settings.rate.denominator), static_cast<int>(settings.rate.numerator)};
  c->framerate = AVRational{static_cast<int>(settings.rate.numerator), static_cast<int>(settings.rate.denominator)};
  c->sample_aspect_ratio = AVRational{1, 1};
  // BT.709 in the usual limited range, said so in the stream.
  c->color_primaries = AVCOL_PRI_BT709;
  c->color_trc = AVCOL_TRC_BT709;
  c->colorspace = AVCOL_SPC_BT709;
  c->color_range = AVCOL_RANGE_MPEG;
  // Containers that keep codec set-up data in their header need the encoder to put it there, not
  // in the first packet.
  if (V.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  // x264 takes the preset and crf from the settings; VP9 ignores both and uses its fixed quality.
  if (std::strcmp(V.container->videoEncoder, "libx264") == 0) {
    av_dict_set(&options, "preset", settings.preset.c_str(), 0);
    av_dict_set_int(&options, "crf", settings.crf, 0);
  } else {
    // With a crf and a target bit rate of 0, libvpx encodes at constant quality; cpu-used trades
    // quality for speed and row-mt lets rows encode in parallel.
    av_dict_set_int(&options, "crf", Vp9Quality, 0);
    av_dict_set(&options, "b", "0", 0);
    av_dict_set(&options, "deadline", "good", 0);
    av_dict_set(&options, "cpu-used", "4", 0);
    av_dict_set(&options, "row-mt", "1", 0);
  }
  // avcodec_open2 removes the options it uses from the dictionary.
  const int result = avcodec_open2(c, codec, &options);
  const AVDictionaryEntry* unused = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  av_dict_free(&options);
  if (result < 0) {
    if (std::strcmp(V.container->videoEncoder, "libx264") == 0)
      return "the H.264 encoder refused its settings (--preset " + settings.preset + "): " + ErrorText(result);
    return std::string("cannot open the ") + V.container->videoName + " encoder: " + ErrorText(result);
  }
  if (unused) return std::string("the encoder does not know the option ") + unused->key;

  V.videoStream = avformat_new_stream(V.format, nullptr);
  if (!V.videoStream) return "out of memory";
  // Starts the stream on the codec's time base; Encode rescales in case the muxer changes it.
  V.videoStream->time_base = c->time_base;
  V.videoStream->avg_frame_rate = c->framerate;
  V.videoStream->sample_aspect_ratio = c->sample_aspect_ratio;
  if (avcodec_parameters_from_context(V.videoStream->codecpar, c) < 0) return "out of memory";

  V.picture = av_frame_alloc();
  if (!V.picture) return "out of memory";
  V.picture->format = c->pix_fmt;
  V.picture->width = c->width;
  V.picture->height = c->height;
  // Alignment 0 lets FFmpeg choose; the planes' linesizes may then exceed their widths.
  if (av_frame_get_buffer(V.picture, 0) < 0) return "out of memory";
  // Runs once, before any picture: scaling writes only the stage's rectangle, so the black margins
  // stay in every frame.
  FillBars();

  PlaceStage(settings.width, settings.height);
  // Anything other than Nearest or Lanczos uses bicubic.
  const int flags = settings.scaler == VideoScaler::Nearest   ? SWS_POINT
                    : settings.scaler == VideoScaler::Lanczos ? SWS_LANCZOS
                                                              : SWS_BICUBIC;
  // Scales the whole stage from BGRA into the stage's rectangle of the YUV 4:2:0 picture.
  V.scaler = sws_getContext(StageWidth, StageHeight, AV_PIX_FMT_BGRA, V.stageWidth, V.stageHeight,
                            AV_PIX_FMT_YUV420P, flags, nullptr, nullptr, nullptr);
  if (!V.scaler) return "cannot make the picture scaler";
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // The source is marked full range and the target limited, both BT.709; brightness 0 with
  // contrast and saturation 1 << 16 (1.0 in 16.16 fixed point) leaves the picture otherwise as
  // drawn.
  sws_setColorspaceDetails(V.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return "";
}

// Must follow OpenPictureEncoder: the video stream is created first and takes stream index 0.
std::string OpenSoundEncoder() {
  const AVCodec* codec = avcodec_find_encoder_by_name(V.container->audioEncoder);
  if (!codec) return std::string("this FFmpeg has no ") + V.container->audioName + " encoder";
  V.audioCodec = avcodec_alloc_context3(codec);
  if (!V.audioCodec) return "out of memory";
  AVCodecContext* c = V.audioCodec;
  const bool opus = std::strcmp(V.container->audioEncoder, "libopus") == 0;
  const bool flac = std::strcmp(V.container->audioEncoder, "flac") == 0;
  // Opus plays at 48000 Hz only; the others keep the music's own rate.
  c->sample_rate = opus ? 48000 : static_cast<int>(SoundSampleRate);
  // libopus takes interleaved floats, FLAC interleaved 16-bit samples and AAC planar floats.
  c->sample_fmt = opus ? AV_SAMPLE_FMT_FLT : flac ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
  // FLAC is lossless and takes no bit rate.
  if (!flac) c->bit_rate = opus ? OpusBitRate : AacBitRate;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&c->ch_layout, &stereo);
  // One tick a sample, so sound pts count samples.
  c->time_base = AVRational{1, c->sample_rate};
  if (V.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(c, codec, nullptr);
  if (result < 0) return std::string("cannot open the ") + V.container->audioName + " encoder: " + ErrorText(result);

  V.audioStream = avformat_new_stream(V.format, nullptr);
  if (!V.audioStream) return "out of memory";
  V.audioStream->time_base = c->time_base;
  if (avcodec_parameters_from_context(V.audioStream->codecpar, c) < 0) return "out of memory";

  // Converts the sound device's 16-bit stereo at SoundSampleRate into the encoder's format and
  // rate, 48000 Hz for Opus.
  result = swr_alloc_set_opts2(&V.resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &stereo,
                               AV_SAMPLE_FMT_S16, static_cast<int>(SoundSampleRate), 0, nullptr);
  if (result < 0 || swr_init(V.resampler) < 0) return "cannot make the sound resampler";
  // The queue holds samples in the encoder's format, two channels; it grows on each write from a
  // capacity of one.
  V.fifo = av_audio_fifo_alloc(c->sample_fmt, 2, 1);
  V.sound = av_frame_alloc();
  if (!V.fifo || !V.sound) return "out of memory";
  return "";
}

//----------------------------------------------------------------------------
// Sound
//----------------------------------------------------------------------------

// Encodes whole encoder frames from the queue; `all` sends the remainder
// too, as the last, shorter frame.
std::string SendSound(bool all) {
  AVCodecContext* c = V.audioCodec;
  // Encoders without a fixed frame size take any count; 1024 then.
  const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
  // Example with 1024-sample frames and 2500 samples queued: two frames of 1024 go out and 452
  // wait; with `all`, the 452 then go as a last, shorter frame.
  while (av_audio_fifo_size(V.fifo) >= frameSize || (all && av_audio_fifo_size(V.fifo) > 0)) {
    const int count = av_audio_fifo_size(V.fifo) < frameSize ? av_audio_fifo_size(V.fifo) : frameSize;
    av_frame_unref(V.sound);
    // The frame is rebuilt each time because the encoder may still hold the previous buffer.
    V.sound->nb_samples = count;
    V.sound->format = c->sample_fmt;
    V.sound->sample_rate = c->sample_rate;
    av_channel_layout_copy(&V.sound->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(V.sound, 0) < 0) return "out of memory";
    if (av_audio_fifo_read(V.fifo, reinterpret_cast<void**>(V.sound->data), count) != count)
      return "the sound queue lost frames";
    // The pts is the running sample count, which the time base of one sample makes a time.
    V.sound->pts = V.soundSent;
    V.soundSent += count;
    const std::string error = Encode(c, V.audioStream, V.sound);
    if (!error.empty()) return error;
  }
  return "";
}

// Resamples (null input: the resampler's tail) into the queue.
std::string QueueSound(const int16_t* frames, int count) {
  // An upper bound on the output, counting samples the resampler still buffers.
  const int room = swr_get_out_samples(V.resampler, count);
  // Nothing to convert or flush.
  if (room <= 0) return "";
  uint8_t** converted = nullptr;
  // One allocation for all planes, with converted[0] pointing at it; hence the two frees below.
  if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, room, V.audioCodec->sample_fmt, 0) < 0)
    return "out of memory";
  const uint8_t* input = reinterpret_cast<const uint8_t*>(frames);
  // A null input asks the resampler for the samples it still holds.
  const int made = swr_convert(V.resampler, converted, room, frames ? &input : nullptr, count);
  std::string error;
  if (made < 0)
    error = "the sound resampler failed";
  else if (made > 0 && av_audio_fifo_write(V.fifo, reinterpret_cast<void**>(converted), made) != made)
    error = "out of memory";
  av_freep(&converted[0]);
  av_freep(&converted);
  return error;
}

}  // namespace

//----------------------------------------------------------------------------
// Interface
//----------------------------------------------------------------------------

std::string VideoContainerProblem(const std::string& path) {
  // An empty string when the extension names a known container.
  if (FindContainer(path)) return "";
  return "-o " + path + ": the name must end in .mp4, .mkv or .webm";
}

// The order matters: the muxer context, then both encoders and their streams, then the file, then
// the header, which needs every stream in place.
std::string OpenVideo(const VideoSettings& settings, const std::string& temporaryPath) {
  // Releases whatever a previous open left, so a second OpenVideo starts from nothing.
  CloseVideo();
  V.container = FindContainer(settings.path);
  if (!V.container) return VideoContainerProblem(settings.path);
  V.path = settings.path;
  // Every failure comes back as a value and is reported once, by the caller.
  av_log_set_level(AV_LOG_QUIET);
  // The muxer is chosen by name from the container, not guessed from the path.
  int result = avformat_alloc_output_context2(&V.format, nullptr, V.container->muxer, nullptr);
  if (result < 0 || !V.format) return std::string("this FFmpeg cannot write ") + V.container->muxer + " files";
  V.packet = av_packet_alloc();
  if (!V.packet) return "out of memory";

  std::string error = OpenPictureEncoder(settings);
  if (error.empty()) error = OpenSoundEncoder();
  if (!error.empty()) return error;

  // The file opened is the temporary one; messages still give the final name.
  result = avio_open(&V.format->pb, temporaryPath.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) return "cannot write " + V.path + ": " + ErrorText(result);
  result = avformat_write_header(V.format, nullptr);
  if (result < 0) return "cannot write " + V.path + ": " + ErrorText(result);
  V.headerWritten = true;
  return "";
}

// Called once per frame in order; each call adds one frame to the pts.
std::string EncodeVideoPicture(const uint8_t* stage) {
  const double start = StopwatchNow();
  // A picture the encoder still holds is copied first, bars and all.
  if (av_frame_make_writable(V.picture) < 0) return "out of memory";
  AVFrame* p = V.picture;
  // The stage read bottom row first: start at its top row and step back.
  // The scaler reads four planes' pointers and strides, used or not.
  const int stride = StageWidth * 4;
  // A negative stride makes the scaler step backwards through memory. Example: for a 600-row stage
  // the first row read starts at byte 599 * stride, the top of the picture, since GL stores the
  // bottom row first.
  const uint8_t* source[4] = {stage + static_cast<size_t>(StageHeight - 1) * stride, nullptr, nullptr, nullptr};
  const int sourceStride[4] = {-stride, 0, 0, 0};
  // Each plane's pointer is moved to the stage's corner; the chroma planes use halved coordinates,
  // which the even position from PlaceStage keeps exact.
  uint8_t* target[4] = {
      p->data[0] + static_cast<size_t>(V.stageY) * p->linesize[0] + V.stageX,
      p->data[1] + static_cast<size_t>(V.stageY / 2) * p->linesize[1] + V.stageX / 2,
      p->data[2] + static_cast<size_t>(V.stageY / 2) * p->linesize[2] + V.stageX / 2, nullptr};
  // The whole stage is one slice starting at row 0, so the scaler finishes the picture in this one
  // call.
  sws_scale(V.scaler, source, sourceStride, 0, StageHeight, target, p->linesize);
  p->pts = V.picturesSent++;
  // The time returned ends the scaling lap and starts the encoding lap, so the two laps meet
  // without a gap.
  const double scaled = AddLap(LapScaling, start);
  const std::string error = Encode(V.videoCodec, V.videoStream, p);
  AddLap(LapEncoding, scaled);
  return error;
}

std::string EncodeVideoSound(const int16_t* frames, uint32_t count) {
  const double start = StopwatchNow();
  std::string error = QueueSound(frames, static_cast<int>(count));
  if (error.empty()) error = SendSound(false);
  AddLap(LapEncoding, start);
  return error;
}

// The order is needed: the resampler's tail joins the queue, the queue goes out with its shorter
// last frame, both encoders are drained, and only then the trailer is written.
std::string FinishVideo() {
  const double start = StopwatchNow();
  std::string error = QueueSound(nullptr, 0);
  if (error.empty()) error = SendSound(true);
  if (error.empty()) error = Encode(V.audioCodec, V.audioStream, nullptr);
  if (error.empty()) error = Encode(V.videoCodec, V.videoStream, nullptr);
  if (error.empty()) {
    const int result = av_write_trailer(V.format);
    // Cleared once the trailer has been attempted.
    V.headerWritten = false;
    if (result < 0) error = "cannot write " + V.path + ": " + ErrorText(result);
  }
  if (error.empty() && V.format->pb) {
    // The last bytes reach the disk only when the file is closed.
    avio_flush(V.format->pb);
    // avio_flush reports no error itself; the context records it, and it must be read before
    // closing frees the context.
    const int flushed = V.format->pb->error;
    const int result = avio_closep(&V.format->pb);
    // A flush error is reported ahead of a close error.
    if (flushed < 0) error = "cannot write " + V.path + ": " + ErrorText(flushed);
    else if (result < 0) error = "cannot write " + V.path + ": " + ErrorText(result);
  }
  AddLap(LapEncoding, start);
  return error;
}

// Every release here accepts a null or an already released object, so closing works after a
// failure at any step.
void CloseVideo() {
  // A file still open here is closed without its trailer.
  if (V.format && V.format->pb) avio_closep(&V.format->pb);
  avformat_free_context(V.format);
  avcodec_free_context(&V.videoCodec);
  avcodec_free_context(&V.audioCodec);
  sws_freeContext(V.scaler);
  swr_free(&V.resampler);
  if (V.fifo) av_audio_fifo_free(V.fifo);
  av_frame_free(&V.picture);
  av_frame_free(&V.sound);
  av_packet_free(&V.packet);
  // Back to defaults, so a second close finds nothing to free.
  V = Video{};
}
