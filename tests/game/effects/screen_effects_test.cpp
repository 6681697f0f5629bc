// The screen-effect singletons: their strengths and timers, the shader rule (shaders on and the
// member's shader supported) and what each draw end draws: a pass of the application surface over
// itself through the shader with its uniforms in order, the additive mask of the vignettes when
// the rule fails, or nothing. The device's shader and surface builtins are recorded here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game_fixture.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

// One recorded device call. Each argument has a number in args at its own position, while texts
// holds only the text arguments, so the two lists do not share indexes.
struct DeviceCall {
  std::string name;
  std::vector<double> args;
  std::vector<std::string> texts;  // the text arguments, in order
};
// Shared by the recorder and the tests, in call order. A test clears it just before the draw it
// looks at, so that calls from creates, steps and earlier draws are not counted.
std::vector<DeviceCall> g_ScreenCalls;
// The one answer given to both shaders_are_supported and shader_is_compiled.
bool g_ScreenShaders = true;

template <int N>
void ScreenRecord(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args);

// A name's position here is the N of its ScreenRecord and its index in kScreenBodies and saved_. A
// name added here needs a body at the same position there, because the fixture's loops run over
// the length of this list.
const char* const kScreenBuiltins[] = {"shader_set",          "shader_reset",        "shader_get_uniform",
                                       "shader_set_uniform_f", "surface_set_target", "surface_reset_target",
                                       "draw_surface",        "draw_set_blend_mode", "draw_sprite_ext",
                                       "shaders_are_supported", "shader_is_compiled"};

// The arguments of a builtin's body do not include the name it was called by, so each name gets
// its own instance of the template and N carries the name. The call is only recorded: nothing
// reaches the device.
template <int N>
void ScreenRecord(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  const std::string name = kScreenBuiltins[N];
  DeviceCall call{name, {}};
  for (int i = 0; i < argc; ++i) {
    // Text arguments get an entry too, which keeps the later arguments at their true positions.
    call.args.push_back(ScriptValue_ToReal(&args[i]));
    // The pointer is tested first because a std::string cannot be built from null.
    if (args[i].Kind() == KIND_STRING && ScriptValue_GetText(&args[i])) call.texts.push_back(ScriptValue_GetText(&args[i]));
  }
  g_ScreenCalls.push_back(call);
  double answer = 0;
  // The call is already in the list, so the first recorded call would answer 101 and the third
  // 103. Handles are therefore distinct within one recording, and a test can work out each handle
  // from the call's place.
  if (name == "shader_get_uniform") answer = 100 + static_cast<double>(g_ScreenCalls.size());
  if (name == "shaders_are_supported" || name == "shader_is_compiled") answer = g_ScreenShaders ? 1 : 0;
  ScriptValue_SetReal(r, answer);
}

BuiltinFunction kScreenBodies[] = {ScreenRecord<0>, ScreenRecord<1>, ScreenRecord<2>, ScreenRecord<3>,
                                   ScreenRecord<4>, ScreenRecord<5>, ScreenRecord<6>, ScreenRecord<7>,
                                   ScreenRecord<8>, ScreenRecord<9>, ScreenRecord<10>};

// Replaces the listed builtins with recorders for the length of one test and gives the globals
// that the effects read known values. The singletons are left to each test, which makes only those
// it needs.
class ScreenEffectsTest : public GameTest {
 protected:
  ScreenEffectsTest() {
    for (size_t i = 0; i < std::size(kScreenBuiltins); ++i) {
      // The old body is saved before it is replaced, in the order of the names, which the
      // destructor relies on.
      saved_.push_back(BuiltinTable_Entry(BuiltinTable_Find(kScreenBuiltins[i]))->body);
      BuiltinTable_ReplaceBody(kScreenBuiltins[i], kScreenBodies[i]);
    }
    g_ScreenCalls.clear();
    g_ScreenShaders = true;
    Global(gv::ShadersEnabled) = 1;
    // The depths all differ, so the depth an instance ends up with shows which global its create
    // event took. They have to be set before a singleton is made.
    Global(gv::SlowMotionEffectDepth) = -47;
    Global(gv::SaturationEffectDepth) = -48;
    Global(gv::TeleportEffectDepth) = -49;
    Global(gv::BlackoutEffectDepth) = -50;
    Global(gv::CrtEffectDepth) = -51;
    camera_ = Make(oCamera);
    // At zoom 1 a world pixel is a screen pixel, which keeps the greyscale's radius easy to work
    // out.
    On(camera_->id, iv::CurrentZoom) = 1;
  }
  // The table outlives the fixture, so without this the recorders would stay in place for the
  // tests that run afterwards.
  ~ScreenEffectsTest() override {
    for (size_t i = 0; i < std::size(kScreenBuiltins); ++i) BuiltinTable_ReplaceBody(kScreenBuiltins[i], saved_[i]);
  }
  // A singleton made as the start script makes it: its create event runs.
  CInstance* Singleton(int32_t object, ScriptFunction create) {
    CInstance* in = Make(object);
    Run(create, {}, in);
    return in;
  }
  // Returns copies, so a result stays valid after the recording is cleared.
  static std::vector<DeviceCall> Calls(const std::string& name) {
    std::vector<DeviceCall> out;
    for (const DeviceCall& c : g_ScreenCalls)
      if (c.name == name) out.push_back(c);
    return out;
  }
  // The uniform values of the recorded pass, in the order they were set.
  static std::vector<std::vector<double>> Uniforms() {
    std::vector<std::vector<double>> out;
    // The first argument is the handle and is dropped. What is left is one value for a plain
    // uniform and three for the glint's colour.
    for (const DeviceCall& c : Calls("shader_set_uniform_f")) out.emplace_back(c.args.begin() + 1, c.args.end());
    return out;
  }
  static double Real(CInstance* in, InstanceSlot slot) { return Value(On(in->id, slot)).Real(); }
  CInstance* camera_;
  std::vector<BuiltinFunction> saved_;
};

