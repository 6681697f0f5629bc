// Guard kits bought with difficulty points, the free guns, the refunds, and the difficulty draws
// and value choice a ship's difficulty settings are made of.
#include <set>
#include <tuple>

#include "missions_fixture.h"
#include "value/random.h"

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using namespace game;

namespace {

enum Kit { Gun = 0, Shotgun = 1, ConcussiveGun = 2, ConcussiveShotgun = 3, Shield = 4, Armour = 5, Explosive = 6,
           HeatSensor = 7, EmergencyShield = 9, GlitchDash = 11 };

class GuardKitTest : public MissionsTest {
 protected:
  GuardKitTest() {
    faction_ = Make(oFactionFoundry);
    ship_ = Make(oShip);
    On(ship_->id, iv::FactionObject) = faction_->id;
    for (int role = 0; role <= 3; ++role)
      for (int kit = 0; kit <= 13; ++kit) On(ship_->id, iv::GuardKit)(role, kit) = 0;
    Allow({});
  }
  // The faction allows exactly these kits.
  void Allow(std::set<int> kits) {
    for (int kit = 0; kit <= 13; ++kit) On(faction_->id, iv::KitTypes)[kit] = kits.count(kit) ? 1 : 0;
  }
  void Give(int role, int kit) { On(ship_->id, iv::GuardKit)(role, kit) = 1; }
  bool Has(int role, int kit) const { return On(ship_->id, iv::GuardKit)(role, kit).Real() == 1; }
  std::set<int> KitsOf(int role) const {
    std::set<int> kits;
    for (int kit = 0; kit <= 13; ++kit)
      if (Has(role, kit)) kits.insert(kit);
    return kits;
  }
  void Spend(double points, int role) { Run(qsl_Script_AddDifficultyPointsToGuardRole, {points, role}, ship_); }
  double Points() const { return On(ship_->id, iv::DifficultyPoints).Real(); }

