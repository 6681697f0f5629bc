// Vector sprites drawn as the batch receives them: the colour each fill and line takes through the draw
// colour and the item's colour transform, the fading fringes (their width in pixels under the view),
// gradient and bitmap fills with their texture coordinates and addressing, lines, the items that draw
// nothing, tiling, and vector sprite files added at run time.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"
#include "sprite/sprite.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_table.h"
#include "sprite/sprite_vector.h"
#include "sprite_file_fixture.h"

namespace sprite_vector_fill_test {

using Rgba = std::array<uint8_t, 4>;

struct Words {
  std::vector<uint8_t> bytes;
  Words& I(int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  Words& F(float v) {
    int32_t w;
    std::memcpy(&w, &v, 4);
    return I(w);
  }
  Words& C(const Rgba& c) {
    bytes.insert(bytes.end(), c.begin(), c.end());
    return *this;
  }
  Words& Six(const std::array<float, 6>& m) {
    for (float f : m) F(f);
    return *this;
  }
};

constexpr std::array<float, 6> kIdentity = {1, 0, 0, 0, 1, 0};

// The format's own kind numbers: fill styles 1 solid, 2 gradient, 3 bitmap; items 0 empty, 1 shape,
// 2 bitmap.
enum : int32_t { kSolid = 1, kGradient = 2, kBitmapFill = 3 };
enum : int32_t { kEmptyItem = 0, kShapeItem = 1, kBitmapItem = 2 };

struct Fill {
  int32_t kind = kSolid;
  Rgba colour{};
  int32_t gradientKind = 0;
  std::array<float, 6> matrix = kIdentity;  // a, b, tx, c, d, ty
  std::vector<std::pair<int32_t, Rgba>> stops;
  int32_t bitmapKind = 0, bitmapId = 0;
};

struct Mesh {
  int32_t fill = -1, line = -1;
  std::vector<float> fillPoints;
  std::vector<int32_t> fillTriangles;
  std::vector<float> linePoints;
  std::vector<int32_t> lineTriangles;
  std::vector<int32_t> fillEdges;
  std::vector<float> fillOffsets;
  std::vector<int32_t> lineEdges;
  std::vector<float> lineOffsets;
};

struct Shape {
  int32_t id = 1;
  std::vector<Fill> fills;
  std::vector<Rgba> lines;
  std::vector<Mesh> meshes;
};

// A type-6 bitmap item: width × height pixels of red, green, blue, alpha bytes.
struct Bitmap {
  int32_t id = 9, type = 6, width = 2, height = 4;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(2 * 4 * 4, 255);
};

struct Place {
  int32_t flag = 1, item = 0, depth = 1, clipDepth = 0;
  int32_t mul[4] = {256, 256, 256, 256};  // red, green, blue, alpha as stored
  int32_t add[4] = {0, 0, 0, 0};
  std::array<float, 6> matrix = kIdentity;
};

// An item of the data: a shape, a bitmap or (kind 0) an empty item.
struct Item {
  int32_t kind = kShapeItem;
  Shape shape;
  Bitmap bitmap;
};

void WriteMesh(Words& w, const Mesh& m) {
  w.I(0).I(m.fill).I(m.line).I(int32_t(m.fillPoints.size() / 2)).I(0).I(int32_t(m.fillTriangles.size() / 3));
  w.I(int32_t(m.linePoints.size() / 2)).I(int32_t(m.lineTriangles.size() / 3));
  w.I(int32_t(m.fillEdges.size() / 2)).I(int32_t(m.fillOffsets.size() / 2));
  w.I(int32_t(m.lineEdges.size() / 2)).I(int32_t(m.lineOffsets.size() / 2));
  for (float f : m.fillPoints) w.F(f);
  for (int32_t i : m.fillTriangles) w.I(i);
  for (float f : m.linePoints) w.F(f);
  for (int32_t i : m.lineTriangles) w.I(i);
  for (int32_t i : m.fillEdges) w.I(i);
  for (float f : m.fillOffsets) w.F(f);
  for (int32_t i : m.lineEdges) w.I(i);
  for (float f : m.lineOffsets) w.F(f);
}

// Version 6 data of the items and frames (each frame its display items), bounds 0..right × 0..bottom twips.
std::vector<uint8_t> Data(const std::vector<Item>& items, const std::vector<std::vector<Place>>& frames,
                          float right = 200, float bottom = 200) {
  Words w;
  w.I(int32_t(0x80000000u)).I(6);
  w.I(int32_t(items.size()));
  for (const Item& it : items) {
    if (it.kind == kBitmapItem) {
      const Bitmap& b = it.bitmap;
      w.I(kBitmapItem).I(b.id).I(b.type).I(b.width).I(b.height).I(int32_t(b.rgba.size())).I(0).I(0);
      w.bytes.insert(w.bytes.end(), b.rgba.begin(), b.rgba.end());
      while (w.bytes.size() % 4) w.bytes.push_back(0);
      continue;
    }
    if (it.kind != kShapeItem) {
      w.I(it.kind).I(0);
      continue;
    }
    const Shape& s = it.shape;
    w.I(kShapeItem).I(s.id).I(0).I(0).I(0).I(0).I(1);
    w.I(int32_t(s.fills.size())).I(int32_t(s.lines.size())).I(int32_t(s.meshes.size()));
    for (const Fill& f : s.fills) {
      w.I(f.kind);
      if (f.kind == kSolid) {
        w.C(f.colour);
      } else if (f.kind == kGradient) {
        w.I(f.gradientKind).Six(f.matrix).I(0).I(0).I(0).I(int32_t(f.stops.size()));
        for (const auto& stop : f.stops) w.I(stop.first).C(stop.second);
      } else {
        w.I(f.bitmapKind).I(f.bitmapId).Six(f.matrix).I(0).I(0).I(0);
      }
    }
    for (const Rgba& l : s.lines) w.C(l);
    for (const Mesh& m : s.meshes) WriteMesh(w, m);
  }
  w.I(0).I(int32_t(frames.size())).F(0).F(right).F(0).F(bottom).I(0).I(0).I(0);
  for (const std::vector<Place>& frame : frames) {
    w.I(int32_t(frame.size())).F(0).F(right).F(0).F(bottom);
    for (const Place& p : frame) {
      w.I(p.flag).I(p.item).I(p.depth).I(p.clipDepth);
      for (int32_t m : p.mul) w.I(m);
      for (int32_t a : p.add) w.I(a);
      w.F(0).F(0).F(0).F(0).Six(p.matrix).I(0).I(0).I(0);
    }
  }
  return w.bytes;
}

// A square 0..200 twips (10 pixels), points counter-clockwise from the origin, as two triangles.
const std::vector<float> kSquare = {0, 0, 200, 0, 200, 200, 0, 200};
const std::vector<int32_t> kSquareTriangles = {0, 1, 2, 0, 2, 3};

Item SolidSquare(const Rgba& colour) {
  Item it;
  Fill f;
  f.colour = colour;
  it.shape.fills = {f};
  Mesh m;
  m.fill = 0;
  m.fillPoints = kSquare;
  m.fillTriangles = kSquareTriangles;
  it.shape.meshes = {m};
  return it;
}

// Fringe edges round the square and offsets that differ on each point and axis.
void AddFringe(Mesh* m) {
  m->fillEdges = {0, 1, 1, 2, 2, 3, 3, 0};
  m->fillOffsets = {-1, -2, 3, -4, 5, 6, -7, 8};
}

struct Vtx {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// One draw as the device got it, with the texture and stage-0 addressing in force.
struct Drawn {
  std::vector<Vtx> vertices;
  int64_t texture = 0;
  int64_t addressU = 0, addressV = 0;
};

class VectorFill : public SpriteFileFixture {
 protected:
  void SetUp() override {
    SpriteFileFixture::SetUp();
    savedVector_ = g_VectorSprites;
    savedCulling_ = g_Transform.spriteCullingOff;
    // One world unit is half a pixel: the fringes must be measured on the render target.
    GR_SetViewport(0, 0, 256, 256);
    GR_SetProjectionOrtho(0, 0, 512, 512, 0);
  }
  void TearDown() override {
    g_VectorSprites = savedVector_;
    g_Transform.spriteCullingOff = savedCulling_;
    SpriteFileFixture::TearDown();
  }

