/*
 * Tests an instance against a point, rectangle, ellipse, line or another instance, going from
 * cheap to exact. Refresh must run first, because the box fields may be stale until then; the box
 * then rejects most misses, and only a precise request goes on to the skeleton pose or the
 * sprite's pixels. Box edges are inclusive whole pixels, which is why right and bottom get 1 added
 * when compared with positions.
 */
#include "room/instance_collision.h"

#include <algorithm>
#include <cmath>

#include "object/instance.h"
#include "sprite/sprite.h"
#include "sprite/sprite_collision.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The skeleton pose's box when it gives one (precise), else the box brought up to date.
void Refresh(CInstance* in) {
  int32_t l, t, r, b;
  // A pose is asked for its box on every call, whatever bbox_dirty says; the flag matters only
  // when there is no pose or it gives no box.
  if (CSpinePose* pose = Instance_GetSkeleton(in)) {
    if (pose->GetBoundingBox(&l, &t, &r, &b, static_cast<int32_t>(std::trunc(in->image_index)), in->x, in->y,
                             in->image_xscale, in->image_yscale, in->image_angle)) {
      in->bbox_left = l;
      in->bbox_top = t;
      in->bbox_right = r;
      in->bbox_bottom = b;
      in->bbox_dirty = 0;
      in->precise = 1;
      return;
    }
  }
  if (in->bbox_dirty) Compute_BoundingBox(in, true);
}

int32_t FrameOf(const CInstance* in) { return static_cast<int32_t>(std::trunc(in->image_index)); }

// The mask when set, else the sprite; null when it does not exist or has no frames.
CSprite* CollisionSprite(const CInstance* in) {
  CSprite* s = SpriteTable_Get(in->mask_index >= 0 ? in->mask_index : in->sprite_index);
  return s && s->frameCount > 0 ? s : nullptr;
}

// With truncate a position of 10.7 becomes 10, otherwise 11. The pair tests pass
// g_TruncateBoundingBoxes here, while the point and shape tests keep the rounding.
SpritePlacement Placement(const CInstance* in, bool truncate = false) {
  auto pos = [&](float v) { return static_cast<int32_t>(truncate ? std::trunc(v) : std::nearbyint(v)); };
  return {static_cast<int32_t>(std::trunc(in->image_index)), pos(in->x), pos(in->y), in->image_xscale,
          in->image_yscale, in->image_angle};
}

SpriteRect Box(const CInstance* in) { return {in->bbox_left, in->bbox_top, in->bbox_right, in->bbox_bottom}; }

// The shared box rejection of the rectangle, ellipse and line tests, on normalised corners.
bool MissesBox(const CInstance* in, double minX, double minY, double maxX, double maxY) {
  // A box from 10 to 19 covers positions 10 up to but not including 20, so a shape starting at 20
  // misses and one ending at exactly 10 still touches. Marked instances miss everything.
  return in->bbox_right + 1.0 <= minX || in->bbox_left > maxX || in->bbox_bottom + 1.0 <= minY ||
         in->bbox_top > maxY || in->marked;
}

}  // namespace

