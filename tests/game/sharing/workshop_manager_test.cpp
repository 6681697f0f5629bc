// The manager's requests and the store's answers: the transitions of every kind of answer, the
// friends' items with the block list, persona names, a request the store never answers, and the
// answer maps released once.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "ds/ds_tables.h"
#include "code/builtin_table.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "io/async_event.h"
#include "main/store_layer.h"
#include "platform/fs/fs.h"
#include "support/temp_folder.h"
#include "value/value_convert.h"
#include "sharing_fixture.h"

using namespace game;

namespace {

// An item map of a query's answer.
int32_t ItemMap(int64_t published, int64_t owner) {
  const int32_t map = DS_Map_Create();
  DS_Map_AddInt64(map, "published_file_id", published);
  DS_Map_AddInt64(map, "steam_id_owner", owner);
  DS_Map_AddReal(map, "account_id_owner", static_cast<double>(owner & 0xFFFFFFFF));
  return map;
}

// An answer: its id, type and result (a result of 0 leaves the key out), items for a query.
int32_t Answer(double id, const char* type, double result, const std::vector<std::pair<int64_t, int64_t>>& items = {}) {
  const int32_t map = DS_Map_Create();
  DS_Map_AddReal(map, "id", id);
  DS_Map_AddString(map, "event_type", type);
  if (result != 0) DS_Map_AddReal(map, "result", result);
  if (!items.empty()) {
    const int32_t list = DS_List_Create();
    for (const auto& [published, owner] : items) DS_List_AddMap(list, ItemMap(published, owner));
    DS_Map_AddList(map, "results_list", list);
  }
  return map;
}

std::vector<double> ListOf(const Value& list) {
  std::vector<double> out;
  for (Value i = 0; i < ds_list_size(list); i += 1) out.push_back(Value(ds_list_find_value(list, i)).Real());
  return out;
}
std::vector<std::string> TextsOf(const Value& list) {
  std::vector<std::string> out;
  for (Value i = 0; i < ds_list_size(list); i += 1) out.push_back(string(ds_list_find_value(list, i)).Text());
  return out;
}
std::vector<std::string> QueueTexts(const Value& queue) {
  std::vector<std::string> out;
  Value copy = ds_queue_create();
  while (!ds_queue_empty(queue)) {
    Value v = ds_queue_dequeue(queue);
    out.push_back(string(v).Text());
    ds_queue_enqueue(copy, v);
  }
  while (!ds_queue_empty(copy)) ds_queue_enqueue(queue, ds_queue_dequeue(copy));
  ds_queue_destroy(copy);
  return out;
}

void SetList(const Value& list, const std::vector<double>& values) {
  ds_list_clear(list);
  for (double v : values) ds_list_add(list, v);
}

class WorkshopManagerTest : public SharingTest {
 protected:
  WorkshopManagerTest() { MakeManager(); }
  Value M(InstanceSlot slot) { return On(manager_->id, slot); }
  void SetM(InstanceSlot slot, const Value& v) { On(manager_->id, slot) = v; }
};

// The manager as its create leaves it with nothing on disk: idle, no request running, the limits
// of items and characters, the shared data's file name, and a list, queue or map of each kind.
TEST_F(WorkshopManagerTest, ANewManagerStartsIdleWithItsLimitsAndEmptyLists) {
  const Value m = manager_->id;
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::CurrentState, 0},  {iv::NextState, 0},        {iv::CurrentEvent, -1},    {iv::MaxItems, 20},
      {iv::MaxCharacters, 10}, {iv::RequestStartTime, -1}, {iv::RequestItemID, -1}, {iv::ScreenshotRequested, 0},
      {iv::ReloadDataFromDisk, 0}, {iv::CompletedFindFriendItems, 0}, {iv::UserItemID, -1},
      {iv::NeedToSendData, 1}};
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(m, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(m, slot).Real(), figure) << static_cast<int>(slot);
  }
  EXPECT_EQ(On(m, iv::WorkshopFolder).Text(), "Workshop\\");
  EXPECT_EQ(On(m, iv::WorkshopDataFileName).Text(), "SharedData" + Value(Global(gv::SaveFileExtension)).Text());
  EXPECT_EQ(On(m, iv::DefaultPersonaName).Text(), "[Requesting name from Steam]");
  for (InstanceSlot list : {iv::SubscribedItemList, iv::UserItemList, iv::FriendList, iv::FriendBlockList,
                            iv::FriendItemList})
    EXPECT_EQ(ds_exists(On(m, list), ds_type_list).Real(), 1) << static_cast<int>(list);
  for (InstanceSlot queue : {iv::SubscriptionQueue, iv::UnsubscribeQueue, iv::PersonaNameQueue})
    EXPECT_EQ(ds_exists(On(m, queue), DS_TYPE_QUEUE).Real(), 1) << static_cast<int>(queue);
  EXPECT_EQ(ds_exists(On(m, iv::PersonaNameCache), ds_type_map).Real(), 1);
  for (Value r = 0; r <= Global(gv::MaxRarity); r += 1)
    EXPECT_EQ(ds_exists(On(m, iv::RarityItemLists)[r], ds_type_list).Real(), 1) << r.Real();
  const Value names = On(m, iv::StateNames);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Value(names[i]).IsString()) << i;
}

