// The damaged pod and its malfunctions: what damage does on entering (the kick, the tumble, the
// reserve, four malfunctions of which exactly one of the first three must be left alone), a second
// hit, the stabilised pod flying on, the pod blown up by a failing malfunction (with the pilot
// aboard) or spared in god mode, repairs and their cost, ejecting; and the mini-game played with
// the host's keys, mouse and gamepad: a HOLD malfunction fixed after 3 seconds held, a DON'T PRESS
// one failing after 2 seconds pressed, trouble growing faster on a worn pod, the rows on screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "pod_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kMoveRightKey = 68;

class PodDamageTest : public PodTest {
 protected:
  PodDamageTest() {
    pod_ = NewPod(0, 0);
    id_ = pod_->id;
    pilot_ = Pilot(pod_);
    PodStep(pod_, 2);
  }
  // Damages the flying pod and runs its steps up to the damaged state's entering step.
  void Damage(double kickX = 0, double kickY = 0) {
    On(id_, iv::DamageSpeedX) = kickX;
    On(id_, iv::DamageSpeedY) = kickY;
    On(id_, iv::DamageSignal) = 1;
    Step(2);
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      InputStep();
      for (CInstance* p : Problems()) RunEvent(p, 3, 0);
      if (Lookup(id_)) PodStep(pod_);
    }
  }
  std::vector<CInstance*> Problems() const { return LiveOf(oProblem); }
  double Get(InstanceSlot slot) const { return On(id_, slot).Real(); }
  CInstance *pod_, *pilot_;
  Value id_;
};

TEST_F(PodDamageTest, DamageKicksThePodAndGivesItFourMalfunctions) {
  On(id_, iv::xSpeed) = 100;
  On(id_, iv::ySpeed) = 0;
  Damage(50, 0);
  EXPECT_EQ(Get(iv::State), 3);
  EXPECT_NEAR(Get(iv::xSpeed), 150, 1e-3);
  EXPECT_EQ(Get(iv::DamageSignal), 0);
  EXPECT_EQ(Get(iv::EmergencyFuel), 1);
  EXPECT_GE(std::fabs(Get(iv::Spin)), 360);
  EXPECT_LE(std::fabs(Get(iv::Spin)), 720);
  EXPECT_EQ(Animation(pod_), "Damaged");
  const std::vector<CInstance*> problems = Problems();
  ASSERT_EQ(problems.size(), 4u);
  int leaveAlone = 0;
  for (size_t i = 0; i < 3; ++i) leaveAlone += On(problems[i]->id, iv::PressingHelps).Real() == 0;
  EXPECT_EQ(leaveAlone, 1);
  EXPECT_EQ(On(problems[3]->id, iv::PressingHelps).Real(), 1);
  const double controls[] = {On(controls_->id, iv::MoveLeft).Real(), On(controls_->id, iv::MoveRight).Real(),
                             On(controls_->id, iv::MenuClick).Real()};
  EXPECT_EQ(On(problems[0]->id, iv::MyKeyControl).Real(), controls[0]);
  EXPECT_EQ(On(problems[1]->id, iv::MyKeyControl).Real(), controls[1]);
  EXPECT_EQ(On(problems[3]->id, iv::MyKeyControl).Real(), controls[2]);
  const double upDown = On(problems[2]->id, iv::MyKeyControl).Real();
  EXPECT_TRUE(upDown == On(controls_->id, iv::MoveUp).Real() || upDown == On(controls_->id, iv::MoveDown).Real());
  // Their rows: 75 apart, the first 300 above the middle of the 720 port.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(On(problems[i]->id, iv::Position).Real(), i);
    EXPECT_EQ(problems[i]->y, 60 + 75 * i);
  }
  // A second hit kicks again but makes no more malfunctions.
  On(id_, iv::DamageSpeedX) = 0;
  On(id_, iv::DamageSpeedY) = 40;
  On(id_, iv::DamageSignal) = 1;
  const double before = Get(iv::ySpeed);
  Step();
  EXPECT_NEAR(Get(iv::ySpeed), before + 40, 1e-3);
  EXPECT_EQ(Problems().size(), 4u);
}

