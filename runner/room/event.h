// One event handler: the code an object's event or a timeline moment runs.
#pragma once
#include <cstdint>
#include <string>
#include "gamedata/container_view.h"

class CEvent {
 public:
  virtual ~CEvent() = default;
  // The code index of the entry's first action; the code layer binds it to its function.
  int32_t codeIndex = -1;
  // Set (empty) when the handler was loaded with code: only then does the handler count.
  std::string name;
  bool hasName = false;

  // Reads an event entry {subtype, action count, action offsets}: the first action's
  // word at offset 32 is the code index. False (load failure recorded) on a bad entry.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry, const char* owner);
  bool Compile() { return true; }
};

// Reads the subtype word of an event entry; false when it lies outside the container.
bool Event_ReadSubtype(const ContainerView& c, uint32_t entry, int32_t* subtype);
