// Which instance a point, a shape or the calling instance placed elsewhere would touch, and the
// free-position tests the motion commands and planners build on. Targets: -3 all (depth order),
// an object index (its own and descendants' instances in joining order) or an instance id; the
// first candidate that passes wins. Null means noone.
#pragma once
#include <cstdint>

class CInstance;

CInstance* Collision_FindPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notme);
CInstance* Collision_FindRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                   bool precise, bool notme);
// The circle is the ellipse inscribed in the square (xc - r, yc - r, xc + r, yc + r).
CInstance* Collision_FindCircle(CInstance* self, float xc, float yc, float r, int32_t target, bool precise,
                                bool notme);
CInstance* Collision_FindEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme);
CInstance* Collision_FindLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                              bool notme);

// The first candidate whose precise point test holds at (x, y).
CInstance* Instance_Position(CInstance* self, float x, float y, int32_t target);
// The first candidate that self would meet at (x, y); never self. Self ends where it was.
CInstance* Instance_Place(CInstance* self, float x, float y, int32_t target);
// Whether self at (x, y) meets the target; -1 means self (never met) and -2 the other instance.
bool Place_Meeting(CInstance* self, CInstance* other, float x, float y, int32_t target);
// Self at (x, y) meets no solid instance.
bool Place_Free(CInstance* self, float x, float y);
// Self at (x, y) meets no instance at all.
bool Place_Empty(CInstance* self, float x, float y);
// Self at (x, y) does not meet the target (the target taken as given: -1 and -2 find nothing).
bool Place_FreeOf(CInstance* self, float x, float y, int32_t target);
// No instance contains the point.
bool Position_Empty(CInstance* self, float x, float y);
// An instance of the target contains the point; -1 means self and -2 the other instance.
bool Position_Meeting(CInstance* self, CInstance* other, float x, float y, int32_t target);
// Destroys every instance whose precise point test holds at (x, y).
void Position_Destroy(float x, float y);
// Changes every instance that contains the point into the object; false (nothing changed) when the
// object does not exist.
bool Position_Change(float x, float y, int32_t object, bool performEvents);

// Distance from self's bounding box to the point; 0 inside.
double Distance_ToPoint(CInstance* self, double x, double y);
// Smallest gap between self's bounding box and those of the target's instances; 1000000 when
// there is none.
float Distance_ToObject(CInstance* self, CInstance* other, int32_t target);
