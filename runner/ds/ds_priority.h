// The priority-queue container of the ds_priority_* builtins: unordered (value, priority)
// entries; the lowest / highest priority is the one a scan of the arrays would pick, ties
// going to the lowest storage position. Heaps beside the arrays find it without the scan
// while every priority is an ordinary number.
// The heaps keep tickets ordered by priority alone, four children to a cache line, with ties
// settled at the top by position and the scan deciding near ties and priorities that are no
// ordinary number.
#pragma once
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>
#include "value/script_value.h"
#include "ds/ds_record.h"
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
  void Add(const ScriptValue* value, const ScriptValue* priority) {
    // The common add: room in records that own nothing, no heap to keep, and ordinary numbers as
    // value and priority. Both records are written where the call is; everything else (a record
    // stored onto itself too) takes the full path.
    const int32_t n = count_;
    ScriptValue* storedValue = values_ + n;
    ScriptValue* storedPriority = priorities_ + n;
    if (n < plainEnd_ && value->kind == KIND_REAL && priority->kind == KIND_REAL && std::isfinite(priority->real) &&
        value != storedValue && priority != storedPriority) {
      StorePlainReal(storedValue, value);
      StorePlainReal(storedPriority, priority);
      count_ = n + 1;
      return;
    }
    AddSlow(value, priority);
  }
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

  // Writing through these arrays is allowed: the heaps are rebuilt from them when next needed,
  // and adds no longer take the records past the count for empty.
  ScriptValue* Values() {
    plainEnd_ = 0;
    return values_;
  }
  ScriptValue* Priorities() {
    InvalidateHeaps();
    plainEnd_ = 0;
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
  // Beside the arrays, while every priority is an ordinary number: heaps of tickets ordered by
  // priority alone (smallest first on the min side, largest first on the max side). A ticket
  // stands for one position's current priority, and the position it stands for is kept beside
  // it, so moving the last entry into a freed position is one store and no heap work. Tickets
  // of entries removed or changed stay in a heap until they reach its top, where they are
  // dropped. Ties are settled when the top is read: among the tickets whose priority equals the
  // top's, the lowest position wins, as the scan's rule says.
  //
  // Each heap entry carries its priority's number, so sifting never reaches into the arrays. A
  // heap has four children per entry, laid out so the four children of an entry share one
  // cache line: a level costs one line, and there are half as many levels as with two.
  struct HeapEntry {
    double priority;
    int32_t ticket;
    int32_t unused;
  };
  template <class T>
  struct LineAllocator {
    using value_type = T;
    LineAllocator() = default;
    template <class U>
    LineAllocator(const LineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(64)); }
    bool operator==(const LineAllocator&) const { return true; }
  };
  // Entry i of a heap is slots[kLead + i]: children 4i+1 .. 4i+4 then start on a line.
  static constexpr int32_t kLead = 3;
  struct PriorityHeap {
    std::vector<HeapEntry, LineAllocator<HeapEntry>> slots;
    bool built = false;
    HeapEntry* Entries() { return slots.data() + kLead; }
    const HeapEntry* Entries() const { return slots.data() + kLead; }
    int32_t Size() const { return static_cast<int32_t>(slots.size()) - kLead; }
  };
  struct Tickets {
    std::vector<int32_t> ofPosition;    // the live ticket of each position
    std::vector<int32_t> positionOf;    // the position of each ticket; -1 once its entry is gone
    std::vector<uint8_t> heapsHolding;  // how many heaps still hold the ticket
    std::vector<int32_t> spare;         // tickets gone from every heap, handed out again first
  };
  template <int kSign>
  static bool Before(double a, double b) {
    return kSign < 0 ? a < b : a > b;
  }
  template <int kSign>
  static bool Before(const HeapEntry& a, const HeapEntry& b) {
    return Before<kSign>(a.priority, b.priority);
  }
  template <int kSign>
  static void PlaceUp(PriorityHeap* h, int32_t i, HeapEntry moving);
  template <int kSign>
  static void FillHole(PriorityHeap* h, int32_t hole, HeapEntry moving);
  template <int kSign>
  static void SiftDown(PriorityHeap* h, int32_t i);
  template <int kSign>
  void BuildHeap(PriorityHeap* h);
  template <int kSign>
  void Push(PriorityHeap* h, int32_t ticket);
  template <int kSign>
  void PopTop(PriorityHeap* h);
  template <int kSign>
  void DropGoneTops(PriorityHeap* h);
  template <int kSign>
  int32_t TopPosition(PriorityHeap* h);
  bool AnyHeap() const { return minHeap_.built || maxHeap_.built; }
  // A plain real (no mark bits) into a record that owns nothing, as DSRecord_Store stores it.
  static void StorePlainReal(ScriptValue* record, const ScriptValue* value) {
    record->i64 = value->i64;
    // Flags and kind in one store: flags is the low half of the word.
    static_assert(std::endian::native == std::endian::little &&
                  offsetof(ScriptValue, kind) == offsetof(ScriptValue, flags) + 4);
    const uint64_t tail = static_cast<uint64_t>(value->flags & ~DS_MARK_SERIAL_MASK) |
                          (static_cast<uint64_t>(KIND_REAL) << 32);
    std::memcpy(&record->flags, &tail, sizeof(tail));
  }
  void AddSlow(const ScriptValue* value, const ScriptValue* priority);
  // Both arrays one step longer (wanted is past both capacities).
  void Grow(int32_t wanted);
  int32_t NewTicket(int32_t position);
  void Retire(int32_t ticket);
  // After a removal or a change: gone tickets off both tops, heaps rebuilt when mostly gone.
  void Tidy();
  // The entry at position left and the last entry (now at count_) moved into it.
  void TicketsRemove(int32_t position);
  void TicketsChanged(int32_t position);
  void InvalidateHeaps();
  int32_t BestIndex(int sign);
  int32_t ScanBest(int sign) const;
  // Before a record at position leaves or changes: keeps the count of unorderable priorities.
  void Forget(const ScriptValue* priority);
  void Remember(const ScriptValue* priority);
  void RemoveAt(int32_t best, ScriptValue* out);
  int32_t FirstEqual(const ScriptValue* value) const;
  int32_t count_ = 0;
  // Adds at a position below this take the short path: while it is above the count, no heap is
  // built and the records of both arrays from the count up to it own nothing (0 says nothing).
  int32_t plainEnd_ = 0;
  int32_t valueCapacity_ = 0;
  ScriptValue* values_ = nullptr;
  // Records in the blocks; only those below the capacities are ever written.
  int32_t valuesAllocated_ = 0;
  int32_t priorityCapacity_ = 0;
  ScriptValue* priorities_ = nullptr;
  int32_t prioritiesAllocated_ = 0;
  PriorityHeap minHeap_, maxHeap_;
  Tickets tickets_;
  int32_t unorderable_ = 0;  // live priorities that are no number or NaN (meaningful unless stale)
  bool unorderableStale_ = false;
};
