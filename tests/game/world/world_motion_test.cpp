// Speeds, accelerations and turning: the defaults of moving objects, steering a frame speed
// towards a desired one, impacts, the pull in space, stopping distances, easing and turning.
#include <gtest/gtest.h>

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// Speeds and accelerations are per second while the scripts advance one step at a time, so most
// expected values are a rate divided by the 60 steps in a second.
class WorldMotionTest : public GameTest {
 protected:
  // Far above the speeds used in these tests, so that the limit plays no part in the results.
  WorldMotionTest() { Global(gv::SpeedLimit) = 30000; }
  // Builds an object with its present and wanted velocity, split along its own fore and starboard
  // axes. The standard accelerations are set here, so a test that wants another Deceleration must
  // assign it after this call. The standard 1500 a second comes to 25 a step.
  CInstance* Mover(double fore, double starboard, double foreWanted, double starboardWanted) {
    CInstance* in = Make(oNotShips);
    Run(qsl_Script_SetStandardAccelerations, {}, in);
    On(in->id, iv::ForeSpeed) = fore;
    On(in->id, iv::StarboardSpeed) = starboard;
    On(in->id, iv::ForeSpeedDesired) = foreWanted;
    On(in->id, iv::StarboardSpeedDesired) = starboardWanted;
    return in;
  }
  double Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot).Real(); }
};

TEST_F(WorldMotionTest, EveryMovingObjectStartsInSpaceAtRest) {
  CInstance* in = Make(oNotShips, 40, -30);
  Run(qsl_Script_InitialiseVelocities, {}, in);
  // An object in space is its own parent.
  EXPECT_EQ(Get(in, iv::Parent), in->id);
  EXPECT_EQ(Get(in, iv::xReal), 40);
  EXPECT_EQ(Get(in, iv::yReal), -30);
  EXPECT_EQ(On(in->id, iv::Type).Text(), "Unknown");
  EXPECT_EQ(On(in->id, iv::Name).Text(), "Unknown");
  // A table of slots and the values they must hold after initialising. Slots that refer to a sound
  // or a handle start as oNoone rather than 0.
  const struct {
    InstanceSlot slot;
    double value;
  } defaults[] = {
      {iv::MyImageAngle, 0},    {iv::Updated, 0},          {iv::TextColour, 16777215},
      {iv::UseHandle, oNoone},  {iv::Speed, 0},            {iv::xSpeed, 0},
      {iv::Spin, 0},            {iv::MotionFactor, 1},     {iv::Deactivated, 0},
      {iv::Fore, 0},            {iv::ForeSpeed, 0},        {iv::StarboardSpeedDesired, 0},
      {iv::LastGoodFore, 0},    {iv::Suckable, 1},         {iv::BounceFactor, 0},
      {iv::BounceSound, oNoone}, {iv::BounceSoundRadius, -1}, {iv::Weight, 1},
      {iv::Squishy, 0},         {iv::HitWallLastStep, 0},  {iv::WallSlideVelocityRetentionFactor, 1},
      {iv::FramesFailedToRemoveFromWall, 0}, {iv::MinSpeed, 0}, {iv::DecelerationDistance, 16},
      {iv::Acceleration, 1500}, {iv::Deceleration, 1500},  {iv::Radius, 1},
  };
  // The slot number is printed on failure, as the loop would otherwise not show which row was
  // wrong.
  for (const auto& d : defaults) EXPECT_EQ(Get(in, d.slot), d.value) << static_cast<int>(d.slot);
}

// The order of the two scripts matters: the general one leaves Speed and MinSpeed at 0, and the
// human one then raises them to 90 and 60. Speed starts at the walking pace, while CurrentSpeed
// stays 0 because the person is standing still.
TEST_F(WorldMotionTest, PeopleWalkAndRun) {
  CInstance* person = Make(oPerson);
  Run(qsl_Script_InitialiseVelocities, {}, person);
  Run(qsl_Script_InitialiseHumanMovement, {}, person);
  EXPECT_EQ(Get(person, iv::WalkingSpeed), 90);
  EXPECT_EQ(Get(person, iv::RunningSpeed), 300);
  EXPECT_EQ(Get(person, iv::Speed), 90);
  EXPECT_EQ(Get(person, iv::MinSpeed), 60);
  EXPECT_EQ(Get(person, iv::CurrentSpeed), 0);
}

