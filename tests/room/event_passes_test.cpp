// The per-step passes of the object model: alarms, the room boundary events and timelines.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

std::vector<std::string> g_PassLog;

ScriptValue* NotePass(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_PassLog.push_back("s" + std::to_string(g_Run.stepCounter) + " " + std::to_string(g_CurrentEvent.type) + ":" +
                  std::to_string(g_CurrentEvent.subtype));
  return r;
}

TEST(EventPasses, AlarmsCountDownAndFireAtZeroOnly) {
  g_PassLog.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", NotePass);
  const int32_t object = game.AddObject("oTimer");
  game.On(object, EV_ALARM, 0, note);
  game.On(object, EV_ALARM, 1, note);
  game.On(object, EV_ALARM, 12, note);  // listed, but alarms 0 to 11 count down
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  in->SetAlarm(0, 2);
  in->SetAlarm(1, 0);  // set to 0: never fires, becomes -1
  host.Step(3);
  EXPECT_EQ((std::vector<std::string>{"s1 2:0"}), g_PassLog);
  EXPECT_EQ(-1, in->GetAlarm(0));
  EXPECT_EQ(-1, in->GetAlarm(1));
}

TEST(EventPasses, OutsideRoomFiresOncePerDepartureAndBoundaryEveryStep) {
  g_PassLog.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", NotePass);
  const int32_t object = game.AddObject("oWanderer");
  game.On(object, EV_OTHER, EV_OTHER_OUTSIDE, note);
  game.On(object, EV_OTHER, EV_OTHER_BOUNDARY, note);
  game.AddRoom("rRoom");
  game.Place(0, object, 10, 10);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  host.Step(1);
  EXPECT_TRUE(g_PassLog.empty());
  in->SetPosition(-5, 10);
  host.Step(2);
  EXPECT_EQ((std::vector<std::string>{"s1 7:0", "s1 7:1", "s2 7:1"}), g_PassLog);
  g_PassLog.clear();
  in->SetPosition(5, 5);
  host.Step(1);
  in->SetPosition(5, 900);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"s4 7:0", "s4 7:1"}), g_PassLog);
}

TEST(EventPasses, ViewEventsNeedAVisibleView) {
  g_PassLog.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", NotePass);
  const int32_t object = game.AddObject("oSeen");
  game.On(object, EV_OTHER, EV_OTHER_OUTSIDE_VIEW0, note);
  game.On(object, EV_OTHER, EV_OTHER_BOUNDARY_VIEW0 + 1, note);
  const int32_t room = game.AddRoom("rRoom");
  game.desc.rooms[0]->flags = 1;  // views enabled
  container::RoomViewDesc view;
  view.visible = true;
  view.viewWidth = view.viewHeight = 100;
  game.desc.rooms[0]->views = {view};
  game.Place(room, object, 300, 300);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"s0 7:40"}), g_PassLog);  // view 1 is not visible
  g_PassLog.clear();
  InstanceTable_Lookup(100001)->SetPosition(50, 50);
  host.Step(1);
  EXPECT_TRUE(g_PassLog.empty());
}

ScriptValue* Jump(CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
  NotePass(self, other, r, argc, args);
  self->timeline_position = 10;  // a moment that moves the position stops this step's advance
  return r;
}

TEST(EventPasses, TimelinesRunTheMomentsTheirStepPassesOver) {
  g_PassLog.clear();
  TestGame game;
  const int32_t note = game.AddCode("gml_Note", NotePass);
  const int32_t jump = game.AddCode("gml_Jump", Jump);
  const int32_t object = game.AddObject("oPlayer");
  game.AddRoom("rRoom");
  game.Place(0, object);
  container::TimeLineDesc line;
  line.name = "tLine";
  line.moments = {{0, container::EventDesc{0, {note}}}, {1, container::EventDesc{0, {note}}},
                  {3, container::EventDesc{0, {jump}}}, {12, container::EventDesc{0, {note}}}};
  game.desc.timelines = {line};
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  in->timeline_index = 0;
  in->timeline_running = 1;
  host.Step(5);
  // Steps 0 and 1 run moments 0 and 1; step 3 runs the moment at 3, which jumps to 10; step 4
  // runs nothing (10 to 11), the next step would reach 12.
  EXPECT_EQ((std::vector<std::string>{"s0 100000:0", "s1 100000:1", "s3 100000:3"}), g_PassLog);
  EXPECT_FLOAT_EQ(11, in->timeline_position);
  g_PassLog.clear();
  in->timeline_speed = -4;
  host.Step(1);  // from 11 down to 7: nothing; then from 7 down to 3 with looping off
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{}), g_PassLog);
  in->timeline_loop = 1;
  in->timeline_position = 2;
  in->timeline_speed = -4;
  // Downwards from the last moment at or before 2 to, not including, the first at or after -2:
  // moment 1 only; then the position wraps below 0 to the last moment's time.
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"s7 100000:1"}), g_PassLog);
  EXPECT_FLOAT_EQ(12, in->timeline_position);
}

}  // namespace

