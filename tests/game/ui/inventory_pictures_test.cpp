// The inventory screen's left column with an item held on the cursor (the right column beside it), drawn on the off-screen
// OpenGL device with the game's fonts: three carried items, the held item's tags beside every row
// (the second row's highlighted) and its details bar sliding in beside it at rest, recorded on the
// game test host with its texts measured in the game's baked fonts and replayed by the board's
// replay. Compared with golden/inventory_left_column.png beside this file and written to
// inventory_pictures/ in the build folder; DW_UPDATE_GOLDEN=1 rewrites the golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/missions/board_replay.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "inventory_panel_fixture.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "tools/packgame/art.h"

using namespace game;

namespace {

constexpr int kPanelWidth = 1280, kPanelHeight = 720;  // the game test host's view port
constexpr uint32_t kPanelBackground = 0x0C1830;  // a game colour: red in the low byte
constexpr uint32_t kPanelBackgroundRead = 0x30180C;  // as the read-back gives it

class LeftColumnRecorder : public InventoryPanelTest {
 public:
  LeftColumnRecorder() : InventoryPanelTest(board_scene::Measures::kGameFonts) {}
  void TestBody() override {}
  std::vector<Painted> Record(std::vector<std::string>* texts) {
    const Value a = Carried("Frazzler"), b = Carried("Smoke Bomb"), c = Carried("Grapple");
    On(id_, iv::PrimaryItem) = a;
    On(id_, iv::SecondaryItem) = b;
    On(c, iv::TextColour) = Global(gv::CoolBlue);
    const Value held = Held("Shock Baton");
    // Their pictures, each fitted to its icon by its larger side.
    for (const auto& [item, sprite, side] : {std::tuple{a, sPistol, 64}, std::tuple{b, sGrenadeTimed, 24},
                                             std::tuple{c, sDagger, 64}, std::tuple{held, sConcussionHammer, 64}}) {
      On(item, bv::sprite_index) = sprite;
      On(item, bv::image_index) = 0;
      On(item, bv::image_blend) = c_white;
      On(item, iv::SpriteSize) = side;
    }
    OpenScreen();
    On(held, iv::Description) = "Knocks a guard out cold with one touch.";
    On(held, iv::TraitCount) = 1;
    On(held, iv::Traits)[0] = "Quiet";
    // The pointer on the second row moves the highlight there; the bar has come to rest.
    PointAtGui(600, kSlotRowY + 50);
    Draw();
    On(id_, iv::SecondsInInventoryMode) = 1;
    const std::vector<Painted> frame = Draw();
    *texts = Texts(frame);
    return frame;
  }
};

const std::vector<board_scene::Drawn>* g_PanelCalls = nullptr;
std::map<int, int32_t> g_PanelSprites;
std::vector<uint32_t> g_PanelPicture;

ScriptValue* PaintPanel(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (!g_PanelCalls) return r;
  const double surface = CallBuiltin("surface_create", {kPanelWidth, kPanelHeight}).v.real;
  CallBuiltin("surface_set_target", {surface});
  CallBuiltin("draw_clear_alpha", {double(kPanelBackground), 1});
  board_replay::Replay(*g_PanelCalls, g_PanelSprites);
  GraphicsFlush();
  CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kPanelWidth, kPanelHeight);
  if (px) {
    g_PanelPicture.assign(px, px + kPanelWidth * kPanelHeight);
    MemoryManager_Free(px);
  }
  CallBuiltin("surface_free", {surface});
  g_PanelCalls = nullptr;
  return r;
}

std::vector<uint32_t> PanelPicture(const std::vector<board_scene::Drawn>& calls, bool* skipped) {
  g_PanelSprites.clear();
  g_PanelPicture.clear();
  std::vector<int> unknown;
  TestGame game = board_replay::ReplayGame(calls, &g_PanelSprites, &unknown, PaintPanel);
  EXPECT_TRUE(unknown.empty()) << (unknown.empty() ? 0 : unknown[0]);
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  g_PanelCalls = &calls;
  if (!host->Start(game)) {
    g_PanelCalls = nullptr;
    *skipped = true;
    return {};
  }
  host->Step(1);
  host.reset();
  g_PanelCalls = nullptr;
  packgame::ReleaseDrawingCaches();
  return g_PanelPicture;
}

// Pixels within a rectangle whose every channel is within 40 of the colour (0xRRGGBB).
int PanelPixelsNear(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, uint32_t colour) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) {
      const uint32_t c = p[size_t(y) * kPanelWidth + x];
      bool close = true;
      for (int shift : {0, 8, 16}) close = close && std::abs(int(c >> shift & 0xFF) - int(colour >> shift & 0xFF)) <= 40;
      n += close;
    }
  return n;
}

TEST(InventoryPictures, TheLeftColumnWithAnItemHeldOnTheCursor) {
  std::vector<std::string> texts;
  std::vector<board_scene::Drawn> calls;
  {
    LeftColumnRecorder recorder;
    if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
    calls = recorder.Record(&texts);
  }
  // What was drawn, top to bottom: the headings and rows, the held item's row, then its details.
  const std::vector<std::string> expected = {"You", "Vera", "Inventory"};
  ASSERT_GE(texts.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), expected);
  for (const char* t : {"Replace", "Keep", "Frazzler", "Smoke Bomb", "Grapple", "$", "100", "Send to Stash when I leave this ship",
                        "Stash", "Shock Baton", "Knocks a guard out cold with one touch.", "Quiet"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

  bool skipped = false;
  const std::vector<uint32_t> picture = PanelPicture(calls, &skipped);
  if (skipped) GTEST_SKIP() << "no off-screen OpenGL device";
  ASSERT_EQ(picture.size(), size_t(kPanelWidth) * kPanelHeight) << "nothing was read back";
  const std::string out = WriteBuildPicture("inventory_pictures", "inventory_left_column", picture, kPanelWidth,
                                            kPanelHeight, false);
  EXPECT_FALSE(out.empty());
  // The headings' black strips, the highlighted tag and the details bar in black, and the gold of
  // the heading texts.
  EXPECT_GT(PanelPixelsNear(picture, 0, 10, 350, 30, 0x000000), 2000);
  EXPECT_GT(PanelPixelsNear(picture, 0, 10, 350, 30, 0xE9CB6F), 10);
  // The details bar spans x 800 to 1150 level with the highlighted second row (y 169 to 219).
  EXPECT_GT(PanelPixelsNear(picture, 1000, 175, 1140, 215, 0x000000), 4000);
  // Far right of the details, between the lifetime statistics and the tip box: the background,
  // lightened by the white-out.
  EXPECT_EQ(PanelPixelsNear(picture, 1200, 420, 1280, 590, kPanelBackgroundRead), 80 * 170);
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "inventory_left_column.png", out, picture,
                       kPanelWidth, kPanelHeight, 16, 400);
}

}  // namespace
