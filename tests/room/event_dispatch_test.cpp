// Event dispatch: handlers through the parent chain and the collision rule, the nesting guard,
// the current-event values, the pending room change filter, and the event builtins.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstdint>

#include "core/run_error.h"
#include "graphics/layout_record.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event.h"
#include "room/event_dispatch.h"
#include "room/event_lists.h"
#include "room/game_room.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "support/test_host.h"

namespace {

std::vector<std::string> g_DispatchLog;

std::string Tag(const char* name, CInstance* self) {
  return std::string(name) + " " + std::to_string(self ? self->id : -1) + " " + std::to_string(g_CurrentEvent.type) +
         ":" + std::to_string(g_CurrentEvent.subtype) + " @" + std::to_string(g_CurrentEvent.objectIndex);
}

#define LOGGER(fn, label)                                                           \
  ScriptValue* fn(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) { \
    g_DispatchLog.push_back(Tag(label, self));                                              \
    return r;                                                                       \
  }
LOGGER(Grand, "grand")
LOGGER(Parent, "parent")
LOGGER(Own, "own")
LOGGER(CollideParent, "hit parent")
LOGGER(CollideChild, "hit child")

ScriptValue* CallsInherited(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  g_DispatchLog.push_back(Tag("child", self));
  CallBuiltin(self, other, "event_inherited", {});
  return r;
}

ScriptValue* ParentCallsInherited(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  g_DispatchLog.push_back(Tag("parent", self));
  CallBuiltin(self, other, "action_inherited", {});
  return r;
}

int g_Depth = 0;
ScriptValue* Recurse(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  ++g_Depth;
  CallBuiltin(self, other, "event_user", {0});
  return r;
}

// Objects: 0 oGrand, 1 oParent (of oGrand), 2 oChild (of oParent), 3 oOther, 4 oOtherChild
// (of oOther). One instance of each, ids 100001 to 100005, in a room at the end of the order.
struct Family {
  TestGame game;
  int32_t grand, parent, child, other, otherChild;
  Family() {
    grand = game.AddObject("oGrand");
    parent = game.AddObject("oParent", grand);
    child = game.AddObject("oChild", parent);
    other = game.AddObject("oOther");
    otherChild = game.AddObject("oOtherChild", other);
    game.AddRoom("rRoom");
    for (int32_t o : {grand, parent, child, other, otherChild}) game.Place(0, o);
  }
};

TEST(EventDispatch, HandlersComeFromTheNearestAncestorAndTheOwnerIsTheCurrentObject) {
  g_DispatchLog.clear();
  Family f;
  const int32_t grand = f.game.AddCode("gml_Grand", Grand);
  const int32_t parent = f.game.AddCode("gml_Parent", Parent);
  f.game.On(f.grand, EV_OTHER, 10, grand);
  f.game.On(f.grand, EV_OTHER, 11, grand);
  f.game.On(f.parent, EV_OTHER, 11, parent);
  TestHost host;
  ASSERT_TRUE(host.Start(f.game));
  CInstance* child = InstanceTable_Lookup(100003);
  g_CurrentEvent.type = EV_STEP;
  g_CurrentEvent.subtype = 2;
  g_CurrentEvent.objectIndex = 77;
  PerformEventInstance(child, child, EV_OTHER, 10);
  PerformEventInstance(child, child, EV_OTHER, 11);
  PerformEventInstance(child, child, EV_OTHER, 12);  // nobody has it: nothing runs
  EXPECT_EQ((std::vector<std::string>{"grand 100003 7:10 @0", "parent 100003 7:11 @1"}), g_DispatchLog);
  // The lists name every object that inherits a handler.
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), EventList_Get(EV_OTHER, 10));
  // Outside a handler the current event is as it was before.
  EXPECT_EQ(EV_STEP, g_CurrentEvent.type);
  EXPECT_EQ(2, g_CurrentEvent.subtype);
  EXPECT_EQ(77, g_CurrentEvent.objectIndex);
}

