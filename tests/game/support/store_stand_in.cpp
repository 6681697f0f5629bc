/*
 * Builds a small store on disk, points the store settings at it and routes store events to one
 * chosen instance. The constructor lays out the user folders and app.txt, StartAs starts the
 * service on them, and Pump and Raise send events through the asynchronous dispatch to
 * RaiseOnHandler. That callback receives only a subtype, so the receiving instance is kept in a
 * file-level pointer, which Pump and Raise set from the member each time. Until Deliver has been
 * called that pointer is null and events are dropped.
 */
#include "store_stand_in.h"

#include <gtest/gtest.h>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/sharing_scripts.h"
#include "gamedata/game_data.h"
#include "io/async_event.h"
#include "main/store_layer.h"
#include "platform/fs/fs.h"
#include "support/game_host.h"

namespace {

constexpr int32_t kAppId = 2718281;
StoreStandIn* g_Delivering = nullptr;
CInstance* g_Handler = nullptr;

// Runs the handler's script directly on the instance. Other subtypes, and events with no handler
// or no current host, are dropped silently.
void RaiseOnHandler(int subtype) {
  if (subtype != 69 || !g_Handler || !GameHost::Current()) return;
  GameHost::Current()->Run(game::qsl_Object_oSteamWorkshopManager_Other_69, g_Handler);
}

// For Ada this writes users/76561198000000001/user.txt with her name and Bo's id as friends. A
// failed ASSERT leaves only this function, so the constructor still goes on to the next user.
void WriteUser(const std::string& root, uint64_t id, const std::string& name, const std::string& friends) {
  const std::string folder = root + "/users/" + std::to_string(id);
  ASSERT_TRUE(Fs_CreateDirectories(folder.c_str()));
  ASSERT_TRUE(WriteTestFile(folder + "/user.txt", "name = " + name + "\nfriends = " + friends + "\n"));
}

}  // namespace

// The order here is also the order of the list in app.txt and of what Unlocked returns.
std::vector<std::string> StoreStandIn::AchievementIds() {
  return {"ACH_BILLIONS_DEAD",      "ACH_BUBBLE",          "ACH_CAULDRON",          "ACH_COMING_THROUGH",
          "ACH_DEFENCELESS",        "ACH_DOUBLE_SWORD",    "ACH_DOUBLE_VISITOR",    "ACH_END_GAME",
          "ACH_EXTRACTION",         "ACH_GOLD_TEXT",       "ACH_HEIRLOOM",          "ACH_KNOWN_ISSUE",
          "ACH_LEGEND",             "ACH_LIBERATOR",       "ACH_LIGHTNING_STRIKE",  "ACH_MISSION_AUDACIOUS",
          "ACH_MISSION_BLOODLESS",  "ACH_MISSION_CAREFUL_OWNER", "ACH_MISSION_CONFLICTED", "ACH_MISSION_ENIGMA",
          "ACH_MISSION_GHOST",      "ACH_MISSION_GHOST_THIEF", "ACH_MISSION_HARD",    "ACH_MISSION_MISTAKE",
          "ACH_MISSION_ONLY_GUILTY", "ACH_MISSION_OUTSIDE_BOX", "ACH_MISSION_PACIFIST", "ACH_MISSION_PERSONAL",
          "ACH_MISSION_PRACTICE",   "ACH_MISSION_SILENCE", "ACH_OBJECT_SPACE",      "ACH_OUT_OF_GAS",
          "ACH_POD_ANGEL",          "ACH_POD_BRICK",       "ACH_POD_COLDFIRE",      "ACH_POD_TICK",
          "ACH_SELF_HELP",          "ACH_SHOOT_SELF",      "ACH_SPACEWALKER",       "ACH_STRANGE_JUSTICE",
          "ACH_THEYLL_LIVE",        "ACH_TUTORIAL",        "ACH_VEVERE_RECKONING",  "ACH_VISITOR_PASS",
          "ACH_WEIGHT_LIFTED",      "ACH_WELL_DONE"};
}

StoreStandIn::StoreStandIn() {
  savedAppId_ = g_GameData.steamAppId;
  g_GameData.steamAppId = kAppId;
  WriteUser(root_.Path(), kStandInAda, "Ada", std::to_string(kStandInBo));
  WriteUser(root_.Path(), kStandInBo, "Bo", std::to_string(kStandInAda));
  WriteUser(root_.Path(), kStandInCy, "Cy", "");
  std::string ids;
  // The comma is added only once the text is non-empty, so the list has no leading comma.
  for (const std::string& id : AchievementIds()) ids += (ids.empty() ? "" : ",") + id;
  EXPECT_TRUE(WriteTestFile(root_ / "app.txt", "achievements = " + ids + "\nlanguage = english\nlanguages = english\n"));
  g_Delivering = this;
}

StoreStandIn::~StoreStandIn() {
  Steam_Shutdown();
  Store_ForgetFailure();
  g_StoreSettings = StoreSettings{};
  if (handler_) {
    Async_DeleteAll();
    Async_SetEventDispatch(nullptr);
  }
  g_Delivering = nullptr;
  g_Handler = nullptr;
  g_GameData.steamAppId = savedAppId_;
}

void StoreStandIn::StartAs(uint64_t user) {
  Steam_Shutdown();
  Store_ForgetFailure();
  g_StoreSettings = StoreSettings{};
  // The settings go back to their defaults first, so nothing of the previous user remains; for
  // user 0 they stay that way. They must be filled in before Steam_Init.
  if (user != 0) {
    g_StoreSettings.root = root_.Path();
    g_StoreSettings.user = std::to_string(user);
  }
  Steam_Init();
  if (user != 0) {
    EXPECT_TRUE(Steam_IsInitialised());
    Pump();  // the statistics arrive
  }
}

void StoreStandIn::Deliver(CInstance* handler) {
  handler_ = handler;
  g_Handler = handler;
  Async_SetEventDispatch(RaiseOnHandler);
}

void StoreStandIn::Raise(int32_t map) {
  g_Handler = handler_;
  Async_RaiseNow(map, 69);
}

void StoreStandIn::Pump() {
  g_Handler = handler_;
  Steam_Update();
  Async_ProcessRequests();
}

void StoreStandIn::ReadyForAchievements() {
  StartAs(kStandInAda);
  game::Global(game::gv::SteamEnabled) = 1;
  game::Global(game::gv::UnlockedAchievements) = game::ds_map_create();
}

std::vector<std::string> StoreStandIn::Unlocked() const {
  std::vector<std::string> held;
  store::Service* s = Store_Service();
  // With the service down the list is empty, the same answer as for a user who holds nothing.
  if (!s) return held;
  for (const std::string& id : AchievementIds()) {
    bool achieved = false;
    if (s->GetAchievement(id, &achieved) && achieved) held.push_back(id);
  }
  return held;
}
