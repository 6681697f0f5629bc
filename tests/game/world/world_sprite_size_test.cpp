// Sizing by sprite: the radius from the bounding box, the larger side of the instance's own sprite, the scale at which a sprite's
// larger side fits a size, and whether a shader may be used (its compilation is asked only where
// shaders work at all). The sprite and shader builtins answer as a device would.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

// Sprite 1 is 40 wide and 10 high, sprite 2 is 16 wide and 64 high, any other is 8 square.
double Width(double sprite) { return sprite == 1 ? 40 : sprite == 2 ? 16 : 8; }
double Height(double sprite) { return sprite == 1 ? 10 : sprite == 2 ? 64 : 8; }
// A replaced builtin gets its arguments as an array and hands its answer back through r. The two
// instance pointers and the argument count are not needed here.
void SpriteWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, Width(ScriptValue_ToReal(&args[0])));
}
void SpriteHeight(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, Height(ScriptValue_ToReal(&args[0])));
}

// A test sets these two before it runs the script, and the replaced shader builtins answer from
// them.
bool g_supported = false, g_compiled = false;
// Keeps the shader of each compilation query, which lets a test tell "never asked" from "asked and
// answered no".
std::vector<double> g_compiledAsked;
void ShadersAreSupported(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, g_supported ? 1 : 0);
}
void ShaderIsCompiled(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_compiledAsked.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, g_compiled ? 1 : 0);
}

// The bounding box, as the collision mask of the instance's sprite would give it.
double g_boxLeft = 0, g_boxRight = 0;
// The instance is ignored, so every instance has the same box until a test changes the two edges.
bool BoxLeft(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_boxLeft);
  return true;
}
bool BoxRight(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_boxRight);
  return true;
}

// Swaps the bodies of four builtins and the getters of two builtin variables for the functions
// above, and puts the old ones back when the test ends. Both tables outlive the fixture, so
// without the restoring later tests in the same process would go on getting these answers.
class WorldSpriteSizeTest : public GameTest {
 protected:
  WorldSpriteSizeTest() {
    // The old bodies have to be read before the replacements below. They are stored in the order
    // of kReplaced, because the destructor matches the two lists by index.
    for (const char* name : kReplaced) saved_.push_back(BuiltinTable_Entry(BuiltinTable_Find(name))->body);
    BuiltinTable_ReplaceBody("sprite_get_width", SpriteWidth);
    BuiltinTable_ReplaceBody("sprite_get_height", SpriteHeight);
    BuiltinTable_ReplaceBody("shaders_are_supported", ShadersAreSupported);
    BuiltinTable_ReplaceBody("shader_is_compiled", ShaderIsCompiled);
    g_compiledAsked.clear();
    const std::pair<const char*, BuiltinVariableGetter> boxes[] = {{"bbox_left", BoxLeft}, {"bbox_right", BoxRight}};
    for (const auto& [name, getter] : boxes) {
      const int32_t id = Variable_BuiltIn_Find(name);
      // The id is kept with the old getter, so restoring needs no second lookup by name.
      savedBoxes_.push_back({id, g_BuiltinVariables[id].getter});
      g_BuiltinVariables[id].getter = getter;
    }
  }
  ~WorldSpriteSizeTest() override {
    for (auto [id, getter] : savedBoxes_) g_BuiltinVariables[id].getter = getter;
    for (size_t i = 0; i < saved_.size(); ++i) BuiltinTable_ReplaceBody(kReplaced[i], saved_[i]);
  }
  // A builtin replaced in the constructor has to be named here too, or its old body is neither
  // saved nor restored.
  static constexpr const char* kReplaced[] = {"sprite_get_width", "sprite_get_height", "shaders_are_supported",
                                              "shader_is_compiled"};
  std::vector<BuiltinFunction> saved_;
  std::vector<std::pair<int32_t, BuiltinVariableGetter>> savedBoxes_;
};

// The radius is (right - left) / 2, wherever the box lies: (130 - 90) / 2 = 20. A box without
// width gives 0.
TEST_F(WorldSpriteSizeTest, TheRadiusIsHalfTheBoundingBoxsWidth) {
  const struct {
    double left, right, radius;
  } cases[] = {{-16, 16, 16}, {90, 130, 20}, {5, 5, 0}};
  for (const auto& c : cases) {
    g_boxLeft = c.left;
    g_boxRight = c.right;
    CInstance* in = Make(oEverything);
    // No case expects -1, so a script that leaves Radius unwritten fails. The result is stored in
    // the instance and the call itself returns undefined.
    On(in->id, iv::Radius) = -1;
    EXPECT_TRUE(Run(qsl_Script_GetRadius, {}, in).IsUndefined());
    EXPECT_EQ(On(in->id, iv::Radius).Real(), c.radius) << c.left << ".." << c.right;
  }
}

// Sprite 1 is wider than high (40 by 10) and sprite 2 higher than wide (16 by 64), so taking
// always the width or always the height would fail one of them.
TEST_F(WorldSpriteSizeTest, TheSpriteSizeIsTheLargerSideOfTheInstancesOwnSprite) {
  const struct {
    double sprite, size;
  } cases[] = {{1, 40}, {2, 64}, {3, 8}};
  for (const auto& c : cases) {
    CInstance* in = Make(oEverything);
    On(in->id, bv::sprite_index) = c.sprite;
    Run(qsl_Script_SetSpriteSize, {}, in);
    EXPECT_EQ(On(in->id, iv::SpriteSize).Real(), c.size) << c.sprite;
  }
}

// The scale is the wanted size divided by the sprite's larger side: 80 / 40 = 2 for sprite 1 and
// 32 / 64 = 0.5 for sprite 2. A size of 0 gives a scale of 0.
TEST_F(WorldSpriteSizeTest, TheScaleToFitMakesTheLargerSideTheSize) {
  const struct {
    double sprite, size, scale;
  } cases[] = {{1, 80, 2}, {1, 20, 0.5}, {2, 32, 0.5}, {2, 64, 1}, {3, 0, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Run(qsl_Script_GetScaleToFitSpriteInto, {c.sprite, c.size}).Real(), c.scale)
        << c.sprite << " into " << c.size;
}

// The asked column is the number of compilation queries expected. It is 0 in both cases without
// shader support, even where the answer would have been yes.
TEST_F(WorldSpriteSizeTest, AShaderIsUsableOnlyWhereShadersWorkAndItCompiled) {
  const struct {
    bool supported, compiled;
    double usable;
    size_t asked;
  } cases[] = {{true, true, 1, 1}, {true, false, 0, 1}, {false, true, 0, 0}, {false, false, 0, 0}};
  for (const auto& c : cases) {
    g_supported = c.supported;
    g_compiled = c.compiled;
    // The queries are counted per case, so those of the case before have to go.
    g_compiledAsked.clear();
    EXPECT_EQ(Run(qsl_Script_ShaderIsSupported, {7}).Real(), c.usable) << c.supported << c.compiled;
    ASSERT_EQ(g_compiledAsked.size(), c.asked) << c.supported << c.compiled;
    // Without a query the list is empty and has no first element to compare.
    if (c.asked) {
      EXPECT_EQ(g_compiledAsked[0], 7);
    }
  }
}

}  // namespace
