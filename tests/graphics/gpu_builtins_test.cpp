// The gpu_set_* and gpu_get_* builtins, the state stack and the state map, on the recording
// device.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/console.h"
#include "draw_fixture.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_map.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_graphics.h"
#include "graphics/gpu_state.h"
#include "graphics/transform.h"
#include "support/builtin_harness.h"
#include "support/map_text.h"
#include "value/ref_array.h"
#include "support/run_error_capture.h"

namespace {

std::vector<std::string>* g_gpuLog = nullptr;

class GpuBuiltins : public DrawTest {
 protected:
  std::vector<std::string> log;
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("gpu_set_blendmode", Register3DGPUFunctions);
    EnsureRegistered("texture_set_repeat_ext", InitGraphicsFunctions);
    g_GPUState.Reset();
    g_gpuLog = &log;
    Console_SetCaptureHook([](bool main, const char* line) {
      if (main) g_gpuLog->push_back(line);
    });
  }
  void TearDown() override {
    Console_SetCaptureHook(nullptr);
    g_GPUState.Reset();
    DrawTest::TearDown();
  }
};

TEST_F(GpuBuiltins, BlendModesReadBackAsTheirNumber) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
    double mode;
  } cases[] = {
      {"gpu_set_blendmode", {1}, 1},          {"gpu_set_blendmode", {2}, 2},
      {"gpu_set_blendmode", {3}, 3},          {"gpu_set_blendmode", {9}, 0},
      {"gpu_set_blendmode_ext", {5, 2}, 1},   {"gpu_set_blendmode_ext", {1, 4}, 3},
      {"gpu_set_blendmode_ext", {3, 3}, -1},  {"gpu_set_blendmode_ext_sepalpha", {5, 2, 2, 2}, -1},
      {"gpu_set_blendmode_ext_sepalpha", {5, 6, 5, 6}, 0},
  };
  for (const auto& c : cases) {
    CallBuiltin(c.name, c.args);
    EXPECT_EQ(CallBuiltin("gpu_get_blendmode", {}).Real(), c.mode) << c.name;
  }
  CallBuiltin("gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 1});
  EXPECT_EQ(FirstRowReals(CallBuiltin("gpu_get_blendmode_ext_sepalpha", {})), (std::vector<double>{5, 6, 2, 1}));
  EXPECT_EQ(g_GPUState.GetRenderState(GS_SEPARATEALPHABLEND), 1u);
  CallBuiltin("gpu_set_blendmode", {0});
  EXPECT_EQ(g_GPUState.GetRenderState(GS_SEPARATEALPHABLEND), 0u);
  EXPECT_EQ(FirstRowReals(CallBuiltin("gpu_get_blendmode_ext", {})), (std::vector<double>{5, 6}));
  EXPECT_TRUE(errors.Empty());
}

