#include "ds/ds_priority.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "core/memory_manager.h"

namespace ds_priority_local {

// Below this many entries a scan costs less than building the heaps.
constexpr int32_t kHeapFrom = 8;

// How many times larger a block of an array gets when an add needs more than it holds. Past
// the capacity nothing is written, so the spare part costs address space rather than stores,
// and a long run of adds copies each record a third of a time instead of once.
constexpr int64_t kGrowth = 4;

// The heaps order priorities by their real; the data-structure comparison agrees with that
// order only for finite numbers (a NaN or infinite difference compares as greater).
bool Orderable(const ScriptValue* priority) {
  uint32_t k = priority->Kind();
  return (k == KIND_REAL || k == KIND_BOOL) && std::isfinite(priority->real);
}

// Gives an array `wanted` records of capacity: those below the old capacity are kept, new ones
// read real 0, and records cut off are released. When the block must grow it at least doubles
// and only the records within the capacity are carried over; nothing past the capacity is ever
// written, so a long run of adds copies each record about once and touches no memory it does
// not hand out.
void SetCapacity(ScriptValue** records, int32_t* allocated, int32_t* capacity, int32_t wanted) {
  if (wanted < *capacity) DSRecords_FreeRange(*records + wanted, *capacity - wanted);
  if (wanted > *allocated) {
    int64_t target = static_cast<int64_t>(*allocated) * 2;
    if (target < wanted || target > DS_MAX_RECORDS + 16) target = wanted;
    auto* grown = static_cast<ScriptValue*>(
        MemoryManager_Alloc(static_cast<std::size_t>(target) * sizeof(ScriptValue), __FILE__, __LINE__, false));
    if (*capacity > 0) std::memcpy(grown, *records, static_cast<std::size_t>(*capacity) * sizeof(ScriptValue));
    MemoryManager_Free(*records);
    *records = grown;
    *allocated = static_cast<int32_t>(target);
  }
  if (wanted > *capacity)
    std::memset(*records + *capacity, 0, static_cast<std::size_t>(wanted - *capacity) * sizeof(ScriptValue));
  *capacity = wanted;
}

// A bigger block for an array that an add must grow past it, holding the first `kept` records;
// the rest of it is left as it comes.
__attribute__((noinline)) void Reallocate(ScriptValue** records, int32_t* allocated, int32_t kept, int32_t wanted) {
  int64_t target = static_cast<int64_t>(*allocated) * kGrowth;
  if (target < wanted || target > DS_MAX_RECORDS + 16) target = wanted;
  auto* grown = static_cast<ScriptValue*>(
      MemoryManager_Alloc(static_cast<std::size_t>(target) * sizeof(ScriptValue), __FILE__, __LINE__, false));
  if (kept > 0) std::memcpy(grown, *records, static_cast<std::size_t>(kept) * sizeof(ScriptValue));
  MemoryManager_Free(*records);
  *records = grown;
  *allocated = static_cast<int32_t>(target);
}

// One growth step of an array: records from the capacity up to `wanted` become real 0. The step
// of an add is 16 records, cleared by stores in place rather than by a call.
inline void Extend(ScriptValue** records, int32_t* allocated, int32_t* capacity, int32_t wanted) {
  const int32_t kept = *capacity;
  if (wanted > *allocated) Reallocate(records, allocated, kept, wanted);
  ScriptValue* fresh = *records + kept;
  if (wanted - kept == 16) {
    // A record of real 0 is all zero bytes. The zero is hidden from the compiler, which would
    // otherwise turn the stores into a block-fill instruction that costs more to start than they do.
    uint64_t zero = 0;
    __asm__("" : "+r"(zero));
    auto* bytes = reinterpret_cast<unsigned char*>(fresh);
    for (int32_t i = 0; i < 16 * 2; ++i) std::memcpy(bytes + i * sizeof(uint64_t), &zero, sizeof(uint64_t));
  } else {
    std::memset(fresh, 0, static_cast<std::size_t>(wanted - kept) * sizeof(ScriptValue));
  }
  *capacity = wanted;
}

void ReleaseArray(ScriptValue** records, int32_t* allocated, int32_t* capacity) {
  DSRecords_FreeRange(*records, *capacity);
  MemoryManager_Free(*records);
  *records = nullptr;
  *allocated = *capacity = 0;
}

}  // namespace ds_priority_local

