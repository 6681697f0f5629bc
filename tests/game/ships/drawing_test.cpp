// Ship drawing on the game test host: the surface and icon pools, a ship's regions and the modules
// they cover, room sprites by exits, a module's sprites placed in its ship's frame, the progressive
// filling of a ship's surfaces with the fade between hull and interior, the icon's picture and
// fade, and the ship's draw event (the icon by the pod's distance, the overlays over the hull).
// The device is the recording's small model: surfaces are numbers that exist until freed, and a
// reset of the device frees them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/builtins.h"
#include "game/ships/ships_fixture.h"
#include "ship_draw_record.h"
#include "support/variable_override.h"
#include "object/instance_id_map.h"
#include "value/value_convert.h"

using namespace game;

namespace ships_drawing_local {

class ShipsDrawingTest : public ShipsTest {
 protected:
  ShipsDrawingTest() {
    SetSurfacePoolGlobals();
    manager_ = Create(oShipSurfaceManager);
  }
  static void ResetDevice() { DrawRecording::LoseSurfaces(); }
  static std::vector<Drawn> Calls(const std::string& name) { return DrawRecording::Calls(name); }
  double Manager(InstanceSlot slot) { return Real(manager_, slot); }
  double Take() { return Run(qsl_Script_GetPooledShipSurface).Real(); }
  // Every target set in the calls recorded is put back, and nothing is drawn onto the scene while
  // one is set: a picture drawn into a pooled surface leaves the scene as it found it.
  static void ExpectTargetsPutBack() {
    int set = 0;
    for (const Drawn& d : g_Drawn) {
      if (d.name == "surface_set_target") ++set;
      if (d.name == "surface_reset_target") --set;
      EXPECT_GE(set, 0) << "a target put back that was never set";
      if (d.name == "draw_surface_ext") {
        EXPECT_EQ(set, 0) << "the icon drawn into a surface";
      }
    }
    EXPECT_EQ(set, 0) << "a target left set";
  }
  DrawRecording recording_;
  CInstance* manager_;
};

TEST_F(ShipsDrawingTest, ThePoolsStartFullAsleepAndWithoutSurfaces) {
  EXPECT_EQ(Manager(iv::FreeSurfaceCount), 16);
  EXPECT_EQ(Manager(iv::FreeIconCount), 16);
  for (int i = 0; i < 16; ++i) {
    Value s = On(manager_->id, iv::AllSurfaces)[i];
    EXPECT_TRUE(Asleep(InstanceTable_Lookup(static_cast<int32_t>(s.Int()))));
    EXPECT_EQ(On(s, iv::MySurface).Real(), oNoone);
  }
  EXPECT_TRUE(g_Surfaces.empty());
  RunEvent(manager_, 8, 0);
  EXPECT_EQ(g_Surfaces.size(), 32u);
  const std::vector<Drawn> made = Calls("surface_create");
  ASSERT_EQ(made.size(), 32u);
  EXPECT_EQ(made[0].args, (std::vector<double>{2048, 2048}));
  EXPECT_EQ(made[31].args, (std::vector<double>{128, 128}));
  RunEvent(manager_, 8, 0);
  EXPECT_EQ(Calls("surface_create").size(), 32u);  // once only
}

TEST_F(ShipsDrawingTest, TakingGivesTheLastMadeFirstAndTheSeventeenthNothing) {
  RunEvent(manager_, 8, 0);
  const double first = Take();
  EXPECT_EQ(first, On(manager_->id, iv::AllSurfaces)[15].Real());
  EXPECT_FALSE(Asleep(InstanceTable_Lookup(static_cast<int32_t>(first))));
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceExists, {first}).Real(), 1);
  Run(qsl_Script_FreeShipSurface, {first});
  EXPECT_EQ(On(first, iv::Parent).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceExists, {first}).Real(), 0);  // free: asleep
  EXPECT_EQ(Take(), first);
  for (int i = 1; i < 16; ++i) Take();
  EXPECT_EQ(Manager(iv::FreeSurfaceCount), 0);
  EXPECT_EQ(Take(), -4);
  EXPECT_EQ(Manager(iv::FreeSurfaceCount), 0);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceExists, {-4}).Real(), 0);
}

TEST_F(ShipsDrawingTest, GivingBackTwiceLeavesTheCounts) {
  RunEvent(manager_, 8, 0);
  const double s = Take();
  Run(qsl_Script_FreeShipSurface, {s});
  Run(qsl_Script_FreeShipSurface, {s});
  EXPECT_TRUE(Reported("Tried to free deactivated surface"));
  EXPECT_EQ(Manager(iv::FreeSurfaceCount), 16);
  EXPECT_TRUE(Asleep(InstanceTable_Lookup(static_cast<int32_t>(s))));
  Run(qsl_Script_FreeShipSurface, {999999});
  EXPECT_TRUE(Reported("Tried to free non-existant surface"));
  EXPECT_EQ(Manager(iv::FreeSurfaceCount), 16);
  const double icon = Run(qsl_Script_GetPooledShipIcon).Real();
  Run(qsl_Script_FreeShipIcon, {icon});
  Run(qsl_Script_FreeShipIcon, {icon});
  EXPECT_TRUE(Reported("Tried to free deactivated icon"));
  EXPECT_EQ(Manager(iv::FreeIconCount), 16);
}

// After a reset, the next take makes the surface again; an icon comes back at 2048 pixels.
TEST_F(ShipsDrawingTest, ALostSurfaceIsMadeAgainByTheNextTake) {
  RunEvent(manager_, 8, 0);
  ResetDevice();
  g_Drawn.clear();
  const double s = Take();
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceExists, {s}).Real(), 1);
  const double icon = Run(qsl_Script_GetPooledShipIcon).Real();
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceExists, {icon}).Real(), 1);
  const std::vector<Drawn> made = Calls("surface_create");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].args, (std::vector<double>{2048, 2048}));
  EXPECT_EQ(made[1].args, (std::vector<double>{2048, 2048}));
  EXPECT_EQ(Calls("draw_clear_alpha").size(), 2u);  // every take clears
}

TEST_F(ShipsDrawingTest, DestroyingTheManagerFreesEverySurface) {
  RunEvent(manager_, 8, 0);
  Take();
  Run(qsl_Script_DestroyInstance, {}, manager_);
  EXPECT_TRUE(g_Surfaces.empty());
  EXPECT_EQ(InstancesOf(oShipSurface).size(), 0u);
}

