// The small services scripts query directly: the overlay, persona names, the screenshot hook,
// and the user, application and language queries.
// A persona name not known yet is answered when it arrives.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "code/arg_getters.h"
#include "core/console.h"
#include "ds/ds_calls.h"
#include "io/load_save.h"
#include "main/store_layer.h"
#include "main/store_values.h"
#include "value/script_value.h"

namespace {


// Mirrors the last overlay notice, so scripts read it without asking the service.
bool g_OverlayActive = false;
// Set by a notice and cleared by the first script query that reads it.
bool g_ScreenshotRequested = false;
// Name requests whose answer waits for the service to learn the name: request id and user.
std::vector<std::pair<int32_t, uint64_t>> g_PendingNames;

// Indexed by the script's argument, so the order is part of the builtin's contract, and the bound
// in F_ActivateOverlay must match the last index.
const char* const kOverlayDialogs[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup", "Achievements"};

// Builds the answer for one name request. The id is the one the script received, which lets it
// match the event to its call.
void PostPersonaName(int32_t id, uint64_t user) {
  const int32_t map = Store_NewMap(id, "user_persona_name");
  DS_Map_AddString(map, "persona_name", StoreLive()->FriendPersonaName(user).c_str());
  // Kept as a 64-bit integer, because a double is exact for whole numbers just up to 2 to the
  // power of 53, and a user id may be larger.
  DS_Map_AddInt64(map, "steamid", static_cast<int64_t>(user));
  Store_PostMap(map);
}

void F_ActivateOverlay(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is above
  // 5.
  const uint32_t index = static_cast<uint32_t>(Arg_GetInt32(a, 0));
  if (index > 5) {
    StoreReal(r, 0);
    return;
  }
  StoreLive()->ActivateOverlay(kOverlayDialogs[index], "");
  StoreReal(r, 1);
}
void F_OverlayEnabled(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->OverlayEnabled()));
}
void F_OverlayActivated(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(g_OverlayActive));
}
void F_PersonaName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDownText(r)) ScriptValue_SetString(r, StoreLive()->PersonaName().c_str());
}
void F_OverlayBrowser(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r, 0)) return;
  StoreLive()->ActivateOverlay("WebPage", Arg_GetString(a, 0));
  StoreReal(r, 1);
}
void F_OverlayUser(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r, 0)) return;
  const std::string dialog = Arg_GetString(a, 0);
  // The id is turned into decimal text as an unsigned value, so one with its top bit set does not
  // gain a minus sign.
  StoreLive()->ActivateOverlay(dialog, std::to_string(static_cast<uint64_t>(Arg_GetInt64(a, 1))));
  StoreReal(r, 1);
}
void F_OverlayStore(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r, 0)) return;
  StoreLive()->ActivateOverlay("Store", std::to_string(static_cast<uint32_t>(Arg_GetInt32(a, 0))));
  StoreReal(r, 1);
}

void F_UserPersonaName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r, 0)) return;
  const uint64_t user = static_cast<uint64_t>(Arg_GetInt64(a, 0));
  // True means that the name must be waited for; false means that it is known already, and then
  // the event is posted before this builtin returns its id.
  const bool asked = StoreLive()->RequestUserInformation(user);
  const int32_t id = Store_TakeRequestId();
  // A name the service does not know yet is answered when it arrives, so every request ends
  // in its event.
  if (asked)
    g_PendingNames.emplace_back(id, user);
  else
    PostPersonaName(id, user);
  StoreReal(r, id);
}

void F_ScreenshotRequested(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (StoreDown(r)) return;
  StoreReal(r, StoreFlag(g_ScreenshotRequested));
  // Reading uses the request up: a second query gives 0 until another notice arrives, so a script
  // should keep the first answer.
  g_ScreenshotRequested = false;
}

