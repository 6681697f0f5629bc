/*
 * Runs asynchronous HTTP requests against a local test server and checks what each one hands back.
 * Get starts a request with Record as its callback, and PassUntil repeats Async_ProcessRequests
 * until the state a test waits for is reached. Record and RecordProgress copy what they see into
 * two vectors, reached through file-level pointers that the fixture sets before a test and clears
 * after it. Paths that hold or pause their reply need a server Release, so a test first waits for
 * the halted state and then lets the reply go on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/thread.h"
#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "io/async_event.h"
#include "io/http_request.h"
#include "main/runner_hooks.h"
#include "support/http_test_server.h"
#include "support/io_fixture.h"
#include "value/script_value.h"

namespace {

// Holds copies of the context's fields, so a test can check them after the callback has returned
// without touching the context or its buffers.
struct Delivered {
  int32_t id;
  int32_t status;
  int32_t received;
  int32_t receiveSize;
  int32_t contentLength;
  std::string body;
  std::map<std::string, std::string> headers;
};

struct Progress {
  double contentLength, sizeDownloaded;
};

// Record and RecordProgress are plain functions without captures, so they reach the running test's
// vectors through these pointers. No callback may run while they are null.
std::vector<Delivered>* g_Delivered = nullptr;
std::vector<Progress>* g_Progress = nullptr;

// Flattens a map to text. A value without text is printed as a real with six decimals, so 3
// becomes "3.000000", which is why tests compare against std::to_string(3.0). An unknown map id
// gives an empty result.
std::map<std::string, std::string> MapTexts(int mapId) {
  std::map<std::string, std::string> out;
  CDS_KeyMap* map = DS_Map_Get(mapId);
  if (!map) return out;
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
    const char* value = ScriptValue_GetText(&e->value);
    out[ScriptValue_GetText(&e->key)] = value ? value : std::to_string(e->value.real);
  }
  return out;
}

int Record(HTTP_REQ_CONTEXT* context, void*, int* mapId) {
  Delivered d{context->id, context->httpStatus, context->received, context->receiveSize, context->contentLength, {}, {}};
  // The received count sets the length, since the body is raw bytes that may hold a NUL. A request
  // without a buffer leaves the body empty.
  if (context->receiveBuffer) d.body.assign(reinterpret_cast<char*>(context->receiveBuffer), context->received);
  d.headers = MapTexts(context->headerMap);
  g_Delivered->push_back(d);
  *mapId = -1;
  return 0;
}

void RecordProgress(int subtype) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  if (subtype != ASYNC_SUBTYPE_HTTP || !map) return;
  ScriptValue key;
  ScriptValue_InitUndefined(&key);
  ScriptValue_SetString(&key, "contentLength");
  const double length = map->Find(&key)->value.real;
  ScriptValue_SetString(&key, "sizeDownloaded");
  const double size = map->Find(&key)->value.real;
  // One key value serves both lookups and is released once, after the second.
  ScriptValue_Release(&key);
  g_Progress->push_back({length, size});
}

// Limits, the event dispatch and the simulated thread failure are process-wide, so TearDown puts
// each back for the next test, even when an assertion ended this one early.
class HttpRequestTest : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    // The result maps are the runner's data-structure maps, whatever an earlier test installed.
    Runner_InstallHooks();
    g_Delivered = &delivered_;
    g_Progress = &progress_;
    Async_SetEventDispatch(RecordProgress);
    saved_ = Http_GetLimits();
  }
  void TearDown() override {
    // Leftover requests go first, while the recording pointers and the server still exist; a test
    // that failed halfway may leave some unfinished.
    Async_DeleteAll();
    Http_SetLimits(saved_);
    CThread::SetStartFailureForTest(0);
    Async_SetEventDispatch(nullptr);
    Runner_InstallHooks();
    g_Delivered = nullptr;
    g_Progress = nullptr;
    IoFixture::TearDown();
  }
  // Runs asynchronous passes until the condition holds (false after ten seconds).
  bool PassUntil(const std::function<bool()>& done) {
    // 5000 rounds of 2 ms give the ten seconds, plus the time of the passes themselves. The
    // condition is tested after a pass, so at least one pass runs even if it already held.
    for (int i = 0; i < 5000; ++i) {
      Async_ProcessRequests();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  int32_t Get(const std::string& path) { return Http_Get(server_.Url(path).c_str(), Record, nullptr, nullptr); }

  // Chooses the reply from the path alone. The last argument of Reply decides whether the body's
  // length is announced: "/size/300" gives a content length of -1, while "/size/200000?length"
  // gives 200000.
  static std::string Handle(const HttpTestRequest& request) {
    const std::string& p = request.path;
    if (p.rfind("/size/", 0) == 0) {
      // std::stoul stops at the first character that is no digit, so "200000?length" still reads
      // as 200000.
      const std::size_t n = std::stoul(p.substr(6));
      return HttpTestServer::Reply(200, std::string(n, 'b'), "", p.find("?length") != std::string::npos);
    }
    if (p == "/twice") return HttpTestServer::Reply(200, "x", "X-Twice: first\r\nX-Twice: second\r\n");
    if (p == "/missing") return HttpTestServer::Reply(404, "not here");
    // The server sends "abc", waits at the marker for a Release, then sends "def".
    // "/announced-pause" writes its Content-Length of 6 by hand, which counts "abcdef" without the
    // marker.
    if (p == "/pause") return HttpTestServer::Reply(200, std::string("abc") + HttpTestServer::kPause + "def", "", false);
    if (p == "/announced-pause")
      return HttpTestServer::Reply(200, std::string("abc") + HttpTestServer::kPause + "def", "Content-Length: 6\r\n", false);
    if (p == "/stall") return HttpTestServer::Reply(200, std::string("abc") + HttpTestServer::kPause + "def", "", true);
    return HttpTestServer::Reply(200, "body of " + p);
  }

  // Each test has its own server, so arrivals start at none. As a member it outlives TearDown,
  // which drops open requests while their server is still up.
  HttpTestServer server_{Handle};
  std::vector<Delivered> delivered_;
  std::vector<Progress> progress_;
  HttpLimits saved_;
};

TEST_F(HttpRequestTest, TenRequestsEightRunTheRestStartAsEarlierOnesEnd) {
  for (int i = 0; i < 10; ++i) Get("/hold/" + std::to_string(i));
  EXPECT_EQ(8, Http_RunningCount());
  ASSERT_TRUE(PassUntil([&] { return server_.Holding() == 8; }));
  // That something does not happen cannot be waited for, so this pause and the extra pass give a
  // wrongly started ninth request time to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Async_ProcessRequests();
  EXPECT_EQ(8u, server_.Arrivals().size());  // the ninth and tenth wait
  server_.Release(1);
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1 && server_.Arrivals().size() == 9; }));
  EXPECT_EQ("/hold/8", server_.Arrivals()[8]);  // the oldest waiting one goes first
  EXPECT_EQ(8, Http_RunningCount());
  server_.Release(1);
  ASSERT_TRUE(PassUntil([&] { return server_.Arrivals().size() == 10; }));
  EXPECT_EQ("/hold/9", server_.Arrivals()[9]);
  server_.Release(8);
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 10; }));
  // Ten deliveries spread over ten distinct ids leave no room for one delivered twice or one lost.
  std::map<int32_t, int> seen;
  for (const auto& d : delivered_) {
    ++seen[d.id];
    EXPECT_EQ(200, d.status);
  }
  EXPECT_EQ(10u, seen.size());  // each once
  EXPECT_EQ(0, Http_RunningCount());
  EXPECT_EQ(nullptr, Async_RequestListHead());
}

// Growth by half takes 131072 to 196608 and then 294912: 150000 bytes outgrow the first size,
// 250000 the first two. By growth alone 200000 bytes would also end at 294912, so a capacity of
// 200001 shows that the announced length was used.
TEST_F(HttpRequestTest, TheReceiveBufferStartsAt128KAndGrowsByHalfOrToTheAnnouncedLength) {
  struct Case {
    const char* path;
    int32_t size, capacity, contentLength;
  } cases[] = {
      {"/size/1000", 1000, 131072, -1},
      {"/size/150000", 150000, 196608, -1},        // 128 KB, then 192 KB
      {"/size/250000", 250000, 294912, -1},        // then 288 KB
      {"/size/200000?length", 200000, 200001, 200000},  // the announced length and one byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    delivered_.clear();
    Get(c.path);
    ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
    EXPECT_EQ(c.size, delivered_[0].received);
    EXPECT_EQ(std::string(c.size, 'b'), delivered_[0].body);
    EXPECT_EQ(c.capacity, delivered_[0].receiveSize);
    EXPECT_EQ(c.contentLength, delivered_[0].contentLength);
  }
}

TEST_F(HttpRequestTest, WithoutContentLengthProgressShowsMinusOneAndTheBytesSoFar) {
  Get("/pause");
  // The server halts after "abc", so the count stays at 3 until the Release and a pass can't miss
  // it.
  ASSERT_TRUE(PassUntil([&] { return !progress_.empty() && progress_.back().sizeDownloaded == 3; }));
  EXPECT_EQ(-1, progress_.back().contentLength);
  server_.Release(1);
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  EXPECT_EQ("abcdef", delivered_[0].body);
}

TEST_F(HttpRequestTest, ARepeatedHeaderKeepsItsFirstValue) {
  Get("/twice");
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  // Looking up a missing header gives an empty string, so a lost header fails the comparison
  // instead of throwing.
  EXPECT_EQ("first", delivered_[0].headers["X-Twice"]);
  EXPECT_EQ("close", delivered_[0].headers["Connection"]);
}

// An error status is still an answer: the body arrives as usual, unlike a refused connection,
// which is delivered with status 0.
TEST_F(HttpRequestTest, ANotFoundAnswerKeepsItsStatusAndBody) {
  Get("/missing");
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  EXPECT_EQ(404, delivered_[0].status);
  EXPECT_EQ("not here", delivered_[0].body);
}

TEST_F(HttpRequestTest, ARequestWhoseWorkerCannotStartIsDeliveredAsFailed) {
  CThread::SetStartFailureForTest(11);
  const int32_t id = Get("/never");
  // Switched off right after Get, so the simulated failure touches this one request only.
  CThread::SetStartFailureForTest(0);
  // A request whose thread did not start must not occupy one of the eight running places.
  EXPECT_EQ(0, Http_RunningCount());
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  EXPECT_EQ(id, delivered_[0].id);
  EXPECT_EQ(0, delivered_[0].received);
  EXPECT_EQ(0, delivered_[0].status);
  EXPECT_TRUE(Logged("Create Http Thread"));
  // One more pass shows that the failed request is not delivered a second time.
  Async_ProcessRequests();
  EXPECT_EQ(1u, delivered_.size());
}

TEST_F(HttpRequestTest, ABodyOverTheCapIsDeliveredAsFailedWithNoBytes) {
  HttpLimits limits = saved_;
  limits.maxBodyBytes = 4096;
  Http_SetLimits(limits);
  // Both paths exceed 4096 bytes, one with the length announced beforehand and one where only the
  // arriving bytes show it. Either way the received count is 0, not the part that fitted.
  for (const char* path : {"/size/50000", "/size/50000?length"}) {
    SCOPED_TRACE(path);
    delivered_.clear();
    Get(path);
    ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
    EXPECT_EQ(0, delivered_[0].received);
    EXPECT_TRUE(delivered_[0].body.empty());
  }
  EXPECT_TRUE(Logged("HttpError:the response body is over the limit of 4096 bytes"));
  delivered_.clear();
  // The limit is still in force here, and the earlier failures must not affect a body of 4000
  // bytes.
  Get("/size/4000");  // under the cap
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  EXPECT_EQ(4000, delivered_[0].received);
}

TEST_F(HttpRequestTest, AStalledTransferTimesOutAndIsDeliveredAsFailed) {
  HttpLimits limits = saved_;
  // One second is far below the ten that PassUntil allows, so the stall limit ends the transfer
  // first. The three bytes already sent are not delivered.
  limits.stallTimeoutMs = 1000;
  Http_SetLimits(limits);
  Get("/stall");
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  EXPECT_EQ(0, delivered_[0].received);
  EXPECT_TRUE(Logged("HttpError:"));
  // The reply still waits at its marker; this lets it run to its end before the server goes away.
  server_.Release(1);
}

TEST_F(HttpRequestTest, ARefusedConnectionIsDeliveredWithStatusZero) {
  // The port of a server that has just been destroyed has no listener, so connecting to it is
  // refused.
  int port;
  {
    HttpTestServer gone(Handle);
    port = gone.Port();
  }
  Http_Get(("http://127.0.0.1:" + std::to_string(port) + "/x").c_str(), Record, nullptr, nullptr);
  ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
  EXPECT_EQ(0, delivered_[0].status);
  EXPECT_EQ(0, delivered_[0].received);
}

// A request whose worker has ended before any pass saw it running is handed over whole by the
// pass that finds it ended: its status, announced length (or -1), bytes, receive size and
// header lines all come from the finished transfer, none left from the progress it never showed.
TEST_F(HttpRequestTest, ARequestFinishedBeforeAnyPassCarriesEveryFieldOfItsAnswer) {
  // A null body stands for as many 'b' characters as the row's received count, as the "/size/"
  // paths send them.
  const struct {
    const char* path;
    int32_t status, contentLength, received, receiveSize;
    const char* body;
  } rows[] = {
      {"/missing", 404, 8, 8, 131072, "not here"},
      {"/size/300", 200, -1, 300, 131072, nullptr},
      {"/size/200000?length", 200, 200000, 200000, 200001, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    bool direct = false;
    // The pass is kept back until the worker has surely ended; a loaded machine may need longer.
    for (int wait = 50; wait <= 3200 && !direct; wait *= 2) {
      delivered_.clear();
      progress_.clear();
      // The server's arrival list grows over all rows and tries, so a new arrival shows only
      // against the count taken before Get.
      const std::size_t before = server_.Arrivals().size();
      Get(row.path);
      for (int i = 0; i < 2000 && server_.Arrivals().size() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      Async_ProcessRequests();
      // An event in progress_ would mean that the pass saw the request still running. The try then
      // doesn't count and the next waits twice as long, from 50 up to 3200 ms.
      direct = delivered_.size() == 1 && progress_.empty();
      // Needed after an unsuccessful try too: a request left open would be delivered into the next
      // try's cleared list.
      ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
    }
    ASSERT_TRUE(direct) << "every try showed progress first";
    Delivered d = delivered_[0];
    EXPECT_EQ(row.status, d.status);
    EXPECT_EQ(row.contentLength, d.contentLength);
    EXPECT_EQ(row.received, d.received);
    EXPECT_EQ(row.receiveSize, d.receiveSize);
    EXPECT_EQ(row.body ? std::string(row.body) : std::string(static_cast<std::size_t>(row.received), 'b'), d.body);
    EXPECT_EQ("close", d.headers["Connection"]);
    if (row.contentLength >= 0) {
      EXPECT_EQ(std::to_string(row.contentLength), d.headers["Content-Length"]);
    } else {
      EXPECT_EQ(0u, d.headers.count("Content-Length"));
    }
  }
}

// The progress event's map while a body arrives: the request's id, status 1, its address, the
// announced length (-1 without one) and the bytes so far.
TEST_F(HttpRequestTest, TheProgressEventCarriesTheIdTheAddressAndTheBytesSoFar) {
  // The dispatch is a lambda without captures, which can use a static pointer but not the local
  // vector.
  static std::vector<std::map<std::string, std::string>>* maps = nullptr;
  std::vector<std::map<std::string, std::string>> seen;
  maps = &seen;
  Async_SetEventDispatch([](int subtype) {
    if (subtype == ASYNC_SUBTYPE_HTTP) maps->push_back(MapTexts(g_AsyncLoad));
  });
  for (const auto& [path, length] : {std::pair<std::string, double>{"/pause", -1.0}, {"/announced-pause", 6.0}}) {
    SCOPED_TRACE(path);
    seen.clear();
    delivered_.clear();
    const int32_t id = Get(path);
    ASSERT_TRUE(PassUntil([&] {
      // The count check comes first because indexing a map that lacks the key would insert it.
      return !seen.empty() && seen.back().count("sizeDownloaded") && seen.back()["sizeDownloaded"] == std::to_string(3.0);
    }));
    // Copied before the Release, since later events add to the vector and may move its elements.
    const std::map<std::string, std::string> progress = seen.back();
    EXPECT_EQ(std::to_string(static_cast<double>(id)), progress.at("id"));
    EXPECT_EQ(std::to_string(1.0), progress.at("status"));
    EXPECT_EQ(server_.Url(path), progress.at("url"));
    EXPECT_EQ(std::to_string(length), progress.at("contentLength"));
    // Exactly the id, status, url, contentLength and sizeDownloaded, with no sixth entry.
    EXPECT_EQ(5u, progress.size());
    server_.Release(1);
    ASSERT_TRUE(PassUntil([&] { return delivered_.size() == 1; }));
    EXPECT_EQ("abcdef", delivered_[0].body);
  }
  maps = nullptr;
}

}  // namespace