// Deceleration applies when the wanted velocity is zero: 3000 / 60 takes 50 off in a step, from
// 100 to 50. The second object has the same Deceleration but wants to move, so it gains only 1500
// / 60 = 25.
TEST_F(WorldMotionTest, SteeringUsesDecelerationOnlyToStop) {
  CInstance* stopping = Mover(100, 0, 0, 0);
  On(stopping->id, iv::Deceleration) = 3000;
  Run(qsl_Script_AccelerateToDesiredSpeed, {}, stopping);
  EXPECT_NEAR(Get(stopping, iv::ForeSpeed), 50, 1e-4);

  CInstance* starting = Mover(0, 0, 100, 0);
  On(starting->id, iv::Deceleration) = 3000;
  Run(qsl_Script_AccelerateToDesiredSpeed, {}, starting);
  EXPECT_NEAR(Get(starting, iv::ForeSpeed), 25, 1e-4);
}

// Steps of 25 give 25 and 50; the third would reach 75, past the wanted 70, so it lands on 70 and
// the fourth leaves it there. The exact comparison after the loop makes sure that no small
// remainder or wobble is left.
TEST_F(WorldMotionTest, SteeringLandsExactlyOnTheDesiredSpeed) {
  CInstance* in = Mover(0, 0, 0, 70);
  for (double expected : {25.0, 50.0, 70.0, 70.0}) {
    Run(qsl_Script_AccelerateToDesiredSpeed, {}, in);
    EXPECT_NEAR(Get(in, iv::StarboardSpeed), expected, 1e-4);
  }
  EXPECT_EQ(Get(in, iv::StarboardSpeed), 70);
  EXPECT_EQ(Get(in, iv::ForeSpeed), 0);
}

// The step of 25 is measured along the line from (100, 0) to (0, 100), so each axis changes by 25
// / sqrt(2) and the sum stays 100.
TEST_F(WorldMotionTest, SteeringMovesStraightBetweenTheTwoVelocities) {
  CInstance* in = Mover(100, 0, 0, 100);
  for (int i = 0; i < 3; ++i) {
    Run(qsl_Script_AccelerateToDesiredSpeed, {}, in);
    EXPECT_NEAR(Get(in, iv::ForeSpeed) + Get(in, iv::StarboardSpeed), 100, 1e-3);
  }
  // After three steps fore is about 46.97. Steering each axis by itself would also keep the sum at
  // 100 but would give 25 here, so this check is the one that tells them apart.
  EXPECT_NEAR(Get(in, iv::ForeSpeed), 100 - 75 / std::sqrt(2.0), 1e-3);
}

// Momentum is speed times weight, cut to a third for something squishy: 300 * 70 / 3 = 7000, but
// 300 * 3 = 900 in full. Squishy acts as a yes or no, and 0.5 still counts as no, leaving 50 * 1 =
// 50.
TEST_F(WorldMotionTest, ImpactMomentum) {
  const struct {
    double speed, weight, squishy, expected;
  } cases[] = {{300, 70, 1, 7000}, {300, 3, 0, 900}, {0, 70, 1, 0}, {50, 1, 0.5, 50}};
  for (const auto& c : cases) {
    CInstance* in = Make(oNotShips);
    On(in->id, iv::MeasuredSpeed) = c.speed;
    On(in->id, iv::Weight) = c.weight;
    On(in->id, iv::Squishy) = c.squishy;
    Run(qsl_Script_SetImpactMomentum, {}, in);
    EXPECT_NEAR(Get(in, iv::ImpactMomentumSignal), c.expected, 1e-9);
  }
}

