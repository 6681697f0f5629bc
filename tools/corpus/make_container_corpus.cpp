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

// Two version-2 rooms whose layers hold every element kind the data carries, with the rarer
// shapes: unnamed layers, a layer type that has no elements, an empty tilemap, several sprites
// and tiles on one asset layer, and tile words with their flag bits.
container::GameDataDesc LayeredEdges() {
  using namespace container;
  GameDataDesc d = LayeredGame();
  RoomDesc second = *d.rooms[0];
  second.name = std::string("rSecondLayered");
  second.instances = {{8, 8, 0, 100002, -1}};
  LayerDesc unnamed;
  unnamed.id = 90;
  unnamed.type = 2;
  unnamed.depth = 7;
  unnamed.instanceIds = {100002};
  LayerDesc unknown;
  unknown.name = "Effect";
  unknown.id = 91;
  unknown.type = 6;
  LayerDesc empty;
  empty.name = "EmptyMap";
  empty.id = 92;
  empty.type = 4;
  empty.tileSet = 0;
  LayerDesc words;
  words.id = 93;
  words.type = 4;
  words.depth = -7;
  words.x = -8.5f;
  words.speedX = 0.5f;
  words.tileSet = 0;
  words.mapWidth = 2;
  words.mapHeight = 2;
  words.cells = {0x10000001u, 0x20000002u, 0x40000003u, 0x70000007u};
  LayerDesc assets;
  assets.name = "MoreAssets";
  assets.id = 94;
  assets.type = 3;
  assets.visible = false;
  assets.tiles = {{0, 0, 0, 0, 0, 8, 8, 1, 10000002, 1.0f, 1.0f, 0x80FFFFFF},
                  {8, 0, 0, 8, 0, 8, 8, 1, 10000003, -1.0f, 2.0f, 0xFF000000}};
  LayerSpriteDesc a, b;
  a.sprite = 0;
  a.angle = 90.0f;
  b.name = "second";
  b.sprite = 5;  // no such sprite
  b.scaleX = -1.0f;
  assets.sprites = {a, b};
  second.layers = std::vector<LayerDesc>{unnamed, unknown, empty, words, assets};
  d.rooms.push_back(second);
  d.header.roomOrder = {0, 1};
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
            Save(folder, "layered.win", LayeredGame()) && Save(folder, "layered_edges.win", LayeredEdges()) &&
            Save(folder, "header_only.win", GameDataDesc());
  if (argc == 3) {
    const std::string pages = argv[2];
    ok = ok && Save(pages, "raw16_wider_than_device.win", WithRawPage(80, 6, 1)) &&
         Save(pages, "raw32_taller_than_device.win", WithRawPage(3, 70, 0));
  }
  return ok ? 0 : 1;
}
