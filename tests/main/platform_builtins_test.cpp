/*
 * Checks the platform builtins by calling them by name, as a script would, and comparing the
 * answer, the run error and the log lines with what is expected. Most tests share one fixture,
 * which registers the platform groups, installs an opener that just records addresses, and puts
 * back the global display, GUI and drawing state afterwards. Input and pause checks depend on
 * order: an event is reported first, a step call follows, and then the queries are made. A few
 * tests call the address and locale text helpers directly and need no fixture.
 */
#include <gtest/gtest.h>

#include "io/async_event.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/run_error.h"
#include "graphics/builtins_3d.h"
#include "graphics/display_device.h"
#include "graphics/gui_space.h"
#include "graphics/window.h"
#include "graphics/room_draw.h"
#include "input/input_state.h"
#include "input/virtual_buttons.h"
#include "main/command_line.h"
#include "main/os_services.h"
#include "main/platform_group.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "support/map_text.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "variable/constants.h"

namespace {

std::vector<std::string> g_Opened;

bool RecordingOpener(const std::string& address, const std::string&) {
  g_Opened.push_back(address);
  return true;
}
bool FailingOpener(const std::string&, const std::string&) { return false; }

void RegisterPlatformGroups() {
  InitLumoFunctions();
  InitPushFunctions();
  InitWin8Functions();
}

// Gives each test a fresh PlatformState, an empty list of opened addresses and captured run
// errors, and undoes changes to the GUI, the room drawing and the back buffer size. Globals not
// saved here, such as g_GameData.configName and g_Adapters, have to be restored by the test that
// changes them.
class PlatformBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureRegistered("url_open", RegisterPlatformGroups);
    g_Opened.clear();
    OpenURL_SetOpener(RecordingOpener);
    g_Platform = PlatformState{};
    savedGui_ = g_GUI;
    savedDraw_ = g_RoomDraw;
    savedWidth_ = g_Display.backBufferWidth;
    savedHeight_ = g_Display.backBufferHeight;
  }
  void TearDown() override {
    OpenURL_SetOpener(nullptr);
    g_GUI = savedGui_;
    g_RoomDraw = savedDraw_;
    g_Display.backBufferWidth = savedWidth_;
    g_Display.backBufferHeight = savedHeight_;
    // LauncherQueuesAGameChange leaves a change queued; emptying it keeps that change from
    // reaching whatever runs next.
    g_QueuedGameChange = QueuedGameChange{};
    IoFixture::TearDown();
  }
  static double R(const char* name, std::vector<TestValue> args = {}) { return CallBuiltin(name, args).Real(); }

  RunErrorCapture errors_;
  GUISettings savedGui_;
  RoomDrawState savedDraw_;
  int savedWidth_ = 0, savedHeight_ = 0;
};

TEST(OpenUrlText, SlashesAreNormalisedButTheSchemesStay) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://example.org//a\\b//c", "http://example.org/a/b/c"},
      {"https:\\\\example.org\\x", "https://example.org/x"},
      {"//host/x", "/host/x"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"http://a///b", "http://a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, OpenURL_Normalise(c.in)) << c.in;
}

TEST(OpenUrlText, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    const char* address;
    bool allowed;
  } cases[] = {
      {"http://example.org", true},  {"HTTPS://example.org", true},  {"mailto:a@b.c", true},
      {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"ftp://example.org", false},
      {"-e http://x", false},        {"/usr/bin/xterm", false},      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.allowed, OpenURL_SchemeAllowed(c.address)) << c.address;
}

