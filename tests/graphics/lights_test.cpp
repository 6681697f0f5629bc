// Lights and fog: the tables scripts read back, the device's lights and material, the shader
// uniforms, and the fog range, on the recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_graphics.h"
#include "graphics/draw_state.h"
#include "graphics/lights.h"
#include "graphics/shader_table.h"
#include "support/builtin_harness.h"
#include "value/ref_array.h"

namespace {

// Light, fog and lighting built-ins are called by name, as a script would call them, and their
// effect is read back from three places: the values the getters return, the calls the recording
// device kept, and the constants written when a shader is set. The light tables outlive a single
// test, so the fixture resets them on the way in and on the way out. A uniform test has to declare
// its constants before it makes the shader, clear the recorded calls before setting that shader,
// and flush before it looks for the writes.
class LightsTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("draw_light_get", Register3DLightNewFunctions);
    EnsureRegistered("d3d_set_fog", Register3DOldFunctions);
    EnsureRegistered("shader_set", InitShaderFunctions);
    GR_Light_Reset();
  }
  void TearDown() override {
    // Shaders and lights are given up while the base fixture still stands, the reverse of the
    // order SetUp made things in.
    Shader_FreeAll();
    GR_Light_Reset();
    DrawTest::TearDown();
  }
  // A uniform the next shader made declares, at register `reg`, `count` registers long.
  static VideoShaderConstant Constant(const char* name, int reg, int count) {
    VideoShaderConstant c;
    c.name = name;
    c.registerIndex = reg;
    c.registerCount = count;
    c.elements = count;
    // Handle and register index carry the same number, so UniformAt finds the write by that number
    // whichever of the two it was given.
    c.handle = reg;
    return c;
  }
  // A shader of empty stages, made now (with the constants the device was given for it).
  static int EmptyShader(const char* name) {
    // Entries 2 and 3 of the eight hold a stage that does nothing; the tests look at the constants
    // written, not at anything the shader draws.
    std::string sources[8];
    sources[2] = sources[3] = "void main(){}";
    return Shader_Add(name, 2, sources, {});
  }
  // The floats the last constant writes since the calls were cleared put at register `reg`.
  std::vector<float> UniformAt(int reg) {
    std::vector<float> found;
    for (const RecordedCall* c : device.Find("SetShaderConstant")) {
      if (c->args[1] != reg) continue;
      // The recorded data is in bytes, four to a float: eight registers of four floats are 128
      // bytes and give 32 floats.
      found.assign(c->data.size() / 4, 0.0f);
      std::memcpy(found.data(), c->data.data(), c->data.size());
    }
    return found;
  }
  // The floats the last SetLight for light `index` handed over.
  std::vector<float> DeviceLight(int index) {
    for (auto it = device.calls.rbegin(); it != device.calls.rend(); ++it)
      if (it->op == "SetLight" && it->args[0] == index) return it->floats;
    return {};
  }
};

TEST_F(LightsTest, NothingIsDefinedAtStart) {
  EXPECT_EQ(FirstRowReals(CallBuiltin("draw_light_get", {0})), (std::vector<double>{0, 0, 0, 0, 0, 0, 0}));
  // 4294967295 is 0xFFFFFFFF: after a reset the ambient colour is white with a full top byte, not
  // black.
  EXPECT_EQ(CallBuiltin("draw_light_get_ambient", {}).Real(), 4294967295.0);
  EXPECT_EQ(CallBuiltin("draw_get_lighting", {}).Real(), 0);
}

