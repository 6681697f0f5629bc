// Shared items through the store builtins: making and updating them, subscriptions and their
// installs, queries and details, downloads of shared files, and two users on one folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ds/ds_access.h"
#include "ds/ds_builtin_args.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "io/load_save.h"
#include "main/store_fixture.h"
#include "main/store_layer.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"
#include "value/builtins_math_group.h"

namespace {

constexpr uint64_t kFirstPublished = 9007199254740993ull;  // 2^53 + 1, not a double's

class StoreWorkshop : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    EnsureRegistered("int64", RegisterConvertBuiltins);
  }
  // Makes an item with a content folder of the save area and the given visibility and tags;
  // returns its published id.
  uint64_t Publish(const std::string& title, int visibility, const std::vector<std::string>& tags,
                   const std::string& folder = "share") {
    Fs_CreateDirectories(Save(folder).c_str());
    EXPECT_TRUE(WriteTestFile(Save(folder + "/character.txt"), "Name = " + title + "\n"));
    CallBuiltin("steam_ugc_create_item", {kStoreAppId, 0});
    std::vector<StoreEvent> events = StepUntil("ugc_create_item");
    const StoreEvent* created = Find(events, "ugc_create_item");
    if (!created) {
      ADD_FAILURE() << "no ugc_create_item";
      return 0;
    }
    EXPECT_EQ(1, created->Real("result"));
    const uint64_t id = static_cast<uint64_t>(created->Id64("published_file_id"));
    TestValue update = CallBuiltin("steam_ugc_start_item_update", {kStoreAppId, Id(id)});
    EXPECT_EQ(KIND_INT64, update.Kind());
    EXPECT_EQ(1, CallBuiltin("steam_ugc_set_item_title", {update, title}).Real());
    EXPECT_EQ(1, CallBuiltin("steam_ugc_set_item_visibility", {update, visibility}).Real());
    TestValue tagArray;
    for (int i = static_cast<int>(tags.size()) - 1; i >= 0; --i)
      ScriptValue_SetString(ScriptValue_ElementForWrite(&tagArray.v, i), tags[static_cast<size_t>(i)].c_str());
    if (!tags.empty()) { EXPECT_EQ(1, CallBuiltin("steam_ugc_set_item_tags", {update, tagArray}).Real()); }
    EXPECT_EQ(1, CallBuiltin("steam_ugc_set_item_content", {update, folder}).Real());
    CallBuiltin("steam_ugc_submit_item_update", {update, "first"});
    events = StepUntil("ugc_update_item");
    const StoreEvent* updated = Find(events, "ugc_update_item");
    EXPECT_TRUE(updated && updated->Real("result") == 1);
    return id;
  }
  // Sends a query of all items with a required tag; the event of its answer.
  StoreEvent QueryAll(const std::string& tag) {
    TestValue q = CallBuiltin("steam_ugc_create_query_all", {0, 0, 1});
    if (!tag.empty()) { EXPECT_EQ(1, CallBuiltin("steam_ugc_query_add_required_tag", {q, tag}).Real()); }
    const double id = CallBuiltin("steam_ugc_send_query", {q}).Real();
    std::vector<StoreEvent> events = StepUntil("ugc_query");
    const StoreEvent* e = Find(events, "ugc_query");
    if (!e) {
      ADD_FAILURE() << "no ugc_query";
      return {};
    }
    EXPECT_EQ(id, e->Real("id"));
    return *e;
  }
  static std::vector<uint64_t> ListedIds(const StoreEvent& e) {
    std::vector<uint64_t> ids;
    auto it = e.map.find("results_list");
    if (it == e.map.end()) return ids;
    for (const StoreMap& item : it->second.list) ids.push_back(static_cast<uint64_t>(item.at("published_file_id").i64));
    return ids;
  }
};

