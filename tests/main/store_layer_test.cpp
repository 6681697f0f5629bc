// The store service's start-up, its values while down, and statistics with their store step.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "main/platform_process.h"
#include "main/store_fixture.h"
#include "main/store_layer.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"

namespace {

// The base fixture's lines_ already holds the log of SetUp's own start. A test that counts
// start-up lines therefore clears it first, while one that counts stores can rely on SetUp having
// stored nothing.
class StoreStart : public StoreFixture {
 protected:
  // Counts lines, not occurrences: a line holding the text twice counts once.
  int CountLogged(const std::string& text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
};

// One builtin called while the service is down. The real column is compared only for KIND_REAL
// rows; the loop holds 64-bit results to -1 and texts to empty by itself.
struct DownCase {
  const char* name;
  std::vector<TestValue> args;
  uint32_t kind;  // of the result
  double real;    // for numbers
};

TEST_F(StoreStart, WithApplicationIdZeroNothingStartsAndEveryBuiltinAnswersItsDownValue) {
  // SetUp has already started the service with a valid id, so the zero takes effect at the restart
  // inside StartWithout. TearDown restores the saved id.
  g_GameData.steamAppId = 0;
  lines_.clear();
  StartWithout();
  EXPECT_FALSE(Steam_IsInitialised());
  // With id zero the start is not even attempted in the log, unlike a start without a root, which
  // tells why it failed.
  EXPECT_FALSE(Logged("Steam_Init"));
  // The kind matters as much as the value: a real -1, a 64-bit -1 and undefined are different
  // answers to a script, and builtins that look alike can differ, as steam_activate_overlay gives
  // -1 and steam_activate_overlay_browser gives 0.
  const std::vector<DownCase> cases = {
      {"steam_initialised", {}, KIND_REAL, 0},
      {"steam_is_user_logged_on", {}, KIND_REAL, -1},
      {"steam_stats_ready", {}, KIND_REAL, -1},
      {"steam_set_achievement", {"FIRST_BLOOD"}, KIND_REAL, -1},
      {"steam_get_stat_int", {"Kills"}, KIND_REAL, -1},
      {"steam_file_write", {"a", "b", 1}, KIND_REAL, -1},
      {"steam_ugc_create_item", {kStoreAppId, 0}, KIND_REAL, -1},
      {"steam_ugc_subscribe_item", {Id(9007199254740993ull)}, KIND_REAL, -1},
      {"steam_upload_score", {"Board", 5}, KIND_REAL, -1},
      {"steam_activate_overlay", {0}, KIND_REAL, -1},
      {"steam_activate_overlay_browser", {"http://x"}, KIND_REAL, 0},
      {"steam_activate_overlay_user", {"steamid", Id(kUserBo)}, KIND_REAL, 0},
      {"steam_activate_overlay_store", {1}, KIND_REAL, 0},
      {"steam_get_user_persona_name", {Id(kUserBo)}, KIND_REAL, 0},
      {"steam_get_persona_name", {}, KIND_STRING, 0},
      {"steam_file_read", {"a"}, KIND_STRING, 0},
      {"steam_current_game_language", {0}, KIND_STRING, 0},
      {"steam_available_languages", {0}, KIND_STRING, 0},
      {"steam_get_user_steam_id", {}, KIND_INT64, -1},
      {"steam_ugc_create_query_user", {0, 0, 0, 1}, KIND_INT64, -1},
      {"steam_ugc_create_query_user_ex", {0, 0, 0, 1, 1, 0, kStoreAppId}, KIND_INT64, -1},
      {"steam_ugc_create_query_all", {0, 0, 1}, KIND_INT64, -1},
      {"steam_ugc_create_query_all_ex", {0, 0, 1, 0, kStoreAppId}, KIND_INT64, -1},
      {"steam_ugc_start_item_update", {kStoreAppId, Id(9007199254740993ull)}, KIND_UNDEFINED, 0},
      {"steam_reset_all_stats", {}, KIND_UNDEFINED, 0},
      {"steam_reset_all_stats_achievements", {}, KIND_UNDEFINED, 0},
  };
  for (const DownCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestValue r = CallBuiltin(c.name, c.args);
    // Asserted before the value is read, since the checks below look at the member that belongs to
    // the expected kind. A wrong kind ends the test at that row.
    ASSERT_EQ(c.kind, r.Kind());
    if (c.kind == KIND_REAL) { EXPECT_EQ(c.real, r.Real()); }
    if (c.kind == KIND_STRING) { EXPECT_EQ("", r.Text()); }
    if (c.kind == KIND_INT64) { EXPECT_EQ(-1, r.v.i64); }
  }
}

// A start tells each part of the service as it opens it, in the order it opens them, and then that
// it is up: a start that stops part way shows where in the main log.
TEST_F(StoreStart, AStartTellsEachPartAsItOpensItInOrder) {
  // SetUp's start told the same lines, so without this each part would be counted twice.
  lines_.clear();
  StartAs(kUserBo);
  ASSERT_TRUE(Steam_IsInitialised());
  const std::vector<std::string> parts = {"Steam - SteamAPI_InitSafe",
                                          "Steam - Steam_UserStats_Init()",
                                          "Steam - Steam_RemoteStorage_Init()",
                                          "Steam - Steam_Screenshots_Init()",
                                          "Steam - Steam_Friends_Init()",
                                          "Steam - Steam_UGC_Init()",
                                          "g_bSteamInitialised being set to true"};
  // The position only moves forward through the log. If the Friends line came before the
  // Screenshots line, the search for Friends would begin at Screenshots, run to the end of lines_
  // and fail the check below. A part that is missing altogether also fails the parts after it.
  size_t at = 0;
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    EXPECT_EQ(1, CountLogged(part));
    while (at < lines_.size() && lines_[at].find(part) == std::string::npos) ++at;
    EXPECT_LT(at, lines_.size()) << "told out of order";
  }
}

TEST_F(StoreStart, WithoutARootTheServiceIsDownAndSaysWhyOnce) {
  StartWithout();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_TRUE(Logged("ERROR: Failed to load steam_api.dll error"));
  EXPECT_TRUE(Logged("Failed LoadSteamLib() call: Error loading steam_api.dll"));
  EXPECT_TRUE(Logged("SteamInit failed: Error loading steam_api.dll"));
  EXPECT_EQ(-1, CallBuiltin("steam_is_user_logged_on", {}).Real());
  // The failed start is remembered, so this second call only says that the service is already
  // initialised and the failure stays told once.
  Steam_Init();
  EXPECT_TRUE(Logged("Steam already initialised"));
  EXPECT_EQ(1, CountLogged("SteamInit failed"));
}

TEST_F(StoreStart, AnUnreadableRootOrUserLeavesTheServiceDown) {
  // The first root does not exist and the second is a file that SetUp wrote, so neither can be
  // opened as a store folder.
  for (const std::string& root : {StoreRoot("absent"), StoreRoot("app.txt")}) {
    SCOPED_TRACE(root);
    lines_.clear();
    Steam_Shutdown();
    // Needed on each pass: the first root's failure would otherwise stop the second root from
    // being tried at all.
    Store_ForgetFailure();
    g_StoreSettings.root = root;
    g_StoreSettings.user = "";
    Steam_Init();
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_TRUE(Logged("SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)"));
    // Asking again without forgetting the failure must not log it a second time.
    Steam_Init();
    EXPECT_EQ(1, CountLogged("SteamInit failed"));
  }
  Steam_Shutdown();
  Store_ForgetFailure();
  // The root is good again here, so only the user's id can keep the service down.
  g_StoreSettings.root = store_.Path();
  g_StoreSettings.user = "123";  // not a 17-digit id
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
}

// The stand-in is handed the application's id: a start writes nothing beside the program (whose
// folder may be read-only), and the file there, if an older build left one, stays as it was.
TEST_F(StoreStart, ARunningServiceWritesNothingBesideTheProgram) {
  const std::string exe = Platform_GetExePath();
  const std::string folder = exe.substr(0, exe.rfind('/'));
  // Names each entry with its last write time, so a file added, removed or rewritten changes the
  // text even when the set of names stays the same.
  const auto listing = [&] {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const auto written = std::filesystem::last_write_time(entry.path()).time_since_epoch().count();
      names += entry.path().filename().string() + "@" + std::to_string(written) + "\n";
    }
    return names;
  };
  const std::string before = listing();
  // SetUp's start came before the first listing, so the service is stopped and started again to
  // put a whole start between the two listings.
  Steam_Shutdown();
  Store_ForgetFailure();
  Steam_Init();
  EXPECT_EQ(1, CallBuiltin("steam_initialised", {}).Real());
  EXPECT_TRUE(Logged("LoadSteamLib and _steamInit both ok"));
  EXPECT_FALSE(Logged("steamfile:"));
  EXPECT_EQ(kStoreAppId, static_cast<int>(CallBuiltin("steam_get_app_id", {}).Real()));
  EXPECT_EQ(before, listing());
  Steam_Init();
  EXPECT_TRUE(Logged("Steam already initialised"));
}

