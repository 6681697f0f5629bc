// Entering and leaving rooms: the order of create events, creation code, game start and room
// start; persistent instances and persistent rooms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <cstdint>

#include "graphics/frame.h"
#include "main/command_line.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "room/room_enter.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "object/pending_instances.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

std::vector<std::string> g_EnterLog;

ScriptValue* NoteRoomEvent(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_EnterLog.push_back(std::to_string(self->id) + " " + std::to_string(g_CurrentEvent.type) + ":" +
                  std::to_string(g_CurrentEvent.subtype) + " r" + std::to_string(g_Run.currentRoomIndex));
  return r;
}

ScriptValue* InstanceCode(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_EnterLog.push_back(std::to_string(self->id) + " code");
  return r;
}

ScriptValue* RoomCode(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_EnterLog.push_back("room code r" + std::to_string(g_Run.currentRoomIndex));
  return r;
}

void Goto(int32_t room) { CallBuiltin("room_goto", {static_cast<double>(room)}).Real(); }

struct Game {
  TestGame game;
  int32_t note, code, roomCode, plain, keeper;
  Game() {
    note = game.AddCode("gml_Note", NoteRoomEvent);
    code = game.AddCode("gml_InstanceCode", InstanceCode);
    roomCode = game.AddCode("gml_RoomCode", RoomCode);
    plain = game.AddObject("oPlain");
    keeper = game.AddObject("oKeeper", -1, 0, true);
    for (int32_t o : {plain, keeper}) {
      game.On(o, EV_CREATE, 0, note);
      game.On(o, EV_OTHER, EV_OTHER_GAME_START, note);
      game.On(o, EV_OTHER, EV_OTHER_ROOM_START, note);
      game.On(o, EV_OTHER, EV_OTHER_ROOM_END, note);
    }
  }
};

TEST(RoomEnter, CreateEventsThenEachCreationCodeThenGameStartThenRoomCodeThenRoomStart) {
  g_EnterLog.clear();
  Game g;
  const int32_t room = g.game.AddRoom("rFirst", 60, false, g.roomCode);
  g.game.Place(room, g.plain, 0, 0, g.code);
  g.game.Place(room, g.plain);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_EQ((std::vector<std::string>{"100001 0:0 r0", "100001 code", "100002 0:0 r0", "100001 7:2 r0", "100002 7:2 r0",
                                      "room code r0", "100001 7:4 r0", "100002 7:4 r0"}),
            g_EnterLog);
}

TEST(RoomEnter, APersistentInstanceKeepsItsIdAndGetsNoCreateEventInTheNextRoom) {
  g_EnterLog.clear();
  Game g;
  const int32_t first = g.game.AddRoom("rFirst");
  const int32_t second = g.game.AddRoom("rSecond");
  g.game.Place(first, g.keeper);
  g.game.Place(first, g.plain);
  g.game.Place(second, g.plain);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  InstanceTable_Lookup(100001)->x = 123;
  g_EnterLog.clear();
  Goto(second);
  host.Step(1);
  // The carried instance is filed after the room's own instances of its depth.
  EXPECT_EQ((std::vector<std::string>{"100001 7:5 r0", "100002 7:5 r0", "100003 0:0 r1", "100003 7:4 r1",
                                      "100001 7:4 r1"}),
            g_EnterLog);
  CInstance* kept = InstanceTable_Lookup(100001);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(123, kept->x);
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100002));
  EXPECT_EQ(0, Room_CarriedInstanceCount());
}

TEST(RoomEnter, APersistentRoomIsRestoredWithoutCreateEventsOrCreationCode) {
  g_EnterLog.clear();
  Game g;
  const int32_t first = g.game.AddRoom("rFirst", 60, true, g.roomCode);
  const int32_t second = g.game.AddRoom("rSecond");
  g.game.Place(first, g.plain);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  InstanceTable_Lookup(100001)->y = 42;
  Goto(second);
  host.Step(1);
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100001));  // kept with its room, out of the game
  g_EnterLog.clear();
  Goto(first);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001 7:4 r0"}), g_EnterLog);
  ASSERT_NE(nullptr, InstanceTable_Lookup(100001));
  EXPECT_EQ(42, InstanceTable_Lookup(100001)->y);
}