TEST_F(LightsTest, ADirectionGoesNegatedToShadersAndAsGivenToTheDevice) {
  CallBuiltin("draw_light_define_direction", {0, 0, 0, -10, 0xFFFFFF});
  // The row reads enabled, point or direction, x, y, z, range, colour. (0, 0, -10) is made a unit
  // and negated, so z reads 1; a negated zero still compares equal to 0. A direction reports a
  // range of 1, and the colour comes back with its top byte filled.
  EXPECT_EQ(FirstRowReals(CallBuiltin("draw_light_get", {0})), (std::vector<double>{0, 0, 0, 0, 1, 1, 4294967295.0}));
  const std::vector<float> d = DeviceLight(0);
  ASSERT_EQ(d.size(), 14u);
  EXPECT_EQ(device.Find("SetLight").back()->args[1], VLIGHT_DIRECTIONAL);
  EXPECT_EQ(d[3], 0);  // diffuse alpha
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[7], 0);  // direction (0, 0, -1)
  EXPECT_EQ(d[9], -1);
}

TEST_F(LightsTest, APointLightAttenuatesByItsRange) {
  CallBuiltin("draw_light_define_point", {3, 10, 20, 30, 0, 0x0000FF});
  EXPECT_EQ(DeviceLight(3).at(11), 1);   // attenuation0
  // A range of zero gives an attenuation of 0 instead of dividing by it; with range 50 the figure
  // below is 1 / 50 = 0.02.
  EXPECT_EQ(DeviceLight(3).at(12), 0);   // attenuation1 with no range
  CallBuiltin("draw_light_define_point", {3, 10, 20, 30, 50, 0x0000FF});
  EXPECT_FLOAT_EQ(DeviceLight(3).at(12), 0.02f);
  EXPECT_EQ(DeviceLight(3).at(10), 50);  // range
  EXPECT_EQ(device.Find("SetLight").back()->args[1], VLIGHT_POINT);
  CallBuiltin("draw_light_enable", {3, TestValue::Bool(true)});
  EXPECT_EQ(device.Find("EnableLight").back()->args, (std::vector<int64_t>{3, 1}));
  // 4278190335 is 0xFF0000FF, the red that was given with a full top byte added.
  EXPECT_EQ(FirstRowReals(CallBuiltin("draw_light_get", {3})), (std::vector<double>{1, 1, 10, 20, 30, 50, 4278190335.0}));
}

// The last light of the eight, each channel and coordinate a figure of its own: a direction of length
// seven made a unit, each colour byte in its own place, a point light's place and range read back, and
// the device given each in the order it reads them.
TEST_F(LightsTest, EachChannelAndCoordinateOfTheLastLightKeepsItsPlace) {
  // The length is the root of 4 + 9 + 36, which is 7, so the unit parts are sevenths and no two
  // share a size.
  CallBuiltin("draw_light_define_direction", {7, 2, -3, 6, 0x336699});
  const std::vector<double> got = FirstRowReals(CallBuiltin("draw_light_get", {7}));
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(0, got[0]);
  EXPECT_EQ(0, got[1]) << "a direction";
  EXPECT_FLOAT_EQ(-2.0f / 7, static_cast<float>(got[2]));
  EXPECT_FLOAT_EQ(3.0f / 7, static_cast<float>(got[3]));
  EXPECT_FLOAT_EQ(-6.0f / 7, static_cast<float>(got[4]));
  EXPECT_EQ(1, got[5]);
  EXPECT_EQ(device.Find("SetLight").back()->args[0], 7);
  std::vector<float> d = DeviceLight(7);
  ASSERT_EQ(d.size(), 14u);
  // Red is the low byte: 0x336699 gives red 0x99, green 0x66, blue 0x33. The diffuse alpha is 0
  // even though the colour read back by scripts has a full top byte.
  EXPECT_EQ((std::vector<float>{0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 0}), std::vector<float>(d.begin(), d.begin() + 4));
  EXPECT_FLOAT_EQ(2.0f / 7, d[7]);
  EXPECT_FLOAT_EQ(-3.0f / 7, d[8]);
  EXPECT_FLOAT_EQ(6.0f / 7, d[9]);

  // The same slot changes from a direction to a point light, so nothing of the old direction may
  // show in the place read back.
  CallBuiltin("draw_light_define_point", {7, -5, 6, 7.5, 40, 0x102030});
  CallBuiltin("draw_light_enable", {7, TestValue::Bool(true)});
  const std::vector<double> point = FirstRowReals(CallBuiltin("draw_light_get", {7}));
  EXPECT_EQ((std::vector<double>{1, 1, -5, 6, 7.5, 40}), std::vector<double>(point.begin(), point.begin() + 6));
  d = DeviceLight(7);
  ASSERT_EQ(d.size(), 14u);
  EXPECT_EQ((std::vector<float>{0x30 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 0}), std::vector<float>(d.begin(), d.begin() + 4));
  EXPECT_EQ((std::vector<float>{-5, 6, 7.5f}), std::vector<float>(d.begin() + 4, d.begin() + 7));
  EXPECT_EQ((std::vector<float>{40, 1, 1.0f / 40}), std::vector<float>(d.begin() + 10, d.begin() + 13));
  EXPECT_EQ(device.Find("EnableLight").back()->args, (std::vector<int64_t>{7, 1}));
  CallBuiltin("draw_light_enable", {7, TestValue::Bool(false)});
  EXPECT_EQ(device.Find("EnableLight").back()->args, (std::vector<int64_t>{7, 0}));
  EXPECT_EQ(0, FirstRowReals(CallBuiltin("draw_light_get", {7}))[0]);
}

