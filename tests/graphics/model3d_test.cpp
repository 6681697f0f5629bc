// 3D models: the command file written and read back, what a damaged file gives, and the
// recordings a draw makes, on the recording device with a temporary save area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/texture_page_entry.h"
#include "graphics/builtins_3d.h"
#include "graphics/display_device.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/model3d.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"

namespace {

// A literal's bytes, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, hence the minus 1. The length is passed because a string
  // built from the pointer alone would stop at the first NUL inside, leaving just "100" of the row
  // with NULs between its lines.
  return std::string(text, N - 1);
}

// Fixture for models on a recording device: files go to the save area of IoFixture, device calls
// to `device` and run errors to `errors`. A test fills a model through the builtins, draws, saves
// or loads it, then looks inside the C3DModel at its commands (what the script asked for) and its
// recordings (the vertices made from them by a draw).
class ModelTest : public IoFixture {
 protected:
  RecordingDevice device;
  RunErrorCapture errors;
  void SetUp() override {
    IoFixture::SetUp();
    // The device must be in place before GR_D3D_Init, which starts the graphics on it.
    Video_SetDevice(&device);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
    EnsureRegistered("d3d_model_create", Register3DModelFunctions);
    DrawColour_Reset();
    // Starting up makes device calls of its own; dropping them lets the tests count from zero.
    device.ClearCalls();
  }
  void TearDown() override {
    // Models go first, while the graphics and the device are still up, because their recordings
    // are drawn from device buffers.
    Model_FreeAll();
    GraphicsFlush();
    GR_Shutdown();
    // The device is a member of the fixture and dies with it, so the pointer to it is withdrawn
    // once the shutdown is over.
    Video_SetDevice(nullptr);
    IoFixture::TearDown();
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the CR, LF and NUL bytes exactly as given. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before a load opens it.
    std::ofstream(Save(name), std::ios::binary) << bytes;
  }
  static double NewModel() { return CallBuiltin("d3d_model_create", {}).Real(); }
  static C3DModel* Get(double id) { return Model_Get(static_cast<int>(id)); }
};

