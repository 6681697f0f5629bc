// Whose process holds the other end of a connection: asked of the kernel's socket service, and read
// from the table of connections only where the service gives no answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
