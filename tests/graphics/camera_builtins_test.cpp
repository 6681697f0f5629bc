// The camera and view builtins read back: every field a setter or a creation sets, through its
// own getter, each setter seen to change its own fields and no other; the counts and kinds a
// body refuses, with its words and nothing changed; the matrices as arrays of 16.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/room_draw.h"
#include "graphics/room_draw_source.h"
#include "graphics/transform.h"
#include "graphics/view_camera.h"
#include "graphics/starting_values.h"
#include "support/builtin_harness.h"
#include "core/run_error.h"
#include "support/run_error_capture.h"
#include "value/ref_array.h"

namespace camera_builtins_test {

// Every figure a camera's getters read, by getter name.
std::map<std::string, double> Figures(int camera) {
  std::map<std::string, double> out;
  for (const char* getter :
       {"camera_get_view_x", "camera_get_view_y", "camera_get_view_width", "camera_get_view_height",
        "camera_get_view_speed_x", "camera_get_view_speed_y", "camera_get_view_border_x",
        "camera_get_view_border_y", "camera_get_view_angle", "camera_get_view_target", "camera_get_update_script",
        "camera_get_begin_script", "camera_get_end_script"}) {
    const TestValue v = CallBuiltin(getter, {camera});
    EXPECT_EQ(KIND_REAL, v.Kind()) << getter;
    out[getter] = v.Real();
  }
  return out;
}

std::vector<double> Reals(const TestValue& v) {
  std::vector<double> out;
  if (v.Kind() != KIND_ARRAY || !v.v.arr || v.v.arr->rowCount < 1) return out;
  for (int i = 0; i < v.v.arr->rows[0].length; ++i) out.push_back(v.v.arr->rows[0].items[i].real);
  return out;
}

TestValue ArrayOf(const std::vector<double>& values) {
  TestValue t;
  ScriptValue_SetRealArray(&t.v, static_cast<int>(values.size()), values.data());
  return t;
}

class CameraBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureRegistered("camera_create", InitCameraFunctions);
    savedDefault = g_DefaultCamera;
  }
  void TearDown() override {
    for (int id : made) g_Cameras.Destroy(id);
    g_DefaultCamera = savedDefault;
  }
  int Create() {
    const int id = static_cast<int>(CallBuiltin("camera_create", {}).Real());
    made.push_back(id);
    return id;
  }
  std::vector<int> made;
  int savedDefault = -1;
};

// Each setter with figures of its own: what it sets reads back, and every other getter reads what
// it read before.
TEST_F(CameraBuiltins, EachSetterChangesItsOwnFiguresAndNoOther) {
  struct Row {
    const char* setter;
    std::vector<double> args;
    std::map<std::string, double> changed;
  };
  const Row rows[] = {
      {"camera_set_view_pos", {11.5, -22.25}, {{"camera_get_view_x", 11.5}, {"camera_get_view_y", -22.25}}},
      {"camera_set_view_size", {320, 240}, {{"camera_get_view_width", 320}, {"camera_get_view_height", 240}}},
      {"camera_set_view_speed", {3, 4.5}, {{"camera_get_view_speed_x", 3}, {"camera_get_view_speed_y", 4.5}}},
      {"camera_set_view_border", {40, 50}, {{"camera_get_view_border_x", 40}, {"camera_get_view_border_y", 50}}},
      {"camera_set_view_angle", {33.5}, {{"camera_get_view_angle", 33.5}}},
      {"camera_set_view_target", {100007}, {{"camera_get_view_target", 100007}}},
      {"camera_set_update_script", {12}, {{"camera_get_update_script", 12}}},
      {"camera_set_begin_script", {13}, {{"camera_get_begin_script", 13}}},
      {"camera_set_end_script", {14}, {{"camera_get_end_script", 14}}},
  };
  for (const Row& row : rows) {
    const int camera = Create();
    std::map<std::string, double> want = Figures(camera);
    std::vector<TestValue> args = {TestValue(camera)};
    for (double a : row.args) args.push_back(TestValue(a));
    std::vector<ScriptValue*> pointers;
    for (TestValue& a : args) pointers.push_back(a.get());
    EXPECT_EQ(-1, CallBuiltinOn(row.setter, pointers).Real()) << row.setter;
    for (const auto& [getter, figure] : row.changed) want[getter] = figure;
    EXPECT_EQ(want, Figures(camera)) << row.setter;
  }
}

