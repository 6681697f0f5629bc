// Sparse variable slots of a script object: an open-addressing map from slot number to a pooled
// 16-byte value node, and the pool the nodes come from.
#pragma once
#include <cstdint>
#include "value/script_value.h"

struct PropertyMapEntry {
  int32_t key;         // slot number
  int32_t hash;        // 0: empty entry
  ScriptValue* value;  // pooled node
};

class CObjectPropertyMap {
 public:
  CObjectPropertyMap();  // capacity 8, no entries
  // No entries, `capacity` of them allocated (a power of two of at least 8); it grows as usual.
  explicit CObjectPropertyMap(int32_t capacity);
  ~CObjectPropertyMap(); // frees the entry array (not the nodes)
  CObjectPropertyMap(const CObjectPropertyMap&) = delete;
  CObjectPropertyMap& operator=(const CObjectPropertyMap&) = delete;

  // The hash of slot number n: n + 1 with bit 31 cleared; distinct numbers never share one.
  static int32_t HashKey(int32_t n) { return static_cast<int32_t>((static_cast<uint32_t>(n) + 1u) & 0x7FFFFFFFu); }

  // Allocates the entries for the current capacity, all empty; count 0, threshold capacity × 0.8.
  void Init();
  // Entry index of slot n, or -1; stops once the probe distance passes the resident's.
  int32_t Find(int32_t n) const {
    int32_t h = HashKey(n);
    int32_t i = h & mask;
    // The match is tested before the distance: a matching entry sits exactly its probe distance
    // from its home, so the distance test never stops the search before it.
    for (int32_t d = 0;; ++d) {
      const int32_t resident = entries[i].hash;
      if (resident == 0) return -1;
      if (resident == h) return i;
      if (d > ((capacity + i - (resident & mask)) & mask)) return -1;
      i = (i + 1) & mask;
    }
  }
  // Places node under slot n, displacing entries nearer their home; grows first when full. The
  // entry index slot n ends at.
  int32_t Insert(int32_t n, ScriptValue* node);
  // Entry index of slot n; when the map has none, the node makeNode() gives is placed under it
  // first, as Insert places it. The search stops where Insert would place the node, so a map
  // that need not grow places it there without a second walk.
  template <typename MakeNode>
  int32_t FindOrInsert(int32_t n, MakeNode makeNode) {
    const int32_t h = HashKey(n);
    int32_t i = h & mask;
    for (int32_t d = 0;; ++d) {
      const int32_t resident = entries[i].hash;
      if (resident != 0 && resident == h) return i;
      if (resident == 0 || d > ((capacity + i - (resident & mask)) & mask)) {
        if (count > growThreshold) return Insert(n, makeNode());
        ++count;
        Place(i, d, n, h, makeNode());
        return i;
      }
      i = (i + 1) & mask;
    }
  }
  // Doubles the capacity and re-inserts every entry.
  void Grow();
  // From *cursor on, the next occupied entry: its value and key, cursor moved past it; false at the end.
  bool NextEntry(int32_t* cursor, ScriptValue** value, int32_t* key) const;
  // The n-th occupied entry (0-based) in entry order, or null.
  PropertyMapEntry* GetEntryAt(int32_t n);

  // Puts a slot known to be absent at entry i, d steps from its home, where the entry is empty or
  // nearer its own home; each displaced entry moves on as Insert moves it. The count is the
  // caller's.
  void Place(int32_t i, int32_t d, int32_t key, int32_t h, ScriptValue* value) {
    for (;; ++d) {
      PropertyMapEntry& e = entries[i];
      if (e.hash == 0) {
        e.key = key;
        e.hash = h;
        e.value = value;
        return;
      }
      const int32_t resident = (capacity + i - (e.hash & mask)) & mask;
      if (resident < d) {
        const PropertyMapEntry displaced = e;
        e.key = key;
        e.hash = h;
        e.value = value;
        key = displaced.key;
        h = displaced.hash;
        value = displaced.value;
        d = resident;
      }
      i = (i + 1) & mask;
    }
  }

  int32_t capacity;
  int32_t count;
  int32_t mask;
  int32_t growThreshold;
  PropertyMapEntry* entries;
};

// A node for a sparse slot: from the pool's free list, adding a block of 65,535 when it is empty.
ScriptValue* ScriptValuePool_Take();
// Gives a node back when it lies in one of the pool's blocks; true when it was taken back.
bool ScriptValuePool_Give(ScriptValue* node);
// Adds one block of 65,535 free nodes.
void ScriptValuePool_AddBlock();
// Nodes in use and nodes free (tests and statistics).
int64_t ScriptValuePool_InUse();
int64_t ScriptValuePool_Free();