TEST_F(ModelTest, SavingAndLoadingKeepsFourDecimalsAndWholeIntegers) {
  const double m = NewModel();
  CallBuiltin("d3d_model_primitive_begin", {m, 4});
  // 1.23456 has one decimal more than the file keeps, and 16777215 is the largest 24-bit colour:
  // the two values most likely to suffer from being written as text.
  CallBuiltin("d3d_model_vertex_normal_texture_colour", {m, 1.23456, -2, 3, 0, 0, 1, 0.5, 0.25, 16777215, 0.75});
  CallBuiltin("d3d_model_vertex_colour", {m, 1, 2, 3, 255, 1});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_cylinder", {m, 0, 0, 0, 10, 10, 10, 2, 3, TestValue::Bool(true), 24});
  CallBuiltin("d3d_model_ellipsoid", {m, 0, 0, 0, 10, 10, 10, 1, 1, 7});
  CallBuiltin("d3d_model_save", {m, "ship.d3d"});
  std::ifstream in(Save("ship.d3d"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file opens with the version, 100, and then the number of commands: begin, two vertices,
  // end, cylinder and ellipsoid make 6. Together the two lines are 8 bytes.
  EXPECT_EQ(text.substr(0, 8), "100\r\n6\r\n");
  // A line is the command's kind, 3 for a vertex with a colour, then its figures, each after a
  // space and padded to ten characters. The colour is written with decimals as well, and fields
  // the command does not use are written as 0.0000.
  EXPECT_NE(text.find("\r\n3     1.0000     2.0000     3.0000   255.0000     1.0000     0.0000"), std::string::npos);
  const double n = NewModel();
  EXPECT_EQ(CallBuiltin("d3d_model_load", {n, "ship.d3d"}).Real(), 1);
  const C3DModel* a = Get(m);
  const C3DModel* b = Get(n);
  ASSERT_EQ(b->commands.size(), a->commands.size());
  for (size_t i = 0; i < a->commands.size(); ++i) {
    EXPECT_EQ(b->commands[i].kind, a->commands[i].kind);
    for (int k = 0; k < 10; ++k) {
      // Whole-number fields must come back exactly; the others may differ by half of the fourth
      // decimal. 1.23456 returns as 1.2346, which is 0.00004 off.
      if (Model_IsIntegerField(a->commands[i].kind, k)) EXPECT_EQ(b->commands[i].I(k), a->commands[i].I(k)) << i;
      else EXPECT_NEAR(b->commands[i].F(k), a->commands[i].F(k), 0.00005) << i << " " << k;
    }
  }
  EXPECT_FLOAT_EQ(b->commands[1].F(0), 1.2346f);
  // Position, normal and texture coordinates take fields 0 to 7, so the colour is field 8. For the
  // cylinder, corners and repeats take the same eight, leaving the closed flag in 8 and the steps
  // in 9.
  EXPECT_EQ(b->commands[1].I(8), 16777215);
  EXPECT_EQ(b->commands[4].I(8), 1);
  EXPECT_EQ(b->commands[4].I(9), 24);
  EXPECT_EQ(b->commands[5].I(8), 7);
}

TEST_F(ModelTest, DamagedFilesGiveEmptyOrPartialModels) {
  // The count in the file is an upper limit, not a promise: four thousand million with two lines
  // gives 2 commands. A bad version or a missing count gives none, a line without a number adds no
  // command, and a last line cut short at "2 4." still makes one.
  const struct {
    const char* what;
    std::string bytes;
    size_t commands;
  } cases[] = {
      {"version with a space", "100 \r\n1\r\n2 1 2 3 0 0 0 0 0 0 0\r\n", 0},
      {"no count", "100\r\n", 0},
      {"zero count", "100\r\n0\r\n2 1 2 3\r\n", 0},
      {"last line without a line end", "100\n2\n2 1 2 3\n2 4 5 6", 2},
      {"count beyond the lines", "100\r\n4000000000\r\n2 1 2 3\r\n2 4 5 6\r\n", 2},
      {"a line with no number is skipped", "100\r\n3\r\n2 1 2 3\r\nhello\r\n2 4 5 6\r\n", 2},
      {"NUL and CR between lines", Bytes("100\0\r\r\n2\n\0\0002 1 2 3\n2 4 5 6\n"), 2},
      {"binary", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), 0},
      {"cut in the middle of a line", "100\r\n2\r\n2 1 2 3\r\n2 4.", 2},
  };
  for (const auto& c : cases) {
    WriteFile("m.d3d", c.bytes);
    const double m = NewModel();
    CallBuiltin("d3d_model_vertex", {m, 9, 9, 9});  // loading replaces what was there
    // A damaged file still answers 1, since it was found and opened; the rows that expect 0
    // commands also prove that the vertex added above is gone.
    EXPECT_EQ(CallBuiltin("d3d_model_load", {m, "m.d3d"}).Real(), 1) << c.what;
    EXPECT_EQ(Get(m)->commands.size(), c.commands) << c.what;
  }
  // Values a line leaves out keep those of the line before.
  WriteFile("m.d3d", "100\n2\n3 1 2 3 255 1\n3 4 5");
  const double m = NewModel();
  CallBuiltin("d3d_model_load", {m, "m.d3d"});
  ASSERT_EQ(Get(m)->commands.size(), 2u);
  // The second line gives just x = 4 and y = 5, so z = 3 and the colour 255 are carried over from
  // the first.
  EXPECT_EQ(Get(m)->commands[1].F(2), 3);
  EXPECT_EQ(Get(m)->commands[1].I(3), 255);
}

TEST_F(ModelTest, AMissingFileLeavesTheModelAndAnswersZero) {
  const double m = NewModel();
  CallBuiltin("d3d_model_vertex", {m, 1, 2, 3});
  EXPECT_EQ(CallBuiltin("d3d_model_load", {m, "nothing.d3d"}).Real(), 0);
  // The vertex added before the failed load is still there: the model is not emptied when no file
  // is found.
  EXPECT_EQ(Get(m)->commands.size(), 1u);
  EXPECT_TRUE(Logged("d3d_model_load - unable to find file nothing.d3d"));
  // A model id that names nothing does nothing.
  CallBuiltin("d3d_model_vertex", {77, 1, 2, 3});
  CallBuiltin("d3d_model_draw", {77, 0, 0, 0, -1});
  // Nothing has cleared the capture in this test, so this covers the missing file as well: it is
  // logged, not raised as a run error.
  EXPECT_TRUE(errors.Empty());
}

TEST_F(ModelTest, AFanOfFiveIsThreeTrianglesSharingTheFirstVertex) {
  const double m = NewModel();
  // Kind 6 is a fan, 5 a triangle strip and 3 a line strip. The x of a vertex serves as its name:
  // 0 to 4 in the fan, 10 to 13 in the strip, 20 to 22 in the lines.
  CallBuiltin("d3d_model_primitive_begin", {m, 6});
  for (int i = 0; i < 5; ++i) CallBuiltin("d3d_model_vertex", {m, i, 0, 0});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_primitive_begin", {m, 5});
  for (int i = 0; i < 4; ++i) CallBuiltin("d3d_model_vertex", {m, 10 + i, 0, 0});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_primitive_begin", {m, 3});
  for (int i = 0; i < 3; ++i) CallBuiltin("d3d_model_vertex", {m, 20 + i, 0, 0});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  ASSERT_EQ(Get(m)->recordings.size(), 1u);
  const GraphicsRecorder& r = *Get(m)->recordings[0];
  std::vector<float> xs;
  for (const Vertex36& v : r.lists[0]) xs.push_back(v.x);
  // The fan becomes 0-1-2, 0-2-3 and 0-3-4. The strip becomes 10-11-12 and then 13-12-11: its
  // second triangle is listed backwards, because triangles in a strip alternate in direction and a
  // list needs them all turning the same way.
  const std::vector<float> want = {0, 1, 2, 0, 2, 3, 0, 3, 4, 10, 11, 12, 13, 12, 11};
  EXPECT_EQ(xs, want);
  ASSERT_EQ(r.lists[1].size(), 4u);  // the line strip as two pairs
  // The strip 20, 21, 22 is stored as 20-21 and 21-22, so the middle point appears twice and entry
  // 2 is 21.
  EXPECT_EQ(r.lists[1][2].x, 21);
  // Drawn from device buffers: triangles, then lines.
  const auto draws = device.Find("DrawVertexBuffer");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->args[0], VPT_TRIANGLELIST);
  // Fifteen vertices make 5 triangles, three from the fan and two from the strip, all in one draw.
  EXPECT_EQ(draws[0]->args[1], 5);
  EXPECT_EQ(draws[1]->args[0], VPT_LINELIST);
  EXPECT_EQ(draws[0]->args[4], 36);
}

