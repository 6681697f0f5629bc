// A station's interior: the one-module ship built for it, where each piece of furniture stands
// by founding faction, who is seated in it, what a neutral founder gets, and the removal of every
// building. Also the station module's settings and the test of a point against the chambers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/builtins.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/stations_scripts.h"
#include "object/instance_id_map.h"
#include "value/random.h"
#include "shipgen_fixture.h"
#include "station_interior_fixture.h"
#include "support/fuzz_corpus.h"
#include "thing_records.h"
#include "every_channel_log.h"

using namespace game;

namespace {

class StationBuildingTest : public ShipgenTest {
 protected:
  StationBuildingTest() {
    Global(gv::EnemyFactionCount) = 4;
    Global(gv::PlayerFactionIndex) = 4;
    Run(PrepareStationInteriors);
    PrepareEmptyRoster(Make(oGalaxy), host_.SaveArea());
    host_.Errors().Clear();
  }
  CInstance* Station(int32_t founder, double faction = 4) {
    CInstance* s = Make(oStation, 20000, 30000);
    On(s->id, iv::FactionIndex) = faction;
    On(s->id, iv::OriginalFactionIndex) = On(founder, iv::FactionIndex);
    On(s->id, iv::Spin) = 2.5;
    On(s->id, iv::MyImageAngle) = 0;
    On(s->id, iv::MyBuilding) = oNoone;
    return s;
  }
  // The building's contents of one object.
  std::vector<Value> Of(const Value& building, int32_t object) const {
    std::vector<Value> found;
    for (int64_t i = 0; i < On(building, iv::ContentsCount).Int(); ++i) {
      Value thing = On(building, iv::Contents)[static_cast<double>(i)];
      if (On(thing, bv::object_index).Real() == object) found.push_back(thing);
    }
    return found;
  }
  // Where a piece stands relative to the centre module: forward and to starboard.
  std::pair<double, double> Offset(const Value& building, int32_t object) const {
    const std::vector<Value> things = Of(building, object);
    EXPECT_EQ(things.size(), 1u) << object;
    if (things.empty()) return {NAN, NAN};
    const Value centre = On(building, iv::CenterModule);
    return {On(things[0], iv::Fore).Real() - On(centre, iv::Fore).Real(),
            On(things[0], iv::Starboard).Real() - On(centre, iv::Starboard).Real()};
  }
};

// Every founding layout: the fixed pieces, the per-faction moves (halved through the offset
// script) and the computer's tint; the Offworld bartender stands 8 further aft.
// In the room, through their building's frame (turned with the station), the four waiting
// characters sit on their layout's four seats: each at its seat's point, facing the seat's way, no
// two closer than their seats are (some 19 pixels at the closest), side by side rather than on one
// spot.
TEST_F(StationBuildingTest, TheRosterSitsOnItsSeatsInTheRoomSideBySide) {
  for (int32_t founder : {oFactionFoundry, oFactionSovereign, oFactionOffworld, oFactionGlitchers}) {
    CInstance* station = Station(founder);
    On(station->id, iv::MyImageAngle) = 30;
    const Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
    const Value layout = On(founder, iv::FactionIndex);
    const std::vector<Value> people = Of(building, oPlayer);
    ASSERT_EQ(people.size(), 4u) << founder;
    std::vector<std::pair<double, double>> placed;
    for (size_t n = 0; n < people.size(); ++n) {
      ASSERT_EQ(On(people[n], iv::Parent), building) << founder << " seat " << n;
      const Value seat = Value(Global(gv::CharacterSeats)).At(layout, static_cast<double>(n));
      const double x = Run(qsl_Script_GetX, {On(people[n], iv::Fore), On(people[n], iv::Starboard), building}).Real();
      const double y = Run(qsl_Script_GetY, {On(people[n], iv::Fore), On(people[n], iv::Starboard), building}).Real();
      EXPECT_NEAR(x, Run(qsl_Script_GetX, {seat[0], seat[1], building}).Real(), 1e-6) << founder << " seat " << n;
      EXPECT_NEAR(y, Run(qsl_Script_GetY, {seat[0], seat[1], building}).Real(), 1e-6) << founder << " seat " << n;
      EXPECT_EQ(On(people[n], iv::MyImageAngle).Real(), seat[2].Real()) << founder << " seat " << n;
      placed.push_back({x, y});
    }
    for (size_t a = 0; a < placed.size(); ++a)
      for (size_t b = a + 1; b < placed.size(); ++b) {
        const double apart = std::hypot(placed[a].first - placed[b].first, placed[a].second - placed[b].second);
        EXPECT_GT(apart, 19) << founder << " seats " << a << " and " << b;
      }
    DiscardShip(InstanceTable_Lookup(static_cast<int32_t>(building.Int())));
  }
}

TEST_F(StationBuildingTest, TheFurnitureStandsWhereItsFoundersLayoutPutsIt) {
  const int sovereignRed = 255 | (48 << 8);
  const int offworldGreen = 148 | (255 << 8);
  const struct {
    int32_t founder;
    double mapFore, mapStarboard, terminalFore, terminalStarboard, jukeboxFore, jukeboxStarboard, bartender;
    double blend;
  } cases[] = {
      {oFactionFoundry, 172.5, -125, 157.5, 99, -181, 62, -208, 65535},
      {oFactionSovereign, 177, -150, 159, 68, -120, -153, -208, static_cast<double>(sovereignRed)},
      {oFactionOffworld, 160.5, -124, 159, 83.5, -108.5, -127, -216, static_cast<double>(offworldGreen)},
      {oFactionGlitchers, 161, -168.5, 136, 69.5, -104, -22, -208, 65535},
  };
  for (const auto& c : cases) {
    CInstance* station = Station(c.founder);
    const Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
    ASSERT_EQ(building, On(station->id, iv::MyBuilding));
    EXPECT_EQ(On(building, iv::Station).Real(), 1);
    EXPECT_EQ(On(building, iv::MyStation).Real(), station->id);
    EXPECT_EQ(On(On(building, iv::OriginalFactionObject), bv::object_index).Real(), c.founder);
    EXPECT_EQ(On(building, iv::Spin).Real(), 2.5);
    const Value centre = On(building, iv::CenterModule);
    EXPECT_EQ(On(centre, bv::object_index).Real(), oStationSingleModule);
    EXPECT_EQ(On(centre, iv::StationSprite).Real(), 930 + c.founder);
    EXPECT_EQ(On(building, iv::ModuleCount).Real(), 1);
    EXPECT_EQ(Offset(building, oMissionComputer), std::make_pair(160.0, 0.0)) << c.founder;
    EXPECT_EQ(On(Of(building, oMissionComputer)[0], bv::image_blend).Real(), c.blend) << c.founder;
    EXPECT_EQ(Offset(building, oStrategyMap), std::make_pair(c.mapFore, c.mapStarboard)) << c.founder;
    EXPECT_EQ(Offset(building, oPracticeTerminal), std::make_pair(c.terminalFore, c.terminalStarboard)) << c.founder;
    EXPECT_EQ(On(Of(building, oPracticeTerminal)[0], iv::MyImageAngle).Real(), 180);
    EXPECT_EQ(Offset(building, oJukebox), std::make_pair(c.jukeboxFore, c.jukeboxStarboard)) << c.founder;
    EXPECT_EQ(Offset(building, oBartender), std::make_pair(c.bartender, 0.0)) << c.founder;
    EXPECT_EQ(Offset(building, oAgentDrop), std::make_pair(160.0, -80.0)) << c.founder;
    EXPECT_EQ(On(building, iv::AgentDrop), Of(building, oAgentDrop)[0]);
    EXPECT_EQ(Offset(building, oStationResidentialLift), std::make_pair(0.0, -187.5)) << c.founder;
    EXPECT_EQ(On(Of(building, oStationResidentialLift)[0], bv::sprite_index).Real(), 960 + c.founder);
    EXPECT_EQ(Offset(building, oStationDockLift), std::make_pair(0.0, 0.0)) << c.founder;
    EXPECT_EQ(On(Of(building, oStationDockLift)[0], bv::sprite_index).Real(), 940 + c.founder);
    // The Rerodo on the layout's seat.
    const std::vector<Value> rerodo = Of(building, oVevere);
    ASSERT_EQ(rerodo.size(), 1u);
    const Value seat = Value(Global(gv::VevereSeat)[On(c.founder, iv::FactionIndex)]);
    EXPECT_EQ(On(rerodo[0], iv::Fore).Real(), seat[0].Real());
    EXPECT_EQ(On(rerodo[0], iv::Starboard).Real(), seat[1].Real());
    EXPECT_EQ(On(rerodo[0], iv::MyImageAngle).Real(), seat[2].Real());
    // Four new characters sit on the layout's four character-select seats.
    const std::vector<Value> people = Of(building, oPlayer);
    ASSERT_EQ(people.size(), 4u) << c.founder;
    for (size_t n = 0; n < people.size(); ++n) {
      const Value chair = Value(Global(gv::CharacterSeats)).At(On(c.founder, iv::FactionIndex), static_cast<double>(n));
      EXPECT_EQ(On(people[n], iv::Fore).Real(), chair[0].Real()) << c.founder << " seat " << n;
      EXPECT_EQ(On(people[n], iv::Starboard).Real(), chair[1].Real()) << c.founder << " seat " << n;
    }
    EXPECT_EQ(On(building, iv::Generated).Real(), 1) << c.founder;
    EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Empty() ? "" : host_.Errors().Reports()[0]);
    DiscardShip(InstanceTable_Lookup(static_cast<int32_t>(building.Int())));
  }
}

