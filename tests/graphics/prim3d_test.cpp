// The 3D primitive builder and the solid shapes on the recording device: how a full collector
// is sent without breaking strips and fans, the colour and texture rules, and the shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "draw_fixture.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/draw_state.h"
#include "graphics/prim3d.h"
#include "graphics/texture_slots.h"
#include "support/fresh_process.h"

namespace {

// Takes each primitive the builder sends.
struct SentPrimitive {
  int type;
  std::vector<Vertex36> vertices;
};
class CollectingRecorder : public Prim3DRecorder {
 public:
  std::vector<SentPrimitive> sent;
  void Record(int type, int count, const Vertex36* v) override { sent.push_back({type, {v, v + count}}); }
};

class Prim3DTest : public DrawTest {
 protected:
  CollectingRecorder recorder;
  void SetUp() override {
    DrawTest::SetUp();
    GR_Prim3D_SetRecorder(&recorder);
  }
  void TearDown() override {
    GR_Prim3D_SetRecorder(nullptr);
    DrawTest::TearDown();
  }
  std::vector<int> Counts() const {
    std::vector<int> out;
    for (const SentPrimitive& p : recorder.sent) out.push_back(static_cast<int>(p.vertices.size()));
    return out;
  }
};

// Vertex i of a run carries x = i so the tests can tell which one arrived where.
void SendRun(int type, int count) {
  GR_Prim3D_Begin(type, -1);
  for (int i = 0; i < count; ++i) GR_Prim3D_Vertex(static_cast<float>(i), 0, 0);
  GR_Prim3D_End();
}

std::vector<float> Xs(const SentPrimitive& p) {
  std::vector<float> out;
  for (const Vertex36& v : p.vertices) out.push_back(v.x);
  return out;
}

TEST_F(Prim3DTest, AFullCollectorIsSentWithoutBreakingItsPrimitive) {
  struct Case {
    const char* what;
    int type, count;
    std::vector<int> sent;
    std::vector<float> lastXs;  // the x values of the last part sent
  };
  const Case cases[] = {
      // At the 1,001st vertex the first 1,000 go; the 999th and 1,000th start the next part.
      {"strip of 1,001", PR_TRIANGLESTRIP, 1001, {1000, 3}, {998, 999, 1000}},
      {"strip of 1,999", PR_TRIANGLESTRIP, 1999, {1000, 1000, 3}, {1996, 1997, 1998}},
      {"fan of 1,002", PR_TRIANGLEFAN, 1002, {1000, 4}, {0, 999, 1000, 1001}},
      {"line strip of 1,001", PR_LINESTRIP, 1001, {1000, 2}, {999, 1000}},
      {"triangle list of 2,000", PR_TRIANGLELIST, 2000, {999, 999, 2}, {1998, 1999}},
      {"point list of 1,000", PR_POINTLIST, 1000, {1000}, {}},
      {"line list of 1,001", PR_LINELIST, 1001, {1000, 1}, {1000}},
  };
  for (const Case& c : cases) {
    recorder.sent.clear();
    SendRun(c.type, c.count);
    EXPECT_EQ(Counts(), c.sent) << c.what;
    for (const SentPrimitive& p : recorder.sent) EXPECT_EQ(p.type, c.type) << c.what;
    if (!c.lastXs.empty()) {
      EXPECT_EQ(Xs(recorder.sent.back()), c.lastXs) << c.what;
    }
  }
}

TEST_F(Prim3DTest, ATriangleListIsSentInWholeTriangles) {
  SendRun(PR_TRIANGLELIST, 3000);
  for (int n : Counts()) EXPECT_EQ(n % 3, 0);
  EXPECT_EQ(Xs(recorder.sent[1]).front(), 999);
}

TEST_F(Prim3DTest, AVertexOutsideABeginIsIgnored) {
  SendRun(PR_TRIANGLELIST, 3);
  recorder.sent.clear();
  GR_Prim3D_Vertex(5, 5, 5);
  GR_Prim3D_End();
  EXPECT_TRUE(recorder.sent.empty());
  EXPECT_EQ(GR_Prim3D_Count(), 3);
}

TEST_F(Prim3DTest, ColoursTellTheDrawColourFromAnOwnColour) {
  F_DrawSetColour(0x00FF0000);  // blue in script order
  F_DrawSetAlpha(1);
  g_DrawColour |= 1;  // the draw colour's low bit never reaches a vertex
  GR_Prim3D_Begin(PR_POINTLIST, -1);
  GR_Prim3D_Vertex(0, 0, 0);
  GR_Prim3D_VertexColour(0, 0, 0, 0x0000FE, 0.5);   // red 254: its low bit is set to mark it
  GR_Prim3D_VertexNormalColour(0, 0, 0, 1, 2, 3, 0x00FF00, 2);
  GR_Prim3D_End();
  const std::vector<Vertex36>& v = recorder.sent.at(0).vertices;
  EXPECT_EQ(v[0].colour, 0xFF0000FEu);
  EXPECT_EQ(v[1].colour, 0x7FFF0000u);
  EXPECT_EQ(v[2].colour, 0xFF01FF00u);
  EXPECT_EQ(v[2].nx, 1);
  EXPECT_EQ(v[2].nz, 3);
}

TEST_F(Prim3DTest, APageEntryMapsTheUnitSquareOntoItsRectangle) {
  const int page = GR_Texture_CreateTarget(64, 32, false, false, 4);
  static TexturePageEntry entry;
  entry = TexturePageEntry{0, 0, 8, 8, 16, 8, 0, 0, 8, 4, 0};
  entry.sourceX = 16, entry.sourceY = 8, entry.targetWidth = 8, entry.targetHeight = 4;
  entry.texture = static_cast<int16_t>(page);
  const int32_t handle = TexturePageEntry_Handle(&entry);
  GR_Prim3D_Begin(PR_TRIANGLESTRIP, handle);
  GR_Prim3D_VertexTexture(0, 0, 0, 0, 0);
  GR_Prim3D_VertexTexture(0, 0, 0, 1, 1);
  GR_Prim3D_Vertex(0, 0, 0);  // no texture arguments: stored as 0, 0 unmapped
  GR_Prim3D_End();
  const std::vector<Vertex36>& v = recorder.sent.at(0).vertices;
  EXPECT_FLOAT_EQ(v[0].u, 16.0f / 64);
  EXPECT_FLOAT_EQ(v[0].v, 8.0f / 32);
  EXPECT_FLOAT_EQ(v[1].u, 24.0f / 64);
  EXPECT_FLOAT_EQ(v[1].v, 12.0f / 32);
  EXPECT_EQ(v[2].u, 0);
  // A texture argument that names nothing draws untextured and maps nothing.
  recorder.sent.clear();
  GR_Prim3D_Begin(PR_POINTLIST, 16385 + 100000);
  GR_Prim3D_VertexTexture(0, 0, 0, 0.5f, 0.25f);
  GR_Prim3D_End();
  EXPECT_EQ(recorder.sent.at(0).vertices[0].u, 0.5f);
  GR_Texture_Free(page);
}

TEST_F(Prim3DTest, StepCountsAreClampedToThreeAndOneHundredTwentyEight) {
  const int cases[][2] = {{200, 128}, {2, 3}, {-7, 3}, {40, 40}};
  for (const auto& c : cases) {
    recorder.sent.clear();
    GR_Draw3D_Cylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, false, c[0]);
    ASSERT_EQ(recorder.sent.size(), 1u) << c[0];
    EXPECT_EQ(recorder.sent[0].vertices.size(), static_cast<size_t>(2 * (c[1] + 1))) << c[0];
  }
}

