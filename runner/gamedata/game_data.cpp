#include "gamedata/game_data.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "gamedata/compiled_game_link.h"

GameDataState g_GameData;
bool g_ForceWindowed = false;

namespace {

bool g_LoadFailed = false;
std::string g_LoadError;
// Texture-page entries that resources name, checked against TPAG when the load ends.
std::vector<uint32_t> g_NamedPageEntries;

}  // namespace

void GameData_ResetLoadState() {
  g_LoadFailed = false;
  g_LoadError.clear();
  g_NamedPageEntries.clear();
}

bool GameData_LoadFailed() { return g_LoadFailed; }

const std::vector<uint32_t>& GameData_NamedPageEntries() { return g_NamedPageEntries; }

bool GameData_Fail(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (!g_LoadFailed) {
    g_LoadFailed = true;
    g_LoadError = text;
    MainLog("Game data error: %s\n", text);
  }
  return false;
}

const char* GameData_LastError() { return g_LoadError.c_str(); }

int32_t GameData_CodeCount() {
  // A game with bytecode may name its CODE entries beyond the compiled table.
  const int32_t bytecode =
      g_GameData.codePresent ? static_cast<int32_t>(std::min<uint32_t>(g_GameData.codeCount, INT32_MAX)) : 0;
  if (g_CompiledGameLink) return std::max({g_CompiledGameLink->scriptTableSize, bytecode, 0});
  return g_GameData.codePresent ? static_cast<int32_t>(std::min<uint32_t>(g_GameData.codeCount, INT32_MAX)) : 0;
}

bool GameData_CheckCodeIndex(int32_t index, bool noneAllowed, const char* what) {
  if (index == -1 && noneAllowed) return true;
  if (index >= 0 && index < GameData_CodeCount()) return true;
  return GameData_Fail("%s: code index %d outside the script table of %d entries", what, index, GameData_CodeCount());
}

bool GameData_NoteTexturePageEntry(uint32_t offset, const char* what) {
  if ((offset & 1) != 0 || !g_GameData.container.Has(offset, 22))
    return GameData_Fail("%s: texture-page entry %u is not a record inside the container", what, offset);
  g_NamedPageEntries.push_back(offset);
  return true;
}

bool GameData_LooksLikeContainer(const uint8_t* data, uint32_t size) {
  return size >= 4 && (std::memcmp(data, "FORM", 4) == 0 || std::memcmp(data, "MROF", 4) == 0);
}

