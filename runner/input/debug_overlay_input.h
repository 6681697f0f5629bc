// The debug overlay's pointer input, once per frame before it draws: tap gestures on a 10 x 10
// grid over the window open the banner and the menu, and releases on the "CLOSE" label and the
// menu's switches change the overlay's flags.
#pragma once
#include <cstdint>

// A gesture's steps, each {cell x, cell y, tolerance} on the grid.
struct DebugOverlayTap {
  int8_t x, y, tolerance;
};
constexpr int kDebugOverlayOpenSteps = 7;
constexpr int kDebugOverlayMenuSteps = 8;
extern const DebugOverlayTap kDebugOverlayOpenGesture[kDebugOverlayOpenSteps];
extern const DebugOverlayTap kDebugOverlayMenuGesture[kDebugOverlayMenuSteps];

// The flags after this frame's left-button release, if any, over a window `width` by `height`.
int32_t DebugOverlay_HandleInput(int32_t flags, int width, int height);
// Forgets a gesture under way (a new run).
void DebugOverlay_ResetGesture();
