#include "gamedata/game_options.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gamedata/game_data.h"

GameOptions g_Options;

namespace {

WindowColourHook g_WindowColourHook = nullptr;

void SetWindowColour(int32_t colour) {
  g_Options.windowColour = colour;
  if (g_WindowColourHook) g_WindowColourHook(colour);
}

// The standard decimal conversion: leading blanks, then digits up to the first other character.
int32_t DecimalValue(const char* text) {
  if (!text) return 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool ReadConstants(const ContainerView& c, uint32_t at, uint32_t end) {
  uint32_t count;
  if (!c.U32(at, &count)) return GameData_Fail("OPTN: constant count outside the chunk");
  if (uint64_t(count) * 8 > end - at - 4) return GameData_Fail("OPTN: %u constants do not fit the chunk", count);
  g_Options.constantNames.assign(count, std::string());
  g_Options.constantValues.assign(count, std::string());
  g_Options.constantHasValue.assign(count, false);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameOffset = ReadU32At(c.At(at + 4 + i * 8)), valueOffset = ReadU32At(c.At(at + 8 + i * 8));
    const char *name, *value;
    if (!c.String(nameOffset, &name) || !c.String(valueOffset, &value))
      return GameData_Fail("OPTN: constant %u names a string outside the container", i);
    if (name) g_Options.constantNames[i] = name;
    if (value) {
      g_Options.constantValues[i] = value;
      g_Options.constantHasValue[i] = true;
    }
    if (name && std::strcmp(name, "VersionMajor") == 0) g_Options.versionMajor = DecimalValue(value);
    if (name && std::strcmp(name, "VersionMinor") == 0) g_Options.versionMinor = DecimalValue(value);
  }
  return true;
}

}  // namespace

void Options_SetWindowColourHook(WindowColourHook hook) { g_WindowColourHook = hook; }

void Options_SetDefaults() {
  GameOptions fresh;
  // These survive from the previous game of the process.
  fresh.newAudio = g_Options.newAudio;
  fresh.optionText = nullptr;
  fresh.bit23 = g_Options.bit23;
  fresh.bit24 = g_Options.bit24;
  fresh.bit25 = g_Options.bit25;
  fresh.collisionTree = g_Options.collisionTree;
  fresh.versionMajor = g_Options.versionMajor;
  fresh.versionMinor = g_Options.versionMinor;
  g_Options = std::move(fresh);
}

bool OPTN_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  const uint64_t end = uint64_t(payload) + size;
  int32_t first;
  if (!c.I32(payload, &first) || size < 4) return GameData_Fail("OPTN: empty chunk");
  GameOptions& o = g_Options;
  if (first < 0) {
    if (size < 64) return GameData_Fail("OPTN: new layout needs 64 bytes, the chunk has %u", size);
    const uint8_t* p = c.At(payload);
    if (ReadI32At(p + 4) != 2) return false;
    uint32_t f = ReadU32At(p + 8);
    auto bit = [f](int n) { return ((f >> n) & 1u) != 0; };
    o.startFullScreen = bit(0);
    o.bit1 = bit(1);
    o.newAudio = bit(2);
    o.bit3 = bit(3);
    o.showCursor = bit(4);
    o.bit5 = bit(5);
    o.bit6 = bit(6);
    o.changeDisplayMode = bit(7);
    o.bit8 = bit(8);
    o.altEnterFullScreen = bit(9);
    for (int i = 0; i < 5; ++i) o.bits10to14[i] = bit(10 + i);
    o.pauseWhileInactive = bit(15);
    o.bit16 = bit(16);
    o.bit17 = bit(17);
    o.bit18 = bit(18);
    o.bit20 = bit(20);
    o.everyErrorFatal = bit(21);
    o.unsetVariableSentinel = bit(22);
    if (g_GameData.version >= 5) o.bit23 = bit(23);
    o.bit24 = bit(24);
    o.bit25 = bit(25);
    o.collisionTree = bit(26);
    o.value16 = ReadI32At(p + 16);
    SetWindowColour(ReadI32At(p + 20));
    o.colourDepth = ReadI32At(p + 24);
    o.resolution = ReadI32At(p + 28);
    o.refreshRate = ReadI32At(p + 32);
    o.value36 = ReadI32At(p + 36);
    o.value40 = ReadI32At(p + 40);
    if (!c.String(ReadU32At(p + 52), &o.optionText)) return GameData_Fail("OPTN: option text outside the container");
    o.value56 = ReadI32At(p + 56) != 0 ? 1 : 0;
    if (o.startFullScreen && g_ForceWindowed) o.startFullScreen = false;
    return ReadConstants(c, payload + 60, static_cast<uint32_t>(end));
  }
  if (size < 144) return GameData_Fail("OPTN: old layout needs 144 bytes, the chunk has %u", size);
  const uint8_t* p = c.At(payload);
  auto word = [p](int offset) { return ReadI32At(p + offset); };
  auto flag = [p](int offset) { return ReadI32At(p + offset) != 0; };
  o.startFullScreen = flag(0);
  o.bit1 = flag(4);
  o.newAudio = flag(8);
  o.bit3 = flag(12);
  o.showCursor = flag(16);
  o.value16 = word(20);
  o.bit5 = flag(24);
  o.bit6 = flag(28);
  SetWindowColour(word(32));
  o.changeDisplayMode = flag(36);
  o.colourDepth = word(40);
  o.resolution = word(44);
  o.refreshRate = word(48);
  o.bit8 = flag(52);
  o.value36 = word(56);
  o.altEnterFullScreen = flag(60);
  for (int i = 0; i < 5; ++i) o.bits10to14[i] = flag(64 + 4 * i);
  o.value40 = word(84);
  o.pauseWhileInactive = flag(88);
  o.bit16 = flag(92);
  if (!c.String(static_cast<uint32_t>(word(104)), &o.optionText))
    return GameData_Fail("OPTN: option text outside the container");
  o.bit17 = flag(108);
  o.value56 = flag(112) ? 1 : 0;
  o.bit18 = flag(116);
  o.bit20 = flag(124);
  o.everyErrorFatal = flag(128);
  o.unsetVariableSentinel = flag(132);
  if (g_GameData.version >= 5) o.bit23 = flag(136);
  o.bit24 = false;
  o.bit25 = false;
  if (o.startFullScreen && g_ForceWindowed) o.startFullScreen = false;
  return ReadConstants(c, payload + 140, static_cast<uint32_t>(end));
}
