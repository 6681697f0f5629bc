// Throwing things out through an airlock and carrying them there by suction: the push and spin
// they leave with, the flush heard near the camera, the player's leaving, the stash, and how a
// suction path ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/ships_fixture.h"
#include "support/builtin_harness.h"
#include "value/random.h"

using namespace game;

namespace ejection_local {

// One played sound and the gain set on it afterwards. The gain stays -1 until a gain call follows,
// so a sound whose volume was never set cannot pass for one set to 0.
struct Heard {
  double sound, gain;
};
// Shared by the two replacement bodies, which are plain functions and cannot reach the fixture.
// The fixture's constructor empties it, so a test starts with nothing heard.
std::vector<Heard> g_Heard;
void PlaySound(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Heard.push_back({ScriptValue_ToReal(&args[0]), -1});
  ScriptValue_SetReal(r, 7000 + static_cast<double>(g_Heard.size()));
}
// Puts the gain on the latest sound played, whatever voice the call names. This holds only while
// the script sets a sound's gain before it plays another.
void SoundGain(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  if (!g_Heard.empty()) g_Heard.back().gain = ScriptValue_ToReal(&args[1]);
  ScriptValue_SetReal(r, 0);
}

class EjectionTest : public ShipsTest {
 protected:
  // The old bodies are saved before they are replaced, and the destructor puts them back, or later
  // tests would run with these recorders. No player exists at first; a test that needs one sets
  // the global itself.
  EjectionTest() {
    g_Heard.clear();
    for (const char* name : {"audio_play_sound", "audio_sound_gain"}) {
      saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, std::string(name) == "audio_play_sound" ? PlaySound : SoundGain);
    }
    ship_ = NewShip(2, 2, 256, 1000, 1000);
    // Neither part is zero and their signs differ, so a push that forgot the ship's velocity or
    // swapped its axes would show.
    On(ship_->id, iv::xSpeed) = 100;
    On(ship_->id, iv::ySpeed) = -40;
    module_ = AddModule(ship_, oStandardModule, 0, 0);
    airlock_ = Put(ship_, oAirlock, 128, 0);
    On(airlock_->id, iv::MyModule) = module_->id;
    On(airlock_->id, iv::MyImageAngle) = 0;
    box_ = Make(oBlackBox);
    On(box_->id, iv::BlackBoxCount) = 0;
    On(box_->id, iv::ShowLogCount) = 0;
    Global(gv::Player) = oNoone;
  }
  ~EjectionTest() override {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
  }
  // The direction is in degrees with y growing downwards: 0 points along x, and 90 gives a
  // negative ySpeed.
  void Eject(CInstance* thing, double speed, double direction) {
    Run(qsl_Script_EjectContentsFromAirlock, {thing->id, airlock_->id, speed, direction});
  }
  double Var(CInstance* in, InstanceSlot slot) const { return On(in->id, slot).Real(); }
  // A thing belongs to the ship while its Parent is the ship's id; once thrown out, it is its own
  // parent.
  bool Aboard(CInstance* in) const { return On(in->id, iv::Parent).Real() == ship_->id; }
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
  CInstance *ship_, *module_, *airlock_, *box_;
};