// A primitive the script never ended is drawn with the model all the same: the replay ends it.
TEST_F(ModelTest, APrimitiveLeftOpenIsEndedWithTheModel) {
  const double m = NewModel();
  // No matching end follows, so these three vertices reach the triangle list only if the replay
  // closes the primitive when the commands run out.
  CallBuiltin("d3d_model_primitive_begin", {m, 4});
  for (int i = 0; i < 3; ++i) CallBuiltin("d3d_model_vertex", {m, 30 + i, 0, 0});
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  ASSERT_EQ(Get(m)->recordings.size(), 1u);
  const GraphicsRecorder& r = *Get(m)->recordings[0];
  std::vector<float> xs;
  for (const Vertex36& v : r.lists[0]) xs.push_back(v.x);
  EXPECT_EQ((std::vector<float>{30, 31, 32}), xs);
}

TEST_F(ModelTest, RecordingsAreKeptPerTextureAndRecolouredInPlace) {
  const int page = GR_Texture_CreateTarget(32, 32, false, false, 4);
  // Static, so that the entry behind the handle outlives the body of the test.
  static TexturePageEntry entry;
  entry = TexturePageEntry{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(page)};
  const double handle = TexturePageEntry_Handle(&entry);
  const double m = NewModel();
  CallBuiltin("d3d_model_block", {m, 0, 0, 0, 1, 1, 1, 1, 1});
  F_DrawSetColour(0x0000FF);
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, handle});
  // One recording without a texture and one for the page: the same model is recorded again for a
  // texture it has not yet been drawn with.
  EXPECT_EQ(Get(m)->recordings.size(), 2u);
  const GraphicsRecorder& r = *Get(m)->recordings[0];
  // Script colours hold red in the low byte, so 0x0000FF is red and becomes 0xFFFF0000 in the
  // vertex. Vertices in the draw colour have the lowest bit cleared, which changes nothing here
  // but turns the blue further down into 0xFF0000FE.
  EXPECT_EQ(r.lists[0][0].colour, 0xFFFF0000u & ~1u);
  // Taken after both recordings have their buffers, so that any later rise comes from the draws
  // below.
  const int creates = device.Count("CreateVertexBuffer");
  CallBuiltin("d3d_model_draw", {m, 5, 0, 0, -1});
  EXPECT_EQ(device.Count("CreateVertexBuffer"), creates);  // the same recording, the same buffer
  F_DrawSetColour(0xFF0000);
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  EXPECT_EQ(Get(m)->recordings.size(), 2u);
  // `r` was bound before the colour changed and shows the new colour, so the recording was
  // rewritten and not replaced.
  EXPECT_EQ(r.lists[0][0].colour, 0xFF0000FFu & ~1u);
  // The changed vertices need one fresh buffer, for the recording just drawn; the one kept for the
  // page is not touched.
  EXPECT_EQ(device.Count("CreateVertexBuffer"), creates + 1);
  // The draw at x = 5 moved the world there and put it back.
  std::vector<float> worldX;
  // Element 12 of a world matrix is its move along x.
  for (const RecordedCall* c : device.Find("SetTransform"))
    if (c->args[0] == VTS_WORLD) worldX.push_back(c->floats[12]);
  EXPECT_NE(std::find(worldX.begin(), worldX.end(), 5.0f), worldX.end());
  ASSERT_FALSE(worldX.empty());
  EXPECT_EQ(worldX.back(), 0);
  GR_Texture_Free(page);
}

