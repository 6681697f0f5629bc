#include "object/property_map.h"

#include <cstdlib>
#include <cstring>

CObjectPropertyMap::CObjectPropertyMap() : capacity(8), count(0), mask(7), growThreshold(0), entries(nullptr) {
  Init();
}

CObjectPropertyMap::CObjectPropertyMap(int32_t initialCapacity)
    : capacity(initialCapacity), count(0), mask(initialCapacity - 1), growThreshold(0), entries(nullptr) {
  Init();
}

CObjectPropertyMap::~CObjectPropertyMap() { std::free(entries); }

void CObjectPropertyMap::Init() {
  entries = static_cast<PropertyMapEntry*>(std::calloc(static_cast<size_t>(capacity), sizeof(PropertyMapEntry)));
  mask = capacity - 1;
  count = 0;
  growThreshold = static_cast<int32_t>(static_cast<float>(capacity) * 0.8f);
}

int32_t CObjectPropertyMap::Insert(int32_t n, ScriptValue* node) {
  if (count > growThreshold) Grow();
  ++count;
  const int32_t h = HashKey(n);
  int32_t i = h & mask;
  for (int32_t d = 0;; ++d) {
    PropertyMapEntry& e = entries[i];
    const int32_t resident = e.hash == 0 ? -1 : (capacity + i - (e.hash & mask)) & mask;
    if (resident < d) {
      // An empty entry, or one nearer its home than the node is: the node takes it and any resident
      // moves on.
      Place(i, d, n, h, node);
      return i;
    }
    if (resident == d && e.hash == h && e.key == n) {
      e.value = node;
      --count;
      return i;
    }
    i = (i + 1) & mask;
  }
}

void CObjectPropertyMap::Grow() {
  PropertyMapEntry* old = entries;
  int32_t oldCapacity = capacity;
  capacity *= 2;
  Init();
  // The keys are distinct and fewer than the new threshold: each is placed as Insert would place
  // it, without the count or the duplicate test.
  for (int32_t j = 0; j < oldCapacity; ++j) {
    if (old[j].hash == 0) continue;
    const int32_t h = old[j].hash;
    int32_t i = h & mask;
    int32_t d = 0;
    for (;; ++d, i = (i + 1) & mask) {
      const int32_t resident = entries[i].hash;
      if (resident == 0 || d > ((capacity + i - (resident & mask)) & mask)) break;
    }
    ++count;
    Place(i, d, old[j].key, h, old[j].value);
  }
  std::free(old);
}

bool CObjectPropertyMap::NextEntry(int32_t* cursor, ScriptValue** value, int32_t* key) const {
  for (int32_t i = *cursor; i < capacity; ++i) {
    if (entries[i].hash != 0) {
      *value = entries[i].value;
      *key = entries[i].key;
      *cursor = i + 1;
      return true;
    }
  }
  *cursor = capacity;
  return false;
}

PropertyMapEntry* CObjectPropertyMap::GetEntryAt(int32_t n) {
  for (int32_t i = 0; i < capacity; ++i)
    if (entries[i].hash != 0 && n-- == 0) return &entries[i];
  return nullptr;
}

namespace {

constexpr size_t kPoolBlockBytes = 1048596;
constexpr int32_t kPoolBlockNodes = 65535;

struct PoolBlock {
  PoolBlock* next;
};

// The free list runs through the free nodes themselves, in the order they were given back; after
// instances of many kinds have come and gone that order is scattered over the blocks, and a take
// that learns the next node only from the node it takes waits for that node's memory every time
// (a new instance's first writes take dozens in a row). The free nodes are also kept in an array
// in the same order, last given at the end, so that a take can ask for the memory of nodes a few
// takes ahead. The list stays as it is: the array only mirrors it.
struct ValuePool {
  PoolBlock* blocks = nullptr;
  ScriptValue* freeList = nullptr;
  int64_t inUse = 0;
  int64_t freeCount = 0;
  ScriptValue** stack = nullptr;  // the free list from its far end to its head
  int64_t stackSize = 0;
  int64_t stackCapacity = 0;
};

ValuePool g_ValuePool;

// How many takes ahead a node's memory is asked for.
constexpr int64_t kTakeLookahead = 8;

void PushFree(ScriptValue* node) {
  ValuePool& pool = g_ValuePool;
  if (pool.stackSize == pool.stackCapacity) {
    const int64_t capacity = pool.stackCapacity ? pool.stackCapacity * 2 : kPoolBlockNodes + 1;
    auto* grown = static_cast<ScriptValue**>(std::realloc(pool.stack, static_cast<size_t>(capacity) * sizeof(ScriptValue*)));
    if (!grown) std::abort();
    pool.stack = grown;
    pool.stackCapacity = capacity;
  }
  pool.stack[pool.stackSize++] = node;
}

ScriptValue* FirstNode(PoolBlock* block) {
  uintptr_t p = reinterpret_cast<uintptr_t>(block) + 20;
  p = (p + 15) & ~static_cast<uintptr_t>(15);
  return reinterpret_cast<ScriptValue*>(p);
}

}  // namespace

void ScriptValuePool_AddBlock() {
  auto* raw = new char[kPoolBlockBytes];
  auto* block = reinterpret_cast<PoolBlock*>(raw);
  std::memset(raw + sizeof(PoolBlock*), 'x', kPoolBlockBytes - sizeof(PoolBlock*));
  block->next = g_ValuePool.blocks;
  g_ValuePool.blocks = block;
  ScriptValue* nodes = FirstNode(block);
  for (int32_t i = kPoolBlockNodes - 1; i >= 0; --i) {
    *reinterpret_cast<ScriptValue**>(&nodes[i]) = g_ValuePool.freeList;
    g_ValuePool.freeList = &nodes[i];
    PushFree(&nodes[i]);
  }
  g_ValuePool.freeCount += kPoolBlockNodes;
}

ScriptValue* ScriptValuePool_Take() {
  if (!g_ValuePool.freeList) ScriptValuePool_AddBlock();
  ScriptValue* node = g_ValuePool.freeList;
  // The array's end is the list's head, so the next head is known without reading the node.
  const int64_t left = --g_ValuePool.stackSize;
  g_ValuePool.freeList = left > 0 ? g_ValuePool.stack[left - 1] : nullptr;
  if (left > kTakeLookahead) __builtin_prefetch(g_ValuePool.stack[left - 1 - kTakeLookahead], 1);
  ++g_ValuePool.inUse;
  --g_ValuePool.freeCount;
  return node;
}

bool ScriptValuePool_Give(ScriptValue* node) {
  auto p = reinterpret_cast<uintptr_t>(node);
  for (PoolBlock* b = g_ValuePool.blocks; b; b = b->next) {
    auto first = reinterpret_cast<uintptr_t>(FirstNode(b));
    if (p >= first && p < first + static_cast<uintptr_t>(kPoolBlockNodes) * sizeof(ScriptValue)) {
      *reinterpret_cast<ScriptValue**>(node) = g_ValuePool.freeList;
      g_ValuePool.freeList = node;
      PushFree(node);
      --g_ValuePool.inUse;
      ++g_ValuePool.freeCount;
      return true;
    }
  }
  return false;
}

int64_t ScriptValuePool_InUse() { return g_ValuePool.inUse; }
int64_t ScriptValuePool_Free() { return g_ValuePool.freeCount; }
