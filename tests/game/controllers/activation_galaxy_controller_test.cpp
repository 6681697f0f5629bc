// The galaxy controller's own events: a generation the menu asked for takes its whole step;
// otherwise the step runs the sector check, highlights the faction under the mouse and takes
// the thumbnail of a new galaxy one step after preparing it; the draw event shows the galaxy
// surface, the vapour cloud and the trade routes in view; the GUI marks the home station.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "object/instance.h"

using game::Value;
using namespace game;

namespace activation_galaxy_controller_test {

std::vector<std::string> g_Saved;

void ScreenSavePart(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  std::string call = ScriptValue_GetText(&args[0]) ? ScriptValue_GetText(&args[0]) : "";
  for (int i = 1; i < argc; ++i) call += " " + std::to_string(static_cast<int>(Arg_GetReal(args, i)));
  g_Saved.push_back(call);
}
void SpriteAdd(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 77); }
// Only the stand-in's own picture, 77, exists; deleting one is recorded.
void SpriteExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, Arg_GetReal(args, 0) == 77);
}
void SpriteDelete(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Saved.push_back("delete " + std::to_string(static_cast<int>(Arg_GetReal(args, 0))));
}

class ActivationGalaxyControllerTest : public GalaxyWorldTest {
 protected:
  ActivationGalaxyControllerTest() {
    g_Saved.clear();
    SetTutorialStep(host_, 0);
    // A character is being played.
    player_ = Make(oPlayer)->id;
    Global(gv::Player) = player_;
    for (const auto& [name, body] : {std::pair<const char*, BuiltinFunction>{"screen_save_part", ScreenSavePart},
                                     std::pair<const char*, BuiltinFunction>{"sprite_add", SpriteAdd},
                                     std::pair<const char*, BuiltinFunction>{"sprite_exists", SpriteExists},
                                     std::pair<const char*, BuiltinFunction>{"sprite_delete", SpriteDelete}}) {
      saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, body);
    }
    // The galaxy controller as its create event leaves it; the factions as the start makes them.
    galaxy = Spawn(oGalaxy);
    galaxy_->deactivated = 1;  // the camera test's bare one stays out of the way
    galaxy_ = galaxy;
    const int32_t factions[] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
    for (int i = 0; i < 5; ++i) {
      CInstance* f = Make(factions[i]);
      On(f->id, iv::FactionIndex) = i;
      On(f->id, iv::Highlighted) = 0;
      On(f->id, iv::FadeInFraction) = 0;
      On(f->id, iv::CurrentRouteColour) = 1000 + i;
      Global(gv::Factions)[i] = factions[i];
    }
    Global(gv::IndependentFactionIndex) = 4;
    Global(gv::FactionCount) = 5;
    Global(gv::TradeRouteYScale) = 1500;
    On(controls_->id, iv::Brake) = -1;
    On(camera_->id, iv::ViewSizePower) = 7;
    On(time_->id, iv::Step) = 12;  // five times a second at 60 steps
  }
  ~ActivationGalaxyControllerTest() override {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
  }
  void Step() { Run(qsl_Object_oGalaxy_Step_0, {}, galaxy); }
  CInstance* StationAt(double x, double y, double faction) {
    CInstance* s = Make(oStation, static_cast<float>(x), static_cast<float>(y));
    On(s->id, iv::FactionIndex) = faction;
    const double count = On(galaxy->id, iv::StationCount).Real();
    On(galaxy->id, iv::Stations)[count] = s->id;
    On(galaxy->id, iv::StationCount) = count + 1;
    return s;
  }
  // The route lines drawn (sTradeRoute sprites), each from its station's position.
  struct RouteDrawn {
    double x, y, scale, angle, alpha, colour;
  };
  std::vector<RouteDrawn> RoutesDrawn() {
    std::vector<RouteDrawn> routes;
    for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
      if (c.args[0] == std::to_string(sTradeRoute))
        routes.push_back({std::stod(c.args[2]), std::stod(c.args[3]), std::stod(c.args[4]), std::stod(c.args[6]),
                          std::stod(c.args[8]), std::stod(c.args[7])});
    return routes;
  }
  double Highlighted(int faction) { return On(Global(gv::Factions)[faction], iv::Highlighted).Real(); }
  void Mouse(int x, int y) {
    host_.MouseMove(x, y);
    host_.StartInputStep();
  }
  CInstance* galaxy = nullptr;
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
  Value player_;
};

