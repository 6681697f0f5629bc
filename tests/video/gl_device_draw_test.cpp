// Draws on the OpenGL device: vertices streamed in a row, the programs that draw textured triangles
// agreeing to the bit, long lists drawn in runs apart at the clip, and what the device reads of a
// draw's vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gl_device_fixture.h"

namespace gl_device_test {

// The back buffer cleared to black under the pixel projection, for flat opaque untextured triangles
// drawn both ways round.
void StartFlatOpaqueDrawing(VideoDevice* dev, uint32_t clearFlags = VCLEAR_TARGET) {
  dev->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->Clear(clearFlags, 0xFF000000u, 1.0f, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
}

// What the device's decisions read of a draw's vertices, read once from the bytes: the position
// the built-in programs transform (two floats read with z zero, none when pre-transformed or of
// another kind), the first texture coordinate of usage index 0 when it holds two floats or more,
// and whether the first colour field is opaque white in every vertex (white too with none).
TEST(GLDrawVertices, ReadsEachPartAsTheLayoutHoldsIt) {
  struct Field {
    uint8_t usage, type, usageIndex;
  };
  struct Case {
    const char* name;
    std::vector<Field> fields;
    std::vector<float> floats;  // per vertex, the fields in order (a colour word as its bits)
    bool positioned;
    std::vector<float> positions;  // x, y, z a vertex
    bool textured;
    std::vector<float> texcoords;  // u, v a vertex
    bool white;
  };
  const auto word = [](uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
  };
  const Case cases[] = {
      {"three floats, colour, coordinates",
       {{VVU_POSITION, VVT_FLOAT3, 0}, {VVU_COLOUR, VVT_COLOUR, 0}, {VVU_TEXCOORD, VVT_FLOAT2, 0}},
       {1, 2, 3, word(0xFFFFFFFFu), 0.25f, 0.5f, 4, 5, 6, word(0xFFFFFFFFu), 0.75f, 1},
       true, {1, 2, 3, 4, 5, 6}, true, {0.25f, 0.5f, 0.75f, 1}, true},
      {"a colour not white in one vertex",
       {{VVU_POSITION, VVT_FLOAT3, 0}, {VVU_COLOUR, VVT_COLOUR, 0}},
       {1, 2, 3, word(0xFFFFFFFFu), 4, 5, 6, word(0xFEFFFFFFu)},
       true, {1, 2, 3, 4, 5, 6}, false, {}, false},
      {"two floats, no colour: z zero and white",
       {{VVU_POSITION, VVT_FLOAT2, 0}, {VVU_TEXCOORD, VVT_FLOAT3, 0}},
       {7, 8, 0.5f, 0.25f, 9, 9.5f, 10, 0.125f, 1, 1},
       true, {7, 8, 0, 9.5f, 10, 0}, true, {0.5f, 0.25f, 0.125f, 1}, true},
      {"a colour of floats is not taken for white",
       {{VVU_POSITION, VVT_FLOAT3, 0}, {VVU_COLOUR, VVT_FLOAT4, 0}},
       {1, 2, 3, 1, 1, 1, 1}, true, {1, 2, 3}, false, {}, false},
      {"pre-transformed, coordinates of another index only",
       {{VVU_POSITIONT, VVT_FLOAT4, 0}, {VVU_TEXCOORD, VVT_FLOAT2, 1}},
       {1, 2, 3, 1, 0.5f, 0.5f}, false, {}, false, {}, true},
      {"a first coordinate of one float, a second of two",
       {{VVU_POSITION, VVT_FLOAT3, 0}, {VVU_TEXCOORD, VVT_FLOAT1, 0}, {VVU_TEXCOORD, VVT_FLOAT2, 0}},
       {1, 2, 3, 0.5f, 0.25f, 0.75f}, true, {1, 2, 3}, false, {}, true},
      {"the first colour field is the one read",
       {{VVU_POSITION, VVT_FLOAT3, 0}, {VVU_COLOUR, VVT_COLOUR, 0}, {VVU_COLOUR, VVT_COLOUR, 1}},
       {1, 2, 3, word(0xFFFFFFFFu), word(0x00000000u)}, true, {1, 2, 3}, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoVertexLayout layout;
    for (const Field& f : c.fields) layout.Add(f.usage, f.type, f.usageIndex);
    ASSERT_EQ(0u, c.floats.size() * sizeof(float) % static_cast<size_t>(layout.stride));
    const int count = static_cast<int>(c.floats.size() * sizeof(float) / static_cast<size_t>(layout.stride));
    GLDrawVertices read;
    read.Read(c.floats.data(), count, layout);
    EXPECT_EQ(count, read.Count());
    ASSERT_EQ(c.positioned, read.Positions() != nullptr);
    for (int i = 0; c.positioned && i < count; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(c.positions[static_cast<size_t>(i * 3 + k)], read.Positions()[i][k]);
    ASSERT_EQ(c.textured, read.Texcoords() != nullptr);
    for (int i = 0; c.textured && i < count; ++i)
      for (int k = 0; k < 2; ++k) EXPECT_EQ(c.texcoords[static_cast<size_t>(i * 2 + k)], read.Texcoords()[i][k]);
    EXPECT_EQ(c.white, read.White());
    EXPECT_EQ(c.white, read.White());  // asked again, from what was read
  }
  // Read again for another draw, every part is read anew.
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  const float first[] = {1, 2, 3, word(0xFFFFFFFFu)}, second[] = {4, 5, 6, word(0xFF000000u)};
  GLDrawVertices read;
  read.Read(first, 1, layout);
  ASSERT_TRUE(read.White() && read.Positions());
  read.Read(second, 1, layout);
  EXPECT_FALSE(read.White());
  EXPECT_EQ(4.0f, read.Positions()[0][0]);
  // A quad's declaration is read in place of its bytes; one no device may read (a vertex's corner
  // none of the four) is taken as none.
  const TexturedVertex quad[6] = {{1, 1, 0, kWhite, 0, 0}, {9, 1, 0, kWhite, 1, 0}, {9, 9, 0, kWhite, 1, 1},
                                  {9, 9, 0, kWhite, 1, 1}, {1, 9, 0, kWhite, 0, 1}, {1, 1, 0, kWhite, 0, 0}};
  QuadFacts declared;
  declared.corner = {{{2, 2}, {10, 2}, {10, 10}, {2, 10}}};
  declared.u0 = 0, declared.v0 = 0, declared.u1 = 1, declared.v1 = 1;
  declared.colour = {kWhite, kWhite, kWhite, kWhite};
  declared.order = {0, 1, 2, 2, 3, 0};
  const ::DrawQuads view{&declared, 1};
  for (bool readable : {true, false}) {
    declared.order[3] = readable ? 2 : 4;
    read.Read(quad, 6, *Video_LayoutForCode(0x142), &view);
    ASSERT_TRUE(read.Positions());
    EXPECT_EQ(readable ? 2.0f : 1.0f, read.Positions()[0][0]) << (readable ? "readable" : "unreadable");
  }
}

// Each vertex weighed against the clip volume of the matrix asked (x and y within w of 0, the depth
// the built-in vertex program writes, 2z - w, too): worked out for the vertices read and that
// matrix, so a matrix a rounding away, another matrix, or other vertices read get their own; a
// pre-transformed position has none. The rows are worked out by hand from the clip test.
TEST(GLDrawVertices, WeighsEachVertexAgainstTheClipVolumeOfTheMatrixAsked) {
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  // On the right edge, inside, too deep, left of the edge by half, and inside again.
  const float vertices[] = {1, 0, 0.5f, 0.25f, -0.5f, 0.5f, 0, 0, 2, -1.5f, 0, 0.5f, 0, 0.75f, 0};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float none[16] = {};  // w nought: every position at the volume's point, on its edge
  float nudged[16], halved[16];
  std::copy(identity, identity + 16, nudged);
  nudged[0] = std::nextafter(1.0f, 2.0f);  // the edge's vertex a rounding past it
  std::copy(identity, identity + 16, halved);
  halved[0] = halved[5] = 0.5f;
  struct Asked {
    const char* name;
    const float* m;
    std::vector<uint8_t> outside;
  };
  const Asked identityRow{"identity", identity, {0, 0, 1, 1, 0}}, nudgedRow{"nudged", nudged, {1, 0, 1, 1, 0}},
      halvedRow{"halved", halved, {0, 0, 1, 0, 0}}, noneRow{"none", none, {0, 0, 0, 0, 0}};
  GLDrawVertices read;
  read.Read(vertices, 5, layout);
  // Each order of asking, the same matrix asked again included.
  for (const Asked* asked : {&nudgedRow, &noneRow, &nudgedRow, &identityRow, &identityRow, &nudgedRow, &halvedRow, &identityRow}) {
    const uint8_t* got = read.Outside(asked->m);
    ASSERT_NE(got, nullptr) << asked->name;
    EXPECT_EQ(asked->outside, std::vector<uint8_t>(got, got + 5)) << asked->name;
  }
  // Other vertices read, under the matrix last asked: weighed anew.
  const float others[] = {2, 0, 0.5f, 0, 0, 0.5f};
  read.Read(others, 2, layout);
  const uint8_t* got = read.Outside(identity);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ((std::vector<uint8_t>{1, 0}), std::vector<uint8_t>(got, got + 2));
  VideoVertexLayout transformed;
  transformed.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
  const float pre[] = {1, 2, 3, 1};
  read.Read(pre, 1, transformed);
  EXPECT_EQ(read.Outside(identity), nullptr);
}

// Draws in a row keep their own vertices, whether each fits into what is left of the store the
// device streams them through, needs a store larger than usual, or finds the store full: each
// square is drawn after a run of empty triangles that takes up room.
TEST(GLDevice, DrawsInARowEachDrawTheirOwnVerticesHoweverTheStoreFills) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev);
  struct Square {
    int x, y;
    uint32_t colour;
    int emptyTriangles;  // drawn before the square in the same draw, all at one point
  };
  const Square squares[] = {
      {0, 0, 0xFFFF0000u, 0},        {16, 0, 0xFF00FF00u, 24000},  // more than a whole store
      {32, 0, 0xFF0000FFu, 0},       {48, 0, 0xFFFFFFFFu, 10000},  // then most of a fresh one
      {0, 16, 0xFFFFFF00u, 14000},   {16, 16, 0xFF00FFFFu, 0},     // which it outgrows
      {32, 16, 0xFFFF00FFu, 1},      {48, 16, 0xFF808080u, 3},
  };
  for (const Square& q : squares) {
    std::vector<ColouredVertex> v(static_cast<size_t>(q.emptyTriangles) * 3, ColouredVertex{1, 1, 0, 0xFFFFFFFFu});
    const float x0 = float(q.x), y0 = float(q.y), x1 = x0 + 16, y1 = y0 + 16;
    for (const auto& corner : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}})
      v.push_back(ColouredVertex{corner.first, corner.second, 0, q.colour});
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size() / 3), v.data(), *Video_LayoutForCode(0x42)));
  }
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  for (const Square& q : squares)
    for (int y = q.y; y < q.y + 16; ++y)
      for (int x = q.x; x < q.x + 16; ++x) ASSERT_EQ(px[size_t(y) * 64 + x], q.colour) << x << "," << y;
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(px[size_t(y) * 64 + x], 0xFF000000u) << x << "," << y;
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Draws in a row whose vertices differ in size each land on their own vertices, wherever the last
// draw left the store, and a draw whose layout has no colour reads white, whether the draw before
// had one or not: a table of squares in turn with a colour, without one and pre-transformed.
TEST(GLDevice, DrawsOfEveryVertexSizeInARowDrawTheirOwnVerticesAndLackingColourReadsWhite) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev);
  struct Square {
    uint32_t code;    // 0x42 position and colour, 0x2 position alone, 0x44 pre-transformed with colour
    uint32_t colour;  // given to the vertices that have a colour; the one drawn otherwise
  };
  const Square squares[] = {
      {0x42, 0xFFFF0000u}, {0x2, 0xFFFFFFFFu},  {0x44, 0xFF00FF00u}, {0x2, 0xFFFFFFFFu},
      {0x42, 0xFF0000FFu}, {0x44, 0xFFFFFF00u}, {0x2, 0xFFFFFFFFu},  {0x42, 0xFFFF00FFu},
  };
  for (size_t i = 0; i < std::size(squares); ++i) {
    const Square& q = squares[i];
    const VideoVertexLayout& layout = *Video_LayoutForCode(q.code);
    const float x0 = float(i % 4 * 16), y0 = float(i / 4 * 16), x1 = x0 + 16, y1 = y0 + 16;
    std::vector<uint8_t> bytes;
    for (const auto& corner : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}}) {
      const float position[4] = {corner.first, corner.second, 0, 1};
      const size_t at = bytes.size();
      bytes.resize(at + size_t(layout.stride));
      std::memcpy(&bytes[at], position, q.code == 0x44 ? 16 : 12);
      if (q.code != 0x2) std::memcpy(&bytes[at + size_t(layout.stride) - 4], &q.colour, 4);
    }
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, bytes.data(), layout)) << i;
  }
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  for (size_t i = 0; i < std::size(squares); ++i)
    for (int y = int(i / 4 * 16); y < int(i / 4 * 16) + 16; ++y)
      for (int x = int(i % 4 * 16); x < int(i % 4 * 16) + 16; ++x)
        ASSERT_EQ(px[size_t(y) * 64 + x], squares[i].colour) << "square " << i << " at " << x << "," << y;
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(px[size_t(y) * 64 + x], 0xFF000000u) << x << "," << y;
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