// A new camera's figures: a view of nothing at the origin, no speed or border, no target or scripts.
TEST_F(CameraBuiltins, ANewCameraHasNoViewTargetOrScripts) {
  const int camera = Create();
  const std::map<std::string, double> want = {
      {"camera_get_view_x", 0},        {"camera_get_view_y", 0},         {"camera_get_view_width", 0},
      {"camera_get_view_height", 0},   {"camera_get_view_speed_x", 0},   {"camera_get_view_speed_y", 0},
      {"camera_get_view_border_x", 0}, {"camera_get_view_border_y", 0},  {"camera_get_view_angle", 0},
      {"camera_get_view_target", -1},  {"camera_get_update_script", -1}, {"camera_get_begin_script", -1},
      {"camera_get_end_script", -1}};
  EXPECT_EQ(want, Figures(camera));
  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(identity, Reals(CallBuiltin("camera_get_view_mat", {camera})));
  EXPECT_EQ(identity, Reals(CallBuiltin("camera_get_proj_mat", {camera})));
}

// Every getter of a camera the table holds, on a camera made after another was changed and
// destroyed: the same view of nothing, no target or scripts, and identity matrices.
TEST_F(CameraBuiltins, EveryCameraGetterReadsTheStartOfANewCamera) {
  const int before = Create();
  CallBuiltin("camera_set_view_pos", {before, 5, 6});
  CallBuiltin("camera_set_view_size", {before, 50, 60});
  CallBuiltin("camera_set_view_speed", {before, 2, 3});
  CallBuiltin("camera_set_view_border", {before, 7, 8});
  CallBuiltin("camera_set_view_angle", {before, 45});
  CallBuiltin("camera_set_view_target", {before, 100004});
  CallBuiltin("camera_set_update_script", {before, 2});
  CallBuiltin("camera_set_begin_script", {before, 3});
  CallBuiltin("camera_set_end_script", {before, 4});
  CallBuiltin("camera_destroy", {before});
  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  StartingValues family;
  family.prefix = "camera_get_";
  family.values = {
      {"camera_get_view_x", {0}},        {"camera_get_view_y", {0}},         {"camera_get_view_width", {0}},
      {"camera_get_view_height", {0}},   {"camera_get_view_speed_x", {0}},   {"camera_get_view_speed_y", {0}},
      {"camera_get_view_border_x", {0}}, {"camera_get_view_border_y", {0}},  {"camera_get_view_angle", {0}},
      {"camera_get_view_target", {-1}},  {"camera_get_update_script", {-1}}, {"camera_get_begin_script", {-1}},
      {"camera_get_end_script", {-1}},   {"camera_get_view_mat", identity},  {"camera_get_proj_mat", identity}};
  family.readElsewhere = {{"camera_get_active", "of the set of cameras, not of one"},
                          {"camera_get_default", "of the set of cameras, not of one"}};
  ExpectEveryGetterReadsItsStart(family, {TestValue(Create())});
}

