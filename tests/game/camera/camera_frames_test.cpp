// The camera run frame by frame: following, the offsets of panning and shaking, a sweep between
// two objects, zoom requests of different priorities, the turn of the view back to north-up,
// and the cases that would turn view 0 into NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "camera_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"

using namespace game;

namespace {

class CameraFramesTest : public CameraTest {
 protected:
  // A view `height` room units high, at rest: the zoom has nothing to do.
  void SettleViewAt(double height) {
    Cam(iv::ViewSizePower) = std::log10(height);
    Cam(iv::TargetViewSizePower) = std::log10(height);
    Cam(iv::ViewSizeChangeRate) = 0;
  }
  CInstance* Target(double x, double y) { return Make(oMarker, static_cast<float>(x), static_cast<float>(y)); }
};

TEST_F(CameraFramesTest, CreatedOnTheFocusObjectWithTheNormalZoom) {
  EXPECT_EQ(CamReal(iv::Object), oCameraFocus);
  EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizePower), 7.2);
  EXPECT_DOUBLE_EQ(CamReal(iv::NormalMinViewSizePower), std::log10(400.0));
  EXPECT_DOUBLE_EQ(CamReal(iv::CurrentZoom), 0.05);
  EXPECT_DOUBLE_EQ(CamReal(iv::MinimumNormalZoom), 0.05);
  EXPECT_DOUBLE_EQ(CamReal(iv::OriginalViewSize), 1080);
  EXPECT_EQ(CamReal(iv::FloatingZoomPriority), 0);
  EXPECT_EQ(CamReal(iv::DialogZoomPriority), 19);
  EXPECT_EQ(CamReal(iv::EndGamePriority), 32);
  EXPECT_EQ(Global(gv::TradeRouteYScale).Real(), 1500);
  EXPECT_EQ(Cam(iv::ZoomLevel)[9].Real(), 1.5);
  // The first view is sized from the first zoom level until the zoom step takes over.
  EXPECT_DOUBLE_EQ(View().hview, 1080 / 0.05);
  EXPECT_DOUBLE_EQ(View().wview, 1920 / 0.05);
}

TEST_F(CameraFramesTest, FollowsItsTargetAndCentresTheView) {
  SettleViewAt(1000);
  CInstance* target = Target(1000, 2000);
  Cam(iv::Object) = target->id;
  Frame();
  EXPECT_EQ(camera_->x, 1000);
  EXPECT_EQ(camera_->y, 2000);
  EXPECT_NEAR(View().hview, 1000, 1e-9);
  EXPECT_NEAR(View().wview, 1000 * 1920.0 / 1080, 1e-9);
  EXPECT_NEAR(View().xview, 1000 - View().wview / 2, 1e-3);
  EXPECT_NEAR(View().yview, 2000 - 500, 1e-3);
  EXPECT_EQ(View().angle, 0);
  target->x = 1500;
  Frame();
  EXPECT_EQ(camera_->x, 1500);
  EXPECT_NEAR(View().xview, 1500 - View().wview / 2, 1e-3);
}

TEST_F(CameraFramesTest, AnOffsetLeftByAPanDriftsBackSevenPerSecond) {
  SettleViewAt(1000);
  CInstance* target = Target(0, 0);
  Cam(iv::Object) = target->id;
  Cam(iv::xOffset) = 600;
  Frame();
  EXPECT_NEAR(CamReal(iv::xOffset), 600 - 600 * 7.0 / 60, 1e-3);
  EXPECT_NEAR(camera_->x, 530, 1e-3);
  Frame(200);
  EXPECT_NEAR(CamReal(iv::xOffset), 0, 1e-3);
}

TEST_F(CameraFramesTest, AVanishedTargetLeavesTheViewWhereItWas) {
  SettleViewAt(1000);
  CInstance* target = Target(300, 400);
  Cam(iv::Object) = target->id;
  Frame();
  host_.Destroy(target);
  Run(qsl_Script_Screenshake, {50, 1, 0, 0});
  Frame();
  EXPECT_EQ(CamReal(iv::Object), camera_->id);
  // The shake of that frame is dropped with nothing to follow.
  EXPECT_EQ(camera_->x, 300);
  EXPECT_EQ(camera_->y, 400);
  EXPECT_EQ(CamReal(iv::ShakeOffsetX), 0);
}