TEST_F(ShipsDrawingTest, RegionsOfAShipAndTheirSizes) {
  RunEvent(manager_, 8, 0);
  CInstance* ship = NewShip(30, 12, 200);
  struct Case {
    int i, j;
    double fore, starboard, height, width;
  } cases[] = {{0, 0, 100, 100, 2048, 2048}, {2, 1, 4196, 2148, 1704, 152}, {1, 0, 2148, 100, 2048, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
    const double s = Take();
    Run(qsl_Script_ShipConfigureNewSurface, {s, ship->id, c.i, c.j});
    EXPECT_EQ(On(s, iv::Fore).Real(), c.fore);
    EXPECT_EQ(On(s, iv::Starboard).Real(), c.starboard);
    EXPECT_EQ(On(s, iv::Height).Real(), c.height);
    EXPECT_EQ(On(s, iv::Width).Real(), c.width);
    EXPECT_EQ(On(s, iv::ModuleLength).Real(), 200);
  }
}

TEST_F(ShipsDrawingTest, ARegionHoldsModulesWhenAnyOfItsCellsDoes) {
  CInstance* ship = NewShip(30, 12, 200);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 1, 0}).Real(), 0);
  // The bounds are not rounded: region 1 tests rows 10.24, 11.24 ... 20.24, that is rows 10 to 20,
  // and region 2 starts at 20.48, so row 20 belongs to both.
  AddModule(ship, oStandardModule, 20, 0);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 1, 0}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 2, 0}).Real(), 1);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 0, 0}).Real(), 0);
  // On its channel it tells the rows and columns it tests, unrounded.
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "SurfaceTest"});
  const int64_t before = Value(Global(gv::LogLineCount)).Int();
  Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 1, 0});
  ASSERT_EQ(Value(Global(gv::LogLineCount)).Int(), before + 1);
  const std::string told = Value(Global(gv::LogLines)[static_cast<double>(before)]).Text();
  EXPECT_EQ(told.substr(told.find(' ') + 1), "[SurfaceTest] Checking Modules 10.24 , 0  -  20.48 , 10.24 ");
  // Across, region 1 of 12 columns tests 10.24 and stops: column 10 only.
  AddModule(ship, oStandardModule, 3, 11);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 0, 1}).Real(), 0);
  AddModule(ship, oStandardModule, 3, 10);
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceHasModules, {ship->id, 0, 1}).Real(), 1);
}

TEST_F(ShipsDrawingTest, AModuleReachesARegionOnlyPastItsEdge) {
  RunEvent(manager_, 8, 0);
  CInstance* ship = NewShip(30, 12, 200);
  const double s = Take();
  Run(qsl_Script_ShipConfigureNewSurface, {s, ship->id, 1, 0});  // fore from 2148
  CInstance* m = AddModule(ship, oStandardModule, 0, 0);
  // The module's rectangle ends exactly at the region's edge: no overlap.
  On(m->id, iv::Fore) = 2148 - 100;
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceOverlapsModule, {s, m->id}).Real(), 0);
  On(m->id, iv::Fore) = 2148 - 99;
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceOverlapsModule, {s, m->id}).Real(), 1);
  // With a fringe it reaches half a module further.
  On(m->id, iv::Fore) = 2148 - 100;
  On(m->id, iv::FringeFixed)(0, 0) = 401;
  EXPECT_EQ(Run(qsl_Script_ShipSurfaceOverlapsModule, {s, m->id}).Real(), 1);
}

TEST_F(ShipsDrawingTest, RoomSpritesByExits) {
  CInstance* ship = NewShip(3, 3);
  Value faction = Global(gv::Factions)[0];
  const InstanceSlot art[] = {iv::RoomSprite1,     iv::RoomSprite2,     iv::RoomSprite2Corner, iv::RoomSprite3,
                              iv::RoomSprite4,     iv::CorridorSprite2, iv::CorridorSprite2Corner,
                              iv::CorridorSprite3, iv::CorridorSprite4, iv::BigRoomSprite1, iv::DoorwaySprite};
  for (size_t k = 0; k < std::size(art); ++k) On(faction, art[k]) = 700 + static_cast<int>(k);
  On(faction, iv::DecoSpriteCount) = 0;  // no decorations to hand out
  struct Case {
    const char* what;
    int fore, port, aft, starboard, corridor;
    double sprite, angle, corner, corridorAfter;
  } cases[] = {
      {"room, fore and starboard", 1, 0, 0, 1, 0, 702, 0, 1, 0},
      {"room, starboard and aft", 0, 0, 1, 1, 0, 702, 270, 1, 0},
      {"corridor, port and starboard", 0, 1, 0, 1, 1, 705, 90, 0, 1},
      {"corridor dead end aft", 0, 0, 1, 0, 1, 700, 180, 0, 0},
      {"all but port", 1, 0, 1, 1, 0, 703, 90, 0, 0},
      {"corridor, all four", 1, 1, 1, 1, 1, 708, 0, 0, 1},
      {"corridor corner, fore and port", 1, 1, 0, 0, 1, 706, 90, 1, 1},
      {"no exits", 0, 0, 0, 0, 0, sModuleBackground, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* m = AddModule(ship, oStandardModule, 1, 1);
    On(m->id, iv::FactionIndex) = 0;
    On(m->id, iv::ForeDoorway) = c.fore;
    On(m->id, iv::PortDoorway) = c.port;
    On(m->id, iv::AftDoorway) = c.aft;
    On(m->id, iv::StarboardDoorway) = c.starboard;
    On(m->id, iv::Corridor) = c.corridor;
    On(m->id, iv::Station) = 0;
    Run(qsl_Script_SetRoomSprite, {m->id});
    EXPECT_EQ(Real(m, iv::RoomSprite), c.sprite);
    EXPECT_EQ(Real(m, iv::DrawAngle), c.angle);
    EXPECT_EQ(Real(m, iv::Corner), c.corner);
    EXPECT_EQ(Real(m, iv::Corridor), c.corridorAfter);
    EXPECT_EQ(Real(m, iv::DoorwaySprite), 710);
  }
  // A window takes the big room at its own angle whatever its exits; a room already chosen stays.
  CInstance* window = AddModule(ship, oWindowModule, 0, 0);
  On(window->id, iv::FactionIndex) = 0;
  On(window->id, iv::MyImageAngle) = 270;
  On(window->id, iv::ForeDoorway) = 1;
  Run(qsl_Script_SetRoomSprite, {window->id});
  EXPECT_EQ(Real(window, iv::RoomSprite), 709);
  EXPECT_EQ(Real(window, iv::DrawAngle), 270);
  CInstance* kept = AddModule(ship, oStandardModule, 2, 2);
  On(kept->id, iv::FactionIndex) = 0;
  On(kept->id, iv::RoomSprite) = 555;
  On(kept->id, iv::ForeDoorway) = 1;
  Run(qsl_Script_SetRoomSprite, {kept->id});
  EXPECT_EQ(Real(kept, iv::RoomSprite), 555);
  EXPECT_EQ(Real(kept, iv::DoorwaySprite), 710);
}

TEST_F(ShipsDrawingTest, AModuleSpriteIsPlacedInTheSurfaceOrInTheRoom) {
  CInstance* ship = NewShip(3, 3);
  On(ship->id, iv::SurfaceScale) = 0.5;
  On(ship->id, iv::MyImageAngle) = 30;
  CInstance* m = AddModule(ship, oStandardModule, 1, 1);
  CInstance* surface = Create(oShipSurface);
  On(surface->id, iv::Fore) = 1000;
  On(surface->id, iv::Starboard) = 400;
  On(m->id, iv::Fore) = 1256;
  On(m->id, iv::Starboard) = 528;
  On(m->id, iv::CurrentShipSurface) = surface->id;
  On(m->id, iv::DrawToSurface) = 1;
  Run(qsl_Script_DrawSpritesAtShipWiseAngle, {601, 90}, m);
  ASSERT_EQ(Calls("draw_sprite_ext").size(), 1u);
  std::vector<double> a = Calls("draw_sprite_ext")[0].args;
  EXPECT_EQ((std::vector<double>{a[0], a[2], a[3], a[4], a[5], a[6]}), (std::vector<double>{601, 128, 64, 0.5, 0.5, 90}));
  // The alpha channel is writable again after every sprite.
  EXPECT_EQ(Calls("draw_set_colour_write_enable").back().args, (std::vector<double>{1, 1, 1, 1}));
  g_Drawn.clear();
  On(m->id, iv::DrawToSurface) = 0;
  Run(qsl_Script_OverdrawSpritesAtShipWiseAngle, {602, 350, 1.00390625}, m);
  a = Calls("draw_sprite_ext")[0].args;
  EXPECT_EQ(a[2], Real(m, bv::x));
  EXPECT_EQ(a[3], Real(m, bv::y));
  EXPECT_DOUBLE_EQ(a[4], 1.00390625);
  EXPECT_EQ(a[6], 20);  // (350 + 30) mod 360
  g_Drawn.clear();
  Run(qsl_Script_DrawSpritesAtShipWiseAngle, {sNull, 0}, m);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
}

TEST_F(ShipsDrawingTest, TheInteriorDrawsTheDecorationAtHalfScaleWithoutTouchingAlpha) {
  CInstance* ship = NewShip(3, 3);
  On(ship->id, iv::InSurfaceRange) = 1;
  On(ship->id, iv::ExteriorAlphaDesired) = 0;
  Global(gv::Surfaces) = 0;
  CInstance* m = AddModule(ship, oStandardModule, 1, 1);
  On(m->id, iv::RoomSprite) = 602;
  On(m->id, iv::DecoSprite) = 603;
  On(m->id, iv::DrawToSurface) = 0;
  Run(qsl_Script_SetScale, {2}, m);
  Run(qsl_Script_DrawModule, {}, m);
  const std::vector<Drawn> sprites = Calls("draw_sprite_ext");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].args[0], 602);
  EXPECT_EQ(sprites[1].args[0], 603);
  EXPECT_EQ(sprites[1].args[4], 0.5);
  EXPECT_EQ(Real(m, iv::Scale), 2);
  EXPECT_EQ(Real(m, bv::image_xscale), 2);
  // The decoration went in with alpha writes off; they are back on at the end.
  const std::vector<Drawn> writes = Calls("draw_set_colour_write_enable");
  EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const Drawn& d) { return d.args[3] == 0; }));
  EXPECT_EQ(writes.back().args[3], 1);
  // Out of surface range nothing is drawn.
  g_Drawn.clear();
  On(ship->id, iv::InSurfaceRange) = 0;
  Run(qsl_Script_DrawModule, {}, m);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
}


