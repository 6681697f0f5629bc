// The game's option settings from the OPTN chunk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gamedata/container_view.h"

struct GameOptions {
  bool startFullScreen = false;
  bool bit1 = false;
  bool newAudio = false;          // kept across loads
  bool bit3 = false;
  bool showCursor = true;
  int32_t value16 = 100;
  bool bit5 = false, bit6 = false;
  int32_t windowColour = 0xFFFFFF;
  bool changeDisplayMode = false;
  int32_t colourDepth = 0, resolution = 0, refreshRate = 0;
  bool bit8 = false;
  int32_t value36 = 0;
  bool altEnterFullScreen = true;
  bool bits10to14[5] = {true, true, true, true, true};
  int32_t value40 = 0;
  bool pauseWhileInactive = false;
  bool bit16 = true;
  const char* optionText = nullptr;  // kept across loads; points into the container
  bool bit17 = false;
  uint8_t value56 = 255;
  bool bit18 = true, bit20 = false;
  bool everyErrorFatal = false;
  bool unsetVariableSentinel = false;
  bool bit23 = false, bit24 = false, bit25 = false;  // kept across loads
  bool collisionTree = false;                        // kept across loads
  int32_t versionMajor = 0, versionMinor = 0;        // kept across loads
  std::vector<std::string> constantNames, constantValues;
  std::vector<bool> constantHasValue;
};
extern GameOptions g_Options;

// Restores the initial values (those kept across loads stay) and empties the constants.
void Options_SetDefaults();
// Reads the chunk; false (nothing changed) for a new-layout chunk whose version is not 2
// and for a chunk that does not fit its payload (the latter is also a load failure).
bool OPTN_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
// Called with each window colour the chunk gives; the window layer installs it.
using WindowColourHook = void (*)(int32_t colour);
void Options_SetWindowColourHook(WindowColourHook hook);