// A call still unanswered when the service stops is forgotten with it: the next start's answers,
// whose call numbers begin afresh, never reach it.
TEST_F(StoreStart, AStoppedServiceLeavesNoAnswerToTheNextStart) {
  // No step runs between these calls and the shutdown, so both the board's creation and the
  // download that waits for it are still unanswered when the service stops.
  CallBuiltin("steam_create_leaderboard", {"Heists", 2, 1});
  CallBuiltin("steam_download_scores", {"Heists", 1, 2});
  Steam_Shutdown();
  // The service object goes away with the shutdown, so a pointer from Store_Service must be
  // fetched again after each start.
  EXPECT_EQ(nullptr, Store_Service());
  lines_.clear();
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  // The download waiting for its board ends failed, once; nothing else of the first run comes.
  std::vector<std::string> seen;
  // Eight steps, more than the five Await takes by default, leave room for a late answer to show
  // itself. An event without a status would appear here as -12345.
  for (int i = 0; i < 8; ++i)
    for (const StoreEvent& e : Step()) seen.push_back(e.Type() + " " + std::to_string(e.Real("status")));
  EXPECT_EQ((std::vector<std::string>{"leaderboard_download -1.000000"}), seen);
}

// The root from SetUp stays and only the user is blanked. Ada's id ends in 1, Bo's in 2 and Cy's
// in 3, so Ada is signed in.
TEST_F(StoreStart, WithoutAUserTheLowestIdSignsIn) {
  Steam_Shutdown();
  g_StoreSettings.user = "";
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  TestValue id = CallBuiltin("steam_get_user_steam_id", {});
  ASSERT_EQ(KIND_INT64, id.Kind());
  EXPECT_EQ(static_cast<int64_t>(kUserAda), id.v.i64);
}