// Each query of the system and the device answers what its service or the platform state says,
// under each of its names; the state is set to figures of its own first.
TEST_F(PlatformBuiltins, EachQueryAnswersWhatItsServiceSays) {
  // Quarters and halves are exact in a float, so the answers can be compared for equality with
  // double literals; a figure such as 0.1 would differ after widening.
  g_Platform.tiltX = 0.25f;
  g_Platform.tiltY = -0.5f;
  g_Platform.tiltZ = 0.75f;
  g_Platform.keypadOpen = true;
  g_Platform.paused = true;
  const std::string savedConfig = g_GameData.configName;
  g_GameData.configName = "Beta";
  const struct {
    const char* name;
    double answer;
  } numbers[] = {{"Lumo_GetPlatform", OS_GetType()},
                 {"code_is_compiled", 1},
                 {"display_get_dpi_x", Display_GetDpiX()},
                 {"display_get_dpi_y", Display_GetDpiY()},
                 {"os_is_network_connected", OS_IsNetworkConnected() ? 1.0 : 0.0},
                 {"Lumo_GetTiltX", 0.25},
                 {"device_get_tilt_x", 0.25},
                 {"Lumo_GetTiltY", -0.5},
                 {"device_get_tilt_y", -0.5},
                 {"Lumo_GetTiltZ", 0.75},
                 {"device_get_tilt_z", 0.75},
                 {"Lumo_IsKeypadOpen", 1},
                 {"device_is_keypad_open", 1},
                 {"Lumo_OSPauseEvent", 1},
                 {"os_is_paused", 1},
                 {"window_has_focus", Window_HasFocus() ? 1.0 : 0.0}};
  for (const auto& row : numbers) EXPECT_EQ(row.answer, R(row.name)) << row.name;
  const struct {
    const char* name;
    std::string answer;
  } texts[] = {{"Lumo_GetConfig", "Beta"},
               {"os_get_config", "Beta"},
               {"os_get_language", OS_GetLanguage()},
               {"os_get_region", OS_GetRegion()},
               {"facebook_status", "IDLE"}};
  for (const auto& row : texts) EXPECT_EQ(row.answer, CallBuiltin(row.name, {}).Text()) << row.name;
  g_GameData.configName = savedConfig;
}

// The three calls differ in their extra arguments, yet the recorded list holds just the addresses
// in call order. The first also shows that normalising comes before the hand-over: its doubled
// slash and its backslash are gone.
TEST_F(PlatformBuiltins, UrlOpenHandsTheAddressToTheOpener) {
  EXPECT_EQ(0, R("url_open", {"https://example.org//news\\today"}));
  EXPECT_EQ(0, R("url_open_ext", {"http://example.org", "_blank"}));
  EXPECT_EQ(0, R("url_open_full", {"mailto:crew@example.org", "_self", "width=10"}));
  EXPECT_EQ(
      (std::vector<std::string>{"https://example.org/news/today", "http://example.org", "mailto:crew@example.org"}),
      g_Opened);
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
}

// There are two kinds of refusal with different results. A scheme outside the allowed set answers
// 1, as a failed launch does; a file address, in either letter case, and a text that names no
// existing file answer 0, each with a message of its own.
TEST_F(PlatformBuiltins, UrlOpenRefusesWhatIsNotAnAddressItMayOpen) {
  struct Case {
    const char* address;
    double result;
    const char* error;
  } cases[] = {
      {"javascript:alert(1)", 1, "Could not launch openUrl"},
      {"ftp://example.org/file", 1, "Could not launch openUrl"},
      {"FILE:///etc/passwd", 0, "file URI protocol not support."},
      {"file:/x", 0, "file URI protocol not support."},
      {"no_such_file.txt", 0,
       "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file."},
  };
  for (const Case& c : cases) {
    errors_.Clear();
    EXPECT_EQ(c.result, R("url_open", {c.address})) << c.address;
    EXPECT_EQ(c.error, errors_.Last()) << c.address;
  }
  EXPECT_TRUE(g_Opened.empty());
  EXPECT_TRUE(Logged("OpenURL: only http, https and mailto addresses are opened."));
}

