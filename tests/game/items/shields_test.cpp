// The emergency and stealth shields aboard a generated ship: the shield kit from the step after
// the use until the step in which SecondsOn first passes 3, a second use that changes nothing, the
// last charge kept until the shield is off, the message with no charge left; the stealth arc that
// hides the player from a guard exactly 90 degrees to his side but not at 91, only in the player's
// hands, and its arc drawn only while he walks free.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "gadget_fixture.h"

using namespace game;

namespace {

constexpr int kShieldKit = 4;

class ShieldsTest : public GadgetTest {
 protected:
  // The people here have no frame sprites, so the player's step reports a limit of 0 frames when
  // it animates him.
  ShieldsTest() { allowedReports_.push_back("Trying to progress within a 0 limit"); }
  // One frame as the event passes run it: the gadget's step, then the player's, which latches the
  // gadgets' signals for the frame.
  void Frame(const Value& gadget) {
    StepItem(gadget);
    RunOn(qsl_Object_oPlayer_Step_0, player_);
  }
  bool Shielded() { return Value(On(player_, iv::Kit)[kShieldKit]).Real() > 0.5; }
  // A guard of the ship 60 pixels from the player on open floor in clear sight, facing him, the
  // player turned so that the guard lies `side` degrees from his facing. False when no such place.
  bool Observer(const Value& guard, double side) {
    const double pf = Real(player_, iv::Fore), ps = Real(player_, iv::Starboard);
    for (int a = 0; a < 360; a += 15) {
      const double f = pf + 60 * std::cos(a * M_PI / 180), s = ps - 60 * std::sin(a * M_PI / 180);
      if (Run(qsl_Script_CollisionAtShipwisePoint, {f, s, ship_->id}).Real() > 0.5) continue;
      if (Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep, {pf, ps, f, s, ship_->id, 2}).Real() < 0.5) continue;
      Place(guard, f, s);
      On(guard, iv::MyImageAngle) = a + 180;
      const double toward = Run(qsl_Script_DirectionFromAndTo, {player_, guard}).Real();
      On(player_, bv::image_angle) = toward - side;
      return true;
    }
    return false;
  }
  bool Sees(const Value& guard) {
    On(guard, iv::NewState) = On(guard, iv::State);
    On(player_, iv::SeenAsThreat) = 1;  // as a player who is up to something is
    return RunOn(qsl_Script_SeeingPlayer, guard).Real() > 0.5;
  }
};

// Used in step 0, the shield covers steps 1 to 181: at 60 steps a second SecondsOn passes 3 in
// step 181, which still signals.
TEST_F(ShieldsTest, TheEmergencyShieldCoversFromTheNextStepUntilSecondsOnFirstPassesThree) {
  Board(111);
  const Value shield = Gadget(oEmergencyShield);
  On(shield, iv::Capacity) = 2;
  On(shield, iv::Uses) = 2;
  On(shield, iv::Activate) = 1;
  Frame(shield);
  EXPECT_FALSE(Shielded());
  EXPECT_EQ(Real(shield, iv::SecondsOn), 0);
  EXPECT_EQ(Real(shield, iv::Uses), 1);
  int first = -1, last = -1;
  for (int step = 1; step <= 200; ++step) {
    if (step == 90) On(shield, iv::Activate) = 1;  // a second use while on
    Frame(shield);
    if (Shielded()) {
      if (first < 0) first = step;
      last = step;
    }
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 181);
  EXPECT_EQ(Real(shield, iv::SecondsOn), -1);
  EXPECT_EQ(Real(shield, iv::Uses), 1);
  EXPECT_EQ(Real(shield, iv::TimesUsed), 1);
}

TEST_F(ShieldsTest, AShieldWithItsLastChargeSpentStaysUntilItIsOffThenGoes) {
  for (int32_t object : {oEmergencyShield, oStealthShield}) {
    SCOPED_TRACE(object == oEmergencyShield ? "emergency" : "stealth");
    Board(112);
    const Value shield = Gadget(object);
    ASSERT_EQ(Real(shield, iv::Uses), 1);
    const double duration = Real(shield, iv::Duration);
    On(shield, iv::Activate) = 1;
    Frame(shield);
    EXPECT_EQ(Real(shield, iv::Uses), 0);
    int steps = 0;
    while (Stands(shield) && steps < 1000) {
      EXPECT_EQ(Real(player_, iv::InventoryCount), 1);
      Frame(shield);
      steps += 1;
    }
    EXPECT_NEAR(steps, duration * 60 + 1, 1);
    EXPECT_EQ(Real(player_, iv::InventoryCount), 0);
    Global(gv::Player) = oNoone;
    DiscardShip(ship_);
  }
}

