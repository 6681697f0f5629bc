// Functions of native libraries that scripts and extension packages call: a definition loads
// the library (never from the save area, where anything may have been written) and finds the
// entry point; a call hands over up to 16 arguments, each a real (as a double) or a string
// (as a pointer to its text), and takes back a real or a text.
// A library is loaded once per path, and a function's plain or decorated entry point is found;
// calls take up to four mixed numbers and texts or sixteen numbers, other kinds passing as 0; under
// -ext no call reaches a library.
#pragma once
#include <cstdint>

struct ScriptValue;

constexpr int DLL_MAX_ARGUMENTS = 16;

// The new definition's index, or -1 (with a console line).
int DLL_Define(const char* path, const char* name, int callType, int argumentCount, const int* argumentKinds,
               int resultKind);
// Sets the result to the function's value, or to the real 0 when the call cannot be made (an
// index outside the table, another argument count, a released library).
void DLL_Call(int index, int argumentCount, const ScriptValue* arguments, ScriptValue* result);
// -ext: while set, every call leaves the real 0 without reaching the library.
void DLL_SetCallsOff(bool off);
// Releases the library loaded from that path; its definitions then do nothing.
void DLL_Free(const char* path);
// The number of definitions (tests).
int DLL_Count();
// Whether a definition was found only under its decorated name (tests).
bool DLL_IsDecorated(int index);
// Releases every library and forgets every definition (shutdown, tests).
void DLL_Reset();
