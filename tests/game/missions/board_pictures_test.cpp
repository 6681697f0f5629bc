// The mission board of a seeded galaxy drawn on the off-screen OpenGL device with the game's fonts:
// seed 11's board with six stations liberated is generated on the galaxy test host and drawn there
// by the board's own script, its texts measured in the game's baked fonts through the runner's
// layout, and the drawing recorded; the recording is then replayed in a room of a game holding
// those fonts and the sprites drawn, on the real device. Two pictures: the listings with a mission
// selected on its details tab, and the same mission's Guards tab. Each is compared with its golden
// image in golden/ beside this file and written to board_pictures/ in the build folder;
// DW_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board_replay.h"
#include "board_scene.h"
#include "core/memory_manager.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "open_board.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "tools/packgame/art.h"

using namespace game;

namespace {

constexpr int kWidth = 1280, kHeight = 720;  // the game test host's view port

struct BoardFrames {
  std::vector<board_scene::Drawn> details, guards;
  std::vector<std::string> detailsTexts, guardsTexts;
};

// Seed 11's open board, its assassination with an Enigma clause (the fifth offer) selected,
// with the liberation under way.
class BoardPictureRecorder : public OpenBoardTest {
 public:
  BoardFrames Record() {
    OpenBoard();
    On(oGalaxy, iv::LiberationProgress) = 0.3;
    const Value c = computer_->id;
    // The computer stands in the home station's building, as the game places it, so the guard
    // previews' kit is drawn at the station's scale.
    CInstance* building = Make(oMarker);
    On(building->id, iv::Parent) = building->id;
    On(building->id, iv::Station) = 1;
    On(building->id, iv::MyStation) = Global(gv::HomeStation);
    On(c, iv::Parent) = building->id;
    BoardFrames frames;
    {
      board_scene::Recording recording(board_scene::Measures::kGameFonts);
      // The selection shows as highlighted from the frame after the panel first marks it.
      Run(qsl_Object_oMissionComputer_Draw_64, {}, computer_);
      board_scene::Recording::Clear();
      Run(qsl_Object_oMissionComputer_Draw_64, {}, computer_);
      frames.details = board_scene::Recording::Calls();
      frames.detailsTexts = board_scene::Recording::TextsInOrder();
      On(c, iv::Mode) = "Guards";
      board_scene::Recording::Clear();
      Run(qsl_Object_oMissionComputer_Draw_64, {}, computer_);
      frames.guards = board_scene::Recording::Calls();
      frames.guardsTexts = board_scene::Recording::TextsInOrder();
    }
    return frames;
  }
};

const std::vector<board_scene::Drawn>* g_Calls = nullptr;
std::map<int, int32_t> g_Sprites;
std::vector<uint32_t> g_Picture;

ScriptValue* Paint(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (!g_Calls) return r;
  const double surface = CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
  CallBuiltin("surface_set_target", {surface});
  CallBuiltin("draw_clear_alpha", {0x402010, 1});
  board_replay::Replay(*g_Calls, g_Sprites);
  GraphicsFlush();
  CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kWidth, kHeight);
  if (px) {
    g_Picture.assign(px, px + kWidth * kHeight);
    MemoryManager_Free(px);
  }
  CallBuiltin("surface_free", {surface});
  g_Calls = nullptr;
  return r;
}

// The picture of one recorded frame; empty when there is no device.
std::vector<uint32_t> Picture(const std::vector<board_scene::Drawn>& calls, bool* skipped) {
  g_Sprites.clear();
  g_Picture.clear();
  std::vector<int> unknown;
  TestGame game = board_replay::ReplayGame(calls, &g_Sprites, &unknown, Paint);
  EXPECT_TRUE(unknown.empty());
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  g_Calls = &calls;
  if (!host->Start(game)) {
    g_Calls = nullptr;
    *skipped = true;
    return {};
  }
  host->Step(1);
  host.reset();
  g_Calls = nullptr;
  packgame::ReleaseDrawingCaches();
  return g_Picture;
}

// Pixels lit (not the background) within a rectangle of the picture.
int Lit(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, uint32_t background) {
  int lit = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) lit += (p[size_t(y) * kWidth + x] & 0xFFFFFF) != background;
  return lit;
}

// Bright pixels (text is drawn in light colours over black boxes) within a rectangle.
int Bright(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) {
      const uint32_t c = p[size_t(y) * kWidth + x];
      n += ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) > 300;
    }
  return n;
}

bool Contains(const std::vector<std::string>& texts, const std::string& t) {
  for (const std::string& s : texts)
    if (s == t) return true;
  return false;
}

TEST(BoardPictures, ListingsWithASelectedMissionAndItsGuardsTab) {
  BoardFrames frames;
  {
    BoardPictureRecorder recorder;
    frames = recorder.Record();
  }
  // What was drawn: six listings, the selected Enigma offer's notes, then the guard tab's.
  EXPECT_TRUE(Contains(frames.detailsTexts, "ENIGMA CLAUSE"));
  EXPECT_TRUE(Contains(frames.detailsTexts, "Enigma Clause: No Living Witnesses"));
  EXPECT_TRUE(Contains(frames.detailsTexts, "Your Character Inspires 50% Of Normal Liberation Progress"));
  EXPECT_TRUE(Contains(frames.detailsTexts, "Pay: $66"));
  EXPECT_TRUE(Contains(frames.detailsTexts, "ACCEPT"));
  EXPECT_TRUE(Contains(frames.guardsTexts, "Guards"));
  EXPECT_FALSE(Contains(frames.guardsTexts, "Enigma Clause: No Living Witnesses"));
  int listings = 0;
  for (const std::string& t : frames.detailsTexts) listings += t.rfind("Pay: $", 0) == 0;
  EXPECT_EQ(listings, 7);  // six listings and the panel's pay box

  struct Shot {
    const char* name;
    const std::vector<board_scene::Drawn>* calls;
  };
  for (const Shot& shot : {Shot{"board_details", &frames.details}, Shot{"board_guards", &frames.guards}}) {
    SCOPED_TRACE(shot.name);
    bool skipped = false;
    const std::vector<uint32_t> picture = Picture(*shot.calls, &skipped);
    if (skipped) GTEST_SKIP() << "no off-screen OpenGL device";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight) << "nothing was read back";
    const std::string out = WriteBuildPicture("board_pictures", shot.name, picture, kWidth, kHeight, false);
    EXPECT_FALSE(out.empty());
    // Text in the game's fonts: the listings' descriptions, the panel's notes and the Back label.
    EXPECT_GT(Bright(picture, 30, 60, 500, 80), 100);
    EXPECT_GT(Bright(picture, 780, 170, 1230, 400), 300);
    EXPECT_GT(Bright(picture, 240, 610, 280, 630), 20);
    // Six boxes on the left, nothing drawn below the sixth but the Back button.
    EXPECT_GT(Lit(picture, 10, 50, 510, 680, 0x402010), 6 * 400 * 80);
    CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (std::string(shot.name) + ".png"), out,
                         picture, kWidth, kHeight, 16, kWidth * kHeight / 500);
  }
}

}  // namespace
