// 3D drawing on the OpenGL device off-screen, compared with golden pictures: lit and fogged
// solids with depth test and culling, a frozen vertex buffer beside the same buffer unfrozen,
// and one model drawn with two textures and two colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "golden_frame_fixture.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/lights.h"
#include "graphics/matrix.h"
#include "graphics/model3d.h"
#include "graphics/prim3d.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_buffer.h"

namespace {

// A 4 × 4 checker of two colours (0xAARRGGBB).
int Checker(uint32_t a, uint32_t b) {
  std::vector<uint32_t> px(16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) px[static_cast<size_t>(y * 4 + x)] = ((x + y) & 1) ? b : a;
  return GR_Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(px.data()), 64);
}

class Golden3D : public ::testing::Test {
 protected:
  float saved_[3][16];
  void SetUp() override {
    REQUIRE_GOLDEN_FRAME();
    for (int i = 0; i < 3; ++i) GR_D3D_GetMatrix(i, saved_[i]);
    g_GPUState.Push();
    ASSERT_TRUE(Start_Frame());
    DrawColour_Reset();
    GR_SetBlendMode(0);
    GR_D3D_Clear(0xFF302010u, 1.0f, 0, 7);
    GR_Set3DMode(true);
    const float from[3] = {0, -70, 45}, to[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    GR_SetProjectionExt(from, to, up, 45, 1, 1, 400);
  }
  void TearDown() override {
    if (!GoldenFrame_Ready()) return;
    GraphicsFlush();
    End_Frame(false);
    GR_Light_SetLighting(false);
    GR_Light_Reset();
    GR_SetFog(false, 0, 0, 0);
    GR_SetCulling(false);
    GR_Set3DMode(false);
    Model_FreeAll();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    g_GPUState.Pop();
    for (int i = 0; i < 3; ++i) GR_D3D_SetMatrix(i, saved_[i]);
    g_Transform.orthographic = true;
    GraphicsFlush();
  }
  static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y * GOLDEN_FRAME_SIZE + x)];
  }
};

TEST_F(Golden3D, LitFoggedSolidsWithDepthAndCulling) {
  const int texture = Checker(0xFFFFFFFFu, 0xFFA0A0A0u);
  GR_Light_DefineAmbient(0x202020);
  GR_Light_DefineDirection(0, 1, 1, -1, 0xFFFFFF);
  GR_Light_DefinePoint(1, -10, -30, 30, 45, 0x4040FF);  // reaches the block only
  GR_Light_Enable(0, true);
  GR_Light_Enable(1, true);
  GR_Light_SetLighting(true);
  GR_SetFog(true, 0x806040, 60, 140);
  GR_SetCulling(true);
  F_DrawSetColour(0xFFFFFF);
  GR_Draw3D_Block(-27, -8, 0, -15, 4, 12, texture, 2, 2);
  GR_Draw3D_Cylinder(-6, 10, 0, 6, 22, 20, texture, 4, 2, true, 16);
  GR_Draw3D_Ellipsoid(13, -6, 0, 27, 8, 14, texture, 4, 2, 16);
  GraphicsFlush();
  const std::vector<uint32_t> frame = GoldenFrame_Read();
  GoldenFrame_Compare("lit_fogged_solids", frame, 20);
  GR_Texture_Free(texture);
}

TEST_F(Golden3D, WithoutHiddenSurfaceRemovalTheLastDrawnFaceIsInFront) {
  // A red wall near the camera drawn first, a green one behind it drawn second.
  auto scene = [](bool hidden) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
    GR_SetHidden(hidden);
    F_DrawSetColour(0x0000FF);
    GR_Draw3D_Wall(-20, -20, -20, 20, -20, 20, -1, 1, 1);
    F_DrawSetColour(0x00FF00);
    GR_Draw3D_Wall(-20, 10, -20, 20, 10, 20, -1, 1, 1);
    GraphicsFlush();
    return GoldenFrame_Read();
  };
  const uint32_t withDepth = At(scene(true), 32, 32);
  const uint32_t without = At(scene(false), 32, 32);
  EXPECT_EQ(withDepth & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(without & 0xFFFFFFu, 0x00FF00u);
}