TEST_F(WorkshopManagerTest, EachAnswerOfTheRunningRequestMovesTheStatesOn) {
  const int64_t kA = 76561198000000001, kB = 76561198000000002;
  struct Case {
    const char* name;
    double state;
    bool sharing;
    double userItem;
    std::vector<double> userList;
    const char* type;
    double result;
    std::vector<std::pair<int64_t, int64_t>> items;
    double next;
    double userItemAfter;
    std::vector<double> userListAfter;
  } cases[] = {
      {"own query, two active", 1, true, -1, {}, "ugc_query", 1, {{11, kA}, {12, kA}}, 4, 11, {11, 12}},
      {"own query, none", 1, true, -1, {}, "ugc_query", 1, {}, 2, -1, {}},
      {"own query, none, item known", 1, true, 40, {}, "ugc_query", 1, {}, 4, 40, {}},
      {"all own items, none", 2, true, -1, {}, "ugc_query", 1, {}, 3, -1, {}},
      {"all own items, two", 2, true, -1, {}, "ugc_query", 1, {{21, kA}, {22, kA}}, 4, 21, {21}},
      {"own query, sharing off", 1, false, -1, {}, "ugc_query", 1, {{11, kA}}, 5, -1, {11}},
      {"query in another state", 7, true, -1, {}, "ugc_query", 1, {{11, kA}}, 0, -1, {}},
      {"created", 3, true, -1, {}, "ugc_create_item", 1, {}, 4, 99, {}},
      {"hidden", 5, true, 11, {11, 12}, "ugc_update_item", 1, {}, 5, 11, {11}},
      {"failed", 1, true, -1, {}, "ugc_query", 2, {{11, kA}}, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SetM(iv::CurrentState, c.state);
    SetM(iv::CurrentEvent, 5);
    SetM(iv::NextState, 0);
    SetM(iv::UserItemID, c.userItem);
    SetM(iv::RequestItemID, 12);
    SetList(M(iv::UserItemList), c.userList);
    Global(gv::EnableSharing) = c.sharing;
    const int32_t map = Answer(5, c.type, c.result, c.items);
    if (std::string(c.type) == "ugc_create_item") DS_Map_AddInt64(map, "published_file_id", 99);
    store_.Raise(map);
    EXPECT_EQ(M(iv::NextState).Real(), c.next) << c.name;
    EXPECT_EQ(M(iv::UserItemID).Real(), c.userItemAfter) << c.name;
    EXPECT_EQ(ListOf(M(iv::UserItemList)), c.userListAfter) << c.name;
    EXPECT_EQ(M(iv::CurrentEvent).Real(), -1) << c.name;
    EXPECT_EQ(M(iv::CurrentState).Real(), 0) << c.name;
    EXPECT_FALSE(ds_exists(map, ds_type_map)) << c.name;
  }
  // The update of the player's item records the upload in "SteamInfo.txt".
  SetM(iv::CurrentState, 4);
  SetM(iv::CurrentEvent, 6);
  SetM(iv::UserItemID, 11);
  store_.Raise(Answer(6, "ugc_update_item", 1));
  EXPECT_EQ(M(iv::NextState).Real(), 5);
  EXPECT_EQ(M(iv::UploadTime).Real(), Run(qsl_Script_CurrentTimeNumber).Real());
  EXPECT_NE(ReadTestFile(SavePath("SteamInfo.txt")).find("WorkshopItem = 11"), std::string::npos);
  // Subscriptions keep the list of subscribed items.
  SetList(M(iv::SubscribedItemList), {});
  SetM(iv::CurrentEvent, 7);
  SetM(iv::CurrentState, 7);
  int32_t sub = Answer(7, "ugc_subscribe_item", 1);
  DS_Map_AddInt64(sub, "published_file_id", 33);
  store_.Raise(sub);
  EXPECT_EQ(ListOf(M(iv::SubscribedItemList)), std::vector<double>{33});
  EXPECT_EQ(M(iv::NextState).Real(), 7);
  SetM(iv::CurrentEvent, 8);
  SetM(iv::CurrentState, 8);
  int32_t unsub = Answer(8, "ugc_unsubscribe_item", 1);
  DS_Map_AddInt64(unsub, "published_file_id", 33);
  store_.Raise(unsub);
  EXPECT_TRUE(ListOf(M(iv::SubscribedItemList)).empty());
  EXPECT_EQ(M(iv::NextState).Real(), 8);
  // A name answer has no result and still counts.
  SetM(iv::CurrentEvent, 9);
  SetM(iv::CurrentState, 9);
  int32_t name = Answer(9, "user_persona_name", 0);
  DS_Map_AddInt64(name, "steamid", kB);
  DS_Map_AddString(name, "persona_name", "Bo");
  store_.Raise(name);
  EXPECT_EQ(M(iv::NextState).Real(), 9);
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"76561198000000002"}).Text(), "Bo");
  // A notice never counts as the running request's answer, even while one runs.
  SetM(iv::CurrentEvent, 10);
  SetM(iv::CurrentState, 7);
  const int32_t notice = DS_Map_Create();
  DS_Map_AddString(notice, "event_type", "ugc_item_installed");
  DS_Map_AddInt64(notice, "published_file_id", 33);
  store_.Raise(notice);
  EXPECT_EQ(M(iv::CurrentEvent).Real(), 10);
  EXPECT_EQ(M(iv::ReloadDataFromDisk).Real(), 1);
  EXPECT_FALSE(ds_exists(notice, ds_type_map));
  // An answer for a request given up is an unknown event.
  SetM(iv::CurrentEvent, -1);
  store_.Raise(Answer(10, "ugc_query", 1));
  EXPECT_TRUE(Logged("Async call for unknown event: "));
}

