/*
 * Pushes and pops move a count over one record block; a popped record keeps its payload until a
 * push overwrites it or a clear releases it.
 */
#include "ds/ds_stack.h"

#include "ds/ds_record.h"
#include "core/memory_manager.h"

void* CDS_Stack::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_Stack::operator delete(void* p) { MemoryManager_Free(p); }

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const ScriptValue* value) {
  if (count_ >= capacity_) {
    if (count_ + 16 > DS_MAX_RECORDS) return;
    // The block can outgrow the capacity: with 48 records in use and 48 allocated, the next push
    // sets capacity 64 while the block grows to 72.
    DSRecords_Grow(&items_, &allocated_, count_ + 16);
    capacity_ = count_ + 16;
  }
  DSRecord_Store(&items_[count_], value);
  ++count_;
}

ScriptValue* CDS_Stack::Pop() {
  if (count_ == 0) return nullptr;
  --count_;
  return &items_[count_];
}

ScriptValue* CDS_Stack::Top() { return count_ == 0 ? nullptr : &items_[count_ - 1]; }

void CDS_Stack::Clear() {
  DSRecords_FreeRange(items_, capacity_);
  DSRecords_Grow(&items_, &allocated_, 0);
  count_ = 0;
  capacity_ = 0;
}

template class DSRecordArray<CDS_Stack, DSCountMarks>;

void CDS_Stack::ResetTo(int32_t n) {
  Clear();
  DSRecords_Grow(&items_, &allocated_, n);
  count_ = capacity_ = n;
}
