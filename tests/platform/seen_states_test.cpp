// The states a device in front of another has seen set: each read back as last set, unknown until
// set and after a reset, and walked in order of state whatever order they were set in.
#include "platform/video/seen_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Walk = std::vector<std::pair<uint32_t, uint32_t>>;

Walk Walked(const SeenStates& s) {
  Walk out;
  s.ForEach([&](uint32_t state, uint32_t value) { out.emplace_back(state, value); });
  return out;
}

TEST(SeenStates, EachStateReadsBackAsLastSetAndIsWalkedInOrderOfState) {
  // The render states every device sets, the first and last of the table, the first past it and
  // one far past it, each set twice out of order.
  const uint32_t states[] = {VRS_COLORWRITEENABLE, 0, VRS_ZENABLE, 255, 256, 0x7FFFFFFFu, 63, 64, VRS_LIGHTING};
  SeenStates s;
  for (uint32_t state : states) {
    SCOPED_TRACE(state);
    EXPECT_FALSE(s.Of(state).known);
    s.Set(state, 1);
  }
  Walk want;
  for (uint32_t state : states) {
    s.Set(state, state ^ 0xABCDu);
    EXPECT_TRUE(s.Is(state, state ^ 0xABCDu)) << state;
    EXPECT_FALSE(s.Is(state, 1)) << state;
    want.emplace_back(state, state ^ 0xABCDu);
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Walked(s), want);
  // Neighbours never set stay unknown.
  for (uint32_t state : {1u, 62u, 65u, 254u, 257u, 0x7FFFFFFEu}) EXPECT_FALSE(s.Of(state).known) << state;
  s.Forget();
  EXPECT_TRUE(Walked(s).empty());
  for (uint32_t state : states) EXPECT_FALSE(s.Of(state).known) << state;
  // A value of zero is a value.
  s.Set(VRS_ZENABLE, 0);
  EXPECT_TRUE(s.Is(VRS_ZENABLE, 0));
  EXPECT_EQ(Walked(s), (Walk{{VRS_ZENABLE, 0}}));
}

TEST(SeenStates, DepthAndStencilCountAsTestedUntilKnownOff) {
  SeenStates s;
  EXPECT_TRUE(s.DepthTested());
  EXPECT_TRUE(s.StencilTested());
  s.Set(VRS_ZENABLE, 0);
  s.Set(VRS_STENCILENABLE, 0);
  EXPECT_FALSE(s.DepthTested());
  EXPECT_FALSE(s.StencilTested());
  s.Set(VRS_ZENABLE, 1);
  EXPECT_TRUE(s.DepthTested());
  EXPECT_FALSE(s.StencilTested());
  s.Forget();
  EXPECT_TRUE(s.DepthTested());
  EXPECT_TRUE(s.StencilTested());
}

}  // namespace