// The distance is speed squared over twice the deceleration, 300 * 300 / (2 * 1500) = 30. The
// changes pile up: the last call runs at 30 steps a second and half the time scale together.
TEST_F(WorldMotionTest, StoppingDistanceIsTheSameAtAnyRoomSpeed) {
  EXPECT_NEAR(Run(qsl_Script_GetStoppingDistance, {300, 1500, 0}).Real(), 30, 1e-9);
  host_.SetRoomSpeed(30);
  EXPECT_NEAR(Run(qsl_Script_GetStoppingDistance, {300, 1500, 0}).Real(), 30, 1e-9);
  Global(gv::TimeScale) = 0.5;
  EXPECT_NEAR(Run(qsl_Script_GetStoppingDistance, {300, 1500, 1}).Real(), 30, 1e-9);
}

// The first three arguments are the speed per step, the position and the target. At the target any
// speed drops to 0. A speed of 4 with 8 to go is at its stopping distance, 4 * 4 / 2 = 8, so
// braking starts there and gives 3. From 97 a speed of 5 would pass 100, so it becomes the
// remaining 3.
TEST_F(WorldMotionTest, EasingASpeedTowardsATarget) {
  // Rates per real second; at 60 steps a second a rate of 60 changes the speed by 1 a step.
  EXPECT_EQ(Run(qsl_Script_EaseSpeed, {5, 10, 10, 60, 60}).Real(), 0);
  EXPECT_NEAR(Run(qsl_Script_EaseSpeed, {0, 0, 100, 60, 60}).Real(), 1, 1e-12);
  // From rest, the last argument sets the push: 120 / 60 = 2 a step, negative because the target
  // lies behind.
  EXPECT_NEAR(Run(qsl_Script_EaseSpeed, {0, 0, -100, 60, 120}).Real(), -2, 1e-12);
  // Far from the target and moving towards it: speed up.
  EXPECT_NEAR(Run(qsl_Script_EaseSpeed, {3, 0, 100, 60, 60}).Real(), 4, 1e-12);
  // Within the stopping distance: brake.
  EXPECT_NEAR(Run(qsl_Script_EaseSpeed, {4, 0, 8, 60, 60}).Real(), 3, 1e-12);
  // A step that would pass the target lands on it.
  EXPECT_NEAR(Run(qsl_Script_EaseSpeed, {5, 97, 100, 60, 60}).Real(), 3, 1e-12);
  // Moving away: damped, then pushed back.
  EXPECT_NEAR(Run(qsl_Script_EaseSpeed, {-10, 0, 100, 60, 60}).Real(), -7, 1e-12);
}

// The turn takes the shorter way round and is then limited in size: 350 to 10 is +20, cut to 5,
// and the way back is -20, cut to -5. A smaller difference, such as 3, is returned whole. Exactly
// opposite directions turn the negative way, and angles below 0 are accepted.
TEST_F(WorldMotionTest, TurningByAtMostSoMuch) {
  const struct {
    double from, to, greatest, expected;
  } cases[] = {{350, 10, 5, 5}, {10, 350, 5, -5}, {0, 3, 5, 3}, {90, 270, 30, -30}, {0, -3, 5, -3}};
  for (const auto& c : cases)
    EXPECT_NEAR(Run(qsl_Script_TurnAmount, {c.from, c.to, c.greatest}).Real(), c.expected, 1e-9)
        << c.from << " to " << c.to;
}

