// Script resources from the SCPT chunk: name and code index (or source text) by script number.
// Binding scripts to their code and running them belong to the code layer.
#pragma once
#include <cstdint>
#include <string>
#include "gamedata/container_view.h"

class CScript {
 public:
  virtual ~CScript() = default;
  const char* name = nullptr;   // points into the container
  int32_t codeIndex = -1;       // compiled or bytecode entry; -1 when the script carries source
  std::string sourceText;       // only when neither compiled code nor a CODE chunk exists
};

bool SCPT_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
int ScriptTable_Count();
bool ScriptTable_Exists(int index);
// The name, or "<undefined>" for a bad index or an empty slot.
const char* ScriptTable_GetName(int index);
// Searched from the last slot down, so a later duplicate wins; -1 when none.
int ScriptTable_FindByName(const char* name);
CScript* ScriptTable_Get(int index);
void ScriptTable_Clear();
