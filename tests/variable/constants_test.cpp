/*
 * Checks the table of named constants: what it holds once built, how names are looked up in it,
 * and how a game's own names and asset lookups come before it. The table is shared state outside
 * the tests, so the fixture rebuilds it before each one and empties it after. Two lookups are
 * exercised: Code_Constant_Find gives a pointer to the entry or null, while
 * Code_Constant_ValueOfName fills a value passed by the caller and answers whether the name was
 * known. Tests that need another table free the fixture's one and build it again themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/run_error_capture.h"
#include "variable/constants.h"

namespace {

class Constants : public ::testing::Test {
 protected:
  void SetUp() override {
    // Freeing first makes the build start from nothing, whatever ran earlier in the process; the
    // exact counts below rely on it.
    Code_Constant_Free();
    Code_Constant_Init();
    ScriptValue_InitUndefined(&out);
  }
  void TearDown() override {
    // SetUp makes this value undefined, so it can be released even by a test that never wrote to
    // it.
    ScriptValue_Release(&out);
    Code_Constant_Free();
  }
  ScriptValue out;
};

TEST_F(Constants, BuiltInTableAndItsValues) {
  // An exact count: adding or dropping a constant means changing this figure, the one in the
  // rebuild test and the 505 of the Steam test.
  EXPECT_EQ(Code_Constant_Count(), 507);
  // A sample across the families. c_orange is 64 * 65536 + 160 * 256 + 255, so red sits in the low
  // byte, in line with c_red being 255.
  const std::pair<const char*, double> values[] = {
      {"self", -1},
      {"local", -7},
      {"c_orange", 4235519},
      {"c_silver", 12632256},
      {"bm_inv_dest_colour", 10},
      {"vk_f12", 123},
      {"vk_numpad9", 105},
      {"gp_axisrv", 32788},
      {"ev_joystick1_button8", 28},
      {"ev_joystick2_button1", 36},
      {"ev_user15", 25},
      {"cr_size_all", -22},
      {"os_unknown", -1},
      {"os_android", 4},
      {"dll_stdcall", 1},
      {"ugc_match_ControllerBindings", 11},
      {"timezone_utc", 1},
  };
  for (auto [name, v] : values) {
    const ScriptValue* found = Code_Constant_Find(name);
    // Asserted, not expected, because the next line reads through the pointer; a missing name ends
    // the test with that name printed.
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->real, v) << name;
  }
  // This is pi rounded to single precision and widened again, not the closest double
  // (3.141592653589793), so the comparison must keep these digits.
  EXPECT_EQ(Code_Constant_Find("pi")->real, 3.1415927410125732);
  // Only the "colour" spelling is in the table, and the lookup does not turn one spelling into the
  // other.
  EXPECT_EQ(Code_Constant_Find("bm_inv_dest_color"), nullptr);
}

// The workshop's families number their names from 0 in the order given, each name in turn.
TEST_F(Constants, EachWorkshopFamilyCountsFromZeroInItsOrder) {
  // The position in each inner list is the expected value, so these strings must stay in order.
  // ugc_match_ControllerBindings comes twelfth and must read 11, as it does in the sample above.
  const std::vector<std::vector<const char*>> families = {
      {"ugc_query_RankedByVote", "ugc_query_RankedByPublicationDate", "ugc_query_AcceptedForGameRankedByAcceptanceDate",
       "ugc_query_RankedByTrend", "ugc_query_FavoritedByFriendsRankedByPublicationDate",
       "ugc_query_CreatedByFriendsRankedByPublicationDate", "ugc_query_RankedByNumTimesReported",
       "ugc_query_CreatedByFollowedUsersRankedByPublicationDate", "ugc_query_NotYetRated",
       "ugc_query_RankedByTotalVotesAsc", "ugc_query_RankedByVotesUp", "ugc_query_RankedByTextSearch"},
      {"ugc_sortorder_CreationOrderDesc", "ugc_sortorder_CreationOrderAsc", "ugc_sortorder_TitleAsc",
       "ugc_sortorder_LastUpdatedDesc", "ugc_sortorder_SubscriptionDateDesc", "ugc_sortorder_VoteScoreDesc",
       "ugc_sortorder_ForModeration"},
      {"ugc_list_Published", "ugc_list_VotedOn", "ugc_list_VotedUp", "ugc_list_VotedDown", "ugc_list_WillVoteLater",
       "ugc_list_Favorited", "ugc_list_Subscribed", "ugc_list_UsedOrPlayed", "ugc_list_Followed"},
      {"ugc_match_Items", "ugc_match_Items_Mtx", "ugc_match_Items_ReadyToUse", "ugc_match_Collections",
       "ugc_match_Artwork", "ugc_match_Videos", "ugc_match_Screenshots", "ugc_match_AllGuides",
       "ugc_match_WebGuides", "ugc_match_IntegratedGuides", "ugc_match_UsableInGame",
       "ugc_match_ControllerBindings"},
  };
  for (const auto& family : families) {
    for (size_t i = 0; i < family.size(); ++i) {
      const ScriptValue* found = Code_Constant_Find(family[i]);
      ASSERT_NE(found, nullptr) << family[i];
      EXPECT_EQ(found->real, static_cast<double>(i)) << family[i];
    }
  }
}

// The platform, device, browser, service, asset, structure and login families: each name with the
// figure it stands for, so that a name left without its figure (read as 0) or moved fails its row.
TEST_F(Constants, EachNamedFamilyMemberHasItsOwnFigure) {
  // The figures are written out because they cannot be counted: os_win32 and os_windows share 0,
  // several families start at -1, and device_emulator jumps to 256.
  const std::pair<const char*, double> rows[] = {
      {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2}, {"os_ios", 3},
      {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7}, {"os_tizen", 8},
      {"os_win8native", 9}, {"os_wiiu", 10}, {"os_3ds", 11}, {"os_psvita", 12}, {"os_bb10", 13}, {"os_ps4", 14},
      {"os_xboxone", 15}, {"os_ps3", 16}, {"os_xbox360", 17}, {"os_uwp", 18}, {"os_amazon", 19},
      {"device_ios_unknown", -1}, {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1}, {"device_ios_ipad", 2},
      {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4}, {"device_emulator", 256}, {"device_tablet", 2},
      {"browser_not_a_browser", -1}, {"browser_unknown", 0}, {"browser_ie", 1}, {"browser_firefox", 2},
      {"browser_chrome", 3}, {"browser_safari", 4}, {"browser_safari_mobile", 5}, {"browser_opera", 6},
      {"browser_android_default", 7}, {"browser_windows_store", 8}, {"browser_tizen", 9}, {"browser_ie_mobile", 10},
      {"of_challenge_win", 0}, {"of_challenge_lose", 1}, {"of_challenge_tie", 2}, {"leaderboard_type_number", 0},
      {"leaderboard_type_time_mins_secs", 1}, {"achievement_filter_all_players", 0},
      {"achievement_filter_friends_only", 1}, {"achievement_filter_favorites_only", 2},
      {"achievement_filter_friends_alt", 3}, {"achievement_type_achievement_challenge", 0},
      {"achievement_type_achievement_score", 1}, {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1},
      {"asset_sound", 2}, {"asset_room", 3}, {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6},
      {"asset_font", 7}, {"asset_timeline", 8}, {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3},
      {"ds_type_queue", 4}, {"ds_type_grid", 5}, {"ds_type_priority", 6}, {"fb_login_default", 0},
      {"fb_login_fallback_to_webview", 1}, {"fb_login_no_fallback_to_webview", 2}, {"fb_login_forcing_webview", 3},
      {"fb_login_use_system_account", 4}, {"fb_login_forcing_safari", 5},
  };
  for (const auto& [name, value] : rows) {
    const ScriptValue* found = Code_Constant_Find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->real, value) << name;
  }
}

TEST_F(Constants, SteamLeavesOutTheExternalFunctionConstants) {
  // The fixture has already built the default table, so it has to go before one is built with the
  // flag set.
  Code_Constant_Free();
  Code_Constant_Init(true);
  // Two fewer than the default 507.
  EXPECT_EQ(Code_Constant_Count(), 505);
  EXPECT_EQ(Code_Constant_Find("dll_cdecl"), nullptr);
}

TEST_F(Constants, FindIgnoresCaseValueOfNameDoesNot) {
  // This lookup folds case, so the upper-case spelling reaches c_red.
  EXPECT_EQ(Code_Constant_Find("C_RED")->real, 255.0);
  EXPECT_TRUE(Code_Constant_ValueOfName("c_red", &out));
  EXPECT_EQ(out.real, 255.0);
  EXPECT_FALSE(Code_Constant_ValueOfName("C_RED", &out));
  // A failed lookup overwrites the 255 left by the call before with -1. Since self and os_unknown
  // are also -1, only the returned bool tells a miss from a real value.
  EXPECT_EQ(out.real, -1.0);
}

TEST_F(Constants, GameConstantsHideBuiltInOnesAndAreTrimmed) {
  const char* names[] = {"  c_red \t", "MAX_GUARDS"};
  EXPECT_TRUE(Code_Constant_Prepare(names, 2));
  // The built-in c_red is 255, so reading 0 shows that the game's entry answers, that its blanks
  // and tab were cut off, and that preparing a name gives it no other value yet.
  EXPECT_EQ(Code_Constant_Find("c_red")->real, 0.0);
  EXPECT_TRUE(Code_Constant_ValueOfName("c_red", &out));
  EXPECT_EQ(out.real, 0.0);
  EXPECT_NE(Code_Constant_Find("MAX_GUARDS"), nullptr);
}

TEST_F(Constants, InvalidNamesStopThePreparation) {
  // A leading underscore is accepted and digits may follow it, but a digit cannot come first.
  // Hyphens, empty or blank names and bytes outside ASCII are refused.
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"_ok9", true}, {"9lives", false}, {"has-hyphen", false},
               {"", false},    {"   ", false},    {"caf\xc3\xa9", false}};
  for (const Case& c : cases) EXPECT_EQ(Code_Constant_IsValidName(c.name), c.valid) << c.name;
  // The bad name stands in the middle to show that the work stops there: the name after it is
  // never added.
  const char* names[] = {"GOOD", "2BAD", "NEVER_REACHED"};
  EXPECT_FALSE(Code_Constant_Prepare(names, 3));
  EXPECT_EQ(Code_Constant_Find("NEVER_REACHED"), nullptr);
}

TEST_F(Constants, FreeEmptiesAndInitRebuildsTheSameTable) {
  Code_Constant_Free();
  EXPECT_EQ(Code_Constant_Count(), 0);
  // Looking up a name in the emptied table answers null.
  EXPECT_EQ(Code_Constant_Find("c_red"), nullptr);
  Code_Constant_Init();
  EXPECT_EQ(Code_Constant_Count(), 507);
}

// Knows one name only and answers -1 for the rest. Its 12 differs from the constant's 255, so the
// result tells which source answered.
int32_t SpriteNamed(const char* name) { return std::string(name) == "c_red" ? 12 : -1; }

TEST_F(Constants, ResourcesAnswerBeforeConstants) {
  Code_Constant_SetAssetLookup(ASSET_SPRITE, SpriteNamed);
  EXPECT_TRUE(Code_Constant_ValueOfName("c_red", &out));
  EXPECT_EQ(out.real, 12.0);
  // The fixture has no step of its own for the lookup; if it stayed in place, c_red would read 12
  // in later tests.
  Code_Constant_SetAssetLookup(ASSET_SPRITE, nullptr);
}

}  // namespace
