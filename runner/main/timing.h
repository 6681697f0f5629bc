// The runner's clock and its sleep. Only this module reads the wall clock.
#pragma once
#include <cstdint>

void Timing_Init();
int64_t Timing_GetMicroseconds();
// The start-up counter value, which `randomize` seeds from.
uint64_t Timing_StartCopy();
void Timing_SleepMicroseconds(int64_t us);
void Timing_SetSleepMargin(int32_t milliseconds);
int32_t Timing_GetSleepMargin();
// Tests inject a clock; null restores the system clock.
using TimingClock = int64_t (*)();
void Timing_SetClock(TimingClock clock);
// New memory-manager block with the variable's value, or null when unset.
char* Platform_GetEnvUTF8(const char* name);
