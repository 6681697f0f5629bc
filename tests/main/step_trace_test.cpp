// The golden step trace: a small game whose objects log every event they receive, run for three
// frames with a creation, a destruction, a deactivation and a room change inside a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>
#include <utility>

#include "code/builtin_table.h"
#include "core/run_error.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

std::vector<std::string> g_Trace;
int32_t g_Created = -1;

std::string Describe(CInstance* self) {
  return std::to_string(self ? self->id : -1) + " " + std::to_string(g_CurrentEvent.type) + ":" +
         std::to_string(g_CurrentEvent.subtype) + " @" + std::to_string(g_CurrentEvent.objectIndex);
}

ScriptValue* RoomCode(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
  g_Trace.push_back("s" + std::to_string(g_Run.stepCounter) + " room creation code");
  return result;
}

ScriptValue* Log(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
  g_Trace.push_back("s" + std::to_string(g_Run.stepCounter) + " " + Describe(self));
  return result;
}

// The child's step: logs, then acts by step number.
ScriptValue* ChildStep(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
  Log(self, other, result, argc, args);
  if (g_Run.stepCounter == 0) {
    g_Created = static_cast<int32_t>(CallBuiltin(self, self, "instance_create", {5, 5, 0}).Real());
    CallBuiltin(self, self, "instance_deactivate_object", {100003});
  }
  if (g_Run.stepCounter == 2) CallBuiltin(self, self, "room_goto", {1});
  return result;
}

ScriptValue* LoggerBeginStep(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
  Log(self, other, result, argc, args);
  if (g_Run.stepCounter == 1 && self->id == g_Created) CallBuiltin(self, self, "instance_destroy", {});
  return result;
}

TEST(StepTrace, ThreeFramesWithCreationDestructionDeactivationAndARoomChange) {
  g_Trace.clear();
  TestGame game;
  const int32_t log = game.AddCode("gml_Log", Log);
  const int32_t childStep = game.AddCode("gml_ChildStep", ChildStep);
  const int32_t beginStep = game.AddCode("gml_BeginStep", LoggerBeginStep);
  const int32_t roomCode = game.AddCode("gml_RoomCode", RoomCode);
  const int32_t logger = game.AddObject("oLogger");
  const int32_t child = game.AddObject("oChild", logger);
  for (auto [type, subtype] : std::vector<std::pair<int, int>>{{EV_CREATE, 0},
                                                             {EV_DESTROY, 0},
                                                             {EV_STEP, EV_STEP_NORMAL},
                                                             {EV_STEP, EV_STEP_END},
                                                             {EV_OTHER, EV_OTHER_GAME_START},
                                                             {EV_OTHER, EV_OTHER_ROOM_START},
                                                             {EV_OTHER, EV_OTHER_ROOM_END},
                                                             {EV_DRAW, 0}})
    game.On(logger, type, subtype, log);
  game.On(logger, EV_STEP, EV_STEP_BEGIN, beginStep);
  game.On(child, EV_STEP, EV_STEP_NORMAL, childStep);
  const int32_t roomA = game.AddRoom("rA", 60, false, roomCode);
  const int32_t roomB = game.AddRoom("rB");
  game.Place(roomA, child, 10, 10);   // 100001
  game.Place(roomA, logger, 20, 20);  // 100002
  game.Place(roomA, logger, 30, 30);  // 100003
  game.Place(roomB, logger, 40, 40);  // 100004
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  EXPECT_EQ(3, host.Step(3));
  // Step, event type:subtype and the object that owns the handler, per instance id. Passes go
  // by object index, then each object's instances in creation order; the instance made in a
  // step event misses that step event but gets the end step; the deactivated 100003 and the
  // destroyed 100005 drop out at once; the room change ends step 2 after its step pass.
  const std::vector<std::string> expected = {
      "s0 100001 0:0 @0",
      "s0 100002 0:0 @0",
      "s0 100003 0:0 @0",
      "s0 100001 7:2 @0",
      "s0 100002 7:2 @0",
      "s0 100003 7:2 @0",
      "s0 room creation code",
      "s0 100001 7:4 @0",
      "s0 100002 7:4 @0",
      "s0 100003 7:4 @0",
      "s0 100002 3:1 @0",
      "s0 100003 3:1 @0",
      "s0 100001 3:1 @0",
      "s0 100002 3:0 @0",
      "s0 100003 3:0 @0",
      "s0 100001 3:0 @1",
      "s0 100005 0:0 @0",
      "s0 100002 3:2 @0",
      "s0 100005 3:2 @0",
      "s0 100001 3:2 @0",
      "s0 100005 8:0 @0",
      "s0 100002 8:0 @0",
      "s0 100001 8:0 @0",
      "s1 100002 3:1 @0",
      "s1 100005 3:1 @0",
      "s1 100005 1:0 @0",
      "s1 100001 3:1 @0",
      "s1 100002 3:0 @0",
      "s1 100001 3:0 @1",
      "s1 100002 3:2 @0",
      "s1 100001 3:2 @0",
      "s1 100002 8:0 @0",
      "s1 100001 8:0 @0",
      "s2 100002 3:1 @0",
      "s2 100001 3:1 @0",
      "s2 100002 3:0 @0",
      "s2 100001 3:0 @1",
      "s2 100001 7:5 @0",
      "s2 100002 7:5 @0",
      "s2 100004 0:0 @0",
      "s2 100004 7:4 @0"};
  EXPECT_EQ(expected, g_Trace);
  EXPECT_EQ(2, g_Run.stepCounter);
  ASSERT_NE(nullptr, Run_CurrentRoom());
  EXPECT_EQ(1, Run_CurrentRoom()->active.count);
  EXPECT_EQ(roomB, g_Run.currentRoomIndex);
  EXPECT_EQ(100005, g_Created);
}

}  // namespace

