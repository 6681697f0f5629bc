#include "gamedata/extension.h"

#include <cstdio>
#include <string>

#include "code/script_execute.h"
#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/dll_table.h"
#include "gamedata/script_table.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "value/script_value.h"

namespace {

std::vector<CExtensionPackage> g_Packages;
std::vector<int32_t> g_DllIndex;  // per function id: the definition, -1 none
std::vector<int32_t> g_CallKind;  // per function id: 0 through the definition table, 2 does nothing

constexpr uint32_t kMaxRecords = 65536;

bool Text(const ContainerView& c, uint64_t at, std::string* out) {
  uint32_t offset = 0;
  const char* text = nullptr;
  if (!c.U32(at, &offset) || !c.String(offset, &text)) return false;
  *out = text ? text : "";
  return true;
}

// A list {count, offsets} at `at`; offsets of 0 are skipped.
bool Offsets(const ContainerView& c, uint64_t at, std::vector<uint32_t>* out) {
  uint32_t count = 0;
  if (!c.U32(at, &count) || count > kMaxRecords || !c.Has(at + 4, uint64_t{count} * 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    c.U32(at + 4 + 4 * i, &offset);
    if (offset != 0) out->push_back(offset);
  }
  return true;
}

bool ReadFunction(const ContainerView& c, uint32_t at, CExtensionFunction* f) {
  uint32_t count = 0;
  if (!Text(c, at, &f->name) || !c.I32(at + 4, &f->id) || !c.I32(at + 8, &f->callType) ||
      !c.I32(at + 12, &f->resultType) || !Text(c, at + 16, &f->externalName) || !c.U32(at + 20, &count) ||
      count > kMaxRecords || !c.Has(at + 24, uint64_t{count} * 4))
    return false;
  f->argumentCount = static_cast<int32_t>(count);
  for (uint32_t i = 0; i < count && i < 16; ++i) c.I32(at + 24 + 4 * i, &f->argTypes[i]);
  return f->id >= 0;
}

bool ReadFile(const ContainerView& c, uint32_t at, CExtensionFile* file) {
  std::vector<uint32_t> functions;
  if (!Text(c, at, &file->fileName) || !Text(c, at + 4, &file->finalName) || !Text(c, at + 8, &file->initName) ||
      !c.I32(at + 12, &file->kind) || !Offsets(c, at + 16, &functions))
    return false;
  for (uint32_t offset : functions) {
    CExtensionFunction f;
    if (!ReadFunction(c, offset, &f)) return false;
    file->functions.push_back(f);
  }
  return true;
}

bool CallEach(bool init) {
  for (const CExtensionPackage& package : g_Packages) {
    for (const CExtensionFile& file : package.files) {
      const std::string& name = init ? file.initName : file.finalName;
      if (name.empty()) continue;
      auto* temporary = new CInstance(0, 0, 0, -1, false);
      bool ok = true;
      ScriptValue result;
      ScriptValue_InitUndefined(&result);
      const int script = ScriptTable_FindByName(name.c_str());
      if (script >= 0) {
        if (!ScriptTable_Execute(script, temporary, temporary, 0, &result, nullptr)) {
          RunError_Show(RunError_LastText(), true);
          ok = false;
        }
      } else {
        int id = -1;
        for (const CExtensionFile& f : package.files)
          for (const CExtensionFunction& function : f.functions)
            if (id < 0 && function.name == name) id = function.id;
        if (id < 0) {
          char message[1024];
          std::snprintf(message, sizeof message,
                        init ? "Could not locate initialization function %s" : "Could not locate finalization function %s",
                        name.c_str());
          RunError_Show(message, true);
          ok = false;
        } else {
          Extension_Call(id, 0, nullptr, &result);
        }
      }
      ScriptValue_Release(&result);
      delete temporary;
      if (!ok) return false;
    }
  }
  return true;
}

}  // namespace

bool Extension_Load(const ContainerView& c, const std::vector<uint32_t>& packageOffsets) {
  g_Packages.clear();
  for (uint32_t at : packageOffsets) {
    if (at == 0) continue;
    CExtensionPackage package;
    std::vector<uint32_t> files;
    if (!Text(c, at, &package.name) || !Text(c, at + 4, &package.second) || !Text(c, at + 8, &package.third) ||
        !Offsets(c, at + 12, &files))
      return false;
    for (uint32_t offset : files) {
      CExtensionFile file;
      if (!ReadFile(c, offset, &file)) return false;
      package.files.push_back(std::move(file));
    }
    g_Packages.push_back(std::move(package));
  }
  return true;
}

bool Extension_Prepare() {
  // The runner's own package is never used.
  std::erase_if(g_Packages, [](const CExtensionPackage& p) { return p.name == "LumoGames"; });
  int32_t highest = 0;
  for (const CExtensionPackage& package : g_Packages)
    for (const CExtensionFile& file : package.files)
      for (const CExtensionFunction& f : file.functions) highest = f.id > highest ? f.id : highest;
  if (highest >= static_cast<int32_t>(kMaxRecords)) highest = kMaxRecords - 1;
  g_DllIndex.assign(static_cast<std::size_t>(highest) + 1, -1);
  g_CallKind.assign(static_cast<std::size_t>(highest) + 1, 0);
  std::string folder = Platform_GetGameFolder() ? Platform_GetGameFolder() : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (const CExtensionPackage& package : g_Packages) {
    for (const CExtensionFile& file : package.files) {
      for (const CExtensionFunction& f : file.functions) {
        if (f.id > highest) continue;
        if (file.kind == 1) {
          int kinds[16] = {};
          for (int i = 0; i < f.argumentCount && i < 16; ++i) kinds[i] = f.ArgType(i) == 1 ? 1 : 0;
          const std::string path = folder + file.fileName;
          g_DllIndex[static_cast<std::size_t>(f.id)] =
              DLL_Define(path.c_str(), f.externalName.c_str(), f.callType != 12, f.argumentCount, kinds,
                         f.resultType == 1 ? 1 : 0);
          g_CallKind[static_cast<std::size_t>(f.id)] = 0;
        } else if (file.kind == 4) {
          g_CallKind[static_cast<std::size_t>(f.id)] = 2;
        }
      }
    }
  }
  return true;
}

int Extension_FindFunction(const char* name) {
  if (!name) return -1;
  for (const CExtensionPackage& package : g_Packages)
    for (const CExtensionFile& file : package.files)
      for (const CExtensionFunction& f : file.functions)
        if (f.name == name) return f.id;
  return -1;
}

bool Extension_Call(int id, int argumentCount, ScriptValue* arguments, ScriptValue* result) {
  if (id < 0 || id >= static_cast<int>(g_CallKind.size())) return false;
  switch (g_CallKind[static_cast<std::size_t>(id)]) {
    case 0: DLL_Call(g_DllIndex[static_cast<std::size_t>(id)], argumentCount, arguments, result); return true;
    case 2: return true;  // a function that does nothing leaves the result as it was
    default: return false;
  }
}

bool Extension_CallInitFunctions() { return CallEach(true); }
bool Extension_CallFinalFunctions() { return CallEach(false); }
const std::vector<CExtensionPackage>& Extension_Packages() { return g_Packages; }

void Extension_Free() {
  g_Packages.clear();
  g_DllIndex.clear();
  g_CallKind.clear();
}