// Over the hull lie the faction's turret and thruster sprites and a sieging ship's turret on its
// bridge, at the hull's opacity: a turret turned by its heading in the ship's frame, a thruster
// along its thrust; none once the interior shows.
TEST_F(ShipsDrawingTest, TheHullsOverlaysFadeWithTheExterior) {
  CInstance* ship = NewShip(3, 3);
  const Value id = ship->id;
  On(id, iv::Station) = 1;  // no icon: the surfaces and the overlays only
  On(id, iv::InSurfaceRange) = 0;
  On(id, iv::MyImageAngle) = 350;
  On(id, iv::AngleOffset) = 5;
  On(id, iv::FactionIndex) = 0;
  const Value faction = Value(Global(gv::Factions))[0];
  On(faction, iv::TurretSprite) = 701;
  On(faction, iv::ThrusterSprite) = 702;
  CInstance* turret = AddModule(ship, oTurretModule, 0, 1);
  CInstance* bridge = AddModule(ship, oBridgeModule, 1, 1);
  CInstance* thruster = AddModule(ship, oThrusterModule, 2, 1);
  On(turret->id, iv::Heading) = 30;
  On(thruster->id, iv::ThrustAngle) = 170;
  On(id, iv::Bridge) = bridge->id;
  On(id, iv::Siege) = 1;
  const struct {
    double exterior;
    size_t drawn;
  } cases[] = {{1, 3}, {0.5, 3}, {0, 0}};
  for (const auto& c : cases) {
    On(id, iv::ExteriorAlpha) = c.exterior;
    On(id, iv::ExteriorAlphaDesired) = c.exterior;
    g_Drawn.clear();
    RunEvent(ship, 8, 0);
    std::vector<std::vector<double>> overlays;
    for (const Drawn& d : Calls("draw_sprite_ext"))
      if (d.args[0] == 701 || d.args[0] == 702 || d.args[0] == sSiegeTurret) overlays.push_back(d.args);
    ASSERT_EQ(overlays.size(), c.drawn) << c.exterior;
    if (c.drawn == 0) continue;
    const std::vector<double> expected[] = {
        {701, Real(turret, bv::x), Real(turret, bv::y), 20, c.exterior},  // (30 + 350) mod 360
        {702, Real(thruster, bv::x), Real(thruster, bv::y), 170, c.exterior},
        {static_cast<double>(sSiegeTurret), Real(bridge, bv::x), Real(bridge, bv::y), 355, c.exterior}};
    for (size_t k = 0; k < c.drawn; ++k) {
      const std::vector<double>& a = overlays[k];
      EXPECT_EQ((std::vector<double>{a[0], a[2], a[3], a[6], a[8]}), expected[k]) << c.exterior << " overlay " << k;
    }
  }
}


// The ship's drawing tells its intent on the "Intent" channel every frame, and while the player is
// aboard what the interior reveal and the hull's fade stand at on the "InvisibleMen" channel; with
// debugging on it leaves the large debug font set at full alpha for the debug text after it.
TEST_F(ShipsDrawingTest, TheShipsDrawTellsItsIntentAndTheRevealToThePlayerAboard) {
  CInstance* ship = NewShip(2, 2);
  const Value id = ship->id;
  On(id, iv::Station) = 1;
  On(id, iv::InSurfaceRange) = 0;
  On(id, iv::ExteriorAlpha) = 0.25;
  On(id, iv::Intent) = "Flee";
  Global(gv::LogToDisk) = true;
  for (const char* channel : {"Intent", "InvisibleMen"}) Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), channel});
  const auto lines = [] {
    std::vector<std::string> out;
    for (int64_t i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
      const std::string line = Value(Global(gv::LogLines)[static_cast<double>(i)]).Text();
      out.push_back(line.substr(line.find(' ') + 1));
    }
    return out;
  };
  CInstance* player = Create(oPlayer);
  Global(gv::Player) = player->id;
  On(player->id, iv::Parent) = player->id;
  RunEvent(ship, 8, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"[Intent] Intent: Flee "}));
  EXPECT_TRUE(host_.Calls("draw_set_font").empty());
  On(player->id, iv::Parent) = id;
  Global(gv::Debug) = 1;
  host_.ClearCalls();
  RunEvent(ship, 8, 0);
  ASSERT_EQ(On(id, iv::InteriorRevealed).Real(), 1);
  char alpha[32];
  std::snprintf(alpha, sizeof alpha, "%.2f", On(id, iv::ExteriorAlpha).Real());
  EXPECT_EQ(lines(), (std::vector<std::string>{"[Intent] Intent: Flee ", "[InvisibleMen] InteriorRevealed 1 ",
                                               std::string("[InvisibleMen] ExteriorAlpha ") + alpha + " ",
                                               "[Intent] Intent: Flee "}));
  const std::vector<HostCall> calls = host_.AllCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].name, "draw_set_font");
  EXPECT_EQ(calls[calls.size() - 2].args, (std::vector<std::string>{std::to_string(fDebugLarge)}));
  EXPECT_EQ(calls.back().name, "draw_set_alpha");
  EXPECT_EQ(calls.back().args, (std::vector<std::string>{"1"}));
  Global(gv::Debug) = 0;
}