// The push: the ship's velocity plus the speed and a draw of up to 10 more, the x and y each with
// a draw of its own; the spin: 2 to 4 degrees a second either way.
TEST_F(EjectionTest, ThingsLeaveWithTheShipsVelocityAPushAndASpin) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    for (double speed : {0.0, 5000.0}) {
      CInstance* crate = Put(ship_, oLoot, 40, 30);
      On(crate->id, bv::image_angle) = 25;
      Random_SetSeed(seed);
      // These four draws stand in the order in which the script makes its own: sign, rate, x
      // extra, y extra. With the seed set again before the call, the script gets the same numbers,
      // so a draw added or moved there breaks the expectations below.
      const double sign = CallBuiltin("choose", {1, -1}).Real();
      const double rate = CallBuiltin("random_range", {2, 4}).Real();
      const double extraX = CallBuiltin("random_range", {0, 10}).Real();
      const double extraY = CallBuiltin("random_range", {0, 10}).Real();
      Random_SetSeed(seed);
      Eject(crate, speed, 30);
      const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
      // For speed 5000, direction 30 and both extras 4, x is 100 + 5004 * 0.866 = 4433.6 and y is
      // -40 - 5004 * 0.5 = -2542.
      EXPECT_NEAR(Var(crate, iv::xSpeed), 100 + (speed + extraX) * c, 0.01) << seed;
      EXPECT_NEAR(Var(crate, iv::ySpeed), -40 - (speed + extraY) * s, 0.01) << seed;
      EXPECT_EQ(Var(crate, iv::Spin), sign * rate);
      EXPECT_TRUE(std::fabs(Var(crate, iv::Spin)) >= 2 && std::fabs(Var(crate, iv::Spin)) <= 4);
      EXPECT_EQ(Var(crate, iv::MyImageAngle), 25);
      EXPECT_FALSE(Aboard(crate));
      EXPECT_EQ(Var(crate, iv::Parent), crate->id);
      if (seed == 1 && speed == 0) {
        // If the two draws were equal here, a script that used one draw for both axes would pass
        // unnoticed.
        EXPECT_NE(extraX, extraY);
      }
    }
  }
  // All 40 crates have left the ship's contents list as well, not just changed their parent; only
  // the airlock remains.
  EXPECT_EQ(ContentsOf(ship_), std::vector<double>{static_cast<double>(airlock_->id)});
}

TEST_F(EjectionTest, TheFlushIsHeardNearTheCameraOnly) {
  // The gain is 1 up to a distance of 128, then falls in a straight line to 0 at 600: 364 gives
  // (600 - 364) / 472 = 0.5. From 600 on, no sound is started at all, rather than one with gain 0.
  const struct {
    double distance;
    bool heard;
    double gain;
  } cases[] = {{0, true, 1}, {128, true, 1}, {364, true, 0.5}, {599, true, 1.0 / 472}, {600, false, 0}, {900, false, 0}};
  for (const auto& c : cases) {
    g_Heard.clear();
    CInstance* crate = Put(ship_, oLoot, 0, 0);
    // The crate is moved by hand after being put aboard, at the camera's y, so its distance from
    // the camera is exactly the difference in x.
    crate->x = static_cast<float>(1000 + c.distance);
    crate->y = 1000;
    On(oCamera, bv::x) = 1000;  // every camera of the fixture
    On(oCamera, bv::y) = 1000;
    Eject(crate, 5000, 0);
    ASSERT_EQ(g_Heard.size(), c.heard ? 1u : 0u) << c.distance;
    if (c.heard) {
      EXPECT_EQ(g_Heard[0].sound, aAirlockFlush);
      EXPECT_NEAR(g_Heard[0].gain, c.gain, 1e-9) << c.distance;
    }
  }
}

