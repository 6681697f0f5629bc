// Sprite names to indexes: open addressing with Robin Hood probing, keyed by the 31-bit
// MurmurHash3 of the name. A lookup compares the whole name, not the hash alone.
#pragma once
#include <cstdint>
#include <vector>

class SpriteNameHash {
 public:
  SpriteNameHash() { Reset(128); }
  // Empties the hash, keeping its capacity.
  void Clear();
  // Stores name -> value; an entry with the same name is overwritten. The name must stay
  // alive while it is in the hash.
  void Insert(const char* name, int32_t value);
  // The value stored under exactly this name, or -1.
  int32_t Find(const char* name) const;
  void Remove(const char* name);
  int32_t Capacity() const { return capacity_; }
  int32_t Count() const { return count_; }
  static uint32_t HashOf(const char* name);

 private:
  struct Entry {
    const char* name;
    int32_t value;
    uint32_t hash;  // 0: empty
  };
  void Reset(int32_t capacity);
  void Grow();
  int32_t Distance(uint32_t hash, int32_t position) const {
    return static_cast<int32_t>((uint32_t(capacity_) + uint32_t(position) - (hash & mask_)) & mask_);
  }
  int32_t Position(const char* name) const;

  std::vector<Entry> entries_;
  int32_t capacity_ = 0, count_ = 0, threshold_ = 0;
  uint32_t mask_ = 0;
};