TEST_F(LightsTest, LightNumbersOutsideZeroToSevenAreRefused) {
  CallBuiltin("draw_light_define_direction", {8, 1, 0, 0, 0xFFFFFF});
  CallBuiltin("draw_light_define_point", {-1, 1, 0, 0, 5, 0xFFFFFF});
  CallBuiltin("draw_light_enable", {8, TestValue::Bool(true)});
  for (const std::string& m : errors.Messages())
    EXPECT_EQ(m, "Light index out of range - must be between 0 and 7 (inclusive)");
  // The loop above passes on an empty list, so this count is what proves that all three calls were
  // reported.
  EXPECT_EQ(errors.Messages().size(), 3u);
  for (bool fatal : errors.Fatal()) EXPECT_FALSE(fatal);
  EXPECT_EQ(device.Count("SetLight") + device.Count("EnableLight"), 0);
  errors.Clear();
  CallBuiltin("draw_light_get", {8});
  CallBuiltin("draw_light_get", {});
  EXPECT_EQ(errors.Messages(), (std::vector<std::string>{
                                   "draw_light_get() - light index out of range",
                                   "draw_light_get() - wrong number of arguments - should take light index"}));
}

TEST_F(LightsTest, TheAmbientColourSetsTheMaterialAndTheDeviceState) {
  CallBuiltin("draw_light_define_ambient", {static_cast<double>(0x80402010u)});
  EXPECT_EQ(CallBuiltin("draw_light_get_ambient", {}).Real(), static_cast<double>(0x80402010u));
  // The two ends of the colour change places while the top byte stays: 0x80402010 becomes
  // 0x80102040.
  EXPECT_EQ(device.RenderState(VRS_AMBIENT), 0x80102040u);
  ASSERT_EQ(device.Count("SetMaterial"), 1);
  // None of these figures comes from the ambient colour; it reaches the device through the render
  // state alone.
  EXPECT_EQ(device.Find("SetMaterial")[0]->floats,
            (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1}));
  CallBuiltin("draw_set_lighting", {TestValue::Bool(true)});
  EXPECT_EQ(CallBuiltin("draw_get_lighting", {}).Real(), 1);
}

