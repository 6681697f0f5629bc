// The galaxy's list of parked objects and the sector check: stations outside the camera's
// sector window are parked and listed, listed ones inside it woken and put back in place, and
// the wholesale park and wake-up bracket the work that must touch every station.
#include <gtest/gtest.h>

#include <algorithm>

#include "activation_fixture.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using game::Value;
using namespace game;

namespace activation_sectors_test {

// Several states are kept apart in these tests: an instance can be parked, registered in the
// global set, and entered in the galaxy controller's list. A listed object also carries its own
// Deactivated flag and DeactivatedIndex. Blobs show why the difference matters, since parking the
// whole galaxy parks them without listing them.
class ActivationSectorsTest : public GalaxyWorldTest {
 protected:
  // A blob as the galaxy makes it: not listed.
  CInstance* Blob() {
    CInstance* blob = Make(oBlob);
    On(blob->id, iv::Deactivated) = 0;
    return blob;
  }
  void Check() { Run(qsl_Script_ActivateNearbyGalaxyElements, {}, galaxy_); }
  std::string LogOf(CInstance* in) { return On(in->id, iv::ActivationLog).Text(); }
  // Reads the object's own flag and not the controller's list, so a flag left behind after removal
  // would show up here.
  bool Listing(CInstance* in) { return On(in->id, iv::Deactivated).Real() == 1; }
  // Every listed object sits at the slot it believes it has.
  void ExpectListConsistent() {
    // Removal moves the last entry into the freed slot, so the moved object's DeactivatedIndex
    // must be rewritten at the same time. A stale index would make a later removal act on the
    // wrong slot.
    std::vector<double> ids = ListIds();
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(On(ids[i], iv::DeactivatedIndex).Real(), static_cast<double>(i));
      EXPECT_EQ(On(ids[i], iv::Deactivated).Real(), 1);
    }
  }
};

TEST_F(ActivationSectorsTest, AdjacencyIsInclusiveOnEveryBound) {
  // The window covers sectors -1 to 0 across and 2 to 3 down. The last two cases lie 1e-12 outside
  // it and still count as adjacent, so the comparison has to tolerate tiny differences, while a
  // whole sector away is too far.
  SetCameraWindow(-1, 0, 2, 3);
  struct Case {
    double sx, sy;
    bool adjacent;
  } cases[] = {{-1, 2, true}, {0, 3, true}, {-1, 3, true}, {-0.5, 2.5, true},   {-2, 2, false},
               {1, 2, false}, {0, 1, false}, {0, 4, false}, {1e-12, 3, true}, {-1 - 1e-12, 2, true}};
  for (const Case& c : cases) {
    Station s = MakeStation(c.sx, c.sy);
    EXPECT_EQ(Run(qsl_Script_AdjacentToCameraSector, {s.station->id}).Real(), c.adjacent ? 1 : 0)
        << c.sx << "," << c.sy;
  }
}

// A route is drawn between two live stations: both ends are woken and leave the list, whichever
// is named first and whichever has the lower id.
TEST_F(ActivationSectorsTest, ATradeRouteWakesBothOfItsParkedStations) {
  On(oGalaxy, iv::RouteCount) = 0;  // as the galaxy is made
  for (bool lowFirst : {true, false}) {
    Station a = MakeStation(5, 5), b = MakeStation(6, 6);
    for (CInstance* in : {a.station, b.station}) {
      On(in->id, iv::ConnectionCount) = 0;  // as a station is made
      Run(qsl_Script_DeactivateAndAddToList, {in->id});
    }
    // On the second pass the first pair still exists, so a count of 2 also shows that those
    // stations left the list.
    ASSERT_EQ(ListCount(), 2);
    CInstance* first = lowFirst ? a.station : b.station;
    CInstance* second = lowFirst ? b.station : a.station;
    Run(qsl_Script_CreateTradeRouteBetween, {first->id, second->id});
    for (CInstance* in : {a.station, b.station}) {
      EXPECT_FALSE(Listing(in)) << lowFirst;
      EXPECT_FALSE(Parked(in)) << lowFirst;
    }
    EXPECT_EQ(ListCount(), 0) << lowFirst;
    ExpectListConsistent();
  }
}

