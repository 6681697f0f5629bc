#include "core/frame_clock.h"

#include "core/timing.h"

CFrameClock g_GameClock;

void CFrameClock::Reset() {
  elapsed = 0;
  delta = 0;
  paused = false;
  last = fps > 0.0 ? Timing_GetMicroseconds() : 0;
}

void CFrameClock::SetFps(double newFps) {
  fps = newFps;
  Reset();
}

void CFrameClock::Tick() {
  int64_t now;
  if (fps > 0.0) {
    // One frame's whole microseconds, truncated toward zero, whatever the real time. A rate so
    // small that a frame outlasts the 64-bit range holds the clock at its largest step.
    double frame = (1.0 / fps) * -1000000.0;
    if (!(frame > -9.0e18)) frame = -9.0e18;
    now = last - static_cast<int64_t>(frame);
  } else {
    now = Timing_GetMicroseconds();
  }
  delta = now - last;
  if (!paused) elapsed += delta;
  last = now;
}

double CFrameClock::GetFps() const {
  if (fps > 0.0) return fps;
  if (delta > 0) return 1000000.0 / static_cast<double>(delta);
  return 30.0;
}
