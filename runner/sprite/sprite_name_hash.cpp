/*
 * Maps names to values in a growing table, probing forward from a home slot taken from the low
 * hash bits. Insert orders each run by distance from home, Position relies on that order to stop
 * early, and Remove restores it by shifting entries back.
 */
#include "sprite/sprite_name_hash.h"

#include <cstring>
#include <utility>

#include "core/murmur3.h"

uint32_t SpriteNameHash::HashOf(const char* name) {
  uint32_t h = Hash_Murmur3String(name) & 0x7FFFFFFFu;
  return h == 0 ? 1 : h;  // 0 marks an empty entry
}

void SpriteNameHash::Reset(int32_t capacity) {
  capacity_ = capacity;
  // The capacity must be a power of two for this mask to work: 128 gives mask 127 and threshold
  // 102.
  mask_ = static_cast<uint32_t>(capacity - 1);
  threshold_ = static_cast<int32_t>(capacity * 0.8);
  count_ = 0;
  entries_.assign(capacity, Entry{nullptr, 0, 0});
}

void SpriteNameHash::Clear() { Reset(capacity_); }

void SpriteNameHash::Grow() {
  std::vector<Entry> old = std::move(entries_);
  Reset(capacity_ * 2);
  // Entries are inserted anew because the wider mask changes their home slots; Reset zeroed the
  // count, and Insert counts them again.
  for (const Entry& e : old)
    if (e.hash != 0) Insert(e.name, e.value);
}

int32_t SpriteNameHash::Position(const char* name) const {
  const uint32_t h = HashOf(name);
  int32_t position = static_cast<int32_t>(h & mask_);
  for (int32_t distance = 0; entries_[position].hash != 0 && Distance(entries_[position].hash, position) >= distance;
       ++distance) {
    const Entry& e = entries_[position];
    if (e.hash == h && e.name && std::strcmp(e.name, name) == 0) return position;
    position = static_cast<int32_t>((position + 1) & mask_);
    if (distance > capacity_) break;
  }
  return -1;
}

void SpriteNameHash::Insert(const char* name, int32_t value) {
  if (!name) return;
  int32_t existing = Position(name);
  if (existing >= 0) {
    // The pointer is replaced too, since the new caller's string is the one promised to stay
    // alive.
    entries_[existing].name = name;
    entries_[existing].value = value;
    return;
  }
  if (count_ > threshold_) Grow();
  ++count_;
  Entry carried{name, value, HashOf(name)};
  int32_t position = static_cast<int32_t>(carried.hash & mask_);
  int32_t distance = 0;
  while (entries_[position].hash != 0) {
    int32_t theirs = Distance(entries_[position].hash, position);
    // The entry nearer its home gives way and is carried on, which is what lets a lookup stop at
    // the first entry closer to home than itself.
    if (theirs < distance) {
      std::swap(carried, entries_[position]);
      distance = theirs;
    }
    position = static_cast<int32_t>((position + 1) & mask_);
    ++distance;
  }
  entries_[position] = carried;
}

int32_t SpriteNameHash::Find(const char* name) const {
  if (!name) return -1;
  int32_t position = Position(name);
  return position < 0 ? -1 : entries_[position].value;
}

void SpriteNameHash::Remove(const char* name) {
  if (!name) return;
  int32_t position = Position(name);
  if (position < 0) return;
  // Backward shift: later entries of the run move one place toward their home.
  for (;;) {
    int32_t next = static_cast<int32_t>((position + 1) & mask_);
    if (entries_[next].hash == 0 || Distance(entries_[next].hash, next) == 0) break;
    entries_[position] = entries_[next];
    position = next;
  }
  entries_[position] = Entry{nullptr, 0, 0};
  --count_;
}
