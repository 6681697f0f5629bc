// The layer list of a version-2 room entry: every kind of layer read into its records, and
// damaged counts and offsets that end the load with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/container_fixture.h"
#include "gamedata/container_view.h"
#include "gamedata/game_data.h"
#include "room/game_room.h"
#include "room/room_layers.h"
#include "room/room_table.h"

using container::GameDataDesc;
using testdata::LoadedContainer;

namespace {

class LayerData : public ::testing::Test {
 protected:
  void SetUp() override { Layer_ResetGlobals(); }
  void TearDown() override {
    // The rooms of the container go with the next load; return their layers first.
    for (int32_t i = 0; i < RoomTable_Count(); ++i) Layer_FreeAll(RoomTable_Get(i));
    Layer_ResetGlobals();
  }
  std::vector<std::string> Names(CGameRoom* room) {
    std::vector<std::string> names;
    for (CRoomLayer* l = room->layers.head; l; l = l->next) names.push_back(l->Name() ? l->Name() : "-");
    return names;
  }
};

TEST_F(LayerData, EveryKindOfLayerIsReadInDepthOrder) {
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(container::LayeredGame())) << GameData_LastError();
  CGameRoom* room = RoomTable_Get(0);
  ASSERT_NE(nullptr, room);
  // Equal depths keep their reading order.
  EXPECT_EQ((std::vector<std::string>{"Assets", "Actors", "Twin", "Ground", "Backdrop"}), Names(room));
  EXPECT_EQ(40, g_Layers.highestStoredLayerId);

  CRoomLayer* backdrop = Layer_FindById(room, 3);
  ASSERT_NE(nullptr, backdrop);
  // The name lies in the container's strings and is used in place.
  EXPECT_FALSE(backdrop->NameIsOwned());
  EXPECT_STREQ("Backdrop", backdrop->Name());
  ASSERT_EQ(1, backdrop->count);
  auto* bg = static_cast<CLayerBackgroundElement*>(backdrop->head);
  ASSERT_EQ(LAYER_ELEMENT_BACKGROUND, bg->kind);
  ASSERT_NE(nullptr, bg->properties);
  EXPECT_EQ(10.0f, bg->properties->scaleX);  // stretched: 640 / 64
  EXPECT_EQ(15.0f, bg->properties->scaleY);  // 480 / 32
  EXPECT_EQ(0xFF8040u, bg->properties->blend);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, bg->properties->alpha);
  EXPECT_EQ(backdrop->Name(), bg->name);
  EXPECT_FALSE(bg->ready);

  CRoomLayer* actors = Layer_FindByName(room, "actors");
  ASSERT_NE(nullptr, actors);
  ASSERT_EQ(1, actors->count);
  auto* ie = static_cast<CLayerInstanceElement*>(actors->head);
  EXPECT_EQ(100001, ie->instanceId);
  EXPECT_EQ(nullptr, ie->instance);
  EXPECT_EQ(5, Layer_FindInstanceLayerId(room, 100001));

  CRoomLayer* assets = Layer_FindById(room, 7);
  ASSERT_NE(nullptr, assets);
  ASSERT_EQ(2, assets->count);
  auto* tile = static_cast<CLayerTileElement*>(assets->head);
  ASSERT_EQ(LAYER_ELEMENT_TILE, tile->kind);
  EXPECT_EQ(100.0f, tile->x);
  EXPECT_EQ(16, tile->left);
  EXPECT_EQ(2.0f, tile->scaleX);
  EXPECT_EQ(0x00FF00u, tile->blend);
  EXPECT_EQ(1.0f, tile->alpha);
  auto* sprite = static_cast<CLayerSpriteElement*>(assets->tail);
  ASSERT_EQ(LAYER_ELEMENT_SPRITE, sprite->kind);
  EXPECT_STREQ("glint", sprite->name);
  EXPECT_EQ(200.0f, sprite->x);
  EXPECT_EQ(0xFFFFFFu, sprite->blend);
  EXPECT_FLOAT_EQ(64.0f / 255.0f, sprite->alpha);
  EXPECT_EQ(sprite, Layer_FindElementByName(assets, "GLINT"));

  CRoomLayer* ground = Layer_FindById(room, 40);
  ASSERT_NE(nullptr, ground);
  auto* map = static_cast<CLayerTilemapElement*>(ground->head);
  ASSERT_EQ(LAYER_ELEMENT_TILEMAP, map->kind);
  EXPECT_EQ(3, map->width);
  EXPECT_EQ(2, map->height);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 3, 1u | (3u << 28), 5}), map->cells);

  // Element ids in reading order: background, instance, tile, sprite, tilemap.
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}),
            (std::vector<int32_t>{bg->id, ie->id, tile->id, sprite->id, map->id}));
  // A layer made after reading gets an id above every stored one.
  EXPECT_EQ(41, Layer_Create(room, 0, "late")->id);
}

