// Liberation ships flying from a friendly station and bursting at the one liberated, the
// end-game's ships coming in from afar, and the flash of a stronghold taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sound_record.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/ships/ships_fixture.h"
#include "object/instance_id_map.h"
#include "value/random.h"

using namespace game;

namespace liberation_ships_local {

// A ship in flight draws itself, with its object's sprite, which the host's sprite table does not
// hold: the stand-in draws nothing, and the flashes are read from the device's calls.
// Each call is counted.
int g_DrawSelfCalls = 0;
void DrawSelfUnseen(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  g_DrawSelfCalls += 1;
  ScriptValue_SetReal(r, 0);
}

class LiberationShipsTest : public ShipsTest {
 protected:
  LiberationShipsTest() : savedDrawSelf_(BuiltinTable_Entry(BuiltinTable_Find("draw_self"))->body) {
    BuiltinTable_ReplaceBody("draw_self", DrawSelfUnseen);
    sounds_.Clear();
    // The word lists the start sets, which a station's creation names it from.
    SetStartWordLists();
    // The galaxy controller as its creation leaves it (no stations, no routes, not over, its
    // colours), with the file a generation names: a liberation saves the galaxy and redraws its map.
    CreateGalaxyController(galaxy_);
    // No routes are made between the test's stations.
    On(oGalaxy, iv::StationConnectRange) = 0;
    Global(gv::Player) = oNoone;
    On(oCamera, iv::CurrentZoom) = 1;
    On(time_->id, iv::RealSeconds) = 10;
    On(time_->id, iv::SoundLastPlayed) = 0;
  }
  ~LiberationShipsTest() override { BuiltinTable_ReplaceBody("draw_self", savedDrawSelf_); }
  BuiltinFunction savedDrawSelf_;
  SoundRecorder sounds_;
  CInstance* Station(double x, double y) {
    CInstance* station = Create(oStation, x, y);
    On(station->id, iv::ConnectionCount) = 0;
    On(station->id, iv::FactionIndex) = 1;
    On(station->id, iv::Name) = "Haven";
    On(station->id, iv::Noun) = "Haven";
    On(station->id, iv::Stronghold) = 0;
    const Value n = On(oGalaxy, iv::StationCount);
    On(oGalaxy, iv::Stations)[n] = station->id;
    On(oGalaxy, iv::StationCount) = n + 1;
    // Placed, as a generation places its stations: in the galaxy's frame.
    Run(qsl_Script_FixGalaxyCoordinates);
    return station;
  }
  // The stations liberated so far, in order, each told by the message its liberation raises.
  static std::vector<double> Liberated() {
    std::vector<double> liberated;
    for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
      CInstance* in = InstanceTable_Lookup(id);
      misses = in ? 0 : misses + 1;
      if (in && !in->marked && in->object_index == oLiberationMessage) liberated.push_back(On(in->id, iv::Station).Real());
    }
    return liberated;
  }
  CInstance* Sent(CInstance* from, CInstance* to, bool liberator = false) {
    CInstance* ship = Create(oLiberationShip, 0, 0);
    On(ship->id, iv::SourceStation) = from->id;
    On(ship->id, iv::DestinationStation) = to->id;
    if (liberator) {
      On(ship->id, iv::Liberator) = 1;
      On(ship->id, iv::Speed) = On(ship->id, iv::MinSpeed);
    }
    return ship;
  }
  void Step(CInstance* in) {
    if (Alive(in)) RunEvent(in, 3, 0);
  }
  double Var(CInstance* in, InstanceSlot slot) const { return On(in->id, slot).Real(); }
  // The scale and opacity of the flash the instance draws now, or {0, 0} when it draws none.
  std::pair<double, double> Flash(CInstance* in) {
    DeviceCalls().clear();
    RunEvent(in, 8, 0);
    for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
      if (std::stod(c.args[0]) == sDust2) return {std::stod(c.args[4]), std::stod(c.args[8])};
    return {0, 0};
  }
};

