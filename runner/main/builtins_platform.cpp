// The platform group: the services of the device and the store a game runs on. Most of them
// do not exist on this system, so their builtins check their arguments and answer with fixed
// values; the operating-system queries, the links, the GUI size and the application surface do
// real work.
#include <cstdio>
#include <cstring>
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "gamedata/game_data.h"
#include "graphics/window.h"
#include "input/input_state.h"
#include "input/virtual_buttons.h"
#include "io/async_event.h"
#include "io/builtins_digest.h"
#include "io/load_save.h"
#include "main/achievement_cache.h"
#include "main/builtins_gui.h"
#include "main/builtins_platform_stubs.h"
#include "main/os_services.h"
#include "main/platform_group.h"
#include "object/builtins_js.h"
#include "room/input_events.h"
#include "value/script_value.h"

namespace {

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

bool IsString(const ScriptValue& v) { return v.Kind() == KIND_STRING; }
bool IsNumber(const ScriptValue& v) {
  const uint32_t k = v.Kind();
  return k == KIND_REAL || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
}

void Nothing(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {}
void Zero(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0);
}
void MinusOne(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
}
void EmptyText(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, "");
}

// --- Virtual keys: the records of the virtual-button table, handed out as index + 1 ---

void F_VirtualKeyAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = VirtualButtons_FindFree();
  VirtualButton* b = index >= 0 ? VirtualButtons_Get(index) : nullptr;
  if (!b) return;
  b->x = Arg_GetInt32(args, 0);
  b->y = Arg_GetInt32(args, 1);
  b->width = Arg_GetInt32(args, 2);
  b->height = Arg_GetInt32(args, 3);
  b->right = b->x + b->width;
  b->bottom = b->y + b->height;
  b->key = Arg_GetInt32(args, 4);
  b->u = b->v = b->mouseButton = 0;
  b->flags = VIRTUAL_BUTTON_IN_USE;
  ScriptValue_SetReal(result, index + 1);
}

VirtualButton* VirtualKeyOfHandle(ScriptValue* a) {
  const int index = Arg_GetInt32(a, 0) - 1;
  VirtualButton* b = index >= 0 && index < VirtualButtons_Count() ? VirtualButtons_Get(index) : nullptr;
  if (!b) RunError_Report("Illegal virtual key handle", false);
  return b;
}
void F_VirtualKeyDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (VirtualButton* b = VirtualKeyOfHandle(args)) b->flags = 0;
}
void F_VirtualKeyShow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (VirtualButton* b = VirtualKeyOfHandle(args)) b->flags = static_cast<int16_t>(b->flags | VIRTUAL_BUTTON_VISIBLE);
}
void F_VirtualKeyHide(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (VirtualButton* b = VirtualKeyOfHandle(args)) b->flags = static_cast<int16_t>(b->flags & ~VIRTUAL_BUTTON_VISIBLE);
}

// --- Achievements: no service answers on this system ---

// The checks the posting builtins share; true when the arguments are a name and a number.
bool PostArgumentsValid(int argc, ScriptValue* a) {
  if (argc != 2) {
    RunError_Report("Illegal argument count", false);
    return false;
  }
  if (!IsString(a[0]) || !IsNumber(a[1])) {
    RunError_Report("Illegal argument type", false);
    return false;
  }
  return true;
}
void F_AchievementPost(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Valid posts go to the service while it is available; there is none to take them here.
  PostArgumentsValid(argc, args);
  ScriptValue_SetReal(result, 0);
}
void F_AchievementAvailable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Platform.achievementsAvailable);
}
void F_AchievementEvent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Arg_GetString(args, 0);
  ScriptLog("Calling F_Lumo_AchievementEvent\n");
  ScriptValue_SetReal(result, 0);
}

// --- Cloud saves: the system has no cloud service, so no cloud event ever arrives ---

