#include "core/timing.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/memory_manager.h"
#include "core/memory_manager.h"
#include "platform/sys/sys.h"

namespace {

// A fake clock: each read advances it by the step; the timer wait jumps it forward.
int64_t g_TimingNow = 0;
int64_t g_Step = 100;
int g_Reads = 0;
int g_Pumps = 0;
std::vector<int64_t> g_TimerWaits;

class TimingSleepTest : public testing::Test {
 protected:
  void SetUp() override {
    g_TimingNow = 1000000;
    g_Step = 100;
    g_Reads = 0;
    g_Pumps = 0;
    g_TimerWaits.clear();
    Timing_SetClock([] {
      ++g_Reads;
      return g_TimingNow += g_Step;
    });
    Timing_SetTimerWait([](int64_t us) {
      g_TimerWaits.push_back(us);
      g_TimingNow += us;
    });
    Timing_SetMessagePump([] { ++g_Pumps; });
    Timing_SetSleepMargin(10);
    Timing_SetFrameRate(60);
  }
  void TearDown() override {
    Timing_SetClock(nullptr);
    Timing_SetTimerWait(nullptr);
    Timing_SetMessagePump(nullptr);
    Timing_SetSleepMargin(1);
    Timing_SetFrameRate(60);
  }
};

struct SleepCase {
  int64_t request;
  int32_t margin;
  std::vector<int64_t> timerWaits;
  int64_t slept;  // how long the sleep lasted, to the fake clock's step
};

TEST_F(TimingSleepTest, TimerForAllButTheMarginThenSpin) {
  const SleepCase cases[] = {
      {5000, 10, {}, 5000},                  // under the margin: spin only
      {25000, 10, {15000}, 25000},           // 15 ms on the timer, the rest spun
      {10000, 10, {}, 10000},                // exactly the margin
      {10999, 10, {999}, 10999},             // the timer takes whole microseconds
      {16666, 1, {15666}, 16666},            // a 60 Hz frame with the default margin
      {10000000, 10, {2990000}, 3000000},    // clamped to three seconds
      {25000, 0, {25000}, 25000},
  };
  for (const SleepCase& c : cases) {
    SCOPED_TRACE(c.request);
    g_TimerWaits.clear();
    Timing_SetSleepMargin(c.margin);
    int64_t start = Timing_GetMicroseconds();
    Timing_SleepMicroseconds(c.request);
    int64_t end = g_TimingNow;
    EXPECT_EQ(c.timerWaits, g_TimerWaits);
    EXPECT_GE(end - start, c.slept);
    EXPECT_LT(end - start, c.slept + 3 * g_Step);
  }
}

struct MarginCase {
  int32_t frameRate;
  int32_t margin;
  int64_t request;
  std::vector<int64_t> timerWaits;
};

TEST_F(TimingSleepTest, TheMarginIsKeptBetweenNothingAndOneFrame) {
  const MarginCase cases[] = {
      {60, -2000000000, 16666, {16666}},  // negative: no spin, the timer takes the whole wait
      {60, INT32_MIN, 16666, {16666}},
      {60, -1, 16666, {16666}},
      {60, 0, 16666, {16666}},
      {60, 16, 16666, {666}},             // within the frame of 16,666 us: kept
      {60, 17, 20000, {3334}},            // beyond it: one frame
      {60, 2000000000, 20000, {3334}},
      {60, INT32_MAX, 16666, {}},         // a whole frame spun, never more
      {30, 20, 40000, {20000}},           // a slower rate has a longer frame
      {30, 40, 40000, {6667}},
      {1, 1000, 3000000, {2000000}},      // one frame per second allows a second
      {1, 2000000000, 3000000, {2000000}},
      {0, 2000000000, 3000000, {2000000}},  // a rate below 1 counts as 1
      {1000, 5, 5000, {4000}},            // a thousand frames a second allow a millisecond
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameRate << " fps, margin " << c.margin);
    g_TimerWaits.clear();
    Timing_SetFrameRate(c.frameRate);
    Timing_SetSleepMargin(c.margin);
    EXPECT_EQ(c.margin, Timing_GetSleepMargin());  // kept as set; only the sleep clamps it
    const int64_t start = Timing_GetMicroseconds();
    Timing_SleepMicroseconds(c.request);
    EXPECT_EQ(c.timerWaits, g_TimerWaits);
    EXPECT_GE(g_TimingNow - start, c.request);
    EXPECT_LT(g_TimingNow - start, c.request + 3 * g_Step);
  }
}