TEST_F(LiberationShipsTest, AShipIsMadeReadyToFlyAtAFractionOfItsRouteEachSecond) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Random_SetSeed(seed);
    CInstance* ship = Create(oLiberationShip, 0, 0);
    EXPECT_TRUE(Var(ship, iv::Speed) >= 1.0 / 3 && Var(ship, iv::Speed) <= 0.4);
    EXPECT_EQ(Var(ship, iv::SecondsSpentExploding), -1);
    EXPECT_EQ(Var(ship, iv::ExplosionTime), 1);
    EXPECT_EQ(Var(ship, iv::SourceStation), oNoone);
    EXPECT_EQ(Var(ship, iv::NormalScale), 0.3);
    CInstance* scripted = Create(oScriptedLiberationShip, 0, 0);
    EXPECT_TRUE(Var(scripted, iv::ApparentScale) >= 0.1 && Var(scripted, iv::ApparentScale) <= 0.3);
    EXPECT_TRUE(Real(scripted, bv::image_alpha) >= 0.65 && Real(scripted, bv::image_alpha) <= 1);
    EXPECT_TRUE(Var(scripted, iv::DeathRadius) >= 9000 && Var(scripted, iv::DeathRadius) <= 10000);
    EXPECT_EQ(Var(scripted, iv::Speed), 1000000);
    Doom(ship);
    Doom(scripted);
  }
}

// Of a group sent together only the last made liberates, and it, the slowest, bursts last.
TEST_F(LiberationShipsTest, OnlyTheLiberatorLiberatesAndNoneOfItsGroupBurstsAfterIt) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Random_SetSeed(seed);
    CInstance* home = Station(0, 0);
    CInstance* target = Station(100000, 50000);
    std::vector<CInstance*> group = {Sent(home, target), Sent(home, target), Sent(home, target, true)};
    std::vector<int> burst(group.size(), -1);
    const size_t before = Liberated().size();
    auto liberatedNow = [&] {
      const std::vector<double> all = Liberated();
      return std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    };
    for (int step = 0; step < 300; ++step) {
      for (size_t i = 0; i < group.size(); ++i) {
        Step(group[i]);
        if (burst[i] < 0 && Alive(group[i]) && Var(group[i], iv::SecondsSpentExploding) >= 0) burst[i] = step;
      }
      if (step == burst[2]) {
        EXPECT_EQ(liberatedNow(), std::vector<double>{static_cast<double>(target->id)});
      }
    }
    EXPECT_EQ(liberatedNow(), std::vector<double>{static_cast<double>(target->id)});
    EXPECT_EQ(On(target->id, iv::FactionIndex).Real(), Global(gv::PlayerFactionIndex).Real());
    EXPECT_GE(burst[2], burst[0]);
    EXPECT_GE(burst[2], burst[1]);
    EXPECT_NEAR(burst[2], 0.95 * 3 * 60, 1.5);  // 2.85 game seconds
    for (CInstance* s : group) EXPECT_FALSE(Alive(s));
  }
}

TEST_F(LiberationShipsTest, AShipFliesTheLineBetweenWhereTheStationsAreNow) {
  CInstance* home = Station(0, 0);
  CInstance* target = Station(120000, 0);
  CInstance* ship = Sent(home, target);
  On(ship->id, iv::Speed) = 0.3;
  On(ship->id, iv::xOffset) = 500;
  On(ship->id, iv::yOffset) = -200;
  On(oCamera, iv::CurrentZoom) = 0.01;
  for (int i = 0; i < 60; ++i) Step(ship);
  EXPECT_NEAR(Var(ship, iv::RouteProgress), 0.3, 1e-9);
  EXPECT_NEAR(ship->x, 0.3 * 120000 + 500, 0.5);
  EXPECT_NEAR(ship->y, -200, 0.5);
  EXPECT_NEAR(Real(ship, bv::image_xscale), 30, 1e-6);  // the same size on screen at any zoom
  // The destination moves: the line follows it.
  target->y = 40000;
  Step(ship);
  EXPECT_NEAR(ship->y, -200 + 0.305 * 40000, 1);
  EXPECT_NEAR(Var(ship, iv::MyImageAngle),
              std::atan2(-(40000 - ship->y), 120000 - ship->x) * 180 / M_PI + 360, 1e-3);
  EXPECT_TRUE(Liberated().empty());
}

