// The registry of parked instances: parking, waking and destroying through the game's own
// scripts keeps the global set in step with the runner, and a station is parked with its
// satellites while its rocks are destroyed.
#include <gtest/gtest.h>

#include "activation_fixture.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using game::Value;
using namespace game;

namespace activation_registry_test {

// Parking has two sides here, and the tests check both: Parked looks at the instance, while
// SaysParked asks the game's script about an id. The two can disagree, as when waking by object
// index leaves ids registered, so one check cannot replace the other.
class ActivationRegistryTest : public GalaxyWorldTest {
 protected:
  bool Exists(CInstance* in) { return Run(qsl_Script_Exists, {in->id}).Real() == 1; }
  bool SaysParked(double id) { return Run(qsl_Script_ObjectIsDeactivated, {id}).Real() == 1; }
};

TEST_F(ActivationRegistryTest, ParkingAndWakingAnIdKeepTheSetAndTheRunnerInStep) {
  CInstance* blob = Make(oBlob);
  Run(qsl_Script_Deactivate, {blob->id});
  EXPECT_TRUE(Parked(blob));
  EXPECT_TRUE(SaysParked(blob->id));
  // The Exists script answers no for a parked instance, although it has not been destroyed.
  // Scripts that first test for existence therefore pass over parked ids.
  EXPECT_FALSE(Exists(blob));
  Run(qsl_Script_Reactivate, {blob->id});
  EXPECT_FALSE(Parked(blob));
  EXPECT_FALSE(SaysParked(blob->id));
  EXPECT_TRUE(Exists(blob));
}

TEST_F(ActivationRegistryTest, ParkingWhatDoesNotExistDoesNothing) {
  CInstance* blob = Make(oBlob);
  Run(qsl_Script_Deactivate, {blob->id});
  const double before = Run(qsl_Script_SetExists, {Global(gv::DeactivatedInstances)}).Real();
  EXPECT_EQ(before, 1);
  // Parked already, never made, zero and negative: none of them exists to the test.
  for (double thing : {static_cast<double>(blob->id), 123456.0, 0.0, -4.0}) {
    Run(qsl_Script_Deactivate, {thing});
    Run(qsl_Script_RemoveFromDeactive, {thing});
  }
  EXPECT_TRUE(SaysParked(blob->id));  // the parked id stays registered: RemoveFromDeactive needs it to exist
  // The blob's id is left out of this loop because its registration is expected to remain.
  for (double thing : {123456.0, 0.0, -4.0}) EXPECT_FALSE(SaysParked(thing)) << thing;
}

TEST_F(ActivationRegistryTest, RemoveFromDeactiveForgetsALiveIdWithoutWakingAnything) {
  CInstance* blob = Make(oBlob);
  // Registers the id directly and leaves the instance awake, so it still exists for
  // RemoveFromDeactive and the removal goes ahead.
  Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), blob->id});
  Run(qsl_Script_RemoveFromDeactive, {blob->id});
  EXPECT_FALSE(SaysParked(blob->id));
  EXPECT_FALSE(Parked(blob));
}

TEST_F(ActivationRegistryTest, WakingAnObjectIndexWakesAllButLeavesTheirIdsRegistered) {
  CInstance* a = Make(oBlob);
  CInstance* b = Make(oBlob);
  Run(qsl_Script_Deactivate, {a->id});
  Run(qsl_Script_Deactivate, {b->id});
  // The set was filled with the two instance ids. Passing the object index wakes both instances
  // but clears neither entry.
  Run(qsl_Script_Reactivate, {oBlob});
  EXPECT_FALSE(Parked(a));
  EXPECT_FALSE(Parked(b));
  EXPECT_TRUE(SaysParked(a->id));
  EXPECT_TRUE(SaysParked(b->id));
  // This blob is already awake, so the call has just its leftover entry to clear; the other blob's
  // entry must stay.
  Run(qsl_Script_Reactivate, {a->id});  // waking by id clears it
  EXPECT_FALSE(SaysParked(a->id));
  EXPECT_TRUE(SaysParked(b->id));
}

TEST_F(ActivationRegistryTest, WakingWhatIsNotParkedIsHarmless) {
  CInstance* blob = Make(oBlob);
  Run(qsl_Script_Reactivate, {blob->id});
  EXPECT_FALSE(Parked(blob));
  EXPECT_FALSE(SaysParked(blob->id));
  // Harmless includes the host's error log: waking something that was never parked must not raise
  // an error either.
  EXPECT_TRUE(host_.Errors().Empty());
}

TEST_F(ActivationRegistryTest, DestroyInstanceForgetsSelfAndDestroysIt) {
  CInstance* blob = Make(oBlob);
  // Gives the destruction an entry to remove. If the id stayed in the set, a destroyed instance
  // would still be reported as parked.
  Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), blob->id});
  Run(qsl_Script_DestroyInstance, {}, blob);
  EXPECT_TRUE(blob->marked);
  EXPECT_FALSE(SaysParked(blob->id));
  EXPECT_FALSE(ScriptSaid("DestroyInstance() was given an argument"));
}

