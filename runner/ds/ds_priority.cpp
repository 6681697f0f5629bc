#include "ds/ds_priority.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "core/memory_manager.h"

namespace {

// Below this many entries a scan costs less than building the heaps.
constexpr int32_t kHeapFrom = 8;

// The heaps order priorities by their real; the data-structure comparison agrees with that
// order only for finite numbers (a NaN or infinite difference compares as greater).
bool Orderable(const ScriptValue* priority) {
  uint32_t k = priority->Kind();
  return (k == KIND_REAL || k == KIND_BOOL) && std::isfinite(priority->real);
}

}  // namespace

void* CDS_Priority::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_Priority::operator delete(void* p) { MemoryManager_Free(p); }

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const ScriptValue* value, const ScriptValue* priority) {
  if (count_ >= valueCapacity_ || count_ >= priorityCapacity_) {
    if (count_ + 16 > DS_MAX_RECORDS) return;
    DSRecords_Grow(&values_, &valuesAllocated_, count_ + 16);
    DSRecords_Grow(&priorities_, &prioritiesAllocated_, count_ + 16);
    valueCapacity_ = priorityCapacity_ = count_ + 16;
  }
  DSRecord_Store(&values_[count_], value);
  DSRecord_Store(&priorities_[count_], priority);
  Remember(&priorities_[count_]);
  ++count_;
  for (PositionHeap* h : {&minHeap_, &maxHeap_}) {
    if (!h->built) continue;
    h->where.push_back(static_cast<int32_t>(h->heap.size()));
    h->heap.push_back({priorities_[count_ - 1].real, count_ - 1});
    SiftUp(h, h == &minHeap_ ? -1 : 1, static_cast<int32_t>(h->heap.size()) - 1);
  }
}

void CDS_Priority::InvalidateHeaps() {
  minHeap_.built = maxHeap_.built = false;
  unorderableStale_ = true;
}

void CDS_Priority::Forget(const ScriptValue* priority) {
  if (!unorderableStale_ && !Orderable(priority)) --unorderable_;
}

void CDS_Priority::Remember(const ScriptValue* priority) {
  if (unorderableStale_ || Orderable(priority)) return;
  ++unorderable_;
  minHeap_.built = maxHeap_.built = false;
}

void CDS_Priority::SiftUp(PositionHeap* h, int sign, int32_t i) {
  HeapEntry* heap = h->heap.data();
  int32_t* where = h->where.data();
  const HeapEntry moving = heap[i];
  while (i > 0) {
    int32_t parent = (i - 1) / 2;
    if (!Before(sign, moving, heap[parent])) break;
    heap[i] = heap[parent];
    where[heap[i].position] = i;
    i = parent;
  }
  heap[i] = moving;
  where[moving.position] = i;
}

void CDS_Priority::SiftDown(PositionHeap* h, int sign, int32_t i) {
  HeapEntry* heap = h->heap.data();
  int32_t* where = h->where.data();
  const int32_t n = static_cast<int32_t>(h->heap.size());
  const HeapEntry moving = heap[i];
  for (;;) {
    int32_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && Before(sign, heap[child + 1], heap[child])) ++child;
    if (!Before(sign, heap[child], moving)) break;
    heap[i] = heap[child];
    where[heap[i].position] = i;
    i = child;
  }
  heap[i] = moving;
  where[moving.position] = i;
}

void CDS_Priority::BuildHeap(PositionHeap* h, int sign) {
  h->heap.resize(static_cast<std::size_t>(count_));
  h->where.resize(static_cast<std::size_t>(count_));
  for (int32_t i = 0; i < count_; ++i) {
    h->heap[i] = {priorities_[i].real, i};
    h->where[i] = i;
  }
  for (int32_t i = count_ / 2 - 1; i >= 0; --i) SiftDown(h, sign, i);
  h->built = true;
}

// Removing the entry at position moved the last position (now count_) into it.
void CDS_Priority::HeapsRemove(int32_t position) {
  int32_t last = count_;
  for (PositionHeap* h : {&minHeap_, &maxHeap_}) {
    if (!h->built) continue;
    int sign = h == &minHeap_ ? -1 : 1;
    int32_t i = h->where[position];
    const HeapEntry tail = h->heap.back();
    h->heap.pop_back();
    if (i < static_cast<int32_t>(h->heap.size())) {
      h->heap[i] = tail;
      h->where[tail.position] = i;
      SiftUp(h, sign, i);
      SiftDown(h, sign, h->where[tail.position]);
    }
    if (last != position) {
      // Same priority at a lower position: it can only move towards the top.
      int32_t j = h->where[last];
      h->heap[j].position = position;
      h->where[position] = j;
      SiftUp(h, sign, j);
    }
    h->where.pop_back();
  }
}

