// A room of version-2 data drawn through its layers on the off-screen OpenGL device: a
// colour-filled background layer, a tilemap, an instance, a legacy tile, a sprite that covers
// the instance from a nearer layer and a hidden layer; a particle system on a layer of its own;
// the colour background under a turned view; each compared with a reference drawn by hand.
// The frames are written as PNG files into the build folder for inspection.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "graphics/view_camera.h"
#include "graphics/window_screen.h"
#include "platform/video/video.h"
#include "particle/particle.h"
#include "room/event_dispatch.h"
#include "room/room_layers.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace {

constexpr int kW = 56, kH = 32;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x404040;  // 0xRRGGBB

std::vector<uint32_t> g_LayerRead;
// The part of the frame the reader takes: the top-left corner, or a whole port.
int g_ReadW = kW, g_ReadH = kH;

// A 16 x 8 page: red on the left half, blue on the right.
std::vector<uint8_t> PageRgba() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t c = x < 8 ? kRed : kBlue;
      rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0xFF});
    }
  return rgba;
}

TestGame LayeredRoomGame() {
  TestGame game;
  game.desc.header.majorVersion = 2;
  game.desc.pages = {{0, container::EncodePng(16, 8, PageRgba())}};
  game.desc.pageEntries = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}, {8, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0},
                           {0, 0, 16, 8, 0, 0, 16, 8, 16, 8, 0}};
  container::SpriteDesc red, blue;
  red.name = "sRed";
  blue.name = "sBlue";
  for (container::SpriteDesc* s : {&red, &blue}) {
    s->width = s->height = 8;
    s->bboxRight = s->bboxBottom = 7;
  }
  red.frames = {0};
  blue.frames = {1};
  game.desc.sprites = {red, blue};
  container::BackgroundDesc tiles;
  tiles.name = "bTiles";
  tiles.pageEntry = 2;
  tiles.tileSetForm = 2;
  tiles.tileWidth = tiles.tileHeight = 8;
  tiles.columns = 2;
  tiles.framesPerTile = 1;
  tiles.tileCount = 2;
  tiles.tileIndexes = {0, 1};
  game.desc.backgrounds = {tiles};

  const int32_t read = game.AddCode("gml_ReadFrame", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    g_LayerRead = ReadBackRoomFrame(g_ReadW, g_ReadH);
    return r;
  });
  const int32_t actor = game.AddObject("oActor");
  game.desc.objects[static_cast<size_t>(actor)]->sprite = 0;
  const int32_t reader = game.AddObject("oReader");
  game.On(reader, EV_DRAW, 0, read);
  const int32_t room = game.AddRoom("rLayered");
  container::RoomDesc& r = *game.desc.rooms[static_cast<size_t>(room)];
  r.colour = 0;
  r.flags = 2u << 16;
  const int32_t actorId = game.Place(room, actor, 32, 0);
  const int32_t readerId = game.Place(room, reader, 0, 0);

  container::LayerDesc back;
  back.name = "Back";
  back.id = 1;
  back.type = 1;
  back.depth = 1000;
  back.background.colour = 0xFF000000u | 0x404040u;  // no sprite: the colour fills the view
  container::LayerDesc map;
  map.name = "Map";
  map.id = 2;
  map.type = 4;
  map.depth = 500;
  map.x = 16;
  map.tileSet = 0;
  map.mapWidth = 2;
  map.mapHeight = 1;
  map.cells = {1, 0};
  container::LayerDesc actors;
  actors.name = "Actors";
  actors.id = 3;
  actors.instanceIds = {actorId};
  container::LayerDesc front;
  front.name = "Front";
  front.id = 4;
  front.type = 3;
  front.depth = -100;
  container::LayerSpriteDesc cover;
  cover.sprite = 1;
  cover.x = 36;
  front.sprites = {cover};
  // A legacy tile cut from the red sprite, doubled.
  front.tiles = {{0, 16, 0, 0, 0, 4, 4, 0, 10000001, 2.0f, 2.0f, 0xFFFFFFFF}};
  container::LayerDesc hidden;
  hidden.name = "Hidden";
  hidden.id = 5;
  hidden.type = 3;
  hidden.depth = -500;
  hidden.visible = false;
  container::LayerSpriteDesc over;
  over.sprite = 0;
  over.x = 16;
  hidden.sprites = {over};
  container::LayerDesc top;
  top.name = "Top";
  top.id = 6;
  top.depth = -1000;
  top.instanceIds = {readerId};
  r.layers = std::vector<container::LayerDesc>{back, map, actors, front, hidden, top};
  return game;
}