TEST_F(EjectionTest, ThePlayerThrownOutIsRecordedAndTold) {
  CInstance* controls = controls_;
  On(controls->id, iv::ControlGroupCount) = 4;
  On(controls->id, iv::SecondsToShowControlsFor) = 3;
  // All four groups start at 1, so a reset shows. Only group 1 (on-board interaction) and group 3
  // (use) go back to 0; groups 0 and 2 keep their 1.
  for (int g = 0; g < 4; ++g) On(controls->id, iv::ControlGroupShownTime)[g] = 1;
  On(controls->id, iv::OnBoardInteractionGroup) = 1;
  On(controls->id, iv::UseGroup) = 3;
  On(ship_->id, iv::ExteriorAlphaDesired) = 0;
  CInstance* player = Put(ship_, oPlayer, 50, 50);
  On(player->id, iv::Name) = "Ada";
  On(player->id, iv::Ejected) = 0;
  Global(gv::Player) = player->id;
  Eject(player, 5000, 0);
  EXPECT_EQ(Var(player, iv::Ejected), 1);
  EXPECT_EQ(Var(player, iv::AirlockWeWereEjectedFrom), airlock_->id);
  EXPECT_EQ(Var(player, iv::ModuleWeJustLeft), module_->id);
  EXPECT_EQ(Var(ship_, iv::ExteriorAlphaDesired), 1);  // the interior is no longer shown
  ASSERT_EQ(Var(box_, iv::BlackBoxCount), 1);
  // The text up to the first space is cut off before comparing. In a line without a space, npos +
  // 1 wraps to 0 and the whole line is compared.
  const std::string line = Value(On(box_->id, iv::BlackBoxText)[0]).Text();
  EXPECT_EQ(line.substr(line.find(' ') + 1), "Ada was ejected into space.");
  const Value shown = On(controls->id, iv::ControlGroupShownTime);
  EXPECT_EQ(shown[0].Real(), 1);
  EXPECT_EQ(shown[1].Real(), 0);
  EXPECT_EQ(shown[2].Real(), 1);
  EXPECT_EQ(shown[3].Real(), 0);
  EXPECT_FALSE(Aboard(player));
  // Someone else thrown out is not the player: nothing of this is recorded for them.
  CInstance* guard = Put(ship_, oLoot, 60, 60);
  Eject(guard, 5000, 0);
  EXPECT_EQ(Var(box_, iv::BlackBoxCount), 1);
  EXPECT_FALSE(On(guard->id, iv::Ejected).Real() > 0.5);
}

TEST_F(EjectionTest, OnlyItemsMarkedWhollyForTheStashGoThere) {
  // The mark counts from 1 upwards: 1 and 2.5 send the gun to the stash, 0.5 does not. The last
  // case has a full mark on loot, which is not an item and so is just thrown out.
  const struct {
    bool item;
    double mark;
    bool stashed;
  } cases[] = {{true, 1, true}, {true, 2.5, true}, {true, 0.5, false}, {true, 0, false}, {false, 1, false}};
  // The stash is the player's.
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  for (const auto& c : cases) {
    // Player and box serve all the cases, so both counts start again at 0; otherwise the second
    // stashed gun would land in slot 1 while slot 0 is checked.
    On(player->id, iv::StashCount) = 0;
    On(box_->id, iv::ShowLogCount) = 0;
    CInstance* thing = Put(ship_, c.item ? oGun : oLoot, 10, 10);
    On(thing->id, iv::Name) = "Spanner";
    On(thing->id, iv::StashOnExit) = c.mark;
    Eject(thing, 5000, 0);
    ASSERT_EQ(Var(player, iv::StashCount), c.stashed ? 1 : 0) << c.mark;
    EXPECT_EQ(Var(box_, iv::ShowLogCount), c.stashed ? 1 : 0) << c.mark;
    if (c.stashed) {
      EXPECT_EQ(Value(On(player->id, iv::Stash)[0]).Real(), thing->id);
      EXPECT_EQ(Var(thing, iv::Owner), player->id);
      EXPECT_EQ(Value(On(box_->id, iv::ShowLogText)[0]).Text(), "Spanner sent to stash.");
    }
    // Stashed or not, the thing is no longer the ship's.
    EXPECT_FALSE(Aboard(thing));
  }
}

TEST_F(EjectionTest, NothingHappensToWhatIsAsleepOrGone) {
  CInstance* crate = Put(ship_, oLoot, 10, 10);
  crate->deactivated = 1;
  Eject(crate, 5000, 0);
  EXPECT_TRUE(Aboard(crate));
  // Awake again, the crate still stays aboard, because the next call names no thing. The check for
  // silence covers both calls.
  crate->deactivated = 0;
  Run(qsl_Script_EjectContentsFromAirlock, {oNoone, airlock_->id, 5000, 0});
  EXPECT_TRUE(g_Heard.empty());
}