TEST_F(StoreWorkshop, ACreatedItemGetsAnIdPastADoublesExactIntegersThatSurvivesTextMapsAndLists) {
  const uint64_t id = Publish("Ada's pilot", store::VISIBILITY_PUBLIC, {"Character"});
  EXPECT_EQ(kFirstPublished, id);
  // Text and back.
  TestValue asText = CallBuiltin("string", {Id(id)});
  EXPECT_EQ("9007199254740993", asText.Text());
  TestValue back = CallBuiltin("int64", {asText});
  ASSERT_EQ(KIND_INT64, back.Kind());
  EXPECT_EQ(static_cast<int64_t>(id), back.v.i64);
  // A list of subscriptions and a query's item maps.
  CallBuiltin("steam_ugc_subscribe_item", {Id(id)});
  Step();
  const int32_t list = DS_List_Create();
  EXPECT_EQ(1, CallBuiltin("steam_ugc_get_subscribed_items", {list}).Real());
  ASSERT_EQ(1, DS_List_Get(list)->GetSize());
  EXPECT_EQ(KIND_INT64, DS_List_Get(list)->GetItem(0)->Kind());
  EXPECT_EQ(static_cast<int64_t>(id), DS_List_Get(list)->GetItem(0)->i64);
  const StoreEvent q = QueryAll("Character");
  EXPECT_EQ(std::vector<uint64_t>{id}, ListedIds(q));
  EXPECT_EQ(static_cast<int64_t>(kUserAda), q.map.at("results_list").list[0].at("steam_id_owner").i64);
  EXPECT_EQ("Ada's pilot", q.map.at("results_list").list[0].at("title").text);
  EXPECT_EQ("Character", q.map.at("results_list").list[0].at("tags").text);
}

TEST_F(StoreWorkshop, ASubscriptionPostsItsResultAndItsNoticesAndInstallsTheItem) {
  const uint64_t id = Publish("Pilot", store::VISIBILITY_PUBLIC, {"Character"});
  const double request = CallBuiltin("steam_ugc_subscribe_item", {Id(id)}).Real();
  const std::vector<StoreEvent> events = Step();
  const StoreEvent* result = Find(events, "ugc_subscribe_item");
  const StoreEvent* notice = Find(events, "ugc_item_subscribed");
  const StoreEvent* installed = Find(events, "ugc_item_installed");
  ASSERT_TRUE(result && notice && installed);
  EXPECT_EQ(request, result->Real("id"));
  EXPECT_EQ(1, result->Real("result"));
  EXPECT_EQ(static_cast<int64_t>(id), result->Id64("published_file_id"));
  EXPECT_FALSE(notice->Has("id"));
  EXPECT_EQ(static_cast<int64_t>(id), notice->Id64("published_file_id"));
  EXPECT_EQ(static_cast<int64_t>(id), installed->Id64("published_file_id"));
  EXPECT_EQ(1, CallBuiltin("steam_ugc_num_subscribed_items", {}).Real());
  // Unsubscribing answers the same way and leaves the item uninstalled.
  CallBuiltin("steam_ugc_unsubscribe_item", {Id(id)});
  const std::vector<StoreEvent> gone = Step();
  ASSERT_TRUE(Find(gone, "ugc_unsubscribe_item") && Find(gone, "ugc_item_unsubscribed"));
  EXPECT_EQ(0, CallBuiltin("steam_ugc_num_subscribed_items", {}).Real());
  const int32_t map = DS_Map_Create();
  EXPECT_EQ(0, CallBuiltin("steam_ugc_get_item_install_info", {Id(id), map}).Real());
  EXPECT_EQ(0, DS_Map_Get(map)->GetSize());
}

TEST_F(StoreWorkshop, AnInstalledFolderBecomesReadableButASiblingSharingItsPrefixDoesNot) {
  const uint64_t id = Publish("Pilot", store::VISIBILITY_PUBLIC, {"Character"});
  CallBuiltin("steam_ugc_subscribe_item", {Id(id)});
  Step();
  const int32_t map = DS_Map_Create();
  ASSERT_EQ(1, CallBuiltin("steam_ugc_get_item_install_info", {Id(id), map}).Real());
  const StoreMap info = ReadStoreMap(map);
  const std::string folder = info.at("folder").text;
  EXPECT_EQ(0, info.at("legacy_item").real);
  EXPECT_GT(info.at("size_on_disk").real, 0);
  EXPECT_EQ("Name = Pilot\n", ReadTestFile(folder + "/character.txt"));
  char path[1024];
  LoadSave_MapToBundle(path, sizeof path, (folder + "/character.txt").c_str());
  EXPECT_EQ(folder + "/character.txt", std::string(path));
  const std::string sibling = folder + "0";
  ASSERT_TRUE(Fs_CreateDirectories(sibling.c_str()));
  ASSERT_TRUE(WriteTestFile(sibling + "/character.txt", "x"));
  LoadSave_MapToBundle(path, sizeof path, (sibling + "/character.txt").c_str());
  EXPECT_EQ("", std::string(path));
}

