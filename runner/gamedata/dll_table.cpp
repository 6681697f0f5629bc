#include "gamedata/dll_table.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "io/async_event.h"
#include "io/async_map.h"
#include "io/load_save.h"
#include "platform/fs/fs.h"
#include "platform/sys/dynlib.h"
#include "value/script_value.h"

namespace {

struct DllFunction {
  std::string path;
  void* module = nullptr;
  std::string name;
  void* entry = nullptr;
  bool stdcall = false;
  int argumentCount = 0;
  int kinds[DLL_MAX_ARGUMENTS] = {};
  int resultKind = 0;
};

std::vector<DllFunction> g_Functions;
std::vector<void*> g_Opened;  // every library opened, closed at reset
bool g_CallsOff = false;

// --- The runner's entry points handed to "RegisterCallbacks" ---

void PostEvent(int mapIndex, int subtype) { Async_PostEvent(mapIndex, subtype); }

int CreateMapFromPairs(int count, ...) {
  std::vector<AsyncMapPair> pairs;
  va_list list;
  va_start(list, count);
  for (int i = 0; i < count && i < 4096; ++i) {
    AsyncMapPair pair;
    pair.key = va_arg(list, const char*);
    pair.real = va_arg(list, double);
    pair.text = va_arg(list, const char*);
    if (pair.key) pairs.push_back(pair);
  }
  va_end(list);
  return AsyncMap_Create(pairs.data(), static_cast<int>(pairs.size()));
}

void AddReal(int mapIndex, const char* key, double value) {
  if (CDS_KeyMap* map = DS_Map_Get(mapIndex); map && key) map->AddPair(key, value, nullptr);
}

void AddText(int mapIndex, const char* key, const char* text) {
  if (CDS_KeyMap* map = DS_Map_Get(mapIndex); map && key) map->AddPair(key, 0.0, text ? text : "");
}

using RegisterCallbacksFn = void (*)(void*, void*, void*, void*);

// The library path to load: the bundle's copy when there is one, else the name as given made
// absolute. A path inside the save area is never loaded.
bool ResolvePath(const char* path, std::string* resolved) {
  char mapped[1024];
  if (LoadSave_BundleFileExists(path)) {
    LoadSave_MapToBundle(mapped, sizeof mapped, path);
    *resolved = mapped;
  } else {
    *resolved = path;
    if (!resolved->empty() && (*resolved)[0] != '/') *resolved = Fs_CurrentDirectory() + "/" + *resolved;
  }
  const char* save = Platform_GetSaveFolder();
  if (save && save[0] && FsPath_IsWithin(save, *resolved)) {
    MainLog("ERROR :: DLL_Define :: %s is in the save area and is not loaded\n", resolved->c_str());
    return false;
  }
  return true;
}

// --- Calls: one call shape per mix of up to four numbers and texts, and per count of numbers ---

template <typename R, typename... Done>
R CallMixed(void* entry, const int* kinds, const double* numbers, const char* const* texts, int index, int count,
            Done... done) {
  if (index == count) return reinterpret_cast<R (*)(Done...)>(entry)(done...);
  if constexpr (sizeof...(Done) < 4) {
    if (kinds[index] == 1)
      return CallMixed<R>(entry, kinds, numbers, texts, index + 1, count, done..., texts[index]);
    return CallMixed<R>(entry, kinds, numbers, texts, index + 1, count, done..., numbers[index]);
  }
  return R{};
}

template <typename R, typename... Done>
R CallNumbers(void* entry, const double* numbers, int index, int count, Done... done) {
  if (index == count) return reinterpret_cast<R (*)(Done...)>(entry)(done...);
  if constexpr (sizeof...(Done) < DLL_MAX_ARGUMENTS) {
    return CallNumbers<R>(entry, numbers, index + 1, count, done..., numbers[index]);
  }
  return R{};
}

template <typename R>
R Invoke(const DllFunction& f, const double* numbers, const char* const* texts) {
  if (f.argumentCount <= 4) return CallMixed<R>(f.entry, f.kinds, numbers, texts, 0, f.argumentCount);
  return CallNumbers<R>(f.entry, numbers, 0, f.argumentCount);
}

}  // namespace