// A neutral founder is reported once, and the building is still made with that faction's art and
// no layout block: map, terminal and jukebox at the centre, the computer untinted.
TEST_F(StationBuildingTest, ANeutralFounderIsReportedAndBuiltWithItsOwnArt) {
  CInstance* station = Station(oFactionDrift);
  host_.ClearScriptLines();
  const Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
  int reports = 0;
  for (const std::string& line : host_.ScriptLines())
    if (line.find("Originalfactionindex is neutral, whne creating station building.") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  // The neutral faction has no seat layout: each seat read for it (the Rerodo's, the characters')
  // fails, and nothing else does.
  const std::vector<std::string>& errors = host_.Errors().Reports();
  EXPECT_FALSE(errors.empty());
  for (const std::string& e : errors) {
    EXPECT_NE(e.find("trying to index a variable which is not an array"), std::string::npos) << e;
    EXPECT_NE(e.find("called from - qsl_Script_GetSeat"), std::string::npos) << e;
  }
  EXPECT_EQ(On(On(building, iv::CenterModule), iv::StationSprite).Real(), 930 + oFactionDrift);
  EXPECT_EQ(Offset(building, oStrategyMap), std::make_pair(0.0, 0.0));
  EXPECT_EQ(Offset(building, oPracticeTerminal), std::make_pair(0.0, 0.0));
  EXPECT_EQ(Offset(building, oJukebox), std::make_pair(0.0, 0.0));
  EXPECT_EQ(Offset(building, oBartender), std::make_pair(-208.0, 0.0));
  EXPECT_EQ(On(Of(building, oMissionComputer)[0], bv::image_blend).Real(), 16777215);
  EXPECT_EQ(On(building, iv::Generated).Real(), 1);
}

// In the tutorial the Foundry's representative sits on the visitor's seat of the layout, and no
// visitor is drawn for; outside it the Foundry's character comes when its faction is drawn.
TEST_F(StationBuildingTest, TheVisitorIsTheFoundrysInTheTutorialAndDrawnOtherwise) {
  SetTutorialStep(host_, kTutorialAboardStep);
  CInstance* station = Station(oFactionOffworld);
  Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
  const std::vector<Value> npc = Of(building, oFoundryCharacter);
  ASSERT_EQ(npc.size(), 1u);
  EXPECT_EQ(On(building, iv::NPC), npc[0]);
  const Value seat = Value(Global(gv::NPCSeat)[On(oFactionOffworld, iv::FactionIndex)]);
  EXPECT_EQ(On(npc[0], iv::Fore).Real(), seat[0].Real());
  EXPECT_EQ(On(npc[0], iv::Starboard).Real(), seat[1].Real());
  EXPECT_EQ(On(npc[0], iv::MyImageAngle).Real(), seat[2].Real());
  SetTutorialStep(host_, 0);
  DiscardShip(InstanceTable_Lookup(static_cast<int32_t>(building.Int())));
  // Outside the tutorial, over seeds: only the Foundry's character while no stronghold is free.
  int foundry = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    Random_SetSeed(static_cast<int32_t>(seed));
    building = Run(qsl_Script_CreateStationBuilding, {Station(oFactionSovereign)->id});
    const size_t visitors = Of(building, oFoundryCharacter).size() + Of(building, oGlitchersCharacter).size() +
                            Of(building, oOffworldCharacter).size() + Of(building, oSovereignCharacter).size();
    foundry += static_cast<int>(Of(building, oFoundryCharacter).size());
    EXPECT_EQ(visitors, Of(building, oFoundryCharacter).size());
    DiscardShip(InstanceTable_Lookup(static_cast<int32_t>(building.Int())));
  }
  EXPECT_GT(foundry, 0);
  EXPECT_LT(foundry, 24);
}