TEST_F(ModelTest, RecolouringChangesOnlyTheVerticesOfTheDrawColour) {
  const double m = NewModel();
  CallBuiltin("d3d_model_primitive_begin", {m, 4});
  CallBuiltin("d3d_model_vertex", {m, 0, 0, 0});
  // The middle vertex brings its own colour, while its neighbours take whatever the draw colour is
  // when the model is drawn.
  CallBuiltin("d3d_model_vertex_colour", {m, 1, 0, 0, 0x00FF00, 1});
  CallBuiltin("d3d_model_vertex", {m, 2, 0, 0});
  CallBuiltin("d3d_model_primitive_end", {m});
  F_DrawSetColour(0x0000FF);
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  F_DrawSetColour(0xFF0000);
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  // Read after both draws: vertices 0 and 2 have followed the change from red to blue, and vertex
  // 1 still has its own green, stored with the lowest bit of the script colour set (0x00FF01,
  // hence the 01 in red).
  const GraphicsRecorder& r = *Get(m)->recordings[0];
  EXPECT_EQ(r.lists[0][0].colour, 0xFF0000FEu);
  EXPECT_EQ(r.lists[0][1].colour, 0xFF01FF00u);
  EXPECT_EQ(r.lists[0][2].colour, 0xFF0000FEu);
}

TEST_F(ModelTest, AModelOfOwnColoursIsNeverRecoloured) {
  const double m = NewModel();
  CallBuiltin("d3d_model_primitive_begin", {m, 4});
  for (int i = 0; i < 3; ++i) CallBuiltin("d3d_model_vertex_colour", {m, i, 0, 0, 0x00FF00, 1});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  const GraphicsRecorder& r = *Get(m)->recordings[0];
  // 1 stands for a recording with no vertex in the draw colour. It is odd, and draw colours are
  // kept with the lowest bit cleared, so it cannot equal one of them.
  EXPECT_EQ(r.colour, 1u);
  // Copied before the draw colour changes, as `r` refers to the live recording and would show a
  // change on both sides of the comparison.
  const uint32_t own = r.lists[0][0].colour;
  F_DrawSetColour(0x123456);
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  EXPECT_EQ(r.lists[0][0].colour, own);
  EXPECT_EQ(r.colour, 1u);
}