// The text looks like no_such_file.txt in the test above, but this file exists in the bundle, so
// the call gets past the missing-protocol message and ends as a failed launch with result 1. The
// file has to be created before the call for that reason.
TEST_F(PlatformBuiltins, UrlOpenOfABundledFileIsNotHandedOver) {
  // A local file would be run or shown by whatever the desktop picks for it.
  std::FILE* f = std::fopen(Bundle("readme.txt").c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fputs("hello", f);
  std::fclose(f);
  EXPECT_EQ(1, R("url_open", {"readme.txt"}));
  EXPECT_EQ("Could not launch openUrl", errors_.Last());
  EXPECT_TRUE(g_Opened.empty());
}

// An allowed address whose opener returns false gives the same result and message as a refused
// scheme, so a script cannot tell the two apart.
TEST_F(PlatformBuiltins, UrlOpenReportsAnOpenerThatCannotStart) {
  OpenURL_SetOpener(FailingOpener);
  EXPECT_EQ(1, R("url_open", {"https://example.org"}));
  EXPECT_EQ("Could not launch openUrl", errors_.Last());
}

// A number in place of the address is rejected before anything is opened, with 0 and not the 1 of
// a failed launch.
TEST_F(PlatformBuiltins, UrlOpenChecksItsArgument) {
  EXPECT_EQ(0, R("url_open", {5.0}));
  EXPECT_EQ("Illegal argument type", errors_.Last());
  EXPECT_TRUE(g_Opened.empty());
}

// Language and region are worked out separately: xx_YY.UTF-8 has no known language but keeps its
// region, and zh_Hant_TW keeps zh but gets no region. Encoding and modifier are dropped, nb is
// reported as no, and letter case is put right, so EN_gb gives en and GB. An unknown language
// reads as two dashes, a missing region as an empty text.
TEST(OsLocale, LanguageAndRegionComeFromTheLocaleName) {
  struct Case {
    const char* locale;
    const char* language;
    const char* region;
  } cases[] = {
      {"da_DK.UTF-8", "da", "DK"},
      {"en_US", "en", "US"},
      {"de_AT.ISO-8859-1@euro", "de", "AT"},
      {"nb_NO.UTF-8", "no", "NO"},
      {"C", "--", ""},
      {"POSIX", "--", ""},
      {"", "--", ""},
      {"xx_YY.UTF-8", "--", "YY"},
      {"fil_PH", "fil", "PH"},
      {"zh_Hant_TW", "zh", ""},
      {"EN_gb", "en", "GB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.language, OS_LanguageOfLocale(c.locale)) << c.locale;
    EXPECT_EQ(c.region, OS_RegionOfLocale(c.locale)) << c.locale;
  }
}

// The system's information map names every display adapter by its number: its two names, the
// driver versions and the device identity the drawing layer cannot tell, each key once.
TEST_F(PlatformBuiltins, TheInformationMapNamesEveryAdapterByItsNumber) {
  const std::vector<AdapterRecord> saved = g_Adapters;
  g_Adapters.assign(2, AdapterRecord{});
  g_Adapters[0].description = "First Card";
  g_Adapters[0].deviceName = "\\\\.\\DISPLAY1";
  g_Adapters[1].description = "Second Card";
  g_Adapters[1].deviceName = "\\\\.\\DISPLAY2";
  const int id = static_cast<int>(CallBuiltin("os_get_info", {}).Real());
  // The list is restored as soon as the map is built and before the first assertion, so a failure
  // below cannot leave the two made-up adapters in the global.
  g_Adapters = saved;
  CDS_KeyMap* map = DS_Map_Get(id);
  ASSERT_NE(nullptr, map);
  // Two adapters with five fields each make 10. The exact count also catches extra keys, which the
  // lookups below would not notice.
  EXPECT_EQ(10, map->GetSize());
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    // Builds the full key, for example video_adapter_1_device_name for n = 1. A key that is absent
    // reads as none in the checks below, which matches no expected value.
    auto key = [n](const char* field) { return "video_adapter_" + std::to_string(n) + "_" + field; };
    EXPECT_EQ(n == 0 ? "First Card" : "Second Card", MapText(map, key("name").c_str()).value_or("none"));
    EXPECT_EQ(n == 0 ? "\\\\.\\DISPLAY1" : "\\\\.\\DISPLAY2", MapText(map, key("device_name").c_str()).value_or("none"));
    EXPECT_EQ("0", MapText(map, key("driver_version_high").c_str()).value_or("none"));
    EXPECT_EQ("0", MapText(map, key("driver_version_low").c_str()).value_or("none"));
    EXPECT_EQ("{00000000-0000-0000-0000-000000000000}", MapText(map, key("device_identifier").c_str()).value_or("none"));
  }
  DS_Map_Destroy(id);
}

TEST_F(PlatformBuiltins, SystemQueriesAnswerForThisSystem) {
  EXPECT_EQ(6.0, R("Lumo_GetPlatform"));
  EXPECT_EQ(1, R("code_is_compiled"));
  EXPECT_EQ(-1, R("Lumo_GetDevice"));
  // Without a display the screen's resolution is the usual 96 dots per inch.
  EXPECT_EQ(96, R("display_get_dpi_x"));
  EXPECT_EQ(96, R("display_get_dpi_y"));
  const double version = OS_GetVersion();
  // 65536 is 1 shifted left by 16: the major version sits above the low 16 bits, so major version
  // 1 alone already reaches it.
  EXPECT_GE(version, 65536) << "a kernel of major version 1 or later";
  const double first = R("get_timer");
  // Two readings may fall on the same tick, so equal is accepted and only going backwards fails.
  EXPECT_GE(R("get_timer"), first);
  EXPECT_EQ("localhost", CallBuiltin("url_get_domain", {"x"}).Text());
}

TEST_F(PlatformBuiltins, PlatformConstantsHaveTheirValues) {
  const std::map<std::string, double> expected = {
      {"os_unknown", -1},
      {"os_windows", 0},
      {"os_linux", 6},
      {"os_amazon", 19},
      {"os_llvm_winphone", 65543},
      {"device_emulator", 256},
      {"browser_ie_mobile", 10},
      {"achievement_challenge_launched", 1011},
      {"asset_timeline", 8},
      {"ds_type_priority", 6},
      {"fb_login_forcing_safari", 5},
  };
  // The constants may already be set up when this test starts. The table is built only if self
  // cannot be found, and freed at the end under the same condition, so a table that was there
  // before stays.
  const bool hadTable = Code_Constant_Find("self") != nullptr;
  if (!hadTable) Code_Constant_Init();
  for (const auto& [name, value] : expected) {
    const ScriptValue* v = Code_Constant_Find(name.c_str());
    ASSERT_NE(nullptr, v) << name;
    EXPECT_EQ(value, v->real) << name;
  }
  if (!hadTable) Code_Constant_Free();
}

// The answers run 0, then 1 after the request and one step call, then 0 after the next step call,
// and still 0 after a third. A script that does not ask during that one step misses the pause.
TEST_F(PlatformBuiltins, PauseLastsExactlyOneStepAfterARequest) {
  EXPECT_EQ(0, R("os_is_paused"));
  Pause_RequestEvent();
  Pause_StepEvent();
  EXPECT_EQ(1, R("os_is_paused"));
  EXPECT_TRUE(Logged("Pause event has been registered for this frame"));
  Pause_StepEvent();
  EXPECT_EQ(0, R("os_is_paused"));
  EXPECT_TRUE(Logged("Pause event has been unregistered"));
  Pause_StepEvent();
  EXPECT_EQ(0, R("os_is_paused"));
}

// The count is drained in one go: 2 waiting deactivations become 0 and one paused step, not two.
// The second update finds nothing waiting, so the pause ends.
TEST_F(PlatformBuiltins, TheWindowsDeactivationsBecomeOnePause) {
  const int saved = g_MainWindow.pauseRequests;
  g_MainWindow.pauseRequests = 2;  // two deactivations while the window pumped
  Lumo_StepUpdate();
  EXPECT_EQ(0, g_MainWindow.pauseRequests);
  EXPECT_EQ(1, R("os_is_paused"));
  Lumo_StepUpdate();
  EXPECT_EQ(0, R("os_is_paused"));
  g_MainWindow.pauseRequests = saved;
}

TEST_F(PlatformBuiltins, VirtualKeysAreHandedOutFromOne) {
  VirtualButtons_Create();
  VirtualButtons_Reset();
  EXPECT_EQ(1, R("virtual_key_add", {10, 20, 30, 40, 65}));
  // Handle 1 is slot 0, as handles are one higher than the table index. The slot stores edges and
  // not sizes: x 10 plus width 30 gives right 40, and y 20 plus height 40 gives bottom 60.
  const VirtualButton* b = VirtualButtons_Get(0);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(VIRTUAL_BUTTON_IN_USE, b->flags);
  EXPECT_EQ(40, b->right);
  EXPECT_EQ(60, b->bottom);
  EXPECT_EQ(65, b->key);
  EXPECT_EQ(2, R("virtual_key_add", {0, 0, 1, 1, 66}));

  CallBuiltin("virtual_key_show", {1});
  EXPECT_EQ(VIRTUAL_BUTTON_IN_USE | VIRTUAL_BUTTON_VISIBLE, b->flags);
  CallBuiltin("virtual_key_hide", {1});
  EXPECT_EQ(VIRTUAL_BUTTON_IN_USE, b->flags);
  EXPECT_TRUE(errors_.Empty());

  // These are the two numbers just outside the range, one below the first handle and one above the
  // last.
  for (int handle : {0, VirtualButtons_Count() + 1}) {
    errors_.Clear();
    CallBuiltin("virtual_key_show", {handle});
    EXPECT_EQ("Illegal virtual key handle", errors_.Last()) << handle;
  }
  EXPECT_EQ(VIRTUAL_BUTTON_IN_USE, b->flags);

  CallBuiltin("virtual_key_delete", {1});
  EXPECT_EQ(0, b->flags);
  // A full table gives no handle at all.
  VirtualButtons_Reset();
  // Every slot is taken here, so the next call has none left and answers undefined, not a number
  // that could be mistaken for a handle.
  for (int i = 0; i < VirtualButtons_Count(); ++i) R("virtual_key_add", {0, 0, 1, 1, 1});
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltin("virtual_key_add", {0, 0, 1, 1, 1}).v.Kind());
  VirtualButtons_Reset();
}