  bool Load(CSprite* s, const std::vector<uint8_t>& data, int32_t ox = 0, int32_t oy = 0) {
    return s->LoadVector(data.data(), data.size(), ox, oy, false);
  }

  std::vector<Drawn> Replay() const {
    std::vector<Drawn> out;
    int64_t texture = 0, u = -1, v = -1;  // -1: nothing sent since the calls were cleared
    for (const RecordedCall& c : device_.calls) {
      if (c.op == "SetTexture" && c.args[0] == 0) texture = c.args[1];
      if (c.op == "SetSamplerState" && c.args[0] == 0 && c.args[1] == VSS_ADDRESSU) u = c.args[2];
      if (c.op == "SetSamplerState" && c.args[0] == 0 && c.args[1] == VSS_ADDRESSV) v = c.args[2];
      if (c.op != "DrawUser") continue;
      EXPECT_EQ(c.args[2], 24);
      Drawn d;
      d.texture = texture;
      d.addressU = u;
      d.addressV = v;
      d.vertices.resize(c.data.size() / sizeof(Vtx));
      std::memcpy(d.vertices.data(), c.data.data(), d.vertices.size() * sizeof(Vtx));
      out.push_back(d);
    }
    return out;
  }
  // Every vertex drawn, in order.
  std::vector<Vtx> AllVertices() const {
    std::vector<Vtx> all;
    for (const Drawn& d : Replay()) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
    return all;
  }
  // Width and height of each texture by the uploads it was given.
  std::map<int64_t, std::pair<int64_t, int64_t>> Uploads() const {
    std::map<int64_t, std::pair<int64_t, int64_t>> sizes;
    for (const RecordedCall* c : device_.Find("UpdateTexture")) sizes[c->args[0]] = {c->args[4], c->args[5]};
    return sizes;
  }
  std::vector<Vtx> DrawOnce(const CSprite& s, float x = 20, float y = 30, float xs = 1, float ys = 1,
                            uint32_t colour = 0xFFFFFF, float alpha = 1) {
    device_.ClearCalls();
    s.Draw(0, x, y, xs, ys, 0, colour, alpha);
    GraphicsFlush();
    return AllVertices();
  }