TEST_F(Prim3DTest, ClosedCylindersAndConesAddTheirCaps) {
  GR_Draw3D_Cylinder(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 8);
  ASSERT_EQ(recorder.sent.size(), 3u);
  EXPECT_EQ(recorder.sent[0].type, PR_TRIANGLEFAN);
  EXPECT_EQ(recorder.sent[0].vertices[0].nz, 1);
  EXPECT_EQ(recorder.sent[2].vertices[0].nz, -1);
  EXPECT_EQ(recorder.sent[2].vertices.size(), 10u);
  recorder.sent.clear();
  GR_Draw3D_Cone(0, 0, 0, 10, 10, 10, -1, 1, 1, true, 8);
  ASSERT_EQ(recorder.sent.size(), 2u);
  EXPECT_EQ(recorder.sent[0].vertices[0].z, 10);  // the apex
  EXPECT_EQ(recorder.sent[0].vertices[1].z, 0);
}

TEST_F(Prim3DTest, AnEllipsoidIsRingsOfStrips) {
  GR_Draw3D_Ellipsoid(-2, -4, -6, 2, 4, 6, -1, 1, 1, 8);
  ASSERT_EQ(recorder.sent.size(), 4u);  // (8 + 1) / 2 rings
  const Vertex36& top = recorder.sent[0].vertices[0];
  EXPECT_NEAR(top.z, 6, 1e-5);
  EXPECT_NEAR(recorder.sent[3].vertices[1].z, -6, 1e-5);
  for (const SentPrimitive& p : recorder.sent)
    for (const Vertex36& v : p.vertices) {
      const float r = (v.x / 2) * (v.x / 2) + (v.y / 4) * (v.y / 4) + (v.z / 6) * (v.z / 6);
      EXPECT_NEAR(r, 1, 1e-4);
    }
}

