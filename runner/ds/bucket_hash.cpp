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

// Only the bucket that (hash AND mask) picks can hold the node; a count that is not a power
// of two simply leaves some buckets unused, but every bucket index stays below the count.
HashNode* CBucketHash::Insert(uint32_t hash, void* element) {
  auto* node = static_cast<HashNode*>(MemoryManager_Alloc(sizeof(HashNode), __FILE__, __LINE__, false));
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
  return node;
}

static void FreeElement(void* element, int mode) {
  if (element == nullptr) return;
  switch (mode) {
    case HASH_OWN_MAP_ENTRY:
    case HASH_OWN_ENTRY_BLOCK: {
      auto* entry = static_cast<CDS_KeyMapEntry*>(element);
      entry->Free();
      MemoryManager_Free(entry);
      break;
    }
    case HASH_OWN_BLOCK: MemoryManager_Free(element); break;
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
  FreeElement(node->element, mode);
  MemoryManager_Free(node);
  --count_;
}

bool CBucketHash::Remove(uint32_t hash, int mode) {
  for (HashNode* n = buckets_[hash & mask_].first; n != nullptr; n = n->next) {
    if (n->hash == hash) {
      RemoveNode(n, mode);
      return true;
    }
  }
  return false;
}

void CBucketHash::RemoveAll(int mode) {
  for (int64_t i = mask_; i >= 0; --i) {
    HashNode* n = buckets_[i].first;
    buckets_[i].first = buckets_[i].last = nullptr;
    while (n != nullptr) {
      HashNode* next = n->next;
      FreeElement(n->element, mode);
      MemoryManager_Free(n);
      n = next;
    }
  }
  count_ = 0;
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