TEST(GLDevice, TriangleLandsWithRowZeroAtTheTop) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev, VCLEAR_TARGET | VCLEAR_ZBUFFER);
  // A rectangle covering x 0..16, y 0..8 (two triangles), red.
  ColouredVertex v[6] = {{0, 0, 0, 0xFFFF0000u},  {16, 0, 0, 0xFFFF0000u}, {16, 8, 0, 0xFFFF0000u},
              {16, 8, 0, 0xFFFF0000u}, {0, 8, 0, 0xFFFF0000u},  {0, 0, 0, 0xFFFF0000u}};
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42)));
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[7 * 64 + 15], 0xFFFF0000u);
  EXPECT_EQ(px[8 * 64 + 0], 0xFF000000u);   // row 8 is outside
  EXPECT_EQ(px[0 * 64 + 16], 0xFF000000u);  // column 16 is outside
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The renderer takes a list of nine vertices whose last triangle has no height for a shape of its
// own and, unless the first two make the one rectangle it expects, draws none of the three: the
// device draws such a list in two, so it shades what its first six vertices shade alone, in every
// order of the corners, sampled either way, under every way of giving w. A list of nine whose last
// triangle has height goes in one draw.
TEST(GLDevice, ANineVertexListEndingInATriangleWithoutHeightDrawsEveryTriangle) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  // Corners of a 44 x 40 quad, as (x, y, u, v), and a triangle along one row below it.
  const float quad[4][4] = {{4, 4, 0, 0}, {48, 4, 1, 0}, {48, 44, 1, 1}, {4, 44, 0, 1}};
  const float flat[3][4] = {{10, 54, 0, 0}, {60, 54, 1, 0}, {30, 54, 0, 1}};
  struct Case {
    const char* name;
    int corners[6];  // into quad; -1 and -2 a point off the quad, for two triangles apart
  };
  const Case cases[] = {
      {"halves along the falling diagonal", {0, 1, 2, 2, 3, 0}},
      {"halves along the rising diagonal", {0, 1, 3, 3, 1, 2}},
      {"halves wound the other way", {0, 3, 2, 2, 1, 0}},
      {"two triangles apart", {0, 1, 3, 2, -1, -2}},
  };
  const float apart[2][4] = {{60, 40, 1, 1}, {56, 10, 0, 1}};
  const auto vertex = [&](const WayOfW& way, const float* k) {
    TexturedVertex t{};
    float p[3];
    PlaceFor(way, k[0], k[1], 1.0f + k[0] / 64, p);
    t.x = p[0], t.y = p[1], t.z = p[2], t.colour = 0xFFFFFFFFu, t.u = k[2], t.v = k[3];
    return t;
  };
  for (const WayOfW& way : kWaysOfW)
    for (uint32_t filter : {VTEXF_POINT, VTEXF_LINEAR})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(way.name) + ", " + c.name + (filter == VTEXF_LINEAR ? ", linear" : ", nearest"));
        TexturedVertex v[9];
        for (int i = 0; i < 6; ++i) v[i] = vertex(way, c.corners[i] >= 0 ? quad[c.corners[i]] : apart[-c.corners[i] - 1]);
        for (int i = 0; i < 3; ++i) v[6 + i] = vertex(way, flat[i]);
        const auto begin = [&] {
          StartFlatOpaqueDrawing(dev);
          SetProjectionFor(dev, way);
          dev->SetTexture(0, texture);
          dev->SetSamplerState(0, VSS_MINFILTER, filter);
          dev->SetSamplerState(0, VSS_MAGFILTER, filter);
        };
        // The nine first: the vertices streamed before them are another case's, which a draw of
        // the wrong ones would show.
        std::vector<uint32_t> pictures[2];
        for (int triangles : {3, 2}) {
          begin();
          const int before = gl->DrawCalls();
          ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, v, *Video_LayoutForCode(0x142)));
          EXPECT_EQ(gl->DrawCalls() - before, triangles == 3 ? 2 : 1);
          pictures[triangles - 2] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
        }
        // From a vertex buffer, whose vertices the device does not read, such a list goes in two.
        VideoVertexBuffer* buffer = dev->CreateVertexBuffer(int(sizeof v), false);
        ASSERT_NE(buffer, nullptr);
        ASSERT_TRUE(dev->UploadVertexBuffer(buffer, 0, v, int(sizeof v)));
        begin();
        const int fromBuffer = gl->DrawCalls();
        ASSERT_TRUE(dev->DrawVertexBuffer(VPT_TRIANGLELIST, 3, buffer, 0, *Video_LayoutForCode(0x142)));
        EXPECT_EQ(gl->DrawCalls() - fromBuffer, 2);
        EXPECT_EQ(GLTest_Read(dev, nullptr, 0, 0, 64, 64), pictures[0]);
        dev->DestroyVertexBuffer(buffer);
        // The last triangle given a height of a pixel's hundredth by any one of its vertices, above
        // the row or below it: one draw.
        for (int k = 0; k < 3; ++k)
          for (float by : {0.01f, -0.01f}) {
            TexturedVertex raised[9];
            std::copy(std::begin(v), std::end(v), raised);
            const std::array<float, 4> off = {flat[k][0], flat[k][1] + by, flat[k][2], flat[k][3]};
            raised[6 + k] = vertex(way, off.data());
            const int before = gl->DrawCalls();
            ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 3, raised, *Video_LayoutForCode(0x142)));
            EXPECT_EQ(gl->DrawCalls() - before, 1) << "vertex " << k << " moved by " << by;
          }
        EXPECT_NE(pictures[0][8 * 64 + 8], kBlack);  // the first six vertices drew
        int differ = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differ, 0);
      }
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A strip from a vertex buffer is drawn as given, from its first vertex: a quad of four covers both
// of its triangles.
TEST(GLDevice, AStripFromAVertexBufferDrawsEveryTriangleOfIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  StartFlatOpaqueDrawing(dev);
  const ColouredVertex strip[4] = {{4, 4, 0, kRed}, {40, 4, 0, kRed}, {4, 40, 0, kRed}, {40, 40, 0, kRed}};
  VideoVertexBuffer* buffer = dev->CreateVertexBuffer(int(sizeof strip), false);
  ASSERT_NE(buffer, nullptr);
  ASSERT_TRUE(dev->UploadVertexBuffer(buffer, 0, strip, int(sizeof strip)));
  ASSERT_TRUE(dev->DrawVertexBuffer(VPT_TRIANGLESTRIP, 2, buffer, 0, *Video_LayoutForCode(0x42)));
  const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  EXPECT_EQ(px[6 * 64 + 6], kRed);    // the first triangle's
  EXPECT_EQ(px[38 * 64 + 38], kRed);  // the second's
  EXPECT_EQ(px[42 * 64 + 42], kBlack);
  dev->DestroyVertexBuffer(buffer);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Turning on the alpha test with "always", or fog with no fog mode, changes no pixel; the device may
// draw the three through different programs, and they must agree to the bit, with linear and
// nearest sampling.
void ExpectEveryProgramAgrees(VideoDevice* dev, VideoTexture* texture, const void* vertices,
                              const VideoVertexLayout& layout, const WayOfW& way, int triangles = 2) {
  struct Variant {
    const char* name;
    uint32_t alphaTest, fog;
  };
  const Variant variants[] = {{"alpha test always", 1, 0}, {"fog with no mode", 0, 1}, {"plain", 0, 0}};
  for (uint32_t filter : {VTEXF_POINT, VTEXF_LINEAR}) {
    std::vector<uint32_t> first;
    for (const Variant& variant : variants) {
      SCOPED_TRACE(variant.name);
      dev->SetRenderTarget(0, nullptr);
      SetProjectionFor(dev, way);
      dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetRenderState(VRS_ALPHAFUNC, VCMP_ALWAYS);
      dev->SetRenderState(VRS_ALPHATESTENABLE, variant.alphaTest);
      dev->SetRenderState(VRS_FOGENABLE, variant.fog);
      dev->SetSamplerState(0, VSS_MINFILTER, filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, filter);
      dev->SetTexture(0, texture);
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, vertices, layout));
      std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
      if (first.empty()) {
        first = px;
        EXPECT_NE(px[30 * 64 + 30], 0xFF302010u);  // the quad was drawn
      } else {
        int differ = 0, at = -1;
        for (size_t i = 0; i < px.size(); ++i)
          if (px[i] != first[i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
        EXPECT_EQ(differ, 0) << "first at (" << at % 64 << ", " << at / 64 << "): " << std::hex
                             << (at < 0 ? 0 : px[at]) << " against " << (at < 0 ? 0 : first[at]);
      }
    }
  }
}

// Corners of several colours, all opaque white, or white but for two vertices' alpha, each under a
// flat projection and under ones where each vertex has its own w.
TEST(GLDevice, TexturedDrawsMatchWhateverProgramDrawsThem) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  struct ColourSet {
    const char* name;
    uint32_t colour[6];
  };
  const ColourSet colourSets[] = {
      {"corners of several colours",
       {0xFFFFFFFFu, 0x80FF8040u, 0x40204080u, 0x40204080u, 0xC0C0FF10u, 0xFFFFFFFFu}},
      {"all opaque white", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"white but two vertices at a quarter alpha",
       {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu}},
  };
  for (const WayOfW& way : kWaysOfW) {
    SCOPED_TRACE(way.name);
    for (const ColourSet& set : colourSets) {
      SCOPED_TRACE(set.name);
      TexturedVertex v[6];
      for (int i = 0; i < 6; ++i) {
        float p[3];
        PositionFor(way, i, p);
        v[i] = TexturedVertex{p[0], p[1], p[2], set.colour[i], kCorners[i][3], kCorners[i][4]};
      }
      ExpectEveryProgramAgrees(dev, texture, v, *Video_LayoutForCode(0x142), way);
    }
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A quad much larger than the target, its corners well outside it, so that the renderer clips both
// of its triangles: the plain program draws it as the full one does, under a flat projection, turned
// by a whole turn as a float gives it (edges all but parallel to the axes), by a few degrees and by
// many; alone, and at the end of a list long enough to be drawn in runs, after small quads inside
// the target. A ship's surface drawn so under a view turned with the ship had one triangle skewed.
TEST(GLDevice, AQuadClippedAtEveryEdgeDrawsTheSameThroughEveryProgram) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const float turn = static_cast<float>(2 * 3.14159265358979);
  for (float angle : {turn, 2.0f * 3.14159265f / 180, -1.3f * 3.14159265f / 180, 37.0f * 3.14159265f / 180}) {
    SCOPED_TRACE(angle);
    // Corners about (30.3, 29.7), 150 pixels apart, as the runner places a turned quad.
    const float c = std::cos(angle), s = std::sin(angle), half = 75;
    const float corner[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    TexturedVertex v[6];
    for (int i = 0; i < 6; ++i) {
      const float* k = corner[order[i]];
      v[i] = TexturedVertex{30.3f + k[0] * c + k[1] * s, 29.7f - k[0] * s + k[1] * c, 0, 0xFFFFFFFFu,
                            uv[order[i]][0], uv[order[i]][1]};
    }
    {
      SCOPED_TRACE("alone");
      ExpectEveryProgramAgrees(dev, texture, v, *Video_LayoutForCode(0x142), kWaysOfW[0]);
    }
    std::vector<TexturedVertex> list;
    for (int q = 0; q < 20; ++q) {
      const float x = 4.0f + 2.5f * q, y = 40.0f - 1.5f * q;
      const TexturedVertex tl{x, y, 0, 0xFFFFFFFFu, 0, 0}, tr{x + 9, y, 0, 0xFFFFFFFFu, 1, 0};
      const TexturedVertex br{x + 9, y + 9, 0, 0xFFFFFFFFu, 1, 1}, bl{x, y + 9, 0, 0xFFFFFFFFu, 0, 1};
      list.insert(list.end(), {tl, tr, br, br, bl, tl});
    }
    list.insert(list.end(), v, v + 6);
    SCOPED_TRACE("after a run inside");
    ExpectEveryProgramAgrees(dev, texture, list.data(), *Video_LayoutForCode(0x142), kWaysOfW[0],
                             static_cast<int>(list.size() / 3));
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A colour given as four floats is not taken for opaque white, even where it has no byte colour.
TEST(GLDevice, FloatColoursDrawAsTheyAreThroughEveryProgram) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  struct FloatColourVertex {
    float x, y, z;
    float colour[4];
    float u, v;
  };
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_FLOAT4, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  ASSERT_EQ(layout.stride, static_cast<int>(sizeof(FloatColourVertex)));
  FloatColourVertex v[6];
  for (int i = 0; i < 6; ++i)
    v[i] = FloatColourVertex{kCorners[i][0], kCorners[i][1], 0, {1, 0.5f, 1, 0.25f}, kCorners[i][3], kCorners[i][4]};
  ExpectEveryProgramAgrees(dev, texture, v, layout, kWaysOfW[0]);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Which triangles a long list draws apart: runs of those wholly inside the target and of those
// reaching outside it, in order, a short run inside joining the clipped runs around it; a list all
// of one kind, or a short one, is drawn whole.
TEST(GLDevice, ALongTriangleListIsDrawnInRunsApartAtTheClip) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  GLTest_SetPixelProjection(dev, 64, 64);
  std::vector<std::pair<float, float>> inside(20, {20.5f, 30.25f});
  auto list = [&](std::vector<std::pair<float, float>> corners) { return TexturedQuadsFixture::Quads(corners); };
  struct Case {
    const char* name;
    std::vector<TexturedVertex> vertices;
    std::vector<std::pair<int, int>> runs;  // first vertex, count
  };
  std::vector<std::pair<float, float>> acrossLeft = inside, acrossTwo = inside, oneBetween = inside;
  acrossLeft[7] = {-3.0f, 10.0f};
  oneBetween[7] = oneBetween[9] = {-3.0f, 10.0f};
  std::vector<std::pair<float, float>> secondAcross = inside;
  secondAcross[1] = {-3.0f, 10.0f};
  std::vector<std::pair<float, float>> threeBetween = oneBetween;
  threeBetween[9] = {20.5f, 30.25f};
  threeBetween[11] = {-3.0f, 10.0f};
  acrossTwo[0] = {58.0f, 4.0f};     // past the right edge
  acrossTwo[19] = {12.0f, 57.5f};   // past the bottom edge
  acrossTwo[18] = {0.0f, 0.0f};     // touching the corner from inside
  std::vector<TexturedVertex> deep = list(inside);
  for (int i = 30; i < 36; ++i) deep[i].z = 2.0f;  // beyond the far plane
  std::vector<TexturedVertex> near = list(inside);
  for (int i = 60; i < 66; ++i) near[i].z = -0.5f;  // before the near plane
  std::vector<std::pair<float, float>> allOut(20, {-20.0f, -20.0f});
  std::vector<std::pair<float, float>> sixteen(16, {20.5f, 30.25f}), fifteen(15, {20.5f, 30.25f});
  sixteen[7] = fifteen[7] = {-3.0f, 10.0f};
  const Case cases[] = {
      {"all inside", list(inside), {}},
      {"one quad across the left edge", list(acrossLeft), {{0, 42}, {42, 6}, {48, 72}}},
      {"the first and the last across edges", list(acrossTwo), {{0, 6}, {6, 108}, {114, 6}}},
      {"a short first run before a quad across", list(secondAcross), {{0, 6}, {6, 6}, {12, 108}}},
      {"two quads across with one between, drawn with them", list(oneBetween), {{0, 42}, {42, 18}, {60, 60}}},
      {"two quads across with three between", list(threeBetween), {{0, 42}, {42, 6}, {48, 18}, {66, 6}, {72, 48}}},
      {"one quad beyond the far plane", deep, {{0, 30}, {30, 6}, {36, 84}}},
      {"one quad before the near plane", near, {{0, 60}, {60, 6}, {66, 54}}},
      {"all outside", list(allOut), {}},
      {"too short to split", list({{-3.0f, 10.0f}, {20.0f, 20.0f}}), {}},
      {"96 vertices, the fewest split", list(sixteen), {{0, 42}, {42, 6}, {48, 48}}},
      {"90 vertices: whole", list(fifteen), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto runs = gl->ClipRuns(c.vertices.data(), static_cast<int>(c.vertices.size()), *Video_LayoutForCode(0x142));
    std::vector<std::pair<int, int>> got;
    for (const auto& r : runs) got.push_back({r.first, r.count});
    EXPECT_EQ(got, c.runs);
  }
}

// Drawn as one list, quads across the target's edges and inside it give the pixels they give drawn
// one triangle at a time.
TEST(GLDevice, ATriangleListAcrossTheEdgesDrawsAsItsTrianglesOneByOne) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 24; ++i) corners.push_back({-6.0f + 3.1f * i, 60.0f - 2.7f * i});
  corners[5] = {-4.5f, -3.0f};
  corners[6] = {58.25f, 20.0f};
  const std::vector<TexturedVertex> v = TexturedQuadsFixture::Quads(corners);
  std::vector<uint32_t> pictures[2];
  for (int way = 0; way < 2; ++way) {
    dev->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    SetAlphaOverLinear(dev);
    dev->SetTexture(0, texture);
    const int triangles = static_cast<int>(v.size()) / 3;
    if (way == 0) {
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, v.data(), *Video_LayoutForCode(0x142)));
    } else {
      for (int t = 0; t < triangles; ++t)
        ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 1, &v[static_cast<size_t>(t) * 3], *Video_LayoutForCode(0x142)));
    }
    pictures[way] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  }
  EXPECT_NE(pictures[0][0], 0xFF302010u);  // a quad across the corner reaches pixel (0, 0)
  EXPECT_EQ(pictures[0], pictures[1]);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A list of sprites, some across every edge of the viewport and its corners, as a room's sprites
