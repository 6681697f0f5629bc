// Instances whose object, depth or activation changed during the current pass; the frame loop
// applies the three lists between passes, in that order.
#pragma once
#include <cstdint>

// A growable array of pointers whose capacity doubles.
struct PtrArray {
  void** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};

// Appends the pointer unless it is already present.
void PtrArray_AddUnique(PtrArray* array, void* pointer);
// Removes every entry (the storage is kept).
void PtrArray_Clear(PtrArray* array);
// Frees the storage.
void PtrArray_Free(PtrArray* array);

// Instances waiting to join their object's instance lists (created, or changed object, this pass).
extern PtrArray g_PendingObjectChanges;
// Instances whose depth changed and that must be filed again.
extern PtrArray g_PendingDepthChanges;
// Instances whose activation changed this pass.
extern PtrArray g_PendingActivations;
