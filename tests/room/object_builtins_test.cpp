// The object resource builtins called by name on a small object table: getters with their
// defaults for missing objects, flag setters, parents and cycles, adding, deleting and events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "gamedata/game_data.h"
#include "room/builtins_object.h"
#include "room/event.h"
#include "room/game_object.h"
#include "object/instance.h"
#include "room/object_table.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"

namespace object_builtins_test {

class ObjectBuiltins : public testing::Test {
 protected:
  void SetUp() override {
    g_GameData.newFormat = false;
    EnsureRegistered("object_exists", RegisterObjectBuiltins);
    ObjectTable_Init();
    a_ = ObjectTable_AddNew();
    b_ = ObjectTable_AddNew();
    c_ = ObjectTable_AddNew();
  }
  void TearDown() override { ObjectTable_Free(); }
  CGameObject* Obj(int i) { return ObjectTable_Get(i); }
  int a_ = -1, b_ = -1, c_ = -1;
  const int missing_ = 900;
};

TEST_F(ObjectBuiltins, GettersAnswerTheFieldsOrTheMissingDefault) {
  CGameObject* o = Obj(a_);
  o->spriteIndex = 4;
  o->depth = -20;
  o->maskIndex = 6;
  o->usesPhysics = true;
  o->flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT;
  const struct {
    const char* name;
    double present, missing;
  } cases[] = {
      {"object_exists", 1, 0},          {"object_get_sprite", 4, -1},    {"object_get_solid", 1, 0},
      {"object_get_visible", 0, 0},     {"object_get_persistent", 1, 0}, {"object_get_depth", -20, -1},
      {"object_get_mask", 6, -1},       {"object_get_parent", -1, -1},   {"object_get_physics", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallBuiltin(c.name, {a_}).Real(), c.present) << c.name;
    EXPECT_EQ(CallBuiltin(c.name, {missing_}).Real(), c.missing) << c.name;
  }
  EXPECT_EQ(CallBuiltin("object_get_name", {a_}).Text(), "__newobject" + std::to_string(a_));
  EXPECT_EQ(CallBuiltin("object_name", {missing_}).Text(), "<undefined>");
}

TEST_F(ObjectBuiltins, SettersChangeOneFieldOrFlagEach) {
  const struct {
    const char* name;
    uint32_t bit;
  } flags[] = {{"object_set_solid", OBJECT_FLAG_SOLID},
               {"object_set_visible", OBJECT_FLAG_VISIBLE},
               {"object_set_persistent", OBJECT_FLAG_PERSISTENT},
               {"object_set_collisions", OBJECT_FLAG_TREE}};
  for (const auto& f : flags) {
    Obj(a_)->flags = 0;
    CallBuiltin(f.name, {a_, 1});
    EXPECT_EQ(Obj(a_)->flags, f.bit) << f.name;
    Obj(a_)->flags = 0xFF;
    CallBuiltin(f.name, {a_, 0});
    EXPECT_EQ(Obj(a_)->flags, 0xFFu & ~f.bit) << f.name;
  }
  CallBuiltin("object_set_sprite", {a_, 7});
  CallBuiltin("object_set_mask", {a_, 8});
  CallBuiltin("object_set_depth", {a_, 30});
  EXPECT_EQ(Obj(a_)->spriteIndex, 7);
  EXPECT_EQ(Obj(a_)->maskIndex, 8);
  EXPECT_EQ(Obj(a_)->depth, 30);
  CallBuiltin("object_set_sprite", {missing_, 7});  // nothing to change, nothing reported
}

TEST_F(ObjectBuiltins, ParentsRefuseCyclesAndMissingObjects) {
  RunErrorCapture errors;
  CallBuiltin("object_set_parent", {a_, a_});
  EXPECT_EQ(Obj(a_)->parentIndex, -1);
  EXPECT_TRUE(errors.Empty());

  CallBuiltin("object_set_parent", {a_, b_});
  CallBuiltin("object_set_parent", {b_, c_});
  EXPECT_EQ(Obj(a_)->parentIndex, b_);
  EXPECT_EQ(Obj(a_)->parent, Obj(b_));
  EXPECT_TRUE(errors.Empty());

  CallBuiltin("object_set_parent", {c_, a_});
  EXPECT_EQ(errors.Last(), "Creating a cycle in the parent relation.");
  EXPECT_FALSE(errors.Fatal().back());
  EXPECT_EQ(Obj(c_)->parentIndex, -1);

  CallBuiltin("object_set_parent", {a_, missing_});
  EXPECT_EQ(errors.Last(), "Setting a non-existing parent.");
  EXPECT_EQ(Obj(a_)->parentIndex, b_);

  CallBuiltin("object_set_parent", {a_, -1});
  EXPECT_EQ(Obj(a_)->parentIndex, -1);
}

TEST_F(ObjectBuiltins, AncestorsAreTheChainAboveTheObject) {
  Obj(a_)->parentIndex = b_;
  Obj(b_)->parentIndex = c_;
  const struct {
    int object, candidate;
    double answer;
  } cases[] = {{a_, a_, 0}, {a_, b_, 1}, {a_, c_, 1}, {c_, a_, 0}, {b_, a_, 0}, {missing_, a_, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CallBuiltin("object_is_ancestor", {c.object, c.candidate}).Real(), c.answer)
        << c.object << " " << c.candidate;
}

TEST_F(ObjectBuiltins, AddAndDelete) {
  const TestValue added = CallBuiltin("object_add", {});
  EXPECT_EQ(added.Real(), double(c_ + 1));
  EXPECT_EQ(CallBuiltin("object_get_name", {added}).Text(), "__newobject" + std::to_string(c_ + 1));
  RunErrorCapture errors;
  EXPECT_EQ(CallBuiltin("object_delete", {added}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("object_exists", {added}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("object_delete", {added}).Real(), 0.0);
  EXPECT_EQ(errors.Last(), "Trying to delete non-existing object.");
}

// Deleting an object that others name as their parent leaves them without one: no child keeps a
// pointer to the freed object for its instances and events to walk into, and the deleted object
// is no longer anyone's ancestor.
TEST_F(ObjectBuiltins, DeletingAParentLeavesItsChildrenWithoutOne) {
  CallBuiltin("object_set_parent", {a_, b_});
  CallBuiltin("object_set_parent", {b_, c_});
  ASSERT_EQ(Obj(b_), Obj(a_)->parent);
  ASSERT_EQ(Obj(c_), Obj(b_)->parent);
  EXPECT_EQ(CallBuiltin("object_delete", {b_}).Real(), 1.0);
  EXPECT_EQ(nullptr, Obj(a_)->parent);
  EXPECT_EQ(CallBuiltin("object_is_ancestor", {a_, b_}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("object_is_ancestor", {a_, c_}).Real(), 0.0);
}

// A script may delete the object of an instance still in the room: the object leaves the table,
// but the instance keeps a live object to read (its name, its events) and to leave the lists of
// when it goes, rather than a pointer into freed memory (which the sanitizer build stops at).
TEST_F(ObjectBuiltins, DeletingTheObjectOfALiveInstanceLeavesItsObjectReadable) {
  Obj(a_)->SetName("oCrate");
  Obj(a_)->spriteIndex = 4;
  auto in = std::make_unique<CInstance>(10.0f, 20.0f, 100001, a_, true);
  ASSERT_EQ(in->object, Obj(a_));
  EXPECT_EQ(CallBuiltin("object_delete", {a_}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("object_exists", {a_}).Real(), 0.0);
  ASSERT_NE(in->object, nullptr);
  EXPECT_STREQ(in->object->GetName(), "oCrate");
  EXPECT_EQ(in->object->spriteIndex, 4);
  EXPECT_EQ(in->object->GetIndex(), a_);
  in.reset();  // leaves the deleted object's instance lists
  // The objects left are whole too.
  EXPECT_EQ(CallBuiltin("object_exists", {b_}).Real(), 1.0);
}

TEST_F(ObjectBuiltins, EventClearKeepsTheHandlerAndRebuildsOnlyForAnOwnEvent) {
  auto handler = std::make_unique<CEvent>();
  handler->hasName = true;  // a handler loaded with code
  Obj(a_)->SetEvent(3, 0, std::move(handler));
  const uint32_t before = g_EventTableVersion;
  CallBuiltin("object_event_clear", {a_, 3, 1});
  EXPECT_EQ(g_EventTableVersion, before);
  CallBuiltin("object_event_clear", {a_, 3, 0});
  EXPECT_NE(g_EventTableVersion, before);
  EXPECT_NE(Obj(a_)->GetEvent(3, 0), nullptr);
}

TEST_F(ObjectBuiltins, DepthPairIsRegisteredForOlderFormatData) {
  EXPECT_GE(BuiltinTable_Find("object_get_depth"), 0);
  EXPECT_GE(BuiltinTable_Find("object_set_depth"), 0);
}

}  // namespace object_builtins_test
