// Debugger clients that misbehave, for the tests that the link never holds the game: one that logs
// in, asks for large replies and never reads them; one that logs in and begins a request it never
// finishes; and a flood of connections from another account (a child process that changes its
// user, so only a test run as root can make it). Each acts on its own until stopped, and stops by
// itself after `lifetimeSeconds` so that a link that does hold the game fails a test instead of
// hanging it. The helpers also measure the time a thread spent blocked, the stall a link can cause.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

enum class HostileKind { NeverReads, NeverFinishesARequest, FloodFromAnotherAccount };

class HostileDebugger {
 public:
  // `requests` are what a never-reading client sends once logged in (requests of large replies).
  HostileDebugger(HostileKind kind, int port, std::vector<std::vector<unsigned char>> requests = {},
                  double lifetimeSeconds = 10.0);
  ~HostileDebugger();  // stops
  HostileDebugger(const HostileDebugger&) = delete;
  HostileDebugger& operator=(const HostileDebugger&) = delete;

  void Start();
  // Logged in and its requests sent, or the flood under way; false when it could not begin.
  bool InPlace() const;
  bool Failed() const { return failed_; }
  // Still misbehaving: the client still connected and silent, or the flood's process still making
  // its connections (and it has made some). False once stopped or past its lifetime.
  bool StillActing() const;
  void Stop();

 private:
  void ActAsOwnAccount();
  // The connections the flood has made so far, counted by its process in memory shared with this one.
  long long FloodConnections() const;

  HostileKind kind_;
  int port_;
  std::vector<std::vector<unsigned char>> requests_;
  double lifetime_;
  std::atomic<bool> inPlace_{false}, failed_{false}, stop_{false}, acting_{false};
  std::atomic<long long>* floodCount_ = nullptr;
  std::thread thread_;
  pid_t child_ = -1;
  int64_t started_ = 0;
};

// The login a debugger makes on a connected socket: the greeting read, the answer sent and the
// confirmation read; false when any part does not come.
bool HostileDebugger_LogIn(int fd);
// A connected loopback socket with reads limited to `receiveTimeoutSeconds` (-1 when none).
int HostileDebugger_Connect(int port, int receiveBuffer = 0, int receiveTimeoutSeconds = 5);
// A debugger request: its 16-byte header and the body.
std::vector<unsigned char> HostileDebugger_Request(uint32_t command, const std::vector<uint32_t>& body);

// A figure whose change over an interval, given the wall clock at its ends, is the nanoseconds the
// calling thread spent neither running nor waiting to run: asleep in a call, the stall a blocking
// socket causes, which a busy machine's waits for a processor are not. From the scheduler's
// figures for the thread.
int64_t Thread_BlockedNanoseconds(int64_t wallNanoseconds);
// The wall clock for the above.
int64_t Thread_WallNanoseconds();
