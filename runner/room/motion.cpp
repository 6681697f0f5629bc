/*
 * Moves one instance under collision tests, either directly or as a planner that looks for a way
 * to a goal. The direct commands test through Passes and the planners through PlanFree, and a
 * position is normally taken only after its test succeeds. The path planners walk the real
 * instance with the same step functions that move it in play, record each stop, then put it back.
 * The potential-field steps read their limits from one shared settings object, so changing it
 * affects every instance.
 */
#include "room/motion.h"

#include <cmath>

#include "core/run_error.h"
#include "gamedata/game_path.h"
#include "gamedata/path_table.h"
#include "object/instance.h"
#include "room/collision_queries.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "sprite/sprite_table.h"
#include "value/random.h"

namespace {

PotentialSettings g_Potential;

float Radians(float degrees) { return static_cast<float>(degrees * PI_SINGLE / 180.0); }

bool Passes(CInstance* self, float x, float y, bool all) {
  return all ? Place_Empty(self, x, y) : Place_Free(self, x, y);
}

// checkall matters only for target -3; any other target ignores it.
bool PlanFree(CInstance* self, float x, float y, PlanAvoid avoid) {
  if (avoid.target == -3) return Passes(self, x, y, avoid.checkall);
  return Place_FreeOf(self, x, y, avoid.target);
}

// Brings a direction into [0, 360) without looping over huge values; non-finite becomes 0.
double Reduce(double d) {
  if (!std::isfinite(d)) return 0.0;
  d = std::fmod(d, 360.0);
  if (d < 0.0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

// The sine is negated because y grows downward: direction 90 gives about (0, -1), which is up.
void StepVector(float dir, float* dx, float* dy) {
  const float r = Radians(dir);
  *dx = std::cos(r);
  *dy = -std::sin(r);
}

int32_t Steps(float maxdist) {
  // Zero, negative and NaN distances all land here and mean 1000 steps. Other distances are
  // rounded, so 2.6 gives 3 steps and 0.4 gives none.
  if (!(maxdist > 0.0f)) return 1000;
  const double n = std::nearbyint(static_cast<double>(maxdist));
  // A distance beyond what an int holds still ends: the walk stops at the first contact anyway.
  return n >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(n);
}

struct Saved {
  float x, y, direction;
};

Saved Save(const CInstance* self) { return {self->x, self->y, self->direction}; }

void Restore(CInstance* self, const Saved& s) {
  self->SetPosition(s.x, s.y);
  self->SetDirection(s.direction);
}

CGamePath* PlanPath(int32_t index) {
  CGamePath* path = PathTable_Exists(index) ? PathTable_Get(index) : nullptr;
  if (!path) RunError_Report("Trying to assign to a non-existing path.", false);
  return path;
}

void StartPlan(CGamePath* path) {
  path->Clear();
  path->SetKind(0);
  path->SetClosed(false);
}

}  // namespace

void Motion_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts) {
  const CGameRoom* room = Run_CurrentRoom();
  if (!self || !room) return;
  int32_t lowX = 0, highX = room->width, lowY = 0, highY = room->height;
  // With a sprite or mask the range is narrowed so that the bounding box stays in the room. In a
  // room 640 wide, x 100 with a box from 84 to 115 gives a range from 16 to 625.
  if (SpriteTable_Exists(self->sprite_index) || SpriteTable_Exists(self->mask_index)) {
    // The edges read below must belong to the current position, so a stale box is recomputed
    // first.
    if (self->bbox_dirty) Compute_BoundingBox(self, true);
    lowX = static_cast<int32_t>(std::nearbyint(self->x - static_cast<float>(self->bbox_left)));
    highX = static_cast<int32_t>(std::nearbyint(room->width + self->x - static_cast<float>(self->bbox_right)));
    lowY = static_cast<int32_t>(std::nearbyint(self->y - static_cast<float>(self->bbox_top)));
    highY = static_cast<int32_t>(std::nearbyint(room->height + self->y - static_cast<float>(self->bbox_bottom)));
  }
  auto pick = [](int32_t low, int32_t high, int32_t snap) {
    // Unsigned arithmetic lets extreme bounds wrap instead of overflowing a signed int.
    const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low));
    const uint32_t r = width == 0 ? 0u : Random_Int(width);
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(low) + r);
    // Floors to the grid, also below zero: with snap 16, 37 becomes 32 and -5 becomes -16.
    if (snap > 0) v = static_cast<int32_t>(snap * std::floor(static_cast<double>(v) / snap));
    return static_cast<float>(v);
  };
  // When no attempt finds a free place, the instance stays where it was.
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const float x = pick(lowX, highX, hsnap);
    const float y = pick(lowY, highY, vsnap);
    if (Place_Free(self, x, y)) {
      self->SetPosition(x, y);
      return;
    }
  }
}