TEST_F(GpuBuiltins, ColourWriteMaskAndItsArrayForm) {
  CallBuiltin("gpu_set_colorwriteenable", {TestValue::Bool(true), TestValue::Bool(false), TestValue::Bool(true),
                                           TestValue::Bool(false)});
  EXPECT_EQ(g_GPUState.GetRenderState(GS_COLORWRITEENABLE), 5u);
  EXPECT_EQ(FirstRowReals(CallBuiltin("gpu_get_colorwriteenable", {})), (std::vector<double>{1, 0, 1, 0}));
  const TestValue four = RealArray({0, 1, 0, 1}), three = RealArray({1, 1, 1});
  CallBuiltin("gpu_set_colorwriteenable", {four});
  EXPECT_EQ(g_GPUState.GetRenderState(GS_COLORWRITEENABLE), 10u);
  CallBuiltin("gpu_set_colorwriteenable", {three});
  EXPECT_EQ(errors.Last(), "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
  EXPECT_EQ(g_GPUState.GetRenderState(GS_COLORWRITEENABLE), 10u);
}

TEST_F(GpuBuiltins, FogOffLeavesItsColourAndRange) {
  CallBuiltin("gpu_set_fog", {1, 0xFF0000, 10, 20});
  CallBuiltin("gpu_set_fog", {0, 0x0000FF, 0, 100});
  EXPECT_EQ(FirstRowReals(CallBuiltin("gpu_get_fog", {})), (std::vector<double>{0, 0xFF0000FF, 10, 20}));
}

TEST_F(GpuBuiltins, AFogRangeGivenHereOutlastsTheNextProjection) {
  CallBuiltin("gpu_set_fog", {1, 0, 10, 20});
  GR_SetView(0, 0, 640, 480, 0);  // an orthographic room view, as every frame sets one
  EXPECT_EQ(FirstRowReals(CallBuiltin("gpu_get_fog", {})), (std::vector<double>{1, 0xFF000000u, 10, 20}));
}

// Every gpu_set_ builtin the group registers, given its own number of arguments, answers -1 as
// scripts expect of a setter (gpu_set_state given the map of the state as it is).
TEST_F(GpuBuiltins, EverySetterTheGroupRegistersAnswersMinusOne) {
  RunErrorCapture errors;
  const double state = CallBuiltin("gpu_get_state", {}).Real();
  int setters = 0;
  for (int index = 0; index < BuiltinTable_Count(); ++index) {
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    const std::string name = entry->name;
    if (name.rfind("gpu_set_", 0) != 0 || BuiltinTable_Find(name.c_str()) != index) continue;
    ++setters;
    std::vector<TestValue> args;
    for (int i = 0; i < entry->argumentCount; ++i) args.push_back(name == "gpu_set_state" ? TestValue(state) : TestValue(0));
    const TestValue answer = CallBuiltin(name.c_str(), args);
    EXPECT_EQ(answer.Kind(), KIND_REAL) << name;
    EXPECT_EQ(answer.Real(), -1) << name;
  }
  EXPECT_GT(setters, 0);
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  DS_Map_Destroy(static_cast<int32_t>(state));
}

TEST_F(GpuBuiltins, TheStateMapGoesBothWays) {
  CallBuiltin("gpu_set_zfunc", {4});
  CallBuiltin("gpu_set_fog", {1, 0, 2.5, 7.5});
  CallBuiltin("gpu_set_texfilter", {TestValue::Bool(true)});
  const double map = CallBuiltin("gpu_get_state", {}).Real();
  CDS_KeyMap* m = DS_Map_Get(static_cast<int32_t>(map));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetSize(), 18 + 32);
  uint32_t before[36];
  for (int i = 0; i < 36; ++i) before[i] = g_GPUState.GetRenderState(i);
  CallBuiltin("gpu_set_state", {map});
  for (int i = 0; i < 36; ++i) EXPECT_EQ(g_GPUState.GetRenderState(i), before[i]) << i;
  const DSMapPair pairs[] = {{"zfunc", 7, nullptr}, {"magfilter3", 1, nullptr}, {"magfilter9", 1, nullptr},
                             {"fogstart", 1.5, nullptr}, {"nonsense", 3, nullptr}};
  const int32_t small = DS_Map_CreateFromPairs(5, pairs);
  CallBuiltin("gpu_set_state", {small});
  EXPECT_EQ(CallBuiltin("gpu_get_zfunc", {}).Real(), 7);
  EXPECT_FLOAT_EQ(static_cast<float>(FirstRowReals(CallBuiltin("gpu_get_fog", {}))[2]), 1.5f);
  for (int stage = 0; stage < 8; ++stage)
    EXPECT_EQ(g_GPUState.GetSamplerState(stage, GS_MAGFILTER), stage == 3 ? 1u : 0u) << stage;
  errors.Clear();
  CallBuiltin("gpu_set_state", {});
  CallBuiltin("gpu_set_state", {99999});
  EXPECT_EQ(errors.Messages(), (std::vector<std::string>{"gpu_set_state() - wrong number of arguments - should take ds_map",
                                                          "gpu_set_state() - ds_map index is invalid"}));
  DS_Map_Destroy(static_cast<int32_t>(map));
  DS_Map_Destroy(small);
}

