#include "ds/ds_priority.h"

#include <cstring>
#include <utility>

#include "ds/ds_record.h"
#include "core/memory_manager.h"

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
  ++count_;
}

int32_t CDS_Priority::FirstEqual(const ScriptValue* value) const {
  for (int32_t i = 0; i < count_; ++i)
    if (DSValue_Compare(&values_[i], value) == 0) return i;
  return -1;
}

void CDS_Priority::ChangePriority(const ScriptValue* value, const ScriptValue* priority) {
  int32_t i = FirstEqual(value);
  if (i >= 0) DSRecord_Store(&priorities_[i], priority);
}

ScriptValue* CDS_Priority::FindPriority(const ScriptValue* value) {
  int32_t i = FirstEqual(value);
  return i < 0 ? nullptr : &priorities_[i];
}

void CDS_Priority::DeleteValue(const ScriptValue* value) {
  int32_t i = FirstEqual(value);
  if (i < 0) return;
  DSRecord_Free(&values_[i]);
  DSRecord_Free(&priorities_[i]);
  DSRecord_Store(&values_[i], &values_[count_ - 1]);
  DSRecord_Store(&priorities_[i], &priorities_[count_ - 1]);
  --count_;
}

// Ties keep the lowest position: only a strictly better priority moves the choice.
int32_t CDS_Priority::BestIndex(int sign) const {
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
}

void CDS_Priority::ResetTo(int32_t n) {
  Clear();
  DSRecords_Grow(&values_, &valuesAllocated_, n);
  DSRecords_Grow(&priorities_, &prioritiesAllocated_, n);
  count_ = valueCapacity_ = priorityCapacity_ = n;
}
