// Script builtins that create, copy, change and destroy instances and ask which exist: the
// instance family of the "Game.." group, and the direct bodies compiled code calls.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class CInstance;

// instance_create for compiled code: the new id, or -1.
double F_InstanceCreate(float x, float y, int32_t objectIndex);
// instance_destroy on the instance.
void F_InstanceDestroy(CInstance* self);
// instance_number and instance_exists on a target (-1 self, -2 other, -3 all, an object, an id).
int32_t F_InstanceNumber(CInstance* self, CInstance* other, int32_t target);
bool F_InstanceExists(CInstance* self, CInstance* other, int32_t target);
// The n-th live instance of a target, or null.
CInstance* Instance_Find(CInstance* self, CInstance* other, int32_t target, int32_t n);

void RegisterInstanceBuiltins();
