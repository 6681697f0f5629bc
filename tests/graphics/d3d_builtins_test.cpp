// The old 3D builtins by what they hand on: each drawing and vertex builtin, given figures all
// different from each other, sends the very vertices the drawing call sends with the same figures
// in the same order; each world transform builtin leaves the world matrix the direct call leaves;
// the transform stack's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_graphics.h"
#include "graphics/prim3d.h"
#include "graphics/transform.h"
#include "support/builtin_harness.h"

namespace d3d_builtins_test {

// Keeps each batch of vertices as plain bytes, so two drawings are equal only when kind, number,
// order and every bit of the vertices agree.
class Taking : public Prim3DRecorder {
 public:
  std::vector<std::vector<uint8_t>> sent;
  void Record(int type, int count, const Vertex36* v) override {
    // The kind goes in front of the vertices, so the same points sent as another kind of primitive
    // do not compare equal. The bytes are a copy and stay as they were whatever the caller does
    // with its array later.
    std::vector<uint8_t> bytes(sizeof(int) + sizeof(Vertex36) * static_cast<size_t>(count));
    std::memcpy(bytes.data(), &type, sizeof(int));
    std::memcpy(bytes.data() + sizeof(int), v, sizeof(Vertex36) * static_cast<size_t>(count));
    sent.push_back(std::move(bytes));
  }
};

class D3DBuiltins : public DrawTest {
 protected:
  Taking taking;
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("d3d_draw_block", Register3DOldFunctions);
    // The recorder is a member of the fixture and is only lent to the drawing code, so TearDown
    // has to take it out again before the fixture is destroyed.
    GR_Prim3D_SetRecorder(&taking);
  }
  void TearDown() override {
    GR_Prim3D_SetRecorder(nullptr);
    // The transform stack and the world matrix are global. Both are reset here, so a test may
    // leave them changed.
    GR_TransformStack_Clear();
    GR_World_SetIdentity();
    DrawTest::TearDown();
  }
  // Hands over what was recorded and leaves the recorder empty, so two calls in a row return
  // separate batches.
  std::vector<std::vector<uint8_t>> Take() {
    std::vector<std::vector<uint8_t>> out;
    out.swap(taking.sent);
    return out;
  }
  // All values are stored before any pointer is taken. Doing both in one loop would leave earlier
  // pointers dangling whenever the vector grew and moved its elements.
  static TestValue Call(const char* name, const std::vector<double>& args) {
    std::vector<TestValue> values;
    for (double a : args) values.push_back(TestValue(a));
    std::vector<ScriptValue*> pointers;
    for (TestValue& v : values) pointers.push_back(v.get());
    return CallBuiltinOn(name, pointers);
  }
};

// The cylinder and the cone come twice, with the tenth figure as 1 and as 0 and with different
// last figures, so both sides of that switch are compared.
TEST_F(D3DBuiltins, EachShapeSendsWhatTheDrawingCallSendsWithItsFigures) {
  const struct {
    const char* name;
    std::vector<double> args;
    std::function<void()> direct;
  } rows[] = {
      {"d3d_draw_block", {1, 2, 3, 14, 25, 36, -1, 2, 3},
       [] { GR_Draw3D_Block(1, 2, 3, 14, 25, 36, -1, 2, 3); }},
      {"d3d_draw_cylinder", {1, 2, 3, 14, 25, 36, -1, 2, 3, 1, 7},
       [] { GR_Draw3D_Cylinder(1, 2, 3, 14, 25, 36, -1, 2, 3, true, 7); }},
      {"d3d_draw_cylinder", {1, 2, 3, 14, 25, 36, -1, 2, 3, 0, 9},
       [] { GR_Draw3D_Cylinder(1, 2, 3, 14, 25, 36, -1, 2, 3, false, 9); }},
      {"d3d_draw_cone", {1, 2, 3, 14, 25, 36, -1, 2, 3, 1, 7},
       [] { GR_Draw3D_Cone(1, 2, 3, 14, 25, 36, -1, 2, 3, true, 7); }},
      {"d3d_draw_cone", {1, 2, 3, 14, 25, 36, -1, 2, 3, 0, 9},
       [] { GR_Draw3D_Cone(1, 2, 3, 14, 25, 36, -1, 2, 3, false, 9); }},
      {"d3d_draw_ellipsoid", {1, 2, 3, 14, 25, 36, -1, 2, 3, 8},
       [] { GR_Draw3D_Ellipsoid(1, 2, 3, 14, 25, 36, -1, 2, 3, 8); }},
      {"d3d_draw_wall", {1, 2, 3, 14, 25, 36, -1, 2, 3}, [] { GR_Draw3D_Wall(1, 2, 3, 14, 25, 36, -1, 2, 3); }},
      {"d3d_draw_floor", {1, 2, 3, 14, 25, 36, -1, 2, 3}, [] { GR_Draw3D_Floor(1, 2, 3, 14, 25, 36, -1, 2, 3); }},
  };
  for (const auto& row : rows) {
    // Drops anything recorded earlier, so that want holds the direct call's vertices alone.
    Take();
    row.direct();
    const auto want = Take();
    // Without this, a shape that drew nothing either way would count as equal.
    ASSERT_FALSE(want.empty()) << row.name;
    Call(row.name, row.args);
    EXPECT_EQ(want, Take()) << row.name;
  }
}

