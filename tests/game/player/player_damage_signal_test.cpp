// The player out of the game for the moment: a hit's damage signal turned into a knock-out (lethal
// over concussive, a shield or god mode taking it, forced over an earlier request or not), and the
// stranded player told so on the HUD one line after another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "game/support/game_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {


class PlayerDamageSignalTest : public PersonTest {
 protected:
  PlayerDamageSignalTest() {
    Global(gv::TimeScale) = 1;
    player_ = NewPerson(oPlayer, 500, 500);
    id_ = player_->id;
    Global(gv::Player) = id_;
    ship_ = Make(oShip);
    On(ship_->id, iv::Parent) = ship_->id;
  }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  std::string Update() const { return On(menu_->id, iv::UpdateText).Text(); }
  // One step's worth of game time.
  double Step() { return Run(qsl_Script_GameSecondsPassed, {}).Real(); }
  CInstance* player_;
  CInstance* ship_;
  Value id_;
};

TEST_F(PlayerDamageSignalTest, AHitKnocksOutUnlessShieldedOrInGodMode) {
  // Flags: 1 lethal, 2 concussive, 4 ignores armour (no knock-out of its own).
  const struct {
    const char* what;
    bool signal;
    double mask;
    bool shield, god, force;
    const char* earlier;  // a state requested earlier in the step, or nullptr
    const char* requested;
    bool bleeding;
  } cases[] = {
      {"lethal", true, 1, false, false, false, nullptr, "Unconscious", true},
      {"lethal and concussive", true, 3, false, false, false, nullptr, "Unconscious", true},
      {"concussive", true, 2, false, false, false, nullptr, "Unconscious", false},
      {"neither", true, 4, false, false, false, nullptr, "Free", false},
      {"shielded", true, 3, true, false, false, nullptr, "Free", false},
      {"god mode", true, 3, false, true, false, nullptr, "Free", false},
      {"no signal", false, 3, false, false, false, nullptr, "Free", false},
      {"lethal after a request", true, 1, false, false, false, "Floating", "Floating", true},
      {"concussive after a request", true, 2, false, false, false, "Floating", "Floating", false},
      {"lethal forced", true, 1, false, false, true, "Floating", "Unconscious", true},
      {"concussive forced", true, 2, false, false, true, "Floating", "Unconscious", false},
      {"neither forced", true, 4, false, false, true, "Floating", "Floating", false},
  };
  for (const auto& c : cases) {
    On(id_, iv::State) = "Free";
    On(id_, iv::NewState) = c.earlier ? c.earlier : "Free";
    On(id_, iv::Bleeding) = 0;
    On(id_, iv::DamageSignal) = c.signal;
    On(id_, iv::DamageMask) = c.mask;
    On(id_, iv::Kit)[4.0] = c.shield;
    Global(gv::GodMode) = c.god;
    if (c.force) Run(qsl_Script_PlayerHandleDamageSignal, {true}, player_);
    else Run(qsl_Script_PlayerHandleDamageSignal, {}, player_);
    EXPECT_EQ(On(id_, iv::NewState).Text(), c.requested) << c.what;
    EXPECT_EQ(Get(iv::Bleeding), c.bleeding) << c.what;
    // A signal is consumed whatever it did; without one the mask is left as it is.
    EXPECT_EQ(Get(iv::DamageSignal), 0) << c.what;
    EXPECT_EQ(Get(iv::DamageMask), c.signal ? 0 : c.mask) << c.what;
  }
  Global(gv::GodMode) = 0;
}

TEST_F(PlayerDamageSignalTest, AStrandedPlayerIsToldSoLineByLine) {
  CInstance* pod = Make(oPlayerShip);
  const std::string kLine1 = "Well, this doesn't look good.";
  const std::string kLine2 = "Maybe you have an elaborate plan where this is just phase one?";
  const std::string kNewLife = "If not, you can always start a new life from the menu.";
  const std::string kRestart = "If not, you can hit R to restart Practice Mode any time.";
  const struct {
    const char* what;
    bool pod, fuel, inPod, aboard, dead, tutorial, practice;
    double after;  // the stranded seconds this step would reach
    bool stranded;
    std::string line;  // "" none
  } cases[] = {
      {"adrift without a pod, at 4", false, true, false, false, false, false, false, 4, true, ""},
      {"adrift without a pod, above 4", false, true, false, false, false, false, false, 4.01, true, kLine1},
      {"at 8", false, true, false, false, false, false, false, 8, true, kLine1},
      {"above 8", false, true, false, false, false, false, false, 8.01, true, kLine2},
      {"at 14", false, true, false, false, false, false, false, 14, true, kLine2},
      {"above 14", false, true, false, false, false, false, false, 14.01, true, kNewLife},
      {"above 14 in practice", false, true, false, false, false, false, true, 14.01, true, kRestart},
      {"aboard without a pod", false, true, false, true, false, false, false, 20, false, ""},
      {"in a pod without fuel", true, false, true, true, false, false, false, 20, true, kNewLife},
      {"adrift beside a pod without fuel", true, false, false, false, false, false, false, 20, true, kNewLife},
      {"aboard a ship, the pod without fuel", true, false, false, true, false, false, false, 20, false, ""},
      {"adrift beside a fuelled pod", true, true, false, false, false, false, false, 20, false, ""},
      {"dead", false, false, true, false, true, false, false, 20, false, ""},
      {"in the tutorial", true, false, true, false, false, true, false, 20, false, ""},
  };
  for (const auto& c : cases) {
    Global(gv::PlayerShip) = c.pod ? Value(pod->id) : Value(oNoone);
    On(pod->id, iv::Fuel) = c.fuel ? 1 : 0;
    On(pod->id, iv::EmergencyFuel) = 1;
    On(id_, iv::Controlling) = c.inPod ? Value(pod->id) : Value(oNoone);
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    SetPractising(id_.Real(), c.practice);
    On(id_, iv::Parent) = c.aboard ? Value(ship_->id) : id_;
    On(id_, iv::Dead) = c.dead;
    On(id_, iv::SecondsUnrecoverable) = c.after - Step();
    On(menu_->id, iv::UpdateText) = "";
    Run(qsl_Script_ShowUnrecoverableMessage, {}, player_);
    EXPECT_NEAR(Get(iv::SecondsUnrecoverable), c.stranded ? c.after : 0, 1e-9) << c.what;
    EXPECT_EQ(Update(), c.line) << c.what;
  }
  // The lines and thresholds are kept on the character that ran the check.
  EXPECT_EQ(On(id_, iv::ScrewedTimes)[3.0].Real(), 14);
  EXPECT_EQ(On(id_, iv::ScrewedMessages)[0.0].Text(), "");
}

