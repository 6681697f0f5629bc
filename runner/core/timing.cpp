#include "core/timing.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "core/memory_manager.h"
#include "platform/sys/sys.h"

namespace {

std::atomic<int64_t> g_StartNs{0};
std::atomic<uint64_t> g_StartCopy{0};
std::atomic<bool> g_Started{false};
// Linux sleeps overshoot by about 0.1 to 1 ms, so one millisecond of spinning keeps frames on
// time; the ten of a coarser timer would burn most of a core at 60 frames a second.
std::atomic<int32_t> g_SleepMarginMs{1};
// One frame at the rate the frame loop paces to (60 until it says otherwise).
std::atomic<int64_t> g_FramePeriodUs{1000000 / 60};
std::atomic<TimingClock> g_Clock{nullptr};
std::atomic<TimingTimerWait> g_TimerWait{nullptr};
std::atomic<TimingMessagePump> g_Pump{nullptr};

constexpr int64_t kMaxSleepUs = 3000000;

// How late the system timer usually wakes, in microseconds. Within the margin the timer is
// used again up to the deadline less this much, so that only the timer's usual lateness is
// spun rather than the whole margin. It follows late wake-ups quickly and early ones slowly;
// it stays within bounds so that a wake-up delayed by a busy machine (milliseconds) does not
// turn the margin back into a spin for good.
std::atomic<int64_t> g_TimerLatenessUs{200};
constexpr int64_t kMinTimerLatenessUs = 20, kMaxTimerLatenessUs = 400, kShortestFineWaitUs = 50;

void NoteLateness(int64_t late) {
  int64_t seen = g_TimerLatenessUs.load();
  seen += late > seen ? (late - seen) / 4 : -((seen - late) / 16);
  g_TimerLatenessUs = std::clamp(seen, kMinTimerLatenessUs, kMaxTimerLatenessUs);
}

// Sleeps on the system timer in the margin while the deadline is further off than the timer
// overshoots. Only with the system's own clock and timer: an injected clock does not follow it.
void FineWait(int64_t end) {
  if (g_Clock.load() || g_TimerWait.load()) return;
  while (!Sys_StopRequested()) {
    if (TimingMessagePump pump = g_Pump.load()) pump();
    const int64_t now = Timing_GetMicroseconds();
    const int64_t wait = end - now - g_TimerLatenessUs.load();
    if (wait < kShortestFineWaitUs) return;
    Sys_Wait(wait);
    NoteLateness(Timing_GetMicroseconds() - (now + wait));
  }
}

// The sleep margin never exceeds one frame at the rate being paced to: a margin beyond it would
// spin through whole frames, and a negative one would send the timer past the wake-up time.
int64_t MarginMicroseconds() {
  const int64_t margin = static_cast<int64_t>(g_SleepMarginMs.load()) * 1000;
  return std::clamp<int64_t>(margin, 0, g_FramePeriodUs.load());
}

}  // namespace

void Timing_Init() {
  int64_t now = Sys_MonotonicNanoseconds();
  g_StartNs = now;
  g_StartCopy = static_cast<uint64_t>(now);
  g_Started = true;
}

int64_t Timing_GetMicroseconds() {
  if (TimingClock clock = g_Clock.load()) return clock();
  if (!g_Started) Timing_Init();
  // Nanoseconds are divided down rather than scaled up, so the count never overflows.
  return (Sys_MonotonicNanoseconds() - g_StartNs.load()) / 1000;
}

uint64_t Timing_StartCopy() {
  if (!g_Started) Timing_Init();
  return g_StartCopy;
}

void Timing_SleepMicroseconds(int64_t us) {
  // Once a stop is requested nothing waits: the run is to end promptly.
  if (us <= 0 || Sys_StopRequested()) return;
  if (us > kMaxSleepUs) us = kMaxSleepUs;
  int64_t t0 = Timing_GetMicroseconds();
  int64_t end = t0 + us;
  // The timer sleeps to the microsecond; only the margin is left to the spin.
  const int64_t bulk = us - MarginMicroseconds();
  if (bulk > 0) {
    TimingTimerWait wait = g_TimerWait.load();
    (wait ? wait : Sys_Wait)(bulk);
  }
  FineWait(end);
  while (!Sys_StopRequested()) {
    if (TimingMessagePump pump = g_Pump.load()) pump();
    int64_t now = Timing_GetMicroseconds();
    if (now >= end || now < t0) break;
  }
}

void Timing_SetSleepMargin(int32_t milliseconds) { g_SleepMarginMs = milliseconds; }
int32_t Timing_GetSleepMargin() { return g_SleepMarginMs; }
void Timing_SetFrameRate(int32_t framesPerSecond) { g_FramePeriodUs = 1000000 / std::max(framesPerSecond, 1); }
void Timing_SetClock(TimingClock clock) { g_Clock = clock; }
bool Timing_ClockInjected() { return g_Clock.load() != nullptr; }
void Timing_SetTimerWait(TimingTimerWait wait) { g_TimerWait = wait; }
void Timing_SetMessagePump(TimingMessagePump pump) { g_Pump = pump; }

void Timing_PumpMessages() {
  if (TimingMessagePump pump = g_Pump.load()) pump();
}

char* Platform_GetEnvUTF8(const char* name) {
  std::string value;
  if (!Sys_GetEnv(name, &value)) return nullptr;
  auto* copy = static_cast<char*>(MM_Alloc(value.size() + 1));
  if (copy != nullptr) std::memcpy(copy, value.c_str(), value.size() + 1);
  return copy;
}
