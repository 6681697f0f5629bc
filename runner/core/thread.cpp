#include "core/thread.h"

#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

// The main thread is the one that loaded the program; threads started here clear the marker.
thread_local bool t_isMain = true;
std::atomic<int> g_startFailure{0};

}  // namespace

void CMutex::Init(const char*) {
  if (!m_lock) m_lock = new std::recursive_mutex();
}

CMutex* CMutex::Create(const char* name) {
  auto* mutex = new CMutex();
  mutex->Init(name);
  return mutex;
}

bool CMutex::Lock() {
  if (m_lock) m_lock->lock();
  return true;
}

void CMutex::Unlock() {
  if (m_lock) m_lock->unlock();
}

void CMutex::Destroy() {
  delete m_lock;
  m_lock = nullptr;
}

CThread::CThread() : m_termLock(CMutex::Create("TermMutex")) {}

CThread::~CThread() {
  WaitForExit();
  if (m_termLock) {
    m_termLock->Destroy();
    delete m_termLock;
  }
}

bool CThread::Start(ThreadFunction function, void* user, int) {
  // A thread object is started again only after its last run ended; join that run first so
  // the handle can be replaced.
  WaitForExit();
  // A terminate request belongs to the run it stopped; the new run starts without one.
  m_termLock->Lock();
  m_terminate = false;
  m_termLock->Unlock();
  m_user = user;
  m_function = function;
  m_running = true;
  const int failure = g_startFailure.load();
  if (failure != 0) {
    m_lastError = failure;
    m_running = false;
    return false;
  }
  try {
    m_thread = std::thread(Entry, this);
  } catch (const std::system_error& e) {
    m_lastError = e.code().value() != 0 ? e.code().value() : EAGAIN;
    m_running = false;
    return false;
  }
  return true;
}

void CThread::Entry(CThread* self) {
  t_isMain = false;
  self->m_exitCode = self->m_function ? self->m_function(self) : 0;
  self->m_running = false;
}

void CThread::WaitForExit() {
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool CThread::TerminateRequested() {
  m_termLock->Lock();
  const bool requested = m_terminate;
  m_termLock->Unlock();
  return requested;
}

void CThread::RequestTerminate() {
  m_termLock->Lock();
  m_terminate = true;
  m_termLock->Unlock();
}

void CThread::SetStartFailureForTest(int errorCode) { g_startFailure = errorCode; }

void Thread_Sleep(int64_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool Thread_IsMain() { return t_isMain; }
void Thread_SetMain(bool main) { t_isMain = main; }
