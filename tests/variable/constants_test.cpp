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
    Code_Constant_Free();
    Code_Constant_Init();
    ScriptValue_InitUndefined(&out);
  }
  void TearDown() override {
    ScriptValue_Release(&out);
    Code_Constant_Free();
  }
  ScriptValue out;
};

TEST_F(Constants, BuiltInTableAndItsValues) {
  EXPECT_EQ(Code_Constant_Count(), 507);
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
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->real, v) << name;
  }
  EXPECT_EQ(Code_Constant_Find("pi")->real, 3.1415927410125732);
  EXPECT_EQ(Code_Constant_Find("bm_inv_dest_color"), nullptr);
}

// The workshop's families number their names from 0 in the order given, each name in turn.
TEST_F(Constants, EachWorkshopFamilyCountsFromZeroInItsOrder) {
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

TEST_F(Constants, SteamLeavesOutTheExternalFunctionConstants) {
  Code_Constant_Free();
  Code_Constant_Init(true);
  EXPECT_EQ(Code_Constant_Count(), 505);
  EXPECT_EQ(Code_Constant_Find("dll_cdecl"), nullptr);
}

TEST_F(Constants, FindIgnoresCaseValueOfNameDoesNot) {
  EXPECT_EQ(Code_Constant_Find("C_RED")->real, 255.0);
  EXPECT_TRUE(Code_Constant_ValueOfName("c_red", &out));
  EXPECT_EQ(out.real, 255.0);
  EXPECT_FALSE(Code_Constant_ValueOfName("C_RED", &out));
  EXPECT_EQ(out.real, -1.0);
}

TEST_F(Constants, GameConstantsHideBuiltInOnesAndAreTrimmed) {
  const char* names[] = {"  c_red \t", "MAX_GUARDS"};
  EXPECT_TRUE(Code_Constant_Prepare(names, 2));
  EXPECT_EQ(Code_Constant_Find("c_red")->real, 0.0);
  EXPECT_TRUE(Code_Constant_ValueOfName("c_red", &out));
  EXPECT_EQ(out.real, 0.0);
  EXPECT_NE(Code_Constant_Find("MAX_GUARDS"), nullptr);
}

TEST_F(Constants, InvalidNamesStopThePreparation) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"_ok9", true}, {"9lives", false}, {"has-hyphen", false},
               {"", false},    {"   ", false},    {"caf\xc3\xa9", false}};
  for (const Case& c : cases) EXPECT_EQ(Code_Constant_IsValidName(c.name), c.valid) << c.name;
  const char* names[] = {"GOOD", "2BAD", "NEVER_REACHED"};
  EXPECT_FALSE(Code_Constant_Prepare(names, 3));
  EXPECT_EQ(Code_Constant_Find("NEVER_REACHED"), nullptr);
}

TEST_F(Constants, FreeEmptiesAndInitRebuildsTheSameTable) {
  Code_Constant_Free();
  EXPECT_EQ(Code_Constant_Count(), 0);
  EXPECT_EQ(Code_Constant_Find("c_red"), nullptr);
  Code_Constant_Init();
  EXPECT_EQ(Code_Constant_Count(), 507);
}

int32_t SpriteNamed(const char* name) { return std::string(name) == "c_red" ? 12 : -1; }

TEST_F(Constants, ResourcesAnswerBeforeConstants) {
  Code_Constant_SetAssetLookup(ASSET_SPRITE, SpriteNamed);
  EXPECT_TRUE(Code_Constant_ValueOfName("c_red", &out));
  EXPECT_EQ(out.real, 12.0);
  Code_Constant_SetAssetLookup(ASSET_SPRITE, nullptr);
}

}  // namespace