TEST_F(PodDamageTest, ExactlyOneOfTheFirstThreeMalfunctionsIsToBeLeftAlone) {
  int chosen[3] = {0, 0, 0};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Random_SetSeed(seed);
    On(id_, iv::State) = 0;
    On(id_, iv::NewState) = 0;
    On(id_, iv::PreviousState) = 0;
    Damage();
    const std::vector<CInstance*> problems = Problems();
    ASSERT_EQ(problems.size(), 4u) << seed;
    int leaveAlone = 0;
    for (size_t i = 0; i < 3; ++i) {
      if (On(problems[i]->id, iv::PressingHelps).Real() == 0) {
        ++leaveAlone;
        ++chosen[i];
      }
    }
    EXPECT_EQ(leaveAlone, 1) << seed;
    EXPECT_EQ(On(problems[3]->id, iv::PressingHelps).Real(), 1) << seed;
  }
  for (int n : chosen) EXPECT_GT(n, 0);
}

TEST_F(PodDamageTest, TheFoundryBrickKeepsItsFuel) {
  On(id_, iv::SpecialPodType) = 4;
  Damage();
  EXPECT_EQ(Get(iv::State), 3);
  EXPECT_EQ(Get(iv::EmergencyFuel), 0);
}

TEST_F(PodDamageTest, WithEveryMalfunctionGoneThePodFliesOn) {
  Damage();
  for (CInstance* p : Problems()) Run(qsl_Script_DestroyInstance, {}, p);
  Step(2);
  EXPECT_EQ(Get(iv::State), 0);
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "Pod damage stabilised!#Fly to a friendly station for repairs.");
  EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 10);
  EXPECT_EQ(Get(iv::EmergencyFuel), 1);
}

TEST_F(PodDamageTest, AFailingMalfunctionBlowsThePodUpWithThePilotAboard) {
  Damage();
  On(id_, iv::DestroySignal) = 1;
  Step();
  EXPECT_EQ(Lookup(id_), nullptr);
  EXPECT_TRUE(Problems().empty());
  EXPECT_EQ(On(pilot_->id, iv::Dead).Real(), 1);
  EXPECT_EQ(On(pilot_->id, iv::CauseOfDeath).Text(), "Obliterated in a missile explosion");
}

TEST_F(PodDamageTest, GodModeSparesThePodButClearsTheMalfunctions) {
  Damage();
  Global(gv::GodMode) = 1;
  On(pilot_->id, iv::Dead) = 0;
  Run(qsl_Script_PlayerShipDie, {"missile"});
  EXPECT_NE(Lookup(id_), nullptr);
  EXPECT_EQ(Get(iv::Dead), 0);
  EXPECT_TRUE(Problems().empty());
  EXPECT_EQ(On(pilot_->id, iv::Dead).Real(), 0);
}

TEST_F(PodDamageTest, ARepairCostsThirtyOfTheReserveDownToTen) {
  const struct {
    double maxFuel, fuel, emergency, after;
    const char* update;
  } cases[] = {
      {100, 40, 1, 70, "Pod repaired, but emergency fuel capacity reduced to 70%"},
      {25, 25, 1, 10, "Pod repaired, but emergency fuel capacity reduced to 10%"},
      {10, 3, 1, 10, ""},
      {100, 100, 0, 100, ""},
  };
  for (const auto& c : cases) {
    On(menu_->id, iv::UpdateText) = "";
    On(id_, iv::MaxFuel) = c.maxFuel;
    On(id_, iv::Fuel) = c.fuel;
    On(id_, iv::EmergencyFuel) = c.emergency;
    Run(qsl_Script_RepairPlayerPod);
    EXPECT_EQ(Get(iv::MaxFuel), c.after) << c.maxFuel;
    EXPECT_EQ(Get(iv::Fuel), c.after) << c.maxFuel;
    EXPECT_EQ(Get(iv::EmergencyFuel), 0) << c.maxFuel;
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), c.update) << c.maxFuel;
  }
}

TEST_F(PodDamageTest, TheEjectControlThrowsThePilotOutTowardTheCursor) {
  On(id_, iv::xSpeed) = 10;
  cursor_->x = 5000;
  cursor_->y = 0;
  host_.KeyDown(88);
  Step();
  EXPECT_NEAR(On(pilot_->id, iv::xReal).Real(), 1.5 * Get(iv::DockingOffset), 1e-6);
  EXPECT_NEAR(On(pilot_->id, iv::xSpeed).Real(), 610, 1e-3);
  EXPECT_EQ(On(pilot_->id, iv::Ejected).Real(), 1);
  EXPECT_EQ(On(camera_->id, iv::Object), pilot_->id);
}

class PodProblemTest : public PodDamageTest {
 protected:
  // A malfunction of the kind for a pod of that reserve, started at once.
  CInstance* Problem(int kind, double maxFuel = 100, bool hold = true) {
    On(id_, iv::MaxFuel) = maxFuel;
    const Value id = Run(qsl_Script_CreatePodProblem, {kind, id_});
    CInstance* p = Lookup(id);
    On(id, iv::SecondsUntilOn) = 0;
    On(id, iv::PressingHelps) = hold ? 1 : 0;
    return p;
  }
  void ProblemSteps(CInstance* p, int steps) {
    for (int i = 0; i < steps; ++i) {
      InputStep();
      if (Lookup(p->id)) RunEvent(p, 3, 0);
    }
  }
};