using StoreStats = StoreStart;

TEST_F(StoreStats, BeforeTheStatisticsArriveChangesAnswerZeroAndNothingIsStored) {
  // Restarted by hand because StartAs runs a step, and that step would bring the statistics in.
  Steam_Shutdown();
  Steam_Init();  // no step yet: the statistics are on their way
  EXPECT_EQ(0, CallBuiltin("steam_stats_ready", {}).Real());
  // A service that is up but still waiting answers 0, where one that is down answers -1.
  EXPECT_EQ(0, CallBuiltin("steam_set_achievement", {"FIRST_BLOOD"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_get_stat_int", {"Kills"}).Real());
  Step();
  EXPECT_TRUE(Logged("Received stats and achievements from Steam"));
  // The refused achievement left no change behind, so the step that brings the statistics in has
  // nothing to store.
  EXPECT_FALSE(Logged("StoreStats called"));
  EXPECT_EQ(1, CallBuiltin("steam_stats_ready", {}).Real());
}

TEST_F(StoreStats, ChangesOfOneStepAreStoredOnceAtTheNextUpdateAndSurviveARestart) {
  EXPECT_EQ(1, CallBuiltin("steam_set_stat_int", {"Kills", 3}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_set_stat_float", {"Distance", 2.5}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_set_achievement", {"FIRST_BLOOD"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_set_achievement", {"NO_SUCH"}).Real());
  // Read back before any step: a change shows at once, and storing it comes later.
  EXPECT_EQ(2.5, CallBuiltin("steam_get_stat_float", {"Distance"}).Real());
  EXPECT_EQ(0, CountLogged("StoreStats called"));
  Step();
  // Three accepted changes make one store, and the refused NO_SUCH neither adds one nor holds it
  // up.
  EXPECT_EQ(1, CountLogged("StoreStats called"));
  Step();
  Step();
  // A store that succeeds settles the changes, so further steps without new ones send nothing.
  EXPECT_EQ(1, CountLogged("StoreStats called"));
  EXPECT_TRUE(Logged("StoreStats - success"));
  // The restart reads the same folder again, so the values below can only come from what was
  // stored.
  StartAs(kUserAda);
  EXPECT_EQ(3, CallBuiltin("steam_get_stat_int", {"Kills"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_get_achievement", {"FIRST_BLOOD"}).Real());
  EXPECT_EQ(0, CallBuiltin("steam_get_achievement", {"LIBERATOR"}).Real());
}

// Clearing an achievement takes it back, is stored at the next update like any change and
// survives a restart; an achievement the game does not list is refused and stores nothing; the
// other achievement stays as it was.
TEST_F(StoreStats, AClearedAchievementIsStoredAndStaysClearedAfterARestart) {
  EXPECT_EQ(1, CallBuiltin("steam_set_achievement", {"FIRST_BLOOD"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_set_achievement", {"LIBERATOR"}).Real());
  Step();
  ASSERT_EQ(1, CountLogged("StoreStats called"));
  EXPECT_EQ(0, CallBuiltin("steam_clear_achievement", {"NO_SUCH"}).Real());
  Step();
  EXPECT_EQ(1, CountLogged("StoreStats called")) << "a refused clear changes nothing";
  EXPECT_EQ(1, CallBuiltin("steam_clear_achievement", {"FIRST_BLOOD"}).Real());
  // The clear shows at once, before the step that stores it.
  EXPECT_EQ(0, CallBuiltin("steam_get_achievement", {"FIRST_BLOOD"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_get_achievement", {"LIBERATOR"}).Real());
  Step();
  // Counted from the start of the test: one store for the two achievements set, one for the clear.
  EXPECT_EQ(2, CountLogged("StoreStats called"));
  StartAs(kUserAda);
  EXPECT_EQ(0, CallBuiltin("steam_get_achievement", {"FIRST_BLOOD"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_get_achievement", {"LIBERATOR"}).Real());
}

TEST_F(StoreStats, ARefusedStoreIsTriedAgainEveryStepUntilItIsTaken) {
  store::Knobs knobs;
  // Steps one and two are refused, step three is taken and steps four and five have nothing left
  // to send, which makes three calls in all.
  knobs.refusedStores = 2;
  Store_Service()->SetKnobs(knobs);
  CallBuiltin("steam_set_stat_int", {"Kills", 1});
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(3, CountLogged("StoreStats called"));
}

TEST_F(StoreStats, ARefusedChangeLeavesNothingToStore) {
  // app.txt declares Distance as a float, so the integer setter answers 0 and no store follows.
  EXPECT_EQ(0, CallBuiltin("steam_set_stat_int", {"Distance", 1}).Real());  // a float statistic
  Step();
  EXPECT_EQ(0, CountLogged("StoreStats called"));
}

TEST_F(StoreStats, ResetsGiveNoResultAndAreStored) {
  CallBuiltin("steam_set_stat_int", {"Kills", 4});
  CallBuiltin("steam_set_achievement", {"LIBERATOR"});
  Step();
  EXPECT_TRUE(CallBuiltin("steam_reset_all_stats", {}).IsUndefined());
  // The first reset zeroes the statistics but leaves the achievements; the second one, below,
  // takes those too.
  EXPECT_EQ(0, CallBuiltin("steam_get_stat_int", {"Kills"}).Real());
  EXPECT_EQ(1, CallBuiltin("steam_get_achievement", {"LIBERATOR"}).Real());
  EXPECT_TRUE(CallBuiltin("steam_reset_all_stats_achievements", {}).IsUndefined());
  EXPECT_EQ(0, CallBuiltin("steam_get_achievement", {"LIBERATOR"}).Real());
  Step();
  // One store for the values set at the top and one for both resets, which fall between the same
  // two steps.
  EXPECT_EQ(2, CountLogged("StoreStats called"));
}

TEST_F(StoreStats, AnAverageRateIsCountOverTime) {
  // 30 counted over 60 units of time gives 30 / 60 = 0.5. The result is compared as a float, with
  // a float's tolerance.
  EXPECT_EQ(1, CallBuiltin("steam_set_stat_avg_rate", {"Pace", 30, 60}).Real());
  EXPECT_FLOAT_EQ(0.5f, static_cast<float>(CallBuiltin("steam_get_stat_avg_rate", {"Pace"}).Real()));
}

TEST_F(StoreStats, AFailedRequestForTheStatisticsLeavesThemUnready) {
  Steam_Shutdown();
  lines_.clear();
  // The request made at start is answered with a failure.
  store::Knobs knobs;
  knobs.fault = store::Fault::Fail;
  knobs.faultCount = 1;
  // The statistics are requested inside Steam_Init, and there is no service to call SetKnobs on
  // before that, so the fault has to be laid down ahead of the start.
  Store_SetStartKnobs(knobs);
  Steam_Init();
  // A fault count of 1 spoils only the first answer, so the second step shows that the request is
  // not simply made again.
  Step();
  Step();
  EXPECT_FALSE(Logged("Received stats and achievements from Steam"));
  EXPECT_EQ(0, CallBuiltin("steam_stats_ready", {}).Real());
  // A failed request looks to a script like one still on its way: changes answer 0.
  EXPECT_EQ(0, CallBuiltin("steam_set_stat_int", {"Kills", 1}).Real());
}

}  // namespace