// The same filter as the fixture's Calls, for ExpectOnePass, which is a free function and cannot
// reach a protected member.
std::vector<DeviceCall> CallsNamed(const std::string& name) {
  std::vector<DeviceCall> out;
  for (const DeviceCall& c : g_ScreenCalls)
    if (c.name == name) out.push_back(c);
  return out;
}

// A pass is the application surface, as target, drawn over itself through the shader at (0, 0).
void ExpectOnePass(double shader) {
  // The uniform calls are left out because they vary: each effect sets its own number, and handles
  // are fetched only at an instance's first pass. Any other recorded builtin stays in the list, so
  // a second pass or a support query during the draw fails the comparison.
  std::vector<std::string> names;
  for (const DeviceCall& c : g_ScreenCalls)
    if (c.name != "shader_get_uniform" && c.name != "shader_set_uniform_f") names.push_back(c.name);
  const std::vector<std::string> expected = {"surface_set_target", "shader_set", "draw_surface", "shader_reset",
                                             "surface_reset_target"};
  // An ASSERT here leaves only this function and the calling test goes on. It also protects the
  // [0] lookups at the end, which need both calls to be present.
  ASSERT_EQ(names, expected);
  for (const DeviceCall& c : g_ScreenCalls) {
    if (c.name == "shader_set") { EXPECT_EQ(c.args[0], shader); }
    // The surface is compared with itself, so this line checks the position and the number of
    // arguments. Which surface it is gets checked below.
    if (c.name == "draw_surface") { EXPECT_EQ(c.args, (std::vector<double>{c.args[0], 0, 0})); }
  }
  // The surface drawn is the one drawn into.
  EXPECT_EQ(CallsNamed("surface_set_target")[0].args[0], CallsNamed("draw_surface")[0].args[0]);
}