// A camera made from a view takes each argument given, in order, and the usual figure for each one
// left out: angle 0, no target, speed -1, border 0.
TEST_F(CameraBuiltins, ACameraMadeFromAViewTakesEachArgumentGivenInOrder) {
  const std::vector<double> given = {10, 20, 300, 200, 15, 100003, 6, 7, 8, 9};
  const char* getters[] = {"camera_get_view_x",        "camera_get_view_y",        "camera_get_view_width",
                           "camera_get_view_height",   "camera_get_view_angle",    "camera_get_view_target",
                           "camera_get_view_speed_x",  "camera_get_view_speed_y",  "camera_get_view_border_x",
                           "camera_get_view_border_y"};
  const double leftOut[] = {0, 0, 0, 0, 0, -1, -1, -1, 0, 0};
  for (size_t count = 4; count <= given.size(); ++count) {
    std::vector<TestValue> args;
    for (size_t i = 0; i < count; ++i) args.push_back(TestValue(given[i]));
    std::vector<ScriptValue*> pointers;
    for (TestValue& a : args) pointers.push_back(a.get());
    const int camera = static_cast<int>(CallBuiltinOn("camera_create_view", pointers).Real());
    made.push_back(camera);
    ASSERT_NE(nullptr, g_Cameras.Get(camera)) << count;
    for (size_t i = 0; i < 10; ++i)
      EXPECT_EQ(i < count ? given[i] : leftOut[i], CallBuiltin(getters[i], {camera}).Real())
          << getters[i] << " of " << count << " arguments";
  }
}

// A camera made from the view at (100, 50), 400 x 200, looks through the view's centre: the
// centre lands in the middle of the picture, the view's corner at its edges.
void ExpectLooksAtTheViewsCentre(const CViewCamera& c) {
  float vp[16];
  c.GetViewProjMatrix(vp);
  auto project = [&vp](float x, float y) {
    const float w = vp[3] * x + vp[7] * y + vp[15];
    return std::vector<float>{(vp[0] * x + vp[4] * y + vp[12]) / w, (vp[1] * x + vp[5] * y + vp[13]) / w};
  };
  const std::vector<float> centre = project(300, 150), corner = project(500, 250);
  EXPECT_NEAR(0, centre[0], 1e-5);
  EXPECT_NEAR(0, centre[1], 1e-5);
  EXPECT_NEAR(1, std::fabs(corner[0]), 1e-5);
  EXPECT_NEAR(1, std::fabs(corner[1]), 1e-5);
}

// The view it is made from is looked at through its centre: the centre lands in the middle of
// the picture, the view's corners at its edges.
TEST_F(CameraBuiltins, ACameraMadeFromAViewLooksAtItsCentre) {
  const int camera = static_cast<int>(CallBuiltin("camera_create_view", {100, 50, 400, 200}).Real());
  made.push_back(camera);
  CViewCamera* c = g_Cameras.Get(camera);
  ASSERT_NE(nullptr, c);
  ExpectLooksAtTheViewsCentre(*c);
}

// The combined matrix and its inverse are handed out as sixteen entries each, the second undoing
// the first, and nothing is written past them.
TEST_F(CameraBuiltins, ACameraHandsOutItsCombinedMatrixAndItsInverseAndNothingMore) {
  const int camera = static_cast<int>(CallBuiltin("camera_create_view", {100, 50, 400, 200, 30}).Real());
  made.push_back(camera);
  const CViewCamera* c = g_Cameras.Get(camera);
  ASSERT_NE(nullptr, c);
  float vp[17], inv[17];
  vp[16] = inv[16] = 12345;
  c->GetViewProjMatrix(vp);
  c->GetInvViewProjMatrix(inv);
  EXPECT_EQ(vp[16], 12345);
  EXPECT_EQ(inv[16], 12345);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += vp[row * 4 + k] * inv[k * 4 + col];
      EXPECT_NEAR(row == col ? 1 : 0, sum, 1e-4) << row << "," << col;
    }
}

