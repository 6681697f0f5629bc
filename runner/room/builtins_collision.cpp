#include "room/builtins_collision.h"

#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "object/instance.h"
#include "room/collision_queries.h"
#include "room/instance_commands.h"

namespace {

using A = ScriptValue*;

void Id(ScriptValue* result, const CInstance* in) { ScriptValue_SetReal(result, in ? in->id : -4); }
float F(A args, int i) { return Arg_GetFloat(args, i); }

void F_CollisionPoint(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Collision_FindPoint(self, F(a, 0), F(a, 1), Arg_GetInt32(a, 2), Arg_GetBool(a, 3), Arg_GetBool(a, 4)));
}
void F_CollisionRectangle(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Collision_FindRectangle(self, F(a, 0), F(a, 1), F(a, 2), F(a, 3), Arg_GetInt32(a, 4), Arg_GetBool(a, 5),
                                Arg_GetBool(a, 6)));
}
void F_CollisionCircle(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Collision_FindCircle(self, F(a, 0), F(a, 1), F(a, 2), Arg_GetInt32(a, 3), Arg_GetBool(a, 4),
                             Arg_GetBool(a, 5)));
}
void F_CollisionEllipse(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Collision_FindEllipse(self, F(a, 0), F(a, 1), F(a, 2), F(a, 3), Arg_GetInt32(a, 4), Arg_GetBool(a, 5),
                              Arg_GetBool(a, 6)));
}
void F_CollisionLine(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Collision_FindLine(self, F(a, 0), F(a, 1), F(a, 2), F(a, 3), Arg_GetInt32(a, 4), Arg_GetBool(a, 5),
                           Arg_GetBool(a, 6)));
}
void F_InstancePosition(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Instance_Position(self, F(a, 0), F(a, 1), Arg_GetInt32(a, 2)));
}
void F_InstancePlace(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  Id(r, Instance_Place(self, F(a, 0), F(a, 1), Arg_GetInt32(a, 2)));
}
void F_PlaceMeeting(ScriptValue* r, CInstance* self, CInstance* other, int, A a) {
  ScriptValue_SetBool(r, Place_Meeting(self, other, F(a, 0), F(a, 1), Arg_GetInt32(a, 2)));
}
void F_PlaceFree(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  ScriptValue_SetBool(r, Place_Free(self, F(a, 0), F(a, 1)));
}
void F_PlaceEmpty(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  ScriptValue_SetBool(r, Place_Empty(self, F(a, 0), F(a, 1)));
}
void F_PositionEmpty(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  ScriptValue_SetBool(r, Position_Empty(self, F(a, 0), F(a, 1)));
}
void F_PositionMeeting(ScriptValue* r, CInstance* self, CInstance* other, int, A a) {
  ScriptValue_InitBool(r, Position_Meeting(self, other, F(a, 0), F(a, 1), Arg_GetInt32(a, 2)));
}
void F_PositionDestroy(ScriptValue*, CInstance*, CInstance*, int, A a) { Position_Destroy(F(a, 0), F(a, 1)); }
void F_PositionChange(ScriptValue*, CInstance*, CInstance*, int, A a) {
  const int32_t object = Arg_GetInt32(a, 2);
  if (!Position_Change(F(a, 0), F(a, 1), object, Arg_GetBool(a, 3)))
    RunError_Report(Message_AppendInt("Asking to change into non-existing object: ", object), false);
}
void F_DistanceToPoint(ScriptValue* r, CInstance* self, CInstance*, int, A a) {
  ScriptValue_SetReal(r, Distance_ToPoint(self, Arg_GetReal(a, 0), Arg_GetReal(a, 1)));
}
void F_DistanceToObject(ScriptValue* r, CInstance* self, CInstance* other, int, A a) {
  ScriptValue_SetReal(r, Distance_ToObject(self, other, Arg_GetInt32(a, 0)));
}

// The geometry builtins work in single precision throughout.
bool InTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float ax = x2 - x1, ay = y2 - y1, bx = x3 - x1, by = y3 - y1, qx = px - x1, qy = py - y1;
  const float aa = ax * ax + ay * ay, bb = bx * bx + by * by, ab = ax * bx + ay * by;
  const float ap = ax * qx + ay * qy, bp = bx * qx + by * qy;
  const float d = aa * bb - ab * ab;
  if (d == 0.0f) return false;
  const float s = (bb * ap - ab * bp) / d, t = (aa * bp - ab * ap) / d;
  return s >= 0.0f && t >= 0.0f && s + t < 1.0f;
}

