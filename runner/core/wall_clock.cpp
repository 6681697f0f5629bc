#include "core/wall_clock.h"

#include <ctime>

namespace {

WallClock g_WallClock = nullptr;

}  // namespace

int64_t Timing_GetUnixSeconds() {
  if (g_WallClock) return g_WallClock();
  return static_cast<int64_t>(std::time(nullptr));
}

void Timing_SetWallClock(WallClock clock) { g_WallClock = clock; }