// A snap of 0 or less leaves that axis unchecked. The tolerance absorbs float rounding: with snap
// 16, x 32.0005 still counts as snapped and 33 does not.
bool Motion_PlaceSnapped(const CInstance* self, double hsnap, double vsnap) {
  if (hsnap > 0.0 && std::fabs(self->x - std::nearbyint(self->x / hsnap) * hsnap) >= 0.001) return false;
  if (vsnap > 0.0 && std::fabs(self->y - std::nearbyint(self->y / vsnap) * vsnap) >= 0.001) return false;
  return true;
}

// Goes to the nearest grid line, and in the default rounding mode a tie goes to the even multiple:
// with snap 16, both 24 and 40 become 32.
void Motion_MoveSnap(CInstance* self, double hsnap, double vsnap) {
  double x = self->x, y = self->y;
  if (hsnap > 0.0) x = std::nearbyint(x / hsnap) * hsnap;
  if (vsnap > 0.0) y = std::nearbyint(y / vsnap) * vsnap;
  self->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

// The offset to the point serves as a temporary velocity that fixes the direction; SetSpeed must
// come last to replace its length with the wanted speed.
void Motion_MoveTowardsPoint(CInstance* self, float x, float y, float speed) {
  self->SetHSpeed(x - self->x);
  self->SetVSpeed(y - self->y);
  self->SetSpeed(speed);
}

void Motion_MoveWrap(CInstance* self, bool horizontal, bool vertical, float margin) {
  const CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  if (horizontal) {
    const float w = static_cast<float>(room->width);
    // The jump spans the room plus both margins. With width 640 and margin 16, x -17 becomes 655,
    // still within the far limit of 656, so the next test does not send it back.
    if (self->x < -margin) self->SetPosition(self->x + w + 2.0f * margin, self->y);
    if (self->x > w + margin) self->SetPosition(self->x - w - 2.0f * margin, self->y);
  }
  if (vertical) {
    const float h = static_cast<float>(room->height);
    if (self->y < -margin) self->SetPosition(self->x, self->y + h + 2.0f * margin);
    if (self->y > h + margin) self->SetPosition(self->x, self->y - h - 2.0f * margin);
  }
}

void Motion_MoveContact(CInstance* self, float dir, float maxdist, bool all) {
  float dx, dy;
  StepVector(dir, &dx, &dy);
  // An instance that already touches something does not move at all.
  if (!Passes(self, self->x, self->y, all)) return;
  const int32_t n = Steps(maxdist);
  for (int32_t i = 0; i < n; ++i) {
    const float nx = self->x + dx, ny = self->y + dy;
    if (!Passes(self, nx, ny, all)) return;
    self->SetPosition(nx, ny);
  }
}

void Motion_MoveOutside(CInstance* self, float dir, float maxdist, bool all) {
  float dx, dy;
  StepVector(dir, &dx, &dy);
  const int32_t n = Steps(maxdist);
  // The test comes before each step, so a free instance stays put. If the steps run out first, it
  // remains at the last place reached, still in contact.
  for (int32_t i = 0; i < n && !Passes(self, self->x, self->y, all); ++i) self->SetPosition(self->x + dx, self->y + dy);
}

void Motion_MoveBounce(CInstance* self, bool advanced, bool all) {
  bool seen = false;
  if (!Passes(self, self->x, self->y, all)) {
    // Steps back out of the contact, and the probes below then start from that earlier position.
    // seen records that there was something to bounce off.
    self->SetPosition(self->xprevious, self->yprevious);
    seen = true;
  }
  const float x = self->x, y = self->y;
  if (!advanced) {
    // Both axes are tested before any setter runs, so each test uses the incoming speeds.
    const bool h = Passes(self, x + self->hspeed, y, all);
    const bool v = Passes(self, x, y + self->vspeed, all);
    if (!h) {
      self->SetHSpeed(-self->hspeed);
      if (!v) self->SetVSpeed(-self->vspeed);
    } else if (!v) {
      // When each axis is free alone but the diagonal move is blocked, as at an outer corner, the
      // last branch reverses both speeds.
      self->SetVSpeed(-self->vspeed);
    } else if (!Passes(self, x + self->hspeed, y + self->vspeed, all)) {
      self->SetHSpeed(-self->hspeed);
      self->SetVSpeed(-self->vspeed);
    }
    return;
  }
  // The advanced bounce works in steps of 10 degrees, so 47 is treated as 50.
  const float d = static_cast<float>(std::nearbyint(static_cast<double>(Reduce(self->direction)) / 10.0) * 10.0);
  const float speed = self->speed;
  auto probe = [&](float a) {
    const float r = Radians(a);
    return Passes(self, x + std::cos(r) * speed, y - std::sin(r) * speed, all);
  };
  float clockwise = d - 350.0f;
  // Looks clockwise, then counter-clockwise, for the nearest direction in which one move at the
  // current speed is free. These two directions approximate the lie of the surface.
  for (int k = 1; k <= 35; ++k) {
    if (probe(d - 10.0f * k)) {
      clockwise = d - 10.0f * k;
      break;
    }
    seen = true;
  }
  float counter = d + 350.0f;
  for (int k = 1; k <= 35; ++k) {
    if (probe(d + 10.0f * k)) {
      // Nothing was blocked so far, neither at the start nor beside the course on either side, so
      // the direction is kept.
      if (!seen) return;
      counter = d + 10.0f * k;
      break;
    }
    seen = true;
  }
  // Mirrors the course about the surface. Falling at 300 onto a flat floor finds 180 and 360 free,
  // and 180 + 360 + 180 - 300 = 420, which is direction 60.
  self->SetDirection(clockwise + counter + 180.0f - d);
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0.0f) return dy > 0.0f ? 270.0f : dy < 0.0f ? 90.0f : 0.0f;
  const double d = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / PI_SINGLE;
  // atan2 sees y down, so its sign is flipped: toward (10, -10) it gives -45 and the result is 45,
  // while toward (10, 10) the result is 315.
  return static_cast<float>(d <= 0.0 ? -d : 360.0 - d);
}

