// The zoom that shows every module of the segment an instance aboard stands in: the distances
// beyond the screen's edges, the sideways ones measured against the view's height.
#include <gtest/gtest.h>

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "modules_fixture.h"

using namespace game;

namespace {

class ZoomToShowEnemiesTest : public ModulesTest {
 protected:
  ZoomToShowEnemiesTest() {
    // A port twice as wide as high, one pixel a room unit.
    View().wview = View().wport = 2000;
    View().hview = View().hport = 1000;
    Cam(iv::CurrentZoom) = 1;
    Cam(iv::ZoomPriority) = -1;
    ship_ = Ship(0, 0);
    On(ship_->id, iv::ModuleCount) = 0;
  }
  // A module of the ship in its own cell, standing at (x, y) in the room, in the segment.
  CInstance* SegmentModule(int64_t column, double x, double y, CInstance* segment) {
    CInstance* m = Module(ship_, oStandardModule, 0, column);
    On(m->id, bv::x) = x;
    On(m->id, bv::y) = y;
    On(m->id, iv::Segment) = segment->id;
    On(ship_->id, iv::ModuleList)[On(ship_->id, iv::ModuleCount)] = m->id;
    On(ship_->id, iv::ModuleCount) += 1;
    return m;
  }
  double Target() { return std::pow(10, CamReal(iv::TargetViewSizePower)); }
  CInstance* ship_;
};

TEST_F(ZoomToShowEnemiesTest, TheFarthestModuleOfTheSegmentSetsTheSize) {
  CInstance* segment = Create(oSegment);
  CInstance* other = Create(oSegment);
  CInstance* here = SegmentModule(0, 1000, 500, segment);
  CInstance* right = SegmentModule(1, 2600, 500, segment);  // 600 pixels beyond the right edge
  SegmentModule(2, 9000, 500, other);                        // far out, but another segment's
  CInstance* guard = Aboard(ship_, oEnemy, Real(here, iv::Fore), Real(here, iv::Starboard));
  Run(qsl_Script_ZoomToShowAllEnemiesOnBoardMyShip, {guard->id});
  ASSERT_EQ(Real(right, iv::GUIx), 2600);
  // 600 pixels sideways are 300 of height: the view grows by that and the margin of 80.
  EXPECT_NEAR(Target(), 1000 + 300 + 80, 1e-6);
  EXPECT_EQ(CamReal(iv::ZoomPriority), CamReal(iv::EnemyAutoZoomPriority));

  // Below the bottom edge counts as it is, against the height.
  On(right->id, bv::x) = 1000;
  On(right->id, bv::y) = 1400;
  Cam(iv::ZoomPriority) = -1;
  Run(qsl_Script_ZoomToShowAllEnemiesOnBoardMyShip, {guard->id});
  EXPECT_NEAR(Target(), 1000 + 400 + 80, 1e-6);
}

TEST_F(ZoomToShowEnemiesTest, NothingIsAskedForAnInstanceInSpaceOrAboardAStation) {
  CInstance* segment = Create(oSegment);
  CInstance* here = SegmentModule(0, 1000, 500, segment);
  CInstance* guard = Aboard(ship_, oEnemy, Real(here, iv::Fore), Real(here, iv::Starboard));
  On(ship_->id, iv::Station) = 1;
  Run(qsl_Script_ZoomToShowAllEnemiesOnBoardMyShip, {guard->id});
  EXPECT_EQ(CamReal(iv::ZoomPriority), -1);
  On(ship_->id, iv::Station) = 0;
  On(guard->id, iv::Parent) = guard->id;
  Run(qsl_Script_ZoomToShowAllEnemiesOnBoardMyShip, {guard->id});
  EXPECT_EQ(CamReal(iv::ZoomPriority), -1);
}

}  // namespace
