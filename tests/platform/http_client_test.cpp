// The HTTP client runs on the request workers' threads beside the game: a transfer leaves the
// process's signal handling as the game set it. A pipe signal ignored even for the length of a
// transfer would be inherited, ignored, by any program the game starts meanwhile.
// What the sink is told of a response (status, the final response's header lines, the announced
// length, every body byte in pieces no larger than the receive buffer), what reaches the server of
// a request (method, body, header lines, the client's name), redirects and their limit, the cap
// on header bytes at exactly its figure, and each way a transfer stops early with its reason.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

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

// What a sink saw of one transfer.
struct HcSeen {
  int headerCalls = 0;
  int status = -1;
  std::string rawHeaders;
  int64_t contentLength = -2;
  bool bodyBeforeHeaders = false;
  std::string body;
  std::size_t largestPiece = 0;
  int refuseAfter = -1;  // pieces accepted before the sink refuses one; -1 never
  int pieces = 0;
  bool cancel = false;
};

HttpSink HcSink(HcSeen* seen) {
  HttpSink sink;
  sink.user = seen;
  sink.headers = [](void* user, int status, const std::string& raw, int64_t length) {
    auto* s = static_cast<HcSeen*>(user);
    ++s->headerCalls;
    s->status = status;
    s->rawHeaders = raw;
    s->contentLength = length;
  };
  sink.body = [](void* user, const unsigned char* data, std::size_t length) {
    auto* s = static_cast<HcSeen*>(user);
    if (s->headerCalls == 0) s->bodyBeforeHeaders = true;
    if (s->refuseAfter >= 0 && s->pieces >= s->refuseAfter) return false;
    ++s->pieces;
    s->largestPiece = std::max(s->largestPiece, length);
    s->body.append(reinterpret_cast<const char*>(data), length);
    return true;
  };
  sink.cancelled = [](void* user) { return static_cast<HcSeen*>(user)->cancel; };
  return sink;
}

struct HcResult {
  bool ok;
  std::string error;
};

HcResult HcPerform(const std::string& url, HcSeen* seen, const char* method = "GET", const char* headerText = nullptr,
                   const std::string* body = nullptr, int64_t stallMs = 60000) {
  HttpTransfer transfer;
  transfer.url = url.c_str();
  transfer.method = method;
  transfer.headerText = headerText;
  if (body) {
    transfer.body = reinterpret_cast<const unsigned char*>(body->data());
    transfer.bodyLength = static_cast<int64_t>(body->size());
  }
  transfer.stallTimeoutMs = stallMs;
  HcResult result;
  result.ok = HttpClient_Perform(transfer, HcSink(seen), &result.error);
  return result;
}

// The replies of the server the tests below talk to, by path.
std::string HcHandle(const HttpTestRequest& request) {
  const std::string& p = request.path;
  if (p == "/plain") return HttpTestServer::Reply(201, "hello", "X-Kind: plain\r\n");
  if (p == "/unannounced") return HttpTestServer::Reply(404, "gone away", "", false);
  if (p == "/empty") return HttpTestServer::Reply(200, "");
  if (p.rfind("/hop/", 0) == 0) {
    const int left = std::stoi(p.substr(5));
    if (left == 0) return HttpTestServer::Reply(200, "arrived", "X-Hop: last\r\n");
    return HttpTestServer::Reply(302, "", "X-Hop: " + std::to_string(left) + "\r\nLocation: /hop/" + std::to_string(left - 1) + "\r\n");
  }
  if (p.rfind("/headers/", 0) == 0) {
    // Header lines of exactly the number of bytes asked, the status line and the blank line
    // counted: "HTTP/1.1 200 X\r\n" 16, "Content-Length: 1\r\n" 19, "Connection: close\r\n" 19,
    // the end 2, and fill lines of at most 1000 bytes.
    std::size_t left = std::stoul(p.substr(9)) - 16 - 19 - 19 - 2;
    std::string fill;
    int n = 0;
    while (left > 0) {
      const std::size_t line = std::min<std::size_t>(left, 1000);
      const std::string name = "X-F" + std::to_string(n++) + ": ";
      fill += name + std::string(line - name.size() - 2, 'f') + "\r\n";
      left -= line;
    }
    return HttpTestServer::Reply(200, "z", fill);
  }
  if (p.rfind("/size/", 0) == 0) return HttpTestServer::Reply(200, std::string(std::stoul(p.substr(6)), 's'));
  if (p == "/pause") return HttpTestServer::Reply(200, std::string("abc") + HttpTestServer::kPause + "def", "", false);
  return HttpTestServer::Reply(200, request.method + "|" + request.body);
}