TEST_F(LiberationShipsTest, AShipAtTheEndOfItsRouteBurstsAtOnceWhereItStands) {
  CInstance* station = Station(5000, 5000);
  CInstance* marker = Make(oTutorialMarker, 5000, -5000);
  CInstance* ship = Create(oLiberationShip, 5000, -5000);
  On(ship->id, iv::SourceStation) = marker->id;
  On(ship->id, iv::DestinationStation) = station->id;
  On(ship->id, iv::RouteProgress) = 1;
  Step(ship);
  EXPECT_GE(Var(ship, iv::SecondsSpentExploding), 0);
  EXPECT_EQ(ship->x, 5000);
  EXPECT_EQ(ship->y, -5000);
  EXPECT_EQ(sounds_.Count(aDistantExplosion), 1);
  int steps = 1;
  while (Alive(ship) && steps < 200) {
    Step(ship);
    ++steps;
  }
  EXPECT_NEAR(steps, 60, 1);
  EXPECT_EQ(sounds_.Count(aDistantExplosion), 1);
  EXPECT_TRUE(Liberated().empty());
}

// A station of either end gone for good ends the flight, with nothing liberated; one parked
// asleep far away is still there to fly to.
TEST_F(LiberationShipsTest, AShipWhoseStationIsGoneEndsWithoutLiberating) {
  for (int which = 0; which < 3; ++which) {
    CInstance* home = Station(0, 0);
    CInstance* target = Station(100000, 0);
    CInstance* ship = Sent(home, target, true);
    for (int i = 0; i < 30; ++i) Step(ship);
    const float x = ship->x;
    // A station gone without its destroy event: what its creation made goes with it, as nothing
    // could let go of it after.
    if (which < 2) {
      CInstance* gone = which == 0 ? home : target;
      Run(qsl_Script_DestroySet, {On(gone->id, iv::TargetModuleSet)});
      Doom(gone);
    }
    if (which == 2) {
      target->deactivated = 1;
      Run(qsl_Script_SetAdd, {Global(gv::DeactivatedInstances), target->id});
    }
    Step(ship);
    if (which < 2) {
      EXPECT_FALSE(Alive(ship)) << which;
      EXPECT_EQ(ship->x, x) << which;
    } else {
      EXPECT_TRUE(Alive(ship));
      EXPECT_GT(ship->x, x);
    }
  }
  EXPECT_TRUE(Liberated().empty());
}

TEST_F(LiberationShipsTest, TheEndGamesShipsFlyInAndManyBurstingMakeOneSound) {
  CInstance* station = Station(0, 0);
  std::vector<CInstance*> near;
  for (int i = 0; i < 5; ++i) {
    CInstance* ship = Create(oScriptedLiberationShip, 0, static_cast<float>(-1000 * i));
    On(ship->id, iv::DestinationStation) = station->id;
    near.push_back(ship);
  }
  CInstance* far = Create(oScriptedLiberationShip, 0, -3000000);
  On(far->id, iv::DestinationStation) = station->id;
  On(far->id, iv::Speed) = 466666;
  for (CInstance* s : near) Step(s);
  Step(far);
  EXPECT_EQ(sounds_.Count(aDistantExplosion), 1);
  for (CInstance* s : near) {
    EXPECT_EQ(Var(s, iv::SecondsSpentExploding), 1.0 / 60);
    EXPECT_EQ(Var(s, iv::xSpeed), 0);
  }
  // The far one heads straight at its station at its speed; the parent's end step moves it.
  EXPECT_EQ(Var(far, iv::SecondsSpentExploding), -1);
  EXPECT_NEAR(Var(far, iv::ySpeed), 466666, 1e-3);
  EXPECT_NEAR(Var(far, iv::xSpeed), 0, 0.01);
  // A second later, sounds may come again.
  On(time_->id, iv::RealSeconds) = 10.5;
  CInstance* late = Create(oScriptedLiberationShip, 0, 0);
  On(late->id, iv::DestinationStation) = station->id;
  Step(late);
  EXPECT_EQ(sounds_.Count(aDistantExplosion), 2);
}