// A camera applied gives the drawing the place and size of the view it shows, turned or not.
TEST_F(CameraBuiltins, AnAppliedCameraGivesThePlaceAndSizeOfTheViewItShows) {
  const struct {
    double x, y, w, h, angle;
  } views[] = {{100, 50, 400, 200, 0}, {100, 50, 400, 200, 30}, {-20, 10, 320, 240, 270}};
  for (const auto& v : views) {
    const int camera = static_cast<int>(CallBuiltin("camera_create_view", {v.x, v.y, v.w, v.h, v.angle}).Real());
    made.push_back(camera);
    CallBuiltin("camera_apply", {camera});
    const float* last = g_Transform.lastView;
    EXPECT_NEAR(v.x, last[0], 1e-2) << v.angle;
    EXPECT_NEAR(v.y, last[1], 1e-2) << v.angle;
    EXPECT_NEAR(v.w, last[2], 1e-2) << v.angle;
    EXPECT_NEAR(v.h, last[3], 1e-2) << v.angle;
  }
}

// A camera made from a room's view takes every figure of the view, and looks at its centre.
TEST_F(CameraBuiltins, ACameraMadeFromARoomViewTakesItsFiguresAndLooksAtItsCentre) {
  const CameraViewSource view{100, 50, 400, 200, 3, 4, 32, 48, 100009};
  CViewCamera* c = g_Cameras.CreateFromView(view);
  ASSERT_NE(nullptr, c);
  made.push_back(c->id);
  const std::map<std::string, double> want = {
      {"camera_get_view_x", 100},       {"camera_get_view_y", 50},        {"camera_get_view_width", 400},
      {"camera_get_view_height", 200},  {"camera_get_view_speed_x", 3},   {"camera_get_view_speed_y", 4},
      {"camera_get_view_border_x", 32}, {"camera_get_view_border_y", 48}, {"camera_get_view_angle", 0},
      {"camera_get_view_target", 100009}, {"camera_get_update_script", -1}, {"camera_get_begin_script", -1},
      {"camera_get_end_script", -1}};
  EXPECT_EQ(want, Figures(c->id));
  ExpectLooksAtTheViewsCentre(*c);
}

TEST_F(CameraBuiltins, EachMatrixReadsBackAsTheSixteenEntriesSet) {
  const int camera = Create();
  std::vector<double> view, projection;
  for (int i = 0; i < 16; ++i) view.push_back(i == 0 || i == 5 || i == 10 || i == 15 ? 2 : 0);
  view[12] = 7, view[13] = -3;
  for (int i = 0; i < 16; ++i) projection.push_back(i % 5 == 0 ? 0.5 : 0);
  projection[14] = 0.25;
  TestValue viewArray = ArrayOf(view), projArray = ArrayOf(projection), id(camera);
  EXPECT_EQ(-1, CallBuiltinOn("camera_set_view_mat", {id.get(), viewArray.get()}).Real());
  EXPECT_EQ(-1, CallBuiltinOn("camera_set_proj_mat", {id.get(), projArray.get()}).Real());
  EXPECT_EQ(view, Reals(CallBuiltin("camera_get_view_mat", {camera})));
  EXPECT_EQ(projection, Reals(CallBuiltin("camera_get_proj_mat", {camera})));
}

// A matrix of other than 16 entries, or a call of the wrong shape, is refused with its words and
// leaves the matrix as it was.
TEST_F(CameraBuiltins, AMatrixOfTheWrongSizeOrShapeIsRefusedWithItsWords) {
  const int camera = Create();
  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const char* name : {"camera_set_view_mat", "camera_set_proj_mat"}) {
    const char* getter = std::string(name) == "camera_set_view_mat" ? "camera_get_view_mat" : "camera_get_proj_mat";
    for (size_t n : {15u, 17u}) {
      RunErrorCapture errors;
      TestValue id(camera), array = ArrayOf(std::vector<double>(n, 3.0));
      EXPECT_EQ(-1, CallBuiltinOn(name, {id.get(), array.get()}).Real());
      EXPECT_EQ(std::string(name) + "() - must be 16 entries in array", errors.Last()) << n;
      EXPECT_EQ(identity, Reals(CallBuiltin(getter, {camera}))) << name << " " << n;
    }
    {
      TestValue id(camera), notArray(5.0);
      RunError_ResetState();
      CallBuiltinOn(name, {id.get(), notArray.get()});
      EXPECT_EQ(std::string(name) + "() - parameter wrong type", RunError_LastText());
    }
    {
      TestValue id(camera);
      RunError_ResetState();
      CallBuiltinOn(name, {id.get()});
      EXPECT_EQ(std::string(name) + "() - wrong number of arguments", RunError_LastText());
    }
    EXPECT_EQ(identity, Reals(CallBuiltin(getter, {camera}))) << name;
  }
}

