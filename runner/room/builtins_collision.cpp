/*
 * Connects the script names for collision, placement and geometry tests to their code. The
 * collision and placement handlers only unpack arguments, pass them to the query functions and
 * turn the answer into a script value, with a found instance becoming its id. The geometry
 * handlers compute their answer here from the arguments alone and touch no instance. Among those,
 * the point tests answer a bool, while the rectangle tests answer 0 for apart, 1 for wholly inside
 * and 2 for partly.
 */
#include "room/builtins_collision.h"

#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "object/instance.h"
#include "room/collision_queries.h"
#include "room/instance_commands.h"

namespace {

// A search that finds nothing answers -4, so scripts get a number in either case.
void Id(ScriptValue* result, const CInstance* in) { ScriptValue_SetReal(result, in ? in->id : -4); }

// The collision searches share one layout: the shape's coordinates first, then the target, then
// two flags handed on in the order given. Here that is two coordinates, the target at index 2 and
// the flags at 3 and 4.
void F_CollisionPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Collision_FindPoint(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2),
                                 Arg_GetBool(args, 3), Arg_GetBool(args, 4)));
}
void F_CollisionRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result,
     Collision_FindRectangle(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                             Arg_GetFloat(args, 3), Arg_GetInt32(args, 4), Arg_GetBool(args, 5), Arg_GetBool(args, 6)));
}
void F_CollisionCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Collision_FindCircle(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                  Arg_GetInt32(args, 3), Arg_GetBool(args, 4), Arg_GetBool(args, 5)));
}
void F_CollisionEllipse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result,
     Collision_FindEllipse(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                           Arg_GetFloat(args, 3), Arg_GetInt32(args, 4), Arg_GetBool(args, 5), Arg_GetBool(args, 6)));
}
void F_CollisionLine(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result,
     Collision_FindLine(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                        Arg_GetFloat(args, 3), Arg_GetInt32(args, 4), Arg_GetBool(args, 5), Arg_GetBool(args, 6)));
}
void F_InstancePosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Instance_Position(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}
void F_InstancePlace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Id(result, Instance_Place(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}
void F_PlaceMeeting(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result,
                      Place_Meeting(self, other, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}
void F_PlaceFree(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Place_Free(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}
void F_PlaceEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Place_Empty(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}
void F_PositionEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, Position_Empty(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}
void F_PositionMeeting(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_InitBool(
      result, Position_Meeting(self, other, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2)));
}
// Works on a position and not on the caller, so self is not passed on; result is left as it came
// in.
void F_PositionDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Position_Destroy(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}
void F_PositionChange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Read once up front because the error message needs the index as well as the call.
  const int32_t object = Arg_GetInt32(args, 2);
  if (!Position_Change(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), object, Arg_GetBool(args, 3)))
    RunError_Report(Message_AppendInt("Asking to change into non-existing object: ", object), false);
}
void F_DistanceToPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Distance_ToPoint(self, Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}
void F_DistanceToObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Distance_ToObject(self, other, Arg_GetInt32(args, 0)));
}

// The geometry builtins work in single precision throughout.
bool InTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  // Writes the point, seen from corner 1, as s * a + t * b, where a and b are the edges to corners
  // 2 and 3. The dot products below are the terms of the two equations that give s and t, so the
  // winding of the corners does not matter.
  const float ax = x2 - x1, ay = y2 - y1, bx = x3 - x1, by = y3 - y1, qx = px - x1, qy = py - y1;
  const float aa = ax * ax + ay * ay, bb = bx * bx + by * by, ab = ax * bx + ay * by;
  const float ap = ax * qx + ay * qy, bp = bx * qx + by * qy;
  const float d = aa * bb - ab * ab;
  // d is zero when the corners lie on one line or coincide. Such a triangle contains no point, and
  // returning here also avoids the division by zero.
  if (d == 0.0f) return false;
  const float s = (bb * ap - ab * bp) / d, t = (aa * bp - ab * ap) / d;
  // The two edges that meet at corner 1 count as inside, the edge between corners 2 and 3 does
  // not. For the triangle 0,0 10,0 0,10 the point 5,0 gives s = 0.5, t = 0 and is inside; 5,5
  // gives s = t = 0.5, whose sum 1 is not below 1, and is outside.
  return s >= 0.0f && t >= 0.0f && s + t < 1.0f;
}

