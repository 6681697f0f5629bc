#include "ds/bucket_hash.h"

#include "ds/ds_map.h"
#include "core/memory_manager.h"

void* CBucketHash::operator new(std::size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void CBucketHash::operator delete(void* p) { MemoryManager_Free(p); }

CBucketHash::CBucketHash(int32_t bucketCount, uint32_t elementSize) : elementSize_(elementSize) {
  if (bucketCount < 1) bucketCount = 1;
  buckets_ = static_cast<HashBucket*>(
      MemoryManager_Alloc(sizeof(HashBucket) * static_cast<std::size_t>(bucketCount), __FILE__, __LINE__, true));
  mask_ = static_cast<uint32_t>(bucketCount - 1);
}

CBucketHash::~CBucketHash() {
  RemoveAll(0);
  MemoryManager_Free(buckets_);
}

// A removed node's number is handed out again before a new one, so the blocks stay as full
// as the table is.
HashNode* CBucketHash::TakeNode() {
  if (freeNodes_ != nullptr) {
    HashNode* node = freeNodes_;
    freeNodes_ = node->next;
    return node;
  }
  const uint32_t n = taken_;
  const uint32_t block = BlockOf(n);
  if (n == BlockStart(block)) {
    const std::size_t records = static_cast<std::size_t>(kFirstBlock) << block;
    nodeBlocks_[block] =
        static_cast<HashNode*>(MemoryManager_Alloc(records * sizeof(HashNode), __FILE__, __LINE__, false));
    elementBlocks_[block] = elementSize_ == 0 ? nullptr
                                              : static_cast<unsigned char*>(MemoryManager_Alloc(
                                                    records * elementSize_, __FILE__, __LINE__, false));
  }
  ++taken_;
  HashNode* node = NodeAt(n);
  node->number = n;
  node->element = elementSize_ == 0 ? nullptr : ElementAt(n);
  return node;
}

void CBucketHash::GiveNode(HashNode* node) {
  node->next = freeNodes_;
  freeNodes_ = node;
}

void CBucketHash::ReleaseStorage() {
  for (int b = 0; b < kMaxBlocks; ++b) {
    MemoryManager_Free(nodeBlocks_[b]);
    MemoryManager_Free(elementBlocks_[b]);
    nodeBlocks_[b] = nullptr;
    elementBlocks_[b] = nullptr;
  }
  taken_ = 0;
  freeNodes_ = nullptr;
}

HashIndexSlot* CBucketHash::IndexSlot(uint32_t hash) {
  for (uint32_t i = IndexStart(hash);; i = (i + 1) & indexMask_)
    if (index_[i].ref == 0 || index_[i].hash == hash) return &index_[i];
}

// Kept at most 80% full, so probe runs stay short and an empty slot always ends a search.
void CBucketHash::IndexGrow() {
  uint32_t oldSlots = indexMask_ == 0 ? 0 : indexMask_ + 1;
  HashIndexSlot* old = index_;
  uint32_t slots = oldSlots == 0 ? 16 : oldSlots * 2;
  index_ = static_cast<HashIndexSlot*>(
      MemoryManager_Alloc(sizeof(HashIndexSlot) * static_cast<std::size_t>(slots), __FILE__, __LINE__, true));
  indexMask_ = slots - 1;
  indexShift_ = static_cast<uint32_t>(__builtin_clz(slots)) + 1;
  for (uint32_t i = 0; i < oldSlots; ++i)
    if (old[i].ref != 0) *IndexSlot(old[i].hash) = old[i];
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
  if (slot->ref != 0) {
    slot->ref |= HashIndexSlot::kMoreWithHash;
    return;
  }
  slot->hash = node->hash;
  slot->ref = node->number + 1;
  ++indexUsed_;
}

// Called while the node is still linked into its bucket.
void CBucketHash::IndexRemove(HashNode* node) {
  HashIndexSlot* slot = IndexSlot(node->hash);
  if (slot->More()) {
    // Several nodes share the hash: the slot moves on to the next of them when the first
    // goes, and stays marked while two or more remain.
    HashNode* first = NodeAt(slot->Number());
    HashNode* next = SameHashNext(first);
    if (first == node) {
      first = next;
      next = SameHashNext(next);
    } else if (next == node) {
      next = SameHashNext(next);
    }
    slot->ref = (first->number + 1) | (next != nullptr ? HashIndexSlot::kMoreWithHash : 0u);
    return;
  }
  slot->ref = 0;
  // The hash is gone: pull later slots of the probe run back over the hole so no search stops early.
  --indexUsed_;
  uint32_t hole = static_cast<uint32_t>(slot - index_);
  for (uint32_t j = (hole + 1) & indexMask_; index_[j].ref != 0; j = (j + 1) & indexMask_) {
    uint32_t home = IndexStart(index_[j].hash);
    bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      index_[hole] = index_[j];
      index_[j].ref = 0;
      hole = j;
    }
  }
}

// Only the bucket that (hash AND mask) picks can hold the node; a count that is not a power
// of two simply leaves some buckets unused, but every bucket index stays below the count.
HashNode* CBucketHash::Insert(uint32_t hash) {
  HashNode* node = TakeNode();
  HashBucket& b = buckets_[hash & mask_];
  node->previous = b.last;
  node->next = nullptr;
  node->hash = hash;
  if (b.last != nullptr)
    b.last->next = node;
  else
    b.first = node;
  b.last = node;
  ++count_;
  IndexAdd(node);
  return node;
}

// Elements are rooms of the table: only what an entry holds is released.
static void FreeElement(const HashNode* node, int mode) {
  void* element = node->element;
  if (element == nullptr) return;
  if (mode == HASH_OWN_MAP_ENTRY || mode == HASH_OWN_ENTRY_BLOCK) static_cast<CDS_KeyMapEntry*>(element)->Free();
}

void CBucketHash::RemoveNode(HashNode* node, int mode) {
  IndexRemove(node);
  HashBucket& b = buckets_[node->hash & mask_];
  if (node->previous != nullptr)
    node->previous->next = node->next;
  else
    b.first = node->next;
  if (node->next != nullptr)
    node->next->previous = node->previous;
  else
    b.last = node->previous;
  FreeElement(node, mode);
  GiveNode(node);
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
      n = next;
    }
  }
  count_ = 0;
  ReleaseStorage();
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
