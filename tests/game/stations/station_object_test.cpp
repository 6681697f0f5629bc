// The station object: what a new station holds, its place in the galaxy's station list as
// stations come and go, what its destroy event takes down with it, and its own drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/startup/startup.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class StationObjectTest : public GalaxyTest {
 protected:
  StationObjectTest() {
    Global(gv::StationDepth) = 25;
    // A station's building is a ship, whose creation reads the speed limits the start sets and
    // the kit table its guards are bought from.
    SetTuningConstants();
    Run(qsl_Script_InitialiseEnums);
    host_.Errors().Clear();  // the factions' set-up in the fixture reports what the test host lacks
  }
  std::vector<GalaxyDrawCall> Sprites(int sprite) {
    std::vector<GalaxyDrawCall> found;
    for (const GalaxyDrawCall& c : DrawCalls("draw_sprite_ext"))
      if (c.args[0] == sprite) found.push_back(c);
    return found;
  }
};

TEST_F(StationObjectTest, ANewStationHoldsItsDefaultsAndJoinsTheList) {
  Seed(3);
  CInstance* first = Spawn(oStation, 100, 200);
  CInstance* s = Spawn(oStation, 300, 400);
  const Value id = s->id;
  EXPECT_EQ(StationList(), (std::vector<int32_t>{first->id, s->id}));
  EXPECT_EQ(On(id, iv::StationIndex).Real(), 1);
  // The player's faction, but built by the Foundry: never the player's own layout.
  EXPECT_EQ(On(id, iv::FactionIndex).Real(), Global(gv::PlayerFactionIndex).Real());
  EXPECT_EQ(On(id, iv::OriginalFactionIndex).Real(), On(oFactionFoundry, iv::FactionIndex).Real());
  EXPECT_NE(On(id, iv::OriginalFactionIndex).Real(), Global(gv::PlayerFactionIndex).Real());
  EXPECT_EQ(On(id, iv::AsteroidScale).Real(), 4);
  EXPECT_EQ(On(id, iv::Radius).Real(), 3976);
  EXPECT_EQ(On(id, iv::SensorRange).Real(), 15000);
  EXPECT_EQ(On(id, iv::SpawnRange).Real(), 300000);
  EXPECT_EQ(On(id, iv::ExteriorAlpha).Real(), 1);
  EXPECT_EQ(On(id, iv::CullingVisited).Real(), -1);
  EXPECT_EQ(On(id, iv::PathFromHome).Real(), -1);
  EXPECT_EQ(s->depth, 25);
  for (InstanceSlot none : {iv::MyBuilding, iv::MyExterior, iv::MyShip, iv::MyDoor, iv::MyRadius, iv::MyTurret,
                            iv::MyRock, iv::Target, iv::IncomingShip, iv::ObjectToUnlock, iv::ShowMission})
    EXPECT_EQ(On(id, none).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_SetExists, {On(id, iv::TargetModuleSet)}).Real(), 1);
  const double spin = On(id, iv::Spin).Real();
  EXPECT_GE(std::fabs(spin), 2);
  EXPECT_LE(std::fabs(spin), 3);
  // Named from its founder and noun.
  const std::string name = On(id, iv::Name).Text();
  EXPECT_EQ(name.rfind(On(id, iv::Founder).Text() + " " + On(id, iv::Noun).Text(), 0), 0u) << name;
  EXPECT_EQ(On(id, iv::InitialStarScale).Real(), On(id, iv::StarScale).Real());
  // The rest of what the create sets to a figure, each a number (a field left unset is none).
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::StarAlpha, 0}, {iv::AsteroidAlpha, 0}, {iv::CurrentIconScale, 1}, {iv::IconDistanceAlpha, 1},
      {iv::EconomyBoost, 0}, {iv::SecondsToHangOnToRocks, 0}, {iv::ConnectionCount, 0}, {iv::MyImageAngle, 0},
      {iv::BlobDistanceFactor, 0}, {iv::CullingScore, -1}, {iv::CullingQueued, 0},
  };
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(id, slot).Real(), figure) << static_cast<int>(slot);
  }
  for (InstanceSlot slot : {iv::ChallengeFilename, iv::ChallengeName, iv::ChallengeDescription, iv::ActivationLog,
                            iv::TraitToUnlock}) {
    EXPECT_TRUE(Value(On(id, slot)).IsString()) << static_cast<int>(slot);
    EXPECT_EQ(On(id, slot).Text(), "") << static_cast<int>(slot);
  }
  EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Empty() ? "" : host_.Errors().Reports()[0]);
}

