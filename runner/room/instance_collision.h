// The five collision tests of an instance: a point, a rectangle, an ellipse, a segment and
// another instance. Each rejects by the bounding box first and asks the sprite's masks only when
// the caller passes precise and the sprite (or the instance) is precise.
#pragma once

class CInstance;

bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool precise);
// Corners in any order.
bool Instance_CollisionRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
// The ellipse inscribed in the rectangle (x1, y1)-(x2, y2).
bool Instance_CollisionEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollisionLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
// Never true for an instance against itself or when either is destroyed.
bool Collision_Instance(CInstance* a, CInstance* b, bool precise);