// The highest advertising slot accepted is 4, while 5 and -1 are refused; in ads_move the 7 is the
// one figure outside that range. Argument kinds and counts are checked too, and an empty error
// text stands for a call that passed its checks.
TEST_F(PlatformBuiltins, StoreServicesCheckTheirArgumentsAndDoNothing) {
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    const char* error;  // "" none
  } cases[] = {
      {"achievement_post", {"medal", 1.0}, ""},
      {"achievement_post", {5.0, 1.0}, "Illegal argument type"},
      {"achievement_post_score", {"board", "x"}, "Illegal argument type"},
      {"achievement_increment", {"medal"}, "Illegal argument count"},
      {"ads_disable", {5.0}, "Illegal advertising slot number"},
      {"ads_disable", {4.0}, ""},
      {"ads_disable", {-1.0}, "Illegal advertising slot number"},
      {"ads_move", {1.0, 2.0, 7.0}, "Illegal advertising slot number"},
      {"cloud_string_save", {"text"}, "Illegal argument count"},
  };
  for (const Case& c : cases) {
    errors_.Clear();
    CallBuiltin(c.name, c.args);
    EXPECT_EQ(c.error, errors_.Last()) << c.name;
  }
  EXPECT_EQ(0, R("achievement_available"));
  EXPECT_EQ(0, R("ads_get_display_width", {0.0}));
  EXPECT_EQ("IDLE", CallBuiltin("facebook_status", {}).Text());
  EXPECT_EQ("", CallBuiltin("facebook_user_id", {}).Text());
  EXPECT_EQ("", CallBuiltin("openfeint_accept_challenge", {}).Text());
}