// A model's every command, drawn, records the very vertices the same call made directly records:
// each command keeps every argument in its place. Rows: each model builtin with figures that all
// differ, and the direct call given those figures.
TEST_F(ModelTest, EachCommandDrawsWhatTheSameCallMadeDirectlyDraws) {
  using Direct = std::function<void()>;
  // The -1 inside the direct shape calls is the texture, which the model builtins leave to the
  // draw. Cylinder and cone come both closed and open, with different steps, so that a lost flag
  // or a swapped argument shows.
  const struct {
    const char* builtin;
    std::vector<double> args;  // after the model
    Direct direct;
  } rows[] = {
      {"d3d_model_vertex", {1, 2, 3}, [] { GR_Prim3D_Vertex(1, 2, 3); }},
      {"d3d_model_vertex_colour", {1, 2, 3, 0x123456, 0.5}, [] { GR_Prim3D_VertexColour(1, 2, 3, 0x123456, 0.5); }},
      {"d3d_model_vertex_texture", {1, 2, 3, 0.25, 0.75}, [] { GR_Prim3D_VertexTexture(1, 2, 3, 0.25f, 0.75f); }},
      {"d3d_model_vertex_texture_colour",
       {1, 2, 3, 0.25, 0.75, 0x123456, 0.5},
       [] { GR_Prim3D_VertexTextureColour(1, 2, 3, 0.25f, 0.75f, 0x123456, 0.5); }},
      {"d3d_model_vertex_normal", {1, 2, 3, 0.5, 0.25, 0.125}, [] { GR_Prim3D_VertexNormal(1, 2, 3, 0.5f, 0.25f, 0.125f); }},
      {"d3d_model_vertex_normal_colour",
       {1, 2, 3, 0.5, 0.25, 0.125, 0x123456, 0.5},
       [] { GR_Prim3D_VertexNormalColour(1, 2, 3, 0.5f, 0.25f, 0.125f, 0x123456, 0.5); }},
      {"d3d_model_vertex_normal_texture",
       {1, 2, 3, 0.5, 0.25, 0.125, 0.375, 0.625},
       [] { GR_Prim3D_VertexNormalTexture(1, 2, 3, 0.5f, 0.25f, 0.125f, 0.375f, 0.625f); }},
      {"d3d_model_vertex_normal_texture_colour",
       {1, 2, 3, 0.5, 0.25, 0.125, 0.375, 0.625, 0x123456, 0.5},
       [] { GR_Prim3D_VertexNormalTextureColour(1, 2, 3, 0.5f, 0.25f, 0.125f, 0.375f, 0.625f, 0x123456, 0.5); }},
      {"d3d_model_block", {1, 2, 3, 11, 13, 17, 2, 3}, [] { GR_Draw3D_Block(1, 2, 3, 11, 13, 17, -1, 2, 3); }},
      {"d3d_model_cylinder",
       {1, 2, 3, 11, 13, 17, 2, 3, 1, 7},
       [] { GR_Draw3D_Cylinder(1, 2, 3, 11, 13, 17, -1, 2, 3, true, 7); }},
      {"d3d_model_cylinder",
       {1, 2, 3, 11, 13, 17, 2, 3, 0, 9},
       [] { GR_Draw3D_Cylinder(1, 2, 3, 11, 13, 17, -1, 2, 3, false, 9); }},
      {"d3d_model_cone", {1, 2, 3, 11, 13, 17, 2, 3, 1, 7}, [] { GR_Draw3D_Cone(1, 2, 3, 11, 13, 17, -1, 2, 3, true, 7); }},
      {"d3d_model_cone", {1, 2, 3, 11, 13, 17, 2, 3, 0, 9}, [] { GR_Draw3D_Cone(1, 2, 3, 11, 13, 17, -1, 2, 3, false, 9); }},
      {"d3d_model_ellipsoid", {1, 2, 3, 11, 13, 17, 2, 3, 10}, [] { GR_Draw3D_Ellipsoid(1, 2, 3, 11, 13, 17, -1, 2, 3, 10); }},
      {"d3d_model_wall", {1, 2, 3, 11, 13, 17, 2, 3}, [] { GR_Draw3D_Wall(1, 2, 3, 11, 13, 17, -1, 2, 3); }},
      {"d3d_model_floor", {1, 2, 3, 11, 13, 17, 2, 3}, [] { GR_Draw3D_Floor(1, 2, 3, 11, 13, 17, -1, 2, 3); }},
  };
  // Commands without a colour of their own use the draw colour, so it is fixed once for both ways
  // of drawing.
  F_DrawSetColour(0x00FF00);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.builtin);
    const bool vertex = std::string(r.builtin).find("vertex") != std::string::npos;
    // In the model: a vertex command three times over in a triangle list, a shape alone.
    const double m = NewModel();
    std::vector<TestValue> args = {m};
    for (double a : r.args) args.push_back(a);
    // Kind 4 is a triangle list, which needs three vertices for a triangle. The shapes open and
    // close their own primitives, so they are called bare.
    if (vertex) CallBuiltin("d3d_model_primitive_begin", {m, 4});
    for (int i = 0; i < (vertex ? 3 : 1); ++i) CallBuiltin(r.builtin, args);
    if (vertex) CallBuiltin("d3d_model_primitive_end", {m});
    CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
    ASSERT_EQ(Get(m)->recordings.size(), 1u);
    const GraphicsRecorder& drawn = *Get(m)->recordings[0];
    // Directly, into a recorder of the same kind.
    GraphicsRecorder direct;
    Prim3DRecorder* saved = GR_Prim3D_Recorder();
    GR_Prim3D_SetRecorder(&direct);
    if (vertex) GR_Prim3D_Begin(4, -1);
    for (int i = 0; i < (vertex ? 3 : 1); ++i) r.direct();
    if (vertex) GR_Prim3D_End();
    // Put back before the checks: a failing ASSERT leaves the test at once, and the global would
    // then point at a local that is gone.
    GR_Prim3D_SetRecorder(saved);
    size_t total = 0;
    for (int k = 0; k < 3; ++k) {
      // The sizes must agree before the loop below may index both lists with the same i.
      ASSERT_EQ(drawn.lists[k].size(), direct.lists[k].size()) << "list " << k;
      total += drawn.lists[k].size();
      for (size_t i = 0; i < drawn.lists[k].size(); ++i) {
        const Vertex36 &a = drawn.lists[k][i], &b = direct.lists[k][i];
        // Compared byte for byte with no tolerance, which holds because both ways are meant to run
        // the same arithmetic on the same figures.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
            << "list " << k << " vertex " << i << ": " << a.x << "," << a.y << "," << a.z << " n " << a.nx << ","
            << a.ny << "," << a.nz << " uv " << a.u << "," << a.v << " " << std::hex << a.colour << " against " << std::dec
            << b.x << "," << b.y << "," << b.z << " n " << b.nx << "," << b.ny << "," << b.nz << " uv " << b.u << ","
            << b.v << " " << std::hex << b.colour;
      }
    }
    // Two empty recordings would also match, so at least one triangle's worth of vertices is
    // required.
    EXPECT_GE(total, 3u);
    // `drawn` refers into the model, so the model is destroyed only after the last comparison.
    CallBuiltin("d3d_model_destroy", {m});
  }
  F_DrawSetColour(0xFFFFFF);
}

