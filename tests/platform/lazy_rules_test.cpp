// The lazy device's rules alone, each over facts and calls made by hand (rules.h): what each saves,
// and the conditions that turn it away. The device's own tests and the frame-pair table check them
// together, against a renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/video/lazy/cell_coverage.h"
#include "platform/video/lazy/drawn_opacity.h"
#include "platform/video/lazy/rules.h"

namespace lazy_rules_test {
namespace {

constexpr int kSize = 64;

// Vertices of a position, a colour and (when asked) coordinates, as the sprite batcher lays them.
struct Draw {
  VideoVertexLayout layout;
  std::vector<uint8_t> bytes;
  // The transforms it is drawn through (FactsOf): a projection of the target's pixels, and none.
  mutable std::array<float, 16> pixels{}, none{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  explicit Draw(bool uv = false) {
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    if (uv) layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  }
  void Vertex(float x, float y, uint32_t colour, float u, float v) {
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(layout.stride));
    const float p[3] = {x, y, 0.5f};
    std::memcpy(&bytes[at], p, sizeof p);
    std::memcpy(&bytes[at + 12], &colour, 4);
    if (layout.count > 2) {
      const float st[2] = {u, v};
      std::memcpy(&bytes[at + 16], st, sizeof st);
    }
  }
  // Two triangles halving the rectangle of pixels, its corners' coordinates those of the page's
  // rectangle [u0, u1] x [v0, v1].
  Draw& Quad(float x0, float y0, float x1, float y1, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
             float v1 = 1) {
    Vertex(x0, y0, colour, u0, v0), Vertex(x1, y0, colour, u1, v0), Vertex(x1, y1, colour, u1, v1);
    Vertex(x0, y0, colour, u0, v0), Vertex(x1, y1, colour, u1, v1), Vertex(x0, y1, colour, u0, v1);
    return *this;
  }
  int Count() const { return static_cast<int>(bytes.size() / static_cast<size_t>(layout.stride)); }
};

KnownState Known(uint32_t v) { return KnownState{true, v}; }

// The facts of a draw of opaque unblended triangles over a target `width` x `height` whose pixels
// the positions are (the transform maps them through the viewport back to themselves), every
// state the rules read known and at its plainest.
DrawFacts FactsOf(const Draw& d, int width = kSize, int height = kSize) {
  DrawFacts f;
  f.primitiveType = VPT_TRIANGLELIST, f.count = d.Count(), f.vertices = d.bytes.data(), f.layout = &d.layout;
  f.untransformed = Video_UntransformedElements(d.layout, &f.position, &f.colour, &f.uv);
  f.fill = Known(VFILL_SOLID), f.cull = Known(VCULL_NONE), f.colourWrite = Known(15);
  f.blend = Known(0), f.srcBlend = Known(VBLEND_ONE), f.destBlend = Known(VBLEND_ZERO);
  f.alphaTest = Known(0), f.alphaFunc = Known(VCMP_ALWAYS), f.alphaRef = Known(0);
  f.zWrite = Known(0), f.lighting = Known(0), f.fog = Known(0);
  f.depthTest = false, f.stencilTest = false, f.modulate = 1;
  f.targetSized = true, f.targetWidth = width, f.targetHeight = height;
  f.viewportKnown = true, f.viewport = {0, 0, width, height}, f.viewportWhole = true;
  d.pixels = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  f.transforms = {&d.none, &d.none, &d.pixels};
  return f;
}
void AlphaOver(DrawFacts& f) { f.blend = Known(1), f.srcBlend = Known(VBLEND_SRCALPHA), f.destBlend = Known(VBLEND_INVSRCALPHA); }
void Added(DrawFacts& f) { f.blend = Known(1), f.srcBlend = Known(VBLEND_SRCALPHA), f.destBlend = Known(VBLEND_ONE); }

VideoTexture* const kPage = reinterpret_cast<VideoTexture*>(uintptr_t(0x1000));

// A page `width` x `height` whose texels left of column `clearTo` have an alpha of `faint` (zero:
// clear), the rest one.
std::shared_ptr<OpacityMask> Page(int width, int height, int clearTo, uint8_t faint = 0) {
  auto mask = std::make_shared<OpacityMask>(width, height);
  std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4, 0xFF);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < clearTo; ++x) texels[(static_cast<size_t>(y) * width + x) * 4 + 3] = faint;
  mask->Upload(VFMT_A8R8G8B8, 0, 0, width, height, texels.data(), width * 4);
  return mask;
}

// `layout` with its colour of type `type` (the vertex bytes are not read as that type).
const VideoVertexLayout& FloatColours(const VideoVertexLayout& layout, VideoVertexType type = VVT_FLOAT4) {
  static VideoVertexLayout changed;
  changed = layout;
  for (int i = 0; i < changed.count; ++i)
    if (changed.elements[i].usage == VVU_COLOUR) changed.elements[i].type = type;
  return changed;
}

struct BlendCase {
  const char* what;
  uint32_t colour;
  std::function<void(DrawFacts&)> change;
  bool changesNothing;
};

TEST(LazyRules, ABlendChangesNothingOnlyWhereNoEightBitValueCanMove) {
  const BlendCase cases[] = {
      {"alpha-over at a source alpha of zero", 0x00FFFFFFu, AlphaOver, true},
      {"alpha-over at one step of alpha", 0x01FFFFFFu, AlphaOver, false},
      {"alpha-over with the stencil tested", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.stencilTest = true; }, false},
      {"alpha-over writing depth", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.depthTest = true, f.zWrite = Known(1); }, false},
      {"alpha-over testing depth, writing none", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.depthTest = true; }, true},
      {"alpha-over through the game's program", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.shader = true; }, false},
      {"alpha-over with lighting not known", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.lighting = {}; }, false},
      {"alpha-over of a texel not modulated", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.texture = kPage, f.modulate = 0; }, false},
      {"alpha-over of a texel modulated", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.texture = kPage; }, true},
      {"added, colour times alpha under half a step", 0x0B0B0B0Bu, Added, true},
      {"added, colour times alpha at half a step", 0x0C0C0C0Cu, Added, false},
      {"added, blue alone at full times one step of alpha", 0x010000FFu, Added, false},
      {"added, green alone at full times one step of alpha", 0x0100FF00u, Added, false},
      {"added, red alone at full times one step of alpha", 0x01FF0000u, Added, false},
      {"black added where every alpha is one", 0xFF000000u,
       [](DrawFacts& f) { f.blend = Known(1), f.srcBlend = Known(VBLEND_ONE), f.destBlend = Known(VBLEND_ONE), f.targetAlphaFull = true; },
       true},
      {"black added where an alpha may be below one", 0xFF000000u,
       [](DrawFacts& f) { f.blend = Known(1), f.srcBlend = Known(VBLEND_ONE), f.destBlend = Known(VBLEND_ONE); }, false},
      {"nothing at all added", 0x00000000u,
       [](DrawFacts& f) { f.blend = Known(1), f.srcBlend = Known(VBLEND_ONE), f.destBlend = Known(VBLEND_ONE); }, true},
      {"unblended", 0x00FFFFFFu, [](DrawFacts&) {}, false},
      // A colour of another type is not read as bytes: the draw is taken as changing pixels.
      {"alpha-over of colours given as four floats", 0x00FFFFFFu, [](DrawFacts& f) { AlphaOver(f), f.layout = &FloatColours(*f.layout); }, false},
      {"alpha-over of colours given as four plain bytes", 0x00FFFFFFu,
       [](DrawFacts& f) { AlphaOver(f), f.layout = &FloatColours(*f.layout, VVT_UBYTE4); }, false},
  };
  for (const BlendCase& c : cases) {
    Draw d;
    d.Quad(0, 0, 8, 8, c.colour);
    DrawFacts f = FactsOf(d);
    c.change(f);
    EXPECT_EQ(Rule_BlendChangesNothing(f), c.changesNothing) << c.what;
  }
}

// The rule over declared quads reads their colours; the states it shares with the blend rule, the
// device's table (quad_facts_test.cpp) goes through, and the program here.
TEST(LazyRules, QuadsChangingNothingAreThoseOfNoAlphaUnderTheBuiltInProgram) {
  Draw d(true);
  d.Quad(0, 0, 8, 8, 0x00FFFFFFu).Quad(8, 0, 16, 8, 0x01FFFFFFu);
  std::vector<QuadFacts> quads(2);
  for (int k = 0; k < 2; ++k) {
    quads[k].colour.fill(k ? 0x01FFFFFFu : 0x00FFFFFFu);
    quads[k].order = {0, 1, 2, 0, 2, 3};
  }
  const DrawQuads view{quads.data(), 2};
  DrawFacts f = FactsOf(d);
  AlphaOver(f);
  f.quads = &view;
  std::vector<bool> nothing;
  EXPECT_EQ(Rule_QuadsChangingNothing(f, &nothing), 1);
  EXPECT_EQ(nothing, (std::vector<bool>{true, false}));
  // Where the rule does not apply, no quad is marked, whatever the list held before.
  f.shader = true;
  EXPECT_EQ(Rule_QuadsChangingNothing(f, &nothing), 0);
  EXPECT_TRUE(nothing.empty());
  nothing = {true, true};
  f.shader = false, f.quads = nullptr;
  EXPECT_EQ(Rule_QuadsChangingNothing(f, &nothing), 0);
  EXPECT_TRUE(nothing.empty());
}

// Two triangles halving a diamond about the target's middle across its horizontal diagonal, its
// edges well past the target's corners: the upper half first, then the lower.
void Diamond(Draw& d, uint32_t colour) {
  const float c = kSize / 2.0f, reach = 80;
  d.Vertex(c - reach, c, colour, 0, 0), d.Vertex(c, c - reach, colour, 0, 0), d.Vertex(c + reach, c, colour, 0, 0);
  d.Vertex(c - reach, c, colour, 0, 0), d.Vertex(c + reach, c, colour, 0, 0), d.Vertex(c, c + reach, colour, 0, 0);
}

struct LayerCase {
  const char* what;
  std::function<void(Draw&)> draw;
  std::function<void(DrawFacts&, const KeptCall*&)> change;
  bool folds;
  uint32_t colour;  // the clear's, when it folds
};

