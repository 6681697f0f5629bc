// The last stage of the sound output: it holds the mixed stereo stream under a ceiling, so that
// voices whose gains legitimately sum past full scale (three bodies landing in the same step, an
// explosion over the music) come out quieter together for a moment instead of clipped. Below the
// ceiling the stream passes unchanged, sample for sample; above it both channels are turned down
// by one gain, so the mix keeps its balance and its shape.
//
// The gain for a frame is the smallest the frames from it to `lookahead` frames on need (each the
// ceiling over the frame's larger channel, 1 under the ceiling), let back up toward 1 over about
// `release` frames, and averaged over the last lookahead + 1 frames: the average turns the gain
// down smoothly over the lookahead before a peak and never lets a frame past the ceiling. The
// stream comes out `lookahead` frames late; with no lookahead the gain drops at the loud frame
// itself and nothing is delayed.
#pragma once
#include <cstdint>
#include <vector>

class OutputLimiter {
 public:
  OutputLimiter(float ceiling, int32_t lookahead, int32_t release);
  // Limits `frames` interleaved stereo frames in place.
  void Process(float* stereo, int32_t frames);
  float Ceiling() const { return ceiling_; }

 private:
  float ceiling_;
  int32_t window_;      // lookahead + 1
  double releaseStep_;  // the share of the way back to 1 the gain climbs each frame
  double released_ = 1.0;
  int32_t at_ = 0;                   // the ring's oldest entry
  std::vector<float> delayed_;       // window_ frames of samples, the oldest at at_
  std::vector<double> needed_;       // each of those frames' own gain
  std::vector<double> held_;         // the gain after the smallest-ahead and the release, per frame
};

// -1 dB of full scale, the ceiling the sound output keeps.
constexpr float kOutputCeiling = 0.891250938f;
