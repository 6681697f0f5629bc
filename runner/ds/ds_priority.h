// The priority-queue container of the ds_priority_* builtins: unordered (value, priority)
// entries; the lowest / highest priority is the one a scan of the arrays would pick, ties
// going to the lowest storage position. Heaps of positions beside the arrays find it
// without the scan while every priority is an ordinary number.
#pragma once
#include <cstdint>
#include <vector>
#include "value/script_value.h"
#include "ds/ds_text.h"

class CDS_Priority {
 public:
  CDS_Priority() = default;
  ~CDS_Priority();  // Clear
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Appends an entry; both arrays grow to count + 16 records when full.
  void Add(const ScriptValue* value, const ScriptValue* priority);
  // The first entry whose value is equal takes a copy of the priority.
  void ChangePriority(const ScriptValue* value, const ScriptValue* priority);
  // Priority record of the first entry whose value is equal, or null.
  ScriptValue* FindPriority(const ScriptValue* value);
  // Removes the first entry whose value is equal; the last entry takes its place.
  void DeleteValue(const ScriptValue* value);
  // Value record of the entry with the lowest / highest priority (lowest position on ties), or null.
  ScriptValue* FindMin();
  ScriptValue* FindMax();
  // out (fresh or undefined) gets that entry's value and the entry is removed; real 0 when empty.
  void DeleteMin(ScriptValue* out);
  void DeleteMax(ScriptValue* out);
  bool IsEmpty() const { return count_ == 0; }
  int32_t GetSize() const { return count_; }
  // Frees every record of both arrays and the arrays.
  void Clear();
  // Copies count and both arrays whole; null clears. Onto itself: nothing.
  void CopyFrom(const CDS_Priority* other);
  void Swap(CDS_Priority* other);

  ScriptValue* Values() { return values_; }
  // Writing through this array is allowed: the heaps are rebuilt from it when next needed.
  ScriptValue* Priorities() {
    InvalidateHeaps();
    return priorities_;
  }
  const ScriptValue* Values() const { return values_; }
  const ScriptValue* Priorities() const { return priorities_; }
  int32_t ValueCapacity() const { return valueCapacity_; }
  int32_t PriorityCapacity() const { return priorityCapacity_; }
  // Text reader: both arrays of exactly n records, n live, all real 0.
  void ResetTo(int32_t n);

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a text; on any result but DS_TEXT_OK the structure is unchanged.
  DSTextResult ReadText(const char* text, bool legacy);

 private:
  // Positions ordered by priority (smallest first for the min side, largest first for the max
  // side), then by lower position; where[position] is the position's index in heap. Each entry
  // carries its priority's number, so sifting compares entries without reaching into the arrays.
  struct HeapEntry {
    double priority;
    int32_t position;
  };
  struct PositionHeap {
    std::vector<HeapEntry> heap;
    std::vector<int32_t> where;
    bool built = false;
  };
  int32_t BestIndex(int sign);
  int32_t ScanBest(int sign) const;
  static bool Before(int sign, const HeapEntry& a, const HeapEntry& b) {
    if (a.priority != b.priority) return sign < 0 ? a.priority < b.priority : a.priority > b.priority;
    return a.position < b.position;
  }
  void SiftUp(PositionHeap* h, int sign, int32_t i);
  void SiftDown(PositionHeap* h, int sign, int32_t i);
  void BuildHeap(PositionHeap* h, int sign);
  bool NearTieAtTop(const PositionHeap& h) const;
  // Position gone and the last position moved into it, in both heaps.
  void HeapsRemove(int32_t position);
  void HeapsChanged(int32_t position);
  void InvalidateHeaps();
  // Before a record at position leaves or changes: keeps the count of unorderable priorities.
  void Forget(const ScriptValue* priority);
  void Remember(const ScriptValue* priority);
  void RemoveAt(int32_t best, ScriptValue* out);
  int32_t FirstEqual(const ScriptValue* value) const;
  int32_t count_ = 0;
  int32_t valueCapacity_ = 0;
  ScriptValue* values_ = nullptr;
  int32_t valuesAllocated_ = 0;  // records in the blocks (capacities count the ones in use)
  int32_t priorityCapacity_ = 0;
  ScriptValue* priorities_ = nullptr;
  int32_t prioritiesAllocated_ = 0;
  PositionHeap minHeap_, maxHeap_;
  int32_t unorderable_ = 0;  // live priorities that are no number or NaN (meaningful unless stale)
  bool unorderableStale_ = false;
};