void* CDS_Priority::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_Priority::operator delete(void* p) { MemoryManager_Free(p); }

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::AddSlow(const ScriptValue* value, const ScriptValue* priority) {
  const int32_t n = count_;
  if (n >= valueCapacity_ || n >= priorityCapacity_) {
    if (n + 16 > DS_MAX_RECORDS) return;
    Grow(n + 16);
  }
  ScriptValue* storedPriority = priorities_ + n;
  DSRecord_Store(values_ + n, value);
  DSRecord_Store(storedPriority, priority);
  count_ = n + 1;
  if (!ds_priority_local::Orderable(storedPriority)) Remember(storedPriority);
  if (AnyHeap()) {
    tickets_.ofPosition.push_back(-1);
    NewTicket(n);
  }
}

// Out of the way of the adds: once every 16 of them.
__attribute__((noinline)) void CDS_Priority::Grow(int32_t wanted) {
  ds_priority_local::Extend(&values_, &valuesAllocated_, &valueCapacity_, wanted);
  ds_priority_local::Extend(&priorities_, &prioritiesAllocated_, &priorityCapacity_, wanted);
  // Every record from the count up is a fresh real 0.
  plainEnd_ = AnyHeap() ? 0 : wanted;
}

void CDS_Priority::InvalidateHeaps() {
  minHeap_.built = maxHeap_.built = false;
  minHeap_.slots.clear();
  maxHeap_.slots.clear();
  tickets_.ofPosition.clear();
  tickets_.positionOf.clear();
  tickets_.heapsHolding.clear();
  tickets_.spare.clear();
  unorderableStale_ = true;
}

void CDS_Priority::Forget(const ScriptValue* priority) {
  if (!unorderableStale_ && !ds_priority_local::Orderable(priority)) --unorderable_;
}

void CDS_Priority::Remember(const ScriptValue* priority) {
  if (unorderableStale_ || ds_priority_local::Orderable(priority)) return;
  ++unorderable_;
  if (!AnyHeap()) return;
  // The heaps cannot order it: they go, and the count stays exact.
  const int32_t kept = unorderable_;
  InvalidateHeaps();
  unorderable_ = kept;
  unorderableStale_ = false;
}

// A new ticket for position (whose slot in ofPosition exists), pushed into every heap there is.
int32_t CDS_Priority::NewTicket(int32_t position) {
  Tickets& t = tickets_;
  int32_t ticket;
  if (!t.spare.empty()) {
    ticket = t.spare.back();
    t.spare.pop_back();
    t.positionOf[ticket] = position;
  } else {
    ticket = static_cast<int32_t>(t.positionOf.size());
    t.positionOf.push_back(position);
    t.heapsHolding.push_back(0);
  }
  t.ofPosition[position] = ticket;
  if (minHeap_.built) Push<-1>(&minHeap_, ticket);
  if (maxHeap_.built) Push<1>(&maxHeap_, ticket);
  return ticket;
}

void CDS_Priority::Retire(int32_t ticket) {
  tickets_.positionOf[ticket] = -1;
  if (tickets_.heapsHolding[ticket] == 0) tickets_.spare.push_back(ticket);
}

// Settles moving upward from slot i (whose old content is already elsewhere). Moving comes in
// a register rather than from the slot, which a store just wrote.
template <int kSign>
void CDS_Priority::PlaceUp(PriorityHeap* h, int32_t i, HeapEntry moving) {
  HeapEntry* heap = h->Entries();
  while (i > 0) {
    int32_t parent = (i - 1) / 4;
    if (!Before<kSign>(moving, heap[parent])) break;
    heap[i] = heap[parent];
    i = parent;
  }
  heap[i] = moving;
}