TEST_F(ActivationRegistryTest, DestroyInstanceWithAnArgumentReportsAndStillDestroysSelf) {
  CInstance* blob = Make(oBlob);
  CInstance* bystander = Make(oBlob);
  // The argument names the bystander while the last parameter makes the blob self, so the checks
  // below can tell which of the two the script acts on.
  Run(qsl_Script_DestroyInstance, {bystander->id}, blob);
  EXPECT_TRUE(blob->marked);
  EXPECT_FALSE(bystander->marked);
  EXPECT_TRUE(ScriptSaid("Crash: DestroyInstance() was given an argument, should be run on self instead"));
}

TEST_F(ActivationRegistryTest, AStationIsParkedWithItsSatellitesAndItsRocksAreDestroyed) {
  Station s = MakeStation(0, 0);
  CInstance* rock = MakeRock(s.station);
  // Both stations are made for the same sector, so the sector cannot tell their rocks apart; the
  // rock has to be matched to its own station.
  Station other = MakeStation(0, 0);
  CInstance* otherRock = MakeRock(other.station);
  Run(qsl_Script_DeactivateStation, {s.station->id});
  for (CInstance* in : {s.station, s.exterior, s.radius, s.turret, s.door}) {
    EXPECT_TRUE(Parked(in));
    EXPECT_TRUE(SaysParked(in->id));
  }
  // Parking also switches these satellites off. The fields can still be read, since a parked
  // instance keeps its variables.
  EXPECT_EQ(On(s.radius->id, iv::Enabled).Real(), 0);
  EXPECT_EQ(On(s.turret->id, iv::Enabled).Real(), 0);
  EXPECT_EQ(On(s.station->id, iv::HasRocks).Real(), 0);
  EXPECT_TRUE(rock->marked);
  EXPECT_FALSE(otherRock->marked);  // another station's rock stays
  EXPECT_FALSE(Parked(other.station));
}

// A galaxy controller whose list of parked things was never counted holds none: waking every
// station ends at once, and the first thing parked is the first entry.
TEST_F(ActivationRegistryTest, AnUncountedListOfParkedThingsIsEmpty) {
  // An empty Value stands for a count that was never set, which differs from a stored 0. Both the
  // wake-up and the first listing have to cope with it.
  On(galaxy_->id, iv::DeactivatedObjectCount) = Value();
  Run(qsl_Script_ActivateAllStations);
  Station s = MakeStation(0, 0);
  Run(qsl_Script_DeactivateAndAddToList, {s.station->id});
  EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjectCount).Real(), 1);
  EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjects)[0].Real(), s.station->id);
  // With one entry listed, the same call now has work to do: the count goes from 1 back to 0 and
  // the station wakes.
  Run(qsl_Script_ActivateAllStations);
  EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjectCount).Real(), 0);
  EXPECT_FALSE(Parked(s.station));
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

TEST_F(ActivationRegistryTest, AStationWhoseHeatRadiusIsGoneIsStillParked) {
  Station s = MakeStation(0, 0);
  MakeRock(s.station);
  // Destroying the radius first makes the parking script meet a station with one satellite
  // missing. It must carry on to the others, which is why the loop below leaves the radius out.
  Run(qsl_Script_DestroyInstance, {}, s.radius);
  Run(qsl_Script_DeactivateStation, {s.station->id});
  for (CInstance* in : {s.station, s.exterior, s.turret, s.door}) EXPECT_TRUE(Parked(in));
  // The id of the destroyed radius must not enter the set along with the rest.
  EXPECT_FALSE(SaysParked(s.radius->id));
  EXPECT_TRUE(host_.Errors().Empty());
}

TEST_F(ActivationRegistryTest, AWokenStationBringsItsSatellitesButNotTheirSwitches) {
  Station s = MakeStation(0, 0);
  Run(qsl_Script_DeactivateStation, {s.station->id});
  Run(qsl_Script_ReactivateStation, {s.station->id});
  for (CInstance* in : {s.station, s.exterior, s.radius, s.turret, s.door}) {
    EXPECT_FALSE(Parked(in));
    EXPECT_FALSE(SaysParked(in->id));
  }
  // Parking set these three fields to 0 and waking does not restore them. Code that needs a woken
  // station's turret or heat radius working has to enable it separately.
  EXPECT_EQ(On(s.radius->id, iv::Enabled).Real(), 0);
  EXPECT_EQ(On(s.turret->id, iv::Enabled).Real(), 0);
  EXPECT_EQ(On(s.station->id, iv::HasRocks).Real(), 0);
}

}  // namespace activation_registry_test