TEST_F(LiberationShipsTest, FlashesStartTheSameOnScreenAndShrinkToNothing) {
  CInstance* station = Station(0, 0);
  for (double zoom : {1.0, 0.1, 0.001}) {
    On(oCamera, iv::CurrentZoom) = zoom;
    CInstance* ship = Create(oScriptedLiberationShip, 0, 0);
    On(ship->id, iv::DestinationStation) = station->id;
    EXPECT_EQ(Flash(ship).first, 0) << "no flash while flying";
    Step(ship);
    const auto [scale, alpha] = Flash(ship);
    // The recording keeps two decimals.
    EXPECT_NEAR(scale * zoom, 5 * (1 - 1.0 / 60), 0.01 * zoom + 1e-3) << zoom;
    EXPECT_NEAR(alpha, 0.3 * (1 - 1.0 / 60), 0.006);
    Doom(ship);
  }
  // The stronghold's flash: at least 800 across, fading over three seconds, then gone.
  On(oCamera, iv::CurrentZoom) = 1;
  sounds_.Clear();
  CInstance* flash = Create(oLiberationExplosion, 0, 0);
  EXPECT_EQ(sounds_.Count(aDistantExplosion), 1);
  const auto first = Flash(flash);
  EXPECT_EQ(first.first, 800);
  EXPECT_EQ(first.second, 1);
  int frames = 1;
  double lastAlpha = 1;
  while (Alive(flash) && frames < 400) {
    const auto [scale, alpha] = Flash(flash);
    if (Alive(flash)) {
      EXPECT_GE(alpha, 0);
      EXPECT_GE(scale, 0);
      EXPECT_LE(alpha, lastAlpha);
      lastAlpha = alpha;
    }
    ++frames;
  }
  EXPECT_FALSE(Alive(flash));
  EXPECT_NEAR(frames, 181, 1);
}

// Flying, a liberation ship draws its route from the station it left and then itself, never the
// flash; bursting, it draws only the flash: dust at its place, white, unturned, added to what lies
// under it, the blend back to normal after. The scripted ship draws no route.
TEST_F(LiberationShipsTest, AFlyingShipDrawsItsRouteAndItselfAndABurstingOneOnlyItsAddedFlash) {
  CInstance* from = Station(0, 0);
  CInstance* to = Station(3000, 0);
  for (const int32_t object : {oLiberationShip, oScriptedLiberationShip}) {
    SCOPED_TRACE(object);
    CInstance* ship = Sent(from, to);
    if (object == oScriptedLiberationShip) {
      Doom(ship);
      ship = Create(oScriptedLiberationShip, 0, 0);
      On(ship->id, iv::DestinationStation) = to->id;
    }
    ship->x = 250;
    ship->y = -40;
    On(ship->id, iv::SecondsSpentExploding) = -1;
    DeviceCalls().clear();
    g_DrawSelfCalls = 0;
    RunEvent(ship, 8, 0);
    EXPECT_EQ(g_DrawSelfCalls, 1);
    std::vector<std::string> flying;
    for (const CameraCall& c : DeviceCalls()) flying.push_back(c.name + (c.args.empty() ? "" : " " + c.args[0]));
    const bool route = std::find(flying.begin(), flying.end(), "draw_sprite_ext " + std::to_string(sTradeRoute)) !=
                       flying.end();
    EXPECT_EQ(route, object == oLiberationShip);
    EXPECT_EQ(std::find(flying.begin(), flying.end(), "draw_sprite_ext " + std::to_string(sDust2)), flying.end());
    On(ship->id, iv::SecondsSpentExploding) = 0.5;
    On(ship->id, iv::ExplosionTime) = 1;
    On(oCamera, iv::CurrentZoom) = 0.5;
    DeviceCalls().clear();
    g_DrawSelfCalls = 0;
    RunEvent(ship, 8, 0);
    EXPECT_EQ(g_DrawSelfCalls, 0);
    std::vector<std::string> burst;
    for (const CameraCall& c : DeviceCalls()) {
      std::string row = c.name;
      for (const std::string& a : c.args) row += " " + a;
      burst.push_back(row);
    }
    // Ten across at half zoom, halfway through: five, at 0.3 of half.
    EXPECT_EQ(burst, (std::vector<std::string>{"draw_set_blend_mode 1",
                                               "draw_sprite_ext " + std::to_string(sDust2) + " 0 250 -40 5 5 0 16777215 0.15",
                                               "draw_set_blend_mode 0"}));
    On(oCamera, iv::CurrentZoom) = 1;
    Doom(ship);
  }
}

}  // namespace liberation_ships_local
