// The stack container of the ds_stack_* builtins.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_record_array.h"
#include "ds/ds_text.h"

class CDS_Stack : public DSRecordArray<CDS_Stack, DSCountMarks> {
 public:
  CDS_Stack() = default;
  ~CDS_Stack();  // Clear
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Copies the value on top, growing by 16 records when full.
  void Push(const ScriptValue* value);
  // The popped record (valid until the next push), or null when empty.
  ScriptValue* Pop();
  // The top record, or null when empty.
  ScriptValue* Top();
  bool IsEmpty() const { return count_ == 0; }
  int32_t GetSize() const { return count_; }
  // Frees every record (popped ones too) and the storage.
  void Clear();
  // Sizes the storage to exactly n records (n live), all real 0; used by the text reader.
  void ResetTo(int32_t n);

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a text; on any result but DS_TEXT_OK the structure is unchanged.
  DSTextResult ReadText(const char* text, bool legacy);
};

extern template class DSRecordArray<CDS_Stack, DSCountMarks>;