TEST_F(LayerData, AStretchOverAMissingSpriteKeepsScaleOne) {
  GameDataDesc d = container::LayeredGame();
  (*d.rooms[0]->layers)[0].background.sprite = 9;
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  auto* bg = static_cast<CLayerBackgroundElement*>(Layer_FindById(RoomTable_Get(0), 3)->head);
  EXPECT_EQ(1.0f, bg->properties->scaleX);
  EXPECT_EQ(1.0f, bg->properties->scaleY);
}

TEST_F(LayerData, RoomEntriesOfVersionZeroOrOneHaveNoLayers) {
  for (uint32_t version : {0u, 1u}) {
    GameDataDesc d = container::LayeredGame();
    d.rooms[0]->flags = version << 16;
    LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    EXPECT_EQ(0, RoomTable_Get(0)->layers.count) << version;
  }
}

TEST_F(LayerData, AnUnknownLayerTypeGivesALayerWithoutElements) {
  GameDataDesc d = container::LayeredGame();
  (*d.rooms[0]->layers)[1].type = 9;
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  CRoomLayer* odd = Layer_FindById(RoomTable_Get(0), 5);
  ASSERT_NE(nullptr, odd);
  EXPECT_EQ(0, odd->count);
}

// Offsets of the layered room's records in the written bytes.
uint32_t LayeredRoomEntry(LoadedContainer& l) {
  return ReadU32At(l.Bytes().data() + l.Written().payloadOffsets.at("ROOM") + 4);
}
uint32_t LayerList(LoadedContainer& l) { return ReadU32At(l.Bytes().data() + LayeredRoomEntry(l) + 88); }
uint32_t LayerEntry(LoadedContainer& l, uint32_t i) {
  return ReadU32At(l.Bytes().data() + LayerList(l) + 4 + 4 * i);
}
void PutWord(LoadedContainer& l, uint32_t at, uint32_t value) { WriteU32At(l.Bytes().data() + at, value); }

struct LayerDamage {
  const char* name;
  std::function<void(LoadedContainer&)> damage;
  const char* reason;
  int layer;  // the damaged entry in writing order; -1 for the list itself
};

// Ids of the layered room's entries in writing order (Backdrop, Actors, Twin, Assets, Ground).
const int32_t kLayerIds[] = {3, 5, 9, 7, 40};

// Each record a layer reads (every kind of layer entry, a tile entry and a sprite entry of an
// asset layer) is whole when it ends on the container's very last byte: it is moved to the end of
// the file's last chunk, the word that points at it is set to its new place, and the file ends
// right after it. The layer then holds what it held where it was.
// Ids of the layered room's entries in writing order (Backdrop, Actors, Twin, Assets, Ground).
const int32_t kLayerIdsInOrder[] = {3, 5, 9, 7, 40};

struct MovedRecord {
  const char* name;
  int layer;  // the layer entry in writing order that holds or is the record
  // The record's place and length, and where the word that points at it lies.
  std::function<void(LoadedContainer&, uint32_t* at, uint32_t* length, uint32_t* pointer)> find;
  int32_t elements;
  bool emptyMap = false;  // the tilemap of no cells, whose entry is its fixed part alone
  bool noIds = false;     // the instance layer of no instances, likewise
};

