// The draw walk keeps its instance order between frames: a random run of depth changes, creations,
// destructions, visibility changes, deactivations, object changes and room changes, made from step
// and draw events, must never leave the walk on an order the room's depth list no longer has.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "value/ref_array.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

struct DrawOrderRun {
  std::mt19937 random{20261217};
  int32_t base = -1, child = -1, plain = -1;  // objects: drawn, drawn through its parent, not drawn
  std::vector<int32_t> expected, drawn;        // this frame's instances by id
  std::vector<std::string> mismatches;
  int frames = 0, framesDrawn = 0, roomChanges = 0;
};
DrawOrderRun* g_Order = nullptr;

int Pick(int n) { return static_cast<int>(g_Order->random() % static_cast<uint32_t>(n)); }

void SetVariable(CInstance* in, const char* name, double v) {
  ScriptValue value;
  ScriptValue_InitReal(&value, v);
  Variable_SetValue(in, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &value);
}

// A random live instance of the current room other than the controller, or null.
CInstance* AnyInstance(CInstance* controller) {
  std::vector<CInstance*> all;
  for (CInstance* in = Run_CurrentRoom()->active.first; in; in = in->depth_next)
    if (in != controller && in->IsLive()) all.push_back(in);
  return all.empty() ? nullptr : all[static_cast<size_t>(Pick(static_cast<int>(all.size())))];
}

int32_t AnyObject() {
  const int32_t objects[] = {g_Order->base, g_Order->child, g_Order->plain};
  return objects[Pick(3)];
}

// The controller's step: a few random changes to the room's instances.
ScriptValue* ControllerStep(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  for (int k = Pick(4); k > 0; --k) {
    CInstance* in = AnyInstance(self);
    switch (Pick(8)) {
      case 0:
      case 1:
        if (in) SetVariable(in, "depth", Pick(5) * 10 - 20);  // few depths: many ties
        break;
      case 2:
        CallBuiltin(self, other, "instance_create", {Pick(100), Pick(100), AnyObject()});
        break;
      case 3:
        if (in) CallBuiltin(in, in, "instance_destroy", {});
        break;
      case 4:
        if (in) SetVariable(in, "visible", in->visible ? 0 : 1);
        break;
      case 5:
        if (in) CallBuiltin(self, other, "instance_deactivate_object", {in->id});
        else CallBuiltin(self, other, "instance_activate_all", {});
        break;
      case 6:
        CallBuiltin(self, other, "instance_activate_all", {});
        break;
      case 7:
        if (in) CallBuiltin(in, in, "instance_change", {AnyObject(), 0});
        break;
    }
  }
  if (Pick(20) == 0) {
    ++g_Order->roomChanges;
    CallBuiltin(self, other, "room_goto", {g_Run.currentRoomIndex == 0 ? 1 : 0});
  }
  return r;
}

// Draw begin, the pass before the instances are drawn: what they should be drawn in, read from
// the room's depth list itself (deepest first, visible and live, with a draw handler).
ScriptValue* ControllerDrawBegin(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  // A creation during this pass reaches the instance drawing that follows it.
  if (Pick(4) == 0) CallBuiltin(self, other, "instance_create", {Pick(100), Pick(100), AnyObject()});
  g_Order->expected.clear();
  g_Order->drawn.clear();
  for (CInstance* in = Run_CurrentRoom()->active.last; in; in = in->depth_prev) {
    const bool handles = in->object_index == g_Order->base || in->object_index == g_Order->child;
    if (handles && in->visible && in->IsLive()) g_Order->expected.push_back(in->id);
  }
  return r;
}

// The draw event of the drawn objects: notes the instance; sometimes creates an instance, which
// this walk must not reach, or changes its own depth, which only the next step files.
ScriptValue* Draw(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  g_Order->drawn.push_back(self->id);
  switch (Pick(10)) {
    case 0:
      CallBuiltin(self, other, "instance_create", {Pick(100), Pick(100), AnyObject()});
      break;
    case 1:
      SetVariable(self, "depth", Pick(5) * 10 - 20);
      break;
    default:
      break;
  }
  return r;
}

// Draw end: the frame's comparison.
ScriptValue* ControllerDrawEnd(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  ++g_Order->frames;
  if (!g_Order->drawn.empty()) ++g_Order->framesDrawn;
  if (g_Order->drawn != g_Order->expected) {
    std::string text = "frame " + std::to_string(g_Order->frames) + ": expected";
    for (int32_t id : g_Order->expected) text += " " + std::to_string(id);
    text += ", drawn";
    for (int32_t id : g_Order->drawn) text += " " + std::to_string(id);
    g_Order->mismatches.push_back(text);
  }
  return r;
}

TEST(DrawOrder, FollowsTheDepthListThroughEveryKindOfChange) {
  DrawOrderRun run;
  g_Order = &run;
  TestGame game;
  const int32_t step = game.AddCode("gml_ControllerStep", ControllerStep);
  const int32_t begin = game.AddCode("gml_ControllerDrawBegin", ControllerDrawBegin);
  const int32_t end = game.AddCode("gml_ControllerDrawEnd", ControllerDrawEnd);
  const int32_t draw = game.AddCode("gml_Draw", Draw);
  run.base = game.AddObject("oBase", -1, 0);
  run.child = game.AddObject("oChild", run.base, 10);
  run.plain = game.AddObject("oPlain", -1, -10);
  const int32_t controller = game.AddObject("oController", -1, 0, true);
  game.On(run.base, EV_DRAW, 0, draw);
  game.On(controller, EV_STEP, EV_STEP_NORMAL, step);
  game.On(controller, EV_DRAW, 72, begin);
  game.On(controller, EV_DRAW, 73, end);
  for (int room = 0; room < 2; ++room) {
    game.AddRoom(room == 0 ? "rFirst" : "rSecond");
    for (int i = 0; i < 12; ++i) game.Place(room, i % 3 == 0 ? run.base : i % 3 == 1 ? run.child : run.plain, i, i);
  }
  game.Place(0, controller);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(300);
  g_Order = nullptr;

  EXPECT_TRUE(run.mismatches.empty()) << run.mismatches.size() << " frames, the first: " << run.mismatches[0];
  // The run must have drawn through room changes, or it showed nothing.
  EXPECT_GT(run.framesDrawn, 200);
  EXPECT_GT(run.roomChanges, 3);
}

}  // namespace
