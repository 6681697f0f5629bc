// The list container of the ds_list_* builtins; elements may be nested-structure marks.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_record_array.h"
#include "ds/ds_text.h"

using DSRandomInt = uint32_t (*)(int32_t n);

class CDS_List : public DSRecordArray<CDS_List, DSCountMarks> {
 public:
  CDS_List() = default;
  ~CDS_List();  // frees every record and the storage; marked structures are left to the caller
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Appends a copy; grows by max(16, capacity / 8) records.
  void Add(const ScriptValue* value);
  // Inserts before position (0..count); other positions do nothing.
  void Insert(int32_t position, const ScriptValue* value);
  // Stores at position >= 0, first extending the count to position + 1; out (when given) gets the old value.
  void Set(int32_t position, const ScriptValue* value, ScriptValue* out = nullptr);
  // Overwrites position 0..count-1; others do nothing.
  void Replace(int32_t position, const ScriptValue* value);
  // Removes position 0..count-1 and closes the gap (a nested mark there is not followed).
  void Delete(int32_t position);
  // The record at position, or null outside 0..count-1.
  ScriptValue* GetItem(int32_t position);
  bool IsEmpty() const { return count_ == 0; }
  int32_t GetSize() const { return count_; }
  // Lowest position whose element compares equal, or -1.
  int32_t FindIndex(const ScriptValue* value) const;
  // Stable insertion sort ascending; descending moves an element past everything <= it.
  void Sort(bool ascending);
  // count * 8 swaps of two drawn positions.
  void Shuffle(DSRandomInt randomInt);
  // Destroys the structures marked in the list, then frees every element; storage stays.
  void Clear();
  // Frees every element without following marks; storage stays.
  void ClearValues();
  // Text reader: storage of exactly n records, n live, all real 0.
  void ResetTo(int32_t n);

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a text; on any result but DS_TEXT_OK the structure is unchanged.
  DSTextResult ReadText(const char* text, bool legacy);

 private:
  void Reserve(int32_t records);
};

extern template class DSRecordArray<CDS_List, DSCountMarks>;