TEST(LazyRules, ALayerOfOneColourOverAKeptClearBecomesTheClearsColour) {
  // Over the whole target, a pixel to spare past each edge.
  const auto whole = [](uint32_t colour) { return [colour](Draw& d) { d.Quad(-2, -2, kSize + 2, kSize + 2, colour); }; };
  const auto none = [](DrawFacts&, const KeptCall*&) {};
  const LayerCase cases[] = {
      {"an opaque layer unblended", whole(0xFF336699u), none, true, 0xFF336699u},
      // White at half over opaque black: 128 in each colour, and the alpha 128 / 255 of one plus
      // 127 / 255 of the clear's, 191, however a renderer rounds.
      {"white at half blended over", whole(0x80FFFFFFu), [](DrawFacts& f, const KeptCall*&) { AlphaOver(f); }, true, 0xBF808080u},
      {"the clear already handed on", whole(0xFF336699u), [](DrawFacts&, const KeptCall*& e) { e = nullptr; }, false, 0},
      {"depth tested", whole(0xFF336699u), [](DrawFacts& f, const KeptCall*&) { f.depthTest = true; }, false, 0},
      {"over half of the target", [](Draw& d) { d.Quad(-2, -2, kSize / 2, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"of two colours",
       [](Draw& d) {
         d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFF336699u);
         std::memcpy(&d.bytes[12], "\x01\x02\x03\xFF", 4);
       },
       none, false, 0},
      {"of two colours, the second vertex's the other",
       [](Draw& d) {
         d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFF336699u);
         std::memcpy(&d.bytes[static_cast<size_t>(d.layout.stride) + 12], "\x01\x02\x03\xFF", 4);
       },
       none, false, 0},
      {"the viewport short of the target", whole(0xFF336699u), [](DrawFacts& f, const KeptCall*&) { f.viewportWhole = false; },
       false, 0},
      // The renderer clips a quad millions of pixels across a pixel or more from where its corners
      // say: its edge may leave a row by the target's edge undrawn, which a clear would fill.
      {"millions of pixels across", [](Draw& d) { d.Quad(-4e6f, -3e6f, 5e6f, 6e6f, 0xFF336699u); }, none, false, 0},
      {"the second triangle's far corner millions of pixels off",
       [](Draw& d) {
         d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFF336699u);
         const float far[2] = {-3e6f, 3e6f};
         std::memcpy(&d.bytes[5 * static_cast<size_t>(d.layout.stride)], far, sizeof far);
       },
       none, false, 0},
      {"a corner just near enough", [](Draw& d) { d.Quad(-8000, -2, kSize + 2, kSize + 8000, 0xFF336699u); }, none, true,
       0xFF336699u},
      // A strip's last triangle counts as a list's does: over the target, it draws it twice.
      {"a strip of two triangles",
       [](Draw& d) {
         for (auto [x, y] : {std::pair{-2, -2}, {kSize + 2, -2}, {-2, kSize + 2}, {kSize + 2, kSize + 2}})
           d.Vertex(float(x), float(y), 0x80FFFFFFu, 0, 0);
       },
       [](DrawFacts& f, const KeptCall*&) { AlphaOver(f), f.primitiveType = VPT_TRIANGLESTRIP; }, true, 0xBF808080u},
      {"a strip with a third triangle over part of the target",
       [](Draw& d) {
         for (auto [x, y] : {std::pair{-2, -2}, {kSize + 2, -2}, {-2, kSize + 2}, {kSize + 2, kSize + 2}, {20, 20}})
           d.Vertex(float(x), float(y), 0x80FFFFFFu, 0, 0);
       },
       [](DrawFacts& f, const KeptCall*&) { AlphaOver(f), f.primitiveType = VPT_TRIANGLESTRIP; }, false, 0},
      {"corners exactly as far as an edge is known", [](Draw& d) { d.Quad(-8192, -8192, 8192, 8192, 0xFF336699u); },
       none, true, 0xFF336699u},
      {"a corner a pixel farther left", [](Draw& d) { d.Quad(-8193, -2, kSize + 2, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"a corner a pixel farther up", [](Draw& d) { d.Quad(-2, -8193, kSize + 2, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"a corner a pixel farther right", [](Draw& d) { d.Quad(-2, -2, 8193, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"a corner a pixel farther down", [](Draw& d) { d.Quad(-2, -2, kSize + 2, 8193, 0xFF336699u); }, none, false, 0},
      // A triangle of the list besides the two that hold the target draws its pixels twice over,
      // blended twice; one wholly off the target draws none of them.
      {"a triangle over part of the target before the layer",
       [](Draw& d) {
         d.Vertex(4, 4, 0x80FFFFFFu, 0, 0), d.Vertex(20, 4, 0x80FFFFFFu, 0, 0), d.Vertex(4, 20, 0x80FFFFFFu, 0, 0);
         d.Quad(-2, -2, kSize + 2, kSize + 2, 0x80FFFFFFu);
       },
       [](DrawFacts& f, const KeptCall*&) { AlphaOver(f); }, false, 0},
      {"a triangle over part of the target after the layer",
       [](Draw& d) {
         d.Quad(-2, -2, kSize + 2, kSize + 2, 0x80FFFFFFu);
         d.Vertex(4, 4, 0x80FFFFFFu, 0, 0), d.Vertex(20, 4, 0x80FFFFFFu, 0, 0), d.Vertex(4, 20, 0x80FFFFFFu, 0, 0);
       },
       [](DrawFacts& f, const KeptCall*&) { AlphaOver(f); }, false, 0},
      {"a triangle wholly off the target before the layer",
       [](Draw& d) {
         d.Vertex(-40, -40, 0x80FFFFFFu, 0, 0), d.Vertex(-10, -40, 0x80FFFFFFu, 0, 0), d.Vertex(-40, -10, 0x80FFFFFFu, 0, 0);
         d.Quad(-2, -2, kSize + 2, kSize + 2, 0x80FFFFFFu);
       },
       [](DrawFacts& f, const KeptCall*&) { AlphaOver(f); }, true, 0xBF808080u},
      // Two halves of a diamond round the target, split across its middle: neither half's box
      // reaches round the target, only the two together hold it.
      {"a diamond's two halves", [](Draw& d) { Diamond(d, 0xFF336699u); }, none, true, 0xFF336699u},
      {"a diamond's two halves, a triangle wholly off the target after them",
       [](Draw& d) {
         Diamond(d, 0xFF336699u);
         d.Vertex(-40, -40, 0xFF336699u, 0, 0), d.Vertex(-10, -40, 0xFF336699u, 0, 0), d.Vertex(-40, -10, 0xFF336699u, 0, 0);
       },
       none, true, 0xFF336699u},
      // Three quarters of a pixel short of one edge, the centres of the pixels along it are not
      // drawn, whatever the rule for a pixel on an edge.
      {"short of the left edge", [](Draw& d) { d.Quad(0.75f, -2, kSize + 2, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"short of the top edge", [](Draw& d) { d.Quad(-2, 0.75f, kSize + 2, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"short of the right edge", [](Draw& d) { d.Quad(-2, -2, kSize - 0.75f, kSize + 2, 0xFF336699u); }, none, false, 0},
      {"short of the bottom edge", [](Draw& d) { d.Quad(-2, -2, kSize + 2, kSize - 0.75f, 0xFF336699u); }, none, false, 0},
  };
  for (const LayerCase& c : cases) {
    Draw d;
    c.draw(d);
    DrawFacts f = FactsOf(d);
    KeptCall kept;
    kept.kind = CallKind::kClear, kept.colour = 0xFF000000u;
    const KeptCall* clear = &kept;  // null: no kept clear is left to take the colour
    c.change(f, clear);
    uint32_t colour = 0;
    EXPECT_EQ(clear && Rule_LayerAsClear(f, *clear, 0, nullptr, &colour), c.folds) << c.what;
    if (c.folds) {
      EXPECT_EQ(colour, c.colour) << c.what;
    }
  }
}

TEST(LazyRules, CellsAreWeighedOnlyWhereASourceOfAlphaZeroChangesNothing) {
  LazyTextureFacts page;
  page.width = page.height = 16;
  page.opacity = Page(16, 16, 8);
  struct Case {
    const char* what;
    std::function<void(DrawFacts&)> change;
    bool weighed, added;
  } cases[] = {
      {"alpha-over", AlphaOver, true, false},
      {"added by its alpha", Added, true, true},
      {"added by its alpha, the texel alone", [](DrawFacts& f) { Added(f), f.modulate = 0; }, true, false},
      {"unblended", [](DrawFacts&) {}, false, false},
      {"summed", [](DrawFacts& f) { f.blend = Known(1), f.srcBlend = Known(VBLEND_ONE), f.destBlend = Known(VBLEND_ONE); }, false, false},
      {"a second stage bound", [](DrawFacts& f) { AlphaOver(f), f.otherStages = true; }, false, false},
      {"no opacity known", [](DrawFacts& f) { AlphaOver(f), f.textureFacts = nullptr; }, false, false},
      {"the stencil tested", [](DrawFacts& f) { AlphaOver(f), f.stencilTest = true; }, false, false},
      {"the transforms not known", [](DrawFacts& f) { AlphaOver(f), f.transforms[1] = nullptr; }, false, false},
  };
  for (const Case& c : cases) {
    Draw d(true);
    d.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    DrawFacts f = FactsOf(d);
    f.texture = kPage, f.textureFacts = &page;
    c.change(f);
    CellWeighing w;
    ASSERT_EQ(Rule_CellsWeighing(f, &w), c.weighed) << c.what;
    if (!c.weighed) continue;
    EXPECT_EQ(w.added, c.added) << c.what;
    EXPECT_EQ(w.mask.get(), page.opacity.get()) << c.what;
    EXPECT_EQ(w.area, (std::array<int, 4>{0, 0, kSize, kSize})) << c.what;
  }
  // The area is the viewport's within the target.
  Draw d(true);
  d.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  DrawFacts f = FactsOf(d);
  f.texture = kPage, f.textureFacts = &page;
  AlphaOver(f);
  f.viewport = {-10, 20, 50, 100};
  CellWeighing w;
  ASSERT_TRUE(Rule_CellsWeighing(f, &w));
  EXPECT_EQ(w.area, (std::array<int, 4>{0, 20, 40, kSize}));
}

// Weighs a quad over a 256 x 64 target sampling the whole of a 64 x 16 page whose columns left of
// `clearTo` are clear (or of alpha `faint`); `piecesWithin` asks for its quad weighed in pieces
// too. Blended over, or added by its alpha through the vertices' `colour`.
Cells WeighQuad(int clearTo, std::vector<PixelRect>* rects, Draw* d, uint8_t faint = 0, bool added = false,
                uint32_t colour = 0xFFFFFFFFu, bool piecesWithin = false) {
  const int width = 256, height = 64;
  d->Quad(0, 0, width, height, colour);
  DrawFacts f = FactsOf(*d, width, height);
  LazyTextureFacts page;
  page.width = 64, page.height = 16;
  page.opacity = Page(64, 16, clearTo, faint);
  f.texture = kPage, f.textureFacts = &page;
  f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
  if (added) Added(f);
  else AlphaOver(f);
  CellWeighing w;
  EXPECT_TRUE(Rule_CellsWeighing(f, &w));
  EXPECT_TRUE(f.Project());
  bool within = piecesWithin;
  const Cells cells =
      CellCoverage_Weigh(w, true, f.Points(), f.Ws(), f.TriangleBoxes(), d->bytes.data(), d->Count(), d->layout, rects, &within);
  // Only rectangles the pieces gave are said to be theirs.
  EXPECT_EQ(within, piecesWithin && cells == Cells::kWithin);
  return cells;
}

TEST(LazyRules, CellCoverageKeepsTheCellsWhosePixelsMaySampleATexelNotClear) {
  std::vector<PixelRect> rects;
  Draw all(true), none(true), part(true);
  EXPECT_EQ(WeighQuad(64, &rects, &all), Cells::kNone);
  EXPECT_EQ(WeighQuad(0, &rects, &none), Cells::kWhole);
  // Three quarters of the page clear: the two cells wholly over it are left out; the third samples
  // the first opaque column through the filter's neighbour.
  ASSERT_EQ(WeighQuad(48, &rects, &part), Cells::kWithin);
  EXPECT_EQ(rects, (std::vector<PixelRect>{{128, 0, 256, 64}}));
}

// A list over a target `width` x `height` from a 64 x 16 page clear left of column `clearTo`,
// weighed in cells through `viewport`, blended over.
Cells WeighList(const Draw& d, int width, int height, const std::array<int, 4>& viewport, int clearTo,
                std::vector<PixelRect>* rects) {
  DrawFacts f = FactsOf(d, width, height);
  f.viewport = viewport;
  LazyTextureFacts page;
  page.width = 64, page.height = 16;
  page.opacity = Page(64, 16, clearTo);
  f.texture = kPage, f.textureFacts = &page;
  f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
  AlphaOver(f);
  CellWeighing w;
  EXPECT_TRUE(Rule_CellsWeighing(f, &w));
  EXPECT_TRUE(f.Project());
  return CellCoverage_Weigh(w, true, f.Points(), f.Ws(), f.TriangleBoxes(), d.bytes.data(), d.Count(), d.layout, rects);
}

TEST(LazyRules, CellCoverageWeighsTheCellsOfAViewportWhereverItBegins) {
  // A quad over the whole viewport sampling the whole page, clear left of column 48: the cells
  // over its clear three quarters are left out, counted from the target's origin however far in
  // the viewport begins.
  struct Case {
    std::array<int, 4> viewport;
    PixelRect kept;
  } cases[] = {
      {{0, 0, 256, 128}, {128, 0, 256, 128}},
      {{128, 0, 128, 128}, {192, 0, 256, 128}},
      {{0, 64, 256, 64}, {128, 64, 256, 128}},
      {{128, 64, 128, 64}, {192, 64, 256, 128}},
  };
  for (const Case& c : cases) {
    Draw d(true);
    d.Quad(0, 0, 256, 128, 0xFFFFFFFFu);
    std::vector<PixelRect> rects;
    ASSERT_EQ(WeighList(d, 256, 128, c.viewport, 48, &rects), Cells::kWithin) << c.viewport[0] << "," << c.viewport[1];
    EXPECT_EQ(rects, (std::vector<PixelRect>{c.kept})) << c.viewport[0] << "," << c.viewport[1];
  }
}

TEST(LazyRules, ATriangleOfNoAreaKeepsTheCellsOfItsBoxAndAPixelOrTwoRoundIt) {
  // Over a quad of clear texels (every cell it touches changes nothing), a triangle of no area keeps
  // every cell its box touches, a pixel to spare for any rule on an edge: ending a pixel or more
  // short of a cell's edge keeps the cell before it alone; less than a pixel short, the next too.
  struct Case {
    float right;  // the triangle's box's right edge
    PixelRect kept;
  } cases[] = {{62, {0, 0, 64, 64}}, {63, {0, 0, 64, 64}}, {63.25f, {0, 0, 128, 64}}, {64, {0, 0, 128, 64}}};
  for (const Case& c : cases) {
    Draw d(true);
    d.Quad(0, 0, 256, 64, 0xFFFFFFFFu);
    // Three points on one line: (10, 10), its middle and (right, 30).
    d.Vertex(10, 10, 0xFFFFFFFFu, 0, 0), d.Vertex((10 + c.right) / 2, 20, 0xFFFFFFFFu, 0.5f, 0.5f);
    d.Vertex(c.right, 30, 0xFFFFFFFFu, 1, 1);
    std::vector<PixelRect> rects;
    ASSERT_EQ(WeighList(d, 256, 64, {0, 0, 256, 64}, 64, &rects), Cells::kWithin) << c.right;
    EXPECT_EQ(rects, (std::vector<PixelRect>{c.kept})) << c.right;
  }
}

TEST(LazyRules, AQuadGoesUncutWithinThePixelsOfThePiecesOfItsPageThatAreNotClear) {
  std::vector<PixelRect> rects;
  // The pieces from the grid line before the opaque columns (texel 40, pixel 160: a filter's
  // neighbour and a snap to spare) on, their pixels rounded out: finer than the cells' 128.
  Draw d(true);
  ASSERT_EQ(WeighQuad(48, &rects, &d, 0, false, 0xFFFFFFFFu, true), Cells::kWithin);
  EXPECT_EQ(rects, (std::vector<PixelRect>{{159, 0, 256, 64}}));
  // Its vertices are not touched: the draw goes as it was, only within them.
  Draw all(true), whole(true), faint(true);
  EXPECT_EQ(WeighQuad(64, &rects, &all, 0, false, 0xFFFFFFFFu, true), Cells::kNone);
  EXPECT_EQ(WeighQuad(0, &rects, &whole, 0, false, 0xFFFFFFFFu, true), Cells::kWhole);
  // Added by its alpha, the pieces too faint to add a step are left out the same way.
  ASSERT_EQ(WeighQuad(48, &rects, &faint, 100, true, 0x10101010u, true), Cells::kWithin);
  EXPECT_EQ(rects, (std::vector<PixelRect>{{159, 0, 256, 64}}));
  // Two quads in one list, the first over the top left quarter from the page's right half: each
  // goes within its own pieces, the second's weighed afresh.
  Draw two(true);
  two.Quad(0, 0, 128, 32, 0xFFFFFFFFu, 0.5f, 0, 1, 1);
  ASSERT_EQ(WeighQuad(48, &rects, &two, 0, false, 0xFFFFFFFFu, true), Cells::kWithin);
  EXPECT_EQ(std::set<PixelRect>(rects.begin(), rects.end()), (std::set<PixelRect>{{31, 0, 128, 32}, {159, 0, 256, 32}, {159, 32, 256, 64}}));
}

// A quad over a 256 x 64 target from a 64 x 16 page (or one 64 x 32), weighed in pieces, its
// texels declared or not: what it declares is read first, for the pieces whose texels (a snap of
// its corners and a filter's neighbour to spare) lie within those it speaks for, and the mask for
// the rest.
TEST(LazyRules, AQuadsPiecesReadWhatItDeclaresOfItsTexelsOnlyWhereItSpeaksForThem) {
  // The page's texels clear left of column 48 (64 x 16), or above row 16 (64 x 32); opaque
  // elsewhere.
  const auto page = [](bool byRows, uint8_t clearAlpha) {
    const int height = byRows ? 32 : 16;
    auto mask = std::make_shared<OpacityMask>(64, height);
    std::vector<uint8_t> texels(static_cast<size_t>(64) * height * 4, 0xFF);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 64; ++x)
        if (byRows ? y < 16 : x < 48) texels[(static_cast<size_t>(y) * 64 + x) * 4 + 3] = clearAlpha;
    mask->Upload(VFMT_A8R8G8B8, 0, 0, 64, height, texels.data(), 64 * 4);
    return mask;
  };
  const struct {
    const char* what;
    bool byRows;
    uint8_t clearAlpha;
    float u1, v1;  // the quad's coordinates run from (0, 0)
    QuadFacts::Texels declared;
    bool added;
    uint32_t colour;
    Cells cells;
  } cases[] = {
      // 47.47 texels across (or 15.47 down): a filter's neighbour and a sixty-fourth of a texel stay
      // short of the first opaque texels, the corners' snap to spare (an eighth of a pixel) does not.
      {"clear columns, not declared", false, 0, 47.47f / 64, 1, QuadFacts::kTexelsUnknown, false, 0xFFFFFFFFu,
       Cells::kWithin},
      {"clear columns, declared clear", false, 0, 47.47f / 64, 1, QuadFacts::kTexelsTransparent, false, 0xFFFFFFFFu,
       Cells::kWithin},
      {"clear rows, not declared", true, 0, 1, 15.47f / 32, QuadFacts::kTexelsUnknown, false, 0xFFFFFFFFu,
       Cells::kWithin},
      {"clear rows, declared clear", true, 0, 1, 15.47f / 32, QuadFacts::kTexelsTransparent, false, 0xFFFFFFFFu,
       Cells::kWithin},
      // The declaration taken at its word where it speaks: no piece of it may change a pixel.
      {"opaque texels declared clear", false, 0xFF, 1, 1, QuadFacts::kTexelsTransparent, false, 0xFFFFFFFFu,
       Cells::kNone},
      // Opaque texels added through a colour too faint to add a step change nothing either.
      {"opaque, added faintly, not declared", false, 0xFF, 1, 1, QuadFacts::kTexelsUnknown, true, 0x01000000u,
       Cells::kNone},
      {"opaque, added faintly, declared opaque", false, 0xFF, 1, 1, QuadFacts::kTexelsOpaque, true, 0x01000000u,
       Cells::kNone},
      {"opaque, added, declared opaque", false, 0xFF, 1, 1, QuadFacts::kTexelsOpaque, true, 0x40FFFFFFu,
       Cells::kWhole},
  };
  for (const auto& c : cases) {
    Draw d(true);
    d.Quad(0, 0, 256, 64, c.colour, 0, 0, c.u1, c.v1);
    DrawFacts f = FactsOf(d, 256, 64);
    LazyTextureFacts facts;
    facts.width = 64, facts.height = c.byRows ? 32 : 16;
    facts.opacity = page(c.byRows, c.clearAlpha);
    f.texture = kPage, f.textureFacts = &facts;
    f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
    if (c.added) Added(f);
    else AlphaOver(f);
    CellWeighing w;
    ASSERT_TRUE(Rule_CellsWeighing(f, &w)) << c.what;
    ASSERT_TRUE(f.Project()) << c.what;
    // The declaration is what the vertices hold (Draw::Quad's corners in its order).
    QuadFacts quad;
    quad.corner = {{{0, 0}, {256, 0}, {256, 64}, {0, 64}}};
    quad.z = 0.5f;
    quad.u0 = 0, quad.v0 = 0, quad.u1 = c.u1, quad.v1 = c.v1;
    quad.colour = {c.colour, c.colour, c.colour, c.colour};
    quad.order = {0, 1, 2, 0, 2, 3};
    quad.texels = c.declared;
    const DrawQuads declared{&quad, 1};
    ASSERT_TRUE(QuadFacts_Agree(declared, VPT_TRIANGLELIST, d.Count(), d.bytes.data(), d.layout)) << c.what;
    std::vector<PixelRect> rects;
    bool within = true;
    const Cells cells = CellCoverage_Weigh(w, true, f.Points(), f.Ws(), f.TriangleBoxes(), d.bytes.data(), d.Count(), d.layout, &rects,
                                           &within, &declared);
    EXPECT_EQ(cells, c.cells) << c.what;
    if (c.cells != Cells::kWithin) continue;
    // Only the last column or row of pieces, which may sample the first opaque texels.
    EXPECT_TRUE(within) << c.what;
    ASSERT_EQ(rects.size(), 1u) << c.what;
    EXPECT_GT(c.byRows ? rects[0][1] : rects[0][0], 0) << c.what;
  }
}

// A quad over a 256 x 64 target from a page clear left of column 48, its vertices in layouts of
// their own, weighed in pieces with its quad declared or not: its shape is read from the declaration
// only where that speaks for every byte of the vertices. Each layout's vertices as declared, or
// with the second vertex of the top left corner other than the first in bytes (`apart`): in bytes
// no element holds, or, where there are none, in its position.
TEST(LazyRules, AQuadsShapeIsReadFromItsDeclarationOnlyWhereItSpeaksForEveryByte) {
  struct Layout {
    const char* what;
    int stride, position, colour, uv;  // the offsets (colour -1: none)
  };
  const Layout layouts[] = {
      {"position, colour, two coordinates", 24, 0, 12, 16},
      {"no colour", 20, 0, -1, 12},
      {"four bytes to spare at the end", 28, 0, 12, 16},
      // The position last, reaching into the next vertex past the four bytes before it.
      {"the position past the stride", 24, 16, 0, 4},
      // The colour over the position's depth (which, 0.5, it equals), four bytes held by none.
      {"the colour over the position", 24, 0, 8, 16},
      // The colour's last two bytes the first two of the coordinates (zero in both's words), two
      // bytes held by none: the fields within the stride, over each other though neither's start
      // lies a whole field before the other's.
      {"the colour over the coordinates", 24, 0, 12, 14},
  };
  constexpr uint32_t kColour = 0x3F000000u;  // as a float, 0.5: the depth, where the position reaches on
  const float corners[4][4] = {{0, 0, 0, 0}, {256, 0, 1, 0}, {256, 64, 1, 1}, {0, 64, 0, 1}};  // x, y, u, v
  const std::array<uint8_t, 6> order{0, 1, 2, 0, 2, 3};
  for (const Layout& l : layouts)
    for (bool apart : {false, true}) {
      const std::string what = std::string(l.what) + (apart ? ", a corner's vertices apart" : "");
      Draw d(true);
      d.layout = VideoVertexLayout{};
      d.layout.stride = l.stride, d.layout.count = l.colour >= 0 ? 3 : 2;
      d.layout.elements[0] = {VVU_POSITION, VVT_FLOAT3, 0, static_cast<uint16_t>(l.position)};
      d.layout.elements[1] = {VVU_TEXCOORD, VVT_FLOAT2, 0, static_cast<uint16_t>(l.uv)};
      if (l.colour >= 0) d.layout.elements[2] = {VVU_COLOUR, VVT_COLOUR, 0, static_cast<uint16_t>(l.colour)};
      // Four bytes past the last vertex, for a position that reaches past it.
      d.bytes.assign(static_cast<size_t>(6 * l.stride + 4), 0);
      std::memcpy(&d.bytes[static_cast<size_t>(6 * l.stride)], &kColour, 4);
      const bool everyByte = l.stride == 24 && l.position == 0 && l.colour == 12 && l.uv == 16;
      const bool spare = l.stride > 20 + (l.colour >= 0 ? 4 : 0) || l.position + 12 > l.stride;  // bytes no element holds
      for (int k = 0; k < 6; ++k) {
        uint8_t* at = &d.bytes[static_cast<size_t>(k * l.stride)];
        // What no declaration speaks for, the same in every vertex but the one apart.
        std::memset(at, apart && k == 3 ? 0x5A : 0x11, static_cast<size_t>(l.stride));
        const float* c = corners[order[k]];
        const float p[3] = {c[0] + (apart && k == 3 && !spare ? 0.5f : 0), c[1], 0.5f};
        if (l.colour >= 0) std::memcpy(at + l.colour, &kColour, 4);
        std::memcpy(at + l.uv, c + 2, 2 * sizeof(float));
        std::memcpy(at + l.position, p, sizeof p);
      }
      QuadFacts quad;
      quad.corner = {{{0, 0}, {256, 0}, {256, 64}, {0, 64}}};
      quad.z = 0.5f;
      quad.u0 = 0, quad.v0 = 0, quad.u1 = 1, quad.v1 = 1;
      // The colour its vertices hold, the coordinates written over it where they lie on it.
      uint32_t colour = kColour;
      if (l.colour >= 0) std::memcpy(&colour, &d.bytes[static_cast<size_t>(l.colour)], 4);
      quad.colour = {colour, colour, colour, colour};
      quad.order = order;
      const DrawQuads declared{&quad, 1};
      // As made, the declaration is what the vertices hold.
      if (!apart && l.colour >= 0) {
        EXPECT_TRUE(QuadFacts_Agree(declared, VPT_TRIANGLELIST, 6, d.bytes.data(), d.layout)) << what;
      }
      DrawFacts f = FactsOf(d, 256, 64);
      LazyTextureFacts page;
      page.width = 64, page.height = 16;
      page.opacity = Page(64, 16, 48);
      f.texture = kPage, f.textureFacts = &page;
      f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
      AlphaOver(f);
      CellWeighing w;
      ASSERT_TRUE(Rule_CellsWeighing(f, &w)) << what;
      ASSERT_TRUE(f.Project()) << what;
      for (bool declare : {false, true}) {
        std::vector<PixelRect> rects;
        bool within = true;
        CellCoverage_Weigh(w, true, f.Points(), f.Ws(), f.TriangleBoxes(), d.bytes.data(), 6, d.layout, &rects, &within,
                           declare ? &declared : nullptr);
        // Apart, its bytes are no quad; the declaration, read where it speaks for every byte, is.
        EXPECT_EQ(within, !apart || (declare && everyByte)) << what << (declare ? ", declared" : "");
      }
    }
}

// A quad is weighed in pieces only when nothing of its vertices but the position and the
// coordinates differs from corner to corner: those two and the one colour the weighing holds.
TEST(LazyRules, OnlyAPositionCoordinatesAndOneColourLetAQuadBeWeighedInPieces) {
  const struct {
    const char* what;
    bool hasColour;
    std::vector<std::pair<int, int>> elements;  // usage, type
    bool pieces;
  } cases[] = {
      {"a position and coordinates", false, {{VVU_POSITION, VVT_FLOAT3}, {VVU_TEXCOORD, VVT_FLOAT2}}, true},
      {"a position, one colour and coordinates", true,
       {{VVU_POSITION, VVT_FLOAT3}, {VVU_COLOUR, VVT_COLOUR}, {VVU_TEXCOORD, VVT_FLOAT2}}, true},
      {"a field the weighing does not hold", false,
       {{VVU_POSITION, VVT_FLOAT3}, {VVU_NORMAL, VVT_FLOAT3}, {VVU_TEXCOORD, VVT_FLOAT2}}, false},
      {"a second set of coordinates", true,
       {{VVU_POSITION, VVT_FLOAT3}, {VVU_COLOUR, VVT_COLOUR}, {VVU_TEXCOORD, VVT_FLOAT2}, {VVU_TEXCOORD, VVT_FLOAT2}}, false},
      {"a colour said of a layout without one", true, {{VVU_POSITION, VVT_FLOAT3}, {VVU_TEXCOORD, VVT_FLOAT2}}, false},
  };
  for (const auto& c : cases) {
    CellWeighing w;
    w.hasColour = c.hasColour;
    VideoVertexLayout layout;
    int index = 0;
    for (auto [usage, type] : c.elements) layout.Add(usage, type, usage == VVU_TEXCOORD ? index++ : 0);
    EXPECT_EQ(CellCoverage_PiecesLayout(w, layout), c.pieces) << c.what;
  }
}

// The texels a sample may read along one axis of a page 8 texels wide: within the page as they
// are, clamped to its edge texels, or wrapped round into at most two spans, each edge of a rule at
// exactly its bound; an address neither clamps nor wraps is not known.
TEST(LazyRules, TexelSpansAreClampedOrWrappedIntoThePage) {
  const struct {
    const char* what;
    int a0, a1;
    uint32_t address;
    int count;
    std::array<int, 4> spans;  // the first `count` pairs are compared
  } cases[] = {
      {"inside the page", 2, 5, VTADDRESS_CLAMP, 1, {2, 5}},
      {"the page exactly, wrapping", 0, 8, VTADDRESS_WRAP, 1, {0, 8}},
      {"past both edges, clamped", -3, 11, VTADDRESS_CLAMP, 1, {0, 8}},
      {"wholly before the page, clamped: its first texel", -5, -2, VTADDRESS_CLAMP, 1, {0, 1}},
      {"wholly past the page, clamped: its last texel", 10, 12, VTADDRESS_CLAMP, 1, {7, 8}},
      {"past an edge, neither clamped nor wrapped", -1, 4, 0, 0, {}},
      {"from the first texel to the last, neither clamped nor wrapped", 0, 8, 0, 1, {0, 8}},
      {"a texel past the last, neither clamped nor wrapped", 0, 9, 0, 0, {}},
      {"a page and a texel wide, wrapping: the page once", -2, 7, VTADDRESS_WRAP, 1, {0, 8}},
      {"a page wide exactly from before it, wrapping: the page once", -1, 7, VTADDRESS_WRAP, 1, {0, 8}},
      {"within the next page, wrapping", 9, 12, VTADDRESS_WRAP, 1, {1, 4}},
      {"ending at the page's end from before it, wrapping", -3, 0, VTADDRESS_WRAP, 1, {5, 8}},
      {"across the page's end, wrapping: two spans", 6, 10, VTADDRESS_WRAP, 2, {6, 8, 0, 2}},
      {"across the page's start, wrapping: two spans", -2, 3, VTADDRESS_WRAP, 2, {6, 8, 0, 3}},
  };
  for (const auto& c : cases) {
    std::array<int, 4> out{-7, -7, -7, -7};
    const int count = cell_coverage::TexelSpans(c.a0, c.a1, 8, c.address, &out);
    ASSERT_EQ(count, c.count) << c.what;
    for (int i = 0; i < 2 * count; ++i) EXPECT_EQ(out[i], c.spans[i]) << c.what << ", bound " << i;
  }
}

TEST(LazyRules, PiecesRectanglesGoAsADisjointUnionCoarserPastTheBound) {
  const std::array<int, 4> area{0, 0, 200, 100};
  // Overlapping and touching rectangles: rows of the same spans merged, none drawn twice.
  EXPECT_EQ(Region_UnionAtMost({{0, 0, 10, 10}, {5, 5, 20, 10}, {0, 10, 20, 20}}, area, 16),
            (std::vector<PixelRect>{{0, 0, 10, 5}, {0, 5, 20, 20}}));
  // Past the bound, rounded out to a grid of 8, then 16 pixels: they still hold every pixel.
  std::vector<PixelRect> dots;
  for (int i = 0; i < 10; ++i) dots.push_back({i * 19 + 3, 40, i * 19 + 5, 42});
  const std::vector<PixelRect> fewer = Region_UnionAtMost(dots, area, 4);
  ASSERT_LE(fewer.size(), 4u);
  for (const PixelRect& d : dots) {
    int64_t held = 0;
    for (const PixelRect& r : fewer) {
      const PixelRect c = Rect_Common(d, r);
      if (!Rect_IsEmpty(c)) held += int64_t(c[2] - c[0]) * (c[3] - c[1]);
    }
    EXPECT_EQ(held, 4);
  }
  for (size_t a = 0; a < fewer.size(); ++a)
    for (size_t b = a + 1; b < fewer.size(); ++b) EXPECT_TRUE(Rect_IsEmpty(Rect_Common(fewer[a], fewer[b])));
  for (const PixelRect& r : fewer) EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] <= 200 && r[3] <= 100);
}

TEST(LazyRules, AnAddedQuadLeavesOutThePiecesTooFaintToAddAStep) {
  std::vector<PixelRect> rects;
  // Texels of alpha 100 through a vertex colour of 16 in every channel: 100 * 16 / 255 rounds up
  // to 7, and 7 * 16 is under half a step, so added by its alpha that part adds nothing: the quad
  // goes within the pieces from the grid line before the opaque columns on (texel 40, pixel 160).
  Draw added(true);
  ASSERT_EQ(WeighQuad(48, &rects, &added, 100, true, 0x10101010u, true), Cells::kWithin);
  EXPECT_EQ(rects, (std::vector<PixelRect>{{159, 0, 256, 64}}));
  // Blended over, a texel of alpha 100 is seen: the quad goes whole.
  Draw over(true);
  EXPECT_EQ(WeighQuad(48, &rects, &over, 100, false, 0x10101010u, true), Cells::kWhole);
  EXPECT_TRUE(rects.empty());
  // Through a brighter colour the same texels add a step: kept too.
  Draw bright(true);
  EXPECT_EQ(WeighQuad(48, &rects, &bright, 100, true, 0x20202020u, true), Cells::kWhole);
  EXPECT_TRUE(rects.empty());
}

TEST(LazyRules, TheTrianglesHoldingARectangleAreFoundWhereverTheyLieInTheList) {
  // Small sprites, then what may hold the rectangle [10, 60] x [30, 50]; each case the list, the
  // window of triangles looked at, and the triangles found.
  const auto sprites = [](int n) {
    std::vector<CoverPoint> p;
    for (int i = 0; i < n; ++i) {
      const float x = 4.0f * i, y = 2.0f;
      p.insert(p.end(), {{x, y}, {x + 3, y}, {x + 3, y + 3}, {x, y}, {x + 3, y + 3}, {x, y + 3}});
    }
    return p;
  };
  const std::vector<CoverPoint> big = {{-100, -100}, {300, -100}, {-100, 300}};
  // Halves of [5, 65] x [20, 55]: their box reaches round the rectangle by less across than down.
  const std::vector<CoverPoint> halves = {{5, 20}, {65, 20}, {65, 55}, {5, 20}, {65, 55}, {5, 55}};
  // Halves of a diamond about (35, 40) across its horizontal diagonal, reaching 45 each way.
  const std::vector<CoverPoint> diamond = {{-10, 40}, {35, -5}, {80, 40}, {-10, 40}, {80, 40}, {35, 85}};
  // A diamond about (35, 40) reaching 70 across and 18 down, halved down its vertical diagonal:
  // one half's box reaches the rectangle's left, the other's its right, both its top and bottom.
  const CoverPoint left = {-35, 40}, top = {35, 22}, right = {105, 40}, bottom = {35, 58};
  const std::vector<CoverPoint> leftThenRight = {left, top, bottom, bottom, top, right};
  const std::vector<CoverPoint> rightThenLeft = {bottom, top, right, left, top, bottom};
  const std::vector<CoverPoint> lowerThenUpper = {{-10, 40}, {80, 40}, {35, 85}, {-10, 40}, {35, -5}, {80, 40}};
  const std::vector<CoverPoint> short_ = {{-100, -100}, {59.5f, -100}, {59.5f, 200}, {-100, -100}, {59.5f, 200}, {-100, 200}};
  const auto joined = [](std::vector<CoverPoint> a, const std::vector<CoverPoint>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  using Tris = std::vector<std::array<int, 3>>;
  struct Case {
    const char* what;
    std::vector<CoverPoint> points;
    int type, first, most;
    Tris found;
  };
  const Case cases[] = {
      {"one triangle alone", big, VPT_TRIANGLELIST, 0, INT32_MAX, {{0, 1, 2}}},
      {"one triangle after sprites", joined(sprites(3), big), VPT_TRIANGLELIST, 0, INT32_MAX, {{18, 19, 20}}},
      {"the first looked at", joined(sprites(3), big), VPT_TRIANGLELIST, 6, 1, {{18, 19, 20}}},
      {"before the first looked at", joined(big, sprites(2)), VPT_TRIANGLELIST, 1, INT32_MAX, {}},
      {"past the last looked at", joined(sprites(1), big), VPT_TRIANGLELIST, 0, 2, {}},
      {"two halves of a quad", joined(sprites(2), halves), VPT_TRIANGLELIST, 0, INT32_MAX, {{12, 13, 14}, {15, 16, 17}}},
      {"two halves, the second only a partner", joined(sprites(2), halves), VPT_TRIANGLELIST, 0, 5, {{12, 13, 14}, {15, 16, 17}}},
      {"two halves short of the rectangle's right edge", short_, VPT_TRIANGLELIST, 0, INT32_MAX, {}},
      // Neither half of the diamond has a box round the rectangle: only the pair's box does.
      {"a diamond's two halves", joined(diamond, sprites(1)), VPT_TRIANGLELIST, 0, INT32_MAX, {{0, 1, 2}, {3, 4, 5}}},
      {"a diamond's two halves, the second only a partner", joined(diamond, sprites(1)), VPT_TRIANGLELIST, 0, 1,
       {{0, 1, 2}, {3, 4, 5}}},
      {"a diamond's lower half, then its upper", lowerThenUpper, VPT_TRIANGLELIST, 0, INT32_MAX, {{0, 1, 2}, {3, 4, 5}}},
      {"a narrow diamond's left half, then its right", leftThenRight, VPT_TRIANGLELIST, 0, INT32_MAX,
       {{0, 1, 2}, {3, 4, 5}}},
      {"a narrow diamond's right half, then its left", rightThenLeft, VPT_TRIANGLELIST, 0, INT32_MAX,
       {{0, 1, 2}, {3, 4, 5}}},
      {"a diamond's two halves after sprites", joined(sprites(2), diamond), VPT_TRIANGLELIST, 0, INT32_MAX,
       {{12, 13, 14}, {15, 16, 17}}},
      {"a strip's triangle", {{-100, -100}, {300, -100}, {-100, 300}, {400, 400}}, VPT_TRIANGLESTRIP, 0, INT32_MAX,
       {{0, 1, 2}}},
      {"a fan's third triangle", {{-100, -100}, {-90, -100}, {-100, -90}, {300, -100}, {-100, 300}},
       VPT_TRIANGLEFAN, 0, INT32_MAX, {{0, 3, 4}}},
      {"sprites alone", sprites(8), VPT_TRIANGLELIST, 0, INT32_MAX, {}},
  };
  for (const Case& c : cases) {
    std::vector<CoverBox> boxes;
    Cover_TriangleBoxes(c.points, c.type, &boxes);
    EXPECT_EQ(Cover_Find(c.points, boxes, c.type, 10, 30, 60, 50, c.first, c.most), c.found) << c.what;
  }
}

TEST(LazyRules, EachTrianglesBoxIsTheBoxOfItsOwnPoints) {
  // Each triangle's box, taken once for every rule that weighs triangle by triangle, is what the box
  // of that triangle's own points is, and the boxes together the box of every point they hold.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<CoverPoint> points;
    int type;
    size_t triangles;
  };
  const Case cases[] = {
      {"a list of two", {{0, 0}, {4, 1}, {2, 5}, {-3, 2}, {7, -1}, {1, 1}}, VPT_TRIANGLELIST, 2},
      {"a list's points past its last triangle", {{0, 0}, {4, 1}, {2, 5}, {9, 9}}, VPT_TRIANGLELIST, 1},
      {"a strip", {{0, 0}, {4, 1}, {2, 5}, {-3, 2}, {7, -1}}, VPT_TRIANGLESTRIP, 3},
      {"a fan", {{0, 0}, {4, 1}, {2, 5}, {-3, 2}, {7, -1}}, VPT_TRIANGLEFAN, 3},
      {"a point that is not a number first", {{nan, nan}, {4, 1}, {2, 5}}, VPT_TRIANGLELIST, 1},
      {"a point that is not a number last", {{0, 0}, {4, 1}, {nan, 2}}, VPT_TRIANGLELIST, 1},
      {"no point a number", {{nan, nan}, {nan, nan}, {nan, nan}}, VPT_TRIANGLELIST, 1},
      {"a point at infinity", {{0, 0}, {inf, 1}, {2, -inf}}, VPT_TRIANGLELIST, 1},
      {"too few for a strip", {{0, 0}, {4, 1}}, VPT_TRIANGLESTRIP, 0},
      {"a line", {{0, 0}, {4, 1}, {2, 5}}, VPT_LINELIST, 0},
  };
  for (const Case& c : cases) {
    std::vector<CoverBox> boxes = {{1, 2, 3, 4}};  // what it held before is not kept
    Cover_TriangleBoxes(c.points, c.type, &boxes);
    ASSERT_EQ(boxes.size(), c.triangles) << c.what;
    std::vector<CoverPoint> held;
    for (size_t k = 0; k < boxes.size(); ++k) {
      const std::array<int, 3> t = Cover_Triangle(c.type, static_cast<int>(k));
      const std::vector<CoverPoint> own = {c.points[t[0]], c.points[t[1]], c.points[t[2]]};
      EXPECT_EQ(Cover_BoxesBox(std::span(boxes).subspan(k, 1)), Cover_PointsBox(own)) << c.what << ", triangle " << k;
      held.insert(held.end(), own.begin(), own.end());
    }
    EXPECT_EQ(Cover_BoxesBox(boxes), Cover_PointsBox(held)) << c.what;
  }
}

TEST(LazyRules, ADrawsProjectionIsTakenOnWholeAndItsPartsKeepTheirTrianglesBoxes) {
  Draw d;
  d.Quad(2, 3, 20, 9, 0xFFFFFFFFu).Quad(30, 4, 41, 60, 0xFFFFFFFFu).Quad(-5, 50, 70, 63, 0xFFFFFFFFu);
  const DrawFacts f = FactsOf(d);
  ASSERT_TRUE(f.Project());
  const std::vector<CoverPoint> points = f.Points();
  const std::vector<CoverBox> boxes(f.TriangleBoxes().begin(), f.TriangleBoxes().end());
  ASSERT_EQ(boxes.size(), 6u);
  // The second quad alone: its two triangles' boxes, as its own points make them.
  const DrawFacts part = f.Part(6, 6);
  ASSERT_TRUE(part.Project());
  std::vector<CoverBox> own;
  Cover_TriangleBoxes(part.Points(), VPT_TRIANGLELIST, &own);
  ASSERT_EQ(part.TriangleBoxes().size(), 2u);
  EXPECT_TRUE(std::equal(own.begin(), own.end(), part.TriangleBoxes().begin()));
  EXPECT_TRUE(std::equal(own.begin(), own.end(), boxes.begin() + 2));
  // The same draw's facts read again take what the first worked out; the first is left with nothing
  // worked out, and works it out again alike when asked.
  const DrawFacts again = FactsOf(d);
  again.TakeProjection(f);
  EXPECT_TRUE(f.Points().empty());
  EXPECT_TRUE(again.Project());
  EXPECT_EQ(again.Points().size(), points.size());
  EXPECT_TRUE(std::equal(points.begin(), points.end(), again.Points().begin(),
                         [](const CoverPoint& a, const CoverPoint& b) { return a.x == b.x && a.y == b.y; }));
  EXPECT_TRUE(std::equal(boxes.begin(), boxes.end(), again.TriangleBoxes().begin(), again.TriangleBoxes().end()));
  EXPECT_EQ(again.PointsBox(), Cover_PointsBox(points));
  ASSERT_TRUE(f.Project());
  EXPECT_TRUE(std::equal(boxes.begin(), boxes.end(), f.TriangleBoxes().begin(), f.TriangleBoxes().end()));
}

TEST(LazyRules, APartOfADrawWorksOutItsOwnBoxesWhateverTheWholeWorkedOut) {
  // Each part is asked after the whole draw has worked out its points, its triangles' boxes and its
  // points' box: the part's are those of its own points, never the whole's (nor none).
  const auto sameBoxes = [](const DrawFacts& part, int type) {
    std::vector<CoverBox> own;
    Cover_TriangleBoxes(part.Points(), type, &own);
    const std::span<const CoverBox> boxes = part.TriangleBoxes();
    return std::equal(own.begin(), own.end(), boxes.begin(), boxes.end());
  };
  const auto samePoints = [](const std::vector<CoverPoint>& a, std::span<const CoverPoint> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CoverPoint& p, const CoverPoint& q) { return p.x == q.x && p.y == q.y; });
  };
  {
    SCOPED_TRACE("a strip's middle triangle, projected");
    Draw d;
    for (auto [x, y] : {std::pair{2, 3}, {40, 5}, {6, 30}, {50, 61}, {12, 44}}) d.Vertex(float(x), float(y), 0xFFFFFFFFu, 0, 0);
    DrawFacts f = FactsOf(d);
    f.primitiveType = VPT_TRIANGLESTRIP;
    ASSERT_TRUE(f.Project());
    ASSERT_EQ(f.TriangleBoxes().size(), 3u);
    const std::array<double, 4> whole = f.PointsBox();
    const DrawFacts part = f.Part(1, 3);
    ASSERT_TRUE(part.Project());
    ASSERT_TRUE(samePoints(part.Points(), std::span(f.Points()).subspan(1, 3)));
    EXPECT_EQ(part.TriangleBoxes().size(), 1u);
    EXPECT_TRUE(sameBoxes(part, VPT_TRIANGLESTRIP));
    EXPECT_EQ(part.PointsBox(), Cover_PointsBox(part.Points()));
    EXPECT_NE(part.PointsBox(), whole);
  }
  {
    SCOPED_TRACE("a list's second triangle, already transformed");
    VideoVertexLayout layout;
    layout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    const float corners[6][2] = {{3, 4}, {40.5f, 7}, {12, 60.25f}, {20, 22}, {33, 21}, {27, 35.5f}};
    std::vector<uint8_t> bytes(static_cast<size_t>(layout.stride) * 6, 0);
    for (int v = 0; v < 6; ++v) {
      const float p[4] = {corners[v][0], corners[v][1], 0.5f, 1};
      std::memcpy(&bytes[static_cast<size_t>(layout.stride) * v], p, sizeof p);
    }
    Draw d;
    DrawFacts f = FactsOf(d);
    f.count = 6, f.vertices = bytes.data(), f.layout = &layout;
    f.position = f.colour = f.uv = nullptr;
    f.untransformed = Video_UntransformedElements(layout, &f.position, &f.colour, &f.uv);
    ASSERT_EQ(f.Land(), DrawFacts::Landing::kLanded);
    ASSERT_EQ(f.TriangleBoxes().size(), 2u);
    const std::array<double, 4> whole = f.PointsBox();
    const DrawFacts part = f.Part(3, 3);
    ASSERT_EQ(part.Land(), DrawFacts::Landing::kLanded);
    ASSERT_EQ(part.Points().size(), 3u);
    for (int v = 0; v < 3; ++v) {
      EXPECT_FLOAT_EQ(part.Points()[v].x, corners[3 + v][0]);
      EXPECT_FLOAT_EQ(part.Points()[v].y, corners[3 + v][1]);
    }
    EXPECT_EQ(part.TriangleBoxes().size(), 1u);
    EXPECT_TRUE(sameBoxes(part, VPT_TRIANGLELIST));
    EXPECT_EQ(part.PointsBox(), Cover_PointsBox(part.Points()));
    EXPECT_NE(part.PointsBox(), whole);
  }
}

TEST(LazyRules, ADrawLandsOnItsTargetByItsFirstPositionWhateverItsForm) {
  // Three vertices whose first position is at `at` in each: already transformed ones land where
  // their x and y say, untransformed ones where the transforms put them.
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> elements;  // usage, type
    bool transformSet;
    float z;
    DrawFacts::Landing landing;
  };
  const Case cases[] = {
      {"already transformed, first", {{VVU_POSITIONT, VVT_FLOAT4}, {VVU_COLOUR, VVT_COLOUR}}, true, 0.5f,
       DrawFacts::Landing::kLanded},
      {"already transformed, after a colour", {{VVU_COLOUR, VVT_COLOUR}, {VVU_POSITIONT, VVT_FLOAT2}}, false, 0.5f,
       DrawFacts::Landing::kLanded},
      {"already transformed, not of floats", {{VVU_POSITIONT, VVT_COLOUR}}, true, 0.5f,
       DrawFacts::Landing::kNoPosition},
      {"untransformed before an already transformed one", {{VVU_POSITION, VVT_FLOAT3}, {VVU_POSITIONT, VVT_FLOAT4}},
       true, 0.5f, DrawFacts::Landing::kNoPosition},
      {"untransformed", {{VVU_POSITION, VVT_FLOAT3}, {VVU_COLOUR, VVT_COLOUR}}, true, 0.5f, DrawFacts::Landing::kLanded},
      {"untransformed, a transform never set", {{VVU_POSITION, VVT_FLOAT3}}, false, 0.5f,
       DrawFacts::Landing::kNoPosition},
      {"untransformed, past the depth range", {{VVU_POSITION, VVT_FLOAT3}}, true, 2.0f,
       DrawFacts::Landing::kNotFollowed},
      {"no position", {{VVU_COLOUR, VVT_COLOUR}}, true, 0.5f, DrawFacts::Landing::kNoPosition},
      {"no position among a full layout's elements", std::vector<std::pair<uint8_t, uint8_t>>(16, {VVU_COLOUR, VVT_COLOUR}),
       true, 0.5f, DrawFacts::Landing::kNoPosition},
  };
  const float corners[3][2] = {{3, 4}, {40.5f, 7}, {12, 60.25f}};
  for (const Case& c : cases) {
    VideoVertexLayout layout;
    for (const auto& [usage, type] : c.elements) layout.Add(usage, type, 0);
    // What lies past the layout's own elements is none of it.
    if (layout.count < 16) layout.elements[layout.count] = {VVU_POSITIONT, VVT_FLOAT4, 0, 0};
    const VideoVertexElement* first = nullptr;
    for (int i = 0; i < layout.count && !first; ++i)
      if (layout.elements[i].usage == VVU_POSITION || layout.elements[i].usage == VVU_POSITIONT) first = &layout.elements[i];
    std::vector<uint8_t> bytes(static_cast<size_t>(layout.stride) * 3, 0);
    for (int v = 0; v < 3 && first; ++v) {
      const float p[4] = {corners[v][0], corners[v][1], c.z, 1};
      const size_t size = first->type == VVT_FLOAT2 ? 8 : first->type == VVT_FLOAT3 ? 12 : first->type == VVT_FLOAT4 ? 16 : 4;
      std::memcpy(&bytes[static_cast<size_t>(layout.stride) * v + first->offset], p, size);
    }
    Draw d;
    DrawFacts f = FactsOf(d);
    f.count = 3, f.vertices = bytes.data(), f.layout = &layout;
    f.position = f.colour = f.uv = nullptr;
    f.untransformed = Video_UntransformedElements(layout, &f.position, &f.colour, &f.uv);
    if (!c.transformSet) f.transforms[2] = nullptr;
    ASSERT_EQ(f.Land(), c.landing) << c.what;
    if (c.landing != DrawFacts::Landing::kLanded) continue;
    ASSERT_EQ(f.Points().size(), 3u) << c.what;
    // The target's pixels are the positions (FactsOf's transforms), so both forms land alike.
    for (int v = 0; v < 3; ++v) {
      EXPECT_FLOAT_EQ(f.Points()[v].x, corners[v][0]) << c.what;
      EXPECT_FLOAT_EQ(f.Points()[v].y, corners[v][1]) << c.what;
    }
    // Only an untransformed position is projected: the rules follow no other.
    EXPECT_EQ(f.Project(), first->usage == VVU_POSITION) << c.what;
  }
}

TEST(LazyRules, AnOpaqueDrawCoversItsTargetWholeOrInPart) {
  struct Case {
    const char* what;
    std::array<float, 4> quad;
    uint32_t colour;
    std::function<void(DrawFacts&)> change;
    Hiding hiding;
    PixelRect part = {17, 1, 63, 63};  // what it hides in part
  } cases[] = {
      {"unblended over the whole", {-2, -2, kSize + 2, kSize + 2}, 0xFF808080u, [](DrawFacts&) {}, Hiding::kWhole},
      {"blended over the whole, opaque", {-2, -2, kSize + 2, kSize + 2}, 0xFF808080u, AlphaOver, Hiding::kWhole},
      {"blended over the whole, a step short of opaque", {-2, -2, kSize + 2, kSize + 2}, 0xFE808080u, AlphaOver, Hiding::kNone},
      {"added over the whole", {-2, -2, kSize + 2, kSize + 2}, 0xFF808080u, Added, Hiding::kNone},
      {"over the whole, depth touched before", {-2, -2, kSize + 2, kSize + 2}, 0xFF808080u,
       [](DrawFacts& f) { f.targetDepthTouched = true; }, Hiding::kNone},
      {"over the whole, depth tested", {-2, -2, kSize + 2, kSize + 2}, 0xFF808080u, [](DrawFacts& f) { f.depthTest = true; }, Hiding::kNone},
      {"over the whole, culled", {-2, -2, kSize + 2, kSize + 2}, 0xFF808080u, [](DrawFacts& f) { f.cull = Known(VCULL_CW); }, Hiding::kNone},
      {"over three quarters", {16, 0, kSize, kSize}, 0xFF808080u, [](DrawFacts&) {}, Hiding::kPart},
      {"a sprite", {8, 8, 24, 24}, 0xFF808080u, [](DrawFacts&) {}, Hiding::kNone},
      // A pixel in from each side, 32 x 16 pixels: an eighth of the target exactly; a row less is not.
      {"over an eighth", {0, 0, 34, 18}, 0xFF808080u, [](DrawFacts&) {}, Hiding::kPart, {1, 1, 33, 17}},
      {"over a row less than an eighth", {0, 0, 34, 17}, 0xFF808080u, [](DrawFacts&) {}, Hiding::kNone},
  };
  for (const Case& c : cases) {
    Draw d;
    d.Quad(c.quad[0], c.quad[1], c.quad[2], c.quad[3], c.colour);
    DrawFacts f = FactsOf(d);
    c.change(f);
    PixelRect part{};
    EXPECT_EQ(Rule_Covers(f, &part), c.hiding) << c.what;
    // What a part hides is the draw's box a pixel in from each side, within the target.
    if (c.hiding == Hiding::kPart) {
      EXPECT_EQ(part, c.part) << c.what;
    }
  }
}

TEST(LazyRules, ABlendedCoverNeedsEveryTexelItMaySampleOpaque) {
  LazyTextureFacts page;
  page.width = page.height = 16;
  page.opacity = Page(16, 16, 0);
  // Coordinates past the page's edges across: read there only when the sampler clamps them (a
  // whole cover samples a filter's neighbour past every edge, so down they are clamped always).
  for (bool clamped : {true, false}) {
    Draw d(true);
    d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFFFFFFFFu, -0.1f, 0, 1.1f, 1);
    DrawFacts f = FactsOf(d);
    AlphaOver(f);
    f.texture = kPage, f.textureFacts = &page;
    f.addressV = Known(VTADDRESS_CLAMP);
    f.addressU = Known(clamped ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
    PixelRect part{};
    EXPECT_EQ(Rule_Covers(f, &part), clamped ? Hiding::kWhole : Hiding::kNone) << clamped;
  }
  // One clear texel where the target's pixels sample: no cover.
  page.opacity = Page(16, 16, 1);
  Draw d(true);
  d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFFFFFFFFu);
  DrawFacts f = FactsOf(d);
  AlphaOver(f);
  f.texture = kPage, f.textureFacts = &page;
  f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
  PixelRect part{};
  EXPECT_EQ(Rule_Covers(f, &part), Hiding::kNone);
}

// A page opaque in its top rows and clear below, and a surface opaque in its left columns: a cover
// over the whole target hides it only where the texels it samples (a filter's neighbour with them)
// are all opaque.
TEST(LazyRules, ABlendedCoverReadsOnlyTheTexelsItSamples) {
  LazyTextureFacts page;
  page.width = page.height = 16;
  auto pageMask = std::make_shared<OpacityMask>(16, 16);
  page.opacity = pageMask;
  std::vector<uint32_t> texels(256, 0xFFFFFFFFu);
  std::fill(texels.begin() + 8 * 16, texels.end(), 0x00FFFFFFu);
  pageMask->Upload(VFMT_A8R8G8B8, 0, 0, 16, 16, reinterpret_cast<const uint8_t*>(texels.data()), 64);
  const struct {
    const char* what;
    float v0, v1;
    Hiding hiding;
  } cases[] = {
      {"the top rows", 0, 0.25f, Hiding::kWhole},
      {"down to the last opaque row", 0.25f, 0.45f, Hiding::kWhole},
      {"the clear rows", 0.5f, 1, Hiding::kNone},
      {"across both", 0.25f, 0.75f, Hiding::kNone},
  };
  for (const auto& c : cases) {
    Draw d(true);
    d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFFFFFFFFu, 0, c.v0, 1, c.v1);
    DrawFacts f = FactsOf(d);
    AlphaOver(f);
    f.texture = kPage, f.textureFacts = &page;
    f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
    PixelRect part{};
    EXPECT_EQ(Rule_Covers(f, &part), c.hiding) << c.what;
  }
  // A surface known opaque in its left columns, the whole height: the columns sampled decide.
  LazyTextureFacts surface;
  surface.width = surface.height = kSize, surface.renderTarget = true;
  surface.drawn = std::make_shared<DrawnOpacity>(kSize, kSize);
  surface.drawn->Set({0, 0, 16, kSize});
  for (float u1 : {0.2f, 0.5f}) {
    Draw d(true);
    d.Quad(-2, -2, kSize + 2, kSize + 2, 0xFFFFFFFFu, 0, 0, u1, 1);
    DrawFacts f = FactsOf(d);
    AlphaOver(f);
    f.texture = kPage, f.textureFacts = &surface;
    f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
    PixelRect part{};
    EXPECT_EQ(Rule_Covers(f, &part), u1 < 0.25f ? Hiding::kWhole : Hiding::kNone) << "surface columns to " << u1;
  }
}

// What a quad declares of its texels is read only for the texels it speaks for: a span of texels
// reaching out of them is read from the mask.
TEST(LazyRules, ADeclaredClearQuadSpeaksOnlyForTheTexelsOfItsRectangle) {
  OpacityMask mask(32, 8);
  std::vector<uint32_t> texels(256, 0x00FFFFFFu);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texels[static_cast<size_t>(y) * 32 + x] = 0xFFFFFFFFu;
  mask.Upload(VFMT_A8R8G8B8, 0, 0, 32, 8, reinterpret_cast<const uint8_t*>(texels.data()), 128);
  const cell_coverage::PageTexels page{mask, VTADDRESS_CLAMP, VTADDRESS_CLAMP};
  QuadFacts quad;
  quad.u0 = 16.0f / 32, quad.u1 = 24.0f / 32, quad.v0 = 0, quad.v1 = 1;
  quad.texels = QuadFacts::kTexelsTransparent;
  EXPECT_TRUE(page.ClearBetween(17.0 / 32, 0, 22.0 / 32, 1, &quad)) << "within it";
  EXPECT_FALSE(page.ClearBetween(2.0 / 32, 0, 20.0 / 32, 1, &quad)) << "from opaque texels before it";
  EXPECT_FALSE(page.ClearBetween(2.0 / 32, 0, 30.0 / 32, 1, &quad)) << "from before it to past it";
  EXPECT_TRUE(page.ClearBetween(12.0 / 32, 0, 30.0 / 32, 1, &quad)) << "clear texels past it, from the mask";
}

TEST(LazyRules, ASurfacesKnownOpaquePartsAreTheLargestRectanglesOfWholeBlocks) {
  DrawnOpacity mask(64, 64);
  EXPECT_FALSE(mask.AllOpaque(0, 0, 1, 1));
  EXPECT_TRUE(mask.LargestOpaque({0, 0, 64, 64}, 3).empty());
  // An L of two rectangles, and a corner cut from it by a translucent draw.
  mask.Set({8, 8, 40, 24});
  mask.Set({8, 24, 24, 56});
  mask.Unset({36, 8, 40, 12});
  EXPECT_TRUE(mask.AllOpaque(8, 8, 36, 24));
  EXPECT_FALSE(mask.AllOpaque(8, 8, 37, 24));
  EXPECT_FALSE(mask.AllOpaque(7, 8, 36, 24));
  const std::vector<PixelRect> parts = mask.LargestOpaque({0, 0, 64, 64}, 3);
  // The whole blocks of the upright, the largest, then what is left of the bar short of the block
  // cut, the first found of two as large first.
  EXPECT_EQ(parts, (std::vector<PixelRect>{{8, 8, 24, 56}, {24, 8, 32, 24}, {32, 16, 40, 24}}));
  // Asked within a smaller rectangle, only its whole blocks.
  EXPECT_EQ(mask.LargestOpaque({10, 0, 64, 64}, 1), (std::vector<PixelRect>{{16, 8, 24, 56}}));
  // A change is seen by the next question over the same rectangle.
  mask.Fill(false);
  EXPECT_TRUE(mask.LargestOpaque({0, 0, 64, 64}, 3).empty());
  mask.Fill(true);
  EXPECT_EQ(mask.LargestOpaque({0, 0, 64, 64}, 3), (std::vector<PixelRect>{{0, 0, 64, 64}}));
}

// Every pixel's state kept one by one, as the mask must answer for it.
struct PixelOpacity {
  int width, height;
  std::vector<char> opaque;
  PixelOpacity(int w, int h) : width(w), height(h), opaque(static_cast<size_t>(w) * h, 0) {}
  void Mark(const PixelRect& r, bool on) {
    for (int y = std::max(r[1], 0); y < std::min(r[3], height); ++y)
      for (int x = std::max(r[0], 0); x < std::min(r[2], width); ++x) opaque[static_cast<size_t>(y) * width + x] = on;
  }
  bool All(const PixelRect& r) const {
    for (int y = std::max(r[1], 0); y < std::min(r[3], height); ++y)
      for (int x = std::max(r[0], 0); x < std::min(r[2], width); ++x)
        if (!opaque[static_cast<size_t>(y) * width + x]) return false;
    return true;
  }
};

// Whole numbers from 0 up to n, the same sequence every run (a linear congruential generator
// seeded 161), for the tests that scatter sprites and rectangles over a surface.
struct SeededPicks {
  uint32_t seed = 161;
  int operator()(int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  }
};

TEST(LazyRules, WhatASurfaceForgetsIsForgottenInTheOrderOfItsMarks) {
  // Sprites forgetting rectangles of a surface (many more than the mask keeps aside before its rows
  // take them), floors made opaque over some of them, whole fills, and questions over the pixels
  // they touch, next to them and over all of them; every answer as the pixels one by one give it.
  constexpr int kW = 150, kH = 90;
  SeededPicks next;
  const auto rect = [&](int most) {
    const int x = next(kW + 8) - 4, y = next(kH + 8) - 4;
    return PixelRect{x, y, x + 1 + next(most), y + 1 + next(most)};
  };
  DrawnOpacity mask(kW, kH);
  PixelOpacity pixels(kW, kH);
  mask.Fill(true), pixels.Mark({0, 0, kW, kH}, true);
  for (int step = 0; step < 12000; ++step) {
    SCOPED_TRACE(step);
    const int what = next(1000);
    if (what < 900) {
      const PixelRect r = rect(24);
      mask.Unset(r), pixels.Mark(r, false);
    } else if (what < 960) {
      const PixelRect r = rect(80);
      mask.Set(r), pixels.Mark(r, true);
    } else if (what < 965) {
      const bool on = next(2);
      mask.Fill(on), pixels.Mark({0, 0, kW, kH}, on);
    } else if (what < 990) {
      const PixelRect r = rect(what < 975 ? 8 : 120);
      ASSERT_EQ(mask.AllOpaque(r[0], r[1], r[2], r[3]), pixels.All(r)) << r[0] << "," << r[1] << " " << r[2] << "," << r[3];
    } else {
      ASSERT_EQ(mask.AllOpaque(0, 0, kW, kH), pixels.All({0, 0, kW, kH}));
      for (const PixelRect& part : mask.LargestOpaque({0, 0, kW, kH}, 3)) ASSERT_TRUE(pixels.All(part));
    }
  }
  // A long run of sprites with no question between (past what is kept aside), a floor over some of
  // them, and every block as the pixels give it.
  mask.Fill(true), pixels.Mark({0, 0, kW, kH}, true);
  for (int k = 0; k < 5000; ++k) {
    const PixelRect r = rect(3);
    mask.Unset(r), pixels.Mark(r, false);
    ASSERT_LE(mask.Forgotten(), 4096u) << "at most 4096 rectangles kept aside";
  }
  EXPECT_GT(mask.Forgotten(), 0u) << "kept aside, not yet in the rows";
  mask.Set({20, 10, 120, 70}), pixels.Mark({20, 10, 120, 70}, true);
  // A mark over the whole surface forgets everything at once: nothing is left kept aside.
  {
    DrawnOpacity whole(kW, kH);
    whole.Fill(true);
    whole.Unset({4, 4, 8, 8});
    whole.Unset({-2, -2, kW + 2, kH + 2});
    EXPECT_EQ(whole.Forgotten(), 0u);
    EXPECT_FALSE(whole.AllOpaque(20, 20, 21, 21));
  }
  for (int y = 0; y < kH; y += 8)
    for (int x = 0; x < kW; x += 8) ASSERT_EQ(mask.AllOpaque(x, y, x + 8, y + 8), pixels.All({x, y, x + 8, y + 8}));
}

TEST(LazyRules, AWorldSurfaceKeepsAFrameOfSpritesAsideUntilItsNextClear) {
  // A window's world surface cleared opaque, then one draw of tens of thousands of sprites on whole
  // pixels as the batcher lays them, some over the surface's edges: what Rule_NoteDrawn forgets of
  // them is kept aside whole (no rectangle worked into the rows), every answer after it as the
  // pixels one by one give it, and the next clear drops them all.
  constexpr int kW = 1440, kH = 900, kSprites = 50000, kSide = 32;
  SeededPicks next;
  Draw d;
  PixelOpacity pixels(kW, kH);
  pixels.Mark({0, 0, kW, kH}, true);
  // Those past the edges by half their side or more reach nothing of it.
  size_t reaching = 0;
  for (int k = 0; k < kSprites; ++k) {
    const int x = next(kW + kSide) - kSide / 2, y = next(kH + kSide) - kSide / 2;
    d.Quad(float(x), float(y), float(x + kSide), float(y + kSide), 0x80FFFFFFu);
    pixels.Mark({x, y, x + kSide, y + kSide}, false);
    if (x < kW && y < kH) ++reaching;
  }
  ASSERT_GT(reaching, size_t(kSprites) * 9 / 10);
  DrawFacts f = FactsOf(d, kW, kH);
  AlphaOver(f);
  DrawnOpacity mask(kW, kH);
  ASSERT_GE(mask.MostForgotten(), size_t(kSprites)) << "the bound grows with the surface";
  EXPECT_LE(mask.MostForgotten() * sizeof(PixelRect), size_t(kW) * kH) << "at most a byte a pixel kept aside";
  mask.Fill(true);
  Rule_NoteDrawn(f, &mask);
  EXPECT_EQ(mask.Forgotten(), reaching) << "each sprite's rectangle kept aside, none in the rows";
  // Over all of them: not all opaque, answered without the rows.
  EXPECT_FALSE(mask.AllOpaque(0, 0, kW, kH));
  EXPECT_EQ(mask.Forgotten(), reaching);
  // Single pixels and blocks across the surface, each as the pixels give it.
  for (int y = 0; y < kH; y += 7)
    for (int x = 0; x < kW; x += 13) {
      ASSERT_EQ(mask.AllOpaque(x, y, x + 1, y + 1), pixels.All({x, y, x + 1, y + 1})) << x << "," << y;
      ASSERT_EQ(mask.AllOpaque(x, y, x + 8, y + 8), pixels.All({x, y, x + 8, y + 8})) << x << "," << y;
    }
  for (const PixelRect& part : mask.LargestOpaque({0, 0, kW, kH}, 3)) EXPECT_TRUE(pixels.All(part));
  // The next frame's clear.
  mask.Fill(true);
  EXPECT_EQ(mask.Forgotten(), 0u);
  EXPECT_TRUE(mask.AllOpaque(0, 0, kW, kH));
  // A small surface keeps no fewer aside than before it grew with its size.
  EXPECT_EQ(DrawnOpacity(64, 64).MostForgotten(), DrawnOpacity::kLeastForgotten);
}

TEST(LazyRules, SpritesOffWholePixelsEachForgetWhatTheyMayTouchAndNothingFartherOff) {
  // One draw of sprites at places between pixels (as a moving sprite lands) over a surface known
  // opaque: quad by quad through the whole list, every pixel a sprite may touch is no longer known
  // opaque, and every pixel three or more from all of them still is.
  constexpr int kW = 320, kH = 200, kSprites = 60, kSide = 20;
  SeededPicks next;
  Draw d;
  PixelOpacity untouched(kW, kH), far(kW, kH);
  untouched.Mark({0, 0, kW, kH}, true), far.Mark({0, 0, kW, kH}, true);
  for (int k = 0; k < kSprites; ++k) {
    const float x = float(next(kW - kSide)) + 0.25f * float(1 + next(3)), y = float(next(kH - kSide)) + 0.5f;
    d.Quad(x, y, x + kSide, y + kSide, 0x80FFFFFFu);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    untouched.Mark({x0, y0, x0 + kSide + 1, y0 + kSide + 1}, false);
    far.Mark({x0 - 3, y0 - 3, x0 + kSide + 4, y0 + kSide + 4}, false);
  }
  DrawFacts f = FactsOf(d, kW, kH);
  AlphaOver(f);
  DrawnOpacity mask(kW, kH);
  mask.Fill(true);
  Rule_NoteDrawn(f, &mask);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool opaque = mask.AllOpaque(x, y, x + 1, y + 1);
      if (opaque) {
        ASSERT_TRUE(untouched.All({x, y, x + 1, y + 1})) << x << "," << y << " is touched";
      }
      if (far.All({x, y, x + 1, y + 1})) {
        ASSERT_TRUE(opaque) << x << "," << y << " is far from every sprite";
      }
    }
}

