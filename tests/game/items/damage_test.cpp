// Damage masks (64-bit flag sets read as integers, a real 0 the same empty mask as an integer 0),
// the damage signal a victim keeps until its own step, the one rule by which a guard keeps the
// stronger of two hits in a step, and the masks of the grenade payloads.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "items_fixture.h"

using namespace game;

namespace {

// Runs the damage scripts on bare masks first, then on guards, a door and a grenade, and compares
// the masks they leave behind. The values here are bit values, while the flag scripts take bit
// positions, so position 0 is 1, position 2 is 4 and position 5 is 32. A victim holds a signal and
// a mask side by side: signalling writes both, a second hit is weighed against what is held, and
// the reset empties both.
enum {
  kMaskLethal = 1,
  kMaskConcussive = 2,
  kMaskIgnoresArmour = 4,
  kMaskIgnoresShields = 8,
  kMaskFrazzler = 16,
  kMaskSubverter = 32
};

class DamageMaskTest : public ItemsTest {
 protected:
  // Makes a new guard whose kit entries 4 (shield) and 5 (armour) are written outright, so nothing
  // its creation put there can sway a case. A pending of 0 means no hit is waiting; any positive
  // mask also raises the signal. The mask is stored as a real, because pending is a double.
  CInstance* Guard(bool shield, bool armour, double pending) {
    CInstance* guard = Make(oEnemy);
    On(guard->id, iv::Kit)[4] = shield ? 1 : 0;
    On(guard->id, iv::Kit)[5] = armour ? 1 : 0;
    On(guard->id, iv::DamageSignal) = pending > 0 ? 1 : 0;
    On(guard->id, iv::DamageMask) = pending;
    return guard;
  }
  // Takes a bit position, not a mask value: kMaskFrazzler, 16, is asked for as bit 4.
  double Flag(const Value& mask, int bit) { return Run(qsl_Script_GetDamageFlag, {mask, bit}).Real(); }
};

TEST_F(DamageMaskTest, TheEmptyMaskHasNoFlagWhetherRealOrInteger) {
  for (int bit = 0; bit < 64; ++bit) {
    EXPECT_EQ(Flag(0, bit), 0) << bit;
    EXPECT_EQ(Flag(Value::Int64(0), bit), 0) << bit;
  }
}

TEST_F(DamageMaskTest, SettingAFlagGivesAnIntegerMaskAndClearingAClearBitKeepsTheBits) {
  // Starts from a real 0 on purpose: the result must still come back as a 64-bit integer, here 1
  // << 2 = 4.
  Value mask = Run(qsl_Script_SetDamageFlag, {0.0, 2, true});
  EXPECT_EQ(mask.Raw()->Kind(), static_cast<uint32_t>(KIND_INT64));
  EXPECT_EQ(mask.Int(), kMaskIgnoresArmour);
  Value cleared = Run(qsl_Script_SetDamageFlag, {mask, 0, false});
  EXPECT_EQ(cleared.Int(), kMaskIgnoresArmour);
  EXPECT_EQ(Run(qsl_Script_SetDamageFlag, {mask, 2, false}).Int(), 0);
  // A real is cut toward zero before its bits are read; the top bit is an ordinary flag.
  EXPECT_EQ(Flag(5.9, 0), 1);
  EXPECT_EQ(Flag(5.9, 1), 0);
  // Bit 63 is the sign bit of the integer, so this mask is negative. It is read back flag by flag,
  // and bit 62 shows that the sign does not spill into its neighbour.
  Value top = Run(qsl_Script_SetDamageFlag, {0.0, 63, true});
  EXPECT_EQ(Flag(top, 63), 1);
  EXPECT_EQ(Flag(top, 62), 0);
  // A flag outside the 64 bits names nothing.
  EXPECT_EQ(Flag(top, 64), 0);
  // A position below 0 leaves the mask as it was, 4, rather than raising an error or shifting by a
  // negative amount.
  EXPECT_EQ(Run(qsl_Script_SetDamageFlag, {mask, -1, true}).Int(), kMaskIgnoresArmour);
}

TEST_F(DamageMaskTest, MasksAreBuiltFromFlagsOrBooleansAndTestedOverLists) {
  // With no flags given the result is a real 0, not an integer, so callers must accept both kinds
  // as the empty mask.
  Value none = Run(qsl_Script_DamageMaskFromFlags);
  EXPECT_TRUE(none.IsReal());
  EXPECT_EQ(none.Real(), 0);
  // The arguments are bit positions, and a repeated one counts once: 0, 4, 0 gives 1 | 16 = 17.
  EXPECT_EQ(Run(qsl_Script_DamageMaskFromFlags, {0, 4, 0}).Int(), kMaskLethal | kMaskFrazzler);
  // Here an argument's place is the bit: true at places 0, 2 and 5 gives 1 + 4 + 32 = 37.
  EXPECT_EQ(Run(qsl_Script_DamageMaskFromBooleans, {1, 0, 1, 0, 0, 1}).Int(),
            kMaskLethal | kMaskIgnoresArmour | kMaskSubverter);
  // Adding never clears.
  EXPECT_EQ(Run(qsl_Script_AddDamageFlagsFromBooleans, {Value::Int64(kMaskLethal), 0, 0, 0, 0, 0, 0}).Int(),
            kMaskLethal);
  // The booleans follow the mask, so the first 0 belongs to the lethal bit. It leaves that bit
  // set, and the 1 after it adds concussive: 1 becomes 3.
  EXPECT_EQ(Run(qsl_Script_AddDamageFlagsFromBooleans, {Value::Int64(kMaskLethal), 0, 1, 0, 0, 0, 0}).Int(),
            kMaskLethal | kMaskConcussive);
  // The mask is 1 | 8 = 9, so bits 0 and 3 are set. An empty list gives 0 for "any" and 1 for
  // "all"; bits 0 and 1 fail "all" because bit 1 is clear.
  const Value mask = Value::Int64(kMaskLethal | kMaskIgnoresShields);
  struct Case {
    ScriptFunction f;
    std::initializer_list<Value> args;
    double expected;
  } cases[] = {
      {qsl_Script_HasAnyOfDamageFlags, {mask}, 0},       {qsl_Script_HasAllDamageFlags, {mask}, 1},
      {qsl_Script_HasAnyOfDamageFlags, {mask, 1, 3}, 1}, {qsl_Script_HasAnyOfDamageFlags, {mask, 1, 2}, 0},
      {qsl_Script_HasAllDamageFlags, {mask, 0, 3}, 1},   {qsl_Script_HasAllDamageFlags, {mask, 0, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.f, c.args).Real(), c.expected);
  EXPECT_TRUE(Run(qsl_Script_DamageFlags).IsUndefined());
}

// Which hit a guard holds after a second one reaches it in the same step.
TEST_F(DamageMaskTest, AGuardKeepsTheStrongerPendingHitByItsKit) {
  // The kit decides what makes a pending hit worth keeping. An armoured guard holding 1 (plain
  // lethal) takes an incoming 2, yet one holding 5 (lethal, ignoring armour) keeps it against a
  // plain 1. When both hits pass the kit's test, the incoming one wins. The kept mask is always
  // one of the two hits whole, never a blend of them.
  struct Case {
    const char* what;
    bool shield, armour;
    double pending, incoming, kept;
  } cases[] = {
      {"plain: lethal against not lethal", false, false, kMaskLethal, kMaskConcussive, kMaskLethal},
      {"plain: concussive against lethal only", false, false, kMaskConcussive, kMaskLethal, kMaskConcussive},
      {"plain: concussive against lethal and concussive", false, false, kMaskConcussive, kMaskLethal | kMaskConcussive,
       kMaskLethal | kMaskConcussive},
      {"armour: piercing lethal against plain lethal", false, true, kMaskLethal | kMaskIgnoresArmour, kMaskLethal,
       kMaskLethal | kMaskIgnoresArmour},
      {"armour: piercing lethal against piercing lethal", false, true, kMaskLethal | kMaskIgnoresArmour,
       kMaskLethal | kMaskIgnoresArmour | kMaskSubverter, kMaskLethal | kMaskIgnoresArmour | kMaskSubverter},
      {"armour: plain lethal is no protection", false, true, kMaskLethal, kMaskConcussive, kMaskConcussive},
      {"shield: piercing lethal against not lethal", true, false, kMaskLethal | kMaskIgnoresShields, kMaskConcussive,
       kMaskLethal | kMaskIgnoresShields},
      {"shield: piercing lethal against plain lethal", true, false, kMaskLethal | kMaskIgnoresShields, kMaskLethal,
       kMaskLethal | kMaskIgnoresShields},
      {"shield: piercing lethal against piercing lethal", true, false, kMaskLethal | kMaskIgnoresShields,
       kMaskLethal | kMaskIgnoresShields | kMaskConcussive, kMaskLethal | kMaskIgnoresShields | kMaskConcussive},
      {"shield: a frazzler pierces too", true, false, kMaskConcussive | kMaskFrazzler, kMaskLethal,
       kMaskConcussive | kMaskFrazzler},
      {"both kits: judged by the shield alone", true, true, kMaskLethal | kMaskIgnoresArmour, kMaskConcussive,
       kMaskConcussive},
      {"no pending hit", false, false, 0, kMaskConcussive, kMaskConcussive},
  };
  for (const Case& c : cases) {
    // A new guard for every row, since a hit kept from the row before would change the outcome.
    CInstance* guard = Guard(c.shield, c.armour, c.pending);
    Run(qsl_Script_SetDamageSignal, {guard->id, Value::Int64(static_cast<int64_t>(c.incoming))});
    EXPECT_EQ(Get(guard, iv::DamageSignal), 1) << c.what;
    EXPECT_EQ(On(guard->id, iv::DamageMask).Int(), static_cast<int64_t>(c.kept)) << c.what;
  }
}

TEST_F(DamageMaskTest, AnythingButAGuardTakesTheLatestHitAndItsStepClearsIt) {
  CInstance* door = Make(oDoor);
  Run(qsl_Script_SetDamageSignal, {door->id, Value::Int64(kMaskLethal)});
  // The second hit replaces the first instead of being merged with it: 1 then 2 leaves 2, not 3.
  Run(qsl_Script_SetDamageSignal, {door->id, Value::Int64(kMaskConcussive)});
  EXPECT_EQ(Get(door, iv::DamageSignal), 1);
  EXPECT_EQ(On(door->id, iv::DamageMask).Int(), kMaskConcussive);
  // The reset takes no argument and works on the instance it runs as, so the door is passed as
  // self. It leaves the mask a real 0.
  Run(qsl_Script_ResetDamageSignal, {}, door);
  EXPECT_EQ(Get(door, iv::DamageSignal), 0);
  EXPECT_TRUE(Value(On(door->id, iv::DamageMask)).IsReal());
  EXPECT_EQ(Get(door, iv::DamageMask), 0);
}

// The mask is stored as given, not converted: a real mask stays a real.
TEST_F(DamageMaskTest, AGuardThatKeepsItsHitEndsTheWholeSignalling) {
  // The guard made last is the one the signalling of all guards visits first.
  CInstance* later = Guard(false, false, 0);
  CInstance* keeper = Guard(false, false, kMaskLethal);
  // Passing the object instead of an instance signals all guards. The keeper holds lethal (1)
  // against an incoming 2 without it, keeps its hit, and the script stops there, so the other
  // guard gets no signal at all.
  Run(qsl_Script_SetDamageSignal, {oEnemy, 2.0});
  EXPECT_EQ(Get(keeper, iv::DamageMask), kMaskLethal);
  EXPECT_EQ(Get(later, iv::DamageSignal), 0);
  // Only the signal is lowered; the old mask of 1 stays. A mask without its signal does not count
  // as pending, so this time both guards take the 2.
  On(keeper->id, iv::DamageSignal) = 0;
  Run(qsl_Script_SetDamageSignal, {oEnemy, 2.0});
  EXPECT_TRUE(Value(On(later->id, iv::DamageMask)).IsReal());
  EXPECT_EQ(Get(keeper, iv::DamageMask), 2);
  EXPECT_EQ(Get(later, iv::DamageMask), 2);
}

TEST_F(DamageMaskTest, AGrenadesPayloadGivesItsBlastMask) {
  struct Case {
    const char* payload;
    int64_t mask;
  } cases[] = {{"Explosive", kMaskLethal | kMaskIgnoresArmour},
               {"Breach", kMaskLethal | kMaskIgnoresArmour},
               {"Concussive", kMaskConcussive | kMaskIgnoresArmour},
               {"Subverter", kMaskSubverter}};
  // One grenade serves all rows, so the mask left by the last row, Subverter, is what the unknown
  // payload below starts from.
  CInstance* grenade = Make(oGrenade);
  for (const Case& c : cases) {
    On(grenade->id, iv::DamageType) = c.payload;
    Run(qsl_Script_SetDamageInflictedForGrenade, {}, grenade);
    EXPECT_EQ(On(grenade->id, iv::GrenadeDamageMask).Int(), c.mask) << c.payload;
  }
  On(grenade->id, iv::DamageType) = "Glitter";
  Run(qsl_Script_SetDamageInflictedForGrenade, {}, grenade);
  EXPECT_TRUE(Reported("Tried to set damage for unknown grenade damage type: Glitter"));
  // An unknown payload is reported and leaves the mask untouched, still 32 from the last row.
  // Reordering the rows above would change this expected value.
  EXPECT_EQ(On(grenade->id, iv::GrenadeDamageMask).Int(), kMaskSubverter);
}

}  // namespace
