// Which handler an event runs when a child, its parent and its grandparent differ in what they
// handle: the object's own handler first, then the nearest ancestor's. Resolved handlers are
// cached per object, so each object of the family is asked in turn, in an order that would let
// one object's answer leak into another's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "support/test_host.h"

namespace {

std::string g_Ran;

#define RECORDER(fn, label)                                                         \
  ScriptValue* fn(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {     \
    g_Ran = std::string(label) + " @" + std::to_string(g_CurrentEvent.objectIndex); \
    return r;                                                                       \
  }
RECORDER(GrandHandler, "grand")
RECORDER(ParentHandler, "parent")
RECORDER(ChildHandler, "child")

// User events (other 10 + n) by who handles them.
enum UserEvent : int {
  kGrandOnly = 10,  // child without, parent without, grandparent with
  kParentAndGrand,  // the parent's lies between the child and the grandparent's
  kChildAndGrand,   // the child has its own
  kParentOnly,      // nothing above the parent
  kChildOnly,       // nothing above the child
  kNobody,
};

TEST(HandlerSearch, TheObjectsOwnHandlerFirstThenTheNearestAncestors) {
  TestGame game;
  const int32_t grand = game.AddObject("oGrand");
  const int32_t parent = game.AddObject("oParent", grand);
  const int32_t child = game.AddObject("oChild", parent);
  const int32_t g = game.AddCode("gml_Grand", GrandHandler);
  const int32_t p = game.AddCode("gml_Parent", ParentHandler);
  const int32_t c = game.AddCode("gml_Child", ChildHandler);
  for (int e : {kGrandOnly, kParentAndGrand, kChildAndGrand}) game.On(grand, EV_OTHER, e, g);
  for (int e : {kParentAndGrand, kParentOnly}) game.On(parent, EV_OTHER, e, p);
  for (int e : {kChildAndGrand, kChildOnly}) game.On(child, EV_OTHER, e, c);
  game.AddRoom("rRoom");
  game.Place(0, grand);   // 100001
  game.Place(0, parent);  // 100002
  game.Place(0, child);   // 100003
  TestHost host;
  ASSERT_TRUE(host.Start(game));

  const std::string kNone = "";
  const struct {
    int32_t id;
    int event;
    std::string ran;  // the handler's label and the object that owns it
  } cases[] = {
      // The child first, so that a cache shared across objects would hand its answers on.
      {100003, kGrandOnly, "grand @0"},
      {100003, kParentAndGrand, "parent @1"},
      {100003, kChildAndGrand, "child @2"},
      {100003, kParentOnly, "parent @1"},
      {100003, kChildOnly, "child @2"},
      {100003, kNobody, kNone},
      {100002, kGrandOnly, "grand @0"},
      {100002, kParentAndGrand, "parent @1"},
      {100002, kChildAndGrand, "grand @0"},
      {100002, kParentOnly, "parent @1"},
      {100002, kChildOnly, kNone},  // a handler of a child is never an ancestor's
      {100001, kParentAndGrand, "grand @0"},
      {100001, kChildAndGrand, "grand @0"},
      {100001, kParentOnly, kNone},
      {100001, kChildOnly, kNone},
      // Asked again, the cached answers are the same.
      {100003, kChildAndGrand, "child @2"},
      {100003, kParentAndGrand, "parent @1"},
      {100002, kChildAndGrand, "grand @0"},
  };
  for (const auto& c : cases) {
    g_Ran.clear();
    PerformEventInstance(InstanceTable_Lookup(c.id), nullptr, EV_OTHER, c.event);
    EXPECT_EQ(c.ran, g_Ran) << "instance " << c.id << " event " << c.event;
  }
}

}  // namespace