TEST(RoomEnter, LeavingAPlainRoomAndComingBackRecreatesItsInstances) {
  g_EnterLog.clear();
  Game g;
  const int32_t first = g.game.AddRoom("rFirst");
  const int32_t second = g.game.AddRoom("rSecond");
  g.game.Place(first, g.plain);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  InstanceTable_Lookup(100001)->y = 42;
  Goto(second);
  host.Step(1);
  g_EnterLog.clear();
  Goto(first);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"100001 0:0 r0", "100001 7:4 r0"}), g_EnterLog);
  EXPECT_EQ(0, InstanceTable_Lookup(100001)->y);
}

TEST(RoomEnter, APersistentInstanceEnteringAPersistentRoomThatHoldsItsIdBecomesOneInstance) {
  Game g;
  const int32_t first = g.game.AddRoom("rFirst", 60, true);
  const int32_t second = g.game.AddRoom("rSecond");
  g.game.Place(first, g.keeper);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* kept = InstanceTable_Lookup(100001);
  kept->persistent = 0;  // left behind in the kept room...
  Goto(second);
  host.Step(1);
  EXPECT_EQ(nullptr, InstanceTable_Lookup(100001));
  Goto(first);
  host.Step(1);
  CInstance* back = InstanceTable_Lookup(100001);
  ASSERT_NE(nullptr, back);
  back->persistent = 1;  // ...now it travels
  back->x = 5;
  Goto(second);
  host.Step(1);
  InstanceTable_Lookup(100001)->x = 9;
  Goto(first);
  host.Step(1);
  EXPECT_EQ(1, Run_CurrentRoom()->active.count);
  EXPECT_EQ(9, InstanceTable_Lookup(100001)->x);
}

TEST(RoomEnter, TheFirstRoomsCodeAskingForAnotherRoomIsAppliedBeforeTheFirstFrame) {
  g_EnterLog.clear();
  Game g;
  const int32_t away = g.game.AddCode("gml_Away", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    Goto(1);
    return r;
  });
  g.game.AddRoom("rFirst", 60, false, away);
  const int32_t second = g.game.AddRoom("rSecond");
  g.game.Place(second, g.plain);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_EQ(second, g_Run.currentRoomIndex);
  EXPECT_EQ((std::vector<std::string>{"100001 0:0 r1", "100001 7:4 r1"}), g_EnterLog);
}

TEST(RoomEnter, AHeadlessRunEndsRightAfterTheFirstRoomCreationCode) {
  g_EnterLog.clear();
  Game g;
  const int32_t first = g.game.AddRoom("rFirst");
  const int32_t second = g.game.AddRoom("rSecond", 60, false, g.roomCode);
  g.game.Place(second, g.plain);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  EXPECT_TRUE(host.Running());  // a room without creation code does not end it
  g_Run.exitAfterRoomCreationCode = true;
  Goto(second);
  host.Step(1);
  g_Run.exitAfterRoomCreationCode = false;
  EXPECT_FALSE(host.Running());
  EXPECT_EQ(0, host.ExitCode());
  EXPECT_EQ((std::vector<std::string>{"100001 0:0 r1", "room code r1"}), g_EnterLog);  // no room start
  (void)first;
}

}  // namespace

