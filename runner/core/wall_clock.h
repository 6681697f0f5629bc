// The calendar clock: whole seconds since 1 January 1970, 00:00 UTC. Part of the timing
// module, which alone reads the system clocks.
#pragma once
#include <cstdint>

int64_t Timing_GetUnixSeconds();
// Tests inject a calendar clock; null restores the system clock.
using WallClock = int64_t (*)();
void Timing_SetWallClock(WallClock clock);
