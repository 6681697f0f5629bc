// The store service in a running game: started from the switches, its answers pumped by the
// step and raised as the store's asynchronous event on the instances that handle it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "ds/ds_map.h"
#include "io/async_event.h"
#include "main/store_layer.h"
#include "platform/fs/fs.h"
#include "room/event_dispatch.h"
#include "support/map_text.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

std::vector<std::string> g_StoreRunSeen;
int g_StoreRunFrame = 0;

ScriptValue* AskForAnItem(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  ScriptValue args[2];
  ScriptValue_InitReal(&args[0], 2718281);
  ScriptValue_InitReal(&args[1], 0);
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  ScriptValue* pointers[2] = {&args[0], &args[1]};
  Builtin_Call(self, other, &out, 2, BuiltinTable_Find("steam_ugc_create_item"), pointers);
  g_StoreRunSeen.push_back("asked " + std::to_string(static_cast<int>(out.real)));
  ScriptValue_Release(&out);
  return result;
}

ScriptValue* CountFrames(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
  ++g_StoreRunFrame;
  return result;
}

ScriptValue* SeeStoreEvent(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  g_StoreRunSeen.push_back("frame " + std::to_string(g_StoreRunFrame) + " " + MapText(map, "event_type").value_or("?") + " " +
                           MapText(map, "result").value_or("?"));
  return result;
}

TEST(StoreRun, AnAnswerReachesTheGamesStoreEventInTheStepAfterItsRequest) {
  g_StoreRunSeen.clear();
  g_StoreRunFrame = 0;
  TempFolder root{"store_run"};
  const std::string user = "76561198000000001";
  ASSERT_TRUE(Fs_CreateDirectories((root / ("users/" + user)).c_str()));
  ASSERT_TRUE(WriteTestFile(root / ("users/" + user + "/user.txt"), "name = Ada\n"));
  TestGame game;
  game.desc.header.steamAppId = 2718281;
  const int32_t ask = game.AddCode("gml_Ask", AskForAnItem);
  const int32_t count = game.AddCode("gml_Count", CountFrames);
  const int32_t see = game.AddCode("gml_See", SeeStoreEvent);
  const int32_t object = game.AddObject("oStore");
  game.On(object, EV_CREATE, 0, ask);
  game.On(object, EV_STEP, EV_STEP_BEGIN, count);
  game.On(object, EV_OTHER, 69, see);
  const int32_t room = game.AddRoom("rA");
  game.Place(room, object);
  TestHost::Options options;
  options.arguments = {"-storeroot", root.Path(), "-storeuser", user};
  TestHost host(options);
  ASSERT_TRUE(host.Start(game));
  host.Step(3);
  EXPECT_TRUE(host.MainLogHas("LoadSteamLib and _steamInit both ok"));
  ASSERT_EQ(2u, g_StoreRunSeen.size());
  // Asked in the create event at room start, answered in the first step's asynchronous pass.
  EXPECT_EQ(0u, g_StoreRunSeen[0].rfind("asked ", 0));
  EXPECT_EQ("frame 1 ugc_create_item 1", g_StoreRunSeen[1]);
  host.End();
  EXPECT_FALSE(Steam_IsInitialised());
  // The next run names no folder: the service stays down.
  TestHost again;
  ASSERT_TRUE(again.Start(game));
  again.Step(2);
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_TRUE(again.MainLogHas("SteamInit failed: Error loading steam_api.dll"));
  EXPECT_EQ("asked -1", g_StoreRunSeen.back());
}

}  // namespace