TEST(LazyRules, AMarkOverTheWholeSurfaceReplacesWhatPartsWereKnown) {
  // Each starting mask, then a mark over the whole surface (or past it, cut to it), then what a
  // part mark after it leaves: the whole mark must leave no bit of the parts marked before it.
  struct Case {
    const char* what;
    std::function<void(DrawnOpacity&)> before;
    PixelRect whole;
    bool opaque;
  };
  const Case cases[] = {
      {"parts opaque, then all unknown", [](DrawnOpacity& m) { m.Set({8, 8, 40, 24}); }, {0, 0, 64, 64}, false},
      {"parts unknown of all opaque, then all opaque",
       [](DrawnOpacity& m) {
         m.Fill(true);
         m.Unset({8, 8, 40, 24});
       },
       {0, 0, 64, 64}, true},
      {"a mark past the surface's edges", [](DrawnOpacity& m) { m.Set({0, 0, 8, 64}); }, {-4, -4, 80, 80}, false},
      {"nothing known, then all opaque", [](DrawnOpacity&) {}, {0, 0, 64, 64}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnOpacity mask(64, 64);
    c.before(mask);
    (void)mask.LargestOpaque({0, 0, 64, 64}, 3);  // an answer kept from before the mark
    if (c.opaque) mask.Set(c.whole);
    else mask.Unset(c.whole);
    EXPECT_EQ(mask.AllOpaque(0, 0, 64, 64), c.opaque);
    EXPECT_EQ(mask.AllOpaque(8, 8, 40, 24), c.opaque);
    EXPECT_EQ(mask.AllOpaque(0, 0, 1, 1), c.opaque);
    const std::vector<PixelRect> all = c.opaque ? std::vector<PixelRect>{{0, 0, 64, 64}} : std::vector<PixelRect>{};
    EXPECT_EQ(mask.LargestOpaque({0, 0, 64, 64}, 3), all);
    // A part marked the other way after it changes that part alone.
    if (c.opaque) mask.Unset({16, 16, 24, 20});
    else mask.Set({16, 16, 24, 20});
    EXPECT_EQ(mask.AllOpaque(16, 16, 24, 20), !c.opaque);
    EXPECT_EQ(mask.AllOpaque(8, 8, 16, 24), c.opaque);
    EXPECT_EQ(mask.AllOpaque(24, 8, 40, 24), c.opaque);
    EXPECT_EQ(mask.AllOpaque(0, 20, 64, 64), c.opaque);
  }
}

TEST(LazyRules, ADrawIntoASurfaceLeavesKnownOpaqueOnlyWhatItFillsWithAnOpaqueSource) {
  struct Case {
    const char* what;
    std::array<float, 4> quad;
    uint32_t colour;
    std::function<void(DrawFacts&)> change;
    PixelRect opaque;  // what is known opaque after it over a surface known opaque nowhere
    PixelRect kept;    // of a surface known opaque throughout, the pixels still known so (empty: all)
  } cases[] = {
      {"on whole pixels, blended by its alpha", {8, 8, 40, 48}, 0xFF808080u, AlphaOver, {8, 8, 40, 48}, {}},
      {"on whole pixels, unblended", {8, 8, 40, 48}, 0xFF808080u, [](DrawFacts&) {}, {8, 8, 40, 48}, {}},
      {"on whole pixels, a step short of opaque", {8, 8, 40, 48}, 0xFE808080u, AlphaOver, {}, {8, 8, 40, 48}},
      {"on whole pixels, added", {8, 8, 40, 48}, 0xFF808080u, Added, {}, {8, 8, 40, 48}},
      {"on whole pixels, lit", {8, 8, 40, 48}, 0xFF808080u, [](DrawFacts& f) { AlphaOver(f), f.lighting = Known(1); }, {},
       {8, 8, 40, 48}},
      {"on whole pixels, alpha taken from the target", {8, 8, 40, 48}, 0xFF808080u,
       [](DrawFacts& f) { AlphaOver(f), f.srcBlend = Known(VBLEND_INVSRCALPHA); }, {}, {8, 8, 40, 48}},
      // From the target's corner: its first row and column are weighed and forgotten as any other.
      {"on whole pixels from the target's corner", {0, 0, 40, 48}, 0xFF808080u, AlphaOver, {0, 0, 40, 48}, {}},
      {"on whole pixels from the target's corner, a step short of opaque", {0, 0, 40, 48}, 0xFE808080u, AlphaOver, {},
       {0, 0, 40, 48}},
      // A sprite is not weighed: it only forgets what it fills.
      {"a sprite on whole pixels", {8, 8, 24, 24}, 0xFF808080u, AlphaOver, {}, {8, 8, 24, 24}},
      // Off whole pixels: a pixel in from its box is known opaque, two out of it forgotten.
      {"a quarter pixel off", {8.25f, 8.25f, 40.25f, 48.25f}, 0xFF808080u, AlphaOver, {10, 10, 39, 47}, {6, 6, 43, 51}},
      // Off whole pixels in states that leave no opaque source: only forgotten, as on whole pixels.
      {"a quarter pixel off, added", {8.25f, 8.25f, 40.25f, 48.25f}, 0xFF808080u, Added, {}, {6, 6, 43, 51}},
      {"a quarter pixel off, lit", {8.25f, 8.25f, 40.25f, 48.25f}, 0xFF808080u,
       [](DrawFacts& f) { AlphaOver(f), f.lighting = Known(1); }, {}, {6, 6, 43, 51}},
      {"a quarter pixel off, alpha taken from the target", {8.25f, 8.25f, 40.25f, 48.25f}, 0xFF808080u,
       [](DrawFacts& f) { AlphaOver(f), f.srcBlend = Known(VBLEND_INVSRCALPHA); }, {}, {6, 6, 43, 51}},
      // Just off whole pixels, its box a little over two pixels wider than what it fills: weighed from
      // 32 x 32 pixels filled, the least, and a sprite a pixel narrower not.
      {"just off whole pixels, filling the least weighed", {8.998f, 8.998f, 43.002f, 43.002f}, 0xFF808080u, AlphaOver,
       {10, 10, 42, 42}, {6, 6, 46, 46}},
      {"just off whole pixels, a pixel short of the least weighed", {8.998f, 8.998f, 42.002f, 43.002f}, 0xFF808080u,
       AlphaOver, {}, {6, 6, 45, 46}},
  };
  for (const Case& c : cases) {
    for (bool before : {false, true}) {
      Draw d;
      d.Quad(c.quad[0], c.quad[1], c.quad[2], c.quad[3], c.colour);
      DrawFacts f = FactsOf(d);
      c.change(f);
      DrawnOpacity mask(kSize, kSize);
      mask.Fill(before);
      Rule_NoteDrawn(f, &mask);
      if (!before) {
        if (Rect_IsEmpty(c.opaque)) {
          EXPECT_TRUE(mask.LargestOpaque({0, 0, kSize, kSize}, 1).empty()) << c.what;
          continue;
        }
        const PixelRect& o = c.opaque;
        EXPECT_TRUE(mask.AllOpaque(o[0], o[1], o[2], o[3])) << c.what;
        if (o[0] > 0) {
          EXPECT_FALSE(mask.AllOpaque(o[0] - 1, o[1], o[2], o[3])) << c.what;
        }
        EXPECT_FALSE(mask.AllOpaque(o[0], o[1], o[2] + 1, o[3])) << c.what;
        if (o[1] > 0) {
          EXPECT_FALSE(mask.AllOpaque(o[0], o[1] - 1, o[2], o[3])) << c.what;
        }
        EXPECT_FALSE(mask.AllOpaque(o[0], o[1], o[2], o[3] + 1)) << c.what;
      } else if (!Rect_IsEmpty(c.kept)) {
        // Forgotten within what it may touch but what it fills opaque, kept known around it.
        const PixelRect &k = c.kept, &o = c.opaque;
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) {
            const bool filled = x >= o[0] && x < o[2] && y >= o[1] && y < o[3];
            const bool inside = x >= k[0] && x < k[2] && y >= k[1] && y < k[3];
            const bool outside = !(x >= k[0] - 1 && x < k[2] + 1 && y >= k[1] - 1 && y < k[3] + 1);
            if (filled || outside) {
              EXPECT_TRUE(mask.AllOpaque(x, y, x + 1, y + 1)) << c.what << " at " << x << "," << y;
            } else if (inside) {
              EXPECT_FALSE(mask.AllOpaque(x, y, x + 1, y + 1)) << c.what << " at " << x << "," << y;
            }
          }
      } else {
        EXPECT_TRUE(mask.AllOpaque(0, 0, kSize, kSize)) << c.what;
      }
    }
  }
  // A draw whose vertices cannot be followed forgets the whole.
  Draw d;
  d.Quad(8, 8, 16, 16, 0x80808080u);
  DrawFacts f = FactsOf(d);
  f.shader = true;
  DrawnOpacity mask(kSize, kSize);
  mask.Fill(true);
  Rule_NoteDrawn(f, &mask);
  EXPECT_FALSE(mask.AllOpaque(40, 40, 41, 41));
}

