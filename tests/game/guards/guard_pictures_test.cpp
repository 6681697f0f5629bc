// One guard of each faction and sex, with kit (glitch dash, explosive backpack), drawn on the
// off-screen OpenGL device: close (view 1000 high) and far out (3500, where a conscious guard is only
// its thermal trace), each plain and with its shield bubble and alert label. The guards are dressed,
// posed and drawn by the game's own scripts on the game test host, where every drawing call is
// recorded (a skeleton with its pose); the records are then drawn on the device, the room's part at
// the size a screen 1080 pixels high shows it, the GUI's part pixel for pixel, one cell a drawing,
// into a picture compared with the golden image in golden/ beside this file and written to
// guard_pictures/ in the build folder. DW_UPDATE_GOLDEN=1 rewrites the golden image from it.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "game/characters/person_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "game/player/people_art_fixture.h"
#include "game/ships/ship_draw_record.h"
#include "game/ships/ship_draw_replay.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "guard_draw_fixture.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/golden_picture.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "tools/packgame/art.h"
#include "value/random.h"

using namespace game;

namespace guard_pictures_local {

constexpr int kCell = 192, kColumns = 4, kRows = 8;
constexpr int kWidth = kColumns * kCell, kHeight = kRows * kCell;
constexpr double kScreenHeight = 1080;

// One thing a cell draws: a skeleton, or a recorded call (room or GUI coordinates).
struct Piece {
  bool figure = false, gui = false;
  people_art::Figure pose;
  ships_drawing_local::Drawn call;
};
struct Cell {
  int column = 0, row = 0;
  double roomX = 0, roomY = 0, guiX = 0, guiY = 0, factor = 1;
  std::vector<Piece> pieces;
};

class PictureRecorder : public GuardDrawingTest {
 public:
  void TestBody() override {}
  std::vector<Cell> Record() {
    const std::array<int32_t, 4> factions = SetUpFactionLooks();
    On(oTime, iv::GameSeconds) = 1;
    On(oTime, iv::RealSeconds) = 0.25;
    std::vector<Cell> cells;
    for (int row = 0; row < kRows; ++row) {
      CInstance* g = Guard(open_, 300, 128, 90);
      On(g->id, iv::Female) = row % 2;
      Run(qsl_Script_MatchEnemyApperanceToFaction, {g->id, factions[row / 2]});
      for (int k = 0; k < 14; ++k) On(g->id, iv::Kit)[k] = 0;
      On(g->id, iv::Kit)[kKitGlitchDash] = 1;
      On(g->id, iv::Kit)[kKitExplosive] = 1;
      On(g->id, iv::Hacked) = 0;
      On(g->id, iv::SecondsSinceAlarmed) = -1;
      On(g->id, iv::SecondsUntilReaction) = On(g->id, iv::ReactionTime);
      for (int step = 0; step < 5; ++step) Run(qsl_Script_ProgressSpineLegAndTorsoFrames, {}, g);
      for (int column = 0; column < kColumns; ++column) {
        const double hview = column < 2 ? 1000 : 3500;
        const bool dressedUp = column % 2 == 1;
        On(g->id, iv::Kit)[kKitShield] = dressedUp ? 1 : 0;
        On(g->id, iv::State) = dressedUp ? "Searching" : "Patrolling";
        On(g->id, iv::IconPulseFraction) = 0.8;
        guard_draw::Recorder::CentreOn(g->x, g->y, hview);
        Cell cell;
        cell.column = column;
        cell.row = row;
        cell.roomX = g->x;
        cell.roomY = g->y;
        cell.factor = kScreenHeight / hview;
        Run(qsl_Script_SetGUIxGUIy, {}, g);
        cell.guiX = On(g->id, iv::GUIx).Real();
        cell.guiY = On(g->id, iv::GUIy).Real();
        Keep(&cell, qsl_Object_oEnemy_Draw_0, g, false);
        Keep(&cell, qsl_Object_oEnemy_Draw_64, g, true);
        cells.push_back(std::move(cell));
      }
    }
    return cells;
  }

