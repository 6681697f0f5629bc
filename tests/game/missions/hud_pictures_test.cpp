// The running mission's HUD drawn on the off-screen OpenGL device with the game's fonts: on seed
// 21's galaxy a Pacifist theft offer is set up and accepted, and the mission's draw-GUI script
// draws its frame on the galaxy test host, its texts measured in the game's baked fonts through the
// runner's layout and the drawing recorded; the recording is replayed on the real device by the
// board's replay. Two pictures: the player away from the mission ship, which is brought into view
// with its departure counting down (the ship's label and the clause reminder), and the player
// aboard the home station with the objective lying there (the drop point and the objective's own
// label). Each is compared with its golden image in golden/ beside this file and written to
// hud_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board_replay.h"
#include "board_scene.h"
#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "missions_fixture.h"
#include "room/motion_grid.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "tools/packgame/art.h"
#include "value/random.h"

using namespace game;

namespace {

constexpr int kHudWidth = 1280, kHudHeight = 720;  // the game test host's view port, on the room 1:1
constexpr double kHudClause = 3;
constexpr uint32_t kHudBackground = 0x102030;

struct HudFrames {
  std::vector<board_scene::Drawn> ship, station;
  std::vector<std::string> shipTexts, stationTexts;
  std::string reminder, objectiveText;
  double green = 0, clauseColour = 0;  // the annotations' colour and the clause's
};

class HudPictureRecorder : public MissionsTest {
 public:
  void TestBody() override {}
  ~HudPictureRecorder() override { MotionGrid_FreeAll(); }  // the host drops the mission ship's grid

  // The first seed whose set-up gives a theft offer under a paid Pacifist clause.
  Value PacifistTheft() {
    for (int seed = 1; seed <= 400; ++seed) {
      Random_SetSeed(seed);
      Value m = Run(qsl_Script_SetUpMissionFor, {player_->id, 1, 0, oNoone, kHudClause});
      if (Exists(m) && On(m, iv::Type) == "Steal" && On(m, iv::SpecialMissionType) == kHudClause && On(m, iv::Bonus) > 0)
        return m;
      if (Exists(m))
        for (CInstance* in : Missions())
          if (in->id == m.Real()) Kill(in);
      RemoveDestroyed();
    }
    return oNoone;
  }

  std::vector<board_scene::Drawn> Frame(const Value& mission, std::vector<std::string>* texts) {
    board_scene::Recording::Clear();
    RunOn(mission, qsl_Script_MissionObjectDrawGUI);
    *texts = board_scene::Recording::TextsInOrder();
    return board_scene::Recording::Calls();
  }

  HudFrames Record() {
    HudFrames frames;
    MakeGalaxy(21);
    Run(qsl_Script_SetUpColours);
    On(oMenu, iv::Mode) = "Game";
    On(oMenu, iv::HUD) = 1;
    const Value mission = PacifistTheft();
    if (!Exists(mission)) return frames;
    Run(qsl_Script_AcceptMission, {mission});
    const Value ship = On(mission, iv::Ship), objective = Global(gv::Objective);
    if (!Exists(ship) || !Exists(objective)) return frames;
    frames.reminder = Run(qsl_Script_GetReminderForSpecialMissionType, {kHudClause}).Text();
    frames.objectiveText = On(objective, iv::ObjectiveText).Text();
    frames.green = Global(gv::AppealingGreen).Real();
    frames.clauseColour = Run(qsl_Script_GetColourForSpecialMissionType, {kHudClause}).Real();
    {
      board_scene::Recording recording(board_scene::Measures::kGameFonts);
      // The ship lies somewhere in the galaxy: its frame is laid along the room's axes with its
      // middle in the view, and it leaves in half a minute.
      On(ship, iv::ForeUnitX) = 1;
      On(ship, iv::ForeUnitY) = 0;
      On(ship, iv::StarboardUnitX) = 0;
      On(ship, iv::StarboardUnitY) = 1;
      On(ship, iv::AnchorX) = 640 - On(ship, iv::AverageFore);
      On(ship, iv::AnchorY) = 260 - On(ship, iv::AverageStarboard);
      On(ship, iv::SecondsUntilDeparture) = 29.6;
      frames.ship = Frame(mission, &frames.shipTexts);

      // Aboard the home station's building, as the game seats the player there (the galaxy host
      // builds no interiors), the objective brought in and put down away from the drop point.
      CInstance* building = Make(oMarker);
      const Value station = building->id;
      On(station, iv::Parent) = station;
      On(station, iv::Station) = 1;
      On(station, iv::MyStation) = Global(gv::HomeStation);
      On(station, iv::AgentDrop) = Make(oAgentDrop, 420, 420)->id;
      On(player_->id, iv::Parent) = station;
      On(objective, iv::Parent) = station;
      On(objective, bv::x) = 820;
      On(objective, bv::y) = 380;
      frames.station = Frame(mission, &frames.stationTexts);
    }
    return frames;
  }
};

const std::vector<board_scene::Drawn>* g_HudCalls = nullptr;
std::map<int, int32_t> g_HudSprites;
std::vector<uint32_t> g_HudPicture;

ScriptValue* PaintHud(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (!g_HudCalls) return r;
  const double surface = CallBuiltin("surface_create", {kHudWidth, kHudHeight}).v.real;
  CallBuiltin("surface_set_target", {surface});
  CallBuiltin("draw_clear_alpha", {double(kHudBackground), 1});
  board_replay::Replay(*g_HudCalls, g_HudSprites);
  GraphicsFlush();
  CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kHudWidth, kHudHeight);
  if (px) {
    g_HudPicture.assign(px, px + kHudWidth * kHudHeight);
    MemoryManager_Free(px);
  }
  CallBuiltin("surface_free", {surface});
  g_HudCalls = nullptr;
  return r;
}