// Quad by quad, each weighed by its own vertices: where the quads are declared, a later quad's
// colour and place are its own declaration's, not the first one's.
TEST(LazyRules, EachQuadOfADrawIntoASurfaceIsWeighedByItsOwnColour) {
  struct Case {
    const char* what;
    uint32_t first, second;  // two quads over the same pixels, a quarter pixel off, blended by alpha
    bool opaque;             // what is left known opaque of the pixels a pixel in from their box
  } cases[] = {
      {"an opaque quad, then one a step short of opaque over it", 0xFF808080u, 0xFE808080u, false},
      {"a quad a step short of opaque, then an opaque one over it", 0xFE808080u, 0xFF808080u, true},
      {"two opaque quads", 0xFF808080u, 0xFF808080u, true},
  };
  const float x0 = 8.25f, y0 = 8.25f, x1 = 56.25f, y1 = 56.25f;
  const PixelRect inner = {10, 10, 55, 55};
  for (const Case& c : cases) {
    for (bool declared : {false, true}) {
      Draw d;
      d.Quad(x0, y0, x1, y1, c.first).Quad(x0, y0, x1, y1, c.second);
      std::vector<QuadFacts> quads(2);
      for (int k = 0; k < 2; ++k) {
        quads[k].corner = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
        quads[k].z = 0.5f;
        quads[k].colour.fill(k ? c.second : c.first);
        quads[k].order = {0, 1, 2, 0, 2, 3};
      }
      const DrawQuads view{quads.data(), 2};
      DrawFacts f = FactsOf(d);
      AlphaOver(f);
      if (declared) f.quads = &view;
      DrawnOpacity mask(kSize, kSize);
      mask.Fill(false);
      Rule_NoteDrawn(f, &mask);
      const char* how = declared ? " (declared)" : "";
      EXPECT_EQ(mask.AllOpaque(inner[0], inner[1], inner[2], inner[3]), c.opaque) << c.what << how;
      if (!c.opaque) {
        EXPECT_TRUE(mask.LargestOpaque({0, 0, kSize, kSize}, 1).empty()) << c.what << how;
      } else {
        EXPECT_FALSE(mask.AllOpaque(inner[0] - 1, inner[1], inner[2], inner[3])) << c.what << how;
      }
    }
  }
}