void CDS_Priority::HeapsChanged(int32_t position) {
  for (PositionHeap* h : {&minHeap_, &maxHeap_}) {
    if (!h->built) continue;
    int sign = h == &minHeap_ ? -1 : 1;
    h->heap[h->where[position]].priority = priorities_[position].real;
    SiftUp(h, sign, h->where[position]);
    SiftDown(h, sign, h->where[position]);
  }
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
  HeapsChanged(i);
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
  HeapsRemove(i);
}

// The heap's top is the exact extreme at its lowest position. The scan compares within the
// precision, which is no order (a ~ b and b ~ c without a ~ c), but when no other priority
// lies within the precision of the extreme the scan settles on that same top. Otherwise, and
// while some priority is no ordinary number, the scan itself decides.
int32_t CDS_Priority::BestIndex(int sign) {
  if (count_ < kHeapFrom || !(g_DSPrecision >= 0)) return ScanBest(sign);
  if (unorderableStale_) {
    unorderable_ = 0;
    for (int32_t i = 0; i < count_; ++i) unorderable_ += Orderable(&priorities_[i]) ? 0 : 1;
    unorderableStale_ = false;
  }
  if (unorderable_ > 0) return ScanBest(sign);
  PositionHeap* h = sign < 0 ? &minHeap_ : &maxHeap_;
  if (!h->built) BuildHeap(h, sign);
  if (NearTieAtTop(*h)) return ScanBest(sign);
  return h->heap[0].position;
}

// Walks down from the top through priorities equal to the top's; a priority that differs but
// compares equal is a near tie. Deeper priorities only get further away, so the walk stops at
// any other. A long run of equal priorities is handed to the scan too.
bool CDS_Priority::NearTieAtTop(const PositionHeap& h) const {
  const double top = h.heap[0].priority;
  const int32_t n = static_cast<int32_t>(h.heap.size());
  constexpr int32_t kMaxWalk = 64;
  int32_t pending[kMaxWalk];
  int32_t depth = 0;
  for (int32_t c = 1; c <= 2 && c < n; ++c) pending[depth++] = c;
  while (depth > 0) {
    int32_t i = pending[--depth];
    double v = h.heap[i].priority;
    if (v != top) {
      if (g_DSPrecision >= std::fabs(v - top)) return true;
      continue;
    }
    if (depth + 2 > kMaxWalk) return true;
    for (int32_t c = 2 * i + 1; c <= 2 * i + 2 && c < n; ++c) pending[depth++] = c;
  }
  return false;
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
  HeapsRemove(best);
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
  DSRecords_FreeRange(values_, valueCapacity_);
  DSRecords_FreeRange(priorities_, priorityCapacity_);
  DSRecords_Grow(&values_, &valuesAllocated_, 0);
  DSRecords_Grow(&priorities_, &prioritiesAllocated_, 0);
  count_ = 0;
  valueCapacity_ = priorityCapacity_ = 0;
  minHeap_ = PositionHeap();
  maxHeap_ = PositionHeap();
  unorderable_ = 0;
  unorderableStale_ = false;
}

static void CopyArray(ScriptValue** dst, int32_t* dstAllocated, int32_t* dstCapacity, const ScriptValue* src,
                      int32_t srcCapacity) {
  if (*dstCapacity > srcCapacity) DSRecords_FreeRange(*dst + srcCapacity, *dstCapacity - srcCapacity);
  DSRecords_Grow(dst, dstAllocated, srcCapacity);
  *dstCapacity = srcCapacity;
  for (int32_t i = 0; i < srcCapacity; ++i) DSRecord_Store(&(*dst)[i], &src[i]);
}

void CDS_Priority::CopyFrom(const CDS_Priority* other) {
  if (other == this) return;
  if (other == nullptr) {
    Clear();
    return;
  }
  InvalidateHeaps();
  count_ = other->count_;
  CopyArray(&values_, &valuesAllocated_, &valueCapacity_, other->values_, other->valueCapacity_);
  CopyArray(&priorities_, &prioritiesAllocated_, &priorityCapacity_, other->priorities_, other->priorityCapacity_);
}

void CDS_Priority::Swap(CDS_Priority* other) {
  std::swap(count_, other->count_);
  std::swap(valueCapacity_, other->valueCapacity_);
  std::swap(values_, other->values_);
  std::swap(valuesAllocated_, other->valuesAllocated_);
  std::swap(priorityCapacity_, other->priorityCapacity_);
  std::swap(priorities_, other->priorities_);
  std::swap(prioritiesAllocated_, other->prioritiesAllocated_);
  std::swap(minHeap_, other->minHeap_);
  std::swap(maxHeap_, other->maxHeap_);
  std::swap(unorderable_, other->unorderable_);
  std::swap(unorderableStale_, other->unorderableStale_);
}

void CDS_Priority::ResetTo(int32_t n) {
  Clear();
  DSRecords_Grow(&values_, &valuesAllocated_, n);
  DSRecords_Grow(&priorities_, &prioritiesAllocated_, n);
  count_ = valueCapacity_ = priorityCapacity_ = n;
  InvalidateHeaps();
}
