// The platform group, the push notifications and the tablet and console families entered in the
// builtin table: each name with the number of arguments its call takes and whether it is pure.
// A script function made of a builtin takes its length from the entry, and a call with fewer
// arguments is handed room for the entered count.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/console.h"
#include "main/platform_group.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

// The tests pass this function with url_open as the one marker for all three groups, yet they look
// up push, tile and win8 names as well, so the three calls belong together.
void RegisterPlatformFamilies() {
  InitLumoFunctions();
  InitPushFunctions();
  InitWin8Functions();
}

// The platform group's own families (virtual keys to device services, window state, the digests,
// more device services, haptics and the application), none pure but the ones below.
const char* const kPlatformGroup =
    "Lumo_AddVirtualKey 5, virtual_key_add 5, Lumo_DeleteVirtualKey 1, virtual_key_delete 1, "
    "Lumo_ShowVirtualKey 1, virtual_key_show 1, Lumo_HideVirtualKey 1, virtual_key_hide 1, "
    "Lumo_LoginAchievements 0, achievement_login 0, Lumo_LogoutAchievements 0, achievement_logout 0, "
    "Lumo_PostAchievement 2, achievement_post 2, Lumo_PostScore 2, achievement_post_score 2, "
    "Lumo_AchievementsAvailable 0, achievement_available 0, achievement_increment 2, achievement_event 1, "
    "achievement_reset 0, achievement_show_achievements 0, achievement_show 2, achievement_show_leaderboards 0, "
    "achievement_load_friends 0, achievement_load_leaderboard 4, achievement_get_pic 1, achievement_get_info 1, "
    "achievement_load_progress 0, achievement_send_challenge 5, achievement_get_challenges 0, "
    "achievement_show_challenge_notifications 3, "
    "Lumo_OpenURL 1, url_open 1, Lumo_OpenURL_ext 2, url_open_ext 2, Lumo_OpenURL_full 3, url_open_full 3, "
    "url_get_domain 1, Lumo_EnableAds 5, Lumo_DisableAds 0, Lumo_LeaveRating 4, ads_enable 3, ads_disable 1, "
    "ads_event 1, ads_event_preload 1, ads_get_display_width 1, ads_get_display_height 1, ads_move 3, "
    "ads_interstitial_available 0, ads_interstitial_display 0, ads_engagement_available 1, "
    "ads_engagement_launch 1, ads_engagement_active 1, ads_setup 2, ads_set_reward_callback 1, clickable_add 6, "
    "clickable_add_ext 8, clickable_change 4, clickable_change_ext 5, clickable_delete 1, clickable_exists 1, "
    "clickable_set_style 2, shop_leave_rating 4, Lumo_GetTimer 0, get_timer 0, Lumo_GetPlatform 0, "
    "Lumo_GetDevice 0, Lumo_GetCPUDetails 0, Lumo_GetConfig 0, os_get_config 0, os_get_info 0, "
    "os_get_language 0, os_get_region 0, code_is_compiled 0, display_get_dpi_x 0, display_get_dpi_y 0, "
    "display_set_gui_size 2, display_get_gui_width 0, display_get_gui_height 0, display_set_gui_maximise 2, "
    "Lumo_OF_StartDashboard 0, openfeint_start 0, Lumo_OF_AddAchievement 2, achievement_map_achievement 2, "
    "Lumo_OF_AddLeaderboard 3, achievement_map_leaderboard 3, Lumo_OF_SendChallenge 3, "
    "openfeint_send_challenge 3, Lumo_OF_SendInvite 1, openfeint_send_invite 1, Lumo_OF_SendSocial 3, "
    "openfeint_send_social 3, Lumo_OF_SetURL 1, openfeint_set_url 1, Lumo_OF_AcceptChallenge 0, "
    "openfeint_accept_challenge 0, Lumo_OF_IsOnline 0, achievement_login_status 0, "
    "Lumo_OF_SendChallengeResult 2, openfeint_send_result 2, Lumo_MouseCheckButton 2, "
    "device_mouse_check_button 2, Lumo_MouseCheckButtonPressed 2, device_mouse_check_button_pressed 2, "
    "Lumo_MouseCheckButtonReleased 2, device_mouse_check_button_released 2, Lumo_MouseX 1, device_mouse_x 1, "
    "Lumo_MouseY 1, device_mouse_y 1, Lumo_MouseXRaw 1, device_mouse_raw_x 1, Lumo_MouseYRaw 1, "
    "device_mouse_raw_y 1, device_mouse_x_to_gui 1, device_mouse_y_to_gui 1, Lumo_GetTiltX 0, "
    "device_get_tilt_x 0, Lumo_GetTiltY 0, device_get_tilt_y 0, Lumo_GetTiltZ 0, device_get_tilt_z 0, "
    "Lumo_IsKeypadOpen 0, device_is_keypad_open 0, facebook_init 0, facebook_login 2, facebook_status 0, "
    "facebook_graph_request 4, facebook_dialog 3, facebook_logout 0, facebook_user_id 0, facebook_accesstoken 0, "
    "facebook_launch_offerwall 1, facebook_post_message 7, facebook_send_invite 5, facebook_check_permission 1, "
    "facebook_request_read_permissions 1, facebook_request_publish_permissions 1, Lumo_OSPauseEvent 0, "
    "os_is_paused 0, window_has_focus 0, base64_encode 1, base64_decode 1, md5_string_unicode 1, "
    "md5_string_utf8 1, md5_file 1, sha1_string_unicode 1, sha1_string_utf8 1, sha1_file 1, "
    "os_is_network_connected 0, os_powersave_enable 1, os_lock_orientation 1, analytics_event 1, "
    "analytics_event_ext -1, immersion_play_effect 1, immersion_stop 0, application_get_position 0, "
    "lmg_player_run 4, lmg_player_restarted 0, lmg_player_launch_args 0";