TEST_F(LayerData, EachRecordEndingOnTheLastByteOfTheContainerIsRead) {
  const uint32_t kLayerEntrySizes[] = {36 + 36, 0, 0, 36 + 8, 36 + 12};
  auto wholeLayer = [kLayerEntrySizes](int index) {
    return [index, kLayerEntrySizes](LoadedContainer& l, uint32_t* at, uint32_t* length, uint32_t* pointer) {
      *at = LayerEntry(l, static_cast<uint32_t>(index));
      *pointer = LayerList(l) + 4 + 4 * static_cast<uint32_t>(index);
      const uint8_t* e = l.Bytes().data() + *at;
      if (index == 1) {
        *length = 40 + 4 * ReadU32At(e + 36);  // the instance ids
      } else if (index == 4) {
        *length = 48 + 4 * ReadU32At(e + 40) * ReadU32At(e + 44);  // the cells
      } else {
        *length = kLayerEntrySizes[index];
      }
    };
  };
  auto firstOfList = [](uint32_t listOffsetInEntry, uint32_t size) {
    return [listOffsetInEntry, size](LoadedContainer& l, uint32_t* at, uint32_t* length, uint32_t* pointer) {
      const uint32_t list = ReadU32At(l.Bytes().data() + LayerEntry(l, 3) + listOffsetInEntry);
      *pointer = list + 4;
      *at = ReadU32At(l.Bytes().data() + *pointer);
      *length = size;
    };
  };
  const MovedRecord rows[] = {
      {"background layer", 0, wholeLayer(0), 1}, {"instance layer", 1, wholeLayer(1), 1},
      {"asset layer", 3, wholeLayer(3), 2},      {"tilemap layer", 4, wholeLayer(4), 1},
      {"tile entry", 3, firstOfList(36, 48), 2}, {"sprite entry", 3, firstOfList(40, 40), 2},
      {"tilemap layer of no cells", 4, wholeLayer(4), 1, true},
      {"instance layer of no instances", 1, wholeLayer(1), 0, false, true},
  };
  for (const MovedRecord& r : rows) {
    SCOPED_TRACE(r.name);
    GameDataDesc d = container::LayeredGame();
    if (r.emptyMap) {
      container::LayerDesc& ground = (*d.rooms[0]->layers)[4];
      ground.mapWidth = ground.mapHeight = 0;
      ground.cells.clear();
    }
    if (r.noIds) (*d.rooms[0]->layers)[1].instanceIds.clear();
    LoadedContainer loaded;
    ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
    for (int32_t i = 0; i < RoomTable_Count(); ++i) Layer_FreeAll(RoomTable_Get(i));
    Layer_ResetGlobals();
    uint32_t at = 0, length = 0, pointer = 0;
    r.find(loaded, &at, &length, &pointer);
    ASSERT_GT(length, 0u);
    std::vector<uint8_t>& bytes = loaded.Bytes();
    uint32_t last = 0;
    for (const auto& [name, offset] : loaded.Written().payloadOffsets) last = std::max<uint32_t>(last, offset);
    const std::vector<uint8_t> record(bytes.begin() + at, bytes.begin() + at + length);
    const uint32_t moved = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), record.begin(), record.end());
    WriteU32At(bytes.data() + last - 4, ReadU32At(bytes.data() + last - 4) + length);
    WriteU32At(bytes.data() + 4, static_cast<uint32_t>(bytes.size() - 8));
    PutWord(loaded, pointer, moved);
    ASSERT_TRUE(loaded.LoadBytes(bytes)) << GameData_LastError();
    CRoomLayer* layer = Layer_FindById(RoomTable_Get(0), kLayerIdsInOrder[r.layer]);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(r.elements, layer->count);
  }
}

class DamagedLayerData : public ::testing::TestWithParam<LayerDamage> {
 protected:
  void SetUp() override { Layer_ResetGlobals(); }
  void TearDown() override { Layer_ResetGlobals(); }
};

TEST_P(DamagedLayerData, EndsTheLoadWithItsReason) {
  // A second layered room follows the damaged one.
  GameDataDesc d = container::LayeredGame();
  container::RoomDesc second = *d.rooms[0];
  second.name = "rSecond";
  second.instances.clear();
  for (container::LayerDesc& layer : *second.layers) layer.id += 100;
  d.rooms.push_back(second);
  d.header.roomOrder = {0, 1};
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  ASSERT_EQ(140, g_Layers.highestStoredLayerId);
  for (int32_t i = 0; i < RoomTable_Count(); ++i) Layer_FreeAll(RoomTable_Get(i));
  Layer_ResetGlobals();  // the highest stored id starts again for the damaged load
  GetParam().damage(loaded);
  EXPECT_FALSE(loaded.LoadBytes(loaded.Bytes()));
  const std::string reason = GameData_LastError();
  EXPECT_NE(std::string::npos, reason.find(GetParam().reason)) << reason;
  EXPECT_NE(std::string::npos, reason.find("room 0")) << reason;
  // The read stops at the damaged entry: no layer written after it is taken, in this room or in
  // the one after it (whose layer ids are all above 100).
  int32_t highest = 0;
  for (int i = 0; i <= GetParam().layer; ++i) highest = std::max(highest, kLayerIds[i]);
  EXPECT_LE(g_Layers.highestStoredLayerId, highest);
  // Nothing of the refused container stays behind.
  EXPECT_EQ(nullptr, RoomTable_Get(0));
}