TEST_F(PodProblemTest, TheRatesGrowWithWear) {
  const double cases[][3] = {{100, 0.15, 0.5}, {120, 0.15, 0.5}, {60, 0.4, 1.75}, {20, 0.65, 3}, {10, 0.65, 3}};
  for (const auto& c : cases) {
    CInstance* p = Problem(0, c[0]);
    EXPECT_NEAR(On(p->id, iv::NotPressingFailureRate).Real(), c[1], 1e-12) << c[0];
    EXPECT_NEAR(On(p->id, iv::PressingWrongThingFailureRate).Real(), c[2], 1e-12) << c[0];
    EXPECT_NEAR(On(p->id, iv::SolutionRate).Real(), 1.0 / 3, 1e-12) << c[0];
  }
}

TEST_F(PodProblemTest, HoldingForThreeSecondsFixesAHoldMalfunction) {
  CInstance* p = Problem(1);
  // Neglected for a second first: trouble gathers and the line shakes by 20 × trouble².
  ProblemSteps(p, 60);
  EXPECT_NEAR(On(p->id, iv::ProblemProgress).Real(), 0.15, 1e-9);
  EXPECT_NEAR(On(p->id, iv::Shake).Real(), 20 * 0.15 * 0.15, 1e-9);
  host_.KeyDown(kMoveRightKey);
  ProblemSteps(p, 179);
  EXPECT_LT(On(p->id, iv::SolutionProgress).Real(), 1);
  EXPECT_EQ(On(p->id, iv::ButtonText).Text(), "HOLD");
  ProblemSteps(p, 1);
  EXPECT_NEAR(On(p->id, iv::SolutionProgress).Real(), 1, 1e-9);
  ProblemSteps(p, 1);
  EXPECT_EQ(On(p->id, iv::ProblemProgress).Real(), 0);
  host_.KeyUp(kMoveRightKey);
}

TEST_F(PodProblemTest, PressingADontPressMalfunctionForTwoSecondsDestroysThePod) {
  // "Menu Click", the left mouse button, must not be pressed.
  CInstance* p = Problem(3, 100, false);
  Problem(1);  // a HOLD malfunction still to fix keeps this one from counting as fixed
  host_.MouseDown(1);
  ProblemSteps(p, 119);
  EXPECT_NEAR(On(p->id, iv::ProblemProgress).Real(), 119 * 0.5 / 60, 1e-9);
  EXPECT_NE(Lookup(p->id), nullptr);
  EXPECT_EQ(Get(iv::DestroySignal), 0);
  EXPECT_EQ(On(p->id, iv::ButtonText).Text(), "DON'T PRESS");
  ProblemSteps(p, 1);
  EXPECT_EQ(Lookup(p->id), nullptr);
  EXPECT_EQ(Get(iv::DestroySignal), 1);
}

TEST_F(PodProblemTest, ADontPressMalfunctionIsFixedWhenTheLastHoldOneIs) {
  CInstance* leave = Problem(0, 100, false);
  CInstance* hold = Problem(3);
  ProblemSteps(leave, 1);
  EXPECT_LT(On(leave->id, iv::SolutionProgress).Real(), 1);
  On(hold->id, iv::SolutionProgress) = 1;
  ProblemSteps(leave, 1);
  EXPECT_EQ(On(leave->id, iv::SolutionProgress).Real(), 1);
  // A fixed one stays 2.5 to 3.5 seconds, then goes.
  ProblemSteps(leave, 149);
  EXPECT_NE(Lookup(leave->id), nullptr);
  ProblemSteps(leave, 61);
  EXPECT_EQ(Lookup(leave->id), nullptr);
}

// One malfunction in four names a Primary, Backup or Auxiliary part, each of the three as often.
// Over 2,000 draws one in four falls within ±0.03 (three standard errors); one in five would not.
TEST_F(PodProblemTest, OneMalfunctionInFourNamesWhichOfItsPartsFails) {
  Random_SetSeed(20261231);
  constexpr int kDraws = 2000;
  const char* prefixes[] = {"PRIMARY ", "BACKUP ", "AUXILIARY "};
  int named[3] = {0, 0, 0};
  for (int i = 0; i < kDraws; ++i) {
    CInstance* p = Problem(i % 4);
    const std::string text = On(p->id, iv::ProblemText).Text();
    for (int k = 0; k < 3; ++k) named[k] += text.rfind(prefixes[k], 0) == 0;
    host_.Destroy(p);
  }
  const int all = named[0] + named[1] + named[2];
  EXPECT_NEAR(all / double(kDraws), 0.25, 0.03);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(named[k] / double(all), 1.0 / 3, 0.08) << prefixes[k];
}

