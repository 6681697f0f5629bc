// The key map of the ds_map_* builtins and of asynchronous results: pairs of values
// in a bucket hash keyed by HashKey, iterated bucket by bucket.
#pragma once
#include <cstdint>
#include "value/script_value.h"
#include "ds/ds_text.h"

class CBucketHash;
struct HashNode;

struct CDS_KeyMapEntry {
  ScriptValue key;
  ScriptValue value;
  // Free the old key (value) and store a copy.
  void SetKey(const ScriptValue* v);
  void SetValue(const ScriptValue* v);
  // Frees both and leaves them undefined.
  void Free();
};

constexpr int32_t DS_MAP_DEFAULT_BUCKETS = 4096;
constexpr int32_t DS_MAP_MAX_BUCKETS = 1 << 24;

class CDS_KeyMap {
 public:
  CDS_KeyMap();  // 4096 buckets
  explicit CDS_KeyMap(int32_t bucketCount);  // below 1: 4096; capped at DS_MAP_MAX_BUCKETS
  ~CDS_KeyMap();  // frees every entry (marks not followed) and the hash
  CDS_KeyMap(const CDS_KeyMap&) = delete;
  CDS_KeyMap& operator=(const CDS_KeyMap&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);
  static CDS_KeyMap* CreateWithBuckets(int32_t bucketCount);

  // CRC-32 of a string's bytes, of a pointer kind's 8 payload bytes, or of a number's double; 0 for undefined.
  static uint32_t HashKey(const ScriptValue* key);

  // The entry whose key is equal (same hash and comparing equal), or null.
  CDS_KeyMapEntry* Find(const ScriptValue* key) const;
  bool Exists(const ScriptValue* key) const { return Find(key) != nullptr; }
  // Adds copies when the key is absent; false (nothing changed) when present.
  bool Add(const ScriptValue* key, const ScriptValue* value);
  // Add with a text key and a text value (or the real when text is null).
  bool AddPair(const char* key, double real, const char* text);
  // Replaces key and value of the equal key, or adds the pair; out gets the old (or the new) value.
  void Set(const ScriptValue* key, const ScriptValue* value, ScriptValue* out = nullptr);
  // Replaces the value of the equal key (true), else adds the pair (false).
  bool Replace(const ScriptValue* key, const ScriptValue* value);
  // Removes the entry of the equal key; true when one was removed. Marks are not followed.
  bool Delete(const ScriptValue* key);
  int32_t GetSize() const;
  bool IsEmpty() const { return GetSize() == 0; }
  // Entries in iteration order (null at either end, or when the key is absent).
  CDS_KeyMapEntry* FindFirst() const;
  CDS_KeyMapEntry* FindLast() const;
  CDS_KeyMapEntry* FindNext(const ScriptValue* key) const;
  CDS_KeyMapEntry* FindPrevious(const ScriptValue* key) const;
  // Destroys the structures marked in the values, then frees every entry.
  void Clear();
  // Frees every entry without following marks.
  void ClearValues();
  // Frees this map's entries (marks not followed), then copies the other's entries in its order.
  // Copying onto itself does nothing.
  void CopyFrom(const CDS_KeyMap* other);
  void Swap(CDS_KeyMap* other);
  // Inserts copies under the key's hash without looking for the key first (old map text).
  void InsertUnchecked(const ScriptValue* key, const ScriptValue* value);

  // Iteration for other code: first node and its successor.
  HashNode* FirstNode() const;
  HashNode* NextNode(const HashNode* node) const;
  static CDS_KeyMapEntry* EntryOf(const HashNode* node);
  uint32_t BucketMask() const;

  // Changes whenever the entries may have changed: every member above and below that writes,
  // and the map's making, take a new number from one counter shared by all maps, so a map whose
  // address is reused never repeats an earlier map's number. A reader that kept an answer from
  // this map (by its address and this number) may keep using it while both are the same. Code
  // that writes an entry in place (an entry's SetKey or SetValue, a mark set on its value) calls
  // Touch afterwards.
  uint64_t Generation() const { return generation_; }
  void Touch();

  // Text form: a new runner-heap text (the caller frees it with MemoryManager_Free).
  char* WriteText() const;
  // Rebuilds from a hex text or the old "f:key,value" text; unchanged unless DS_TEXT_OK.
  DSTextResult ReadText(const char* text);

 private:
  // keyHash is HashKey(key), taken once by callers that insert under it too.
  HashNode* FindNode(const ScriptValue* key, uint32_t keyHash) const;
  HashNode* FindNodeInOrder(const ScriptValue* key) const;
  CBucketHash* hash_;
  uint64_t generation_ = 0;
};
