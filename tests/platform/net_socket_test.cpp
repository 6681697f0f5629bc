// The system's sockets as the runner's network layer takes them: a socket made with standard input
// closed gets descriptor 0, a descriptor like any other, and the error kept from the last failure
// stays as it was.
#include <gtest/gtest.h>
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
  dup2(input, 0);
  close(input);
  ASSERT_EQ(0, socket);
  EXPECT_EQ(before, after);
  NetSock_Close(socket);
}

}  // namespace