 private:
  void Keep(Cell* cell, ScriptFunction event, CInstance* g, bool gui) {
    guard_draw::Recorder::Calls().clear();
    Run(event, {}, g);
    for (const guard_draw::Call& c : guard_draw::Recorder::Calls()) {
      Piece p;
      p.gui = gui;
      if (c.name == "draw_self") {
        if (!guard_draw::FigureOf(c, &p.pose)) continue;
        p.figure = true;
      } else {
        p.call = {c.name, c.args};
      }
      cell->pieces.push_back(std::move(p));
    }
  }
};

const std::vector<Cell>* g_Cells = nullptr;
std::map<int, int32_t> g_Sprites;
std::vector<uint32_t> g_Picture;

void DrawCells() {
  const people_art::PeopleArt art = people_art::LoadPeopleArt();
  if (!art.Loaded()) return;
  const double surface = ::CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
  ::CallBuiltin("surface_set_target", {surface});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  for (const Cell& cell : *g_Cells) {
    const double cx = cell.column * kCell + kCell / 2.0, cy = cell.row * kCell + kCell / 2.0 + 24;
    auto px = [&](const Piece& p, double x) { return p.gui ? cx + (x - cell.guiX) : cx + (x - cell.roomX) * cell.factor; };
    auto py = [&](const Piece& p, double y) { return p.gui ? cy + (y - cell.guiY) : cy + (y - cell.roomY) * cell.factor; };
    for (const Piece& p : cell.pieces) {
      if (p.figure) {
        people_art::Figure f = p.pose;
        f.x = static_cast<float>(px(p, f.x));
        f.y = static_cast<float>(py(p, f.y));
        std::vector<std::unique_ptr<CSpinePose>> poses;
        people_art::DrawFigures(art, {f}, static_cast<float>(cell.factor), &poses);
        continue;
      }
      const std::vector<double>& a = p.call.args;
      if (p.call.name == "draw_set_blend_mode") {
        ::CallBuiltin("draw_set_blend_mode", {a[0]});
      } else if (p.call.name == "draw_sprite_ext") {
        auto sprite = g_Sprites.find(static_cast<int>(a[0]));
        if (sprite == g_Sprites.end()) continue;
        const double k = p.gui ? 1 : cell.factor;
        ::CallBuiltin("draw_sprite_ext", {sprite->second, 0, px(p, a[2]), py(p, a[3]), a[4] * k, a[5] * k, a[6], a[7], a[8]});
      }
    }
    ::CallBuiltin("draw_set_blend_mode", {0});
  }
  GraphicsFlush();
  ::CallBuiltin("surface_reset_target", {});
  uint32_t* pixels = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kWidth, kHeight);
  if (pixels) {
    g_Picture.assign(pixels, pixels + kWidth * kHeight);
    MemoryManager_Free(pixels);
  }
  ::CallBuiltin("surface_free", {surface});
}

int LitIn(int column, int row) {
  int lit = 0;
  for (int y = row * kCell; y < (row + 1) * kCell; ++y)
    for (int x = column * kCell; x < (column + 1) * kCell; ++x) lit += (g_Picture[size_t(y) * kWidth + x] & 0xFFFFFF) != 0;
  return lit;
}
std::vector<uint32_t> CellPixels(int column, int row) {
  std::vector<uint32_t> out;
  for (int y = row * kCell; y < (row + 1) * kCell; ++y)
    for (int x = column * kCell; x < (column + 1) * kCell; ++x) out.push_back(g_Picture[size_t(y) * kWidth + x]);
  return out;
}

TEST(GuardPictures, EachFactionAndSexCloseAndFarPlainAndShieldedWithItsLabel) {
  std::vector<Cell> cells;
  {
    PictureRecorder recorder;
    cells = recorder.Record();
  }
  ASSERT_EQ(cells.size(), size_t(kRows * kColumns));
  // Close up every guard is a body (legs and torso); far out only its trace.
  std::vector<ships_drawing_local::Drawn> calls;
  for (const Cell& c : cells) {
    int figures = 0;
    for (const Piece& p : c.pieces) {
      figures += p.figure;
      if (!p.figure) calls.push_back(p.call);
    }
    EXPECT_EQ(figures, c.column < 2 ? 2 : 0) << c.column << "," << c.row;
  }
  TestGame game;
  std::vector<int> unknown;
  g_Sprites = ships_drawing_local::AddShipSprites(&game, 0, calls, &unknown);
  EXPECT_TRUE(unknown.empty());
  const int32_t draw = game.AddCode("gml_GuardPicture", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Cells) DrawCells();
    g_Cells = nullptr;
    return r;
  });
  const int32_t object = game.AddObject("oGuardPainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rGuardPicture"), object);
  g_Cells = &cells;
  g_Picture.clear();
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(std::move(game))) {
    g_Cells = nullptr;
    GTEST_SKIP() << "no off-screen OpenGL device";
  }
  host->Step(1);
  host.reset();
  g_Cells = nullptr;
  packgame::ReleaseDrawingCaches();
  ASSERT_EQ(g_Picture.size(), size_t(kWidth) * kHeight) << "nothing was read back";
  const std::string out = WriteBuildPicture("guard_pictures", "guards", g_Picture, kWidth, kHeight, false);
  EXPECT_FALSE(out.empty());
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) EXPECT_GT(LitIn(column, row), 400) << column << "," << row;
    // The bubble and label show, and far out is not close up.
    EXPECT_NE(CellPixels(0, row), CellPixels(1, row)) << row;
    EXPECT_NE(CellPixels(2, row), CellPixels(3, row)) << row;
    EXPECT_NE(CellPixels(0, row), CellPixels(2, row)) << row;
  }
  // Women and men of a faction, and the factions, differ.
  for (int row = 1; row < kRows; ++row) EXPECT_NE(CellPixels(0, row), CellPixels(0, row - 1)) << row;
  CompareGoldenPicture(TestSourcePath(__FILE__).parent_path() / "golden" / "guards.png", out, g_Picture, kWidth, kHeight,
                       16, kWidth * kHeight / 500);
}

}  // namespace guard_pictures_local