// An idle manager chooses its next work in this order: the friends' search once per run (with
// sharing off it skips to the subscriptions and counts the search done), then the persona names
// asked for, then an upload when the shared content changed after the last one (the same second
// is not after it); the upload is weighed once.
TEST_F(WorkshopManagerTest, AnIdleManagerChoosesTheSearchThenNamesThenAnUpload) {
  struct Case {
    const char* name;
    double completed, sharing;
    bool nameAsked;
    double needToSend, uploaded, modified;
    double next, completedAfter, needAfter;
  } cases[] = {
      {"search", 0, 1, true, 1, 100, 200, 6, 0, 1},
      {"search, sharing off", 0, 0, true, 1, 100, 200, 7, 1, 1},
      {"names", 1, 1, true, 1, 100, 200, 9, 1, 1},
      {"upload", 1, 1, false, 1, 100, 200, 1, 1, 0},
      {"uploaded that second", 1, 1, false, 1, 200, 200, 0, 1, 0},
      {"uploaded since", 1, 1, false, 1, 300, 200, 0, 1, 0},
      {"weighed already", 1, 1, false, 0, 100, 200, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, 0);
    SetM(iv::CompletedFindFriendItems, c.completed);
    Global(gv::EnableSharing) = c.sharing;
    ds_queue_clear(M(iv::PersonaNameQueue));
    if (c.nameAsked) ds_queue_enqueue(M(iv::PersonaNameQueue), "76561198000000005");
    SetM(iv::NeedToSendData, c.needToSend);
    SetM(iv::UploadTime, c.uploaded);
    SetM(iv::ModifiedTime, c.modified);
    Step();
    EXPECT_EQ(M(iv::NextState).Real(), c.next) << c.name;
    EXPECT_EQ(M(iv::CompletedFindFriendItems).Real(), c.completedAfter) << c.name;
    EXPECT_EQ(M(iv::NeedToSendData).Real(), c.needAfter) << c.name;
  }
}

// Hiding surplus items: with an item of its own the player keeps that one and hides another only
// while the list holds more than one; with sharing off every listed item goes, down to none.
TEST_F(WorkshopManagerTest, SurplusItemsAreHiddenOneByOneDownToTheOneKept) {
  struct Case {
    const char* name;
    double userItem, sharing;
    std::vector<double> list;
    double hidden;  // -1: nothing sent, the work is done
  } cases[] = {
      {"own and another", 11, 1, {11, 12}, 12},
      {"own only", 11, 1, {11}, -1},
      {"another before own", 11, 1, {12, 11}, 12},
      {"none of its own, sharing on", -1, 1, {11, 12}, -1},
      {"sharing off, one", -1, 0, {11}, 11},
      {"sharing off, none", -1, 0, {}, -1},
      {"sharing off, own only", 11, 0, {11}, -1},
      {"sharing off, own twice", 11, 0, {11, 11}, -1},
  };
  for (const Case& c : cases) {
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, 5);
    SetM(iv::UserItemID, c.userItem);
    SetM(iv::RequestItemID, -1);
    SetList(M(iv::UserItemList), c.list);
    Global(gv::EnableSharing) = c.sharing;
    NewLog();
    Step();
    std::string request;
    for (const std::string& line : NewLog())
      if (line.find("Remove (hide) Request | Item: ") != std::string::npos) request = line;
    if (c.hidden < 0) {
      EXPECT_EQ(request, "") << c.name;
      // Nothing to hide: the work is over, and the next step may choose other work.
      EXPECT_EQ(M(iv::NextState).Real(), 0) << c.name;
    } else {
      const std::string id = std::to_string(static_cast<int>(c.hidden));
      EXPECT_NE(request.find("Remove (hide) Request | Item:  " + id + " "), std::string::npos) << c.name << ": " << request;
    }
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, 0);
  }
}

