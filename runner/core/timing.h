// The runner's clock and its sleep. Only this module reads the wall clock.
#pragma once
#include <cstdint>

// Records the start of the clock (and its copy); once before start-up.
void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetMicroseconds();
// The start-up counter value, which `randomize` seeds from.
uint64_t Timing_StartCopy();
// Waits `us` (at most three seconds): a timer for all but the sleep margin, then a spin that
// pumps window messages. Within the margin the system's timer (not an injected one) sleeps again
// up to the deadline less its usual lateness, so only that lateness is spun. Nothing for
// us <= 0; a stop request from the system ends it early.
void Timing_SleepMicroseconds(int64_t us);
// Milliseconds left to the spin at the end of a sleep (1 by default), kept as set; a sleep uses
// it clamped to between 0 and one frame at the frame rate.
void Timing_SetSleepMargin(int32_t milliseconds);
int32_t Timing_GetSleepMargin();
// The frame rate the frame loop paces to (60 until set; below 1 counts as 1).
void Timing_SetFrameRate(int32_t framesPerSecond);
// Tests inject a clock (microseconds since start); null restores the system clock.
using TimingClock = int64_t (*)();
void Timing_SetClock(TimingClock clock);
// Whether a test's clock is in place.
bool Timing_ClockInjected();
// Tests inject the timer wait (microseconds); null restores the system's.
using TimingTimerWait = void (*)(int64_t microseconds);
void Timing_SetTimerWait(TimingTimerWait wait);
// The window layer's message pump, run by the spin; null pumps nothing.
using TimingMessagePump = void (*)();
void Timing_SetMessagePump(TimingMessagePump pump);
// Runs the installed pump once (long-running code keeps the window responsive).
void Timing_PumpMessages();
// New memory-manager block with the variable's value, or null when unset.
char* Platform_GetEnvUTF8(const char* name);