// Both spellings, colour and color, are held to the same direct call. The fractions 0.25, 0.5 and
// 0.75 are exact in a float, so narrowing the script's doubles cannot cause a difference.
TEST_F(D3DBuiltins, EachVertexBuiltinSendsItsFiguresInOrder) {
  const struct {
    const char* name;
    std::vector<double> args;
    std::function<void()> direct;
  } rows[] = {
      {"d3d_vertex", {1, 2, 3}, [] { GR_Prim3D_Vertex(1, 2, 3); }},
      {"d3d_vertex_colour", {1, 2, 3, 0x123456, 0.5}, [] { GR_Prim3D_VertexColour(1, 2, 3, 0x123456, 0.5f); }},
      {"d3d_vertex_color", {1, 2, 3, 0x123456, 0.5}, [] { GR_Prim3D_VertexColour(1, 2, 3, 0x123456, 0.5f); }},
      {"d3d_vertex_texture", {1, 2, 3, 0.25, 0.75}, [] { GR_Prim3D_VertexTexture(1, 2, 3, 0.25f, 0.75f); }},
      {"d3d_vertex_texture_colour",
       {1, 2, 3, 0.25, 0.75, 0x123456, 0.5},
       [] { GR_Prim3D_VertexTextureColour(1, 2, 3, 0.25f, 0.75f, 0x123456, 0.5f); }},
      {"d3d_vertex_texture_color",
       {1, 2, 3, 0.25, 0.75, 0x123456, 0.5},
       [] { GR_Prim3D_VertexTextureColour(1, 2, 3, 0.25f, 0.75f, 0x123456, 0.5f); }},
      {"d3d_vertex_normal", {1, 2, 3, 4, 5, 6}, [] { GR_Prim3D_VertexNormal(1, 2, 3, 4, 5, 6); }},
      {"d3d_vertex_normal_colour",
       {1, 2, 3, 4, 5, 6, 0x123456, 0.5},
       [] { GR_Prim3D_VertexNormalColour(1, 2, 3, 4, 5, 6, 0x123456, 0.5f); }},
      {"d3d_vertex_normal_color",
       {1, 2, 3, 4, 5, 6, 0x123456, 0.5},
       [] { GR_Prim3D_VertexNormalColour(1, 2, 3, 4, 5, 6, 0x123456, 0.5f); }},
      {"d3d_vertex_normal_texture",
       {1, 2, 3, 4, 5, 6, 0.25, 0.75},
       [] { GR_Prim3D_VertexNormalTexture(1, 2, 3, 4, 5, 6, 0.25f, 0.75f); }},
      {"d3d_vertex_normal_texture_colour",
       {1, 2, 3, 4, 5, 6, 0.25, 0.75, 0x123456, 0.5},
       [] { GR_Prim3D_VertexNormalTextureColour(1, 2, 3, 4, 5, 6, 0.25f, 0.75f, 0x123456, 0.5f); }},
      {"d3d_vertex_normal_texture_color",
       {1, 2, 3, 4, 5, 6, 0.25, 0.75, 0x123456, 0.5},
       [] { GR_Prim3D_VertexNormalTextureColour(1, 2, 3, 4, 5, 6, 0.25f, 0.75f, 0x123456, 0.5f); }},
  };
  for (const auto& row : rows) {
    Take();
    // A point list is complete with a single vertex, so each row needs only one call between begin
    // and end; a triangle list would need three.
    GR_Prim3D_Begin(PR_POINTLIST, -1);
    row.direct();
    GR_Prim3D_End();
    const auto want = Take();
    ASSERT_FALSE(want.empty()) << row.name;
    // The builtin is given the kind alone, and its result must equal the direct begin with texture
    // -1.
    Call("d3d_primitive_begin", {PR_POINTLIST});
    Call(row.name, row.args);
    Call("d3d_primitive_end", {});
    EXPECT_EQ(want, Take()) << row.name;
  }
}

