/*
 * Keeps one store service object alive between start-up and shutdown, and carries what it reports
 * to the code that waits for it. Start-up finds the folder, opens the service, then readies the
 * areas one after another. Each update pumps the events that are due: one with a call number goes
 * to the handler bound for that call, one with call 0 goes to an area chosen by its kind. Shutdown
 * tears the areas down while the service still exists, and only then releases it.
 */
#include "main/store_layer.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "gamedata/game_data.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "io/shell.h"
#include "main/platform_process.h"
#include "platform/sys/sys.h"

StoreSettings g_StoreSettings;

namespace {

// BuildDownloadEvent in the leaderboards returns this same number as a literal, so the two have to
// change together.
constexpr int kStoreAsyncSubtype = 69;

bool g_Initialised = false;
// Latched by a failed start, so later Steam_Init calls return at once until Store_ForgetFailure
// clears it.
bool g_StartFailed = false;
bool g_Wanted = false;
std::string g_ErrorText;
std::unique_ptr<store::Service> g_Service;
// Handlers still waiting for their answer, by call. An entry serves one answer: Steam_Update takes
// it out before running it.
std::map<store::CallId, StoreAnswerHandler> g_Calls;
store::Knobs g_StartKnobs;

std::string Setting(const std::string& fromSwitch, const char* variable) {
  if (!fromSwitch.empty()) return fromSwitch;
  std::string value;
  return Sys_GetEnv(variable, &value) ? value : std::string();
}

// Finds the service's folder; false (with the error text set) when there is none, as on a
// machine without the store's client.
bool LoadStoreService() {
  const std::string root = Setting(g_StoreSettings.root, "DW_STORE_ROOT");
  if (root.empty()) {
    MainLog("ERROR: Failed to load steam_api.dll error %d\n", 2);
    g_ErrorText = "Error loading steam_api.dll";
    return false;
  }
  return true;
}

// Opens the service for the user; false when the folder or the user cannot be read.
bool StartStoreService() {
  MainLog("Steam - SteamAPI_InitSafe\n");
  const std::string root = Setting(g_StoreSettings.root, "DW_STORE_ROOT");
  const std::string user = Setting(g_StoreSettings.user, "DW_STORE_USER");
  std::string error;
  // The service's log lines pass through "%s", so a percent sign in them is not read as a format.
  g_Service = store::OpenFolderStore(root, user, static_cast<uint32_t>(g_GameData.steamAppId),
                                     [](const std::string& line) { MainLog("%s", line.c_str()); }, &error);
  if (!g_Service) {
    MainLog("store: %s\n", error.c_str());
    MainLog("SteamAPI_InitSafe() failed\n");
    g_ErrorText = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
    return false;
  }
  // Clearing the knobs after use lets a second start in the same run begin with defaults. A failed
  // open has already returned above, so it keeps them for the next try.
  g_Service->SetKnobs(g_StartKnobs);
  g_StartKnobs = store::Knobs{};
  MainLog("Steam - Steam_UserStats_Init()\n");
  Store_Stats_Init();
  Store_Leaderboards_Init();
  MainLog("Steam - Steam_RemoteStorage_Init()\n");
  Store_Cloud_Init();
  MainLog("Steam - Steam_Screenshots_Init()\n");
  MainLog("Steam - Steam_Friends_Init()\n");
  Store_Social_Init();
  MainLog("Steam - Steam_UGC_Init()\n");
  // Set between the set-ups on purpose of order: Steam_IsInitialised still answers false in those
  // above and answers true inside the workshop's.
  g_Initialised = true;
  Store_Workshop_Init();
  MainLog("g_bSteamInitialised being set to true");
  return true;
}

void RouteNotice(const store::Event& e) {
  switch (e.kind) {
    case store::EventKind::StatsReceived:
    case store::EventKind::StatsStored:
    case store::EventKind::AchievementStored:
      Store_Stats_Notice(e);
      break;
    case store::EventKind::ItemSubscribed:
    case store::EventKind::ItemUnsubscribed:
    case store::EventKind::ItemInstalled:
      Store_Workshop_Notice(e);
      break;
    case store::EventKind::OverlayActivated:
    case store::EventKind::ScreenshotRequested:
    case store::EventKind::PersonaKnown:
      Store_Social_Notice(e);
      break;
    default:
      break;
  }
}

}  // namespace

