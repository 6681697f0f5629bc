/*
 * Runs GR_D3D_KeepsWindowOrder over a table of facts and compares each answer with the one
 * expected. The rows start from one baseline that must be answered true, and most of them spoil a
 * single fact of it, so a failure points at the check on that fact. The last two change all the
 * sizes together, to tell sizes that match from sizes that can be used.
 */
#include <gtest/gtest.h>

#include "graphics/display_device.h"

// When the frame's surface is kept in the window's row order (the present a straight copy) and
// when the present keeps its turning copy.
namespace {
struct OrderDecisionCase {
  const char* name;
  WindowOrderFacts facts;
  bool kept;
};

// Surface, back buffer and client area all start at 1440 x 900, so changing one width or height is
// enough to break the match.
WindowOrderFacts Shown() {
  WindowOrderFacts f;
  f.windowShown = true;
  f.surfaceInUse = f.surfaceDrawn = true;
  f.surfaceWidth = f.backWidth = f.clientWidth = 1440;
  f.surfaceHeight = f.backHeight = f.clientHeight = 900;
  return f;
}

template <typename Change>
WindowOrderFacts ShownBut(Change change) {
  // Built afresh on each call, so a change made for one row cannot reach another.
  WindowOrderFacts f = Shown();
  change(f);
  return f;
}

TEST(WindowOrderDecision, TheSurfaceIsKeptInWindowOrderOnlyWhenShownOneToOne) {
  const OrderDecisionCase cases[] = {
      {"a window showing the surface one to one", Shown(), true},
      {"no window (off-screen or headless)", ShownBut([](WindowOrderFacts& f) { f.windowShown = false; }), false},
      {"the surface not in use", ShownBut([](WindowOrderFacts& f) { f.surfaceInUse = false; }), false},
      {"the surface not drawn to the window", ShownBut([](WindowOrderFacts& f) { f.surfaceDrawn = false; }), false},
      {"a narrower surface (scaled or letterboxed)", ShownBut([](WindowOrderFacts& f) { f.surfaceWidth = 1024; }),
       false},
      {"a shorter surface", ShownBut([](WindowOrderFacts& f) { f.surfaceHeight = 768; }), false},
      {"a window wider than the back buffer (scaled present)",
       ShownBut([](WindowOrderFacts& f) { f.clientWidth = 1920; }), false},
      {"a window taller than the back buffer", ShownBut([](WindowOrderFacts& f) { f.clientHeight = 1080; }), false},
      {"surface, back buffer and window all of another one size", ShownBut([](WindowOrderFacts& f) {
         // All three sizes move together and still match at 640 x 480, so the answer stays true:
         // no particular size is required.
         f.surfaceWidth = f.backWidth = f.clientWidth = 640;
         f.surfaceHeight = f.backHeight = f.clientHeight = 480;
       }),
       true},
      {"a surface with no size yet", ShownBut([](WindowOrderFacts& f) {
         // Here 0 equals 0, so comparing the sizes alone would answer true; the false expected
         // here needs a check that there is a size at all.
         f.surfaceWidth = f.backWidth = f.clientWidth = 0;
         f.surfaceHeight = f.backHeight = f.clientHeight = 0;
       }),
       false},
  };
  for (const OrderDecisionCase& c : cases) {
    // A failed EXPECT_EQ does not stop the loop, so the trace tells which row it came from.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GR_D3D_KeepsWindowOrder(c.facts), c.kept);
  }
}
}  // namespace
