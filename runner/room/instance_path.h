// Following a path resource: starting an instance on a path, and advancing it once per step so
// that the instance's direction points along the path while its own speeds stay at 0.
#pragma once
#include <cstdint>

class CInstance;

// Starts the instance on the path (a negative index stops path following). A missing path, one
// without length or a negative scale leaves path_index at -1. Relative paths start where the
// instance stands; absolute ones place it on the path's own start (its end when speed < 0).
void Instance_StartPath(CInstance* instance, int32_t path, float speed, float scale, float orientation, bool relative,
                        int32_t endAction);
// Moves the instance along its path by one step; true when an end was reached while the path
// speed is not 0 (the end action has then been applied).
bool Instance_AdvancePath(CInstance* instance);
// The room point of the path at position t for the instance's origin, scale and orientation.
void Instance_PathPoint(const CInstance* instance, float t, float* x, float* y);
