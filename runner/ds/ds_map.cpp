#include "ds/ds_map.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "ds/bucket_hash.h"
#include "ds/ds_record.h"
#include "ds/ds_tables.h"
#include "core/crc32.h"
#include "core/memory_manager.h"
#include "value/value_convert.h"

void CDS_KeyMapEntry::SetKey(const ScriptValue* v) { DSRecord_Store(&key, v); }
void CDS_KeyMapEntry::SetValue(const ScriptValue* v) { DSRecord_Store(&value, v); }
void CDS_KeyMapEntry::Free() {
  DSRecord_Free(&key);
  DSRecord_Free(&value);
}

void* CDS_KeyMap::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CDS_KeyMap::operator delete(void* p) { MemoryManager_Free(p); }

static int32_t ClampBuckets(int32_t n) {
  if (n < 1) return DS_MAP_DEFAULT_BUCKETS;
  return n > DS_MAP_MAX_BUCKETS ? DS_MAP_MAX_BUCKETS : n;
}

namespace {
uint64_t g_MapGenerations = 0;
}  // namespace

void CDS_KeyMap::Touch() { generation_ = ++g_MapGenerations; }

CDS_KeyMap::CDS_KeyMap() : hash_(new CBucketHash(DS_MAP_DEFAULT_BUCKETS, sizeof(CDS_KeyMapEntry))) { Touch(); }
CDS_KeyMap::CDS_KeyMap(int32_t bucketCount)
    : hash_(new CBucketHash(ClampBuckets(bucketCount), sizeof(CDS_KeyMapEntry))) {
  Touch();
}
CDS_KeyMap::~CDS_KeyMap() {
  Touch();
  hash_->RemoveAll(HASH_OWN_MAP_ENTRY);
  delete hash_;
}

CDS_KeyMap* CDS_KeyMap::CreateWithBuckets(int32_t bucketCount) { return new CDS_KeyMap(bucketCount); }

uint32_t CDS_KeyMap::HashKey(const ScriptValue* key) {
  switch (key->Kind()) {
    case KIND_STRING: return CRC32_String(ScriptValue_GetText(key));
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_VEC3:
    case KIND_OBJECT:
    case KIND_VEC4:
    case KIND_MATRIX:
    case KIND_ACCESSOR: return CRC32_Bytes(&key->i64, 8);
    case KIND_UNDEFINED:
    case KIND_UNSET: return 0;
    default: {
      // Numbers hash by their double's bits; kinds that cannot become a real raise the
      // conversion's fatal error.
      double d = key->Kind() == KIND_REAL ? key->real : ScriptValue_ToReal(const_cast<ScriptValue*>(key));
      return CRC32_Bytes(&d, 8);
    }
  }
}

// HashKey for the kinds keys nearly always have, without the call and the switch.
static inline uint32_t MapKeyHash(const ScriptValue* key) {
  const uint32_t kind = key->Kind();
  if (kind == KIND_REAL) return CRC32_Bytes(&key->real, 8);
  if (kind == KIND_STRING) return CRC32_String(key->str == nullptr ? nullptr : key->str->text);
  return CDS_KeyMap::HashKey(key);
}

// The hash a lookup took, for inserting under the same key. Only strings and reals reuse it:
// hashing another kind converts it, and a conversion that fails reports each time it runs.
static inline uint32_t HashAgain(const ScriptValue* key, uint32_t taken) {
  uint32_t k = key->Kind();
  return k == KIND_STRING || k == KIND_REAL ? taken : CDS_KeyMap::HashKey(key);
}

// The entry lives in the table's element room, where a lookup reads it straight from the index.
static void InsertEntry(CBucketHash* hash, uint32_t keyHash, const ScriptValue* key, const ScriptValue* value) {
  auto* e = static_cast<CDS_KeyMapEntry*>(hash->Insert(keyHash)->element);
  ScriptValue_InitUndefined(&e->key);
  ScriptValue_InitUndefined(&e->value);
  e->SetKey(key);
  e->SetValue(value);
}

CDS_KeyMapEntry* CDS_KeyMap::EntryOf(const HashNode* node) {
  return node == nullptr ? nullptr : static_cast<CDS_KeyMapEntry*>(node->element);
}

// DSValue_Compare(stored, key) == 0, without the call for the common kinds: a string held
// by both (a key stored from the same value shares its text) and two reals.
static inline bool KeysEqual(const ScriptValue* stored, const ScriptValue* key) {
  uint32_t sk = stored->Kind(), kk = key->Kind();
  if (sk == KIND_STRING && kk == KIND_STRING && stored->str == key->str && key->str != nullptr &&
      key->str->text != nullptr)
    return true;
  if (sk == KIND_REAL && kk == KIND_REAL) return g_DSPrecision >= std::fabs(stored->real - key->real);
  return DSValue_Compare(stored, key) == 0;
}

// The index slot names the first entry of the hash, so a lookup that hits it never touches a
// node; only keys that share a hash walk the bucket.
HashNode* CDS_KeyMap::FindNode(const ScriptValue* key, uint32_t keyHash) const {
  const HashIndexSlot* slot = hash_->SlotWithHash(keyHash);
  if (slot == nullptr) return nullptr;
  if (KeysEqual(&static_cast<CDS_KeyMapEntry*>(hash_->ElementAt(slot->Number()))->key, key))
    return hash_->NodeAt(slot->Number());
  if (!slot->More()) return nullptr;
  for (HashNode* n = CBucketHash::SameHashNext(hash_->NodeAt(slot->Number())); n != nullptr;
       n = CBucketHash::SameHashNext(n))
    if (KeysEqual(&EntryOf(n)->key, key)) return n;
  return nullptr;
}

