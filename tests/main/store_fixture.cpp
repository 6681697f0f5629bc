/*
 * Runs a store service on a temporary folder for each test and turns the events it raises into
 * plain values. SetUp writes the users and the application's settings and starts the service; Step
 * then pumps it and the asynchronous queue once, with g_Captured aimed at a local vector that
 * Capture fills from g_AsyncLoad. StepUntil, Await and Find build on Step. The settings, the
 * dispatch hook and the application id are globals that outlive a test, so TearDown puts them
 * back.
 */
#include "main/store_fixture.h"

#include <cstdio>

#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "gamedata/game_data.h"
#include "io/async_event.h"
#include "main/store_layer.h"
#include "platform/fs/fs.h"

namespace {

// Null except while Step runs, so Capture drops events dispatched at other times.
std::vector<StoreEvent>* g_Captured = nullptr;

StoreValue ReadValue(const ScriptValue& v) {
  StoreValue out;
  const uint32_t kind = v.Kind();
  // The list mark sits in the raw kind field while Kind() still answers KIND_REAL, so this test
  // must come first or a nested list would be read as its bare id.
  if ((v.kind & KIND_MARK_LIST) && kind == KIND_REAL) {
    out.kind = KIND_ARRAY;
    // An id that finds no list leaves an empty KIND_ARRAY value; otherwise each item is taken as
    // the id of a map.
    if (CDS_List* list = DS_List_Get(static_cast<int32_t>(v.real)))
      for (int32_t i = 0; i < list->GetSize(); ++i) out.list.push_back(ReadStoreMap(static_cast<int32_t>(list->GetItem(i)->real)));
    return out;
  }
  out.kind = kind;
  if (kind == KIND_STRING) out.text = ScriptValue_GetText(&v);
  if (kind == KIND_INT64) out.i64 = v.i64;
  if (kind == KIND_REAL || kind == KIND_BOOL) out.real = v.real;
  // The number goes into real but the kind stays KIND_INT32, so StoreEvent::Real answers -12345
  // for it.
  if (kind == KIND_INT32) out.real = v.i32;
  return out;
}

void Capture(int subtype) {
  if (!g_Captured || subtype != 69) return;
  StoreEvent e;
  e.subtype = subtype;
  e.map = ReadStoreMap(g_AsyncLoad);
  g_Captured->push_back(e);
}

void WriteUser(const std::string& root, uint64_t id, const std::string& name, const std::string& friends) {
  const std::string folder = root + "/users/" + std::to_string(id);
  ASSERT_TRUE(Fs_CreateDirectories(folder.c_str()));
  ASSERT_TRUE(WriteTestFile(folder + "/user.txt", "name = " + name + "\nfriends = " + friends + "\n"));
}

}  // namespace

// An id that finds no map gives an empty result, and entries whose key has no text are skipped.
StoreMap ReadStoreMap(int32_t id) {
  StoreMap out;
  CDS_KeyMap* map = DS_Map_Get(id);
  if (!map) return out;
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
    const char* key = ScriptValue_GetText(&e->key);
    if (key) out[key] = ReadValue(e->value);
  }
  return out;
}

std::string StoreEvent::Type() const { return Text("event_type"); }
// A missing key and a value of another kind both give -12345, so a test expecting 0 or -1 also
// checks that the field is there and is a number.
double StoreEvent::Real(const std::string& key) const {
  auto it = map.find(key);
  return it == map.end() || it->second.kind != KIND_REAL ? -12345 : it->second.real;
}
int64_t StoreEvent::Id64(const std::string& key) const {
  auto it = map.find(key);
  return it == map.end() || it->second.kind != KIND_INT64 ? -12345 : it->second.i64;
}
// Only a missing key gives "<missing>"; a number gives an empty text.
std::string StoreEvent::Text(const std::string& key) const {
  auto it = map.find(key);
  return it == map.end() ? "<missing>" : it->second.text;
}

void StoreFixture::SetUp() {
  IoFixture::SetUp();
  savedAppId_ = g_GameData.steamAppId;
  g_GameData.steamAppId = kStoreAppId;
  WriteUser(store_.Path(), kUserAda, "Ada", std::to_string(kUserBo));
  // The quotes and the backslash in Bo's name make the leaderboard tests exercise JSON escaping.
  WriteUser(store_.Path(), kUserBo, "Bo \"the\\ builder\"", std::to_string(kUserAda));
  WriteUser(store_.Path(), kUserCy, "Cy", "");
  ASSERT_TRUE(WriteTestFile(store_ / "app.txt",
                            "stats = Kills:int,Distance:float,Pace:avgrate\nachievements = FIRST_BLOOD,LIBERATOR\n"
                            "language = english\nlanguages = english,german\ncloud_quota = 1000\n"));
  g_Captured = nullptr;
  // Set before StartAs, which already runs a step.
  Async_SetEventDispatch(Capture);
  // The group registers once per process; each test starts the service afresh.
  if (BuiltinTable_Find("steam_initialised") < 0) {
    Steam_Shutdown();
    g_StoreSettings = StoreSettings{};
    InitSteamFunctions();
  }
  StartAs(kUserAda);
}

void StoreFixture::TearDown() {
  // Shutting down can itself queue events, such as the failure of a waiting download, so it comes
  // before Async_DeleteAll.
  Steam_Shutdown();
  Store_ForgetFailure();
  g_StoreSettings = StoreSettings{};
  Async_DeleteAll();
  Async_SetEventDispatch(nullptr);
  // The lists and maps the script calls were handed, as the game's end destroys them.
  DS_FreeAll();
  g_GameData.steamAppId = savedAppId_;
  IoFixture::TearDown();
}

void StoreFixture::StartAs(uint64_t user) {
  Steam_Shutdown();
  // A failed start is remembered and would keep Steam_Init from trying again.
  Store_ForgetFailure();
  g_StoreSettings.root = store_.Path();
  g_StoreSettings.user = std::to_string(user);
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  Step();  // the statistics arrive
}

void StoreFixture::StartWithout() {
  Steam_Shutdown();
  Store_ForgetFailure();
  g_StoreSettings = StoreSettings{};
  Steam_Init();
}

std::vector<StoreEvent> StoreFixture::Step() {
  std::vector<StoreEvent> events;
  // The pointer aims at a local vector, so it must be null again before the return.
  g_Captured = &events;
  Steam_Update();
  Async_ProcessRequests();
  g_Captured = nullptr;
  return events;
}

std::vector<StoreEvent> StoreFixture::StepUntil(const std::string& type, int steps) {
  std::vector<StoreEvent> all;
  for (int i = 0; i < steps; ++i) {
    std::vector<StoreEvent> got = Step();
    all.insert(all.end(), got.begin(), got.end());
    if (Find(got, type)) break;
  }
  return all;
}

std::optional<StoreEvent> StoreFixture::Await(const std::string& type, int steps) {
  const std::vector<StoreEvent> events = StepUntil(type, steps);
  // Find points into the local vector, hence the copy.
  if (const StoreEvent* e = Find(events, type)) return *e;
  return std::nullopt;
}

// Gives the first match; the pointer is good only while the caller's vector lives unchanged.
const StoreEvent* StoreFixture::Find(const std::vector<StoreEvent>& events, const std::string& type) {
  for (const StoreEvent& e : events)
    if (e.Type() == type) return &e;
  return nullptr;
}
