// Chained hash table addressed by a 32-bit hash: bucket = hash AND mask, nodes of a bucket
// in insertion order, iteration bucket by bucket. The bucket count is fixed, so beside the
// buckets an open-addressed index that grows with the count leads from a hash straight to
// its element; the buckets alone decide the order.
//
// Nodes and elements live in the table's own storage, numbered as they are taken: blocks of
// 16, 32, 64, ... records that never move, so a node or element keeps its address while it
// is in the table. An index slot is 8 bytes (the hash and the node's number), and the
// elements sit packed in their own blocks, so a lookup that hits reads one slot and one
// element and never the node with its links.
#pragma once
#include <cstddef>
#include <cstdint>

struct HashNode {
  HashNode* previous;
  HashNode* next;
  uint32_t hash;
  uint32_t number;  // where the node and its element are stored in the table
  void* element;    // the node's element room in the table
};

struct HashIndexSlot {
  uint32_t hash;
  // 0: empty. Else the number + 1 of the first node (in bucket order) with this hash, with
  // kMoreWithHash set while further nodes share the hash (colliding or repeated keys).
  uint32_t ref;
  static constexpr uint32_t kMoreWithHash = 0x80000000u;
  uint32_t Number() const { return (ref & ~kMoreWithHash) - 1; }
  bool More() const { return (ref & kMoreWithHash) != 0; }
};

struct HashBucket {
  HashNode* first;
  HashNode* last;
};

// What RemoveAll and Remove do with an element: 1 map entry (key and value freed, entry
// deleted), 2 block freed, 3 entry values freed and block freed, else left alone. Elements
// live in the table's room, so "freed" only releases what the entry holds.
enum HashOwnership : int { HASH_OWN_MAP_ENTRY = 1, HASH_OWN_BLOCK = 2, HASH_OWN_ENTRY_BLOCK = 3 };

class CBucketHash {
 public:
  // bucketCount >= 1 (callers clamp); not a power of two only wastes buckets. Each node has
  // elementSize bytes of element room.
  explicit CBucketHash(int32_t bucketCount = 4096, uint32_t elementSize = 0);
  ~CBucketHash();  // RemoveAll with no ownership, then frees the buckets
  CBucketHash(const CBucketHash&) = delete;
  CBucketHash& operator=(const CBucketHash&) = delete;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Appends a node at the end of bucket (hash AND mask); its element room is uninitialised.
  HashNode* Insert(uint32_t hash);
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
    return s == nullptr ? nullptr : NodeAt(s->Number());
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
      if (s.ref == 0) return nullptr;
      if (s.hash == hash) return &s;
    }
  }

  // Storage of node (element) number n, which must be a live node's number.
  HashNode* NodeAt(uint32_t n) const {
    uint32_t block = BlockOf(n);
    return nodeBlocks_[block] + (n - BlockStart(block));
  }
  void* ElementAt(uint32_t n) const {
    uint32_t block = BlockOf(n);
    return elementBlocks_[block] + static_cast<std::size_t>(n - BlockStart(block)) * elementSize_;
  }

  int32_t Count() const { return count_; }
  uint32_t Mask() const { return mask_; }

 private:
  // Block b holds kFirstBlock << b records, numbers from kFirstBlock * (2^b - 1) on.
  static constexpr uint32_t kFirstBlock = 16;
  static constexpr int kMaxBlocks = 28;
  static uint32_t BlockOf(uint32_t n) { return 31u - static_cast<uint32_t>(__builtin_clz(n / kFirstBlock + 1)); }
  static uint32_t BlockStart(uint32_t block) { return kFirstBlock * ((1u << block) - 1u); }

  // CRC values of similar keys are related bit patterns: multiplied out so the top bits, which
  // pick the slot, depend on every bit of the hash and neighbouring keys do not pile into one
  // long probe run.
  uint32_t IndexStart(uint32_t hash) const { return (hash * 0x9E3779B1u) >> indexShift_; }
  HashNode* TakeNode();
  void GiveNode(HashNode* node);
  void ReleaseStorage();
  HashIndexSlot* IndexSlot(uint32_t hash);
  void IndexAdd(HashNode* node);
  void IndexRemove(HashNode* node);
  void IndexGrow();
  void IndexRelease();

  HashBucket* buckets_;
  uint32_t mask_;
  int32_t count_ = 0;
  uint32_t elementSize_;
  HashNode* nodeBlocks_[kMaxBlocks] = {};
  unsigned char* elementBlocks_[kMaxBlocks] = {};
  uint32_t taken_ = 0;             // numbers handed out so far (the next new one)
  HashNode* freeNodes_ = nullptr;  // removed nodes, linked through next, taken again first
  HashIndexSlot* index_ = nullptr;
  uint32_t indexMask_ = 0;   // slots - 1; 0 while there is no index
  uint32_t indexShift_ = 0;  // 32 - log2(slots)
  int32_t indexUsed_ = 0;    // distinct hashes held
};