TEST_F(D3DBuiltins, EachWorldTransformLeavesTheMatrixTheDirectCallLeaves) {
  const struct {
    const char* name;
    std::vector<double> args;
    std::function<void()> direct;
  } rows[] = {
      {"d3d_transform_set_translation", {2, 3, 5}, [] { GR_World_SetTranslation(2, 3, 5); }},
      {"d3d_transform_set_scaling", {2, 3, 5}, [] { GR_World_SetScaling(2, 3, 5); }},
      {"d3d_transform_set_rotation_x", {33}, [] { GR_World_SetRotationX(33); }},
      {"d3d_transform_set_rotation_y", {33}, [] { GR_World_SetRotationY(33); }},
      {"d3d_transform_set_rotation_z", {33}, [] { GR_World_SetRotationZ(33); }},
      {"d3d_transform_set_rotation_axis", {1, 2, 4, 33}, [] { GR_World_SetRotationAxis(1, 2, 4, 33); }},
      {"d3d_transform_add_translation", {2, 3, 5}, [] { GR_World_AddTranslation(2, 3, 5); }},
      {"d3d_transform_add_scaling", {2, 3, 5}, [] { GR_World_AddScaling(2, 3, 5); }},
      {"d3d_transform_add_rotation_x", {33}, [] { GR_World_AddRotationX(33); }},
      {"d3d_transform_add_rotation_y", {33}, [] { GR_World_AddRotationY(33); }},
      {"d3d_transform_add_rotation_z", {33}, [] { GR_World_AddRotationZ(33); }},
      {"d3d_transform_add_rotation_axis", {1, 2, 4, 33}, [] { GR_World_AddRotationAxis(1, 2, 4, 33); }},
  };
  // Judges the world matrix by where it sends one fixed point. The three coordinates differ and
  // none is 0, so moving, scaling or turning on any axis shows in the result.
  auto world = [] {
    float x = 1.5f, y = -2.5f, z = 7;
    GR_World_TransformVertex(&x, &y, &z);
    return std::vector<float>{x, y, z};
  };
  for (const auto& row : rows) {
    // Each from a world already turned, so that setting and adding differ.
    GR_World_SetRotationZ(10);
    row.direct();
    const std::vector<float> want = world();
    // Back to the same start before the builtin runs. Otherwise the adding rows would pile up: a
    // translation of 2, 3, 5 would be applied on top of the one the direct call had already added.
    GR_World_SetRotationZ(10);
    Call(row.name, row.args);
    EXPECT_EQ(want, world()) << row.name;
    GR_World_SetRotationZ(10);
    // Checks the vertex builtin itself, under the plain turn by 10 and not under the row's
    // transform. The floats widen to double without loss, so exact equality holds.
    const std::vector<double> through = FirstRowReals(Call("d3d_transform_vertex", {1.5, -2.5, 7}));
    GR_World_SetRotationZ(10);
    float x = 1.5f, y = -2.5f, z = 7;
    GR_World_TransformVertex(&x, &y, &z);
    EXPECT_EQ((std::vector<double>{x, y, z}), through) << row.name;
  }
  // A translation is set first, so that setting the identity has something to undo.
  GR_World_SetTranslation(2, 3, 5);
  Call("d3d_transform_set_identity", {});
  EXPECT_EQ((std::vector<float>{1.5f, -2.5f, 7}), world());
}

// The stack answers whether each call did what it asked: empty at first, a push kept, a top and a
// discard only of what was pushed, a pop taking it back.
TEST_F(D3DBuiltins, TheTransformStackAnswersEachCall) {
  // The answer may come as a boolean or as a real; both read as 0 or 1 here.
  auto answer = [](const char* name) {
    const TestValue v = Call(name, {});
    EXPECT_TRUE(v.Kind() == KIND_BOOL || v.Kind() == KIND_REAL) << name;
    return v.Real();
  };
  // The stack is global, so it is emptied before the first answer is checked.
  Call("d3d_transform_stack_clear", {});
  EXPECT_EQ(1, answer("d3d_transform_stack_empty"));
  EXPECT_EQ(0, answer("d3d_transform_stack_pop"));
  EXPECT_EQ(0, answer("d3d_transform_stack_top"));
  EXPECT_EQ(0, answer("d3d_transform_stack_discard"));
  GR_World_SetTranslation(4, 0, 0);
  EXPECT_EQ(1, answer("d3d_transform_stack_push"));
  EXPECT_EQ(0, answer("d3d_transform_stack_empty"));
  // Changes the world after the push, so reading 4 later proves that the pushed matrix came back
  // and not that nothing had changed.
  GR_World_SetTranslation(9, 0, 0);
  EXPECT_EQ(1, answer("d3d_transform_stack_top"));
  float x = 0, y = 0, z = 0;
  GR_World_TransformVertex(&x, &y, &z);
  EXPECT_EQ(4, x);  // the top, put back without taking it off
  EXPECT_EQ(0, answer("d3d_transform_stack_empty"));
  EXPECT_EQ(1, answer("d3d_transform_stack_discard"));
  EXPECT_EQ(1, answer("d3d_transform_stack_empty"));
  // The world still holds the translation by 4 that top put back, so that is what this push saves
  // for the pop below.
  EXPECT_EQ(1, answer("d3d_transform_stack_push"));
  GR_World_SetIdentity();
  EXPECT_EQ(1, answer("d3d_transform_stack_pop"));
  // The point was moved to 4 by the earlier check. Left there, it would come out as 8 under the
  // same translation.
  x = y = z = 0;
  GR_World_TransformVertex(&x, &y, &z);
  EXPECT_EQ(4, x);
  EXPECT_EQ(1, answer("d3d_transform_stack_empty"));
  EXPECT_EQ(1, answer("d3d_transform_stack_push"));
  // The first clear may have met an empty stack; this one has an entry to remove.
  Call("d3d_transform_stack_clear", {});
  EXPECT_EQ(1, answer("d3d_transform_stack_empty"));
}

}  // namespace d3d_builtins_test