  CInstance* faction_;
  CInstance* ship_;
};

TEST_F(GuardKitTest, NoPointsBuyNothingAndGiveNoFreeGun) {
  Allow({Gun, ConcussiveGun, Shotgun, Armour, Shield});
  for (int seed = 1; seed <= 20; ++seed) {
    Random_SetSeed(seed);
    Spend(0, 0);
    EXPECT_TRUE(KitsOf(0).empty()) << "seed " << seed;
  }
}

// A cost equal to the points left is affordable; armour or a shield, never both.
TEST_F(GuardKitTest, SixPointsBuyArmourOrAShield) {
  Allow({Shield, Armour});
  std::set<std::set<int>> outcomes;
  for (int seed = 1; seed <= 40; ++seed) {
    Random_SetSeed(seed);
    for (int kit = 0; kit <= 13; ++kit) On(ship_->id, iv::GuardKit)(1, kit) = 0;
    Spend(6, 1);
    outcomes.insert(KitsOf(1));
    EXPECT_EQ(Points(), 0) << "seed " << seed;
  }
  EXPECT_EQ(outcomes, (std::set<std::set<int>>{{Shield}, {Armour}}));
}

TEST_F(GuardKitTest, AShotgunBoughtAfterAGunRefundsTheGun) {
  Allow({Shotgun});
  Give(0, Gun);
  On(ship_->id, iv::DifficultyPoints) = 4;
  EXPECT_EQ(Run(qsl_Script_AddKitToGuardRole, {0}, ship_).Real(), 1);
  EXPECT_EQ(KitsOf(0), (std::set<int>{Shotgun}));
  EXPECT_EQ(Points(), 1);
}

TEST_F(GuardKitTest, RefundsTableOnlyWhenTheRoleHoldsBothKits) {
  struct Case { int newKit, oldKit; bool holdsNew, holdsOld; double refund; bool oldKept; };
  const Case cases[] = {
      {Shotgun, Gun, true, true, 1, false},          {ConcussiveShotgun, ConcussiveGun, true, true, 1, false},
      {Shield, EmergencyShield, true, true, 4, false}, {Shotgun, Gun, false, true, 0, true},
      {Shotgun, Gun, true, false, 0, false},
  };
  for (const Case& c : cases) {
    for (int kit = 0; kit <= 13; ++kit) On(ship_->id, iv::GuardKit)(2, kit) = 0;
    if (c.holdsNew) Give(2, c.newKit);
    if (c.holdsOld) Give(2, c.oldKit);
    EXPECT_EQ(Run(qsl_Script_KitRefundDue, {c.newKit, c.oldKit, 2}, ship_).Real(), c.refund) << c.newKit;
    EXPECT_EQ(Has(2, c.oldKit), c.oldKept) << c.newKit;
  }
}

// From 11 points the role always ends with the faction's guns, unless it holds the matching shotgun.
TEST_F(GuardKitTest, ElevenPointsAlwaysEndWithTheFreeGuns) {
  Allow({Gun, ConcussiveGun, Shotgun, Armour, Explosive, HeatSensor});
  for (int seed = 1; seed <= 40; ++seed) {
    Random_SetSeed(seed);
    for (int kit = 0; kit <= 13; ++kit) On(ship_->id, iv::GuardKit)(0, kit) = 0;
    Spend(11, 0);
    EXPECT_TRUE(Has(0, Gun) != Has(0, Shotgun)) << "seed " << seed;
    EXPECT_TRUE(Has(0, ConcussiveGun)) << "seed " << seed;
  }
}

TEST_F(GuardKitTest, AFactionThatAllowsNothingAffordableAddsNothing) {
  Allow({Shield, Armour});
  On(ship_->id, iv::DifficultyPoints) = 5;
  EXPECT_EQ(Run(qsl_Script_AddKitToGuardRole, {0}, ship_).Real(), 0);
  EXPECT_TRUE(KitsOf(0).empty());
}

TEST_F(GuardKitTest, ResetClearsTheThreeRolesAndLeavesRowThree) {
  for (int role = 0; role <= 3; ++role) Give(role, GlitchDash);
  Run(qsl_Script_ResetGuardKits, {}, ship_);
  for (int role = 0; role <= 2; ++role) EXPECT_FALSE(Has(role, GlitchDash)) << role;
  EXPECT_TRUE(Has(3, GlitchDash));
}

TEST_F(GuardKitTest, TheLogGrowsByThreeOnlyForAModifiedType) {
  Global(gv::DifficultyTypeNames)[4] = "Sentries";
  On(ship_->id, iv::DifficultyLogCount) = 0;
  On(ship_->id, iv::Pay) = 17;
  On(ship_->id, iv::DifficultyModifiers)[4] = 0;
  Run(qsl_Script_MissionGenerationLog, {4}, ship_);
  EXPECT_EQ(On(ship_->id, iv::DifficultyLogCount).Real(), 0);
  On(ship_->id, iv::DifficultyModifiers)[4] = -1;
  Run(qsl_Script_MissionGenerationLog, {4}, ship_);
  EXPECT_EQ(On(ship_->id, iv::DifficultyLogCount).Real(), 3);
  EXPECT_EQ(On(ship_->id, iv::DifficultyLog)[0].Text(), "Pay: 17");
  EXPECT_EQ(On(ship_->id, iv::DifficultyLog)[2].Text(), "Sentries");
}

TEST_F(GuardKitTest, ChooseValueFromModifierTable) {
  struct Case { double modifier; Value want; std::string note; };
  const Case cases[] = {{0, 20, ""}, {-1, 10, "Easy: 10"}, {1, 30, "Hard: 30"}, {2, 20, ""}, {-0.5, 20, ""}};
  for (const Case& c : cases) {
    On(ship_->id, iv::DifficultyLogCount) = 0;
    Value got = Run(qsl_Script_ChooseValueFromModifier, {10, 20, 30, c.modifier}, ship_);
    EXPECT_EQ(got.Real(), c.want.Real()) << c.modifier;
    EXPECT_EQ(On(ship_->id, iv::DifficultyLogCount).Real(), c.note.empty() ? 0 : 1) << c.modifier;
    if (!c.note.empty()) {
      EXPECT_EQ(On(ship_->id, iv::DifficultyLog)[0].Text(), c.note);
    }
  }
  On(ship_->id, iv::DifficultyLogCount) = 0;
  EXPECT_EQ(Run(qsl_Script_ChooseValueFromModifier, {"calm", "usual", "wild", 1}, ship_).Text(), "wild");
  EXPECT_EQ(On(ship_->id, iv::DifficultyLog)[0].Text(), "Hard: wild");
}

// The clean-up rules hold with no draws at all: a war zone clears the time limit, which then
// cannot clear the alarm; a time limit without a war zone clears the alarm; a war-zone break clears nothing.
TEST_F(GuardKitTest, DifficultyCleanUpRules) {
  struct Case { double warzone, limit, alarm; double wantLimit, wantAlarm; };
  const Case cases[] = {{1, 1, 1, 0, 1}, {0, 1, 1, 1, 0}, {-1, 1, -1, 1, 0}, {-1, -1, 1, -1, 1}};
  for (const Case& c : cases) {
    for (int f = 0; f < 9; ++f) On(ship_->id, iv::DifficultyModifiers)[f] = 0;
    On(ship_->id, iv::DifficultyModifiers)[5] = c.warzone;
    On(ship_->id, iv::DifficultyModifiers)[3] = c.limit;
    On(ship_->id, iv::DifficultyModifiers)[2] = c.alarm;
    Run(qsl_Script_AddDifficultiesAndBreaks, {0, 0}, ship_);
    EXPECT_EQ(On(ship_->id, iv::DifficultyModifiers)[3].Real(), c.wantLimit) << c.warzone << c.limit;
    EXPECT_EQ(On(ship_->id, iv::DifficultyModifiers)[2].Real(), c.wantAlarm) << c.warzone << c.limit;
  }
}

// On a ship whose mission has a clause, a draw of the war zone always moves away, so the war zone
// is only ever reached from the heat sensors' move: about 1 draw in 80 (1/9 lands on the sensors,
// 0.9 of those move, 1/8 of the moves land on the war zone). Without a clause 0.6 of the direct
// draws stay as well: about 1 in 12.
TEST_F(GuardKitTest, AClauseShipDrawsTheWarZoneOnlyThroughTheSensorsMove) {
  Random_SetSeed(5);
  for (auto [clause, low, high] : {std::tuple<double, double, double>{3, 0.0, 0.025}, {0, 0.055, 0.11}}) {
    On(ship_->id, iv::SpecialMissionType) = clause;
    int warzones = 0, runs = 3000;
    for (int i = 0; i < runs; ++i) {
      for (int f = 0; f < 9; ++f) On(ship_->id, iv::DifficultyModifiers)[f] = 0;
      Run(qsl_Script_AddDifficultiesAndBreaks, {1, 0}, ship_);
      warzones += On(ship_->id, iv::DifficultyModifiers)[5].Real() == 1;
    }
    const double rate = static_cast<double>(warzones) / runs;
    EXPECT_GE(rate, low) << "clause " << clause;
    EXPECT_LE(rate, high) << "clause " << clause;
  }
}

}  // namespace