TEST_F(ScreenEffectsTest, TheCrtBurstSettlesToItsSteadyPattern) {
  CInstance* crt = Singleton(oCrtEffect, qsl_Object_oCrtEffect_Create_0);
  // PlayCrtEffect also starts the split, so both singletons have to exist before it runs.
  CInstance* split = Singleton(oTeleportationEffect, qsl_Object_oTeleportationEffect_Create_0);
  EXPECT_EQ(crt->depth, -51);
  EXPECT_EQ(split->depth, -49);
  Run(qsl_Script_PlayCrtEffect);
  EXPECT_EQ(Real(crt, iv::Enabled), 1);
  EXPECT_EQ(Real(crt, iv::Strength), 1);
  // Toward the top of an unrotated view: green from above, blue from below.
  EXPECT_NEAR(Real(split, iv::DirectionX), 0, 1e-12);
  // Screen y grows downwards, so -1 points up.
  EXPECT_NEAR(Real(split, iv::DirectionY), -1, 1e-12);
  EXPECT_EQ(Real(split, iv::EffectTimeRemaining), 0.5);
  // (steps of the burst, scanline, glow, darkness)
  const struct {
    // Strength falls by 2/60 a step, from 1 to 0 in 30 steps. The table fits scanline = s, glow =
    // 0.15 + 0.85s and darkness = -0.1 - 0.9s: after 15 steps s is 0.5, which gives 0.5, 0.575 and
    // -0.55. The row for 40 steps shows that the pattern then holds still.
    int steps;
    double scanline, glow, darkness;
  } cases[] = {{0, 1, 1, -1}, {15, 0.5, 0.575, -0.55}, {30, 0, 0.15, -0.1}, {40, 0, 0.15, -0.1}};
  // Carried over from case to case, so steps counts from the start of the burst: the cases run 0,
  // 15, 15 and 10 further steps.
  int stepped = 0;
  for (const auto& c : cases) {
    for (; stepped < c.steps; ++stepped) Run(qsl_Object_oCrtEffect_Step_0, {}, crt);
    g_ScreenCalls.clear();
    Run(qsl_Object_oCrtEffect_Draw_73, {}, crt);
    ExpectOnePass(shCrtShader);
    const std::vector<std::vector<double>> u = Uniforms();
    ASSERT_EQ(u.size(), 5u) << c.steps;
    EXPECT_EQ(u[0], std::vector<double>{1280}) << c.steps;  // the view port
    EXPECT_EQ(u[1], std::vector<double>{720}) << c.steps;
    EXPECT_NEAR(u[2][0], c.scanline, 1e-9) << c.steps;
    EXPECT_NEAR(u[3][0], c.glow, 1e-9) << c.steps;
    EXPECT_NEAR(u[4][0], c.darkness, 1e-9) << c.steps;
  }
  // The strength stops just past 0 and the handles were fetched once.
  EXPECT_LE(Real(crt, iv::Strength), 1e-10);
  // The lower bound allows less than one step of overshoot, since a step takes 2/60 and rounding
  // over thirty subtractions decides where the fall ends.
  EXPECT_GT(Real(crt, iv::Strength), -2.0 / 60);
  EXPECT_EQ(Real(crt, iv::ShaderConfigured), 1);
  // The recording now holds the fourth draw alone, so an empty list means that draw reused the
  // handles from the first.
  EXPECT_TRUE(Calls("shader_get_uniform").empty());
  Run(qsl_Script_DisableCrtEffect);
  EXPECT_EQ(Real(crt, iv::Enabled), 0);
  // Disabling the CRT ends the split it started as well.
  EXPECT_EQ(Real(split, iv::EffectTimeRemaining), 0);
  g_ScreenCalls.clear();
  // Shaders are still on here, so it is the cleared Enabled that keeps the draw silent.
  Run(qsl_Object_oCrtEffect_Draw_73, {}, crt);
  EXPECT_TRUE(g_ScreenCalls.empty());
}

TEST_F(ScreenEffectsTest, TheSplitFallsOverThirtyStepsWithCubedOffsets) {
  CInstance* split = Singleton(oTeleportationEffect, qsl_Object_oTeleportationEffect_Create_0);
  Run(qsl_Script_PlayTeleportScreenEffect, {0});
  EXPECT_NEAR(Real(split, iv::DirectionX), 1, 1e-12);
  EXPECT_NEAR(Real(split, iv::DirectionY), 0, 1e-12);
  int drawn = 0;
  for (int step = 1; step <= 32; ++step) {
    Run(qsl_Object_oTeleportationEffect_Step_0, {}, split);
    g_ScreenCalls.clear();
    Run(qsl_Object_oTeleportationEffect_Draw_73, {}, split);
    // Each step takes the strength from the time left before that step counts it down: step 1
    // gives 30/60 = 0.5, step 30 gives 1/60 and step 31 gives 0.
    const double strength = step <= 30 ? (31 - step) / 60.0 : 0;
    EXPECT_NEAR(Real(split, iv::Strength), strength, 1e-9) << step;
    // Silent frames are skipped here, and the count after the loop keeps the test from passing
    // with too few draws.
    if (g_ScreenCalls.empty()) continue;
    ++drawn;
    ExpectOnePass(shTeleportationShader);
    const std::vector<std::vector<double>> u = Uniforms();
    ASSERT_EQ(u.size(), 3u);
    EXPECT_NEAR(u[0][0], 1, 1e-9);
    // The two offsets are equal and opposite. At step 1 the strength is 0.5, so green is 0.5 *
    // 0.125 = 0.0625 and blue is -0.0625.
    EXPECT_NEAR(u[1][0], 0.5 * std::pow(strength, 3), 1e-9) << step;
    EXPECT_NEAR(u[2][0], -0.5 * std::pow(strength, 3), 1e-9) << step;
    if (step == 1) { EXPECT_NEAR(u[1][0], 0.0625, 1e-12); }
  }
  EXPECT_EQ(drawn, 30);
  // A fraction is not clamped: 2 gives twice the full strength at the next step.
  Run(qsl_Script_SetTeleportEffectStrength, {2});
  // The script sets how much of the effect is left, and Strength follows only when a step runs: 2
  // times the full 0.5 is 1.
  Run(qsl_Object_oTeleportationEffect_Step_0, {}, split);
  EXPECT_NEAR(Real(split, iv::Strength), 1, 1e-12);
}