TEST_F(LightsTest, FogIsPlacedAtSixteenBitDepths) {
  CallBuiltin("d3d_set_fog", {TestValue::Bool(true), 0, 40000, 50000});
  // The depths wrap as signed sixteen-bit numbers: 40000 - 65536 = -25536, and 50000 - 65536 =
  // -15536.
  EXPECT_EQ(g_DrawState.fogStart, -25536);
  EXPECT_EQ(g_DrawState.fogEnd, -15536);
  EXPECT_TRUE(g_DrawState.fogEnabled);
  CallBuiltin("d3d_set_fog", {TestValue::Bool(false), 0, 0, 0});
  EXPECT_FALSE(g_DrawState.fogEnabled);
}

TEST_F(LightsTest, ADisabledLightIsBlackInTheUniformsButKeepsItsDirection) {
  // The register ranges must not overlap: eight lights from 10 end at 17, and eight from 20 end at
  // 27.
  device.nextShaderConstants = {Constant("qf_Lights_Colour", 10, 8), Constant("qf_Lights_Direction", 20, 8),
                                Constant("qf_AmbientColour", 30, 1)};
  const int shader = EmptyShader("lit");
  CallBuiltin("draw_light_define_direction", {2, 1, 0, 0, 0x00FF00});
  CallBuiltin("draw_light_define_direction", {1, 0, 1, 0, 0x0000FF});
  CallBuiltin("draw_light_enable", {1, TestValue::Bool(true)});
  CallBuiltin("draw_light_enable", {2, TestValue::Bool(false)});
  CallBuiltin("draw_light_define_ambient", {0x0000FF});
  device.ClearCalls();
  CallBuiltin("shader_set", {shader});
  GraphicsFlush();
  const std::vector<float> colours = UniformAt(10), directions = UniformAt(20), ambient = UniformAt(30);
  ASSERT_EQ(colours.size(), 32u);
  ASSERT_EQ(directions.size(), 32u);
  ASSERT_EQ(ambient.size(), 4u);
  // Light n starts at float 4n, so light 1 is floats 4 to 7 and light 2 floats 8 to 11. A disabled
  // light loses its fourth colour value too, but its direction is still written, negated.
  EXPECT_EQ(std::vector<float>(colours.begin() + 4, colours.begin() + 8), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(colours.begin() + 8, colours.begin() + 12), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<float>(directions.begin() + 8, directions.begin() + 12), (std::vector<float>{-1, 0, 0, 1}));
  EXPECT_EQ(ambient, (std::vector<float>{1, 0, 0, 0}));  // red from the low byte
  CallBuiltin("shader_set", {-1});
}

// Every built-in lighting uniform a shader declares is written under its own name when the shader
// is set: a point light's place and range, and whether lighting is on.
TEST_F(LightsTest, ThePointLightsAndTheSwitchReachTheirOwnUniforms) {
  device.nextShaderConstants = {Constant("qf_Lights_PosRange", 40, 8), Constant("qf_LightingEnabled", 50, 1),
                                Constant("qf_Lights_Colour", 10, 8)};
  const int shader = EmptyShader("points");
  CallBuiltin("draw_light_define_point", {3, 10, 20, 30, 50, 0x00FF00});
  CallBuiltin("draw_light_enable", {3, TestValue::Bool(true)});
  for (bool on : {true, false}) {
    CallBuiltin("draw_set_lighting", {TestValue::Bool(on)});
    // Without this the second pass could find the first pass's writes and take them for its own.
    device.ClearCalls();
    CallBuiltin("shader_set", {shader});
    GraphicsFlush();
    const std::vector<float> places = UniformAt(40), enabled = UniformAt(50);
    ASSERT_EQ(places.size(), 32u) << on;
    ASSERT_FALSE(enabled.empty()) << on;
    // Light 3 starts at float 12. Its place and range are the same in both passes: switching
    // lighting off does not blank them.
    EXPECT_EQ(std::vector<float>(places.begin() + 12, places.begin() + 16), (std::vector<float>{10, 20, 30, 50})) << on;
    EXPECT_EQ(on ? 1.0f : 0.0f, enabled[0]) << on;
    CallBuiltin("shader_set", {-1});
  }
}

}  // namespace