// The group's names entered as pure: the cloud saves and four of the application's.
const char* const kPlatformGroupPure =
    "cloud_file_save 2, cloud_string_save 2, cloud_synchronise 0, qsl_release_mode 1, "
    "application_surface_draw_enable 1, application_surface_enable 1, application_surface_is_enabled 0";

// The phone tiles ("any" for the cycling images) and the push notifications, none pure.
const char* const kTilesAndPush =
    "winphone_tile_title 1, winphone_tile_back_title 1, winphone_tile_back_content 1, "
    "winphone_tile_back_content_wide 1, winphone_tile_front_image 1, winphone_tile_front_image_small 1, "
    "winphone_tile_front_image_wide 1, winphone_tile_back_image 1, winphone_tile_back_image_wide 1, "
    "winphone_tile_icon_image 1, winphone_tile_small_icon_image 1, winphone_tile_small_background_image 1, "
    "winphone_tile_count 1, winphone_tile_background_color 1, winphone_tile_background_colour 1, "
    "winphone_tile_wide_content 2, winphone_tile_cycle_images -1, "
    "push_local_notification 4, push_get_first_local_notification 1, push_get_next_local_notification 1, "
    "push_cancel_local_notification 1";

// Each row is a name, a space and an argument count. The comma at the end of a piece matters,
// because adjacent literals are joined with nothing between them. The stub test below calls every
// name from this same list, so a name added here is checked both for its entry and for the line it
// writes.
const char* const kWindows8 =
    "win8_livetile_tile_notification 4, win8_livetile_tile_clear 0, win8_livetile_badge_notification 1, "
    "win8_livetile_badge_clear 0, win8_livetile_queue_enable 1, win8_appbar_enable 1, win8_appbar_add_element 6, "
    "win8_appbar_remove_element 1, win8_share_image 3, win8_share_screenshot 2, win8_share_file 3, "
    "win8_share_url 3, win8_share_text 3, win8_settingscharm_add_entry 2, win8_settingscharm_add_html_entry 3, "
    "win8_settingscharm_add_xaml_entry 4, win8_settingscharm_set_xaml_property 4, "
    "win8_settingscharm_get_xaml_property 3, win8_settingscharm_remove_entry 1, win8_search_enable 1, "
    "win8_search_disable 0, win8_search_add_suggestions 1, win8_device_touchscreen_available 0, "
    "win8_secondarytile_pin 8, win8_secondarytile_delete 1, win8_secondarytile_badge_notification 2, "
    "win8_livetile_notification_begin 1, win8_livetile_notification_secondary_begin 2, "
    "win8_livetile_notification_expiry 1, win8_livetile_notification_tag 1, "
    "win8_livetile_notification_text_add 1, win8_livetile_notification_image_add 1, "
    "win8_livetile_notification_end 0";

