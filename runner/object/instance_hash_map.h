// The runner's chained hash table from a 32-bit key to a pointer: the instance id map and the
// object resource table both use it.
#pragma once
#include <cstdint>

struct HashMapNode {
  HashMapNode* previous;
  HashMapNode* next;
  int32_t key;
  void* value;
};

struct HashMapBucket {
  HashMapNode* head;
  HashMapNode* tail;
};

// Disposal of a value by `CInstanceHashMap::Delete` and `Clear`.
enum HashMapDisposal : int32_t {
  HASHMAP_KEEP = 0,
  HASHMAP_DELETE = 1,  // delete through the map's value deleter (the value's virtual destructor)
  HASHMAP_FREE = 2,    // free the value's runner-heap memory
};

// Deletes one value of a map's kind (the map stores untyped pointers).
using HashMapDeleter = void (*)(void* value);

class CInstanceHashMap {
 public:
  // `bucketBits` buckets to start with (9 gives 512); with `grows` the bucket count doubles
  // whenever the nodes outnumber the buckets, so a lookup stays a short walk at any size.
  explicit CInstanceHashMap(int bucketBits = 9, bool grows = false, HashMapDeleter deleter = nullptr);
  ~CInstanceHashMap();
  CInstanceHashMap(const CInstanceHashMap&) = delete;
  CInstanceHashMap& operator=(const CInstanceHashMap&) = delete;

  // Appends a node at the tail of the key's bucket; a key already present gets a second node.
  void Insert(int32_t key, void* value);
  // The value of the first node with the key, or null.
  void* Find(int32_t key) const {
    for (const HashMapNode* n = buckets_[key & mask_].head; n; n = n->next)
      if (n->key == key) return n->value;
    return nullptr;
  }
  // Asks for the key's bucket to be brought into the cache, ahead of a Find or Remove of it.
  void PrefetchBucket(int32_t key) const { __builtin_prefetch(&buckets_[key & mask_]); }
  // The same for the first node of the key's bucket (most often the key's own), once the bucket is in.
  void PrefetchFirstNode(int32_t key) const {
    if (const HashMapNode* n = buckets_[key & mask_].head) __builtin_prefetch(n);
  }
  // Unlinks and frees the first node with the key; false when absent. The value is left alone.
  bool Remove(int32_t key);
  // As Remove, then disposes of the value by the mode.
  bool Delete(int32_t key, HashMapDisposal mode);
  // Empties every bucket from the last to the first, disposing of each value by the mode.
  void Clear(HashMapDisposal mode);

  // How many removals and emptyings the map has had: while it stands still, every key finds the
  // value it found before (an insert appends behind any node of its key, and growth keeps each
  // key's order), so a value found by key may be kept instead of found again.
  uint64_t Removals() const { return removals_; }
  int32_t Count() const { return count_; }
  int32_t Mask() const { return mask_; }
  const HashMapBucket* Buckets() const { return buckets_; }

 private:
  void Grow();
  void Dispose(void* value, HashMapDisposal mode);

  HashMapBucket* buckets_;
  int32_t mask_;
  int32_t count_;
  bool grows_;
  HashMapDeleter deleter_;
  uint64_t removals_ = 0;
};

// Walk over a map: bucket index (-1 at the end), node, table.
struct HashMapIterator {
  int32_t bucket;
  HashMapNode* node;
  const CInstanceHashMap* map;
};
// Starts at it->bucket and moves to the first non-empty bucket at or after it; yields that
// bucket's head value, or null with bucket -1 when the map holds nothing more.
void* HashMap_IterFirst(HashMapIterator* it);
// The value after the current node (same chain, then the following buckets), or null at the end.
void* HashMap_IterNext(HashMapIterator* it);
