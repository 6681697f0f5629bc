// The queue container of the ds_queue_* builtins: records [head, tail) are live.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_record_array.h"
#include "ds/ds_text.h"

class CDS_Queue : public DSRecordArray<CDS_Queue, DSQueueMarks> {
 public:
  CDS_Queue() = default;
  ~CDS_Queue();  // Clear, then frees the storage
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Copies the value into record tail, growing to tail + 16 records when full.
  void Enqueue(const ScriptValue* value);
  // The oldest record (valid until the next enqueue), or null when empty; may compact.
  ScriptValue* Dequeue();
  // The oldest (Head) or newest (Tail) record, or null when empty.
  ScriptValue* Head();
  ScriptValue* Tail();
  bool IsEmpty() const { return tail_ == head_; }
  int32_t GetSize() const { return tail_ - head_; }
  // Frees every record and zeroes tail, head and capacity; the block stays allocated.
  void Clear();
  int32_t HeadIndex() const { return head_; }
  int32_t TailIndex() const { return tail_; }
  // Text reader: storage of exactly capacity records, all real 0; 0 <= head <= tail <= capacity.
  void ResetTo(int32_t tail, int32_t head, int32_t capacity);

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a text; on any result but DS_TEXT_OK the structure is unchanged.
  DSTextResult ReadText(const char* text, bool legacy);
};

extern template class DSRecordArray<CDS_Queue, DSQueueMarks>;