// What follows the event name must come in pairs of a text and a number. Emptying the last text
// first lets the good call prove that it wrote nothing; then a text in place of 3.0 spoils the
// pair and the message appears.
TEST_F(PlatformBuiltins, MalformedAnalyticsPairsAreShown) {
  RunError_SetLastText("");
  CallBuiltin("analytics_event_ext", {"start", "level", 3.0});
  EXPECT_STREQ("", RunError_LastText());
  CallBuiltin("analytics_event_ext", {"start", "level", "three"});
  EXPECT_STREQ("malformed analytics parameter must be string, number pair", RunError_LastText());
}

TEST_F(PlatformBuiltins, CloudFileSaveNeedsAnExistingFile) {
  EXPECT_EQ(0, R("cloud_file_save", {"missing.sav", "description"}));
  EXPECT_TRUE(Logged("ERROR!!! :: Failed to open file: missing.sav"));
}

// Each cloud request a script makes is answered with the number the next asynchronous request takes.
TEST_F(PlatformBuiltins, EveryCloudRequestAnswersTheNextRequestNumber) {
  // cloud_file_save answers 0 for a file it cannot open, so the save file has to exist before a
  // request number can be expected.
  ASSERT_TRUE(WriteTestFile(Save("slot.sav"), "save"));
  for (const auto& [name, args] : std::vector<std::pair<const char*, std::vector<TestValue>>>{
           {"cloud_file_save", {"slot.sav", "description"}},
           {"cloud_string_save", {"text", "description"}},
           {"cloud_synchronise", {}}}) {
    const TestValue id = CallBuiltin(name, args);
    ASSERT_EQ(KIND_REAL, id.Kind()) << name;
    // The next request takes that number; the next cloud call answers the one after.
    EXPECT_EQ(id.Real(), Async_TakeRequestId()) << name;
  }
}