  // One draw of `s` with the addressing `before` (0 clamps, 1 wraps) in force on both axes, as a
  // script's texture repeat leaves it: what reached the device for it.
  std::vector<Drawn> DrawAfterAddressing(const CSprite& s, uint32_t before, uint32_t colour) {
    g_GPUState.SetSamplerState(0, GS_ADDRESSU, before);
    g_GPUState.SetSamplerState(0, GS_ADDRESSV, before);
    GraphicsFlush();
    device_.ClearCalls();
    s.Draw(0, 20, 30, 1, 1, 0, colour, 1);
    GraphicsFlush();
    return Replay();
  }

  VectorSpriteSettings savedVector_;
  bool savedCulling_ = false;
};

// Solid colours: per channel ((fill × draw / 256) × multiplier >> 8) + adder, held to 0..255.
TEST_F(VectorFill, ASolidFillTakesTheDrawColourAndTheItemsTransformPerChannel) {
  struct Row {
    const char* what;
    uint32_t drawColour;  // blue, green, red from the top down
    float alpha;
    int32_t mul[4], add[4];  // red, green, blue, alpha
    uint32_t expected;       // alpha, red, green, blue
  } rows[] = {
      {"white, unchanged", 0xFFFFFF, 1, {256, 256, 256, 256}, {0, 0, 0, 0}, 0xFEC76331u},
      // Red 192, green 128, blue 64, alpha lround(127.5) = 128.
      {"a draw colour and half alpha", 0x4080C0, 0.5f, {256, 256, 256, 256}, {0, 0, 0, 0}, 0x7F96320Cu},
      {"each multiplier and adder on its channel", 0xFFFFFF, 1, {128, 512, 256, 256}, {10, -20, 5, 0}, 0xFE6DB236u},
      // Exactly 255 and 0, then one past each end.
      {"at both ends", 0xFFFFFF, 1, {256, 256, 256, 256}, {56, -99, 206, -254}, 0x00FF00FFu},
      {"past both ends", 0xFFFFFF, 1, {256, 256, 256, 256}, {57, -100, 207, -255}, 0x00FF00FFu},
      {"alpha past one", 0xFFFFFF, 3, {256, 256, 256, 256}, {0, 0, 0, 0}, 0xFEC76331u},
      {"alpha below zero", 0xFFFFFF, -1, {256, 256, 256, 256}, {0, 0, 0, 0}, 0x00C76331u},
  };
  for (const Row& r : rows) {
    Place p;
    std::memcpy(p.mul, r.mul, sizeof p.mul);
    std::memcpy(p.add, r.add, sizeof p.add);
    CSprite s;
    ASSERT_TRUE(Load(&s, Data({SolidSquare({200, 100, 50, 255})}, {{p}})));
    const std::vector<Vtx> v = DrawOnce(s, 20, 30, 1, 1, r.drawColour, r.alpha);
    ASSERT_EQ(v.size(), 6u) << r.what;
    for (const Vtx& x : v) EXPECT_EQ(x.colour, r.expected) << r.what << std::hex << " got " << x.colour;
    // Untextured: the white texture at u = v = 0.
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[0].v, 0.0f);
  }
}

TEST_F(VectorFill, WithoutAntiAliasingNoFringeIsDrawn) {
  Item it = SolidSquare({200, 0, 0, 255});
  AddFringe(&it.shape.meshes[0]);
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({it}, {{Place{}}})));
  g_VectorSprites.antialias = false;
  EXPECT_EQ(DrawOnce(s).size(), 6u);
  g_VectorSprites.antialias = true;
  EXPECT_EQ(DrawOnce(s).size(), 30u);
}