namespace {

std::vector<std::string> g_Passes;

ScriptValue* NotePass(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
  g_Passes.push_back(std::to_string(g_CurrentEvent.type) + ":" + std::to_string(g_CurrentEvent.subtype) + " " +
                     std::to_string(self->id) + (other && other != self ? ">" + std::to_string(other->id) : ""));
  return result;
}

// Two boxes that overlap from the start get their collision events between the step and the end
// step; in a room with a physics world the world's contacts raise them instead, and these boxes,
// which have no fixtures, raise none.
TEST(StepTrace, TheCollisionPassRunsInARoomWithoutAPhysicsWorldOnly) {
  for (bool physics : {false, true}) {
    SCOPED_TRACE(physics ? "physics world" : "no physics world");
    g_Passes.clear();
    TestGame game;
    game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
    game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
    container::SpriteDesc box;
    box.name = "sBox";
    box.width = box.height = 4;
    box.bboxRight = box.bboxBottom = 3;
    box.frames = {0};
    game.desc.sprites = {box};
    const int32_t note = game.AddCode("gml_NotePass", NotePass);
    const int32_t a = game.AddObject("oA");
    const int32_t b = game.AddObject("oB");
    for (int32_t o : {a, b}) {
      game.desc.objects[static_cast<size_t>(o)]->sprite = 0;
      game.On(o, EV_STEP, EV_STEP_NORMAL, note);
      game.On(o, EV_STEP, EV_STEP_END, note);
    }
    game.On(a, EV_COLLISION, b, note);
    game.On(b, EV_COLLISION, a, note);
    const int32_t room = game.AddRoom("rRoom");
    game.desc.rooms[static_cast<size_t>(room)]->physicsWorld = physics;
    game.Place(room, a, 0, 0);  // 100001
    game.Place(room, b, 2, 2);  // 100002
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    ASSERT_EQ(1, host.Step(1));
    std::vector<std::string> expected = {"3:0 100001", "3:0 100002"};
    if (!physics) expected.insert(expected.end(), {"4:1 100001>100002", "4:0 100002>100001"});
    expected.insert(expected.end(), {"3:2 100001", "3:2 100002"});
    EXPECT_EQ(expected, g_Passes);
  }
}

}  // namespace