TEST_F(Prim3DTest, ABlockIsSixFacesFacingOut) {
  GR_Draw3D_Block(0, 0, 0, 2, 4, 6, -1, 3, 5);
  ASSERT_EQ(recorder.sent.size(), 1u);
  const std::vector<Vertex36>& v = recorder.sent[0].vertices;
  ASSERT_EQ(v.size(), 36u);
  for (int f = 0; f < 6; ++f) {
    // Every vertex of a face lies on the side its normal points to.
    for (int k = 0; k < 6; ++k) {
      const Vertex36& p = v[static_cast<size_t>(f * 6 + k)];
      const float centre[3] = {1, 2, 3};
      const float d = (p.x - centre[0]) * p.nx + (p.y - centre[1]) * p.ny + (p.z - centre[2]) * p.nz;
      EXPECT_GT(d, 0) << "face " << f;
    }
  }
  EXPECT_EQ(v[2].u, 3);   // face 1, P3: (hr, vr)
  EXPECT_EQ(v[2].v, 5);
  EXPECT_EQ(v[4].u, 3);   // face 1, P4: (hr, 0)
  EXPECT_EQ(v[4].v, 0);
  EXPECT_EQ(v[7].u, 3);   // face 2, P2: (hr, 0)
  EXPECT_EQ(v[7].v, 0);
}