// The fringe comes first: per edge (a, b) inner a, inner b, outer b, outer b, outer a, inner a; outer
// points are the points plus their offsets × f, f = level / (0.5 × the longer screen axis of one unit).
TEST_F(VectorFill, FringesAreAConstantNumberOfPixelsWideWhateverTheScale) {
  struct Row {
    float level, xscale, yscale;
  } rows[] = {{1, 1, 1}, {0.5f, 2, 1}, {0.5f, 1, 3}, {0.25f, -2, 0.5f}};
  for (const Row& r : rows) {
    Item it = SolidSquare({200, 0, 0, 255});
    AddFringe(&it.shape.meshes[0]);
    Place p;
    p.add[3] = 40;  // the outer alpha is the adder alone
    p.add[2] = 7;   // blue: added inside only
    CSprite s;
    ASSERT_TRUE(Load(&s, Data({it}, {{p}})));
    g_VectorSprites.antialias = true;
    g_VectorSprites.level = r.level;
    const float x = 20, y = 30;
    const std::vector<Vtx> v = DrawOnce(s, x, y, r.xscale, r.yscale);
    ASSERT_EQ(v.size(), 30u) << r.level;
    // One unit of data is 0.05 × scale world units, a world unit half a pixel.
    const float pixels = 0.05f * std::max(std::fabs(r.xscale), std::fabs(r.yscale)) * 0.5f;
    const float f = r.level / (0.5f * pixels);
    const std::vector<float>& pts = kSquare;
    const std::vector<float> offs = {-1, -2, 3, -4, 5, 6, -7, 8};
    auto inner = [&](int i) {
      return std::array<float, 2>{x + 0.05f * r.xscale * pts[size_t(i) * 2], y + 0.05f * r.yscale * pts[size_t(i) * 2 + 1]};
    };
    auto outer = [&](int i) {
      return std::array<float, 2>{x + 0.05f * r.xscale * (pts[size_t(i) * 2] + offs[size_t(i) * 2] * f),
                                  y + 0.05f * r.yscale * (pts[size_t(i) * 2 + 1] + offs[size_t(i) * 2 + 1] * f)};
    };
    const uint32_t innerColour = 0xFFC70007u, outerColour = 0x28C70000u;
    const int edges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (int e = 0; e < 4; ++e) {
      const int a = edges[e][0], b = edges[e][1];
      const struct {
        int index;
        bool out;
      } corners[6] = {{a, false}, {b, false}, {b, true}, {b, true}, {a, true}, {a, false}};
      for (int k = 0; k < 6; ++k) {
        const Vtx& got = v[size_t(e * 6 + k)];
        const auto want = corners[k].out ? outer(corners[k].index) : inner(corners[k].index);
        EXPECT_NEAR(got.x, want[0], 1e-2) << r.level << " edge " << e << " corner " << k;
        EXPECT_NEAR(got.y, want[1], 1e-2) << r.level << " edge " << e << " corner " << k;
        EXPECT_EQ(got.colour, corners[k].out ? outerColour : innerColour) << std::hex << got.colour;
      }
    }
    // Then the fill's own triangles, inner colour.
    for (int k = 0; k < 6; ++k) {
      const Vtx& got = v[size_t(24 + k)];
      const auto want = inner(kSquareTriangles[size_t(k)]);
      EXPECT_NEAR(got.x, want[0], 1e-3);
      EXPECT_NEAR(got.y, want[1], 1e-3);
      EXPECT_EQ(got.colour, innerColour);
    }
  }
}

// Under a perspective view the fringe is measured on the target through w: the item's placement lies
// in the room's plane (no depth of its own), so its unit vectors divide by the w of that plane.
TEST_F(VectorFill, UnderAPerspectiveViewTheFringeIsMeasuredInTheRoomsPlane) {
  GR_SetProjectionPerspective(0, 0, 512, 512, 0);
  Item it = SolidSquare({200, 0, 0, 255});
  AddFringe(&it.shape.meshes[0]);
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({it}, {{Place{}}})));
  g_VectorSprites.antialias = true;
  g_VectorSprites.level = 1;
  const float x = 100, y = 120;
  const std::vector<Vtx> v = DrawOnce(s, x, y);
  ASSERT_EQ(v.size(), 30u);
  // The placement: a twentieth of a pixel per unit, at (x, y) on the plane z = 0.
  float wvp[16], place[16], full[16];
  GR_D3D_GetMatrix(MATRIX_WVP, wvp);
  const float m[16] = {0.05f, 0, 0, 0, 0, 0.05f, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
  std::memcpy(place, m, sizeof place);
  Matrix_Multiply(full, place, wvp);
  auto screen = [&](float px, float py) {
    const float w = px * full[3] + py * full[7] + full[15];
    return std::array<float, 2>{(px * full[0] + py * full[4] + full[12]) / w * 0.5f * 256,
                                (px * full[1] + py * full[5] + full[13]) / w * 0.5f * 256};
  };
  const auto o = screen(0, 0), ex = screen(1, 0), ey = screen(0, 1);
  const float longest = std::max(std::hypot(ex[0] - o[0], ex[1] - o[1]), std::hypot(ey[0] - o[0], ey[1] - o[1]));
  const float f = 1 / (0.5f * longest);
  // The first edge's outer b: point 1 (200, 0) and its offset (3, -4).
  EXPECT_NEAR(v[2].x, x + 0.05f * (200 + 3 * f), 2e-2);
  EXPECT_NEAR(v[2].y, y + 0.05f * (0 - 4 * f), 2e-2);
}

