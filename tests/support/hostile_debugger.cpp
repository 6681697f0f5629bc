#include "support/hostile_debugger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <new>

#include "io/byte_order.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"
#include "support/free_port.h"

namespace {

void PutU32(std::vector<unsigned char>* b, uint32_t v) {
  unsigned char w[4];
  ByteOrder_WriteLE32(w, v);
  b->insert(b->end(), w, w + 4);
}

bool SendAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace

int HostileDebugger_Connect(int port, int receiveBuffer, int receiveTimeoutSeconds) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  if (receiveTimeoutSeconds > 0) {
    timeval t{receiveTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  }
  const sockaddr_in a = LoopbackAddress(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool HostileDebugger_LogIn(int fd) {
  std::vector<unsigned char> greeting(NET_GREETING_SIZE), confirm(NET_CONFIRM_SIZE);
  if (recv(fd, greeting.data(), greeting.size(), MSG_WAITALL) != NET_GREETING_SIZE) return false;
  std::vector<unsigned char> answer;
  for (uint32_t w : {NET_ANSWER_WORD0, NET_ANSWER_WORD1, static_cast<uint32_t>(NET_ANSWER_SIZE), 0u}) PutU32(&answer, w);
  if (!SendAll(fd, answer)) return false;
  if (recv(fd, confirm.data(), confirm.size(), MSG_WAITALL) != NET_CONFIRM_SIZE) return false;
  return ByteOrder_ReadLE32(confirm.data()) == NET_CONFIRM_WORD0;
}

std::vector<unsigned char> HostileDebugger_Request(uint32_t command, const std::vector<uint32_t>& body) {
  std::vector<unsigned char> r;
  for (uint32_t w : {NET_DEBUG_PACKET_TAG, DEBUG_PACKET_FORM, static_cast<uint32_t>(16 + 4 * body.size()), command}) PutU32(&r, w);
  for (uint32_t w : body) PutU32(&r, w);
  return r;
}

HostileDebugger::HostileDebugger(HostileKind kind, int port, std::vector<std::vector<unsigned char>> requests,
                                 double lifetimeSeconds)
    : kind_(kind), port_(port), requests_(std::move(requests)), lifetime_(lifetimeSeconds) {}

HostileDebugger::~HostileDebugger() {
  Stop();
  if (floodCount_) munmap(floodCount_, sizeof *floodCount_);
}

void HostileDebugger::Start() {
  if (kind_ != HostileKind::FloodFromAnotherAccount) {
    acting_ = true;
    thread_ = std::thread([this] { ActAsOwnAccount(); });
    return;
  }
  void* shared = mmap(nullptr, sizeof *floodCount_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    failed_ = true;
    return;
  }
  floodCount_ = new (shared) std::atomic<long long>(0);
  std::fflush(nullptr);
  child_ = fork();
  if (child_ < 0) {
    failed_ = true;
    return;
  }
  if (child_ == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const int64_t end = MonotonicNs() + static_cast<int64_t>(lifetime_ * 1e9);
    const sockaddr_in a = LoopbackAddress(port_);
    // As fast as connections can be made: each connects and closes at once.
    while (MonotonicNs() < end) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) continue;
      connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
      close(fd);
      floodCount_->fetch_add(1, std::memory_order_relaxed);
    }
    _exit(0);
  }
  started_ = MonotonicNs();
}

bool HostileDebugger::InPlace() const {
  if (kind_ != HostileKind::FloodFromAnotherAccount) return inPlace_;
  // The flood is under way once the child has had a moment to begin.
  return child_ > 0 && MonotonicNs() - started_ > 300000000;
}

void HostileDebugger::ActAsOwnAccount() {
  // A tiny receive buffer, so that replies back up at once.
  const int fd = HostileDebugger_Connect(port_, kind_ == HostileKind::NeverReads ? 4096 : 0, 10);
  if (fd < 0 || !HostileDebugger_LogIn(fd)) {
    failed_ = true;
    acting_ = false;
    if (fd >= 0) close(fd);
    return;
  }
  bool sent = true;
  if (kind_ == HostileKind::NeverReads) {
    for (const auto& request : requests_) sent = sent && SendAll(fd, request);
  } else {
    // A header announcing a body of 1000 bytes, and 4 of them.
    std::vector<unsigned char> start = HostileDebugger_Request(1, {0});
    ByteOrder_WriteLE32(start.data() + 8, 1016);
    sent = SendAll(fd, start);
  }
  if (!sent) failed_ = true;
  inPlace_ = true;
  const int64_t end = MonotonicNs() + static_cast<int64_t>(lifetime_ * 1e9);
  while (!stop_ && MonotonicNs() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  acting_ = false;
  close(fd);
}

long long HostileDebugger::FloodConnections() const {
  return floodCount_ ? floodCount_->load(std::memory_order_relaxed) : 0;
}

bool HostileDebugger::StillActing() const {
  if (kind_ != HostileKind::FloodFromAnotherAccount) return acting_ && !failed_;
  if (child_ <= 0 || FloodConnections() == 0) return false;
  // The flood's process ends only at its lifetime or when stopped; looked at without reaping it.
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void HostileDebugger::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (child_ > 0) {
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }
}

int64_t Thread_WallNanoseconds() { return MonotonicNs(); }

int64_t Thread_BlockedNanoseconds(int64_t wallNanoseconds) {
  // The scheduler's figures: time on a processor, then time waiting in its queue.
  std::ifstream in("/proc/thread-self/schedstat");
  long long running = 0, waiting = 0;
  if (!(in >> running >> waiting)) {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    running = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    waiting = 0;
  }
  return wallNanoseconds - running - waiting;
}