// are drawn: without its guard the device drew runs around each sprite across an edge and that
// sprite a triangle at a time, through another program; under a flat projection it draws each run
// whole, sampled linearly (no depth-stencil buffer bound: left to the renderer's own guard band),
// or the whole list in one draw, sampled nearest (the buffer bound: through the doubled viewport),
// and the pixels are the very ones drawn without it. Sprites 1:1 and shrunk, at fractional pixels,
// blended; the viewport the whole target, or part of it (the rest must stay as it was). A list with
// a sprite further past an edge than half the viewport is drawn as it was.
TEST(GLDevice, SpritesAcrossTheEdgesDrawInFewerDrawsWithThePixelsOfTheClip) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  // In the viewport's pixels, 32 × 32: 10 × 10 sprites inside and across the left, top, right and
  // bottom edges and two corners, and 16 × 16 ones (one texel to a pixel) across the other two.
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 24; ++i) corners.push_back({2.3f + 0.75f * i, 19.6f - 0.6f * i});
  corners[3] = {-4.35f, 7.2f};
  corners[8] = {11.6f, -6.7f};
  corners[12] = {27.45f, 15.1f};
  corners[17] = {5.8f, 25.55f};
  corners[20] = {-3.1f, -2.9f};
  corners[23] = {26.7f, 27.3f};
  std::vector<TexturedVertex> sprites = TexturedQuadsFixture::Quads(corners);
  for (const auto& at : {std::pair<float, float>{-7.4f, 22.35f}, {23.6f, -5.2f}}) {
    const float x = at.first, y = at.second;
    const uint32_t c = 0xD0FFFFFFu;
    const TexturedVertex tl{x, y, 0, c, 0, 0}, tr{x + 16, y, 0, c, 1, 0}, br{x + 16, y + 16, 0, c, 1, 1},
        bl{x, y + 16, 0, c, 0, 1};
    sprites.insert(sprites.end(), {tl, tr, br, br, bl, tl});
  }
  std::vector<TexturedVertex> far = sprites;  // and one 20 pixels past the left edge
  const std::vector<TexturedVertex> farOne = TexturedQuadsFixture::Quads({{-20.0f, 5.5f}});
  far.insert(far.end(), farOne.begin(), farOne.end());
  const struct {
    const char* name;
    int viewportX, viewportY;
    uint32_t filter;
    const std::vector<TexturedVertex>* vertices;
    bool guarded;
  } cases[] = {{"the whole target, linear", 0, 0, VTEXF_LINEAR, &sprites, true},
               {"the whole target, nearest", 0, 0, VTEXF_POINT, &sprites, true},
               {"part of the target, linear", 16, 8, VTEXF_LINEAR, &sprites, true},
               {"part of the target, nearest", 21, 30, VTEXF_POINT, &sprites, true},
               {"a sprite past half the viewport", 16, 8, VTEXF_LINEAR, &far, false}};
  const uint32_t background = 0xFF302010u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pictures[2];
    int draws[2] = {}, selfGuarded = 0, runs = 0;
    for (int guard = 0; guard < 2; ++guard) {
      gl->SetClipGuard(guard == 1);
      dev->SetRenderTarget(0, nullptr);
      GLTest_SetPixelProjection(dev, 64, 64);
      dev->Clear(VCLEAR_TARGET, background, 1.0f, 0);
      GLTest_SetPixelProjection(dev, 32, 32);
      dev->SetViewport(c.viewportX, c.viewportY, 32, 32, 0, 1);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetTexture(0, texture);
      const int before = gl->DrawCalls(), selfBefore = gl->SelfGuardedDraws();
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(c.vertices->size() / 3), c.vertices->data(),
                                *Video_LayoutForCode(0x142)));
      draws[guard] = gl->DrawCalls() - before;
      if (guard == 1) selfGuarded = gl->SelfGuardedDraws() - selfBefore;
      if (guard == 1) runs = static_cast<int>(gl->ClipRuns(c.vertices->data(), static_cast<int>(c.vertices->size()),
                                                           *Video_LayoutForCode(0x142)).size());
      pictures[guard] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    }
    // Without the guard: each run free of the clip in one draw, each clipped run a triangle at a time.
    int apart = 0;
    for (const auto& run : gl->ClipRuns(c.vertices->data(), static_cast<int>(c.vertices->size()), *Video_LayoutForCode(0x142)))
      apart += run.clipped ? run.count / 3 : 1;
    gl->SetClipGuard(true);
    EXPECT_EQ(draws[0], apart);
    EXPECT_GT(draws[0], runs);
    EXPECT_GT(runs, 1);
    if (!c.guarded) EXPECT_EQ(draws[1], draws[0]);
    else EXPECT_EQ(draws[1], c.filter == VTEXF_LINEAR ? runs : 1);
    EXPECT_EQ(selfGuarded, c.guarded && c.filter == VTEXF_LINEAR ? 1 : 0);
    int differ = 0, at = -1, outside = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      if (pictures[0][i] != pictures[1][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
      const int x = static_cast<int>(i % 64) - c.viewportX, y = static_cast<int>(i / 64) - c.viewportY;
      if ((x < 0 || y < 0 || x >= 32 || y >= 32) && pictures[1][i] != background) ++outside;
    }
    EXPECT_EQ(differ, 0) << "first at (" << at % 64 << ", " << at / 64 << "): " << std::hex
                         << (at < 0 ? 0 : pictures[1][at]) << " with the guard, " << (at < 0 ? 0 : pictures[0][at])
                         << " without";
    EXPECT_EQ(outside, 0);
    // Every corner of the viewport is under a sprite across it.
    for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {31, 0}, {0, 31}, {31, 31}})
      EXPECT_NE(pictures[1][static_cast<size_t>((c.viewportY + y) * 64 + c.viewportX + x)], background)
          << x << ", " << y;
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The plain program is sent its matrix only when it differs from the one it holds: a second draw
// under the same transform sends none, a new projection sends one. Both the device's own matrix and
// the one shrunk for the doubled viewport (the guard's, which the device keeps beside its other
// members) are compared over their sixteen floats alone.
TEST(GLDevice, APlainProgramIsSentItsMatrixOnlyWhenItChanges) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const std::vector<TexturedVertex> sprites =
      TexturedQuadsFixture::Quads({{-4.35f, 7.2f}, {11.6f, -6.7f}, {5.5f, 5.5f}, {27.45f, 15.1f}});
  const int triangles = static_cast<int>(sprites.size() / 3);
  const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
  const struct {
    const char* name;
    bool guard;
  } cases[] = {{"through the doubled viewport", true}, {"without the guard", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gl->SetClipGuard(c.guard);
    dev->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    GLTest_SetPixelProjection(dev, 32, 32);
    dev->SetViewport(0, 0, 32, 32, 0, 1);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
    dev->SetTexture(0, texture);
    EXPECT_EQ(gl->Guarded(VPT_TRIANGLELIST, sprites.data(), static_cast<int>(sprites.size()), layout), c.guard);
    const int selfGuarded = gl->SelfGuardedDraws();
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, sprites.data(), layout));
    const int first = gl->PlainMatrixUploads();
    const int drawsBefore = gl->DrawCalls();
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, sprites.data(), layout));
    EXPECT_GT(gl->DrawCalls(), drawsBefore);
    EXPECT_EQ(gl->PlainMatrixUploads(), first) << "the same matrix sent again";
    GLTest_SetPixelProjection(dev, 32, 30);
    dev->SetViewport(0, 0, 32, 32, 0, 1);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, triangles, sprites.data(), layout));
    EXPECT_EQ(gl->PlainMatrixUploads(), first + 1) << "a new matrix not sent once";
    // Left to the renderer's own guard band, the draw would not use the shrunk matrix at all.
    EXPECT_EQ(gl->SelfGuardedDraws(), selfGuarded);
  }
  gl->SetClipGuard(true);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A run the renderer clips itself goes whole even when the list is drawn within rectangles, so