TEST(HttpClient, TheSinkIsToldTheStatusTheHeaderLinesTheLengthAndEveryByte) {
  HttpTestServer server(HcHandle);
  const struct {
    const char* path;
    const char* method;
    int status;
    const char* headers;
    int64_t length;
    const char* body;
  } rows[] = {
      {"/plain", "GET", 201, "HTTP/1.1 201 X\r\nX-Kind: plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\n", 5, "hello"},
      {"/unannounced", "GET", 404, "HTTP/1.1 404 X\r\nConnection: close\r\n\r\n", -1, "gone away"},
      {"/empty", "GET", 200, "HTTP/1.1 200 X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 0, ""},
      {"/plain", "HEAD", 201, "HTTP/1.1 201 X\r\nX-Kind: plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\n", 5, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.method) + " " + row.path);
    HcSeen seen;
    const HcResult r = HcPerform(server.Url(row.path), &seen, row.method);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(1, seen.headerCalls);
    EXPECT_FALSE(seen.bodyBeforeHeaders);
    EXPECT_EQ(row.status, seen.status);
    EXPECT_EQ(row.headers, seen.rawHeaders);
    EXPECT_EQ(row.length, seen.contentLength);
    EXPECT_EQ(row.body, seen.body);
  }
  EXPECT_EQ("HEAD", server.Requests().back().method);
}

// A large body arrives in pieces, none larger than the 32 KB receive buffer, all of it in order.
TEST(HttpClient, ALargeBodyArrivesWholeInPiecesOfAtMostTheReceiveBuffer) {
  HttpTestServer server(HcHandle);
  HcSeen seen;
  const HcResult r = HcPerform(server.Url("/size/300000"), &seen);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(300000, seen.contentLength);
  EXPECT_EQ(std::string(300000, 's'), seen.body);
  EXPECT_GT(seen.pieces, 1);
  EXPECT_LE(seen.largestPiece, 32768u);
}

// Redirects are followed up to five: the sink sees the last response only, its status and
// its own header lines; a sixth is a failure with no body handed on.
TEST(HttpClient, FiveRedirectsAreFollowedAndTheLastResponseIsTheOneTold) {
  HttpTestServer server(HcHandle);
  for (int hops : {1, 5}) {
    SCOPED_TRACE(hops);
    HcSeen seen;
    const HcResult r = HcPerform(server.Url("/hop/" + std::to_string(hops)), &seen);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(200, seen.status);
    EXPECT_EQ("HTTP/1.1 200 X\r\nX-Hop: last\r\nContent-Length: 7\r\nConnection: close\r\n\r\n", seen.rawHeaders);
    EXPECT_EQ("arrived", seen.body);
  }
  EXPECT_EQ(8u, server.Arrivals().size());
  HcSeen seen;
  const HcResult r = HcPerform(server.Url("/hop/6"), &seen);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ("", seen.body);
  EXPECT_EQ(8u + 6u, server.Arrivals().size());  // the sixth redirect is not followed
}

// Only http and https are fetched, a redirect's target too.
TEST(HttpClient, OtherSchemesAreNotFetchedNorFollowed) {
  HttpTestServer server(HcHandle);
  HcSeen local;
  const HcResult file = HcPerform("file:///etc/hostname", &local);
  EXPECT_FALSE(file.ok);
  EXPECT_FALSE(file.error.empty());
  EXPECT_EQ("", local.body);
  // A redirect to ftp on the same server's port: refused before any connection is made.
  HttpTestServer redirecting([&](const HttpTestRequest&) {
    return HttpTestServer::Reply(302, "", "Location: ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x\r\n");
  });
  HcSeen seen;
  const HcResult r = HcPerform(redirecting.Url("/away"), &seen, "GET", nullptr, nullptr, 2000);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(server.Arrivals().empty());
}

