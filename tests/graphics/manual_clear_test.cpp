// Clears made by drawing (for display drivers whose own clear cannot be trusted): a screen-filling
// strip at the depth asked for in the clear colour, drawn with the depth test passing always,
// nothing blended, tested, lit or culled, writing colour only for a colour clear and depth only for
// a depth clear, through identity matrices; each bound target in turn; every state, matrix and
// target put back after.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "draw_fixture.h"
#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/shapes.h"
#include "graphics/surfaces.h"

namespace manual_clear_test {

class ManualClear : public DrawTest {
 protected:
  bool savedManual_ = false;
  void SetUp() override {
    DrawTest::SetUp();
    savedManual_ = g_Display.manualClears;
    g_Display.manualClears = true;
    ASSERT_TRUE(Start_Frame());
  }
  void TearDown() override {
    End_Frame(false);
    g_Display.manualClears = savedManual_;
    GR_Surface_FreeAll();
    DrawTest::TearDown();
  }
  // The render states the device holds at call `at` (the last set before it).
  std::map<int64_t, int64_t> StatesAt(size_t at) const {
    std::map<int64_t, int64_t> states;
    for (size_t i = 0; i < at && i < device.calls.size(); ++i)
      if (device.calls[i].op == "SetRenderState") states[device.calls[i].args[0]] = device.calls[i].args[1];
    return states;
  }
  // The world, view and projection matrices the device holds at call `at`.
  std::map<int64_t, std::vector<float>> MatricesAt(size_t at) const {
    std::map<int64_t, std::vector<float>> m;
    for (size_t i = 0; i < at && i < device.calls.size(); ++i)
      if (device.calls[i].op == "SetTransform") m[device.calls[i].args[0]] = device.calls[i].floats;
    return m;
  }
  std::vector<size_t> DrawsAt() const {
    std::vector<size_t> at;
    for (size_t i = 0; i < device.calls.size(); ++i)
      if (device.calls[i].op == "DrawUser") at.push_back(i);
    return at;
  }
};

// A colour clear, and a depth clear, each drawn as the one strip with the states named above.
TEST_F(ManualClear, AClearIsAScreenFillingStripWithTheStatesOfAClear) {
  g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, 1);
  g_GPUState.SetRenderState(GS_ZENABLE, 0);
  g_GPUState.SetRenderState(GS_CULLMODE, 1);
  float moved[16];
  Matrix_Identity(moved);
  moved[12] = 30, moved[13] = 40;
  GR_D3D_SetMatrix(MATRIX_WORLD, moved);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const struct {
    const char* name;
    uint32_t flags;
    int64_t colourWrite, depthWrite;
  } rows[] = {{"colour", 1, 15, 0}, {"depth", 2, 0, 1}, {"both", 3, 15, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Every state the clear sets held otherwise before it, so that each must be sent.
    g_GPUState.SetRenderState(GS_ALPHATESTENABLE, 1);
    g_GPUState.SetRenderState(GS_LIGHTING, 1);
    g_GPUState.SetRenderState(GS_ZFUNC, 4);
    g_GPUState.SetRenderState(GS_COLORWRITEENABLE, r.colourWrite == 15 ? 7 : 15);
    g_GPUState.SetRenderState(GS_ZWRITEENABLE, r.depthWrite ? 0 : 1);
    GR_Draw_Triangle(0, 0, 1, 0, 0, 1, false);
    GraphicsFlush();
    device.ClearCalls();
    GR_D3D_Clear(0x804020FFu, 0.25f, 0, r.flags);  // script colour: red FF, green 20, blue 40, alpha 80
    EXPECT_EQ(device.Count("Clear"), 0);
    const std::vector<size_t> draws = DrawsAt();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedCall& draw = device.calls[draws[0]];
    EXPECT_EQ(draw.args[0], VPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.args[1], 2);
    ASSERT_EQ(draw.data.size(), 4u * 16);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      float p[3];
      uint32_t colour;
      std::memcpy(p, draw.data.data() + i * 16, 12);
      std::memcpy(&colour, draw.data.data() + i * 16 + 12, 4);
      EXPECT_EQ(p[0], corners[i][0]) << i;
      EXPECT_EQ(p[1], corners[i][1]) << i;
      EXPECT_EQ(p[2], 0.25f) << i;
      EXPECT_EQ(colour, 0x80FF2040u) << i;
    }
    std::map<int64_t, int64_t> states = StatesAt(draws[0]);
    const std::pair<uint32_t, int64_t> want[] = {
        {VRS_ZENABLE, 1},         {VRS_ZFUNC, VCMP_ALWAYS},          {VRS_ALPHABLENDENABLE, 0},
        {VRS_ALPHATESTENABLE, 0}, {VRS_LIGHTING, 0},                 {VRS_CULLMODE, VCULL_NONE},
        {VRS_COLORWRITEENABLE, r.colourWrite}, {VRS_ZWRITEENABLE, r.depthWrite}};
    for (const auto& [state, value] : want) {
      ASSERT_TRUE(states.count(state)) << "state " << state << " not set for the clear";
      EXPECT_EQ(states[state], value) << "state " << state;
    }
    for (const auto& [kind, m] : MatricesAt(draws[0]))
      EXPECT_EQ(m, std::vector<float>(identity, identity + 16)) << "transform " << kind;
    EXPECT_FALSE(MatricesAt(draws[0]).empty());
    // Put back for the next draw: blending on, the depth test off, culling, the alpha test and
    // lighting on, and the moved world.
    GR_Draw_Triangle(0, 0, 1, 0, 0, 1, false);
    GraphicsFlush();
    const std::vector<size_t> next = DrawsAt();
    ASSERT_EQ(next.size(), 2u);
    std::map<int64_t, int64_t> after = StatesAt(next[1]);
    EXPECT_EQ(after[VRS_ALPHABLENDENABLE], 1);
    EXPECT_EQ(after[VRS_ZENABLE], 0);
    EXPECT_EQ(after[VRS_CULLMODE], VCULL_CW);
    EXPECT_EQ(after[VRS_ALPHATESTENABLE], 1);
    EXPECT_EQ(after[VRS_LIGHTING], 1);
    EXPECT_EQ(after[VRS_ZFUNC], 4);
    const std::vector<float> world = MatricesAt(next[1])[VTS_WORLD];
    ASSERT_EQ(world.size(), 16u);
    EXPECT_EQ(world[12], 30);
    EXPECT_EQ(world[13], 40);
  }
  GR_D3D_SetMatrix(MATRIX_WORLD, identity);
}