// A mask is written and taken away without its fringe; the item it clips keeps its own.
TEST_F(VectorFill, MasksAreDrawnWithoutFringes) {
  Item mask = SolidSquare({64, 0, 0, 255}), inside = SolidSquare({128, 0, 0, 255});
  AddFringe(&mask.shape.meshes[0]);
  AddFringe(&inside.shape.meshes[0]);
  Place m, i;
  m.item = 0;
  m.clipDepth = 5;
  i.item = 1;
  i.depth = 3;
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({mask, inside}, {{m, i}})));
  g_VectorSprites.antialias = true;
  const std::vector<Vtx> v = DrawOnce(s);
  std::map<uint32_t, int> byRed;
  for (const Vtx& x : v) byRed[(x.colour >> 16) & 0xFF] += 1;
  EXPECT_EQ(byRed[64 * 255 / 256], 12) << "written and removed, 6 vertices each";
  EXPECT_EQ(byRed[128 * 255 / 256], 30);
}

// Gradients: the point before the item's placement through the gradient's matrix, then scaled by
// 1/32768 and moved by one half; the gradient's texture, clamped; colours through the transform only.
TEST_F(VectorFill, AGradientFillMapsItsPointsOntoItsTextureClamped) {
  Item it;
  Fill g;
  g.kind = kGradient;
  g.matrix = {2, 1, 1000, -1, 4, -2000};
  g.stops = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
  it.shape.fills = {g};
  Mesh m;
  m.fill = 0;
  m.fillPoints = kSquare;
  m.fillTriangles = kSquareTriangles;
  it.shape.meshes = {m};
  Place p;
  p.mul[0] = 128;  // red
  p.add[1] = 9;    // green
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({it}, {{p}})));
  // Wrapping in force before the draw, as a script's texture repeat leaves it, and clamping: that
  // one already in force, the fill has nothing to tell the device about addressing.
  int64_t gradient = 0;
  for (const uint32_t before : {0u, 1u}) {
    const std::vector<Drawn> all = DrawAfterAddressing(s, before, 0xFFFFFF);
    ASSERT_EQ(all.size(), 1u) << before;
    const Drawn& d = all[0];
    ASSERT_EQ(d.vertices.size(), 6u);
    const int64_t sent = before == 0 ? int64_t(VTADDRESS_CLAMP) : -1;
    EXPECT_EQ(d.addressU, sent) << before;
    EXPECT_EQ(d.addressV, sent) << before;
    // The gradient's own texture, uploaded at the first draw and drawn from again after.
    if (before == 0) {
      const auto sizes = Uploads();
      ASSERT_TRUE(sizes.count(d.texture)) << "the gradient's own texture";
      EXPECT_EQ(sizes.at(d.texture), (std::pair<int64_t, int64_t>{256, 1}));
      gradient = d.texture;
    }
    EXPECT_EQ(d.texture, gradient) << before;
    for (int k = 0; k < 6; ++k) {
      const size_t i = size_t(kSquareTriangles[size_t(k)]);
      const float px = kSquare[i * 2], py = kSquare[i * 2 + 1];
      EXPECT_NEAR(d.vertices[size_t(k)].u, (2 * px + 1 * py + 1000) / 32768.0f + 0.5f, 1e-6) << k;
      EXPECT_NEAR(d.vertices[size_t(k)].v, (-1 * px + 4 * py - 2000) / 32768.0f + 0.5f, 1e-6) << k;
      // Red 255 × 128 / 256, green 255 + 9 held at 255, blue 255, alpha 255.
      EXPECT_EQ(d.vertices[size_t(k)].colour, 0xFF7FFFFFu) << std::hex << d.vertices[size_t(k)].colour;
    }
    // The addressing in force before comes back after the sprite.
    EXPECT_EQ(g_GPUState.GetSamplerState(0, GS_ADDRESSU), before);
    EXPECT_EQ(g_GPUState.GetSamplerState(0, GS_ADDRESSV), before);
  }
}

