/*
 * Drives the queue of asynchronous requests one pass at a time and checks what each pass raises,
 * deletes and leaves behind. A request is posted with a result map and a subtype,
 * Async_ProcessRequests works through the list, and the dispatch hook records each event while
 * g_AsyncLoad names its map. The first fixture puts its own map store behind two hooks so that
 * contents compare as text; the second reads real data-structure maps. The hooks and handlers
 * capture nothing and reach test state through globals or statics, which must therefore be set
 * before a pass runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include <cstring>

#include "io/async_event.h"
#include "io/async_map.h"
#include "main/runner_hooks.h"
#include "io/async_save_load.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/map_text.h"
#include "support/run_error_capture.h"
#include "tests/io/io_builtins.h"

namespace {

// A stand-in map store: what each map held, which are alive, and what handlers saw.
struct FakeMaps {
  // A map leaves this table when it is destroyed, so a count of 0 for an id the test created means
  // it has been freed.
  std::map<int, std::map<std::string, std::string>> live;
  // Ids only count up and are not handed out again within a test, so two events with different ids
  // had different maps.
  int next = 0;
  std::vector<int> destroyed;
  struct Seen {
    int subtype;
    int asyncLoad;
    // A copy taken during the event, because the map itself is gone by the time a test looks at
    // it.
    std::map<std::string, std::string> content;
  };
  std::vector<Seen> events;
};
FakeMaps* g_Maps = nullptr;

// A pair with text keeps it; otherwise the number goes through std::to_string, which gives six
// decimals, so 5 is compared as "5.000000". With a count of 0 the pairs are not touched and may be
// null.
int FakeCreate(const AsyncMapPair* pairs, int count) {
  int id = g_Maps->next++;
  auto& m = g_Maps->live[id];
  for (int i = 0; i < count; ++i) m[pairs[i].key] = pairs[i].text ? pairs[i].text : std::to_string(pairs[i].real);
  return id;
}

// Erasing an id that is not alive removes nothing, so a second destroy of the same id is not
// recorded.
void FakeDestroy(int id) {
  if (g_Maps->live.erase(id)) g_Maps->destroyed.push_back(id);
}

void FakeDispatch(int subtype) {
  // Looked up with find, since operator[] would bring a destroyed map back to life as an empty
  // one. An event whose map is missing is recorded with empty content.
  auto it = g_Maps->live.find(g_AsyncLoad);
  g_Maps->events.push_back(
      {subtype, g_AsyncLoad, it == g_Maps->live.end() ? std::map<std::string, std::string>{} : it->second});
}

class AsyncTest : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureIoBuiltins();
    // Set before the hooks go in, as all three fakes dereference it.
    g_Maps = &maps_;
    AsyncMap_SetHooks(FakeCreate, FakeDestroy);
    Async_SetEventDispatch(FakeDispatch);
  }
  void TearDown() override {
    // Requests still queued are deleted first, while the fake hooks and g_Maps are in place: a map
    // freed here would go through FakeDestroy.
    Async_DeleteAll();
    AsyncGroup_Reset();
    Buffer_DeleteAll();
    Async_SetEventDispatch(nullptr);
    Runner_InstallHooks();
    g_Maps = nullptr;
    IoFixture::TearDown();
  }
  int NewMap(const char* tag) {
    // The 0 is the pair's number, which FakeCreate ignores because the text is not null.
    AsyncMapPair p{"tag", 0, tag};
    return AsyncMap_Create(&p, 1);
  }
  FakeMaps maps_;
  RunErrorCapture errors_;
};

TEST_F(AsyncTest, PostedEventsArriveInOrderOnceAndTheirMapsAreDestroyed) {
  int a = NewMap("first"), b = NewMap("second");
  Async_PostEvent(a, 70);
  Async_PostEvent(b, 71);
  EXPECT_TRUE(maps_.events.empty());  // nothing before the pass
  Async_ProcessRequests();
  ASSERT_EQ(2u, maps_.events.size());
  EXPECT_EQ("first", maps_.events[0].content["tag"]);
  EXPECT_EQ(70, maps_.events[0].subtype);
  EXPECT_EQ(a, maps_.events[0].asyncLoad);
  EXPECT_EQ("second", maps_.events[1].content["tag"]);
  EXPECT_EQ(-1, g_AsyncLoad);  // outside the event again
  EXPECT_EQ(0u, maps_.live.count(a));
  EXPECT_EQ(0u, maps_.live.count(b));
  Async_ProcessRequests();
  EXPECT_EQ(2u, maps_.events.size());  // exactly once
  EXPECT_EQ(nullptr, Async_RequestListHead());
}

// Freeing the map must not hang on an event having been raised, or results nobody hears of would
// pile up.
TEST_F(AsyncTest, SubtypeBelowSixtyRaisesNothingButStillDestroysTheMap) {
  int a = NewMap("quiet");
  Async_PostEvent(a, 59);
  Async_ProcessRequests();
  EXPECT_TRUE(maps_.events.empty());
  EXPECT_EQ(0u, maps_.live.count(a));
}

TEST_F(AsyncTest, AHandlerThatPostsAgainIsAnsweredInTheNextPass) {
  static int s_Reposts = 0;
  // Static because the handler cannot capture, and reset by hand so that a repeated run in the
  // same process starts from 0 again.
  s_Reposts = 0;
  Async_SetEventDispatch([](int subtype) {
    FakeDispatch(subtype);
    // If a pass also took what was posted during it, the first one would go through all three
    // reposts and record four events instead of one.
    if (s_Reposts++ < 3) Async_PostEvent(AsyncMap_Create(nullptr, 0), subtype);
  });
  Async_PostEvent(NewMap("x"), 75);
  Async_ProcessRequests();
  EXPECT_EQ(1u, maps_.events.size());
  Async_ProcessRequests();
  EXPECT_EQ(2u, maps_.events.size());
}

TEST_F(AsyncTest, ProgressEventsOncePerPassWithAFreshMap) {
  auto* context = new HTTP_REQ_CONTEXT("http://example.invalid/x", 16, [](HTTP_REQ_CONTEXT*, void*, int* id) {
    *id = -1;
    return 62;
  }, nullptr, nullptr, false);
  // State and byte count are set by hand, so nothing finishes this context and it is still in
  // progress in the second pass.
  context->state = ASYNC_STATE_PROGRESS;
  context->received = 5;
  Async_PostEvent(NewMap("after"), 70);  // a finished context behind it restarts the walk
  Async_ProcessRequests();
  Async_ProcessRequests();
  int progress = 0;
  std::vector<int> ids;
  for (auto& e : maps_.events) {
    if (e.subtype == 62) {
      ++progress;
      ids.push_back(e.asyncLoad);
      EXPECT_EQ("5.000000", e.content["sizeDownloaded"]);
      EXPECT_EQ("http://example.invalid/x", e.content["url"]);
    }
  }
  // Two passes give exactly two events, so the restarted walk does not report the same context
  // twice in one pass.
  EXPECT_EQ(2, progress);
  ASSERT_EQ(2u, ids.size());
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(0xFF, context->receiveBuffer[15]);
}

// The request takes the buffer over: it stays readable until the event has been handled, and
// whoever posted it must not use it after the pass.
TEST_F(AsyncTest, PostedBufferIsDeletedAfterTheEvent) {
  int buffer = Buffer_Create(4, 1, 1);
  Async_PostEventWithBuffer(NewMap("b"), buffer, 70);
  EXPECT_NE(nullptr, Buffer_Get(buffer));
  Async_ProcessRequests();
  EXPECT_EQ(nullptr, Buffer_Get(buffer));
}

TEST_F(AsyncTest, SaveAsyncOutsideAGroupWritesIntoDefault) {
  int buffer = static_cast<int>(CallBuiltin("buffer_create", {3, 0, 1}).Real());
  CallBuiltin("buffer_write", {buffer, 13, "abc"});
  int id = static_cast<int>(CallBuiltin("buffer_save_async", {buffer, "slot.sav", 0, 3}).Real());
  EXPECT_GE(id, 0);
  CallBuiltin("buffer_poke", {buffer, 0, 1, 'z'});  // the bytes were taken at the request
  Async_ProcessRequests();
  // Had the save read the buffer during the pass, the file would hold "zbc".
  EXPECT_EQ("abc", ReadTestFile(Save("default/slot.sav")));
  ASSERT_EQ(1u, maps_.events.size());
  EXPECT_EQ(72, maps_.events[0].subtype);
  // The map holds the id as a real number, so an id of 0 is compared as "0.000000".
  EXPECT_EQ(std::to_string(static_cast<double>(id)), maps_.events[0].content["id"]);
  EXPECT_EQ("1.000000", maps_.events[0].content["status"]);
}

TEST_F(AsyncTest, GroupedLoadFallsBackToThePlainName) {
  ASSERT_TRUE(WriteTestFile(Save("plain.bin"), "hello"));
  int buffer = static_cast<int>(CallBuiltin("buffer_create", {1, 1, 1}).Real());
  CallBuiltin("buffer_async_group_begin", {"grp"});
  // Inside a group the call only collects the load and has no request id to give, hence -1.
  EXPECT_EQ(-1.0, CallBuiltin("buffer_load_async", {buffer, "plain.bin", 0, -1}).Real());
  CallBuiltin("buffer_load_async", {buffer, "absent.bin", 0, -1});
  CallBuiltin("buffer_async_group_end", {});
  Async_ProcessRequests();
  IBuffer* b = Buffer_Get(buffer);
  // The buffer was created with one byte, so the load must have grown it; the size is asserted
  // before five bytes are compared.
  ASSERT_GE(b->size, 5);
  EXPECT_EQ(0, std::memcmp(b->data, "hello", 5));
  // Both loads of the group share one event, and a single failure turns its status to 0 although
  // the other file's bytes did arrive.
  ASSERT_EQ(1u, maps_.events.size());
  EXPECT_EQ("0.000000", maps_.events[0].content["status"]);  // one item failed
  EXPECT_TRUE(Logged("LOAD: numFiles 2, numBundleFiles 0"));
}

TEST_F(AsyncTest, GroupMisuseIsFatal) {
  CallBuiltin("buffer_async_group_begin", {"a/b"});
  EXPECT_EQ("Group name should not contain whitespace or slash characters.", errors_.Last());
  CallBuiltin("buffer_async_group_begin", {"ok"});
  CallBuiltin("buffer_async_group_begin", {"again"});
  EXPECT_EQ("only one buffer group at a time", errors_.Last());
  // Ending an empty group is an error but still closes it, which is why the next end finds no
  // group to match.
  CallBuiltin("buffer_async_group_end", {});
  EXPECT_EQ("no content in group to save", errors_.Last());
  CallBuiltin("buffer_async_group_end", {});
  EXPECT_EQ("no matching buffer_group_begin", errors_.Last());
  for (bool fatal : errors_.Fatal()) EXPECT_TRUE(fatal);
  EXPECT_EQ(1.0, CallBuiltin("buffer_async_group_option", {"showdialog", 0}).Real());
  EXPECT_EQ(0.0, CallBuiltin("buffer_async_group_option", {"savepadindex", 2}).Real());
}

// The options a group takes answer 1 for the dialog's texts and switch and 0 for the rest; a
// temporary folder inside the save area is taken as one the player picked (with everything under
// it), one outside it is ignored and told, and a name no option has is told.
TEST_F(AsyncTest, EachGroupOptionAnswersAndATemporaryFolderMustLieInTheSaveArea) {
  // The path list outlives a test, so it is emptied before and after to keep a picked folder from
  // leaking into another one.
  PathList_ClearAll();
  const struct {
    const char* option;
    TestValue value;
    double answer;
  } rows[] = {{"subtitle", "Saving", 1}, {"slottitle", "Slot 1", 1}, {"showdialog", 0, 1},
              {"savepadindex", 2, 0},    {"saveslotsize", 64, 0}};
  for (const auto& r : rows) EXPECT_EQ(r.answer, CallBuiltin("buffer_async_group_option", {r.option, r.value}).Real()) << r.option;
  const std::string inside = Save("slots");
  EXPECT_EQ(0.0, CallBuiltin("buffer_async_group_option", {"temprloc", inside}).Real());
  EXPECT_TRUE(PathList_Contains(PATHLIST_SAVE_PICKED, inside.c_str()));
  EXPECT_TRUE(PathList_Contains(PATHLIST_SAVE_PICKED, (inside + "/a.sav").c_str()));
  // Has to be checked before the outside folder is tried, since that call logs this very text.
  EXPECT_FALSE(Logged("is outside the save area"));
  const std::string outside = Bundle("elsewhere");
  EXPECT_EQ(0.0, CallBuiltin("buffer_async_group_option", {"temprloc", outside}).Real());
  EXPECT_FALSE(PathList_Contains(PATHLIST_SAVE_PICKED, outside.c_str()));
  EXPECT_TRUE(Logged("temprloc '" + outside + "' is outside the save area and is ignored"));
  EXPECT_EQ(0.0, CallBuiltin("buffer_async_group_option", {"bogus", 1}).Real());
  EXPECT_TRUE(Logged("unknown option bogus passed to F_BUFFER_Async_Group_Option"));
  // Known and unknown options can both answer 0, so only the log tells them apart.
  EXPECT_FALSE(Logged("unknown option subtitle"));
  EXPECT_FALSE(Logged("unknown option saveslotsize"));
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
  PathList_ClearAll();
}

TEST_F(AsyncTest, ALoadIntoABufferDeletedMeanwhileFailsSafely) {
  ASSERT_TRUE(WriteTestFile(Save("x.bin"), "x"));
  int buffer = static_cast<int>(CallBuiltin("buffer_create", {1, 1, 1}).Real());
  CallBuiltin("buffer_load_async", {buffer, "x.bin", 0, -1});
  CallBuiltin("buffer_delete", {buffer});
  // The file exists, so the failure can only come from the missing buffer; the event is still
  // raised to tell the script.
  Async_ProcessRequests();
  ASSERT_EQ(1u, maps_.events.size());
  EXPECT_EQ("0.000000", maps_.events[0].content["status"]);
}

}  // namespace

namespace {

// Without a test store the results are data-structure maps scripts can read.
class AsyncDSMapTest : public IoFixture {
 protected:
  void TearDown() override {
    // Queued requests go before DS_FreeAll, while the maps they refer to still exist.
    Async_DeleteAll();
    Async_SetEventDispatch(nullptr);
    DS_FreeAll();
    IoFixture::TearDown();
  }
  RunErrorCapture errors_;
};

std::string g_SeenTag;
bool g_SeenMap = false;

TEST_F(AsyncDSMapTest, TheResultIsARealMapDuringThePassAndGoneAfterIt) {
  g_SeenTag.clear();
  g_SeenMap = false;
  Async_SetEventDispatch([](int) {
    // Checked inside the handler because the map is freed before Async_ProcessRequests returns.
    g_SeenMap = DSTable_Exists(DS_TYPE_MAP, g_AsyncLoad);
    CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
    g_SeenTag = MapText(map, "tag").value_or("");
  });
  AsyncMapPair pair{"tag", 0, "done"};
  int id = AsyncMap_Create(&pair, 1);
  ASSERT_GE(id, 0);
  Async_PostEvent(id, 72);
  Async_ProcessRequests();
  EXPECT_TRUE(g_SeenMap);
  EXPECT_EQ("done", g_SeenTag);
  EXPECT_FALSE(DSTable_Exists(DS_TYPE_MAP, id));
  EXPECT_EQ(-1, g_AsyncLoad);
}

}  // namespace