// A queue found empty moves the work on without a request: the subscriptions to the
// unsubscriptions, those and the names to nothing.
TEST_F(WorkshopManagerTest, AnEmptyQueueHandsOnToTheNextStateWithoutARequest) {
  const struct {
    double state, next;
  } cases[] = {{7, 8}, {8, 0}, {9, 0}};
  for (const auto& c : cases) {
    ds_queue_clear(M(iv::SubscriptionQueue));
    ds_queue_clear(M(iv::UnsubscribeQueue));
    ds_queue_clear(M(iv::PersonaNameQueue));
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, c.state);
    SetM(iv::CompletedFindFriendItems, 1);
    SetM(iv::NeedToSendData, 0);
    Step();
    EXPECT_EQ(M(iv::CurrentEvent).Real(), -1) << c.state;
    EXPECT_EQ(M(iv::NextState).Real(), c.next) << c.state;
  }
}

// The store calls a request is made with, recorded on their way to the store.
std::vector<std::vector<double>> g_StoreArguments;
BuiltinFunction g_CreateItem = nullptr, g_QueryAll = nullptr, g_QueryUser = nullptr, g_Visibility = nullptr;
void RecordStoreCall(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a, const char* name, BuiltinFunction f) {
  std::vector<double> call{static_cast<double>(name[0])};
  for (int i = 0; i < argc; ++i) call.push_back(ScriptValue_ToReal(&a[i]));
  g_StoreArguments.push_back(call);
  f(r, s, o, argc, a);
}
void RecordCreateItem(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a) {
  RecordStoreCall(r, s, o, argc, a, "c", g_CreateItem);
}
void RecordQueryAll(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a) {
  RecordStoreCall(r, s, o, argc, a, "a", g_QueryAll);
}
void RecordQueryUser(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a) {
  RecordStoreCall(r, s, o, argc, a, "u", g_QueryUser);
}
void RecordVisibility(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a) {
  RecordStoreCall(r, s, o, argc, a, "v", g_Visibility);
}

// Each request asks the store in its own terms: the player's own items (the active ones with the
// two tags), a new item of file type 15, the friends' items by query kind 5, the player's item
// published and a surplus one hidden.
TEST_F(WorkshopManagerTest, EachRequestAsksTheStoreInItsOwnTerms) {
  auto swap = [](const char* name, BuiltinFunction with) {
    const BuiltinFunction was = BuiltinTable_Entry(BuiltinTable_Find(name))->body;
    BuiltinTable_ReplaceBody(name, with);
    return was;
  };
  g_CreateItem = swap("steam_ugc_create_item", RecordCreateItem);
  g_QueryAll = swap("steam_ugc_create_query_all", RecordQueryAll);
  g_QueryUser = swap("steam_ugc_create_query_user", RecordQueryUser);
  g_Visibility = swap("steam_ugc_set_item_visibility", RecordVisibility);
  const double app = Value(steam_get_app_id()).Real();
  const struct {
    double state;
    std::vector<double> call;
  } cases[] = {{1, {'u', 0, 12, 0, 1}}, {2, {'u', 0, 12, 0, 1}}, {3, {'c', app, 15}}, {6, {'a', 5, 12, 1}}};
  for (const auto& c : cases) {
    g_StoreArguments.clear();
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, c.state);
    Step();
    ASSERT_FALSE(g_StoreArguments.empty()) << c.state;
    EXPECT_EQ(g_StoreArguments.front(), c.call) << c.state;
  }
  BuiltinTable_ReplaceBody("steam_ugc_create_item", g_CreateItem);
  BuiltinTable_ReplaceBody("steam_ugc_create_query_all", g_QueryAll);
  // The player's item is published public (visibility 1) and a surplus one hidden (2).
  const struct {
    double state, userItem;
    double visibility;
  } updates[] = {{4, 11, 1}, {5, 11, 2}};
  for (const auto& u : updates) {
    g_StoreArguments.clear();
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, u.state);
    SetM(iv::UserItemID, u.userItem);
    SetList(M(iv::UserItemList), {11, 12});
    Global(gv::EnableSharing) = 1;
    Step();
    double seen = -1;
    for (const std::vector<double>& call : g_StoreArguments)
      if (call[0] == 'v' && call.size() == 3) seen = call[2];
    EXPECT_EQ(seen, u.visibility) << u.state;
  }
  BuiltinTable_ReplaceBody("steam_ugc_create_query_user", g_QueryUser);
  BuiltinTable_ReplaceBody("steam_ugc_set_item_visibility", g_Visibility);
}