bool CloudArgumentsValid(int argc, ScriptValue* a) {
  if (argc != 2) {
    RunError_Report("Illegal argument count", false);
    return false;
  }
  if (!IsString(a[0]) && !IsString(a[1])) {
    RunError_Report("Illegal argument type", false);
    return false;
  }
  return true;
}
void F_CloudFileSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!CloudArgumentsValid(argc, args)) return;
  const char* name = Arg_GetString(args, 0);
  if (!name || (!LoadSave_SaveFileExists(name) && !LoadSave_BundleFileExists(name))) {
    MainLog("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    ScriptValue_SetReal(result, 0);
    return;
  }
  ScriptValue_SetReal(result, Async_NextRequestId());
}
void F_CloudStringSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!CloudArgumentsValid(argc, args)) return;
  ScriptValue_SetReal(result, Async_NextRequestId());
}
void F_CloudSynchronise(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Async_NextRequestId());
}

// --- Links ---

void F_UrlOpen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc < 1) {
    RunError_Report("Illegal argument count", false);
    ScriptValue_SetReal(result, 0);
    return;
  }
  if (!IsString(args[0])) {
    RunError_Report("Illegal argument type", false);
    ScriptValue_SetReal(result, 0);
    return;
  }
  ScriptValue_SetReal(result, OS_OpenAddress(Arg_GetString(args, 0)));
}
void F_UrlGetDomain(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, "localhost");
}

// --- Advertising ---

bool AdSlotValid(ScriptValue* a, int i) {
  const int32_t slot = Arg_GetInt32(a, i);
  if (slot < 0 || slot > 4) {
    RunError_Report("Illegal advertising slot number", false);
    return false;
  }
  return true;
}
void F_AdsDisable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  AdSlotValid(args, 0);
}
void F_AdsMove(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Arg_GetInt32(args, 0);
  Arg_GetInt32(args, 1);
  AdSlotValid(args, 2);
}
void F_AdsDisplaySize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (AdSlotValid(args, 0)) ScriptValue_SetReal(result, 0);
}

// --- Device and system ---

void F_GetTimer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, static_cast<double>(Timing_GetMicroseconds()));
}
void F_GetPlatform(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, OS_GetType());
}
void F_OsGetConfig(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, g_GameData.configName.c_str());
}
void F_OsGetInfo(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, OS_GetInfo());
}
void F_OsGetLanguage(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, OS_GetLanguage().c_str());
}
void F_OsGetRegion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, OS_GetRegion().c_str());
}
void F_CodeIsCompiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1);
}
void F_DisplayGetDpiX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Display_GetDpiX());
}
void F_DisplayGetDpiY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Display_GetDpiY());
}
void F_OsIsNetworkConnected(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, OS_IsNetworkConnected());
}

// --- Social services ---

void F_MapLeaderboard(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Arg_GetString(args, 0);
  Arg_GetString(args, 1);
  if (argc == 3) Arg_GetInt32(args, 2);
}
void F_FacebookStatus(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, "IDLE");
}

// --- Pointers and sensors ---

template <bool (*Check)(int32_t, int32_t)>
void F_DeviceMouseCheck(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t device = Arg_GetInt32(args, 0), button = Arg_GetInt32(args, 1);
  bool down;
  if (button == 0 || button == -1) {
    const bool any = Check(1, device) || Check(2, device) || Check(3, device);
    down = button == -1 ? any : !any;
  } else {
    down = Check(button, device);
  }
  ScriptValue_SetBool(result, down);
}
// The room position of a device's pointer. Device 0 goes through the view layer's mapping;
// the other devices have no view of their own and read their window position.
void F_DeviceMouseX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  ScriptValue_SetReal(result, device == 0 ? Input_MouseRoomX() : Input_MouseX(device));
}
void F_DeviceMouseY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  ScriptValue_SetReal(result, device == 0 ? Input_MouseRoomY() : Input_MouseY(device));
}
void F_TiltX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_Platform.tiltX);
}
void F_TiltY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_Platform.tiltY);
}
void F_TiltZ(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_Platform.tiltZ);
}
void F_KeypadOpen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Platform.keypadOpen);
}

