/*
 * Moves an instance along a path resource, keeping all progress in the instance's own path fields.
 * Starting fills in those fields; each advance adds to path_position, a fraction from 0 to 1,
 * applies the end action when an end is met, and maps the result to a room point. A path_index of
 * -1 means no path is followed.
 */
#include "room/instance_path.h"

#include <cmath>

#include "gamedata/game_path.h"
#include "gamedata/path_table.h"
#include "object/instance.h"

namespace {

struct Turn {
  float c, s;
};

Turn TurnOf(float orientation) {
  const float theta = static_cast<float>(orientation * PI_SINGLE / 180.0);
  return {std::cos(theta), std::sin(theta)};
}

// Besides missing paths this refuses those without length, which keeps the division by GetLength()
// in the advance away from zero.
const CGamePath* UsablePath(int32_t index) {
  if (index < 0) return nullptr;
  const CGamePath* path = PathTable_Get(index);
  return path && path->GetLength() > 0.0f ? path : nullptr;
}

// Turns and scales the offset from the path's first point, then adds the origin. With y down, a
// positive orientation turns counter-clockwise: offset (10, 0), orientation 90, scale 2 and origin
// (100, 100) give (100, 80).
void MapPoint(const CInstance* in, const CGamePath* path, float t, float* x, float* y) {
  const PathPoint first = path->GetPosition(0.0f);
  const PathPoint p = path->GetPosition(t);
  const float dx = p.x - first.x, dy = p.y - first.y;
  const Turn r = TurnOf(in->path_orientation);
  *x = (r.c * dx + r.s * dy) * in->path_scale + in->path_origin_x;
  *y = (r.c * dy - r.s * dx) * in->path_scale + in->path_origin_y;
}

// The end actions of a position that ran past either end.
void ApplyEndAction(CInstance* in, const CGamePath* path) {
  float& pos = in->path_position;
  switch (in->path_endaction) {
    // Starts over on the same track: 1.05 becomes 0.05.
    case 1:
      pos = pos < 0.0f ? pos + 1.0f : pos - 1.0f;
      break;
    // Carries on from where the lap finished by shifting the origin by the mapped first-to-last
    // vector. For a path from (0, 0) to (50, 0), unturned at scale 1, position 1.1 becomes 0.1 and
    // origin x goes from 100 to 150.
    case 2: {
      const PathPoint first = path->GetPosition(0.0f), last = path->GetPosition(1.0f);
      const float ddx = last.x - first.x, ddy = last.y - first.y;
      const Turn r = TurnOf(in->path_orientation);
      const float mx = (r.c * ddx + r.s * ddy) * in->path_scale, my = (r.c * ddy - r.s * ddx) * in->path_scale;
      if (pos < 0.0f) {
        in->path_origin_x -= mx;
        in->path_origin_y -= my;
        pos += 1.0f;
      } else {
        in->path_origin_x += mx;
        in->path_origin_y += my;
        pos -= 1.0f;
      }
      break;
    }
    // Reflects the overshoot and turns back: 1.2 becomes 0.8 with a negative speed.
    case 3:
      if (pos < 0.0f) {
        pos = -pos;
        in->path_speed = std::fabs(in->path_speed);
      } else {
        pos = 2.0f - pos;
        in->path_speed = -std::fabs(in->path_speed);
      }
      break;
    case 0:
      // A path started with speed 0 sits at position 0, which counts as an end; without this exit
      // it would be dropped on its first step.
      if (in->path_speed == 0.0f) break;
      pos = 1.0f;
      in->path_index = -1;
      break;
    default:
      pos = 1.0f;
      in->path_index = -1;
      break;
  }
}

}  // namespace

void Instance_PathPoint(const CInstance* instance, float t, float* x, float* y) {
  *x = instance->x;
  *y = instance->y;
  if (const CGamePath* path = UsablePath(instance->path_index)) MapPoint(instance, path, t, x, y);
}

void Instance_StartPath(CInstance* in, int32_t path, float speed, float scale, float orientation, bool relative,
                        int32_t endAction) {
  in->path_index = path;
  if (path < 0) return;
  const CGamePath* p = UsablePath(path);
  if (!p) {
    in->path_index = -1;
    return;
  }
  in->path_speed = speed;
  const float start = speed >= 0.0f ? 0.0f : 1.0f;
  in->path_position = start;
  in->path_positionprevious = start;
  in->path_scale = scale;
  // Speed, position and scale are already stored here, while orientation, end action and origin
  // keep their earlier values.
  if (scale < 0.0f) {
    in->path_index = -1;
    return;
  }
  in->path_orientation = orientation;
  in->path_endaction = endAction;
  if (relative) {
    in->path_origin_x = in->x;
    in->path_origin_y = in->y;
    return;
  }
  // The origin is the point at position 0 even for a backward start, since MapPoint measures its
  // offsets from there.
  const PathPoint at = p->GetPosition(start), first = p->GetPosition(0.0f);
  in->SetPosition(at.x, at.y);
  in->path_origin_x = first.x;
  in->path_origin_y = first.y;
}

bool Instance_AdvancePath(CInstance* in) {
  const CGamePath* path = UsablePath(in->path_index);
  if (!path) return false;
  const float f = path->GetSpeed(in->path_position);
  // GetSpeed is a percentage, and dividing by the scale keeps the speed in room units. Speed 5 at
  // 100 percent on a length of 200 adds 0.025 at scale 1, and 0.0125 at scale 2, where the track
  // is twice as long.
  const float factor = static_cast<float>(f / (static_cast<double>(in->path_scale) * 100.0));
  in->path_position =
      static_cast<float>(in->path_position + static_cast<double>(in->path_speed) * factor / path->GetLength());
  bool ended = false;
  if (in->path_position >= 1.0f || in->path_position <= 0.0f) {
    ended = in->path_speed != 0.0f;
    ApplyEndAction(in, path);
  }
  float nx, ny;
  // The end action may have cleared path_index, but the local path pointer still gives the final
  // point.
  MapPoint(in, path, in->path_position, &nx, &ny);
  if (nx - in->x != in->hspeed) {
    in->hspeed = nx - in->x;
    in->UpdateDirectionSpeed();
  }
  if (ny - in->y != in->vspeed) {
    in->vspeed = ny - in->y;
    in->UpdateDirectionSpeed();
  }
  // Zeroed only after the displacement has set the direction, so that the instance's own speed
  // does not add to the path's movement.
  if (in->speed != 0.0f) {
    in->speed = 0.0f;
    in->UpdateHVSpeed();
  }
  in->SetPosition(nx, ny);
  return ended;
}
