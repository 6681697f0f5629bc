// The one-off camera requests: turning the view to a station's building, showing an instance for a
// while, and the two requests kept for their callers that no longer do anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"

using namespace game;

namespace {

class CameraRequestsTest : public CameraTest {
 protected:
  CameraRequestsTest() {
    On(menu_->id, iv::Mode) = "Character Select";
    View().hview = 1080;
    View().angle = 0;
  }

  // A station whose building stands at `angle`.
  CInstance* StationWithBuildingAt(double angle) {
    building_ = Make(oMarker);
    On(building_->id, iv::MyImageAngle) = angle;
    CInstance* station = Make(oMarker);
    On(station->id, iv::MyBuilding) = building_->id;
    return station;
  }
  void Align(CInstance* station) { Run(qsl_Script_AlignViewAngleToStation, {station->id}, camera_); }

  CInstance* building_ = nullptr;
};

TEST_F(CameraRequestsTest, TheStationAlignmentTurnsTowardsTheBuildingSixDegreesAtATime) {
  const struct {
    double buildingAngle, viewAngle, after;
  } cases[] = {
      {90, 0, -6},     // target 270: the short way is back through 0
      {450, 0, -6},    // the building's angle is folded first
      {0, 350, 356},   // target 0 from 350: forwards
      {358, 0, 2},     // target 2: the whole small turn at once
      {0, 720, 0},     // the view's angle is folded, then already aligned
      {180, 170, 176}, // target 180
  };
  for (const auto& c : cases) {
    CInstance* station = StationWithBuildingAt(c.buildingAngle);
    View().angle = c.viewAngle;
    Align(station);
    EXPECT_NEAR(View().angle, c.after, 1e-4) << c.buildingAngle << " from " << c.viewAngle;
    EXPECT_NEAR(On(building_->id, iv::MyImageAngle).Real(), c.buildingAngle - 360 * (c.buildingAngle >= 360), 1e-9);
  }
}

TEST_F(CameraRequestsTest, TheStationAlignmentLeavesTheKeyboardAndTheJauntyOffsetAlone) {
  CInstance* station = StationWithBuildingAt(90);
  Cam(iv::JauntyViewRotationOffset) = 2;
  Cam(iv::KeyboardDirectionsRotatedBy) = 3;
  View().angle = 270;  // aligned with the building, whatever the offset
  Align(station);
  EXPECT_NEAR(View().angle, 270, 1e-9);
  EXPECT_EQ(CamReal(iv::KeyboardDirectionsRotatedBy), 3);
}

TEST_F(CameraRequestsTest, TheStationAlignmentWaitsOutAFarZoomAndOtherMenus) {
  CInstance* station = StationWithBuildingAt(90);
  View().angle = 10;
  View().hview = 800000;  // the camera straightens the view instead
  Align(station);
  EXPECT_EQ(View().angle, 10);
  EXPECT_EQ(On(building_->id, iv::MyImageAngle).Real(), 90);
  View().hview = 1080;
  On(menu_->id, iv::Mode) = "Main";
  Align(station);
  EXPECT_EQ(View().angle, 10);
  for (const char* mode : {"Game", "Character Select", "Dialog"}) {
    On(menu_->id, iv::Mode) = mode;
    View().angle = 10;
    Align(station);
    EXPECT_NEAR(View().angle, 4, 1e-9) << mode;
  }
}

TEST_F(CameraRequestsTest, ShowingAnInstanceZoomsToItForFiveSecondsFromTheHeightNow) {
  CInstance* shown = Make(oMarker, 500, 500);
  View().hview = 4000;
  Run(qsl_Script_PauseAndZoomToShow, {shown->id});
  EXPECT_EQ(Cam(iv::TemporaryViewObject).Real(), shown->id);
  EXPECT_EQ(CamReal(iv::OriginalViewSize), 4000);
  EXPECT_EQ(CamReal(iv::TemporaryZoomDuration), 5);
  EXPECT_EQ(CamReal(iv::TemporaryZoomTimeLeft), 5);
}

TEST_F(CameraRequestsTest, ShowingAnInstanceThatIsGoneRequestsNothing) {
  Cam(iv::TemporaryViewObject) = oNoone;
  Cam(iv::TemporaryZoomTimeLeft) = 0;
  Cam(iv::TemporaryZoomDuration) = 0;
  Run(qsl_Script_PauseAndZoomToShow, {oNoone});
  Run(qsl_Script_PauseAndZoomToShow, {123456789});
  EXPECT_EQ(Cam(iv::TemporaryViewObject).Real(), oNoone);
  EXPECT_EQ(CamReal(iv::TemporaryZoomTimeLeft), 0);
  EXPECT_EQ(CamReal(iv::TemporaryZoomDuration), 0);
}

TEST_F(CameraRequestsTest, TheRequestsKeptForTheirCallersChangeNothing) {
  View().xview = 10;
  View().yview = 20;
  View().hview = 3000;
  View().angle = 33;
  Cam(iv::Object) = runner_->id;
  Cam(iv::ZoomIndex) = 2;
  Cam(iv::TemporaryZoomTimeLeft) = 0;
  for (ScriptFunction request : {qsl_Script_CenterCameraOnCursor, qsl_Script_AutoZoomToFitOnScreen}) {
    EXPECT_TRUE(Run(request, {}, camera_).IsUndefined());
    EXPECT_EQ(View().xview, 10);
    EXPECT_EQ(View().yview, 20);
    EXPECT_EQ(View().hview, 3000);
    EXPECT_EQ(View().angle, 33);
    EXPECT_EQ(Cam(iv::Object).Real(), runner_->id);
    EXPECT_EQ(CamReal(iv::ZoomIndex), 2);
    EXPECT_EQ(CamReal(iv::TemporaryZoomTimeLeft), 0);
  }
}

}  // namespace