// A ship's icon fades out between half the player's sensor range and the whole of it; in developer
// mode, or while the ship flees, builds a trade route or liberates, it shows whatever the distance.
// A ship not yet generated is counted a frame and drawn no further.
TEST_F(ShipsDrawingTest, TheIconsDistanceFadeFollowsTheSensorRangeUnlessTheShipIsOnAnErrand) {
  CInstance* ship = NewShip(2, 2);
  const Value id = ship->id;
  ship->x = 0;
  ship->y = 0;
  On(id, iv::Station) = 0;
  On(id, iv::InSurfaceRange) = 0;
  CInstance* pod = Create(oMarker);
  Global(gv::PlayerShip) = pod->id;
  On(pod->id, iv::SensorRange) = 1000;
  CInstance* tutorial = Create(oTutorial);
  On(tutorial->id, iv::TutorialShip) = oNoone;
  CInstance* source = Create(oMarker);
  On(id, iv::SourceStation) = source->id;
  const struct {
    double distance, developer;
    const char* intent;
    double alpha;
  } rows[] = {{400, 0, "", 1},        {500, 0, "", 1},     {750, 0, "", 0.5},        {1000, 0, "", 0},
              {1200, 0, "", 0},       {1200, 1, "", 1},    {1200, 0, "Flee", 1},     {1200, 0, "Liberate", 1},
              {1200, 0, "Create Trade Route", 1},          {1200, 0, "Patrol", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.distance << " developer " << r.developer << " " << r.intent);
    pod->x = static_cast<float>(r.distance);
    pod->y = 0;
    Global(gv::DeveloperMode) = r.developer;
    On(id, iv::Intent) = r.intent;
    On(id, iv::IconDistanceAlpha) = 0.3;
    RunEvent(ship, 8, 0);
    EXPECT_NEAR(On(id, iv::IconDistanceAlpha).Real(), r.alpha, 1e-9);
  }
  Global(gv::DeveloperMode) = 0;
  On(id, iv::Intent) = "";
  On(id, iv::Station) = 1;
  pod->x = 400;
  On(id, iv::IconDistanceAlpha) = 0.3;
  RunEvent(ship, 8, 0);
  EXPECT_EQ(On(id, iv::IconDistanceAlpha).Real(), 0);  // a station's ship shows no icon of its own
  const double step = On(id, iv::Step).Real();
  On(id, iv::Generated) = 0;
  On(id, iv::IconDistanceAlpha) = 0.3;
  RunEvent(ship, 8, 0);
  EXPECT_EQ(On(id, iv::Step).Real(), step + 1);
  EXPECT_EQ(On(id, iv::IconDistanceAlpha).Real(), 0.3);
}

// A ship of ten modules takes its surface, fills it one module a frame from -1 and only then
// composites it; asked for its interior it fades the hull out over 0.6 seconds of real time before
// refilling in the other look, and asked back it changes look at once and fades in over a second.
TEST_F(ShipsDrawingTest, SurfacesFillOneModuleAFrameAndFadeBetweenHullAndInterior) {
  CInstance* ship = NewShip(2, 5);
  const Value id = ship->id;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) AddModule(ship, oStandardModule, r, c);
  On(id, iv::InSurfaceRange) = 1;
  const double frame = Run(qsl_Script_RealSecondsPassed, {}, ship).Real();
  ASSERT_GT(frame, 0);
  // Draws one frame; the alpha of the composite, or -1 when nothing was composited.
  auto draw = [&] {
    g_Drawn.clear();
    Run(qsl_Script_ShipConfigureAndDrawSurfaces, {id});
    ExpectTargetsPutBack();
    const std::vector<Drawn> composites = Calls("draw_surface_general");
    return composites.empty() ? -1.0 : composites.back().args[14];
  };
  EXPECT_EQ(draw(), -1);  // the surface is taken and emptied
  EXPECT_EQ(Real(ship, iv::ShipSurfaceCount), 1);
  EXPECT_EQ(Real(ship, iv::ModulesOnSurface), -1);
  for (int f = 0; f < 10; ++f) EXPECT_EQ(draw(), -1) << f;  // the budget reaches 9
  EXPECT_EQ(draw(), 1);                                      // 10: full, composited
  // The hull fades out on real time, still holding the hull; at 0 the look turns to the interior.
  On(id, iv::ExteriorAlphaDesired) = 0;
  EXPECT_NEAR(draw(), 1 - frame / 0.6, 1e-9);
  EXPECT_EQ(Value(On(id, iv::SurfaceMode)).Text(), "Exterior");
  int frames = 1;
  while (Value(On(id, iv::SurfaceMode)).Text() == "Exterior" && frames < 1000) {
    draw();
    ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(std::ceil(0.6 / frame - 1e-9)));
  EXPECT_EQ(Real(ship, iv::ExteriorAlpha), 0);
  EXPECT_EQ(Real(ship, iv::ModulesOnSurface), -1);  // emptied for the interior
  for (int f = 0; f < 10; ++f) EXPECT_EQ(draw(), -1) << f;
  EXPECT_EQ(draw(), 1);  // the interior is composited whole
  // Back to the hull: the look changes in the same frame, the alpha rises over a second.
  On(id, iv::ExteriorAlphaDesired) = 1;
  draw();
  EXPECT_EQ(Value(On(id, iv::SurfaceMode)).Text(), "Exterior");
  EXPECT_NEAR(Real(ship, iv::ExteriorAlpha), frame / 1.0, 1e-9);
  EXPECT_EQ(Real(ship, iv::ModulesOnSurface), -1);
}

// A ship that goes gives back every surface it took, each asleep and belonging to nobody, so that
// the next ships find the pool full; its icon goes back too.
TEST_F(ShipsDrawingTest, DestroyingAShipGivesItsSurfacesAndIconBack) {
  RunEvent(manager_, 8, 0);
  CInstance* ship = NewShip(2, 5);
  const Value id = ship->id;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) AddModule(ship, oStandardModule, r, c);
  On(id, iv::InSurfaceRange) = 1;
  Run(qsl_Script_ShipConfigureAndDrawSurfaces, {id});
  ASSERT_EQ(Real(ship, iv::ShipSurfaceCount), 1);
  const Value taken = On(id, iv::ShipSurfaces)[0];
  On(id, iv::IconDistanceAlpha) = 1;
  On(oCamera, iv::CurrentZoom) = 0.03;
  Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
  ASSERT_EQ(Manager(iv::FreeSurfaceCount), 15);
  ASSERT_EQ(Manager(iv::FreeIconCount), 15);
  Run(qsl_Script_DestroyInstance, {}, ship);
  EXPECT_EQ(Manager(iv::FreeSurfaceCount), 16);
  EXPECT_EQ(Manager(iv::FreeIconCount), 16);
  EXPECT_EQ(On(taken, iv::Parent).Real(), oNoone);
  EXPECT_TRUE(Asleep(InstanceTable_Lookup(static_cast<int32_t>(taken.Int()))));
  EXPECT_FALSE(Reported("Tried to free"));
}