void F_PointInRectangle(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  const float px = F(a, 0), py = F(a, 1);
  ScriptValue_SetBool(r, F(a, 2) <= px && px <= F(a, 4) && F(a, 3) <= py && py <= F(a, 5));
}
void F_PointInTriangle(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  ScriptValue_SetBool(r, InTriangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7)));
}
void F_PointInCircle(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  const float dx = F(a, 0) - F(a, 2), dy = F(a, 1) - F(a, 3);
  ScriptValue_SetBool(r, std::sqrt(dx * dx + dy * dy) <= F(a, 4));
}
void F_RectangleInRectangle(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  const float sx1 = std::fmin(F(a, 0), F(a, 2)), sx2 = std::fmax(F(a, 0), F(a, 2));
  const float sy1 = std::fmin(F(a, 1), F(a, 3)), sy2 = std::fmax(F(a, 1), F(a, 3));
  const float dx1 = std::fmin(F(a, 4), F(a, 6)), dx2 = std::fmax(F(a, 4), F(a, 6));
  const float dy1 = std::fmin(F(a, 5), F(a, 7)), dy2 = std::fmax(F(a, 5), F(a, 7));
  if (sx1 >= dx1 && sx2 <= dx2 && sy1 >= dy1 && sy2 <= dy2) return ScriptValue_SetReal(r, 1);
  ScriptValue_SetReal(r, sx1 <= dx2 && dx1 <= sx2 && sy1 <= dy2 && dy1 <= sy2 ? 2 : 0);
}
void F_RectangleInTriangle(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  const float xs[2] = {F(a, 0), F(a, 2)}, ys[2] = {F(a, 1), F(a, 3)};
  int inside = 0;
  for (float x : xs)
    for (float y : ys) inside += InTriangle(x, y, F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9)) ? 1 : 0;
  ScriptValue_SetReal(r, inside == 4 ? 1 : inside > 0 ? 2 : 0);
}
void F_RectangleInCircle(ScriptValue* r, CInstance*, CInstance*, int, A a) {
  const float x1 = F(a, 0), y1 = F(a, 1), x2 = F(a, 2), y2 = F(a, 3), cx = F(a, 4), cy = F(a, 5), rad = F(a, 6);
  const float nx = std::fmin(std::fmax(cx, x1), x2) - cx, ny = std::fmin(std::fmax(cy, y1), y2) - cy;
  if (std::sqrt(nx * nx + ny * ny) > rad) return ScriptValue_SetReal(r, 0);
  auto within = [&](float x, float y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) <= rad; };
  const bool all = within(x1, y1) && within(x2, y1) && within(x1, y2) && within(x2, y2);
  ScriptValue_SetReal(r, all ? 1 : 2);
}

}  // namespace

void RegisterCollisionBuiltins() {
  BuiltinTable_Add("place_free", F_PlaceFree, 2, false);
  BuiltinTable_Add("place_empty", F_PlaceEmpty, 2, false);
  BuiltinTable_Add("place_meeting", F_PlaceMeeting, 3, false);
  BuiltinTable_Add("distance_to_point", F_DistanceToPoint, 2, false);
  BuiltinTable_Add("distance_to_object", F_DistanceToObject, 1, false);
  BuiltinTable_Add("collision_point", F_CollisionPoint, 5, false);
  BuiltinTable_Add("collision_rectangle", F_CollisionRectangle, 7, false);
  BuiltinTable_Add("collision_circle", F_CollisionCircle, 6, false);
  BuiltinTable_Add("collision_ellipse", F_CollisionEllipse, 7, false);
  BuiltinTable_Add("collision_line", F_CollisionLine, 7, false);
  BuiltinTable_Add("instance_position", F_InstancePosition, 3, false);
  BuiltinTable_Add("instance_place", F_InstancePlace, 3, false);
  BuiltinTable_Add("position_empty", F_PositionEmpty, 2, false);
  BuiltinTable_Add("position_meeting", F_PositionMeeting, 3, false);
  BuiltinTable_Add("position_destroy", F_PositionDestroy, 2, false);
  BuiltinTable_Add("position_change", F_PositionChange, 4, false);
  BuiltinTable_Add("point_in_rectangle", F_PointInRectangle, 6, true);
  BuiltinTable_Add("point_in_triangle", F_PointInTriangle, 8, true);
  BuiltinTable_Add("point_in_circle", F_PointInCircle, 5, true);
  BuiltinTable_Add("rectangle_in_rectangle", F_RectangleInRectangle, 8, true);
  BuiltinTable_Add("rectangle_in_triangle", F_RectangleInTriangle, 10, true);
  BuiltinTable_Add("rectangle_in_circle", F_RectangleInCircle, 7, true);
}