// Services this system has none of answer as an absent service does: 0, -1 or an empty text,
// each row of its own kind.
TEST_F(PlatformBuiltins, AbsentServicesAnswerNoneOfTheirKind) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
    double answer;
  } numbers[] = {{"ads_interstitial_available", {}, 0},
                 {"ads_interstitial_display", {}, 0},
                 {"ads_engagement_available", {0}, 0},
                 {"ads_engagement_active", {0}, 0},
                 {"facebook_init", {}, 0},
                 {"facebook_login", {"a", 0}, 0},
                 {"facebook_logout", {}, 0},
                 {"facebook_check_permission", {"p"}, 0},
                 {"achievement_login_status", {}, 0},
                 {"extension_stubfunc_real", {}, 0},
                 {"Lumo_GetDevice", {}, -1}};
  for (const auto& n : numbers) {
    const TestValue v = CallBuiltin(n.name, n.args);
    ASSERT_EQ(KIND_REAL, v.Kind()) << n.name;
    EXPECT_EQ(n.answer, v.Real()) << n.name;
  }
  for (const char* name : {"facebook_user_id", "facebook_accesstoken", "extension_stubfunc_string",
                           "openfeint_accept_challenge"}) {
    const TestValue v = CallBuiltin(name, {});
    ASSERT_EQ(KIND_STRING, v.Kind()) << name;
    EXPECT_EQ("", v.Text()) << name;
  }
  EXPECT_EQ("IDLE", CallBuiltin("facebook_status", {}).Text());
}

// The tiles and the sharing call write a line and answer 0, while the push query and the console
// names answer -1, the latter without a line. The captured lines are cleared between groups of
// calls, since an earlier line would otherwise satisfy a later check.
TEST_F(PlatformBuiltins, OtherPlatformsServicesSayTheyAreMissing) {
  const std::string tile = "Windows Phone functionality not supported on this platform\n";
  EXPECT_EQ(0, R("winphone_tile_title", {3.0}));
  EXPECT_TRUE(Logged("incorrect arguments to winphone_tile_title( title )"));
  lines_.clear();
  EXPECT_EQ(0, R("winphone_tile_back_image", {"a.png"}));
  EXPECT_TRUE(Logged(tile));

  std::vector<TestValue> nine(9, TestValue("a.png"));
  lines_.clear();
  EXPECT_EQ(0, R("winphone_tile_cycle_images", nine));
  EXPECT_TRUE(Logged(tile));
  EXPECT_TRUE(errors_.Empty());
  nine.push_back("b.png");
  EXPECT_EQ(0, R("winphone_tile_cycle_images", nine));
  EXPECT_TRUE(Logged("incorrect arguments to winphone_tile_cycle_images("));
  EXPECT_EQ("Illegal argument count", errors_.Last());

  EXPECT_EQ(-1, R("push_get_first_local_notification", {"anything"}));
  lines_.clear();
  EXPECT_EQ(0, R("win8_share_text", {"a", "b", "c"}));
  EXPECT_TRUE(Logged("Windows8 functionality not supported"));
  lines_.clear();
  EXPECT_EQ(-1, R("xboxone_get_user_count"));
  EXPECT_EQ(-1, R("psn_tick"));
  EXPECT_TRUE(lines_.empty());
}

