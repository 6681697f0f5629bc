#include "core/wall_clock.h"

#include "platform/sys/sys.h"

namespace {

WallClock g_WallClock = nullptr;

}  // namespace

int64_t Timing_GetUnixSeconds() {
  if (g_WallClock) return g_WallClock();
  return Sys_UnixSeconds();
}

void Timing_SetWallClock(WallClock clock) { g_WallClock = clock; }
