// Trade routes: the route table and the stations' connection lists kept together, removal by
// moving the last entry, view boxes, the joining and crossing passes, and the home station.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "galaxy_fixture.h"

using namespace game;

namespace {

// The galaxy controller keeps its routes in parallel arrays, where one index across RouteSources,
// RouteDestinations, the angles, the scales and the view box limits describes one route. Stations
// keep their own connection lists beside that. The helpers here create routes and read both sides,
// so a test can check that the two records still agree after a change.
class GalaxyRoutesTest : public GalaxyTest {
 protected:
  // Leaves out the optional third argument, so the stations are turned to face the route. The
  // order of a and b matters when their factions differ, because the first one named passes its
  // faction to the other.
  void Join(CInstance* a, CInstance* b) { Run(qsl_Script_CreateTradeRouteBetween, {a->id, b->id}); }
  double Routes() { return On(galaxy_->id, iv::RouteCount).Real(); }
  // The index is a route's place in the controller's table. ConnectionAngles also exists on a
  // station, where the index is a place in that station's own connection list instead.
  double RouteField(InstanceSlot v, int i) { return On(galaxy_->id, v)[i].Real(); }
  bool Connected(CInstance* a, CInstance* b) {
    return Run(qsl_Script_StationsAreConnected, {a->id, b->id}).Real() > 0.5;
  }
};

TEST_F(GalaxyRoutesTest, ARouteIsStoredOnTheControllerAndBothStations) {
  CInstance* a = MakeStation(1000, 1000, 2);
  CInstance* b = MakeStation(1256, 1000, 2);
  // The higher id is passed first on purpose: the source and destination below then show that the
  // table orders the ends by id, not by argument.
  Join(b, a);
  ASSERT_EQ(Routes(), 1);
  EXPECT_EQ(RouteField(iv::RouteSources, 0), a->id);  // the lower id is the source
  EXPECT_EQ(RouteField(iv::RouteDestinations, 0), b->id);
  // The stations are 256 apart and the scale is length over 128, so 256 / 128 = 2.
  EXPECT_EQ(RouteField(iv::ConnectionScales, 0), 2);
  EXPECT_EQ(RouteField(iv::ConnectionAngles, 0), 0);
  // The view box reaches 256 past the stations on both axes: 1000 - 256 = 744 and 1256 + 256 =
  // 1512 across, 744 and 1256 down. A level route would otherwise have a box of no height.
  EXPECT_EQ(RouteField(iv::TradeRouteMinX, 0), 744);
  EXPECT_EQ(RouteField(iv::TradeRouteMaxX, 0), 1512);
  EXPECT_EQ(RouteField(iv::TradeRouteMinY, 0), 744);
  EXPECT_EQ(RouteField(iv::TradeRouteMaxY, 0), 1256);
  EXPECT_EQ(ConnectionsOf(a->id), std::vector<int32_t>{b->id});
  EXPECT_EQ(ConnectionsOf(b->id), std::vector<int32_t>{a->id});
  // The two ends store opposite directions: b lies to the right of a (0), and a lies to the left
  // of b (180).
  EXPECT_EQ(On(a->id, iv::ConnectionAngles)[0].Real(), 0);
  EXPECT_EQ(On(b->id, iv::ConnectionAngles)[0].Real(), 180);
  EXPECT_EQ(On(a->id, iv::MyImageAngle).Real(), 0);
  EXPECT_EQ(On(b->id, iv::MyImageAngle).Real(), 180);
  EXPECT_TRUE(Connected(a, b));
  EXPECT_TRUE(Connected(b, a));
}

TEST_F(GalaxyRoutesTest, WithoutTurningTheStationsKeepTheirAnglesButTheRouteIsTheSame) {
  CInstance* a = MakeStation(0, 0, 1);
  CInstance* b = MakeStation(0, -500, 1);
  On(a->id, iv::MyImageAngle) = 33;
  On(b->id, iv::MyImageAngle) = 44;
  // The 0 switches off the turning of the stations only. The connection angles are still recorded,
  // and since y grows downwards, b at y = -500 lies at 90 degrees from a, and a at 270 from b.
  Run(qsl_Script_CreateTradeRouteBetween, {a->id, b->id, 0});
  EXPECT_EQ(On(a->id, iv::MyImageAngle).Real(), 33);
  EXPECT_EQ(On(b->id, iv::MyImageAngle).Real(), 44);
  EXPECT_EQ(On(a->id, iv::ConnectionAngles)[0].Real(), 90);
  EXPECT_EQ(On(b->id, iv::ConnectionAngles)[0].Real(), 270);
}

// A route puts both stations in the faction of the first station named, whichever has the lower
// id; the first one's own faction is not touched.
TEST_F(GalaxyRoutesTest, JoiningStationsOfTwoFactionsBringsTheSecondIntoTheFirstsFaction) {
  struct Case {
    bool higherFirst;
    // The faction expected on both stations afterwards: b's 3 when b is named first, a's 1 when a
    // is.
    double faction;
  } cases[] = {{true, 3}, {false, 1}};
  for (const Case& c : cases) {
    CInstance* a = MakeStation(0, 0, 1);
    CInstance* b = MakeStation(100, 0, 3);
    if (c.higherFirst) Join(b, a);
    else Join(a, b);
    EXPECT_EQ(On(a->id, iv::FactionIndex).Real(), c.faction) << c.higherFirst;
    EXPECT_EQ(On(b->id, iv::FactionIndex).Real(), c.faction) << c.higherFirst;
    EXPECT_EQ(On(a->id, iv::OriginalFactionIndex).Real(), 1) << "the faction at generation stays";
  }
}

TEST_F(GalaxyRoutesTest, DestroyingARouteInEitherOrderMovesTheLastRouteIntoItsPlace) {
  // The second round runs with the first round's two surviving routes still in the table, so
  // `before` is 0 and then 2, and the removed route is not at index 0 both times.
  for (bool reversed : {false, true}) {
    CInstance* s[4];
    for (int i = 0; i < 4; ++i) s[i] = MakeStation(i * 1000.0, i * 10.0, 0);
    const double before = Routes();
    Join(s[0], s[1]);
    Join(s[1], s[2]);
    Join(s[2], s[3]);
    // The three joins fill the slots before, before + 1 and before + 2. The last one's limit is
    // read now because that slot is given up by the removal.
    const double lastMaxX = RouteField(iv::TradeRouteMaxX, static_cast<int>(before) + 2);
    if (reversed) Run(qsl_Script_DestroyTradeRouteBetween, {s[1]->id, s[0]->id});
    else Run(qsl_Script_DestroyTradeRouteBetween, {s[0]->id, s[1]->id});
    EXPECT_EQ(Routes(), before + 2);
    // The s[2]-s[3] route has moved into the freed slot, giving the order s[2]-s[3], s[1]-s[2].
    // Code that holds a route index across a removal may therefore find another route there.
    EXPECT_EQ(RouteField(iv::RouteSources, static_cast<int>(before)), s[2]->id);
    EXPECT_EQ(RouteField(iv::TradeRouteMaxX, static_cast<int>(before)), lastMaxX);
    EXPECT_TRUE(ConnectionsOf(s[0]->id).empty());
    // The station's own list loses just the entry for s[0], which was added first; the link to
    // s[2] stays.
    EXPECT_EQ(ConnectionsOf(s[1]->id), std::vector<int32_t>{s[2]->id});
    EXPECT_FALSE(Connected(s[0], s[1]));
  }
}

TEST_F(GalaxyRoutesTest, OneCallRemovesOneOfTwoRoutesBetweenTheSamePair) {
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* b = MakeStation(10, 0, 0);
  Join(a, b);
  // Joining a pair that is already connected is not refused: it adds a second route and a second
  // entry at both stations.
  Join(a, b);
  Run(qsl_Script_DestroyTradeRouteBetween, {a->id, b->id});
  EXPECT_EQ(Routes(), 1);
  EXPECT_EQ(ConnectionsOf(a->id).size(), 1u);
  EXPECT_EQ(ConnectionsOf(b->id).size(), 1u);
  // No route left between them afterwards: nothing more changes.
  Run(qsl_Script_DestroyTradeRouteBetween, {a->id, b->id});
  // The call before this one takes the last route, so this one finds nothing. The counts must stay
  // at 0 and not drop below it.
  Run(qsl_Script_DestroyTradeRouteBetween, {a->id, b->id});
  EXPECT_EQ(Routes(), 0);
  EXPECT_EQ(On(a->id, iv::ConnectionCount).Real(), 0);
  EXPECT_FALSE(Connected(a, b));
}

TEST_F(GalaxyRoutesTest, TheJoiningPassLinksOneFactionWithinRangeOnly) {
  const double range = On(galaxy_->id, iv::StationConnectRange).Real();
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* atRange = MakeStation(range, 0, 0);      // exactly at range: not joined
  CInstance* inRange = MakeStation(0, range - 1, 0);  // just inside: joined
  CInstance* otherFaction = MakeStation(-1000, 0, 1); // near, but of another faction
  OnGalaxy(qsl_Script_CreateAllTradeRoutes);
  // The whole list is compared, so this also shows that a gained no link to the station at exact
  // range or to the one in faction 1.
  EXPECT_EQ(ConnectionsOf(a->id), std::vector<int32_t>{inRange->id});
  EXPECT_TRUE(ConnectionsOf(atRange->id).empty());
  EXPECT_TRUE(ConnectionsOf(otherFaction->id).empty());
  // With any faction allowed the other faction's station is joined too, and the route brings one
  // of the two into the other's faction.
  OnGalaxy(qsl_Script_CreateAllTradeRoutes, {0, 1});
  EXPECT_TRUE(Connected(a, otherFaction));
  EXPECT_EQ(On(otherFaction->id, iv::FactionIndex).Real(), On(a->id, iv::FactionIndex).Real());
}

TEST_F(GalaxyRoutesTest, AStationWithElevenRoutesGetsNoMore) {
  CInstance* hub = MakeStation(0, 0, 0);
  std::vector<CInstance*> spokes;
  // The step of 0.5236 radians is about 30 degrees, which spreads twelve spokes evenly round the
  // hub. Neighbours are about 155,000 apart, so spokes 10 and 11 are near enough to be joined to
  // each other too.
  for (int i = 0; i < 12; ++i) spokes.push_back(MakeStation(300000 * std::cos(i * 0.5236), 300000 * std::sin(i * 0.5236), 0));
  for (int i = 0; i < 10; ++i) Join(hub, spokes[i]);
  // Only the hub and two spokes take part: the other spokes are parked far away.
  for (int i = 0; i < 10; ++i) spokes[i]->x += 1e8f;
  OnGalaxy(qsl_Script_CreateAllTradeRoutes);
  EXPECT_EQ(On(hub->id, iv::ConnectionCount).Real(), 11);  // joined once while at 10
  // One spoke gets the hub's last place, which is one entry, and the route between the two spokes
  // adds an entry at both: 1 + 2 = 3.
  EXPECT_EQ(ConnectionsOf(spokes[10]->id).size() + ConnectionsOf(spokes[11]->id).size(), 3u);
}

TEST_F(GalaxyRoutesTest, OfTwoCrossingRoutesTheLongerGoes) {
  // A long route and a short one crossing at right angles near their middles.
  CInstance* a = MakeStation(0, 0, 0), *b = MakeStation(1000, 0, 0);
  CInstance* c = MakeStation(500, -300, 0), *d = MakeStation(500, 300, 0);
  On(galaxy_->id, iv::StationConnectRange) = 0;  // no joining: only the crossing pass acts
  Join(a, b);
  Join(c, d);
  OnGalaxy(qsl_Script_CreateAllTradeRoutes);
  EXPECT_EQ(Routes(), 1);
  EXPECT_TRUE(Connected(c, d));
  EXPECT_FALSE(Connected(a, b));
}

TEST_F(GalaxyRoutesTest, OfTwoCrossingRoutesOfEqualLengthTheInnerLoopsGoes) {
  // The two routes are the diagonals of a square, both about 1414 long, and cross at (500, 500).
  // With no difference in length, only their order in the table decides, so the order of the joins
  // below matters.
  CInstance* a = MakeStation(0, 0, 0), *b = MakeStation(1000, 1000, 0);
  CInstance* c = MakeStation(0, 1000, 0), *d = MakeStation(1000, 0, 0);
  On(galaxy_->id, iv::StationConnectRange) = 0;
  Join(a, b);
  Join(c, d);
  OnGalaxy(qsl_Script_CreateAllTradeRoutes);
  // w = 0 (a-b) against v = 1 (c-d): equal, so route v goes.
  EXPECT_EQ(Routes(), 1);
  EXPECT_TRUE(Connected(a, b));
}

TEST_F(GalaxyRoutesTest, AFriendlyStationAloneIsJoinedToTheNearestFriendlyOne) {
  CInstance* lonely = MakeStation(0, 0, 4);
  // Nearest among the friendly stations only: 5e7 away against 9e7, although the faction 2 station
  // is just 100 away.
  CInstance* near = MakeStation(5e7, 0, 4);
  MakeStation(9e7, 0, 4);
  MakeStation(100, 0, 2);  // enemy stations take no part
  // The first argument asks for the extra step that links up a friendly station left alone. The
  // second, used in the joining test above, is the one that lets factions mix.
  OnGalaxy(qsl_Script_CreateAllTradeRoutes, {1});
  EXPECT_TRUE(Connected(lonely, near));
}

TEST_F(GalaxyRoutesTest, TheOnlyFriendlyStationStaysAlone) {
  CInstance* lonely = MakeStation(0, 0, 4);
  MakeStation(100, 0, 2);
  OnGalaxy(qsl_Script_CreateAllTradeRoutes, {1});
  EXPECT_EQ(On(lonely->id, iv::ConnectionCount).Real(), 0);
}

TEST_F(GalaxyRoutesTest, TheHomeStationIsThePlayersAndHasNoRoutes) {
  CInstance* home = MakeStation(0, 0, 2);
  CInstance* other = MakeStation(100, 0, 2);
  // The route is made first so that configuring the home station has something to remove, both
  // from the table and from the station's list.
  Join(home, other);
  // The configuring script takes no arguments and finds its station through this global, so it
  // must be set beforehand.
  Global(gv::HomeStation) = home->id;
  Run(qsl_Script_ConfigureHomeStation);
  EXPECT_EQ(On(home->id, iv::ConnectionCount).Real(), 0);
  EXPECT_EQ(Routes(), 0);
  EXPECT_EQ(On(home->id, iv::FactionIndex).Real(), 4);
  EXPECT_EQ(On(home->id, iv::Name).Text(), "Home");
  EXPECT_EQ(On(home->id, iv::OriginalFactionIndex).Real(), 1);  // the Foundry's index
}

TEST_F(GalaxyRoutesTest, RemovingTheOnlyConnectionEmptiesTheList) {
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* b = MakeStation(10, 0, 0);
  CInstance* c = MakeStation(20, 0, 0);
  Join(a, b);
  Join(a, c);
  // The script runs as station a and edits a's own list. With b and c listed, b's entry goes and
  // c's remains.
  Run(qsl_Script_RemoveMyConnectionTo, {b->id}, a);
  EXPECT_EQ(ConnectionsOf(a->id), std::vector<int32_t>{c->id});
  Run(qsl_Script_RemoveMyConnectionTo, {b->id}, a);  // no entry: nothing changes
  EXPECT_EQ(ConnectionsOf(a->id), std::vector<int32_t>{c->id});
}

TEST_F(GalaxyRoutesTest, RouteInstancesKnowTheirEnds) {
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* b = MakeStation(100000, 0, 0);
  CInstance* route = Make(oEverything);
  // The arguments after the route are faction, angle, length, blend colour, source and
  // destination. The drawn width follows the length given, 256000 / 128 = 2000, and not the 100000
  // between the stations.
  Run(qsl_Script_InitialiseTradeRoute, {route->id, 2, 0, 256000, 255, a->id, b->id});
  EXPECT_EQ(route->image_xscale, 2000);
  EXPECT_EQ(route->image_yscale, 1500);
  EXPECT_EQ(On(route->id, iv::Mission).Real(), oNoone);
  EXPECT_EQ(On(route->id, iv::MissionType).Text(), "");
  EXPECT_EQ(Run(qsl_Script_OtherEndOfTradeRouteFrom, {route->id, b->id}).Real(), a->id);
  EXPECT_EQ(Run(qsl_Script_OtherEndOfTradeRouteFrom, {route->id, a->id}).Real(), b->id);
  // An id that is neither end is not rejected: anything but the source's id gets the source back.
  // A caller that needs to know whether a station is on the route has to check that itself.
  EXPECT_EQ(Run(qsl_Script_OtherEndOfTradeRouteFrom, {route->id, 12345}).Real(), a->id);
  Run(qsl_Script_SetRouteInsetPositions, {}, route);
  // The insets sit 40000 in from the ends: 0 + 40000 and 100000 - 40000. The next test passes
  // another length and gets the same 40000.
  EXPECT_EQ(On(route->id, iv::InsetSourceX).Real(), 40000);
  EXPECT_EQ(On(route->id, iv::InsetDestinationX).Real(), 60000);
}

// Each value InitialiseTradeRoute is handed ends up on the route, and each field it gives a route
// is given whatever the instance held: the angle turns the drawn route and places its insets, and
// the drawn fields start from other values here so that a write of what a fresh instance already
// holds (an angle of 0, a flag's false) is seen too.
TEST_F(GalaxyRoutesTest, ARouteTakesEveryValueItIsGivenWhateverItHeld) {
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* b = MakeStation(0, -100000, 0);
  // Angle 90 matches where b really lies, straight above a; angle 0 does not, which shows that the
  // insets follow the stored angle and not the line between the stations.
  for (double angle : {90.0, 0.0}) {
    SCOPED_TRACE(angle);
    CInstance* route = Make(oEverything);
    route->image_angle = 33;
    On(route->id, bv::depth) = -3;
    On(route->id, bv::image_blend) = 77;
    for (InstanceSlot flag : {iv::Highlighted, iv::ShowMission}) On(route->id, flag) = true;
    On(route->id, iv::Mission) = a->id;
    On(route->id, iv::MissionType) = "Rescue";
    Run(qsl_Script_InitialiseTradeRoute, {route->id, 2, angle, 100000, 255, a->id, b->id});
    EXPECT_EQ(route->image_angle, angle);
    EXPECT_EQ(On(route->id, iv::MyImageAngle).Real(), angle);
    EXPECT_EQ(On(route->id, iv::FactionIndex).Real(), 2);
    EXPECT_EQ(On(route->id, iv::Length).Real(), 100000);
    EXPECT_EQ(On(route->id, bv::image_blend).Real(), 255);
    // Compared with the global instead of a fixed number, so the test holds whatever depth the
    // game sets for routes.
    EXPECT_EQ(On(route->id, bv::depth).Real(), Global(gv::TradeRouteDepth).Real());
    EXPECT_EQ(On(route->id, iv::PixelsThick).Real(), 4);
    EXPECT_EQ(On(route->id, iv::Highlighted).Real(), 0);
    EXPECT_EQ(On(route->id, iv::ShowMission).Real(), 0);
    EXPECT_EQ(On(route->id, iv::Mission).Real(), oNoone);
    EXPECT_EQ(On(route->id, iv::MissionType).Text(), "");
    Run(qsl_Script_SetRouteInsetPositions, {}, route);
    // At 90 the insets move along y, to -40000 and -100000 + 40000 = -60000. At 0 they move along
    // x only, so their y stays at the stations' own 0 and -100000.
    const double sine = angle == 90 ? 1 : 0;
    EXPECT_NEAR(On(route->id, iv::InsetSourceY).Real(), -40000 * sine, 1e-6);
    EXPECT_NEAR(On(route->id, iv::InsetDestinationY).Real(), -100000 + 40000 * sine, 1e-6);
  }
}

TEST_F(GalaxyRoutesTest, DestroyingARouteInstanceRemovesItAndItsParkedEntryAndLeavesItsStations) {
  // The set has to be in place before the SetAdd calls below, which reach it through its global.
  RemakeStartSet(gv::DeactivatedInstances);
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* b = MakeStation(100000, 0, 0);
  CInstance* route = Make(oEverything);
  // Shares both ends with the first route, so a removal that matched by stations and not by
  // instance would take this one as well and fail the checks below.
  CInstance* other = Make(oEverything);
  On(route->id, iv::Source) = a->id;
  On(route->id, iv::Destination) = b->id;
  On(other->id, iv::Source) = a->id;
  On(other->id, iv::Destination) = b->id;
  Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), route->id});
  Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), other->id});
  const size_t stations = Live(oStation).size();
  Run(qsl_Script_DestroyTradeRoute, {route->id});
  const std::vector<CInstance*> live = Live(oEverything);
  EXPECT_EQ(std::count(live.begin(), live.end(), route), 0);
  EXPECT_EQ(std::count(live.begin(), live.end(), other), 1);
  EXPECT_EQ(Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), route->id}).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_SetContains, {Global(gv::DeactivatedInstances), other->id}).Real(), 1);
  EXPECT_EQ(Live(oStation).size(), stations);
}

}  // namespace