// The whole target as one white quad of the page, turned by `angle` about the target's middle.
void TurnedWholeQuad(Draw& d, float angle) {
  const float cs = std::cos(angle), sn = std::sin(angle), h = kSize / 2.0f;
  const auto at = [&](float x, float y, float u, float v) {
    d.Vertex(h + (x - h) * cs - (y - h) * sn, h + (x - h) * sn + (y - h) * cs, 0xFFFFFFFFu, u, v);
  };
  at(0, 0, 0, 0), at(kSize, 0, 1, 0), at(kSize, kSize, 1, 1), at(0, 0, 0, 0), at(kSize, kSize, 1, 1), at(0, kSize, 0, 1);
}

TEST(LazyRules, AQuadOfASurfaceHidesWhatIsUnderThePartsOfItKnownOpaque) {
  // A surface the target's size known opaque over [16, 8) to (48, 40), drawn over the target.
  LazyTextureFacts surface;
  surface.width = surface.height = kSize, surface.renderTarget = true;
  surface.drawn = std::make_shared<DrawnOpacity>(kSize, kSize);
  surface.drawn->Set({16, 8, 48, 40});
  struct Case {
    const char* what;
    uint32_t colour;
    float shift;
    std::function<void(DrawFacts&)> change;
    std::vector<PixelRect> parts;
  } cases[] = {
      // Its opaque part a texel in from each side (a filter's neighbour), a pixel to spare.
      {"blended by its alpha, opaque", 0xFFFFFFFFu, 0, AlphaOver, {{18, 10, 46, 38}}},
      {"moved a third of a pixel", 0xFFFFFFFFu, 1.0f / 3, AlphaOver, {{19, 10, 46, 38}}},
      {"through a translucent colour", 0xC0FFFFFFu, 0, AlphaOver, {}},
      {"added", 0xFFFFFFFFu, 0, Added, {}},
      // Unblended, the draw hides its whole box (Rule_Covers), whatever the surface holds.
      {"unblended", 0xFFFFFFFFu, 0, [](DrawFacts&) {}, {}},
      {"wrapping past an edge", 0xFFFFFFFFu, 0.5f, [](DrawFacts& f) { AlphaOver(f), f.addressU = Known(VTADDRESS_WRAP); },
       {{19, 10, 46, 38}}},
  };
  for (const Case& c : cases) {
    Draw d(true);
    d.Quad(c.shift, 0, kSize + c.shift, kSize, c.colour);
    DrawFacts f = FactsOf(d);
    c.change(f);
    f.texture = kPage, f.textureFacts = &surface;
    if (!f.addressU.known) f.addressU = Known(VTADDRESS_CLAMP);
    f.addressV = Known(VTADDRESS_CLAMP);
    EXPECT_EQ(Rule_CoversDrawn(f), c.parts) << c.what;
  }
  // Turned a little about its middle: the part within what the turned opaque part holds.
  const float turn = 0.05f, cs = std::cos(turn), sn = std::sin(turn), h = kSize / 2.0f;
  Draw d(true);
  TurnedWholeQuad(d, turn);
  DrawFacts f = FactsOf(d);
  AlphaOver(f);
  f.texture = kPage, f.textureFacts = &surface;
  f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
  const std::vector<PixelRect> parts = Rule_CoversDrawn(f);
  ASSERT_EQ(parts.size(), 1u);
  const PixelRect& p = parts[0];
  EXPECT_GT((p[2] - p[0]) * (p[3] - p[1]), 20 * 20);
  // Every corner of it samples within the opaque part, a texel in.
  for (int x : {p[0], p[2]})
    for (int y : {p[1], p[3]}) {
      const float dx = x - h, dy = y - h;
      const float s = h + dx * cs + dy * sn, t = h - dx * sn + dy * cs;
      EXPECT_GE(s, 17.0f);
      EXPECT_LE(s, 47.0f);
      EXPECT_GE(t, 9.0f);
      EXPECT_LE(t, 39.0f);
    }
  surface.drawn->Unset({30, 20, 31, 21});
  surface.drawn->Unset({16, 24, 48, 25});
  // A row of it forgotten: what is hidden lies wholly to one side of that row.
  const std::vector<PixelRect> cut = Rule_CoversDrawn(f);
  EXPECT_FALSE(cut.empty());
  for (const PixelRect& q : cut) {
    int above = 0, below = 0;
    for (int x : {q[0], q[2]})
      for (int y : {q[1], q[3]}) {
        const float t = h - (x - h) * sn + (y - h) * cs;
        above += t < 24, below += t > 25;
      }
    EXPECT_TRUE(above == 4 || below == 4) << q[0] << "," << q[1] << " " << q[2] << "," << q[3];
  }
  // A surface 16 texels across stretched four times across and turned 0.3 of a radian (a
  // surface drawn scaled and at an angle): its texels turn as the draw does, so the part is found
  // as for a surface drawn at its size.
  {
    LazyTextureFacts narrow;
    narrow.width = 16, narrow.height = kSize, narrow.renderTarget = true;
    narrow.drawn = std::make_shared<DrawnOpacity>(16, kSize);
    narrow.drawn->Set({0, 8, 16, 56});
    const float steep = 0.3f, co = std::cos(steep), si = std::sin(steep);
    Draw stretched(true);
    TurnedWholeQuad(stretched, steep);
    DrawFacts g = FactsOf(stretched);
    AlphaOver(g);
    g.texture = kPage, g.textureFacts = &narrow;
    g.addressU = g.addressV = Known(VTADDRESS_CLAMP);
    const std::vector<PixelRect> found = Rule_CoversDrawn(g);
    ASSERT_EQ(found.size(), 1u);
    const PixelRect& q = found[0];
    EXPECT_GT((q[2] - q[0]) * (q[3] - q[1]), 20 * 20);
    for (int x : {q[0], q[2]})
      for (int y : {q[1], q[3]}) {
        const float dx = x - h, dy = y - h;
        const float s = (h + dx * co + dy * si) / 4, t = h - dx * si + dy * co;
        EXPECT_GE(s, 1.0f);
        EXPECT_LE(s, 15.0f);
        EXPECT_GE(t, 9.0f);
        EXPECT_LE(t, 55.0f);
      }
  }
}

