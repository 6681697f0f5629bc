/*
 * Runs small thread functions through CThread and checks what the starting thread can see
 * afterwards: the running flag, the exit code, the last error and the data the function wrote.
 * Each function gets its data through the pointer given to Start and reads it back with User(), so
 * that data must outlive the run. The lock tests take a CMutex twice on one thread, then share one
 * between two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "core/thread.h"

namespace {

int ReturnAtOnce(CThread* thread) { return *static_cast<int*>(thread->User()); }

int RecordMarker(CThread* thread) {
  *static_cast<bool*>(thread->User()) = Thread_IsMain();
  return 0;
}

// Runs until asked to stop, counting its cycles, as the streaming threads do.
int CycleUntilTerminated(CThread* thread) {
  auto* cycles = static_cast<std::atomic<int>*>(thread->User());
  while (!thread->TerminateRequested()) {
    ++*cycles;
    Thread_Sleep(1);
  }
  // Reached only once a terminate request has been seen, so an exit code of 7 shows that the loop
  // ended by request.
  return 7;
}

TEST(RunnerThread, AFunctionThatReturnsAtOnceClearsTheRunningFlag) {
  CThread thread;
  int code = 42;
  ASSERT_TRUE(thread.Start(ReturnAtOnce, &code, 0));
  thread.WaitForExit();
  EXPECT_FALSE(thread.Running());
  EXPECT_EQ(42, thread.ExitCode());
  thread.WaitForExit();  // a second wait returns at once
}

TEST(RunnerThread, StartedThreadsAreNotTheMainThread) {
  EXPECT_TRUE(Thread_IsMain());
  CThread thread;
  // Starts as true, so the test also fails if the function never ran and wrote nothing.
  bool sawMain = true;
  ASSERT_TRUE(thread.Start(RecordMarker, &sawMain, 1));
  thread.WaitForExit();
  EXPECT_FALSE(sawMain);
  EXPECT_TRUE(Thread_IsMain());
}

TEST(RunnerThread, ATerminateRequestEndsTheThread) {
  CThread thread;
  std::atomic<int> cycles{0};
  ASSERT_TRUE(thread.Start(CycleUntilTerminated, &cycles, 0));
  while (cycles.load() < 2) Thread_Sleep(1);
  EXPECT_TRUE(thread.Running());
  thread.RequestTerminate();
  thread.WaitForExit();
  EXPECT_FALSE(thread.Running());
  EXPECT_EQ(7, thread.ExitCode());
}

TEST(RunnerThread, AThreadObjectCanBeStartedAgainAfterItsRunEnded) {
  CThread thread;
  int first = 1, second = 2;
  ASSERT_TRUE(thread.Start(ReturnAtOnce, &first, 0));
  // No wait stands between the two starts: Start itself has to cope with a first run that nobody
  // waited for.
  ASSERT_TRUE(thread.Start(ReturnAtOnce, &second, 0));
  thread.WaitForExit();
  EXPECT_EQ(2, thread.ExitCode());
}

TEST(RunnerThread, AThreadStartedAgainAfterATerminateRequestRunsUntilAskedAgain) {
  CThread thread;
  std::atomic<int> cycles{0};
  ASSERT_TRUE(thread.Start(CycleUntilTerminated, &cycles, 0));
  thread.RequestTerminate();
  thread.WaitForExit();
  // Reset only after the first run has ended, so the three cycles awaited below can come only from
  // the second run.
  cycles = 0;
  ASSERT_TRUE(thread.Start(CycleUntilTerminated, &cycles, 0));
  while (cycles.load() < 3 && thread.Running()) Thread_Sleep(1);
  EXPECT_TRUE(thread.Running());
  EXPECT_GE(cycles.load(), 3);
  thread.RequestTerminate();
  thread.WaitForExit();
  EXPECT_EQ(7, thread.ExitCode());
}

TEST(RunnerThread, AFailedStartKeepsTheErrorAndLeavesTheFlagClear) {
  CThread thread;
  int code = 0;
  CThread::SetStartFailureForTest(EAGAIN);
  const bool started = thread.Start(ReturnAtOnce, &code, 0);
  // Cleared before the checks, so that a failed expectation cannot leave later starts failing.
  CThread::SetStartFailureForTest(0);
  EXPECT_FALSE(started);
  EXPECT_FALSE(thread.Running());
  EXPECT_EQ(EAGAIN, thread.LastError());
  thread.WaitForExit();
}

int FinishLate(CThread* thread) {
  Thread_Sleep(20);
  static_cast<std::atomic<bool>*>(thread->User())->store(true);
  return 0;
}

TEST(RunnerThread, DestroyingARunningThreadWaitsForIt) {
  // Declared outside the block because the thread still writes to it while its destructor waits.
  std::atomic<bool> finished{false};
  {
    CThread thread;
    ASSERT_TRUE(thread.Start(FinishLate, &finished, 0));
  }
  EXPECT_TRUE(finished.load());
}

TEST(RunnerLock, TheHoldingThreadMayLockAgain) {
  CMutex* lock = CMutex::Create("TestMutex");
  EXPECT_TRUE(lock->Lock());
  EXPECT_TRUE(lock->Lock());
  lock->Unlock();
  lock->Unlock();
  lock->Destroy();
  delete lock;
}

// Two threads adding under one lock lose no update. Each reads, gives the processor away, and
// only then writes: a lock that let the other thread in between would lose that thread's update
// on one core as on many.
int AddUnderLock(CThread* thread) {
  // The int is not atomic, so only the lock protects it: if both threads read 5, both would write
  // 6 and one update would be gone.
  auto* shared = static_cast<std::pair<CMutex*, int>*>(thread->User());
  for (int i = 0; i < 10000; ++i) {
    shared->first->Lock();
    const int seen = shared->second;
    std::this_thread::yield();
    shared->second = seen + 1;
    shared->first->Unlock();
  }
  return 0;
}

TEST(RunnerLock, GuardsACounterSharedByThreads) {
  CMutex lock;
  lock.Init("CounterMutex");
  std::pair<CMutex*, int> shared{&lock, 0};
  CThread a, b;
  ASSERT_TRUE(a.Start(AddUnderLock, &shared, 0));
  ASSERT_TRUE(b.Start(AddUnderLock, &shared, 0));
  a.WaitForExit();
  b.WaitForExit();
  // Two threads add 10000 each. Reading without the lock is fine here, as both have been waited
  // for.
  EXPECT_EQ(20000, shared.second);
  lock.Destroy();
}

}  // namespace
