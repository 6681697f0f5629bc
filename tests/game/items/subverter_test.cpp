// The subverter aboard a generated ship: its 32-pixel strip (10 pixels beside the aim at 250 is
// hit, 20 is not, 301 ahead is not, through walls, and a target behind only when nearer than 8),
// sentries, hackable guards and secured doors turned by one release for one charge and one sound,
// the targets it passes over, the requests it drops and the last charge that takes it away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "gadget_fixture.h"

using namespace game;

namespace {

// Slots of a guard's Kit array, where 1 means the guard carries that piece. In the tests below a
// guard with the shield can be turned, while one with armour alone is passed over.
constexpr int kSubvertedShield = 4, kSubvertedArmour = 5, kSubvertedHeatSensor = 7;

class SubverterTest : public GadgetTest {
 protected:
  // Capacity and Uses are set together so the subverter starts full. The default of two matters: a
  // hit leaves one charge, so the gadget is still there to be read, and a miss shows as an
  // unchanged 2.
  Value Subverter(double charges = 2) {
    const Value s = Gadget(oSubverter);
    On(s, iv::Capacity) = charges;
    On(s, iv::Uses) = charges;
    return s;
  }
  // Puts `target` `distance` ahead of the player along his facing.
  void InLine(const Value& target, double distance) {
    // Room y grows downwards while angles turn anticlockwise, hence the minus on the sine. Facing
    // 90 with a distance of 60 gives the same x and a y 60 lower. Only the room position is
    // written, not Fore and Starboard.
    const double angle = Real(player_, bv::image_angle) * M_PI / 180;
    On(target, bv::x) = Real(player_, bv::x) + distance * std::cos(angle);
    On(target, bv::y) = Real(player_, bv::y) - distance * std::sin(angle);
  }
};

TEST_F(SubverterTest, ItsCreationSetsAWideStripAndTheOrangeOfRarityTwo) {
  Board(91);
  const Value s = Gadget(oSubverter, false);
  EXPECT_EQ(Text(s, iv::Name), "Subverter");
  EXPECT_EQ(Real(s, iv::Range), 300);
  EXPECT_EQ(Real(s, iv::BeamWidth), 32);
  EXPECT_EQ(Real(s, iv::AimMode), 1);
  // Compared with the colour table's own entry, so a change to the palette does not break the
  // test.
  EXPECT_EQ(Real(s, iv::TextColour), Value(Global(gv::RarityColours)[2]).Real());
  EXPECT_EQ(Text(s, iv::AttachmentName), "Weapons/Pistol_4");
}

TEST_F(SubverterTest, TheStripIsThirtyTwoWideAndReachesThroughWallsUpToItsRange) {
  struct Case {
    const char* what;
    double distance, beside;
    bool wall, reached;
  };
  // The strip's width is shared between both sides of the aim line, 16 each: 15 beside is reached
  // and 20 is not. The other pairs close in on the ends in the same way, 299 and 301 ahead, 7 and
  // 9 behind.
  const Case cases[] = {{"250 ahead through a wall", 250, 0, true, true},
                        {"10 beside at 250", 250, 10, false, true},
                        {"15 beside at 250", 250, 15, false, true},
                        {"20 beside at 250", 250, 20, false, false},
                        {"299 ahead", 299, 0, false, true},
                        {"301 ahead", 301, 0, false, false},
                        {"7 behind", -7, 0, false, true},
                        {"9 behind", -9, 0, false, false}};
  Board(82);
  const Value sentry = ArmedSentry();
  const Value guard = GuardWithKit({kSubvertedShield});
  const Value door = SecuredDoor();
  for (const Value& target : {sentry, guard, door}) {
    // One release acts on everything in the strip, so a second target there could spend the charge
    // and play the sound even when the one under test is missed.
    Isolate({target});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (target == sentry ? ", sentry" : target == guard ? ", guard" : ", door"));
      const Value s = Subverter();
      ASSERT_TRUE(Aim(player_, target, c.distance, c.beside, c.wall));
      // The same target serves all eight cases, so the 1 left by a hit has to be cleared or the
      // next miss would read as a hit. The recorded sounds are emptied for the same reason.
      On(target, iv::DamageSignal) = 0;
      sounds_.clear();
      Use(s);
      EXPECT_EQ(Real(target, iv::DamageSignal), c.reached ? 1 : 0);
      EXPECT_EQ(Real(s, iv::Uses), c.reached ? 1 : 2);
      EXPECT_EQ(Sounds(aSubverter), c.reached ? 1 : 0);
      if (c.reached) {
        // Flag 5 must be set and its neighbour 4 clear, which shows that just the intended kind of
        // damage was marked. A miss leaves this unchecked because the mask is not reset between
        // cases and may still hold an earlier hit.
        EXPECT_EQ(Run(qsl_Script_GetDamageFlag, {On(target, iv::DamageMask), 5}).Real(), 1);
        EXPECT_EQ(Run(qsl_Script_GetDamageFlag, {On(target, iv::DamageMask), 4}).Real(), 0);
      }
    }
  }
}

