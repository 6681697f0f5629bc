/*
 * Works out the integer box an instance covers in the room. The box comes from one of four
 * sources: the skeleton service, a single point when there is no sprite info, plain scaling at
 * angle zero, or a rotated rectangle. Each path also sets precise and clears bbox_dirty. The box
 * held on entry goes to the collision tree beside the new one when the caller asks for it.
 */
#include <algorithm>
#include <cmath>

#include "object/instance.h"
#include "object/instance_services.h"

namespace {

int32_t R(double v) {
  return static_cast<int32_t>(g_TruncateBoundingBoxes ? std::trunc(v) : std::nearbyint(v));
}

}  // namespace

void Compute_BoundingBox(CInstance* in, bool updateTree) {
  // Saved first because skeletonBox is handed the box fields themselves to fill.
  int32_t oldLeft = in->bbox_left, oldTop = in->bbox_top, oldRight = in->bbox_right, oldBottom = in->bbox_bottom;
  // A skeleton's box comes from its bounding polygons as posed now.
  if (g_InstanceServices.skeletonBox(in, &in->bbox_left, &in->bbox_top, &in->bbox_right, &in->bbox_bottom)) {
    in->precise = 1;
    in->bbox_dirty = 0;
    if (updateTree) g_InstanceServices.collisionTreeUpdate(in, oldLeft, oldTop, oldRight, oldBottom);
    return;
  }
  // A negative mask_index means no mask of its own, so the sprite supplies the shape.
  int32_t sprite = in->mask_index >= 0 ? in->mask_index : in->sprite_index;
  SpriteCollisionInfo s{};
  if (!g_InstanceServices.spriteInfo(sprite, in, &s)) {
    in->bbox_left = in->bbox_right = static_cast<int32_t>(std::trunc(in->x));
    in->bbox_top = in->bbox_bottom = static_cast<int32_t>(std::trunc(in->y));
    in->precise = 0;
  } else if (in->image_angle == 0.0f) {
    double w = s.right - s.left + 1;
    double h = s.bottom - s.top + 1;
    int32_t left = R((s.left - s.xOrigin) * static_cast<double>(in->image_xscale) + in->x);
    // Measured from the already rounded left edge, and exclusive until 1 is taken off below. With
    // s.left 0, s.right 15, origin 8, x 100 and scale 1, left is 92 and right 108, stored as
    // 92..107. Scale -1 gives 108 and 92, which the swap turns into the same box.
    int32_t right = R(w * in->image_xscale + left);
    if (right < left) std::swap(left, right);
    int32_t top = R((s.top - s.yOrigin) * static_cast<double>(in->image_yscale) + in->y);
    int32_t bottom = R(h * in->image_yscale + top);
    if (bottom < top) std::swap(top, bottom);
    in->bbox_left = left;
    in->bbox_right = right - 1;
    in->bbox_top = top;
    in->bbox_bottom = bottom - 1;
    in->precise = s.precise;
  } else {
    float x0 = (std::min(s.left, s.right) - s.xOrigin) * in->image_xscale;
    float x1 = (std::max(s.left, s.right) - s.xOrigin + 1) * in->image_xscale;
    float y0 = (std::min(s.top, s.bottom) - s.yOrigin) * in->image_yscale;
    float y1 = (std::max(s.top, s.bottom) - s.yOrigin + 1) * in->image_yscale;
    float a = static_cast<float>(in->image_angle * PI_SINGLE / 180.0);
    float c = std::cos(a), sn = std::sin(a);
    // The x and y terms vary independently, so the sum of their separate extremes is the extreme
    // over all four corners. Room y grows downward, hence the subtracted sine terms for top and
    // bottom. At 90 degrees, x0 -8, x1 8, y0 -4, y1 4 around (100, 100) give 96..103 across and
    // 92..107 down.
    in->bbox_left = R(in->x + std::min(c * x0, c * x1) + std::min(sn * y0, sn * y1));
    in->bbox_right = R(in->x + std::max(c * x0, c * x1) + std::max(sn * y0, sn * y1)) - 1;
    in->bbox_top = R(in->y + std::min(c * y0, c * y1) - std::max(sn * x0, sn * x1));
    in->bbox_bottom = R(in->y + std::max(c * y0, c * y1) - std::min(sn * x0, sn * x1)) - 1;
    in->precise = s.precise;
  }
  in->bbox_dirty = 0;
  if (updateTree) g_InstanceServices.collisionTreeUpdate(in, oldLeft, oldTop, oldRight, oldBottom);
}
