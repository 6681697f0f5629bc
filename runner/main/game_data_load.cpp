/*
 * Loads a game's data container, a FORM file made of tagged chunks, in two passes that share
 * g_GameData. The header pass resets that state, reads the header and the code and string lists,
 * links the variables and registers the builtins if none exist yet. The full load keeps those
 * results, empties the asset tables and hands the chunks to their readers in container order.
 * Readers record failures rather than return them, and the load loop stops at the first one.
 * Cross-references are checked after the last chunk, and a refused container leaves the asset
 * tables empty. The header pass therefore has to come first for the same container.
 */
#include "main/game_data_load.h"
#include "gamedata/extension.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/audio_group.h"
#include "audio/legacy_sound.h"
#include "code/builtin_table.h"
#include "core/call_context.h"
#include "core/console.h"
#include "core/run_error.h"
#include "font/font_table.h"
#include "gamedata/asset_records.h"
#include "gamedata/background_table.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "gamedata/language_table.h"
#include "gamedata/path_table.h"
#include "gamedata/script_table.h"
#include "graphics/background_image.h"
#include "graphics/room_draw.h"
#include "graphics/shader_load.h"
#include "graphics/texture.h"
#include "main/builtin_registry.h"
#include "object/builtins_js.h"
#include "object/lm_object_base.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/time_line.h"
#include "sprite/sprite_table.h"
#include "vm/bytecode_load.h"
#include "vm/vm_calls.h"