// The first name supplies the body that the others are compared with, and the length is checked
// against 151, so adding or removing a name means changing that figure as well. A name has to be
// put in one of the count sets of the test only when its count is 0 or 4.
const char* const kConsoleNames[] = {
    "ps4_share_screenshot_enable", "ps4_share_video_enable", "xboxone_get_user_count", "xboxone_get_user",
    "xboxone_get_activating_user", "xboxone_user_is_active", "xboxone_user_is_guest", "xboxone_user_is_signed_in",
    "xboxone_user_is_remote", "xboxone_gamedisplayname_for_user", "xboxone_appdisplayname_for_user",
    "xboxone_user_id_for_user", "xboxone_agegroup_for_user", "xboxone_gamerscore_for_user",
    "xboxone_reputation_for_user", "xboxone_user_for_pad", "xboxone_pad_count_for_user", "xboxone_pad_for_user",
    "xboxone_sponsor_for_user", "xboxone_show_account_picker", "xboxone_sprite_add_from_gamerpicture",
    "xboxone_show_profile_card_for_user", "xboxone_generate_player_session_id", "xboxone_set_savedata_user",
    "xboxone_get_savedata_user", "xboxone_get_file_error", "xboxone_was_terminated", "xboxone_is_suspending",
    "xboxone_is_constrained", "xboxone_suspend", "xboxone_show_help", "xboxone_check_privilege",
    "xboxone_fire_event", "xboxone_get_stats_for_user", "xboxone_stats_setup", "xboxone_set_rich_presence",
    "xboxone_matchmaking_create", "xboxone_matchmaking_find", "xboxone_matchmaking_start",
    "xboxone_matchmaking_stop", "xboxone_matchmaking_session_get_users", "xboxone_matchmaking_session_leave",
    "xboxone_matchmaking_send_invites", "xboxone_matchmaking_set_joinable_session",
    "xboxone_matchmaking_join_invite", "xboxone_chat_add_user_to_channel", "xboxone_chat_remove_user_from_channel",
    "xboxone_chat_set_muted", "xboxone_set_service_configuration_id", "xboxone_read_player_leaderboard",
    "xboxlive_get_user_count", "xboxlive_get_user", "xboxlive_get_activating_user", "xboxlive_user_is_active",
    "xboxlive_user_is_guest", "xboxlive_user_is_signed_in", "xboxlive_user_is_remote",
    "xboxlive_gamedisplayname_for_user", "xboxlive_appdisplayname_for_user", "xboxlive_user_id_for_user",
    "xboxlive_agegroup_for_user", "xboxlive_gamerscore_for_user", "xboxlive_reputation_for_user",
    "xboxlive_user_for_pad", "xboxlive_pad_count_for_user", "xboxlive_pad_for_user", "xboxlive_sponsor_for_user",
    "xboxlive_show_account_picker", "xboxlive_sprite_add_from_gamerpicture", "xboxlive_show_profile_card_for_user",
    "xboxlive_generate_player_session_id", "xboxlive_read_player_leaderboard", "xboxlive_set_savedata_user",
    "xboxlive_get_savedata_user", "xboxlive_get_file_error", "uwp_was_terminated", "uwp_is_suspending",
    "uwp_is_constrained", "uwp_suspend", "uwp_show_help", "uwp_check_privilege", "xboxlive_fire_event",
    "xboxlive_get_stats_for_user", "xboxlive_stats_setup", "xboxlive_set_rich_presence",
    "xboxlive_matchmaking_create", "xboxlive_matchmaking_find", "xboxlive_matchmaking_start",
    "xboxlive_matchmaking_stop", "xboxlive_matchmaking_session_get_users", "xboxlive_matchmaking_session_leave",
    "xboxlive_matchmaking_send_invites", "xboxlive_matchmaking_set_joinable_session",
    "xboxlive_matchmaking_join_invite", "xboxlive_chat_add_user_to_channel",
    "xboxlive_chat_remove_user_from_channel", "xboxlive_chat_set_muted", "xboxlive_set_service_configuration_id",
    "psn_get_leaderboard_score_range", "psn_default_user_name", "psn_name_for_pad", "psn_unlock_trophy",
    "psn_init_np_libs", "psn_exit_np_libs", "psn_get_leaderboard_score", "psn_post_leaderboard_score",
    "psn_post_leaderboard_score_comment", "psn_check_np_availability", "psn_tick_error_dialog",
    "psn_get_friends_scores", "psn_name_for_user", "psn_default_user", "psn_user_for_pad",
    "matchmaking_reset_create_params", "matchmaking_add_create_param", "matchmaking_session_create",
    "matchmaking_session_get_users", "matchmaking_session_get_owner", "matchmaking_session_set_closed",
    "matchmaking_session_set_open", "matchmaking_reset_find_params", "matchmaking_add_find_param",
    "matchmaking_session_find", "matchmaking_session_join", "matchmaking_session_leave",
    "matchmaking_session_update", "matchmaking_start", "matchmaking_stop", "matchmaking_send_invites",
    "matchmaking_tick_invites", "matchmaking_join_invite", "psn_set_content_restriction", "psn_load_modules",
    "psn_get_avatar_url", "psn_get_tus_data", "psn_set_tus_data", "psn_get_tus_variable", "psn_set_tus_variable",
    "psn_delete_tus_data", "psn_content_restriction_add", "psn_net_check", "psn_setup_trophies", "psn_tick",
    "psn_init_trophy", "psn_np_status", "psn_show_error_dialog", "psn_check_free_space", "video_open",
    "video_close", "video_draw", "video_set_volume",
};

