// Drawing the galaxy into the map surface, the opening view, and tearing a galaxy down.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "galaxy_fixture.h"
#include "game/generated/utilities_scripts.h"
#include "station_interior_fixture.h"
#include "platform/fs/fs.h"

using namespace game;

namespace {

// Checks what the galaxy's drawing, opening view, step and teardown scripts do, using the recorded
// drawing calls, the log lines and the variables left on the controller, camera and stations. The
// drawing tests place a few objects by hand and compare the calls and their arguments, so no
// picture is needed. The teardown tests read the log, where each kind of object gets its own row
// in a fixed order. The step and regeneration tests run real generation, with a single enemy
// faction.
class GalaxyMapTest : public GalaxyTest {
 protected:
  std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const GalaxyDrawCall& c : DrawCalls()) names.push_back(c.name);
    return names;
  }
};

// Position and scale are both divided by SurfaceScale, here 2: (1000, 600) lands at (500, 300),
// and scales 4 and 3 become 2 and 1.5. No half surface is added, so the galactic position already
// counts from the surface's corner. The angle passes through unchanged.
TEST_F(GalaxyMapTest, EachObjectIsDrawnAtItsSurfacePosition) {
  On(galaxy_->id, iv::SurfaceScale) = 2;
  On(galaxy_->id, iv::SurfaceSize) = 4096;
  CInstance* blob = MakeBlob(1000, 600, 0, 100);
  On(blob->id, iv::GalacticX) = 1000;
  On(blob->id, iv::GalacticY) = 600;
  blob->image_xscale = 4;
  blob->image_yscale = 3;
  blob->image_angle = 30;
  Run(qsl_Script_DrawToGalaxySurface, {}, blob);
  ASSERT_EQ(DrawCalls("draw_sprite_ext").size(), 1u);
  const std::vector<double> a = DrawCalls("draw_sprite_ext")[0].args;
  EXPECT_EQ(a[0], blob->sprite_index);
  EXPECT_EQ(a[2], 500);
  EXPECT_EQ(a[3], 300);
  EXPECT_EQ(a[4], 2);
  EXPECT_EQ(a[5], 1.5);
  EXPECT_EQ(a[6], 30);
}

// The order of the calls matters: the clear comes before additive blending and the colour mask are
// switched on, and both are put back before the target is released, so later drawing is not
// affected.
TEST_F(GalaxyMapTest, ARedrawDrawsBlobsThenStationsAdditivelyIntoOneSurface) {
  On(galaxy_->id, iv::SurfaceScale) = 1;
  On(galaxy_->id, iv::SurfaceSize) = 4096;
  On(galaxy_->id, bv::x) = 100;
  On(galaxy_->id, bv::y) = 200;
  MakeBlob(300, 400, 0, 100);
  MakeBlob(500, 600, 1, 100);
  CInstance* station = MakeStation(50, 60, 2);
  station->image_angle = 77;
  // The two scales differ so that the test can tell the size used for the map from the one the
  // station is left with.
  On(station->id, iv::StarScale) = 0.25;
  On(station->id, iv::InitialStarScale) = 2;  // an enemy station's star is drawn at this size
  OnGalaxy(qsl_Script_DrawGalaxyToSurface);
  const std::vector<std::string> names = CallNames();
  const std::vector<std::string> expected = {
      "surface_exists",  "surface_create",  "surface_set_target", "draw_clear",
      "draw_set_blend_mode", "draw_set_colour_write_enable", "draw_sprite_ext", "draw_sprite_ext",
      "draw_sprite_ext", "draw_set_colour_write_enable", "draw_set_blend_mode", "surface_reset_target"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(DrawCalls("draw_set_blend_mode")[0].args[0], 1);
  EXPECT_EQ(DrawCalls("draw_set_blend_mode")[1].args[0], 0);
  EXPECT_EQ(DrawCalls("surface_create")[0].args, (std::vector<double>{4096, 4096}));
  // The station upright, at 0.8 of its size; afterwards its star's scale and its own angle.
  const std::vector<double> s = DrawCalls("draw_sprite_ext")[2].args;
  EXPECT_EQ(s[0], sDust2);
  EXPECT_EQ(s[6], 0);
  // InitialStarScale 2 times 0.8 gives 1.6.
  EXPECT_NEAR(s[4], 1.6, 1e-6);
  // The station's own angle and scale are changed only for the drawing. The angle must come back
  // as it was, and the scale must end at StarScale.
  EXPECT_EQ(station->image_angle, 77);
  EXPECT_EQ(station->image_xscale, 0.25f);
  EXPECT_EQ(station->image_yscale, 0.25f);
  // The blobs average (400, 500), and taking off the galaxy's own position (100, 200) leaves (300,
  // 300). The station at (50, 60) does not count towards it.
  EXPECT_EQ(On(galaxy_->id, iv::GalacticAverageBlobX).Real(), 300);
  EXPECT_EQ(On(galaxy_->id, iv::GalacticAverageBlobY).Real(), 300);
  // The drawing writes colour only, so the surface keeps the opaque alpha of its clear.
  const std::vector<GalaxyDrawCall> writes = DrawCalls("draw_set_colour_write_enable");
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes.front().args, (std::vector<double>{1, 1, 1, 0}));
  EXPECT_EQ(writes.back().args, (std::vector<double>{1, 1, 1, 1}));

  // A second redraw reuses the surface.
  DrawCalls().clear();
  // The surface is kept but still has to be cleared, because additive drawing over the old picture
  // would make it brighter with every redraw.
  OnGalaxy(qsl_Script_DrawGalaxyToSurface);
  EXPECT_TRUE(DrawCalls("surface_create").empty());
  EXPECT_EQ(DrawCalls("draw_clear").size(), 1u);
}

