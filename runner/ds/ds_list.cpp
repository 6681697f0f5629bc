#include "ds/ds_list.h"

#include <cstring>

#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "core/console.h"
#include "core/memory_manager.h"

void* CDS_List::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_List::operator delete(void* p) { MemoryManager_Free(p); }

CDS_List::~CDS_List() {
  ClearValues();
  DSRecords_Grow(&items_, &allocated_, 0);
}

void CDS_List::Reserve(int32_t records) {
  DSRecords_Grow(&items_, &allocated_, records);
  capacity_ = records;
}

void CDS_List::Add(const ScriptValue* value) {
  if (count_ >= capacity_) {
    int32_t step = capacity_ / 8 > 16 ? capacity_ / 8 : 16;
    if (capacity_ + step > DS_MAX_RECORDS) return;
    Reserve(capacity_ + step);
  }
  DSRecord_Store(&items_[count_], value);
  ++count_;
}

void CDS_List::Insert(int32_t position, const ScriptValue* value) {
  if (position < 0 || position > count_) return;
  if (count_ >= capacity_) {
    if (capacity_ + 16 > DS_MAX_RECORDS) return;
    Reserve(capacity_ + 16);
  }
  std::memmove(&items_[position + 1], &items_[position],
               sizeof(ScriptValue) * static_cast<std::size_t>(count_ - position));
  std::memset(&items_[position], 0, sizeof(ScriptValue));
  DSRecord_Store(&items_[position], value);
  ++count_;
}

void CDS_List::Set(int32_t position, const ScriptValue* value, ScriptValue* out) {
  if (position < 0 || position >= DS_MAX_RECORDS - 16) return;
  // Records between the old count and position keep whatever storage holds there.
  if (position >= count_) count_ = position + 1;
  if (count_ >= capacity_) Reserve(count_ + 16);
  if (out != nullptr) DSValue_CopyOut(out, &items_[position], false);
  DSRecord_Store(&items_[position], value);
}

void CDS_List::Replace(int32_t position, const ScriptValue* value) {
  if (position < 0 || position >= count_) return;
  DSRecord_Store(&items_[position], value);
}

void CDS_List::Delete(int32_t position) {
  if (position < 0 || position >= count_) return;
  DSRecord_Free(&items_[position]);
  std::memmove(&items_[position], &items_[position + 1],
               sizeof(ScriptValue) * static_cast<std::size_t>(count_ - position - 1));
  ScriptValue_InitReal(&items_[count_ - 1], 0.0);
  --count_;
}

ScriptValue* CDS_List::GetItem(int32_t position) {
  if (position < 0 || position >= count_) return nullptr;
  return &items_[position];
}

int32_t CDS_List::FindIndex(const ScriptValue* value) const {
  for (int32_t i = 0; i < count_; ++i)
    if (DSValue_Compare(&items_[i], value) == 0) return i;
  return -1;
}

static void SwapRecords(ScriptValue* a, ScriptValue* b) {
  ScriptValue t;
  std::memcpy(&t, a, sizeof t);
  std::memcpy(a, b, sizeof t);
  std::memcpy(b, &t, sizeof t);
}

void CDS_List::Sort(bool ascending) {
  for (int32_t i = 1; i < count_; ++i) {
    for (int32_t j = i; j >= 1; --j) {
      int c = DSValue_Compare(&items_[j - 1], &items_[j]);
      if (ascending != (c > 0)) break;
      SwapRecords(&items_[j - 1], &items_[j]);
    }
  }
}

void CDS_List::Shuffle(DSRandomInt randomInt) {
  if (count_ <= 0) return;
  int64_t rounds = static_cast<int64_t>(count_) * 8;
  for (int64_t k = 0; k < rounds; ++k) {
    uint32_t a = randomInt(count_);
    uint32_t b = randomInt(count_);
    if (a >= static_cast<uint32_t>(count_)) {
      MainLog("ind1=%d\n", static_cast<int32_t>(a));
      continue;
    }
    if (b >= static_cast<uint32_t>(count_)) {
      MainLog("ind2=%d\n", static_cast<int32_t>(b));
      continue;
    }
    SwapRecords(&items_[a], &items_[b]);
  }
}

void CDS_List::Clear() {
  DS_DestroyMarkedIn(DS_TYPE_LIST, this);
  ClearValues();
}

void CDS_List::ClearValues() {
  DSRecords_FreeRange(items_, count_);
  count_ = 0;
}

template class DSRecordArray<CDS_List, DSCountMarks>;

void CDS_List::ResetTo(int32_t n) {
  ClearValues();
  DSRecords_Grow(&items_, &allocated_, 0);
  DSRecords_Grow(&items_, &allocated_, n);
  count_ = capacity_ = n;
}
