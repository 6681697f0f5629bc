/*
 * Keeps the builtins in one growing array, where an entry's position is its index, beside a hash
 * map from name to first index. BuiltinTable_Add fills both, name searches go through the map, and
 * FunctionId_FromName asks the script and extension lookups before it. Growth may move the array,
 * so a pointer from BuiltinTable_Entry should not be kept across a later add or BuiltinTable_Free.
 */
#include "code/builtin_table.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "core/console.h"
#include "core/memory_manager.h"

namespace {

constexpr int kGrowth = 500;

BuiltinEntry* g_Entries = nullptr;
int g_Count = 0;
int g_Capacity = 0;

FunctionIdLookups g_Lookups;

// Each name's first index: resolving a game's builtin slots searches every name it calls, and a
// scan of the table per name cost more than the rest of a start.
std::unordered_map<std::string, int> g_Indexes;


}  // namespace

// The array is one block however many entries it holds; the name map is not counted.
int64_t BuiltinTable_HeldBlocks() { return g_Entries != nullptr ? 1 : 0; }

void BuiltinTable_Add(const char* name, BuiltinFunction body, int argumentCount, bool registrationFlag) {
  if (g_Count >= g_Capacity) {
    void* grown = g_Entries;
    MemoryManager_ReallocInPlace(&grown, static_cast<std::size_t>(g_Capacity + kGrowth) * sizeof(BuiltinEntry),
                                 __FILE__, __LINE__);
    if (grown == nullptr) return;
    g_Entries = static_cast<BuiltinEntry*>(grown);
    g_Capacity += kGrowth;
  }
  BuiltinEntry& e = g_Entries[g_Count];
  // Names longer than the field are cut rather than written past it.
  std::memset(e.name, 0, sizeof(e.name));
  // Copying one byte less than the field leaves the last zero from the memset as terminator. A
  // null name is stored as an empty one.
  if (name != nullptr) std::strncpy(e.name, name, sizeof(e.name) - 1);
  e.body = body;
  e.argumentCount = argumentCount;
  e.registrationFlag = registrationFlag;
  // emplace leaves an existing key alone, which is what makes the first entry win: a name added at
  // 10 and again at 700 is still found at 10.
  g_Indexes.emplace(e.name, g_Count);
  ++g_Count;
}

bool BuiltinTable_GetEntry(int index, const char** name, BuiltinFunction* body, int* argumentCount,
                           bool* registrationFlag) {
  if (index < 0 || index >= g_Count) return false;
  const BuiltinEntry& e = g_Entries[index];
  if (name) *name = e.name;
  if (body) *body = e.body;
  if (argumentCount) *argumentCount = e.argumentCount;
  if (registrationFlag) *registrationFlag = e.registrationFlag;
  return true;
}

const BuiltinEntry* BuiltinTable_Entry(int index) {
  if (index < 0 || index >= g_Count) return nullptr;
  return &g_Entries[index];
}

int BuiltinTable_Count() { return g_Count; }
int BuiltinTable_Capacity() { return g_Capacity; }

int BuiltinTable_Find(const char* name) {
  if (name == nullptr) return -1;
  auto found = g_Indexes.find(name);
  return found != g_Indexes.end() ? found->second : -1;
}

void BuiltinTable_ReplaceBody(const char* name, BuiltinFunction body) {
  int index = BuiltinTable_Find(name);
  // Index, argument count and flag stay as registered, so the new body must suit the declared
  // arity.
  if (index >= 0) g_Entries[index].body = body;
}

void FunctionId_SetLookups(const FunctionIdLookups& lookups) { g_Lookups = lookups; }

bool FunctionId_FromName(const char* name, int* id) {
  *id = -1;
  if (name == nullptr || *name == '\0') return false;
  // Scripts shadow extension functions, and both shadow builtins of the same name.
  if (g_Lookups.findScript) {
    // Script 7 becomes id 100007; the separate bases let one integer tell scripts, extension
    // functions and builtins apart.
    int s = g_Lookups.findScript(name);
    if (s >= 0) {
      *id = FUNCTION_ID_SCRIPT_BASE + s;
      return true;
    }
  }
  if (g_Lookups.findExtensionFunction) {
    int e = g_Lookups.findExtensionFunction(name);
    if (e >= 0) {
      *id = FUNCTION_ID_EXTENSION_BASE + e;
      return true;
    }
  }
  // With no hook set the mode counts as compiled, and "script_execute" is then searched in the
  // table like other names.
  bool compiled = g_Lookups.compiledCodeMode ? g_Lookups.compiledCodeMode() : true;
  if (!compiled && std::strcmp(name, "script_execute") == 0) {
    *id = FUNCTION_ID_SCRIPT_EXECUTE;
    return true;
  }
  int index = BuiltinTable_Find(name);
  if (index < 0) return false;
  *id = index;
  return true;
}

void BuiltinTable_Free() {
  MemoryManager_Free(g_Entries);
  g_Entries = nullptr;
  // Cleared together with the array, since a name left here would lead BuiltinTable_ReplaceBody to
  // an entry that no longer exists.
  g_Indexes.clear();
  g_Count = 0;
  g_Capacity = 0;
}
