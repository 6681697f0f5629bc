// A room's creation code without the object runtime runs on a stand-in instance that is deleted
// right after: what the code asked of it (a new depth, another object) must not stay queued for
// the next step, which would move a deleted instance into the room's lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "object/instance.h"
#include "object/pending_instances.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "support/test_host.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

void SetBuiltin(CInstance* self, const char* name, double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  Variable_SetValue(self, Variable_BuiltIn_Find(name), static_cast<int32_t>(0x80000000u), &v);
}

ScriptValue* MovesItsDepth(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  SetBuiltin(self, "depth", -50);
  return r;
}

int32_t g_OtherObject = -1;
ScriptValue* MovesItsDepthAndChangesItsObject(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  SetBuiltin(self, "depth", 30);
  self->ChangeObject(g_OtherObject);
  return r;
}

std::vector<int32_t> ActiveIds() {
  std::vector<int32_t> ids;
  if (CGameRoom* room = Run_CurrentRoom())
    for (CInstance* in = room->active.first; in; in = in->depth_next) ids.push_back(in->id);
  return ids;
}

TEST(StandInInstance, WhatARoomsCreationCodeAskedOfItIsNotLeftForTheNextStep) {
  const ScriptFunction codes[] = {MovesItsDepth, MovesItsDepthAndChangesItsObject};
  for (ScriptFunction code : codes) {
    TestGame game;
    const int32_t object = game.AddObject("oThing");
    g_OtherObject = game.AddObject("oOther");
    const int32_t room = game.AddRoom("rRoom", 60, false, game.AddCode("gml_RoomCC_rRoom_Create", code));
    const int32_t placed = game.Place(room, object, 4, 4);
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    for (const PtrArray* list : {&g_PendingDepthChanges, &g_PendingObjectChanges, &g_PendingActivations})
      EXPECT_EQ(0, list->count);
    host.Step(2);
    EXPECT_TRUE(host.Running());
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{placed});
  }
  g_OtherObject = -1;
}

}  // namespace