// The picture of one recorded frame; empty, with `skipped` set, when there is no device.
std::vector<uint32_t> HudPicture(const std::vector<board_scene::Drawn>& calls, bool* skipped) {
  g_HudSprites.clear();
  g_HudPicture.clear();
  std::vector<int> unknown;
  TestGame game = board_replay::ReplayGame(calls, &g_HudSprites, &unknown, PaintHud);
  EXPECT_TRUE(unknown.empty());
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  g_HudCalls = &calls;
  if (!host->Start(game)) {
    g_HudCalls = nullptr;
    *skipped = true;
    return {};
  }
  host->Step(1);
  host.reset();
  g_HudCalls = nullptr;
  packgame::ReleaseDrawingCaches();
  return g_HudPicture;
}

// Pixels of a colour within a rectangle of the picture, each channel within 40 (the background within 0).
int NearColour(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, uint32_t colour) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) {
      const uint32_t c = p[size_t(y) * kHudWidth + x];
      bool close = true;
      for (int shift : {0, 8, 16}) close = close && std::abs(int(c >> shift & 0xFF) - int(colour >> shift & 0xFF)) <= 40;
      n += close;
    }
  return n;
}

// A colour of the game (red in the low byte) as the read-back's 0xRRGGBB.
uint32_t ReadBackColour(double colour) {
  const auto c = static_cast<uint32_t>(colour);
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

TEST(HudPictures, TheShipsLabelAndClauseReminderThenTheDropPointAboardTheStation) {
  HudFrames frames;
  {
    HudPictureRecorder recorder;
    frames = recorder.Record();
  }
  // What was drawn: the reminder and the ship's label with its countdown, then the drop point
  // and the objective's label.
  ASSERT_FALSE(frames.reminder.empty());
  ASSERT_FALSE(frames.objectiveText.empty());
  EXPECT_EQ(frames.shipTexts, (std::vector<std::string>{frames.reminder, "Steal#Departs in 30 seconds"}));
  EXPECT_EQ(frames.stationTexts, (std::vector<std::string>{frames.reminder, "Drop point", frames.objectiveText}));

  struct Shot {
    const char* name;
    const std::vector<board_scene::Drawn>* calls;
    int labelX, labelY;  // where a label's text hangs: 20 below its point
  };
  for (const Shot& shot : {Shot{"hud_ship", &frames.ship, 640, 280}, Shot{"hud_station", &frames.station, 420, 440}}) {
    SCOPED_TRACE(shot.name);
    bool skipped = false;
    const std::vector<uint32_t> picture = HudPicture(*shot.calls, &skipped);
    if (skipped) GTEST_SKIP() << "no off-screen OpenGL device";
    ASSERT_EQ(picture.size(), size_t(kHudWidth) * kHudHeight) << "nothing was read back";
    const std::string out = WriteBuildPicture("hud_pictures", shot.name, picture, kHudWidth, kHudHeight, false);
    EXPECT_FALSE(out.empty());
    // The reminder's blue text on its black box in the top-right corner, and the label's green
    // text on its black box under the point it hangs from.
    EXPECT_GT(NearColour(picture, 1080, 90, 1280, 200, 0), 2000);
    EXPECT_GT(NearColour(picture, 1080, 90, 1280, 200, ReadBackColour(frames.clauseColour)), 100);
    EXPECT_GT(NearColour(picture, shot.labelX - 80, shot.labelY - 5, shot.labelX + 80, shot.labelY + 25, 0), 500);
    EXPECT_GT(NearColour(picture, shot.labelX - 80, shot.labelY, shot.labelX + 80, shot.labelY + 20, ReadBackColour(frames.green)), 40);
    // The objective's own label hangs 10 below it, under its arrow.
    if (shot.calls == &frames.station) {
      EXPECT_GT(NearColour(picture, 790, 410, 850, 430, ReadBackColour(frames.green)), 20);
    }
    // Nothing but the background far from the labels.
    EXPECT_EQ(NearColour(picture, 0, 0, 300, 80, ReadBackColour(kHudBackground)), 300 * 80);
    // The picture is mostly background: a few hundred pixels of filtered glyph edges may round
    // differently elsewhere, while a label moved by a few pixels changes more than that.
    CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (std::string(shot.name) + ".png"), out,
                         picture, kHudWidth, kHudHeight, 16, 300);
  }
}

}  // namespace