int DLL_Define(const char* path, const char* name, int, int argumentCount, const int* argumentKinds, int resultKind) {
  if (!path || !name) return -1;
  if (argumentCount > DLL_MAX_ARGUMENTS) {
    MainLog("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", name, argumentCount);
    return -1;
  }
  if (argumentCount < 0) return -1;
  if (argumentCount > 4) {
    bool any = false;
    for (int i = 0; i < argumentCount; ++i) {
      if (argumentKinds[i] == 1) {
        MainLog("ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", name);
        any = true;
      }
    }
    if (any) return -1;
  }
  std::string resolved;
  if (!ResolvePath(path, &resolved)) return -1;
  void* module = nullptr;
  for (const DllFunction& f : g_Functions)
    if (f.path == resolved) module = f.module;
  if (!module) {
    const std::string folder = Fs_CurrentDirectory();
    std::string error;
    module = DynLib_Open(resolved.c_str(), &error);
    Fs_SetCurrentDirectory(folder.c_str());  // whatever the library's start-up did
    if (!module) {
      ScriptLog("LoadLibraryA failed with error code %d\n", Fs_Exists(resolved.c_str()) ? 193 : 126);
      MainLog("%s\n", error.c_str());
      return -1;
    }
    g_Opened.push_back(module);
  }
  DllFunction f;
  f.path = resolved;
  f.module = module;
  f.name = name;
  f.entry = DynLib_Symbol(module, name);
  if (!f.entry) {
    int bytes = 0;
    for (int i = 0; i < argumentCount; ++i) bytes += argumentKinds[i] == 1 ? 4 : 8;
    char decorated[300];
    std::snprintf(decorated, sizeof decorated, "_%s@%d", name, bytes);
    f.entry = DynLib_Symbol(module, decorated);
    f.stdcall = true;
  }
  if (!f.entry) {
    MainLog("ERROR :: DLL_Define :: function %s is not in %s\n", name, resolved.c_str());
    return -1;
  }
  f.argumentCount = argumentCount;
  for (int i = 0; i < argumentCount; ++i) f.kinds[i] = argumentKinds[i] == 1 ? 1 : 0;
  f.resultKind = resultKind;
  g_Functions.push_back(f);
  const int index = static_cast<int>(g_Functions.size()) - 1;
  if (std::strstr(name, "RegisterCallbacks")) {
    reinterpret_cast<RegisterCallbacksFn>(f.entry)(reinterpret_cast<void*>(PostEvent),
                                                   reinterpret_cast<void*>(CreateMapFromPairs),
                                                   reinterpret_cast<void*>(AddReal), reinterpret_cast<void*>(AddText));
  }
  return index;
}

void DLL_Call(int index, int argumentCount, const ScriptValue* arguments, ScriptValue* result) {
  ScriptValue_SetReal(result, 0.0);
  if (index < 0 || index >= static_cast<int>(g_Functions.size())) return;
  const DllFunction& f = g_Functions[static_cast<std::size_t>(index)];
  if (argumentCount != f.argumentCount || !f.module || !f.entry || g_CallsOff) return;
  double numbers[DLL_MAX_ARGUMENTS] = {};
  const char* texts[DLL_MAX_ARGUMENTS] = {};
  for (int i = 0; i < argumentCount; ++i) {
    // Only reals and strings reach the library; any other kind passes as 0 (and no text).
    const uint32_t kind = arguments[i].Kind();
    numbers[i] = kind == KIND_REAL ? arguments[i].real : 0.0;
    texts[i] = kind == KIND_STRING ? ScriptValue_GetText(&arguments[i]) : nullptr;
    if (f.kinds[i] == 1 && !texts[i]) texts[i] = "";
  }
  if (f.resultKind == 1) {
    const char* text = Invoke<const char*>(f, numbers, texts);
    ScriptValue_SetString(result, text ? text : "");
  } else {
    ScriptValue_SetReal(result, Invoke<double>(f, numbers, texts));
  }
}

void DLL_SetCallsOff(bool off) { g_CallsOff = off; }

void DLL_Free(const char* path) {
  if (!path) return;
  void* freed = nullptr;
  for (DllFunction& f : g_Functions) {
    if (f.path != path || !f.module) continue;
    if (!freed) {
      freed = f.module;
      DynLib_Close(freed);
      for (auto it = g_Opened.begin(); it != g_Opened.end(); ++it)
        if (*it == freed) {
          g_Opened.erase(it);
          break;
        }
    }
    f.module = nullptr;
    f.entry = nullptr;
  }
}

int DLL_Count() { return static_cast<int>(g_Functions.size()); }

bool DLL_IsDecorated(int index) {
  return index >= 0 && index < DLL_Count() && g_Functions[static_cast<std::size_t>(index)].stdcall;
}

void DLL_Reset() {
  for (void* module : g_Opened) DynLib_Close(module);
  g_Opened.clear();
  g_Functions.clear();
}