// Every render entry of the state map under its own key with the figure its setter gave, the fog's
// range as the decimals set, the rest as whole numbers.
TEST_F(GpuBuiltins, EachRenderKeyOfTheStateMapHoldsWhatItsSetterGave) {
  CallBuiltin("gpu_set_blendenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_ztestenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_zfunc", {6});
  CallBuiltin("gpu_set_zwriteenable", {TestValue::Bool(false)});
  CallBuiltin("gpu_set_fog", {1, 0x123456, 2.5, 7.25});
  CallBuiltin("gpu_set_cullmode", {2});
  CallBuiltin("gpu_set_blendmode_ext_sepalpha", {5, 6, 9, 4});
  CallBuiltin("gpu_set_colorwriteenable", {1, 0, 1, 1});
  CallBuiltin("gpu_set_alphatestenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_alphatestref", {77});
  CallBuiltin("gpu_set_alphatestfunc", {3});
  const double fogColour = FirstRowReals(CallBuiltin("gpu_get_fog", {})).at(1);
  const int32_t map = static_cast<int32_t>(CallBuiltin("gpu_get_state", {}).Real());
  CDS_KeyMap* m = DS_Map_Get(map);
  ASSERT_NE(nullptr, m);
  const std::pair<const char*, std::string> rows[] = {
      {"blendenable", "1"},     {"ztestenable", "1"},      {"zfunc", "6"},          {"zwriteenable", "0"},
      {"fogenable", "1"},       {"fogstart", "2.5"},       {"fogend", "7.25"},      {"cullmode", "2"},
      {"srcblend", "5"},        {"destblend", "6"},        {"srcblendalpha", "9"},  {"destblendalpha", "4"},
      {"sepalphaenable", "1"},  {"colorwriteenable", "13"}, {"alphatestenable", "1"}, {"alphatestref", "77"},
      {"alphatestfunc", "3"},
  };
  for (const auto& [key, figure] : rows) EXPECT_EQ(figure, MapText(m, key).value_or("<none>")) << key;
  char colour[32];
  std::snprintf(colour, sizeof colour, "%.15g", fogColour);
  EXPECT_EQ(std::string(colour), MapText(m, "fogcolor").value_or("<none>"));
  DS_Map_Destroy(map);
}

// A channel of the colour write mask is on above one half, exactly one half being off.
TEST_F(GpuBuiltins, AColourChannelIsWrittenAboveOneHalf) {
  const struct {
    std::vector<double> given;
    std::vector<double> read;
  } rows[] = {
      {{0.5, 0.5, 0.5, 0.5}, {0, 0, 0, 0}},
      {{0.51, 0.5, 0.5, 0.5}, {1, 0, 0, 0}},
      {{0.5, 0.51, 0.5, 0.5}, {0, 1, 0, 0}},
      {{0.5, 0.5, 0.51, 0.5}, {0, 0, 1, 0}},
      {{0.5, 0.5, 0.5, 0.51}, {0, 0, 0, 1}},
      {{0.6, 0.6, 0.6, 0.6}, {1, 1, 1, 1}},
  };
  for (const auto& row : rows) {
    CallBuiltin("gpu_set_colorwriteenable", {row.given[0], row.given[1], row.given[2], row.given[3]});
    EXPECT_EQ(row.read, FirstRowReals(CallBuiltin("gpu_get_colorwriteenable", {}))) << row.given[0];
    const TestValue array = RealArray(row.given);
    CallBuiltin("gpu_set_colorwriteenable", {array});
    EXPECT_EQ(row.read, FirstRowReals(CallBuiltin("gpu_get_colorwriteenable", {}))) << row.given[0] << " array";
  }
}

TEST_F(GpuBuiltins, TheThirtyThirdPushIsDropped) {
  for (int i = 1; i <= 33; ++i) {
    CallBuiltin("gpu_set_alphatestref", {i});
    CallBuiltin("gpu_push_state", {});
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "GPU state stack has run out of space\n");
  CallBuiltin("gpu_set_alphatestref", {99});
  CallBuiltin("gpu_pop_state", {});
  EXPECT_EQ(CallBuiltin("gpu_get_alphatestref", {}).Real(), 32);
}

// Popping more often than pushing is told once per pop too many, and the pushed entries come back
// in turn before it.
TEST_F(GpuBuiltins, APopBelowTheBottomIsToldOncePerPop) {
  CallBuiltin("gpu_set_alphatestref", {5});
  CallBuiltin("gpu_push_state", {});
  CallBuiltin("gpu_set_alphatestref", {6});
  CallBuiltin("gpu_pop_state", {});
  EXPECT_EQ(5, CallBuiltin("gpu_get_alphatestref", {}).Real());
  EXPECT_TRUE(log.empty());
  for (int extra = 1; extra <= 2; ++extra) {
    CallBuiltin("gpu_pop_state", {});
    ASSERT_EQ(size_t(extra), log.size());
    EXPECT_EQ("Attempting to drop below bottom of GPU state stack\n", log.back());
  }
}

