/*
 * Keeps a first-in, first-out run of records in one block: the run slides upward as values enter
 * and leave, and a dequeue copies it back to the start once enough room lies unused before it.
 */
#include "ds/ds_queue.h"

#include "ds/ds_record.h"
#include "core/memory_manager.h"

void* CDS_Queue::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_Queue::operator delete(void* p) { MemoryManager_Free(p); }

CDS_Queue::~CDS_Queue() {
  Clear();
  DSRecords_Grow(&items_, &allocated_, 0);
}

void CDS_Queue::Enqueue(const ScriptValue* value) {
  if (tail_ >= capacity_) {
    if (tail_ + 16 > DS_MAX_RECORDS) return;
    DSRecords_Grow(&items_, &allocated_, tail_ + 16);
    capacity_ = tail_ + 16;
  }
  DSRecord_Store(&items_[tail_], value);
  ++tail_;
}

ScriptValue* CDS_Queue::Dequeue() {
  if (head_ == tail_) return nullptr;
  ScriptValue* result = &items_[head_];
  ++head_;
  // Compaction only writes records below tail - head, which lie below the old head, so the
  // record handed back stays intact.
  if (head_ > 16 && head_ > tail_ / 2) {
    // With head 17 and tail 33, the 16 live records move to 0..15, and record 16, the one
    // returned, is not touched.
    int32_t live = tail_ - head_;
    for (int32_t i = 0; i < live; ++i) DSRecord_Store(&items_[i], &items_[head_ + i]);
    tail_ = live;
    head_ = 0;
  }
  return result;
}

ScriptValue* CDS_Queue::Head() { return head_ == tail_ ? nullptr : &items_[head_]; }
ScriptValue* CDS_Queue::Tail() { return head_ == tail_ ? nullptr : &items_[tail_ - 1]; }

void CDS_Queue::Clear() {
  // Goes up to capacity rather than tail, since dequeued records may still own payloads.
  DSRecords_FreeRange(items_, capacity_);
  tail_ = head_ = 0;
  capacity_ = 0;
}

template class DSRecordArray<CDS_Queue, DSQueueMarks>;

void CDS_Queue::ResetTo(int32_t tail, int32_t head, int32_t capacity) {
  Clear();
  // Without this, a block already large enough would be kept, with its released records instead of
  // real 0.
  DSRecords_Grow(&items_, &allocated_, 0);
  DSRecords_Grow(&items_, &allocated_, capacity);
  tail_ = tail;
  head_ = head;
  capacity_ = capacity;
}
