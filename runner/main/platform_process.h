// Process services of the runner on this platform: its own path, the window message pump and
// the start-up move of "@" files in the working folder.
#pragma once
#include <string>

// The running program's path, read once.
const char* Platform_GetExePath();
// Dispatches every pending window message; a closed window clears the run flag.
void Platform_PumpMessages();
// Moves each file of `folder` whose name holds "@" to the path the "@"s spell as folder
// separators, creating the folders. Only names that stay inside the folder are moved: parts
// that are empty, "." or "..", paths through links that lead out, and existing targets are
// left alone. Returns the number of files moved.
int Platform_MoveAtFiles(const std::string& folder);