TEST_F(PodProblemTest, AMalfunctionWaitingToStartGathersNoTroubleAndItsLineIsInCapitals) {
  CInstance* p = Problem(3);
  On(p->id, iv::SecondsUntilOn) = 1;
  ProblemSteps(p, 59);
  EXPECT_EQ(On(p->id, iv::ProblemProgress).Real(), 0);
  const std::string text = On(p->id, iv::ProblemText).Text();
  std::string upper = text;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(text, upper);
  std::string noun = On(p->id, iv::Noun).Text();
  for (char& ch : noun) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(text.find(noun), std::string::npos);
}

// The malfunction's row on screen: nothing while it waits to start; its button in orange, or green
// where holding helps, then "FIXED!" in green and no key icon once fixed.
TEST_F(PodProblemTest, TheRowsButtonIsOrangeOrGreenAndAFixedOneSaysSoWithoutItsKey) {
  const double orange = 255 + 104 * 256.0 + 45 * 65536.0, green = 154 + 243 * 256.0 + 14 * 65536.0;
  const struct {
    const char* what;
    bool hold, fixed, waiting;
    const char* button;
    double colour;
    bool icon;
  } rows[] = {
      {"to leave alone", false, false, false, "DON'T PRESS", orange, true},
      {"to hold", true, false, false, "HOLD", green, true},
      {"fixed", false, true, false, "FIXED!", green, false},
      {"waiting", true, false, true, "", 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CInstance* p = Problem(3, 100, r.hold);
    On(p->id, iv::ButtonText) = r.hold ? "HOLD" : "DON'T PRESS";
    if (r.fixed) On(p->id, iv::SolutionProgress) = 1;
    if (r.waiting) On(p->id, iv::SecondsUntilOn) = 1;
    host_.ClearCalls();
    RunEvent(p, 8, 64);
    const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
    if (r.waiting) {
      EXPECT_TRUE(host_.AllCalls().empty());
      host_.Destroy(p);
      continue;
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].args[2], r.button);
    // The colour set last before the button's text.
    double colour = -1;
    bool afterFirstText = false, icon = false;
    int textsSeen = 0;
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_text_ext") ++textsSeen;
      if (c.name == "draw_set_colour" && textsSeen == 1) colour = std::stod(c.args[0]);
      if (textsSeen == 2) afterFirstText = true;
      if (afterFirstText && c.name == "draw_rectangle") icon = true;
    }
    EXPECT_EQ(colour, r.colour);
    EXPECT_EQ(icon, r.icon);
    if (r.fixed) {
      EXPECT_EQ(On(p->id, iv::ButtonText).Text(), "FIXED!");
    }
    host_.Destroy(p);
  }
}

// A shaking row's line stands off by the shake along the direction drawn for it, to the right
// for a direction to the right and up for one upwards, the button beside it staying still.
TEST_F(PodProblemTest, AShakingRowsLineStandsOffAlongTheDirectionDrawnForIt) {
  CInstance* p = Problem(3, 100, true);
  On(p->id, iv::Shake) = 0;
  host_.ClearCalls();
  RunEvent(p, 8, 64);
  const std::vector<HostCall> still = host_.Calls("draw_text_ext");
  ASSERT_EQ(still.size(), 2u);
  const double shake = 12;
  for (int32_t seed : {7, 20261231, 99}) {
    SCOPED_TRACE(seed);
    Random_SetSeed(seed);
    const double direction = Random_Real(360) * M_PI / 180;
    Random_SetSeed(seed);
    On(p->id, iv::Shake) = shake;
    host_.ClearCalls();
    RunEvent(p, 8, 64);
    const std::vector<HostCall> texts = host_.Calls("draw_text_ext");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(std::stod(texts[0].args[0]) - std::stod(still[0].args[0]), shake * std::cos(direction), 0.011);  // the calls are recorded to two decimals
    EXPECT_NEAR(std::stod(texts[0].args[1]) - std::stod(still[0].args[1]), -shake * std::sin(direction), 0.011);
    EXPECT_EQ(std::stod(texts[1].args[0]), std::stod(still[1].args[0]));
    EXPECT_EQ(std::stod(texts[1].args[1]), std::stod(still[1].args[1]));
  }
}

}  // namespace