// Two sentries, a shielded guard and a secured door in one strip: one charge, one sound; each
// turns in its own step.
TEST_F(SubverterTest, OneReleaseTurnsEverythingInTheStripForOneCharge) {
  Board(93);
  const Value a = ArmedSentry(), b = ArmedSentry();
  const Value guard = GuardWithKit({kSubvertedShield, kSubvertedHeatSensor});
  const Value door = SecuredDoor();
  Isolate({a, b, guard, door});
  const Value s = Subverter(3);
  // Aim has to come before the InLine calls, which measure from the player's position and facing
  // as they stand. The targets end up at 60, 120, 180 and 250, all within the range of 300.
  ASSERT_TRUE(Aim(player_, door, 250, 0, false));
  InLine(a, 60);
  InLine(b, 120);
  InLine(guard, 180);
  Use(s);
  // Four targets are reached, yet the charges go from 3 to 2: the price is per release, not per
  // target.
  EXPECT_EQ(Real(s, iv::Uses), 2);
  EXPECT_EQ(Real(s, iv::TimesUsed), 1);
  EXPECT_EQ(Sounds(aSubverter), 1);
  // The release itself only leaves a damage signal on a target. Hacked and Security change when
  // the target handles that signal, so its own code must run before they are read.
  for (const Value& sentry : {a, b}) {
    StepSentry(sentry);
    EXPECT_EQ(Real(sentry, iv::Hacked), 1);
  }
  RunOn(qsl_Script_EnemyHandleDamageSignal, guard);
  EXPECT_EQ(Real(guard, iv::Hacked), 1);
  RunOn(qsl_Object_oDoor_Step_0, door);
  EXPECT_EQ(Real(door, iv::Security), 0);
}

TEST_F(SubverterTest, TurnedTargetsPlainGuardsAndOpenDoorsAreIgnored) {
  struct Case {
    const char* what;
    int kind;  // 0 sentry, 1 guard, 2 door
    std::vector<int> kit;
    double hacked, security;
  };
  // The hacked column is used for sentries and guards and the security column for doors; the
  // column that does not apply is left at 0.
  const Case cases[] = {{"hacked sentry", 0, {}, 1, 0},
                        {"hacked shielded guard", 1, {kSubvertedShield}, 1, 0},
                        {"guard with armour only", 1, {kSubvertedArmour}, 0, 0},
                        {"door of level 0", 2, {}, 0, 0}};
  Board(94);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value target = c.kind == 0 ? ArmedSentry() : c.kind == 1 ? GuardWithKit({}) : SecuredDoor();
    for (int k : c.kit) On(target, iv::Kit)[k] = 1;
    // SecuredDoor makes a door that could be turned, so its level is overwritten here to get the
    // open one. Sentries and guards get their Hacked value instead.
    if (c.kind == 2) On(target, iv::Security) = c.security;
    else On(target, iv::Hacked) = c.hacked;
    Isolate({target});
    const Value s = Subverter();
    ASSERT_TRUE(Aim(player_, target, 100, 0, false));
    On(target, iv::DamageSignal) = 0;
    sounds_.clear();
    Use(s);
    EXPECT_EQ(Real(target, iv::DamageSignal), 0);
    // A release that finds nothing to turn costs nothing, although the target stands straight
    // ahead at 100, well inside the strip.
    EXPECT_EQ(Real(s, iv::Uses), 2);
    EXPECT_TRUE(sounds_.empty());
  }
}

TEST_F(SubverterTest, ASignalOtherThanOneALooseSubverterOrNoChargeDoNothing) {
  struct Case {
    const char* what;
    double signal;
    bool loose;
    double uses;
  };
  const Case cases[] = {{"signal 2", 2, false, 1}, {"signal 0.5", 0.5, false, 1}, {"loose", 1, true, 1}, {"no charge", 1, false, 0}};
  Board(95);
  const Value sentry = ArmedSentry();
  Isolate({sentry});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value s = Subverter(1);
    // A subverter that is not rechargeable is removed once its last charge is spent. Making it
    // rechargeable keeps the instance there to be read whatever its charge.
    On(s, iv::Rechargeable) = 1;
    On(s, iv::Uses) = c.uses;
    if (c.loose) On(s, iv::Owner) = oNoone;
    ASSERT_TRUE(Aim(player_, sentry, 100, 0, false));
    On(sentry, iv::DamageSignal) = 0;
    Use(s, c.signal);
    EXPECT_EQ(Real(sentry, iv::DamageSignal), 0);
    EXPECT_EQ(Real(s, iv::Uses), c.uses);
    // A refused request is still consumed. If Activate stayed set, the gadget could act on it in a
    // later step, for instance after being picked up or charged.
    EXPECT_EQ(Real(s, iv::Activate), 0);
  }
}

// Its own test of being used up: not rechargeable means gone, even when it charges itself.
TEST_F(SubverterTest, TheLastChargeOfASubverterThatIsNotRechargeableTakesItAwayAtOnce) {
  struct Case {
    const char* what;
    double rechargeable, chargeRate;
    bool kept;
  };
  const Case cases[] = {{"plain", 0, 0, false}, {"self-charging", 0, 0.1, false}, {"rechargeable", 1, 0, true}};
  Board(96);
  const Value sentry = ArmedSentry();
  Isolate({sentry});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value s = Subverter(1);
    On(s, iv::Rechargeable) = c.rechargeable;
    On(s, iv::ChargeRate) = c.chargeRate;
    ASSERT_TRUE(Aim(player_, sentry, 100, 0, false));
    On(sentry, iv::DamageSignal) = 0;
    // A hacked sentry is passed over and would cost no charge, so each case starts with one that
    // can still be turned.
    On(sentry, iv::Hacked) = 0;
    Use(s);
    // The last charge does its work even when it also removes the gadget.
    EXPECT_EQ(Real(sentry, iv::DamageSignal), 1);
    EXPECT_EQ(Stands(s), c.kept);
    EXPECT_EQ(Real(player_, iv::InventoryCount), c.kept ? 1 : 0);
    // The count above is expected to be exactly 1 or 0, so a subverter that was kept must leave
    // the inventory before another case adds its own.
    if (c.kept) Run(qsl_Script_RemoveFromOwnersInventory, {s});
  }
}

}  // namespace
