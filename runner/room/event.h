// One event handler: the code an object's event or a timeline moment runs.
#pragma once
#include <cstdint>
#include <string>
#include "gamedata/container_view.h"

class CCode;
class CInstance;

class CEvent {
 public:
  CEvent() = default;
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // The code index of the entry's first action; the code layer binds it to its function.
  int32_t codeIndex = -1;
  // Set (empty) when the handler was loaded with code: only then does the handler count.
  std::string name;
  bool hasName = false;
  // The code piece bound to codeIndex (made by Compile, or by the first Execute).
  CCode* code = nullptr;

  // Reads an event entry {subtype, action count, action offsets}: the first action's
  // word at offset 32 is the code index. False (load failure recorded) on a bad entry.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry, const char* owner);
  // Binds the code index to its compiled function (once); true.
  bool Compile();
  // Runs the code with self and other, argument_relative cleared for the run and restored.
  bool Execute(CInstance* self, CInstance* other);
};

// Reads the subtype word of an event entry; false when it lies outside the container.
bool Event_ReadSubtype(const ContainerView& c, uint32_t entry, int32_t* subtype);