TEST_F(CameraFramesTest, AShakeMovesTheViewForItsFrameOnly) {
  SettleViewAt(1000);
  CInstance* target = Target(0, 0);
  Cam(iv::Object) = target->id;
  Run(qsl_Script_Screenshake, {10, 0.5, 0, 0});
  ASSERT_EQ(InstancesOf(oScreenshake).size(), 1u);
  Frame();
  EXPECT_NEAR(camera_->x, 10, 1e-4);  // full strength in the first step
  EXPECT_EQ(CamReal(iv::ShakeOffsetX), 0);
  Frame();
  const double left = (0.5 - 1.0 / 60) / 0.5;
  EXPECT_NEAR(camera_->x, 10 * left * left, 1e-3);
  EXPECT_NEAR(camera_->y, 0, 1e-4);
}

TEST_F(CameraFramesTest, TwoShakesAddUp) {
  SettleViewAt(1000);
  Cam(iv::Object) = Target(0, 0)->id;
  Run(qsl_Script_Screenshake, {10, 1, 0, 0});
  Run(qsl_Script_Screenshake, {4, 1, 90, 0});
  Frame();
  EXPECT_NEAR(camera_->x, 10, 1e-4);
  EXPECT_NEAR(camera_->y, -4, 1e-4);  // 90 degrees is up the screen
}

TEST_F(CameraFramesTest, ASweepCarriesTheViewToItsDestinationAndHandsItOver) {
  SettleViewAt(1000);
  CInstance* from = Target(0, 0);
  CInstance* to = Target(3000, 600);
  Cam(iv::Object) = from->id;
  Run(qsl_Script_CameraLerpBetweenObjects, {from->id, to->id, 0.5});
  ASSERT_EQ(InstancesOf(oCameraLerp).size(), 1u);
  for (int frame = 1; frame < 30; ++frame) {
    Frame();
    ASSERT_NEAR(camera_->x, 3000.0 * frame / 30, 1e-2) << "frame " << frame;
    ASSERT_NEAR(camera_->y, 600.0 * frame / 30, 1e-2) << "frame " << frame;
  }
  Frame();
  EXPECT_EQ(CamReal(iv::Object), to->id);
  EXPECT_TRUE(InstancesOf(oCameraLerp).empty());
  EXPECT_EQ(camera_->x, 3000);
  EXPECT_NEAR(View().xview, 3000 - View().wview / 2, 1e-2);
}

TEST_F(CameraFramesTest, ASecondSweepReplacesTheFirst) {
  CInstance* a = Target(0, 0);
  CInstance* b = Target(100, 0);
  Run(qsl_Script_CameraLerpBetweenObjects, {a->id, b->id, 1});
  Run(qsl_Script_CameraLerpBetweenObjects, {b->id, a->id, 2});
  host_.ClearCalls();
  Frame();
  std::vector<CInstance*> lerps = InstancesOf(oCameraLerp);
  ASSERT_EQ(lerps.size(), 1u);
  EXPECT_EQ(On(lerps[0]->id, iv::SourceObject).Real(), b->id);
  EXPECT_EQ(CamReal(iv::Object), lerps[0]->id);
}

