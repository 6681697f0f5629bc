// The frame loop's wait, in the data-structure layer's name for it.
#pragma once
#include <cstdint>

#include "main/timing.h"

// Waits `us` microseconds through the runner's sleep.
inline void Timing_Sleep(int64_t us) { Timing_SleepMicroseconds(us); }