// About a quarter each for "Outpost" and "Station"; about one founder in three double-barrelled.
TEST_F(StationObjectTest, NounsAndDoubleFoundersOverManyStations) {
  Seed(11);
  SetSurnames({"Ames"});
  const int n = 1200;
  std::map<std::string, int> nouns;
  int doubled = 0;
  for (int i = 0; i < n; ++i) {
    CInstance* s = Spawn(oStation);
    ++nouns[On(s->id, iv::Noun).Text()];
    doubled += On(s->id, iv::Founder).Text() == "Ames-Ames";
  }
  EXPECT_EQ(nouns.size(), 8u);
  EXPECT_NEAR(nouns["Outpost"] / double(n), 0.25, 0.04);
  EXPECT_NEAR(nouns["Station"] / double(n), 0.25, 0.04);
  EXPECT_NEAR(nouns["City"] / double(n), 1.0 / 12, 0.03);
  EXPECT_NEAR(doubled / double(n), 1.0 / 3, 0.04);
}

// Which stations are left in which entries after one goes.
TEST_F(StationObjectTest, DestroyingAStationClosesTheGapInTheList) {
  const struct {
    int destroyed;
    std::vector<int> left;  // by creation order
  } cases[] = {{0, {2, 1}}, {1, {0, 2}}, {2, {0, 1}}};
  for (const auto& c : cases) {
    for (int32_t id : StationList()) Kill(InstanceTable_Lookup(id));
    std::vector<CInstance*> made = {Spawn(oStation), Spawn(oStation), Spawn(oStation)};
    Kill(made[c.destroyed]);
    std::vector<int32_t> expected;
    for (int k : c.left) expected.push_back(made[k]->id);
    EXPECT_EQ(StationList(), expected) << "destroyed " << c.destroyed;
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(On(expected[i], iv::StationIndex).Real(), static_cast<double>(i)) << "destroyed " << c.destroyed;
  }
}

// A station whose own index does not hold it (a text, below the list, past its end, another
// station's entry) is looked up in the list, wherever it stands there, the first entry included;
// the other stations' entries are never taken. A station past the list's count is not in it and
// leaves the list as it was.
TEST_F(StationObjectTest, AStationWithAWrongIndexIsLookedUpWhereverItStands) {
  const std::vector<Value> wrong = {Value("1"), Value(-1), Value(3), Value(2.5)};
  const struct {
    int destroyed;
    std::vector<int> left;  // by creation order
  } cases[] = {{0, {2, 1}}, {1, {0, 2}}, {2, {0, 1}}};
  for (const Value& index : wrong)
    for (const auto& c : cases)
      for (bool another : {false, true}) {
        for (int32_t id : StationList()) Kill(InstanceTable_Lookup(id));
        std::vector<CInstance*> made = {Spawn(oStation), Spawn(oStation), Spawn(oStation)};
        On(made[c.destroyed]->id, iv::StationIndex) = another ? Value((c.destroyed + 1) % 3) : index;
        Kill(made[c.destroyed]);
        std::vector<int32_t> expected;
        for (int k : c.left) expected.push_back(made[k]->id);
        const std::string row = "destroyed " + std::to_string(c.destroyed) + " index " +
                                (another ? "another's" : index.IsString() ? index.Text() : std::to_string(index.Real()));
        EXPECT_EQ(StationList(), expected) << row;
        for (size_t i = 0; i < expected.size(); ++i)
          EXPECT_EQ(On(expected[i], iv::StationIndex).Real(), static_cast<double>(i)) << row;
      }
  // Past the count, its own stale entry (index 2) still names it: that entry is not the list's.
  for (double index : {0.0, 2.0}) {
    for (int32_t id : StationList()) Kill(InstanceTable_Lookup(id));
    std::vector<CInstance*> listed = {Spawn(oStation), Spawn(oStation)};
    CInstance* unlisted = Spawn(oStation);
    On(galaxy_->id, iv::StationCount) = 2;
    On(unlisted->id, iv::StationIndex) = index;
    Kill(unlisted);
    EXPECT_EQ(StationList(), (std::vector<int32_t>{listed[0]->id, listed[1]->id})) << index;
  }
}