TEST_F(CameraFramesTest, TheHighestRequestOfTheFrameWinsAndTunesTheZoom) {
  Frame();
  const double before = CamReal(iv::ViewSizePower);
  EXPECT_DOUBLE_EQ(before, 7.2);
  // Made after the camera's step, as other objects make them: the next zoom step takes the best.
  Run(qsl_Script_ZoomToViewSize, {1000000, Cam(iv::TravelZoomPriority)});
  Run(qsl_Script_ZoomToViewSize, {1000, Cam(iv::DeathZoomPriority)});
  Run(qsl_Script_ZoomToViewSize, {50000, Cam(iv::InteriorZoomPriority)});  // refused: below death
  EXPECT_EQ(CamReal(iv::ZoomPriority), 25);
  Frame();
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), 3);
  EXPECT_EQ(CamReal(iv::LastZoomPriority), 25);
  EXPECT_EQ(CamReal(iv::ZoomPriority), -1);
  EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizeIncreaseAcceleration), 0.02);
  EXPECT_DOUBLE_EQ(CamReal(iv::ViewSizeDecreaseAcceleration), 0.01);
  // One step of shrinking from rest: the rate gains the decrease acceleration per real second.
  double power = 7.2 - 0.01 / 60;
  EXPECT_NEAR(CamReal(iv::ViewSizePower), power, 1e-12);
  EXPECT_NEAR(View().hview, std::pow(10, power), 1e-3);
  EXPECT_NEAR(View().wview, std::pow(10, power) * 1920 / 1080, 1e-3);
  // No request in the next frame: the target and the tuning stay, and the rate keeps building.
  Frame();
  power -= 2 * 0.01 / 60;
  EXPECT_DOUBLE_EQ(CamReal(iv::TargetViewSizePower), 3);
  EXPECT_NEAR(CamReal(iv::ViewSizePower), power, 1e-12);
  EXPECT_NEAR(View().hview, std::pow(10, power), 1e-3);
  EXPECT_EQ(CamReal(iv::LastZoomPriority), -1);
}

TEST_F(CameraFramesTest, AFarOutViewTurnsBackSixDegreesAStep) {
  Frame();
  ASSERT_GT(View().hview, 700000);
  View().angle = 30;
  Frame();
  EXPECT_NEAR(View().angle, 24, 1e-9);
  Frame(3);
  EXPECT_NEAR(View().angle, 6, 1e-9);
  Frame(2);
  EXPECT_NEAR(View().angle, 0, 1e-9);
}

TEST_F(CameraFramesTest, ACloseViewKeepsItsTurn) {
  SettleViewAt(1000);
  Frame();
  View().angle = 30;
  Frame(5);
  EXPECT_EQ(View().angle, 30);
  // Page Up turns it back by hand, a degree a step.
  host_.HoldKey(33, true);
  Frame(90);
  host_.HoldKey(33, false);
  EXPECT_NEAR(View().angle, -60, 1e-9);
}

TEST_F(CameraFramesTest, FollowingThePodStraightensTheViewByTheTurnLeft) {
  SettleViewAt(1000);
  SetStartTuning();  // the sensor range the pod's creation takes
  Spawn(oPlayerShip, 0, 0);  // made by its creation, as the pod always is
  Cam(iv::Object) = oPlayerShip;
  View().angle = 90;
  Frame();
  EXPECT_NEAR(View().angle, 88.5, 1e-9);  // 1.5 degrees when a quarter turn is left
  View().angle = 0.2;
  Frame();
  EXPECT_EQ(View().angle, 0);
  Global(gv::TrailerMode) = 1;
  View().angle = 90;
  Frame();
  EXPECT_EQ(View().angle, 90);
}

TEST_F(CameraFramesTest, AShakeOfNoDurationIsNotStarted) {
  SettleViewAt(1000);
  Cam(iv::Object) = Target(200, 0)->id;
  Run(qsl_Script_Screenshake, {10, 0, 0, 360});
  EXPECT_TRUE(InstancesOf(oScreenshake).empty());
  // A shake object given no duration (made without the script) pushes nothing.
  Spawn(oScreenshake);
  Frame();
  EXPECT_EQ(camera_->x, 200);
  EXPECT_EQ(camera_->y, 0);
  EXPECT_FALSE(std::isnan(View().xview));
}

