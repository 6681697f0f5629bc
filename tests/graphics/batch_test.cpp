/*
 * Reserves vertices in the graphics batch and checks, through a recording device, which calls come
 * out and in what order. Reserves collect in an open batch until the texture, vertex size or a
 * render state changes, and GraphicsFlush sends what still waits as DrawUser calls, so a test
 * flushes before it counts. Of the DrawUser arguments read here, 1 is the triangle count, 2 the
 * vertex size in bytes and 3 the vertex count. Further tests cover the batch's storage, the
 * projection's half-pixel shift and clears.
 */
#include <gtest/gtest.h>

#include "core/memory_manager.h"

#include <cstdint>
#include <cstring>
#include <cstddef>

#include "recording_fixture.h"

#include "graphics/device_texture.h"
#include "graphics/draw_state.h"

namespace {
using BatchTest = RecordingTest;

// Reserves count vertices of 24 bytes and zeroes them, since only the number and layout matter
// here. The memory belongs to the batch.
void Triangles(CTexture* t, int count) {
  void* v = GR_Batch_Reserve(VPT_TRIANGLELIST, t, 24, count);
  ASSERT_NE(v, nullptr);
  std::memset(v, 0, static_cast<size_t>(count) * 24);
}

TEST_F(BatchTest, SameTextureAndLayoutShareOneDrawCall) {
  Triangles(nullptr, 6);
  Triangles(nullptr, 6);
  GraphicsFlush();
  ASSERT_EQ(device.Count("DrawUser"), 1);
  EXPECT_EQ(device.Find("DrawUser")[0]->args[1], 4);   // 12 vertices, 4 triangles
}

TEST_F(BatchTest, AStateChangeBetweenDrawsSplitsTheBatch) {
  Triangles(nullptr, 6);
  GR_SetBlendMode(1);
  Triangles(nullptr, 6);
  GraphicsFlush();
  EXPECT_EQ(device.Count("DrawUser"), 2);
}

// States are compared at the flush with what the device already has, so blend mode 0 to 1 and back
// to 0 neither splits the batch nor sends a state.
TEST_F(BatchTest, SettingAStateBackBeforeTheFlushSendsNothing) {
  GraphicsFlush();  // the fog range that follows the start-up projection
  device.ClearCalls();
  Triangles(nullptr, 6);
  GR_SetBlendMode(1);
  GR_SetBlendMode(0);
  Triangles(nullptr, 6);
  GraphicsFlush();
  EXPECT_EQ(device.Count("DrawUser"), 1);
  EXPECT_EQ(device.Count("SetRenderState"), 0);
}

// Joining two strips would add triangles between them, so each keeps its own draw even with equal
// texture and layout.
TEST_F(BatchTest, StripsNeverMerge) {
  for (int i = 0; i < 2; ++i) ASSERT_NE(GR_Batch_Reserve(VPT_TRIANGLESTRIP, nullptr, 16, 4), nullptr);
  GraphicsFlush();
  EXPECT_EQ(device.Count("DrawUser"), 2);
}

// The second reserve differs from the first by texture alone, the third from the second by vertex
// size alone, 16 bytes against 24.
TEST_F(BatchTest, ADifferentLayoutOrTextureStartsANewBatch) {
  CTexture* t = GR_D3D_CreateTexture(4, 4, 0, 6);
  Triangles(nullptr, 3);
  Triangles(t, 3);
  ASSERT_NE(GR_Batch_Reserve(VPT_TRIANGLELIST, t, 16, 3), nullptr);
  GraphicsFlush();
  ASSERT_EQ(device.Count("DrawUser"), 3);
  EXPECT_EQ(device.Find("DrawUser")[2]->args[2], 16);
  GR_D3D_FreeTexture(t);
}

TEST_F(BatchTest, AnOversizedReserveDoublesTheStorage) {
  const uint32_t start = GR_Batch_StorageBytes();
  // Rounding down and adding 3 vertices asks for 49 to 72 bytes more than the storage holds, so it
  // must grow and one doubling is enough.
  ASSERT_NE(GR_Batch_Reserve(VPT_TRIANGLELIST, nullptr, 24, static_cast<int>(start / 24) + 3), nullptr);
  EXPECT_EQ(GR_Batch_StorageBytes(), start * 2);
  GraphicsFlush();
}

// The batch keeps one vertex block from its first draw to the graphics' end, and says so: what it
// holds is taken off the runner heap's count by the check after every test.
TEST_F(BatchTest, TheBatchHoldsOneBlockFromItsFirstDrawUntilItsStorageIsFreed) {
  // Frees any block kept from earlier, so the count starts from zero.
  GR_VB_FreeAll();
  EXPECT_EQ(0, GR_Batch_HeldBlocks());
  const int64_t blocks = MemoryManager_BlocksInUse();
  Triangles(nullptr, 3);
  GraphicsFlush();
  EXPECT_EQ(1, GR_Batch_HeldBlocks());
  EXPECT_EQ(blocks + 1, MemoryManager_BlocksInUse());
  GR_VB_FreeAll();
  EXPECT_EQ(0, GR_Batch_HeldBlocks());
  EXPECT_EQ(blocks, MemoryManager_BlocksInUse());
}

TEST_F(BatchTest, UnreserveGivesBackVertices) {
  Triangles(nullptr, 12);
  GR_Batch_Unreserve(6);
  EXPECT_EQ(GR_Batch_OpenCount(), 6);
  GraphicsFlush();
  EXPECT_EQ(device.Find("DrawUser")[0]->args[3], 6);
}

TEST_F(BatchTest, StatesReachTheDeviceAfterTheBatchIsDrawn) {
  Triangles(nullptr, 3);
  GR_SetBlendMode(1);
  GraphicsFlush();
  ASSERT_GE(device.calls.size(), 2u);
  size_t draw = 0, state = 0;
  for (size_t i = 0; i < device.calls.size(); ++i) {
    if (device.calls[i].op == "DrawUser") draw = i;
    if (device.calls[i].op == "SetRenderState" && device.calls[i].args[0] == VRS_DESTBLEND) state = i;
  }
  // Had the new blend state gone out first, the triangles reserved before the change would have
  // been drawn with it.
  EXPECT_LT(draw, state);
  EXPECT_EQ(device.RenderState(VRS_DESTBLEND), VBLEND_ONE);
}

TEST_F(BatchTest, HalfPixelShiftOnlyOnDevicesThatWantIt) {
  // One pixel spans 2 / 640 of clip space across, so half a pixel is 1 / 640. It is negative in x
  // and positive in y because clip space y points up.
  float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, out[16];
  GR_SetViewport(0, 0, 640, 480);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, proj);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, out);
  EXPECT_FLOAT_EQ(out[12], -1.0f / 640);
  EXPECT_FLOAT_EQ(out[13], 1.0f / 480);
  device.caps.halfPixelOffset = false;
  GR_D3D_SetMatrix(MATRIX_PROJECTION, proj);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, out);
  EXPECT_FLOAT_EQ(out[12], 0.0f);
  EXPECT_FLOAT_EQ(out[13], 0.0f);
}

TEST_F(BatchTest, ClearsNeedFlagsAndAnOpenScene) {
  // The first clear has no flags and the second has no scene, so neither may reach the device.
  GR_D3D_Clear(0x0000FF, 1, 0, 0);
  GR_D3D_Clear(0x0000FF, 1, 0, 1);  // no scene open
  EXPECT_EQ(device.Count("Clear"), 0);
  ASSERT_TRUE(Start_Frame());
  GR_D3D_Clear(0x800000FFu, 1, 0, 1);
  ASSERT_EQ(device.Count("Clear"), 1);
  EXPECT_EQ(device.Find("Clear")[0]->args[1], 0x80FF0000);  // red and blue swapped
  End_Frame(true);
  EXPECT_EQ(device.Count("Present"), 1);
}
}  // namespace