namespace {

// Payload is an offset from the start of the container, not from the chunk, and points just past
// the 8-byte chunk header. Size leaves that header out.
struct Chunk {
  uint32_t tag, payload, size;
};

// Splits the container into chunks; false (reason recorded) when the framing is bad.
bool SplitChunks(const ContainerView& c, std::vector<Chunk>* chunks) {
  uint32_t tag, declared;
  if (!c.U32(0, &tag) || !c.U32(4, &declared)) return GameData_Fail("the container is shorter than its framing");
  if (tag != ChunkTag("FORM")) return GameData_Fail("the container does not begin with FORM");
  // The size word leaves out the 8 bytes of FORM framing, so a container of 100 bytes must declare
  // exactly 92.
  if (declared != c.size - 8)
    return GameData_Fail("size word %u does not match the container (%u bytes)", declared, c.size - 8);
  // The position is 64 bits wide, so adding a huge chunk size cannot wrap round and pass the
  // bounds check. Chunks must fill the container exactly: one to seven bytes left at the end fail
  // as a truncated header.
  for (uint64_t at = 8; at < c.size;) {
    uint32_t size;
    if (!c.U32(at, &tag) || !c.U32(at + 4, &size))
      return GameData_Fail("truncated chunk header at %llu", (unsigned long long)at);
    if (!c.Has(at + 8, size)) {
      char name[5] = {};
      std::memcpy(name, c.At(at), 4);
      return GameData_Fail("chunk %.4s at %llu runs past the container", name, (unsigned long long)at);
    }
    chunks->push_back({tag, static_cast<uint32_t>(at + 8), size});
    // A chunk at 8 with size 12 has its payload at 16 and the next chunk at 28; no padding is
    // skipped between chunks.
    at += 8 + uint64_t(size);
  }
  return true;
}

void TagText(uint32_t tag, char out[5]) {
  for (int i = 0; i < 4; ++i) {
    // The lowest byte of the tag is its first character. Bytes outside printable ASCII become '?',
    // which keeps the log and the call context readable for a damaged tag.
    char ch = static_cast<char>(tag >> (8 * i));
    out[i] = (ch >= 32 && ch < 127) ? ch : '?';
  }
  out[4] = 0;
}

// Header fields both passes read. `full` adds what only the full load keeps.
bool ReadHeader(const ContainerView& c, const Chunk& chunk, bool full) {
  GameDataState& g = g_GameData;
  const uint32_t h = chunk.payload, n = chunk.size;
  // Reads without a bounds check of its own, so a fits() test has to cover the offset first.
  auto word = [&](uint32_t offset) { return ReadU32At(c.At(uint64_t(h) + offset)); };
  auto fits = [n](uint32_t end) { return end <= n; };
  auto text = [&](uint32_t offset, std::string* out) {
    const char* s;
    if (!c.String(word(offset), &s))
      return GameData_Fail("GEN8: string at header offset %u outside the container", offset);
    // A null string leaves the field as it was and still counts as success.
    if (s) *out = s;
    return true;
  };
  // The fields common to all versions end with the word at 44, hence 48 bytes. This must pass
  // before the version byte is read.
  if (!fits(48)) return GameData_Fail("GEN8: header of %u bytes is too short", n);
  g.headerOffset = h;
  g.headerSize = n;
  g.debugFlag = (c.At(h)[0] & 1) != 0;
  g.version = c.At(h)[1];
  g.gameId = static_cast<int32_t>(word(20));
  std::memcpy(g.guid, c.At(uint64_t(h) + 24), 16);
  const int v = g.version;
  // Each size is the end of the last fixed field that version adds: version 11 reads 8 bytes at
  // 104 and needs 112, version 12 reads 8 at 112 and needs 120, version 13 reads 4 at 120 and
  // needs 124. Version 9 falls to the version 8 row and needs 100.
  const uint32_t need = v >= 14   ? 128
                        : v >= 13 ? 124
                        : v >= 12 ? 120
                        : v >= 11 ? 112
                        : v >= 10 ? 104
                        : v >= 8  ? 100
                                  : 48;
  if (!fits(need)) return GameData_Fail("GEN8: header of version %d needs %u bytes, it has %u", v, need, n);
  if (full) {
    g.firstInstanceId = static_cast<int32_t>(word(12));
    g.firstTileId = static_cast<int32_t>(word(16));
    Room_SetInstanceIdCounter(g.firstInstanceId);
    Room_SetTileIdCounter(g.firstTileId);
  }
  if (!text(8, &g.configName) || !text(40, &g.gameName)) return false;
  // The header bit counts only from version 8 on, while g_LaunchedWithReturnGame turns the setting
  // on for any version.
  g.steamEnabled = (v >= 8 && (word(68) & 0x1000) != 0) || g_LaunchedWithReturnGame;
  if (v >= 10 && word(100) != 0 && !text(100, &g.displayName)) return false;
  auto wide = [&](uint32_t offset) {
    uint32_t lo = word(offset), hi = word(offset + 4);
    // The high word is OR-ed with the sign extension of the low one.
    uint32_t high = hi | ((lo & 0x80000000u) ? 0xFFFFFFFFu : 0u);
    return static_cast<int64_t>((uint64_t(high) << 32) | lo);
  };
  if (v >= 11) g.value104 = wide(104);
  // Versions before 12 lack this field and get -1, which keeps them apart from a stored 0.
  g.value112 = v >= 12 ? wide(112) : -1;
  if (v >= 13) g.steamAppId = static_cast<int32_t>(word(120));
  if (v >= 14) g.word124 = static_cast<int32_t>(word(124));
  g.majorVersion = static_cast<int32_t>(word(44));
  g.newFormat = g.majorVersion >= 2;
  if (v >= 8) {
    g.windowWidth = static_cast<int32_t>(word(60));
    g.windowHeight = static_cast<int32_t>(word(64));
    // The room is drawn at the game's own window size, not the drawing layer's start-up default.
    g_RoomDraw.appWidth = g.windowWidth;
    g_RoomDraw.appHeight = g.windowHeight;
    // A size remembered while an earlier game in this process had the surface off is not this game's.
    g_RoomDraw.rememberedWidth = g_RoomDraw.rememberedHeight = -1;
    g_RoomDraw.windowTookAppSize = false;
    g.infoFlags = word(68);
    g.objectRuntime = (g.infoFlags & 0x8000) != 0;
    g_ObjectRuntimeOn = g.objectRuntime;
    if (g.objectRuntime) JS_InitBuiltinObjects();
    // Cleared after infoFlags is copied from the header, so that g_ForceWindowed wins over the
    // game data. Both passes do this, because each copies the word afresh.
    if (g_ForceWindowed) g.infoFlags &= ~1u;
  }
  g.bytecode15 = v >= 15;
  if (full) {
    // The seven words lie at 72 to 99. Headers older than version 8 may be as short as 48 bytes,
    // so the length is tested here again.
    if (fits(100))
      for (int i = 0; i < 7; ++i) g.keptWords[i] = word(72 + 4 * i);
    if (!Room_ReadOrder(c, h, n, v)) return false;
    g.headerRead = true;
    if (v >= 14 && g.newFormat) {
      uint32_t count = word(128);
      // The frame rate follows a list of variable length: with a count of 3 it lies at 132 + 12 +
      // 40 = 184 and the header needs 188 bytes. The sum is 64-bit so that a huge count cannot
      // wrap to a small offset.
      uint64_t fpsAt = 132 + uint64_t(count) * 4 + 40;
      if (fpsAt + 4 > n) return GameData_Fail("GEN8: frame rate lies past the header");
      g.fixedFps = ReadF32At(c.At(h + fpsAt));
    }
  } else {
    // The header pass uses 800 for all header tags; the full load sets 700 when it meets GEN7 or
    // GENL.
    g.formatGeneration = 800;
    // Once per process: a later header pass (another container loaded by the same host) would
    // otherwise append every builtin again behind the first set, growing the table each time.
    if (BuiltinTable_Count() == 0) {
      MainLog("InitQSLFunctions\n");
      InitQSLFunctions();
    }
  }
  return true;
}

bool ReadStrings(const ContainerView& c, const Chunk& chunk) {
  uint32_t count;
  if (!c.List(chunk.payload, chunk.size, &count)) return GameData_Fail("STRG: offset list does not fit the chunk");
  g_GameData.stringCount = count;
  // Points past the count word, at the first entry of the offset list. Both passes store it, with
  // the same result for the same container.
  g_GameData.stringList = chunk.payload + 4;
  return true;
}

bool ReadCodeList(const ContainerView& c, const Chunk& chunk) {
  uint32_t count;
  if (!c.List(chunk.payload, chunk.size, &count)) return GameData_Fail("CODE: entry list does not fit the chunk");
  g_GameData.codePresent = true;
  g_GameData.codeCount = count;
  g_GameData.codeEntries = chunk.payload + 4;
  return true;
}

bool ReadGlobalInit(const ContainerView& c, const Chunk& chunk) {
  uint32_t count;
  if (!c.List(chunk.payload, chunk.size, &count)) return GameData_Fail("GLOB: code list does not fit the chunk");
  g_GameData.globalInitCode.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The List check above has shown that the count word and all entries fit the chunk, which is
    // what allows this unchecked read. The other list readers rely on the same check.
    int32_t code = ReadI32At(c.At(uint64_t(chunk.payload) + 4 + 4 * i));
    if (!GameData_CheckCodeIndex(code, false, "GLOB")) return false;
    g_GameData.globalInitCode[i] = code;
  }
  return true;
}