// Every setter and getter refuses a call of another count, and a text where a number goes, in its
// own words; the camera keeps its figures.
TEST_F(CameraBuiltins, ACallOfTheWrongCountOrKindIsRefusedByName) {
  struct Row {
    const char* name;
    int count;
    const char* wrongType;
  };
  const Row rows[] = {
      {"camera_set_view_pos", 3, "parameter has wrong type"},     {"camera_set_view_size", 3, "parameter has wrong type"},
      {"camera_set_view_speed", 3, "parameter has wrong type"},   {"camera_set_view_border", 3, "parameter has wrong type"},
      {"camera_set_view_angle", 2, "parameter has wrong type"},   {"camera_set_view_target", 2, "parameter wrong type"},
      {"camera_set_update_script", 2, "parameter wrong type"},    {"camera_set_begin_script", 2, "parameter wrong type"},
      {"camera_set_end_script", 2, "parameter wrong type"},       {"camera_get_view_x", 1, "parameter wrong type"},
      {"camera_get_view_angle", 1, "parameter wrong type"},       {"camera_get_view_target", 1, "parameter wrong type"},
      {"camera_get_view_mat", 1, "parameter has wrong type"},     {"camera_get_proj_mat", 1, "parameter has wrong type"},
      {"camera_destroy", 1, "parameter wrong type"},              {"camera_apply", 1, "parameter wrong type"},
      {"camera_set_default", 1, "parameter wrong type"},
  };
  const int camera = Create();
  const std::map<std::string, double> before = Figures(camera);
  for (const Row& row : rows) {
    for (int count : {row.count - 1, row.count + 1}) {
      RunError_ResetState();
      std::vector<TestValue> args = {TestValue(camera)};
      while (static_cast<int>(args.size()) < count) args.push_back(TestValue(55.0));
      args.resize(static_cast<size_t>(count));
      std::vector<ScriptValue*> pointers;
      for (TestValue& a : args) pointers.push_back(a.get());
      EXPECT_EQ(-1, CallBuiltinOn(row.name, pointers).Real()) << row.name << " " << count;
      EXPECT_EQ(std::string(row.name) + "() - wrong number of arguments", RunError_LastText()) << count;
    }
    RunError_ResetState();
    std::vector<TestValue> args = {TestValue(camera)};
    while (static_cast<int>(args.size()) < row.count) args.push_back(TestValue("ten"));
    if (row.count == 1) args[0] = TestValue("ten");
    std::vector<ScriptValue*> pointers;
    for (TestValue& a : args) pointers.push_back(a.get());
    EXPECT_EQ(-1, CallBuiltinOn(row.name, pointers).Real()) << row.name;
    EXPECT_EQ(std::string(row.name) + "() - " + row.wrongType, RunError_LastText());
  }
  RunError_ResetState();
  ASSERT_NE(nullptr, g_Cameras.Get(camera));
  EXPECT_EQ(before, Figures(camera));
  {
    RunError_ResetState();
    EXPECT_EQ(-1, CallBuiltin("camera_create", {1}).Real());
    EXPECT_STREQ("camera_create() - doesn't take any arguments", RunError_LastText());
  }
  {
    RunError_ResetState();
    EXPECT_EQ(-1, CallBuiltin("camera_create_view", {1, 2, 3}).Real());
    EXPECT_STREQ("camera_create_view() - must have at least 4 arguments", RunError_LastText());
  }
  {
    RunError_ResetState();
    EXPECT_EQ(-1, CallBuiltin("camera_create_view", {1, 2, 3, TestValue("four")}).Real());
    EXPECT_STREQ("camera_set_view() - parameter has wrong type", RunError_LastText());
  }
}