TEST_F(StoreWorkshop, TheWhitelistComparesWholeComponentsAndTakesALegacyFilesFolder) {
  Store_WhitelistFolder("/tmp/items/item1", 0);
  lines_.clear();
  Store_WhitelistFolder("/tmp/items/item10", 0);
  EXPECT_TRUE(Logged("Adding Workshop Item to whitelist: /tmp/items/item10"));
  lines_.clear();
  Store_WhitelistFolder("/tmp/items/item1/more", 0);
  EXPECT_FALSE(Logged("Adding Workshop Item"));
  Store_WhitelistFolder("/tmp/legacy/old/file.bin", store::ITEM_LEGACY);
  EXPECT_TRUE(Logged("Adding Workshop Item to whitelist: /tmp/legacy/old\n"));
}

TEST_F(StoreWorkshop, TagsThatAreNoArrayOrHoldNoTextGiveZero) {
  CallBuiltin("steam_ugc_create_item", {kStoreAppId, 0});
  std::optional<StoreEvent> created = Await("ugc_create_item");
  ASSERT_TRUE(created);
  TestValue update = CallBuiltin("steam_ugc_start_item_update", {kStoreAppId, Id(static_cast<uint64_t>(created->Id64("published_file_id")))});
  EXPECT_EQ(0, CallBuiltin("steam_ugc_set_item_tags", {update, "Character"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_ugc_set_item_tags", {update, 5}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_ugc_set_item_tags", {update, RealArray({1, 2})}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_ugc_set_item_content", {update, "no_such_folder"}).Real());
  EXPECT_TRUE(Logged("ERROR:failed to find content directory no_such_folder"));
  EXPECT_EQ(0, CallBuiltin("steam_ugc_set_item_preview", {update, "no_such.png"}).Real());
  EXPECT_TRUE(Logged("ERROR:failed to find preview file no_such.png"));
}

// What is known of an installed item's download, key by key; an item the store does not know
// answers 0 and leaves the map empty.
TEST_F(StoreWorkshop, TheUpdateInfoOfAnInstalledItemAndOfAnUnknownOne) {
  const uint64_t id = Publish("Pilot", store::VISIBILITY_PUBLIC, {"Character"});
  CallBuiltin("steam_ugc_subscribe_item", {Id(id)});
  ASSERT_TRUE(Find(Step(), "ugc_item_installed"));
  const int32_t map = DS_Map_Create();
  ASSERT_EQ(1, CallBuiltin("steam_ugc_get_item_update_info", {Id(id), map}).Real());
  const StoreMap info = ReadStoreMap(map);
  EXPECT_EQ(7u, info.size());
  EXPECT_EQ(0, info.at("needs_update").real);
  EXPECT_EQ(0, info.at("is_downloading").real);
  EXPECT_EQ(0, info.at("is_legacy").real);
  EXPECT_EQ(0, info.at("is_download_pending").real);
  EXPECT_EQ(1, info.at("is_installed").real);
  EXPECT_GT(info.at("bytes_total").real, 0);
  EXPECT_EQ(info.at("bytes_total").real, info.at("bytes_downloaded").real);
  EXPECT_EQ(0, CallBuiltin("steam_ugc_get_item_update_info", {Id(id + 1000), map}).Real());
  EXPECT_EQ(0, DS_Map_Get(map)->GetSize());
}

TEST_F(StoreWorkshop, UpdateProgressAndTheItemDetailsOfOneItem) {
  const uint64_t id = Publish("Pilot", store::VISIBILITY_PUBLIC, {"Character", "Stash"});
  const int32_t map = DS_Map_Create();
  TestValue update = CallBuiltin("steam_ugc_start_item_update", {kStoreAppId, Id(id)});
  EXPECT_EQ(1, CallBuiltin("steam_ugc_get_item_update_progress", {update, map}).Real());
  EXPECT_EQ("PreparingConfig", ReadStoreMap(map).at("status_string").text);
  const double request = CallBuiltin("steam_ugc_request_item_details", {Id(id), 0}).Real();
  std::optional<StoreEvent> details = Await("ugc_item_details");
  ASSERT_TRUE(details);
  EXPECT_EQ(request, details->Real("id"));
  EXPECT_EQ(1, details->Real("result"));
  EXPECT_EQ(static_cast<int64_t>(id), details->Id64("published_file_id"));
  EXPECT_EQ("Character,Stash", details->Text("tags"));
  EXPECT_EQ(static_cast<double>(kUserAda & 0xFFFFFFFFu), details->Real("account_id_owner"));
  EXPECT_EQ(27u + 4u - 1u, details->map.size());  // "result" is shared by the call and the item
  CallBuiltin("steam_ugc_request_item_details", {Id(id + 1000), 0});
  std::optional<StoreEvent> missing = Await("ugc_item_details");
  ASSERT_TRUE(missing);
  EXPECT_EQ(store::RESULT_FILE_NOT_FOUND, missing->Real("result"));
  EXPECT_FALSE(missing->Has("title"));
}

TEST_F(StoreWorkshop, AQueryOfNothingHasNoList) {
  const StoreEvent e = QueryAll("NoSuchTag");
  EXPECT_EQ(1, e.Real("result"));
  EXPECT_EQ(0, e.Real("num_results"));
  EXPECT_FALSE(e.Has("results_list"));
  EXPECT_EQ(KIND_INT64, e.map.at("ugc_query_handle").kind);
  // Every field of the answer: this store answers from no cache.
  ASSERT_TRUE(e.Has("cached_data"));
  EXPECT_EQ(0, e.Real("cached_data"));
  EXPECT_EQ(0, e.Real("total_matching"));
  EXPECT_EQ(7u, e.map.size());
}

TEST_F(StoreWorkshop, AFailedAnswerReportsItsCodeAndAnInputOutputFailureZero) {
  const struct {
    store::Fault fault;
    double result;
  } cases[] = {{store::Fault::Fail, store::RESULT_FAIL}, {store::Fault::IoFailure, 0}};
  for (const auto& c : cases) {
    store::Knobs knobs;
    knobs.fault = c.fault;
    knobs.faultCount = 1;
    Store_Service()->SetKnobs(knobs);
    CallBuiltin("steam_ugc_create_item", {kStoreAppId, 0});
    std::optional<StoreEvent> e = Await("ugc_create_item");
    ASSERT_TRUE(e);
    EXPECT_EQ(c.result, e->Real("result"));
  }
}

TEST_F(StoreWorkshop, AnAnswerDelayedOrDroppedArrivesLateOrNever) {
  store::Knobs knobs;
  knobs.delayPumps = 2;
  Store_Service()->SetKnobs(knobs);
  CallBuiltin("steam_ugc_create_item", {kStoreAppId, 0});
  EXPECT_FALSE(Find(Step(), "ugc_create_item"));
  EXPECT_FALSE(Find(Step(), "ugc_create_item"));
  EXPECT_TRUE(Find(Step(), "ugc_create_item"));
  knobs = store::Knobs{};
  knobs.fault = store::Fault::Drop;
  knobs.faultCount = 1;
  Store_Service()->SetKnobs(knobs);
  CallBuiltin("steam_ugc_create_item", {kStoreAppId, 0});
  EXPECT_FALSE(Find(StepUntil("ugc_create_item"), "ugc_create_item"));
}

TEST_F(StoreWorkshop, ADownloadNameThatLeavesTheSaveAreaIsRefused) {
  for (const char* name : {"../out.txt", "a/b.txt", "a\\b.txt", "..", "", "."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(-1, CallBuiltin("steam_ugc_download", {Id(kFirstPublished), name}).Real());
  }
  EXPECT_FALSE(Find(StepUntil("ugc_download", 2), "ugc_download"));
}

TEST_F(StoreWorkshop, ASharedFileDownloadsIntoTheSaveArea) {
  ASSERT_EQ(1, CallBuiltin("steam_file_write", {"notes.txt", "hello", 5}).Real());
  ASSERT_EQ(1, CallBuiltin("steam_file_share", {"notes.txt"}).Real());
  Step();
  // The shared file's handle is the next id of the folder.
  const double request = CallBuiltin("steam_ugc_download", {Id(kFirstPublished), "copy.txt"}).Real();
  std::optional<StoreEvent> e = Await("ugc_download");
  ASSERT_TRUE(e);
  EXPECT_EQ(request, e->Real("id"));
  EXPECT_EQ(1, e->Real("result"));
  EXPECT_EQ("notes.txt", e->Text("original_filename"));
  EXPECT_EQ("copy.txt", e->Text("dest_filename"));
  EXPECT_EQ(static_cast<int64_t>(kFirstPublished), e->Id64("ugc_handle"));
  EXPECT_EQ("hello", ReadTestFile(Save("copy.txt")));
}

TEST_F(StoreWorkshop, APublicItemReachesEveryoneAndAFriendsOnlyItemOnlyFriends) {
  const uint64_t open = Publish("Open", store::VISIBILITY_PUBLIC, {"Character"}, "open");
  const uint64_t friends = Publish("Friends", store::VISIBILITY_FRIENDS, {"Character"}, "friends");
  const uint64_t hidden = Publish("Hidden", store::VISIBILITY_PRIVATE, {"Character"}, "hidden");
  struct Case {
    uint64_t user;
    std::vector<uint64_t> listed;
  };
  for (const Case& c : {Case{kUserBo, {open, friends}}, Case{kUserCy, {open}}, Case{kUserAda, {open, friends, hidden}}}) {
    SCOPED_TRACE(c.user);
    StartAs(c.user);
    EXPECT_EQ(c.listed, ListedIds(QueryAll("Character")));
    for (uint64_t item : {open, friends}) {
      const bool visible = std::find(c.listed.begin(), c.listed.end(), item) != c.listed.end();
      CallBuiltin("steam_ugc_subscribe_item", {Id(item)});
      const std::vector<StoreEvent> events = Step();
      const StoreEvent* result = Find(events, "ugc_subscribe_item");
      ASSERT_TRUE(result);
      EXPECT_EQ(visible ? 1 : store::RESULT_FILE_NOT_FOUND, result->Real("result"));
      EXPECT_EQ(visible, Find(events, "ugc_item_installed") != nullptr);
      const int32_t map = DS_Map_Create();
      EXPECT_EQ(visible ? 1 : 0, CallBuiltin("steam_ugc_get_item_install_info", {Id(item), map}).Real());
      if (visible) {
        const std::string folder = ReadStoreMap(map).at("folder").text;
        EXPECT_NE(std::string::npos, ReadTestFile(folder + "/character.txt").find("Name = "));
      }
    }
  }
}

TEST_F(StoreWorkshop, AUserQueryFindsOnlyTheUsersOwnItems) {
  const uint64_t mine = Publish("Mine", store::VISIBILITY_PUBLIC, {"Character"});
  StartAs(kUserBo);
  Publish("Bo's", store::VISIBILITY_PUBLIC, {"Character"});
  StartAs(kUserAda);
  TestValue q = CallBuiltin("steam_ugc_create_query_user", {0, 0, 0, 1});
  CallBuiltin("steam_ugc_query_add_required_tag", {q, "Character"});
  CallBuiltin("steam_ugc_send_query", {q});
  std::optional<StoreEvent> e = Await("ugc_query");
  ASSERT_TRUE(e);
  EXPECT_EQ(std::vector<uint64_t>{mine}, ListedIds(*e));
  EXPECT_EQ(1, e->Real("total_matching"));
}

// The extended user query names the account whose items it lists, so one user finds another's;
// the extended query of all items takes the app ids given.
TEST_F(StoreWorkshop, TheExtendedQueriesTakeTheAccountAndTheAppsGiven) {
  const uint64_t ada = Publish("Ada's", store::VISIBILITY_PUBLIC, {"Character"});
  StartAs(kUserBo);
  const uint64_t bo = Publish("Bo's", store::VISIBILITY_PUBLIC, {"Character"});
  StartAs(kUserAda);
  const struct {
    const char* label;
    const char* builtin;
    std::vector<TestValue> args;
    std::vector<uint64_t> listed;
  } rows[] = {
      {"Bo's account", "steam_ugc_create_query_user_ex",
       {0, 0, 0, 1, static_cast<double>(kUserBo & 0xFFFFFFFFu), kStoreAppId, kStoreAppId}, {bo}},
      {"Ada's account", "steam_ugc_create_query_user_ex",
       {0, 0, 0, 1, static_cast<double>(kUserAda & 0xFFFFFFFFu), kStoreAppId, kStoreAppId}, {ada}},
      {"all of this app", "steam_ugc_create_query_all_ex", {0, 0, 1, kStoreAppId, kStoreAppId}, {ada, bo}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    TestValue q = CallBuiltin(row.builtin, row.args);
    ASSERT_EQ(KIND_INT64, q.Kind());
    CallBuiltin("steam_ugc_send_query", {q});
    std::optional<StoreEvent> e = Await("ugc_query");
    ASSERT_TRUE(e);
    std::vector<uint64_t> listed = ListedIds(*e);
    std::sort(listed.begin(), listed.end());
    std::vector<uint64_t> want = row.listed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, listed);
  }
}

// Excluded tags leave an item out whatever else it has, and "any of the required tags" takes an
// item with one of them where plainly required tags must all be there.
TEST_F(StoreWorkshop, ExcludedTagsAndAnyOfTheRequiredOnesChooseTheItems) {
  const uint64_t pilot = Publish("Pilot", store::VISIBILITY_PUBLIC, {"Character"}, "a");
  const uint64_t ship = Publish("Ship", store::VISIBILITY_PUBLIC, {"Vessel"}, "b");
  const uint64_t both = Publish("Both", store::VISIBILITY_PUBLIC, {"Character", "Vessel"}, "c");
  const struct {
    const char* label;
    std::vector<const char*> required, excluded;
    bool any;
    std::vector<uint64_t> listed;
  } rows[] = {
      {"all required", {"Character", "Vessel"}, {}, false, {both}},
      {"any required", {"Character", "Vessel"}, {}, true, {pilot, ship, both}},
      {"excluded", {}, {"Vessel"}, false, {pilot}},
      {"required and excluded", {"Character"}, {"Vessel"}, true, {pilot}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    TestValue q = CallBuiltin("steam_ugc_create_query_all", {0, 0, 1});
    for (const char* tag : row.required) EXPECT_EQ(1, CallBuiltin("steam_ugc_query_add_required_tag", {q, tag}).Real());
    for (const char* tag : row.excluded) EXPECT_EQ(1, CallBuiltin("steam_ugc_query_add_excluded_tag", {q, tag}).Real());
    EXPECT_EQ(1, CallBuiltin("steam_ugc_query_set_match_any_tag", {q, row.any ? 1 : 0}).Real());
    CallBuiltin("steam_ugc_send_query", {q});
    std::optional<StoreEvent> e = Await("ugc_query");
    ASSERT_TRUE(e);
    std::vector<uint64_t> listed = ListedIds(*e);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(row.listed, listed);
  }
}

// Each setting of a query answers 1 while the query is open, and 0 once it has been sent.
TEST_F(StoreWorkshop, EachQuerySettingIsTakenUntilTheQueryIsSent) {
  const struct {
    const char* name;
    TestValue value;
  } settings[] = {{"steam_ugc_query_set_cloud_filename_filter", TestValue("save.txt")},
                  {"steam_ugc_query_set_match_any_tag", TestValue(1)},
                  {"steam_ugc_query_set_search_text", TestValue("pilot")},
                  {"steam_ugc_query_set_ranked_by_trend_days", TestValue(7)},
                  {"steam_ugc_query_add_required_tag", TestValue("Character")},
                  {"steam_ugc_query_add_excluded_tag", TestValue("Vessel")},
                  {"steam_ugc_query_set_return_long_description", TestValue(1)},
                  {"steam_ugc_query_set_return_total_only", TestValue(1)},
                  {"steam_ugc_query_set_allow_cached_response", TestValue(60)}};
  TestValue q = CallBuiltin("steam_ugc_create_query_all", {0, 0, 1});
  for (const auto& s : settings) EXPECT_EQ(1, CallBuiltin(s.name, {q, s.value}).Real()) << s.name;
  CallBuiltin("steam_ugc_send_query", {q});
  ASSERT_TRUE(Await("ugc_query"));
  for (const auto& s : settings) EXPECT_EQ(0, CallBuiltin(s.name, {q, s.value}).Real()) << s.name << " after the send";
}

TEST_F(StoreWorkshop, OnlyTheOwnerUpdatesAnItem) {
  const uint64_t id = Publish("Ada's", store::VISIBILITY_PUBLIC, {"Character"});
  StartAs(kUserBo);
  TestValue update = CallBuiltin("steam_ugc_start_item_update", {kStoreAppId, Id(id)});
  CallBuiltin("steam_ugc_set_item_title", {update, "Taken"});
  CallBuiltin("steam_ugc_submit_item_update", {update, ""});
  std::optional<StoreEvent> e = Await("ugc_update_item");
  ASSERT_TRUE(e);
  EXPECT_EQ(store::RESULT_ACCESS_DENIED, e->Real("result"));
}

TEST_F(StoreWorkshop, InstalledItemsAreWhitelistedAtStart) {
  const uint64_t id = Publish("Pilot", store::VISIBILITY_PUBLIC, {"Character"});
  CallBuiltin("steam_ugc_subscribe_item", {Id(id)});
  Step();
  PathList_ClearAll();
  lines_.clear();
  StartAs(kUserAda);
  EXPECT_TRUE(Logged("Found 1 subscribed items"));
  EXPECT_TRUE(Logged("Adding Workshop Item to whitelist: " + store_.Path() + "/users/" + std::to_string(kUserAda) + "/installed/" +
                     std::to_string(id)));
}

}  // namespace
