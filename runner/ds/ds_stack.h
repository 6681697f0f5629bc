// The stack container of the ds_stack_* builtins.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_text.h"

class CDS_Stack {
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
  // Takes the other's count, capacity and every record; null clears. Copying onto itself does nothing.
  void CopyFrom(const CDS_Stack* other);
  // Exchanges contents with another stack (text reader).
  void Swap(CDS_Stack* other);

  int32_t Capacity() const { return capacity_; }
  ScriptValue* Items() { return items_; }
  const ScriptValue* Items() const { return items_; }
  // Sizes the storage to exactly n records (n live), all real 0; used by the text reader.
  void ResetTo(int32_t n);

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a text; on any result but DS_TEXT_OK the structure is unchanged.
  DSTextResult ReadText(const char* text, bool legacy);

 private:
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  ScriptValue* items_ = nullptr;
  int32_t allocated_ = 0;  // records in the block (capacity counts the ones in use)
};