// what it draws outside them counts as drawn: a clear of the target to its colour again, which
// clears only what was drawn since, takes it away too. Twenty quads inside the target and one
// across its left edge (x -3 to 7, y 10 to 20), unblended, without the guard, within one rectangle
// over an inside quad.
TEST(GLDevice, ARunClippedWholeOutsideItsRectanglesIsClearedAgain) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  std::vector<std::pair<float, float>> corners(20, {20.5f, 30.25f});
  corners[7] = {-3.0f, 10.0f};
  const std::vector<TexturedVertex> v = TexturedQuadsFixture::Quads(corners);
  const uint32_t ground = 0xFF302010u;
  gl->SetClipGuard(false);
  dev->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->Clear(VCLEAR_TARGET, ground, 1.0f, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, texture);
  const auto runs = gl->ClipRuns(v.data(), static_cast<int>(v.size()), *Video_LayoutForCode(0x142));
  ASSERT_EQ(3u, runs.size());
  ASSERT_TRUE(runs[1].clipped);
  const int rect[1][4] = {{22, 32, 28, 38}};
  ASSERT_TRUE(dev->DrawUserWithin(VPT_TRIANGLELIST, static_cast<int>(v.size() / 3), v.data(), *Video_LayoutForCode(0x142), rect, 1));
  const std::vector<uint32_t> drawn = GLTest_Read(dev, target, 0, 0, 64, 64);
  EXPECT_NE(ground, drawn[15 * 64 + 2]) << "the quad across the edge is drawn whole";
  EXPECT_NE(ground, drawn[35 * 64 + 25]) << "within the rectangle";
  EXPECT_EQ(ground, drawn[45 * 64 + 45]) << "outside the rectangle and every clipped run";
  EXPECT_EQ(ground, drawn[31 * 64 + 21]) << "an inside quad's pixel outside the rectangle, in the runs either side of the clipped one";
  dev->Clear(VCLEAR_TARGET, ground, 1.0f, 0);
  const std::vector<uint32_t> cleared = GLTest_Read(dev, target, 0, 0, 64, 64);
  int left = 0, at = -1;
  for (size_t i = 0; i < cleared.size(); ++i)
    if (cleared[i] != ground) ++left, at = at < 0 ? static_cast<int>(i) : at;
  EXPECT_EQ(0, left) << "first at (" << at % 64 << ", " << at / 64 << ")";
  gl->SetClipGuard(true);
  dev->SetRenderTarget(0, nullptr);
  ResetTexturedState(dev, texture);
  dev->DestroyTexture(target);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// What the device decides of a draw's vertices follows the transform set since it last looked, for
