/*
 * Checks the path a drawing state takes from a setter to the device. Setters change the wanted
 * values in g_GPUState, Apply compares them with the values last applied, and the mapping
 * functions turn each difference into a device state and value that the recording device logs. The
 * same global object also holds the push and pop stack, so a test first brings it to a known point
 * where its result depends on that. Fog and blend modes are tested a level higher, through the GR_
 * calls that write several states at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>
#include <cstring>

#include "recording_fixture.h"

#include "graphics/draw_state.h"
#include "graphics/state_apply.h"
#include "graphics/transform.h"

namespace {
using GpuStateTest = RecordingTest;

// One row of the mapping table: id and value go in as g_GPUState holds them, state and mapped are
// the device's state and value expected back.
struct MapCase {
  int id;
  uint32_t value, state, mapped;
};
TEST(StateMapping, ValuesMapAsTheDeviceExpects) {
  // Values out of range are rows too, since each kind of state has its own way out: cull mode 5
  // falls back to no culling, fog mode 7 is held to 3, the write mask 0x1F keeps its low four bits
  // as 0xF, and stencil operation 9 becomes KEEP while 8 still passes unchanged.
  const MapCase cases[] = {
      {6, 0, VRS_SRCBLEND, VBLEND_ZERO},
      {6, 18, VRS_SRCBLEND, VBLEND_ZERO},
      {7, 17, VRS_DESTBLEND, 17},
      {9, 0, VRS_ZFUNC, VCMP_ALWAYS},
      {9, 7, VRS_ZFUNC, 7},
      {8, 1, VRS_CULLMODE, VCULL_CW},
      {8, 2, VRS_CULLMODE, VCULL_CCW},
      {8, 5, VRS_CULLMODE, VCULL_NONE},
      {2, 2, VRS_FILLMODE, VFILL_WIREFRAME},
      {2, 0, VRS_FILLMODE, VFILL_SOLID},
      {3, 1, VRS_SHADEMODE, VSHADE_FLAT},
      {3, 9, VRS_SHADEMODE, VSHADE_GOURAUD},
      {16, 2, VRS_FOGTABLEMODE, 2},
      {16, 7, VRS_FOGTABLEMODE, 3},
      {24, 0x1F, VRS_COLORWRITEENABLE, 0xF},
      {28, 9, VRS_STENCILPASS, VSTENCILOP_KEEP},
      {28, 8, VRS_STENCILPASS, 8},
  };
  for (const MapCase& c : cases) {
    uint32_t state = 0, mapped = 0;
    ASSERT_TRUE(GR_D3D_MapRenderState(c.id, c.value, &state, &mapped)) << c.id;
    EXPECT_EQ(state, c.state) << c.id;
    EXPECT_EQ(mapped, c.mapped) << "id " << c.id << " value " << c.value;
  }
  uint32_t s, m;
  // These ids have no device state of their own, so the mapping answers false and s and m are not
  // read.
  for (int id : {0, 14, 19, 22, 33, 34, 35}) EXPECT_FALSE(GR_D3D_MapRenderState(id, 1, &s, &m)) << id;
}

TEST_F(GpuStateTest, SamplerChangesAboveStageSevenChangeNothing) {
  // Stage 8 is the first past the end. Both ways in are tried: the direct call to the device, then
  // the stored state, which reads back 0.
  GR_D3D_ApplySamplerState(8, 0, 1);
  EXPECT_EQ(device.Count("SetSamplerState"), 0);
  g_GPUState.SetSamplerState(8, 0, 1);
  EXPECT_EQ(g_GPUState.GetSamplerState(8, 0), 0u);
}

// Only the states whose wanted value differs from the one applied reach the device, each once:
// the render states by id ascending, then the sampler states by stage and kind ascending, whatever
// order they were set in; a state set and set back, or a second apply, sends nothing.
TEST_F(GpuStateTest, AnApplySendsEachChangedStateOnceInOrderOfId) {
  // Wanted and applied values must agree before the log is cleared, or changes left pending from
  // earlier would be counted below.
  GraphicsFlush();
  g_GPUState.Apply();
  device.ClearCalls();
  // Listed out of order on purpose, so that sending in the order of setting would fail the
  // comparison.
  const int renderIds[] = {GS_STENCILWRITEMASK, GS_ZENABLE, GS_COLORWRITEENABLE, GS_ALPHAREF, GS_CULLMODE};
  // Flipping the lowest bit makes the wanted value differ from the applied one, whatever that was.
  for (int id : renderIds) g_GPUState.SetRenderState(id, g_GPUState.AppliedRenderState(id) ^ 1u);
  const uint32_t fog = g_GPUState.AppliedRenderState(GS_FOGENABLE);
  g_GPUState.SetRenderState(GS_FOGENABLE, fog ^ 1u);
  // Back at its applied value, fog is left out of the expected list, so sending it would fail the
  // test.
  g_GPUState.SetRenderState(GS_FOGENABLE, fog);
  const std::pair<int, int> samplers[] = {{7, 3}, {0, 1}, {2, 0}, {0, 2}};
  for (auto [stage, kind] : samplers)
    g_GPUState.SetSamplerState(stage, kind, g_GPUState.AppliedSamplerState(stage, kind) == 0 ? 1u : 0u);
  g_GPUState.Apply();
  std::vector<std::pair<uint32_t, uint32_t>> wantRender;
  std::vector<int> sorted(std::begin(renderIds), std::end(renderIds));
  // The order wanted is that of the ids in g_GPUState, not of the device states they map to.
  std::sort(sorted.begin(), sorted.end());
  for (int id : sorted) {
    uint32_t state = 0, mapped = 0;
    ASSERT_TRUE(GR_D3D_MapRenderState(id, g_GPUState.GetRenderState(id), &state, &mapped)) << id;
    wantRender.emplace_back(state, mapped);
  }
  std::vector<std::array<int64_t, 3>> wantSampler;
  std::vector<std::pair<int, int>> bySlot(std::begin(samplers), std::end(samplers));
  std::sort(bySlot.begin(), bySlot.end());
  for (auto [stage, kind] : bySlot) {
    uint32_t state = 0, mapped = 0;
    GR_D3D_MapSamplerState(kind, g_GPUState.GetSamplerState(stage, kind), &state, &mapped);
    wantSampler.push_back({stage, state, mapped});
  }
  std::vector<std::pair<uint32_t, uint32_t>> gotRender;
  std::vector<std::array<int64_t, 3>> gotSampler;
  for (const RecordedCall& c : device.calls) {
    if (c.op == "SetRenderState") {
      EXPECT_TRUE(gotSampler.empty()) << "a render state after a sampler state";
      gotRender.emplace_back(static_cast<uint32_t>(c.args[0]), static_cast<uint32_t>(c.args[1]));
    } else if (c.op == "SetSamplerState") {
      gotSampler.push_back({c.args[0], c.args[1], c.args[2]});
    }
  }
  EXPECT_EQ(gotRender, wantRender);
  EXPECT_EQ(gotSampler, wantSampler);
  EXPECT_EQ(g_GPUState.CombinedDirty(), 0u);
  for (int id : renderIds) EXPECT_EQ(g_GPUState.AppliedRenderState(id), g_GPUState.GetRenderState(id)) << id;
  for (auto [stage, kind] : samplers)
    EXPECT_EQ(g_GPUState.AppliedSamplerState(stage, kind), g_GPUState.GetSamplerState(stage, kind));
  device.ClearCalls();
  g_GPUState.Apply();
  EXPECT_EQ(device.Count("SetRenderState") + device.Count("SetSamplerState"), 0);
}

TEST_F(GpuStateTest, PushRunsOutAfterThirtyTwoAndPopsRestoreInOrder) {
  for (int i = 0; i < 32; ++i) {
    g_GPUState.SetRenderState(GS_ALPHAREF, static_cast<uint32_t>(i));
    g_GPUState.Push();
  }
  g_GPUState.SetRenderState(GS_ALPHAREF, 99);
  g_GPUState.Push();  // the 33rd: logged and dropped
  EXPECT_EQ(g_GPUState.Depth(), 32);
  // The first pop gives 31 rather than 99, which shows that the dropped push overwrote no entry.
  for (int i = 31; i >= 0; --i) {
    g_GPUState.Pop();
    EXPECT_EQ(g_GPUState.GetRenderState(GS_ALPHAREF), static_cast<uint32_t>(i));
  }
  g_GPUState.Pop();  // below the bottom: the bottom entry again
  EXPECT_EQ(g_GPUState.GetRenderState(GS_ALPHAREF), 0u);
}

TEST_F(GpuStateTest, BlendModesGiveTheirFactorPairs) {
  // Source and destination factor by mode. The alpha pair must follow the colour pair, so no
  // separate alpha factors stay behind.
  const int expected[5][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}, {5, 6}};
  for (int mode = 0; mode < 5; ++mode) {
    GR_SetBlendMode(mode);
    EXPECT_EQ(g_GPUState.GetRenderState(GS_SRCBLEND), static_cast<uint32_t>(expected[mode][0])) << mode;
    EXPECT_EQ(g_GPUState.GetRenderState(GS_DESTBLEND), static_cast<uint32_t>(expected[mode][1])) << mode;
    EXPECT_EQ(g_GPUState.GetRenderState(GS_SRCBLENDALPHA), static_cast<uint32_t>(expected[mode][0])) << mode;
    EXPECT_EQ(g_GPUState.GetRenderState(GS_DESTBLENDALPHA), static_cast<uint32_t>(expected[mode][1])) << mode;
  }
}

// The fog range is kept in integer render states as the bit pattern of a float, so expected values
// are compared bit for bit.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Fog turned on takes the device's own kind (the table kind first, else the vertex kind with its range
// switch), its colour as the device reads colours, and its range in depth for a projection in
// perspective or as a fraction from the near plane to the far for an orthographic one, made again at
// each change of projection.
TEST_F(GpuStateTest, FogTakesTheDevicesKindItsColourAndARangeForEachProjection) {
  for (const bool table : {true, false}) {
    SCOPED_TRACE(table ? "table fog" : "vertex fog");
    device.caps.tableFog = table;
    device.caps.vertexFog = !table;
    // Cleared so that the vertex pass can't read a mode or colour left by the table pass.
    for (int s : {GS_FOGENABLE, GS_FOGTABLEMODE, GS_FOGVERTEXMODE, GS_RANGEFOGENABLE, GS_FOGCOLOR})
      g_GPUState.SetRenderState(s, 0);
    GR_SetProjectionPerspective(0, 0, 640, 480, 0);
    GR_SetFog(true, 0x123456, 10, 110);
    EXPECT_TRUE(g_DrawState.fogEnabled);
    EXPECT_EQ(1u, g_GPUState.GetRenderState(GS_FOGENABLE));
    EXPECT_EQ(table ? 3u : 0u, g_GPUState.GetRenderState(GS_FOGTABLEMODE));
    EXPECT_EQ(table ? 0u : 3u, g_GPUState.GetRenderState(GS_FOGVERTEXMODE));
    EXPECT_EQ(table ? 0u : 1u, g_GPUState.GetRenderState(GS_RANGEFOGENABLE));
    // Red and blue change places and alpha is filled in: 0x123456 becomes 0xFF563412.
    EXPECT_EQ(0xFF563412u, g_GPUState.GetRenderState(GS_FOGCOLOR));
    EXPECT_EQ(Bits(10), g_GPUState.GetRenderState(GS_FOGSTART));
    EXPECT_EQ(Bits(110), g_GPUState.GetRenderState(GS_FOGEND));
    GR_SetProjectionOrtho(0, 0, 640, 480, 0);  // near 1, far 32000
    // The start is (10 - 1) / 31999, about 0.00028, and the end (110 - 1) / 31999, about 0.0034.
    EXPECT_EQ(Bits((10.0f - 1) / 31999), g_GPUState.GetRenderState(GS_FOGSTART));
    EXPECT_EQ(Bits((110.0f - 1) / 31999), g_GPUState.GetRenderState(GS_FOGEND));
    // The range as given must outlast the orthographic projection, or 10 could not come back here.
    GR_SetProjectionPerspective(0, 0, 640, 480, 0);
    EXPECT_EQ(Bits(10), g_GPUState.GetRenderState(GS_FOGSTART));
    GR_SetFog(false, 0xFFFFFF, 0, 1);
    EXPECT_FALSE(g_DrawState.fogEnabled);
    EXPECT_EQ(0u, g_GPUState.GetRenderState(GS_FOGENABLE));
    EXPECT_EQ(0xFF563412u, g_GPUState.GetRenderState(GS_FOGCOLOR)) << "fog off sends no colour";
  }
}

TEST_F(GpuStateTest, FogWithoutDeviceSupportStaysOff) {
  device.caps.tableFog = device.caps.vertexFog = false;
  GR_SetFog(true, 0xFFFFFF, 0, 100);
  EXPECT_FALSE(g_DrawState.fogEnabled);
  EXPECT_EQ(g_GPUState.GetRenderState(GS_FOGENABLE), 0u);
}

TEST_F(GpuStateTest, FogStartWrapsAsSixteenBits) {
  GR_SetFog(true, 0, 40000, 100);
  // 40000 doesn't fit a signed 16-bit number: 40000 - 65536 = -25536.
  EXPECT_FLOAT_EQ(g_DrawState.fogStart, -25536.0f);
  EXPECT_EQ(g_GPUState.GetRenderState(GS_FOGTABLEMODE), 3u);
}

// Ids run from 0 to 35 and seven of them have no device state, which leaves the 29 calls expected
// at least.
TEST_F(GpuStateTest, AResetDeviceGetsEveryStateAgain) {
  GR_SetBlendMode(1);
  GraphicsFlush();
  device.ClearCalls();
  ASSERT_TRUE(GR_D3D_ResetDevice());
  EXPECT_EQ(device.Count("Reset"), 1);
  // All sent again, the scripts' blend mode among them.
  EXPECT_GE(device.Count("SetRenderState"), 29);
  // Blend mode 1 has destination factor 2, which the device knows as VBLEND_ONE.
  EXPECT_EQ(device.RenderState(VRS_DESTBLEND), VBLEND_ONE);
}

TEST_F(GpuStateTest, PoppingAnEmptyStackChangesNoState) {
  while (g_GPUState.Depth() > 0) g_GPUState.Pop();
  // Mode 1 sets the destination factor to 2, unlike the 6 of mode 0, so a pop that brought back
  // the normal blend would show.
  GR_SetBlendMode(1);
  const uint32_t blend = g_GPUState.GetRenderState(GS_DESTBLEND);
  g_GPUState.Pop();
  EXPECT_EQ(g_GPUState.Depth(), 0);
  EXPECT_EQ(g_GPUState.GetRenderState(GS_DESTBLEND), blend);
  // A push and pop after it still pair up.
  g_GPUState.Push();
  // Changes the factor between push and pop, so the last check passes only if the pop really
  // restores it.
  GR_SetBlendMode(0);
  g_GPUState.Pop();
  EXPECT_EQ(g_GPUState.GetRenderState(GS_DESTBLEND), blend);
}
}  // namespace