bool Steam_IsInitialised() { return g_Initialised; }

void Steam_Init() {
  if (g_Initialised || g_StartFailed) {
    MainLog("Steam already initialised\n");
    return;
  }
  const int32_t appId = g_GameData.steamAppId;
  // No application id is not a failure: nothing is latched, so a later call with an id can still
  // start the service.
  if (appId == 0) return;
  g_Wanted = true;
  // The store's own client reads the application's id from a file beside the program; the
  // stand-in is handed the id, so nothing is written there (a folder that may well be read-only,
  // and that is not the player's save area).
  if (appId < 0) MainLog("Steam being initialised with appId %d\n", appId);
  g_ErrorText.clear();
  MainLog("Steam_Init\n");
  bool ok = false;
  if (LoadStoreService()) {
    ok = StartStoreService();
    MainLog("Steam_Init\n");
    if (ok) {
      MainLog("LoadSteamLib and _steamInit both ok\n");
      return;
    }
  } else {
    MainLog("Failed LoadSteamLib() call: %s\n", g_ErrorText.c_str());
  }
  g_StartFailed = true;
  if (g_ErrorText.empty())
    MainLog("SteamInit failed with no msg\n");
  else
    MainLog("SteamInit failed: %s\n", g_ErrorText.c_str());
  g_Service.reset();
}

void Steam_Update() {
  if (!g_Initialised || !g_Service) return;
  std::vector<store::Event> due;
  // Events are collected in a local list first, so handlers that send new requests do not disturb
  // the loop.
  g_Service->Pump(&due);
  for (const store::Event& e : due) {
    if (e.call == 0) {
      RouteNotice(e);
      continue;
    }
    auto it = g_Calls.find(e.call);
    if (it == g_Calls.end()) continue;
    // The handler is moved out and its entry erased before it runs, because it may call Store_Bind
    // itself, as a retried leaderboard find does, and change the map.
    StoreAnswerHandler handler = std::move(it->second);
    g_Calls.erase(it);
    handler(e);
  }
  Store_Stats_StoreIfDirty();
}

void Steam_Shutdown() {
  // Handlers still bound are dropped without being run. With g_Initialised false again, a later
  // Steam_Init can start afresh.
  if (!g_Initialised) return;
  MainLog("Steam_Shutdown\n");
  Store_Stats_Shutdown();
  Store_Leaderboards_Shutdown();
  Store_Cloud_Shutdown();
  Store_Social_Shutdown();
  Store_Workshop_Shutdown();
  g_Calls.clear();
  g_Service.reset();
  g_Initialised = false;
}

store::Service* Store_Service() { return g_Service.get(); }

void Store_SetStartKnobs(const store::Knobs& knobs) { g_StartKnobs = knobs; }

void Store_ForgetFailure() { g_StartFailed = false; }

void Store_Bind(store::CallId call, StoreAnswerHandler handler) {
  if (call != 0) g_Calls[call] = std::move(handler);
}

int32_t Store_TakeRequestId() { return Async_TakeRequestId(); }

void Store_PostMap(int32_t map) { Async_PostEvent(map, kStoreAsyncSubtype); }

int32_t Store_NewMap(int32_t id, const char* eventType) {
  const int32_t map = DS_Map_Create();
  // A negative id leaves the key out altogether, as the upload result does by passing -1.
  if (id >= 0) DS_Map_AddReal(map, "id", id);
  DS_Map_AddString(map, "event_type", eventType);
  return map;
}

void Store_WhitelistFolder(const std::string& text, uint32_t state) {
  std::string folder = text;
  // For a legacy item the directory part of the text is used; the returned string belongs to this
  // function, which frees it after copying.
  if (state & store::ITEM_LEGACY) {
    char* dir = Path_GetDirectory(text.c_str());
    folder = dir ? dir : "";
    MemoryManager_Free(dir);
  }
  if (folder.empty()) return;
  // Whole path components are compared: "/a/item1" does not cover "/a/item10".
  if (PathList_ContainsPrefix(PATHLIST_OPEN_PICKED, folder.c_str())) return;
  MainLog("Adding Workshop Item to whitelist: %s\n", folder.c_str());
  PathList_Add(PATHLIST_OPEN_PICKED, folder.c_str(), true);
}
