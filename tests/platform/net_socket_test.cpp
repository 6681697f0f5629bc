// The system's sockets as the runner's network layer takes them: a socket made with standard input
// closed gets descriptor 0, a descriptor like any other, and the error kept from the last failure
// stays as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/socket.h"

namespace {

TEST(NetSock, ASocketMadeWithStandardInputClosedIsAnyOtherAndKeepsTheLastError) {
  const int input = dup(0);
  ASSERT_GE(input, 0);
  close(0);
  const int before = NetSock_LastError();
  errno = EMFILE;  // what an earlier call of anything may have left
  const NetHandle socket = NetSock_Create(true);
  const int after = NetSock_LastError();
  // Closed as any other: descriptor 0 is free again (before standard input goes back there).
  NetSock_Close(socket);
  errno = 0;
  const bool closed = fcntl(0, F_GETFD) == -1 && errno == EBADF;
  dup2(input, 0);
  close(input);
  ASSERT_EQ(0, socket);
  EXPECT_EQ(before, after);
  EXPECT_TRUE(closed);
}

// An aborted connection is reset, not closed in order: the peer's next read fails with a reset
// rather than reading the end of the stream.
TEST(NetSock, AnAbortResetsTheConnectionForThePeer) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
  socklen_t length = sizeof a;
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length));
  ASSERT_EQ(0, listen(listener, 1));
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(0, connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a));
  const int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  NetSock_Abort(client);
  pollfd ready{peer, POLLIN, 0};
  ASSERT_EQ(1, poll(&ready, 1, 5000));
  char byte;
  errno = 0;
  EXPECT_EQ(-1, recv(peer, &byte, 1, 0));
  EXPECT_EQ(ECONNRESET, errno);
  close(peer);
  close(listener);
}

}  // namespace