// Runs one step of the game on the off-screen device and compares the w by h frame the reader took
// with the reference, writing both into the build folder under the name.
void ExpectFrame(const TestGame& game, const char* name, uint32_t (*expected)(int, int), int w = kW, int h = kH) {
  TestHost::Options o;
  o.realDevice = true;
  std::optional<TestHost> host;
  host.emplace(o);
  if (!host->Start(game) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  g_LayerRead.clear();
  g_ReadW = w;
  g_ReadH = h;
  host->Step(1);
  g_ReadW = kW;
  g_ReadH = kH;
  ASSERT_EQ(static_cast<size_t>(w) * h, g_LayerRead.size()) << "the reader's draw event never ran";
  std::vector<uint32_t> want;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) want.push_back(0xFF000000u | expected(x, y));
  WriteFramePng(TestPictureFolder() + "/" + name + ".png", g_LayerRead, w, h, false);
  WriteFramePng(TestPictureFolder() + "/" + name + "_reference.png", want, w, h, false);
  int bad = 0;
  for (int y = 0; y < h && bad < 10; ++y)
    for (int x = 0; x < w && bad < 10; ++x) {
      const uint32_t got = g_LayerRead[static_cast<size_t>(y) * w + x] & 0xFFFFFFu, exp = expected(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((exp >> shift) & 0xFF)) > 1) {
          ADD_FAILURE() << name << ": pixel " << x << "," << y << std::hex << ": got " << got << ", want " << exp;
          ++bad;
          break;
        }
    }
  EXPECT_TRUE(host->Errors().Empty());
  host.reset();
}

uint32_t Expected(int x, int y) {
  if (y < 8 && x >= 36 && x < 44) return kBlue;  // the front sprite over the instance
  if (y < 8 && x >= 32 && x < 40) return kRed;   // the instance
  if (y < 8 && x >= 16 && x < 24) return kBlue;  // tile 1 of the map at the layer's offset
  if (y >= 16 && y < 24 && x < 8) return kRed;   // the legacy tile
  return kGrey;
}


TEST(LayerGolden, LayersDrawDeepestFirstWithTheirElementsAndInstances) {
  ExpectFrame(LayeredRoomGame(), "layered_room", Expected);
}


// draw_tile and tilemap_draw from a draw event: one tile at (0, 0), and a 2 x 1 map kept on a
// hidden layer (so only tilemap_draw shows it) at (16, 8), over a grey background layer.
double g_TileDrawMap = -1;

TestGame TileDrawGame() {
  TestGame game = LayeredRoomGame();
  container::RoomDesc& r = *game.desc.rooms[0];
  const int32_t make = game.AddCode("gml_MakeMap", [](CInstance* self, CInstance*, ScriptValue* out, int, ScriptValue**) {
    g_TileDrawMap = CallBuiltin(self, self, "layer_tilemap_create", {"Stash", 0, 0, 0, 2, 1}).Real();
    CallBuiltin(self, self, "tilemap_set", {g_TileDrawMap, 1, 0, 0});
    CallBuiltin(self, self, "tilemap_set", {g_TileDrawMap, 1 + 0x20000000, 1, 0});
    return out;
  });
  const int32_t draw = game.AddCode("gml_DrawTiles", [](CInstance* self, CInstance*, ScriptValue* out, int, ScriptValue**) {
    CallBuiltin(self, self, "draw_tile", {0, 1, 0, 0, 0});
    CallBuiltin(self, self, "tilemap_draw", {g_TileDrawMap, 16, 8});
    return out;
  });
  const int32_t drawer = game.AddObject("oTileDrawer");
  game.On(drawer, EV_CREATE, 0, make);
  game.On(drawer, EV_DRAW, 0, draw);
  const int32_t drawerId = game.Place(0, drawer, 0, 0);
  // Keep the grey background and the reader's layer; the drawer goes on a layer between them.
  std::vector<container::LayerDesc> kept;
  for (const container::LayerDesc& l : *r.layers)
    if (l.name == std::string("Back") || l.name == std::string("Top")) kept.push_back(l);
  container::LayerDesc tilesLayer;
  tilesLayer.name = "Tiles";
  tilesLayer.id = 7;
  tilesLayer.depth = 0;
  tilesLayer.instanceIds = {drawerId};
  container::LayerDesc stash;
  stash.name = "Stash";
  stash.id = 8;
  stash.type = 3;
  stash.depth = 200;
  stash.visible = false;
  kept.push_back(tilesLayer);
  kept.push_back(stash);
  // The actor placed by the layered room stays on no drawn layer: it is not in any list here.
  r.instances.erase(r.instances.begin());
  r.layers = kept;
  return game;
}