// A camera that does not exist reads -1 through every getter and changes nothing when set.
// A camera's update script runs in place of following its target, script 0 as any other; with no
// script (-1) the camera follows. The hooks record what ran.
TEST_F(CameraBuiltins, AnUpdateScriptRunsInPlaceOfFollowingScriptZeroIncluded) {
  static std::vector<std::pair<int, int>> ran;
  static int positionAsked;
  ran.clear();
  const CameraHooks saved = Camera_Hooks();
  CameraHooks hooks;
  hooks.runScript = [](int script, int camera) { ran.emplace_back(script, camera); };
  hooks.targetPosition = [](int, float* x, float* y) {
    ++positionAsked;
    *x = 500, *y = 400;
    return true;
  };
  hooks.roomSize = [](int* w, int* h) { *w = 2000, *h = 2000; };
  Camera_SetHooks(hooks);
  for (const int script : {0, 3, -1}) {
    ran.clear();
    positionAsked = 0;
    const int id = Create();
    CViewCamera* c = g_Cameras.Get(id);
    ASSERT_NE(c, nullptr);
    c->viewWidth = c->viewHeight = 100;
    c->target = 100001;
    c->updateScript = script;
    c->Update();
    if (script >= 0) {
      EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{script, id}})) << script;
      EXPECT_EQ(positionAsked, 0) << script;
    } else {
      EXPECT_TRUE(ran.empty());
      EXPECT_EQ(positionAsked, 1);
    }
    // The begin and end scripts run by the same rule.
    ran.clear();
    c->RunScript(script);
    EXPECT_EQ(ran.size(), script >= 0 ? 1u : 0u) << script;
  }
  Camera_SetHooks(saved);
}

TEST_F(CameraBuiltins, ACameraThatDoesNotExistReadsMinusOne) {
  const int camera = Create();
  g_Cameras.Destroy(camera);
  for (const auto& [getter, figure] : Figures(camera)) EXPECT_EQ(-1, figure) << getter;
  EXPECT_EQ(-1, CallBuiltin("camera_get_view_mat", {camera}).Real());
  CallBuiltin("camera_set_view_pos", {camera, 1, 2});
  EXPECT_EQ(nullptr, g_Cameras.Get(camera));
}

TEST_F(CameraBuiltins, TheDefaultCameraIsOnlyEverOneThatExists) {
  const int camera = Create();
  CallBuiltin("camera_set_default", {camera});
  EXPECT_EQ(camera, CallBuiltin("camera_get_default", {}).Real());
  CallBuiltin("camera_set_default", {camera + 1000});
  EXPECT_EQ(camera, CallBuiltin("camera_get_default", {}).Real());
  g_Cameras.SetActive(camera);
  EXPECT_EQ(camera, CallBuiltin("camera_get_active", {}).Real());
  CallBuiltin("camera_destroy", {camera});
  EXPECT_EQ(nullptr, g_Cameras.Get(camera));
  EXPECT_EQ(-1, CallBuiltin("camera_get_active", {}).Real());
}

// Eight views with figures of their own; a view number past 0 to 7 is view 0.
class ViewStore : public RoomDrawSource {
 public:
  RoomViewState views[8];
  bool HasRoom() override { return true; }
  RoomDrawSettings Settings() override { return RoomDrawSettings{}; }
  RoomViewState View(int i) override { return views[i]; }
  void SetViewPosition(int i, float x, float y) override { views[i].x = x, views[i].y = y; }
  void SetView(int i, const RoomViewState& v) override { views[i] = v; }
  RoomBackgroundState Background(int) override { return RoomBackgroundState{}; }
  int InstanceCount() override { return 0; }
  DrawInstanceState Instance(int) override { return DrawInstanceState{}; }
  bool HasDrawEvent(void*, int) override { return false; }
  void PerformDrawEvent(void*, int) override {}
  bool FollowTarget(int, float*, float*) override { return false; }
};