TEST(EventDispatch, TheUncachedHandlerQueryAnswersAsTheCachedLookup) {
  Family f;
  const int32_t grand = f.game.AddCode("gml_Grand", Grand);
  const int32_t parent = f.game.AddCode("gml_Parent", Parent);
  const int32_t own = f.game.AddCode("gml_Own", Own);
  f.game.On(f.grand, EV_OTHER, 10, grand);
  f.game.On(f.parent, EV_STEP, 1, parent);
  f.game.On(f.child, EV_KEYPRESS, 65, own);
  f.game.On(f.other, EV_ALARM, 3, own);
  f.game.On(f.grand, EV_COLLISION, f.other, grand);
  TestHost host;
  ASSERT_TRUE(host.Start(f.game));
  const struct {
    int type, subtype;
  } events[] = {{EV_OTHER, 10},    {EV_OTHER, 11},    {EV_STEP, 1},      {EV_STEP, 0},      {EV_ALARM, 3},
                {EV_KEYPRESS, 65}, {EV_KEYPRESS, 66}, {EV_COLLISION, 3}, {EV_COLLISION, 4}, {EV_COLLISION, 0}};
  int found = 0;
  for (int32_t object : {f.grand, f.parent, f.child, f.other, f.otherChild}) {
    for (const auto& e : events) {
      int32_t owner = -1;
      const bool cached = Event_FindHandler(object, e.type, e.subtype, &owner) != nullptr;
      EXPECT_EQ(cached, Event_HasHandler(object, e.type, e.subtype)) << object << " " << e.type << ":" << e.subtype;
      found += cached ? 1 : 0;
    }
  }
  // Inherited handlers: grand, parent and child for other 10, for the collision with oOther and
  // (through its parent) with oOtherChild; parent and child for step 1; oOther and oOtherChild
  // for the alarm; the child alone for the key.
  EXPECT_EQ(3 + 6 + 2 + 2 + 1, found);
}

// Event types and subtypes outside the table at exactly its edges find no handler and touch no
// cache row: the type count itself and one past it, one below zero, and a subtype below zero are
// told as an invalid argument at each object of the chain; a subtype past the row finds nothing.
TEST(EventDispatch, TypesAndSubtypesAtTheTablesEdgesFindNothing) {
  Family f;
  const int32_t own = f.game.AddCode("gml_Own", Own);
  f.game.On(f.child, EV_OTHER, 10, own);
  TestHost::Options o;
  o.allowFatal = true;  // the invalid arguments are told as fatal, on purpose
  TestHost host(o);
  ASSERT_TRUE(host.Start(f.game));
  const struct {
    int type, subtype;
    bool told;
  } edges[] = {{EVENT_TYPE_COUNT, 0, true},  {EVENT_TYPE_COUNT, 10, true}, {EVENT_TYPE_COUNT + 1, 0, true},
               {-1, 0, true},                {EV_OTHER, -1, true},         {EV_OTHER, 100000, false},
               {EV_COLLISION, 100000, false}};
  ExpectRunErrors expected;
  for (const auto& e : edges) {
    for (int32_t object : {f.child, f.grand}) {
      SCOPED_TRACE(testing::Message() << e.type << ":" << e.subtype << " on " << object);
      const size_t before = host.Errors().Messages().size();
      int32_t owner = -7;
      EXPECT_EQ(nullptr, Event_FindHandler(object, e.type, e.subtype, &owner));
      const size_t told = host.Errors().Messages().size() - before;
      if (e.told) {
        EXPECT_GE(told, 1u);
        EXPECT_EQ("Invalid event argument", host.Errors().Last());
      } else {
        EXPECT_EQ(0u, told);
      }
    }
  }
  // The table still answers inside its edges.
  int32_t owner = -1;
  EXPECT_NE(nullptr, Event_FindHandler(f.child, EV_OTHER, 10, &owner));
  EXPECT_EQ(f.child, owner);
}