class SuctionTest : public EjectionTest {
 protected:
  // Puts a thing aboard in the state it has when its path has just ended. Arrived is left to the
  // caller, who must set it before running the script, since it decides between being thrown out
  // and being let go.
  CInstance* Sucked(double fore, double starboard) {
    CInstance* thing = Put(ship_, oLoot, fore, starboard);
    On(thing->id, iv::Sucking) = 1;
    On(thing->id, iv::MyPath) = -4;  // the path is over
    On(thing->id, iv::PathFore) = fore + 10;
    On(thing->id, iv::PathStarboard) = starboard;
    On(thing->id, iv::CurrentSpeed) = 700;
    return thing;
  }
};

// Arrived at the end of its path, a thing goes out of the nearest airlock in the airlock's way out
// in the world: an airlock facing fore on a ship turned by 90 degrees throws it towards 90.
TEST_F(SuctionTest, AnArrivedThingGoesOutOfTheNearestAirlockFacingTheWorldsWay) {
  // The airlock's own angle is 0, so the way out in the world is 0 + 90 = 90. The ship stands
  // still so that the thing's velocity comes from the push alone.
  On(ship_->id, iv::MyImageAngle) = 90;
  On(ship_->id, iv::xSpeed) = 0;
  On(ship_->id, iv::ySpeed) = 0;
  CInstance* far = Put(ship_, oAirlock, 900, 900);
  // The thing at x 1010 is 10 from the first airlock and 48990 from this one.
  far->x = 50000;
  airlock_->x = 1000;
  airlock_->y = 1000;
  CInstance* thing = Sucked(100, 0);
  thing->x = 1010;
  thing->y = 1000;
  On(thing->id, iv::Arrived) = 1;
  Run(qsl_Script_GetSucked, {}, thing);
  EXPECT_EQ(Var(thing, iv::Sucking), 0);
  EXPECT_FALSE(Aboard(thing));
  const double vx = Var(thing, iv::xSpeed), vy = Var(thing, iv::ySpeed);
  // The sign of vy is turned because y grows downwards while angles grow counterclockwise.
  EXPECT_NEAR(std::atan2(-vy, vx) * 180 / M_PI, 90, 0.6);
  // The thing keeps the 700 it was sucked along with as its push, and the random extra can only
  // add to it.
  EXPECT_GE(std::hypot(vx, vy), 700);
  (void)far;
}

TEST_F(SuctionTest, APathThatEndsShortOrWithNoAirlockLetsGo) {
  // Not arrived: the route ends and nothing is thrown out.
  CInstance* short_ = Sucked(100, 0);
  On(short_->id, iv::Arrived) = 0;
  // A real destination is set first, so that its return to oNoone can be seen.
  On(short_->id, iv::DestinationObject) = module_->id;
  Run(qsl_Script_GetSucked, {}, short_);
  EXPECT_EQ(Var(short_, iv::Sucking), 0);
  EXPECT_TRUE(Aboard(short_));
  EXPECT_EQ(Var(short_, iv::DestinationObject), oNoone);
  // Arrived, but no airlock in the room: let go, not thrown out.
  Doom(airlock_);
  CInstance* stranded = Sucked(100, 0);
  On(stranded->id, iv::Arrived) = 1;
  Run(qsl_Script_GetSucked, {}, stranded);
  // Sucking ends even though nothing was thrown out, so a further run would leave the thing alone,
  // as the resting one below shows.
  EXPECT_EQ(Var(stranded, iv::Sucking), 0);
  EXPECT_TRUE(Aboard(stranded));
  EXPECT_TRUE(g_Heard.empty());
  // Not sucking: nothing at all.
  CInstance* resting = Sucked(100, 0);
  On(resting->id, iv::Sucking) = 0;
  // An odd angle serves as a marker: any turning by the script would change it.
  On(resting->id, iv::MyImageAngle) = 33;
  Run(qsl_Script_GetSucked, {}, resting);
  EXPECT_EQ(Var(resting, iv::MyImageAngle), 33);
  EXPECT_TRUE(Aboard(resting));
}

TEST_F(SuctionTest, TheRetiredScriptOnlyReports) {
  Run(qsl_Script_SuckTowards);
  EXPECT_TRUE(Reported("SuckTowards is unused"));
}

}  // namespace ejection_local