// The flag passed to RowsOf is the purity expected of the whole list, so a name whose purity
// changes has to move between kPlatformGroup and kPlatformGroupPure. A count of -1, as for
// analytics_event_ext, stands for any number of arguments.
TEST(PlatformRegistration, TheGroupsFamiliesAreEnteredWithTheirCountsAndPurity) {
  EnsureRegistered("url_open", RegisterPlatformFamilies);
  ExpectEntered(RowsOf(kPlatformGroup, false));
  ExpectEntered(RowsOf(kPlatformGroupPure, true));
  ExpectEntered(RowsOf(kTilesAndPush, false));
  ExpectEntered(RowsOf(kWindows8, false));
}

// The console family: all pure on one body; the counts its list names at either end, the four
// that take any number, and any number for every row whose count is not named.
TEST(PlatformRegistration, TheConsoleFamilyIsPureOnOneBodyWithItsNamedCounts) {
  EnsureRegistered("url_open", RegisterPlatformFamilies);
  // These three names are expected to take no arguments and the next three to take four; a name in
  // neither set is expected to say -1.
  const std::set<std::string> none = {"xboxone_get_user_count", "psn_tick", "video_close"};
  const std::set<std::string> four = {"xboxone_matchmaking_create", "psn_set_tus_data",
                                      "xboxone_sprite_add_from_gamerpicture"};
  // For these names -1 is stated outright and not reached by default. They are in neither set
  // above, so expected is -1 for them too; the separate check would fail if one of them were moved
  // into a set and its entry changed to match.
  const std::set<std::string> any = {"xboxone_fire_event", "xboxone_get_stats_for_user", "xboxlive_fire_event",
                                     "xboxlive_get_stats_for_user"};
  // Guards the list itself: a name lost from it would otherwise go unchecked without any test
  // failing.
  ASSERT_EQ(151u, std::size(kConsoleNames));
  // The index is asserted before use, because the reference body is read through it on the line
  // after.
  const int first = BuiltinTable_Find(kConsoleNames[0]);
  ASSERT_GE(first, 0);
  const BuiltinFunction shared = BuiltinTable_Entry(first)->body;
  for (const char* name : kConsoleNames) {
    const int index = BuiltinTable_Find(name);
    // A missing name ends the test here, since a negative index cannot be used to fetch an entry.
    ASSERT_GE(index, 0) << name << " is not entered";
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    EXPECT_TRUE(entry->registrationFlag) << name;
    // The names have to run the very same function, so a name given a body of its own must leave
    // this list.
    EXPECT_EQ(shared, entry->body) << name;
    // Where no count is known to be needed the entry takes any number (-1): a function value made
    // of the name shows it as its length, so every other row must say -1, not 0.
    const int expected = none.count(name) ? 0 : four.count(name) ? 4 : -1;
    if (any.count(name)) {
      EXPECT_EQ(-1, entry->argumentCount) << name;
    }
    EXPECT_EQ(expected, entry->argumentCount) << name;
    // The call passes no arguments whatever the entry says, even where it says 4, and the shared
    // body still answers -1. Comparing the bodies alone would not show what they answer.
    TestValue result = CallBuiltin(name, {});
    EXPECT_EQ(-1.0, result.Real()) << name;
  }
}