// Layer entries in writing order: 0 Backdrop, 1 Actors, 2 Twin, 3 Assets, 4 Ground.
INSTANTIATE_TEST_SUITE_P(
    Loader, DamagedLayerData,
    ::testing::Values(
        LayerDamage{"ListOutside", [](LoadedContainer& l) { PutWord(l, LayeredRoomEntry(l) + 88, 0xFFFFFF00u); },
                    "layer list runs past the container", -1},
        LayerDamage{"ListCountHuge", [](LoadedContainer& l) { PutWord(l, LayerList(l), 0x40000000u); },
                    "layer list runs past the container", -1},
        LayerDamage{"EntryOutside", [](LoadedContainer& l) { PutWord(l, LayerList(l) + 4, 0xFFFFFFF0u); },
                    "layer entry lies outside the container", 0},
        LayerDamage{"NameOutside", [](LoadedContainer& l) { PutWord(l, LayerEntry(l, 0), 0x7FFFFFF0u); },
                    "layer name lies outside the container", 0},
        LayerDamage{"InstanceCountHuge", [](LoadedContainer& l) { PutWord(l, LayerEntry(l, 1) + 36, 0x10000000u); },
                    "instance list runs past the container", 1},
        LayerDamage{"InstanceCountNegative", [](LoadedContainer& l) { PutWord(l, LayerEntry(l, 1) + 36, 0xFFFFFFFFu); },
                    "instance list runs past the container", 1},
        LayerDamage{"TileListOutside", [](LoadedContainer& l) { PutWord(l, LayerEntry(l, 3) + 36, 0xFFFFFFF0u); },
                    "legacy tile list runs past the container", 3},
        LayerDamage{"TileEntryOutside",
                    [](LoadedContainer& l) {
                      const uint32_t list = ReadU32At(l.Bytes().data() + LayerEntry(l, 3) + 36);
                      PutWord(l, list + 4, static_cast<uint32_t>(l.Bytes().size()) - 8);
                    },
                    "legacy tile list runs past the container", 3},
        LayerDamage{"SpriteCountHuge",
                    [](LoadedContainer& l) {
                      PutWord(l, ReadU32At(l.Bytes().data() + LayerEntry(l, 3) + 40), 0x7FFFFFFFu);
                    },
                    "sprite list runs past the container", 3},
        LayerDamage{"SpriteNameOutside",
                    [](LoadedContainer& l) {
                      const uint32_t list = ReadU32At(l.Bytes().data() + LayerEntry(l, 3) + 40);
                      PutWord(l, ReadU32At(l.Bytes().data() + list + 4), 0x7FFFFFF0u);
                    },
                    "sprite name lies outside the container", 3},
        LayerDamage{"TilemapTooWide", [](LoadedContainer& l) { PutWord(l, LayerEntry(l, 4) + 40, 0x40000000u); },
                    "tilemap cells run past the container", 4},
        LayerDamage{"TilemapNegativeHeight", [](LoadedContainer& l) { PutWord(l, LayerEntry(l, 4) + 44, 0xFFFFFFFEu); },
                    "tilemap cells run past the container", 4}),
    [](const ::testing::TestParamInfo<LayerDamage>& info) { return std::string(info.param.name); });


// An instance list that ends exactly at the container's end is whole; one entry more runs past it.
TEST(LayerDataEdges, AnInstanceListMayEndExactlyAtTheContainersEnd) {
  Layer_ResetGlobals();
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(container::LayeredGame())) << GameData_LastError();
  for (int32_t i = 0; i < RoomTable_Count(); ++i) Layer_FreeAll(RoomTable_Get(i));
  Layer_ResetGlobals();
  const uint32_t list = LayerEntry(loaded, 1) + 40;
  const size_t size = loaded.Bytes().size();
  ASSERT_EQ(0u, (size - list) % 4);
  const uint32_t fits = static_cast<uint32_t>((size - list) / 4);
  PutWord(loaded, LayerEntry(loaded, 1) + 36, fits + 1);
  EXPECT_FALSE(loaded.LoadBytes(loaded.Bytes()));
  EXPECT_NE(std::string::npos, std::string(GameData_LastError()).find("instance list runs past the container"));
  for (int32_t i = 0; i < RoomTable_Count(); ++i) Layer_FreeAll(RoomTable_Get(i));
  Layer_ResetGlobals();
  PutWord(loaded, LayerEntry(loaded, 1) + 36, fits);
  loaded.LoadBytes(loaded.Bytes());
  EXPECT_EQ(std::string::npos, std::string(GameData_LastError()).find("instance list runs past the container"))
      << GameData_LastError();
  for (int32_t i = 0; i < RoomTable_Count(); ++i) Layer_FreeAll(RoomTable_Get(i));
  Layer_ResetGlobals();
}

}  // namespace
