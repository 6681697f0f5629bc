/*
 * Records timed markers during a frame and turns the length of its first marker, "Total", into a
 * frame rate. A frame starts with DebugTiming_BeginFrame, or by itself at the first push, and
 * DebugTiming_EndFrame finishes it. All of them work on g_DebugTiming, whose open array is a stack
 * of indices into its markers.
 */
#include "graphics/debug_timing.h"

#include <string>

#include "core/console.h"
#include "core/timing.h"

DebugTimingState g_DebugTiming;

namespace {
uint64_t Now() { return static_cast<uint64_t>(Timing_GetMicroseconds()); }
void (*g_OverlayDrawer)() = nullptr;
}  // namespace

void DebugTiming_Init() {
  DebugTimingState& s = g_DebugTiming;
  s.span = 66666.664f;
  s.openDepth = 0;
  s.frameBegun = false;
}

void DebugTiming_BeginFrame() {
  DebugTimingState& s = g_DebugTiming;
  s.openDepth = 0;
  s.markerCount = 0;
  // Set before the push below, which would otherwise call back into this function without end.
  s.frameBegun = true;
  s.frameStart = Now();
  s.textureSwaps = 0;
  s.drawCalls = 0;
  DebugTiming_PushMarker(0xFF000080u, "Total");
}

void DebugTiming_PushMarker(uint32_t colour, const char* name) {
  DebugTimingState& s = g_DebugTiming;
  if (!s.frameBegun) DebugTiming_BeginFrame();
  if (s.markerCount >= DEBUG_TIMING_MARKERS) return;
  DebugTimingMarker& m = s.markers[s.markerCount];
  if (s.openDepth < DEBUG_TIMING_OPEN) s.open[s.openDepth++] = s.markerCount;
  m.start = Now();
  m.end = m.start;
  m.colour = colour;
  // Only the pointer is kept, so the text must stay valid as long as the markers are read.
  m.name = name;
  ++s.markerCount;
}

void DebugTiming_PopMarker() {
  DebugTimingState& s = g_DebugTiming;
  if (s.openDepth <= 0) return;
  s.markers[s.open[--s.openDepth]].end = Now();
}

void DebugTiming_SetOverlayDrawer(void (*draw)()) { g_OverlayDrawer = draw; }

void DebugTiming_SetPresentTime(int32_t microseconds) { g_DebugTiming.presentTime = microseconds; }

void DebugTiming_EndFrame() {
  DebugTimingState& s = g_DebugTiming;
  if (!s.frameBegun) DebugTiming_BeginFrame();
  if (s.openDepth > 0) s.markers[s.open[s.openDepth - 1]].end = Now();
  s.openDepth = 0;
  const DebugTimingMarker& total = s.markers[0];
  // A frame of 16000 microseconds plus a present of 667 gives about 59.999, which enters the
  // statistics as 59.
  const float fps = static_cast<float>(1000000.0 / static_cast<double>(total.end - total.start + uint64_t(s.presentTime)));
  const int32_t ifps = static_cast<int32_t>(fps);
  // The first 101 frames (start-up, the first room) are left out of the statistics.
  if (s.framesTimed > 100) {
    if (ifps < s.minFps) s.minFps = ifps;
    if (ifps > s.maxFps) s.maxFps = ifps;
    // Halving weights the latest frame most: an average of 30 followed by a frame at 60 gives 45.
    s.avgFps = static_cast<int32_t>((int64_t(s.avgFps) + ifps) / 2);
  }
  ++s.framesTimed;
  s.lastFps = fps;
  // frameBegun is still set here, so markers pushed by the drawer do not start a new frame.
  if (g_OverlayDrawer) g_OverlayDrawer();
  s.frameBegun = false;
}

void DebugTiming_PrintFpsReport() {
  const DebugTimingState& s = g_DebugTiming;
  const std::string dashes(63, '-');
  MainLog("%s\n", dashes.c_str());
  MainLog("minFPS, maxFPS, avgFPS\n");
  MainLog("%d, %d, %d\n", s.minFps, s.maxFps, s.avgFps);
  MainLog("%s\n", dashes.c_str());
}
