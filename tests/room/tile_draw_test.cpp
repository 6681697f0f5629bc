// A tile drawn from an animated tile set, read back as the quads the device receives: a tile index
// at or past the set's count draws nothing, whatever lies beyond the set's table of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "gamedata/background_table.h"
#include "graphics/render_core.h"
#include "graphics/room_draw.h"
#include "graphics/vertex_forms.h"
#include "platform/video/recording/recording_device.h"
#include "room/room_layer_draw.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

std::function<void()> g_TilePaint;

// Sprite 0: one 4 x 8 frame on a 4 x 8 page, whose page entry the tile set borrows (two tiles of
// 4 x 4 in one column); an instance that paints in its draw event.
TestGame TilePage() {
  TestGame game;
  game.desc.pages = {{0, container::ColourPng(4, 8, 0xFFFFFFFF)}};
  game.desc.pageEntries = {{0, 0, 4, 8, 0, 0, 4, 8, 4, 8, 0}};
  container::SpriteDesc page;
  page.name = "sPage";
  page.width = 4;
  page.height = 8;
  page.bboxRight = 3;
  page.bboxBottom = 7;
  page.frames = {0};
  game.desc.sprites = {page};
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_TilePaint) g_TilePaint();
    return r;
  });
  const int32_t object = game.AddObject("oPainter");
  game.On(object, 8, 0, draw);
  game.AddRoom("rRoom");
  game.Place(0, object);
  return game;
}

// The textured quads drawn between two points of the recorded calls.
size_t TexturedQuads(const RecordingDevice& device, size_t from, size_t to) {
  size_t quads = 0;
  for (size_t i = from; i < to && i < device.calls.size(); ++i) {
    const RecordedCall& c = device.calls[i];
    if (c.op == "DrawUser" && c.args.size() >= 4 && c.args[2] == 24) quads += static_cast<size_t>(c.args[3]) / 6;
  }
  return quads;
}

TEST(TileDrawing, AnIndexAtTheSetsCountDrawsNothingEvenWithFramesBeyondTheTable) {
  TestHost host;
  ASSERT_TRUE(host.Start(TilePage()));
  const int set = BackgroundTable_AddEmpty();
  CGameBackground* tiles = BackgroundTable_Get(set);
  ASSERT_NE(nullptr, tiles);
  tiles->pageEntry = SpriteTable_Get(0)->GetTexturePageEntry(0);
  ASSERT_NE(nullptr, tiles->pageEntry);
  tiles->tileWidth = tiles->tileHeight = 4;
  tiles->columns = 1;
  tiles->tileCount = 2;
  tiles->framesPerTile = 1;
  // Tile 1 shows itself; the word after the table, as the data behind it may hold, names tile 1 too.
  const int32_t frames[3] = {0, 1, 1};
  tiles->tileIndexTable = reinterpret_cast<const uint8_t*>(frames);
  for (const auto& [word, drawn] : {std::pair<uint32_t, size_t>{1, 1}, {2, 0}, {3, 0}}) {
    size_t from = 0, to = 0;
    g_TilePaint = [&, word = word] {
      GraphicsFlush();
      from = host.Device().calls.size();
      GR_Draw_Tile(set, word, 0, 10, 10);
      GraphicsFlush();
      to = host.Device().calls.size();
    };
    host.Device().ClearCalls();
    host.Step(1);
    g_TilePaint = nullptr;
    EXPECT_EQ(drawn, TexturedQuads(host.Device(), from, to)) << "tile " << word;
  }
  tiles->tileIndexTable = nullptr;
  tiles->pageEntry = nullptr;
}


// A sprite placed on a layer is drawn at its own place moved by the layer's offset.
TEST(LayerDrawing, ASpriteElementDrawsAtItsPlaceMovedByItsLayersOffset) {
  TestHost host;
  ASSERT_TRUE(host.Start(TilePage()));
  // The room draws by its layers.
  struct LayeredDrawing {
    LayeredDrawing() { g_NewFormatData = true; }
    ~LayeredDrawing() { g_NewFormatData = false; }
  } layered;
  const double layer = CallBuiltin("layer_create", {-100, "Decor"}).Real();
  CallBuiltin("layer_x", {layer, 20});
  CallBuiltin("layer_y", {layer, 30});
  ASSERT_GE(CallBuiltin("layer_sprite_create", {layer, 10, 12, 0}).Real(), 0);
  host.Device().ClearCalls();
  host.Step(1);
  GraphicsFlush();
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const RecordedCall* call : host.Device().Find("DrawUser")) {
    if (call->args.size() < 3 || call->args[2] != static_cast<int64_t>(sizeof(Vertex24))) continue;
    for (size_t at = 0; at + sizeof(Vertex24) <= call->data.size(); at += sizeof(Vertex24)) {
      Vertex24 v{};
      std::memcpy(&v, call->data.data() + at, sizeof v);
      left = std::min(left, v.x);
      top = std::min(top, v.y);
      right = std::max(right, v.x);
      bottom = std::max(bottom, v.y);
    }
  }
  // The sprite is 4 x 8 with its origin at its top left.
  EXPECT_FLOAT_EQ(30, left);
  EXPECT_FLOAT_EQ(42, top);
  EXPECT_FLOAT_EQ(34, right);
  EXPECT_FLOAT_EQ(50, bottom);
}

}  // namespace
