// The camera flying across a whole generated galaxy, each step run by the galaxy controller's own
// step event: a sector check runs exactly when the lower corner of the camera's sector window
// moves, and after each check the stations in the window (with their satellites) are awake and
// all others parked, listed and registered, with their rocks gone.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "activation_flight_fixture.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace activation_flight_test {

class ActivationFlightTest : public GalaxyFlightTest {
 protected:
  // The lower corner of the camera's window where it stands now: the sector of the point 0.51 of a
  // sector before it on each axis, halves rounding to even.
  std::pair<double, double> LowerCorner() const {
    const double gx = static_cast<double>(camera_->x) - galaxy_->x, gy = static_cast<double>(camera_->y) - galaxy_->y;
    return {std::nearbyint((gx - 0.51 * SectorWidth()) / SectorWidth()),
            std::nearbyint((gy - 0.51 * SectorHeight()) / SectorHeight())};
  }

  // Flies the camera from the galaxy's origin to its far corner and back in steps of (dx, dy),
  // checking after every step.
  struct Flight {
    int steps, checks;
  };
  Flight Fly(double dx, double dy) {
    int checks = 0, steps = 0;
    double gx = 0, gy = 0, sx = dx, sy = dy;
    std::pair<double, double> corner = LowerCorner();
    std::set<int32_t> everAwake;
    const int64_t before = SectorChecks();
    Step();  // the first step after the galaxy was drawn wakes the camera's neighbourhood
    EXPECT_EQ(Inconsistency(), "") << "at the start";
    const int awakeAtStart = AwakeStations();
    while (steps < 100000) {
      BetweenSteps();
      gx += sx, gy += sy;
      if (gx > GalaxyWidth() || gy > GalaxyHeight()) sx = -dx, sy = -dy;
      if (gx < 0 && gy < 0) break;
      PlaceCamera(gx, gy);
      const int64_t was = SectorChecks();
      Step();
      ++steps;
      const std::pair<double, double> now = LowerCorner();
      const bool moved = now != corner;
      corner = now;
      EXPECT_EQ(SectorChecks() - was, moved ? 1 : 0) << "step " << steps << " at " << gx << "," << gy;
      if (SectorChecks() > was) {
        ++checks;
        const std::string wrong = Inconsistency();
        EXPECT_EQ(wrong, "") << "step " << steps << " at " << gx << "," << gy;
        if (!wrong.empty()) break;
        for (int32_t id : StationList())
          if (On(id, iv::Deactivated).Real() < 0.5) everAwake.insert(id);
      }
    }
    EXPECT_GT(SectorChecks(), before);
    // The flight woke more of the galaxy than the corner it started in.
    EXPECT_GT(static_cast<int>(everAwake.size()), awakeAtStart);
    return {steps, checks};
  }
};

TEST_F(ActivationFlightTest, ASteadyFlightWakesAndParksTheStationsOfEachSectorItCrosses) {
  BuildGalaxy(3);
  // Every station and its satellites are parked after the galaxy is first drawn.
  EXPECT_EQ(AwakeStations(), 0);
  // A sector is crossed every few dozen steps at this speed.
  const Flight flight = Fly(40000, 25000);
  EXPECT_GT(flight.checks, 10);
  EXPECT_LT(flight.checks * 10, flight.steps);
}

TEST_F(ActivationFlightTest, AFlightThatChangesSectorEveryStepChecksEveryStep) {
  BuildGalaxy(5);
  const Flight flight = Fly(SectorWidth() * 1.01, SectorHeight() * 1.01);
  EXPECT_GT(flight.steps, 4);
  EXPECT_EQ(flight.checks, flight.steps);
}

}  // namespace activation_flight_test