// each of the three it multiplies: a quad inside the target, then each transform in turn moved so
// that the quad lies 100 pixels past the right edge (beyond any guard), then put back. Every
// question is asked straight after the change, before anything else reads the matrices.
TEST(GLDevice, WhatADrawIsTakenForFollowsEachTransformSetSince) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  const bool software = GLDevice_IsSoftwareRenderer(dev->Caps().description);
  const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
  const std::vector<TexturedVertex> quads = TexturedQuadsFixture::Quads(std::vector<std::pair<float, float>>(16, {20.0f, 24.0f}));
  const int n = static_cast<int>(quads.size());
  // For the software renderer's runs, a list long enough to go in runs: eight of the quads, then
  // eight 100 pixels left of them, that the moved transforms bring inside in their turn.
  std::vector<std::pair<float, float>> halves(8, {20.0f, 24.0f});
  halves.resize(16, {-80.0f, 24.0f});
  const std::vector<TexturedVertex> list = TexturedQuadsFixture::Quads(halves);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  // 100 pixels right, in the world's or the view's units (pixels) or in the projection's output.
  const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
  float movedProjection[16];
  std::memcpy(movedProjection, pixels, sizeof pixels);
  movedProjection[12] += 100.0f * 2.0f / 64;
  const struct {
    const char* name;
    uint32_t kind;
    const float* asBefore;
    const float* away;
  } cases[] = {{"the world", VTS_WORLD, identity, moved},
               {"the view", VTS_VIEW, identity, moved},
               {"the projection", VTS_PROJECTION, pixels, movedProjection}};
  // Whether the device takes the quads for inside the target, by one question it asks of a draw.
  const auto expectInside = [&](int question, bool inside) {
    if (question == 0) {
      EXPECT_EQ(gl->Unclipped(quads.data(), n, layout), inside) << "unclipped";
    } else if (question == 1) {
      EXPECT_EQ(gl->Guarded(VPT_TRIANGLELIST, quads.data(), n, layout), inside) << "guarded";
    } else {
      const auto runs = gl->ClipRuns(list.data(), static_cast<int>(list.size()), layout);
      ASSERT_EQ(runs.size(), 2u);
      EXPECT_EQ(runs[0].clipped, !inside) << "the first run";
      EXPECT_EQ(runs[1].clipped, inside) << "the second run";
    }
  };
  // Only a software renderer guards a draw or draws a list in runs.
  for (int question = 0; question < (software ? 3 : 1); ++question) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      dev->SetRenderTarget(0, nullptr);
      GLTest_SetPixelProjection(dev, 64, 64);
      expectInside(question, true);
      dev->SetTransform(c.kind, c.away);
      expectInside(question, false);
      dev->SetTransform(c.kind, c.asBefore);
      expectInside(question, true);
    }
  }
  // A draw itself, the guard off, its quad brought inside by the transform set just before it: drawn
  // whole, as inside, with no depth-stencil buffer bound.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gl->SetClipGuard(false);
    dev->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetTransform(c.kind, c.away);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetTexture(0, nullptr);
    EXPECT_FALSE(gl->Unclipped(quads.data(), 6, layout));
    dev->SetTransform(c.kind, c.asBefore);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, quads.data(), layout));
    GLint name = -1;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(name, 0);
    gl->SetClipGuard(true);
  }
  GLTest_PutBackStartingStates(dev);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The guard weighs each vertex through the halved matrix itself, even one the whole matrix puts