// Every command holding a colour or a whole-number figure keeps it whole through a save and a load:
// a colour of 0xFFFFFF read back as that number, in each vertex kind with a colour, in a cone as in a
// cylinder.
TEST_F(ModelTest, EachColourAndCountKeepsItsWholeNumberThroughASave) {
  const double m = NewModel();
  CallBuiltin("d3d_model_primitive_begin", {m, 4});
  // The colour follows whatever the vertex kind holds before it, so its field moves: 3 after a
  // position, 5 with texture coordinates, 6 with a normal and 8 with both. A kind missing from the
  // list of whole-number fields would read its colour back wrongly below.
  CallBuiltin("d3d_model_vertex_colour", {m, 1, 2, 3, 16777215, 0.5});
  CallBuiltin("d3d_model_vertex_texture_colour", {m, 1, 2, 3, 0.5, 0.25, 16777215, 0.5});
  CallBuiltin("d3d_model_vertex_normal_colour", {m, 1, 2, 3, 0, 0, 1, 16777215, 0.5});
  CallBuiltin("d3d_model_vertex_normal_texture_colour", {m, 1, 2, 3, 0, 0, 1, 0.5, 0.25, 16777215, 0.5});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_cone", {m, 0, 0, 0, 10, 10, 10, 2, 3, TestValue::Bool(true), 23});
  CallBuiltin("d3d_model_cylinder", {m, 0, 0, 0, 10, 10, 10, 2, 3, TestValue::Bool(true), 21});
  CallBuiltin("d3d_model_ellipsoid", {m, 0, 0, 0, 10, 10, 10, 1, 1, 19});
  CallBuiltin("d3d_model_save", {m, "whole.d3d"});
  const double n = NewModel();
  ASSERT_EQ(CallBuiltin("d3d_model_load", {n, "whole.d3d"}).Real(), 1);
  const C3DModel* b = Get(n);
  // Begin, four vertices, end, cone, cylinder and ellipsoid: the vertices are commands 1 to 4 and
  // the shapes 6 to 8.
  ASSERT_EQ(b->commands.size(), 9u);
  EXPECT_EQ(b->commands[1].I(3), 16777215);
  EXPECT_EQ(b->commands[2].I(5), 16777215);
  EXPECT_EQ(b->commands[3].I(6), 16777215);
  EXPECT_EQ(b->commands[4].I(8), 16777215);
  EXPECT_EQ(b->commands[6].I(8), 1);
  EXPECT_EQ(b->commands[6].I(9), 23);
  EXPECT_EQ(b->commands[7].I(9), 21);
  EXPECT_EQ(b->commands[8].I(8), 19);
  // The opposite mistake: fields 3 and 4 are texture coordinates here, although field 3 is the
  // colour in the plain coloured vertex, so 0.5 and 0.25 must come back as fractions.
  for (int k : {3, 4}) EXPECT_FLOAT_EQ(b->commands[2].F(k), Get(m)->commands[2].F(k)) << k;
}