// --- Window state ---

void F_OsIsPaused(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Platform.paused);
}
void F_WindowHasFocus(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Window_HasFocus());
}

// --- More device services ---

void F_AnalyticsEventExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!IsString(args[i]) || !IsNumber(args[i + 1])) {
      RunError_Show("malformed analytics parameter must be string, number pair", false);
      return;
    }
  }
}

struct Entry {
  const char* name;
  Body body;
  int argumentCount;
  bool pure;
};

const Entry kBeforeDigests[] = {
    {"Lumo_AddVirtualKey", F_VirtualKeyAdd, 5, false},
    {"virtual_key_add", F_VirtualKeyAdd, 5, false},
    {"Lumo_DeleteVirtualKey", F_VirtualKeyDelete, 1, false},
    {"virtual_key_delete", F_VirtualKeyDelete, 1, false},
    {"Lumo_ShowVirtualKey", F_VirtualKeyShow, 1, false},
    {"virtual_key_show", F_VirtualKeyShow, 1, false},
    {"Lumo_HideVirtualKey", F_VirtualKeyHide, 1, false},
    {"virtual_key_hide", F_VirtualKeyHide, 1, false},
    {"Lumo_LoginAchievements", Nothing, 0, false},
    {"achievement_login", Nothing, 0, false},
    {"Lumo_LogoutAchievements", Nothing, 0, false},
    {"achievement_logout", Nothing, 0, false},
    {"Lumo_PostAchievement", F_AchievementPost, 2, false},
    {"achievement_post", F_AchievementPost, 2, false},
    {"Lumo_PostScore", F_AchievementPost, 2, false},
    {"achievement_post_score", F_AchievementPost, 2, false},
    {"Lumo_AchievementsAvailable", F_AchievementAvailable, 0, false},
    {"achievement_available", F_AchievementAvailable, 0, false},
    {"achievement_increment", F_AchievementPost, 2, false},
    {"achievement_event", F_AchievementEvent, 1, false},
    {"achievement_reset", Nothing, 0, false},
    {"achievement_show_achievements", Nothing, 0, false},
    {"achievement_show", Nothing, 2, false},
    {"achievement_show_leaderboards", Nothing, 0, false},
    {"achievement_load_friends", Nothing, 0, false},
    {"achievement_load_leaderboard", Zero, 4, false},
    {"achievement_get_pic", Nothing, 1, false},
    {"achievement_get_info", Zero, 1, false},
    {"achievement_load_progress", Zero, 0, false},
    {"achievement_send_challenge", Zero, 5, false},
    {"achievement_get_challenges", Nothing, 0, false},
    {"achievement_show_challenge_notifications", Nothing, 3, false},
    {"cloud_file_save", F_CloudFileSave, 2, true},
    {"cloud_string_save", F_CloudStringSave, 2, true},
    {"cloud_synchronise", F_CloudSynchronise, 0, true},
    {"Lumo_OpenURL", F_UrlOpen, 1, false},
    {"url_open", F_UrlOpen, 1, false},
    {"Lumo_OpenURL_ext", F_UrlOpen, 2, false},
    {"url_open_ext", F_UrlOpen, 2, false},
    {"Lumo_OpenURL_full", F_UrlOpen, 3, false},
    {"url_open_full", F_UrlOpen, 3, false},
    {"url_get_domain", F_UrlGetDomain, 1, false},
    {"Lumo_EnableAds", Nothing, 5, false},
    {"Lumo_DisableAds", Nothing, 0, false},
    {"Lumo_LeaveRating", Nothing, 4, false},
    {"ads_enable", Nothing, 3, false},
    {"ads_disable", F_AdsDisable, 1, false},
    {"ads_event", Nothing, 1, false},
    {"ads_event_preload", Nothing, 1, false},
    {"ads_get_display_width", F_AdsDisplaySize, 1, false},
    {"ads_get_display_height", F_AdsDisplaySize, 1, false},
    {"ads_move", F_AdsMove, 3, false},
    {"ads_interstitial_available", Zero, 0, false},
    {"ads_interstitial_display", Zero, 0, false},
    {"ads_engagement_available", Zero, 1, false},
    {"ads_engagement_launch", Nothing, 1, false},
    {"ads_engagement_active", Zero, 1, false},
    {"ads_setup", Nothing, 2, false},
    {"ads_set_reward_callback", Nothing, 1, false},
    {"clickable_add", Nothing, 6, false},
    {"clickable_add_ext", Nothing, 8, false},
    {"clickable_change", Nothing, 4, false},
    {"clickable_change_ext", Nothing, 5, false},
    {"clickable_delete", Nothing, 1, false},
    {"clickable_exists", Nothing, 1, false},
    {"clickable_set_style", Nothing, 2, false},
    {"shop_leave_rating", Nothing, 4, false},
    {"Lumo_GetTimer", F_GetTimer, 0, false},
    {"get_timer", F_GetTimer, 0, false},
    {"Lumo_GetPlatform", F_GetPlatform, 0, false},
    {"Lumo_GetDevice", MinusOne, 0, false},
    {"Lumo_GetCPUDetails", Zero, 0, false},
    {"Lumo_GetConfig", F_OsGetConfig, 0, false},
    {"os_get_config", F_OsGetConfig, 0, false},
    {"os_get_info", F_OsGetInfo, 0, false},
    {"os_get_language", F_OsGetLanguage, 0, false},
    {"os_get_region", F_OsGetRegion, 0, false},
    {"code_is_compiled", F_CodeIsCompiled, 0, false},
    {"display_get_dpi_x", F_DisplayGetDpiX, 0, false},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0, false},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2, false},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0, false},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0, false},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2, false},
    {"Lumo_OF_StartDashboard", Nothing, 0, false},
    {"openfeint_start", Nothing, 0, false},
    {"Lumo_OF_AddAchievement", Nothing, 2, false},
    {"achievement_map_achievement", Nothing, 2, false},
    {"Lumo_OF_AddLeaderboard", F_MapLeaderboard, 3, false},
    {"achievement_map_leaderboard", F_MapLeaderboard, 3, false},
    {"Lumo_OF_SendChallenge", Nothing, 3, false},
    {"openfeint_send_challenge", Nothing, 3, false},
    {"Lumo_OF_SendInvite", Nothing, 1, false},
    {"openfeint_send_invite", Nothing, 1, false},
    {"Lumo_OF_SendSocial", Nothing, 3, false},
    {"openfeint_send_social", Nothing, 3, false},
    {"Lumo_OF_SetURL", Nothing, 1, false},
    {"openfeint_set_url", Nothing, 1, false},
    {"Lumo_OF_AcceptChallenge", EmptyText, 0, false},
    {"openfeint_accept_challenge", EmptyText, 0, false},
    {"Lumo_OF_IsOnline", Zero, 0, false},
    {"achievement_login_status", Zero, 0, false},
    {"Lumo_OF_SendChallengeResult", Nothing, 2, false},
    {"openfeint_send_result", Nothing, 2, false},
    {"Lumo_MouseCheckButton", F_DeviceMouseCheck<Input_MouseButtonDown>, 2, false},
    {"device_mouse_check_button", F_DeviceMouseCheck<Input_MouseButtonDown>, 2, false},
    {"Lumo_MouseCheckButtonPressed", F_DeviceMouseCheck<Input_MouseButtonPressed>, 2, false},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheck<Input_MouseButtonPressed>, 2, false},
    {"Lumo_MouseCheckButtonReleased", F_DeviceMouseCheck<Input_MouseButtonReleased>, 2, false},
    {"device_mouse_check_button_released", F_DeviceMouseCheck<Input_MouseButtonReleased>, 2, false},
    {"Lumo_MouseX", F_DeviceMouseX, 1, false},
    {"device_mouse_x", F_DeviceMouseX, 1, false},
    {"Lumo_MouseY", F_DeviceMouseY, 1, false},
    {"device_mouse_y", F_DeviceMouseY, 1, false},
    {"Lumo_MouseXRaw", F_DeviceMouseRawX, 1, false},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1, false},
    {"Lumo_MouseYRaw", F_DeviceMouseRawY, 1, false},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1, false},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1, false},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1, false},
    {"Lumo_GetTiltX", F_TiltX, 0, false},
    {"device_get_tilt_x", F_TiltX, 0, false},
    {"Lumo_GetTiltY", F_TiltY, 0, false},
    {"device_get_tilt_y", F_TiltY, 0, false},
    {"Lumo_GetTiltZ", F_TiltZ, 0, false},
    {"device_get_tilt_z", F_TiltZ, 0, false},
    {"Lumo_IsKeypadOpen", F_KeypadOpen, 0, false},
    {"device_is_keypad_open", F_KeypadOpen, 0, false},
    {"facebook_init", Zero, 0, false},
    {"facebook_login", Zero, 2, false},
    {"facebook_status", F_FacebookStatus, 0, false},
    {"facebook_graph_request", Zero, 4, false},
    {"facebook_dialog", Zero, 3, false},
    {"facebook_logout", Zero, 0, false},
    {"facebook_user_id", EmptyText, 0, false},
    {"facebook_accesstoken", EmptyText, 0, false},
    {"facebook_launch_offerwall", Zero, 1, false},
    {"facebook_post_message", Zero, 7, false},
    {"facebook_send_invite", Zero, 5, false},
    {"facebook_check_permission", Zero, 1, false},
    {"facebook_request_read_permissions", Zero, 1, false},
    {"facebook_request_publish_permissions", Zero, 1, false},
    {"Lumo_OSPauseEvent", F_OsIsPaused, 0, false},
    {"os_is_paused", F_OsIsPaused, 0, false},
    {"window_has_focus", F_WindowHasFocus, 0, false},
};

