// Chained hash table addressed by a 32-bit hash: bucket = hash AND mask, nodes of a bucket
// in insertion order, iteration bucket by bucket. The bucket count is fixed, so beside the
// buckets an open-addressed index that grows with the count leads from a hash straight to
// its nodes; the buckets alone decide the order. The index holds 16 bytes per hash and an
// element may share its node's block, so a lookup touches one index slot and one block.
#pragma once
#include <cstdint>

struct HashNode {
  HashNode* previous;
  HashNode* next;
  uint32_t hash;
  void* element;
};

struct HashIndexSlot {
  uint32_t hash;
  int32_t nodes;    // nodes with this hash (more than one only for colliding or repeated keys)
  HashNode* first;  // null: the slot is empty
};

struct HashBucket {
  HashNode* first;
  HashNode* last;
};

// What RemoveAll and Remove do with an element: 1 map entry (key and value freed, entry
// deleted), 2 block freed, 3 entry values freed and block freed, else left alone.
enum HashOwnership : int { HASH_OWN_MAP_ENTRY = 1, HASH_OWN_BLOCK = 2, HASH_OWN_ENTRY_BLOCK = 3 };

class CBucketHash {
 public:
  // bucketCount >= 1 (callers clamp); not a power of two only wastes buckets.
  explicit CBucketHash(int32_t bucketCount = 4096);
  ~CBucketHash();  // RemoveAll with no ownership, then frees the buckets
  CBucketHash(const CBucketHash&) = delete;
  CBucketHash& operator=(const CBucketHash&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Appends a node at the end of bucket (hash AND mask).
  HashNode* Insert(uint32_t hash, void* element);
  // As Insert, with elementSize bytes (uninitialised) in the node's own block for the element;
  // removing the node frees them with it.
  HashNode* InsertWithRoom(uint32_t hash, std::size_t elementSize);
  // Unlinks one node and frees it with its element by the mode.
  void RemoveNode(HashNode* node, int mode);
  // Removes the first node of the bucket whose stored hash equals hash; true when one was found.
  bool Remove(uint32_t hash, int mode);
  // Frees every node (buckets last to first, nodes first to last) with its element by the mode.
  void RemoveAll(int mode);

  // First node of the first non-empty bucket at or after bucket, or null.
  HashNode* SeekBucket(int32_t bucket) const;
  // The node after node in iteration order, or null.
  HashNode* Next(const HashNode* node) const;
  // The node before node in iteration order, or null.
  HashNode* Previous(const HashNode* node) const;
  HashNode* First() const { return SeekBucket(0); }
  HashNode* Last() const;
  HashNode* BucketFirst(uint32_t hash) const { return buckets_[hash & mask_].first; }
  // The first node (in bucket order) whose stored hash is hash, or null; the others with the
  // same hash follow it in its bucket (SameHashNext).
  HashNode* FirstWithHash(uint32_t hash) const {
    const HashIndexSlot* s = SlotWithHash(hash);
    return s == nullptr ? nullptr : s->first;
  }
  static HashNode* SameHashNext(const HashNode* node) {
    HashNode* n = node->next;
    while (n != nullptr && n->hash != node->hash) n = n->next;
    return n;
  }
  const HashIndexSlot* SlotWithHash(uint32_t hash) const {
    if (indexMask_ == 0) return nullptr;
    for (uint32_t i = IndexStart(hash);; i = (i + 1) & indexMask_) {
      const HashIndexSlot& s = index_[i];
      if (s.first == nullptr) return nullptr;
      if (s.hash == hash) return &s;
    }
  }

  int32_t Count() const { return count_; }
  uint32_t Mask() const { return mask_; }

 private:
  // CRC values of similar keys are related bit patterns: mixed first, so neighbouring keys do
  // not pile into one long probe run.
  uint32_t IndexStart(uint32_t hash) const {
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash & indexMask_;
  }
  HashNode* Link(HashNode* node, uint32_t hash, void* element);
  HashIndexSlot* IndexSlot(uint32_t hash);
  void IndexAdd(HashNode* node);
  void IndexRemove(HashNode* node);
  void IndexGrow();
  void IndexRelease();

  HashBucket* buckets_;
  uint32_t mask_;
  int32_t count_ = 0;
  HashIndexSlot* index_ = nullptr;
  uint32_t indexMask_ = 0;  // slots - 1; 0 while there is no index
  int32_t indexUsed_ = 0;  // distinct hashes held
};