uint32_t TileDrawExpected(int x, int y) {
  if (x < 8 && y < 8) return kBlue;                     // draw_tile
  if (x >= 16 && x < 32 && y >= 8 && y < 16) return kBlue;  // the map's two cells
  return kGrey;
}

TEST(LayerGolden, DrawTileAndTilemapDrawPlaceTilesWhereTheyAreAsked) {
  g_TileDrawMap = -1;
  ExpectFrame(TileDrawGame(), "tile_draw", TileDrawExpected);
  EXPECT_GE(g_TileDrawMap, 0) << "the map was not made";
}

// A particle system on a layer of its own between the background and the tilemap: one particle
// of the red sprite at (20, 0), drawn in its layer's turn, so the map's blue tile covers its left
// half and its right half shows in the map's empty cell.
TestGame ParticleLayerGame() {
  TestGame game = LayeredRoomGame();
  const int32_t make = game.AddCode("gml_MakeSpark", [](CInstance*, CInstance*, ScriptValue* out, int, ScriptValue**) {
    const int32_t type = ParticleType_Create();
    ParticleType_SetSprite(type, 0, false, false, false);
    const int32_t system = ParticleSystem_Create();
    ParticleSystem_CreateParticles(system, 20, 0, type, 1);
    CLayerParticleElement* e = Layer_NewParticleSystemElement();
    e->system = system;
    Layer_AddElementAt(Run_CurrentRoom(), 750, e, true, true);
    return out;
  });
  const int32_t spark = game.AddObject("oSpark");
  game.On(spark, EV_CREATE, 0, make);
  const int32_t sparkId = game.Place(0, spark, 0, 0);
  container::RoomDesc& r = *game.desc.rooms[0];
  for (container::LayerDesc& l : *r.layers)
    if (l.name == std::string("Top")) l.instanceIds.push_back(sparkId);
  return game;
}

uint32_t ParticleLayerExpected(int x, int y) {
  if (y < 8 && x >= 24 && x < 28) return kRed;  // the particle's half the map leaves open
  return Expected(x, y);
}

TEST(LayerGolden, AParticleSystemOnALayerIsDrawnInItsLayersTurn) {
  ExpectFrame(ParticleLayerGame(), "particle_layer", ParticleLayerExpected);
}

// The colour background of a room seen through a view turned by 30 degrees: the colour reaches
// every pixel of the port, the corners that the turned room rectangle leaves bare included.
TestGame TurnedViewGame() {
  TestGame game = LayeredRoomGame();
  container::RoomDesc& r = *game.desc.rooms[0];
  r.flags |= 1;  // views on
  container::RoomViewDesc view;  // the whole room in the whole port, 640 by 480
  view.visible = true;
  r.views = {view};
  const int32_t turn = game.AddCode("gml_TurnView", [](CInstance* self, CInstance*, ScriptValue* out, int, ScriptValue**) {
    const TestValue camera = CallBuiltin(self, self, "camera_create_view", {0, 0, 640, 480, 30});
    CallBuiltin(self, self, "view_set_camera", {0, camera});
    return out;
  });
  const int32_t turner = game.AddObject("oTurner");
  game.On(turner, EV_CREATE, 0, turn);
  const int32_t turnerId = game.Place(0, turner, 0, 0);
  // Only the background and the reader: nothing but the colour is drawn.
  std::vector<container::LayerDesc> kept;
  for (const container::LayerDesc& l : *r.layers)
    if (l.name == std::string("Back") || l.name == std::string("Top")) kept.push_back(l);
  kept.back().instanceIds.push_back(turnerId);
  r.instances.erase(r.instances.begin());
  r.layers = kept;
  return game;
}

uint32_t TurnedViewExpected(int, int) { return kGrey; }

TEST(LayerGolden, AColourBackgroundFillsATurnedView) {
  ExpectFrame(TurnedViewGame(), "turned_view", TurnedViewExpected, 640, 480);
  // Nothing in the runner frees the cameras scripts make when a game ends.
  g_Cameras.Clear();
}

