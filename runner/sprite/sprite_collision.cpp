/*
 * Answers each collision query by walking room pixels and carrying them back into the sprite's own
 * frame, where a mask byte decides. Every query first passes Prepare, which turns away a sprite
 * without frames and has the masks unpacked, and only then builds a FrameMap, because the map
 * borrows the mask pointer for the length of the call. Rectangle and ellipse queries share
 * AnySolidIn, and a horizontal or vertical line becomes a rectangle query. The searches stop at
 * the first solid pixel.
 */
#include "sprite/sprite_collision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "object/instance.h"
#include "sprite/sprite.h"

namespace {

// How a room pixel maps into a placed frame. The angle's sine and cosine are single precision,
// as the drawing rotates frames; the rest is double so that huge scales stay exact per pixel.
struct FrameMap {
  const uint8_t* mask = nullptr;  // null: solid everywhere inside the frame
  int32_t width = 0, height = 0;
  double originX = 0, originY = 0;
  int32_t x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double sine = 0, cosine = 1;

  FrameMap(CSprite* s, const SpritePlacement& p) {
    mask = s->GetMask(p.frame);
    width = s->width;
    height = s->height;
    originX = s->originX;
    originY = s->originY;
    x = p.x;
    y = p.y;
    xscale = p.xscale;
    yscale = p.yscale;
    // Quarter turns are exact: the single-precision cosine of a right angle is not 0, and
    // multiplied by a huge scale's room distances it would move pixel edges.
    const double turns = static_cast<double>(p.angle) / 90.0;
    // Example: 90 degrees gives turns 1, q 1, sine -1 and cosine 0, so a room pixel 5 above the
    // placement reads the frame pixel 5 to the right of the origin. The inner fmod keeps the sign,
    // so -90 gives -1, and adding 4 makes it index 3. An infinite angle equals its own floor,
    // hence the finite test before the cast to int.
    if (std::isfinite(turns) && turns == std::floor(turns)) {
      static constexpr double kSin[4] = {0, -1, 0, 1}, kCos[4] = {1, 0, -1, 0};
      const int q = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
      sine = kSin[q];
      cosine = kCos[q];
      return;
    }
    // The angle is negated so that the signs match the quarter-turn table: 90 degrees would also
    // give a sine of -1 here.
    const float a = static_cast<float>(-static_cast<long double>(p.angle) * PI_SINGLE / 180.0L);
    sine = std::sin(a);
    cosine = std::cos(a);
  }

