// What the interface covers on the GUI layer, for the labels of the world drawn under it. The
// world's labels (a character's name tag, a marker on the map) are drawn before the interface's
// panels in every frame, so a panel drawn later would cut one in half or show it through its
// translucent fill; the panels mark their rectangles as they draw, and a label asks whether any of
// the last frame's rectangles meets its own box, and is not drawn when one does. Only the boxes
// drawn after the label's place in the frame count: a label drawn after a box stands in front of
// it (the tutorial's labels, drawn after its tips), so it is weighed against the last frame's
// rectangles from as many on as this frame has marked before it. The frames are told apart by the
// time controller's step count; without one nothing is ever covered.
#include <algorithm>
#include <vector>

#include "game/ui/ui.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

namespace game {

namespace {

struct Rect {
  double left, top, right, bottom;
};

Rect Box(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  const double l = left.Real(), t = top.Real(), r = right.Real(), b = bottom.Real();
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

struct Covers {
  double frame = -1;
  std::vector<Rect> thisFrame, lastFrame;
};

Covers& TheCovers() {
  static Covers covers;
  return covers;
}

// Moves on to this frame's rectangles when the step count has changed since the last call. The
// game's own note of the frame (a global) tells a new run of the game, which starts uncovered,
// from the run these rectangles were marked in.
Covers& CoversNow() {
  Covers& c = TheCovers();
  Value step = On(oTime, iv::Step);
  if (!step.IsNumber()) return c;
  Value noted = Global(gv::GuiCoverFrame);
  if (!noted.IsNumber() || noted.Real() != c.frame) {
    c.thisFrame.clear();
    c.lastFrame.clear();
    c.frame = step.Real();
  } else if (step.Real() != c.frame) {
    c.lastFrame.swap(c.thisFrame);
    c.thisFrame.clear();
    c.frame = step.Real();
  }
  Global(gv::GuiCoverFrame) = c.frame;
  return c;
}

}  // namespace

void CoverGui(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  Covers& c = CoversNow();
  if (c.frame < 0) return;
  c.thisFrame.push_back(Box(left, top, right, bottom));
}

bool GuiWasCovered(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  const Rect box = Box(left, top, right, bottom);
  const Covers& c = CoversNow();
  for (size_t i = c.thisFrame.size(); i < c.lastFrame.size(); ++i) {
    const Rect& r = c.lastFrame[i];
    if (r.left < box.right && box.left < r.right && r.top < box.bottom && box.top < r.bottom) return true;
  }
  return false;
}

}  // namespace game
