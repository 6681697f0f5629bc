// The render or sampler states a device in front of another has seen set since it was made or
// reset, kept in order of state (so that the same states are walked alike). A state never set is
// not known: what the device behind holds then is its own affair. The states a device is given are
// small numbers, so they are kept in a table by number (a set costs a store, not a search); a larger
// number, which no caller makes today, is kept beside it in order.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include "platform/video/video_device.h"

// A state as the device last saw it set.
struct KnownState {
  bool known = false;
  uint32_t value = 0;
  bool Is(uint32_t want) const { return known && value == want; }
};

class SeenStates {
 public:
  void Set(uint32_t state, uint32_t value) {
    if (state >= kTabled) {
      more_[state] = value;
      return;
    }
    values_[state] = value;
    known_[state / 64] |= uint64_t(1) << (state % 64);
  }
  void Forget() {
    known_ = {};
    more_.clear();
  }
  KnownState Of(uint32_t state) const {
    if (state < kTabled)
      return known_[state / 64] >> (state % 64) & 1 ? KnownState{true, values_[state]} : KnownState{};
    auto it = more_.find(state);
    return it == more_.end() ? KnownState{} : KnownState{true, it->second};
  }
  bool Is(uint32_t state, uint32_t want) const { return Of(state).Is(want); }
  // Of render states: whether a draw now tests depth, or stencil; a state not known counts as on.
  bool DepthTested() const { return !Is(VRS_ZENABLE, 0); }
  bool StencilTested() const { return !Is(VRS_STENCILENABLE, 0); }
  // Each known state and its value, in order of state.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (uint32_t w = 0; w < kWords; ++w)
      for (uint64_t bits = known_[w]; bits; bits &= bits - 1) {
        const uint32_t state = w * 64 + static_cast<uint32_t>(std::countr_zero(bits));
        fn(state, values_[state]);
      }
    for (const auto& [state, value] : more_) fn(state, value);
  }

 private:
  static constexpr uint32_t kTabled = 256, kWords = kTabled / 64;
  std::array<uint32_t, kTabled> values_{};
  std::array<uint64_t, kWords> known_{};
  std::map<uint32_t, uint32_t> more_;
};