TEST_F(StationBuildingTest, AnOffsetIsHalvedStarboardToPortAndForward) {
  CInstance* thing = Make(oMarker);
  const struct {
    double a, b, fore, starboard;
  } cases[] = {{0, 0, 10, 20}, {2, 2, 11, 19}, {-198, 315, 167.5, 119}};
  for (const auto& c : cases) {
    On(thing->id, iv::Fore) = 10;
    On(thing->id, iv::Starboard) = 20;
    Run(qsl_Script_OffsetStationObject, {thing->id, c.a, c.b});
    EXPECT_EQ(On(thing->id, iv::Fore).Real(), c.fore);
    EXPECT_EQ(On(thing->id, iv::Starboard).Real(), c.starboard);
  }
}

// Only a station of the player's faction has chambers; every bound is strict.
TEST_F(StationBuildingTest, TheChambersAreAFriendlyStationsAndTheirBoundsStrict) {
  CInstance* station = Station(oFactionFoundry, 4);
  On(station->id, iv::AsteroidScale) = 2;
  // Its frame: forward along x, starboard along y.
  On(station->id, iv::ForeUnitX) = 1;
  On(station->id, iv::ForeUnitY) = 0;
  On(station->id, iv::StarboardUnitX) = 0;
  On(station->id, iv::StarboardUnitY) = 1;
  const auto inside = [&](double fore, double starboard) {
    return Run(qsl_Script_IsInStationChambers, {20000 + fore, 30000 + starboard, station->id}).Real() > 0.5;
  };
  EXPECT_TRUE(inside(100, 0));
  EXPECT_FALSE(inside(8, 0));
  EXPECT_FALSE(inside(7.5, 0));
  EXPECT_TRUE(inside(9, 383));
  EXPECT_FALSE(inside(1100, 385));
  EXPECT_TRUE(inside(1000, 900));
  EXPECT_FALSE(inside(1021, 500));
  EXPECT_FALSE(inside(500, 911));
  // The chambers' position is written on the caller.
  EXPECT_TRUE(inside(100, -5));
  EXPECT_NEAR(On(runner_->id, iv::MyStationFore).Real(), 100, 1e-9);
  EXPECT_NEAR(On(runner_->id, iv::MyStationStarboard).Real(), -5, 1e-9);
  On(station->id, iv::FactionIndex) = 1;
  EXPECT_FALSE(inside(100, 0));
}

