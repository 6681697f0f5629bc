// Instances whose object, depth or activation changed during the current pass; the frame loop
// applies the three lists between passes, in that order.
#pragma once
#include <cstdint>

// A growable array of pointers whose capacity doubles. A long array also keeps an index of its
// pointers (an open-addressing set), so that adding a pointer unless present stays one probe
// when a pass makes thousands of instances; the array alone keeps the order.
struct PtrArray {
  void** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  void** index = nullptr;   // null until the array is long; slots hold pointers or null
  int32_t indexMask = 0;    // slots - 1
};

// Appends the pointer unless it is already present.
void PtrArray_AddUnique(PtrArray* array, void* pointer);
// Takes every entry equal to the pointer out, the later entries closing up.
void PtrArray_Remove(PtrArray* array, void* pointer);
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
