// Vector sprites: reading the data (versions, checked counts), gradients, masks, loading into a sprite and
// drawing through the batch with masks that clip the items up to their depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "graphics/display_device.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "sprite/sprite.h"
#include "sprite/sprite_vector.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/vector_fuzz_body.h"

namespace sprite_vector_test {

// Little-endian words of vector data.
struct VecWriter {
  std::vector<uint8_t> bytes;
  VecWriter& I(int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  VecWriter& F(float v) {
    int32_t w;
    std::memcpy(&w, &v, 4);
    return I(w);
  }
  // A colour word: bytes red, green, blue, alpha.
  VecWriter& Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    bytes.insert(bytes.end(), {r, g, b, a});
    return *this;
  }
  VecWriter& Identity() { return F(1).F(0).F(0).F(0).F(1).F(0); }
};

// A shape item: one sub-shape with one solid fill and one mesh, a square of `side` twips at (0, 0), with
// `fringeCounts` zero fringe counts in its mesh header (2 from version 5, 4 from version 6).
void VecSquare(VecWriter& w, int32_t id, uint8_t red, float side, int fringeCounts) {
  w.I(1).I(id).I(0).I(0).I(0).I(0).I(1);  // kind, id, four kept, one sub-shape
  w.I(1).I(0).I(1);                       // one fill style, no line styles, one mesh
  w.I(1).Colour(red, 0, 0, 255);
  w.I(0).I(0).I(-1).I(4).I(0).I(2).I(0).I(0);  // unused, fill 0, no line, 4 points, 2 triangles
  for (int i = 0; i < fringeCounts; ++i) w.I(0);
  w.F(0).F(0).F(side).F(0).F(side).F(side).F(0).F(side);
  w.I(0).I(1).I(2).I(0).I(2).I(3);
}

// A display item: flag 1, the item, depth and clip depth, plain colour transform, identity matrix.
void VecPlace(VecWriter& w, int32_t item, int32_t depth, int32_t clipDepth) {
  w.I(1).I(item).I(depth).I(clipDepth);
  w.I(256).I(256).I(256).I(256).I(0).I(0).I(0).I(0);
  w.F(0).F(0).F(0).F(0);
  w.Identity();
  w.I(0).I(0).I(0);
}

// Version 4 data (first word 0): one 10-pixel square, one frame showing it; `masks` run-length masks of 4 × 2.
std::vector<uint8_t> VecOneSquare(const std::vector<std::vector<uint8_t>>& masks = {}) {
  VecWriter w;
  w.I(0);
  w.I(1);
  VecSquare(w, 7, 200, 200, 0);
  w.I(0).I(1).F(0).F(200).F(0).F(200).I(int32_t(masks.size())).I(4).I(2);
  w.I(1).F(0).F(200).F(0).F(200);
  VecPlace(w, 0, 1, 0);
  for (const auto& m : masks) {
    w.I(int32_t(m.size()));
    w.bytes.insert(w.bytes.end(), m.begin(), m.end());
    while (w.bytes.size() % 4) w.bytes.push_back(0);
  }
  return w.bytes;
}

TEST(SpriteVector, FirstWordZeroReadsVersionFourWithoutFringeCounts) {
  const std::vector<uint8_t> data = VecOneSquare();
  VectorData d;
  ASSERT_TRUE(VectorData_Read(data.data(), data.size(), &d));
  EXPECT_EQ(d.version, 4);
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].kind, VECTOR_ITEM_SHAPE);
  EXPECT_EQ(d.items[0].id, 7);
  const VectorMesh& m = d.items[0].subShapes.at(0).meshes.at(0);
  EXPECT_EQ(m.fillPoints.size(), 8u);
  EXPECT_EQ(m.fillTriangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_TRUE(m.fillFringeEdges.empty());
  // Colour words are red, green, blue, alpha bytes; kept as alpha, red, green, blue.
  EXPECT_EQ(d.items[0].subShapes[0].fills.at(0)->colour, 0xFFC80000u);
  // Bounds come in twentieths of a pixel.
  EXPECT_FLOAT_EQ(d.right, 10);
  EXPECT_FLOAT_EQ(d.frames.at(0).bottom, 10);
}

TEST(SpriteVector, VersionSixReadsBothFringeCounts) {
  VecWriter w;
  w.I(int32_t(0x80000004u)).I(6);  // four bytes of JPEG tables, version 6
  w.Colour(1, 2, 3, 4);
  w.I(1);
  // Line fringe counts follow the fill fringe counts from version 6 on.
  VecSquare(w, 1, 10, 20, 4);
  w.I(0).I(0).F(0).F(0).F(0).F(0).I(0).I(0).I(0);
  VectorData d;
  ASSERT_TRUE(VectorData_Read(w.bytes.data(), w.bytes.size(), &d));
  EXPECT_EQ(d.version, 6);
  EXPECT_EQ(d.items.at(0).subShapes.at(0).meshes.at(0).fillTriangles.size(), 6u);
}

