// Writes the seed corpus of the container fuzzer: small containers made by the writer; given
// a second folder, also the seeds that only the texture-page fuzzer (with its small device) adds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/container/container_writer.h"
#include "tools/container/sample_games.h"

namespace {

bool Save(const std::string& folder, const char* name, const container::GameDataDesc& desc) {
  container::WrittenContainer written = container::WriteContainer(desc);
  std::string path = folder + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(written.bytes.data(), 1, written.bytes.size(), f) == written.bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A "RAW " page: width, height, format (0: 32-bit, 1: 16-bit), then the pixels.
std::vector<uint8_t> RawPage(uint32_t width, uint32_t height, uint32_t format) {
  const uint32_t header[4] = {0x20574152u, width, height, format};  // "RAW " read little-endian
  std::vector<uint8_t> page(sizeof header + size_t{width} * height * (format == 1 ? 2 : 4));
  std::memcpy(page.data(), header, sizeof header);
  for (size_t i = sizeof header; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 13 + 5);
  return page;
}

// A game whose one page is wider than the fuzzer's device allows (64 pixels).
container::GameDataDesc WithRawPage(uint32_t width, uint32_t height, uint32_t format) {
  container::GameDataDesc d = container::MinimalGame();
  d.pageEntries = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
  d.pages = {{0, RawPage(width, height, format)}};
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <container corpus folder> [<texture-page corpus folder>]\n", argv[0]);
    return 2;
  }
  using namespace container;
  const std::string folder = argv[1];
  GameDataDesc full = FullGame();
  // Small pages keep the seeds short.
  full.pages = {{1, ColourPng(2, 2, 0xFF0000FF)}, {0, ColourPng(1, 1, 0x00FF0080)}};
  GameDataDesc oldFormat = MinimalGame();
  oldFormat.header.version = 8;
  oldFormat.header.tag = "GEN7";
  oldFormat.options.newLayout = false;
  oldFormat.options.oldWords[0] = 7;
  GameDataDesc newFormat = MinimalGame();
  newFormat.header.majorVersion = 2;
  newFormat.header.version = 14;
  SpriteDesc versioned;
  versioned.name = "sVersioned";
  versioned.versioned = true;
  versioned.frames = {0};
  newFormat.sprites = {versioned};
  BackgroundDesc tiles;
  tiles.name = "bTiles";
  tiles.pageEntry = 0;
  tiles.tileSetForm = 2;
  tiles.framesPerTile = 2;
  tiles.tileCount = 2;
  tiles.tileIndexes = {0, 1, 2, 3};
  newFormat.backgrounds = {tiles};
  newFormat.pageEntries = {{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0}};
  newFormat.pages = {{0, ColourPng(1, 1, 0xFFFFFFFF)}};
  bool ok = Save(folder, "minimal.win", MinimalGame()) && Save(folder, "full.win", full) &&
            Save(folder, "old_format.win", oldFormat) && Save(folder, "new_format.win", newFormat) &&
            Save(folder, "layered.win", LayeredGame()) &&
            Save(folder, "header_only.win", GameDataDesc());
  if (argc == 3) {
    const std::string pages = argv[2];
    ok = ok && Save(pages, "raw16_wider_than_device.win", WithRawPage(80, 6, 1)) &&
         Save(pages, "raw32_taller_than_device.win", WithRawPage(3, 70, 0));
  }
  return ok ? 0 : 1;
}