// Bitmap fills: the point through the fill's matrix, divided by the bitmap's size; fill kinds 0 and 2
// repeat, 1 and 3 clamp.
TEST_F(VectorFill, ABitmapFillRepeatsOrClampsByItsKind) {
  const struct {
    int32_t kind;
    int64_t address;
  } rows[] = {{0, VTADDRESS_WRAP}, {1, VTADDRESS_CLAMP}, {2, VTADDRESS_WRAP}, {3, VTADDRESS_CLAMP}};
  for (const auto& r : rows) {
    Item bitmap;
    bitmap.kind = kBitmapItem;
    Item shape;
    Fill f;
    f.kind = kBitmapFill;
    f.bitmapKind = r.kind;
    f.bitmapId = 9;
    f.matrix = {0.5f, 0.25f, 4, 0.125f, 2, -8};
    shape.shape.fills = {f};
    Mesh m;
    m.fill = 0;
    m.fillPoints = kSquare;
    m.fillTriangles = kSquareTriangles;
    shape.shape.meshes = {m};
    Place p;
    p.item = 1;
    p.add[3] = -55;  // alpha
    CSprite s;
    ASSERT_TRUE(Load(&s, Data({bitmap, shape}, {{p}})));
    // A wrap before the draw for the clamping kinds, a clamp for the repeating ones; then the kind's
    // own addressing in force already, which leaves the device nothing to be told about it.
    int64_t texture = 0;
    for (const bool same : {false, true}) {
      const uint32_t before = (r.address == VTADDRESS_WRAP) != same ? 1 : 0;
      const std::vector<Drawn> all = DrawAfterAddressing(s, before, 0x0000FF);
      ASSERT_EQ(all.size(), 1u) << r.kind;
      const Drawn& d = all[0];
      ASSERT_EQ(d.vertices.size(), 6u);
      EXPECT_EQ(d.addressU, same ? -1 : r.address) << r.kind << " " << same;
      EXPECT_EQ(d.addressV, same ? -1 : r.address) << r.kind << " " << same;
      if (!same) {
        const auto sizes = Uploads();
        ASSERT_TRUE(sizes.count(d.texture)) << r.kind;
        EXPECT_EQ(sizes.at(d.texture), (std::pair<int64_t, int64_t>{2, 4}));
        texture = d.texture;
      }
      EXPECT_EQ(d.texture, texture) << r.kind;
      for (int k = 0; k < 6; ++k) {
        const size_t i = size_t(kSquareTriangles[size_t(k)]);
        const float px = kSquare[i * 2], py = kSquare[i * 2 + 1];
        EXPECT_NEAR(d.vertices[size_t(k)].u, (0.5f * px + 0.25f * py + 4) / 2, 1e-4) << k;
        EXPECT_NEAR(d.vertices[size_t(k)].v, (0.125f * px + 2 * py - 8) / 4, 1e-4) << k;
        // The draw colour red alone; alpha 255 − 55.
        EXPECT_EQ(d.vertices[size_t(k)].colour, 0xC8FF0000u) << std::hex << d.vertices[size_t(k)].colour;
      }
      EXPECT_EQ(g_GPUState.GetSamplerState(0, GS_ADDRESSU), before);
      EXPECT_EQ(g_GPUState.GetSamplerState(0, GS_ADDRESSV), before);
    }
  }
}

// What draws nothing: a bitmap fill naming no earlier bitmap or one that did not decode, a fill style
// past the list, a display item whose flag is clear, and items that are not shapes. A line of the same
// mesh is still drawn where its own style is there.
TEST_F(VectorFill, FillsAndItemsThatHaveNothingToDrawAreSkipped) {
  auto shapeWith = [](const Fill& f, int32_t fillIndex) {
    Item it;
    it.shape.fills = {f};
    it.shape.lines = {{0, 90, 0, 255}};
    Mesh m;
    m.fill = fillIndex;
    m.line = 0;
    m.fillPoints = kSquare;
    m.fillTriangles = kSquareTriangles;
    m.linePoints = {0, 0, 20, 0, 20, 20};
    m.lineTriangles = {0, 1, 2};
    it.shape.meshes = {m};
    return it;
  };
  Fill unknownBitmap;
  unknownBitmap.kind = kBitmapFill;
  unknownBitmap.bitmapId = 10;
  Fill bitmapFill = unknownBitmap;
  bitmapFill.bitmapId = 9;
  Fill solid;
  solid.colour = {200, 0, 0, 255};
  Item undecodable;
  undecodable.kind = kBitmapItem;
  undecodable.bitmap.type = 10;
  Item bitmap;
  bitmap.kind = kBitmapItem;
  const uint32_t green = 89u << 8;
  struct Row {
    const char* what;
    std::vector<Item> items;
    Place place;
    size_t vertices;
  };
  Place second;
  second.item = 1;
  Place cleared;
  cleared.flag = 0;
  Place onBitmap;
  onBitmap.item = 0;
  Item empty;
  empty.kind = kEmptyItem;
  const Row rows[] = {
      {"a bitmap id that names nothing", {bitmap, shapeWith(unknownBitmap, 0)}, second, 3},
      {"a bitmap that did not decode", {undecodable, shapeWith(bitmapFill, 0)}, second, 3},
      {"a fill style past the list", {shapeWith(solid, 1)}, Place{}, 3},
      {"no fill style", {shapeWith(solid, -1)}, Place{}, 3},
      {"the solid fill and its line", {shapeWith(solid, 0)}, Place{}, 9},
      {"a flag clear", {shapeWith(solid, 0)}, cleared, 0},
      {"a bitmap item placed", {bitmap, shapeWith(solid, 0)}, onBitmap, 0},
      {"an empty item placed", {empty, shapeWith(solid, 0)}, onBitmap, 0},
  };
  for (const Row& r : rows) {
    CSprite s;
    ASSERT_TRUE(Load(&s, Data(r.items, {{r.place}}))) << r.what;
    const std::vector<Vtx> v = DrawOnce(s);
    ASSERT_EQ(v.size(), r.vertices) << r.what;
    if (r.vertices >= 3) {
      // The line comes last, in its own colour.
      for (size_t k = v.size() - 3; k < v.size(); ++k) EXPECT_EQ(v[k].colour, 0xFE000000u | green) << r.what;
    }
  }
}