const Entry kAfterDigests[] = {
    {"os_is_network_connected", F_OsIsNetworkConnected, 0, false},
    {"os_powersave_enable", Nothing, 1, false},
    {"os_lock_orientation", Nothing, 1, false},
    {"analytics_event", Nothing, 1, false},
    {"analytics_event_ext", F_AnalyticsEventExt, -1, false},
};

const Entry kAfterTiles[] = {
    {"immersion_play_effect", Nothing, 1, false},
    {"immersion_stop", Nothing, 0, false},
    {"qsl_release_mode", F_QslReleaseMode, 1, true},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1, true},
    {"application_get_position", F_ApplicationGetPosition, 0, false},
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1, true},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0, true},
    {"lmg_player_run", F_LmgPlayerRun, 4, false},
    {"lmg_player_restarted", F_LmgPlayerRestarted, 0, false},
    {"lmg_player_launch_args", F_LmgPlayerLaunchArgs, 0, false},
    {"extension_stubfunc_real", Zero, 0, false},
    {"extension_stubfunc_string", EmptyText, 0, false},
};

template <size_t N>
void AddAll(const Entry (&entries)[N]) {
  for (const Entry& e : entries) BuiltinTable_Add(e.name, e.body, e.argumentCount, e.pure);
}

}  // namespace

void InitLumoFunctions() {
  AchievementCache_Reset();
  AchievementCache_Load();
  g_Platform.achievementsAvailable = false;
  AchievementCache_SetAvailable(false);
  AddAll(kBeforeDigests);
  RegisterDigestBuiltins();
  AddAll(kAfterDigests);
  RegisterPhoneTileBuiltins();
  AddAll(kAfterTiles);
  RegisterConsolePlatformBuiltins();
  JS_RegisterBuiltins();
}
