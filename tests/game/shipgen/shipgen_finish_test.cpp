// Finishing a ship: guards settled out of walls or facing their room's exit, the objective left
// alone, other contents only claimed, the ship's centre, thrust, name and heading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "shipgen_fixture.h"

using game::Value;
using namespace game;

namespace {

// Finishing parks the ship's contents (deactivated until the ship is entered): a thing kept is
// one not destroyed, and parked.
bool Destroyed(const Value& id) {
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return !in || in->marked;
}
bool KeptAndParked(const Value& id) {
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && !in->marked && in->deactivated;
}

class ShipgenFinishTest : public ShipgenTest {
 protected:
  ShipgenFinishTest() {
    ship_ = NewShip(1);
    id_ = ship_->id;
    Run(qsl_Script_SetShipDimensions, {2, 2}, ship_);
    Run(qsl_Script_PrepareToGenerateShip, {}, ship_);
    On(id_, iv::FactionObject) = Global(gv::Factions)[1];
    segment_ = Run(qsl_Script_CreateSegmentOfDimensions, {1, 1, 2, 2}, ship_);
  }
  Value Guard(double fore, double starboard, int faction = 3) {
    CInstance* guard = Spawn(oEnemy);
    Value g = guard->id;
    On(g, iv::Parent) = id_;
    On(g, iv::Fore) = fore;
    On(g, iv::Starboard) = starboard;
    On(g, iv::FactionIndex) = faction;
    On(g, iv::MyImageAngle) = 45;
    On(g, iv::SentrySignal) = false;
    On(id_, iv::Contents)[On(id_, iv::ContentsCount)] = g;
    On(id_, iv::ContentsCount) += 1;
    return g;
  }
  // A ship finished again (a test's second case) lets go of the set of targeted modules its last
  // finish made: in play a ship is finished once.
  void Finish() {
    Run(qsl_Script_DestroySet, {On(id_, iv::TargetModuleSet)});
    Run(qsl_Script_FinishGeneratingShip, {}, ship_);
  }
  CInstance* ship_;
  Value id_, segment_;
};

TEST_F(ShipgenFinishTest, AGuardInARoomWithAnExitFacesItAsASentry) {
  Value m = On(id_, iv::ModuleGrid)(1, 1);
  On(m, iv::ExitDirection) = "Port";
  Value sentry = Guard(384, 384);  // the middle of module (1, 1)
  Value plain = Guard(384, 640);   // module (1, 2), no exit
  Finish();
  EXPECT_EQ(On(sentry, iv::MyImageAngle).Real(), 90);
  EXPECT_TRUE(On(sentry, iv::SentrySignal) > 0.5);
  EXPECT_EQ(On(sentry, iv::FactionIndex).Real(), 1);
  EXPECT_EQ(On(plain, iv::MyImageAngle).Real(), 45);
  EXPECT_FALSE(On(plain, iv::SentrySignal) > 0.5);
  EXPECT_EQ(On(plain, iv::OriginalShip).Real(), ship_->id);
}

TEST_F(ShipgenFinishTest, AGuardStuckInAWallIsDestroyedUnlessItIsTheObjective) {
  // Both stand in the border's wall, further from the hull's first row (fore 256) than the search
  // reaches (nine rings of 8 pixels), and the search lands only on modules: it fails.
  Value stuck = Guard(100, 300);
  Value target = Guard(100, 320);  // the objective, stuck too
  // As a mission's generation leaves them: the person in Objective, the mission's word in
  // ObjectiveType.
  On(id_, iv::Objective) = target;
  On(id_, iv::ObjectiveType) = "Assassinate";
  Finish();
  EXPECT_EQ(Get(ship_, iv::Objective).Real(), target.Real());
  EXPECT_EQ(Get(ship_, iv::ObjectiveType).Text(), "Assassinate");
  EXPECT_TRUE(Destroyed(stuck));
  // Kept, and awake: a sleeping ship's objective stays awake for the mission's logic.
  EXPECT_FALSE(Destroyed(target));
  EXPECT_EQ(On(target, iv::Parent).Real(), ship_->id);
  EXPECT_EQ(On(target, iv::FactionIndex).Real(), 3);
}

TEST_F(ShipgenFinishTest, TheObjectiveGuardKeepsItsOwnFaction) {
  // A captive to rescue is independent aboard a faction's ship; a target keeps the faction its
  // placement gave it.
  for (const char* type : {"Rescue", "Assassinate"}) {
    Value target = Guard(384, 384, 0);
    On(id_, iv::Objective) = target;
    On(id_, iv::ObjectiveType) = type;
    Finish();
    EXPECT_EQ(On(target, iv::FactionIndex).Real(), 0) << type;
  }
}

TEST_F(ShipgenFinishTest, OtherContentsAreOnlyClaimedByTheShip) {
  CInstance* loot = Spawn(oDoor);
  Value thing = loot->id;
  On(thing, iv::Fore) = 0;  // in the border: a guard there would be moved or destroyed
  On(thing, iv::Starboard) = 0;
  On(thing, iv::FactionIndex) = 3;
  On(id_, iv::Contents)[0] = thing;
  On(id_, iv::ContentsCount) = 1;
  Finish();
  EXPECT_TRUE(KeptAndParked(thing));
  EXPECT_EQ(On(thing, iv::OriginalShip).Real(), ship_->id);
  EXPECT_EQ(On(thing, iv::FactionIndex).Real(), 3);
  EXPECT_EQ(On(thing, iv::Fore).Real(), 0);
}

TEST_F(ShipgenFinishTest, AFinishedShipIsCentredNamedAndHasNoSegmentsLeft) {
  On(id_, iv::ThrusterCount) = 3;
  Finish();
  EXPECT_TRUE(Get(ship_, iv::Generated) > 0.5);
  EXPECT_EQ(Get(ship_, iv::SegmentCount).Real(), 0);
  EXPECT_EQ(Exists(segment_).Real(), 0);
  EXPECT_EQ(Get(ship_, iv::AverageFore).Real(), 512);  // rows 1 and 2: 384 and 640
  EXPECT_EQ(Get(ship_, iv::AverageStarboard).Real(), 512);
  EXPECT_EQ(Get(ship_, iv::MaxThrust).Real(), 300);
  EXPECT_EQ(Get(ship_, iv::Name).Text(), "Foundry ship Reyes");
  EXPECT_GE(Get(ship_, iv::TargetModuleSet).Real(), 0);
  // Every module has its roof.
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(On(Value(On(id_, iv::ModuleList)[n]), iv::ModuleSprite).Real(),
              On(Global(gv::Factions)[1], iv::ModuleRoofA).Real());
}

TEST_F(ShipgenFinishTest, ANamedShipKeepsItsName) {
  On(id_, iv::Name) = "Kestrel";
  Finish();
  EXPECT_EQ(Get(ship_, iv::Name).Text(), "Kestrel");
}

TEST_F(ShipgenFinishTest, TheStartingHeadingIsBroughtIntoOneTurn) {
  struct Case {
    double angle, offset, heading;
  };
  const Case cases[] = {{-30, 0, 330}, {90, 0, 90}, {400, 0, 40}, {10, 90, 280}, {0, 0, 0}};
  for (const Case& c : cases) {
    On(id_, iv::AngleOffset) = c.offset;
    Run(qsl_Script_InitializeShipAngle, {ship_->id, c.angle}, ship_);
    EXPECT_DOUBLE_EQ(Get(ship_, iv::MyImageAngle).Real(), c.heading) << c.angle << " " << c.offset;
  }
}

TEST_F(ShipgenFinishTest, AShipWithoutModulesKeepsItsCentre) {
  CInstance* empty = NewShip(0);
  On(Value(empty->id), iv::AverageFore) = 7;
  On(Value(empty->id), iv::AverageStarboard) = 8;
  Run(qsl_Script_CenterByMass, {empty->id}, empty);
  EXPECT_EQ(Get(empty, iv::AverageFore).Real(), 7);
  EXPECT_EQ(Get(empty, iv::AverageStarboard).Real(), 8);
}

}  // namespace