// With shaders off or the shader unsupported the CRT and the split draw nothing; their steps
// still run; the vignettes add the mask instead.
TEST_F(ScreenEffectsTest, WithoutShadersOnlyTheVignettesDrawTheirMask) {
  // The rule fails in three ways: shaders switched off, the shader unsupported, and both at once.
  const struct {
    double enabled;
    bool supported;
  } cases[] = {{0, true}, {1, false}, {0, false}};
  for (const auto& c : cases) {
    // Both halves of the rule are set before the singletons are made, so whatever a create event
    // reads of it belongs to this case.
    g_ScreenShaders = c.supported;
    Global(gv::ShadersEnabled) = c.enabled;
    CInstance* crt = Singleton(oCrtEffect, qsl_Object_oCrtEffect_Create_0);
    CInstance* split = Singleton(oTeleportationEffect, qsl_Object_oTeleportationEffect_Create_0);
    CInstance* slow = Singleton(oSlowMotionEffect, qsl_Object_oSlowMotionEffect_Create_0);
    CInstance* saturation = Singleton(oSaturationEffect, qsl_Object_oSaturationEffect_Create_0);
    Run(qsl_Script_PlayCrtEffect);
    EXPECT_EQ(Real(crt, iv::Enabled), 1);
    Run(qsl_Object_oCrtEffect_Step_0, {}, crt);
    Run(qsl_Object_oTeleportationEffect_Step_0, {}, split);
    // One step has run on each: the CRT is down by 2/60 and the split is at its full 0.5, just as
    // with shaders on.
    EXPECT_NEAR(Real(crt, iv::Strength), 1 - 2.0 / 60, 1e-12);
    EXPECT_NEAR(Real(split, iv::Strength), 0.5, 1e-12);
    // Saturation 0 would draw with shaders on, so the silence below comes from the rule and not
    // from a neutral value of 1.
    On(saturation->id, iv::Saturation) = 0;
    g_ScreenCalls.clear();
    Run(qsl_Object_oCrtEffect_Draw_73, {}, crt);
    Run(qsl_Object_oTeleportationEffect_Draw_73, {}, split);
    Run(qsl_Object_oSaturationEffect_Draw_73, {}, saturation);
    EXPECT_TRUE(g_ScreenCalls.empty()) << c.enabled << c.supported;
    Run(qsl_Script_SetSlowMotionEffectStrength, {1});
    Run(qsl_Object_oSlowMotionEffect_Draw_73, {}, slow);
    const std::vector<DeviceCall> sprites = Calls("draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 1u);
    // sWhiteMask at the corner, stretched to the 1280 by 720 port, white at 0.2.
    EXPECT_EQ(sprites[0].args, (std::vector<double>{sWhiteMask, 0, 0, 0, 1280.0 / 960, 720.0 / 540, 0, 0xFFFFFF, 0.2}));
    const std::vector<DeviceCall> blends = Calls("draw_set_blend_mode");
    ASSERT_EQ(blends.size(), 2u);
    // 1 is additive blending, and 0 goes back to normal so that later drawing is not added too.
    EXPECT_EQ(blends[0].args[0], 1);
    EXPECT_EQ(blends[1].args[0], 0);
    EXPECT_TRUE(Calls("shader_set").empty());
    // The strength is used up on the mask's path as well, not only by a shader pass.
    EXPECT_EQ(Real(slow, iv::Strength), 0);
  }
}

TEST_F(ScreenEffectsTest, StrengthsLiveForOneFrame) {
  CInstance* slow = Singleton(oSlowMotionEffect, qsl_Object_oSlowMotionEffect_Create_0);
  CInstance* dark = Singleton(oUnconsciousGreyscale, qsl_Object_oUnconsciousGreyscale_Create_0);
  EXPECT_EQ(slow->depth, -47);
  // The greyscale takes the slow motion's depth global; it has none of its own in the fixture.
  EXPECT_EQ(dark->depth, -47);
  Run(qsl_Script_SetSlowMotionEffectStrength, {0.3});
  Run(qsl_Script_SetSlowMotionEffectStrength, {0.2});
  // The larger request of a frame wins, so asking for 0.2 after 0.3 does not lower it.
  EXPECT_EQ(Real(slow, iv::Strength), 0.3);
  // Blackout requests are clamped to 0 to 1 and the last one wins: 0 replaces the 1 before it. The
  // order of the rows matters, because the 0.4 left by the last one is the strength of the
  // greyscale pass below.
  const struct {
    double asked, kept;
  } blackouts[] = {{1.5, 1}, {-0.2, 0}, {0.4, 0.4}};
  for (const auto& b : blackouts) {
    Run(qsl_Script_SetBlackoutStrength, {b.asked});
    EXPECT_EQ(Real(dark, iv::Strength), b.kept) << b.asked;
  }
  g_ScreenCalls.clear();
  Run(qsl_Object_oSlowMotionEffect_Draw_73, {}, slow);
  ExpectOnePass(shSlowMotion);
  std::vector<std::vector<double>> u = Uniforms();
  ASSERT_EQ(u.size(), 5u);
  // The port's width over its height, about 1.78.
  EXPECT_NEAR(u[0][0], 1280.0 / 720, 1e-12);
  EXPECT_EQ(u[1][0], 0.1);
  EXPECT_EQ(u[2][0], 0.75);
  EXPECT_NEAR(u[3][0], 1.06, 1e-12);
  EXPECT_NEAR(u[4][0], 0.85, 1e-12);
  EXPECT_EQ(Real(slow, iv::Strength), 0);
  g_ScreenCalls.clear();
  Run(qsl_Object_oUnconsciousGreyscale_Draw_73, {}, dark);
  ExpectOnePass(shSlowMotion);
  u = Uniforms();
  ASSERT_EQ(u.size(), 5u);
  EXPECT_EQ(u[1][0], 0);
  EXPECT_NEAR(u[2][0], 350.0 / 720, 1e-12);  // 350 world pixels at zoom 1 over the port's height
  EXPECT_NEAR(u[3][0], 1.3, 1e-12);
  // With the kept 0.4 this is 1 - 0.34 = 0.66.
  EXPECT_NEAR(u[4][0], 1 - 0.85 * 0.4, 1e-12);
  EXPECT_EQ(Real(dark, iv::Strength), 0);
  // At or below 1e-10 nothing is drawn, shaders on or off.
  for (double enabled : {1.0, 0.0}) {
    Global(gv::ShadersEnabled) = enabled;
    // Written straight to the slot because the draw before cleared it. The value is the limit
    // itself, so drawing has to need a strength strictly above it.
    On(slow->id, iv::Strength) = 1e-10;
    g_ScreenCalls.clear();
    Run(qsl_Object_oSlowMotionEffect_Draw_73, {}, slow);
    EXPECT_TRUE(g_ScreenCalls.empty()) << enabled;
  }
}

TEST_F(ScreenEffectsTest, TheSaturationPassRunsOnlyAwayFromOne) {
  CInstance* saturation = Singleton(oSaturationEffect, qsl_Object_oSaturationEffect_Create_0);
  EXPECT_EQ(saturation->depth, -48);
  EXPECT_EQ(Real(saturation, iv::Saturation), 1);
  // The pass is skipped within 1e-10 of 1, on both sides. The rows stay a little off that limit
  // because a double near 1 cannot hold 1 + 1e-10 exactly.
  const struct {
    double saturation;
    bool drawn;
  } cases[] = {{1, false}, {1 + 1e-11, false}, {1 + 0.9e-10, false}, {1 - 1.2e-10, true}, {1 + 1.2e-10, true},
               {0, true},  {2, true}};
  for (const auto& c : cases) {
    Run(qsl_Script_SetSaturation, {c.saturation});
    g_ScreenCalls.clear();
    Run(qsl_Object_oSaturationEffect_Draw_73, {}, saturation);
    EXPECT_EQ(!g_ScreenCalls.empty(), c.drawn) << c.saturation;
    if (!c.drawn) continue;
    ExpectOnePass(shSaturation);
    ASSERT_EQ(Uniforms().size(), 1u);
    // The value reaches the shader unchanged, 0 and 2 included.
    EXPECT_EQ(Uniforms()[0][0], c.saturation);
  }
}

TEST_F(ScreenEffectsTest, TheGlintSweepsEveryFourSecondsOnlyWithShaders) {
  // The glint's sizes and travel come from these globals, not from the view port.
  Global(gv::ScreenWidth) = 1280;
  Global(gv::ScreenHeight) = 720;
  CInstance* glint = Singleton(oGlintEffect, qsl_Object_oGlintEffect_Create_0);
  Global(gv::ShadersEnabled) = 0;
  Run(qsl_Object_oGlintEffect_Step_1, {}, glint);
  // With shaders off the step does not start the clock, and the script below sets neither shader
  // nor uniform.
  EXPECT_EQ(Real(glint, iv::TimeRemaining), 0);
  g_ScreenCalls.clear();
  Run(qsl_Script_SetGlintShader, {0.8});
  EXPECT_TRUE(g_ScreenCalls.empty());
  Global(gv::ShadersEnabled) = 1;
  Run(qsl_Object_oGlintEffect_Step_1, {}, glint);
  // A new glint has no time left, so its first step with shaders on begins a cycle of 4 seconds.
  EXPECT_EQ(Real(glint, iv::TimeRemaining), 4);
  // The offsets this test expects lie on one line of 1000 pixels a second: 4000 with 4 seconds
  // left, 1000 with 1 and 0 at the end.
  EXPECT_EQ(Real(glint, iv::PixelOffset), 2 * (1280 + 720));
  // Three seconds on: one second left, the band's start halfway.
  for (int i = 0; i < 180; ++i) Run(qsl_Object_oGlintEffect_Step_1, {}, glint);
  EXPECT_NEAR(Real(glint, iv::TimeRemaining), 1, 1e-9);
  EXPECT_EQ(Real(glint, iv::PixelOffset), 1000);
  {
    // On to the cycle's end: at 0 the band stands at 0, and only below it does a cycle begin.
    CInstance* later = Singleton(oGlintEffect, qsl_Object_oGlintEffect_Create_0);
    // One step begins the cycle and 240 count its 4 seconds down. Only the step after them goes
    // below 0 and starts again at 4.
    for (int i = 0; i < 241; ++i) Run(qsl_Object_oGlintEffect_Step_1, {}, later);
    EXPECT_NEAR(Real(later, iv::TimeRemaining), 0, 1e-9);
    EXPECT_EQ(Real(later, iv::PixelOffset), 0);
    Run(qsl_Object_oGlintEffect_Step_1, {}, later);
    EXPECT_EQ(Real(later, iv::TimeRemaining), 4);
  }
  for (const bool coloured : {false, true}) {
    g_ScreenCalls.clear();
    // Colours keep red in the lowest byte, so 0x0080FF is red 0xFF, green 0x80 and blue 0, sent as
    // 1, 128/255 and 0. Without a colour argument the glint is white. The strength of 1.5 goes
    // through unclamped.
    if (coloured) Run(qsl_Script_SetGlintShader, {1.5, 0x0080FF});
    else Run(qsl_Script_SetGlintShader, {0.8});
    ASSERT_EQ(Calls("shader_set").size(), 1u);
    EXPECT_EQ(Calls("shader_set")[0].args[0], shGlintShader);
    const std::vector<std::vector<double>> u = Uniforms();
    ASSERT_EQ(u.size(), 5u);
    EXPECT_EQ(u[0][0], 1280);
    EXPECT_EQ(u[1][0], 720);
    EXPECT_EQ(u[2][0], coloured ? 1.5 : 0.8);
    EXPECT_EQ(u[3][0], 1000);
    const std::vector<double> colour = coloured ? std::vector<double>{1, 128.0 / 255, 0} : std::vector<double>{1, 1, 1};
    EXPECT_EQ(u[4], colour);
  }
}

// Each member asks for its uniforms by name, once, in its table's order, and sets each through
// the handle that name gave.
TEST_F(ScreenEffectsTest, EachMemberFetchesItsUniformsByNameAndSetsThemThroughThoseHandles) {
  using Names = std::vector<std::string>;
  // The order of the names is also the order of the values that the other tests read as u[0], u[1]
  // and so on, so a change of order here has to be made there too.
  const struct {
    int32_t object;
    ScriptFunction create, draw;
    double shader;
    Names names;
  } cases[] = {
      {oCrtEffect, qsl_Object_oCrtEffect_Create_0, qsl_Object_oCrtEffect_Draw_73, shCrtShader,
       {"horizontal_size", "vertical_size", "scanline_strength", "phosphor_glow", "phosphor_darkness"}},
      {oTeleportationEffect, qsl_Object_oTeleportationEffect_Create_0, qsl_Object_oTeleportationEffect_Draw_73,
       shTeleportationShader, {"shift_direction", "green_offset", "blue_offset"}},
      {oSlowMotionEffect, qsl_Object_oSlowMotionEffect_Create_0, qsl_Object_oSlowMotionEffect_Draw_73, shSlowMotion,
       {"horizontal_ratio", "min_radius", "max_radius", "min_saturation_coef", "max_saturation_coef"}},
      {oUnconsciousGreyscale, qsl_Object_oUnconsciousGreyscale_Create_0, qsl_Object_oUnconsciousGreyscale_Draw_73,
       shSlowMotion, {"horizontal_ratio", "min_radius", "max_radius", "min_saturation_coef", "max_saturation_coef"}},
      {oSaturationEffect, qsl_Object_oSaturationEffect_Create_0, qsl_Object_oSaturationEffect_Draw_73, shSaturation,
       {"saturation"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names[0]);
    CInstance* in = Singleton(c.object, c.create);
    EXPECT_EQ(Real(in, iv::ShaderConfigured), 0);
    // The first frame has to fetch the handles and the second has to do without.
    for (int frame = 0; frame < 2; ++frame) {
      // Every member gets all four values, whichever of them it reads, so that each has something
      // to draw. They are written again for each frame because a draw end may clear its strength.
      On(in->id, iv::Enabled) = 1;
      On(in->id, iv::Strength) = 0.5;
      On(in->id, iv::EffectTimeRemaining) = 0.25;
      On(in->id, iv::Saturation) = 0.5;
      // The split's draw works from the Strength that its step derives from the time left, so the
      // step has to come between setting the time and drawing.
      if (c.object == oTeleportationEffect) Run(qsl_Object_oTeleportationEffect_Step_0, {}, in);
      g_ScreenCalls.clear();
      Run(c.draw, {}, in);
      const std::vector<DeviceCall> fetched = Calls("shader_get_uniform");
      if (frame == 1) {
        EXPECT_TRUE(fetched.empty()) << "fetched once";
        continue;
      }
      ASSERT_EQ(fetched.size(), c.names.size());
      // The recorder answers each fetch with 100 plus its place in the recording.
      Names names;
      std::vector<double> handles;
      // Runs over the whole recording and not over fetched, because a handle depends on the call's
      // place among all calls. The recorder counts after adding the call, hence at + 1.
      for (size_t at = 0; at < g_ScreenCalls.size(); ++at) {
        const DeviceCall& call = g_ScreenCalls[at];
        if (call.name != "shader_get_uniform") continue;
        EXPECT_EQ(call.args[0], c.shader);
        // A fetch without a text becomes an empty name, which fails the comparison instead of
        // reading past the end.
        names.push_back(call.texts.empty() ? "" : call.texts[0]);
        handles.push_back(100 + static_cast<double>(at + 1));
      }
      EXPECT_EQ(names, c.names);
      const std::vector<DeviceCall> set = Calls("shader_set_uniform_f");
      ASSERT_EQ(set.size(), c.names.size());
      // The sets are matched to the fetches by position, so a value sent through a neighbour's
      // handle fails even when the counts agree.
      for (size_t i = 0; i < set.size(); ++i) EXPECT_EQ(set[i].args[0], handles[i]) << i;
      EXPECT_EQ(Real(in, iv::ShaderConfigured), 1);
    }
  }
}

// The blackout nothing makes: towards its wished strength at 2 a second, a subtractive mask of
// 0.9 of its strength in grey stretched to the port, cleared by every draw end.
TEST_F(ScreenEffectsTest, TheDormantBlackoutFollowsItsWishAndSubtractsAGreyMask) {
  CInstance* black = Singleton(oBlackoutEffect, qsl_Object_oBlackoutEffect_Create_0);
  EXPECT_EQ(black->depth, -50);
  EXPECT_EQ(Real(black, iv::Strength), 0);
  EXPECT_EQ(Real(black, iv::DesiredStrength), 0);
  EXPECT_EQ(Real(black, iv::StrengthAdjustmentRate), 2);
  // A step moves at most 2/60, about 0.033. From 0.5 towards 0.52 the gap is smaller, so it lands
  // on the wish without overshooting; with a gap 1e-6 wider than a step it moves one whole step
  // and stops short. The last two rows show the same on the way down.
  const struct {
    double strength, desired, after;
  } steps[] = {{0, 1, 2.0 / 60}, {0.5, 0.52, 0.52}, {0.5, 0.5 + 2.0 / 60 + 1e-6, 0.5 + 2.0 / 60}, {0.5, 0, 0.5 - 2.0 / 60},
               {0.5, 0.49, 0.49}};
  for (const auto& s : steps) {
    On(black->id, iv::Strength) = s.strength;
    On(black->id, iv::DesiredStrength) = s.desired;
    Run(qsl_Object_oBlackoutEffect_Step_0, {}, black);
    EXPECT_NEAR(Real(black, iv::Strength), s.after, 1e-9) << s.strength << " to " << s.desired;
  }
  for (const auto& [strength, drawn] : std::vector<std::pair<double, bool>>{{1e-10, false}, {0.5, true}, {1, true}}) {
    On(black->id, iv::Strength) = strength;
    g_ScreenCalls.clear();
    Run(qsl_Object_oBlackoutEffect_Draw_73, {}, black);
    // Cleared even at 1e-10, where nothing was drawn.
    EXPECT_EQ(Real(black, iv::Strength), 0);
    const std::vector<DeviceCall> sprites = Calls("draw_sprite_ext");
    ASSERT_EQ(sprites.size(), drawn ? 1u : 0u) << strength;
    if (!drawn) continue;
    // Rounded to the nearest whole level: strength 0.5 gives 114.75 and so 115, strength 1 gives
    // 229.5 and so 230. The check below allows one level for a different rounding of halves.
    const double grey = std::floor(255 * 0.9 * strength + 0.5);
    EXPECT_EQ(sprites[0].args[0], sWhiteMask);
    EXPECT_NEAR(sprites[0].args[4], 1280.0 / 960, 1e-12);
    EXPECT_NEAR(sprites[0].args[5], 720.0 / 540, 1e-12);
    const double colour = sprites[0].args[7];
    // Only the low byte, the red part, is compared with the grey level.
    EXPECT_NEAR(static_cast<double>(static_cast<int64_t>(colour) & 0xFF), grey, 1) << strength;
    // Alpha stays at 1: the strength is carried by the grey alone.
    EXPECT_EQ(sprites[0].args[8], 1);
    const std::vector<DeviceCall> blends = Calls("draw_set_blend_mode");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args[0], 3) << "subtract";
    EXPECT_EQ(blends[1].args[0], 0);
  }
}

// A new split is idle: its first step gives no strength and its draw end draws nothing. Aimed
// along a world angle, the split turns with the view: on a view turned by 30 degrees, a split
// toward 90 runs toward 60 on the screen.
TEST_F(ScreenEffectsTest, ANewSplitIsIdleAndAnAimedOneTurnsWithTheView) {
  CInstance* split = Singleton(oTeleportationEffect, qsl_Object_oTeleportationEffect_Create_0);
  EXPECT_EQ(Real(split, iv::EffectTimeRemaining), 0);
  // The full time and the full strength are both 0.5, so the strength equals the seconds left:
  // 0.25 seconds left gives 0.25.
  EXPECT_EQ(Real(split, iv::EffectTime), 0.5);
  EXPECT_EQ(Real(split, iv::MaxStrength), 0.5);
  // A placeholder direction that is not of unit length; aiming the split replaces it.
  EXPECT_EQ(Real(split, iv::DirectionX), 0.5);
  EXPECT_EQ(Real(split, iv::DirectionY), 0.5);
  Run(qsl_Object_oTeleportationEffect_Step_0, {}, split);
  EXPECT_EQ(Real(split, iv::Strength), 0);
  g_ScreenCalls.clear();
  Run(qsl_Object_oTeleportationEffect_Draw_73, {}, split);
  EXPECT_TRUE(g_ScreenCalls.empty());
  // View 0 turned by 30 degrees, as the camera turns it.
  const int32_t angleVar = Variable_BuiltIn_Find("view_angle");
  ASSERT_GE(angleVar, 0);
  const BuiltinVariableGetter saved = g_BuiltinVariables[angleVar].getter;
  // An index at or below 0 answers as view 0 and the other views stay unturned. The lambda
  // captures nothing and so carries no state of its own.
  g_BuiltinVariables[angleVar].getter = [](CInstance*, int32_t index, ScriptValue* out) {
    ScriptValue_SetReal(out, index <= 0 ? 30.0 : 0.0);
    return true;
  };
  // Reads the angle back the way a script would, to show that the new getter is in use before the
  // aim depends on it.
  const double turned = Value(On(split->id, bv::view_angle)[0]).Real();
  EXPECT_EQ(turned, 30);
  Run(qsl_Script_PlayTeleportScreenEffect, {90});
  // (The view's angle is kept as a float.)
  EXPECT_NEAR(Real(split, iv::DirectionX), std::cos((90 - turned) * M_PI / 180), 1e-6);
  // The minus turns an angle counted upwards into screen y: 90 - 30 = 60 degrees gives x = 0.5 and
  // y of about -0.866.
  EXPECT_NEAR(Real(split, iv::DirectionY), -std::sin((90 - turned) * M_PI / 180), 1e-6);
  EXPECT_NEAR(Real(split, iv::DirectionX), 0.5, 1e-6);
  // The fixture restores only the builtin functions, so this getter is put back by hand. The
  // checks since the swap are all EXPECTs, which carry on after a failure; an ASSERT among them
  // could return early and leave the view turned for later tests.
  g_BuiltinVariables[angleVar].getter = saved;
}

}  // namespace