// The check looks at the active player: another character running it counts that one's time.
TEST_F(PlayerDamageSignalTest, TheCheckFollowsTheActivePlayer) {
  CInstance* other = NewPerson(oPlayer, 600, 600);
  Global(gv::PlayerShip) = oNoone;
  On(id_, iv::Parent) = id_;  // the active player adrift without a pod
  On(other->id, iv::Parent) = ship_->id;
  On(other->id, iv::SecondsUnrecoverable) = 0;
  Run(qsl_Script_ShowUnrecoverableMessage, {}, other);
  EXPECT_NEAR(On(other->id, iv::SecondsUnrecoverable).Real(), Step(), 1e-12);
  Global(gv::Player) = oNoone;
  Run(qsl_Script_ShowUnrecoverableMessage, {}, other);
  EXPECT_EQ(On(other->id, iv::SecondsUnrecoverable).Real(), 0);
}


// Each check writes why the player is or is not stranded on its own channel, a line a reason with
// its value, in order, and "Dead false" once more when the character is alive outside the
// tutorial: what a tester reads to see why the lines did or did not come.
TEST_F(PlayerDamageSignalTest, EachCheckLogsItsReasonsOnItsChannel) {
  Run(qsl_Script_DebugLogInitialise, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "NoUnrecoverableMessage"});
  auto lines = [] {
    std::vector<std::string> out;
    for (int i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[i]).Text();
      out.push_back(line.substr(line.find(' ') + 1));  // without the time stamp
    }
    return out;
  };
  CInstance* saviour = NewPerson(oEnemy, 520, 500);
  Global(gv::PlayerShip) = oNoone;
  On(id_, iv::Parent) = id_;
  On(id_, iv::State) = "Floating";
  On(id_, iv::PreviousState) = "Floating";
  On(id_, iv::NewState) = "Floating";
  On(id_, iv::Bleeding) = 1;
  On(id_, iv::MySaviour) = saviour->id;
  On(id_, iv::SecondsUntilGetUp) = 3;
  On(id_, iv::Dead) = 0;
  Run(qsl_Script_ShowUnrecoverableMessage, {}, player_);
  const std::vector<std::string> alive = {
      "[NoUnrecoverableMessage] State Floating ",      "[NoUnrecoverableMessage] Bleeding 1 ",
      "[NoUnrecoverableMessage] Exists(MySaviour) 1 ", "[NoUnrecoverableMessage] SecondsUntilGetUp 3 ",
      "[NoUnrecoverableMessage] EnteringState() 0 ",   "[NoUnrecoverableMessage] Dead 0 ",
      "[NoUnrecoverableMessage] Dead false ",
  };
  EXPECT_EQ(lines(), alive);

  On(id_, iv::State) = "Unconscious";  // entering it this step
  On(id_, iv::NewState) = "Unconscious";
  On(id_, iv::Bleeding) = 0;
  On(id_, iv::MySaviour) = oNoone;
  On(id_, iv::SecondsUntilGetUp) = 0;
  On(id_, iv::Dead) = 1;
  Run(qsl_Script_ShowUnrecoverableMessage, {}, player_);
  std::vector<std::string> both = alive;
  for (const char* line :
       {"[NoUnrecoverableMessage] State Unconscious ", "[NoUnrecoverableMessage] Bleeding 0 ",
        "[NoUnrecoverableMessage] Exists(MySaviour) 0 ", "[NoUnrecoverableMessage] SecondsUntilGetUp 0 ",
        "[NoUnrecoverableMessage] EnteringState() 1 ", "[NoUnrecoverableMessage] Dead 1 "})
    both.push_back(line);
  EXPECT_EQ(lines(), both);
}

}  // namespace
