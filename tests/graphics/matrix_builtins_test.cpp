// The matrix builtins of both interfaces, the frustum, the script matrix stack and the old
// interface's depth, on the recording device.
#include <gtest/gtest.h>

#include <vector>

#include "draw_fixture.h"
#include "graphics/builtins_3d.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/script_matrix.h"
#include "graphics/transform.h"
#include "support/builtin_harness.h"
#include "value/ref_array.h"

namespace {

// Drives the matrix, matrix stack and d3d_ builtins by name through CallBuiltin, then checks the
// array returned, the state left in the graphics globals or the error messages captured. The
// current matrices, the stack and 3D mode are shared state that outlives a test, so the fixture
// clears the stack before a test and leaves 3D mode and resets the world after it. Calls within a
// test build on one another: a matrix set, pushed or multiplied by one line is what the next line
// reads. Matrices are 16 numbers row by row, with the translation at elements 12 to 14.
class MatrixBuiltins : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("matrix_get", Register3DMatrixFunctions);
    EnsureRegistered("matrix_stack_push", Register3DMatrixStackFunctions);
    EnsureRegistered("d3d_start", Register3DOldFunctions);
    MatrixStack_Clear();
  }
  void TearDown() override {
    // RenderSwitchesSetTheirStates ends with 3D mode still on, so it is left here before the next
    // test starts.
    CallBuiltin("d3d_end", {});
    float identity[16];
    Matrix_Identity(identity);
    // WorldTransformsAndTheirStack finishes with a world that scales by 2 and moves by (2, 4, 6);
    // without this reset the next test would start from it.
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
    DrawTest::TearDown();
  }
};