std::vector<double> ViewFigures(int view) {
  std::vector<double> out;
  for (const char* getter : {"view_get_visible", "view_get_xport", "view_get_yport", "view_get_wport",
                             "view_get_hport", "view_get_surface_id", "view_get_camera"})
    out.push_back(CallBuiltin(getter, {view}).Real());
  return out;
}

// Emptying the set (as the runner's end does) leaves no camera active, none of the old ids found,
// and numbers the next camera from 0 again; a camera let go while active is not left active.
TEST(CameraSet, EmptyingItLeavesNothingActiveAndNumbersFromZero) {
  CViewCameraSet set;
  const int first = set.Create()->id, second = set.Create()->id;
  set.SetActive(second);
  ASSERT_NE(nullptr, set.GetActiveCamera());
  set.Destroy(second);
  EXPECT_EQ(nullptr, set.GetActiveCamera()) << "destroyed while active";
  set.SetActive(first);
  ASSERT_NE(nullptr, set.GetActiveCamera());
  set.Clear();
  EXPECT_EQ(nullptr, set.GetActiveCamera()) << "emptied while active";
  EXPECT_EQ(nullptr, set.Get(first));
  EXPECT_EQ(0, set.Create()->id);
  set.Clear();
}

TEST(ViewBuiltins, EachViewSetterChangesItsOwnFigureOfItsOwnView) {
  EnsureRegistered("view_get_visible", InitCameraFunctions);
  ViewStore store;
  RoomDraw_SetSource(&store);
  const char* setters[] = {"view_set_visible", "view_set_xport",      "view_set_yport", "view_set_wport",
                           "view_set_hport",   "view_set_surface_id", "view_set_camera"};
  const double figures[] = {1, 17, 19, 230, 150, 4, 9};
  for (int view = 0; view < 8; ++view)
    for (int field = 0; field < 7; ++field) {
      std::vector<std::vector<double>> want;
      for (int v = 0; v < 8; ++v) want.push_back(ViewFigures(v));
      const double figure = figures[field] + (field == 0 ? 0 : view);
      CallBuiltin(setters[field], {view, figure});
      want[static_cast<size_t>(view)][static_cast<size_t>(field)] = figure;
      for (int v = 0; v < 8; ++v) EXPECT_EQ(want[static_cast<size_t>(v)], ViewFigures(v)) << setters[field] << " " << view;
    }
  // Past either end: view 0.
  for (double outside : {-1.0, 8.0}) {
    CallBuiltin("view_set_xport", {outside, 444});
    EXPECT_EQ(444, store.views[0].portX) << outside;
    EXPECT_EQ(444, CallBuiltin("view_get_xport", {outside}).Real()) << outside;
    store.views[0].portX = 0;
  }
  EXPECT_EQ(17 + 7, store.views[7].portX);
  RoomDraw_SetSource(nullptr);
  // Without a room the views read as a fresh view and nothing is stored.
  EXPECT_EQ((std::vector<double>{0, 0, 0, 640, 480, -1, -1}), ViewFigures(3));
  CallBuiltin("view_set_wport", {3, 99});
}

// Where a point of the world lands under a camera's view matrix (rows: a row vector times it).
std::vector<float> Through(const float m[16], float x, float y, float z) {
  return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
          x * m[2] + y * m[6] + z * m[10] + m[14]};
}

