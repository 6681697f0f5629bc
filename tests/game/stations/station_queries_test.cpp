// The station queries: nearest and random stations of or not of a faction, ties broken by the
// station list's order, entries that name no station passed over, the technology search's growing
// radius, the search by name (waking a parked station), and where the player is.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"

using namespace game;

namespace {

class StationQueriesTest : public GalaxyTest {
 protected:
  StationQueriesTest() {
    host_.Errors().Clear();  // the factions' set-up in the fixture reports what the test host lacks
  }
  double Nearest(std::initializer_list<Value> args) { return Run(qsl_Script_NearestStationOfFaction, args).Real(); }
  double NearestNot(std::initializer_list<Value> args) {
    return Run(qsl_Script_NearestStationNotOfFaction, args).Real();
  }
  // An entry that names no station any more: a station gone without its destroy event.
  int32_t StaleEntry(double x, double y, int faction) {
    CInstance* s = MakeStation(x, y, faction);
    // What its creation made goes with it, as nothing could let go of it after.
    Run(qsl_Script_DestroySet, {On(s->id, iv::TargetModuleSet)});
    s->marked = 1;
    return s->id;
  }
};

// Equal distances go to the station earlier in the list, whichever was made first.
TEST_F(StationQueriesTest, TiesGoToTheEarlierEntry) {
  CInstance* a = MakeStation(100, 0, 1);
  CInstance* b = MakeStation(-100, 0, 1);
  CInstance* c = MakeStation(0, 100, 2);
  EXPECT_EQ(Nearest({0, 0, 1}), a->id);
  EXPECT_EQ(NearestNot({0, 0, 2}), a->id);
  EXPECT_EQ(NearestNot({0, 0, 1}), c->id);
  // Reorder the list: b first.
  On(galaxy_->id, iv::Stations)[0] = b->id;
  On(galaxy_->id, iv::Stations)[1] = a->id;
  EXPECT_EQ(Nearest({0, 0, 1}), b->id);
  EXPECT_EQ(NearestNot({0, 0, 2}), b->id);
  // A nearer one wins by any amount.
  CInstance* d = MakeStation(0, -99.999, 1);
  EXPECT_EQ(Nearest({0, 0, 1}), d->id);
  EXPECT_EQ(NearestNot({0, 0, 2}), d->id);
}

TEST_F(StationQueriesTest, TheOptionalFourthArguments) {
  CInstance* own = MakeStation(10, 0, 4);
  CInstance* enemy = MakeStation(50, 0, 1);
  CInstance* far = MakeStation(90, 0, 1);
  // The player's stations count as not of an enemy faction, unless the fourth argument says so.
  EXPECT_EQ(NearestNot({0, 0, 2}), own->id);
  EXPECT_EQ(NearestNot({0, 0, 2, 4}), enemy->id);
  EXPECT_EQ(NearestNot({0, 0, 2, -1}), own->id);
  EXPECT_EQ(NearestNot({0, 0, 1, 4}), oNoone);
  // The station to skip.
  EXPECT_EQ(Nearest({0, 0, 1, enemy->id}), far->id);
  EXPECT_EQ(Nearest({0, 0, 4, own->id}), oNoone);
  EXPECT_EQ(Nearest({0, 0, 3}), oNoone);
}

// Every walk passes over entries that name no station; with only such entries there is none.
TEST_F(StationQueriesTest, EntriesThatNameNoStationArePassedOver) {
  StaleEntry(1, 1, 1);
  EXPECT_EQ(Nearest({0, 0, 1}), oNoone);
  EXPECT_EQ(NearestNot({0, 0, 2}), oNoone);
  EXPECT_EQ(Run(qsl_Script_GetRandomStationOfFaction, {1}).Real(), oNoone);
  CInstance* live = MakeStation(500, 500, 1);
  StaleEntry(2, 2, 1);
  On(galaxy_->id, iv::Stations)[On(galaxy_->id, iv::StationCount)] = 99999999;
  On(galaxy_->id, iv::StationCount) += 1;
  host_.Errors().Clear();
  EXPECT_EQ(Nearest({0, 0, 1}), live->id);
  EXPECT_EQ(NearestNot({0, 0, 2}), live->id);
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Seed(seed);
    EXPECT_EQ(Run(qsl_Script_GetRandomStationOfFaction, {1}).Real(), live->id);
    EXPECT_EQ(Run(qsl_Script_GetRandomStationNotOfFaction, {3}).Real(), live->id);
    EXPECT_EQ(Run(qsl_Script_GetRandomStationCloseToXYOfFaction, {0, 0, 1e6, 1}).Real(), live->id);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// "Within" is strictly nearer: a station at exactly the distance does not qualify.
TEST_F(StationQueriesTest, RandomStationsNearAPoint) {
  CInstance* edge = MakeStation(300, 400, 1);  // 500 from the origin
  CInstance* inside = MakeStation(0, 499, 1);
  CInstance* other = MakeStation(0, 10, 2);
  std::set<double> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Seed(seed);
    seen.insert(Run(qsl_Script_GetRandomStationCloseToXYOfFaction, {0, 0, 500, 1}).Real());
  }
  EXPECT_EQ(seen, (std::set<double>{double(inside->id)}));
  seen.clear();
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Seed(seed);
    seen.insert(Run(qsl_Script_GetRandomStationCloseToXYNotOfFaction, {0, 0, 501, 2}).Real());
  }
  EXPECT_EQ(seen, (std::set<double>{double(edge->id), double(inside->id)}));
  EXPECT_EQ(Run(qsl_Script_GetRandomStationCloseToXYNotOfFaction, {0, 0, 5, 2}).Real(), oNoone);
  // Galactic coordinates are the controller's frame: moving the controller moves nothing here.
  On(galaxy_->id, bv::x) = 1e6;
  EXPECT_EQ(Run(qsl_Script_GetRandomStationCloseToGalacticXYNotOfFaction, {0, 0, 11, 1}).Real(), other->id);
  host_.ClearCalls();
  EXPECT_EQ(Run(qsl_Script_GetRandomStationCloseToGalacticXYNotOfFaction, {0, 0, 9, 1}).Real(), oNoone);
  bool reported = false;
  for (const std::string& line : host_.ScriptLines()) reported |= line.find("No station found within") != std::string::npos;
  EXPECT_TRUE(reported);
}

