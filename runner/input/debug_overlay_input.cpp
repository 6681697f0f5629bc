#include "input/debug_overlay_input.h"

#include "font/debug_overlay.h"
#include "graphics/room_draw_source.h"
#include "input/input_state.h"

// Opening: the four corners clockwise from the top left, the top left again, then the centre
// twice. Menu: each corner twice, clockwise from the top left.
const DebugOverlayTap kDebugOverlayOpenGesture[kDebugOverlayOpenSteps] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1},
                                                                          {0, 0, 1}, {5, 5, 1}, {5, 5, 1}};
const DebugOverlayTap kDebugOverlayMenuGesture[kDebugOverlayMenuSteps] = {{0, 0, 1}, {0, 0, 1}, {9, 0, 1}, {9, 0, 1},
                                                                          {9, 9, 1}, {9, 9, 1}, {0, 9, 1}, {0, 9, 1}};

namespace {

// Both gestures share one count of the taps matched so far.
int g_Progress = 0;

int Abs(int v) { return v < 0 ? -v : v; }

// A release placed on the grid: true when it completes the gesture. A position off the grid is
// ignored; a tap that does not match starts the gesture over.
bool MatchGesture(const DebugOverlayTap* steps, int count, float mx, float my, int width, int height) {
  const int cx = int(mx / float(width) * 10.0f), cy = int(my / float(height) * 10.0f);
  if (mx < 0 || my < 0 || cx > 9 || cy > 9) return false;
  const DebugOverlayTap& step = steps[g_Progress < count ? g_Progress : 0];
  if (Abs(cx - step.x) > step.tolerance || Abs(cy - step.y) > step.tolerance) {
    g_Progress = 0;
    return false;
  }
  if (++g_Progress < count) return false;
  g_Progress = 0;
  return true;
}

}  // namespace

void DebugOverlay_ResetGesture() { g_Progress = 0; }

int32_t DebugOverlay_HandleInput(int32_t flags, int width, int height) {
  if (width <= 0 || height <= 0 || !Input_MouseButtonReleased(1, 0)) return flags;
  // The pointer in the units of the first visible view's port, else of the room, else of the window.
  float a = float(width), b = float(height);
  if (RoomDrawSource* source = RoomDraw_Source(); source && source->HasRoom()) {
    const RoomDrawSettings s = source->Settings();
    const RoomViewState view = source->View(0);
    if (s.viewsEnabled && view.visible) {
      a = float(view.portWidth);
      b = float(view.portHeight);
    } else if (s.width > 0 && s.height > 0) {
      a = float(s.width);
      b = float(s.height);
    }
  }
  const float mx = float(Input_MouseX(0)) * a / float(width);
  const float my = float(Input_MouseY(0)) * b / float(height);
  if (!(flags & kDebugOverlayMenu)) {
    if (MatchGesture(kDebugOverlayOpenGesture, kDebugOverlayOpenSteps, mx, my, width, height)) flags |= kDebugOverlayMenu;
    return flags;
  }
  if (mx > float(width - 80) && mx < float(width - 16) && my >= 81 && my <= 95)
    return flags & ~(kDebugOverlayMenu | kDebugOverlayMenuOpen);
  if (!(flags & kDebugOverlayMenuOpen)) {
    if (MatchGesture(kDebugOverlayMenuGesture, kDebugOverlayMenuSteps, mx, my, width, height))
      flags |= kDebugOverlayMenuOpen;
  } else if (mx >= 11 && mx <= 73 && my >= 11 && my <= 25) {
    flags ^= kDebugOverlayBars;
  } else if (mx > 10 && mx < 74 && my > 30 && my < 46) {
    flags ^= kDebugOverlayAudio;
  }
  return flags;
}