namespace {

ScriptValue* NoteSubtype(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_PassLog.push_back(std::to_string(g_CurrentEvent.subtype));
  return r;
}

// An instance with a sprite is judged by its box, not its place: an 8 x 8 box (from x, y to x + 7,
// y + 7) at each edge of the 640 x 480 room and of a visible 100 x 100 view at the corner, one
// pixel either side. Outside (0) once the box leaves the room, boundary (1) while it is not wholly
// in it; outside view 0 (40) once it leaves the view, boundary of view 0 (50) while it is not wholly
// in it.
TEST(EventPasses, AnInstanceWithASpriteIsJudgedByItsBoxAtEachEdge) {
  TestGame game;
  game.desc.pages = {{0, container::ColourPng(8, 8, 0xFFFFFFFF)}};
  game.desc.pageEntries = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
  container::SpriteDesc box;
  box.name = "sBox";
  box.width = box.height = 8;
  box.bboxRight = box.bboxBottom = 7;
  box.frames = {0};
  game.desc.sprites = {box};
  const int32_t note = game.AddCode("gml_NoteSubtype", NoteSubtype);
  const int32_t object = game.AddObject("oBoxed");
  game.desc.objects[static_cast<size_t>(object)]->sprite = 0;
  for (int sub : {EV_OTHER_OUTSIDE, EV_OTHER_BOUNDARY, EV_OTHER_OUTSIDE_VIEW0, EV_OTHER_BOUNDARY_VIEW0})
    game.On(object, EV_OTHER, sub, note);
  const int32_t room = game.AddRoom("rRoom");
  game.desc.rooms[0]->flags = 1;  // views enabled
  container::RoomViewDesc view;
  view.visible = true;
  view.viewWidth = view.viewHeight = 100;
  game.desc.rooms[0]->views = {view};
  game.Place(room, object, 50, 50);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  ASSERT_EQ(640, Run_CurrentRoom()->width);
  ASSERT_EQ(480, Run_CurrentRoom()->height);
  struct Row {
    float x, y;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {-7, 50, {"1", "50"}},           {-8, 50, {"0", "1", "40", "50"}}, {93, 50, {}},
      {94, 50, {"50"}},                {100, 50, {"50"}},                {101, 50, {"40", "50"}},
      {633, 50, {"40", "50"}},         {634, 50, {"1", "40", "50"}},     {640, 50, {"1", "40", "50"}},
      {641, 50, {"0", "1", "40", "50"}}, {50, -7, {"1", "50"}},          {50, -8, {"0", "1", "40", "50"}},
      {50, 93, {}},                    {50, 101, {"40", "50"}},          {50, 473, {"40", "50"}},
      {50, 474, {"1", "40", "50"}},    {50, 480, {"1", "40", "50"}},     {50, 481, {"0", "1", "40", "50"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    in->SetPosition(50, 50);
    host.Step(1);
    g_PassLog.clear();
    in->SetPosition(r.x, r.y);
    host.Step(1);
    EXPECT_EQ(r.x, in->bbox_left);
    EXPECT_EQ(r.x + 7, in->bbox_right);
    EXPECT_EQ(r.y, in->bbox_top);
    EXPECT_EQ(r.y + 7, in->bbox_bottom);
    EXPECT_EQ(r.events, g_PassLog);
  }
}

}  // namespace
