// The motion commands that act on one instance (random, snapped, wrapped, contact, outside and
// bounce moves), and the straight-line and potential-field planners that step an instance toward
// a goal or plan such a walk into a path resource. Every collision decision is a free-position
// test of the collision queries.
#pragma once
#include <cstdint>

class CInstance;

void Motion_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts = 100);
bool Motion_PlaceSnapped(const CInstance* self, double hsnap, double vsnap);
void Motion_MoveSnap(CInstance* self, double hsnap, double vsnap);
void Motion_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
void Motion_MoveWrap(CInstance* self, bool horizontal, bool vertical, float margin);
// Unit steps toward dir until the next would meet something (solid only unless `all`).
void Motion_MoveContact(CInstance* self, float dir, float maxdist, bool all);
// Unit steps toward dir while self meets something (solid only unless `all`).
void Motion_MoveOutside(CInstance* self, float dir, float maxdist, bool all);
void Motion_MoveBounce(CInstance* self, bool advanced, bool all);

// The direction from one point to another in degrees, counter-clockwise with y down.
float Motion_PointDirection(float x1, float y1, float x2, float y2);
// The smaller angle between two directions (0..180); a non-finite direction counts as 0.
float Motion_AngleDifference(float a, float b);

struct PotentialSettings {
  float maxRotation = 30.0f;
  float rotationStep = 10.0f;
  float ahead = 3.0f;
  bool onSpot = true;
};
// The process-wide potential-field settings; each number is raised to 1 when below it.
void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);
const PotentialSettings& Motion_PotentialSettings();
void Motion_ResetPotentialSettings();

// What a planner must avoid: with target -3 (all) every instance when checkall, else solid ones;
// otherwise the target's instances.
struct PlanAvoid {
  int32_t target;
  bool checkall;
};
// One step toward (x, y); true when the goal was within reach (also when it was blocked).
bool Motion_LinearStep(CInstance* self, float x, float y, float stepsize, PlanAvoid avoid);
bool Motion_PotentialStep(CInstance* self, float x, float y, float stepsize, PlanAvoid avoid);
// Plans into the path; 1 when the goal was reached, 0 when not, -1 when the path does not
// exist (reported). Self ends where and as it started.
int Motion_LinearPath(CInstance* self, int32_t path, float xgoal, float ygoal, float stepsize, PlanAvoid avoid);
int Motion_PotentialPath(CInstance* self, int32_t path, float xgoal, float ygoal, float stepsize, float factor,
                         PlanAvoid avoid);