// The script sets Spin and leaves the angle alone, so each call still measures from 0. Spin is the
// full TurnSpeed from 45 degrees off and shrinks in proportion below that: 20 degrees gives 60 *
// 20 / 45, about 26.67, and -30 gives -40.
TEST_F(WorldMotionTest, SmoothTurningOfAShip) {
  CInstance* ship = Make(oShip);
  On(ship->id, iv::MyImageAngle) = 0;
  On(ship->id, iv::AngleOffset) = 0;
  On(ship->id, iv::TurnSpeed) = 60;
  On(ship->id, iv::Spin) = 0;
  Run(qsl_Script_TurnSmoothlyTowardsDirection, {90}, ship);
  EXPECT_NEAR(Get(ship, iv::Spin), 60, 1e-9);
  Run(qsl_Script_TurnSmoothlyTowardsDirection, {20}, ship);
  EXPECT_NEAR(Get(ship, iv::Spin), 60.0 * 20 / 45, 1e-9);
  Run(qsl_Script_TurnSmoothlyTowardsDirection, {-30}, ship);
  EXPECT_NEAR(Get(ship, iv::Spin), -40, 1e-9);
  // Already facing the way: the spin is left as it is.
  On(ship->id, iv::AngleOffset) = 15;
  // The heading is the image angle plus the offset, 75 + 15 = 90, so no difference is left to turn
  // through.
  On(ship->id, iv::MyImageAngle) = 75;
  Run(qsl_Script_TurnSmoothlyTowardsDirection, {90}, ship);
  EXPECT_NEAR(Get(ship, iv::Spin), -40, 1e-9);
}

// With both objects on the same spot there is no direction to pull in, and the speeds must stay 0
// instead of becoming undefined.
TEST_F(WorldMotionTest, ThePullInSpace) {
  CInstance* pod = Make(oNotShips, 0, 0);
  CInstance* station = Make(oNotShips, 0, 0);
  On(pod->id, iv::xSpeed) = 0;
  On(pod->id, iv::ySpeed) = 0;
  Run(qsl_Script_PullTowardsSpaceObject, {station->id, 1000}, pod);
  EXPECT_EQ(Get(pod, iv::xSpeed), 0);
  EXPECT_EQ(Get(pod, iv::ySpeed), 0);

  On(station->id, bv::x) = 100000;
  On(pod->id, iv::xSpeed) = 200;
  Run(qsl_Script_PullTowardsSpaceObject, {station->id, 1000}, pod);
  // The pull comes to 14325, and the new speed mixes 95 percent of the old one with 5 percent of
  // it: 190 + 716.25 = 906.25. The station lies straight along x, so ySpeed stays 0.
  double pull = 15000 + (1500 - 15000) * 0.05;
  EXPECT_NEAR(Get(pod, iv::xSpeed), 200 * 0.95 + pull * 0.05, 1e-6);
  EXPECT_NEAR(Get(pod, iv::ySpeed), 0, 1e-6);

  // Close in, the pull never carries it past the target in one step.
  On(station->id, bv::x) = 0;
  On(station->id, bv::y) = 10;
  // The speed from the far pull has to be cleared, or a share of it would be mixed into the next
  // result.
  On(pod->id, iv::xSpeed) = 0;
  On(pod->id, iv::ySpeed) = 0;
  Run(qsl_Script_PullTowardsSpaceObject, {station->id, 1000, 1, 0}, pod);
  // Covering the 10 units in one step of a sixtieth of a second takes a speed of 600, which caps
  // the pull. The mix here takes 99 percent of it, giving 594.
  EXPECT_NEAR(Get(pod, iv::ySpeed), 600 * 0.99, 1e-3);
}

// This is the part of the vector (3, 4) that lies along the direction. Since y grows downwards and
// 90 points up, the 4 counts as -4 there. A direction of 450 is a full turn past 90 and gives the
// same answer.
TEST_F(WorldMotionTest, MagnitudeAlongADirection) {
  EXPECT_NEAR(Run(qsl_Script_MagnitudeInDirection, {3, 4, 0}).Real(), 3, 1e-6);
  EXPECT_NEAR(Run(qsl_Script_MagnitudeInDirection, {3, 4, 90}).Real(), -4, 1e-6);
  EXPECT_NEAR(Run(qsl_Script_MagnitudeInDirection, {3, 4, 450}).Real(), -4, 1e-6);
}

}  // namespace
