/*
 * Maps integer keys to untyped pointers through a power-of-two array of buckets, each a doubly
 * linked chain in insertion order. The low bits of the key choose the bucket, so every change of
 * mask_ needs the nodes relinked. Nodes belong to the map, while the fate of a value is chosen by
 * the caller through a disposal mode. The iterator functions walk the buckets upward and keep
 * their place in the caller's iterator.
 */
#include "object/instance_hash_map.h"

#include <cstring>

#include "core/memory_manager.h"

CInstanceHashMap::CInstanceHashMap(int bucketBits, bool grows, HashMapDeleter deleter)
    : mask_((1 << bucketBits) - 1), count_(0), grows_(grows), deleter_(deleter) {
  // The bucket array comes from the C++ heap: the id map is a static object, made before the
  // memory manager is initialised.
  buckets_ = new HashMapBucket[mask_ + 1]();
}

CInstanceHashMap::~CInstanceHashMap() {
  // Frees the nodes only; the values stay with whoever owns them.
  Clear(HASHMAP_KEEP);
  delete[] buckets_;
}

void CInstanceHashMap::Insert(int32_t key, void* value) {
  // Grows once there are as many entries as buckets: with 8 buckets, the ninth insert doubles them
  // to 16. Duplicate keys are not looked for, so a repeated key adds a second node behind the
  // first.
  if (grows_ && count_ > mask_) Grow();
  auto* node = static_cast<HashMapNode*>(MM_Alloc(sizeof(HashMapNode)));
  *node = HashMapNode{nullptr, nullptr, key, value};
  HashMapBucket& b = buckets_[key & mask_];
  node->previous = b.tail;
  if (b.tail) b.tail->next = node; else b.head = node;
  b.tail = node;
  ++count_;
}

void CInstanceHashMap::Grow() {
  int32_t oldCount = mask_ + 1;
  HashMapBucket* old = buckets_;
  mask_ = oldCount * 2 - 1;
  buckets_ = new HashMapBucket[mask_ + 1]();
  // Buckets are walked in order and nodes re-appended, so nodes of one key keep their order.
  for (int32_t i = 0; i < oldCount; ++i) {
    HashMapNode* n = old[i].head;
    while (n) {
      HashMapNode* next = n->next;
      // Nodes are relinked, not reallocated. Going from 8 to 16 buckets, key 13 moves from bucket
      // 5 to 13 while key 5 stays.
      HashMapBucket& b = buckets_[n->key & mask_];
      n->next = nullptr;
      n->previous = b.tail;
      if (b.tail) b.tail->next = n; else b.head = n;
      b.tail = n;
      n = next;
    }
  }
  delete[] old;
}

// Takes out the first node of the key, the oldest one, and leaves its value alone; later
// duplicates remain.
bool CInstanceHashMap::Remove(int32_t key) {
  HashMapBucket& b = buckets_[key & mask_];
  for (HashMapNode* n = b.head; n; n = n->next) {
    if (n->key != key) continue;
    if (n->previous) n->previous->next = n->next; else b.head = n->next;
    if (n->next) n->next->previous = n->previous; else b.tail = n->previous;
    MemoryManager_Free(n);
    --count_;
    ++removals_;
    return true;
  }
  return false;
}

void CInstanceHashMap::Dispose(void* value, HashMapDisposal mode) {
  if (!value) return;
  switch (mode) {
    case HASHMAP_DELETE: if (deleter_) deleter_(value); break;
    case HASHMAP_FREE: MemoryManager_Free(value); break;
    default: break;
  }
}

bool CInstanceHashMap::Delete(int32_t key, HashMapDisposal mode) {
  // Fetched first, since Remove frees the node that holds the pointer.
  void* value = Find(key);
  if (!Remove(key)) return false;
  Dispose(value, mode);
  return true;
}

void CInstanceHashMap::Clear(HashMapDisposal mode) {
  // Counts once per call, even on an empty map, whereas Remove counts each node it takes out.
  ++removals_;
  for (int32_t i = mask_; i >= 0; --i) {
    HashMapNode* n = buckets_[i].head;
    while (n) {
      HashMapNode* next = n->next;
      Dispose(n->value, mode);
      MemoryManager_Free(n);
      --count_;
      n = next;
    }
    buckets_[i].head = buckets_[i].tail = nullptr;
  }
}

void* HashMap_IterFirst(HashMapIterator* it) {
  const HashMapBucket* buckets = it->map->Buckets();
  // Starts at the iterator's bucket, not always at 0, which lets HashMap_IterNext use it to find
  // the next filled bucket.
  for (int32_t i = it->bucket < 0 ? 0 : it->bucket; i <= it->map->Mask(); ++i) {
    if (buckets[i].head) {
      it->bucket = i;
      it->node = buckets[i].head;
      return it->node->value;
    }
  }
  it->bucket = -1;
  it->node = nullptr;
  return nullptr;
}

void* HashMap_IterNext(HashMapIterator* it) {
  if (!it->node) return nullptr;
  // Reads the current node, so that node must not be removed between steps. A stored null value
  // also returns null; only a null it->node marks the end.
  if (it->node->next) {
    it->node = it->node->next;
    return it->node->value;
  }
  if (it->bucket >= it->map->Mask()) {
    it->bucket = -1;
    it->node = nullptr;
    return nullptr;
  }
  ++it->bucket;
  return HashMap_IterFirst(it);
}