  // Frame coordinates of the room position (dx, dy) from the placement, before rounding.
  void Rotated(double dx, double dy, double* u, double* v) const {
    *u = (dy * sine + dx * cosine) / xscale + originX;
    *v = (dy * cosine - dx * sine) / yscale + originY;
  }
  // The mask byte at already rounded frame coordinates; -1 outside the frame.
  int Sample(double u, double v) const {
    // Written as a negated range test so that NaN fails it too. A scale of 0 makes the coordinates
    // infinite or NaN, and they end here as outside instead of reaching the index casts.
    if (!(u >= 0 && u < width && v >= 0 && v < height)) return -1;
    if (!mask) return 1;
    return mask[static_cast<size_t>(v) * static_cast<size_t>(width) + static_cast<size_t>(u)] ? 1 : 0;
  }
  // Flooring keeps positions just before the frame outside it: -0.5 becomes -1, where truncation
  // would give column 0.
  bool SolidFloored(double dx, double dy) const {
    double u, v;
    Rotated(dx, dy, &u, &v);
    return Sample(std::floor(u), std::floor(v)) == 1;
  }
};

bool Prepare(CSprite* s) {
  if (!s || s->frameCount <= 0) return false;
  s->UnpackMasks();
  return true;
}

// Both conditions count: the flag alone does not promise that there is a mask to read.
bool HasMasks(const CSprite* s) { return s->masksReady && !s->masks.empty(); }

// Rectangles that do not meet give left > right or top > bottom; the inclusive loops then run zero
// times.
SpriteRect Intersect(const SpriteRect& a, const SpriteRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Walks box ∩ rect column by column; `keep` filters pixels (the ellipse) before the mask is read.
template <class Keep>
bool AnySolidIn(CSprite* s, const SpritePlacement& p, const SpriteRect& box, const SpriteRect& rect, Keep keep) {
  if (s->frameCount <= 0) return false;
  // Without masks the answer comes before box and rect are intersected, so their overlap is not
  // tested here.
  if (!HasMasks(s)) return true;
  const FrameMap m(s, p);
  const SpriteRect r = Intersect(box, rect);
  // An unscaled, unrotated frame needs only a shift: with origin 16 and placement x 100, room
  // column 90 reads frame column 6.
  const bool plain = p.xscale == 1.0f && p.yscale == 1.0f && std::fabs(p.angle) < 0.0001f;
  // The counters are 64-bit because the right and bottom edges are inclusive: a 32-bit counter
  // could not step past an edge at the largest int32_t.
  for (int64_t px = r.left; px <= r.right; ++px) {
    for (int64_t py = r.top; py <= r.bottom; ++py) {
      if (!keep(px, py)) continue;
      if (plain) {
        if (m.Sample(static_cast<double>(m.originX + px - p.x), static_cast<double>(m.originY + py - p.y)) == 1)
          return true;
      } else if (m.SolidFloored(static_cast<double>(px - p.x), static_cast<double>(py - p.y))) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool Sprite_PreciseCollision(CSprite* s1, const SpritePlacement& p1, const SpriteRect& box1, CSprite* s2,
                             const SpritePlacement& p2, const SpriteRect& box2) {
  if (!Prepare(s1) || !Prepare(s2)) return false;
  const SpriteRect r = Intersect(box1, box2);
  if (r.left > r.right || r.top > r.bottom) return false;
  const FrameMap m1(s1, p1), m2(s2, p2);
  // The placements' scales enter as reciprocals, so the three forms agree with the drawing.
  const double rx1 = static_cast<float>(1.0 / p1.xscale), ry1 = static_cast<float>(1.0 / p1.yscale);
  const double rx2 = static_cast<float>(1.0 / p2.xscale), ry2 = static_cast<float>(1.0 / p2.yscale);
  const bool unrotated = p1.angle == 0.0f && p2.angle == 0.0f;
  // The plain shift is used only when both placements allow it; otherwise both sprites go through
  // the same scaled or rotated form.
  const bool unit = unrotated && rx1 == 1.0 && ry1 == 1.0 && rx2 == 1.0 && ry2 == 1.0;
  // Carries a room pixel into one frame. The scaled forms truncate towards zero, so with scale 2
  // and origin 0 a pixel at dx -1 gives -0.5 and reads column 0, while the point query floors it
  // to -1, outside the frame.
  auto map = [&](const FrameMap& m, double rx, double ry, int64_t px, int64_t py, double* u, double* v) {
    const double dx = static_cast<double>(px - m.x), dy = static_cast<double>(py - m.y);
    if (unit) {
      *u = m.originX + dx;
      *v = m.originY + dy;
    } else if (unrotated) {
      *u = std::trunc(static_cast<double>(static_cast<float>(dx)) * rx + m.originX);
      *v = std::trunc(static_cast<double>(static_cast<float>(dy)) * ry + m.originY);
    } else {
      *u = std::trunc((dy * m.sine + dx * m.cosine) * rx + m.originX);
      *v = std::trunc((dy * m.cosine - dx * m.sine) * ry + m.originY);
    }
  };
  for (int64_t px = r.left; px <= r.right; ++px) {
    for (int64_t py = r.top; py <= r.bottom; ++py) {
      double u, v;
      map(m1, rx1, ry1, px, py, &u, &v);
      // The second frame is mapped only for pixels solid in the first, and u and v are then
      // reused.
      if (m1.Sample(u, v) != 1) continue;
      map(m2, rx2, ry2, px, py, &u, &v);
      if (m2.Sample(u, v) == 1) return true;
    }
  }
  return false;
}

bool Sprite_CollisionPoint(CSprite* s, const SpritePlacement& p, int32_t px, int32_t py) {
  if (!Prepare(s)) return false;
  if (!HasMasks(s)) return true;
  const FrameMap m(s, p);
  const double dx = static_cast<double>(px) - p.x, dy = static_cast<double>(py) - p.y;
  // Angles this close to 0 skip the rotation and only undo scale and origin.
  if (std::fabs(p.angle) < 0.0001f)
    return m.Sample(std::floor(dx / m.xscale + m.originX), std::floor(dy / m.yscale + m.originY)) == 1;
  return m.SolidFloored(dx, dy);
}

bool Sprite_CollisionRectangle(CSprite* s, const SpritePlacement& p, const SpriteRect& box, const SpriteRect& rect) {
  if (!Prepare(s)) return false;
  return AnySolidIn(s, p, box, rect, [](int64_t, int64_t) { return true; });
}

bool Sprite_CollisionEllipse(CSprite* s, const SpritePlacement& p, const SpriteRect& box, const SpriteRect& rect) {
  if (!Prepare(s)) return false;
  // The halves are integer divisions made before the conversion to double. A rect from 0 to 5 gets
  // centre 2 and semi-axis 2, so columns 0 to 4 can pass, while column 5 gives (3/2)² = 2.25 and
  // is dropped.
  const double cx = (static_cast<int64_t>(rect.left) + rect.right) / 2;
  const double cy = (static_cast<int64_t>(rect.bottom) + rect.top) / 2;
  const double rx = (static_cast<int64_t>(rect.right) - rect.left) / 2;
  const double ry = (static_cast<int64_t>(rect.bottom) - rect.top) / 2;
  // A semi-axis of 0 keeps only its centre line instead of dividing by zero.
  auto term = [](double d, double r) { return r == 0 ? (d == 0 ? 0.0 : 2.0) : (d / r) * (d / r); };
  return AnySolidIn(s, p, box, rect, [&](int64_t px, int64_t py) {
    return term(static_cast<double>(px) - cx, rx) + term(static_cast<double>(py) - cy, ry) <= 1.0;
  });
}

bool Sprite_CollisionLine(CSprite* s, const SpritePlacement& p, const SpriteRect& box, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2) {
  if (!Prepare(s)) return false;
  // Sending these lines to the rectangle query also guarantees that the slope divisions below
  // never divide by zero.
  if (x1 == x2 || y1 == y2)
    return Sprite_CollisionRectangle(s, p, box, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
  if (!HasMasks(s)) return true;
  const FrameMap m(s, p);
  const int64_t ddx = static_cast<int64_t>(x2) - x1, ddy = static_cast<int64_t>(y2) - y1;
  // Steps along the longer axis so that the walk leaves no gaps: one sample per row for steep
  // lines, one per column otherwise, equal lengths included.
  if (std::llabs(ddx) < std::llabs(ddy)) {
    // Both ends are swapped together, which leaves the slope unchanged and lets the loop count
    // upwards.
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const double k = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
    // The box limits the rows only; across, the frame bounds in Sample decide. From (0,0) to (2,4)
    // k is 0.5, so row 3 samples x 1.5, which is rounded only after mapping into the frame.
    for (int64_t py = std::max(box.top, y1); py <= std::min(box.bottom, y2); ++py) {
      const double lx = x1 + static_cast<double>(py - y1) * k;
      if (m.SolidFloored(lx - p.x, static_cast<double>(py - p.y))) return true;
    }
    return false;
  }
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const double k = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
  for (int64_t px = std::max(box.left, x1); px <= std::min(box.right, x2); ++px) {
    const double ly = y1 + static_cast<double>(px - x1) * k;
    if (m.SolidFloored(static_cast<double>(px - p.x), ly - p.y)) return true;
  }
  return false;
}

int Sprite_SampleRoomPixel(CSprite* s, const SpritePlacement& p, int32_t px, int32_t py) {
  if (!Prepare(s)) return -1;
  const FrameMap m(s, p);
  double u, v;
  m.Rotated(static_cast<double>(px) - p.x, static_cast<double>(py) - p.y, &u, &v);
  // Truncates like the scaled forms of the two-sprite test, so a coordinate between -1 and 0 still
  // reads the first column or row.
  const int sample = m.Sample(std::trunc(u), std::trunc(v));
  return sample;
}