// The words a request gives the store, recorded on their way: the tags a query requires, the tags,
// title, description and folder an update sets.
std::vector<std::pair<std::string, std::vector<std::string>>> g_StoreWords;
const char* const kWordCalls[] = {"steam_ugc_query_add_required_tag", "steam_ugc_set_item_tags",
                                  "steam_ugc_set_item_title", "steam_ugc_set_item_description",
                                  "steam_ugc_set_item_content"};
BuiltinFunction g_WordBodies[5] = {};
template <int N>
void RecordWords(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(ScriptValue_ToStdString(&a[i]));
  g_StoreWords.push_back({kWordCalls[N], words});
  g_WordBodies[N](r, s, o, argc, a);
}

// The player's active item is searched for by its two tags, any item of the player's without them;
// the friends' items by the same two. An update tags the item shared and active, names it for the
// player and uploads the workshop folder; a surplus item is tagged inactive alone.
TEST_F(WorkshopManagerTest, EachRequestGivesTheStoreItsOwnTagsAndWords) {
  const BuiltinFunction bodies[] = {RecordWords<0>, RecordWords<1>, RecordWords<2>, RecordWords<3>, RecordWords<4>};
  for (int i = 0; i < 5; ++i) {
    g_WordBodies[i] = BuiltinTable_Entry(BuiltinTable_Find(kWordCalls[i]))->body;
    BuiltinTable_ReplaceBody(kWordCalls[i], bodies[i]);
  }
  auto wordsOf = [](const char* call) {
    std::vector<std::string> out;
    for (const auto& [name, words] : g_StoreWords)
      if (name == call)
        for (const std::string& w : words) out.push_back(w);
    return out;
  };
  const std::string required = "steam_ugc_query_add_required_tag";
  const struct {
    double state;
    std::vector<std::string> tags;
  } queries[] = {{1, {"SharedData", "Active"}}, {2, {}}, {6, {"SharedData", "Active"}}};
  for (const auto& q : queries) {
    g_StoreWords.clear();
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, q.state);
    Step();
    EXPECT_EQ(wordsOf(required.c_str()), q.tags) << q.state;
  }
  const std::string persona = Value(steam_get_persona_name()).Text();
  const struct {
    double state;
    std::vector<std::string> inTags, notInTags;
    bool named;
  } updates[] = {{4, {"SharedData", "Active"}, {"Inactive"}, true}, {5, {"Inactive"}, {"SharedData"}, false}};
  for (const auto& u : updates) {
    g_StoreWords.clear();
    SetM(iv::CurrentEvent, -1);
    SetM(iv::CurrentState, 0);
    SetM(iv::NextState, u.state);
    SetM(iv::UserItemID, 11);
    SetList(M(iv::UserItemList), {11, 12});
    Global(gv::EnableSharing) = 1;
    Step();
    const std::vector<std::string> tags = wordsOf("steam_ugc_set_item_tags");
    ASSERT_EQ(tags.size(), 1u) << u.state;
    for (const std::string& t : u.inTags) EXPECT_NE(tags[0].find(t), std::string::npos) << u.state << " " << tags[0];
    for (const std::string& t : u.notInTags) EXPECT_EQ(tags[0].find(t), std::string::npos) << u.state << " " << tags[0];
    if (u.named) {
      EXPECT_EQ(wordsOf("steam_ugc_set_item_title"), std::vector<std::string>{"Shared Data for " + persona});
      EXPECT_EQ(wordsOf("steam_ugc_set_item_description"),
                std::vector<std::string>{"Shared Thermal Trace data from user: " + persona});
      EXPECT_EQ(wordsOf("steam_ugc_set_item_content"), std::vector<std::string>{"Workshop\\"});
    } else {
      EXPECT_TRUE(wordsOf("steam_ugc_set_item_title").empty());
    }
  }
  for (int i = 0; i < 5; ++i) BuiltinTable_ReplaceBody(kWordCalls[i], g_WordBodies[i]);
}

