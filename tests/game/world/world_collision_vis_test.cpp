// The old collision view: when Backspace is let go, every ship-wise point of the ship is coloured
// by whether it is blocked and whether a path leads from it to the ship's centre, each path made
// for the question and deleted after it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "game_fixture.h"
#include "value/value_convert.h"

using namespace game;

namespace {

bool g_released = false;
std::vector<double> g_keysAsked;
std::vector<std::vector<double>> g_pathQuestions;  // grid, path, x1, y1, x2, y2, diagonal
double g_nextPath = 50;

void KeyReleased(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_keysAsked.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, g_released ? 1 : 0);
}
void PathAdd(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, g_nextPath++); }
// A path leads to the centre only from the points of column 0.
void GridPath(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  std::vector<double> question;
  for (int i = 0; i < argc; ++i) question.push_back(ScriptValue_ToReal(&args[i]));
  g_pathQuestions.push_back(question);
  ScriptValue_SetReal(r, argc > 3 && ScriptValue_ToReal(&args[3]) == 0 ? 1 : 0);
}
// Row 0 of the ship is wall.
Value Blocked(const std::vector<Value>& args) { return args.at(0).Real() == 0; }
Value Nothing(const std::vector<Value>&) { return {}; }

class WorldCollisionVisTest : public GameTest {
 protected:
  WorldCollisionVisTest() {
    for (const char* name : kReplaced) saved_.push_back(BuiltinTable_Entry(BuiltinTable_Find(name))->body);
    BuiltinTable_ReplaceBody("keyboard_check_released", KeyReleased);
    BuiltinTable_ReplaceBody("path_add", PathAdd);
    BuiltinTable_ReplaceBody("mp_grid_path", GridPath);
    ForgetAwaitedScriptCalls();
    AnswerAwaitedScript("CollisionAtShipwisePoint", Blocked);
    AnswerAwaitedScript("DeletePath", Nothing);
    g_keysAsked.clear();
    g_pathQuestions.clear();
    g_nextPath = 50;
    ship_ = Make(oMarker);
    On(ship_->id, iv::ModuleLength) = 2;
    On(ship_->id, iv::ModuleWidth) = 2;
    On(ship_->id, iv::CollisionGrid) = 42;
    viewer_ = Make(oMarker);
    On(viewer_->id, iv::Parent) = ship_->id;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) On(viewer_->id, iv::CollisionColour)(i, j) = 8421504;
  }
  ~WorldCollisionVisTest() override {
    for (size_t i = 0; i < saved_.size(); ++i) BuiltinTable_ReplaceBody(kReplaced[i], saved_[i]);
    AnswerAwaitedScript("CollisionAtShipwisePoint", nullptr);
    AnswerAwaitedScript("DeletePath", nullptr);
    ForgetAwaitedScriptCalls();
  }
  double Colour(int i, int j) { return On(viewer_->id, iv::CollisionColour)(i, j).Real(); }
  static constexpr const char* kReplaced[] = {"keyboard_check_released", "path_add", "mp_grid_path"};
  std::vector<BuiltinFunction> saved_;
  CInstance *ship_, *viewer_;
};

TEST_F(WorldCollisionVisTest, EachPointIsColouredByWallAndReach) {
  g_released = true;
  Run(qsl_Script_OldExpensiveCollisionVis, {}, viewer_);
  EXPECT_EQ(g_keysAsked, std::vector<double>{8});
  EXPECT_EQ(Colour(0, 0), 16711935);  // wall, reachable: magenta
  EXPECT_EQ(Colour(0, 1), 0);         // wall, cut off: black
  EXPECT_EQ(Colour(1, 0), 16777215);  // free, reachable: white
  EXPECT_EQ(Colour(1, 1), 65535);     // free, cut off: yellow
  // Each point asks the ship's grid for a path of its own to the centre, diagonals allowed.
  const std::vector<std::vector<double>> questions = {
      {42, 50, 0, 0, 1, 1, 1}, {42, 51, 0, 1, 1, 1, 1}, {42, 52, 1, 0, 1, 1, 1}, {42, 53, 1, 1, 1, 1, 1}};
  EXPECT_EQ(g_pathQuestions, questions);
  int deleted = 0;
  for (const std::string& name : AwaitedScriptCalls()) deleted += name == "DeletePath";
  EXPECT_EQ(deleted, 4);
}

TEST_F(WorldCollisionVisTest, NothingIsLookedAtUntilBackspaceIsLetGo) {
  g_released = false;
  Run(qsl_Script_OldExpensiveCollisionVis, {}, viewer_);
  EXPECT_TRUE(g_pathQuestions.empty());
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(Colour(i, j), 8421504);
}

}  // namespace