// Nine modules never take a surface; ten do. A ship turned less than a degree either way is
// composited a whole turn round.
TEST_F(ShipsDrawingTest, SmallShipsDrawWithoutSurfacesAndNearlyUnturnedOnesTurnAWholeTurn) {
  CInstance* small = NewShip(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) AddModule(small, oStandardModule, r, c);
  On(small->id, iv::InSurfaceRange) = 1;
  Run(qsl_Script_ShipConfigureAndDrawSurfaces, {small->id});
  EXPECT_EQ(Real(small, iv::UseSurfaces), 0);
  EXPECT_EQ(Real(small, iv::ShipSurfaceCount), 0);
  const struct {
    double angle, drawn;
  } cases[] = {{0, 360}, {0.5, 360.5}, {-0.5, 359.5}, {1, 1}, {-1, -1}, {90, 90}};
  for (const auto& c : cases) {
    CInstance* ship = NewShip(2, 5);
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 5; ++k) AddModule(ship, oStandardModule, r, k);
    On(ship->id, iv::InSurfaceRange) = 1;
    On(ship->id, iv::MyImageAngle) = c.angle;
    for (int f = 0; f < 12; ++f) {
      g_Drawn.clear();
      Run(qsl_Script_ShipConfigureAndDrawSurfaces, {ship->id});
    }
    const std::vector<Drawn> composites = Calls("draw_surface_general");
    ASSERT_EQ(composites.size(), 1u) << c.angle;
    EXPECT_DOUBLE_EQ(composites[0].args[9], c.drawn) << c.angle;
    Run(qsl_Script_ShipFreeAllSurfaces, {ship->id});
  }
}


// A ship of 30 by 10 modules: a picture of 50 cells fitted into the 128-pixel icon, each module's
// trace at its cell's centre; drawn at the same size on screen until it would be smaller than the
// ship, then at the ship's size fading out as the zoom doubles; given back once it should not show.
TEST_F(ShipsDrawingTest, TheIconFitsTheShipIntoItsSurfaceAndFadesAsTheZoomDoubles) {
  RunEvent(manager_, 8, 0);
  CInstance* ship = NewShip(30, 10);
  const Value id = ship->id;
  AddModule(ship, oStandardModule, 0, 0);
  AddModule(ship, oThrusterModule, 29, 9);
  On(id, iv::IconDistanceAlpha) = 1;
  On(oCamera, iv::CurrentZoom) = 0.03;  // 0.75 / 0.03: the smallest scale, 64 / 2.56
  g_Drawn.clear();  // the pool's own clearing of its surfaces
  Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
  ASSERT_FALSE(Calls("surface_set_target").empty());
  ASSERT_EQ(Calls("draw_surface_ext").size(), 1u);
  ExpectTargetsPutBack();
  EXPECT_NEAR(Real(ship, iv::ModuleIconSize), 2.56, 1e-12);
  EXPECT_EQ(Real(ship, iv::IconSize), 128);
  EXPECT_NEAR(Real(ship, iv::IconScale), 0.75, 1e-12);
  EXPECT_EQ(Manager(iv::FreeIconCount), 15);
  std::vector<std::vector<double>> traces;
  for (const Drawn& d : Calls("draw_sprite_ext")) traces.push_back(d.args);
  ASSERT_EQ(traces.size(), 3u);  // a module's trace; the thruster's trace and its mark
  EXPECT_EQ(traces[0][0], sModuleTrace);
  EXPECT_NEAR(traces[0][2], 10.5 * 2.56, 1e-9);  // fore margin (50 - 30) / 2
  EXPECT_NEAR(traces[0][3], 20.5 * 2.56, 1e-9);  // starboard margin (50 - 10) / 2
  EXPECT_NEAR(traces[0][4], 0.08, 1e-12);        // 128 / 1600
  EXPECT_EQ(traces[2][0], sThrusterTrace);
  EXPECT_NEAR(traces[2][2], 39.5 * 2.56, 1e-9);
  EXPECT_NEAR(Real(ship, iv::IconAlpha), 1, 1e-9);
  // Zoomed in twice as far: drawn at the ship's own size and faded out; in between, halfway.
  const struct {
    double zoom, alpha;
  } zooms[] = {{0.06, 0}, {0.04, 0.5}, {0.015, 1}};
  for (const auto& z : zooms) {
    g_Drawn.clear();
    On(oCamera, iv::CurrentZoom) = z.zoom;
    Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
    EXPECT_TRUE(Calls("draw_sprite_ext").empty()) << "the picture is kept";
    ASSERT_EQ(Calls("draw_surface_ext").size(), 1u);
    EXPECT_NEAR(Real(ship, iv::IconAlpha), z.alpha, 1e-9) << z.zoom;
    EXPECT_NEAR(Calls("draw_surface_ext")[0].args[3], std::max(25.0, 0.75 / z.zoom), 1e-9) << z.zoom;
    // Added onto the scene, and the blend put back for whatever draws next.
    std::vector<double> blends;
    for (const Drawn& d : Calls("draw_set_blend_mode")) blends.push_back(d.args.at(0));
    EXPECT_EQ(blends, (std::vector<double>{1, 0})) << z.zoom;
  }
  On(id, iv::IconDistanceAlpha) = 0;
  g_Drawn.clear();
  Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
  EXPECT_TRUE(Calls("draw_surface_ext").empty());
  EXPECT_EQ(Real(ship, iv::Icon), -4);
  EXPECT_EQ(Manager(iv::FreeIconCount), 16);
}

// The icon shows by the pod's distance: nothing at the edge of its sensor range, fully from half of
// it; a fleeing ship shows it wherever the pod is.
TEST_F(ShipsDrawingTest, TheIconShowsAsThePodComesWithinHalfItsSensorRange) {
  RunEvent(manager_, 8, 0);
  CInstance* ship = NewShip(3, 3);
  AddModule(ship, oStandardModule, 1, 1);
  CInstance* pod = Make(oPlayerShip, 0, 0);
  On(pod->id, iv::SensorRange) = 1000;
  Global(gv::PlayerShip) = pod->id;
  Global(gv::DeveloperMode) = 0;
  const struct {
    double distance;
    const char* intent;
    double alpha;
  } cases[] = {{1000, "", 0}, {1200, "", 0}, {750, "", 0.5}, {500, "", 1}, {100, "", 1}, {5000, "Flee", 1}};
  for (const auto& c : cases) {
    On(pod->id, bv::x) = Real(ship, bv::x) + c.distance;
    On(pod->id, bv::y) = Real(ship, bv::y);
    On(ship->id, iv::Intent) = c.intent;
    RunEvent(ship, 8, 0);
    EXPECT_NEAR(Real(ship, iv::IconDistanceAlpha), c.alpha, 1e-9) << c.distance << " " << c.intent;
    EXPECT_EQ(Real(ship, iv::Icon) == -4, c.alpha == 0) << c.distance;
  }
  Global(gv::PlayerShip) = oNoone;
}

