#include <dlfcn.h>

#include <string>

#include "platform/sys/dynlib.h"

void* DynLib_Open(const char* path, std::string* error) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* reason = dlerror();
    *error = reason ? reason : "unknown";
  }
  return library;
}

// ELF keeps '@' in symbol names for versions, so a library exports a decorated name such as
// "_name@12" as "_name$12".
void* DynLib_Symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  std::string symbol = name;
  for (char& c : symbol)
    if (c == '@') c = '$';
  return dlsym(library, symbol.c_str());
}

void DynLib_Close(void* library) {
  if (library) dlclose(library);
}
