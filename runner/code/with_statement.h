// With-statements of compiled code: the body runs once per instance a target names, with that
// instance as self and the running instance as other; self and other come back afterwards.
// The targets of one or two are kept in the iterator, longer lists on the heap, as the bytecode
// keeps them past pushenv.
#pragma once
#include <cstdint>

class CInstance;
class CGameObject;

// Lives in the compiled function's frame from VM_WithBegin to VM_WithEnd.
struct WithIterator {
  static constexpr int32_t kFew = 2;
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** list;    // array whose first entry is null (`few`, or the heap's), or null
  CInstance** cursor;  // one past the next entry to visit
  // The array of a with of one or two targets, the usual case, kept here rather than on the heap.
  // Only such a list lives in the iterator: a longer one must outlive it on the bytecode's stack.
  CInstance* few[kFew];
};

// Count of targets: at least 1 runs the body with the new self; 0 or -1 does not run it.
// Pattern: n = VM_WithBegin(...); if (n >= 1) do body while (VM_WithNext(...)); VM_WithEnd(...).
int32_t VM_WithBegin(WithIterator* it, CInstance** self, CInstance** other, int32_t target);
// Stores the next instance in *self and answers true, or false at the end (and after it).
bool VM_WithNext(WithIterator* it, CInstance** self);
// Lets go of the list (the heap's only; one of `few` needs nothing) and leaves it null.
void VM_WithFreeList(WithIterator* it);
// Frees the list and restores self and other.
void VM_WithEnd(WithIterator* it, CInstance** self, CInstance** other);
// Gathers an object index's active instances (the object's list, then the two pending lists) into
// the iterator; self becomes the last gathered. The count, 0 when none.
int32_t VM_CollectWithObjectTargets(WithIterator* it, CInstance** self, CInstance** other, int32_t objectIndex);
// The instances a with-loop over an object index visits when it takes them straight from the
// object's list (no instance of the object pending, at most kFew of them live), in the order of
// that list: their count, 0 for none (nor for an object that does not exist), or -1 when the loop
// gathers them the general way. Nothing is changed, so code that only has to look at each of them
// asks this instead of running the loop; its instances are the loop's by construction.
int32_t VM_FewWithObjectTargets(int32_t objectIndex, CInstance* (&found)[WithIterator::kFew]);

// The process-wide list that gathers each instance once.
void WithList_Append(CInstance* instance);
// As WithList_Append; true when the instance was on the list already.
bool WithList_AppendCheck(CInstance* instance);
// Empties the list.
void WithList_Clear();
// Number of instances on the list.
int32_t WithList_Count();
// Writes, for each node from the first, the previously visited instance (null first) into
// array[0..], sets *self to the node's instance and unlinks the node; the position after the
// last entry written.
CInstance** WithList_DrainToArray(CInstance** array, CInstance** self);
// Appends each active instance of the object's list, in list order.
void WithList_AddObjectInstances(const CGameObject* object);
// Append the active instances of the pending object-change / activation lists whose object
// index equals the index.
void WithList_AddPendingCreated(int32_t objectIndex);
void WithList_AddPendingActivated(int32_t objectIndex);