// Small things drawn as icons keep their size on screen (scaled by one over the zoom) from their
// zoom outwards, only while the HUD shows (the zoom icon only in play or the inventory); a thermal
// trace fades in between two zooms; the range ring's sprite is 486 across.
TEST_F(ShipsDrawingTest, IconsKeepTheirSizeOnScreenFromTheirZoomOutwards) {
  CInstance* thing = Make(oMarker, 100, 200);
  On(thing->id, iv::Scale) = 0.5;
  thing->image_angle = 15;
  const auto icon = [&](double zoom, double always, double hud, const char* mode) {
    On(oCamera, iv::CurrentZoom) = zoom;
    On(oMenu, iv::HUD) = hud;
    On(oMenu, iv::Mode) = mode;
    g_Drawn.clear();
    return Run(qsl_Script_DrawAsIconBelowZoom, {7, 0.5, 30, always}, thing).Real();
  };
  EXPECT_EQ(icon(0.25, 0, 1, "Game"), 1);
  ASSERT_EQ(Calls("draw_sprite_ext").size(), 1u);
  const std::vector<double> want = {7, 0, 100, 200, 4, 4, 30, 16777215, 0.8};
  EXPECT_EQ(Calls("draw_sprite_ext")[0].args, want);
  const std::vector<Drawn> blends = Calls("draw_set_blend_mode");
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].args[0], 1);  // additive, then back to normal
  EXPECT_EQ(blends[1].args[0], 0);
  EXPECT_EQ(icon(0.5, 0, 1, "Game"), 0);  // at its zoom: drawn as itself
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
  EXPECT_EQ(icon(0.5, 1, 1, "Game"), 1);  // always
  EXPECT_EQ(icon(0.25, 0, 1, "Inventory"), 1);
  EXPECT_EQ(icon(0.25, 0, 1, "Pause"), 0);
  EXPECT_EQ(icon(0.25, 0, 0, "Game"), 0);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());

  On(oMenu, iv::HUD) = 1;
  On(oCamera, iv::CurrentZoom) = 0.25;
  EXPECT_EQ(Run(qsl_Script_ZoomIndependentScale, {3}).Real(), 12);

  // The trace: opaque out at the full zoom, gone at the fading zoom, halfway between.
  const struct {
    double zoom, alpha;
  } traces[] = {{0.1, 1}, {0.2, 0.5}, {0.3, 0}, {0.05, 1}};
  for (const auto& t : traces) {
    On(oCamera, iv::CurrentZoom) = t.zoom;
    g_Drawn.clear();
    Run(qsl_Script_DrawThermalTraceAtLowZoom, {0.1, 0.3}, thing);
    const std::vector<Drawn> drawn = Calls("draw_sprite_ext");
    if (t.alpha == 0) {
      EXPECT_TRUE(drawn.empty()) << t.zoom;
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u) << t.zoom;
    EXPECT_EQ(drawn[0].args[0], sModuleTrace);
    EXPECT_NEAR(drawn[0].args[4], 1.2 * 0.5 * 0.1 / t.zoom, 1e-12) << t.zoom;
    EXPECT_EQ(drawn[0].args[6], 15);
    EXPECT_NEAR(drawn[0].args[8], t.alpha, 1e-12) << t.zoom;
  }
  On(oMenu, iv::HUD) = 0;
  On(oCamera, iv::CurrentZoom) = 0.1;
  g_Drawn.clear();
  Run(qsl_Script_DrawThermalTraceAtLowZoom, {0.1, 0.3}, thing);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());

  // The range ring round another instance, only with the HUD.
  CInstance* target = Make(oMarker, 300, 400);
  g_Drawn.clear();
  Run(qsl_Script_DrawRangeCircleOn, {target->id, 486, 255, 0.5}, thing);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
  On(oMenu, iv::HUD) = 1;
  Run(qsl_Script_DrawRangeCircleOn, {target->id, 486, 255, 0.5}, thing);
  ASSERT_EQ(Calls("draw_sprite_ext").size(), 1u);
  const std::vector<double> ring = {sRangeRing, 0, 300, 400, 2, 2, 0, 255, 0.5};
  EXPECT_EQ(Calls("draw_sprite_ext")[0].args, ring);
  EXPECT_EQ(Real(thing, iv::CircleFactor), 2);

  // A frame of a sprite tinted, at the instance's place, scale and turn.
  thing->image_xscale = 2;
  thing->image_yscale = 3;
  g_Drawn.clear();
  Run(qsl_Script_DrawSpriteFrameColoured, {9, 65280, 4}, thing);
  ASSERT_EQ(Calls("draw_sprite_ext").size(), 1u);
  const std::vector<double> frame = {9, 4, 100, 200, 2, 3, 15, 65280, 1};
  EXPECT_EQ(Calls("draw_sprite_ext")[0].args, frame);
}

// An icon drawn once the view is taller than its size keeps its size on screen at 0.7 alpha; only
// one asked to be additive is drawn so, and it leaves the blend normal again.
TEST_F(ShipsDrawingTest, AnIconAtAViewSizeIsAdditiveOnlyWhenAsked) {
  CInstance* thing = Make(oMarker, 100, 200);
  On(oCamera, iv::CurrentZoom) = 0.25;
  VariableOverride viewHeight("view_hview", 720);
  const struct {
    double height, always, hud, additive;
    bool drawn;
  } rows[] = {{1000, 0, 1, 1, true}, {1000, 0, 1, 0, true}, {701, 0, 1, 1, true},
              {700, 0, 1, 1, false}, {700, 1, 1, 1, true},  {1000, 0, 0, 1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.height << " always " << r.always << " hud " << r.hud << " additive "
                                    << r.additive);
    viewHeight.Set(r.height);
    On(oMenu, iv::HUD) = r.hud;
    g_Drawn.clear();
    EXPECT_EQ(Run(qsl_Script_DrawAsIconAtViewSize, {7, 700, 30, r.always, r.additive}, thing).Real(), r.drawn);
    const std::vector<Drawn> sprites = Calls("draw_sprite_ext");
    const std::vector<Drawn> blends = Calls("draw_set_blend_mode");
    if (!r.drawn) {
      EXPECT_TRUE(sprites.empty());
      EXPECT_TRUE(blends.empty());
      continue;
    }
    ASSERT_EQ(sprites.size(), 1u);
    const std::vector<double> want = {7, 0, 100, 200, 4, 4, 30, 16777215, 0.7};
    EXPECT_EQ(sprites[0].args, want);
    if (r.additive == 0) {
      EXPECT_TRUE(blends.empty());
      continue;
    }
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args[0], 1);  // additive for the icon
    EXPECT_EQ(blends[1].args[0], 0);
    // The blend is set before the icon and put back after it.
    const auto at = [&](const char* name, size_t nth) {
      size_t seen = 0;
      for (size_t i = 0; i < g_Drawn.size(); ++i)
        if (g_Drawn[i].name == name && seen++ == nth) return i;
      return g_Drawn.size();
    };
    EXPECT_LT(at("draw_set_blend_mode", 0), at("draw_sprite_ext", 0));
    EXPECT_LT(at("draw_sprite_ext", 0), at("draw_set_blend_mode", 1));
  }
}

