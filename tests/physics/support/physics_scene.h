// A small game whose room has a physics world: a 32 x 32 sprite, objects that carry physics
// settings, collision events that note who met whom, and helpers to read and write built-in
// variables and call builtins on an instance.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "physics/physics_world.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"
#include "variable/builtin_variable_table.h"

namespace physics_test {

// Collision events seen, as "self>other" object names; cleared by each scene.
inline std::vector<std::string>& Meetings() {
  static std::vector<std::string> meetings;
  return meetings;
}

inline ScriptValue* NoteMeeting(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  Meetings().push_back(std::to_string(self->object_index) + ">" + std::to_string(other ? other->object_index : -4));
  return r;
}

// Square points around the origin, clockwise on screen.
inline std::vector<std::pair<float, float>> Square(float half) {
  return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

struct PhysicsGame {
  TestGame game;
  int32_t room = 0, note = 0;
  PhysicsGame(int32_t speed = 60) {
    game.desc.pages = {{0, container::ColourPng(32, 32, 0xFFFFFFFF)}};
    game.desc.pageEntries = {{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0}};
    container::SpriteDesc s;
    s.name = "sSquare";
    s.width = s.height = 32;
    s.bboxRight = s.bboxBottom = 31;
    s.originX = s.originY = 16;
    s.frames = {0};
    game.desc.sprites = {s};
    note = game.AddCode("gml_NoteMeeting", NoteMeeting);
    room = game.AddRoom("rPhysics", speed);
    container::RoomDesc& r = *game.desc.rooms[static_cast<size_t>(room)];
    r.physicsWorld = true;
    r.gravityX = 0;
    r.gravityY = 10;
    r.pixelsToMetres = 0.1f;
    Meetings().clear();
  }
  // An object using physics with a box shape of the half size, dynamic when density > 0.
  int32_t Body(const char* name, float half, float density, int32_t parent = -1) {
    const int32_t o = game.AddObject(name, parent);
    container::ObjectDesc& d = *game.desc.objects[static_cast<size_t>(o)];
    d.sprite = 0;
    d.usesPhysics = true;
    d.shape = 1;
    d.shapePoints = Square(half);
    d.density = density;
    d.linearDamping = 0;
    d.angularDamping = 0;
    d.restitution = 0;
    return o;
  }
  // An object with a wide static box: half width `halfWidth`, half height `halfHeight`.
  int32_t Ground(const char* name, float halfWidth, float halfHeight) {
    const int32_t o = Body(name, 1, 0);
    game.desc.objects[static_cast<size_t>(o)]->shapePoints = {
        {-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    return o;
  }
  // Each notes a meeting with the other (both directions).
  void Meet(int32_t a, int32_t b) {
    game.On(a, 4, b, note);
    if (a != b) game.On(b, 4, a, note);
  }
  void MeetOneWay(int32_t a, int32_t b) { game.On(a, 4, b, note); }
  // The usual scene: a 32 x 32 box (instance 100001 at x 320, the given y) over a wide ground
  // whose top is at y 400 (instance 100002); the two meet each other unless told otherwise.
  struct BoxOnGround {
    int32_t box, ground;
  };
  BoxOnGround BoxAndGround(int32_t boxY, bool meet = true) {
    const BoxOnGround s{Body("oBox", 16, 1), Ground("oGround", 300, 20)};
    if (meet) Meet(s.box, s.ground);
    game.Place(room, s.box, 320, boxY);
    game.Place(room, s.ground, 320, 420);
    return s;
  }
  container::RoomDesc& Room() { return *game.desc.rooms[static_cast<size_t>(room)]; }
};

inline CPhysicsWorld* World() { return Physics_CurrentWorld(); }

inline TestValue Var(CInstance* in, const char* name, int32_t index = 0) {
  TestValue out;
  const int32_t id = Variable_BuiltIn_Find(name);
  EXPECT_GE(id, 0) << name;
  if (id < 0) return out;
  g_BuiltinVariables[id].getter(in, index, &out.v);
  return out;
}

inline bool SetVar(CInstance* in, const char* name, double value) {
  const int32_t id = Variable_BuiltIn_Find(name);
  EXPECT_GE(id, 0) << name;
  if (id < 0 || !g_BuiltinVariables[id].setter) return false;
  TestValue v(value);
  return g_BuiltinVariables[id].setter(in, 0, &v.v);
}

inline int Count(const std::string& meeting) {
  int n = 0;
  for (const std::string& m : Meetings()) n += m == meeting ? 1 : 0;
  return n;
}

}  // namespace physics_test
