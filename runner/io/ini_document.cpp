#include "io/ini_document.h"

#include "io/ini_file.h"
#include "core/memory_manager.h"

namespace {
CIniFile* g_OpenIni = nullptr;
}  // namespace

void Ini_OpenDocument(const char* name) {
  Ini_CloseOpenDocument();
  g_OpenIni = new CIniFile(name, false);
}

void Ini_OpenDocumentFromText(const char* text) {
  Ini_CloseOpenDocument();
  g_OpenIni = new CIniFile();
  g_OpenIni->ParseText(text ? text : "");
}

CIniFile* Ini_Document() { return g_OpenIni; }

char* Ini_TakeDocumentText() {
  if (!g_OpenIni) return nullptr;
  char* text = g_OpenIni->Serialise();
  delete g_OpenIni;
  g_OpenIni = nullptr;
  return text;
}

void Ini_CloseOpenDocument() { MemoryManager_Free(Ini_TakeDocumentText()); }
