// The table of builtins scripts can call, by registration index and by name.
#pragma once
#include <cstdint>
#include "code/builtin_call.h"

struct BuiltinEntry {
  char name[64];  // at most 63 characters
  BuiltinFunction body;
  int32_t argumentCount;  // -1 for any
  bool registrationFlag;
};

constexpr int FUNCTION_ID_SCRIPT_BASE = 100000;
constexpr int FUNCTION_ID_EXTENSION_BASE = 500000;
constexpr int FUNCTION_ID_SCRIPT_EXECUTE = 499999;

void BuiltinTable_Add(const char* name, BuiltinFunction body, int argumentCount, bool registrationFlag);
bool BuiltinTable_GetEntry(int index, const char** name, BuiltinFunction* body, int* argumentCount, bool* registrationFlag);
const BuiltinEntry* BuiltinTable_Entry(int index);  // null outside the table
int BuiltinTable_Count();
void BuiltinTable_ReplaceBody(const char* name, BuiltinFunction body);
// Index of the first builtin with exactly this name, or -1.
int BuiltinTable_Find(const char* name);
bool FunctionId_FromName(const char* name, int* id);
void BuiltinTable_Free();
// Registers every builtin group in order, logging each group's label.
void InitQSLFunctions();

void CallContext_Push(const char* label);
void CallContext_Pop();