bool ReadPageEntries(const ContainerView& c, const Chunk& chunk) {
  uint32_t count;
  if (!c.List(chunk.payload, chunk.size, &count)) return GameData_Fail("TPAG: entry list does not fit the chunk");
  auto& entries = g_GameData.texturePageEntries;
  entries.resize(count);
  // An entry may end exactly at the chunk's end: with a payload at 1000 and a size of 200, the
  // last offset accepted is 1178.
  const uint64_t end = uint64_t(chunk.payload) + chunk.size;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = ReadU32At(c.At(uint64_t(chunk.payload) + 4 + 4 * i));
    // Entries are read in place as 16-bit fields: they must be inside the chunk and aligned.
    if (at < chunk.payload || uint64_t(at) + 22 > end || (at & 1) != 0)
      return GameData_Fail("TPAG: entry %u is not a 22-byte record inside the chunk", i);
    entries[i] = at;
  }
  // CheckLinks looks entries up by binary search and needs them sorted. After this a position in
  // the vector no longer matches the position in the chunk's own list.
  std::sort(entries.begin(), entries.end());
  g_GameData.tpagPayload = chunk.payload;
  g_GameData.tpagSize = chunk.size;
  g_GameData.tpagSeen = true;
  return true;
}

bool ReadTexturePages(const ContainerView& c, const Chunk& chunk) {
  uint32_t count;
  if (!c.List(chunk.payload, chunk.size, &count)) return GameData_Fail("TXTR: entry list does not fit the chunk");
  const uint64_t end = uint64_t(chunk.payload) + chunk.size;
  auto& ids = g_GameData.textureIds;
  // Textures from an earlier read are freed before their ids are overwritten, since this vector is
  // where the loader keeps them.
  for (int32_t id : ids) GR_Texture_Free(id);
  // Slots start at -1, so a failure partway leaves the pages not yet created distinguishable from
  // real ids.
  ids.assign(count, -1);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(uint64_t(chunk.payload) + 4 + 4 * i)), flags, png;
    if (!c.U32(entry, &flags) || !c.U32(uint64_t(entry) + 4, &png))
      return GameData_Fail("TXTR: entry %u lies outside the container", i);
    if (png < chunk.payload || png >= end) return GameData_Fail("TXTR: PNG data of page %u lies outside the chunk", i);
    // The entry gives no length for the image, so the decoder is offered everything from its first
    // byte to the end of the chunk.
    ids[i] = GR_Texture_CreateFromPage(c.At(png), static_cast<uint32_t>(end - png), 0, flags & 1);
    if (ids[i] < 0) return GameData_Fail("TXTR: page %u is not a readable PNG image", i);
  }
  // Replaces the page number in each entry with the id of the texture just created, writing into
  // the container itself, which must therefore be writable. Only entries already listed are
  // changed, so TPAG has to come before TXTR.
  for (uint32_t at : g_GameData.texturePageEntries) {
    auto* e = reinterpret_cast<TexturePageEntry*>(c.At(at));
    // The page number is tested before it indexes ids; with 3 pages, only 0, 1 and 2 pass.
    if (e->texture < 0 || uint32_t(e->texture) >= count)
      return GameData_Fail("TPAG: entry at %u names texture page %d of %u", at, e->texture, count);
    e->texture = static_cast<int16_t>(ids[e->texture] & 0xFFFF);
  }
  return true;
}