// The better child moves up into the hole level by level down to a leaf, then moving settles
// upward from there. Moving comes from the bottom of the heap and usually belongs near it, so
// this saves comparing it on every level on the way down; from any hole the result is a heap.
template <int kSign>
void CDS_Priority::FillHole(PriorityHeap* h, int32_t hole, HeapEntry moving) {
  HeapEntry* heap = h->Entries();
  const int32_t n = h->Size();
  for (;;) {
    const int32_t first = 4 * hole + 1;
    if (first >= n) break;
    int32_t best = first;
    if (first + 3 < n) {
      // The next level is one of four lines: all four are asked for while this level is compared.
      const int32_t grandchildren = 4 * first + 1;
      if (grandchildren < n)
        for (int32_t k = 0; k < 16; k += 4) __builtin_prefetch(&heap[grandchildren + k]);
      // Which child wins is a coin toss to the branch predictor: picked by arithmetic instead.
      // The two pairs' winners' priorities are picked with them, so the last comparison waits on
      // no load of its own: each level's chain is one load of the line and two comparisons.
      const double p0 = heap[first].priority, p1 = heap[first + 1].priority;
      const double p2 = heap[first + 2].priority, p3 = heap[first + 3].priority;
      const bool lowA = Before<kSign>(p1, p0), lowB = Before<kSign>(p3, p2);
      const int32_t a = first + static_cast<int32_t>(lowA);
      const int32_t b = first + 2 + static_cast<int32_t>(lowB);
      const double pa = lowA ? p1 : p0, pb = lowB ? p3 : p2;
      best = a ^ ((a ^ b) & -static_cast<int32_t>(Before<kSign>(pb, pa)));
    } else {
      for (int32_t c = first + 1; c < n; ++c)
        if (Before<kSign>(heap[c], heap[best])) best = c;
    }
    heap[hole] = heap[best];
    hole = best;
  }
  PlaceUp<kSign>(h, hole, moving);
}

template <int kSign>
void CDS_Priority::SiftDown(PriorityHeap* h, int32_t i) {
  HeapEntry* heap = h->Entries();
  const int32_t n = h->Size();
  const HeapEntry moving = heap[i];
  for (;;) {
    const int32_t first = 4 * i + 1;
    if (first >= n) break;
    const int32_t end = first + 4 < n ? first + 4 : n;
    int32_t best = first;
    for (int32_t c = first + 1; c < end; ++c)
      if (Before<kSign>(heap[c], heap[best])) best = c;
    if (!Before<kSign>(heap[best], moving)) break;
    heap[i] = heap[best];
    i = best;
  }
  heap[i] = moving;
}

// With no heap yet every position gets a fresh ticket; a second heap takes the tickets there are.
template <int kSign>
void CDS_Priority::BuildHeap(PriorityHeap* h) {
  Tickets& t = tickets_;
  if (!AnyHeap()) {
    t.ofPosition.resize(static_cast<std::size_t>(count_));
    t.positionOf.resize(static_cast<std::size_t>(count_));
    t.heapsHolding.assign(static_cast<std::size_t>(count_), 0);
    t.spare.clear();
    for (int32_t i = 0; i < count_; ++i) t.ofPosition[i] = t.positionOf[i] = i;
  }
  h->slots.resize(static_cast<std::size_t>(kLead + count_));
  HeapEntry* heap = h->Entries();
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t ticket = t.ofPosition[i];
    heap[i] = {priorities_[i].real, ticket, 0};
    ++t.heapsHolding[ticket];
  }
  for (int32_t i = (count_ - 2) / 4; i >= 0; --i) SiftDown<kSign>(h, i);
  h->built = true;
  plainEnd_ = 0;
}

template <int kSign>
void CDS_Priority::Push(PriorityHeap* h, int32_t ticket) {
  const HeapEntry entry = {priorities_[tickets_.positionOf[ticket]].real, ticket, 0};
  h->slots.push_back(entry);
  ++tickets_.heapsHolding[ticket];
  PlaceUp<kSign>(h, h->Size() - 1, entry);
}

template <int kSign>
void CDS_Priority::PopTop(PriorityHeap* h) {
  HeapEntry* heap = h->Entries();
  const int32_t ticket = heap[0].ticket;
  const HeapEntry tail = heap[h->Size() - 1];
  h->slots.pop_back();
  if (h->Size() > 0) FillHole<kSign>(h, 0, tail);
  if (--tickets_.heapsHolding[ticket] == 0 && tickets_.positionOf[ticket] < 0) tickets_.spare.push_back(ticket);
}

template <int kSign>
void CDS_Priority::DropGoneTops(PriorityHeap* h) {
  while (h->Size() > 0 && tickets_.positionOf[h->Entries()[0].ticket] < 0) PopTop<kSign>(h);
}

// A heap twice the queue's size (and more) is mostly gone tickets: both heaps start again.
void CDS_Priority::Tidy() {
  if (minHeap_.built) DropGoneTops<-1>(&minHeap_);
  if (maxHeap_.built) DropGoneTops<1>(&maxHeap_);
  const int32_t limit = 2 * count_ + 64;
  if (minHeap_.Size() <= limit && maxHeap_.Size() <= limit) return;
  const bool min = minHeap_.built, max = maxHeap_.built;
  const bool stale = unorderableStale_;
  InvalidateHeaps();
  unorderableStale_ = stale;
  if (min) BuildHeap<-1>(&minHeap_);
  if (max) BuildHeap<1>(&maxHeap_);
}