void F_SendScreenshot(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) {
  if (StoreDown(r)) return;
  const char* name = Arg_GetString(a, 0);
  const int32_t width = Arg_GetInt32(a, 1), height = Arg_GetInt32(a, 2);
  char path[1024];
  // The save area is tried before the bundle, so a file present in both is sent from the save
  // area. The service gets the mapped path, not the script's name.
  if (LoadSave_SaveFileExists(name)) {
    LoadSave_MapToSave(path, sizeof path, name);
  } else if (LoadSave_BundleFileExists(name)) {
    LoadSave_MapToBundle(path, sizeof path, name);
  } else {
    MainLog("steam_send_screenshot: failed to find file %s\n", name);
    StoreReal(r, -1);
    return;
  }
  StoreReal(r, static_cast<double>(StoreLive()->AddScreenshot(path, width, height)));
}

void F_LoggedOn(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, StoreFlag(StoreLive()->LoggedOn()));
}
void F_UserSteamId(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  // Written as a 64-bit integer to keep every digit of the id, so the shared real-valued helpers
  // are not used: the old result is released here and -1 stands for a service that is down.
  ScriptValue_Release(r);
  ScriptValue_InitInt64(r, Steam_IsInitialised() ? static_cast<int64_t>(StoreLive()->UserId()) : -1);
}
void F_UserAccountId(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  // The low 32 bits of the user id: 0x0110000100000005 gives 5. A double holds any 32-bit value
  // exactly, so a real is enough here.
  if (!StoreDown(r)) StoreReal(r, static_cast<double>(static_cast<uint32_t>(StoreLive()->UserId() & 0xFFFFFFFFu)));
}
void F_AppId(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDown(r)) StoreReal(r, static_cast<double>(StoreLive()->AppId()));
}
void F_CurrentLanguage(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDownText(r)) ScriptValue_SetString(r, StoreLive()->CurrentLanguage().c_str());
}
void F_AvailableLanguages(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  if (!StoreDownText(r)) ScriptValue_SetString(r, StoreLive()->AvailableLanguages().c_str());
}

}  // namespace

// The names are what scripts call; the null pair ends the table and has to stay last.
const StoreBody g_StoreSocialBodies[] = {
    {"steam_activate_overlay", F_ActivateOverlay},
    {"steam_is_overlay_enabled", F_OverlayEnabled},
    {"steam_is_overlay_activated", F_OverlayActivated},
    {"steam_get_persona_name", F_PersonaName},
    {"steam_is_screenshot_requested", F_ScreenshotRequested},
    {"steam_send_screenshot", F_SendScreenshot},
    {"steam_is_user_logged_on", F_LoggedOn},
    {"steam_get_user_steam_id", F_UserSteamId},
    {"steam_current_game_language", F_CurrentLanguage},
    {"steam_available_languages", F_AvailableLanguages},
    {"steam_activate_overlay_browser", F_OverlayBrowser},
    {"steam_activate_overlay_user", F_OverlayUser},
    {"steam_activate_overlay_store", F_OverlayStore},
    {"steam_get_user_persona_name", F_UserPersonaName},
    {"steam_get_app_id", F_AppId},
    {"steam_get_user_account_id", F_UserAccountId},
    {nullptr, nullptr},
};

void Store_Social_Init() {
  g_OverlayActive = false;
  g_ScreenshotRequested = false;
  g_PendingNames.clear();
}

// Shutdown needs the same reset as start-up: flags from the old service must not show up in the
// next one, and names still awaited are dropped without an event.
void Store_Social_Shutdown() { Store_Social_Init(); }

void Store_Social_Notice(const store::Event& e) {
  switch (e.kind) {
    case store::EventKind::OverlayActivated:
      g_OverlayActive = e.flag;
      MainLog(e.flag ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
      break;
    case store::EventKind::ScreenshotRequested:
      // There is no notice that takes this back; the script's query does that.
      g_ScreenshotRequested = true;
      break;
    case store::EventKind::PersonaKnown: {
      // One user may have been asked for several times, so the whole list is walked: with ids 7
      // and 9 waiting for the same user, both get their event. Requests for other users are
      // carried over in their order.
      std::vector<std::pair<int32_t, uint64_t>> waiting;
      for (const auto& pending : g_PendingNames) {
        if (pending.second == e.id)
          PostPersonaName(pending.first, pending.second);
        else
          waiting.push_back(pending);
      }
      g_PendingNames = std::move(waiting);
      break;
    }
    default:
      break;
  }
}