// The radius grows by half each pass: a station at twice the radius is found on the third pass;
// a faction with no free station anywhere gives none after twenty.
TEST_F(StationQueriesTest, TheTechnologySearchWidensItsRadius) {
  CInstance* taken = MakeStation(100, 0, 1);
  On(taken->id, iv::ObjectToUnlock) = 12;
  CInstance* free = MakeStation(2000, 0, 1);
  MakeStation(10, 0, 2);
  EXPECT_EQ(Run(qsl_Script_GetStationForTechnologyOfFactionWithin, {1, 1000, 0, 0}).Real(), free->id);
  EXPECT_EQ(Run(qsl_Script_GetStationForTechnologyOfFactionWithin, {3, 1000, 0, 0}).Real(), oNoone);
  // 1.5^19 ≈ 2217: the twentieth pass reaches 2216 but not 2218.
  On(free->id, bv::x) = 2216;
  EXPECT_EQ(Run(qsl_Script_GetStationForTechnologyOfFactionWithin, {1, 1, 0, 0}).Real(), free->id);
  On(free->id, bv::x) = 2218;
  EXPECT_EQ(Run(qsl_Script_GetStationForTechnologyOfFactionWithin, {1, 1, 0, 0}).Real(), oNoone);
}

// A walk from a random start to the first station not adjacent to a technology; with every
// station adjacent it comes back to the start.
TEST_F(StationQueriesTest, NotAdjacentToATechnology) {
  std::vector<CInstance*> all;
  for (int i = 0; i < 5; ++i) all.push_back(MakeStation(i, 0, 1));
  for (CInstance* s : all) On(s->id, iv::AdjacentToTechnology) = 1;
  On(all[1]->id, iv::AdjacentToTechnology) = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Seed(seed);
    EXPECT_EQ(Run(qsl_Script_GetRandomStationNotAdjacentToTechnology).Real(), all[1]->id);
  }
  On(all[1]->id, iv::AdjacentToTechnology) = 1;
  std::set<double> starts;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Seed(seed);
    const double first = Run(qsl_Script_GetRandomStation).Real();
    Seed(seed);
    EXPECT_EQ(Run(qsl_Script_GetRandomStationNotAdjacentToTechnology).Real(), first);
    starts.insert(first);
  }
  EXPECT_EQ(starts.size(), 5u);
  for (CInstance* s : all) Kill(s);
  EXPECT_EQ(Run(qsl_Script_GetRandomStation).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_GetRandomStationNotAdjacentToTechnology).Real(), oNoone);
}

