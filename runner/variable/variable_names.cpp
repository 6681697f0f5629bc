/*
 * Turns user variable names into ids and back, an id being VARIABLE_ID_USER_BASE plus a position
 * in a name table. The flat table g_Names grows as names are added and is searched through a hash
 * map; the global, instance and per-script local tables are sized first and then filled by
 * position. The bytecode version chooses which of them answers Code_Variable_GetUserName, so it
 * has to be set before names are asked for. The tables own their copies of the text until
 * Code_Variable_Free.
 */
#include "variable/variable_names.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "core/memory_manager.h"
#include "object/lm_object_base.h"
#include "value/script_value.h"
#include "variable/builtin_variable_table.h"

namespace {

const char kUnknown[] = "<unknown variable>";

// A growable table of runner-heap name copies; null entries are empty.
struct NameTable {
  char** names = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  void Reserve(int32_t n) {
    if (n <= capacity) return;
    // Doubles from 16, so a request for 40 entries on an empty table gives 64. The new entries are
    // not cleared: a caller must fill them before count takes them in.
    int32_t grown = capacity ? capacity : 16;
    while (grown < n) grown *= 2;
    names = static_cast<char**>(
        MemoryManager_Realloc(names, sizeof(char*) * static_cast<size_t>(grown), __FILE__, __LINE__));
    capacity = grown;
  }
  // Starts afresh and keeps no old name. Even n = 0 allocates a block, so names is not null
  // afterwards while count is 0.
  void Resize(int32_t n) {
    Free();
    Reserve(n > 0 ? n : 1);
    // Find, Free and Lookup tell an empty entry by its null, and Reserve leaves the memory as it
    // came.
    for (int32_t i = 0; i < capacity; ++i) names[i] = nullptr;
    count = n > 0 ? n : 0;
  }
  // A plain scan in which the first match wins, giving a bare position and not an id.
  int32_t Find(const char* name) const {
    for (int32_t i = 0; i < count; ++i)
      if (names[i] && std::strcmp(names[i], name) == 0) return i;
    return -1;
  }
  void Free() {
    // Entries from count on own no text, so they are not looked at.
    for (int32_t i = 0; i < count; ++i)
      if (names[i]) MemoryManager_Free(names[i]);
    if (names) MemoryManager_Free(names);
    names = nullptr;
    count = capacity = 0;
  }
};

struct LocalTable {
  char* scriptName;
  NameTable locals;
};

NameTable g_Names;           // every user variable name, id = 100000 + position
// Each name of g_Names at its position (the key views g_Names' own copy): a game's start names
// thousands of variables, and a scan of the list per name made that quadratic.
std::unordered_map<std::string_view, int32_t> g_NamePositions;
NameTable g_GlobalNames;     // per-scope tables (bytecode format 15 on)
NameTable g_InstanceNames;
LocalTable* g_LocalTables = nullptr;
int32_t g_LocalTableCount = 0;
int32_t g_BytecodeVersion = 0;

// Never gives null, so the result can be printed directly; NameAt gives null for the same misses.
const char* Lookup(const NameTable& table, int32_t slot) {
  if (slot < 0 || slot >= table.count || !table.names[slot]) return kUnknown;
  return table.names[slot];
}

bool ReadU32(const uint8_t* bytes, size_t size, size_t* pos, uint32_t* out) {
  // The position moves only when all four bytes are there. They are copied because a record need
  // not be aligned for a 32-bit read.
  if (*pos + 4 > size) return false;
  std::memcpy(out, bytes + *pos, 4);
  *pos += 4;
  return true;
}

// The NUL-terminated text at `offset` of the game data, or null when it does not end inside it.
const char* TextAt(const uint8_t* base, size_t baseSize, uint32_t offset) {
  // Offset 0 stands for no text. Refusing offsets at or past the end also keeps baseSize - offset
  // from wrapping below.
  if (offset == 0 || offset >= baseSize) return nullptr;
  const void* end = std::memchr(base + offset, 0, baseSize - offset);
  return end ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

void FreeLocalTables() {
  // The count covers each record that loading has begun, so a half-loaded set is freed completely
  // too.
  for (int32_t i = 0; i < g_LocalTableCount; ++i) {
    if (g_LocalTables[i].scriptName) MemoryManager_Free(g_LocalTables[i].scriptName);
    g_LocalTables[i].locals.Free();
  }
  if (g_LocalTables) MemoryManager_Free(g_LocalTables);
  g_LocalTables = nullptr;
  g_LocalTableCount = 0;
}

}  // namespace

int32_t Code_Variable_FindOrAddName(const char* name) {
  // Built-in names are asked first, so a script's use of one gets the built-in id and adds no user
  // name.
  int32_t builtin = Variable_BuiltIn_Find(name);
  return builtin >= 0 ? builtin : Code_Variable_AddName(name);
}

int32_t Code_Variable_AddName(const char* name) {
  auto found = g_NamePositions.find(name);
  if (found != g_NamePositions.end()) return VARIABLE_ID_USER_BASE + found->second;
  // Growing moves the array of pointers but not the texts, so the views held as keys in
  // g_NamePositions stay valid.
  g_Names.Reserve(g_Names.count + 1);
  char* copy = String_Duplicate(name);
  g_Names.names[g_Names.count] = copy;
  g_NamePositions.emplace(copy, g_Names.count);
  // The count rises after the id is formed: the first name gets 100000 and the second 100001.
  return VARIABLE_ID_USER_BASE + g_Names.count++;
}

int32_t Code_Variable_FindName(const char* name) {
  auto found = g_NamePositions.find(name);
  return found != g_NamePositions.end() ? VARIABLE_ID_USER_BASE + found->second : -1;
}

int32_t Code_Variable_NameCount() { return g_Names.count; }

void Code_Variable_AllocNameTables(int32_t globalCount, int32_t instanceCount) {
  g_GlobalNames.Resize(globalCount);
  g_InstanceNames.Resize(instanceCount);
}

int32_t Code_Variable_SetName(const char* name, int32_t scope, int32_t index) {
  // Built-in names already have their ids; nothing is stored and index is ignored.
  if (scope == VARIABLE_SCOPE_BUILTIN) return Variable_BuiltIn_Find(name);
  NameTable* table = scope == VARIABLE_SCOPE_GLOBAL     ? &g_GlobalNames
                     : scope == VARIABLE_SCOPE_INSTANCE ? &g_InstanceNames
                                                        : nullptr;
  if (table && index >= 0 && index < table->count) {
    // The old text is freed before the new copy is made, so name must not point at the entry being
    // replaced.
    if (table->names[index]) MemoryManager_Free(table->names[index]);
    table->names[index] = String_Duplicate(name);
  }
  // Returned even when nothing was stored, as for another scope or an index outside the table:
  // index 5 gives 100005 either way.
  return VARIABLE_ID_USER_BASE + index;
}

int32_t Code_Variable_FindGlobalName(const char* name) { return g_GlobalNames.Find(name); }

namespace {
const char* NameAt(const NameTable& table, int32_t index) {
  return index >= 0 && index < table.count ? table.names[index] : nullptr;
}
bool ListExists(int32_t list) { return list >= 0 && list < g_LocalTableCount; }
}  // namespace

int32_t Code_Variable_GlobalNameCount() { return g_GlobalNames.count; }
const char* Code_Variable_GlobalNameAt(int32_t index) { return NameAt(g_GlobalNames, index); }
int32_t Code_Variable_InstanceNameCount() { return g_InstanceNames.count; }
const char* Code_Variable_InstanceNameAt(int32_t index) { return NameAt(g_InstanceNames, index); }
int32_t Code_Variable_LocalListCount() { return g_LocalTableCount; }
const char* Code_Variable_LocalListName(int32_t list) { return ListExists(list) ? g_LocalTables[list].scriptName : nullptr; }
int32_t Code_Variable_LocalCount(int32_t list) { return ListExists(list) ? g_LocalTables[list].locals.count : 0; }
const char* Code_Variable_LocalNameAt(int32_t list, int32_t index) {
  return ListExists(list) ? NameAt(g_LocalTables[list].locals, index) : nullptr;
}
int32_t Code_Variable_FindInstanceName(const char* name) { return g_InstanceNames.Find(name); }

int32_t Code_Variable_FindNameForObject(bool isGlobalObject, const char* name) {
  // With the object runtime on, names on the global object are looked for in the instance table as
  // well, so their slots are numbered there.
  if (isGlobalObject && !g_ObjectRuntimeOn) return Code_Variable_FindGlobalName(name);
  return Code_Variable_FindInstanceName(name);
}

bool Code_Variable_LoadLocalNames(const uint8_t* records, size_t size, const uint8_t* base, size_t baseSize) {
  FreeLocalTables();
  size_t pos = 0;
  uint32_t recordCount = 0;
  if (!ReadU32(records, size, &pos, &recordCount)) return false;
  // Each record takes at least 8 bytes, which bounds a damaged count before anything is allocated.
  if (recordCount > (size - pos) / 8) return false;
  // No constructor runs for these records. The zeroed bytes match the empty state of NameTable,
  // which Resize needs because it frees first.
  g_LocalTables = static_cast<LocalTable*>(MM_AllocClear(sizeof(LocalTable) * (recordCount ? recordCount : 1)));
  for (uint32_t r = 0; r < recordCount; ++r) {
    uint32_t localCount = 0, nameOffset = 0;
    if (!ReadU32(records, size, &pos, &localCount) || !ReadU32(records, size, &pos, &nameOffset)) return false;
    // Each local takes two 32-bit numbers, so 24 bytes left allow at most 3. This check is what
    // lets the two reads in the loop below ignore their results.
    if (localCount > (size - pos) / 8) return false;
    // Counted before it is filled, so that FreeLocalTables covers it. After a false return the
    // records loaded so far stay until the next load or free.
    LocalTable& t = g_LocalTables[g_LocalTableCount++];
    const char* scriptName = TextAt(base, baseSize, nameOffset);
    // Stored as text even when the offset names none, because Code_Variable_GetUserName hands it
    // to strcmp without a null test.
    t.scriptName = String_Duplicate(scriptName ? scriptName : "");
    t.locals.Resize(static_cast<int32_t>(localCount));
    for (uint32_t i = 0; i < localCount; ++i) {
      uint32_t number = 0, localName = 0;
      // Read only to step over it: a local's slot is its place in the record, not this number.
      ReadU32(records, size, &pos, &number);
      ReadU32(records, size, &pos, &localName);
      const char* text = TextAt(base, baseSize, localName);
      t.locals.names[i] = text ? String_Duplicate(text) : nullptr;
    }
  }
  return true;
}

const char* Code_Variable_GetName(const char* scriptName, int32_t scope, int32_t id) {
  if (id < VARIABLE_ID_USER_BASE) return Variable_BuiltIn_GetName(id);
  return Code_Variable_GetUserName(scriptName, scope, id);
}

const char* Code_Variable_GetUserName(const char* scriptName, int32_t scope, int32_t id) {
  int32_t slot = id - VARIABLE_ID_USER_BASE;
  // Up to version 14 the scope and script name play no part, as all user names share one
  // numbering.
  if (g_BytecodeVersion <= 14) return Lookup(g_Names, slot);
  if (scope == VARIABLE_SCOPE_GLOBAL) return Lookup(g_GlobalNames, slot);
  if (scope == VARIABLE_SCOPE_LOCAL || scope == -12) {
    // Slots of locals are numbered per script, so the script's table has to be found first. A null
    // scriptName matches none and gives the placeholder.
    for (int32_t i = 0; i < g_LocalTableCount; ++i)
      if (scriptName && std::strcmp(g_LocalTables[i].scriptName, scriptName) == 0)
        return Lookup(g_LocalTables[i].locals, slot);
    return kUnknown;
  }
  if (scope == VARIABLE_SCOPE_INSTANCE || scope == -9 || scope == -11 || scope > VARIABLE_ID_USER_BASE)
    return Lookup(g_InstanceNames, slot);
  return kUnknown;
}

void Code_Variable_SetBytecodeVersion(int32_t version) { g_BytecodeVersion = version; }

void Code_Variable_Free() {
  // Cleared before the names are freed, because its keys are views into those texts.
  g_NamePositions.clear();
  g_Names.Free();
  g_GlobalNames.Free();
  g_InstanceNames.Free();
  FreeLocalTables();
}

namespace {
int64_t HeldBy(const NameTable& table) {
  // One block for the pointer array and one for each name: a table of three entries with one empty
  // holds 3.
  int64_t n = table.names != nullptr;
  for (int32_t i = 0; i < table.count; ++i) n += table.names[i] != nullptr;
  return n;
}
}  // namespace

int64_t Code_Variable_HeldBlocks() {
  // Counts blocks of the runner heap; the memory of g_NamePositions is not included.
  int64_t n = HeldBy(g_Names) + HeldBy(g_GlobalNames) + HeldBy(g_InstanceNames) + (g_LocalTables != nullptr);
  for (int32_t i = 0; i < g_LocalTableCount; ++i)
    n += (g_LocalTables[i].scriptName != nullptr) + HeldBy(g_LocalTables[i].locals);
  return n;
}

void Code_Variable_Nop() {}

float Math_FmodFloat(float a, float b) {
  // The result takes the sign of a, so -7 and 3 give -1, and b = 0 gives NaN.
  return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
}