// Mouse positions scale by GUI size over back buffer size: 641 × 640 / 1280 is 320.5 and 101 × 360
// / 720 is 50.5, answered as 320 and 50. The odd positions are chosen so that rounding the half up
// would show. The raw position stays at 641.
TEST_F(PlatformBuiltins, GuiSizeScalesTheMouseIntoGuiUnits) {
  g_Display.backBufferWidth = 1280;
  g_Display.backBufferHeight = 720;
  g_GUI = GUISettings{};
  g_Input.mouse[0].x = 641;
  g_Input.mouse[0].y = 101;
  EXPECT_EQ(1280, R("display_get_gui_width"));
  EXPECT_EQ(641, R("device_mouse_x_to_gui", {0}));
  EXPECT_EQ(0, R("display_set_gui_size", {640, 360}));
  EXPECT_EQ(640, R("display_get_gui_width"));
  EXPECT_EQ(360, R("display_get_gui_height"));
  EXPECT_EQ(320, R("device_mouse_x_to_gui", {0}));
  EXPECT_EQ(50, R("device_mouse_y_to_gui", {0}));
  EXPECT_EQ(641, R("device_mouse_raw_x", {0}));
  // Device 10 is out of range, and the two queries answer that differently: the raw one with 0,
  // the GUI one with undefined.
  EXPECT_EQ(0, R("device_mouse_raw_x", {10}));
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltin("device_mouse_x_to_gui", {10}).v.Kind());

  // Maximising takes the place of the fixed size: the width goes back from 640 to the 1280 of the
  // back buffer. With two arguments just the scales are given, and the horizontal offset then
  // holds 2147483648.
  CallBuiltin("display_set_gui_maximise", {2.0, 3.0});
  EXPECT_TRUE(g_GUI.maximised);
  EXPECT_EQ(2.0f, g_GUI.maxScaleX);
  EXPECT_EQ(3.0f, g_GUI.maxScaleY);
  EXPECT_EQ(2147483648.0, g_GUI.maxOffsetX);
  EXPECT_EQ(1280, R("display_get_gui_width"));
  EXPECT_EQ(720, R("display_get_gui_height"));
}

// The switches take fractions: 0.6 counts as on and 0.4 as off, so a mere test for non-zero would
// fail on the draw switch.
TEST_F(PlatformBuiltins, ApplicationSurfaceFollowsTheLastSwitch) {
  CallBuiltin("application_surface_enable", {0.0});
  EXPECT_EQ(0, R("application_surface_is_enabled"));
  CallBuiltin("application_surface_enable", {0.6});
  EXPECT_EQ(1, R("application_surface_is_enabled"));
  CallBuiltin("application_surface_draw_enable", {0.4});
  EXPECT_FALSE(g_RoomDraw.appSurfaceDrawEnabled);
  CallBuiltin("qsl_release_mode", {1.0});
  EXPECT_TRUE(g_Platform.releaseMode);
  CallBuiltin("qsl_release_mode", {0.0});
  EXPECT_FALSE(g_Platform.releaseMode);
}

// The format holds a position and nothing else, so vertex_normal does not fit it. In release mode
// the call passes without a message; once the mode ends, the same call raises the error, and the
// exact list proves that the two calls gave one message between them.
TEST_F(PlatformBuiltins, ReleaseModeSwapsTheVertexWritersAndItsEndRestoresTheirChecks) {
  EnsureRegistered("vertex_begin", InitVertexBufferFunctions);
  EnsureRegistered("vertex_format_begin", InitVertexFormatFunctions);
  RunErrorCapture errors;
  CallBuiltin("vertex_format_begin", {});
  CallBuiltin("vertex_format_add_position", {});
  const double format = CallBuiltin("vertex_format_end", {}).Real();
  const double buffer = CallBuiltin("vertex_create_buffer", {}).Real();
  CallBuiltin("vertex_begin", {buffer, format});
  CallBuiltin("qsl_release_mode", {1.0});
  CallBuiltin("vertex_normal", {buffer, 1, 2, 3});  // not in the format: the fast writer does not look
  EXPECT_TRUE(errors.Empty());
  CallBuiltin("qsl_release_mode", {0.0});
  CallBuiltin("vertex_normal", {buffer, 1, 2, 3});
  EXPECT_EQ(errors.Messages(),
            std::vector<std::string>{"VERTEX BUILDER: Vertex format does not contain selected type.\n\n"});
  CallBuiltin("vertex_delete_buffer", {buffer});
  CallBuiltin("vertex_format_delete", {format});
}