bool Instance_CollisionPoint(CInstance* in, float x, float y, bool precise) {
  Refresh(in);
  if (x >= in->bbox_right + 1.0 || x < in->bbox_left || y >= in->bbox_bottom + 1.0 || y < in->bbox_top ||
      in->marked)
    return false;
  CSprite* s = CollisionSprite(in);
  if (!s) return false;
  // The sprite's own flag decides here, whereas the rectangle, ellipse and line tests read the
  // instance's flag, which Refresh sets for a pose.
  if (!precise || !s->precise) return true;
  if (CSpinePose* pose = in->skeleton)
    return pose->CollidePoint(FrameOf(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle, x, y);
  return Sprite_CollisionPoint(s, Placement(in), Round(x), Round(y));
}

bool Instance_CollisionRectangle(CInstance* in, float x1, float y1, float x2, float y2, bool precise) {
  Refresh(in);
  const float minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
  if (MissesBox(in, minX, minY, maxX, maxY)) return false;
  if (!precise || !in->precise) return true;
  CSprite* s = CollisionSprite(in);
  if (!s) return false;
  if (CSpinePose* pose = in->skeleton)
    return pose->CollideRectangle(FrameOf(in), std::nearbyint(in->x), std::nearbyint(in->y), in->image_xscale,
                                  in->image_yscale, in->image_angle, Round(minX), Round(minY), Round(maxX), Round(maxY));
  return Sprite_CollisionRectangle(s, Placement(in), Box(in), {Round(minX), Round(minY), Round(maxX), Round(maxY)});
}

bool Instance_CollisionEllipse(CInstance* in, float x1, float y1, float x2, float y2, bool precise) {
  Refresh(in);
  const float minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
  if (MissesBox(in, minX, minY, maxX, maxY)) return false;
  // An ellipse that rounds to no width or no height is tested as a rectangle instead; x from 4.6
  // to 5.2 rounds to 5 on both sides.
  if (Round(x1) == Round(x2) || Round(y1) == Round(y2))
    return Instance_CollisionRectangle(in, x1, y1, x2, y2, precise);
  const SpriteRect e{Round(minX), Round(minY), Round(maxX), Round(maxY)};
  // The sums are widened to 64 bits because two large 32-bit coordinates could overflow.
  const int64_t cx = (static_cast<int64_t>(e.left) + e.right) / 2, cy = (static_cast<int64_t>(e.top) + e.bottom) / 2;
  const int64_t ax = (static_cast<int64_t>(e.right) - e.left) / 2, ay = (static_cast<int64_t>(e.bottom) - e.top) / 2;
  auto inside = [&](double px, double py) {
    // A width of one pixel halves to a radius of 0, which must not become a divisor.
    if (ax == 0 || ay == 0) return false;
    const double u = (px - cx) / ax, v = (py - cy) / ay;
    return u * u + v * v <= 1.0;
  };
  const double centreX = (static_cast<double>(x1) + x2) / 2, centreY = (static_cast<double>(y1) + y2) / 2;
  // If the centre lies within the box's columns or rows, overlapping the ellipse's bounds is
  // enough; otherwise the box is off to a diagonal and one of its corners must be inside. For an
  // ellipse from (0, 0) to (20, 10), a corner at (18, 9) gives 0.64 + 0.64 = 1.28 and misses,
  // while (16, 8) gives 0.72 and hits.
  const bool touches = (centreX >= in->bbox_left && centreX <= in->bbox_right) ||
                       (centreY >= in->bbox_top && centreY <= in->bbox_bottom) ||
                       inside(in->bbox_left, in->bbox_top) || inside(in->bbox_left, in->bbox_bottom) ||
                       inside(in->bbox_right, in->bbox_top) || inside(in->bbox_right, in->bbox_bottom);
  if (!touches) return false;
  if (!precise || !in->precise) return true;
  if (CSpinePose* pose = in->skeleton)
    return pose->CollideEllipse(FrameOf(in), std::nearbyint(in->x), std::nearbyint(in->y), in->image_xscale,
                                in->image_yscale, in->image_angle, e.left, e.top, e.right, e.bottom);
  CSprite* s = CollisionSprite(in);
  if (!s) return false;
  return Sprite_CollisionEllipse(s, Placement(in), Box(in), e);
}

bool Instance_CollisionLine(CInstance* in, float fx1, float fy1, float fx2, float fy2, bool precise) {
  Refresh(in);
  double x1 = fx1, y1 = fy1, x2 = fx2, y2 = fy2;
  if (MissesBox(in, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return false;
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double left = in->bbox_left, right = in->bbox_right + 1.0;
  // Cuts the line to the box's columns. With a box from 10 to 19, the line (0, 0) to (40, 20)
  // becomes (10, 5) to (20, 10). The divisor cannot be zero here: the box rejection ensured x2 >=
  // left, and x1 is below left.
  if (x1 < left) {
    y1 = y1 + (left - x1) * (y2 - y1) / (x2 - x1);
    x1 = left;
  }
  if (x2 > right) {
    y2 = y2 + (right - x2) * (y2 - y1) / (x2 - x1);
    x2 = right;
  }
  // Once cut, a line with both ends above or both below the box cannot cross it.
  if ((y1 < in->bbox_top && y2 < in->bbox_top) || (y1 >= in->bbox_bottom + 1.0 && y2 >= in->bbox_bottom + 1.0))
    return false;
  if (!precise || !in->precise) return true;
  CSprite* s = CollisionSprite(in);
  if (!s) return false;
  if (CSpinePose* pose = in->skeleton)
    return pose->CollideLine(FrameOf(in), in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                             float(x1), float(y1), float(x2), float(y2));
  return Sprite_CollisionLine(s, Placement(in), Box(in), Round(x1), Round(y1), Round(x2), Round(y2));
}

namespace {

// The pair test for a holding a skeleton pose.
bool CollisionSkeleton(CInstance* a, CInstance* b, bool precise) {
  Refresh(a);
  Refresh(b);
  // Boxes that only sit side by side do not overlap: 0 to 9 against 10 to 19 fails because 10 < 9
  // + 1 is false.
  if (!(b->bbox_left < a->bbox_right + 1 && a->bbox_left < b->bbox_right + 1 && b->bbox_top < a->bbox_bottom + 1 &&
        a->bbox_top < b->bbox_bottom + 1))
    return false;
  CSprite* sb = CollisionSprite(b);
  if (!sb) return false;
  // Looked up by sprite_index without regard to the mask, and a missing sprite merely counts as
  // not precise, since the pose supplies the shape for a.
  const CSprite* sa = SpriteTable_Get(a->sprite_index);
  if (!precise || (!(sa && sa->precise) && !sb->precise)) return true;
  CSpinePose* pa = a->skeleton;
  if (CSpinePose* pb = b->skeleton)
    return pa->CollideSkeleton(FrameOf(a), a->x, a->y, a->image_xscale, a->image_yscale, a->image_angle, pb,
                               FrameOf(b), b->x, b->y, b->image_xscale, b->image_yscale, b->image_angle);
  return pa->CollideSprite(FrameOf(a), a->x, a->y, a->image_xscale, a->image_yscale, a->image_angle, sb, Box(b),
                           Placement(b, g_TruncateBoundingBoxes));
}

}  // namespace

bool Collision_Instance(CInstance* a, CInstance* b, bool precise) {
  if (a == b || a->marked || b->marked) return false;
  if (Instance_GetSkeleton(a)) return CollisionSkeleton(a, b, precise);
  // The arguments are swapped because CollisionSkeleton uses the pose of its first instance
  // without checking it.
  if (Instance_GetSkeleton(b)) return CollisionSkeleton(b, a, precise);
  Refresh(a);
  Refresh(b);
  if (!(b->bbox_left < a->bbox_right + 1 && a->bbox_left < b->bbox_right + 1 && b->bbox_top < a->bbox_bottom + 1 &&
        a->bbox_top < b->bbox_bottom + 1))
    return false;
  CSprite* sa = CollisionSprite(a);
  CSprite* sb = CollisionSprite(b);
  if (!sa || !sb) return false;
  // One precise sprite is enough to require the pixel test; the box answer stands only when
  // neither is.
  if (!precise || (!sa->precise && !sb->precise)) return true;
  return Sprite_PreciseCollision(sa, Placement(a, g_TruncateBoundingBoxes), Box(a), sb,
                                 Placement(b, g_TruncateBoundingBoxes), Box(b));
}
