// Extension packages from the game data's "EXTN" chunk: files of native-library functions bound
// to the definition table at start-up, with each file's initialisation function run when the
// game starts and its finalisation function when it ends. Scripts find a function by name and
// compiled code calls it by 500000 + its id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/container_view.h"

struct ScriptValue;

struct CExtensionFunction {
  std::string name, externalName;
  int32_t id = -1;
  int32_t callType = 0;
  int32_t argumentCount = 0;
  int32_t argTypes[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  int32_t resultType = 2;
  // 2 for positions past the stored ones.
  int32_t ArgType(int32_t i) const { return i >= 0 && i < 16 ? argTypes[i] : 2; }
};

struct CExtensionFile {
  std::string fileName, initName, finalName;
  int32_t kind = 0;
  std::vector<CExtensionFunction> functions;
};

struct CExtensionPackage {
  std::string name, second, third;
  std::vector<CExtensionFile> files;
};

// Reads the packages at the given offsets of the container; false for a damaged chunk.
bool Extension_Load(const ContainerView& c, const std::vector<uint32_t>& packageOffsets);
// Binds every function of the library files (the game-data folder + the file name); always true.
bool Extension_Prepare();
// The id of the first function of that name, -1 when none.
int Extension_FindFunction(const char* name);
// Calls function `id`; false for an id outside the tables or a kind that cannot be called.
bool Extension_Call(int id, int argumentCount, ScriptValue* arguments, ScriptValue* result);
// Each file's initialisation (finalisation) function: a script of that name, else a function of
// the package; false (after a fatal report) when neither exists or the script fails.
bool Extension_CallInitFunctions();
bool Extension_CallFinalFunctions();
const std::vector<CExtensionPackage>& Extension_Packages();
void Extension_Free();
