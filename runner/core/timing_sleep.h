// The sleep the frame loop calls: a forwarder to the timing module.
#pragma once
#include <cstdint>

#include "core/timing.h"

// Waits `us` microseconds through the runner's sleep.
inline void Timing_Sleep(int64_t us) { Timing_SleepMicroseconds(us); }