TEST_F(StationObjectTest, OnlyTheHomeStationClearsHome) {
  CInstance* home = Spawn(oStation);
  CInstance* other = Spawn(oStation);
  Global(gv::HomeStation) = home->id;
  Kill(other);
  EXPECT_EQ(Global(gv::HomeStation).Real(), home->id);
  Kill(home);
  EXPECT_EQ(Global(gv::HomeStation).Real(), oNoone);
}

// The exterior, heat radius, turret, door and the station's own rocks go with it; another
// station's rocks stay.
TEST_F(StationObjectTest, DestroyingAStationTakesDownWhatItMade) {
  CInstance* s = Spawn(oStation);
  CInstance* other = Spawn(oStation);
  std::map<InstanceSlot, CInstance*> own;
  const std::pair<InstanceSlot, int32_t> parts[] = {{iv::MyExterior, oAsteroidExterior},
                                                    {iv::MyRadius, oHeatRadius},
                                                    {iv::MyTurret, oStationTurret},
                                                    {iv::MyDoor, oStationDoor}};
  for (const auto& [slot, object] : parts) {
    // Made as the station's step makes them: created, and owned by the station.
    own[slot] = Spawn(object);
    On(own[slot]->id, iv::MyOwner) = s->id;
    On(s->id, slot) = own[slot]->id;
  }
  // The building is an empty ship: nothing aboard, so its destruction is the ship's own.
  CInstance* building = Spawn(oShip);
  On(s->id, iv::MyBuilding) = building->id;
  CInstance* rock = Make(oStationRock);
  On(rock->id, iv::MyStation) = s->id;
  CInstance* otherRock = Make(oStationRock);
  On(otherRock->id, iv::MyStation) = other->id;
  const Value set = On(s->id, iv::TargetModuleSet);
  SetSurnames({"Ames"});

  Kill(s);
  for (const auto& [slot, instance] : own) EXPECT_TRUE(instance->marked) << instance->object_index;
  EXPECT_TRUE(rock->marked);
  EXPECT_FALSE(otherRock->marked);
  EXPECT_TRUE(building->marked);
  EXPECT_EQ(Run(qsl_Script_SetExists, {set}).Real(), 0);
  EXPECT_FALSE(other->marked);
}

// Parts that are already gone are passed over; a station with none of them still leaves the list.
TEST_F(StationObjectTest, DestroyingAStationWithNothingMadeYet) {
  CInstance* s = Spawn(oStation);
  CInstance* gone = Make(oAsteroidExterior);
  On(s->id, iv::MyExterior) = gone->id;
  host_.Destroy(gone);
  Kill(s);
  EXPECT_TRUE(StationList().empty());
  EXPECT_TRUE(host_.Errors().Empty()) << (host_.Errors().Empty() ? "" : host_.Errors().Reports()[0]);
}

TEST_F(StationObjectTest, TheBeginStepClearsTheHighlight) {
  CInstance* s = Spawn(oStation);
  On(s->id, iv::Highlighted) = 1;
  Run(qsl_Object_oStation_Step_1, {}, s);
  EXPECT_EQ(On(s->id, iv::Highlighted).Real(), 0);
}