TEST_F(WorkshopManagerTest, FriendsItemsTakeOnePerOwnerAndLeaveBlockedOwnersOut) {
  const int64_t kA = 76561198000000011, kB = 76561198000000012, kC = 76561198000000013;
  Run(qsl_Script_AddToBlockList, {"76561198000000012"});
  SetList(M(iv::SubscribedItemList), {1, 9});
  SetM(iv::CurrentState, 6);
  SetM(iv::CurrentEvent, 3);
  store_.Raise(Answer(3, "ugc_query", 1, {{1, kA}, {2, kB}, {3, kA}, {4, kC}}));
  EXPECT_EQ(TextsOf(M(iv::FriendList)),
            (std::vector<std::string>{"76561198000000011", "76561198000000012", "76561198000000013"}));
  EXPECT_EQ(QueueTexts(M(iv::PersonaNameQueue)),
            (std::vector<std::string>{"76561198000000011", "76561198000000012", "76561198000000013"}));
  EXPECT_EQ(QueueTexts(M(iv::SubscriptionQueue)), std::vector<std::string>{"4"});
  EXPECT_EQ(QueueTexts(M(iv::UnsubscribeQueue)), std::vector<std::string>{"9"});
  EXPECT_TRUE(ListOf(M(iv::FriendItemList)).empty());
  EXPECT_EQ(M(iv::CompletedFindFriendItems).Real(), 1);
  EXPECT_EQ(M(iv::NextState).Real(), 7);
  EXPECT_TRUE(Logged("Found multiple workshop items from 76561198000000011 , ignoring: 3"));
  EXPECT_TRUE(Logged("Found item from blocked owner 76561198000000012 , ignoring: 2"));
  // With sharing switched off meanwhile, nothing new is subscribed to.
  Global(gv::EnableSharing) = 0;
  SetM(iv::CurrentState, 6);
  SetM(iv::CurrentEvent, 4);
  store_.Raise(Answer(4, "ugc_query", 1, {{2, kB}, {4, kC}}));
  EXPECT_TRUE(QueueTexts(M(iv::SubscriptionQueue)).empty());
  EXPECT_EQ(QueueTexts(M(iv::UnsubscribeQueue)), (std::vector<std::string>{"1", "9"}));
}

// A friend's folder is read slot by slot wherever its files lie: missing slots are passed over,
// not ended at, without a word, and a file beyond the slots or of another family is not read.
TEST_F(WorkshopManagerTest, AFriendsFolderGivesItsFilledSlotsAndNothingElse) {
  TempFolder folder("friend_slots");
  const std::string root = folder.Path();
  Store_WhitelistFolder(root, 0);
  ASSERT_TRUE(Fs_CreateDirectories((root + "/Characters").c_str()) && Fs_CreateDirectories((root + "/Items").c_str()));
  ASSERT_TRUE(WriteTestFile(root + "/SharedData.dat", SharedData("76561198000000002", "Bo")));
  ASSERT_TRUE(WriteTestFile(root + "/Characters/Character0.dat", CharacterFile("Pilot", "Zero")));
  ASSERT_TRUE(WriteTestFile(root + "/Characters/Character9.dat", CharacterFile("Pilot", "Nine")));
  ASSERT_TRUE(WriteTestFile(root + "/Characters/Character10.dat", CharacterFile("Pilot", "Ten")));
  ASSERT_TRUE(WriteTestFile(root + "/Characters/Item1.dat", ItemFile("oWrench", "Astray", 0, 1)));
  ASSERT_TRUE(WriteTestFile(root + "/Items/Item7.dat", ItemFile("oWrench", "Seventh", 0, 1)));
  ASSERT_TRUE(WriteTestFile(root + "/Items/Item19.dat", ItemFile("oWrench", "Last", 0, 3)));
  ASSERT_TRUE(WriteTestFile(root + "/Items/Item20.dat", ItemFile("oWrench", "Beyond", 0, 2)));
  Run(qsl_Script_LoadWorkshopFriendData, {root}, manager_);
  ASSERT_EQ(M(iv::WorkshopCharacterCount).Real(), 2);
  EXPECT_EQ(Value(M(iv::WorkshopCharacters)).At(0, 1).Text(), "Pilot Zero");
  EXPECT_EQ(Value(M(iv::WorkshopCharacters)).At(1, 1).Text(), "Pilot Nine");
  EXPECT_EQ(M(iv::WorkshopGameItemCount).Real(), 2);
  EXPECT_EQ(ds_list_size(Value(M(iv::RarityItemLists))[1]).Real(), 1);
  EXPECT_EQ(ds_list_size(Value(M(iv::RarityItemLists))[2]).Real(), 0);
  EXPECT_EQ(ds_list_size(Value(M(iv::RarityItemLists))[3]).Real(), 1);
  // An empty slot is no bad file.
  EXPECT_FALSE(Logged("Bad character file"));
  EXPECT_FALSE(Logged("Bad item file"));
}