void CDS_Priority::TicketsRemove(int32_t position) {
  if (!AnyHeap()) return;
  Tickets& t = tickets_;
  Retire(t.ofPosition[position]);
  const int32_t last = count_;
  if (last != position) {
    const int32_t moved = t.ofPosition[last];
    t.positionOf[moved] = position;
    t.ofPosition[position] = moved;
  }
  t.ofPosition.pop_back();
  Tidy();
}

void CDS_Priority::TicketsChanged(int32_t position) {
  if (!AnyHeap()) return;
  Retire(tickets_.ofPosition[position]);
  NewTicket(position);
  Tidy();
}

int32_t CDS_Priority::FirstEqual(const ScriptValue* value) const {
  for (int32_t i = 0; i < count_; ++i)
    if (DSValue_Compare(&values_[i], value) == 0) return i;
  return -1;
}

void CDS_Priority::ChangePriority(const ScriptValue* value, const ScriptValue* priority) {
  int32_t i = FirstEqual(value);
  if (i < 0) return;
  Forget(&priorities_[i]);
  DSRecord_Store(&priorities_[i], priority);
  Remember(&priorities_[i]);
  TicketsChanged(i);
}

ScriptValue* CDS_Priority::FindPriority(const ScriptValue* value) {
  int32_t i = FirstEqual(value);
  return i < 0 ? nullptr : &priorities_[i];
}

void CDS_Priority::DeleteValue(const ScriptValue* value) {
  int32_t i = FirstEqual(value);
  if (i < 0) return;
  Forget(&priorities_[i]);
  DSRecord_Free(&values_[i]);
  DSRecord_Free(&priorities_[i]);
  DSRecord_Store(&values_[i], &values_[count_ - 1]);
  DSRecord_Store(&priorities_[i], &priorities_[count_ - 1]);
  --count_;
  // The record past the entries keeps its copy of the last entry.
  if (plainEnd_ > count_) plainEnd_ = count_;
  TicketsRemove(i);
}

// The heap's top is an exact extreme. The scan compares within the precision, which is no
// order (a ~ b and b ~ c without a ~ c), but when no other priority lies within the precision
// of the extreme the scan settles on the lowest position holding exactly that extreme.
// Otherwise, and while some priority is no ordinary number, the scan itself decides.
int32_t CDS_Priority::BestIndex(int sign) {
  if (count_ < ds_priority_local::kHeapFrom || !(g_DSPrecision >= 0)) return ScanBest(sign);
  if (unorderableStale_) {
    unorderable_ = 0;
    for (int32_t i = 0; i < count_; ++i) unorderable_ += ds_priority_local::Orderable(&priorities_[i]) ? 0 : 1;
    unorderableStale_ = false;
  }
  if (unorderable_ > 0) return ScanBest(sign);
  int32_t best = sign < 0 ? TopPosition<-1>(&minHeap_) : TopPosition<1>(&maxHeap_);
  return best >= 0 ? best : ScanBest(sign);
}

// Walks down from the top through priorities equal to the top's, taking the lowest position
// among them; a priority that differs but compares equal is a near tie (-1: the scan decides).
// Deeper priorities only get further away, so the walk stops at any other. A long run of equal
// priorities is handed to the scan too.
template <int kSign>
int32_t CDS_Priority::TopPosition(PriorityHeap* h) {
  if (!h->built) BuildHeap<kSign>(h);
  DropGoneTops<kSign>(h);
  const HeapEntry* heap = h->Entries();
  const int32_t* positionOf = tickets_.positionOf.data();
  const double top = heap[0].priority;
  const int32_t n = h->Size();
  int32_t best = positionOf[heap[0].ticket];
  constexpr int32_t kMaxWalk = 64;
  int32_t pending[kMaxWalk];
  int32_t depth = 0;
  for (int32_t c = 1; c <= 4 && c < n; ++c) pending[depth++] = c;
  while (depth > 0) {
    const int32_t i = pending[--depth];
    const double v = heap[i].priority;
    if (v != top) {
      if (g_DSPrecision >= std::fabs(v - top)) return -1;
      continue;
    }
    const int32_t p = positionOf[heap[i].ticket];
    if (p >= 0 && p < best) best = p;
    if (depth + 4 > kMaxWalk) return -1;
    for (int32_t c = 4 * i + 1; c <= 4 * i + 4 && c < n; ++c) pending[depth++] = c;
  }
  return best;
}