TEST_F(ActivationSectorsTest, ListingParksAndRemovalSwapsTheLastEntryIn) {
  Station a = MakeStation(5, 5), b = MakeStation(6, 6), c = MakeStation(7, 7);
  CInstance* blob = Blob();
  // This order fills slots 0 to 3 with a, b, the blob and c, which the removals below depend on.
  for (CInstance* in : {a.station, b.station, blob, c.station}) Run(qsl_Script_DeactivateAndAddToList, {in->id});
  EXPECT_EQ(ListIds(), (std::vector<double>{static_cast<double>(a.station->id), static_cast<double>(b.station->id),
                                            static_cast<double>(blob->id), static_cast<double>(c.station->id)}));
  EXPECT_TRUE(Parked(a.exterior));  // a station is parked with its satellites
  EXPECT_TRUE(Parked(blob));
  EXPECT_TRUE(Registered(blob));
  ExpectListConsistent();

  // Taking out slot 0 brings c from slot 3 into it, so a, b, blob, c becomes c, b, blob. The list
  // does not keep its order, and code must not rely on it.
  Run(qsl_Script_ActivateAndRemoveFromList, {a.station->id});
  EXPECT_EQ(ListIds(), (std::vector<double>{static_cast<double>(c.station->id), static_cast<double>(b.station->id),
                                            static_cast<double>(blob->id)}));
  EXPECT_FALSE(Parked(a.station));
  EXPECT_FALSE(Parked(a.turret));
  EXPECT_FALSE(Listing(a.station));
  ExpectListConsistent();

  // The blob now sits in the last slot, the edge case where no other entry has to move: the count
  // drops from 3 to 2 and the rest stay put.
  Run(qsl_Script_ActivateAndRemoveFromList, {blob->id});
  EXPECT_FALSE(Parked(blob));
  EXPECT_FALSE(Registered(blob));
  ExpectListConsistent();
  EXPECT_EQ(ListCount(), 2);
}

TEST_F(ActivationSectorsTest, ListingTwiceIsReportedAndListsOnce) {
  Station a = MakeStation(5, 5);
  Run(qsl_Script_DeactivateAndAddToList, {a.station->id});
  // A second entry for the same id would break the list, because one DeactivatedIndex cannot
  // describe two slots.
  Run(qsl_Script_DeactivateAndAddToList, {a.station->id});
  EXPECT_EQ(ListCount(), 1);
  EXPECT_TRUE(ScriptSaid("Crash: Deactivating something that's already in the list"));
}

TEST_F(ActivationSectorsTest, RemovingWhatIsNotListedDoesNothing) {
  Station a = MakeStation(5, 5), b = MakeStation(6, 6);
  Run(qsl_Script_DeactivateAndAddToList, {a.station->id});
  // Station b was never listed and so has no slot. Removal must notice that before it touches the
  // list, or it could take out a's entry instead.
  Run(qsl_Script_ActivateAndRemoveFromList, {b.station->id});
  EXPECT_EQ(ListCount(), 1);
  EXPECT_TRUE(Parked(a.station));
  EXPECT_FALSE(Parked(b.station));
}