TEST_F(WorkshopManagerTest, TheBlockListAndPersonaNamesRoundTrip) {
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"5"}).Text(), "[Requesting name from Steam]");
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"5"}).Text(), "[Requesting name from Steam]");
  EXPECT_EQ(QueueTexts(M(iv::PersonaNameQueue)), std::vector<std::string>{"5"});
  Run(qsl_Script_AddNameToPersonaCache, {"5", "Eve"});
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"5"}).Text(), "[Requesting name from Steam]");
  Run(qsl_Script_AddNameToPersonaCache, {"5", "Eve", 1});
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"5"}).Text(), "Eve");

  Run(qsl_Script_AddToBlockList, {"7"});
  Run(qsl_Script_AddToBlockList, {"5"});
  Run(qsl_Script_AddToBlockList, {"7"});
  Run(qsl_Script_RemoveFromBlockList, {"8"});
  Run(qsl_Script_SaveBlockList);
  EXPECT_EQ(ReadTestFile(SavePath("BlockList.txt")), "7 = [Requesting name from Steam]\r\n5 = Eve\r\n");
  // A fresh manager reads it back, the names into its cache; an empty line is passed over.
  PutFile("BlockList.txt", "7 = Sam\r\n\r\n5 = Eve\r\n");
  // The game makes one manager for its life and lets go of its tables only at its end; this test
  // ends the first one's life here.
  LetGoOfWorkshopManagerTables();
  host_.Destroy(manager_);
  MakeManager();
  EXPECT_EQ(TextsOf(M(iv::FriendBlockList)), (std::vector<std::string>{"7", "5"}));
  EXPECT_EQ(Run(qsl_Script_BlockListContainsSteamID, {"5"}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_BlockListContainsSteamID, {"6"}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"7"}).Text(), "Sam");
  Run(qsl_Script_RemoveFromBlockList, {"7"});
  EXPECT_EQ(TextsOf(M(iv::FriendBlockList)), std::vector<std::string>{"5"});
  EXPECT_EQ(Run(qsl_Script_BlockListContainsSteamID, {"7"}).Real(), 0);

  // A save that cannot be written keeps the previous file whole.
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = was;
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Run(qsl_Script_SaveBlockList);
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadTestFile(SavePath("BlockList.txt")), "7 = Sam\r\n\r\n5 = Eve\r\n");
}

// A request the store never answers holds the manager a minute, then is given up: still held at
// 59 seconds, given up at exactly 60.
TEST_F(WorkshopManagerTest, ARequestWithoutAnAnswerIsGivenUpAfterAMinute) {
  store::Knobs drop;
  drop.fault = store::Fault::Drop;
  drop.faultCount = 1;
  Store_Service()->SetKnobs(drop);
  SetM(iv::NextState, 6);
  Step();
  ASSERT_EQ(M(iv::CurrentState).Real(), 6);
  const double request = M(iv::CurrentEvent).Real();
  ASSERT_NE(request, -1);
  host_.SetTimerMicroseconds(1000000 + 59 * 1000000);
  Step(3);
  EXPECT_EQ(M(iv::CurrentEvent).Real(), request);
  host_.SetTimerMicroseconds(1000000 + 60 * 1000000);
  Step();
  EXPECT_TRUE(Logged("Gave up request ("));
  EXPECT_EQ(M(iv::CurrentEvent).Real(), -1);
  // Idle again: the friends' search, never answered, is asked for once more, and answered now.
  EXPECT_EQ(M(iv::NextState).Real(), 6);
  Step(2);
  EXPECT_EQ(M(iv::CompletedFindFriendItems).Real(), 1);
}