TEST_F(MatrixBuiltins, BuildGivesIdentityScaleAndTranslation) {
  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_build", {0, 0, 0, 0, 0, 0, 1, 1, 1})), identity);
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_build_identity", {})), identity);
  // The scale sits on the diagonal and the translation stays 10, 20, 30, not 20, 60, 120: points
  // are scaled first and moved afterwards.
  const std::vector<double> scaled = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1};
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_build", {10, 20, 30, 0, 0, 0, 2, 3, 4})), scaled);
  // A quarter turn about z: the angle is negated, so x goes to -y.
  const std::vector<double> turned = FirstRowReals(CallBuiltin("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1}));
  ASSERT_EQ(turned.size(), 16u);
  // Element 1 is the y that a unit x receives, so (1, 0, 0) lands on (0, -1, 0). The tolerance
  // allows for the rounding of the sine.
  EXPECT_NEAR(turned[1], -1, 1e-6);
  EXPECT_NEAR(turned[4], 1, 1e-6);
  EXPECT_TRUE(errors.Empty());
}

TEST_F(MatrixBuiltins, TransformVertexIgnoresTheFourthColumn) {
  // The point is a row vector: 1 + 5, 2 + 6 and 3 + 7 give 6, 8, 10. The fourth column would make
  // w = 7 + 14 + 21 + 9 = 51, and the expected result shows no division by it.
  std::vector<double> m = {1, 0, 0, 7, 0, 1, 0, 7, 0, 0, 1, 7, 5, 6, 7, 9};
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_transform_vertex", {RealArray(m), 1, 2, 3})), (std::vector<double>{6, 8, 10}));
  // Twelve numbers are an array of the wrong length, and the plain 5 below is no array at all; the
  // two faults have different messages, expected in the order of the calls.
  m.resize(12);
  CallBuiltin("matrix_transform_vertex", {RealArray(m), 1, 2, 3});
  CallBuiltin("matrix_transform_vertex", {5, 1, 2, 3});
  EXPECT_EQ(errors.Messages(), (std::vector<std::string>{"Illegal matrix", "Illegal argument type"}));
}

TEST_F(MatrixBuiltins, MessagesAreFatal) {
  struct Case {
    const char* name;
    std::vector<TestValue> args;
    const char* text;
  };
  // A matrix known to be good, so that in the rows using it the other argument, or the missing
  // one, is what gets refused.
  const TestValue identity = CallBuiltin("matrix_build_identity", {});
  const Case cases[] = {
      {"matrix_get", {3}, "Illegal matrix type"},
      {"matrix_get", {-1}, "Illegal matrix type"},
      {"matrix_set", {3, identity}, "Illegal matrix type"},
      {"matrix_set", {0, RealArray({1, 2, 3})}, "Illegal matrix"},
      {"matrix_set", {0, 5}, "Illegal matrix"},
      {"matrix_build", {0, 0, 0}, "Illegal argument count or type"},
      {"matrix_build", {0, 0, 0, 0, 0, "a", 1, 1, 1}, "Illegal argument type"},
      {"matrix_build_projection_perspective", {0, 1, 1, 10},
       "matrix_build_projection_perspective() - can't have width or height of zero"},
      {"matrix_build_projection_perspective_fov", {60, 0, 1, 10},
       "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
      {"matrix_multiply", {identity}, "Illegal argument count"},
      {"matrix_multiply", {identity, 4}, "Illegal argument type"},
      {"matrix_multiply", {identity, RealArray({1})}, "Illegal matrix"},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so that the count of one and Fatal()[0] speak of this call alone.
    errors.Clear();
    CallBuiltin(c.name, c.args);
    ASSERT_EQ(errors.Messages().size(), 1u) << c.name << " " << c.text;
    EXPECT_EQ(errors.Last(), c.text) << c.name;
    EXPECT_TRUE(errors.Fatal()[0]) << c.name;
  }
}

TEST_F(MatrixBuiltins, GetSetAndMultiply) {
  const TestValue t = CallBuiltin("matrix_build", {1, 2, 3, 0, 0, 0, 1, 1, 1});
  // Kind 2 is the highest that is accepted; MessagesAreFatal has 3 and -1 refused.
  CallBuiltin("matrix_set", {2, t});
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_get", {2})), FirstRowReals(t));
  const TestValue s = CallBuiltin("matrix_build", {0, 0, 0, 0, 0, 0, 2, 2, 2});
  // t × s: translate, then scale the translation too.
  const std::vector<double> ts = FirstRowReals(CallBuiltin("matrix_multiply", {t, s}));
  ASSERT_EQ(ts.size(), 16u);
  // Translation (1, 2, 3) doubled gives 2 and 6. The product taken the other way round, s × t,
  // would leave 1 and 3.
  EXPECT_EQ(ts[12], 2);
  EXPECT_EQ(ts[14], 6);
}

TEST_F(MatrixBuiltins, FrustumKeepsWhatIsInFrontOfTheCamera) {
  float view[16], proj[16];
  Matrix_BuildLookAt(view, Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
  // With a right angle of view and an aspect of 1, the visible half-width at depth z is z itself;
  // near is 1 and far is 100.
  Matrix_BuildPerspectiveFov(proj, 3.1415927f / 2, 1, 1, 100);
  // frustum_build takes no arguments: its planes come from the matrices set here, so both must be
  // in place before it is called.
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, proj);
  EXPECT_EQ(CallBuiltin("frustum_build", {}).Real(), 0);
  // A sphere counts as inside until it lies wholly beyond a plane. At depth 10 the side plane is
  // at x = 10, slanted by 45 degrees: x = 11 is 1/√2 = 0.71 outside, less than radius 2, so it is
  // kept; x = 12 is 1.41 outside, more than radius 1, so it is dropped. Depth 200 is 100 past the
  // far plane: radius 150 reaches back, radius 1 does not.
  const struct {
    double x, y, z, r, in;
  } cases[] = {{0, 0, 10, 1, 1}, {0, 0, -10, 1, 0}, {0, 0, 200, 1, 0}, {0, 0, 200, 150, 1},
               {30, 0, 10, 1, 0}, {11, 0, 10, 2, 1}, {0, 0, 0.5, 0.1, 0},
               // Past each side plane, and just over each, a quarter turn either way of the centre.
               {-30, 0, 10, 1, 0}, {-11, 0, 10, 2, 1}, {0, 30, 10, 1, 0}, {0, 11, 10, 2, 1},
               {0, -30, 10, 1, 0}, {0, -11, 10, 2, 1}, {12, 0, 10, 1, 0}, {0, -12, 10, 1, 0},
               // Off both axes at once, inside every plane.
               {6, 6, 10, 1, 1}, {-6, -6, 10, 1, 1}, {6, -6, 10, 1, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(CallBuiltin("frustum_test_sphere", {c.x, c.y, c.z, c.r}).Real(), c.in) << c.x << "," << c.z;
}

// Every element of a perspective projection, with an aspect other than 1 and a field of view
// whose half-angle's tangent is 1.
TEST(MatrixPerspective, EachElementOfAPerspectiveProjection) {
  float m[16];
  Matrix_BuildPerspectiveFov(m, 3.14159265f / 2, 2, 1, 3);
  // Height scale is 1/tan(45°) = 1 and width scale 1/2 = 0.5. Depth uses 3/(3 - 1) = 1.5 and -1 ×
  // 1.5 = -1.5, and the 1 at element 11 copies z into w. So z = 1 maps to 0, and z = 3 to (4.5 -
  // 1.5)/3 = 1.
  const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], m[i], 1e-6) << "element " << i;
}

TEST_F(MatrixBuiltins, TheStackTakesFiftyPushes) {
  EXPECT_EQ(CallBuiltin("matrix_stack_is_empty", {}).Real(), 1);
  const TestValue t = CallBuiltin("matrix_build", {1, 0, 0, 0, 0, 0, 1, 1, 1});
  // A push multiplies the matrix with the top before storing it, so fifty moves of 1 along x add
  // up to 50 at element 12.
  for (int i = 0; i < 50; ++i) CallBuiltin("matrix_stack_push", {t});
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_stack_top", {}))[12], 50);
  // The fifty pushes fill indices 1 to 50 above the bottom entry 0. A push without a matrix needs
  // a place too, so it is refused and the top index stays at 50.
  CallBuiltin("matrix_stack_push", {});
  EXPECT_EQ(errors.Last(), "matrix_stack_push() - stack is full");
  EXPECT_TRUE(errors.Fatal().back());
  EXPECT_EQ(MatrixStack_TopIndex(), 50);
  CallBuiltin("matrix_stack_pop", {});
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_stack_top", {}))[12], 49);
  // Refused matrices leave the stack as it was.
  errors.Clear();
  CallBuiltin("matrix_stack_push", {7});
  CallBuiltin("matrix_stack_push", {RealArray({1, 2})});
  CallBuiltin("matrix_stack_set", {7});
  CallBuiltin("matrix_stack_set", {RealArray({1, 2})});
  EXPECT_EQ(errors.Messages(),
            (std::vector<std::string>{"matrix_stack_push() - argument must be matrix",
                                      "matrix_stack_multiply() - matrix not valid", "matrix_stack_set() - expects matrix",
                                      "matrix_stack_set() - Illegal matrix"}));
  // For push and set alike, an argument that is no array is reported without being fatal, while an
  // array of the wrong length is fatal.
  EXPECT_EQ(errors.Fatal(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(MatrixStack_TopIndex(), 49);
  // A matrix that is taken replaces the top as it is, not multiplied into it, and adds no entry.
  errors.Clear();
  CallBuiltin("matrix_stack_set", {t});
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_stack_top", {})), FirstRowReals(t));
  EXPECT_EQ(MatrixStack_TopIndex(), 49);
  // Popping below the bottom makes entry 0 the identity again.
  CallBuiltin("matrix_stack_clear", {});
  CallBuiltin("matrix_stack_set", {t});
  // The top is already entry 0, so the pop resets that entry instead of moving the index below it.
  CallBuiltin("matrix_stack_pop", {});
  EXPECT_EQ(FirstRowReals(CallBuiltin("matrix_stack_top", {})), FirstRowReals(CallBuiltin("matrix_build_identity", {})));
  CallBuiltin("matrix_stack_push", {});
  EXPECT_EQ(CallBuiltin("matrix_stack_is_empty", {}).Real(), 0);
}

TEST_F(MatrixBuiltins, TwoDimensionalDepthIsClampedOnlyIn3DMode) {
  // The flag is a global that other tests share, so its value is kept and put back at the end; the
  // checks between are EXPECTs, which do not leave the test early and skip that.
  const bool newFormat = g_TransformNewFormat;
  g_TransformNewFormat = false;
  const struct {
    bool mode3D;
    double depth, want;
  } cases[] = {{true, 20000, 16000}, {true, -20000, -16000}, {true, 12.5, 12.5}, {false, 20000, 0}, {false, 5, 0}};
  for (const auto& c : cases) {
    // The mode is chosen anew for each row, before the depth is set. With 3D mode off the depth
    // reads 0 even for 5, which is well within the limits of ±16000.
    CallBuiltin(c.mode3D ? "d3d_start" : "d3d_end", {});
    CallBuiltin("d3d_set_depth", {c.depth});
    EXPECT_EQ(g_Transform.drawDepth, c.want) << c.mode3D << " " << c.depth;
  }
  g_TransformNewFormat = newFormat;
}

TEST_F(MatrixBuiltins, RenderSwitchesSetTheirStates) {
  // SetUp does not register the blending group, so the two blending names in the table need this
  // first.
  EnsureRegistered("draw_enable_alphablend", Register3DAlphaBlendFunctions);
  // Each state is switched both ways, so a builtin that ignored its argument would fail one of its
  // rows. Blending is turned off by one of its names and on by the other.
  const struct {
    const char* name;
    double on;
    int state;
    uint32_t want;
  } cases[] = {
      {"d3d_set_culling", 1, GS_CULLMODE, 2},      {"d3d_set_culling", 0, GS_CULLMODE, 0},
      {"d3d_set_shading", 0, GS_SHADEMODE, 1},     {"d3d_set_shading", 1, GS_SHADEMODE, 2},
      {"d3d_set_zwriteenable", 0, GS_ZWRITEENABLE, 0}, {"d3d_set_zwriteenable", 1, GS_ZWRITEENABLE, 1},
      {"draw_enable_alphablend", 0, GS_ALPHABLENDENABLE, 0}, {"Lumo_EnableAlphaBlend", 1, GS_ALPHABLENDENABLE, 1},
  };
  for (const auto& c : cases) {
    CallBuiltin(c.name, {c.on});
    EXPECT_EQ(g_GPUState.GetRenderState(c.state), c.want) << c.name << " " << c.on;
  }
  // Hidden surfaces need 3D mode too; 3D mode turns them on with it.
  CallBuiltin("d3d_end", {});
  CallBuiltin("d3d_set_hidden", {1});
  EXPECT_EQ(g_GPUState.GetRenderState(GS_ZENABLE), 0u);
  EXPECT_EQ(CallBuiltin("d3d_start", {}).Real(), 1);
  EXPECT_EQ(g_GPUState.GetRenderState(GS_ZENABLE), 1u);
  CallBuiltin("d3d_set_hidden", {0});
  EXPECT_EQ(g_GPUState.GetRenderState(GS_ZENABLE), 0u);
}

TEST_F(MatrixBuiltins, WorldTransformsAndTheirStack) {
  CallBuiltin("d3d_transform_set_translation", {1, 2, 3});
  CallBuiltin("d3d_transform_add_scaling", {2, 2, 2});
  // The scaling is applied after the translation: (1, 1, 1) moves to (2, 3, 4), then doubles to
  // (4, 6, 8). In the other order it would be (3, 4, 5).
  EXPECT_EQ(FirstRowReals(CallBuiltin("d3d_transform_vertex", {1, 1, 1})), (std::vector<double>{4, 6, 8}));
  EXPECT_EQ(CallBuiltin("d3d_transform_stack_push", {}).Real(), 1);
  CallBuiltin("d3d_transform_set_identity", {});
  EXPECT_EQ(CallBuiltin("d3d_transform_stack_pop", {}).Real(), 1);
  // The origin gives back the bare translation, (1, 2, 3) doubled, which shows that the pop undid
  // the identity set after the push.
  EXPECT_EQ(FirstRowReals(CallBuiltin("d3d_transform_vertex", {0, 0, 0})), (std::vector<double>{2, 4, 6}));
  // One push was made and already popped, so the stack is empty and the pop answers 0.
  EXPECT_EQ(CallBuiltin("d3d_transform_stack_pop", {}).Real(), 0);
}

}  // namespace