// Cross-references that can only be checked once every chunk was read.
bool CheckLinks() {
  if (!GameData_NamedPageEntries().empty()) {
    const auto& entries = g_GameData.texturePageEntries;
    for (uint32_t at : GameData_NamedPageEntries())
      if (!std::binary_search(entries.begin(), entries.end(), at))
        return GameData_Fail("a resource names texture-page entry %u, which the TPAG chunk lacks", at);
  }
  // Without a TXTR chunk the page numbers in the entries were never replaced by texture ids.
  if (!g_GameData.texturePageEntries.empty() && g_GameData.textureIds.empty())
    return GameData_Fail("TPAG entries name texture pages, but there is no TXTR chunk");
  for (int32_t room : RoomOrder_Get())
    if (!RoomTable_Exists(room)) return GameData_Fail("the room order names room %d, which does not exist", room);
  for (int r = 0; r < RoomTable_Count(); ++r) {
    const CGameRoom* room = RoomTable_Get(r);
    if (!room) continue;
    // A negative object index is accepted as an instance without an object; only indexes from 0 up
    // must exist in the object table.
    for (const PlacedInstance& p : room->instances)
      if (p.objectIndex >= 0 && !ObjectTable_Exists(p.objectIndex))
        return GameData_Fail("room %d places an instance of object %d, which does not exist", r, p.objectIndex);
  }
  return AssetRecords_CheckLinks() && Bytecode_CheckLinked();
}