// The first entry in iteration order whose key compares equal. Equal strings always share
// a hash and so a bucket, where FindNode already walks in order; numbers that compare equal
// within the precision may hash apart, so they need the full walk.
HashNode* CDS_KeyMap::FindNodeInOrder(const ScriptValue* key) const {
  if (key->Kind() == KIND_STRING) return FindNode(key, HashKey(key));
  for (HashNode* n = hash_->First(); n != nullptr; n = hash_->Next(n)) {
    ScriptValue k = EntryOf(n)->key;
    k.kind &= KIND_MASK;
    if (DSValue_Compare(key, &k) == 0) return n;
  }
  return nullptr;
}

CDS_KeyMapEntry* CDS_KeyMap::Find(const ScriptValue* key) const {
  const HashIndexSlot* slot = hash_->SlotWithHash(MapKeyHash(key));
  if (slot == nullptr) return nullptr;
  auto* first = static_cast<CDS_KeyMapEntry*>(hash_->ElementAt(slot->Number()));
  if (KeysEqual(&first->key, key)) return first;
  if (!slot->More()) return nullptr;
  for (HashNode* n = CBucketHash::SameHashNext(hash_->NodeAt(slot->Number())); n != nullptr;
       n = CBucketHash::SameHashNext(n))
    if (KeysEqual(&EntryOf(n)->key, key)) return EntryOf(n);
  return nullptr;
}

bool CDS_KeyMap::Add(const ScriptValue* key, const ScriptValue* value) {
  Touch();
  const uint32_t h = MapKeyHash(key);
  if (FindNode(key, h) != nullptr) return false;
  InsertEntry(hash_, HashAgain(key, h), key, value);
  return true;
}

bool CDS_KeyMap::AddPair(const char* key, double real, const char* text) {
  ScriptValue k, v;
  ScriptValue_InitUndefined(&k);
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetString(&k, key);
  if (text != nullptr)
    ScriptValue_SetString(&v, text);
  else
    ScriptValue_SetReal(&v, real);
  bool added = Add(&k, &v);
  ScriptValue_Release(&k);
  ScriptValue_Release(&v);
  return added;
}

void CDS_KeyMap::Set(const ScriptValue* key, const ScriptValue* value, ScriptValue* out) {
  Touch();
  const uint32_t h = MapKeyHash(key);
  HashNode* n = FindNode(key, h);
  if (n != nullptr) {
    CDS_KeyMapEntry* e = EntryOf(n);
    if (out != nullptr) DSValue_CopyOut(out, &e->value, false);
    e->SetKey(key);
    e->SetValue(value);
    return;
  }
  if (out != nullptr) DSValue_CopyOut(out, value, false);
  InsertEntry(hash_, HashAgain(key, h), key, value);
}

bool CDS_KeyMap::Replace(const ScriptValue* key, const ScriptValue* value) {
  Touch();
  const uint32_t h = MapKeyHash(key);
  HashNode* n = FindNode(key, h);
  if (n == nullptr) {
    InsertEntry(hash_, HashAgain(key, h), key, value);
    return false;
  }
  EntryOf(n)->SetValue(value);
  return true;
}

bool CDS_KeyMap::Delete(const ScriptValue* key) {
  Touch();
  HashNode* n = FindNode(key, MapKeyHash(key));
  if (n == nullptr) return false;
  hash_->RemoveNode(n, HASH_OWN_MAP_ENTRY);
  return true;
}

int32_t CDS_KeyMap::GetSize() const { return hash_->Count(); }
CDS_KeyMapEntry* CDS_KeyMap::FindFirst() const { return EntryOf(hash_->First()); }
CDS_KeyMapEntry* CDS_KeyMap::FindLast() const { return EntryOf(hash_->Last()); }

CDS_KeyMapEntry* CDS_KeyMap::FindNext(const ScriptValue* key) const {
  HashNode* n = FindNodeInOrder(key);
  return n == nullptr ? nullptr : EntryOf(hash_->Next(n));
}

CDS_KeyMapEntry* CDS_KeyMap::FindPrevious(const ScriptValue* key) const {
  HashNode* n = FindNodeInOrder(key);
  return n == nullptr ? nullptr : EntryOf(hash_->Previous(n));
}

void CDS_KeyMap::Clear() {
  Touch();
  DS_DestroyMarkedIn(DS_TYPE_MAP, this);
  ClearValues();
}

void CDS_KeyMap::ClearValues() {
  Touch();
  hash_->RemoveAll(HASH_OWN_MAP_ENTRY);
}

void CDS_KeyMap::CopyFrom(const CDS_KeyMap* other) {
  Touch();
  if (other == this || other == nullptr) return;
  ClearValues();
  for (HashNode* n = other->hash_->First(); n != nullptr; n = other->hash_->Next(n)) {
    const CDS_KeyMapEntry* e = EntryOf(n);
    InsertEntry(hash_, HashKey(&e->key), &e->key, &e->value);
  }
}

void CDS_KeyMap::Swap(CDS_KeyMap* other) {
  Touch();
  other->Touch();
  std::swap(hash_, other->hash_);
}

void CDS_KeyMap::InsertUnchecked(const ScriptValue* key, const ScriptValue* value) {
  Touch();
  InsertEntry(hash_, HashKey(key), key, value);
}

HashNode* CDS_KeyMap::FirstNode() const { return hash_->First(); }
HashNode* CDS_KeyMap::NextNode(const HashNode* node) const { return hash_->Next(node); }
uint32_t CDS_KeyMap::BucketMask() const { return hash_->Mask(); }
