// Native libraries loaded at run time: open by path, find an exported symbol, close.
// A decorated name "_name@N" is looked up as "_name$N", since ELF keeps '@' for symbol versions.
#pragma once
#include <string>

// An opened library, or null with the system's reason in *error.
void* DynLib_Open(const char* path, std::string* error);
// The address of an exported symbol, or null. A decorated name ("_name@12") is looked up in
// the form the system's libraries can carry.
void* DynLib_Symbol(void* library, const char* name);
void DynLib_Close(void* library);
