// The replay's sprites on pages shared as the game's container shares them: the page each sprite
// is given is the one packgame's packing of the drawn art gives it, and a frame of guards drawn from
// the shared pages is, pixel for pixel, the frame drawn with every call in a batch of its own and
// the frame drawn where another was drawn and cleared away, and the frame drawn from one page per
// sprite but for a few edge pixels, while the device draws it in fewer batches than either.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/characters_scripts.h"
#include "game/guards/guards.h"
#include "game/ships/ship_draw_replay.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "guard_draw_fixture.h"
#include "guard_sprite_pages.h"
#include "support/builtin_harness.h"
#include "support/fuzz_corpus.h"
#include "support/test_host.h"
#include "tools/packgame/art.h"
#include "tools/packgame/fonts.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/pages.h"
#include "tools/packgame/skeletons.h"

using namespace game;

namespace guard_sprite_pages_local {

TEST(GuardSpritePages, EverySpriteIsOnThePagePackgamesPackingOfTheDrawnArtGivesIt) {
  manifest::Manifest m;
  std::string error;
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
  ASSERT_TRUE(manifest::Load(root + "/assets/manifest", &m, &error)) << error;
  std::vector<std::vector<packgame::Image>> frames;
  std::vector<const packgame::Image*> images;
  for (const manifest::Sprite& s : m.sprites) {
    frames.emplace_back();
    if (packgame::IsSkeletonRecipe(s.recipe)) continue;
    for (int f = 0; f < s.frames; ++f) frames.back().push_back(packgame::DrawSpriteFrame(s, f));
  }
  for (const auto& fs : frames)
    for (const packgame::Image& f : fs) images.push_back(&f);
  std::vector<bool> whole(images.size(), false);
  std::vector<packgame::BakedFont> fonts(m.fonts.size());
  for (size_t i = 0; i < m.fonts.size(); ++i) {
    ASSERT_TRUE(packgame::BakeFont(m.fonts[i], "/usr/share/fonts/truetype/dejavu", &fonts[i], &error)) << error;
    images.push_back(&fonts[i].image);
    whole.push_back(true);
  }
  std::vector<packgame::Image> pages;
  const std::vector<container::TexturePageEntryDesc> entries = packgame::PackPages(images, &pages, whole);
  packgame::ReleaseDrawingCaches();
  // The art fills more than one page, so a page that is wrong shows.
  ASSERT_GT(pages.size(), 1u);
  size_t entry = 0;
  for (size_t i = 0; i < m.sprites.size(); ++i) {
    if (frames[i].empty()) {
      EXPECT_EQ(guard_draw::GamePageOf(static_cast<int>(i)), -1) << m.sprites[i].name;
      continue;
    }
    EXPECT_EQ(guard_draw::GamePageOf(static_cast<int>(i)), entries[entry].page) << m.sprites[i].name;
    entry += frames[i].size();
  }
  EXPECT_EQ(guard_draw::GamePageOf(-1), -1);
  EXPECT_EQ(guard_draw::GamePageOf(static_cast<int>(m.sprites.size())), -1);
}

constexpr int kWidth = 640, kHeight = 360, kGuards = 10;
constexpr double kHview = 1000;

struct Piece {
  bool figure = false;
  people_art::Figure pose;
  ships_drawing_local::Drawn call;
};

// Ten guards in a block with a mix of kit, recorded as the drawing benchmark records them.
class FrameRecorder : public GuardDrawingTest {
 public:
  void TestBody() override {}
  std::vector<Piece> Record(guard_draw::View* view) {
    const std::array<int32_t, 4> factions = SetUpFactionLooks();
    std::vector<CInstance*> guards;
    for (int i = 0; i < kGuards; ++i) {
      guards.push_back(CrowdGuard(i, factions));
    }
    guard_draw::Recorder::CentreOn(guards[kGuards / 2]->x, guards[kGuards / 2]->y, kHview);
    *view = guard_draw::Recorder::ViewOf();
    guard_draw::Recorder::Calls().clear();
    for (CInstance* g : guards) Run(qsl_Script_ProgressSpineLegAndTorsoFrames, {}, g);
    for (CInstance* g : guards) Run(qsl_Object_oEnemy_Draw_0, {}, g);
    std::vector<Piece> pieces;
    for (const guard_draw::Call& c : guard_draw::Recorder::Calls()) {
      Piece p;
      if (c.name == "draw_self") {
        if (!guard_draw::FigureOf(c, &p.pose)) continue;
        p.figure = true;
        p.pose.x = static_cast<float>((p.pose.x - view->xview) * kHeight / view->hview);
        p.pose.y = static_cast<float>((p.pose.y - view->yview) * kHeight / view->hview);
      } else {
        p.call = {c.name, c.args};
      }
      pieces.push_back(std::move(p));
    }
    return pieces;
  }
};

const std::vector<Piece>* g_Pieces = nullptr;
guard_draw::View g_View;
std::map<int, int32_t> g_Separate, g_Paged;
struct Drawing {
  std::vector<uint32_t> pixels;
  int batches = 0;
};
Drawing g_OnePagePerSprite, g_SharedPages, g_OneBatchPerCall, g_OverAnother;

// The frame onto the current target from the given sprites, moved by (dx, dy) pixels; `flushEach`
// draws every call in a batch of its own. Sprites are drawn at frame 0: a sprite on a page of its
// own has no other.
void DrawPieces(const people_art::PeopleArt& art, const std::map<int, int32_t>& sprites, bool flushEach, float dx = 0,
                float dy = 0) {
  const double k = kHeight / g_View.hview;
  for (const Piece& p : *g_Pieces) {
    if (p.figure) {
      std::vector<std::unique_ptr<CSpinePose>> one;
      people_art::Figure moved = p.pose;
      moved.x += dx;
      moved.y += dy;
      people_art::DrawFigures(art, {moved}, static_cast<float>(k), &one);
    } else if (p.call.name == "draw_set_blend_mode") {
      ::CallBuiltin("draw_set_blend_mode", {p.call.args[0]});
    } else if (p.call.name == "draw_sprite_ext") {
      const std::vector<double>& a = p.call.args;
      auto s = sprites.find(static_cast<int>(a[0]));
      if (s == sprites.end()) continue;
      ::CallBuiltin("draw_sprite_ext", {s->second, 0, (a[2] - g_View.xview) * k + dx, (a[3] - g_View.yview) * k + dy,
                                        a[4] * k, a[5] * k, a[6], a[7], a[8]});
    }
    if (flushEach) GraphicsFlush();
  }
  ::CallBuiltin("draw_set_blend_mode", {0});
  GraphicsFlush();
}

// The frame onto a surface of its own; with `over` the surface first holds the frame moved by that
// many pixels each way, and is cleared again to the same colour before the frame is drawn.
Drawing Draw(const people_art::PeopleArt& art, const std::map<int, int32_t>& sprites, bool flushEach,
             float over = 0) {
  const double surface = ::CallBuiltin("surface_create", {kWidth, kHeight}).v.real;
  ::CallBuiltin("surface_set_target", {surface});
  ::CallBuiltin("draw_clear_alpha", {0, 1});
  if (over != 0) {
    DrawPieces(art, sprites, false, over, over * 0.6f);
    ::CallBuiltin("draw_clear_alpha", {0, 1});
  }
  GraphicsFlush();
  const int before = g_DrawCallCount;
  DrawPieces(art, sprites, flushEach);
  Drawing d;
  d.batches = g_DrawCallCount - before;
  ::CallBuiltin("surface_reset_target", {});
  if (uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, kWidth, kHeight)) {
    d.pixels.assign(px, px + kWidth * kHeight);
    MemoryManager_Free(px);
  }
  ::CallBuiltin("surface_free", {surface});
  return d;
}

