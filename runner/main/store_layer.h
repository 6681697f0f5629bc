// The store layer: starts the store service when the game data names a store application,
// pumps its answers once per step, routes each answer to the request that asked for it and
// each notice to its area, and stops with the runner. Without the service every store builtin
// answers with its value for a service that is down.
// The service starts during builtin registration when the header names an application, from the
// folder -storeroot or DW_STORE_ROOT gives and the user -storeuser or DW_STORE_USER names, else it
// is down; its answers are pumped after the network poll.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/store/store.h"

struct ScriptValue;

// Where the service comes from: the `-storeroot` and `-storeuser` switches, else the
// environment variables DW_STORE_ROOT and DW_STORE_USER.
struct StoreSettings {
  std::string root, user;
};
extern StoreSettings g_StoreSettings;

bool Steam_IsInitialised();
// The start-up: does nothing once the service started or failed to start.
void Steam_Init();
// Once per step, after the network poll: the answers that are due, then the statistics store.
void Steam_Update();
void Steam_Shutdown();
// Registers the store builtin group (starting the service first).
void InitSteamFunctions();

// The running service (null while down), for the areas and for tests' knobs.
store::Service* Store_Service();
// Knobs the next started service begins with, before its first request (tests).
void Store_SetStartKnobs(const store::Knobs& knobs);
// Forgets that a start-up failed, so that the next Steam_Init tries again (tests).
void Store_ForgetFailure();

// Binds an answer handler to a call; a call of 0 binds nothing (the request is never answered).
using StoreAnswerHandler = std::function<void(const store::Event&)>;
void Store_Bind(store::CallId call, StoreAnswerHandler handler);

// A request id from the runner's shared asynchronous counter.
int32_t Store_TakeRequestId();
// Posts a result map as the store's asynchronous event.
void Store_PostMap(int32_t map);
// A new result map that begins with "id" (when id >= 0) and "event_type".
int32_t Store_NewMap(int32_t id, const char* eventType);

// The areas' set-up, tear-down and notices (store_*.cpp).
void Store_Stats_Init();
void Store_Stats_Shutdown();
void Store_Stats_StoreIfDirty();
void Store_Stats_Notice(const store::Event& e);
void Store_Workshop_Init();
void Store_Workshop_Shutdown();
void Store_Workshop_Notice(const store::Event& e);
void Store_Cloud_Init();
void Store_Cloud_Shutdown();
void Store_Social_Init();
void Store_Social_Shutdown();
void Store_Social_Notice(const store::Event& e);
void Store_Leaderboards_Init();
void Store_Leaderboards_Shutdown();

// Whitelists an installed item's folder for reading (a legacy item's text names a file).
void Store_WhitelistFolder(const std::string& folder, uint32_t state);

// The builtin bodies of each area, by name, in no particular order (the registration orders them).
struct StoreBody {
  const char* name;
  void (*body)(ScriptValue* result, class CInstance* self, class CInstance* other, int argc, ScriptValue* args);
};
extern const StoreBody g_StoreStatsBodies[];
extern const StoreBody g_StoreWorkshopBodies[];
extern const StoreBody g_StoreCloudBodies[];
extern const StoreBody g_StoreSocialBodies[];
extern const StoreBody g_StoreLeaderboardBodies[];