// Lines: the line's points, its fringe then its triangles, in the line colour through the same
// transform as a solid fill; drawn after the mesh's fill.
TEST_F(VectorFill, ALineDrawsItsFringeThenItsTrianglesAfterTheFill) {
  Item it = SolidSquare({200, 0, 0, 255});
  it.shape.lines = {{10, 20, 240, 128}};
  Mesh& m = it.shape.meshes[0];
  m.line = 0;
  m.linePoints = {0, 0, 100, 0, 100, 40};
  m.lineTriangles = {0, 1, 2};
  m.lineEdges = {0, 1};
  m.lineOffsets = {0, -10, 0, -20, 0, 0};
  Place p;
  p.mul[2] = 128;  // blue
  p.add[0] = 30;   // red
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({it}, {{p}})));
  g_VectorSprites.antialias = true;
  g_VectorSprites.level = 1;
  const std::vector<Vtx> v = DrawOnce(s, 20, 30);
  ASSERT_EQ(v.size(), 6u + 6u + 3u);
  // Red 10 × 255 / 256 + 30 = 39, green 19, blue (239 × 128 >> 8) = 119, alpha 127 inside, 0 outside.
  const uint32_t inner = 0x7F271377u;
  const float f = 1 / (0.5f * 0.05f * 0.5f);
  const float want[6][2] = {{20, 30}, {25, 30}, {25, 30 + 0.05f * -20 * f}, {25, 30 + 0.05f * -20 * f},
                            {20, 30 + 0.05f * -10 * f}, {20, 30}};
  for (int k = 0; k < 6; ++k) {
    const Vtx& got = v[size_t(6 + k)];
    EXPECT_NEAR(got.x, want[k][0], 1e-2) << k;
    EXPECT_NEAR(got.y, want[k][1], 1e-2) << k;
    const bool out = k >= 2 && k <= 4;
    // The outer colour adds no blue: blue is 119 without an adder either way here, alpha 0.
    EXPECT_EQ(got.colour, out ? (inner & 0x00FFFFFFu) : inner) << k << std::hex << " got " << got.colour;
  }
  const float tri[3][2] = {{20, 30}, {25, 30}, {25, 32}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(v[size_t(12 + k)].x, tri[k][0], 1e-4);
    EXPECT_NEAR(v[size_t(12 + k)].y, tri[k][1], 1e-4);
    EXPECT_EQ(v[size_t(12 + k)].colour, inner);
  }
}

// Tiles: size |scale| × the sprite's size, starting one tile before the wrapped position, one more
// than the area needs across (and down) when asked.
TEST_F(VectorFill, TiledDrawingCoversTheAreaFromTheWrappedStart) {
  struct Row {
    const char* what;
    float x, y, xscale, yscale;
    bool across, down;
    float left, top, width, height;
    std::vector<std::array<float, 2>> corners;  // each tile's first fill vertex
  } rows[] = {
      {"across", 3, 5, 1, 1, true, false, 0, 0, 25, 0, {{-7, 5}, {3, 5}, {13, 5}, {23, 5}}},
      {"down from the area's top", 3, 5, 1, 2, false, true, 0, 1, 0, 30, {{3, -15}, {3, 5}, {3, 25}}},
      {"across a mirrored sprite", 3, 5, -1, 1, true, false, 0, 0, 10, 0, {{3, 5}, {13, 5}}},
      {"a position on a tile's edge", 10, 0, 1, 1, true, false, 0, 0, 10, 0, {{0, 0}, {10, 0}}},
      {"both ways from the area's corner", 2, 2, 1, 1, true, true, 1, 1, 10, 10,
       {{-8, -8}, {2, -8}, {-8, 2}, {2, 2}}},
  };
  for (const Row& r : rows) {
    CSprite s;
    ASSERT_TRUE(Load(&s, Data({SolidSquare({200, 0, 0, 255})}, {{Place{}}})));
    device_.ClearCalls();
    s.DrawTiled(0, r.x, r.y, r.xscale, r.yscale, r.across, r.down, r.left, r.top, r.width, r.height, 0xFFFFFF, 1);
    GraphicsFlush();
    const std::vector<Vtx> v = AllVertices();
    ASSERT_EQ(v.size(), r.corners.size() * 6) << r.what;
    for (size_t t = 0; t < r.corners.size(); ++t) {
      EXPECT_NEAR(v[t * 6].x, r.corners[t][0], 1e-3) << r.what << " tile " << t;
      EXPECT_NEAR(v[t * 6].y, r.corners[t][1], 1e-3) << r.what << " tile " << t;
    }
  }
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({SolidSquare({200, 0, 0, 255})}, {{Place{}}})));
  for (const auto& scales : {std::array<float, 2>{0, 1}, std::array<float, 2>{1, 0}}) {
    device_.ClearCalls();
    s.DrawTiled(0, 0, 0, scales[0], scales[1], true, true, 0, 0, 100, 100, 0xFFFFFF, 1);
    GraphicsFlush();
    EXPECT_TRUE(AllVertices().empty()) << scales[0] << " x " << scales[1];
  }
  // More tiles than a screenful at a tiny scale: none drawn rather than unbounded work.
  device_.ClearCalls();
  s.DrawTiled(0, 0, 0, 0.01f, 0.01f, true, true, 0, 0, 300, 300, 0xFFFFFF, 1);
  GraphicsFlush();
  EXPECT_TRUE(AllVertices().empty());
}