// With no blobs there is nothing to average, so the earlier centre has to survive the redraw.
TEST_F(GalaxyMapTest, WithoutBlobsTheBackdropCentreStays) {
  On(galaxy_->id, iv::GalacticAverageBlobX) = 12;
  On(galaxy_->id, iv::GalacticAverageBlobY) = 34;
  On(galaxy_->id, iv::SurfaceScale) = 1;
  OnGalaxy(qsl_Script_DrawGalaxyToSurface);
  EXPECT_EQ(On(galaxy_->id, iv::GalacticAverageBlobX).Real(), 12);
  EXPECT_EQ(On(galaxy_->id, iv::GalacticAverageBlobY).Real(), 34);
}

TEST_F(GalaxyMapTest, TheOpeningViewShowsTheMapAroundHome) {
  CInstance* home = MakeStation(123, 456, 4);
  Global(gv::HomeStation) = home->id;
  Run(qsl_Script_InitialGalaxyView);
  EXPECT_EQ(On(camera_->id, iv::ZoomPriority).Real(), 10);
  // The view size is held as a power of ten, so 40000000 is stored as about 7.602.
  EXPECT_NEAR(On(camera_->id, iv::TargetViewSizePower).Real(), std::log10(40000000.0), 1e-9);
  EXPECT_EQ(On(camera_->id, iv::Object).Real(), home->id);
  // The camera itself is already at home, not merely aimed at it, so the view does not have to
  // travel there.
  EXPECT_EQ(camera_->x, 123);
  EXPECT_EQ(camera_->y, 456);
}

// A generation request takes the controller's whole step: the galaxy is generated, the view opens
// on home and a new life starts; the thumbnail waits for a later step.
TEST_F(GalaxyMapTest, AGenerationRequestTakesTheWholeStep) {
  SetEnemyFactions(1);
  Seed(6);
  On(galaxy_->id, iv::NeedToGenerate) = 1;
  On(galaxy_->id, iv::GenerateFile) = "Galaxy 2\\Galaxy.txt";
  On(galaxy_->id, iv::ScreenshotStatus) = "Off";
  // The step goes on to build the home station's interior, so what that needs has to be in place
  // beforehand.
  Run(PrepareStationInteriors);
  Make(oMenu);
  Run(qsl_Object_oGalaxy_Step_0, {}, galaxy_);
  EXPECT_EQ(On(galaxy_->id, iv::NeedToGenerate).Real(), 0);
  // The requested file name becomes the current galaxy's file name.
  EXPECT_EQ(On(galaxy_->id, iv::GalaxyFilename).Text(), "Galaxy 2\\Galaxy.txt");
  EXPECT_FALSE(Kept(oStation).empty());
  EXPECT_EQ(On(camera_->id, iv::Object).Real(), Global(gv::HomeStation).Real());
  // "Preparing" shows that the thumbnail has been asked for but not taken within this step.
  EXPECT_EQ(On(galaxy_->id, iv::ScreenshotStatus).Text(), "Preparing");
  // The new life: home's interior is built for the seats and the character select opens.
  const Value building = On(Global(gv::HomeStation), iv::MyBuilding);
  // Stops the test here if there is no building, since the next checks read its variables. Station
  // and building must point at each other.
  ASSERT_EQ(Run(qsl_Script_Exists, {building}).Real(), 1);
  EXPECT_EQ(On(building, iv::Station).Real(), 1);
  EXPECT_EQ(On(building, iv::MyStation).Real(), Global(gv::HomeStation).Real());
  EXPECT_EQ(On(oMenu, iv::Mode).Text(), "Character Select");
}

// Adds nothing to the shared fixture; it only groups the teardown tests under a name of their own.
class GalaxyDestroyTest : public GalaxyTest {};