// The header bytes of a response are capped at 64 KB: exactly that much is a response, one byte
// more stops the transfer with its reason, and nothing of the body is handed on.
TEST(HttpClient, HeadersOfExactly64KBAreTakenAndOneByteMoreIsRefused) {
  HttpTestServer server(HcHandle);
  HcSeen atCap;
  const HcResult ok = HcPerform(server.Url("/headers/65536"), &atCap);
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(65536u, atCap.rawHeaders.size());
  EXPECT_EQ("z", atCap.body);
  HcSeen over;
  const HcResult refused = HcPerform(server.Url("/headers/65537"), &over);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ("the response headers are too long", refused.error);
  EXPECT_EQ("", over.body);
  EXPECT_EQ(0, over.headerCalls);
}

// A sink that refuses a piece stops the transfer with that reason; a cancel stops a transfer
// that would otherwise wait for the rest of its body, with a reason other than a stall's.
TEST(HttpClient, ARefusedPieceAndACancelEachStopTheTransferWithTheirReason) {
  HttpTestServer server(HcHandle);
  HcSeen refusing;
  refusing.refuseAfter = 0;
  const HcResult refused = HcPerform(server.Url("/plain"), &refusing);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ("the response was refused while it arrived", refused.error);
  EXPECT_EQ("", refusing.body);
  EXPECT_EQ(1, refusing.headerCalls);

  HcSeen stalled;
  const HcResult stall = HcPerform(server.Url("/pause"), &stalled, "GET", nullptr, nullptr, 1000);
  EXPECT_FALSE(stall.ok);
  EXPECT_EQ("abc", stalled.body);
  HcSeen cancelled;
  cancelled.cancel = true;
  const HcResult cancel = HcPerform(server.Url("/pause"), &cancelled, "GET", nullptr, nullptr, 4000);
  EXPECT_FALSE(cancel.ok);
  EXPECT_FALSE(cancel.error.empty());
  EXPECT_NE(stall.error, cancel.error);
  server.Release(2);
}

// What reaches the server: the method, the body as given (an empty one for a POST without
// one), every extra header line whether or not the last ends in a line break, the client's
// name, and no request to wait for a go-ahead before a large body.
TEST(HttpClient, TheServerGetsTheMethodTheBodyAndEveryHeaderLine) {
  HttpTestServer server(HcHandle);
  const std::string form = "a=1&b=2";
  const std::string binary("a\0b", 3);
  const std::string large(2 << 20, 'L');
  const struct {
    const char* method;
    const std::string* body;
    const char* headerText;
    const char* reply;
  } rows[] = {
      {"GET", nullptr, "X-One: 1\r\nX-Two: 2\r\n", "GET|"},
      {"POST", &form, "X-One: 1\nX-Two: 2", "POST|a=1&b=2"},
      {"POST", nullptr, "X-One: 1\r\n\r\nX-Two: 2\r\n", "POST|"},
      {"PUT", &form, "X-One: 1\r\nX-Two: 2", "PUT|a=1&b=2"},
      {"DELETE", nullptr, "X-One: 1\r\nX-Two: 2\r\n", "DELETE|"},
      {"GET", &form, "X-One: 1\r\nX-Two: 2\r\n", "GET|a=1&b=2"},  // a GET that carries a body stays a GET
      {"PUT", &binary, "X-One: 1\r\nX-Two: 2\r\n", "PUT|a\0b"},   // a body is its length, not up to a NUL
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.method);
    HcSeen seen;
    const HcResult r = HcPerform(server.Url("/echo"), &seen, row.method, row.headerText, row.body);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(std::string(row.reply, std::string(row.reply).size() + (row.body == &binary ? 2 : 0)), seen.body);
    const HttpTestRequest got = server.Requests().back();
    EXPECT_EQ(row.method, got.method);
    EXPECT_NE(std::string::npos, got.headers.find("\r\nX-One: 1\r\n")) << got.headers;
    EXPECT_NE(std::string::npos, got.headers.find("\r\nX-Two: 2")) << got.headers;
    EXPECT_NE(std::string::npos, got.headers.find("User-Agent: Quillforge HTTP\r\n")) << got.headers;
    if (std::string(row.method) == "POST" && !row.body) {
      EXPECT_NE(std::string::npos, got.headers.find("Content-Length: 0")) << got.headers;
    }
  }
  HcSeen seen;
  const HcResult r = HcPerform(server.Url("/echo"), &seen, "POST", nullptr, &large);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ("POST|" + large, seen.body);
  EXPECT_EQ(std::string::npos, server.Requests().back().headers.find("Expect")) << server.Requests().back().headers;
}

}  // namespace