// Hands one chunk to its reader. False for an unknown tag.
bool Dispatch(const ContainerView& c, const Chunk& chunk) {
  // True means that the tag is known, not that its chunk was read well. The readers' results are
  // dropped here, and GameData_ProcessChunks asks GameData_LoadFailed after each chunk instead.
  const uint32_t p = chunk.payload, n = chunk.size;
  switch (chunk.tag) {
    case ChunkTag("GEN8"): g_GameData.formatGeneration = 800; ReadHeader(c, chunk, true); return true;
    case ChunkTag("GEN7"):
    case ChunkTag("GENL"): g_GameData.formatGeneration = 700; ReadHeader(c, chunk, true); return true;
    case ChunkTag("OPTN"): OPTN_ReadChunk(c, p, n); return true;
    case ChunkTag("LANG"): LANG_ReadChunk(c, p, n); return true;
    case ChunkTag("EXTN"): {
      uint32_t count;
      if (!c.List(p, n, &count)) {
        GameData_Fail("EXTN: package list does not fit the chunk");
        return true;
      }
      g_GameData.extnPackages.assign(count, 0);
      for (uint32_t i = 0; i < count; ++i) g_GameData.extnPackages[i] = ReadU32At(c.At(uint64_t(p) + 4 + 4 * i));
      if (!Extension_Load(c, g_GameData.extnPackages)) GameData_Fail("EXTN: a package does not fit the container");
      return true;
    }
    case ChunkTag("SOND"):
      // The legacy layer reads the sounds only when the game data leaves the engine off.
      if (SOND_ReadChunk(c, p, n) && Audio_Load() && !g_Options.newAudio) Sound_Init(g_AssetRecords.sounds);
      return true;
    case ChunkTag("AGRP"):
      if (AGRP_ReadChunk(c, p, n) && g_Options.newAudio) AudioGroup_Load();
      return true;
    case ChunkTag("SPRT"): Sprite_LoadChunk(c, p, n); return true;
    case ChunkTag("BGND"): BGND_ReadChunk(c, p, n); return true;
    case ChunkTag("PATH"): PATH_ReadChunk(c, p, n); return true;
    case ChunkTag("SCPT"): SCPT_ReadChunk(c, p, n); return true;
    case ChunkTag("GLOB"): ReadGlobalInit(c, chunk); return true;
    case ChunkTag("SHDR"):
      // The records, and the shader table scripts use: each shader compiled on the device.
      if (SHDR_ReadChunk(c, p, n)) Shader_LoadChunk(c.base, c.size, p);
      return true;
    case ChunkTag("FONT"): FONT_ReadChunk(c, p, n); return true;
    case ChunkTag("TMLN"): TMLN_ReadChunk(c, p, n); return true;
    case ChunkTag("OBJT"): OBJT_ReadChunk(c, p, n); return true;
    case ChunkTag("ROOM"): ROOM_ReadChunk(c, p, n); return true;
    case ChunkTag("TPAG"): ReadPageEntries(c, chunk); return true;
    case ChunkTag("TXTR"): ReadTexturePages(c, chunk); return true;
    case ChunkTag("AUDO"):
      if (AUDO_ReadChunk(c, p, n) && Audio_WAVs(0) && !g_Options.newAudio) Wave_Init(g_AssetRecords.audio);
      return true;
    // The old-code rewrite belongs to the full load alone and runs only once the entry list is
    // known to fit. The header pass just records the list.
    case ChunkTag("CODE"): ReadCodeList(c, chunk) && Bytecode_RewriteOldCode(c); return true;
    case ChunkTag("STRG"): ReadStrings(c, chunk); return true;
    case ChunkTag("FUNC"): Bytecode_LinkFunctions(c, p, n); return true;
    // The header pass has already linked VARI, so nothing is left to do for it here. The other
    // tags are accepted with their contents unread, which keeps them from counting as unknown
    // chunks.
    case ChunkTag("VARI"):
    case ChunkTag("DAFL"):
    case ChunkTag("HELP"):
    case ChunkTag("RASP"):
    case ChunkTag("PSPS"):
    case ChunkTag("STAT"): return true;
    default: return false;
  }
}

}  // namespace