TEST(SpriteVector, DamagedDataIsRefusedAtEveryLength) {
  const std::vector<uint8_t> data = VecOneSquare({{0x85, 0x02}});
  VectorData d;
  ASSERT_TRUE(VectorData_Read(data.data(), data.size(), &d));
  for (size_t n = 0; n < data.size(); ++n) {
    std::vector<uint8_t> cut(data.begin(), data.begin() + long(n));
    EXPECT_FALSE(VectorData_Read(cut.data(), cut.size(), &d)) << n;
  }
}

// Meshes with nothing in them take 32 bytes each: a shape of many such meshes, followed by only
// the shortest tail the data can end with, is read whole rather than refused as too long a count.
TEST(SpriteVector, ManyEmptyMeshesBeforeAShortTailAreRead) {
  for (int32_t meshes : {1, 64, 200}) {
    VecWriter w;
    w.I(0);
    w.I(1);
    w.I(1).I(3).I(0).I(0).I(0).I(0).I(1);  // a shape, id 3, four kept, one sub-shape
    w.I(0).I(0).I(meshes);                  // no fill or line styles
    for (int32_t m = 0; m < meshes; ++m) w.I(0).I(-1).I(-1).I(0).I(0).I(0).I(0).I(0);
    w.I(0).I(0).F(0).F(0).F(0).F(0).I(0).I(0).I(0);  // no frames, no masks
    VectorData d;
    ASSERT_TRUE(VectorData_Read(w.bytes.data(), w.bytes.size(), &d)) << meshes;
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].subShapes.at(0).meshes.size(), size_t(meshes));
  }
}

TEST(SpriteVector, CountsAndIndicesThatPointNowhereAreRefused) {
  struct Patch {
    size_t word;
    int32_t value;
  };
  // Word offsets in VecOneSquare: 1 item count, 8 sub-shape count, 14..21 the mesh header, 30..35 the triangles.
  const Patch patches[] = {
      {1, 0x10000000},  // more items than bytes
      {1, -1},          // negative item count
      {8, 0x7FFFFFFF},  // sub-shapes
      {17, 0x20000000},  // fill points
      {19, -3},          // fill triangles
      {31, 4},           // a triangle naming a fifth point
  };
  for (const Patch& p : patches) {
    std::vector<uint8_t> data = VecOneSquare();
    std::memcpy(data.data() + p.word * 4, &p.value, 4);
    VectorData d;
    EXPECT_FALSE(VectorData_Read(data.data(), data.size(), &d)) << p.word;
  }
}

TEST(SpriteVector, SeedCorpusReplays) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("vector");
  ASSERT_FALSE(seeds.empty());
  for (const CorpusSeed& seed : seeds) {
    const bool bad = seed.name.rfind("bad_", 0) == 0;
    EXPECT_EQ(vector_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()), !bad) << seed.name;
  }
}