// Each room entered sets the screen to its own size, or with views on to the farthest edge of its
// visible ports (at least 8 by 8): rows of rooms of distinct sizes, each entered after another.
TEST(RoomEnter, EachRoomEnteredSizesTheScreenToItselfOrItsVisiblePorts) {
  Game g;
  const int32_t small = g.game.AddRoom("rSmall");
  const int32_t wide = g.game.AddRoom("rWide");
  const int32_t ports = g.game.AddRoom("rPorts");
  const int32_t tiny = g.game.AddRoom("rTinyPorts");
  auto& rooms = g.game.desc.rooms;
  rooms[static_cast<size_t>(small)]->width = 320, rooms[static_cast<size_t>(small)]->height = 200;
  rooms[static_cast<size_t>(wide)]->width = 500, rooms[static_cast<size_t>(wide)]->height = 260;
  container::RoomDesc& p = *rooms[static_cast<size_t>(ports)];
  p.width = 1000, p.height = 900;
  p.flags |= 1;
  p.views.resize(8);
  auto port = [](container::RoomViewDesc& v, bool visible, int x, int y, int w, int h) {
    v.visible = visible, v.portX = x, v.portY = y, v.portWidth = w, v.portHeight = h;
  };
  port(p.views[0], true, 10, 20, 300, 100);  // farthest right: 310
  port(p.views[3], true, 50, 5, 200, 250);   // farthest down: 255
  port(p.views[7], false, 0, 0, 700, 700);   // not visible: not counted
  container::RoomDesc& t = *rooms[static_cast<size_t>(tiny)];
  t.width = 640, t.height = 480;
  t.flags |= 1;
  t.views.resize(8);
  port(t.views[1], true, 0, 0, 3, 2);  // under the least
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  struct Row {
    int32_t room, width, height;
  };
  const Row rows[] = {{wide, 500, 260}, {small, 320, 200}, {ports, 310, 255}, {small, 320, 200}, {tiny, 8, 8}, {wide, 500, 260}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.room);
    Goto(r.room);
    host.Step(1);
    ASSERT_EQ(r.room, g_Run.currentRoomIndex);
    int w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
  }
}

namespace {
constexpr int32_t kWhole = static_cast<int32_t>(0x80000000u);  // no array index

struct CreationCodeSaw {
  bool depthWritten = true, xRead = true, scoreWritten = false;
  double xValue = 0;
} g_CreationCodeSaw;

// Room creation code as the game's compiled code runs it: an instance's built-in variables and a
// game-wide one, written and read through the variable layer on its self.
ScriptValue* CreationCodeUsesItsSelf(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  TestValue depth(-5.0), score(77.0), x(123.0);
  g_CreationCodeSaw.depthWritten = Variable_SetValue(self, Variable_BuiltIn_Find("depth"), kWhole, &depth.v);
  g_CreationCodeSaw.xRead = Variable_GetValue(self, Variable_BuiltIn_Find("x"), kWhole, &x.v);
  g_CreationCodeSaw.xValue = x.Real();
  g_CreationCodeSaw.scoreWritten = Variable_SetValue(self, Variable_BuiltIn_Find("score"), kWhole, &score.v);
  return r;
}
}  // namespace

// With the object runtime on, room creation code runs with the global object as self, which is no
// instance: its instance variables are neither written nor read through it (they would lie past the
// object), nothing is queued for a depth change, and the game's own variables still serve it. A
// second run in the same process (a relaunch) then steps with nothing left from the first.
TEST(RoomEnter, CreationCodeUnderTheObjectRuntimeReachesNoInstanceFieldThroughTheGlobalObject) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    g_CreationCodeSaw = CreationCodeSaw();
    TestGame game;
    game.desc.header.infoFlags |= 0x8000;
    const int32_t code = game.AddCode("gml_CreationCodeUsesItsSelf", CreationCodeUsesItsSelf);
    game.AddRoom("rFirst", 60, false, code);
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    EXPECT_FALSE(g_CreationCodeSaw.depthWritten);
    EXPECT_FALSE(g_CreationCodeSaw.xRead);
    EXPECT_EQ(123.0, g_CreationCodeSaw.xValue);
    EXPECT_TRUE(g_CreationCodeSaw.scoreWritten);
    TestValue score;
    EXPECT_TRUE(Variable_GetValue(nullptr, Variable_BuiltIn_Find("score"), kWhole, &score.v));
    EXPECT_EQ(77.0, score.Real());
    EXPECT_EQ(0, g_PendingDepthChanges.count);
    EXPECT_EQ(1, host.Step(1));
  }
}

