// The inventory side panel drawn on the off-screen OpenGL device with the game's fonts, recorded
// on the game test host with its texts measured in the game's baked fonts and replayed by the
// board's replay: the left column with an item held on the cursor (three carried items, the held
// item's tags beside every row, the second row's highlighted, and its details bar at rest beside
// it, the right column beside them); the right column with the personal mission's box over the
// browsed stash; and the loot and use prompts of play beside an equipped gun. Compared with the
// golden pictures in golden/ beside this file (inventory_left_column.png,
// inventory_right_column.png, inventory_prompts.png) and written to inventory_pictures/ in the
// build folder; DW_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/generated/ui_scripts.h"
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

// The right column with the personal mission's box over the browsed stash, and the prompts of
// play, on the same host and fonts.
class RightColumnRecorder : public InventoryPanelTest {
 public:
  RightColumnRecorder() : InventoryPanelTest(board_scene::Measures::kGameFonts) {}
  void TestBody() override {}
  Value Stashed(const char* name, int32_t sprite, int side) {
    Value item = Make(oFrazzler)->id;
    Describe(item, name);
    On(item, bv::sprite_index) = sprite;
    On(item, bv::image_index) = 0;
    On(item, bv::image_blend) = c_white;
    On(item, iv::SpriteSize) = side;
    On(item, iv::Owner) = id_;
    Value handle = Make(oUseHandle)->id;
    On(handle, iv::UseTip) = name;
    On(handle, iv::InteriorTip) = name;
    On(item, iv::UseHandle) = handle;
    const int n = static_cast<int>(Get(iv::StashCount));
    On(id_, iv::Stash)[n] = item;
    On(id_, iv::StashCount) = n + 1;
    return item;
  }
  std::vector<Painted> RecordStash(std::vector<std::string>* texts) {
    Value mission = Make(oMission)->id;
    On(mission, iv::Description) = "Find out who sold the station's codes";
    On(id_, iv::PersonalMission) = mission;
    On(id_, iv::Money) = 23;
    On(id_, iv::PersonalMissionCost) = 40;
    On(id_, iv::PersonalMissionState) = 0;
    Stashed("Frazzler", sPistol, 64);
    On(Stashed("Grapple", sDagger, 64), iv::TextColour) = Global(gv::CoolBlue);
    OpenScreen();
    On(id_, iv::BrowsingShop) = Make(oStash)->id;
    Draw();
    const std::vector<Painted> frame = Draw();
    *texts = Texts(frame);
    return frame;
  }
  std::vector<Painted> RecordPrompts(std::vector<std::string>* texts) {
    Value loot = Make(oLootBox)->id;
    On(loot, iv::Name) = "Credits";
    On(loot, iv::Parent) = ship_->id;
    On(loot, iv::Fore) = Get(iv::Fore);
    On(loot, iv::Starboard) = Get(iv::Starboard);
    Value terminal = Make(oLootBox)->id;
    On(terminal, iv::Parent) = ship_->id;
    On(terminal, iv::Fore) = Get(iv::Fore);
    On(terminal, iv::Starboard) = Get(iv::Starboard);
    Value handle = Make(oUseHandle)->id;
    On(handle, iv::UseTip) = "Hack terminal";
    On(terminal, iv::UseHandle) = handle;
    Value gun = Carried("Frazzler");
    On(gun, bv::sprite_index) = sPistol;
    On(gun, bv::image_index) = 0;
    On(gun, bv::image_blend) = c_white;
    On(gun, iv::SpriteSize) = 64;
    On(id_, iv::PrimaryItem) = gun;
    On(id_, iv::Controlling) = oNoone;
    std::vector<Painted> frame;
    // Both prompts slide in over eight frames and come to rest.
    for (int i = 0; i < 9; ++i) {
      On(oMenu, iv::Mode) = "Game";
      Frame();
      On(id_, iv::UseObject) = terminal;
      On(id_, iv::NearestLoot) = loot;
      board_scene::Recording::Clear();
      Run(qsl_Script_DrawInventoryList, {}, Menu());
      frame = board_scene::Recording::Calls();
    }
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

namespace {

// Records one scene, draws it on the device and compares it with its golden picture; false when
// the scene cannot be drawn here.
bool DrawnAsItsGolden(const std::vector<board_scene::Drawn>& calls, const char* name,
                      std::vector<uint32_t>* picture) {
  bool skipped = false;
  *picture = PanelPicture(calls, &skipped);
  if (skipped) return false;
  EXPECT_EQ(picture->size(), size_t(kPanelWidth) * kPanelHeight) << "nothing was read back";
  if (picture->size() != size_t(kPanelWidth) * kPanelHeight) return false;
  const std::string out = WriteBuildPicture("inventory_pictures", name, *picture, kPanelWidth, kPanelHeight, false);
  EXPECT_FALSE(out.empty());
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / (std::string(name) + ".png"), out,
                       *picture, kPanelWidth, kPanelHeight, 16, 400);
  return true;
}

TEST(InventoryPictures, TheRightColumnWithThePersonalMissionOverTheStash) {
  std::vector<std::string> texts;
  std::vector<board_scene::Drawn> calls;
  {
    RightColumnRecorder recorder;
    if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
    calls = recorder.RecordStash(&texts);
  }
  for (const char* t : {"Personal mission", "Find out who sold the station's codes", "Intel Cost: $40    ",
                        "Progress: 58%", "Stash", "Take Frazzler", "Take Grapple",
                        "You can send items to your stash from anywhere", "Tip!"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Lifetime stats"), texts.end());
  // The cursor is over no use handle: no tip box over the panel.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "undefined"), texts.end());
  std::vector<uint32_t> picture;
  if (!DrawnAsItsGolden(calls, "inventory_right_column", &picture)) GTEST_SKIP() << "no off-screen OpenGL device";
  // The headings' black strips and their gold across the right column.
  EXPECT_GT(PanelPixelsNear(picture, 930, 10, 1280, 120, 0x000000), 2000);
  EXPECT_GT(PanelPixelsNear(picture, 930, 10, 1280, 120, 0xE9CB6F), 10);
  // The left column's "You" in gold on its strip, and the character's box below it unshaded.
  EXPECT_GT(PanelPixelsNear(picture, 0, 8, 60, 32, 0xE9CB6F), 10);
  const uint32_t box = picture[size_t(36) * kPanelWidth + 200] & 0xFFFFFF;
  int unshaded = 0;
  for (int y = 34; y < 40; ++y)
    for (int x = 2; x < 60; ++x) unshaded += (picture[size_t(y) * kPanelWidth + x] & 0xFFFFFF) == box;
  EXPECT_EQ(unshaded, 58 * 6);
}

TEST(InventoryPictures, ThePromptsOfPlay) {
  std::vector<std::string> texts;
  std::vector<board_scene::Drawn> calls;
  {
    RightColumnRecorder recorder;
    if (board_scene::GameFonts().empty()) GTEST_SKIP() << "no face to bake the game's fonts from";
    calls = recorder.RecordPrompts(&texts);
  }
  for (const char* t : {"Take Credits", "Hack terminal"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  std::vector<uint32_t> picture;
  if (!DrawnAsItsGolden(calls, "inventory_prompts", &picture)) GTEST_SKIP() << "no off-screen OpenGL device";
  // Nothing of the inventory screen: no white-out over the view's middle.
  EXPECT_EQ(PanelPixelsNear(picture, 500, 300, 700, 400, kPanelBackgroundRead), 200 * 100);
}

}  // namespace