TEST_F(ActivationSectorsTest, TheCheckParksStationsOutsideTheWindowAndWakesListedOnesInside) {
  SetCameraWindow(0, 1, 0, 1);
  // These two fields supply the "Camera: 1,0" part of the log lines checked below.
  On(camera_->id, iv::SectorX) = 1;
  On(camera_->id, iv::SectorY) = 0;
  On(galaxy_->id, iv::CameraSectorChecks) = 3;
  Station near = MakeStation(1, 0), far = MakeStation(3, 0), parkedNear = MakeStation(0, 1),
          parkedFar = MakeStation(-2, 0);
  // Listing one station inside the window and one outside covers both outcomes for entries that
  // were parked before the check.
  Run(qsl_Script_DeactivateAndAddToList, {parkedNear.station->id});
  Run(qsl_Script_DeactivateAndAddToList, {parkedFar.station->id});
  WindowMoves(true);
  Check();
  EXPECT_FALSE(Parked(near.station));
  EXPECT_TRUE(Parked(far.station));
  EXPECT_FALSE(Parked(parkedNear.station));
  EXPECT_FALSE(Parked(parkedNear.door));
  EXPECT_TRUE(Parked(parkedFar.station));
  // Two were listed before the check; it adds the far station and removes the near one that was
  // parked, so the count is 2 again.
  EXPECT_EQ(ListCount(), 2);
  EXPECT_TRUE(Listed(far.station));
  EXPECT_TRUE(Listed(parkedFar.station));
  ExpectListConsistent();
  // Only the woken station is put back at its galactic coordinates.
  EXPECT_EQ(Moved(), std::vector<double>{static_cast<double>(parkedNear.station->id)});
  // The window's move raised the count of checks from 3 before the stations were logged.
  EXPECT_EQ(LogOf(near.station), "Check 4#Me: 1,0#Camera: 1,0#Staying active");
  // Parked in this check, it is seen again by the scan of the list and stays parked.
  EXPECT_EQ(LogOf(far.station), "Check 4#Me: 3,0#Camera: 1,0#Staying deactive");
  EXPECT_EQ(LogOf(parkedNear.station), "Check 4#Me: 0,1#Camera: 1,0#Activating");
  EXPECT_EQ(LogOf(parkedFar.station), "Check 4#Me: -2,0#Camera: 1,0#Staying deactive");
}

TEST_F(ActivationSectorsTest, NoCheckRunsWhileTheWindowStaysUnlessForced) {
  Station far = MakeStation(9, 9);
  WindowMoves(false);
  Check();
  EXPECT_FALSE(Parked(far.station));
  On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements) = 1;
  // The window still has not moved, so the flag alone causes this check. It is used up by it, as
  // the last expectation shows, and does not force another.
  Check();
  EXPECT_TRUE(Parked(far.station));
  EXPECT_EQ(On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements).Real(), 0);
}

TEST_F(ActivationSectorsTest, WithoutTheGalaxySurfaceNoCheckRunsAndTheForceWaits) {
  Station far = MakeStation(9, 9);
  On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements) = 1;
  Device().surfaceExists = false;
  WindowMoves(true);
  Check();
  EXPECT_FALSE(Parked(far.station));
  EXPECT_EQ(On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements).Real(), 1);
  Device().surfaceExists = true;
  // With the window now still, the parking below can come only from the force that was kept while
  // the surface was missing.
  WindowMoves(false);
  Check();
  EXPECT_TRUE(Parked(far.station));
}

TEST_F(ActivationSectorsTest, TheScanEndsWhenEveryListedStationWakes) {
  SetCameraWindow(0, 0, 0, 0);
  std::vector<Station> stations;
  // All five share the camera's sector, so each one wakes and the list shrinks during the scan.
  // Since removal swaps the last entry in, a forward scan that stepped on after every removal
  // would stop after three and leave two listed.
  for (int i = 0; i < 5; ++i) stations.push_back(MakeStation(0, 0));
  for (const Station& s : stations) Run(qsl_Script_DeactivateAndAddToList, {s.station->id});
  WindowMoves(true);
  Check();
  EXPECT_EQ(ListCount(), 0);
  for (const Station& s : stations) EXPECT_FALSE(Parked(s.station));
  EXPECT_EQ(Moved().size(), 5u);
}

TEST_F(ActivationSectorsTest, ParkingTheGalaxyListsEveryStationAndParksBlobsUnlisted) {
  SetCameraWindow(0, 1, 0, 1);
  Station near = MakeStation(0, 0), far = MakeStation(4, 4);
  CInstance* blob = Blob();
  // This ignores the camera's window: the near station is parked as well, and the force flag makes
  // the next check wake it again.
  Run(qsl_Script_DeactivateGalaxyObjects);
  EXPECT_EQ(ListCount(), 2);
  EXPECT_TRUE(Parked(near.station));
  EXPECT_TRUE(Parked(far.station));
  EXPECT_TRUE(Parked(blob));
  EXPECT_FALSE(Listed(blob));
  EXPECT_EQ(On(galaxy_->id, iv::ForceActivateNearbyGalaxyElements).Real(), 1);
  // The next step's check wakes the neighbourhood of the camera, not the blobs.
  Check();
  EXPECT_FALSE(Parked(near.station));
  // Just the outcome is matched, because this test sets neither the check count nor the camera
  // sector that the log line also holds.
  EXPECT_NE(LogOf(near.station).find("#Activating"), std::string::npos);
  EXPECT_TRUE(Parked(far.station));
  EXPECT_TRUE(Parked(blob));
  EXPECT_EQ(Moved(), std::vector<double>{static_cast<double>(near.station->id)});
}

