// The HTTP client runs on the request workers' threads beside the game: a transfer leaves the
// process's signal handling as the game set it. A pipe signal ignored even for the length of a
// transfer would be inherited, ignored, by any program the game starts meanwhile.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/net/http_client.h"
#include "support/http_test_server.h"

namespace {

void GamesPipeHandler(int) {}

struct Seen {
  int pieces = 0;
  int withTheGamesHandler = 0;
};

TEST(HttpClient, ATransferLeavesThePipeSignalAsTheGameSetIt) {
  struct sigaction games {}, before {};
  games.sa_handler = GamesPipeHandler;
  sigemptyset(&games.sa_mask);
  ASSERT_EQ(0, sigaction(SIGPIPE, &games, &before));
  HttpTestServer server([](const HttpTestRequest&) { return HttpTestServer::Reply(200, "the whole body"); });
  const std::string url = server.Url("/piece");
  HttpTransfer transfer;
  transfer.url = url.c_str();
  Seen seen;
  HttpSink sink;
  sink.user = &seen;
  sink.body = [](void* user, const unsigned char*, std::size_t) {
    auto* s = static_cast<Seen*>(user);
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    ++s->pieces;
    s->withTheGamesHandler += now.sa_handler == GamesPipeHandler;
    return true;
  };
  std::string error;
  const bool ok = HttpClient_Perform(transfer, sink, &error);
  struct sigaction after {};
  sigaction(SIGPIPE, &before, &after);
  EXPECT_TRUE(ok) << error;
  ASSERT_GT(seen.pieces, 0);
  EXPECT_EQ(seen.pieces, seen.withTheGamesHandler) << "the pipe signal was handled otherwise while the transfer ran";
  EXPECT_EQ(after.sa_handler, GamesPipeHandler);
}

}  // namespace
