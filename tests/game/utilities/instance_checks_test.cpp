// Existence, aboard, object kind, interaction, ownership, game mode, the id hash and display names.
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>
#include <utility>

#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

class InstanceChecksTest : public GameTest {
 protected:
  // A thing in space (its Parent is itself) or aboard a ship.
  CInstance* Thing(Value parent = Value()) {
    CInstance* in = Make(oNotShips);
    On(in->id, iv::Parent) = parent.IsUndefined() ? Value(in->id) : parent;
    return in;
  }
};

TEST_F(InstanceChecksTest, Exists) {
  CInstance* a = Make(oShip);
  EXPECT_EQ(Run(qsl_Script_Exists, {a->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_Exists, {oShip}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_Exists, {-1}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_Exists, {oNoone}).Real(), 0);
  Make(oFactions);  // object 0
  EXPECT_EQ(Run(qsl_Script_Exists, {0}).Real(), 0);
  // An unset variable is 0 as a real: it names no instance, though object 0 has one.
  EXPECT_EQ(Run(qsl_Script_Exists, {Value()}).Real(), 0);
  int32_t gone = a->id;
  host_.Destroy(a);
  EXPECT_EQ(Run(qsl_Script_Exists, {gone}).Real(), 0);
}

// A parked instance is there to be woken though it does not exist; one destroyed, or never made,
// is neither.
TEST_F(InstanceChecksTest, ExistsOrIsDeactivatedCountsAParkedInstance) {
  RemakeStartSet(gv::DeactivatedInstances);
  CInstance* awake = Make(oShip);
  CInstance* parked = Make(oShip);
  CInstance* gone = Make(oShip);
  const Value parkedId = parked->id, goneId = gone->id;
  Run(qsl_Script_Deactivate, {parkedId});
  host_.Destroy(gone);
  struct Case {
    Value thing;
    double exists, existsOrParked;
  } cases[] = {
      {awake->id, 1, 1}, {parkedId, 0, 1}, {goneId, 0, 0}, {123456, 0, 0}, {oNoone, 0, 0}, {-1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(qsl_Script_Exists, {c.thing}).Real(), c.exists) << c.thing.Real();
    EXPECT_EQ(Run(qsl_Script_ExistsOrIsDeactivated, {c.thing}).Real(), c.existsOrParked) << c.thing.Real();
  }
  Run(qsl_Script_Reactivate, {parkedId});
  EXPECT_EQ(Run(qsl_Script_ExistsOrIsDeactivated, {parkedId}).Real(), 1) << "woken, it exists";
}

// An object index asks for a live instance of the object or of one that descends from it; a
// fraction of an index names the whole index, and below 1 nothing exists.
TEST_F(InstanceChecksTest, ExistsOfAnObjectIndex) {
  CInstance* ship = Make(oShip);
  CInstance* pod = Make(oPlayerShip);  // an oNotShips by descent
  struct Case {
    double asked;
    double answer;
  };
  for (const Case& c : {Case{oShip, 1}, Case{oShip + 0.5, 1}, Case{oNotShips, 1}, Case{oPlayerShip, 1},
                        Case{oNoone, 0}, Case{0.5, 0}}) {
    EXPECT_EQ(Run(qsl_Script_Exists, {c.asked}).Real(), c.answer) << c.asked;
  }
  ship->deactivated = 1;
  EXPECT_EQ(Run(qsl_Script_Exists, {oShip}).Real(), 0);
  ship->deactivated = 0;
  EXPECT_EQ(Run(qsl_Script_Exists, {oShip}).Real(), 1);
  host_.Destroy(pod);
  EXPECT_EQ(Run(qsl_Script_Exists, {oPlayerShip}).Real(), 0);
}

// The quick entry answers an instance id or an object index held as a real as the script does,
// without a frame, and leaves anything else (other kinds of number, indexes below 1, no argument)
// to the script.
TEST_F(InstanceChecksTest, ExistsQuickEntryAnswersIdsAsTheScriptDoes) {
  CInstance* a = Make(oShip);
  CInstance* b = Make(oShip);
  const int32_t gone = b->id;
  host_.Destroy(b);
  CInstance* asleep = Make(oShip);
  asleep->deactivated = 1;
  struct Case {
    const char* name;
    Value arg;
    bool quick;
    double answer;
  };
  const Case cases[] = {
      {"live id", Value(a->id), true, 1},
      {"destroyed id", Value(gone), true, 0},
      {"deactivated id", Value(asleep->id), true, 0},
      {"id never made", Value(INT32_MAX - 5), true, 0},
      {"object index", Value(oShip), true, 1},
      {"no instance", Value(oNoone), true, 0},
      {"object without instances", Value(oMarker), true, 0},
      {"zero", Value(0), false, 0},
      {"negative", Value(-1), false, 0},
      {"id as a 64-bit integer", Value::Int64(a->id), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    ScriptValue* args[] = {const_cast<ScriptValue*>(c.arg.Raw())};
    EXPECT_EQ(qsl_Quick_Exists(1, args, &result), c.quick);
    if (c.quick) { EXPECT_EQ(ScriptValue_ToReal(&result), c.answer); }
    ScriptValue_Release(&result);
    EXPECT_EQ(Run(qsl_Script_Exists, {c.arg}).Real(), c.answer);
  }
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  EXPECT_FALSE(qsl_Quick_Exists(0, nullptr, &result));
}

// A parked instance is still in the game though it does not exist to the existence test; one
// destroyed, or never made, is not.
TEST_F(InstanceChecksTest, ExistsOrIsDeactivatedCountsParkedInstances) {
  RemakeStartSet(gv::DeactivatedInstances);
  CInstance* live = Make(oShip);
  CInstance* parked = Make(oShip);
  CInstance* gone = Make(oShip);
  const int32_t goneId = gone->id;
  Run(qsl_Script_Deactivate, {parked->id});
  host_.Destroy(gone);
  const struct {
    const char* what;
    Value asked;
    double exists, answer;
  } cases[] = {
      {"live", live->id, 1, 1},  {"parked", parked->id, 0, 1}, {"destroyed", goneId, 0, 0},
      {"no instance", oNoone, 0, 0}, {"an object with a live instance", oShip, 1, 1}, {"no number", "text", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(qsl_Script_Exists, {c.asked}).Real(), c.exists) << c.what;
    EXPECT_EQ(Run(qsl_Script_ExistsOrIsDeactivated, {c.asked}).Real(), c.answer) << c.what;
  }
  // Woken, it exists again.
  Run(qsl_Script_Reactivate, {parked->id});
  EXPECT_EQ(Run(qsl_Script_ExistsOrIsDeactivated, {parked->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_Exists, {parked->id}).Real(), 1);
}

TEST_F(InstanceChecksTest, AboardAndInteraction) {
  CInstance* ship = Make(oShip);
  CInstance* otherShip = Make(oShip);
  CInstance* aboard = Thing(ship->id);
  CInstance* aboard2 = Thing(ship->id);
  CInstance* elsewhere = Thing(otherShip->id);
  CInstance* inSpace = Thing();
  CInstance* inSpace2 = Thing();
  EXPECT_EQ(Run(qsl_Script_HasParent, {aboard->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_HasParent, {inSpace->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_HasParent, {oNotShips}).Real(), 1);  // any aboard
  EXPECT_EQ(Run(qsl_Script_CanInteract, {inSpace->id, inSpace2->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_CanInteract, {aboard->id, aboard2->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_CanInteract, {aboard->id, inSpace->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_CanInteract, {aboard->id, elsewhere->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_CanInteractWithShip, {inSpace->id, oNoone}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_CanInteractWithShip, {inSpace->id, ship->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_CanInteractWithShip, {aboard->id, ship->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_CanInteractWithShip, {aboard->id, otherShip->id}).Real(), 0);
}

TEST_F(InstanceChecksTest, IsInstanceOf) {
  CInstance* enemy = Make(oEnemy);
  EXPECT_EQ(Run(qsl_Script_IsInstanceOf, {oNoone, oNoone}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsInstanceOf, {oNoone, oEnemy}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_IsInstanceOf, {enemy->id, oEnemy}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsInstanceOf, {enemy->id, oPerson}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_IsInstanceOf, {enemy->id, oPlayer}).Real(), 0);
}

TEST_F(InstanceChecksTest, OwnershipAndGameMode) {
  CInstance* mine = Make(oGun);
  CInstance* shared = Make(oGun);
  On(mine->id, iv::OriginalOwner) = -1;
  On(shared->id, iv::OriginalOwner) = "76561197960287930";
  EXPECT_EQ(Run(qsl_Script_PlayerOrItemIsLocal, {mine->id}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_PlayerOrItemIsLocal, {shared->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_InGameMode).Real(), 0);  // no menu yet
  CInstance* menu = Make(oMenu);
  for (const auto& [mode, expected] : {std::pair{"Game", 1}, {"Inventory", 1}, {"Dialog", 0}}) {
    On(menu->id, iv::Mode) = mode;
    EXPECT_EQ(Run(qsl_Script_InGameMode).Real(), expected) << mode;
  }
}

TEST_F(InstanceChecksTest, HashAndNames) {
  Value h = Run(qsl_Script_HashObjectId, {100000});
  EXPECT_EQ(h.Raw()->Kind(), KIND_INT64);
  EXPECT_EQ(h.Int(), 55291);
  EXPECT_EQ(Run(qsl_Script_HashObjectId, {101000}).Int(), 55291);
  EXPECT_EQ(Run(qsl_Script_HashObjectId, {100001}).Int(), (17209 + 55291) % 100000);
  EXPECT_EQ(Run(qsl_Script_GetNameFromObjectIndex, {oReplacementPod}).Text(), "");
  EXPECT_EQ(Run(qsl_Script_GetNameFromObjectIndex, {oFrazzler}).Text(), "Crashbeam");
  EXPECT_EQ(Run(qsl_Script_GetNameFromObjectIndex, {oShip}).Text(), "Ship");
}

}  // namespace