// A room rectangle given to a default camera that is not flat looks at the rectangle's middle from
// its width away, straight down the depth axis, its up turned by the angle; through a perspective of
// the rectangle's shape (depth 1 to 32000); the camera becomes the active one and the rectangle the
// last view. A flat default camera takes the rectangle as its own.
TEST_F(CameraBuiltins, ARectangleGivenToADefaultCameraInDepthLooksAtItsMiddle) {
  CViewCamera* c = g_Cameras.Create();
  made.push_back(c->id);
  g_DefaultCamera = c->id;
  const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
  c->SetProjMat(perspective);
  ASSERT_FALSE(c->Is2D());
  const struct {
    float angle;
    float upX, upY;  // a unit step that lands straight up on the screen
  } rows[] = {{0, 0, 1}, {90, -1, 0}, {180, 0, -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.angle);
    Camera_SetViewFromRect(100, 50, 200, 120, r.angle);
    const std::vector<float> eye = Through(c->view, 200, 110, -200);
    const std::vector<float> middle = Through(c->view, 200, 110, 0);
    const std::vector<float> up = Through(c->view, 200 + r.upX, 110 + r.upY, 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(eye[k], 0, 1e-3f) << "eye " << k;
    EXPECT_NEAR(middle[0], 0, 1e-3f);
    EXPECT_NEAR(middle[1], 0, 1e-3f);
    EXPECT_NEAR(middle[2], 200, 1e-3f);
    EXPECT_NEAR(up[0], 0, 1e-3f);
    EXPECT_NEAR(up[1], 1, 1e-3f);
    // A perspective one unit wide at depth one, as tall as the rectangle's shape (turned over).
    EXPECT_FLOAT_EQ(c->projection[0], 2);
    EXPECT_FLOAT_EQ(c->projection[5], 2 / (-120.0f / 200));
    EXPECT_FLOAT_EQ(c->projection[10], 32000 / 31999.0f);
    EXPECT_FLOAT_EQ(c->projection[11], 1);
    EXPECT_FLOAT_EQ(c->projection[14], -32000 / 31999.0f);
    EXPECT_EQ(g_Cameras.GetActiveCamera(), c);
    const float last[5] = {100, 50, 200, 120, r.angle};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g_Transform.lastView[k], last[k]) << k;
  }
  // A flat default camera keeps the rectangle's figures.
  CViewCamera* flat = g_Cameras.Create();
  made.push_back(flat->id);
  g_DefaultCamera = flat->id;
  Camera_SetViewFromRect(10, 20, 300, 200, 30);
  EXPECT_EQ(flat->viewX, 10);
  EXPECT_EQ(flat->viewY, 20);
  EXPECT_EQ(flat->viewWidth, 300);
  EXPECT_EQ(flat->viewHeight, 200);
  EXPECT_EQ(flat->angle, 30);
  EXPECT_TRUE(flat->Is2D());
  // Its view is centred on the rectangle's middle.
  const std::vector<float> centre = Through(flat->view, 160, 120, 0);
  EXPECT_NEAR(centre[0], 0, 1e-3f);
  EXPECT_NEAR(centre[1], 0, 1e-3f);
  EXPECT_EQ(g_Cameras.GetActiveCamera(), flat);
  g_Cameras.SetActive(-1);
}

}  // namespace camera_builtins_test
namespace camera_builtins_test {
// A projection that squeezes the picture's height to nothing (a script's own matrix) gives a view
// no height to read a turn from: it is remembered unturned, not at a figure left from before.
TEST_F(CameraBuiltins, AViewSqueezedToNoHeightIsRememberedUnturned) {
  const int camera = static_cast<int>(CallBuiltin("camera_create_view", {10, 20, 320, 240, 0}).Real());
  made.push_back(camera);
  std::vector<double> squeeze(16, 0.0);
  squeeze[0] = 2.0 / 320;
  squeeze[5] = 1e30;
  squeeze[10] = 1.0 / 32000;
  squeeze[15] = 1;
  CallBuiltin("camera_set_proj_mat", {camera, ArrayOf(squeeze)});
  g_Transform.lastView[4] = 45;
  CallBuiltin("camera_apply", {camera});
  EXPECT_EQ(0, g_Transform.lastView[3]);
  EXPECT_EQ(0, g_Transform.lastView[4]);
}
}  // namespace camera_builtins_test
