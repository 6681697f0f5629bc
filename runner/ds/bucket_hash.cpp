#include "ds/bucket_hash.h"

#include "ds/ds_map.h"
#include "core/memory_manager.h"

void* CBucketHash::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CBucketHash::operator delete(void* p) { MemoryManager_Free(p); }

CBucketHash::CBucketHash(int32_t bucketCount) {
  if (bucketCount < 1) bucketCount = 1;
  buckets_ = static_cast<HashBucket*>(
      MemoryManager_Alloc(sizeof(HashBucket) * static_cast<std::size_t>(bucketCount), __FILE__, __LINE__, true));
  mask_ = static_cast<uint32_t>(bucketCount - 1);
}

CBucketHash::~CBucketHash() {
  RemoveAll(0);
  MemoryManager_Free(buckets_);
}

HashIndexSlot* CBucketHash::IndexSlot(uint32_t hash) {
  for (uint32_t i = IndexStart(hash);; i = (i + 1) & indexMask_)
    if (index_[i].first == nullptr || index_[i].hash == hash) return &index_[i];
}

// Kept at most 80% full, so probe runs stay short and an empty slot always ends a search.
void CBucketHash::IndexGrow() {
  uint32_t oldSlots = indexMask_ == 0 ? 0 : indexMask_ + 1;
  HashIndexSlot* old = index_;
  uint32_t slots = oldSlots == 0 ? 16 : oldSlots * 2;
  index_ = static_cast<HashIndexSlot*>(
      MemoryManager_Alloc(sizeof(HashIndexSlot) * static_cast<std::size_t>(slots), __FILE__, __LINE__, true));
  indexMask_ = slots - 1;
  for (uint32_t i = 0; i < oldSlots; ++i)
    if (old[i].first != nullptr) *IndexSlot(old[i].hash) = old[i];
  MemoryManager_Free(old);
}

void CBucketHash::IndexRelease() {
  MemoryManager_Free(index_);
  index_ = nullptr;
  indexMask_ = 0;
  indexUsed_ = 0;
}

// Nodes of one hash share a bucket, whose nodes are only ever appended: the slot keeps the
// first of them until that one goes.
void CBucketHash::IndexAdd(HashNode* node) {
  if (indexMask_ == 0 || static_cast<uint64_t>(indexUsed_ + 1) * 10 > static_cast<uint64_t>(indexMask_ + 1) * 8)
    IndexGrow();
  HashIndexSlot* slot = IndexSlot(node->hash);
  if (slot->first != nullptr) {
    ++slot->nodes;
    return;
  }
  slot->hash = node->hash;
  slot->nodes = 1;
  slot->first = node;
  ++indexUsed_;
}

void CBucketHash::IndexRemove(HashNode* node) {
  HashIndexSlot* slot = IndexSlot(node->hash);
  if (--slot->nodes > 0) {
    if (slot->first != node) return;
    slot->first = SameHashNext(node);
    return;
  }
  slot->first = nullptr;
  // The hash is gone: pull later slots of the probe run back over the hole so no search stops early.
  --indexUsed_;
  uint32_t hole = static_cast<uint32_t>(slot - index_);
  for (uint32_t j = (hole + 1) & indexMask_; index_[j].first != nullptr; j = (j + 1) & indexMask_) {
    uint32_t home = IndexStart(index_[j].hash);
    bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      index_[hole] = index_[j];
      index_[j].first = nullptr;
      hole = j;
    }
  }
}

// Only the bucket that (hash AND mask) picks can hold the node; a count that is not a power
// of two simply leaves some buckets unused, but every bucket index stays below the count.
HashNode* CBucketHash::Insert(uint32_t hash, void* element) {
  return Link(static_cast<HashNode*>(MemoryManager_Alloc(sizeof(HashNode), __FILE__, __LINE__, false)), hash, element);
}

HashNode* CBucketHash::InsertWithRoom(uint32_t hash, std::size_t elementSize) {
  auto* node =
      static_cast<HashNode*>(MemoryManager_Alloc(sizeof(HashNode) + elementSize, __FILE__, __LINE__, false));
  return Link(node, hash, node + 1);
}

HashNode* CBucketHash::Link(HashNode* node, uint32_t hash, void* element) {
  HashBucket& b = buckets_[hash & mask_];
  node->previous = b.last;
  node->next = nullptr;
  node->hash = hash;
  node->element = element;
  if (b.last != nullptr)
    b.last->next = node;
  else
    b.first = node;
  b.last = node;
  ++count_;
  IndexAdd(node);
  return node;
}

// An element in the node's own block goes with the node; only its values are freed here.
static void FreeElement(const HashNode* node, int mode) {
  void* element = node->element;
  if (element == nullptr) return;
  const bool ownBlock = element != static_cast<const void*>(node + 1);
  switch (mode) {
    case HASH_OWN_MAP_ENTRY:
    case HASH_OWN_ENTRY_BLOCK: {
      auto* entry = static_cast<CDS_KeyMapEntry*>(element);
      entry->Free();
      if (ownBlock) MemoryManager_Free(entry);
      break;
    }
    case HASH_OWN_BLOCK:
      if (ownBlock) MemoryManager_Free(element);
      break;
    default: break;
  }
}

void CBucketHash::RemoveNode(HashNode* node, int mode) {
  HashBucket& b = buckets_[node->hash & mask_];
  if (node->previous != nullptr)
    node->previous->next = node->next;
  else
    b.first = node->next;
  if (node->next != nullptr)
    node->next->previous = node->previous;
  else
    b.last = node->previous;
  IndexRemove(node);
  FreeElement(node, mode);
  MemoryManager_Free(node);
  --count_;
}

bool CBucketHash::Remove(uint32_t hash, int mode) {
  HashNode* n = FirstWithHash(hash);
  if (n == nullptr) return false;
  RemoveNode(n, mode);
  return true;
}

void CBucketHash::RemoveAll(int mode) {
  for (int64_t i = mask_; i >= 0; --i) {
    HashNode* n = buckets_[i].first;
    buckets_[i].first = buckets_[i].last = nullptr;
    while (n != nullptr) {
      HashNode* next = n->next;
      FreeElement(n, mode);
      MemoryManager_Free(n);
      n = next;
    }
  }
  count_ = 0;
  IndexRelease();
}

HashNode* CBucketHash::SeekBucket(int32_t bucket) const {
  for (int64_t i = bucket < 0 ? 0 : bucket; i <= mask_; ++i)
    if (buckets_[i].first != nullptr) return buckets_[i].first;
  return nullptr;
}

HashNode* CBucketHash::Next(const HashNode* node) const {
  if (node->next != nullptr) return node->next;
  uint32_t bucket = node->hash & mask_;
  if (bucket == mask_) return nullptr;
  return SeekBucket(static_cast<int32_t>(bucket + 1));
}

HashNode* CBucketHash::Previous(const HashNode* node) const {
  if (node->previous != nullptr) return node->previous;
  for (int64_t i = static_cast<int64_t>(node->hash & mask_) - 1; i >= 0; --i)
    if (buckets_[i].last != nullptr) return buckets_[i].last;
  return nullptr;
}

HashNode* CBucketHash::Last() const {
  for (int64_t i = mask_; i >= 0; --i)
    if (buckets_[i].last != nullptr) return buckets_[i].last;
  return nullptr;
}
