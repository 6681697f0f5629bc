// The runner's own threads and locks: a recursive lock, a thread with a terminate request
// and a running flag, a sleep, and the marker that tells the main thread from the others.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// A lock the holding thread may take again (it must release it as often). The name is only a
// label for whoever reads the code that creates it; it is not kept.
class CMutex {
 public:
  void Init(const char* name);
  // A new lock, ready to use; the caller deletes it after Destroy.
  static CMutex* Create(const char* name);
  bool Lock();  // always true
  void Unlock();
  void Destroy();

 private:
  std::recursive_mutex* m_lock = nullptr;
};

class CThread;
using ThreadFunction = int (*)(CThread* thread);

// A thread of the runner. Owners ask it to stop by setting the terminate request under the
// thread's lock and then wait for it; the thread function polls the request once per cycle.
class CThread {
 public:
  CThread();
  ~CThread();  // waits for a thread still running, then frees the lock
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Starts `function` on a new thread with `user` as its pointer; the flag has no effect.
  // False when the system could not create the thread: the running flag is then clear and
  // the reason is kept in LastError().
  bool Start(ThreadFunction function, void* user, int flag);
  // Waits until the thread has ended (at once when it never started or was waited for).
  void WaitForExit();

  bool Running() const { return m_running.load(); }
  void* User() const { return m_user; }
  int LastError() const { return m_lastError; }
  int ExitCode() const { return m_exitCode; }
  CMutex* TermLock() { return m_termLock; }
  // The terminate request, read and written under TermLock().
  bool TerminateRequested();
  void RequestTerminate();

  // Tests stand in for the system when they need creation to fail: a non-zero code makes the
  // next starts fail with that code.
  static void SetStartFailureForTest(int errorCode);

 private:
  static void Entry(CThread* self);

  std::thread m_thread;
  int m_lastError = 0;
  bool m_terminate = false;
  std::atomic<bool> m_running{false};
  void* m_user = nullptr;
  ThreadFunction m_function = nullptr;
  CMutex* m_termLock = nullptr;
  int m_exitCode = 0;
};

void Thread_Sleep(int64_t milliseconds);

// True on the thread that started the runner; false on every thread started by CThread::Start.
bool Thread_IsMain();
// Marks the calling thread as the main one (start-up) or not.
void Thread_SetMain(bool main);