// A call's epochs keep their order and every one of them, however many there are: a call reads the
// textures of all its stages.
TEST(LazyRules, ACallsEpochsAreKeptInOrderPastTheFewHeldInPlace) {
  for (int count : {0, 1, 3, 4, 5, 6, 7, 12}) {
    EpochList list;
    for (int i = 0; i < count; ++i) list.push_back(100 + i);
    ASSERT_EQ(list.size(), size_t(count));
    EXPECT_EQ(list.empty(), count == 0);
    std::vector<int64_t> seen(list.begin(), list.end());
    std::vector<int64_t> want;
    for (int i = 0; i < count; ++i) want.push_back(100 + i);
    EXPECT_EQ(seen, want) << count;
    for (int i = 0; i < count; ++i) EXPECT_EQ(list[size_t(i)], 100 + i) << count;
    EXPECT_EQ(list.Names(100 + count - 1), count > 0) << count;
    EXPECT_FALSE(list.Names(99)) << count;
    EpochList moved = std::move(list);
    EXPECT_EQ(std::vector<int64_t>(moved.begin(), moved.end()), want) << count;
  }
}

// The kept calls stay in the order they were kept, each whole, while the calls handed on are taken
// off the front, as the ring wraps past its end and as it grows with the calls left wrapped; a call
// taken off, or the ring itself, lets go of what the call held.
TEST(LazyRules, KeptCallsStayInOrderAsTheRingWrapsAndGrows) {
  const auto probe = std::make_shared<const VideoLight>();
  std::deque<uint32_t> want;
  uint32_t serial = 0;
  {
    KeptCalls calls;
    const auto keep = [&](int n) {
      for (int i = 0; i < n; ++i, ++serial) {
        if (serial % 2) {
          calls.emplace_back().colour = serial;
        } else {
          KeptCall c;
          c.colour = serial;
          calls.push_back(std::move(c));
        }
        calls.back().light = probe;
        calls.back().pieces.assign(serial % 3 + 1, PixelRect{int(serial), 0, 1, 1});
        want.push_back(serial);
      }
    };
    const auto drop = [&](size_t n) {
      calls.DropFront(n);
      want.erase(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(n));
    };
    const auto check = [&](const char* step) {
      ASSERT_EQ(calls.size(), want.size()) << step;
      EXPECT_EQ(calls.empty(), want.empty()) << step;
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(calls[i].colour, want[i]) << step << " at " << i;
        ASSERT_EQ(calls[i].pieces.size(), want[i] % 3 + 1) << step << " at " << i;
        EXPECT_EQ(calls[i].pieces[0][0], int(want[i])) << step << " at " << i;
      }
      if (!want.empty()) {
        EXPECT_EQ(calls.back().colour, want.back()) << step;
      }
      EXPECT_EQ(probe.use_count(), static_cast<long>(want.size()) + 1) << step;
    };
    check("none kept");
    keep(50);
    check("the first calls");
    drop(40);
    check("the first handed on");
    keep(50);  // past the end of the first slots, into those given up
    check("wrapped");
    drop(0);
    check("none handed on");
    keep(100);  // grown with the calls left wrapped
    check("grown while wrapped");
    drop(want.size());
    check("all handed on");
    keep(300);
    drop(299);
    keep(2);
    check("grown again");
  }
  EXPECT_EQ(probe.use_count(), 1);
}