TEST(SpriteVector, MaskRunsFillRowAfterRow) {
  // 0x85: six solid pixels; 0x02: three empty ones.
  const uint8_t code[] = {0x85, 0x02};
  const std::vector<uint8_t> mask = VectorMask_Decode(code, 2, 4, 3);
  EXPECT_EQ(mask, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  // Runs past the end are cut.
  const uint8_t longRun[] = {0xFF};
  EXPECT_EQ(VectorMask_Decode(longRun, 1, 2, 2), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST(SpriteVector, GradientColoursBetweenStops) {
  VectorFill g;
  g.kind = VECTOR_FILL_GRADIENT;
  g.stops = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
  // d = 128: (0 × 128 >> 8) + (255 × 128 >> 8) = 127 in each colour channel.
  EXPECT_EQ(VectorGradient_ColourAt(g, 128) & 0x00FFFFFFu, 0x007F7F7Fu);
  EXPECT_EQ(VectorGradient_ColourAt(g, -5), 0xFF000000u);
  // Past the end the ratio is 255, all the way to the last stop.
  EXPECT_EQ(VectorGradient_ColourAt(g, 300), 0xFFFFFFFFu);
  int32_t w = 0, h = 0;
  const std::vector<uint32_t> linear = VectorGradient_Pixels(g, &w, &h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(linear.at(128) & 0xFFu, 0x7Fu);
  g.gradientKind = 1;
  const std::vector<uint32_t> radial = VectorGradient_Pixels(g, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  ASSERT_EQ(64u * 64u, radial.size());
  // The centre pixel (31, 31) is at ratio 0.
  EXPECT_EQ(radial.at(31 * 64 + 31), 0xFF000000u);
  // Each pixel takes the ratio of its distance from the centre, 31 pixels being the last stop.
  const struct {
    int x, y, ratio;
  } points[] = {{62, 31, 255}, {31, 0, 255}, {46, 31, 123}, {31, 16, 123}, {34, 35, 41}, {0, 0, 255}, {40, 31, 74}};
  for (const auto& p : points)
    EXPECT_EQ(VectorGradient_ColourAt(g, p.ratio), radial.at(size_t(p.y) * 64 + size_t(p.x))) << p.x << "," << p.y;
  g.gradientKind = 5;
  EXPECT_TRUE(VectorGradient_Pixels(g, &w, &h).empty());
}

TEST(SpriteVector, PaletteAndRawBitmapsDecodeByType) {
  // Type 5: one index per byte, rows padded to four bytes; palette entries red, green, blue, alpha.
  const uint8_t indices[] = {0, 1, 0, 0, 1, 5, 0, 0};
  const uint8_t palette[] = {255, 0, 0, 255, 0, 0, 255, 128};
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(VectorBitmap_Decode(5, indices, 8, nullptr, 0, palette, 8, 2, 2, {}, &px, &w, &h));
  // An index past the palette stays transparent.
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFFFF0000u, 0x800000FFu, 0x800000FFu, 0u}));
  // Type 6: four bytes per pixel, red, green, blue, alpha; too few bytes for the size is refused.
  const uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(VectorBitmap_Decode(6, rgba, 8, nullptr, 0, nullptr, 0, 2, 1, {}, &px, &w, &h));
  EXPECT_EQ(px, (std::vector<uint32_t>{0x04010203u, 0x08050607u}));
  EXPECT_FALSE(VectorBitmap_Decode(6, rgba, 8, nullptr, 0, nullptr, 0, 2, 2, {}, &px, &w, &h));
  EXPECT_FALSE(VectorBitmap_Decode(10, rgba, 8, nullptr, 0, nullptr, 0, 2, 1, {}, &px, &w, &h));
}

TEST(SpriteVector, LoadingSetsFramesSizeBoxAndMasks) {
  CSprite plain;
  const std::vector<uint8_t> data = VecOneSquare();
  ASSERT_TRUE(plain.LoadVector(data.data(), data.size(), 5, 5, false));
  EXPECT_EQ(plain.kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(plain.frameCount, 1);
  EXPECT_EQ(plain.width, 10);
  EXPECT_EQ(plain.height, 10);
  EXPECT_FALSE(plain.precise);
  EXPECT_EQ(plain.bboxRight, 10);
  EXPECT_EQ(plain.originX, 5);
  // The farthest box corner from the origin (5, 5): sqrt(50), truncated.
  EXPECT_EQ(plain.cullRadius, 7);

  CSprite masked;
  const std::vector<uint8_t> withMask = VecOneSquare({{0x85, 0x01}});
  ASSERT_TRUE(masked.LoadVector(withMask.data(), withMask.size(), 0, 0, false));
  EXPECT_EQ(masked.width, 4);
  EXPECT_EQ(masked.height, 2);
  EXPECT_TRUE(masked.precise);
  ASSERT_NE(masked.GetMask(0), nullptr);
  EXPECT_EQ(masked.GetMask(0)[5], 1);
  EXPECT_EQ(masked.GetMask(0)[6], 0);

  // Game data that is not precise keeps the entry's box and origin.
  CSprite fromGame;
  fromGame.precise = false;
  fromGame.bboxRight = 33;
  fromGame.originX = 3;
  ASSERT_TRUE(fromGame.LoadVector(data.data(), data.size(), 9, 9, true));
  EXPECT_EQ(fromGame.bboxRight, 33);
  EXPECT_EQ(fromGame.originX, 3);

  CSprite damaged;
  EXPECT_FALSE(damaged.LoadVector(data.data(), 12, 0, 0, false));
  EXPECT_EQ(damaged.kind, SPRITE_KIND_BITMAP);
}

class SpriteVectorDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
  }
  void TearDown() override {
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }

  // Per drawn red value, the stencil switch, function and colour writes it was drawn under.
  struct DrawnUnder {
    int64_t stencil, func, colourWrite, pass;
  };
  std::multimap<int, DrawnUnder> Replay() const {
    std::map<int64_t, int64_t> state;
    std::multimap<int, DrawnUnder> drawn;
    for (const RecordedCall& c : device_.calls) {
      if (c.op == "SetRenderState") state[c.args[0]] = c.args[1];
      if (c.op != "DrawUser") continue;
      const size_t stride = size_t(c.args[2]);
      std::set<int> reds;
      for (size_t at = 12; at + 4 <= c.data.size(); at += stride) reds.insert(c.data[at + 2]);
      for (int red : reds)
        drawn.insert({red, {state[VRS_STENCILENABLE], state[VRS_STENCILFUNC], state[VRS_COLORWRITEENABLE],
                            state[VRS_STENCILPASS]}});
    }
    return drawn;
  }

  RecordingDevice device_;
};

TEST_F(SpriteVectorDraw, SquareDrawsTwoTrianglesInPlace) {
  CSprite s;
  const std::vector<uint8_t> data = VecOneSquare();
  ASSERT_TRUE(s.LoadVector(data.data(), data.size(), 0, 0, false));
  device_.ClearCalls();
  s.Draw(0, 20, 30, 1, 1, 0, 0xFFFFFF, 1);
  GraphicsFlush();
  const auto draws = device_.Find("DrawUser");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->args[3], 6);  // two triangles
  float corner[2];
  std::memcpy(corner, draws[0]->data.data() + 2 * 24, 8);  // the third vertex: point 2, (10, 10) on
  EXPECT_FLOAT_EQ(corner[0], 30);
  EXPECT_FLOAT_EQ(corner[1], 40);
  // Red 200 through the white draw colour: 200 × 255 / 256.
  EXPECT_EQ(draws[0]->data[12 + 2], 199);
}