// The controller as its create leaves it: an empty galaxy of 100 to 115 stations at its scale, in
// sectors a million high, the first save slot's folder, nothing to liberate, generate or capture.
TEST_F(ActivationGalaxyControllerTest, TheControllerIsCreatedForAnEmptyGalaxy) {
  const Value g = galaxy->id;
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::StationToLiberate, oNoone}, {iv::ShipsCaptured, 0}, {iv::LiberationProgress, 0},
      {iv::LiberationsAvailable, 0}, {iv::WhitelistOption, 1}, {iv::MaxStations, 115}, {iv::MinStations, 100},
      {iv::RouteCount, 0}, {iv::StationCount, 0}, {iv::CameraSectorChecks, 0}, {iv::ColourCount, 0}, {iv::Over, 0},
      {iv::GalacticAverageBlobX, 0}, {iv::GalacticAverageBlobY, 0}, {iv::ForceActivateNearbyGalaxyElements, 1},
      {iv::BackgroundVapourCloud, sNull}, {iv::GalaxySlots, 3}, {iv::DeactivatedObjectCount, 0},
      {iv::SectorHeight, 1000000}, {iv::xMin, 0}, {iv::xMax, 0}, {iv::yMin, 0}, {iv::yMax, 0},
      {iv::LiberationStationsCount, 0}, {iv::NeedToGenerate, 0}, {iv::GalaxyScale, 60000},
      {iv::StationSeparation, 600000}, {iv::StationConnectRange, 1080000}, {iv::MinBlobSize, 4800000},
      {iv::MaxBlobSize, 4800000}, {iv::NormalBlobSize, 4800000},
  };
  // Each a number or a truth: a field the create left unset would read as neither.
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(g, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(g, slot).Real(), figure) << static_cast<int>(slot);
  }
  EXPECT_EQ(On(g, iv::GalaxyFolder).Text(), "Galaxy 1\\");
  EXPECT_EQ(On(g, iv::ScreenshotStatus).Text(), "Off");
  EXPECT_TRUE(Value(On(g, iv::GenerateFile)).IsString());
  EXPECT_EQ(On(g, iv::GenerateFile).Text(), "");
  EXPECT_EQ(On(g, iv::ColoursFilename).Text(), On(g, bv::working_directory).Text() + "Galaxy Colours.txt");
  EXPECT_EQ(galaxy->depth, Value(Global(gv::GalaxySurfaceDepth)).Real());
}