// The epochs are found by their ids, however they were made, and only those marked named outlive a
// sweep, keeping what they held.
TEST(LazyRules, EpochsAreFoundByIdAndOnlyTheNamedOutliveASweep) {
  LazyEpochs epochs;
  epochs.Add(1).startSerial = 10;
  epochs.Add(3).startSerial = 30;
  epochs.Add(7).startSerial = 70;
  const auto ids = [&] {
    std::vector<int64_t> out;
    for (auto& [id, e] : epochs) out.push_back(id);
    return out;
  };
  for (int64_t missing : {0, 2, 4, 8}) EXPECT_EQ(epochs.Find(missing), nullptr) << missing;
  ASSERT_NE(epochs.Find(3), nullptr);
  EXPECT_EQ(epochs.Find(3)->startSerial, 30);
  EXPECT_EQ(epochs.Find(7)->startSerial, 70);
  // One asked for that is not held is made in its place, fresh.
  EXPECT_EQ(epochs[5].startSerial, -1);
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3, 5, 7}));
  EXPECT_EQ(&epochs[3], epochs.Find(3));
  EXPECT_EQ(epochs[1].startSerial, 10);
  EXPECT_EQ(epochs.size(), 4u);
  for (auto& [id, e] : epochs) e.named = id == 3 || id == 7;
  epochs.KeepNamed();
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 7}));
  EXPECT_EQ(epochs.Find(1), nullptr);
  EXPECT_EQ(epochs.Find(7)->startSerial, 70);
  epochs.Add(9);
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 7, 9}));
  EXPECT_NE(epochs.Find(9), nullptr);
}

KeptCall Pixels(EpochList writes, EpochList reads = {}, bool hideable = true) {
  KeptCall c;
  c.kind = CallKind::kDrawUser;
  c.reach = KeptCall::Reach::kPixels;
  c.writes = std::move(writes), c.reads = std::move(reads), c.hideable = hideable;
  return c;
}

TEST(LazyRules, APartHiddenIsTakenFromTheDrawsSinceTheTargetWasLastRead) {
  KeptCalls calls;
  calls.push_back(Pixels({5}));       // 0: read below, so seen as it was
  calls.push_back(Pixels({6}, {5}));  // 1: reads the target
  calls.push_back(Pixels({5}));       // 2: hidden in part
  calls.push_back(Pixels({7}));       // 3: another target
  calls.push_back(Pixels({5}, {}, false));  // 4: a copy into the target: not a list of triangles
  calls.push_back(Pixels({5}));       // 5: the cover
  LazyEpoch e;
  e.startSerial = 0;
  Rule_HideEarlier(calls, 0, 5, e, kSize, kSize, {0, 0, 32, kSize});
  EXPECT_TRUE(calls[0].hidden.empty());
  EXPECT_EQ(calls[2].hidden, (std::vector<PixelRect>{{0, 0, 32, kSize}}));
  EXPECT_EQ(calls[2].area, (PixelRect{0, 0, kSize, kSize}));
  EXPECT_TRUE(calls[3].hidden.empty());
  EXPECT_TRUE(calls[4].hidden.empty());
  EXPECT_TRUE(calls[5].hidden.empty());
  std::vector<PixelRect> visible;
  ASSERT_TRUE(Rule_VisibleOf(calls[2], &visible));
  EXPECT_EQ(visible, (std::vector<PixelRect>{{32, 0, kSize, kSize}}));
  // A later cover of the rest leaves nothing of it; its own box within what is left, only that.
  Rule_HideEarlier(calls, 0, 5, e, kSize, kSize, {32, 0, kSize, kSize});
  EXPECT_FALSE(Rule_VisibleOf(calls[2], &visible));
  calls[3].area = {0, 0, kSize, kSize}, calls[3].hidden = {{0, 0, kSize, 16}};
  calls[3].boxKnown = true, calls[3].box = {8, 8, 24, 24};
  ASSERT_TRUE(Rule_VisibleOf(calls[3], &visible));
  EXPECT_EQ(visible, (std::vector<PixelRect>{{8, 16, 24, 24}}));
  // Five dots hidden apart leave sixteen rectangles, as many as a draw is handed on within, every
  // pixel but the dots' in them; a sixth leaves nineteen, and the call goes whole (none given),
  // whatever `visible` held.
  calls[3].boxKnown = false;
  calls[3].hidden = {{10, 10, 12, 12}, {30, 30, 32, 32}, {50, 50, 52, 52}, {20, 40, 22, 42}, {40, 20, 42, 22}};
  ASSERT_TRUE(Rule_VisibleOf(calls[3], &visible));
  EXPECT_EQ(visible.size(), 16u);
  int64_t left = 0;
  for (const PixelRect& r : visible) left += Rect_Area(r);
  EXPECT_EQ(left, kSize * kSize - 5 * 4);
  calls[3].hidden.push_back({5, 58, 7, 60});
  ASSERT_TRUE(Rule_VisibleOf(calls[3], &visible));
  EXPECT_TRUE(visible.empty());
  // A call keeps at most four parts hidden: what a fifth cover hides of it is drawn after all.
  {
    KeptCalls four;
    four.push_back(Pixels({5}));
    four.push_back(Pixels({5}));  // the covers
    for (int k = 0; k < 5; ++k) Rule_HideEarlier(four, 0, 5, e, kSize, kSize, {8 * k, 0, 8 * k + 8, 8});
    EXPECT_EQ(four[0].hidden, (std::vector<PixelRect>{{0, 0, 8, 8}, {8, 0, 16, 8}, {16, 0, 24, 8}, {24, 0, 32, 8}}));
  }
  // A present of the back buffer ends what a cover of it hides.
  LazyEpoch back;
  back.back = true, back.startSerial = 0;
  KeptCalls frames;
  frames.push_back(Pixels({9}));
  frames.push_back(KeptCall{});
  frames.back().kind = CallKind::kPresent, frames.back().reach = KeptCall::Reach::kPresent;
  frames.push_back(Pixels({9}));
  Rule_HideEarlier(frames, 0, 9, back, kSize, kSize, {0, 0, 32, 32});
  EXPECT_TRUE(frames[0].hidden.empty());
}

// A room's frame: the world drawn into a surface the back buffer's size, the back buffer cleared
// and the surface copied whole onto it. Epoch 2 is the surface's, from the clear at 1; 1 the back
// buffer's.
struct Frame {
  VideoTexture* surface = reinterpret_cast<VideoTexture*>(uintptr_t(0x2000));
  std::vector<KeptCall> calls;
  LazyEpochs epochs;
  std::unordered_map<const VideoTexture*, LazyTextureFacts> textures;
  Frame() {
    Bind(surface);
    calls.push_back(Pixels({2}, {}, false));  // 1: the surface's clear
    calls.push_back(Pixels({2}));             // 2: the world
    Bind(nullptr);
    calls.push_back(Pixels({1}, {}, false));  // 4: the back buffer's clear
    KeptCall copy = Pixels({1}, {2}, false);  // 5: the copy
    copy.kind = CallKind::kStretchRect, copy.texture = surface;
    calls.push_back(std::move(copy));
    epochs[1].back = true, epochs[1].live = true;
    epochs[2].live = true, epochs[2].startSerial = 1;
    LazyTextureFacts& facts = textures[surface];
    facts.width = facts.height = kSize, facts.renderTarget = true, facts.epoch = 2;
  }
  void Bind(VideoTexture* target) {
    KeptCall c;
    c.kind = CallKind::kSetRenderTarget, c.texture = target;
    calls.push_back(std::move(c));
  }
  void Over(bool boxKnown, PixelRect box) {
    calls.push_back(Pixels({1}));
    calls.back().boxKnown = boxKnown, calls.back().box = box;
  }
  bool Plan(DirectPlan* plan, bool depthUsed = false) {
    // The device's list of calls, made of the frame's and given back after.
    KeptCalls kept;
    for (KeptCall& c : calls) kept.push_back(std::move(c));
    const bool holds = Rule_SurfaceDirect(kept, kept.size(), 0, epochs, textures, kSize, kSize, depthUsed, plan);
    for (size_t i = 0; i < calls.size(); ++i) calls[i] = std::move(kept[i]);
    return holds;
  }
};

TEST(LazyRules, ASurfaceCopiedWholeOntoTheBackBufferIsDrawnThereDirectly) {
  {
    Frame frame;
    DirectPlan plan;
    ASSERT_TRUE(frame.Plan(&plan));
    EXPECT_EQ(plan.surface, frame.surface);
    EXPECT_EQ(plan.epoch, 2);
    EXPECT_EQ(std::set<size_t>(plan.direct.begin(), plan.direct.end()), (std::set<size_t>{0, 1, 2}));
    EXPECT_EQ(std::set<size_t>(plan.skip.begin(), plan.skip.end()), (std::set<size_t>{4, 5}));
    EXPECT_FALSE(plan.over);
  }
  {
    // Of the depth-stencil buffers bound while the surface is drawn, only the surface's own is bound
    // as the back buffer's instead.
    Frame frame;
    KeptCall own, other;
    own.kind = other.kind = CallKind::kSetDepthStencil;
    own.texture = frame.surface, other.texture = reinterpret_cast<VideoTexture*>(uintptr_t(0x3000));
    frame.calls.insert(frame.calls.begin() + 3, std::move(other));
    frame.calls.insert(frame.calls.begin() + 1, std::move(own));
    DirectPlan plan;
    ASSERT_TRUE(frame.Plan(&plan));
    EXPECT_EQ(std::set<size_t>(plan.direct.begin(), plan.direct.end()), (std::set<size_t>{0, 1, 2, 3}));
  }
  {
    Frame frame;  // a small panel drawn over the copy: its box is kept aside first
    frame.Over(true, {0, 0, 16, 8});
    DirectPlan plan;
    ASSERT_TRUE(frame.Plan(&plan));
    EXPECT_TRUE(plan.over);
    EXPECT_EQ(plan.firstOver, 6u);
    EXPECT_EQ(plan.aside, (std::vector<PixelRect>{{0, 0, 16, 8}}));
  }
  {
    // Labels in opposite corners, a piece of one draw's box and another draw's box: only they are
    // kept aside, though the box of them all is the whole back buffer.
    Frame frame;
    frame.Over(true, {0, 0, kSize, kSize});
    frame.calls.back().pieces = {{0, 0, 12, 6}};
    frame.Over(true, {52, 58, kSize, kSize});
    DirectPlan plan;
    ASSERT_TRUE(frame.Plan(&plan));
    EXPECT_TRUE(plan.over);
    EXPECT_EQ(plan.firstOver, 6u);
    EXPECT_EQ(std::set<PixelRect>(plan.aside.begin(), plan.aside.end()),
              (std::set<PixelRect>{{0, 0, 12, 6}, {52, 58, kSize, kSize}}));
  }
  {
    Frame frame;  // a draw over the copy that touches none of its box: nothing kept aside
    frame.Over(true, {0, 0, 16, 8});
    frame.calls.back().pieces = {{0, 0, 0, 0}};
    DirectPlan plan;
    ASSERT_TRUE(frame.Plan(&plan));
    EXPECT_FALSE(plan.over);
    EXPECT_TRUE(plan.aside.empty());
  }
  struct Case {
    const char* what;
    std::function<void(Frame&)> change;
  } refused[] = {
      {"depth tested once", [](Frame&) {}},
      {"a draw over the copy where it is not known", [](Frame& f) { f.Over(false, {}); }},
      {"a draw over most of the back buffer", [](Frame& f) { f.Over(true, {0, 0, kSize, kSize}); }},
      {"pieces over most of the back buffer",
       [](Frame& f) {
         f.Over(true, {0, 0, kSize, kSize});
         f.calls.back().pieces = {{0, 0, kSize, 30}, {0, 30, 40, kSize}};
       }},
      {"the surface read after the copy", [](Frame& f) { f.calls.push_back(Pixels({1}, {2})); }},
      {"a surface smaller than the back buffer", [](Frame& f) { f.textures[f.surface].width = kSize / 2; }},
      {"the copy unseen", [](Frame& f) { f.epochs[1].live = false; }},
      {"the surface bound again after the copy", [](Frame& f) { f.Bind(f.surface); }},
      {"the surface uploaded into after the copy",
       [](Frame& f) {
         KeptCall c;
         c.kind = CallKind::kUpdateTexture, c.texture = f.surface;
         f.calls.push_back(std::move(c));
       }},
      {"a second target bound while the surface is drawn",
       [](Frame& f) {
         KeptCall c;
         c.kind = CallKind::kSetRenderTarget, c.slot = 1, c.texture = reinterpret_cast<VideoTexture*>(uintptr_t(0x3000));
         f.calls.insert(f.calls.begin() + 3, std::move(c));
       }},
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    Frame frame;
    refused[i].change(frame);
    DirectPlan plan;
    EXPECT_FALSE(frame.Plan(&plan, i == 0)) << refused[i].what;
  }
}


// How many of the rectangles hold each pixel of a 1440 x 900 screen.
constexpr int kScreenW = 1440, kScreenH = 900;
std::vector<uint8_t> Held(const std::vector<PixelRect>& rects) {
  std::vector<uint8_t> held(size_t(kScreenW) * kScreenH);
  for (const PixelRect& r : rects)
    for (int y = std::max(r[1], 0); y < std::min(r[3], kScreenH); ++y)
      for (int x = std::max(r[0], 0); x < std::min(r[2], kScreenW); ++x) ++held[size_t(y) * kScreenW + x];
  return held;
}
// Empty when `out` holds every pixel `in` does, none twice.
std::string HeldOnceEach(const std::vector<PixelRect>& in, const std::vector<PixelRect>& out) {
  const std::vector<uint8_t> want = Held(in), got = Held(out);
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i] > 1 || (want[i] && !got[i]))
      return "pixel " + std::to_string(i % kScreenW) + "," + std::to_string(i / kScreenW) + " held " + std::to_string(got[i]) + " times";
  }
  return "";
}

