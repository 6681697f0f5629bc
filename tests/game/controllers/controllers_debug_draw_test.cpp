// The collision debug views: the ship's collision grid drawn as a square on every free cell, the sensor around the player draws a square on every sampled cell that
// is not free, the old view a pixel of its colour on every ship-wise point, placed through the
// ship's own frame; each stays blank while it has nothing to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "value/value_convert.h"

using namespace game;

namespace {

// The grid's free cells: (2, 5) and (9, 0); every other cell is taken. The grid asked is recorded.
std::vector<double> g_gridsAsked;
void GridCell(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_gridsAsked.push_back(ScriptValue_ToReal(&args[0]));
  const double x = ScriptValue_ToReal(&args[1]), y = ScriptValue_ToReal(&args[2]);
  ScriptValue_SetReal(r, (x == 2 && y == 5) || (x == 9 && y == 0) ? 0 : -1);
}

class ControllersDebugDrawTest : public CameraTest {
 protected:
  ControllersDebugDrawTest() {
    ship_ = Make(oEverything, 100, 50);
    On(ship_->id, bv::image_angle) = 30;
    // A frame whose fore runs up the room two units a point and whose starboard runs right.
    On(ship_->id, iv::AnchorX) = 100;
    On(ship_->id, iv::AnchorY) = 50;
    On(ship_->id, iv::ForeUnitX) = 0;
    On(ship_->id, iv::ForeUnitY) = -2;
    On(ship_->id, iv::StarboardUnitX) = 2;
    On(ship_->id, iv::StarboardUnitY) = 0;
    viewer_ = Make(oEverything);
    On(viewer_->id, iv::Parent) = ship_->id;
  }
  // Where the point (fore, starboard) of the ship lands in the room.
  static double X(double, double starboard) { return 100 + 2 * starboard; }
  static double Y(double fore, double) { return 50 - 2 * fore; }
  void ExpectAt(const CameraCall& call, double fore, double starboard) {
    EXPECT_NEAR(std::stod(call.args.at(2)), X(fore, starboard), 0.01) << fore << "," << starboard;
    EXPECT_NEAR(std::stod(call.args.at(3)), Y(fore, starboard), 0.01) << fore << "," << starboard;
  }
  CInstance *ship_, *viewer_;
};

TEST_F(ControllersDebugDrawTest, TheSensorDrawsASquareOnEachCellThatIsNotFree) {
  Global(gv::CollisionSensor) = 1;
  On(viewer_->id, iv::CollisionSensorRange) = 1;  // a square of 2 by 2 cells
  On(viewer_->id, iv::UnitSize) = 3;
  On(viewer_->id, iv::StartFore) = -3;
  On(viewer_->id, iv::StartStarboard) = 6;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) On(viewer_->id, iv::CollisionSensor)(i, j) = 0;
  On(viewer_->id, iv::CollisionSensor)(0, 1) = 1;
  On(viewer_->id, iv::CollisionSensor)(1, 0) = 2;
  Run(qsl_Script_CollisionSensorDraw, {}, viewer_);
  const std::vector<CameraCall> calls = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 2u);
  for (const CameraCall& c : calls) {
    EXPECT_EQ(c.args.at(0), std::to_string(sUnitSquare));
    EXPECT_EQ(std::vector<std::string>(c.args.begin() + 4, c.args.end()),
              (std::vector<std::string>{"1.10", "1.10", "30", "16777215", "1"}));
  }
  ExpectAt(calls[0], -3, 9);  // cell (0, 1)
  ExpectAt(calls[1], 0, 6);   // cell (1, 0)
}

TEST_F(ControllersDebugDrawTest, TheSensorDrawsNothingWhileOffOrInSpace) {
  On(viewer_->id, iv::CollisionSensorRange) = 1;
  On(viewer_->id, iv::UnitSize) = 3;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) On(viewer_->id, iv::CollisionSensor)(i, j) = 1;
  Global(gv::CollisionSensor) = 0;
  Run(qsl_Script_CollisionSensorDraw, {}, viewer_);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
  Global(gv::CollisionSensor) = 1;
  On(viewer_->id, iv::Parent) = viewer_->id;  // its own parent: not aboard
  Run(qsl_Script_CollisionSensorDraw, {}, viewer_);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
}

TEST_F(ControllersDebugDrawTest, TheOldViewDrawsEveryPointInItsColourUnlessTheFirstIsGrey) {
  On(ship_->id, iv::ModuleLength) = 2;
  On(ship_->id, iv::ModuleWidth) = 3;
  const double colours[2][3] = {{0, 16711935, 65535}, {16777215, 0, 65535}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) On(viewer_->id, iv::CollisionColour)(i, j) = colours[i][j];
  Run(qsl_Script_OldCollisionSensorDraw, {}, viewer_);
  const std::vector<CameraCall> calls = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 6u);
  for (int i = 0, n = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j, ++n) {
      EXPECT_EQ(calls[n].args.at(0), std::to_string(sPixel));
      EXPECT_EQ(std::vector<std::string>(calls[n].args.begin() + 4, calls[n].args.end()),
                (std::vector<std::string>{"1", "1", "1", std::to_string(static_cast<int>(colours[i][j])), "0.50"}));
      ExpectAt(calls[n], i, j);
    }
  }
  DeviceCalls().clear();
  On(viewer_->id, iv::CollisionColour)(0, 0) = 8421504;  // grey: nothing to show
  Run(qsl_Script_OldCollisionSensorDraw, {}, viewer_);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
}

TEST_F(ControllersDebugDrawTest, TheShipsGridDrawsASquareOnEachFreeCell) {
  On(ship_->id, iv::ModulesLong) = 2;  // 16 cells fore and aft
  On(ship_->id, iv::ModulesWide) = 1;  // 8 across
  On(ship_->id, iv::CollisionGrid) = 42;
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_get_cell"))->body;
  BuiltinTable_ReplaceBody("mp_grid_get_cell", GridCell);
  g_gridsAsked.clear();
  Run(qsl_Script_DrawShipsCollisionGrid, {ship_->id, 0.25});
  BuiltinTable_ReplaceBody("mp_grid_get_cell", saved);
  EXPECT_EQ(g_gridsAsked, std::vector<double>(16 * 8, 42));
  const std::vector<CameraCall> calls = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 2u);
  for (const CameraCall& c : calls) {
    EXPECT_EQ(c.args.at(0), std::to_string(sGridSquare64));
    EXPECT_EQ(std::vector<std::string>(c.args.begin() + 4, c.args.end()),
              (std::vector<std::string>{"0.50", "0.50", "30", "16777215", "0.25"}));
  }
  ExpectAt(calls[0], 6, 15);  // cell (2, 5): three ship-wise units a cell
  ExpectAt(calls[1], 27, 0);  // cell (9, 0)
}

}  // namespace