TEST(GuardSpritePages, AFrameOfGuardsFromSharedPagesIsTheFrameOfOneBatchPerCallInFewerBatches) {
  std::vector<Piece> pieces;
  {
    FrameRecorder recorder;
    pieces = recorder.Record(&g_View);
  }
  std::vector<ships_drawing_local::Drawn> calls;
  int figures = 0, sprites = 0;
  for (const Piece& p : pieces) {
    figures += p.figure;
    if (!p.figure) calls.push_back(p.call);
    sprites += !p.figure && p.call.name == "draw_sprite_ext";
  }
  // Every guard's legs and torso, and its trace with some kit.
  ASSERT_EQ(figures, 2 * kGuards);
  ASSERT_GT(sprites, kGuards);
  TestGame game;
  std::vector<int> unknown;
  g_Separate = ships_drawing_local::AddShipSprites(&game, 0, calls, &unknown);
  ASSERT_TRUE(unknown.empty());
  g_Paged = guard_draw::AddPagedSprites(&game, calls, &unknown);
  ASSERT_TRUE(unknown.empty());
  ASSERT_EQ(g_Paged.size(), g_Separate.size());
  // The trace and the kit the game packs on one page share a page here.
  ASSERT_GE(g_Paged.size(), 3u);
  EXPECT_LT(game.desc.pages.size(), 2 * g_Separate.size());
  // Each with every frame it has in the game (the glitch dash is drawn at its own frame).
  manifest::Manifest m;
  std::string error;
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
  ASSERT_TRUE(manifest::Load(root + "/assets/manifest", &m, &error)) << error;
  for (const auto& [number, index] : g_Paged)
    EXPECT_EQ(game.desc.sprites[size_t(index)]->frames.size(), size_t(m.sprites[size_t(number)].frames)) << number;
  EXPECT_EQ(g_Paged.count(sGlitchDash), 1u);
  const int32_t draw = game.AddCode("gml_PagedFrame", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (!g_Pieces) return r;
    const people_art::PeopleArt art = people_art::LoadPeopleArt();
    if (art.Loaded()) {
      g_OnePagePerSprite = Draw(art, g_Separate, false);
      g_SharedPages = Draw(art, g_Paged, false);
      g_OneBatchPerCall = Draw(art, g_Paged, true);
      g_OverAnother = Draw(art, g_Paged, false, 37.5f);
    }
    g_Pieces = nullptr;
    return r;
  });
  const int32_t object = game.AddObject("oPagedPainter");
  game.On(object, 8, 0, draw);
  game.Place(game.AddRoom("rPagedFrame"), object);
  g_Pieces = &pieces;
  g_OnePagePerSprite = g_SharedPages = g_OneBatchPerCall = g_OverAnother = {};
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(std::move(game))) {
    g_Pieces = nullptr;
    GTEST_SKIP() << "no off-screen OpenGL device";
  }
  host->Step(1);
  host.reset();
  g_Pieces = nullptr;
  packgame::ReleaseDrawingCaches();
  ASSERT_EQ(g_SharedPages.pixels.size(), size_t(kWidth) * kHeight);
  int lit = 0;
  for (uint32_t p : g_SharedPages.pixels) lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 5000);
  // Drawing calls together in one batch changes no pixel.
  EXPECT_TRUE(g_SharedPages.pixels == g_OneBatchPerCall.pixels);
  // Nor does drawing the frame where another was drawn and cleared away: the clear to the colour
  // the surface already held, but where the other frame lay, leaves nothing of it.
  EXPECT_TRUE(g_SharedPages.pixels == g_OverAnother.pixels);
  // The layouts differ only where a filtered sample at a sprite's edge reaches past it: into the
  // page's one-pixel gap here, off the end of a texture of its own there.
  int differing = 0;
  for (size_t i = 0; i < g_SharedPages.pixels.size(); ++i)
    differing += g_SharedPages.pixels[i] != g_OnePagePerSprite.pixels[i];
  EXPECT_LE(differing, lit / 200);
  EXPECT_LT(g_SharedPages.batches, g_OnePagePerSprite.batches);
  EXPECT_LT(g_OnePagePerSprite.batches, g_OneBatchPerCall.batches);
}

}  // namespace guard_sprite_pages_local
