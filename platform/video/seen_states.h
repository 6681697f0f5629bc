// The render or sampler states a device in front of another has seen set since it was made or
// reset, kept in order of state (so that the same states are walked alike). A state never set is
// not known: what the device behind holds then is its own affair.
#pragma once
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
  void Set(uint32_t state, uint32_t value) { values_[state] = value; }
  void Forget() { values_.clear(); }
  KnownState Of(uint32_t state) const {
    auto it = values_.find(state);
    return it == values_.end() ? KnownState{} : KnownState{true, it->second};
  }
  bool Is(uint32_t state, uint32_t want) const { return Of(state).Is(want); }
  // Of render states: whether a draw now tests depth, or stencil; a state not known counts as on.
  bool DepthTested() const { return !Is(VRS_ZENABLE, 0); }
  bool StencilTested() const { return !Is(VRS_STENCILENABLE, 0); }
  const std::map<uint32_t, uint32_t>& All() const { return values_; }

 private:
  std::map<uint32_t, uint32_t> values_;
};