// Ties keep the lowest position: only a strictly better priority moves the choice.
int32_t CDS_Priority::ScanBest(int sign) const {
  int32_t best = 0;
  for (int32_t i = 1; i < count_; ++i) {
    int c = DSValue_Compare(&priorities_[i], &priorities_[best]);
    if (sign < 0 ? c < 0 : c > 0) best = i;
  }
  return best;
}

ScriptValue* CDS_Priority::FindMin() { return count_ == 0 ? nullptr : &values_[BestIndex(-1)]; }
ScriptValue* CDS_Priority::FindMax() { return count_ == 0 ? nullptr : &values_[BestIndex(1)]; }

void CDS_Priority::RemoveAt(int32_t best, ScriptValue* out) {
  Forget(&priorities_[best]);
  DSValue_CopyOut(out, &values_[best], false);
  DSRecord_Free(&values_[best]);
  DSRecord_Free(&priorities_[best]);
  int32_t last = count_ - 1;
  if (best != last) {
    // The last entry moves in as bytes (ownership passes); the vacated records become plain
    // reals so they are never freed twice.
    std::memcpy(&values_[best], &values_[last], sizeof(ScriptValue));
    std::memcpy(&priorities_[best], &priorities_[last], sizeof(ScriptValue));
  }
  values_[last].kind = KIND_REAL;
  priorities_[last].kind = KIND_REAL;
  --count_;
  TicketsRemove(best);
}

void CDS_Priority::DeleteMin(ScriptValue* out) {
  if (count_ == 0) {
    ScriptValue_SetReal(out, 0.0);
    return;
  }
  RemoveAt(BestIndex(-1), out);
}

void CDS_Priority::DeleteMax(ScriptValue* out) {
  if (count_ == 0) {
    ScriptValue_SetReal(out, 0.0);
    return;
  }
  RemoveAt(BestIndex(1), out);
}

void CDS_Priority::Clear() {
  ds_priority_local::ReleaseArray(&values_, &valuesAllocated_, &valueCapacity_);
  ds_priority_local::ReleaseArray(&priorities_, &prioritiesAllocated_, &priorityCapacity_);
  count_ = 0;
  plainEnd_ = 0;
  minHeap_ = PriorityHeap();
  maxHeap_ = PriorityHeap();
  tickets_ = Tickets();
  unorderable_ = 0;
  unorderableStale_ = false;
}

static void PriorityCopyArray(ScriptValue** dst, int32_t* dstAllocated, int32_t* dstCapacity, const ScriptValue* src,
                              int32_t srcCapacity) {
  ds_priority_local::SetCapacity(dst, dstAllocated, dstCapacity, srcCapacity);
  for (int32_t i = 0; i < srcCapacity; ++i) DSRecord_Store(&(*dst)[i], &src[i]);
}

void CDS_Priority::CopyFrom(const CDS_Priority* other) {
  if (other == this) return;
  if (other == nullptr) {
    Clear();
    return;
  }
  InvalidateHeaps();
  plainEnd_ = 0;  // the records past the count are copies too
  count_ = other->count_;
  PriorityCopyArray(&values_, &valuesAllocated_, &valueCapacity_, other->values_, other->valueCapacity_);
  PriorityCopyArray(&priorities_, &prioritiesAllocated_, &priorityCapacity_, other->priorities_,
                    other->priorityCapacity_);
}

void CDS_Priority::Swap(CDS_Priority* other) {
  std::swap(count_, other->count_);
  std::swap(plainEnd_, other->plainEnd_);
  std::swap(valueCapacity_, other->valueCapacity_);
  std::swap(values_, other->values_);
  std::swap(valuesAllocated_, other->valuesAllocated_);
  std::swap(priorityCapacity_, other->priorityCapacity_);
  std::swap(priorities_, other->priorities_);
  std::swap(prioritiesAllocated_, other->prioritiesAllocated_);
  std::swap(minHeap_, other->minHeap_);
  std::swap(maxHeap_, other->maxHeap_);
  std::swap(tickets_, other->tickets_);
  std::swap(unorderable_, other->unorderable_);
  std::swap(unorderableStale_, other->unorderableStale_);
}

void CDS_Priority::ResetTo(int32_t n) {
  Clear();
  ds_priority_local::SetCapacity(&values_, &valuesAllocated_, &valueCapacity_, n);
  ds_priority_local::SetCapacity(&priorities_, &prioritiesAllocated_, &priorityCapacity_, n);
  count_ = n;
  InvalidateHeaps();
}