// Drawn simply, a vector sprite sits with its origin at the point, unscaled and white.
TEST_F(VectorFill, DrawnSimplyAVectorSpriteSitsOnItsOrigin) {
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({SolidSquare({200, 100, 50, 255})}, {{Place{}}}), 4, 6));
  device_.ClearCalls();
  s.DrawSimple(0, 50, 60);
  GraphicsFlush();
  const std::vector<Vtx> v = AllVertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, 46, 1e-4);
  EXPECT_NEAR(v[0].y, 54, 1e-4);
  EXPECT_NEAR(v[2].x, 56, 1e-4);
  EXPECT_NEAR(v[2].y, 64, 1e-4);
  EXPECT_EQ(v[0].colour, 0xFEC76331u);
}

// A positive angle turns the sprite counter-clockwise as seen (y down) about its origin, after scaling.
TEST_F(VectorFill, ARotatedVectorSpriteTurnsCounterClockwiseAboutItsOrigin) {
  CSprite s;
  ASSERT_TRUE(Load(&s, Data({SolidSquare({200, 0, 0, 255})}, {{Place{}}}), 2, 3));
  for (float angle : {30.0f, 90.0f, -45.0f}) {
    device_.ClearCalls();
    s.Draw(0, 40, 50, 2, 1, angle, 0xFFFFFF, 1);
    GraphicsFlush();
    const std::vector<Vtx> v = AllVertices();
    ASSERT_EQ(v.size(), 6u);
    // Corner (10, 10) of the square, 8 by 7 pixels from the origin before scaling.
    const float a = angle * 3.14159265f / 180, dx = 8 * 2, dy = 7;
    // Screen y points down: a positive angle turns counter-clockwise as seen.
    EXPECT_NEAR(v[2].x, 40 + dx * std::cos(a) + dy * std::sin(a), 1e-3) << angle;
    EXPECT_NEAR(v[2].y, 50 - dx * std::sin(a) + dy * std::cos(a), 1e-3) << angle;
  }
}

class VectorFiles : public VectorFill {
 protected:
  int Add(const std::string& name, int32_t ox = 0, int32_t oy = 0) {
    return SpriteTable_AddFromFile(SpriteLoad_Short(name.c_str(), 1, false, false, ox, oy));
  }
};

// A ".lmv" file (any case) is a vector sprite: read from the save area when it is there, else from the
// bundle; a missing or damaged one adds no sprite.
TEST_F(VectorFiles, AVectorSpriteFileAddsAVectorSpriteFromTheSaveAreaFirst) {
  const std::vector<uint8_t> one = Data({SolidSquare({200, 0, 0, 255})}, {{Place{}}});
  const std::vector<uint8_t> three = Data({SolidSquare({200, 0, 0, 255})}, {{Place{}}, {Place{}}, {Place{}}}, 400, 300);
  Write(Bundle("shape.lmv"), Bytes(one.begin(), one.end()));
  Write(Bundle("both.LMV"), Bytes(one.begin(), one.end()));
  Write(Save("both.LMV"), Bytes(three.begin(), three.end()));
  auto live = [] {
    int n = 0;
    for (int i = 0; i < SpriteTable_Count(); ++i) n += SpriteTable_Exists(i);
    return n;
  };
  const int count = live();

  const int fromBundle = Add("shape.lmv", 3, 4);
  ASSERT_GE(fromBundle, 0);
  const CSprite* a = SpriteTable_Get(fromBundle);
  EXPECT_EQ(a->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(a->frameCount, 1);
  EXPECT_EQ(a->width, 10);
  EXPECT_EQ(a->originX, 3);
  EXPECT_EQ(a->originY, 4);

  const int fromSave = Add("both.LMV");
  ASSERT_GE(fromSave, 0);
  const CSprite* b = SpriteTable_Get(fromSave);
  EXPECT_EQ(b->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(b->frameCount, 3);
  EXPECT_EQ(b->width, 20);
  EXPECT_EQ(b->height, 15);
  EXPECT_EQ(live(), count + 2);

  std::vector<uint8_t> damaged = one;
  damaged.resize(damaged.size() - 4);
  Write(Bundle("damaged.lmv"), Bytes(damaged.begin(), damaged.end()));
  EXPECT_EQ(Add("damaged.lmv"), -1);
  EXPECT_EQ(Add("missing.lmv"), -1);
  EXPECT_EQ(live(), count + 2) << "a failed load leaves no sprite behind";
}

}  // namespace sprite_vector_fill_test
