// Writes a game-data container from plain descriptions: chunk framing, absolute offsets,
// the string table and texture-page references are handled here.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "tools/container/game_data_desc.h"

namespace container {

struct WrittenContainer {
  std::vector<uint8_t> bytes;
  std::map<std::string, uint32_t> payloadOffsets;  // by chunk tag: where its payload starts
  std::map<std::string, uint32_t> payloadSizes;
};

// The whole container, chunks in the order the runner expects.
WrittenContainer WriteContainer(const GameDataDesc& desc);

// A PNG file of `width` x `height` RGBA pixels (4 bytes a pixel, row by row).
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace container