// A run starts with each game-wide figure a script reads at its own start value, whatever the
// run before it left: rows read through the variables a script reads.
TEST(RoomEnter, ARunStartsWithEveryGameWideFigureAtItsStartValue) {
  struct Row {
    const char* name;
    double value;  // NaN: a text, below
    const char* text;
  };
  const double kText = std::nan("");
  const Row rows[] = {{"score", 0, nullptr},          {"lives", -1, nullptr},        {"health", 100, nullptr},
                      {"transition_kind", 0, nullptr}, {"cursor_sprite", -1, nullptr}, {"show_score", 1, nullptr},
                      {"show_lives", 0, nullptr},     {"show_health", 0, nullptr},    {"view_current", 0, nullptr},
                      {"caption_score", kText, ""},   {"caption_lives", kText, ""},   {"caption_health", kText, "Health: "}};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Game g;
    g.game.AddRoom("rOnly");
    TestHost host;
    ASSERT_TRUE(host.Start(g.game));
    for (const Row& r : rows) {
      TestValue v;
      EXPECT_TRUE(Variable_GetValue(nullptr, Variable_BuiltIn_Find(r.name), kWhole, &v.v)) << r.name;
      if (r.text) {
        EXPECT_EQ(r.text, v.Text()) << r.name;
      } else {
        EXPECT_EQ(r.value, v.Real()) << r.name;
      }
    }
    // Left changed for the next run to start over.
    g_Run.score = 5, g_Run.lives = 2, g_Run.health = 7, g_Run.transitionKind = 4, g_Run.cursorSprite = 3;
    g_Run.showScore = false, g_Run.showLives = g_Run.showHealth = true, g_Run.viewCurrent = 2;
  }
}

namespace {

// room_next and room_previous follow the game's room order, not the rooms' indexes: each room's
// neighbour in that order, -1 past either end and for a room that does not exist.
TEST(RoomOrderBuiltins, NextAndPreviousFollowTheRoomOrderAndEndAtEitherEnd) {
  TestGame game;
  game.AddObject("oNothing");
  for (const char* name : {"rA", "rB", "rC", "rD"}) game.AddRoom(name);
  game.desc.header.roomOrder = {2, 0, 3, 1};
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  ASSERT_EQ(2, g_Run.currentRoomIndex) << "play starts in the first room of the order";
  struct Row {
    int32_t room;
    double next, previous;
  };
  const Row rows[] = {{2, 0, -1}, {0, 3, 2}, {3, 1, 0}, {1, -1, 3}, {4, -1, -1}, {-1, -1, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.room);
    EXPECT_EQ(r.next, CallBuiltin("room_next", {static_cast<double>(r.room)}).Real());
    EXPECT_EQ(r.previous, CallBuiltin("room_previous", {static_cast<double>(r.room)}).Real());
  }
}


// A placed instance starts with the look its placement gives: the colour's low three bytes are its
// blend and the top byte its alpha, with its scale and angle.
TEST(RoomEnter, APlacedInstanceTakesItsColourAlphaScaleAndAngleFromItsPlacement) {
  g_EnterLog.clear();
  Game g;
  const int32_t room = g.game.AddRoom("rRoom");
  g.game.Place(room, g.plain);
  container::PlacedInstanceDesc& p = g.game.desc.rooms[0]->instances.back();
  p.colour = 0x66336699u;
  p.scaleX = 2.5f;
  p.scaleY = -0.5f;
  p.angle = 30;
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  const CInstance* in = InstanceTable_Lookup(100001);
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(0x336699u, in->image_blend);
  EXPECT_FLOAT_EQ(0x66 / 255.0f, in->image_alpha);
  EXPECT_FLOAT_EQ(2.5f, in->image_xscale);
  EXPECT_FLOAT_EQ(-0.5f, in->image_yscale);
  EXPECT_FLOAT_EQ(30, in->image_angle);
}

}  // namespace
