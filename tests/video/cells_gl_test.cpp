// A blended draw through the lazy device, which hands it on within the cells of its target where
// it may change a pixel, or its quads, as they are, within the pixels of the pieces of their page
// that may (or leaves it out when it changes none), against the OpenGL device drawing the whole of
// it. Either way the pixels must be the same to the bit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/lazy/lazy_device.h"

namespace cells_gl {
namespace {

// Three cells across and three down (the last row short).
constexpr int kWide = 192, kHigh = 160;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// kSlanted turns the quad's corners; kViewTurned leaves them square and turns the view.
enum class Turn { kNone, kQuarter, kFlipped, kSlanted, kViewTurned };
enum class Outcome { kWhole, kCut, kLeftOut, kPieces };

struct Layer {
  uint32_t src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
  uint32_t filter = VTEXF_LINEAR, address = VTADDRESS_CLAMP;
  float x0 = 3.25f, y0 = 2.5f, x1 = 188.75f, y1 = 157.0f;  // where the quad lands
  float t0 = 0, t1 = 1;                                    // the page's coordinates it spans
  int page = 32;                                           // the page's side, in texels
  bool bare = false;         // the page holds nothing but the dot
  Turn turn = Turn::kNone;
  bool reversed = false;     // its triangles wound the other way, culled the way they are not
  bool depthWrite = false;
  bool overlapping = false;  // two triangles over one half of the quad and a part of the other
  bool tiles = false;        // four quads in one draw, each a quarter of the target and of the page
  bool twice = false;        // a second quad of another colour over the first's lower right part
  bool covered = false;      // an opaque quad over the target's left half drawn after the layer
  // One corner's colour a little darker: a quad shaded so is weighed in cells, one of a single
  // colour in pieces.
  bool shaded = true;
  uint32_t vertex = 0xFFFFFFFFu;
  int dotX = -1, dotY = -1;  // one more texel, opaque white
  int faintX = -1, faintY = -1;  // one more, of an alpha of one step
  int haze = 0;                  // the alpha of white texels over the page's lower half, else clear
  uint32_t groundAlpha = 0xFF;   // of the ground the layer is drawn over
};

// The page: texels of zero alpha that still hold a colour, but (unless bare) for an opaque blob
// near one corner, a half-transparent texel and a faint one far apart.
std::vector<uint32_t> Page(const Layer& l) {
  const int n = l.page;
  std::vector<uint32_t> texels(static_cast<size_t>(n) * n, 0x00FF40C0u);
  if (!l.bare) {
    for (int y = n / 8; y < n / 8 + 3; ++y)
      for (int x = n / 8; x < n / 8 + 3; ++x) texels[y * n + x] = 0xFF30A050u;
    texels[(n * 25 / 32) * n + n * 20 / 32] = 0x80E0E020u;
    texels[(n * 2 / 32) * n + n * 28 / 32] = 0x01FFFFFFu;
  }
  if (l.haze)
    for (int i = n / 2 * n; i < n * n; ++i)
      if (!(texels[i] >> 24)) texels[i] = uint32_t(l.haze) << 24 | 0xFFFFFFu;
  if (l.dotX >= 0) texels[l.dotY * n + l.dotX] = 0xFFFFFFFFu;
  if (l.faintX >= 0) texels[l.faintY * n + l.faintX] = 0x01FFFFFFu;
  return texels;
}

// A ground of many colours, then the layer over it; the target read back.
std::vector<uint32_t> Draw(VideoDevice* d, const Layer& l) {
  VideoTexture* target = d->CreateTexture(kWide, kHigh, VFMT_A8R8G8B8, true);
  VideoTexture* page = d->CreateTexture(l.page, l.page, VFMT_A8R8G8B8, false);
  const std::vector<uint32_t> texels = Page(l);
  d->UpdateTexture(page, 0, 0, 0, l.page, l.page, texels.data(), l.page * 4);
  d->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(d, kWide, kHigh);
  if (l.turn == Turn::kViewTurned) {
    // Two degrees about the target's middle, as a room's view turns.
    const float cx = kWide / 2.0f, cy = kHigh / 2.0f, co = std::cos(0.035f), si = std::sin(0.035f);
    const float view[16] = {co, si, 0, 0, -si, co, 0, 0, 0, 0, 1, 0, cx - (cx * co - cy * si), cy - (cx * si + cy * co), 0, 1};
    d->SetTransform(VTS_VIEW, view);
  }
  const std::pair<uint32_t, uint32_t> states[] = {
      {VRS_ZENABLE, 0},           {VRS_STENCILENABLE, 0},     {VRS_ZWRITEENABLE, 0}, {VRS_FILLMODE, VFILL_SOLID},
      {VRS_CULLMODE, VCULL_NONE}, {VRS_COLORWRITEENABLE, 15}, {VRS_LIGHTING, 0},     {VRS_FOGENABLE, 0},
      {VRS_ALPHATESTENABLE, 0},   {VRS_ALPHABLENDENABLE, 0}};
  for (auto [state, value] : states) d->SetRenderState(state, value);
  d->SetStageModulate(true);
  d->Clear(VCLEAR_TARGET, l.groundAlpha << 24 | 0x204060u, 1, 0);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  {
    d->SetTexture(0, nullptr);
    const uint32_t alpha = l.groundAlpha << 24;
    const Vertex a{0, 0, 0, alpha | 0xFF0000u, 0, 0}, b{kWide, 0, 0, alpha | 0x00FF00u, 0, 0};
    const Vertex c{kWide, kHigh, 0, alpha | 0x0000FFu, 0, 0}, e{0, kHigh, 0, alpha | 0xFFFFFFu, 0, 0};
    const Vertex ground[6] = {a, b, c, a, c, e};
    d->DrawUser(VPT_TRIANGLELIST, 2, ground, layout);
  }
  d->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(VRS_SRCBLEND, l.src);
  d->SetRenderState(VRS_DESTBLEND, l.dest);
  if (l.depthWrite) {
    d->SetRenderState(VRS_ZENABLE, 1);
    d->SetRenderState(VRS_ZWRITEENABLE, 1);
  }
  for (auto [type, value] : {std::pair{VSS_ADDRESSU, l.address}, {VSS_ADDRESSV, l.address},
                             {VSS_MAGFILTER, l.filter}, {VSS_MINFILTER, l.filter}})
    d->SetSamplerState(0, type, value);
  d->SetTexture(0, page);
  // One quad's six vertices: corners a, b, c, e around it, each with its coordinates on the page.
  const auto quad = [&](float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, Vertex out[6]) {
    float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    float uvs[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    if (l.turn == Turn::kQuarter)
      for (auto& uv : uvs) std::swap(uv[0], uv[1]);
    if (l.turn == Turn::kFlipped)
      for (auto& uv : uvs) uv[0] = s0 + s1 - uv[0];
    if (l.turn == Turn::kSlanted) {
      const float cx = kWide / 2.0f, cy = kHigh / 2.0f, co = std::cos(0.4f), si = std::sin(0.4f);
      for (auto& p : corners) {
        const float x = p[0] - cx, y = p[1] - cy;
        p[0] = cx + (x * co - y * si), p[1] = cy + (x * si + y * co);
      }
    }
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex{corners[i][0], corners[i][1], 0.5f, l.vertex, uvs[i][0], uvs[i][1]};
    if (l.shaded) v[2].colour -= 0x00101010u;
    const Vertex front[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    const Vertex back[6] = {v[0], v[2], v[1], v[0], v[3], v[2]};
    const Vertex overlapping[6] = {v[0], v[1], v[2], v[0], v[1], v[3]};
    const Vertex* from = l.overlapping ? overlapping : l.reversed ? back : front;
    std::copy(from, from + 6, out);
  };
  std::vector<Vertex> list;
  if (l.tiles) {
    // Four quads meeting in the target's middle, each sampling the quarter of the page it shows.
    const float mx = kWide / 2.0f, my = kHigh / 2.0f, mt = (l.t0 + l.t1) / 2;
    const float xs[3] = {l.x0, mx, l.x1}, ys[3] = {l.y0, my, l.y1}, ts[3] = {l.t0, mt, l.t1};
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        Vertex six[6];
        quad(xs[i], ys[j], xs[i + 1], ys[j + 1], ts[i], ts[j], ts[i + 1], ts[j + 1], six);
        list.insert(list.end(), six, six + 6);
      }
  } else {
    Vertex six[6];
    quad(l.x0, l.y0, l.x1, l.y1, l.t0, l.t0, l.t1, l.t1, six);
    list.assign(six, six + 6);
  }
  if (l.twice) {
    // Blended over the first where they overlap: drawn in the other order, those pixels differ.
    Vertex six[6];
    const float mx = (l.x0 + l.x1) / 2, my = (l.y0 + l.y1) / 2;
    quad(mx, my, l.x1 + 40, l.y1 + 30, l.t0, l.t0, l.t1, l.t1, six);
    for (Vertex& v : six) v.colour = 0xC040FF80u;
    list.insert(list.end(), six, six + 6);
  }
  // Culled as the quad does not turn, so one handed on turned the other way would draw nothing.
  d->SetRenderState(VRS_CULLMODE, l.overlapping ? VCULL_NONE : l.reversed ? VCULL_CW : VCULL_CCW);
  d->DrawUser(VPT_TRIANGLELIST, static_cast<int>(list.size() / 3), list.data(), layout);
  if (l.covered) {
    d->SetTexture(0, nullptr);
    d->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    const Vertex a{0, 0, 0.5f, 0xFF806040u, 0, 0}, b{kWide / 2.0f, 0, 0.5f, 0xFF806040u, 0, 0};
    const Vertex c{kWide / 2.0f, kHigh, 0.5f, 0xFF806040u, 0, 0}, e{0, kHigh, 0.5f, 0xFF806040u, 0, 0};
    const Vertex cover[6] = {a, b, c, a, c, e};
    d->DrawUser(VPT_TRIANGLELIST, 2, cover, layout);
  }
  std::vector<uint32_t> pixels(kWide * kHigh, 0xDEADBEEFu);
  EXPECT_TRUE(d->ReadPixels(target, 0, 0, kWide, kHigh, pixels.data(), kWide * 4));
  d->SetTexture(0, nullptr);
  d->SetRenderTarget(0, nullptr);
  d->SetRenderState(VRS_ZWRITEENABLE, 0);
  d->SetRenderState(VRS_ZENABLE, 0);
  GLTest_PutBackStartingStates(d);
  d->DestroyTexture(page);
  d->DestroyTexture(target);
  return pixels;
}

struct CellCase {
  const char* what;
  Layer layer;
  Outcome outcome;
};

Layer With(void (*change)(Layer&)) {
  Layer l;
  change(l);
  return l;
}

// The whole target, the page's texels each six pixels wide and five high.
void Whole(Layer& l) { l.x0 = 0, l.y0 = 0, l.x1 = kWide, l.y1 = kHigh; }

// A layer of one colour, changed as given.
Layer Flat(void (*change)(Layer&) = nullptr) {
  Layer l;
  l.shaded = false;
  if (change) change(l);
  return l;
}

TEST(LazyDeviceCells, ADrawWithinItsCellsGivesTheRenderersOwnPixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = dynamic_cast<GLDevice*>(dev);
  ASSERT_NE(gl, nullptr);
  const std::vector<CellCase> cases = {
      {"alpha over, magnified, filtered", Layer{}, Outcome::kCut},
      {"added by its alpha", With([](Layer& l) { l.dest = VBLEND_ONE; }), Outcome::kCut},
      {"alpha over both ways", With([](Layer& l) { l.src = VBLEND_BOTHSRCALPHA; l.dest = VBLEND_ZERO; }), Outcome::kCut},
      {"sampled at the nearest texel", With([](Layer& l) { l.filter = VTEXF_POINT; }), Outcome::kCut},
      {"on whole pixels", With(Whole), Outcome::kCut},
      {"the page mirrored", With([](Layer& l) { l.turn = Turn::kFlipped; }), Outcome::kCut},
      {"the page turned a quarter", With([](Layer& l) { l.turn = Turn::kQuarter; }), Outcome::kCut},
      {"wound the other way", With([](Layer& l) { l.reversed = true; }), Outcome::kCut},
      {"a see-through vertex colour", With([](Layer& l) { l.vertex = 0x80FFFFFFu; }), Outcome::kCut},
      {"past the page's edges, clamped", With([](Layer& l) { l.t0 = -0.5f, l.t1 = 1.5f; }), Outcome::kCut},
      {"past the page's edges, wrapping",
       With([](Layer& l) { Whole(l), l.address = VTADDRESS_WRAP, l.t0 = -0.25f, l.t1 = 1.25f; }), Outcome::kCut},
      // Wrapped round, the blob near the page's first corner shows again past its last one.
      {"wrapping, the blob only past the far edge",
       With([](Layer& l) { Whole(l), l.address = VTADDRESS_WRAP, l.bare = true, l.dotX = 1, l.dotY = 1, l.t0 = 0.5f, l.t1 = 1.1f; }),
       Outcome::kCut},
      {"clamped, the same coordinates: nothing past the edge",
       With([](Layer& l) { Whole(l), l.bare = true, l.dotX = 1, l.dotY = 1, l.t0 = 0.5f, l.t1 = 1.1f; }), Outcome::kLeftOut},
      {"only clear texels: left out whole", With([](Layer& l) { l.t0 = 0.4f, l.t1 = 0.55f; }), Outcome::kLeftOut},
      {"only clear texels, added by its alpha", With([](Layer& l) { l.t0 = 0.4f, l.t1 = 0.55f, l.dest = VBLEND_ONE; }),
       Outcome::kLeftOut},
      // Texel 11 magnified six times covers pixels 66 to 71, and through the filter reaches pixel
      // centres from 63 on: into the first column of cells only by its weight in pixel 63.
      {"a texel across a cell's edge only through the filter",
       With([](Layer& l) { Whole(l), l.bare = true, l.dotX = 11, l.dotY = 3; }), Outcome::kCut},
      // The renderer snaps a corner to a step of its own: an edge a hair past pixel 63's centre
      // takes that pixel in, the first column of cells with it.
      {"an edge a rounding past a pixel centre at a cell's edge",
       With([](Layer& l) { l.x0 = 63.501f, l.bare = true, l.dotX = 0, l.dotY = 3, l.filter = VTEXF_POINT; }), Outcome::kCut},
      {"the same texel at the nearest texel stays in its cell",
       With([](Layer& l) { Whole(l), l.bare = true, l.dotX = 11, l.dotY = 3, l.filter = VTEXF_POINT; }), Outcome::kCut},
      {"a quad list, a quarter of the page each", With([](Layer& l) { Whole(l), l.tiles = true; }), Outcome::kCut},
      {"a quad list past the page's edges, wrapping",
       With([](Layer& l) { Whole(l), l.tiles = true, l.address = VTADDRESS_WRAP, l.t0 = -0.3f, l.t1 = 1.2f; }), Outcome::kCut},
      // A page larger than the target: several texels to a pixel.
      {"minified", With([](Layer& l) { Whole(l), l.page = 512; }), Outcome::kCut},
      {"minified, nearest texel", With([](Layer& l) { Whole(l), l.page = 512, l.filter = VTEXF_POINT; }), Outcome::kCut},
      // Cells of the part over the target, however far past it the quad reaches.
      {"far larger than its target",
       With([](Layer& l) { l.x0 = l.y0 = -5000, l.x1 = l.y1 = 5192, l.t0 = -5000.0f / kWide, l.t1 = 5192.0f / kWide; }),
       Outcome::kCut},
      {"far larger than its target, wrapping",
       With([](Layer& l) {
         l.x0 = l.y0 = -5000, l.x1 = l.y1 = 5192, l.t0 = -5000.0f / kWide, l.t1 = 5192.0f / kWide;
         l.address = VTADDRESS_WRAP;
       }),
       Outcome::kCut},
      {"far wider than its target, turned a quarter",
       With([](Layer& l) { l.x0 = -5000, l.x1 = 5192, l.y0 = 0, l.y1 = kHigh, l.t0 = -5000.0f / kWide, l.t1 = 5192.0f / kWide, l.turn = Turn::kQuarter; }),
       Outcome::kCut},
      // Any triangle of one w is weighed by the coordinates over each cell's part of its box.
      {"slanted", With([](Layer& l) { l.turn = Turn::kSlanted; }), Outcome::kCut},
      {"only clear texels, slanted", With([](Layer& l) { l.t0 = 0.4f, l.t1 = 0.55f, l.turn = Turn::kSlanted; }), Outcome::kLeftOut},
      {"a layer larger than its target, slanted",
       With([](Layer& l) { l.x0 = l.y0 = -300, l.x1 = l.y1 = 492, l.t0 = -0.5f, l.t1 = 1.5f, l.dotX = l.dotY = 16, l.turn = Turn::kSlanted; }),
       Outcome::kCut},
      {"two triangles that are not halves of one quad", With([](Layer& l) { l.overlapping = true; }), Outcome::kCut},
      {"within one cell", With([](Layer& l) { l.x0 = 70, l.y0 = 70, l.x1 = 120, l.y1 = 120; }), Outcome::kWhole},
      // Blends under which a texel of zero alpha still changes the target.
      {"added whole: clear texels keep a colour", With([](Layer& l) { l.src = VBLEND_ONE, l.dest = VBLEND_ONE; }), Outcome::kWhole},
      {"premultiplied", With([](Layer& l) { l.src = VBLEND_ONE; }), Outcome::kWhole},
      {"by the target's colour", With([](Layer& l) { l.src = VBLEND_DESTCOLOR, l.dest = VBLEND_ZERO; }), Outcome::kWhole},
      {"writing depth", With([](Layer& l) { l.depthWrite = true; }), Outcome::kWhole},
      // A quad of one colour goes within the pixels of the pieces of a grid of its page that may
      // sample a texel not of zero alpha, rectangles on the quad's own lines.
      {"one colour: in pieces", Flat(), Outcome::kPieces},
      {"one colour, added by its alpha", Flat([](Layer& l) { l.dest = VBLEND_ONE; }), Outcome::kPieces},
      {"one colour, nearest texel", Flat([](Layer& l) { l.filter = VTEXF_POINT; }), Outcome::kPieces},
      {"one colour, on whole pixels", Flat(Whole), Outcome::kPieces},
      {"one colour, mirrored", Flat([](Layer& l) { l.turn = Turn::kFlipped; }), Outcome::kPieces},
      {"one colour, turned a quarter", Flat([](Layer& l) { l.turn = Turn::kQuarter; }), Outcome::kPieces},
      {"one colour, wound the other way", Flat([](Layer& l) { l.reversed = true; }), Outcome::kPieces},
      {"one colour, see-through", Flat([](Layer& l) { l.vertex = 0x80FFFFFFu; }), Outcome::kPieces},
      {"one colour, past the page's edges, clamped", Flat([](Layer& l) { l.t0 = -0.5f, l.t1 = 1.5f; }), Outcome::kPieces},
      {"one colour, past the page's edges, wrapping",
       Flat([](Layer& l) { Whole(l), l.address = VTADDRESS_WRAP, l.t0 = -0.25f, l.t1 = 1.25f; }), Outcome::kPieces},
      {"one colour, wrapping, the blob only past the far edge",
       Flat([](Layer& l) { Whole(l), l.address = VTADDRESS_WRAP, l.bare = true, l.dotX = 1, l.dotY = 1, l.t0 = 0.5f, l.t1 = 1.1f; }),
       Outcome::kPieces},
      // The grid's lines are eight texels apart: texel 16 lies just past one, and is reached
      // from the piece before it only through the filter.
      {"one colour, a texel past a line of the grid only through the filter",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.dotX = 16, l.dotY = 3; }), Outcome::kPieces},
      {"one colour, the same texel at the nearest texel",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.dotX = 16, l.dotY = 3, l.filter = VTEXF_POINT; }), Outcome::kPieces},
      // Of an alpha of one step, at the page's last corner: its piece stays.
      {"one colour, a faint texel at the page's corner",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.faintX = 31, l.faintY = 31; }), Outcome::kPieces},
      {"one colour, an edge a rounding past a pixel centre",
       Flat([](Layer& l) { l.x0 = 63.501f, l.bare = true, l.dotX = 0, l.dotY = 3, l.filter = VTEXF_POINT; }), Outcome::kPieces},
      {"one colour, minified", Flat([](Layer& l) { Whole(l), l.page = 512; }), Outcome::kPieces},
      {"one colour, far larger than its target",
       Flat([](Layer& l) { l.x0 = l.y0 = -5000, l.x1 = l.y1 = 5192, l.t0 = -5000.0f / kWide, l.t1 = 5192.0f / kWide; }),
       Outcome::kPieces},
      // Corners past the farthest a corner's rounding is known for: weighed in cells instead.
      {"one colour, its corners past the farthest known",
       Flat([](Layer& l) { l.x0 = l.y0 = -20000, l.x1 = l.y1 = 20192, l.t0 = -20000.0f / kWide, l.t1 = 20192.0f / kWide; }),
       Outcome::kCut},
      {"one colour, far larger than its target, wrapping",
       Flat([](Layer& l) {
         l.x0 = l.y0 = -5000, l.x1 = l.y1 = 5192, l.t0 = -5000.0f / kWide, l.t1 = 5192.0f / kWide;
         l.address = VTADDRESS_WRAP;
       }),
       Outcome::kPieces},
      {"one colour, a quad list", Flat([](Layer& l) { Whole(l), l.tiles = true; }), Outcome::kPieces},
      // Each quad within its own pieces' pixels: the second's blend over the first where they overlap.
      {"one colour, alpha over, two quads overlapping", Flat([](Layer& l) { l.twice = true; }), Outcome::kPieces},
      // What the cover leaves of each quad's pieces goes with that quad's triangles.
      {"one colour, alpha over, two quads overlapping, the left half covered later",
       Flat([](Layer& l) { l.twice = true, l.covered = true; }), Outcome::kPieces},
      {"one colour, only clear texels", Flat([](Layer& l) { l.t0 = 0.4f, l.t1 = 0.55f; }), Outcome::kLeftOut},
      // Square to its page but turned on the target, each run's box on the target rounded out.
      {"one colour, the view turned", Flat([](Layer& l) { l.turn = Turn::kViewTurned; }), Outcome::kPieces},
      {"one colour, the view turned, wrapping, past the page's edges",
       Flat([](Layer& l) { l.turn = Turn::kViewTurned, l.address = VTADDRESS_WRAP, l.t0 = -0.25f, l.t1 = 1.25f; }),
       Outcome::kPieces},
      {"one colour, the view turned, a texel past a line of the grid only through the filter",
       Flat([](Layer& l) { Whole(l), l.turn = Turn::kViewTurned, l.bare = true, l.dotX = 16, l.dotY = 3; }), Outcome::kPieces},
      // A run of two pieces over a run of one.
      {"one colour, the view turned, rows of pieces of runs apart",
       Flat([](Layer& l) { Whole(l), l.turn = Turn::kViewTurned, l.bare = true, l.dotX = 7, l.dotY = 3, l.faintX = 3, l.faintY = 11; }),
       Outcome::kPieces},
      // Added by its alpha through a dark, faint vertex colour, texels of a low alpha add less than
      // half a step to every channel, alpha too (the ground's alpha is not full, so it shows): their
      // pieces go too, and a layer of nothing else is left out, its target the same to the bit.
      // Black at an alpha of 28 lets texels of alpha up to 100 through; at 116 with blue of 50, 4.
      {"one colour, black added faintly: the haze's pieces left out",
       Flat([](Layer& l) { l.dest = VBLEND_ONE, l.vertex = 0x1C000000u, l.haze = 100, l.groundAlpha = 0x80; }), Outcome::kPieces},
      {"one colour, black added faintly over nothing but the haze",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.dest = VBLEND_ONE, l.vertex = 0x1C000000u, l.haze = 100, l.groundAlpha = 0x80; }),
       Outcome::kLeftOut},
      {"one colour, black added faintly, the haze a step brighter",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.dest = VBLEND_ONE, l.vertex = 0x1C000000u, l.haze = 101, l.groundAlpha = 0x80; }),
       Outcome::kPieces},
      {"one colour, dark blue added over nothing but a haze",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.dest = VBLEND_ONE, l.vertex = 0x74081C32u, l.haze = 4, l.groundAlpha = 0x80; }),
       Outcome::kLeftOut},
      {"one colour, dark blue added over a haze a step brighter",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.dest = VBLEND_ONE, l.vertex = 0x74081C32u, l.haze = 5, l.groundAlpha = 0x80; }),
       Outcome::kPieces},
      // Blended over, any alpha but zero mixes the target's colour away a little.
      {"one colour, black blended over a haze",
       Flat([](Layer& l) { Whole(l), l.bare = true, l.vertex = 0x1C000000u, l.haze = 100, l.groundAlpha = 0x80; }), Outcome::kPieces},
      // Its corners not a function of u alone or of v alone, or not halves of one quad: weighed in cells.
      {"one colour, slanted", Flat([](Layer& l) { l.turn = Turn::kSlanted; }), Outcome::kCut},
      {"one colour, two triangles that are not halves of one quad", Flat([](Layer& l) { l.overlapping = true; }), Outcome::kCut},
  };
  for (const CellCase& c : cases) {
    const std::vector<uint32_t> drawn = Draw(dev, c.layer);
    const int within = gl->DrawsWithin();
    LazyDevice lazy(dev, false, false, LazyDevice::Quads::kWithin);
    const std::vector<uint32_t> cut = Draw(&lazy, c.layer);
    const Outcome outcome = lazy.PiecesWithin() ? Outcome::kPieces
                            : lazy.DrawsWithinCells() ? Outcome::kCut
                            : lazy.CellsLeftOut() ? Outcome::kLeftOut
                                                  : Outcome::kWhole;
    EXPECT_EQ(int(c.outcome), int(outcome)) << c.what;
    // (Under a cover the ground goes within what is left of it too.)
    EXPECT_EQ(lazy.DrawsWithinCells() + (c.layer.covered ? 1 : 0), gl->DrawsWithin() - within) << c.what;
    EXPECT_EQ("", GLTest_FirstDifference(drawn, cut, "drawn", "cut")) << c.what;
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Quads of many sizes and places, magnified and minified, clamped and wrapped, some turned by the
// view, shaded or of one colour, each weighed in pieces where it can be: the pixels stay the
// renderer's.
TEST(LazyDeviceCells, QuadsOfManySizesAndPlacesMatchTheRenderer) {
  GLTEST_REQUIRE_DEVICE(dev);
  uint32_t seed = 2027;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int cuts = 0, leftOut = 0, pieces = 0;
  for (int i = 0; i < 40; ++i) {
    Layer l;
    l.shaded = i % 4 < 2;
    if (i % 5 == 4) l.turn = Turn::kViewTurned;
    l.x0 = next(-40, 80), l.y0 = next(-40, 60);
    l.x1 = l.x0 + next(40, 260), l.y1 = l.y0 + next(40, 220);
    // Every other quad samples a part of the page clear of its opaque texels.
    if (i % 2) l.t0 = next(0.3f, 0.45f), l.t1 = l.t0 + next(0.02f, 0.1f);
    else l.t0 = next(-0.2f, 0.3f), l.t1 = l.t0 + next(0.2f, 1.2f);
    l.page = i % 4 == 2 ? 512 : 32;
    l.filter = i % 3 == 0 ? VTEXF_POINT : VTEXF_LINEAR;
    l.address = i % 2 ? VTADDRESS_WRAP : VTADDRESS_CLAMP;
    l.dest = i % 4 == 1 ? VBLEND_ONE : VBLEND_INVSRCALPHA;
    l.turn = static_cast<Turn>(i % 4);
    l.reversed = i % 5 == 2;
    l.tiles = i % 7 == 3;
    const std::vector<uint32_t> drawn = Draw(dev, l);
    LazyDevice lazy(dev, false, false, LazyDevice::Quads::kWithin);
    const std::vector<uint32_t> cut = Draw(&lazy, l);
    cuts += static_cast<int>(lazy.DrawsWithinCells()), leftOut += static_cast<int>(lazy.CellsLeftOut());
    pieces += static_cast<int>(lazy.PiecesWithin());
    EXPECT_EQ("", GLTest_FirstDifference(drawn, cut, "drawn", "cut")) << "case " << i;
  }
  // The sweep reaches both ways of saving.
  EXPECT_GT(cuts, 5);
  EXPECT_GT(leftOut, 5);
  EXPECT_GT(pieces, 5);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The OpenGL device's draw within rectangles, asked of it directly: a quad of a page's texels over
// a viewport in the middle of the target, tested against depth so that it goes through the
// device's guard (a viewport twice the size, scissored back to the viewport). Within rectangles
// that cover the target it is the whole draw; within one that covers part of it, the same pixels
// there and the ground elsewhere.
std::vector<uint32_t> DrawDirect(VideoDevice* d, const std::vector<std::array<int, 4>>* rects,
                                 const std::vector<uint32_t>* pageTexels = nullptr) {
  constexpr int kView = 96;
  VideoTexture* target = d->CreateTexture(kWide, kHigh, VFMT_A8R8G8B8, true);
  VideoTexture* page = d->CreateTexture(32, 32, VFMT_A8R8G8B8, false);
  Layer l;
  const std::vector<uint32_t> texels = pageTexels ? *pageTexels : Page(l);
  d->UpdateTexture(page, 0, 0, 0, 32, 32, texels.data(), 32 * 4);
  d->SetRenderTarget(0, target);
  d->SetDepthStencil(target);
  GLTest_SetPixelProjection(d, kView, kView);
  d->SetViewport(0, 0, kWide, kHigh, 0, 1);
  d->SetRenderState(VRS_STENCILENABLE, 0);
  d->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  d->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF204060u, 1, 0);
  d->SetViewport(32, 16, kView, kView, 0, 1);
  d->SetRenderState(VRS_ZENABLE, 1);
  d->SetRenderState(VRS_ZWRITEENABLE, 0);
  d->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
  d->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  d->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
  d->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  for (auto [type, value] : {std::pair{VSS_ADDRESSU, uint32_t(VTADDRESS_CLAMP)}, {VSS_ADDRESSV, uint32_t(VTADDRESS_CLAMP)},
                             {VSS_MAGFILTER, uint32_t(VTEXF_LINEAR)}, {VSS_MINFILTER, uint32_t(VTEXF_LINEAR)}})
    d->SetSamplerState(0, type, value);
  d->SetStageModulate(true);
  d->SetTexture(0, page);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  // Past the viewport on every side, within the guard.
  const Vertex a{-30.5f, -20, 0.5f, 0xFFFFFFFFu, 0, 0}, b{130, -20, 0.5f, 0xFFFFFFFFu, 1, 0};
  const Vertex c{130, 125.5f, 0.5f, 0xFFFFFFFFu, 1, 1}, e{-30.5f, 125.5f, 0.5f, 0xFFFFFFFFu, 0, 1};
  const Vertex quad[6] = {a, b, c, a, c, e};
  if (rects)
    d->DrawUserWithin(VPT_TRIANGLELIST, 2, quad, layout, reinterpret_cast<const int(*)[4]>(rects->data()),
                      static_cast<int>(rects->size()));
  else
    d->DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
  std::vector<uint32_t> pixels(kWide * kHigh, 0xDEADBEEFu);
  EXPECT_TRUE(d->ReadPixels(target, 0, 0, kWide, kHigh, pixels.data(), kWide * 4));
  d->SetTexture(0, nullptr);
  d->SetRenderTarget(0, nullptr);
  d->SetDepthStencil(nullptr);
  d->SetRenderState(VRS_ZENABLE, 0);
  GLTest_PutBackStartingStates(d);
  d->DestroyTexture(page);
  d->DestroyTexture(target);
  return pixels;
}

TEST(GLDeviceWithin, DrawsOnlyWithinItsRectanglesAndItsOwnScissor) {
  GLTEST_REQUIRE_DEVICE(dev);
  const std::vector<uint32_t> whole = DrawDirect(dev, nullptr);
  const std::vector<std::array<int, 4>> none;
  const std::vector<uint32_t> ground = DrawDirect(dev, &none);
  const std::vector<std::array<int, 4>> outside = {{-20, -20, -4, -4}, {kWide, 0, kWide + 30, kHigh}};
  EXPECT_EQ("", GLTest_FirstDifference(ground, DrawDirect(dev, &outside), "no rectangle", "outside the target"));
  // The guard's scissor holds the draw to its viewport: the ground shows around it.
  EXPECT_EQ(0xFF204060u, ground[0]);
  EXPECT_EQ(0xFF204060u, whole[10 * kWide + 20]);
  EXPECT_NE("", GLTest_FirstDifference(whole, ground, "whole", "ground"));
  // Two rectangles over the whole target, and over more than it.
  const std::vector<std::array<int, 4>> all = {{0, 0, kWide, 70}, {-50, 70, kWide + 50, kHigh + 50}};
  EXPECT_EQ("", GLTest_FirstDifference(whole, DrawDirect(dev, &all), "whole", "within the target"));
  // A strip across the viewport's middle: the draw's own pixels there, the ground elsewhere.
  const std::vector<std::array<int, 4>> strip = {{0, 40, kWide, 80}};
  const std::vector<uint32_t> part = DrawDirect(dev, &strip);
  std::vector<uint32_t> want = ground;
  for (int y = 40; y < 80; ++y)
    for (int x = 0; x < kWide; ++x) want[y * kWide + x] = whole[y * kWide + x];
  EXPECT_EQ("", GLTest_FirstDifference(want, part, "strip of the whole", "within the strip"));
  // A rectangle the viewport (x 32 to 128, y 16 to 112) holds to no row, or to no column, is drawn
  // through by no draw call, and only the pixels of those it leaves are counted as drawn within.
  auto* gl = dynamic_cast<GLDevice*>(dev);
  ASSERT_NE(gl, nullptr);
  const std::vector<std::array<int, 4>> one = {{40, 44, 60, 74}};
  const std::vector<std::array<int, 4>> edges = {{40, 44, 60, 74}, {40, 112, 100, 140}, {0, 30, 32, 90}};
  int calls[2] = {};
  int64_t pixels[2] = {};
  std::vector<uint32_t> pictures[2];
  for (int k = 0; k < 2; ++k) {
    const int callsBefore = gl->DrawCalls();
    const int64_t pixelsBefore = gl->PixelsWithin();
    pictures[k] = DrawDirect(dev, k == 0 ? &one : &edges);
    calls[k] = gl->DrawCalls() - callsBefore, pixels[k] = gl->PixelsWithin() - pixelsBefore;
  }
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_EQ(20 * 30, pixels[0]);
  EXPECT_EQ(20 * 30, pixels[1]);
  EXPECT_EQ("", GLTest_FirstDifference(pictures[0], pictures[1], "one rectangle", "with those held to nothing"));
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A rectangle that reaches past one side of the viewport (x 32 to 128, y 16 to 112 of the target)
// is held there by the draw's own scissor, each side alone: an opaque page, so that every pixel
// the quad reaches past the viewport would show.
TEST(GLDeviceWithin, ARectanglePastEachSideOfTheViewportIsHeldToIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  const std::vector<uint32_t> opaque(32 * 32, 0xFF80C040u);
  const std::vector<uint32_t> whole = DrawDirect(dev, nullptr, &opaque);
  const std::vector<std::array<int, 4>> none;
  const std::vector<uint32_t> ground = DrawDirect(dev, &none, &opaque);
  ASSERT_EQ(0xFF204060u, ground[60 * kWide + 80]);
  ASSERT_NE(ground[60 * kWide + 80], whole[60 * kWide + 80]) << "the quad covers the viewport";
  const struct {
    const char* side;
    std::array<int, 4> rect;
  } kSides[] = {
      {"left", {0, 40, 60, 80}},
      {"top", {50, 0, 90, 40}},
      {"right", {100, 40, kWide, 80}},
      {"bottom", {50, 90, 90, kHigh}},
  };
  for (const auto& c : kSides) {
    const std::vector<std::array<int, 4>> rects = {c.rect};
    std::vector<uint32_t> want = ground;
    for (int y = c.rect[1]; y < c.rect[3]; ++y)
      for (int x = c.rect[0]; x < c.rect[2]; ++x) want[y * kWide + x] = whole[y * kWide + x];
    EXPECT_EQ("", GLTest_FirstDifference(want, DrawDirect(dev, &rects, &opaque), "the whole within it", c.side));
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace
}  // namespace cells_gl
