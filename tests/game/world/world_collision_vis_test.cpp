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
#include "room/motion_grid.h"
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
// The paths handed out exist until deleted; deletions are noted.
std::vector<double> g_deleted;
void PathExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const double path = ScriptValue_ToReal(&args[0]);
  bool gone = false;
  for (double d : g_deleted) gone = gone || d == path;
  ScriptValue_SetReal(r, path >= 50 && path < g_nextPath && !gone ? 1 : 0);
}
void PathDelete(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_deleted.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, 0);
}

class WorldCollisionVisTest : public GameTest {
 protected:
  WorldCollisionVisTest() {
    for (const char* name : kReplaced) saved_.push_back(BuiltinTable_Entry(BuiltinTable_Find(name))->body);
    BuiltinTable_ReplaceBody("keyboard_check_released", KeyReleased);
    BuiltinTable_ReplaceBody("path_add", PathAdd);
    BuiltinTable_ReplaceBody("mp_grid_path", GridPath);
    BuiltinTable_ReplaceBody("path_exists", PathExists);
    BuiltinTable_ReplaceBody("path_delete", PathDelete);
    g_keysAsked.clear();
    g_pathQuestions.clear();
    g_deleted.clear();
    g_nextPath = 50;
    // A ship 64 points long and 2 wide whose grid is wall over its first 32 points of fore.
    ship_ = Make(oMarker);
    On(ship_->id, iv::ModuleLength) = 64;
    On(ship_->id, iv::ModuleWidth) = 2;
    grid_ = MotionGrid_Create(0, 0, 2, 1, 32, 32);
    MotionGrid_Get(grid_)->At(0, 0) = -1;
    On(ship_->id, iv::CollisionGrid) = grid_;
    viewer_ = Make(oMarker);
    On(viewer_->id, iv::Parent) = ship_->id;
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 2; ++j) On(viewer_->id, iv::CollisionColour)(i, j) = 8421504;
  }
  ~WorldCollisionVisTest() override {
    for (size_t i = 0; i < saved_.size(); ++i) BuiltinTable_ReplaceBody(kReplaced[i], saved_[i]);
    MotionGrid_Destroy(grid_);
  }
  double Colour(int i, int j) { return On(viewer_->id, iv::CollisionColour)(i, j).Real(); }
  static constexpr const char* kReplaced[] = {"keyboard_check_released", "path_add", "mp_grid_path", "path_exists",
                                              "path_delete"};
  std::vector<BuiltinFunction> saved_;
  int32_t grid_;
  CInstance *ship_, *viewer_;
};

TEST_F(WorldCollisionVisTest, EachPointIsColouredByWallAndReach) {
  g_released = true;
  Run(qsl_Script_OldExpensiveCollisionVis, {}, viewer_);
  EXPECT_EQ(g_keysAsked, std::vector<double>{8});
  for (int i : {0, 31}) {
    EXPECT_EQ(Colour(i, 0), 16711935) << i;  // wall, reachable: magenta
    EXPECT_EQ(Colour(i, 1), 0) << i;         // wall, cut off: black
  }
  for (int i : {32, 63}) {
    EXPECT_EQ(Colour(i, 0), 16777215) << i;  // free, reachable: white
    EXPECT_EQ(Colour(i, 1), 65535) << i;     // free, cut off: yellow
  }
  // Each point asks the ship's grid for a path of its own to the centre, diagonals allowed, and
  // deletes it.
  ASSERT_EQ(g_pathQuestions.size(), 128u);
  const double grid = grid_;
  EXPECT_EQ(g_pathQuestions[0], (std::vector<double>{grid, 50, 0, 0, 32, 1, 1}));
  EXPECT_EQ(g_pathQuestions[1], (std::vector<double>{grid, 51, 0, 1, 32, 1, 1}));
  EXPECT_EQ(g_pathQuestions[127], (std::vector<double>{grid, 177, 63, 1, 32, 1, 1}));
  ASSERT_EQ(g_deleted.size(), 128u);
  for (size_t n = 0; n < g_deleted.size(); ++n) EXPECT_EQ(g_deleted[n], 50.0 + static_cast<double>(n));
}

TEST_F(WorldCollisionVisTest, NothingIsLookedAtUntilBackspaceIsLetGo) {
  g_released = false;
  Run(qsl_Script_OldExpensiveCollisionVis, {}, viewer_);
  EXPECT_TRUE(g_pathQuestions.empty());
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(Colour(i, j), 8421504);
}

}  // namespace
