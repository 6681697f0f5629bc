// Chained hash table addressed by a 32-bit hash: bucket = hash AND mask, nodes of a bucket
// in insertion order, iteration bucket by bucket.
#pragma once
#include <cstdint>

struct HashNode {
  HashNode* previous;
  HashNode* next;
  uint32_t hash;
  void* element;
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

  int32_t Count() const { return count_; }
  uint32_t Mask() const { return mask_; }

 private:
  HashBucket* buckets_;
  uint32_t mask_;
  int32_t count_ = 0;
};
