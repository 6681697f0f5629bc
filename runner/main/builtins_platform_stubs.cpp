// Builtins of services other platforms have: live tiles, local push notifications, the tablet
// family and the console stores. Games written for those platforms keep running; each call
// says on the main console that the service is missing (the console family says nothing) and
// answers with a fixed value.
#include "main/builtins_platform_stubs.h"

#include <utility>

#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "main/platform_group.h"
#include "value/script_value.h"

namespace {

constexpr const char* kTileNotSupported = "Windows Phone functionality not supported on this platform\n";

struct NamedCount {
  const char* name;
  int argumentCount;
};

// The line a tile builtin writes when it is not given one string.
struct TileUsage {
  const char* name;
  const char* usage;
};

const TileUsage kTileTexts[] = {
    {"winphone_tile_title", "incorrect arguments to winphone_tile_title( title )\n"},
    {"winphone_tile_back_title", "incorrect arguments to winphone_tile_back_title( title )\n"},
    {"winphone_tile_back_content", "incorrect arguments to winphone_tile_back_content( content )\n"},
    {"winphone_tile_back_content_wide", "incorrect arguments to winphone_tile_back_content_wide( content )\n"},
    {"winphone_tile_front_image", "incorrect arguments to winphone_tile_front_image( filename )\n"},
    {"winphone_tile_front_image_small", "incorrect arguments to winphone_tile_front_image_small( filename )\n"},
    {"winphone_tile_front_image_wide", "incorrect arguments to winphone_tile_front_image_wide( filename )\n"},
    {"winphone_tile_back_image", "incorrect arguments to winphone_tile_back_image( filename )\n"},
    {"winphone_tile_back_image_wide", "incorrect arguments to winphone_tile_back_image_wide( filename )\n"},
    {"winphone_tile_icon_image", "incorrect arguments to winphone_tile_icon_image( filename )\n"},
    {"winphone_tile_small_icon_image", "incorrect arguments to winphone_tile_small_icon_image( filename )\n"},
    {"winphone_tile_small_background_image",
     "incorrect arguments to winphone_tile_small_background_image( filename )\n"},
};

// One body per text builtin, told apart by its row.
template <int Row>
void F_TileText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc == 1 && args[0].Kind() == KIND_STRING)
    MainLog("%s", kTileNotSupported);
  else
    MainLog("%s", kTileTexts[Row].usage);
  ScriptValue_SetReal(result, 0);
}

template <int... Rows>
void AddTileTexts(std::integer_sequence<int, Rows...>) {
  (BuiltinTable_Add(kTileTexts[Rows].name, F_TileText<Rows>, 1, false), ...);
}

void F_TileNotSupported(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("%s", kTileNotSupported);
}
void F_TileWideContent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("%s", kTileNotSupported);
  ScriptValue_SetReal(result, 0);
}
void F_TileCycleImages(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc >= 1 && argc <= 9 && args[0].Kind() == KIND_STRING) {
    MainLog("%s", kTileNotSupported);
  } else {
    MainLog("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    RunError_Report("Illegal argument count", false);
  }
  ScriptValue_SetReal(result, 0);
}

void F_PushLocalNotification(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("Push notification functionality not supported on this platform\n");
  ScriptValue_SetReal(result, 0);
}
void F_MinusOne(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
}

void F_Win8NotSupported(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("Windows8 functionality not supported\n");
  ScriptValue_SetReal(result, 0);
}

