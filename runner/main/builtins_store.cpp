// The store builtin group, registered in its fixed order; the bodies live with their areas.
#include <cstring>

#include "code/builtin_table.h"
#include "core/console.h"
#include "main/store_layer.h"
#include "value/script_value.h"

namespace {

// One line of the registration list: the name scripts call and the argument count handed to the
// builtin table. The function itself is not stored here; BodyOf finds it by name.
struct Registration {
  const char* name;
  int argumentCount;
};

// InitSteamFunctions walks this list from top to bottom, so a line's place here decides when its
// builtin is added. Each name must match an entry of a body table letter for letter, apart from
// steam_initialised, which BodyOf answers itself. A name without a match is logged and left out of
// the builtin table.
const Registration kOrder[] = {
    {"steam_activate_overlay", 1}, {"steam_is_overlay_enabled", 0}, {"steam_is_overlay_activated", 0},
    {"steam_get_persona_name", 0}, {"steam_initialised", 0}, {"steam_is_cloud_enabled_for_app", 0},
    {"steam_is_cloud_enabled_for_account", 0}, {"steam_file_persisted", 1}, {"steam_get_quota_total", 0},
    {"steam_get_quota_free", 0}, {"steam_file_write", 3}, {"steam_file_write_file", 2}, {"steam_file_read", 1},
    {"steam_file_delete", 1}, {"steam_file_exists", 1}, {"steam_file_size", 1}, {"steam_file_share", 1},
    {"steam_publish_workshop_file", 4}, {"steam_is_screenshot_requested", 0}, {"steam_send_screenshot", 3},
    {"steam_is_user_logged_on", 0}, {"steam_get_user_steam_id", 0}, {"steam_current_game_language", 1},
    {"steam_available_languages", 1}, {"steam_activate_overlay_browser", 1}, {"steam_activate_overlay_user", 2},
    {"steam_activate_overlay_store", 1}, {"steam_get_user_persona_name", 1}, {"steam_set_achievement", 1},
    {"steam_get_achievement", 1}, {"steam_clear_achievement", 1}, {"steam_set_stat_int", 2},
    {"steam_set_stat_float", 2}, {"steam_set_stat_avg_rate", 3}, {"steam_get_stat_int", 1},
    {"steam_get_stat_float", 1}, {"steam_get_stat_avg_rate", 1}, {"steam_reset_all_stats", 0},
    {"steam_reset_all_stats_achievements", 0}, {"steam_stats_ready", 0}, {"steam_create_leaderboard", 3},
    {"steam_upload_score", 2}, {"steam_download_scores_around_user", 3}, {"steam_download_scores", 3},
    {"steam_download_friends_scores", 1}, {"steam_upload_score_buffer", 3}, {"steam_upload_score_ext", 3},
    {"steam_upload_score_buffer_ext", 4}, {"steam_get_app_id", 0}, {"steam_get_user_account_id", 0},
    {"steam_ugc_download", 2}, {"steam_ugc_create_item", 2}, {"steam_ugc_start_item_update", 2},
    {"steam_ugc_set_item_title", 2}, {"steam_ugc_set_item_description", 2}, {"steam_ugc_set_item_visibility", 2},
    {"steam_ugc_set_item_tags", 2}, {"steam_ugc_set_item_content", 2}, {"steam_ugc_set_item_preview", 2},
    {"steam_ugc_submit_item_update", 2}, {"steam_ugc_get_item_update_progress", 2}, {"steam_ugc_subscribe_item", 1},
    {"steam_ugc_unsubscribe_item", 1}, {"steam_ugc_num_subscribed_items", 0}, {"steam_ugc_get_subscribed_items", 1},
    {"steam_ugc_get_item_install_info", 2}, {"steam_ugc_get_item_update_info", 2},
    {"steam_ugc_request_item_details", 2}, {"steam_ugc_create_query_user", 4}, {"steam_ugc_create_query_user_ex", 7},
    {"steam_ugc_create_query_all", 3}, {"steam_ugc_create_query_all_ex", 5},
    {"steam_ugc_query_set_cloud_filename_filter", 2}, {"steam_ugc_query_set_match_any_tag", 2},
    {"steam_ugc_query_set_search_text", 2}, {"steam_ugc_query_set_ranked_by_trend_days", 2},
    {"steam_ugc_query_add_required_tag", 2}, {"steam_ugc_query_add_excluded_tag", 2},
    {"steam_ugc_query_set_return_long_description", 2}, {"steam_ugc_query_set_return_total_only", 2},
    {"steam_ugc_query_set_allow_cached_response", 2}, {"steam_ugc_send_query", 1},
};

// The one body defined beside the list. It asks the store layer on every call, so a script sees
// the state at that moment and not the one at registration.
void F_Initialised(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Steam_IsInitialised());
}

// Looks a body up by exact, case-sensitive name. The tables are searched in the order written,
// stats first and leaderboards last, and the first match wins, so a name present in two tables
// gets the body of the earlier one. Each table must end with an entry whose name is null, since
// that is the only thing that stops the inner loop.
BuiltinFunction BodyOf(const char* name) {
  if (std::strcmp(name, "steam_initialised") == 0) return F_Initialised;
  for (const StoreBody* table : {g_StoreStatsBodies, g_StoreWorkshopBodies, g_StoreCloudBodies, g_StoreSocialBodies,
                                 g_StoreLeaderboardBodies})
    for (const StoreBody* b = table; b->name; ++b)
      if (std::strcmp(b->name, name) == 0) return b->body;
  // Null means no table knows the name; the caller has to test for it before registering.
  return nullptr;
}

}  // namespace

// Brings the store layer up, then registers the whole list whatever the outcome of Steam_Init,
// which is not looked at here. Scripts can therefore call steam_initialised even when the store
// did not start.
void InitSteamFunctions() {
  Steam_Init();
  for (const Registration& entry : kOrder) {
    BuiltinFunction body = BodyOf(entry.name);
    if (!body) {
      // A missing body costs only its own builtin: the line is logged and the loop goes on with
      // the next entry.
      MainLog("store builtin %s has no body\n", entry.name);
      continue;
    }
    BuiltinTable_Add(entry.name, body, entry.argumentCount, false);
  }
}
