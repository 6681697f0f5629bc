// The stations' side of trade routes: removing every route of a station (which captures nobody),
// drawing one route line, and a disrupted route whose stations, left with none, turn to the
// player and draw capture ships only from enemy stations nearer than twice the linking range.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "support/temp_folder.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"

using namespace game;

namespace {

class StationRoutesTest : public GalaxyTest {
 protected:
  StationRoutesTest() {
    host_.Errors().Clear();  // the factions' set-up in the fixture reports what the test host lacks
    On(galaxy_->id, iv::StationConnectRange) = 50000;  // as generation sets it
  }
  void Link(CInstance* a, CInstance* b) { OnGalaxy(qsl_Script_CreateTradeRouteBetween, {a->id, b->id}); }
  double Routes() { return On(galaxy_->id, iv::RouteCount).Real(); }
};

// Three routes, three destructions; the neighbours keep their factions, even one left with none.
TEST_F(StationRoutesTest, RemovingThreeRoutesDestroysThreeAndCapturesNobody) {
  CInstance* hub = MakeStation(0, 0, 1);
  CInstance* lone = MakeStation(1000, 0, 1);
  CInstance* b = MakeStation(0, 1000, 1);
  CInstance* c = MakeStation(-1000, 0, 1);
  CInstance* far = MakeStation(0, -5000, 2);
  Link(hub, lone);
  Link(hub, b);
  Link(hub, c);
  Link(b, c);
  Link(c, far);
  ASSERT_EQ(Routes(), 5);
  const size_t shipsBefore = Live(oShip).size();
  const std::string galaxyFile = host_.SaveArea() + "/Galaxy.txt";
  ASSERT_FALSE(std::filesystem::exists(galaxyFile));
  Run(qsl_Script_RemoveAllTradeRoutesToStation, {hub->id});
  EXPECT_EQ(Routes(), 2);
  EXPECT_TRUE(ConnectionsOf(hub->id).empty());
  EXPECT_TRUE(ConnectionsOf(lone->id).empty());
  EXPECT_EQ(ConnectionsOf(b->id), std::vector<int32_t>{c->id});
  EXPECT_EQ(ConnectionsOf(c->id).size(), 2u);
  for (CInstance* s : {hub, lone, b, c}) EXPECT_EQ(On(s->id, iv::FactionIndex).Real(), 1);
  EXPECT_EQ(Live(oShip).size(), shipsBefore);
  EXPECT_FALSE(std::filesystem::exists(galaxyFile));  // nobody captured: the galaxy is not saved
  // A station without routes: nothing happens.
  Run(qsl_Script_RemoveAllTradeRoutesToStation, {hub->id});
  EXPECT_EQ(Routes(), 2);
}

// A station asleep without being on the parked list cannot drop its routes: that is reported once
// and the loop ends instead of spinning.
TEST_F(StationRoutesTest, AStationThatCannotDropItsRoutesEndsTheRemoval) {
  CInstance* s = MakeStation(0, 0, 1);
  CInstance* t = MakeStation(10, 0, 1);
  Link(s, t);
  s->deactivated = 1;
  Run(qsl_Script_RemoveAllTradeRoutesToStation, {s->id});
  bool reported = false;
  for (const std::string& line : host_.ScriptLines()) reported |= line.find("Removing the trade routes of") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(On(s->id, iv::ConnectionCount).Real(), 1);
}

// From the station's position with the route's scale and angle; white without a faction, the
// faction's HUD colour with one (an index past the last faction is the last faction), and a
// passed colour over either.
TEST_F(StationRoutesTest, DrawingARoute) {
  Global(gv::TradeRouteYScale) = 1500;
  CInstance* s = MakeStation(30, 40, 1);
  const double last = On(Global(gv::Factions)[Value(Global(gv::FactionCount) - 1)], iv::HUDColour).Real();
  const double foundry = On(Global(gv::Factions)[1], iv::HUDColour).Real();
  ASSERT_NE(last, foundry);
  const double count = Global(gv::FactionCount).Real();
  const struct {
    Value faction;
    bool passColour;
    double colour;
  } cases[] = {{-1, false, c_white}, {1, false, foundry}, {count, false, last}, {count + 3, false, last},
               {1, true, 1234},      {-1, true, 1234},     {"x", false, c_white}};
  for (const auto& c : cases) {
    DrawCalls().clear();
    On(s->id, iv::FactionIndex) = c.faction;
    host_.Errors().Clear();
    if (c.passColour) Run(qsl_Script_DrawTradeRouteFrom, {s->id, 12, 33, 0.4, 1234});
    else Run(qsl_Script_DrawTradeRouteFrom, {s->id, 12, 33, 0.4});
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
    std::vector<GalaxyDrawCall> drawn = DrawCalls("draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 1u) << c.faction.Text();
    EXPECT_EQ(drawn[0].args, (std::vector<double>{double(sTradeRoute), 0, 30, 40, 12, 1500, 33, c.colour, 0.4}))
        << c.faction.Text();
  }
}

// The only route of two otherwise unlinked stations goes: both turn to the player, and the galaxy
// is saved once, after both. No enemy station lies near enough to send a ship.
TEST_F(StationRoutesTest, ADisruptedRouteLeavesBothStationsToThePlayer) {
  const double r = On(galaxy_->id, iv::StationConnectRange).Real();
  CInstance* a = MakeStation(0, 0, 1);
  CInstance* b = MakeStation(3 * r, 0, 1);
  CInstance* keeps = MakeStation(0, 5 * r, 2);
  CInstance* keepsToo = MakeStation(0, 6 * r, 2);
  Link(a, b);
  Link(keeps, keepsToo);
  MakeStation(0, -2 * r, 3);  // exactly twice the range from a: no ship
  On(galaxy_->id, iv::GalaxyFilename) = "Galaxy.txt";
  On(galaxy_->id, iv::Over) = 0;
  // What the file keeps of the galaxy itself (its colours, its vapour cloud) as the galaxy's
  // creation leaves it.
  On(galaxy_->id, iv::ColourA) = Run(qsl_Script_RandomGalaxyColour);
  On(galaxy_->id, iv::ColourB) = Run(qsl_Script_RandomGalaxyColour);
  On(galaxy_->id, iv::BackgroundVapourCloud) = sNull;
  const std::string file = host_.SaveArea() + "/Galaxy.txt";
  const std::string player = "FactionIndex = " + Value(Global(gv::PlayerFactionIndex)).Text() + "\r\n";
  auto playerStations = [&] {
    const std::string text = ReadTestFile(file);
    int n = 0;
    for (size_t at = text.find(player); at != std::string::npos; at = text.find(player, at + 1)) ++n;
    return n;
  };
  Run(qsl_Script_DisruptTradeRoute, {a->id, b->id});
  EXPECT_EQ(Routes(), 1);
  EXPECT_EQ(On(a->id, iv::FactionIndex).Real(), Global(gv::PlayerFactionIndex).Real());
  EXPECT_EQ(On(b->id, iv::FactionIndex).Real(), Global(gv::PlayerFactionIndex).Real());
  EXPECT_EQ(On(keeps->id, iv::FactionIndex).Real(), 2);
  EXPECT_TRUE(Live(oShip).empty());
  EXPECT_EQ(playerStations(), 2);  // saved after both turned
  // A route whose stations both keep others: only the route goes, and the galaxy is saved.
  CInstance* third = MakeStation(0, 7 * r, 2);
  Link(keepsToo, third);
  Link(keeps, third);
  std::filesystem::remove(file);
  Run(qsl_Script_DisruptTradeRoute, {keeps->id, keepsToo->id});
  EXPECT_EQ(On(keeps->id, iv::FactionIndex).Real(), 2);
  EXPECT_EQ(On(keepsToo->id, iv::FactionIndex).Real(), 2);
  EXPECT_EQ(Routes(), 2);
  EXPECT_EQ(playerStations(), 2);
}

}  // namespace