TEST_F(ActivationSectorsTest, WakingTheGalaxyEmptiesTheListAndMovesEveryStationAndBlob) {
  Station a = MakeStation(4, 4), b = MakeStation(5, 5);
  CInstance* blob = Blob();
  // The blob is parked here without being listed, so the wake-up below cannot find it through the
  // list and has to reach blobs separately.
  Run(qsl_Script_DeactivateGalaxyObjects);
  Run(qsl_Script_ActivateAllGalaxyObjects);
  EXPECT_EQ(ListCount(), 0);
  for (CInstance* in : {a.station, b.station, a.exterior, b.door, blob}) EXPECT_FALSE(Parked(in));
  EXPECT_FALSE(Listing(a.station));
  std::vector<double> moved = Moved();
  // The order in which things are moved is not under test, so the ids are sorted before they are
  // compared.
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (std::vector<double>{static_cast<double>(a.station->id), static_cast<double>(b.station->id),
                                        static_cast<double>(blob->id)}));
}

TEST_F(ActivationSectorsTest, WakingTheGalaxyWithAnEmptyListStillWakesBlobsAndMovesEverything) {
  Station a = MakeStation(4, 4);
  CInstance* blob = Blob();
  // Parks the blob by id alone, which leaves the list empty. An early return on an empty list
  // would leave it asleep.
  Run(qsl_Script_Deactivate, {blob->id});
  Run(qsl_Script_ActivateAllGalaxyObjects);
  EXPECT_FALSE(Parked(blob));
  // The two are the blob and the station, which is moved although it was never parked.
  EXPECT_EQ(Moved().size(), 2u);
  (void)a;
}

TEST_F(ActivationSectorsTest, WakingAllStationsLeavesOtherListedObjects) {
  std::vector<Station> stations;
  for (int i = 0; i < 4; ++i) stations.push_back(MakeStation(9, 9));
  CInstance* blob = Blob();
  Run(qsl_Script_DeactivateAndAddToList, {stations[0].station->id});
  // The blob goes into slot 1, between the stations, so the wake-up must pass over it while
  // entries are swapped around it. It ends as the sole entry, and its index must then be 0.
  Run(qsl_Script_DeactivateAndAddToList, {blob->id});
  for (int i = 1; i < 4; ++i) Run(qsl_Script_DeactivateAndAddToList, {stations[i].station->id});
  Run(qsl_Script_ActivateAllStations, {}, galaxy_);
  EXPECT_EQ(ListIds(), std::vector<double>{static_cast<double>(blob->id)});
  for (const Station& s : stations) EXPECT_FALSE(Parked(s.station));
  EXPECT_TRUE(Parked(blob));
  ExpectListConsistent();
  // Four and not five: the blob stays parked and is not moved.
  EXPECT_EQ(Moved().size(), 4u);
}

TEST_F(ActivationSectorsTest, WakingOneStationByName) {
  Station a = MakeStation(9, 9), b = MakeStation(8, 8);
  Run(qsl_Script_DeactivateAndAddToList, {a.station->id});
  Run(qsl_Script_DeactivateAndAddToList, {b.station->id});
  Run(qsl_Script_ActivateStation, {a.station->id});
  EXPECT_FALSE(Parked(a.station));
  EXPECT_TRUE(Parked(b.station));
  // Station b was in slot 1 and is now the sole entry, so waking a station by name also takes it
  // off the list.
  EXPECT_EQ(ListIds(), std::vector<double>{static_cast<double>(b.station->id)});
  EXPECT_EQ(Moved(), std::vector<double>{static_cast<double>(a.station->id)});
}

}  // namespace activation_sectors_test