TEST(EventDispatch, InheritedClimbsOneAncestorAtATime) {
  g_DispatchLog.clear();
  Family f;
  const int32_t grand = f.game.AddCode("gml_Grand", Grand);
  const int32_t parent = f.game.AddCode("gml_Parent", ParentCallsInherited);
  const int32_t child = f.game.AddCode("gml_Child", CallsInherited);
  f.game.On(f.grand, EV_OTHER, 10, grand);
  f.game.On(f.parent, EV_OTHER, 10, parent);
  f.game.On(f.child, EV_OTHER, 10, child);
  f.game.On(f.other, EV_OTHER, 10, child);  // no parent: event_inherited does nothing
  TestHost host;
  ASSERT_TRUE(host.Start(f.game));
  CInstance* in = InstanceTable_Lookup(100003);
  PerformEventInstance(in, in, EV_OTHER, 10);
  CInstance* lone = InstanceTable_Lookup(100004);
  PerformEventInstance(lone, lone, EV_OTHER, 10);
  EXPECT_EQ((std::vector<std::string>{"child 100003 7:10 @2", "parent 100003 7:10 @1", "grand 100003 7:10 @0",
                                      "child 100004 7:10 @3"}),
            g_DispatchLog);
}

TEST(EventDispatch, ACollisionHandlerNamingTheOtherObjectsAncestorMatchesAndTheChildItselfWins) {
  Family f;
  const int32_t hitParent = f.game.AddCode("gml_HitParent", CollideParent);
  const int32_t hitChild = f.game.AddCode("gml_HitChild", CollideChild);
  f.game.On(f.grand, EV_COLLISION, f.other, hitParent);      // grand's chain names oOther
  f.game.On(f.grand, EV_COLLISION, f.otherChild, hitChild);  // and, higher up, oOtherChild itself
  TestHost host;
  ASSERT_TRUE(host.Start(f.game));
  int32_t owner = -9;
  CEvent* forChild = Event_FindHandler(f.child, EV_COLLISION, f.otherChild, &owner);
  ASSERT_NE(nullptr, forChild);
  EXPECT_EQ(f.grand, owner);
  CEvent* forParent = Event_FindHandler(f.child, EV_COLLISION, f.other, &owner);
  ASSERT_NE(nullptr, forParent);
  EXPECT_NE(forChild, forParent);
  // An object whose chain only names the parent of the other object gets that handler.
  TestGame g2;
  const int32_t a = g2.AddObject("oA");
  const int32_t base = g2.AddObject("oBase");
  const int32_t derived = g2.AddObject("oDerived", base);
  g2.On(a, EV_COLLISION, base, g2.AddCode("gml_Hit", CollideParent));
  g2.AddRoom("rRoom");
  host.End();
  TestHost second;
  ASSERT_TRUE(second.Start(g2));
  EXPECT_NE(nullptr, Event_FindHandler(a, EV_COLLISION, derived, &owner));
  EXPECT_EQ(a, owner);
  EXPECT_EQ(nullptr, Event_FindHandler(a, EV_COLLISION, a, &owner));
}

TEST(EventDispatch, NestingBeyondThirtyTwoIsFatalAndTheRunningHandlersComplete) {
  g_Depth = 0;
  TestGame game;
  const int32_t object = game.AddObject("oDeep");
  game.On(object, EV_OTHER, 10, game.AddCode("gml_Recurse", Recurse));
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost::Options options;
  options.allowFatal = true;
  TestHost host(options);
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  PerformEventInstance(in, in, EV_OTHER, 10);
  EXPECT_EQ(32, g_Depth);
  EXPECT_EQ(0, Event_NestingDepth());
  ASSERT_FALSE(host.Errors().Messages().empty());
  EXPECT_EQ("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
            host.Errors().Messages().front());
  EXPECT_TRUE(host.HadFatal());
}

TEST(EventDispatch, WhileARoomChangeIsPendingOnlyCreateDestroyAlarmAndOtherRunForPersistentInstances) {
  g_DispatchLog.clear();
  TestGame game;
  const int32_t own = game.AddCode("gml_Own", Own);
  const int32_t plain = game.AddObject("oPlain");
  const int32_t kept = game.AddObject("oKept", -1, 0, true);
  for (int32_t o : {plain, kept}) {
    game.On(o, EV_STEP, EV_STEP_NORMAL, own);
    game.On(o, EV_DESTROY, 0, own);
    game.On(o, EV_OTHER, 10, own);
  }
  game.AddRoom("rRoom");
  game.Place(0, plain);
  game.Place(0, kept);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  g_Run.pendingRoom = 0;
  for (int32_t id : {100001, 100002}) {
    CInstance* in = InstanceTable_Lookup(id);
    PerformEventInstance(in, in, EV_STEP, EV_STEP_NORMAL);
    PerformEventInstance(in, in, EV_DESTROY, 0);
    CallBuiltin(in, in, "event_perform", {EV_OTHER, 10});
  }
  PerformEventAll(EV_OTHER, 10);  // an event for all is not sent at all
  EXPECT_EQ((std::vector<std::string>{"own 100002 1:0 @1", "own 100002 7:10 @1"}), g_DispatchLog);
  g_DispatchLog.clear();
  Run_CurrentRoom()->persistent = true;
  CInstance* in = InstanceTable_Lookup(100001);
  PerformEventInstance(in, in, EV_DESTROY, 0);
  PerformEventInstance(in, in, EV_STEP, EV_STEP_NORMAL);
  EXPECT_EQ((std::vector<std::string>{"own 100001 1:0 @0"}), g_DispatchLog);
  g_Run.pendingRoom = ROOM_NO_CHANGE;
}

