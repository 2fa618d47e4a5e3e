// SPDX-License-Identifier: GPL-3.0-or-later
// One DVD audio stream of the output: decodes its track of the source (or
// makes silence), converts it to the AC-3 encoder's layout and rate, encodes
// it. Each stream runs on its own thread between two bounded queues.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "encoder/media.h"
#include "encoder/options.h"
#include "encoder/queue.h"

struct SwrContext;
struct AVAudioFifo;
struct AVFilterGraph;
struct AVFilterContext;

namespace quillonavs {

// Packets between the demultiplexer and a stream's decoder.
inline constexpr size_t kAudioInputQueue = 256;
// Encoded packets waiting for the multiplexer.
inline constexpr size_t kAudioOutputQueue = 4096;

// What the audio threads read of the whole encode. Not owned.
struct AudioContext {
  const EncodeOptions* options = nullptr;
  AVFormatContext* input = nullptr;
  double origin = 0;  // source seconds that become output time 0
  double speed = 1;   // source seconds per output second: > 1 plays faster, pitch kept
  const std::atomic<bool>* aborted = nullptr;
  const std::atomic<bool>* video_finished = nullptr;
  const std::atomic<int64_t>* frames_emitted = nullptr;  // length of the picture so far
  std::atomic<int>* decode_errors = nullptr;
  std::atomic<bool>* failed = nullptr;
};

class AudioTrack {
 public:
  // `item.stream` is an audio stream of the source or -1 for silence.
  explicit AudioTrack(const AudioItem& item);
  ~AudioTrack();
  AudioTrack(const AudioTrack&) = delete;
  AudioTrack& operator=(const AudioTrack&) = delete;

  // Opens the decoder of the source track; a track that cannot be decoded
  // becomes silence (with a note). False when the stream is not audio.
  bool OpenDecoder(AVFormatContext* input, const std::string& source_name);
  bool OpenEncoder(const EncodeOptions& options);

  int source_stream() const { return decoder_ ? item_.stream : -1; }
  AVCodecContext* encoder() const { return encoder_.get(); }
  BoundedQueue<PacketPtr>& input() { return input_; }
  BoundedQueue<PacketPtr>& output() { return output_; }

  // The thread body: runs until the source track (or the picture, for
  // silence) ends, then closes output().
  void Run(const AudioContext& context);
  void Abort();

 private:
  struct SwrFree {
    void operator()(SwrContext* c) const;
  };
  struct FifoFree {
    void operator()(AVAudioFifo* f) const;
  };

  struct GraphFree {
    void operator()(AVFilterGraph* g) const;
  };
  bool Decoded(const AudioContext& context, AVFrame* frame);
  // Through the tempo change (when the speed is not 1), then Resampled.
  bool Tempo(const AudioContext& context, AVFrame* frame);  // null: the end
  bool Resampled(AVFrame* frame);
  bool Encode(bool final);
  bool SendOutput();
  void WriteSilence(int64_t samples);

  AudioItem item_;
  CodecPtr decoder_;
  CodecPtr encoder_;
  std::unique_ptr<SwrContext, SwrFree> swr_;
  std::unique_ptr<AVAudioFifo, FifoFree> fifo_;
  std::unique_ptr<AVFilterGraph, GraphFree> tempo_;
  AVFilterContext* tempo_in_ = nullptr;
  AVFilterContext* tempo_out_ = nullptr;
  int swr_rate_ = 0, swr_format_ = -1, swr_channels_ = 0;
  bool started_ = false;
  int64_t drop_ = 0;
  int64_t samples_out_ = 0;
  int64_t limit_ = INT64_MAX;
  BoundedQueue<PacketPtr> input_{kAudioInputQueue};
  BoundedQueue<PacketPtr> output_{kAudioOutputQueue};
};

}  // namespace quillonavs
