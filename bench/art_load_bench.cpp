// Loading large sprite art from PNG files as a game's start does (sprite_add, then a precise
// collision mask over the whole frame), through the real runner and its off-screen device: the
// time per image and the memory the loaded sprites hold, per megapixel of art.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "graphics/png_pixels.h"
#include "io/load_save.h"
#include "sprite/sprite_masks.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_table.h"
#include "tools/container/sample_games.h"

namespace {

// Resident memory of the process, in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0;
}

// Art like a room's: a clear canvas with filled rooms and walls in a few colours, which
// compresses about as well as drawn art does.
std::vector<uint8_t> RoomArt(int size) {
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int cellX = x / 128, cellY = y / 128;
      if ((cellX + cellY) % 3 == 0) continue;  // open space
      const bool wall = x % 128 < 6 || y % 128 < 6;
      uint8_t* p = rgba.data() + (size_t(y) * size + x) * 4;
      p[0] = wall ? 90 : uint8_t(40 + cellX * 7);
      p[1] = wall ? 96 : uint8_t(60 + cellY * 5);
      p[2] = wall ? 110 : 70;
      p[3] = 255;
    }
  return rgba;
}

bool WriteArt(const char* name, int size) {
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);
  if (!path[0] || !File_CreateDirectoryFor(path)) return false;
  const std::vector<uint8_t> rgba = RoomArt(size);
  return write_png_file(path, rgba.data(), size, size);
}

int LoadWithMask(const char* name) {
  const int index = SpriteTable_AddFromFile(SpriteLoad_Short(name, 1, false, false, 0, 0));
  if (CSprite* s = index >= 0 ? SpriteTable_Get(index) : nullptr) {
    s->precise = true;
    Sprite_BuildCollisionMasks(s, false, 1, 0, 0, 0, 0, MASK_KIND_PRECISE, 0);
  }
  return index;
}

}  // namespace

static void BM_LoadRoomArt(benchmark::State& state) {
  // The art is written to a save area of its own, gone with the folder.
  char folder[] = "/tmp/art_load_bench.XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_DATA_HOME", folder, 1);
  BenchScene scene;
  if (!scene.Start(container::MinimalGame(), {})) {
    state.SkipWithError("the runner did not start (no off-screen OpenGL device?)");
    return;
  }
  const int size = static_cast<int>(state.range(0));
  const std::string name = "bench_art_" + std::to_string(size) + ".png";
  if (!WriteArt(name.c_str(), size)) {
    state.SkipWithError("the art could not be written to the save area");
    return;
  }
  std::vector<int> loaded;
  const double resident0 = ResidentBytes();
  for (auto _ : state) {
    const int index = LoadWithMask(name.c_str());
    if (index < 0) {
      state.SkipWithError("the art did not load");
      break;
    }
    loaded.push_back(index);
  }
  const double megapixels = double(size) * size * static_cast<double>(loaded.size()) / 1e6;
  state.counters["held_MB_per_Mpx"] = (ResidentBytes() - resident0) / 1e6 / (megapixels > 0 ? megapixels : 1);
  for (int index : loaded) SpriteTable_Delete(index);
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name.c_str());
  std::remove(path);
}
BENCHMARK(BM_LoadRoomArt)->Arg(512)->Arg(1664)->Iterations(20)->Unit(benchmark::kMillisecond);