// The capture hook is a lambda without captures, so it cannot see a test's local vector and
// reaches it through this pointer. The pointer is valid only from its setting until the reset at
// the end of each of the two tests that use it.
std::vector<std::string>* g_MainLines = nullptr;

// Each tablet builtin and the push notification writes its one line and answers 0; the other push
// builtins answer -1 and write nothing.
TEST(PlatformRegistration, EachTabletAndPushStubSaysItsLineOnceAndAnswersItsFigure) {
  EnsureRegistered("url_open", RegisterPlatformFamilies);
  std::vector<std::string> lines;
  g_MainLines = &lines;
  Console_SetHeadless(true);
  // Lines not meant for the main console are dropped, so the exact comparisons below count just
  // what the builtins write there.
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    if (mainConsole) g_MainLines->push_back(line);
  });
  struct Expect {
    // Describes one family of stubs that behave alike: a null line means that the call must write
    // nothing, and a set line is the single line expected, newline included.
    std::vector<RegistrationRow> rows;
    const char* line;
    double result;
  };
  // The shared list also holds the phone tiles, which have a test of their own. The loop picks the
  // push names out of it, and a tile name matches neither condition and is dropped.
  std::vector<RegistrationRow> push = RowsOf(kTilesAndPush, false);
  std::vector<RegistrationRow> notification, others;
  for (const RegistrationRow& row : push) {
    // The full name has to be tested before the prefix, because push_local_notification starts
    // with push_ as well and would otherwise land among the silent ones. The prefix test compares
    // at position 0, so push_ further inside a name does not count.
    if (row.name == "push_local_notification") notification.push_back(row);
    else if (row.name.rfind("push_", 0) == 0) others.push_back(row);
  }
  const Expect families[] = {
      {RowsOf(kWindows8, false), "Windows8 functionality not supported\n", 0},
      {notification, "Push notification functionality not supported on this platform\n", 0},
      {others, nullptr, -1},
  };
  for (const Expect& family : families) {
    for (const RegistrationRow& row : family.rows) {
      // Emptied before each call, so the list afterwards holds the output of this one call.
      lines.clear();
      // A count of -1 or 0 gives an empty argument list; testing for a positive count keeps -1
      // from turning into a huge size when it is cast to size_t. A count of 4 gives the number 1
      // four times.
      std::vector<TestValue> args(static_cast<size_t>(row.arguments > 0 ? row.arguments : 0), TestValue(1));
      EXPECT_EQ(family.result, CallBuiltin(row.name.c_str(), args).Real()) << row.name;
      if (family.line) {
        // The whole list is compared, so a line written twice fails as well as a wrong or missing
        // one.
        EXPECT_EQ(std::vector<std::string>{family.line}, lines) << row.name;
      } else {
        EXPECT_TRUE(lines.empty()) << row.name;
      }
    }
  }
  // The hook is removed before the pointer it uses is cleared and before lines goes out of scope;
  // a line written later would otherwise be pushed through a null or dangling pointer.
  Console_SetCaptureHook(nullptr);
  Console_SetHeadless(false);
  g_MainLines = nullptr;
}

}  // namespace