// within the clip volume: halving can move a sum. Here x is a product through the largest
// subnormal entry, which halves a rounding up, plus 2^25 and minus 2^25: through the whole matrix
// the product (2 - 2^-45, rounded to 2) ties with 2^25 and rounds down to it, so x comes out 0;
// through the halved one the product (1 + 2^-23) tips the tie with 2^24 up, and x comes out 2,
// past the doubled viewport's edge. With no texture nothing wider than double is tried, so the
// list is not guarded, whether the guard is asked on its own or a long list reads the weighing
// its runs made; without that vertex, the same list is.
TEST(GLDevice, AVertexWithinTheClipVolumeIsStillWeighedThroughTheHalvedMatrix) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  if (!GLDevice_IsSoftwareRenderer(dev->Caps().description)) GTEST_SKIP() << "only a software renderer guards a draw";
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  float world[16] = {};
  world[0] = std::ldexp(float((1 << 23) - 1), -149);
  world[4] = 1, world[8] = -1;  // x: that product, plus y, minus z
  world[14] = 0.5f;              // depth 0 for every vertex
  world[15] = 1;
  ASSERT_EQ(std::fpclassify(world[0]), FP_SUBNORMAL) << "subnormals flushed: the case cannot be made here";
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float far = std::ldexp(float((1 << 23) + 1), 104), twoTo25 = std::ldexp(1.0f, 25);
  const struct {
    const char* name;
    std::vector<float> vertices;
    bool guarded;
  } cases[] = {{"three at the middle", {0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
               {"one the halving moves past the edge", {0, 0, 0, 0, 0, 0, far, twoTo25, twoTo25}, false}};
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  dev->SetTexture(0, nullptr);
  dev->SetRenderState(VRS_FILLMODE, VFILL_SOLID);
  dev->SetTransform(VTS_WORLD, world);
  dev->SetTransform(VTS_VIEW, identity);
  dev->SetTransform(VTS_PROJECTION, identity);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(gl->Unclipped(c.vertices.data(), 3, layout)) << "every vertex within the clip volume";
    EXPECT_EQ(gl->Guarded(VPT_TRIANGLELIST, c.vertices.data(), 3, layout), c.guarded);
    // Drawn as a list long enough to go in runs, which the draw weighs against the clip volume
    // anyway: left to the renderer's own guard band only where the guard holds it.
    std::vector<float> list(3 * 96, 0.0f);
    std::copy(c.vertices.begin(), c.vertices.end(), list.begin());
    const int selfGuarded = gl->SelfGuardedDraws();
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 32, list.data(), layout));
    EXPECT_EQ(gl->SelfGuardedDraws() - selfGuarded, c.guarded ? 1 : 0);
  }
  dev->SetTransform(VTS_VIEW, identity);
  GLTest_SetPixelProjection(dev, 64, 64);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace gl_device_test