TEST(LazyRules, TheRectanglesKeptAsideAreFewDisjointAndHoldEveryPixelOfTheirBoxes) {
  struct Case {
    const char* what;
    std::vector<PixelRect> rects;
    size_t pieces;  // how many the merge leaves
  } cases[] = {
      {"a label's glyphs, overlapping", {{2, 2, 9, 12}, {7, 2, 14, 12}, {12, 2, 20, 12}}, 1},
      {"two labels far apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, 2},
      {"a box inside another", {{0, 0, 40, 40}, {10, 10, 20, 20}}, 1},
      {"an L of two long bars", {{0, 0, 64, 4}, {0, 0, 4, 64}}, 2},
      {"a cross", {{0, 28, 64, 36}, {28, 0, 36, 64}}, 3},
      {"empty rectangles only", {{5, 5, 5, 9}, {3, 3, 2, 8}}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<PixelRect> out = Rule_AsideRects(c.rects);
    EXPECT_EQ(out.size(), c.pieces) << c.what;
    EXPECT_EQ("", HeldOnceEach(c.rects, out)) << c.what;
  }
  // Many labels scattered over the screen are merged until few copies are left, still holding all.
  std::vector<PixelRect> scattered;
  for (int i = 0; i < 200; ++i) {
    const int x = (i * 37) % 1400, y = (i * 53) % 880;
    scattered.push_back({x, y, x + 9, y + 19});
  }
  const std::vector<PixelRect> out = Rule_AsideRects(scattered);
  EXPECT_LE(out.size(), 32u);
  EXPECT_EQ("", HeldOnceEach(scattered, out));
}

TEST(LazyRules, ADrawOverTheCopyIsKeptAsideByTheBoxesOfItsPrimitives) {
  const PixelRect whole = {0, 0, kSize, kSize};
  {
    Draw d;  // two labels in opposite corners, in one list
    d.Quad(1.5f, 2, 9, 8.25f, 0xFFFFFFFFu).Quad(50, 52, 60.5f, 61, 0xFFFFFFFFu);
    DrawFacts f = FactsOf(d);
    ASSERT_TRUE(f.Project());
    std::vector<PixelRect> pieces;
    Rule_SurfaceDirectPieces(f, whole, nullptr, &pieces);
    // Each quad's box, two pixels to spare, within the draw's own.
    EXPECT_EQ(std::set<PixelRect>(pieces.begin(), pieces.end()), (std::set<PixelRect>{{0, 0, 11, 11}, {48, 50, 63, 63}}));
    // Within a smaller box of the draw, and within the cells it goes within.
    Rule_SurfaceDirectPieces(f, {0, 0, 40, kSize}, nullptr, &pieces);
    EXPECT_EQ(pieces, (std::vector<PixelRect>{{0, 0, 11, 11}}));
    const std::vector<PixelRect> cells = {{0, 0, 8, 8}, {56, 56, kSize, kSize}};
    Rule_SurfaceDirectPieces(f, whole, &cells, &pieces);
    EXPECT_EQ(std::set<PixelRect>(pieces.begin(), pieces.end()), (std::set<PixelRect>{{0, 0, 8, 8}, {56, 56, 63, 63}}));
    // Cells apart from both quads: nothing of the box is touched.
    const std::vector<PixelRect> apart = {{20, 20, 30, 30}};
    Rule_SurfaceDirectPieces(f, whole, &apart, &pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(Rect_IsEmpty(pieces[0]));
    // A strip's primitives are not told apart: the whole box.
    f.primitiveType = VPT_TRIANGLESTRIP;
    Rule_SurfaceDirectPieces(f, whole, nullptr, &pieces);
    EXPECT_TRUE(pieces.empty());
  }
  {
    Draw d;  // three lone triangles in one list, each in a corner of its own
    d.Vertex(2, 2, 0xFFFFFFFFu, 0, 0), d.Vertex(8, 2, 0xFFFFFFFFu, 0, 0), d.Vertex(2, 8, 0xFFFFFFFFu, 0, 0);
    d.Vertex(56, 2, 0xFFFFFFFFu, 0, 0), d.Vertex(62, 2, 0xFFFFFFFFu, 0, 0), d.Vertex(62, 8, 0xFFFFFFFFu, 0, 0);
    d.Vertex(56, 62, 0xFFFFFFFFu, 0, 0), d.Vertex(62, 62, 0xFFFFFFFFu, 0, 0), d.Vertex(62, 56, 0xFFFFFFFFu, 0, 0);
    DrawFacts f = FactsOf(d);
    ASSERT_TRUE(f.Project());
    std::vector<PixelRect> pieces;
    Rule_SurfaceDirectPieces(f, whole, nullptr, &pieces);
    // The two at the top are near enough to be kept aside as one.
    EXPECT_EQ(std::set<PixelRect>(pieces.begin(), pieces.end()), (std::set<PixelRect>{{0, 0, kSize, 10}, {54, 54, kSize, kSize}}));
  }
}

// A surface's empty texels: a quad drawing a 64-pixel surface whole, a texel to a pixel, samples
// what was drawn into it since its clear to transparent black (from 16 to 32 both ways) only within
// that square, two texels to spare for a linear sample's neighbour and two pixels more for a pixel
// on an edge; each case changes one fact.
TEST(LazyRules, ADrawOfASurfaceGoesWithinThePixelsThatSampleWhatWasDrawnIntoIt) {
  struct Case {
    const char* what;
    std::function<void(DrawFacts&, LazyTextureFacts&, Draw&)> change;
    bool holds;
    PixelRect within;  // when it holds; empty: nothing of the draw changes a pixel
  };
  static const std::array<float, 16> leaning = {2.0f / kSize, 0, 0, 0.001f, 0, -2.0f / kSize, 0, 0,
                                                0,            0, 1, 0,      -1, 1,             0, 1};
  const PixelRect none = {0, 0, 0, 0};
  const std::vector<Case> cases = {
      {"alpha-over", [](DrawFacts&, LazyTextureFacts&, Draw&) {}, true, {12, 12, 36, 36}},
      {"added by its alpha", [](DrawFacts& f, LazyTextureFacts&, Draw&) { Added(f); }, true, {12, 12, 36, 36}},
      {"the texture alone, not modulated", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.modulate = 0; }, true,
       {12, 12, 36, 36}},
      {"depth tested but not written", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.depthTest = true; }, true,
       {12, 12, 36, 36}},
      {"nothing drawn since the clear", [](DrawFacts&, LazyTextureFacts& t, Draw&) { t.content.drawn = {}; }, true, none},
      {"drawn at half the size",
       [](DrawFacts& f, LazyTextureFacts&, Draw& d) {
         d.bytes.clear();
         d.Quad(0, 0, 32, 32, 0xFFFFFFFFu);
         f.count = d.Count(), f.vertices = d.bytes.data(), f.layout = &d.layout;
       },
       true, {5, 5, 19, 19}},
      {"sampling only the surface's empty right quarter",
       [](DrawFacts& f, LazyTextureFacts&, Draw& d) {
         d.bytes.clear();
         d.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu, 0.75f, 0, 1, 1);
         f.count = d.Count(), f.vertices = d.bytes.data(), f.layout = &d.layout;
       },
       true, none},
      {"drawn from the surface's left edge, clamped",
       [](DrawFacts& f, LazyTextureFacts& t, Draw&) {
         t.content.drawn = {0, 16, 32, 32}, f.addressU = Known(VTADDRESS_CLAMP);
       },
       true, {0, 12, 36, 36}},
      {"drawn from the surface's left edge, wrapped",
       [](DrawFacts& f, LazyTextureFacts& t, Draw&) {
         t.content.drawn = {0, 16, 32, 32}, f.addressU = Known(VTADDRESS_WRAP);
       },
       false, {}},
      {"drawn over nearly all of it: nothing saved",
       [](DrawFacts& f, LazyTextureFacts& t, Draw&) {
         t.content.drawn = {1, 1, 63, 63}, f.addressU = f.addressV = Known(VTADDRESS_CLAMP);
       },
       false, {}},
      {"blended over nothing", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.destBlend = Known(VBLEND_ZERO); }, false, {}},
      {"not blended", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.blend = Known(0); }, false, {}},
      {"a blend not known", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.srcBlend = KnownState{}; }, false, {}},
      {"cleared to an opaque colour", [](DrawFacts&, LazyTextureFacts& t, Draw&) { t.content.colour = 0xFF000000u; },
       false, {}},
      {"what it holds not known", [](DrawFacts&, LazyTextureFacts& t, Draw&) { t.content.known = false; }, false, {}},
      {"a format without alpha", [](DrawFacts&, LazyTextureFacts& t, Draw&) { t.format = VFMT_R16F; }, false, {}},
      {"an uploaded texture", [](DrawFacts&, LazyTextureFacts& t, Draw&) { t.renderTarget = false; }, false, {}},
      {"drawn into itself", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.target = f.texture; }, false, {}},
      {"into more targets", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.moreTargets = true; }, false, {}},
      {"another stage sampled", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.otherStages = true; }, false, {}},
      {"the game's program", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.shader = true; }, false, {}},
      {"depth written", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.depthTest = true, f.zWrite = Known(1); }, false, {}},
      {"stencil tested", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.stencilTest = true; }, false, {}},
      {"lit", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.lighting = Known(1); }, false, {}},
      {"fog not known", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.fog = KnownState{}; }, false, {}},
      {"drawn as points", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.fill = Known(VFILL_POINT); }, false, {}},
      {"its modulation not known", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.modulate = -1; }, false, {}},
      {"a strip", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.primitiveType = VPT_TRIANGLESTRIP; }, false, {}},
      {"w apart from vertex to vertex", [](DrawFacts& f, LazyTextureFacts&, Draw&) { f.transforms[2] = &leaning; },
       false, {}},
      {"a texture coordinate without end",
       [](DrawFacts& f, LazyTextureFacts&, Draw& d) {
         d.bytes.clear();
         d.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu, std::numeric_limits<float>::infinity(), 0, 1, 1);
         f.count = d.Count(), f.vertices = d.bytes.data(), f.layout = &d.layout;
       },
       false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw d(true);
    d.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    DrawFacts f = FactsOf(d);
    AlphaOver(f);
    LazyTextureFacts t;
    t.width = t.height = kSize, t.renderTarget = true, t.content = {true, 0, {16, 16, 32, 32}};
    f.texture = kPage, f.textureFacts = &t;
    c.change(f, t, d);
    PixelRect within = {-1, -1, -1, -1};
    ASSERT_EQ(c.holds, Rule_SurfaceContent(f, &within));
    if (!c.holds) continue;
    if (Rect_IsEmpty(c.within)) {
      EXPECT_TRUE(Rect_IsEmpty(within));
    } else {
      EXPECT_EQ(within, c.within);
    }
  }
}

// What a draw of triangles may touch: its corners' box, two pixels to spare, within the viewport.
TEST(LazyRules, ADrawTouchesNoMoreThanItsCornersBoxAndTwoPixels) {
  struct Case {
    const char* what;
    std::function<void(DrawFacts&)> change;
    bool known;
    PixelRect box;  // empty: known to touch nothing
    std::array<float, 3> xs = {10, 20, 10};  // the corners' x; their y are 10, 10 and 20.5
  };
  const float kFar = 1.1e30f;  // past the 1e30 a box reads where no point reached, well within a float
  const std::vector<Case> cases = {
      {"a list", [](DrawFacts&) {}, true, {8, 8, 22, 23}},
      {"ten million pixels across", [](DrawFacts&) {}, false, {}, {10, 10 + 1e7f, 10}},
      {"a pixel short of ten million across", [](DrawFacts&) {}, true, {8, 8, kSize, 23}, {10, 10 + 1e7f - 1, 10}},
      {"every corner on one line far past the right edge", [](DrawFacts&) {}, true, {}, {kFar, kFar, kFar}},
      {"every corner on one line far past the left edge", [](DrawFacts&) {}, true, {}, {-kFar, -kFar, -kFar}},
      {"a strip", [](DrawFacts& f) { f.primitiveType = VPT_TRIANGLESTRIP; }, true, {8, 8, 22, 23}},
      {"within a smaller viewport", [](DrawFacts& f) { f.viewport = {0, 0, 16, 16}; }, true, {0, 0, 7, 8}},
      {"lines", [](DrawFacts& f) { f.primitiveType = VPT_LINELIST; }, false, {}},
      {"drawn as points", [](DrawFacts& f) { f.fill = Known(VFILL_POINT); }, false, {}},
      {"fill not known", [](DrawFacts& f) { f.fill = KnownState{}; }, false, {}},
      {"the game's program", [](DrawFacts& f) { f.shader = true; }, false, {}},
      {"no viewport known", [](DrawFacts& f) { f.viewportKnown = false; }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw d;
    d.Vertex(c.xs[0], 10, 0xFFFFFFFFu, 0, 0), d.Vertex(c.xs[1], 10, 0xFFFFFFFFu, 0, 0);
    d.Vertex(c.xs[2], 20.5f, 0xFFFFFFFFu, 0, 0);
    DrawFacts f = FactsOf(d);
    c.change(f);
    PixelRect box{};
    ASSERT_EQ(c.known, Rule_TouchedBox(f, &box));
    if (!c.known) continue;
    if (Rect_IsEmpty(c.box)) {
      EXPECT_TRUE(Rect_IsEmpty(box)) << box[0] << " " << box[1] << " " << box[2] << " " << box[3];
    } else {
      EXPECT_EQ(box, c.box);
    }
  }
}

// The clear box: a whole clear is handed on within the union of what was drawn into each bound
// target since its last whole clear to the clear's colour, not at all where nothing was, and whole
// where any target's record is not known or is of another colour.
TEST(LazyRules, AWholeClearToTheColourLastClearedToGoesWithinWhatWasDrawnSince) {
  const ClearContent empty{true, 0xFF102030u, {}}, drawn{true, 0xFF102030u, {4, 5, 10, 12}};
  const ClearContent more{true, 0xFF102030u, {20, 1, 30, 6}}, other{true, 0xFF000000u, {}}, unknown{};
  const struct {
    const char* name;
    std::vector<const ClearContent*> targets;
    bool within;
    PixelRect box;
  } cases[] = {
      {"nothing drawn since", {&empty}, true, {0, 0, 0, 0}},
      {"a box drawn since", {&drawn}, true, {4, 5, 10, 12}},
      {"two targets, the union of their boxes", {&drawn, &more}, true, {4, 1, 30, 12}},
      {"two targets, one with nothing drawn", {&empty, &drawn}, true, {4, 5, 10, 12}},
      {"last cleared to another colour", {&other}, false, {}},
      {"not known", {&unknown}, false, {}},
      {"a target not followed", {&drawn, nullptr}, false, {}},
      {"no target", {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PixelRect box{-1, -1, -1, -1};
    EXPECT_EQ(Rule_ClearBox(c.targets, 0xFF102030u, &box), c.within);
    if (c.within) {
      EXPECT_EQ(box, c.box);
    }
  }
}


// A device lends every draw's facts the same space to project in: the facts of the next draw, lent
// it while it still holds the last draw's points, show none of them. Until projected they hold no
// points, so nothing read from them is another draw's; projected, only their own; and once the space
// is given back the facts hold none, the space keeping its size for the draw after.
TEST(LazyRules, ADrawsFactsLentTheSpaceOfTheLastDrawShowNoneOfItsPoints) {
  DrawFacts::Space space;
  Draw last;
  last.Quad(2, 2, 10, 10, 0xFFFFFFFFu).Quad(50, 50, 60, 60, 0xFFFFFFFFu);
  {
    const DrawFacts f = FactsOf(last);
    const SpaceLent lent(f, &space);
    ASSERT_TRUE(f.Project());
    ASSERT_EQ(f.Points().size(), 12u);
  }
  ASSERT_EQ(space.points.size(), 12u) << "the space given back holds what the draw projected";
  Draw next;  // as many vertices, elsewhere
  next.Quad(20, 30, 28, 40, 0xFFFFFFFFu).Quad(30, 20, 40, 28, 0xFFFFFFFFu);
  const DrawFacts f = FactsOf(next);
  {
    const SpaceLent lent(f, &space);
    EXPECT_TRUE(f.Points().empty());
    EXPECT_TRUE(f.Ws().empty());
    std::vector<PixelRect> pieces;
    Rule_SurfaceDirectPieces(f, {0, 0, kSize, kSize}, nullptr, &pieces);
    EXPECT_TRUE(pieces.empty()) << "not projected: its primitives are not told apart";
    ASSERT_TRUE(f.Project());
    ASSERT_EQ(f.Points().size(), 12u);
    for (const CoverPoint& p : f.Points()) {
      EXPECT_GE(p.x, 20);
      EXPECT_LE(p.x, 40);
      EXPECT_GE(p.y, 20);
      EXPECT_LE(p.y, 40);
    }
    EXPECT_EQ(f.PointsBox(), (std::array<double, 4>{20, 20, 40, 40}));
  }
  EXPECT_TRUE(f.Points().empty());
  EXPECT_TRUE(f.Ws().empty());
  EXPECT_GE(space.points.capacity(), 12u);
}

}  // namespace
}  // namespace lazy_rules_test