// The answer maps are freed once: the manager frees its answer, the runner then leaves the id
// alone, even when a structure made after the handler holds that id by then.
TEST_F(WorkshopManagerTest, AnAnswersMapsAreFreedOnceWhateverTakesTheirIdsAfterwards) {
  SetM(iv::CurrentState, 6);
  SetM(iv::CurrentEvent, 3);
  const int32_t answer = Answer(3, "ugc_query", 1, {{1, 76561198000000011}, {2, 76561198000000013}});
  static int32_t bystander = -1;
  static CInstance* handler = nullptr;
  handler = manager_;
  Async_SetEventDispatch([](int subtype) {
    if (subtype != 69) return;
    GameHost::Current()->Run(qsl_Object_oSteamWorkshopManager_Other_69, handler);
    bystander = DS_Map_Create();  // takes the id the handler freed last
  });
  Async_PostEvent(answer, 69);
  Async_ProcessRequests();
  Async_SetEventDispatch(nullptr);
  store_.Deliver(manager_);
  ASSERT_GE(bystander, 0);
  EXPECT_EQ(bystander, answer);
  EXPECT_TRUE(ds_exists(bystander, ds_type_map));
  for (InstanceSlot slot : {iv::PersonaNameCache, iv::FriendBlockSet})
    EXPECT_TRUE(ds_exists(M(slot), ds_type_map));
  for (InstanceSlot slot : {iv::FriendList, iv::SubscribedItemList, iv::FriendItemList, iv::UserItemList})
    EXPECT_TRUE(ds_exists(M(slot), ds_type_list));
  ds_map_destroy(bystander);
}

TEST_F(WorkshopManagerTest, AnAchievementIsUnlockedOncePerRunAndOnlyWhenTheStoreIsReady) {
  store_.StartAs(0);
  Run(qsl_Script_UnlockAchievement, {"ACH_LEGEND"});
  EXPECT_TRUE(Logged("Can't unlock achievement, steam unavailable: ACH_LEGEND"));
  EXPECT_EQ(Run(qsl_Script_SetContains, {Global(gv::UnlockedAchievements), "ACH_LEGEND"}).Real(), 0);
  store_.StartAs(kStandInAda);
  Run(qsl_Script_UnlockAchievement, {"ACH_LEGEND"});
  EXPECT_TRUE(Logged("Unlocking Steam Achievement: ACH_LEGEND"));
  EXPECT_EQ(store_.Unlocked(), std::vector<std::string>{"ACH_LEGEND"});
  NewLog();
  Run(qsl_Script_UnlockAchievement, {"ACH_LEGEND"});
  const std::vector<std::string> lines = NewLog();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Steam Achievement already unlocked this game: ACH_LEGEND"), std::string::npos);
  // A later game, which has not raised it yet, finds the store holding it already and says so.
  Run(qsl_Script_SetRemove, {Global(gv::UnlockedAchievements), "ACH_LEGEND"});
  NewLog();
  Run(qsl_Script_UnlockAchievement, {"ACH_LEGEND"});
  const std::vector<std::string> again = NewLog();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("Steam Achievement already unlocked: ACH_LEGEND"), std::string::npos);
  EXPECT_EQ(store_.Unlocked(), std::vector<std::string>{"ACH_LEGEND"});
  // Steam switched off: nothing at all.
  Global(gv::SteamEnabled) = 0;
  Run(qsl_Script_UnlockAchievement, {"ACH_BUBBLE"});
  EXPECT_TRUE(NewLog().empty());
  Global(gv::SteamEnabled) = 1;
  // A statistic unlocks its achievement at the threshold, never without one.
  Run(qsl_Script_SteamIncrementStat, {"Stat", 5, "ACH_BUBBLE"});
  EXPECT_EQ(store_.Unlocked(), std::vector<std::string>{"ACH_LEGEND"});
}

// The new value reaching the threshold unlocks: one short of it does not, at it and past it do;
// a threshold of -1 never does, however high the statistic goes.
TEST_F(WorkshopManagerTest, AStatisticUnlocksItsAchievementFromItsThresholdOn) {
  // The game names no statistic of its own; the store's configuration declares these three.
  const std::string app = store_.Root() + "/app.txt";
  ASSERT_TRUE(WriteTestFile(app, ReadTestFile(app) + "stats = Short:int, Past:int, Never:int\n"));
  store_.StartAs(kStandInAda);
  const struct {
    const char* stat;
    int amount;
    const char* achievement;
    int threshold;
    bool unlocks;
  } kCases[] = {
      {"Short", 9, "ACH_WELL_DONE", 10, false},   // 9 of 10
      {"Short", 1, "ACH_WELL_DONE", 10, true},    // 10 of 10: at
      {"Past", 11, "ACH_DEFENCELESS", 10, true},  // 11 of 10
      {"Never", 500, "ACH_BUBBLE", -1, false},    // no threshold
  };
  std::vector<std::string> unlocked;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.stat) + " +" + std::to_string(c.amount));
    Run(qsl_Script_SteamIncrementStat, {c.stat, c.amount, c.achievement, c.threshold});
    if (c.unlocks) unlocked.push_back(c.achievement);
    std::sort(unlocked.begin(), unlocked.end());  // the store lists its achievements by name
    EXPECT_EQ(store_.Unlocked(), unlocked);
  }
}

}  // namespace
