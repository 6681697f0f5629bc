// A process acting for another account than the test's: a child that enters a folder, drops to
// the account "nobody" (65534) and runs a body there, for tests of what one account can do to
// another's files. The folder is entered before the drop, so the folders above it need not be open
// to that account. Only a test running as root can drop to another account.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

constexpr uid_t kOtherAccountId = 65534;

// True when this process may act for another account (it runs as root).
bool OtherAccount_Possible();

// A body for OtherAccountProcess: opens the lock file ".running.lock" of its folder for reading, as
// any account could while the folder and the file were open to all, holds the lock on it and says
// it is ready; ends with 1 when it cannot.
int OtherAccount_HoldRunningLock(const std::function<void()>& ready);

class OtherAccountProcess {
 public:
  // The child runs `body` in `folder` as `account` (the test's own when it is -1) and ends with the
  // body's result as its exit code; `body` calls `ready` once it is in place (a lock held, say).
  OtherAccountProcess(const std::string& folder, const std::function<int(const std::function<void()>& ready)>& body,
                      uid_t account = kOtherAccountId);
  ~OtherAccountProcess();  // kills a child still running
  OtherAccountProcess(const OtherAccountProcess&) = delete;
  OtherAccountProcess& operator=(const OtherAccountProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits until the body said it is ready; false when the child ended first (or never started).
  bool WaitReady();
  // Waits for the child to end; its exit code, or -1 when it did not exit normally.
  int Wait();
  // Kills the child and waits for it.
  void Stop();

 private:
  pid_t pid_ = -1;
  int readyPipe_ = -1;
};