// Edges count as inside. The corners are not sorted, so the first must be the smaller one on both
// axes: with 10 as left and 0 as right no px can pass both comparisons.
void F_PointInRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float px = Arg_GetFloat(args, 0), py = Arg_GetFloat(args, 1);
  ScriptValue_SetBool(result, Arg_GetFloat(args, 2) <= px && px <= Arg_GetFloat(args, 4) &&
                                  Arg_GetFloat(args, 3) <= py && py <= Arg_GetFloat(args, 5));
}
void F_PointInTriangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(
      result, InTriangle(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                         Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7)));
}
// The rim counts as inside: a point 3 across and 4 down from the centre has distance 5 and passes
// with radius 5.
void F_PointInCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float dx = Arg_GetFloat(args, 0) - Arg_GetFloat(args, 2), dy = Arg_GetFloat(args, 1) - Arg_GetFloat(args, 3);
  ScriptValue_SetBool(result, std::sqrt(dx * dx + dy * dy) <= Arg_GetFloat(args, 4));
}
void F_RectangleInRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Either rectangle may be given by any two opposite corners. Sorting each axis first lets the
  // comparisons below rely on the 1 values being the smaller ones.
  const float sx1 = std::fmin(Arg_GetFloat(args, 0), Arg_GetFloat(args, 2)),
              sx2 = std::fmax(Arg_GetFloat(args, 0), Arg_GetFloat(args, 2));
  const float sy1 = std::fmin(Arg_GetFloat(args, 1), Arg_GetFloat(args, 3)),
              sy2 = std::fmax(Arg_GetFloat(args, 1), Arg_GetFloat(args, 3));
  const float dx1 = std::fmin(Arg_GetFloat(args, 4), Arg_GetFloat(args, 6)),
              dx2 = std::fmax(Arg_GetFloat(args, 4), Arg_GetFloat(args, 6));
  const float dy1 = std::fmin(Arg_GetFloat(args, 5), Arg_GetFloat(args, 7)),
              dy2 = std::fmax(Arg_GetFloat(args, 5), Arg_GetFloat(args, 7));
  // Containment is tested first because a contained rectangle would also pass the overlap test
  // below and be reported as 2. It is one-sided: a first rectangle that surrounds the second one
  // answers 2, not 1.
  if (sx1 >= dx1 && sx2 <= dx2 && sy1 >= dy1 && sy2 <= dy2) return ScriptValue_SetReal(result, 1);
  // Shared edges count as overlap: 0,0 to 10,10 against 10,0 to 20,10 passes with 10 <= 10 and
  // answers 2.
  ScriptValue_SetReal(result, sx1 <= dx2 && dx1 <= sx2 && sy1 <= dy2 && dy1 <= sy2 ? 2 : 0);
}
// Answers from the rectangle's four corners: 1 when InTriangle accepts them all, 2 when it accepts
// some, 0 when it accepts none. Since the edge between corners 2 and 3 is outside, the rectangle
// 0,0 to 5,5 in the triangle 0,0 10,0 0,10 has three corners inside and answers 2.
void F_RectangleInTriangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float xs[2] = {Arg_GetFloat(args, 0), Arg_GetFloat(args, 2)},
              ys[2] = {Arg_GetFloat(args, 1), Arg_GetFloat(args, 3)};
  int inside = 0;
  for (float x : xs)
    for (float y : ys)
      inside += InTriangle(x, y, Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                           Arg_GetFloat(args, 7), Arg_GetFloat(args, 8), Arg_GetFloat(args, 9))
                    ? 1
                    : 0;
  ScriptValue_SetReal(result, inside == 4 ? 1 : inside > 0 ? 2 : 0);
}
void F_RectangleInCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2),
              y2 = Arg_GetFloat(args, 3), cx = Arg_GetFloat(args, 4), cy = Arg_GetFloat(args, 5),
              rad = Arg_GetFloat(args, 6);
  // Clamping the centre to the rectangle gives the rectangle's point nearest to it, provided x1 <=
  // x2 and y1 <= y2; nx and ny are the offset to that point, both zero when the centre lies in the
  // rectangle. For 10,0 to 20,10 and centre 7,4 the nearest point is 10,4, at distance 3.
  const float nx = std::fmin(std::fmax(cx, x1), x2) - cx, ny = std::fmin(std::fmax(cy, y1), y2) - cy;
  if (std::sqrt(nx * nx + ny * ny) > rad) return ScriptValue_SetReal(result, 0);
  auto within = [&](float x, float y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) <= rad; };
  // A circle has no dents, so four corners within the radius put the whole rectangle within it.
  // Having passed the distance test above, anything less is a partial overlap.
  const bool all = within(x1, y1) && within(x2, y1) && within(x1, y2) && within(x2, y2);
  ScriptValue_SetReal(result, all ? 1 : 2);
}

}  // namespace

// The number is the argument count. The handlers index args without looking at argc, so it must
// cover the highest index read: collision_rectangle reads 0 to 6 and is registered with 7.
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
  // From here on the last parameter is true; these handlers depend on nothing but their arguments.
  BuiltinTable_Add("point_in_rectangle", F_PointInRectangle, 6, true);
  BuiltinTable_Add("point_in_triangle", F_PointInTriangle, 8, true);
  BuiltinTable_Add("point_in_circle", F_PointInCircle, 5, true);
  BuiltinTable_Add("rectangle_in_rectangle", F_RectangleInRectangle, 8, true);
  BuiltinTable_Add("rectangle_in_triangle", F_RectangleInTriangle, 10, true);
  BuiltinTable_Add("rectangle_in_circle", F_RectangleInCircle, 7, true);
}