bool GameData_ReadHeaderPass(uint8_t* container, uint32_t size) {
  GameData_ResetLoadState();
  // The texture ids live in the state that the next line replaces, so the textures must be freed
  // first.
  for (int32_t id : g_GameData.textureIds) GR_Texture_Free(id);
  g_GameData = GameDataState();
  Bytecode_ForgetCode();
  g_ObjectRuntimeOn = false;
  ContainerView c{container, size};
  g_GameData.container = c;
  std::vector<Chunk> chunks;
  if (!container || !SplitChunks(c, &chunks)) return false;
  for (const Chunk& chunk : chunks) {
    if (chunk.size == 0) continue;
    switch (chunk.tag) {
      case ChunkTag("GEN7"):
      case ChunkTag("GEN8"):
      case ChunkTag("GENL"):
        MainLog("Get Header Information\n");
        if (!ReadHeader(c, chunk, false)) return false;
        break;
      case ChunkTag("CODE"):
        MainLog("Code_Load()\n");
        if (!ReadCodeList(c, chunk)) return false;
        break;
      case ChunkTag("STRG"):
        MainLog("ID_STRG\n");
        if (!ReadStrings(c, chunk)) return false;
        break;
      case ChunkTag("VARI"):
        MainLog("VARI_Load()\n");
        if (!Bytecode_LinkVariables(c, chunk.payload, chunk.size)) return false;
        g_GameData.variPayload = chunk.payload;
        // Counted in 32-bit words, rounded down.
        g_GameData.variWords = chunk.size / 4;
        break;
      // Other tags, unknown ones included, are passed over here; the full load decides about them.
      default: break;
    }
  }
  return true;
}

void GameData_ClearTables() {
  // Runs before a full load and again after a failed one. It leaves the header fields and the
  // code, string and variable positions alone, since the full load still needs what the header
  // pass stored.
  for (int32_t id : g_GameData.textureIds) GR_Texture_Free(id);
  g_GameData.textureIds.clear();
  g_GameData.texturePageEntries.clear();
  g_GameData.tpagSeen = false;
  g_GameData.globalInitCode.clear();
  g_GameData.extnPackages.clear();
  AssetRecords_Clear();
  Sound_InitTable();
  Audio_ForgetAssets();
  SpriteTable_Init();
  BackgroundTable_DeleteAllWithTextures();
  Path_FreeAll();
  ScriptTable_Clear();
  Font_Init();
  TimeLine_InitTable();
  ObjectTable_Init();
  Room_Init();
  Language_Clear();
  Shader_FreeAll();
  // The pieces that ran the container's bytecode are gone with the tables above.
  VM_ForgetGameCode();
}

bool GameData_ProcessChunks(uint8_t* container, uint32_t size) {
  MainLog("initialise everything!\n");
  GameData_ResetLoadState();
  GameData_ClearTables();
  // Defaults go in before any chunk is read, so a container without an OPTN chunk runs on them and
  // not on the options of a previous game.
  Options_SetDefaults();
  ContainerView c{container, size};
  g_GameData.container = c;
  std::vector<Chunk> chunks;
  bool ok = container && SplitChunks(c, &chunks);
  if (!container) GameData_Fail("there is no container");
  bool unknown = false;
  for (size_t i = 0; ok && i < chunks.size(); ++i) {
    const Chunk& chunk = chunks[i];
    char tag[5];
    TagText(chunk.tag, tag);
    MainLog("Process Chunk: %s   %d\n", tag, static_cast<int>(chunk.size));
    CallContext_Push(tag);
    // An empty chunk is skipped whatever its tag, so an unknown tag of size 0 does not cause a
    // refusal.
    if (chunk.size != 0 && !Dispatch(c, chunk)) {
      MainLog("unknown Chunk %s:%d\n", tag, static_cast<int32_t>(chunk.tag));
      // The loop carries on after an unknown tag, so that the log names all of them before the
      // container is refused below.
      unknown = true;
    }
    CallContext_Pop();
    // Tested after the pop, so the call context is balanced even when the load stops here.
    if (GameData_LoadFailed()) ok = false;
  }
  if (ok && unknown) GameData_Fail("the container holds an unknown chunk");
  if (ok && !unknown) ok = CheckLinks();
  if (!ok || GameData_LoadFailed()) {
    // Nothing of a refused container stays behind.
    GameData_ClearTables();
    return false;
  }
  // Slots are resolved only for an accepted container, when the tables they refer to are complete.
  GameData_ResolveLinkSlots();
  if (g_GameData.objectRuntime) JS_BuildResourceObject();
  return true;
}

bool LoadGameData(uint8_t* container, uint32_t size) {
  MainLog("LoadGameData()\n");
  if (GameData_ProcessChunks(container, size)) return true;
  MainLog("Failed to load the game\n");
  return false;
}