TEST(EventDispatch, EventUserAndPerformObjectAndTimelineMoments) {
  g_DispatchLog.clear();
  TestGame game;
  const int32_t own = game.AddCode("gml_Own", Own);
  const int32_t a = game.AddObject("oA");
  const int32_t b = game.AddObject("oB");
  game.On(a, EV_OTHER, 13, own);
  game.On(b, EV_ALARM, 4, own);
  game.AddRoom("rRoom");
  game.Place(0, a);
  container::TimeLineDesc line;
  line.name = "tLine";
  line.moments = {{0, container::EventDesc{0, {own}}}, {7, container::EventDesc{0, {own}}}};
  game.desc.timelines = {line};
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  CallBuiltin(in, in, "event_user", {3});
  CallBuiltin(in, in, "event_perform_object", {static_cast<double>(b), EV_ALARM, 4});
  TimeLine_PerformMoment(in, in, 0, 1);
  EXPECT_EQ((std::vector<std::string>{"own 100001 7:13 @0", "own 100001 2:4 @1", "own 100001 100000:7 @0"}),
            g_DispatchLog);
}

// What the layout record says of the drawer, as a handler sees it.
std::string Drawer(const char* name) {
  return std::string(name) + " " + std::to_string(g_LayoutRecord.object) + "/" +
         std::to_string(g_LayoutRecord.instance) + "/" + std::to_string(g_LayoutRecord.subtype);
}

ScriptValue* DrawsAndCallsUser(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  g_DispatchLog.push_back(Drawer("draw"));
  CallBuiltin(self, other, "event_user", {0});
  g_DispatchLog.push_back(Drawer("draw again"));
  return r;
}

ScriptValue* UserDrawer(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  g_DispatchLog.push_back(Drawer("user"));
  return r;
}

// While the record is on, what a handler draws is the running instance's: its object and id, and
// the subtype of a draw event (-1 for any other); each handler's run gives back the drawer it found.
TEST(EventDispatch, WhileTheLayoutRecordIsOnAHandlerDrawsAsItsInstanceAndItsDrawEvent) {
  g_DispatchLog.clear();
  Family f;
  const int32_t draw = f.game.AddCode("gml_Draw", DrawsAndCallsUser);
  const int32_t user = f.game.AddCode("gml_User", UserDrawer);
  f.game.On(f.child, EV_DRAW, 64, draw);
  f.game.On(f.child, EV_OTHER, 10, user);
  TestHost host;
  ASSERT_TRUE(host.Start(f.game));
  CInstance* child = InstanceTable_Lookup(100003);
  LayoutRecord_SetOn(true);
  PerformEventInstance(child, child, EV_DRAW, 64);
  const std::string after = Drawer("after");
  LayoutRecord_SetOn(false);
  PerformEventInstance(child, child, EV_DRAW, 64);
  const std::string child_ = std::to_string(f.child);
  EXPECT_EQ((std::vector<std::string>{"draw " + child_ + "/100003/64", "user " + child_ + "/100003/-1",
                                      "draw again " + child_ + "/100003/64",
                                      // Off, the dispatch leaves the drawer alone.
                                      "draw -1/-1/-1", "user -1/-1/-1", "draw again -1/-1/-1"}),
            g_DispatchLog);
  EXPECT_EQ("after -1/-1/-1", after);
}

}  // namespace