// The pad alone in white while the exterior shows; pad and asteroid in black under a revealed
// interior; nothing while the asteroid is invisible.
TEST_F(StationObjectTest, TheStationDrawsItsPad) {
  CInstance* s = Spawn(oStation, 50, 60);
  s->image_angle = 30;
  const struct {
    double asteroidAlpha, exteriorAlpha;
    int pads, asteroids;
    double colour;
  } cases[] = {{0, 1, 0, 0, 0}, {0, 0.5, 0, 0, 0}, {0.7, 1, 1, 0, c_white}, {0.7, 0.5, 1, 1, 0}, {0.7, 0, 1, 1, 0}};
  for (const auto& c : cases) {
    DrawCalls().clear();
    On(s->id, iv::AsteroidAlpha) = c.asteroidAlpha;
    On(s->id, iv::ExteriorAlpha) = c.exteriorAlpha;
    Run(qsl_Object_oStation_Draw_0, {}, s);
    EXPECT_EQ(DrawCalls("draw_sprite_ext").size(), static_cast<size_t>(c.pads + c.asteroids));
    std::vector<GalaxyDrawCall> pads = Sprites(sStationLandingPad), asteroids = Sprites(sStationAsteroidExterior);
    ASSERT_EQ(pads.size(), static_cast<size_t>(c.pads)) << c.asteroidAlpha << " " << c.exteriorAlpha;
    ASSERT_EQ(asteroids.size(), static_cast<size_t>(c.asteroids));
    for (const std::vector<GalaxyDrawCall>* drawn : {&pads, &asteroids})
      for (const GalaxyDrawCall& d : *drawn)
        EXPECT_EQ(d.args, (std::vector<double>{d.args[0], 0, 50, 60, 4, 4, 30, c.colour, 0.7}));
  }
}

// The visit order for the developers, only with the HUD and debugging on.
TEST_F(StationObjectTest, TheDebugFigureShowsOnlyWhenDebugging) {
  CInstance* s = Spawn(oStation);
  CInstance* menu = Make(oMenu);
  On(s->id, iv::CullingVisited) = 7;
  const struct {
    double hud, debug;
    size_t texts;
  } cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const auto& c : cases) {
    host_.ClearCalls();
    On(menu->id, iv::HUD) = c.hud;
    Global(gv::Debug) = c.debug;
    s->x = 300;
    s->y = 200;
    On(s->id, iv::GUIx) = -777;
    On(s->id, iv::GUIy) = -777;
    Run(qsl_Object_oStation_Draw_64, {}, s);
    std::vector<HostCall> texts = host_.Calls("draw_text");
    ASSERT_EQ(texts.size(), c.texts) << c.hud << " " << c.debug;
    if (c.texts) {
      EXPECT_EQ(texts[0].args[2], "7");
      // At the station's place on the interface, white in the inventory font at full alpha.
      On(s->id, iv::GUIx) = -777;
      On(s->id, iv::GUIy) = -777;
      Run(qsl_Script_SetGUIxGUIy, {}, s);
      ASSERT_NE(On(s->id, iv::GUIx).Real(), -777);
      EXPECT_NEAR(std::stod(texts[0].args[0]), On(s->id, iv::GUIx).Real(), 0.006);
      EXPECT_NEAR(std::stod(texts[0].args[1]), On(s->id, iv::GUIy).Real(), 0.006);
      const std::pair<const char*, double> states[] = {
          {"draw_set_font", fInventory}, {"draw_set_alpha", 1}, {"draw_set_colour", 16777215}};
      for (const auto& [name, value] : states) {
        const std::vector<HostCall> set = host_.Calls(name);
        ASSERT_EQ(set.size(), 1u) << name;
        EXPECT_EQ(std::stod(set[0].args[0]), value) << name;
      }
    }
  }
}

}  // namespace
