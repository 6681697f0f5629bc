#include "platform/audio/output_limiter.h"

#include <algorithm>
#include <cmath>

OutputLimiter::OutputLimiter(float ceiling, int32_t lookahead, int32_t release)
    : ceiling_(ceiling),
      window_(std::max<int32_t>(0, lookahead) + 1),
      releaseStep_(1.0 - std::exp(-1.0 / std::max<int32_t>(1, release))),
      delayed_(2 * static_cast<size_t>(window_), 0.0f),
      needed_(static_cast<size_t>(window_), 1.0),
      held_(static_cast<size_t>(window_), 1.0) {}

void OutputLimiter::Process(float* stereo, int32_t frames) {
  // A hair under the ceiling, so that the product's rounding cannot carry a sample over it.
  const double ceiling = static_cast<double>(ceiling_) * (1.0 - 1e-6);
  for (int32_t f = 0; f < frames; ++f) {
    float* frame = stereo + 2 * static_cast<size_t>(f);
    const double loudest = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    // The newest frame takes the place of the one that went out last.
    const size_t slot = static_cast<size_t>(at_);
    delayed_[2 * slot] = frame[0];
    delayed_[2 * slot + 1] = frame[1];
    needed_[slot] = loudest > ceiling ? ceiling / loudest : 1.0;
    // The smallest gain the frames in the ring need: the one going out and the lookahead after it.
    double smallest = 1.0;
    for (double g : needed_) smallest = std::min(smallest, g);
    released_ = std::min(smallest, released_ + (1.0 - released_) * releaseStep_);
    if (1.0 - released_ < 1e-6) released_ = 1.0;  // all the way back: the stream passes unchanged again
    held_[slot] = released_;
    at_ = (at_ + 1) % window_;
    double sum = 0;
    for (double g : held_) sum += g;
    const double gain = std::min(1.0, sum / window_);
    // The oldest frame in the ring goes out: `lookahead` frames before the newest (the newest itself
    // with no lookahead).
    const size_t out = static_cast<size_t>(at_);
    frame[0] = static_cast<float>(delayed_[2 * out] * gain);
    frame[1] = static_cast<float>(delayed_[2 * out + 1] * gain);
  }
}