// The call queues the change in g_QueuedGameChange: a game path inside the bundle, a save folder
// inside the save area, and the present game as the one to return to. An empty file serves as the
// target.
TEST_F(PlatformBuiltins, LauncherQueuesAGameChange) {
  EXPECT_EQ(0, R("lmg_player_restarted"));
  EXPECT_EQ("", CallBuiltin("lmg_player_launch_args", {}).Text());
  std::FILE* f = std::fopen(Bundle("other.win").c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  const std::string current = g_Runner.gamePath;
  CallBuiltin("lmg_player_run", {"other.win", "other_saves", 0.0, 0.0});
  EXPECT_NE(std::string::npos, g_QueuedGameChange.gamePath.find(bundle_)) << g_QueuedGameChange.gamePath;
  EXPECT_NE(std::string::npos, g_QueuedGameChange.gamePath.find("other.win"));
  EXPECT_NE(std::string::npos, g_QueuedGameChange.saveFolder.find(save_)) << g_QueuedGameChange.saveFolder;
  EXPECT_EQ(current, g_QueuedGameChange.returnGame);
}

TEST(BuiltinRegistry, EveryPlatformNameIsRegisteredOnce) {
  EnsureRegistered("url_open", RegisterPlatformGroups);
  // Names are tallied over the whole table, so a second registration shows as 2. A name that was
  // not entered shows as 0, because looking it up in the map adds it with that count.
  std::map<std::string, int> seen;
  for (int i = 0; i < BuiltinTable_Count(); ++i) ++seen[BuiltinTable_Entry(i)->name];
  for (const char* name : {"url_open", "os_get_language", "display_get_gui_width", "device_mouse_x", "get_timer",
                           "window_has_focus", "base64_encode", "winphone_tile_title", "video_open",
                           "push_local_notification", "win8_share_text", "application_surface_enable"}) {
    EXPECT_EQ(1, seen[name]) << name;
  }
}

// The device mouse checks by button: 1 to 3 that button, -1 any of them, 0 none of them; on the
// device asked about only. The left button goes down on device 0 and is let go the step after.
TEST_F(PlatformBuiltins, TheDeviceMouseChecksTakeAnyNoneOrOneButtonOfTheDeviceAsked) {
  // Starts with no buttons held. The press is reported between two step starts and checked after
  // the second; the releases and presses further down follow the same order, each with a step
  // start before its checks.
  Input_Clear();
  Input_StartStep();
  Input_OnMouseDown(1, 5, 5);
  Input_StartStep();
  struct Row {
    int device, button;
    bool down, pressed;
  };
  // On device 0 the left button alone is down, so 1 and -1 hold while 2, 3 and 0 do not. Device 1
  // has nothing down, so there 0 holds and the others fail: a press on one device does not count
  // for another.
  const Row held[] = {{0, 1, true, true},   {0, 2, false, false}, {0, 3, false, false}, {0, -1, true, true},
                      {0, 0, false, false}, {1, 1, false, false}, {1, -1, false, false}, {1, 0, true, true}};
  for (const Row& r : held) {
    SCOPED_TRACE(r.device * 10 + r.button);
    EXPECT_EQ(r.down ? 1.0 : 0.0, CallBuiltin("device_mouse_check_button", {r.device, r.button}).Real());
    EXPECT_EQ(r.pressed ? 1.0 : 0.0, CallBuiltin("device_mouse_check_button_pressed", {r.device, r.button}).Real());
    // Nothing was let go: only "none of them" holds.
    EXPECT_EQ(r.button == 0 ? 1.0 : 0.0, CallBuiltin("device_mouse_check_button_released", {r.device, r.button}).Real());
  }
  Input_OnMouseUp(1, 5, 5);
  // In the step after the release the left button answers 0 for held and 1 for released. Button 0
  // is judged by each check on its own: nothing is held, so the first gives 1, but a button was
  // let go, so the released check gives 0.
  Input_StartStep();
  EXPECT_EQ(0.0, CallBuiltin("device_mouse_check_button", {0, 1}).Real());
  EXPECT_EQ(1.0, CallBuiltin("device_mouse_check_button", {0, 0}).Real());
  EXPECT_EQ(1.0, CallBuiltin("device_mouse_check_button_released", {0, 1}).Real());
  EXPECT_EQ(1.0, CallBuiltin("device_mouse_check_button_released", {0, -1}).Real());
  EXPECT_EQ(0.0, CallBuiltin("device_mouse_check_button_released", {0, 0}).Real());
  // Each of the other two buttons alone counts as any.
  for (int button : {2, 3}) {
    SCOPED_TRACE(button);
    Input_OnMouseDown(button, 5, 5);
    Input_StartStep();
    EXPECT_EQ(1.0, CallBuiltin("device_mouse_check_button", {0, -1}).Real());
    EXPECT_EQ(0.0, CallBuiltin("device_mouse_check_button", {0, 0}).Real());
    EXPECT_EQ(1.0, CallBuiltin("device_mouse_check_button_pressed", {0, -1}).Real());
    Input_OnMouseUp(button, 5, 5);
    Input_StartStep();
  }
  Input_Clear();
}

}  // namespace