// A background layer with a sprite: the 16 x 8 red-and-blue sprite repeated across the view from
// the layer's place (4, 8), not down it, in the layer's blend (red only: the blue half draws
// black), over a black room.
TestGame SpriteBackgroundGame() {
  TestGame game = LayeredRoomGame();
  container::SpriteDesc half;
  half.name = "sHalf";
  half.width = 16;
  half.height = 8;
  half.bboxRight = 15;
  half.bboxBottom = 7;
  half.frames = {2};
  game.desc.sprites.push_back(half);
  container::RoomDesc& r = *game.desc.rooms[0];
  std::vector<container::LayerDesc> kept;
  for (const container::LayerDesc& l : *r.layers)
    if (l.name == std::string("Back") || l.name == std::string("Top")) kept.push_back(l);
  container::LayerDesc& back = kept.front();
  back.x = 4;
  back.y = 8;
  back.background.sprite = 2;
  back.background.tileX = true;
  back.background.colour = 0xFF0000FFu;  // alpha one, blend red (blue, green, red from the top)
  r.instances.erase(r.instances.begin());
  r.layers = kept;
  return game;
}

uint32_t SpriteBackgroundExpected(int x, int y) {
  if (y < 8 || y >= 16) return 0;
  return ((x - 4) % 16 + 16) % 16 < 8 ? kRed : 0;
}

TEST(LayerGolden, ASpriteBackgroundRepeatsAcrossFromTheLayersPlaceInItsBlend) {
  ExpectFrame(SpriteBackgroundGame(), "sprite_background", SpriteBackgroundExpected);
}

}  // namespace

namespace {

std::vector<std::string> g_LayerScriptLog;

std::string EventNow(const char* what, CInstance* self) {
  return std::string(what) + " " + std::to_string(g_CurrentEvent.objectIndex) + " " + std::to_string(g_CurrentEvent.type) +
         ":" + std::to_string(g_CurrentEvent.subtype) + (self && self != g_LayerScriptInstance ? " by an instance" : "");
}

// A layer's begin and end scripts run around its elements when it is drawn, each as the layer's
// own draw event (the layer's id where the object would be) run by the layers' own stand-in, not
// by any instance; the instance drawn between them sees its own event again.
TEST(LayerScripts, BeginAndEndScriptsRunAroundTheLayersDrawingAsItsOwnEvent) {
  g_LayerScriptLog.clear();
  TestGame game;
  game.desc.header.majorVersion = 2;
  const int32_t begin = game.AddCode("gml_Script_scr_begin", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    g_LayerScriptLog.push_back(EventNow("begin", self));
    return r;
  });
  const int32_t end = game.AddCode("gml_Script_scr_end", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    g_LayerScriptLog.push_back(EventNow("end", self));
    return r;
  });
  const int32_t draw = game.AddCode("gml_Object_oDrawer_Draw_0", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    g_LayerScriptLog.push_back(EventNow("draw", self));
    return r;
  });
  for (const auto& [name, code] : {std::pair{"scr_begin", begin}, std::pair{"scr_end", end}}) {
    container::ScriptDesc script;
    script.name = std::string(name);
    script.codeIndex = code;
    game.desc.scripts.push_back(script);
  }
  const int32_t drawer = game.AddObject("oDrawer");
  game.On(drawer, EV_DRAW, 0, draw);
  const int32_t room = game.AddRoom("rLayers");
  game.desc.rooms[static_cast<size_t>(room)]->flags = 2u << 16;
  const int32_t id = game.Place(room, drawer, 0, 0);
  container::LayerDesc layer;
  layer.name = "Actors";
  layer.id = 7;
  layer.instanceIds = {id};
  game.desc.rooms[static_cast<size_t>(room)]->layers = std::vector<container::LayerDesc>{layer};
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CallBuiltin("layer_script_begin", {7, 0});
  CallBuiltin("layer_script_end", {7, 1});
  ASSERT_EQ(0, CallBuiltin("layer_get_script_begin", {7}).Real());
  g_LayerScriptLog.clear();
  host.Step(1);
  const std::vector<std::string> want = {"begin 7 8:0", "draw 0 8:0 by an instance", "end 7 8:0"};
  EXPECT_EQ(want, g_LayerScriptLog);
  EXPECT_TRUE(host.Errors().Empty()) << host.Errors().Last();
}

}  // namespace
