// The few whole-file reads and writes the data-structure builtins make (CSV grids, secure
// map files), and the machine identity of the secure tag. A stand-in until the file layer
// with the save area exists: names are relative, use '/' or '\\', and never leave their folder.
#pragma once
#include <cstddef>
#include <string>

// Folders names resolve in: the save area (read first, always written) and the bundle.
void DSFile_SetFolders(const char* saveFolder, const char* bundleFolder);
// Whole content from the save area, else the bundle; false when found in neither or refused.
bool DSFile_Read(const char* name, std::string* bytes);
// Whole content from the save area only.
bool DSFile_ReadSave(const char* name, std::string* bytes);
// Replaces the file in the save area (folders created); false on failure or a refused name.
bool DSFile_WriteSave(const char* name, const void* data, std::size_t size);
// The machine's identity ("NOT SUPPORTED" when it cannot be read).
std::string DSFile_MachineIdentity();