// Every way a module's four doorways can stand, as a room and as a corridor: the piece of the
// faction's art, its turn and its corner flag, each turned piece opening exactly where the
// module does (at 0 a one-exit piece opens fore, a straight one fore and aft, a corner fore and
// starboard, a three-exit one everywhere but fore; each quarter turn takes fore to port).
TEST_F(ShipsDrawingTest, EveryArrangementOfExitsTakesItsPieceAndTurn) {
  CInstance* ship = NewShip(3, 3);
  Value faction = Global(gv::Factions)[0];
  const InstanceSlot art[] = {iv::RoomSprite1,     iv::RoomSprite2,     iv::RoomSprite2Corner, iv::RoomSprite3,
                              iv::RoomSprite4,     iv::CorridorSprite2, iv::CorridorSprite2Corner,
                              iv::CorridorSprite3, iv::CorridorSprite4};
  for (size_t k = 0; k < std::size(art); ++k) On(faction, art[k]) = 800 + static_cast<int>(k);
  On(faction, iv::DecoSpriteCount) = 0;
  enum Piece { kNoExit, kOne, kStraight, kCorner, kThree, kFour };
  // Sides in the order fore, port, aft, starboard.
  struct Row {
    bool fore, port, aft, starboard;
    Piece piece;
    double angle;
  } rows[] = {
      {0, 0, 0, 0, kNoExit, 0},   {1, 0, 0, 0, kOne, 0},      {0, 1, 0, 0, kOne, 90},     {0, 0, 1, 0, kOne, 180},
      {0, 0, 0, 1, kOne, 270},    {1, 0, 1, 0, kStraight, 0}, {0, 1, 0, 1, kStraight, 90}, {1, 1, 0, 0, kCorner, 90},
      {1, 0, 0, 1, kCorner, 0},   {0, 1, 1, 0, kCorner, 180}, {0, 0, 1, 1, kCorner, 270}, {0, 1, 1, 1, kThree, 0},
      {1, 0, 1, 1, kThree, 90},   {1, 1, 0, 1, kThree, 180},  {1, 1, 1, 0, kThree, 270},  {1, 1, 1, 1, kFour, 0},
  };
  // The sides a piece opens at angle 0, in the order above.
  auto opensAtZero = [](Piece p) -> std::array<bool, 4> {
    switch (p) {
      case kOne: return {true, false, false, false};
      case kStraight: return {true, false, true, false};
      case kCorner: return {true, false, false, true};
      case kThree: return {false, true, true, true};
      case kFour: return {true, true, true, true};
      default: return {false, false, false, false};
    }
  };
  std::set<int> seen;
  for (const Row& r : rows) {
    const std::array<bool, 4> exits = {r.fore, r.port, r.aft, r.starboard};
    seen.insert(r.fore | r.port << 1 | r.aft << 2 | r.starboard << 3);
    // The turned piece opens where the module does.
    std::array<bool, 4> turned{};
    const std::array<bool, 4> zero = opensAtZero(r.piece);
    const int quarters = static_cast<int>(r.angle / 90);
    for (int side = 0; side < 4; ++side) turned[(side + quarters) % 4] = zero[side];
    if (r.piece != kNoExit) {
      EXPECT_EQ(turned, exits) << "row " << r.fore << r.port << r.aft << r.starboard;
    }
    for (int corridor = 0; corridor < 2; ++corridor) {
      SCOPED_TRACE(std::string(corridor ? "corridor " : "room ") + std::to_string(r.fore) + std::to_string(r.port) +
                   std::to_string(r.aft) + std::to_string(r.starboard));
      CInstance* m = AddModule(ship, oStandardModule, 1, 1);
      On(m->id, iv::FactionIndex) = 0;
      On(m->id, iv::ForeDoorway) = r.fore;
      On(m->id, iv::PortDoorway) = r.port;
      On(m->id, iv::AftDoorway) = r.aft;
      On(m->id, iv::StarboardDoorway) = r.starboard;
      On(m->id, iv::Corridor) = corridor;
      On(m->id, iv::Station) = 0;
      On(m->id, iv::DrawAngle) = 45;
      On(m->id, iv::Corner) = 1;
      Run(qsl_Script_SetRoomSprite, {m->id});
      // A dead end is always a room.
      const bool asCorridor = corridor && r.piece != kOne;
      double sprite = sModuleBackground;
      switch (r.piece) {
        case kOne: sprite = 800; break;
        case kStraight: sprite = asCorridor ? 805 : 801; break;
        case kCorner: sprite = asCorridor ? 806 : 802; break;
        case kThree: sprite = asCorridor ? 807 : 803; break;
        case kFour: sprite = asCorridor ? 808 : 804; break;
        default: break;
      }
      EXPECT_EQ(Real(m, iv::RoomSprite), sprite);
      EXPECT_EQ(Real(m, iv::DrawAngle), r.angle);
      EXPECT_EQ(Real(m, iv::Corner), r.piece == kCorner ? 1 : 0);
      EXPECT_EQ(Real(m, iv::Corridor), asCorridor ? 1 : 0);
      if (r.piece == kNoExit) {
        EXPECT_EQ(Real(m, iv::DecoSprite), sNull);
      }
    }
  }
  EXPECT_EQ(seen.size(), 16u) << "every arrangement once";
}