TEST_F(StationQueriesTest, FindingAStationByName) {
  CInstance* a = MakeStation(0, 0, 1);
  CInstance* b = MakeStation(10, 0, 1);
  CInstance* c = MakeStation(20, 0, 1);
  On(a->id, iv::Name) = "Vance Hub";
  On(b->id, iv::Name) = "Vance Hub";
  On(c->id, iv::Name) = "42";
  // The runner visits the newest instance first: the one visited last is the first made.
  EXPECT_EQ(Run(qsl_Script_FindStationByName, {"Vance Hub"}).Real(), a->id);
  (void)b;
  EXPECT_EQ(Run(qsl_Script_FindStationByName, {42}).Real(), c->id);
  EXPECT_EQ(Run(qsl_Script_FindStationByName, {"vance hub"}).Real(), oNoone);
  // A parked station is woken, put back at its galactic place and taken off the parked list.
  On(c->id, iv::Name) = "Far Port";
  On(c->id, iv::GalacticX) = 7000;
  // Parked as the sector activation parks it: on the controller's list, flagged, and asleep.
  On(galaxy_->id, iv::DeactivatedObjects)[0] = c->id;
  On(galaxy_->id, iv::DeactivatedObjectCount) = 1;
  On(c->id, iv::DeactivatedIndex) = 0;
  On(c->id, iv::Deactivated) = 1;
  c->deactivated = 1;
  EXPECT_EQ(Run(qsl_Script_FindStationByName, {"Far Port"}).Real(), c->id);
  EXPECT_EQ(On(c->id, iv::Deactivated).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjectCount).Real(), 0);
  EXPECT_EQ(c->x, 7000 + galaxy_->x);
}

// Aboard a station's building, aboard an enemy ship, and with no player at all.
TEST_F(StationQueriesTest, WhereThePlayerIs) {
  CInstance* station = MakeStation(0, 0, 4);
  // Made as a ship is, since the station takes its building with it when it goes.
  CInstance* building = Spawn(oShip);
  On(building->id, iv::Station) = 1;
  On(building->id, iv::MyStation) = station->id;
  On(station->id, iv::MyBuilding) = building->id;
  CInstance* enemyShip = Make(oShip);
  On(enemyShip->id, iv::Station) = 0;
  CInstance* player = Make(oPlayer);
  Global(gv::Player) = player->id;
  const struct {
    bool exists;
    int32_t parent;
    double any, aboard, which;
  } cases[] = {
      {true, building->id, 1, 1, double(station->id)},
      {true, enemyShip->id, 0, 0, oNoone},
      {true, player->id, 0, 0, oNoone},
      {false, building->id, 0, 0, double(station->id)},  // which station looks at the oPlayer instances
  };
  for (const auto& c : cases) {
    // With no character played the global names none; the oPlayer instance stays.
    Global(gv::Player) = c.exists ? Value(player->id) : Value(oNoone);
    On(player->id, iv::Parent) = c.parent;
    EXPECT_EQ(Run(qsl_Script_PlayerIsAboardAnyStation).Real(), c.any) << c.parent;
    EXPECT_EQ(Run(qsl_Script_PlayerIsAboardStation, {station->id}).Real(), c.aboard) << c.parent;
    EXPECT_EQ(Run(qsl_Script_StationWithPlayerOnboard).Real(), c.which) << c.parent;
  }
}

// Asked from a point off both axes, each query measures from that point: its x, then its y.
TEST_F(StationQueriesTest, TheNearestIsMeasuredFromThePointAskedAbout) {
  CInstance* at = MakeStation(400, -300, 1);
  MakeStation(-300, 400, 1);
  MakeStation(-300, -300, 1);
  MakeStation(400, 2, 1);
  EXPECT_EQ(Nearest({400, -300, 1}), at->id);
  EXPECT_EQ(NearestNot({400, -300, 2}), at->id);
  EXPECT_EQ(NearestNot({400, -300, 2, 3}), at->id);
}

}  // namespace