TEST_F(ShieldsTest, UsingAShieldWithNoChargeShowsItsNameAndOutOfCharge) {
  Board(113);
  for (int32_t object : {oEmergencyShield, oStealthShield}) {
    const Value shield = Gadget(object);
    On(shield, iv::Rechargeable) = 1;
    On(shield, iv::Uses) = 0;
    On(shield, iv::Name) = "Rechargeable Thing";
    const double before = Value(On(oBlackBox, iv::ShowLogCount)).Real();
    Use(shield);
    EXPECT_EQ(Real(shield, iv::SecondsOn), -1);
    EXPECT_EQ(Real(shield, iv::Activate), 0);
    EXPECT_TRUE(Stands(shield));
    const double shown = Value(On(oBlackBox, iv::ShowLogCount)).Real();
    ASSERT_GE(shown, 1);
    EXPECT_EQ(Value(On(oBlackBox, iv::ShowLogText)[shown - 1]).Text(), "Rechargeable Thing out of charge");
    EXPECT_EQ(shown, before + 1);
  }
}

// The guard exactly 90 degrees to the player's side is inside the arc; at 91 he sees the player.
TEST_F(ShieldsTest, TheStealthArcHidesFromObserversWithinNinetyDegreesOfTheFacing) {
  struct Case {
    const char* what;
    double side;
    bool on, seen;
  };
  const Case cases[] = {{"ahead, shield off", 0, false, true},
                        {"ahead", 0, true, false},
                        {"89 degrees", 89, true, false},
                        {"90 degrees", 90, true, false},
                        {"91 degrees", 91, true, true},
                        {"-90 degrees", -90, true, false},
                        {"behind", 180, true, true}};
  Board(114);
  On(player_, iv::SeenAsThreat) = 1;
  const Value guard = GuardWithKit({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value shield = Gadget(oStealthShield);
    ASSERT_TRUE(Observer(guard, c.side));
    if (c.on) {
      On(shield, iv::Activate) = 1;
      Frame(shield);
    }
    Frame(shield);
    EXPECT_EQ(Real(player_, iv::StealthArcState), c.on ? 90 : 0);
    ASSERT_TRUE(Observer(guard, c.side));
    EXPECT_EQ(Sees(guard), c.seen);
    Run(qsl_Script_RemoveFromOwnersInventory, {shield});
  }
}

// In a guard's hands, or lying loose while on, the shield hides nobody.
TEST_F(ShieldsTest, AStealthShieldOnAGuardOrLyingLooseHidesNobody) {
  Board(115);
  On(player_, iv::SeenAsThreat) = 1;
  const Value observer = GuardWithKit({});
  const Value carrier = GuardWithKit({});
  for (bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "loose" : "a guard's");
    const Value shield = loose ? GadgetFor(oStealthShield, oNoone) : GadgetFor(oStealthShield, carrier);
    On(shield, iv::SecondsOn) = 0;
    Frame(shield);
    EXPECT_EQ(Real(player_, iv::StealthArcState), 0);
    ASSERT_TRUE(Observer(observer, 0));
    EXPECT_TRUE(Sees(observer));
    EXPECT_GT(Real(shield, iv::SecondsOn), 0);
  }
}

// The arc is drawn only for the player's own shield while it is on and he walks free; its alpha
// falls from 1 at switch-on towards 0 at the end.
TEST_F(ShieldsTest, TheArcIsDrawnOnlyWhileOnInThePlayersHandsWhileHeWalksFree) {
  Board(116);
  struct Case {
    const char* what;
    const char* state;
    bool on, drawn;
  };
  const Case cases[] = {{"free, on", "Free", true, true},
                        {"free, off", "Free", false, false},
                        {"carrying, on", "Carrying", true, false},
                        {"controlling, on", "Controlling", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value shield = Gadget(oStealthShield);
    On(player_, iv::State) = c.state;
    On(shield, iv::SecondsOn) = c.on ? 1.25 : -1;
    host_.ClearCalls();
    RunOn(Handler(shield, "Draw_0"), shield);
    const auto calls = host_.Calls("draw_sprite_ext");
    ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(calls[0].args[0], std::to_string(sStealthShieldArc));
      EXPECT_NEAR(std::stod(calls[0].args.back()), 0.75, 1e-9);
    }
    Run(qsl_Script_RemoveFromOwnersInventory, {shield});
  }
  const Value theirs = GadgetFor(oStealthShield, GuardWithKit({}));
  On(player_, iv::State) = "Free";
  On(theirs, iv::SecondsOn) = 1;
  host_.ClearCalls();
  RunOn(Handler(theirs, "Draw_0"), theirs);
  EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
}

}  // namespace