// With one surface bound, the strip is drawn once, into it: no target is changed for it.
TEST_F(ManualClear, ASurfaceBoundAloneIsClearedOnce) {
  const int32_t a = GR_Surface_Create(64, 64, -1);
  ASSERT_GE(a, 0);
  ASSERT_TRUE(GR_Surface_SetTarget(0, a));
  GraphicsFlush();
  device.ClearCalls();
  GR_D3D_Clear(0xFF00FF00u, 0.5f, 0, 1);
  EXPECT_EQ(DrawsAt().size(), 1u);
  EXPECT_EQ(device.Count("SetRenderTarget"), 0);
  GR_Surface_ResetTarget();
}

// With two targets bound, the strip is drawn into each alone, the second unbound meanwhile, the
// depth buffer the first's; both are bound again after.
TEST_F(ManualClear, EachBoundTargetIsClearedAloneAndBothAreBoundAgain) {
  const int32_t a = GR_Surface_Create(64, 64, -1), b = GR_Surface_Create(64, 64, -1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_TRUE(GR_Surface_SetTarget(0, a));
  ASSERT_TRUE(GR_Surface_SetTarget(1, b));
  GraphicsFlush();
  device.ClearCalls();
  GR_D3D_Clear(0xFF00FF00u, 0.5f, 0, 1);
  const std::vector<size_t> draws = DrawsAt();
  ASSERT_EQ(draws.size(), 2u);
  // Which target each draw went to, and what stood at slot 1.
  const auto targetAt = [&](size_t at, int64_t slot) {
    int64_t t = -2;
    for (size_t i = 0; i < at; ++i)
      if (device.calls[i].op == "SetRenderTarget" && device.calls[i].args[0] == slot) t = device.calls[i].args[1];
    return t;
  };
  EXPECT_NE(targetAt(draws[0], 0), targetAt(draws[1], 0));
  EXPECT_EQ(targetAt(draws[0], 1), 0);
  EXPECT_EQ(targetAt(draws[1], 1), 0);
  // The first target's depth buffer is set before the first strip is drawn.
  size_t depthSet = device.calls.size();
  for (size_t i = 0; i < device.calls.size(); ++i)
    if (device.calls[i].op == "SetDepthStencil") {
      depthSet = i;
      break;
    }
  EXPECT_LT(depthSet, draws[0]);
  const int64_t first = targetAt(draws[0], 0);
  EXPECT_EQ(targetAt(device.calls.size(), 0), first);
  EXPECT_NE(targetAt(device.calls.size(), 1), 0);
  EXPECT_NE(targetAt(device.calls.size(), 1), -2);
  GR_Surface_ResetTarget();
}

}  // namespace manual_clear_test

namespace device_buffer_test {

using DeviceBuffers = DrawTest;

// A device buffer let go is given back to the device once and forgotten: letting it go again, or
// drawing from it, asks nothing more of the device; a record of none may be let go too.
TEST_F(DeviceBuffers, ABufferLetGoIsGivenBackOnceAndForgotten) {
  CDeviceVertexBuffer record;
  ASSERT_TRUE(GR_VB_Create(&record, 0x42, 6, 0));
  ASSERT_NE(record.buffer, nullptr);
  device.ClearCalls();
  GR_VB_Release(&record);
  EXPECT_EQ(record.buffer, nullptr);
  GR_VB_Release(&record);
  GR_VB_DrawFrozen(VPT_TRIANGLELIST, 6, nullptr, &record);
  GR_VB_Release(nullptr);
  EXPECT_EQ(device.Count("DestroyVertexBuffer"), 1);
  EXPECT_EQ(device.Count("DrawVertexBuffer"), 0);
}

}  // namespace device_buffer_test
