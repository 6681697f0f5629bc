// Whose process holds the other end of a connection: asked of the kernel's socket service, and read
// from the table of connections only where the service gives no answer.
#include <dirent.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/net/socket.h"

namespace {

// A connection over the loopback: the end the listener accepted and the client's end.
bool LoopbackPair(int* accepted, int* client) {
  *accepted = *client = -1;
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    *client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*client >= 0 && connect(*client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      *accepted = accept(listener, nullptr, nullptr);
  }
  close(listener);
  return *accepted >= 0;
}

TEST(SocketPeer, AConnectionFromThisProcessIsOfItsOwnAccount) {
  int accepted = -1, client = -1;
  ASSERT_TRUE(LoopbackPair(&accepted, &client));
  long uid = -2;
  EXPECT_TRUE(NetSock_PeerIsOwnAccount(accepted, &uid));
  EXPECT_EQ(static_cast<long>(geteuid()), uid);
  close(accepted);
  close(client);
}

constexpr int kNoTableOfItsOwn = 77;

// A child with /proc under an empty folder of its own has no table of connections to read: the
// account comes from the socket service alone.
TEST(SocketPeer, TheSocketServiceAnswersWithoutTheTableOfConnections) {
  if (geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0 || access("/proc/net/tcp", F_OK) == 0)
      _exit(kNoTableOfItsOwn);
    int accepted = -1, client = -1;
    if (!LoopbackPair(&accepted, &client)) _exit(kNoTableOfItsOwn);
    long uid = -2;
    const bool own = NetSock_PeerIsOwnAccount(accepted, &uid);
    _exit(own && uid == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == kNoTableOfItsOwn) GTEST_SKIP() << "no mount table of its own here";
  EXPECT_EQ(0, WEXITSTATUS(status));
}

#if defined(__x86_64__)
constexpr uint32_t kOwnArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kOwnArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kOwnArch = 0;
#endif

// Makes every later netlink socket of this process fail as on a kernel built without the socket
// service; everything else goes through.
bool RefuseNetlinkSockets() {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kOwnArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAFNOSUPPORT),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
    return false;
  const int probe = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) close(probe);
  return probe < 0;
}

constexpr int kNoFilter = 78;

// A child whose kernel gives no socket service reads the account from the table of connections.
// The descriptors this process holds open, counted in the child where the table is read.
int OpenDescriptorsHere() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
  }
  return n;
}
constexpr int kTableKeptOpen = 3;

TEST(SocketPeer, WithoutTheSocketServiceTheTableOfConnectionsAnswers) {
  if (kOwnArch == 0) GTEST_SKIP() << "no filter written for this machine";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int accepted = -1, client = -1;
    if (!LoopbackPair(&accepted, &client)) _exit(kNoFilter);
    if (!RefuseNetlinkSockets()) _exit(kNoFilter);
    long uid = -2;
    const int open = OpenDescriptorsHere();
    const bool own = NetSock_PeerIsOwnAccount(accepted, &uid);
    // The table read, the answer keeps none of it open.
    if (OpenDescriptorsHere() != open) _exit(kTableKeptOpen);
    _exit(own && uid == static_cast<long>(geteuid()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == kNoFilter) GTEST_SKIP() << "no system call filter here";
  EXPECT_NE(kTableKeptOpen, WEXITSTATUS(status)) << "the table of connections was left open";
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
