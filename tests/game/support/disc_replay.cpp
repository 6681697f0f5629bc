/*
 * Draws a generated disc through the real device and hands the painted pixels back to the caller.
 * RunDiscReplay keeps the replay in file state, builds a one-object game around it and steps the
 * host once; the object's draw event then reaches Paint, which reads that state. The state must
 * therefore be set before the host starts.
 */
#include "disc_replay.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "support/builtin_harness.h"
#include "tools/container/container_writer.h"

namespace {

// The replay the painter's draw runs (a script function takes no state of its own), and whether
// it has run: only the first draw paints.
DiscReplay g_Replay;
bool g_Painted = false;

std::vector<uint8_t> DiscRgba(const DiscReplay& r) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < r.disc; ++y)
    for (int x = 0; x < r.disc; ++x) {
      // Distance is taken at the pixel's centre. With disc 4, pixel (0, 0) gives hypot(-1.5, -1.5)
      // / 2, about 1.06, so alphaAt is also asked about corners beyond 1 and must answer within 0
      // to 1 there too, or the product leaves the byte's range.
      const double d = std::hypot(x + 0.5 - r.disc / 2.0, y + 0.5 - r.disc / 2.0) / (r.disc / 2.0);
      rgba.insert(rgba.end(), {255, 255, 255, static_cast<uint8_t>(r.alphaAt(d) * 255)});
    }
  return rgba;
}

ScriptValue* Paint(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (g_Painted) return r;
  g_Painted = true;
  const double surface = CallBuiltin("surface_create", {g_Replay.width, g_Replay.height}).v.real;
  CallBuiltin("surface_set_target", {surface});
  g_Replay.paint();
  CallBuiltin("surface_reset_target", {});
  // The buffer read back is this function's to free, so its pixels are copied into the caller's
  // vector first.
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(surface), 0, 0, g_Replay.width, g_Replay.height);
  g_Replay.read->assign(px, px + g_Replay.width * g_Replay.height);
  MemoryManager_Free(px);
  CallBuiltin("surface_free", {surface});
  return r;
}

}  // namespace

bool RunDiscReplay(const DiscReplay& replay) {
  g_Replay = replay;
  g_Painted = false;
  const int side = replay.disc;
  TestGame game;
  game.desc.pages = {{0, container::EncodePng(side, side, DiscRgba(replay))}};
  const int16_t edge = static_cast<int16_t>(side);  // a page entry's fields are 16 bits
  game.desc.pageEntries = {{0, 0, edge, edge, 0, 0, edge, edge, edge, edge, 0}};
  container::SpriteDesc s;
  s.name = "sDisc";
  s.width = s.height = side;
  s.bboxRight = s.bboxBottom = side - 1;
  s.originX = s.originY = replay.centred ? side / 2 : 0;
  s.frames = {0};
  game.desc.sprites = {s};
  const int32_t object = game.AddObject("oReplayPainter");
  game.On(object, 8, 0, game.AddCode("gml_Draw", Paint));
  game.Place(game.AddRoom("rReplay"), object);
  TestHost::Options options;
  options.realDevice = true;
  auto host = std::make_unique<TestHost>(options);
  if (!host->Start(game)) return false;
  host->Step(1);
  return true;
}