float Motion_AngleDifference(float a, float b) {
  double diff = std::fabs(Reduce(a) - Reduce(b));
  // Takes the short way round: 350 and 10 differ by 340, which becomes 20.
  if (diff > 180.0) diff = 360.0 - diff;
  return static_cast<float>(diff);
}

void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot) {
  // Also NaN is raised: a rotation step that is not a number would never end the search.
  g_Potential.maxRotation = maxRotation >= 1.0f ? maxRotation : 1.0f;
  g_Potential.rotationStep = rotationStep >= 1.0f ? rotationStep : 1.0f;
  g_Potential.ahead = ahead >= 1.0f ? ahead : 1.0f;
  g_Potential.onSpot = onSpot;
}

const PotentialSettings& Motion_PotentialSettings() { return g_Potential; }

void Motion_ResetPotentialSettings() { g_Potential = PotentialSettings{}; }

bool Motion_LinearStep(CInstance* self, float x, float y, float stepsize, PlanAvoid avoid) {
  if (self->x == x && self->y == y) return true;
  const float dx = x - self->x, dy = y - self->y;
  const float d = std::sqrt(dx * dx + dy * dy);
  float cx = x, cy = y;
  const bool reached = stepsize >= d;
  // A goal within one step is used exactly, without rounding error. Otherwise the step is scaled:
  // offset (30, 40) with stepsize 10 moves by (6, 8).
  if (!reached) {
    cx = self->x + dx * stepsize / d;
    cy = self->y + dy * stepsize / d;
  }
  // A blocked step leaves x and y untouched, and Motion_LinearPath relies on that to notice that
  // it is stuck. The direction is set first because it needs the old position.
  if (PlanFree(self, cx, cy, avoid)) {
    self->SetDirection(Motion_PointDirection(self->x, self->y, cx, cy));
    self->SetPosition(cx, cy);
  }
  return reached;
}