TEST_F(CameraFramesTest, AViewOfNoHeightIsNotRequested) {
  SettleViewAt(1000);
  Frame();
  Run(qsl_Script_ZoomToViewSize, {0, Cam(iv::EndGamePriority)});
  Run(qsl_Script_ZoomToViewSize, {-50, Cam(iv::EndGamePriority)});
  EXPECT_EQ(CamReal(iv::ZoomPriority), -1);
  EXPECT_NEAR(CamReal(iv::TargetViewSizePower), 3, 1e-12);
  Frame();
  EXPECT_NEAR(View().hview, 1000, 1e-6);
  EXPECT_EQ(Run(qsl_Script_ZoomNeededToFitPixelsOnScreen, {0}).Real(), CamReal(iv::CurrentZoom));
  EXPECT_DOUBLE_EQ(Run(qsl_Script_ZoomNeededToFitPixelsOnScreen, {540}).Real(), 2);
}

TEST_F(CameraFramesTest, ADeactivatedGalaxyDoesNotStopTheZoom) {
  CInstance* station = Make(oStation);
  CInstance* asleep = Make(oStation);
  On(asleep->id, iv::AsteroidAlpha) = 0.25;
  asleep->deactivated = 1;
  galaxy_->deactivated = 1;
  Run(qsl_Script_ZoomToViewSize, {1000, Cam(iv::InstantZoomPriority)});
  Run(qsl_Script_CameraZooming, {}, camera_);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  EXPECT_NEAR(View().hview, 1000, 1e-6);
  EXPECT_EQ(On(station->id, iv::AsteroidAlpha).Real(), 1);
  EXPECT_EQ(On(station->id, iv::StarAlpha).Real(), 0);
  EXPECT_EQ(On(asleep->id, iv::AsteroidAlpha).Real(), 0.25);  // a deactivated station is left alone
  galaxy_->deactivated = 0;
  asleep->deactivated = 0;
}