TEST_F(GpuBuiltins, StagesOutsideZeroToSevenChangeNothing) {
  uint32_t before[8][4];
  for (int s = 0; s < 8; ++s)
    for (int k = 0; k < 4; ++k) before[s][k] = g_GPUState.GetSamplerState(s, k);
  CallBuiltin("gpu_set_texfilter_ext", {8, TestValue::Bool(false)});
  CallBuiltin("gpu_set_texrepeat_ext", {-1, TestValue::Bool(true)});
  EXPECT_TRUE(errors.Empty());
  for (int s = 0; s < 8; ++s)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g_GPUState.GetSamplerState(s, k), before[s][k]);
  CallBuiltin("gpu_set_texfilter", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_texfilter_ext", {2, TestValue::Bool(false)});
  EXPECT_EQ(CallBuiltin("gpu_get_texfilter_ext", {2}).Real(), 0);
  EXPECT_EQ(CallBuiltin("gpu_get_texfilter_ext", {1}).Real(), 1);
  EXPECT_EQ(CallBuiltin("gpu_get_texfilter_ext", {9}).Real(), 0);
}

TEST_F(GpuBuiltins, ArgumentTextsAreKeptAsScriptsKnowThem) {
  ExpectRunErrors expected;  // raised on purpose
  const struct {
    const char* name;
    std::vector<TestValue> args;
    std::string text;
  } cases[] = {
      {"gpu_set_blendenable", {}, std::string("gpu_set_blendenable() - wrong number of parameters (takes a single true") +
                                      '\f' + "alse parameter)"},
      {"gpu_set_alphatestref", {1, 2},
       std::string("gpu_set_alphatestenable() - wrong number of parameters (takes a single true") + '\f' +
           "alse parameter)"},
      {"gpu_set_colorwriteenable", {1}, "gpu_set_colourwriteenable() - should be passed four parameters"},
      {"gpu_set_fog", {1, 2}, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
      {"gpu_set_blendmode_ext", {5}, "gpu_set_blendmode_ext() - should be passed two parameters"},
      {"gpu_get_colorwriteenable", {1}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
      {"gpu_get_texrepeat_ext", {}, "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
  };
  for (const auto& c : cases) {
    errors.Clear();
    CallBuiltin(c.name, c.args);
    ASSERT_EQ(errors.Messages().size(), 1u) << c.name;
    EXPECT_EQ(errors.Last(), c.text);
    EXPECT_FALSE(errors.Fatal()[0]);
  }
  EXPECT_EQ(CallBuiltin("gpu_get_blendmode", {1}).Real(), -1);
}

// The texture builtins set the same per-stage filter and address modes the GPU getters read: one
// stage for the _ext names (a stage outside 0 to 7 changes none), every stage for the others.
TEST_F(GpuBuiltins, TheTextureSwitchesSetTheStagesTheGpuGettersRead) {
  const struct {
    const char* all;
    const char* one;
    const char* getter;
  } kinds[] = {{"texture_set_interpolation", "texture_set_interpolation_ext", "gpu_get_texfilter_ext"},
               {"texture_set_repeat", "texture_set_repeat_ext", "gpu_get_texrepeat_ext"}};
  for (const auto& kind : kinds) {
    for (const bool on : {true, false}) {
      CallBuiltin(kind.all, {TestValue::Bool(!on)});
      for (int stage = 0; stage < 8; ++stage)
        ASSERT_EQ(on ? 0 : 1, CallBuiltin(kind.getter, {stage}).Real()) << kind.all << " stage " << stage;
      for (const int outside : {-1, 8}) CallBuiltin(kind.one, {outside, TestValue::Bool(on)});
      for (int stage = 0; stage < 8; ++stage)
        EXPECT_EQ(on ? 0 : 1, CallBuiltin(kind.getter, {stage}).Real()) << kind.one << " outside, stage " << stage;
      for (const int chosen : {0, 7}) {
        CallBuiltin(kind.one, {chosen, TestValue::Bool(on)});
        EXPECT_EQ(on ? 1 : 0, CallBuiltin(kind.getter, {chosen}).Real()) << kind.one << " stage " << chosen;
      }
      for (int stage = 1; stage < 7; ++stage)
        EXPECT_EQ(on ? 0 : 1, CallBuiltin(kind.getter, {stage}).Real()) << kind.one << " left stage " << stage;
    }
  }
}

// The getters without a stage read the first stage: set apart from the second, each way.
TEST_F(GpuBuiltins, TheStagelessTextureGettersReadTheFirstStage) {
  const struct {
    const char* one;
    const char* getter;
  } kinds[] = {{"texture_set_interpolation_ext", "gpu_get_texfilter"}, {"texture_set_repeat_ext", "gpu_get_texrepeat"}};
  for (const auto& kind : kinds)
    for (const bool on : {true, false}) {
      CallBuiltin(kind.one, {0, TestValue::Bool(on)});
      CallBuiltin(kind.one, {1, TestValue::Bool(!on)});
      EXPECT_EQ(on ? 1 : 0, CallBuiltin(kind.getter, {}).Real()) << kind.getter << " " << on;
    }
}

// Texture blending is handed to the device as the stage's modulation, each way the script asks.
TEST_F(GpuBuiltins, TextureBlendingReachesTheDeviceAsTheStagesModulation) {
  for (const bool on : {false, true, false}) {
    device.ClearCalls();
    CallBuiltin("texture_set_blending", {TestValue::Bool(on)});
    const auto calls = device.Find("SetStageModulate");
    ASSERT_EQ(1u, calls.size()) << on;
    EXPECT_EQ((std::vector<int64_t>{on}), calls[0]->args) << on;
  }
}

// Each getter that takes no arguments, given one, says so in its own name and answers its fallback
// (-1 for the blend modes, 0 for the rest) without reading the state; gpu_set_texrepeat given two
// says it takes one and changes nothing.
TEST_F(GpuBuiltins, EachGetterGivenAnArgumentSaysItTakesNoneAndAnswersItsFallback) {
  ExpectRunErrors expected;  // raised on purpose
  CallBuiltin("gpu_set_blendenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_ztestenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_zwriteenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_alphatestenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_alphatestref", {77});
  CallBuiltin("gpu_set_alphatestfunc", {5});
  CallBuiltin("gpu_set_cullmode", {2});
  CallBuiltin("gpu_set_zfunc", {6});
  CallBuiltin("gpu_set_blendmode_ext_sepalpha", {5, 2, 5, 2});  // bm_add
  CallBuiltin("gpu_set_texfilter", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_texrepeat", {TestValue::Bool(true)});
  const struct {
    const char* name;
    double fallback;
  } rows[] = {
      {"gpu_get_blendenable", 0},        {"gpu_get_ztestenable", 0},        {"gpu_get_zfunc", 0},
      {"gpu_get_zwriteenable", 0},       {"gpu_get_cullmode", 0},           {"gpu_get_blendmode", -1},
      {"gpu_get_blendmode_ext", -1},     {"gpu_get_blendmode_ext_sepalpha", -1}, {"gpu_get_blendmode_src", 0},
      {"gpu_get_blendmode_dest", 0},     {"gpu_get_blendmode_srcalpha", 0}, {"gpu_get_blendmode_destalpha", 0},
      {"gpu_get_alphatestenable", 0},    {"gpu_get_alphatestref", 0},       {"gpu_get_alphatestfunc", 0},
      {"gpu_get_texfilter", 0},          {"gpu_get_texrepeat", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    errors.Clear();
    const TestValue got = CallBuiltin(r.name, {1});
    EXPECT_EQ(got.Real(), r.fallback);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Last(), std::string(r.name) + "() - shouldn't take any arguments");
    EXPECT_FALSE(errors.Fatal()[0]);
    // Asked rightly, each answers what was set, which is not its fallback.
    EXPECT_NE(CallBuiltin(r.name, {}).Real(), r.fallback);
  }
  errors.Clear();
  CallBuiltin("gpu_set_texrepeat", {TestValue::Bool(false), 1});
  EXPECT_EQ(errors.Last(), "gpu_set_texrepeat() - should be passed a single parameter");
  EXPECT_EQ(CallBuiltin("gpu_get_texrepeat", {}).Real(), 1);
}

// gpu_get_texfilter and gpu_get_texrepeat read stage 0 as the setters leave it, both ways.
TEST_F(GpuBuiltins, TheStageZeroFilterAndRepeatReadBackBothWays) {
  for (const bool on : {true, false, true}) {
    CallBuiltin("gpu_set_texfilter", {TestValue::Bool(on)});
    CallBuiltin("gpu_set_texrepeat", {TestValue::Bool(!on)});
    EXPECT_EQ(CallBuiltin("gpu_get_texfilter", {}).Real(), on ? 1 : 0);
    EXPECT_EQ(CallBuiltin("gpu_get_texrepeat", {}).Real(), on ? 0 : 1);
  }
}

// What every getter of the group reads of a state just reset (as a game's start and end leave it),
// the getters taken from the table itself, so a getter added is a row at once: drawing in 2D with
// alpha blending from the source's alpha, no depth test but depth written, no culling, no alpha
// test above its greater-than comparison, every channel written, stage 0 filtered linearly and
// repeated, and the fog off over 0 to 1.
TEST_F(GpuBuiltins, EveryGetterReadsTheStartingStateAfterAReset) {
  RunErrorCapture errors;
  // Whatever was set before the reset.
  CallBuiltin("gpu_set_blendenable", {TestValue::Bool(false)});
  CallBuiltin("gpu_set_ztestenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_zwriteenable", {TestValue::Bool(false)});
  CallBuiltin("gpu_set_zfunc", {2});
  CallBuiltin("gpu_set_cullmode", {1});
  CallBuiltin("gpu_set_blendmode_ext_sepalpha", {2, 3, 4, 9});
  CallBuiltin("gpu_set_colorwriteenable", {0, 1, 0, 0});
  CallBuiltin("gpu_set_alphatestenable", {TestValue::Bool(true)});
  CallBuiltin("gpu_set_alphatestref", {40});
  CallBuiltin("gpu_set_alphatestfunc", {2});
  for (int stage = 0; stage < 8; ++stage) {
    CallBuiltin("gpu_set_texfilter_ext", {stage, TestValue::Bool(false)});
    CallBuiltin("gpu_set_texrepeat_ext", {stage, TestValue::Bool(false)});
  }
  CallBuiltin("gpu_set_fog", {1, 0x123456, 3, 9});
  g_GPUState.Reset();
  const std::map<std::string, std::vector<double>> starting = {
      {"gpu_get_blendenable", {1}},
      {"gpu_get_ztestenable", {0}},
      {"gpu_get_zfunc", {4}},
      {"gpu_get_zwriteenable", {1}},
      {"gpu_get_cullmode", {0}},
      {"gpu_get_blendmode", {0}},
      {"gpu_get_blendmode_ext", {5, 6}},
      {"gpu_get_blendmode_ext_sepalpha", {5, 6, 5, 6}},
      {"gpu_get_blendmode_src", {5}},
      {"gpu_get_blendmode_dest", {6}},
      {"gpu_get_blendmode_srcalpha", {5}},
      {"gpu_get_blendmode_destalpha", {6}},
      {"gpu_get_colorwriteenable", {1, 1, 1, 1}},
      {"gpu_get_alphatestenable", {0}},
      {"gpu_get_alphatestref", {0}},
      {"gpu_get_alphatestfunc", {5}},
      {"gpu_get_texfilter", {1}},
      {"gpu_get_texfilter_ext", {1}},
      {"gpu_get_texrepeat", {1}},
      {"gpu_get_texrepeat_ext", {1}},
      {"gpu_get_fog", {0, 0, 0, 1}},
  };
  std::set<std::string> seen;
  for (int index = 0; index < BuiltinTable_Count(); ++index) {
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    const std::string name = entry->name;
    if (name.rfind("gpu_get_", 0) != 0 || BuiltinTable_Find(name.c_str()) != index) continue;
    if (name == "gpu_get_state") continue;  // a new map of every state: read key by key in its own tests
    seen.insert(name);
    const auto want = starting.find(name);
    if (want == starting.end()) {
      ADD_FAILURE() << name << " has no starting value here";
      continue;
    }
    // A getter of one stage is read on each of the eight: the reset starts stage 0 afresh and
    // leaves the others' filter and addressing as they were set (point, clamped: both read 0).
    const int stages = entry->argumentCount == 1 ? 8 : 1;
    for (int stage = 0; stage < stages; ++stage) {
      std::vector<TestValue> args;
      if (entry->argumentCount == 1) args.push_back(TestValue(stage));
      const TestValue got = CallBuiltin(name.c_str(), args);
      const std::vector<double> read = got.Kind() == KIND_ARRAY ? FirstRowReals(got) : std::vector<double>{got.Real()};
      EXPECT_EQ(stage == 0 ? want->second : std::vector<double>{0}, read) << name << " on stage " << stage;
    }
  }
  for (const auto& [name, values] : starting) EXPECT_TRUE(seen.count(name)) << name << " is not in the table";
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

}  // namespace