// Each kind of primitive a model holds is kept as lists: points as points, a line list as its
// pairs, a triangle list as it is.
TEST_F(ModelTest, PointsAndLineListsAreKeptAsTheyCome) {
  const double m = NewModel();
  // Kind 1 is points and 2 a line list; the x values 0 to 2 and 10 to 13 tell afterwards which
  // primitive a vertex came from.
  CallBuiltin("d3d_model_primitive_begin", {m, 1});
  for (int i = 0; i < 3; ++i) CallBuiltin("d3d_model_vertex", {m, i, 0, 0});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_primitive_begin", {m, 2});
  for (int i = 0; i < 4; ++i) CallBuiltin("d3d_model_vertex", {m, 10 + i, 0, 0});
  CallBuiltin("d3d_model_primitive_end", {m});
  CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});
  ASSERT_EQ(Get(m)->recordings.size(), 1u);
  const GraphicsRecorder& r = *Get(m)->recordings[0];
  const auto xs = [](const std::vector<Vertex36>& list) {
    std::vector<float> x;
    for (const Vertex36& v : list) x.push_back(v.x);
    return x;
  };
  // Triangles are kept in list 0, lines in 1 and points in 2. Nothing here makes a triangle, and
  // neither primitive has vertices repeated or reordered, unlike fans and strips.
  EXPECT_TRUE(r.lists[0].empty());
  EXPECT_EQ(xs(r.lists[1]), (std::vector<float>{10, 11, 12, 13}));
  EXPECT_EQ(xs(r.lists[2]), (std::vector<float>{0, 1, 2}));
}

}  // namespace