TEST_F(GalaxyDestroyTest, AnEmptyGalaxyLogsEveryRowAndNoError) {
  WatchLog();
  OnGalaxy(qsl_Script_DestroyTheGalaxy);
  const std::vector<std::string> lines = LogLines("GalaxyGen");
  // Every kind gets a row even when there is nothing to destroy, so the number of rows and their
  // places are fixed: oBlob first, oSegment at 20, the factions at 21 and oStationTurret last at
  // 28. Adding or moving a kind in the teardown changes these indices.
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0], "Destroyed  0  of  0   oBlob ");
  EXPECT_EQ(lines[20], "Destroyed  0  of  0   oSegment ");
  EXPECT_EQ(lines[21], "Destroyed  5  of  5   oFactions ");
  EXPECT_EQ(lines[28], "Destroyed  0  of  0   oStationTurret ");
  EXPECT_TRUE(LogLines("Error").empty());
  // The factions are set up afresh.
  EXPECT_EQ(Live(oFactionGlitchers).size(), 1u);
}

TEST_F(GalaxyDestroyTest, EverythingOfTheGalaxyGoesAndTheControllerStays) {
  WatchLog();
  MakeBlob(0, 0, 0, 10);
  Spawn(oRegion);
  CInstance* a = MakeStation(0, 0, 0);
  CInstance* b = MakeStation(10, 0, 0);
  // Gives the teardown a route to clear, so that the zero RouteCount below means something.
  Run(qsl_Script_CreateTradeRouteBetween, {a->id, b->id});
  CInstance* player = Spawn(oPlayer);  // a person: it goes with the people, not in its own row
  // These made-up values only need to differ from what the teardown should leave, so that each
  // reset can be seen. The 3 must also turn up as the argument of surface_free.
  On(galaxy_->id, iv::Surface) = 3;
  On(galaxy_->id, iv::LiberationStationsCount) = 4;
  Global(gv::Economy) = 99;
  OnGalaxy(qsl_Script_DestroyTheGalaxy);
  EXPECT_TRUE(Live(oBlob).empty());
  EXPECT_TRUE(Live(oRegion).empty());
  EXPECT_TRUE(Live(oStation).empty());
  EXPECT_FALSE(player->IsLive());
  EXPECT_TRUE(galaxy_->IsLive());
  EXPECT_EQ(On(galaxy_->id, iv::RouteCount).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::StationCount).Real(), 0);
  EXPECT_EQ(On(galaxy_->id, iv::LiberationStationsCount).Real(), 0);
  EXPECT_EQ(Global(gv::Economy).Real(), 0);
  ASSERT_EQ(DrawCalls("surface_free").size(), 1u);
  EXPECT_EQ(DrawCalls("surface_free")[0].args[0], 3);
  const std::vector<std::string> lines = LogLines("GalaxyGen");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Destroyed  2  of  2   oStation "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Destroyed  1  of  1   oPerson "), lines.end());
  // The player was already destroyed and counted in the oPerson row, so nothing is left for its
  // own row.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Destroyed  0  of  0   oPlayer "), lines.end());
  EXPECT_TRUE(LogLines("Error").empty());
}

// A segment with no owner is still there when the teardown expects none. The whole error list is
// compared, so exactly one error may be logged, with the count in its text.
TEST_F(GalaxyDestroyTest, ALeftoverThatShouldHaveGoneIsLoggedAsAnError) {
  WatchLog();
  Spawn(oSegment);
  OnGalaxy(qsl_Script_DestroyTheGalaxy);
  EXPECT_EQ(LogLines("Error"), (std::vector<std::string>{"1 instances of oSegment exist when none expected "}));
}

// Tearing down and generating again touch no file: not the save area, not other galaxies' folders.
TEST_F(GalaxyDestroyTest, RegeneratingLeavesTheSaveAreaAlone) {
  SetEnemyFactions(1);
  const std::string area = host_.SaveArea();
  // The folders must exist first, because opening an output stream creates a file but not its
  // folder.
  Fs_CreateDirectories((area + "/Galaxy 1").c_str());
  Fs_CreateDirectories((area + "/Galaxy 2").c_str());
  // Generation writes its own galaxy file ("Galaxy 1" here) and nothing else.
  const std::vector<std::string> files = {area + "/Options.txt", area + "/Galaxy 2/Galaxy.txt",
                                          area + "/Galaxy 2/Galaxy.png"};
  // A single word is enough, even for the picture, as the files are only compared as text. A
  // deleted file would read back as an empty string and fail the check below.
  for (const std::string& f : files) std::ofstream(f) << "kept";
  // Generates, tears down and generates again, so that both the teardown and a generation
  // following it are covered.
  Generate(2);
  OnGalaxy(qsl_Script_DestroyTheGalaxy);
  Generate(3);
  for (const std::string& f : files) {
    std::ifstream in(f);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept") << f;
  }
}

}  // namespace