// Only finished station buildings go, and their requests with them.
TEST_F(StationBuildingTest, DestroyingEveryBuildingLeavesShipsAndUnfinishedBuildings) {
  CInstance* station = Station(oFactionGlitchers);
  const Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
  On(station->id, iv::InRange) = 1;
  CInstance* ship = NewShip(1);
  On(ship->id, iv::Generated) = 1;
  CInstance* unfinished = NewShip(1);
  On(unfinished->id, iv::Station) = 1;
  Run(qsl_Script_DestroyAllStationBuildings);
  EXPECT_FALSE(Run(qsl_Script_Exists, {building}).Real() > 0.5);
  EXPECT_EQ(On(station->id, iv::InRange).Real(), 0);
  EXPECT_TRUE(Run(qsl_Script_Exists, {ship->id}).Real() > 0.5);
  EXPECT_TRUE(Run(qsl_Script_Exists, {unfinished->id}).Real() > 0.5);
}

TEST_F(StationBuildingTest, TheStationModuleDrawsNoShipModuleArtAndTheDeprecatedScriptsReport) {
  CInstance* module = Spawn(oStationModule);
  for (InstanceSlot s : {iv::ModuleSprite, iv::ModuleTintSprite, iv::RoomSprite, iv::ModuleCollisionMask,
                         iv::RoomSpriteTint, iv::DoorwaySprite, iv::DoorwaySpriteTint})
    EXPECT_EQ(On(module->id, s).Real(), sNull);
  EXPECT_EQ(On(module->id, iv::Station).Real(), 1);
  EXPECT_EQ(On(module->id, iv::Fringes).Real(), 0);
  EXPECT_FLOAT_EQ(module->image_xscale, 0.5f);
  const struct {
    ScriptFunction f;
    const char* message;
  } cases[] = {{qsl_Script_CreateCustomModule, "CreateCustomModule is deprecated"},
               {qsl_Script_RandomlyPlaceAlcove, "RandomlyPlaceAlcove is deprecated"},
               {qsl_Script_CreateAlcove, "CreateAlcove is deprecated"}};
  for (const auto& c : cases) {
    Run(c.f);
    EXPECT_NE(LastScriptLine().find(c.message), std::string::npos) << LastScriptLine();
  }
}

}  // namespace

