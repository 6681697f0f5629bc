// What the chunk readers share: the container and its header, failure reports and the
// cross-reference notes that the loader checks when every chunk was read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gamedata/container_view.h"

constexpr uint32_t ChunkTag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
         uint32_t(uint8_t(t[3])) << 24;
}

// What the header and the load keep for the rest of the runner.
struct GameDataState {
  ContainerView container;          // the container being read or last read
  uint32_t headerOffset = 0;        // payload offset of the header chunk, 0 before one was read
  uint32_t headerSize = 0;
  int32_t version = 0;              // format version (byte 1 of the header)
  bool debugFlag = false;           // header byte 0, bit 0
  bool newFormat = false;           // major version 2 or more
  bool objectRuntime = false;       // info bit 0x8000
  bool bytecode15 = false;          // version 15 or later
  bool steamEnabled = false;
  bool headerRead = false;
  int32_t formatGeneration = 0;     // 800 for GEN8, 700 for GEN7 and GENL
  std::string configName, gameName;
  std::string displayName = "Made with Quillforge: Bureau";
  int32_t gameId = 0, majorVersion = 0;
  uint8_t guid[16] = {};
  int32_t firstInstanceId = 0, firstTileId = 0;
  int32_t windowWidth = 1024, windowHeight = 768;
  uint32_t infoFlags = 0;
  uint32_t keptWords[7] = {};       // header words 72 to 96, kept as they are
  int64_t value104 = 0, value112 = -1;
  int32_t steamAppId = 0, word124 = 0;
  float fixedFps = 0.0f;            // 0 when the header gives none
  // Bytecode and strings.
  bool codePresent = false;
  uint32_t codeCount = 0, codeEntries = 0;   // offset of the CODE entry list
  uint32_t stringCount = 0, stringList = 0;  // offset of the STRG offset list
  uint32_t variPayload = 0, variWords = 0;
  std::vector<int32_t> globalInitCode;       // GLOB code indexes
  uint32_t tpagPayload = 0, tpagSize = 0;
  bool tpagSeen = false;
  std::vector<uint32_t> texturePageEntries;  // offsets of the TPAG entries
  std::vector<int32_t> textureIds;           // texture of each TXTR page
  std::vector<uint32_t> extnPackages;        // EXTN package offsets, kept for the extension layer
};
extern GameDataState g_GameData;

// Set from the command line before the passes: "-inawindow" clears the full-screen bit.
extern bool g_ForceWindowed;
// True when the chunk walk is on a container that started with "FORM".
bool GameData_LooksLikeContainer(const uint8_t* data, uint32_t size);

// Records why the load fails (the first reason wins) and logs it; always false.
bool GameData_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The first failure reason of the last pass, "" when none.
const char* GameData_LastError();

// Number of code entries a code index may name (compiled-script table or CODE chunk).
int32_t GameData_CodeCount();
// True for -1 (none, when allowed) or an index inside the code table; else records a failure.
bool GameData_CheckCodeIndex(int32_t index, bool noneAllowed, const char* what);
// Notes a texture-page entry offset that a resource refers to; checked when the load ends.
bool GameData_NoteTexturePageEntry(uint32_t offset, const char* what);

// Starts a pass: no failure, no reason, no noted texture-page entries.
void GameData_ResetLoadState();
// True once a reader recorded a failure in this pass.
bool GameData_LoadFailed();
// The texture-page entry offsets noted in this pass.
const std::vector<uint32_t>& GameData_NamedPageEntries();