bool Motion_PotentialStep(CInstance* self, float x, float y, float stepsize, PlanAvoid avoid) {
  if (self->x == x && self->y == y) return true;
  const float dx = x - self->x, dy = y - self->y;
  // The final step onto the goal ignores the rotation limit and the look-ahead.
  if (stepsize >= std::sqrt(dx * dx + dy * dy)) {
    if (PlanFree(self, x, y, avoid)) {
      self->SetDirection(Motion_PointDirection(self->x, self->y, x, y));
      self->SetPosition(x, y);
    }
    return true;
  }
  const PotentialSettings& s = g_Potential;
  auto attempt = [&](float a) {
    if (Motion_AngleDifference(a, self->direction) > s.maxRotation) return false;
    const float r = Radians(a), c = std::cos(r), sn = std::sin(r);
    // Two points must be free, the look-ahead and the step itself. With stepsize 4 and ahead 3
    // these lie 12 and 4 units away; nothing between them is tested.
    if (!PlanFree(self, self->x + c * stepsize * s.ahead, self->y - sn * stepsize * s.ahead, avoid)) return false;
    const float sx = self->x + c * stepsize, sy = self->y - sn * stepsize;
    if (!PlanFree(self, sx, sy, avoid)) return false;
    self->SetDirection(a);
    self->SetPosition(sx, sy);
    return true;
  };
  const float g = Motion_PointDirection(self->x, self->y, x, y);
  // Fans out from the goal direction, trying the clockwise side first: with a step of 10 it tries
  // g, g - 10, g + 10, g - 20 and so on. A successful move still returns false, because the goal
  // was not reached.
  for (float m = 0.0f; m < 180.0f; m += s.rotationStep) {
    if (attempt(g - m) || attempt(g + m)) return false;
  }
  // Turning in place brings other directions within maxRotation for the next call; without it, the
  // same directions would be refused again.
  if (s.onSpot) self->SetDirection(self->direction + s.maxRotation);
  return false;
}

int Motion_LinearPath(CInstance* self, int32_t index, float xgoal, float ygoal, float stepsize, PlanAvoid avoid) {
  CGamePath* path = PlanPath(index);
  if (!path) return -1;
  // Returns before the path is cleared, so its earlier points survive. The negated comparison also
  // catches NaN.
  if (!(stepsize > 0.0f)) return 0;
  const Saved saved = Save(self);
  StartPlan(path);
  int result = 0;
  for (;;) {
    path->AddPoint(self->x, self->y, 100.0f);
    const float x = self->x, y = self->y;
    if (Motion_LinearStep(self, xgoal, ygoal, stepsize, avoid)) {
      path->AddPoint(xgoal, ygoal, 100.0f);
      result = 1;
      break;
    }
    // No movement means the straight way is blocked, and repeating the step would loop forever.
    if (self->x == x && self->y == y) break;
  }
  Restore(self, saved);
  return result;
}

int Motion_PotentialPath(CInstance* self, int32_t index, float xgoal, float ygoal, float stepsize, float factor,
                         PlanAvoid avoid) {
  CGamePath* path = PlanPath(index);
  if (!path) return -1;
  if (!(factor >= 1.0f) || !(stepsize > 0.0f)) return 0;
  const Saved saved = Save(self);
  StartPlan(path);
  path->AddPoint(self->x, self->y, 100.0f);
  const float gx = xgoal - self->x, gy = ygoal - self->y;
  // Bounds the detour: a goal 200 away with factor 1.5 ends the search once the path is longer
  // than 300.
  const float limit = std::sqrt(gx * gx + gy * gy) * factor;
  float previous = path->GetLength();
  int unchanged = 0, result = 0;
  for (;;) {
    if (Motion_PotentialStep(self, xgoal, ygoal, stepsize, avoid)) {
      path->AddPoint(xgoal, ygoal, 100.0f);
      result = 1;
      break;
    }
    path->AddPoint(self->x, self->y, 100.0f);
    const float length = path->GetLength();
    // A length that is not a number never exceeds the limit; it ends the search as well.
    if (length > limit || std::isnan(length)) break;
    // A step that only turned on the spot adds no length, so some of these are allowed while the
    // instance looks for a way out. The 101st in a row ends the search; any movement that changes
    // the length resets the count.
    if (length == previous) {
      if (++unchanged > 100) break;
    } else {
      unchanged = 0;
    }
    previous = length;
  }
  // Reached on success and failure alike, since every exit from the loop is a break. A return
  // inside the loop would leave the instance displaced.
  Restore(self, saved);
  return result;
}