TEST_F(Golden3D, AFrozenBufferDrawsAsTheSameBufferUnfrozen) {
  VertexFormat_Begin();
  VertexFormat_Add(VF_FLOAT3, VU_POSITION);
  VertexFormat_Add(VF_COLOUR, VU_COLOUR);
  CVertexFormat* format = VertexFormat_Get(VertexFormat_End());
  ASSERT_NE(format, nullptr);
  struct V {
    float x, y, z;
    uint32_t colour;
  };
  // A fan of coloured triangles as a list, its corners in four colours.
  const V corners[4] = {{-10, -10, 0, 0xFFFF0000u}, {10, -10, 0, 0xFF00FF00u}, {10, 10, 0, 0xFF0000FFu},
                        {-10, 10, 0, 0xFFFFFF00u}};
  const V list[6] = {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]};
  int ids[2];
  for (int& id : ids) {
    id = VertexBuffer_Create(256);
    CVertexBuffer* b = VertexBuffer_Get(id);
    VertexBuffer_Begin(b, format);
    std::memcpy(b->data, list, sizeof list);
    b->length = sizeof list;
    b->vertexCount = 6;
    VertexBuffer_End(b);
  }
  VertexBuffer_Freeze(VertexBuffer_Get(ids[0]));
  ASSERT_TRUE(VertexBuffer_Get(ids[0])->frozen);
  // Seen straight on, one unit a pixel, so the two copies differ only by where they are.
  GR_SetProjectionOrtho(-32, -32, 64, 64, 0);
  GR_World_SetTranslation(-16, 0, 0);
  VertexBuffer_Submit(VertexBuffer_Get(ids[0]), VPT_TRIANGLELIST, -1);
  GR_World_SetTranslation(16, 0, 0);
  VertexBuffer_Submit(VertexBuffer_Get(ids[1]), VPT_TRIANGLELIST, -1);
  GraphicsFlush();
  GR_World_SetIdentity();
  const std::vector<uint32_t> frame = GoldenFrame_Read();
  GoldenFrame_Compare("frozen_beside_unfrozen", frame, 10);
  // The two halves are one picture: each pixel of the left is the right one's, 32 pixels on
  // (within the rounding of colours interpolated at other places on the screen).
  int drawn = 0;
  for (int y = 0; y < GOLDEN_FRAME_SIZE; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t left = At(frame, x, y), right = At(frame, x + 32, y);
      for (int s = 0; s < 24; s += 8)
        EXPECT_LE(std::abs(static_cast<int>((left >> s) & 0xFF) - static_cast<int>((right >> s) & 0xFF)), 3)
            << x << "," << y;
      drawn += (left & 0xFFFFFF) != 0x102030 ? 1 : 0;  // the clear colour, red and blue swapped
    }
  EXPECT_EQ(drawn, 20 * 20);
}

TEST_F(Golden3D, OneModelWithTwoTexturesAndTwoColours) {
  const int a = Checker(0xFFFFFFFFu, 0xFF404040u), b = Checker(0xFFFFFF00u, 0xFF00FFFFu);
  const int model = Model_Create();
  C3DModel* m = Model_Get(model);
  ModelCommand block;
  block.kind = MODEL_BLOCK;
  const float corners[8] = {-6, -6, -6, 6, 6, 6, 1, 1};
  for (int k = 0; k < 8; ++k) block.p[k].f = corners[k];
  Model_Add(m, block);
  F_DrawSetColour(0xFFFFFF);
  Model_Draw(m, -14, 0, 14, a);
  Model_Draw(m, 14, 0, 14, b);
  F_DrawSetColour(0x4040FF);
  Model_Draw(m, -14, 0, -10, a);
  Model_Draw(m, 14, 0, -10, b);
  EXPECT_EQ(m->recordings.size(), 2u);
  GraphicsFlush();
  GoldenFrame_Compare("model_two_textures_two_colours", GoldenFrame_Read(), 10);
  GR_Texture_Free(a);
  GR_Texture_Free(b);
}

}  // namespace