const NamedCount kWin8[] = {
    {"win8_livetile_tile_notification", 4},
    {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1},
    {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1},
    {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6},
    {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3},
    {"win8_share_screenshot", 2},
    {"win8_share_file", 3},
    {"win8_share_url", 3},
    {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2},
    {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4},
    {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3},
    {"win8_settingscharm_remove_entry", 1},
    {"win8_search_enable", 1},
    {"win8_search_disable", 0},
    {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8},
    {"win8_secondarytile_delete", 1},
    {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1},
    {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1},
    {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1},
    {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
};

// The console family accepts any number of arguments where no count is known to be needed.
const NamedCount kConsole[] = {
    {"ps4_share_screenshot_enable", -1},
    {"ps4_share_video_enable", -1},
    {"xboxone_get_user_count", 0},
    {"xboxone_get_user", -1},
    {"xboxone_get_activating_user", -1},
    {"xboxone_user_is_active", -1},
    {"xboxone_user_is_guest", -1},
    {"xboxone_user_is_signed_in", -1},
    {"xboxone_user_is_remote", -1},
    {"xboxone_gamedisplayname_for_user", -1},
    {"xboxone_appdisplayname_for_user", -1},
    {"xboxone_user_id_for_user", -1},
    {"xboxone_agegroup_for_user", -1},
    {"xboxone_gamerscore_for_user", -1},
    {"xboxone_reputation_for_user", -1},
    {"xboxone_user_for_pad", -1},
    {"xboxone_pad_count_for_user", -1},
    {"xboxone_pad_for_user", -1},
    {"xboxone_sponsor_for_user", -1},
    {"xboxone_show_account_picker", -1},
    {"xboxone_sprite_add_from_gamerpicture", 4},
    {"xboxone_show_profile_card_for_user", -1},
    {"xboxone_generate_player_session_id", -1},
    {"xboxone_set_savedata_user", -1},
    {"xboxone_get_savedata_user", -1},
    {"xboxone_get_file_error", -1},
    {"xboxone_was_terminated", -1},
    {"xboxone_is_suspending", -1},
    {"xboxone_is_constrained", -1},
    {"xboxone_suspend", -1},
    {"xboxone_show_help", -1},
    {"xboxone_check_privilege", -1},
    {"xboxone_fire_event", -1},
    {"xboxone_get_stats_for_user", -1},
    {"xboxone_stats_setup", -1},
    {"xboxone_set_rich_presence", -1},
    {"xboxone_matchmaking_create", 4},
    {"xboxone_matchmaking_find", -1},
    {"xboxone_matchmaking_start", -1},
    {"xboxone_matchmaking_stop", -1},
    {"xboxone_matchmaking_session_get_users", -1},
    {"xboxone_matchmaking_session_leave", -1},
    {"xboxone_matchmaking_send_invites", -1},
    {"xboxone_matchmaking_set_joinable_session", -1},
    {"xboxone_matchmaking_join_invite", -1},
    {"xboxone_chat_add_user_to_channel", -1},
    {"xboxone_chat_remove_user_from_channel", -1},
    {"xboxone_chat_set_muted", -1},
    {"xboxone_set_service_configuration_id", -1},
    {"xboxone_read_player_leaderboard", -1},
    {"xboxlive_get_user_count", -1},
    {"xboxlive_get_user", -1},
    {"xboxlive_get_activating_user", -1},
    {"xboxlive_user_is_active", -1},
    {"xboxlive_user_is_guest", -1},
    {"xboxlive_user_is_signed_in", -1},
    {"xboxlive_user_is_remote", -1},
    {"xboxlive_gamedisplayname_for_user", -1},
    {"xboxlive_appdisplayname_for_user", -1},
    {"xboxlive_user_id_for_user", -1},
    {"xboxlive_agegroup_for_user", -1},
    {"xboxlive_gamerscore_for_user", -1},
    {"xboxlive_reputation_for_user", -1},
    {"xboxlive_user_for_pad", -1},
    {"xboxlive_pad_count_for_user", -1},
    {"xboxlive_pad_for_user", -1},
    {"xboxlive_sponsor_for_user", -1},
    {"xboxlive_show_account_picker", -1},
    {"xboxlive_sprite_add_from_gamerpicture", -1},
    {"xboxlive_show_profile_card_for_user", -1},
    {"xboxlive_generate_player_session_id", -1},
    {"xboxlive_read_player_leaderboard", -1},
    {"xboxlive_set_savedata_user", -1},
    {"xboxlive_get_savedata_user", -1},
    {"xboxlive_get_file_error", -1},
    {"uwp_was_terminated", -1},
    {"uwp_is_suspending", -1},
    {"uwp_is_constrained", -1},
    {"uwp_suspend", -1},
    {"uwp_show_help", -1},
    {"uwp_check_privilege", -1},
    {"xboxlive_fire_event", -1},
    {"xboxlive_get_stats_for_user", -1},
    {"xboxlive_stats_setup", -1},
    {"xboxlive_set_rich_presence", -1},
    {"xboxlive_matchmaking_create", -1},
    {"xboxlive_matchmaking_find", -1},
    {"xboxlive_matchmaking_start", -1},
    {"xboxlive_matchmaking_stop", -1},
    {"xboxlive_matchmaking_session_get_users", -1},
    {"xboxlive_matchmaking_session_leave", -1},
    {"xboxlive_matchmaking_send_invites", -1},
    {"xboxlive_matchmaking_set_joinable_session", -1},
    {"xboxlive_matchmaking_join_invite", -1},
    {"xboxlive_chat_add_user_to_channel", -1},
    {"xboxlive_chat_remove_user_from_channel", -1},
    {"xboxlive_chat_set_muted", -1},
    {"xboxlive_set_service_configuration_id", -1},
    {"psn_get_leaderboard_score_range", -1},
    {"psn_default_user_name", -1},
    {"psn_name_for_pad", -1},
    {"psn_unlock_trophy", -1},
    {"psn_init_np_libs", -1},
    {"psn_exit_np_libs", -1},
    {"psn_get_leaderboard_score", -1},
    {"psn_post_leaderboard_score", -1},
    {"psn_post_leaderboard_score_comment", -1},
    {"psn_check_np_availability", -1},
    {"psn_tick_error_dialog", -1},
    {"psn_get_friends_scores", -1},
    {"psn_name_for_user", -1},
    {"psn_default_user", -1},
    {"psn_user_for_pad", -1},
    {"matchmaking_reset_create_params", -1},
    {"matchmaking_add_create_param", -1},
    {"matchmaking_session_create", -1},
    {"matchmaking_session_get_users", -1},
    {"matchmaking_session_get_owner", -1},
    {"matchmaking_session_set_closed", -1},
    {"matchmaking_session_set_open", -1},
    {"matchmaking_reset_find_params", -1},
    {"matchmaking_add_find_param", -1},
    {"matchmaking_session_find", -1},
    {"matchmaking_session_join", -1},
    {"matchmaking_session_leave", -1},
    {"matchmaking_session_update", -1},
    {"matchmaking_start", -1},
    {"matchmaking_stop", -1},
    {"matchmaking_send_invites", -1},
    {"matchmaking_tick_invites", -1},
    {"matchmaking_join_invite", -1},
    {"psn_set_content_restriction", -1},
    {"psn_load_modules", -1},
    {"psn_get_avatar_url", -1},
    {"psn_get_tus_data", -1},
    {"psn_set_tus_data", 4},
    {"psn_get_tus_variable", -1},
    {"psn_set_tus_variable", -1},
    {"psn_delete_tus_data", -1},
    {"psn_content_restriction_add", -1},
    {"psn_net_check", -1},
    {"psn_setup_trophies", -1},
    {"psn_tick", 0},
    {"psn_init_trophy", -1},
    {"psn_np_status", -1},
    {"psn_show_error_dialog", -1},
    {"psn_check_free_space", -1},
    {"video_open", -1},
    {"video_close", 0},
    {"video_draw", -1},
    {"video_set_volume", -1},
};

}  // namespace

