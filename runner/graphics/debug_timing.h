// Frame timing of the debug overlay: named timing markers opened and closed during a frame, the
// frame rate of each frame and the statistics logged at shutdown. The end of each frame hands
// the overlay's drawing (font/debug_overlay.h) to the drawer the runner installs.
#pragma once
#include <cstdint>

constexpr int DEBUG_TIMING_MARKERS = 1024;
constexpr int DEBUG_TIMING_OPEN = 20;

struct DebugTimingMarker {
  uint64_t start, end;
  uint32_t colour;
  const char* name;
};

void DebugTiming_Init();
// Clears the markers and the frame's counters and opens "Total".
void DebugTiming_BeginFrame();
void DebugTiming_PushMarker(uint32_t colour, const char* name);
void DebugTiming_PopMarker();
// Closes the innermost marker, takes the frame's rate and counts it in the statistics.
void DebugTiming_EndFrame();
// Logs the statistics (minimum, maximum and average frame rates) to the main console.
void DebugTiming_PrintFpsReport();
// What the end of a frame draws over it (the debug overlay), after the frame's rate is taken.
void DebugTiming_SetOverlayDrawer(void (*draw)());
// The last present's duration in microseconds (the end of each frame records it).
void DebugTiming_SetPresentTime(int32_t microseconds);

struct DebugTimingState {
  int32_t markerCount = 0, openDepth = 0;
  bool frameBegun = false;
  uint64_t frameStart = 0;
  float span = 66666.664f;
  int32_t textureSwaps = 0, drawCalls = 0, presentTime = 0;
  int32_t framesTimed = 0;
  int32_t minFps = 2147483647, maxFps = -2147483647 - 1, avgFps = 30;
  float lastFps = 0.0f;
  DebugTimingMarker markers[DEBUG_TIMING_MARKERS];
  int32_t open[DEBUG_TIMING_OPEN];
};
extern DebugTimingState g_DebugTiming;