// A trade route runs from the first instance to the second, white and opaque unless given a
// colour, at least 1500 times the sprite's height thick and thicker once the zoom leaves it at
// fewer than 8 screen pixels: exactly 1500 at a zoom of a three-thousandth.
TEST_F(ShipsDrawingTest, ATradeRouteRunsBetweenItsEndsAtLeastEightScreenPixelsThick) {
  CInstance* from = Make(oNotShips, 100, 200);
  CInstance* to = Make(oNotShips, 100 + 3 * 128, 200 + 4 * 128);
  const struct {
    double zoom, thickness;
    bool coloured;
  } rows[] = {{1, 1500, false}, {1.0 / 3000, 1500, true}, {1e-4, 5000, false}, {2.5e-5, 20000, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.zoom);
    for (CInstance* camera : InstancesOf(oCamera)) On(camera->id, iv::CurrentZoom) = r.zoom;
    g_Drawn.clear();
    if (r.coloured) Run(qsl_Script_DrawTradeRouteBetween, {from->id, to->id, 255});
    else Run(qsl_Script_DrawTradeRouteBetween, {from->id, to->id});
    const std::vector<Drawn> drawn = Calls("draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 1u);
    const double direction = std::atan2(-4.0, 3.0) * 180 / M_PI + 360;  // y grows downwards
    const std::vector<double> want = {sTradeRoute, 0, 100, 200, 5, r.thickness, direction,
                                      r.coloured ? 255.0 : 16777215.0, 1};
    ASSERT_EQ(drawn[0].args.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(drawn[0].args[i], want[i], 1e-4) << i;
  }
}

// The marker over an aimed-at module: 256 pixels wide less a tenth of its sprite per unit of
// shrink, a quarter opaque at no strength and whole at full, turned with the module's ship; a
// turret draws it for a standard module of a ship shown inside, growing with its pulse and darker
// as its shot nears, and for nothing else.
TEST_F(ShipsDrawingTest, TheModuleWarningIsDrawnAtItsScaleAndAlphaAndOnlyForAShownModule) {
  CInstance* ship = NewShip(3, 3);
  On(ship->id, iv::MyImageAngle) = 30;
  CInstance* module = AddModule(ship, oStandardModule, 1, 1);
  module->x = 640;
  module->y = 480;
  const double width = sprite_get_width(sModuleWarning).Real();
  ASSERT_GT(width, 0);
  const struct {
    std::vector<Value> args;
    double scale, alpha;
  } rows[] = {{{module->id}, 256 / width, 1},
              {{module->id, 0.5}, 256 / width - 0.05, 1},
              {{module->id, 0.5, 0.2}, 256 / width - 0.05, 0.4},
              {{module->id, 0, 0}, 256 / width, 0.25}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args.size());
    g_Drawn.clear();
    if (r.args.size() == 1) Run(qsl_Script_DrawModuleWarning, {r.args[0]});
    else if (r.args.size() == 2) Run(qsl_Script_DrawModuleWarning, {r.args[0], r.args[1]});
    else Run(qsl_Script_DrawModuleWarning, {r.args[0], r.args[1], r.args[2]});
    const std::vector<Drawn> drawn = Calls("draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<double> want = {sModuleWarning, 0, 640, 480, r.scale, r.scale, 30, 16777215, r.alpha};
    ASSERT_EQ(drawn[0].args.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(drawn[0].args[i], want[i], 1e-9) << i;
  }
  // A turret aiming at it a quarter of the way through its aiming, with its pulse at 0.3.
  CInstance* turret = Make(oNotShips);
  On(turret->id, iv::ModuleTarget) = module->id;
  On(turret->id, iv::PulsePhase) = 0.3;
  On(turret->id, iv::SecondsUntilFiring) = 0.75;
  On(turret->id, iv::AimingTime) = 1;
  On(ship->id, iv::ExteriorAlpha) = 0;
  On(ship->id, iv::ExteriorAlphaDesired) = 0;
  ASSERT_GT(Run(qsl_Script_ShipInteriorIsRevealed, {ship->id}).Real(), 0.5);
  g_Drawn.clear();
  Run(qsl_Script_TurretDrawModuleWarning, {}, turret);
  const std::vector<Drawn> drawn = Calls("draw_sprite_ext");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0].args[4], 256 / width - 0.03, 1e-9);
  EXPECT_NEAR(drawn[0].args[8], 0.25 + 0.75 * 0.25, 1e-9);
  // Its ship shown from outside, the module gets none.
  On(ship->id, iv::ExteriorAlpha) = 1;
  On(ship->id, iv::ExteriorAlphaDesired) = 1;
  g_Drawn.clear();
  Run(qsl_Script_TurretDrawModuleWarning, {}, turret);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
  On(ship->id, iv::ExteriorAlpha) = 0;
  On(ship->id, iv::ExteriorAlphaDesired) = 0;
  // At a pod there is no marker.
  On(turret->id, iv::ModuleTarget) = Make(oPlayerShip)->id;
  g_Drawn.clear();
  Run(qsl_Script_TurretDrawModuleWarning, {}, turret);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
}

// A shipment's ship flares over its icon in its objective's rarity colour: a star four times the
// icon's scale, upright on screen, whose alpha is 0.8 times four times the icon's distance alpha,
// times the pulse (the square of the part of the flash left) and the zoom's fade-in from a view
// 10000 to 12000 high. Ships of other objectives, or whose objective is gone, have none.
TEST_F(ShipsDrawingTest, AShipmentsShipFlaresInItsObjectivesRarityColour) {
  RunEvent(manager_, 8, 0);
  CInstance* ship = NewShip(3, 3);
  const Value id = ship->id;
  AddModule(ship, oStandardModule, 1, 1);
  ship->x = 700;
  ship->y = 500;
  On(id, iv::IconDistanceAlpha) = 0.5;
  On(oCamera, iv::CurrentZoom) = 0.01;
  CInstance* cargo = Make(oMarker);
  On(cargo->id, iv::Rarity) = 2;
  Value colours;
  for (int r = 0; r < 5; ++r) colours.Set(r, 1000 + r);
  Global(gv::RarityColours) = colours;
  On(id, iv::ObjectiveType) = "Shipment";
  On(id, iv::Objective) = cargo->id;
  On(id, iv::IconPulseTime) = 3;
  On(id, iv::IconPulseDuration) = 1;
  View().angle = 30;
  const double step = Run(qsl_Script_GameSecondsPassed).Real();
  // The icon's scale where it stops shrinking with the zoom; from there it fades out.
  Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
  const double smallest = Real(ship, iv::ModuleWidth) / Real(ship, iv::ModuleIconSize);
  const double iconScale = Real(ship, iv::IconScale);
  const struct {
    const char* what;
    double hview, timer, alpha;
    double ofSmallest = 0;  // the icon's scale before its clamp, as a share of the smallest; 0 far out
  } cases[] = {
      // A timer run out starts the flash again at its full height.
      {"flash starts", 12000, -1, 0.8 * 2 * 1 * 1},
      {"half the flash left", 12000, 2.5 + step, 0.8 * 2 * 0.25},
      // Exactly at nothing the flash is over and not yet started again.
      {"timer at nothing", 12000, step, 0},
      {"zoom halfway in", 11000, -1, 0.8 * 2 * 0.5},
      {"zoomed in", 10000, -1, 0},
      // Faded to a tenth, the flare keeps a fifth.
      {"icon faded", 12000, -1, 0.8 * 2 * 0.2, 0.55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    View().hview = c.hview;
    On(id, iv::IconPulseTimer) = c.timer;
    On(oCamera, iv::CurrentZoom) = c.ofSmallest > 0 ? iconScale / (c.ofSmallest * smallest) : 0.01;
    g_Drawn.clear();
    Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
    std::vector<std::vector<double>> stars;
    for (const Drawn& d : Calls("draw_sprite_ext"))
      if (d.args.at(0) == sFriendlyStationStar) stars.push_back(d.args);
    ASSERT_EQ(stars.size(), 1u);
    const double size = 4 * Real(ship, iv::CurrentIconScale);
    const std::vector<double> want = {double(sFriendlyStationStar), 0, 700, 500, size, size, -30, 1002, c.alpha};
    for (size_t a = 0; a < want.size(); ++a) EXPECT_NEAR(stars[0][a], want[a], 1e-6) << "arg " << a;
    if (c.timer < 0) {
      EXPECT_EQ(Real(ship, iv::IconPulseTimer), 3);
    }
  }
  // Another kind of objective, or the shipment gone: no flare.
  for (int k = 0; k < 2; ++k) {
    if (k == 0) {
      On(id, iv::ObjectiveType) = "Assassinate";
    } else {
      On(id, iv::ObjectiveType) = "Shipment";
      On(id, iv::Objective) = oNoone;
    }
    g_Drawn.clear();
    Run(qsl_Script_ShipConfigureAndDrawIcon, {id});
    for (const Drawn& d : Calls("draw_sprite_ext")) EXPECT_NE(d.args.at(0), sFriendlyStationStar) << k;
  }
  View() = CameraView();
}

}  // namespace ships_drawing_local