// A requested stop ends every sleep before the timer or the spin: checked in a child process,
// since the stop cannot be taken back.
TEST_F(TimingSleepTest, AStopRequestEndsTheSleepAtOnce) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    Sys_InstallStopHandlers();
    raise(SIGTERM);
    Timing_SetSleepMargin(10);
    Timing_SleepMicroseconds(3000000);
    Timing_SleepMicroseconds(5000);
    _exit(g_TimerWaits.empty() && g_Pumps == 0 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = -1;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(TimingSleepTest, SpinPumpsMessages) {
  Timing_SleepMicroseconds(5000);
  EXPECT_GE(g_Pumps, 5000 / 100 - 1);
}

TEST_F(TimingSleepTest, NothingForZeroOrNegative) {
  Timing_SleepMicroseconds(0);
  Timing_SleepMicroseconds(-500);
  EXPECT_EQ(0, g_Reads);
  EXPECT_EQ(0, g_Pumps);
}

TEST_F(TimingSleepTest, ClockGoingBackwardsEndsTheSpin) {
  Timing_SetClock([] {
    ++g_Reads;
    // Forward once (the start), then backwards.
    return g_Reads == 1 ? int64_t{5000000} : int64_t{4000000};
  });
  Timing_SleepMicroseconds(5000);
  EXPECT_EQ(2, g_Reads);
}

TEST(Timing, SystemClockIsMonotonicAndSleepWaits) {
  Timing_Init();
  int64_t a = Timing_GetMicroseconds();
  EXPECT_GE(a, 0);
  Timing_SleepMicroseconds(2000);
  int64_t b = Timing_GetMicroseconds();
  EXPECT_GE(b - a, 2000);
  EXPECT_NE(0u, Timing_StartCopy());
}

TEST(Timing, SystemSleepNeverEndsBeforeItsDeadline) {
  // The timer sleeps inside the margin too, guided by how late it has woken before: whatever it
  // has learnt, it must not wake before the deadline. Requests below, at and above the margin.
  Timing_Init();
  for (int64_t request : {300, 900, 1000, 1500, 4000, 16667, 16667, 16667}) {
    const int64_t a = Timing_GetMicroseconds();
    Timing_SleepMicroseconds(request);
    EXPECT_GE(Timing_GetMicroseconds() - a, request) << request;
  }
}

TEST(Timing, SleepMarginIsKept) {
  EXPECT_EQ(1, Timing_GetSleepMargin());
  Timing_SetSleepMargin(3);
  EXPECT_EQ(3, Timing_GetSleepMargin());
  Timing_SetSleepMargin(1);
}

TEST(Timing, EnvironmentVariables) {
  ::setenv("DW_TIMING_TEST_SET", "caf\xC3\xA9", 1);
  ::setenv("DW_TIMING_TEST_EMPTY", "", 1);
  ::unsetenv("DW_TIMING_TEST_UNSET");
  char* set = Platform_GetEnvUTF8("DW_TIMING_TEST_SET");
  char* empty = Platform_GetEnvUTF8("DW_TIMING_TEST_EMPTY");
  ASSERT_NE(nullptr, set);
  ASSERT_NE(nullptr, empty);
  EXPECT_STREQ("caf\xC3\xA9", set);
  EXPECT_STREQ("", empty);
  EXPECT_EQ(nullptr, Platform_GetEnvUTF8("DW_TIMING_TEST_UNSET"));
  EXPECT_EQ(nullptr, Platform_GetEnvUTF8(nullptr));
  MemoryManager_Free(set);
  MemoryManager_Free(empty);
}

}  // namespace
