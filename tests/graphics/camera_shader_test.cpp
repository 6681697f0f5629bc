/*
 * Checks cameras and shaders both through their C++ interface and through the script builtins that
 * wrap it. Camera tests work on the global camera list, which their fixture empties around each
 * test, and replace the target and room lookups with hooks. Shader tests add sources to the global
 * shader table, call builtins by name and then read what the recording device was asked to do, or
 * which error was reported. Constants a shader is to have must be given to the device before the
 * shader is added, and recorded calls are cleared just before the step being measured.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>
#include <cstdint>
#include <cstring>

#include "core/console.h"
#include "draw_fixture.h"
#include "graphics/texture_slots.h"
#include "graphics/builtins_graphics.h"
#include "graphics/shader_table.h"
#include "core/run_error.h"
#include "graphics/shader_d3d.h"
#include "graphics/render_core.h"
#include "graphics/matrix.h"
#include "graphics/view_camera.h"
#include "support/builtin_harness.h"
#include "value/ref_array.h"

namespace {
// The camera list and the hooks are global, so whatever one test leaves in them would be seen by
// the next.
class CameraTest : public ::testing::Test {
 protected:
  // The tests below count on an empty list with ids starting at 0: ten cameras created after this
  // have ids 0 to 9.
  void SetUp() override { g_Cameras.Clear(); }
  void TearDown() override {
    g_Cameras.Clear();
    // Empty hooks replace those a test installed, so its made-up target and room size do not reach
    // later tests.
    Camera_SetHooks(CameraHooks{});
  }
};

// Ten cameras less seven leaves 3, 7 and 9. Id 5 falls in the gap between 3 and 7, where a search
// in id order meets 7 and has to answer null rather than the neighbour.
TEST_F(CameraTest, LookupStopsAtTheFirstLargerId) {
  for (int i = 0; i < 10; ++i) g_Cameras.Create();
  for (int id : {0, 1, 2, 4, 5, 6, 8}) g_Cameras.Destroy(id);
  EXPECT_NE(g_Cameras.Get(7), nullptr);
  EXPECT_EQ(g_Cameras.Get(5), nullptr);
  EXPECT_EQ(g_Cameras.Get(9)->id, 9);
  EXPECT_EQ(g_Cameras.Count(), 3);
}

TEST_F(CameraTest, DestroyingTheActiveCameraLeavesNoneActive) {
  CViewCamera* c = g_Cameras.Create();
  g_Cameras.SetActive(c->id);
  g_Cameras.SetActive(42);  // unknown: no change
  EXPECT_EQ(g_Cameras.GetActiveCamera(), c);
  // From here on c is not read again; only the list is asked which camera is active.
  g_Cameras.Destroy(c->id);
  EXPECT_EQ(g_Cameras.GetActiveCamera(), nullptr);
}

// Both builds run on the same camera, so the answer has to follow the projection built last and
// not the first one.
TEST_F(CameraTest, APerspectiveProjectionMakesTheCameraThreeDimensional) {
  CViewCamera* c = g_Cameras.Create();
  c->viewWidth = 640, c->viewHeight = 480;
  c->Build2D(320, 240);
  EXPECT_TRUE(c->Is2D());
  c->Build3D(320, 240);
  EXPECT_FALSE(c->Is2D());
}

// The view is 100 wide with a border of 10, so a target at x 500 pulls the left edge to 500 + 10 -
// 100 = 410, and one at y 300 pulls the top to 300 + 10 - 100 = 210.
TEST_F(CameraTest, FollowingHonoursTheSpeedAndAVanishedTargetLeavesTheView) {
  CameraHooks hooks;
  // Answers for one target id only. For any other it returns false and leaves x and y unwritten,
  // which is how the test plays a target that is gone.
  hooks.targetPosition = [](int target, float* x, float* y) {
    if (target != 100001) return false;
    *x = 500, *y = 300;
    return true;
  };
  // The room is far larger than the view's final right edge at 510, so keeping the view inside the
  // room does not alter the expected figures.
  hooks.roomSize = [](int* w, int* h) { *w = 2000, *h = 2000; };
  Camera_SetHooks(hooks);
  CViewCamera* c = g_Cameras.Create();
  c->viewWidth = 100, c->viewHeight = 100, c->borderX = c->borderY = 10;
  c->target = 100001;
  c->Update();  // default speed 0: never moves
  EXPECT_EQ(c->viewX, 0);
  // A speed of -1 sets no limit: a single update covers the whole distance from 0 to 410.
  c->speedX = c->speedY = -1;
  c->Update();
  EXPECT_EQ(c->viewX, 410);
  EXPECT_EQ(c->viewY, 210);
  c->target = 100002;  // destroyed
  c->Update();
  EXPECT_EQ(c->viewX, 410);
}

TEST_F(CameraTest, BuiltinsCheckTheirArguments) {
  RunErrorCapture errors;
  EnsureRegistered("camera_create", InitCameraFunctions);
  const double id = CallBuiltin("camera_create", {}).Real();
  EXPECT_GE(id, 0);
  RunError_SetLastText("");
  EXPECT_EQ(CallBuiltin("camera_get_view_x", {}).Real(), -1);
  EXPECT_STREQ(RunError_LastText(), "camera_get_view_x() - wrong number of arguments");
  // The id is valid and the count is right, so only the text in place of x can cause the refusal.
  EXPECT_EQ(CallBuiltin("camera_set_view_pos", {id, "a", 3}).Real(), -1);
  EXPECT_STREQ(RunError_LastText(), "camera_set_view_pos() - parameter has wrong type");
  CallBuiltin("camera_set_view_pos", {id, 12, 34});
  EXPECT_EQ(CallBuiltin("camera_get_view_y", {id}).Real(), 34);
  EXPECT_TRUE(g_Cameras.Get(static_cast<int>(id))->rectangleChanged);
  // A plain number where the matrix array belongs is refused with a text worded differently from
  // the one for a wrong position.
  CallBuiltin("camera_set_view_mat", {id, 5});
  EXPECT_STREQ(RunError_LastText(), "camera_set_view_mat() - parameter wrong type");
  TestValue m = CallBuiltin("camera_get_proj_mat", {id});
  EXPECT_EQ(m.Kind(), KIND_ARRAY);
  EXPECT_EQ(m.v.arr->rows[0].length, 16);
  EXPECT_EQ(CallBuiltin("camera_get_view_x", {id + 50}).Real(), -1);  // unknown id: silent
}

// Adds the shader builtins to the drawing fixture, whose device records calls and whose errors
// member keeps what was reported.
class ShaderTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("shader_set", InitShaderFunctions);
  }
  void TearDown() override {
    // Shaders go before the base fixture is torn down, the reverse of the order in SetUp, so they
    // are freed while the drawing set-up still stands.
    Shader_FreeAll();
    DrawTest::TearDown();
  }
  // The vertex and fragment texts go in places 2 and 3 of the eight sources and the rest stay
  // empty. The index returned is the handle the shader builtins take.
  int Add(const char* name, const char* vertex, const char* fragment) {
    std::string sources[8];
    sources[2] = vertex;
    sources[3] = fragment;
    return Shader_Add(name, 2, sources, {});
  }
  // Gives the shader a matrix constant with room for several matrices: a 4 by 4 matrix fills four
  // registers, so sixteen registers hold four.
  int AddWithMatrices() {
    VideoShaderConstant m;
    m.name = "uWorlds";
    m.columns = m.rows = 4;
    m.registerCount = 16;
    m.handle = 0;
    // Has to come before Add, since the constants are found when the shader is made.
    device.nextShaderConstants = {m};
    return Add("ok", "void main(){}", "void main(){}");
  }
};

// Both failures still yield an index that can be looked up, so the indices of shaders added later
// do not shift. A failed fragment source is told by error stage 1.
TEST_F(ShaderTest, AnEntryWithoutSourcesStaysInTheTableUncompiled) {
  const int bad = Add("empty", "", "");
  const int broken = Add("broken", "void main(){}", "#error nope");
  EXPECT_TRUE(Shader_Exists(bad));
  EXPECT_STREQ(Shader_Get(bad)->shader.compileError, "Invalid shader");
  EXPECT_EQ(CallBuiltin("shader_is_compiled", {bad}).Real(), 0);
  EXPECT_EQ(Shader_Get(broken)->shader.errorStage, 1);
  EXPECT_EQ(CallBuiltin("shader_is_compiled", {99}).Real(), 0);
  EXPECT_EQ(errors.Last(), "Illegal shader handle");
  EXPECT_EQ(Shader_FindByName("broken"), broken);
  // A script naming a shader the game does not have reads the no-asset handle.
  EXPECT_EQ(Shader_FindByName("missing"), -1);
  EXPECT_EQ(Shader_FindByName(nullptr), -1);
}

// A shader freed while it is the one drawing is no longer the current one: nothing is left
// pointing at it.
TEST_F(ShaderTest, FreeingTheCurrentShaderLeavesNoneCurrent) {
  const int shader = Add("ok", "void main(){}", "void main(){}");
  CallBuiltin("shader_set", {shader});
  ASSERT_EQ(&Shader_Get(shader)->shader, Shader_GetCurrent());
  Shader_FreeAll();
  EXPECT_EQ(nullptr, Shader_GetCurrent());
  // One that is not current leaves the current one as it is.
  const int a = Add("a", "void main(){}", "void main(){}");
  CallBuiltin("shader_set", {a});
  {
    // Built and destroyed within this block: the destructor of a shader that is not current must
    // not clear the current one.
    CShader other;
  }
  EXPECT_EQ(&Shader_Get(a)->shader, Shader_GetCurrent());
  CallBuiltin("shader_reset", {});
}

TEST_F(ShaderTest, SettingTheSameShaderTwiceSendsNothingAndMinusOneResets) {
  const int s = AddWithMatrices();
  CallBuiltin("shader_set", {s});
  EXPECT_EQ(Shader_Current(), Shader_Get(s));
  // The baseline is taken after the first set. Setting the same shader again must leave it
  // unchanged, and -1 must add exactly one call, the one that takes the shader off.
  const int sets = device.Count("SetShader");
  CallBuiltin("shader_set", {s});
  EXPECT_EQ(device.Count("SetShader"), sets);
  CallBuiltin("shader_set", {-1});
  EXPECT_EQ(Shader_Current(), nullptr);
  EXPECT_EQ(device.Count("SetShader"), sets + 1);
  CallBuiltin("shader_reset", {1});
  EXPECT_EQ(errors.Last(), "shader_set: Illegal argument count");
}

// Twenty values hold one whole matrix of sixteen and four left over, which are not sent. Fifteen
// do not make even one matrix, so that call is refused.
TEST_F(ShaderTest, MatrixArraysAreWholeMatrices) {
  const int s = AddWithMatrices();
  CallBuiltin("shader_set", {s});
  const int handle = static_cast<int>(CallBuiltin("shader_get_uniform", {s, "uWorlds"}).Real());
  ASSERT_GE(handle, 0);
  TestValue twenty, fifteen;
  for (int i = 0; i < 20; ++i) ScriptValue_SetReal(ScriptValue_ElementForWrite(&twenty.v, i), i);
  for (int i = 0; i < 15; ++i) ScriptValue_SetReal(ScriptValue_ElementForWrite(&fifteen.v, i), i);
  device.ClearCalls();
  CallBuiltin("shader_set_uniform_matrix_array", {handle, twenty});
  auto writes = device.Find("SetShaderConstant");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]->args[2], 4);  // one matrix: four registers
  errors.Clear();
  CallBuiltin("shader_set_uniform_matrix_array", {handle, fifteen});
  EXPECT_EQ(errors.Last(), "Illegal array count");
  // A single number instead of an array is a type error, told apart from an array of the wrong
  // length.
  CallBuiltin("shader_set_uniform_f_array", {handle, 3});
  EXPECT_EQ(errors.Last(), "Illegal argument type");
}

// The integer setters, the world matrix and the sampler lookup reach the constant named: each
// value in its register (a real cut toward zero), an array as its registers, an empty array told
// and nothing written; a sampler's index is its stage, a name that is no sampler or no constant -1.
TEST_F(ShaderTest, IntegersTheWorldAndSamplersReachTheirConstants) {
  VideoShaderConstant ints, world, tex;
  // Two registers of four columns hold eight integers, which is why the array further down has
  // eight values.
  ints.name = "uInts", ints.columns = 4, ints.rows = 1, ints.valueKind = 1, ints.registerCount = 2;
  ints.registerIndex = 5, ints.handle = 0;
  world.name = "uWorld", world.columns = world.rows = 4, world.registerCount = 4, world.registerIndex = 9;
  world.handle = 1;
  tex.name = "uTex", tex.sampler = true, tex.registerIndex = 3, tex.handle = 2;
  device.nextShaderConstants = {ints, world, tex};
  const int s = Add("ints", "void main(){}", "void main(){}");
  CallBuiltin("shader_set", {s});
  const double hi = CallBuiltin("shader_get_uniform", {s, "uInts"}).Real();
  const double hw = CallBuiltin("shader_get_uniform", {s, "uWorld"}).Real();
  ASSERT_GE(hi, 0);
  ASSERT_GE(hw, 0);
  // Copies the latest constant write into out as 32-bit words and returns its register count, or
  // -1 when nothing was written. The copy is held to the shorter of the two sizes, so it never
  // reads past the recorded data.
  const auto lastWrite = [&](int32_t* out, size_t words) {
    const auto writes = device.Find("SetShaderConstant");
    if (writes.empty()) return -1;
    std::memcpy(out, writes.back()->data.data(), std::min(words * 4, writes.back()->data.size()));
    return static_cast<int>(writes.back()->args[2]);
  };
  device.ClearCalls();
  // Three values for a register of four: the last word is expected to be 0, and 2.9 arrives as 2.
  CallBuiltin("shader_set_uniform_i", {hi, 7, -3, 2.9});
  int32_t words[16] = {};
  EXPECT_EQ(lastWrite(words, 4), 1);
  EXPECT_EQ(words[0], 7);
  EXPECT_EQ(words[1], -3);
  EXPECT_EQ(words[2], 2);
  EXPECT_EQ(words[3], 0);
  TestValue eight;
  for (int i = 0; i < 8; ++i) ScriptValue_SetReal(ScriptValue_ElementForWrite(&eight.v, i), i + 1);
  CallBuiltin("shader_set_uniform_i_array", {hi, eight});
  EXPECT_EQ(lastWrite(words, 8), 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(words[i], i + 1) << i;
  device.ClearCalls();
  errors.Clear();
  TestValue none;
  // Makes a real array of length 0, so the refusal is about missing values and not about the type.
  ScriptValue_SetRealArray(&none.v, 0, nullptr);
  CallBuiltin("shader_set_uniform_i_array", {hi, none});
  EXPECT_FALSE(errors.Empty());  // refused, in the words of an array without values
  EXPECT_EQ(device.Count("SetShaderConstant"), 0);
  // The world matrix as it stands.
  float moved[16];
  Matrix_Identity(moved);
  // Elements 12 to 14 hold the translation. Three different figures make the matrix unlike the
  // identity and show up any that are swapped.
  moved[12] = 11, moved[13] = -7, moved[14] = 3;
  GR_D3D_SetMatrix(MATRIX_WORLD, moved);
  device.ClearCalls();
  CallBuiltin("shader_set_uniform_matrix", {hw});
  float got[16] = {};
  // The words are copied bit for bit into a float array, so exact comparison below is right:
  // nothing is calculated on the way.
  EXPECT_EQ(lastWrite(reinterpret_cast<int32_t*>(got), 16), 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], moved[i]) << i;
  float identity[16];
  Matrix_Identity(identity);
  // The world matrix is shared drawing state, so it is put back before the test ends.
  GR_D3D_SetMatrix(MATRIX_WORLD, identity);
  // Samplers.
  EXPECT_EQ(CallBuiltin("shader_get_sampler_index", {s, "uTex"}).Real(), 3);
  EXPECT_EQ(CallBuiltin("shader_get_sampler_index", {s, "uNone"}).Real(), -1);
  errors.Clear();
  EXPECT_EQ(CallBuiltin("shader_get_sampler_index", {99, "uTex"}).Real(), -1);
  EXPECT_EQ(errors.Last(), "Illegal shader handle");
  CallBuiltin("shader_reset", {});
}

// A texture set on a stage reaches that stage, one outside 0 to 7 none; a texture's texel is one
// over its size each way, and 1 for no texture.
TEST_F(ShaderTest, TextureStagesAndTexelSizes) {
  // Width and height differ on purpose: with a square texture, a builtin that mixed them up would
  // still pass.
  const int slot = GR_Texture_CreateTarget(32, 16, false, false, 4);
  ASSERT_GE(slot, 0);
  // Sends anything still waiting to be drawn, so that its calls are not counted among those of the
  // builtins below.
  GraphicsFlush();
  device.ClearCalls();
  for (const int stage : {0, 3, 7}) {
    device.ClearCalls();
    CallBuiltin("texture_set_stage", {stage, slot});
    const auto sets = device.Find("SetTexture");
    ASSERT_FALSE(sets.empty()) << stage;
    EXPECT_EQ(sets.back()->args[0], stage);
    EXPECT_NE(sets.back()->args[1], 0) << stage;
    // Takes the texture off the stage again, so none of these stages still holds it when it is
    // freed at the end.
    CallBuiltin("texture_set_stage", {stage, -1});
  }
  // The nearest values on either side of the valid range, where a wrong bound would show first.
  for (const int stage : {-1, 8}) {
    device.ClearCalls();
    CallBuiltin("texture_set_stage", {stage, slot});
    EXPECT_EQ(device.Count("SetTexture"), 0) << stage;
  }
  CallBuiltin("texture_set_stage", {3, -1});
  EXPECT_DOUBLE_EQ(CallBuiltin("texture_get_texel_width", {slot}).Real(), 1.0 / GR_Texture_Get(slot)->Width());
  EXPECT_DOUBLE_EQ(CallBuiltin("texture_get_texel_height", {slot}).Real(), 1.0 / GR_Texture_Get(slot)->Height());
  EXPECT_NE(GR_Texture_Get(slot)->Width(), GR_Texture_Get(slot)->Height());
  EXPECT_EQ(CallBuiltin("texture_get_texel_width", {-1}).Real(), 1);
  EXPECT_EQ(CallBuiltin("texture_get_texel_height", {-1}).Real(), 1);
  GR_Texture_Free(slot);
}

TEST_F(ShaderTest, TheChunkIsReadWithinItsContainer) {
  // Container: chunk at 0 with one entry at 8; texts after the entry.
  std::vector<uint8_t> data(256, 0);
  auto put = [&](uint32_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); };
  auto text = [&](uint32_t at, const char* t) { std::memcpy(&data[at], t, std::strlen(t) + 1); };
  // The chunk is a count followed by that many offsets. The first offset is 12, so the entry's
  // fields run from 12 on; the second, 4000, lies outside the 256 bytes and must be skipped
  // without failing the load. That is why two entries give a shader count of 1.
  put(0, 2);    // two entries: one real, one pointing past the end
  put(4, 12);
  put(8, 4000);
  put(12, 100);                   // name
  // The top bit marks the entry as extended and is not part of the type, which reads back as 1.
  put(16, 0x80000001u);           // extended type 1
  put(28, 120), put(32, 140);     // GLSL pair
  // The attribute count is followed by the offset of each name, so with one attribute the version
  // comes at 60.
  put(52, 1), put(56, 160);       // one attribute
  put(60, 2);                     // version
  text(100, "blur");
  text(120, "void main(){}");
  text(140, "void main(){}");
  text(160, "in_Position");
  ASSERT_TRUE(Shader_LoadChunk(data.data(), static_cast<uint32_t>(data.size()), 0));
  ASSERT_EQ(Shader_Count(), 1);
  ShaderRecord* r = Shader_Get(0);
  EXPECT_EQ(r->shader.name, "blur");
  EXPECT_EQ(r->type, 1);
  EXPECT_EQ(r->version, 2);
  ASSERT_EQ(r->attributes.size(), 1u);
  EXPECT_EQ(r->attributes[0], "in_Position");
  EXPECT_EQ(r->shader.compileError, nullptr);
}
}  // namespace

namespace {

// A view made with only its rectangle takes each later figure's default, and one made with all
// ten reads each back.
TEST_F(CameraTest, ACreatedViewReadsBackEachFigureOrItsDefault) {
  EnsureRegistered("camera_create", InitCameraFunctions);
  // The getters stand in the order of camera_create_view's arguments, so place i in each list of
  // figures belongs to getter i.
  const char* getters[] = {"camera_get_view_x",       "camera_get_view_y",       "camera_get_view_width",
                           "camera_get_view_height",  "camera_get_view_angle",   "camera_get_view_target",
                           "camera_get_view_speed_x", "camera_get_view_speed_y", "camera_get_view_border_x",
                           "camera_get_view_border_y"};
  const double least = CallBuiltin("camera_create_view", {10, 20, 300, 200}).Real();
  ASSERT_GE(least, 0);
  // The last six are defaults: angle 0, target -1, both speeds -1 and both borders 0. The speed
  // differs from the 0 of a camera made directly by Create, which never follows.
  const double defaults[] = {10, 20, 300, 200, 0, -1, -1, -1, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(defaults[i], CallBuiltin(getters[i], {least}).Real()) << getters[i];
  // All ten figures differ, so a value stored in the wrong field cannot pass.
  const double all = CallBuiltin("camera_create_view", {11, 21, 301, 201, 45, 100007, 3, 4, 32, 24}).Real();
  ASSERT_GE(all, 0);
  const double given[] = {11, 21, 301, 201, 45, 100007, 3, 4, 32, 24};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(given[i], CallBuiltin(getters[i], {all}).Real()) << getters[i];
}

// Binding a shader that did not compile ends the game with a report framed by the shader's name and
// the stage that failed, not by the event that drew with it; the event is the drawing one again after.
TEST_F(ShaderTest, BindingAShaderThatDidNotCompileReportsItByNameAndStage) {
  const int vertexFails = Add("bad vertex", "#error nope", "void main(){}");
  const int fragmentFails = Add("bad fragment", "void main(){}", "#error nope");
  const struct {
    int index;
    const char* head;
  } cases[] = {
      {vertexFails, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: bad vertex\n\n\n"},
      {fragmentFails, "FATAL ERROR in Fragment Shader compilation\n\nShaderName: bad fragment\n\n\n"},
  };
  // A copy, because reporting changes the global event for a while; the checks at the end of each
  // round compare against it.
  const CurrentEventInfo drawing = g_CurrentEvent;
  for (const auto& c : cases) {
    errors.Clear();
    CShader* shader = &Shader_Get(c.index)->shader;
    // Must stop the test when null, as the text is appended to a std::string below.
    ASSERT_NE(nullptr, shader->compileError) << c.head;
    Shader_Set(shader);
    ASSERT_EQ(1u, errors.Reports().size()) << c.head;
    // The compile error has to follow the heading directly, but the report may hold more before
    // and after it.
    EXPECT_NE(std::string::npos, errors.Reports()[0].find(std::string(c.head) + shader->compileError)) << errors.Reports()[0];
    ASSERT_EQ(1u, errors.Fatal().size());
    EXPECT_TRUE(errors.Fatal()[0]);
    EXPECT_EQ(drawing.type, g_CurrentEvent.type);
    EXPECT_EQ(drawing.shaderName, g_CurrentEvent.shaderName);
  }
}

// The hook's lambda captures nothing, so it reaches the running test's log through this pointer,
// which is set only while that test collects lines.
std::vector<std::string>* g_CompileLog = nullptr;

// A shader whose compiler answers with messages is told once, by its name and the stage that failed,
// with the messages after.
TEST_F(ShaderTest, ACompileThatAnswersWithMessagesIsToldOnceByNameAndStage) {
  std::vector<std::string> log;
  g_CompileLog = &log;
  Console_SetCaptureHook([](bool main, const char* line) {
    if (main) g_CompileLog->push_back(line);
  });
  Add("bad vertex", "#error nope", "void main(){}");
  Add("bad fragment", "void main(){}", "#error nope");
  // The hook is taken out before the pointer is cleared; the other way round, a line printed in
  // between would go through null.
  Console_SetCaptureHook(nullptr);
  g_CompileLog = nullptr;
  // The heading for a vertex shader ends in a colon and the one for a fragment shader does not.
  // Lines are compared whole, so both wordings are held exactly.
  for (const std::string& want : {std::string("Error in vertex shader \"bad vertex\":\n\n vertex: #error\n"),
                                  std::string("Error in fragment shader \"bad fragment\"\n\n fragment: #error\n")}) {
    int times = 0;
    for (const std::string& line : log) times += line == want;
    EXPECT_EQ(1, times) << want;
  }
}

// Needs the drawing fixture for its device, and so does without the clearing of cameras in
// CameraTest; the test destroys its own camera.
class CameraApply : public DrawTest {};

// Applying a camera hands the device the view matrix the camera holds, whatever the device held.
TEST_F(CameraApply, TheCamerasViewMatrixReachesTheDevice) {
  EnsureRegistered("camera_create", InitCameraFunctions);
  float identity[16];
  Matrix_Identity(identity);
  // Starts the device from the identity, so a match afterwards can only come from applying the
  // camera.
  GR_D3D_SetMatrix(MATRIX_VIEW, identity);
  const double id = CallBuiltin("camera_create_view", {100, 50, 320, 240, 30}).Real();
  ASSERT_GE(id, 0);
  CallBuiltin("camera_apply", {id});
  const TestValue want = CallBuiltin("camera_get_view_mat", {id});
  ASSERT_EQ(KIND_ARRAY, want.Kind());
  ASSERT_EQ(16, want.v.arr->rows[0].length);
  float got[16];
  GR_D3D_GetMatrix(MATRIX_VIEW, got);
  // Guards against an empty success: if the camera's matrix were the identity too, every element
  // would match even with nothing applied.
  bool differsFromIdentity = false;
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(want.v.arr->rows[0].items[i].real), got[i]) << i;
    differsFromIdentity |= got[i] != identity[i];
  }
  EXPECT_TRUE(differsFromIdentity);
  CallBuiltin("camera_destroy", {id});
}

}  // namespace
