// Calls the builtins of files, ini documents and buffers by name, as compiled code does.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "io/builtins_buffer.h"
#include "io/builtins_file.h"
#include "io/builtins_file_system.h"
#include "io/builtins_ini.h"
#include "value/script_value.h"

// A value owned by the test.
struct IoValue {
  ScriptValue v;
  IoValue() { ScriptValue_InitUndefined(&v); }
  IoValue(double d) { ScriptValue_InitReal(&v, d); }
  IoValue(int d) { ScriptValue_InitReal(&v, d); }
  IoValue(const char* text) {
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, text);
  }
  // Passing only the C string means text after an embedded zero byte is lost.
  IoValue(const std::string& text) : IoValue(text.c_str()) {}
  IoValue(const IoValue& o) {
    ScriptValue_InitUndefined(&v);
    ScriptValue_Assign(&v, &o.v);
  }
  IoValue& operator=(const IoValue& o) {
    ScriptValue_Assign(&v, &o.v);
    return *this;
  }
  ~IoValue() { ScriptValue_Release(&v); }
  uint32_t Kind() const { return v.Kind(); }
  // Reads the field without checking the kind, so the number has meaning only when the value holds
  // a real.
  double Real() const { return v.real; }
  std::string Text() const {
    // A value without text reads as "", the same as one holding an empty string.
    const char* t = ScriptValue_GetText(&v);
    return t ? t : "";
  }
};

inline void EnsureIoBuiltins() {
  // One name stands for three families: if it is found, the ini and file-system builtins are not
  // registered either.
  if (BuiltinTable_Find("file_bin_open") < 0) {
    RegisterFileBuiltins();
    RegisterIniBuiltins();
    RegisterFileSystemBuiltins();
  }
  if (BuiltinTable_Find("buffer_create") < 0) RegisterBufferBuiltins();
}

// Calls the builtin with copies of the arguments and returns its result.
inline IoValue CallIo(const char* name, std::initializer_list<IoValue> args = {}) {
  EnsureIoBuiltins();
  int index = BuiltinTable_Find(name);
  IoValue result;
  if (index < 0) {
    // An unknown name comes back as text, such as "<no builtin foo>", so a comparison in the test
    // shows which name was missing.
    ScriptValue_SetString(&result.v, (std::string("<no builtin ") + name + ">").c_str());
    return result;
  }
  // Elements of an initializer list are const, while the call takes pointers to mutable values.
  std::vector<IoValue> copies(args.begin(), args.end());
  std::vector<ScriptValue*> pointers;
  // Pointers are taken once the copies are complete, since growing the vector would leave them
  // dangling.
  for (IoValue& c : copies) pointers.push_back(&c.v);
  Builtin_Call(nullptr, nullptr, &result.v, static_cast<int>(pointers.size()), index, pointers.data());
  return result;
}