TEST_F(ActivationGalaxyControllerTest, StationsArePutAwayAndWokenAsTheCameraCrossesSectors) {
  // Four stations in a row of sectors; the camera's window covers two sectors at a time.
  std::vector<CInstance*> row;
  for (int sx = 0; sx < 4; ++sx) row.push_back(MakeStation(sx, 0).station);
  On(galaxy->id, iv::Surface) = 7;
  const struct {
    double minX, maxX;
    bool moved;
    std::vector<bool> parked;
  } steps[] = {
      {0, 1, false, {false, false, true, true}},  // the first step after creation is forced
      {0, 1, false, {false, false, true, true}},
      {1, 2, true, {true, false, false, true}},
      {1, 3, false, {true, false, false, true}},  // only the upper bound grew: no check
      {2, 3, true, {true, true, false, false}},
      {-1, 0, true, {false, true, true, true}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SetCameraWindow(steps[i].minX, steps[i].maxX, 0, 0);
    WindowMoves(steps[i].moved);
    Step();
    for (int sx = 0; sx < 4; ++sx) {
      EXPECT_EQ(Parked(row[sx]), steps[i].parked[sx]) << "step " << i << " sector " << sx;
      EXPECT_EQ(Registered(row[sx]), steps[i].parked[sx]) << "step " << i << " sector " << sx;
      EXPECT_EQ(Listed(row[sx]), steps[i].parked[sx]) << "step " << i << " sector " << sx;
    }
  }
}

TEST_F(ActivationGalaxyControllerTest, TheFactionOfTheStationNearestTheMouseIsHighlighted) {
  StationAt(1000, 1000, 1);
  StationAt(1050, 1000, 2);
  StationAt(400, 400, -1);
  View().hview = 1080;  // the search reaches an eighth of it: 135
  struct Case {
    int mouseX, mouseY;
    double viewSizePower;
    bool tutorial;
    int highlighted;  // -1: none
  } cases[] = {
      {1000, 1100, 7, false, 1},  // 100 from the first, 150 from the second
      {1050, 1010, 7, false, 2},
      {1025, 1000, 7, false, 1},  // equally near: the first wins
      {400, 410, 7, false, -1},   // a station of no faction
      {1000, 1135, 7, false, -1}, // one eighth of the view's height away is too far
      {1000, 1100, 6.5, false, -1},
      {1000, 1100, 7, true, -1},
  };
  for (const Case& c : cases) {
    for (int f = 0; f < 5; ++f) On(Global(gv::Factions)[f], iv::Highlighted) = 1;  // cleared by the step
    Mouse(c.mouseX, c.mouseY);
    On(camera_->id, iv::ViewSizePower) = c.viewSizePower;
    SetTutorialStep(host_, c.tutorial ? kTutorialAboardStep : 0);
    Step();
    for (int f = 0; f < 5; ++f)
      EXPECT_EQ(Highlighted(f), f == c.highlighted ? 1 : 0) << c.mouseX << "," << c.mouseY << " faction " << f;
  }
}

TEST_F(ActivationGalaxyControllerTest, TheHighlightIsLeftAloneBetweenItsFiveTimesASecond) {
  StationAt(1000, 1000, 1);
  Mouse(1000, 1000);
  On(time_->id, iv::Step) = 13;
  On(Global(gv::Factions)[3], iv::Highlighted) = 1;
  Step();
  EXPECT_EQ(Highlighted(3), 1);
  EXPECT_EQ(Highlighted(1), 0);
}

TEST_F(ActivationGalaxyControllerTest, TheThumbnailIsASquareFromTheScreensCentreTakenAStepAfterPreparing) {
  On(galaxy->id, iv::GalaxyFolder) = "Galaxy 2\\";
  On(galaxy->id, iv::ScreenshotStatus) = "Preparing";
  On(menu_->id, iv::HUD) = 1;
  Step();
  EXPECT_EQ(On(galaxy->id, iv::ScreenshotStatus).Text(), "Taking");
  EXPECT_EQ(On(menu_->id, iv::HUD).Real(), 0);
  EXPECT_TRUE(g_Saved.empty());
  Step();
  ASSERT_EQ(g_Saved.size(), 1u);
  EXPECT_EQ(g_Saved[0], "Galaxy 2\\Galaxy.png 448 28 1024 1024");  // 1920 by 1080
  EXPECT_EQ(On(galaxy->id, iv::GalaxySprites)[2].Real(), 77);
  EXPECT_EQ(On(menu_->id, iv::HUD).Real(), 1);
  EXPECT_EQ(On(galaxy->id, iv::ScreenshotStatus).Text(), "Off");

  // A small window gives a square as large as its smaller side.
  View().wport = 800;
  View().hport = 600;
  On(galaxy->id, iv::ScreenshotStatus) = "Taking";
  Step();
  // The picture it replaces is freed first.
  ASSERT_EQ(g_Saved.size(), 3u);
  EXPECT_EQ(g_Saved[1], "Galaxy 2\\Galaxy.png 100 0 600 600");
  EXPECT_EQ(g_Saved[2], "delete 77");
}

TEST_F(ActivationGalaxyControllerTest, RoutesInViewAreDrawnFaintlyUnlessTheirFactionIsHighlighted) {
  CInstance* foundry = StationAt(0, 0, 1);
  CInstance* own = StationAt(10, 10, 4);
  const struct {
    CInstance* source;
    double minX, maxX, minY, maxY;
  } routes[] = {{foundry, 100, 200, 100, 200}, {own, 300, 400, 300, 400}, {foundry, 5000, 6000, 0, 10}};
  for (int i = 0; i < 3; ++i) {
    On(galaxy->id, iv::RouteSources)[i] = routes[i].source->id;
    On(galaxy->id, iv::ConnectionScales)[i] = 10 + i;
    On(galaxy->id, iv::ConnectionAngles)[i] = 20 + i;
    On(galaxy->id, iv::TradeRouteMinX)[i] = routes[i].minX;
    On(galaxy->id, iv::TradeRouteMaxX)[i] = routes[i].maxX;
    On(galaxy->id, iv::TradeRouteMinY)[i] = routes[i].minY;
    On(galaxy->id, iv::TradeRouteMaxY)[i] = routes[i].maxY;
  }
  On(galaxy->id, iv::RouteCount) = 3;
  On(galaxy->id, iv::SurfaceScale) = 4;
  On(galaxy->id, iv::LargestSide) = 1200;
  View() = CameraView{0, 0, 1920, 1080, 1920, 1080, 0};
  Run(qsl_Object_oGalaxy_Draw_0, {}, galaxy);
  std::vector<RouteDrawn> drawn = RoutesDrawn();
  ASSERT_EQ(drawn.size(), 2u);  // the third lies right of the view
  EXPECT_EQ(drawn[0].x, 0);
  EXPECT_DOUBLE_EQ(drawn[0].alpha, 0.1);
  EXPECT_EQ(drawn[0].scale, 10);
  EXPECT_EQ(drawn[0].angle, 20);
  EXPECT_EQ(drawn[0].colour, 1001);
  EXPECT_EQ(drawn[1].x, 10);
  EXPECT_DOUBLE_EQ(drawn[1].alpha, 0.3);  // the player's own drawn stay visible
  EXPECT_EQ(drawn[1].colour, 1004);
  std::vector<CameraCall> blends = DeviceCalls("draw_set_blend_mode");
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].args[0], "1");
  EXPECT_EQ(blends[1].args[0], "0");
  // The cloud is scaled by the galaxy's largest side.
  std::vector<CameraCall> cloud;
  for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
    if (c.args[0] != std::to_string(sTradeRoute)) cloud.push_back(c);
  ASSERT_EQ(cloud.size(), 1u);
  EXPECT_EQ(cloud[0].args[0], std::to_string(sNull));
  EXPECT_EQ(cloud[0].args[4], "2");

  DeviceCalls().clear();
  On(Global(gv::Factions)[1], iv::FadeInFraction) = 1;
  Run(qsl_Object_oGalaxy_Draw_0, {}, galaxy);
  drawn = RoutesDrawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(drawn[0].alpha, 0.4);
}