namespace {

// Each phone tile taking a text: given one text it says the service is missing, given anything
// else it says how it is called, in its own words; both answer 0. The count and background colour
// say the service is missing and answer nothing; the wide content says it and answers 0.
TEST(PlatformRegistration, EachPhoneTileSaysItsOwnLine) {
  EnsureRegistered("url_open", RegisterPlatformFamilies);
  std::vector<std::string> lines;
  g_MainLines = &lines;
  Console_SetHeadless(true);
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    if (mainConsole) g_MainLines->push_back(line);
  });
  // The newline is part of the captured line, so the exact comparisons need it in the expected
  // text too.
  const std::string missing = "Windows Phone functionality not supported on this platform\n";
  // The second field is the argument's name as the usage line prints it: a title, a content or a
  // filename, according to the tile.
  const struct {
    const char* name;
    const char* usage;
  } texts[] = {
      {"winphone_tile_title", "title"},
      {"winphone_tile_back_title", "title"},
      {"winphone_tile_back_content", "content"},
      {"winphone_tile_back_content_wide", "content"},
      {"winphone_tile_front_image", "filename"},
      {"winphone_tile_front_image_small", "filename"},
      {"winphone_tile_front_image_wide", "filename"},
      {"winphone_tile_back_image", "filename"},
      {"winphone_tile_back_image_wide", "filename"},
      {"winphone_tile_icon_image", "filename"},
      {"winphone_tile_small_icon_image", "filename"},
      {"winphone_tile_small_background_image", "filename"},
  };
  // Each tile is called twice, with a text and then with a number, and the list is cleared in
  // between so that each exact comparison sees one line. Both calls answer 0, so the line is what
  // tells a refused argument from the missing service.
  for (const auto& t : texts) {
    lines.clear();
    EXPECT_EQ(0.0, CallBuiltin(t.name, {"tile.png"}).Real()) << t.name;
    EXPECT_EQ(std::vector<std::string>{missing}, lines) << t.name;
    lines.clear();
    EXPECT_EQ(0.0, CallBuiltin(t.name, {3}).Real()) << t.name;
    // For winphone_tile_title this gives "incorrect arguments to winphone_tile_title( title )" and
    // a newline; the spaces inside the brackets belong to the text.
    const std::string usage = std::string("incorrect arguments to ") + t.name + "( " + t.usage + " )\n";
    EXPECT_EQ(std::vector<std::string>{usage}, lines) << t.name;
  }
  // The kind is checked and not a figure, because these three answer undefined where the tiles
  // above answer 0. A number is a fitting argument here: it brings the missing-service line, not a
  // usage line.
  for (const char* name : {"winphone_tile_count", "winphone_tile_background_color", "winphone_tile_background_colour"}) {
    lines.clear();
    EXPECT_EQ(KIND_UNDEFINED, CallBuiltin(name, {1}).Kind()) << name;
    EXPECT_EQ(std::vector<std::string>{missing}, lines) << name;
  }
  // This tile takes two texts, so it does not fit the loops above; one missing-service line and
  // the answer 0 are expected, as for a text tile given a text.
  lines.clear();
  EXPECT_EQ(0.0, CallBuiltin("winphone_tile_wide_content", {"a", "b"}).Real());
  EXPECT_EQ(std::vector<std::string>{missing}, lines);
  // The order matters as in the other capturing test: the hook is removed while the pointer and
  // the list are still valid.
  Console_SetCaptureHook(nullptr);
  Console_SetHeadless(false);
  g_MainLines = nullptr;
}

}  // namespace
