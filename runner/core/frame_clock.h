// A clock of game time that advances once per frame, at a fixed rate or with real time.
#pragma once
#include <cstdint>

class CFrameClock {
 public:
  // Elapsed 0, delta 0, not paused; last = the real time with a fixed rate, else 0.
  void Reset();
  // Stores the rate (0 or less: real time), then resets.
  void SetFps(double fps);
  // Advances by one frame's whole microseconds at a fixed rate, else to the real time.
  void Tick();
  // The fixed rate; else 1,000,000 / delta when delta > 0; else 30.
  double GetFps() const;

  int64_t elapsed = 0;  // microseconds of game time counted so far
  int64_t last = 0;     // clock time at the last tick
  bool paused = false;  // ticks add nothing to elapsed while set
  double fps = 0.0;     // fixed rate in frames per second; 0 or less follows real time
  int64_t delta = 0;    // microseconds between the last two ticks
};

// The game-speed clock that the frame loop ticks.
extern CFrameClock g_GameClock;
