// The galaxy frame, sector indexes and the camera's window of sectors.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "galaxy_fixture.h"

using namespace game;

namespace {

// Fixture for tests that place blobs, stations or the camera by hand and read back the numbers the
// galaxy scripts store on the instances. Window tests call SquareSectors before CameraAt, since a
// galaxy origin of 0 makes the camera's world x equal its galactic x.
class GalaxyCoordinatesTest : public GalaxyTest {
 protected:
  // The camera at galactic x, with the galaxy origin at 0 and square sectors of a million.
  bool CameraAt(double gx) {
    On(camera_->id, bv::x) = gx;
    return OnGalaxy(qsl_Script_SetCameraSectorAndCheckIfChanged).Real() > 0.5;
  }
  double Cam(InstanceSlot v) { return On(camera_->id, v).Real(); }
  void SquareSectors() {
    On(galaxy_->id, iv::SectorWidth) = 1000000;
    On(galaxy_->id, bv::x) = 0;
    On(galaxy_->id, bv::y) = 0;
  }
};

TEST_F(GalaxyCoordinatesTest, SectorIndexesRoundHalvesToEven) {
  // Sector n is centred on n times the width, so 499999 is still in sector 0, while the ties
  // 1500000 and 2500000 both go to 2.
  struct Case {
    double value, expected;
  } cases[] = {{1500000, 2}, {2500000, 2}, {-400000, 0}, {499999, 0}, {-1500000, -2}, {3400000, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(Run(qsl_Script_GalacticToSectorCoords, {c.value, 1000000}).Real(), c.expected) << c.value;
}

// The extent also takes in the point 0, so the blob's own left edge at 250000 does not become
// xMin. The scale is 350000 / 4096 = 85.44921875, and the station's GalacticY is measured from the
// new origin: 900000 - (-250000) = 1150000.
TEST_F(GalaxyCoordinatesTest, OneBlobFixesTheExtentOriginAndScale) {
  MakeBlob(300000, -200000, 0, 50000);
  CInstance* station = MakeStation(900000, 900000, 0);  // stations do not widen the extent
  OnGalaxy(qsl_Script_FixGalaxyCoordinates);
  const Value g = galaxy_->id;
  EXPECT_EQ(On(g, iv::xMin).Real(), 0);
  EXPECT_EQ(On(g, iv::xMax).Real(), 350000);
  EXPECT_EQ(On(g, iv::yMin).Real(), -250000);
  EXPECT_EQ(On(g, iv::yMax).Real(), 0);
  EXPECT_EQ(On(g, iv::Width).Real(), 350000);
  EXPECT_EQ(On(g, iv::Height).Real(), 250000);
  EXPECT_EQ(On(g, iv::LargestSide).Real(), 350000);
  EXPECT_DOUBLE_EQ(On(g, iv::SurfaceScale).Real(), 85.44921875);
  EXPECT_EQ(On(g, bv::x).Real(), 0);
  EXPECT_EQ(On(g, bv::y).Real(), -250000);
  EXPECT_EQ(On(station->id, iv::GalacticX).Real(), 900000);
  EXPECT_EQ(On(station->id, iv::GalacticY).Real(), 1150000);
  EXPECT_EQ(On(station->id, iv::SectorY).Real(), 1);
}

// The blob reaches only 1000 by 900, so the largest side is held at 4096 and the scale at 4096 /
// 4096 = 1.
TEST_F(GalaxyCoordinatesTest, ATinyGalaxyKeepsTheSurfaceAtOnePixelPerPixel) {
  MakeBlob(500, 400, 0, 500);
  OnGalaxy(qsl_Script_FixGalaxyCoordinates);
  EXPECT_EQ(On(galaxy_->id, iv::LargestSide).Real(), 4096);
  EXPECT_EQ(On(galaxy_->id, iv::SurfaceScale).Real(), 1);
}

TEST_F(GalaxyCoordinatesTest, TheCameraWindowSpansTwoOrThreeSectors) {
  SquareSectors();
  // The window reaches slightly more than half a sector each way: at 2000000 its lower edge falls
  // just under 1500000 and its upper just over 2500000, giving 1 to 3.
  struct Case {
    double gx, min, max;
  } cases[] = {{2000000, 1, 3}, {2300000, 2, 3}, {2500000, 2, 3}, {2600000, 2, 3}, {1700000, 1, 2}};
  for (const Case& c : cases) {
    CameraAt(c.gx);
    EXPECT_EQ(Cam(iv::CameraMinSectorX), c.min) << c.gx;
    EXPECT_EQ(Cam(iv::CameraMaxSectorX), c.max) << c.gx;
  }
}

TEST_F(GalaxyCoordinatesTest, OnlyTheLowerCornerMovingCountsAsAChange) {
  SquareSectors();
  CameraAt(2300000);
  const double checks = On(galaxy_->id, iv::CameraSectorChecks).Real();
  EXPECT_FALSE(CameraAt(2700000));
  EXPECT_EQ(On(galaxy_->id, iv::CameraSectorChecks).Real(), checks);
  EXPECT_TRUE(CameraAt(3300000));
  EXPECT_EQ(On(galaxy_->id, iv::CameraSectorChecks).Real(), checks + 1);
  // From 1995000 to 1980000 the upper edge drops below 2500000, so the maximum goes from 3 to 2
  // while the minimum stays 1, and no change is reported.
  CameraAt(1995000);
  EXPECT_EQ(Cam(iv::CameraMaxSectorX), 3);
  EXPECT_FALSE(CameraAt(1980000));
  EXPECT_EQ(Cam(iv::CameraMaxSectorX), 2);
}

TEST_F(GalaxyCoordinatesTest, MovingBackToGalacticCoordinatesFollowsTheRecentring) {
  MakeBlob(0, 0, 0, 100000);
  CInstance* station = MakeStation(40000, 30000, 0);
  OnGalaxy(qsl_Script_FixGalaxyCoordinates);
  // The world re-centring moves everything, the controller included, by (-D, 0).
  const double d = 70000;
  // The origin was -100000, so the station's galactic x is 140000; from the shifted origin,
  // -170000 + 140000 = -30000, which is 40000 - d.
  On(galaxy_->id, bv::x) = On(galaxy_->id, bv::x).Real() - d;
  station->x = 123;  // wherever deactivation left it
  Run(qsl_Script_MoveToGalacticCoordinates, {station->id});
  EXPECT_EQ(station->x, 40000 - d);
  EXPECT_EQ(station->y, 30000);
  EXPECT_EQ(On(station->id, iv::xReal).Real(), 40000 - d);
  EXPECT_EQ(On(station->id, iv::yReal).Real(), 30000);
}

TEST_F(GalaxyCoordinatesTest, ALaterGalaxyKeepsTheExtentTheEarlierOneLeft) {
  CInstance* first = MakeBlob(-500000, 0, 0, 100000);
  OnGalaxy(qsl_Script_FixGalaxyCoordinates);
  // The first blob's left edge, -600000, outlives it: fixing the coordinates again widens the
  // stored extent without resetting it.
  Kill(first);
  MakeBlob(200000, 0, 0, 100000);
  OnGalaxy(qsl_Script_FixGalaxyCoordinates);
  EXPECT_EQ(On(galaxy_->id, iv::xMin).Real(), -600000);
  EXPECT_EQ(On(galaxy_->id, iv::xMax).Real(), 300000);
}

}  // namespace