void RegisterPhoneTileBuiltins() {
  constexpr int kTextRows = static_cast<int>(sizeof kTileTexts / sizeof kTileTexts[0]);
  AddTileTexts(std::make_integer_sequence<int, kTextRows>{});
  BuiltinTable_Add("winphone_tile_count", F_TileNotSupported, 1, false);
  BuiltinTable_Add("winphone_tile_background_color", F_TileNotSupported, 1, false);
  BuiltinTable_Add("winphone_tile_background_colour", F_TileNotSupported, 1, false);
  BuiltinTable_Add("winphone_tile_wide_content", F_TileWideContent, 2, false);
  BuiltinTable_Add("winphone_tile_cycle_images", F_TileCycleImages, -1, false);
}

void RegisterConsolePlatformBuiltins() {
  for (const NamedCount& e : kConsole) BuiltinTable_Add(e.name, F_MinusOne, e.argumentCount, true);
}

void InitPushFunctions() {
  BuiltinTable_Add("push_local_notification", F_PushLocalNotification, 4, false);
  BuiltinTable_Add("push_get_first_local_notification", F_MinusOne, 1, false);
  BuiltinTable_Add("push_get_next_local_notification", F_MinusOne, 1, false);
  BuiltinTable_Add("push_cancel_local_notification", F_MinusOne, 1, false);
}

void InitWin8Functions() {
  for (const NamedCount& e : kWin8) BuiltinTable_Add(e.name, F_Win8NotSupported, e.argumentCount, false);
}