TEST_F(SpriteVectorDraw, MaskClipsItemsUpToItsDepth) {
  // Items: a mask (red 64) of clip depth 5, then items of depth 3 (red 128), 5 (red 192) and 6 (red 240).
  VecWriter w;
  w.I(0).I(4);
  const uint8_t reds[4] = {64, 128, 192, 240};
  for (int i = 0; i < 4; ++i) VecSquare(w, i + 1, reds[i], 200, 0);
  w.I(0).I(1).F(0).F(200).F(0).F(200).I(0).I(0).I(0);
  w.I(4).F(0).F(200).F(0).F(200);
  VecPlace(w, 0, 1, 5);
  VecPlace(w, 1, 3, 0);
  VecPlace(w, 2, 5, 0);
  VecPlace(w, 3, 6, 0);
  CSprite s;
  ASSERT_TRUE(s.LoadVector(w.bytes.data(), w.bytes.size(), 0, 0, false));
  device_.ClearCalls();
  s.Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  GraphicsFlush();
  const auto drawn = Replay();
  auto under = [&](int red) {
    std::vector<DrawnUnder> out;
    auto range = drawn.equal_range(red);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
  };
  const int maskRed = 64 * 255 / 256, depth3 = 128 * 255 / 256, depth5 = 192 * 255 / 256, depth6 = 240 * 255 / 256;
  // The mask is drawn twice (written, then taken away) with colour writes off.
  const auto mask = under(maskRed);
  ASSERT_EQ(mask.size(), 2u);
  for (const DrawnUnder& d : mask) EXPECT_EQ(d.colourWrite, 0);
  // Written by counting the stencil up where it covers, taken away by counting it back down; the
  // items inside it leave the count as it is.
  EXPECT_EQ(mask[0].pass, int64_t(VSTENCILOP_INCR));
  EXPECT_EQ(mask[1].pass, int64_t(VSTENCILOP_DECR));
  for (int red : {depth3, depth5}) {
    const auto items = under(red);
    ASSERT_EQ(items.size(), 1u) << red;
    EXPECT_EQ(items[0].stencil, 1) << red;
    EXPECT_EQ(items[0].func, int64_t(VCMP_EQUAL)) << red;
    EXPECT_NE(items[0].colourWrite, 0) << red;
    EXPECT_EQ(items[0].pass, int64_t(VSTENCILOP_KEEP)) << red;
  }
  const auto last = under(depth6);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].stencil, 0);
}

TEST_F(SpriteVectorDraw, StretchedPlacesTheOriginAtTheCorner) {
  CSprite s;
  const std::vector<uint8_t> data = VecOneSquare();
  ASSERT_TRUE(s.LoadVector(data.data(), data.size(), 5, 5, false));
  device_.ClearCalls();
  s.DrawStretched(0, 100, 100, 20, 40, 0xFFFFFF, 1);
  GraphicsFlush();
  const auto draws = device_.Find("DrawUser");
  ASSERT_EQ(draws.size(), 1u);
  float first[2], third[2];
  std::memcpy(first, draws[0]->data.data(), 8);
  std::memcpy(third, draws[0]->data.data() + 2 * 24, 8);
  EXPECT_FLOAT_EQ(first[0], 100);
  EXPECT_FLOAT_EQ(first[1], 100);
  EXPECT_FLOAT_EQ(third[0], 120);
  EXPECT_FLOAT_EQ(third[1], 140);
}

}  // namespace sprite_vector_test