// Every field the camera's creation sets, with the value its table gives, each read as a number:
// the priorities numbered down the table's columns, every zoom level, the view limits, the local
// colour, the sector and the HUD range.
TEST_F(CameraFramesTest, EveryFieldOfANewCameraHoldsItsFirstValue) {
  Value id = camera_->id;
  const double maxPower = 7.2, maxSize = std::pow(10.0, 7.2), minPower = std::log10(400.0);
  const struct {
    InstanceSlot slot;
    double value;
  } fields[] = {
      {iv::Parent, double(camera_->id)}, {iv::Object, oCameraFocus}, {iv::xOffset, 0}, {iv::yOffset, 0},
      {iv::ShakeOffsetX, 0}, {iv::ShakeOffsetY, 0}, {iv::xSpeed, 0}, {iv::ySpeed, 0},
      {iv::CameraDistance, 1}, {iv::PanFactor, 0}, {iv::PanDirection, 0}, {iv::PanMode, 0}, {iv::AutoPan, 0},
      {iv::ViewSizePower, maxPower}, {iv::TargetViewSizePower, maxPower}, {iv::ViewSizeChangeRate, 0},
      {iv::ViewSizeIncreaseAcceleration, 0.3}, {iv::ViewSizeDecreaseAcceleration, 0.3},
      {iv::NormalMaxViewSizePower, maxPower}, {iv::NormalMaxViewSize, maxSize},
      {iv::NormalMinViewSizePower, minPower}, {iv::MaxViewSizePower, maxPower}, {iv::MaxViewSize, maxSize},
      {iv::MinViewSizePower, minPower}, {iv::MapViewSize, maxSize}, {iv::InteriorViewSize, 1500},
      {iv::GalaxySurfaceVanishingViewSize, 500000}, {iv::GalaxySurfaceFullViewSize, 2800000},
      {iv::StraightenViewFrom, 700000}, {iv::ZoomPriority, -1}, {iv::LastZoomPriority, -1},
      {iv::ManualZoomMode, 0}, {iv::LeavingManualZoomMode, 0}, {iv::ManualViewSizePower, maxPower},
      {iv::SecondsInManualZoomMode, 0}, {iv::TemporaryViewObject, 0}, {iv::TemporaryZoomDuration, 0},
      {iv::TemporaryZoomTimeLeft, 0}, {iv::OriginalViewSize, 1080}, {iv::MinimumZoomLevel, 0},
      {iv::DefaultGalacticZoomLevel, 1}, {iv::MinimumNormalZoomIndex, 4}, {iv::MinimumNormalZoom, 0.05},
      {iv::ZoomIndex, 4}, {iv::UndockZoomIndex, 6}, {iv::CurrentZoom, 0.05}, {iv::OldZoom, 0.05},
      {iv::ZoomHasChanged, 0}, {iv::SmoothZoom, 0}, {iv::MapKeyMode, 0},
      // Local colour and the camera's sector.
      {iv::LocalColourHasEverBeenSet, 0}, {iv::SecondsSinceColourChange, 0}, {iv::LocalColour, 0},
      {iv::VapourColour, 0}, {iv::OldLocalColour, 0}, {iv::TargetLocalColour, 0}, {iv::SectorX, 0},
      {iv::SectorY, 0}, {iv::CameraMinSectorX, 0}, {iv::CameraMaxSectorX, 0}, {iv::CameraMinSectorY, 0},
      {iv::CameraMaxSectorY, 0},
      // HUD, tracking and debug.
      {iv::HUDTrackingRange, 100000}, {iv::SurfaceRange, 100000}, {iv::SurfacesCreated, 0},
      {iv::AnyShipsInRange, 0}, {iv::MissionBeaconInRange, 0}, {iv::SecondsToShowCollisionGrid, 0},
      // The zoom priorities, down the columns of their table.
      {iv::FloatingZoomPriority, 0}, {iv::ManualZoomPriority, 1}, {iv::TravelZoomPriority, 2},
      {iv::ShipApproachZoomPriority, 3}, {iv::DockingZoomPriority, 4}, {iv::AutopilotModeZoomPriority, 5},
      {iv::AutopilotZoomPriority, 6}, {iv::MatchTargetZoomPriority, 7}, {iv::ShipTargetZoomPriority, 8},
      {iv::AirlockEjectZoomPriority, 9}, {iv::MapZoomPriority, 10}, {iv::TemporaryZoomPriority, 11},
      {iv::ObjectPanningZoomPriority, 12}, {iv::GalaxyScreenshotZoomPriority, 13}, {iv::MissileZoomPriority, 14},
      {iv::LessUrgentCatchSelfZoomPriority, 15}, {iv::MissionListingsZoomPriority, 16},
      {iv::InteriorZoomPriority, 17}, {iv::LegendsPriority, 18}, {iv::DialogZoomPriority, 19},
      {iv::EnemyAutoZoomPriority, 20}, {iv::CaptureDockingZoomPriority, 21}, {iv::CreditsPriority, 22},
      {iv::ShortTermManualZoomPriority, 23}, {iv::ScanZoomPriority, 24}, {iv::DeathZoomPriority, 25},
      {iv::CharacterSelectZoomPriority, 26}, {iv::CatchSelfZoomPriority, 27}, {iv::TutorialZoomPriority, 28},
      {iv::TutorialSlowZoom, 29}, {iv::TutorialPodZoomPriority, 30}, {iv::InstantZoomPriority, 31},
      {iv::EndGamePriority, 32},
  };
  for (const auto& f : fields) {
    const Value v = On(id, f.slot);
    EXPECT_TRUE(v.IsNumber()) << "slot " << static_cast<int>(f.slot);
    EXPECT_DOUBLE_EQ(v.Real(), f.value) << "slot " << static_cast<int>(f.slot);
  }
  const double levels[] = {0.00004, 0.0001, 0.00025, 0.001, 0.05, 0.1, 0.25, 0.5, 1, 1.5};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(Cam(iv::ZoomLevel)[i].Real(), levels[i]) << i;
  EXPECT_EQ(camera_->depth, Global(gv::CameraDepth).Real());
  EXPECT_EQ(On(id, bv::background_colour).Real(), 0);
}

}  // namespace