TEST_F(ActivationGalaxyControllerTest, AMissingSurfaceIsDrawnAgain) {
  On(galaxy->id, iv::LargestSide) = 1200;  // as the galaxy's generation measures it; the cloud is scaled by it
  On(galaxy->id, iv::RouteCount) = 0;
  Device().surfaceExists = false;
  Run(qsl_Object_oGalaxy_Draw_0, {}, galaxy);
  // The map is drawn again into a new surface.
  EXPECT_EQ(DeviceCalls("surface_create").size(), 1u);
  EXPECT_EQ(DeviceCalls("surface_set_target").size(), 1u);
  Device().surfaceExists = true;
  Run(qsl_Object_oGalaxy_Draw_0, {}, galaxy);
  EXPECT_EQ(DeviceCalls("surface_create").size(), 1u);
  EXPECT_EQ(DeviceCalls("surface_set_target").size(), 1u);
}

TEST_F(ActivationGalaxyControllerTest, TheHomeStationIsMarkedOnTheMapOnly) {
  CInstance* home = StationAt(500, 500, 4);
  Global(gv::HomeStation) = home->id;
  On(menu_->id, iv::HUD) = 1;
  On(menu_->id, iv::Mode) = "Game";
  On(camera_->id, iv::CurrentZoom) = 0.001;
  On(camera_->id, iv::MinimumNormalZoom) = 0.05;
  auto homeLabels = [&] {
    int n = 0;
    for (const HostCall& c : host_.Calls("draw_text"))
      if (c.args.at(2) == "Home") ++n;
    return n;
  };
  host_.ClearCalls();
  Run(qsl_Object_oGalaxy_Draw_64, {}, galaxy);
  EXPECT_EQ(homeLabels(), 1);
  for (int blocked = 0; blocked < 3; ++blocked) {
    host_.ClearCalls();
    SetTutorialStep(host_, blocked == 0 ? kTutorialAboardStep : 0);
    Global(gv::Player) = blocked == 1 ? Value(oNoone) : player_;
    On(camera_->id, iv::CurrentZoom) = blocked == 2 ? 1 : 0.001;
    Run(qsl_Object_oGalaxy_Draw_64, {}, galaxy);
    EXPECT_EQ(homeLabels(), 0) << blocked;
  }
}

}  // namespace activation_galaxy_controller_test
