// A mission played through: an offer accepted, its generated ship boarded, the objective guard
// knocked out and brought to the station by pod, the mission completed and its pay settled by the
// result screen (which pays it on the click, as its own tests show); under a Pacifist clause one
// other guard knocked out costs the bonus.
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "missions_fixture.h"
#include "room/motion_grid.h"
#include "value/random.h"

using namespace game;

namespace {

class MissionScenarioTest : public MissionsTest {
 protected:
  MissionScenarioTest() {
    MakeGalaxy(21);
    On(oMenu, iv::Mode) = "Game";
  }
  // The host drops the generated ships without their destroy events: their grids go here.
  ~MissionScenarioTest() override { MotionGrid_FreeAll(); }
  // A capture offer with the clause asked for (0 for none), as the board's set-up makes it.
  Value CaptureOffer(double clause) {
    for (int seed = 1; seed <= 400; ++seed) {
      Random_SetSeed(seed);
      Value m = Run(qsl_Script_SetUpMissionFor, {player_->id, 1, 0, oNoone, clause});
      if (Exists(m) && On(m, iv::Type) == "Capture" && On(m, iv::SpecialMissionType) == clause &&
          (clause == 0 || On(m, iv::Bonus) > 0))
        return m;
      if (Exists(m)) Kill(InstanceFor(m));
      RemoveDestroyed();
    }
    ADD_FAILURE() << "no capture offer with clause " << clause;
    return oNoone;
  }
  CInstance* InstanceFor(const Value& id) const {
    for (CInstance* m : Missions())
      if (m->id == id.Real()) return m;
    return nullptr;
  }
  // The guards aboard the ship other than the objective.
  std::vector<Value> OtherGuards(const Value& ship) const {
    std::vector<Value> guards;
    for (int i = 0; i < On(ship, iv::ContentsCount).Int(); ++i) {
      Value in = On(ship, iv::Contents)[i];
      if (Exists(in) && On(in, bv::object_index) == oEnemy && !(in == Global(gv::Objective))) guards.push_back(in);
    }
    return guards;
  }
  // Knocked out as the guards' damage leaves a guard: down, counted on the mission and the career.
  void KnockOut(const Value& guard) {
    On(guard, iv::State) = "Down";
    if (!(guard == Global(gv::Objective))) RunOn(guard, qsl_Script_IncreaseMissionNonTargetKnockouts);
    RunOn(guard, qsl_Script_IncreaseMissionKnockouts);
  }
  // The pod takes the objective aboard and docks at the mission's station, the player inside it.
  void BringByPod(const Value& mission) {
    Value pod = Make(oPlayerShip)->id;
    On(pod, iv::ContentsCount) = 0;
    Value objective = Global(gv::Objective);
    Run(qsl_Script_RemoveFromParentsContents, {objective});
    On(objective, iv::Parent) = pod;
    Run(qsl_Script_AddToParentsContents, {objective});
    On(player_->id, iv::Parent) = pod;
    Run(qsl_Script_HandleObjectiveOnShipDockedWithStation, {pod, On(mission, iv::Station)});
  }
  // The whole mission; answers what its result screen settles to pay on the click: the pay and
  // the bonus the clause left.
  double Play(double clause, bool harmAnother) {
    const Value offer = CaptureOffer(clause);
    if (!Exists(offer)) return -1;
    const double pay = On(offer, iv::Pay).Real(), bonus = On(offer, iv::Bonus).Real();
    pay_ = pay;
    bonus_ = bonus;
    Run(qsl_Script_AcceptMission, {offer});
    EXPECT_EQ(Global(gv::Mission), offer);
    const Value ship = On(offer, iv::Ship);
    const Value objective = Global(gv::Objective);
    EXPECT_TRUE(Exists(objective));
    EXPECT_EQ(On(objective, bv::object_index).Real(), oEnemy);
    EXPECT_EQ(On(objective, iv::Parent), ship);
    // Aboard: the ship wakes what it carries.
    On(player_->id, iv::Parent) = ship;
    RunOn(ship, qsl_Script_ActivateMyContents);
    RunOn(player_->id, qsl_Script_PlayerBoardedMissionShip);
    EXPECT_EQ(On(offer, iv::PlayerBoardedShip).Real(), 1);
    KnockOut(objective);
    if (harmAnother) {
      std::vector<Value> others = OtherGuards(ship);
      EXPECT_FALSE(others.empty());
      if (!others.empty()) KnockOut(others[0]);
    }
    StepMissions();
    EXPECT_TRUE(ResultScreens().empty());  // nothing is settled aboard
    BringByPod(offer);
    std::vector<CInstance*> screens = ResultScreens();
    EXPECT_EQ(screens.size(), 1u);
    if (screens.empty()) return -1;
    message_ = On(screens[0]->id, iv::Message).Text();
    EXPECT_EQ(On(offer, iv::Completed).Real(), 1);
    Run(qsl_Object_oMissionEndScreen_Step_0, {}, screens[0]);  // its first step settles
    EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Mission End Screen");
    return On(offer, iv::Pay).Real() + On(screens[0]->id, iv::BonusPay).Real();
  }

  double pay_ = 0, bonus_ = 0;
  std::string message_;
};

TEST_F(MissionScenarioTest, ACaptureBroughtInByPodCompletesWithItsPay) {
  const double paid = Play(0, false);
  EXPECT_EQ(message_, "Objective delivered to medical.");
  EXPECT_EQ(bonus_, 0);
  EXPECT_GT(pay_, 0);
  EXPECT_EQ(paid, pay_);
}

TEST_F(MissionScenarioTest, UnderAPacifistClauseTheBonusIsPaidUnlessAnotherGuardIsKnockedOut) {
  const double kept = Play(3, false);
  EXPECT_GT(bonus_, 0);
  EXPECT_EQ(kept, pay_ + bonus_);
}

TEST_F(MissionScenarioTest, UnderAPacifistClauseKnockingOutAnotherGuardLosesTheBonus) {
  const double paid = Play(3, true);
  EXPECT_EQ(On(oMenu, iv::UpdateText).Text(), "Clause failed: crew member injured");
  EXPECT_EQ(paid, pay_);
  EXPECT_EQ(message_, "Objective delivered to medical.");
}

}  // namespace