// Each face of a block from (1, 2, 3) to (5, 7, 11) is the four corners of the box on its side,
// once each (two triangles sharing a diagonal), every one of its twelve triangles turned the same
// way about its face's normal.
TEST_F(Prim3DTest, EachFaceOfABlockIsTheFourCornersOnItsSide) {
  const float lo[3] = {1, 2, 3}, hi[3] = {5, 7, 11};
  GR_Draw3D_Block(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], -1, 1, 1);
  ASSERT_EQ(recorder.sent.size(), 1u);
  const std::vector<Vertex36>& v = recorder.sent[0].vertices;
  ASSERT_EQ(v.size(), 36u);
  std::set<std::vector<float>> normals;
  int turnedWith = 0, turnedAgainst = 0;
  for (int f = 0; f < 6; ++f) {
    const Vertex36& first = v[static_cast<size_t>(f * 6)];
    const float n[3] = {first.nx, first.ny, first.nz};
    normals.insert({n[0], n[1], n[2]});
    int axis = 0;
    while (axis < 3 && n[axis] == 0) ++axis;
    ASSERT_LT(axis, 3) << "face " << f;
    const float side = n[axis] > 0 ? hi[axis] : lo[axis];
    std::set<std::vector<float>> corners, want;
    for (int a : {0, 1})
      for (int b : {0, 1}) {
        std::vector<float> c(3);
        int k = 0;
        for (int i = 0; i < 3; ++i) c[static_cast<size_t>(i)] = i == axis ? side : ((k++ == 0 ? a : b) ? hi[i] : lo[i]);
        want.insert(c);
      }
    for (int k = 0; k < 6; ++k) {
      const Vertex36& p = v[static_cast<size_t>(f * 6 + k)];
      EXPECT_EQ(n[0], p.nx) << "face " << f;
      EXPECT_EQ(n[1], p.ny) << "face " << f;
      EXPECT_EQ(n[2], p.nz) << "face " << f;
      corners.insert({p.x, p.y, p.z});
    }
    EXPECT_EQ(want, corners) << "face " << f;
    for (int t = 0; t < 2; ++t) {
      const Vertex36 &a = v[static_cast<size_t>(f * 6 + t * 3)], &b = v[static_cast<size_t>(f * 6 + t * 3 + 1)],
                     &c = v[static_cast<size_t>(f * 6 + t * 3 + 2)];
      const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
      const float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      const float along = cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2];
      (along > 0 ? turnedWith : turnedAgainst) += 1;
    }
  }
  EXPECT_EQ(6u, normals.size());
  EXPECT_TRUE(turnedWith == 12 || turnedAgainst == 12) << turnedWith << " with, " << turnedAgainst << " against";
}

TEST_F(Prim3DTest, AZeroLengthWallOrFloorDrawsNothingAndKeepsRepeat) {
  GR_SetRepeat(false);
  device.ClearCalls();
  GR_Draw3D_Wall(5, 5, 0, 5, 5, 10, -1, 1, 1);
  GR_Draw3D_Floor(5, 0, 5, 5, 10, 5, -1, 1, 1);
  EXPECT_TRUE(recorder.sent.empty());
  EXPECT_FALSE(GR_GetRepeat());
  GR_Draw3D_Wall(0, 0, 0, 3, 4, 10, -1, 1, 1);
  ASSERT_EQ(recorder.sent.size(), 1u);
  EXPECT_FLOAT_EQ(recorder.sent[0].vertices[0].nx, 0.8f);
  EXPECT_FLOAT_EQ(recorder.sent[0].vertices[0].ny, -0.6f);
  EXPECT_FALSE(GR_GetRepeat());
}

TEST_F(DrawTest, AStripSentEarlyReachesTheDeviceAsTwoDraws) {
  SendRun(PR_TRIANGLESTRIP, 1001);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->args[3], 1000);
  EXPECT_EQ(draws[1]->args[3], 3);
  EXPECT_EQ(draws[1]->args[2], 36);
}

}  // namespace

// Before any primitive is begun nothing is being built: vertices go nowhere and an end sends
// nothing. Only a new process shows the builder as the program starts it.
TEST(Prim3DStart, NothingIsBuiltBeforeTheFirstBegin) {
  if (FreshProcessArgument() != nullptr) {
    CollectingRecorder recorder;
    GR_Prim3D_SetRecorder(&recorder);
    GR_Prim3D_Vertex(1, 2, 3);
    GR_Prim3D_VertexColour(4, 5, 6, 0xFFFFFF, 1);
    if (GR_Prim3D_Count() != 0) std::exit(3);
    GR_Prim3D_End();
    if (!recorder.sent.empty()) std::exit(4);
    GR_Prim3D_SetRecorder(nullptr);
    std::exit(0);
  }
  EXPECT_EQ(RunTestInFreshProcess("start"), 0) << "3: vertices kept before a begin, 4: an end sent a primitive";
}