namespace {

// The building's closing pass stocks its one module: the five counters and the stash stand on it,
// and the building keeps its stash.
TEST_F(StationBuildingTest, TheClosingPassAsksTheShopsStockingForTheModule) {
  CInstance* station = Station(oFactionSovereign);
  const Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
  const Value module = On(building, iv::CenterModule);
  std::vector<double> counters;
  for (int64_t i = 0; i < On(building, iv::ContentsCount).Int(); ++i) {
    const Value thing = On(building, iv::Contents)[static_cast<double>(i)];
    const double object = On(thing, bv::object_index).Real();
    if (object < oShopGadgets || object > oStash) continue;
    counters.push_back(object);
    EXPECT_DOUBLE_EQ(On(thing, iv::Starboard).Real(), On(module, iv::Starboard).Real() + 128);
  }
  EXPECT_EQ(counters, (std::vector<double>{oShopMisc, oShopGadgets, oShopGuns, oShopGrenades, oShopPods, oStash}));
  EXPECT_EQ(On(On(building, iv::Stash), bv::object_index).Real(), oStash);
  DiscardShip(InstanceTable_Lookup(static_cast<int32_t>(building.Int())));
}

// Each founder's building from a fixed seed, read back whole: every field of the station, the
// building, its modules and everything in it (the roster seated, the furniture, the shop's stock,
// the stash), and the log lines the building writes on every channel the game names.
TEST_F(StationBuildingTest, EachFoundersSeededBuildingIsMadeAsBefore) {
  Random_SetSeed(31);
  every_channel_log::Start(host_.SaveArea());
  std::vector<std::pair<CInstance*, Value>> built;
  for (int32_t founder : {oFactionFoundry, oFactionSovereign, oFactionOffworld, oFactionGlitchers}) {
    CInstance* station = Station(founder);
    built.push_back({station, Run(qsl_Script_CreateStationBuilding, {station->id})});
  }
  const double base = built[0].first->id;
  thing_records::Book book(base);
  for (const auto& [station, building] : built) {
    book.Part(std::to_string(static_cast<long long>(station->id - base)));
    book.Add(station->id);
    book.Add(building);
    for (int64_t i = 0; i < On(building, iv::ModuleCount).Int(); ++i) book.Add(On(building, iv::ModuleList)[static_cast<double>(i)]);
    for (int64_t i = 0; i < On(building, iv::ContentsCount).Int(); ++i) book.Add(On(building, iv::Contents)[static_cast<double>(i)]);
  }
  const auto golden = TestSourcePath(__FILE__).parent_path() / "golden";
  every_channel_log::ExpectGolden(every_channel_log::Lines(base, host_.SaveArea()), golden / "station_buildings_log.txt");
  book.ExpectGolden(golden / "station_buildings.txt");
}

}  // namespace
