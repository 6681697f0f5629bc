// Room layers and their elements: the records, their pools, the room's depth-ordered layer
// list with its layer-id and element-id maps, and the operations that make, find, move, copy
// and delete layers and elements. Rooms of version-2 game data are drawn and run through them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_clock.h"

class CGameRoom;
class CInstance;

// 48 bytes in the container: a legacy tile of a room entry or of a legacy-tiles element.
struct TileData {
  int32_t x, y, background, left, top, width, height, depth, id;
  float scaleX, scaleY;
  uint32_t colour;
};

enum LayerElementKind : uint32_t {
  LAYER_ELEMENT_BACKGROUND = 1,
  LAYER_ELEMENT_INSTANCE = 2,
  LAYER_ELEMENT_OLDTILES = 3,
  LAYER_ELEMENT_SPRITE = 4,
  LAYER_ELEMENT_TILEMAP = 5,
  LAYER_ELEMENT_PARTICLESYSTEM = 6,
  LAYER_ELEMENT_TILE = 7,
};

// Bits of a tilemap cell or tile word.
constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF, TILE_MIRROR = 1u << 28, TILE_FLIP = 1u << 29,
                   TILE_ROTATE = 1u << 30;

class CRoomLayer;

struct CRoomLayerElement {
  explicit CRoomLayerElement(uint32_t k) : kind(k) {}
  uint32_t kind;
  int32_t id = -1;
  bool ready = false;           // bound to the running room
  const char* name = nullptr;   // never owned: in the game data or the layer's name
  CRoomLayer* layer = nullptr;
  CRoomLayerElement* next = nullptr;
  CRoomLayerElement* prev = nullptr;
};

struct RoomLayerBackground {
  bool visible = true, foreground = false;
  int32_t sprite = -1;
  bool tileX = false, tileY = false;
  float scaleX = 1, scaleY = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1, imageIndex = 0, imageSpeed = 1;
};

struct CLayerBackgroundElement : CRoomLayerElement {
  CLayerBackgroundElement() : CRoomLayerElement(LAYER_ELEMENT_BACKGROUND) {}
  std::unique_ptr<RoomLayerBackground> properties;
};

struct CLayerInstanceElement : CRoomLayerElement {
  CLayerInstanceElement() : CRoomLayerElement(LAYER_ELEMENT_INSTANCE) {}
  int32_t instanceId = -1;
  CInstance* instance = nullptr;
};

// The runtime legacy tile, as the room's own legacy tiles keep it.
struct RoomTile {
  float x = 0, y = 0;
  int32_t background = -1, left = 0, top = 0, width = 0, height = 0;
  float depth = 0;
  int32_t id = 0;
  float scaleX = 1, scaleY = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  bool visible = true;

  // The right and bottom edges are outside.
  bool Contains(float px, float py) const {
    return x <= px && px < x + width * scaleX && y <= py && py < y + height * scaleY;
  }
};

struct TileBlock {
  RoomTile tiles[32];
  int32_t used = 0;
  TileBlock* next = nullptr;
  TileBlock* prev = nullptr;
};

struct CLayerOldTilesElement : CRoomLayerElement {
  CLayerOldTilesElement() : CRoomLayerElement(LAYER_ELEMENT_OLDTILES) {}
  bool hasTileList = false;
  std::vector<TileData> tileList;
  int32_t tileCount = 0;
  TileBlock* blocksHead = nullptr;
  TileBlock* blocksTail = nullptr;
  int32_t blockCount = 0;
};

struct CLayerSpriteElement : CRoomLayerElement {
  CLayerSpriteElement() : CRoomLayerElement(LAYER_ELEMENT_SPRITE) {}
  int32_t sprite = -1;
  float imageIndex = 0, imageSpeed = 1, scaleX = 1, scaleY = 1, angle = 0;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1, x = 0, y = 0;
};

struct CLayerTilemapElement : CRoomLayerElement {
  CLayerTilemapElement() : CRoomLayerElement(LAYER_ELEMENT_TILEMAP) {}
  int32_t tileSet = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0, frame = 0;
  // width x height tile words, row after row. Read from the container into a block of our own,
  // so a container offset that is not word-aligned never becomes a misaligned read.
  std::vector<uint32_t> cells;
  uint32_t mask = 0x7FFFFFFF;
};

struct CLayerParticleElement : CRoomLayerElement {
  CLayerParticleElement() : CRoomLayerElement(LAYER_ELEMENT_PARTICLESYSTEM) {}
  int32_t system = -1;
};

struct CLayerTileElement : CRoomLayerElement {
  CLayerTileElement() : CRoomLayerElement(LAYER_ELEMENT_TILE) {}
  bool visible = true;
  int32_t sprite = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;
  float scaleX = 1, scaleY = 1;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  int32_t left = 0, top = 0;
};

class CRoomLayer {
 public:
  int32_t id = -1;
  int32_t depth = 0;  // larger is further back
  float x = 0, y = 0, speedX = 0, speedY = 0;
  bool visible = true;
  bool dynamic = false;  // made by the runner for an instance or particle system without a layer
  int32_t beginScript = -1, endScript = -1, shader = -1;
  CFrameClock clock;
  CRoomLayerElement* head = nullptr;
  CRoomLayerElement* tail = nullptr;
  int32_t count = 0;
  CRoomLayer* next = nullptr;
  CRoomLayer* prev = nullptr;

  // Null for an unnamed layer. A name in the game data is used in place; any other is our copy.
  const char* Name() const { return name_; }
  void SetNameInData(const char* text) {
    owned_.clear();
    name_ = text;
  }
  void SetOwnedName(const char* text) {
    if (!text) return SetNameInData(nullptr);
    owned_ = text;
    name_ = owned_.c_str();
  }
  bool NameIsOwned() const { return name_ && name_ == owned_.c_str(); }

 private:
  const char* name_ = nullptr;
  std::string owned_;
};

// Open-addressing map from ids (not -1) to records; an entry travelling to its place displaces
// a resident that lies closer to its own home.
class LayerIdMap {
 public:
  explicit LayerIdMap(uint32_t capacity = 128) { Init(capacity); }
  void Insert(int32_t key, void* value);
  void* Find(int32_t key) const;
  void Remove(int32_t key);
  void Clear() { Init(capacity_); }
  uint32_t Count() const { return count_; }
  uint32_t Capacity() const { return capacity_; }

 private:
  struct Entry {
    int32_t key = 0;
    void* value = nullptr;
    uint32_t hash = 0;
  };
  void Init(uint32_t capacity);
  uint32_t Distance(uint32_t hash, uint32_t index) const { return (capacity_ + index - (hash & mask_)) & mask_; }
  int64_t IndexOf(int32_t key) const;
  std::vector<Entry> entries_;
  uint32_t capacity_ = 0, count_ = 0, mask_ = 0, threshold_ = 0;
};

// What a room holds of its layers.
struct RoomLayerSet {
  CRoomLayer* head = nullptr;  // smallest depth
  CRoomLayer* tail = nullptr;  // largest depth, drawn first
  int32_t count = 0;
  LayerIdMap layerIds;
  LayerIdMap elementIds;
  CRoomLayerElement* lastFound = nullptr;
};

// Program-wide layer state.
struct LayerGlobals {
  bool poolsFilled = false;
  int32_t lastRuntimeLayerId = 0;   // the last id handed to a layer made at run time
  int32_t highestStoredLayerId = 0; // the highest layer id read from the game data
  int32_t nextElementId = 0;        // never reset, ids are never reused
  uint32_t tileMask = 0x7FFFFFFF;
  bool forceDrawDepth = false;  // every layer draws at forcedDepth
  int32_t forcedDepth = 0;
  int32_t targetRoom = -1;  // the room resource the layer builtins work on; -1: the current room
};
extern LayerGlobals g_Layers;
// Runs layer begin and end scripts as self and other; exists from the first room start of a
// game with layers until the next room end.
extern CInstance* g_LayerScriptInstance;

// Set when the game data is version-2 data: rooms start, create and draw through layers.
bool Layer_NewFormat();

// Pools.
void Layer_InitPools();
CRoomLayerElement* Layer_NewElement(uint32_t kind);  // a fresh record of the kind, null for another kind
CLayerParticleElement* Layer_NewParticleSystemElement();
void Layer_FreeElementRecord(CRoomLayerElement* element);  // back to its pool with its defaults
TileBlock* Layer_TakeTileBlock();
void Layer_ReturnTileBlock(TileBlock* block);
// Records on the free lists (tests).
int32_t Layer_PoolFreeCount(uint32_t kind);  // 0 for the layer pool, 8 for tile blocks
// Back to the state before any game: pools emptied, ids and counters zero (tests).
void Layer_ResetGlobals();

// Layers.
void Layer_InsertSorted(CGameRoom* room, CRoomLayer* layer);
CRoomLayer* Layer_TakeLayer();  // from the pool, with its defaults
CRoomLayer* Layer_Create(CGameRoom* room, int32_t depth, const char* name);
CRoomLayer* Layer_CreateDynamic(CGameRoom* room, int32_t depth);
void Layer_SetDepth(CGameRoom* room, CRoomLayer* layer, int32_t depth, bool merge);
void Layer_Destroy(CGameRoom* room, int32_t id);
void Layer_FreeAll(CGameRoom* room);
void Layer_CopyAll(CGameRoom* destination, const CGameRoom* source);
CRoomLayer* Layer_FindById(CGameRoom* room, int32_t id);
CRoomLayer* Layer_FindByName(CGameRoom* room, const char* name);
CRoomLayer* Layer_FindByDepth(CGameRoom* room, int32_t depth, bool dynamicOnly);
int32_t Layer_FindInstanceLayerId(CGameRoom* room, int32_t instanceId);

// Elements.
void Layer_AttachElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element);
int32_t Layer_AddElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element, bool buildRuntime);
int32_t Layer_AddElementAt(CGameRoom* room, int32_t depth, CRoomLayerElement* element, bool buildRuntime,
                           bool dynamic);
void Layer_DeleteElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element);
void Layer_RemoveElement(CGameRoom* room, int32_t elementId, bool destroyEmptyDynamic);
CRoomLayerElement* Layer_FindElement(CGameRoom* room, int32_t elementId, CRoomLayer** layerOut);
CRoomLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name);
CRoomLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int32_t elementId);
void Layer_MoveElement(CGameRoom* room, CRoomLayerElement* element, CRoomLayer* target);
void Layer_BuildElementRuntime(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element);
void Layer_ClearElementRuntime(CRoomLayerElement* element);

// Room start and end, and instances on layers.
// A depth as layers take it: truncated toward zero, clamped to 32 bits.
int32_t Layer_TruncatedDepth(float depth);
void Layer_RoomStart(CGameRoom* room);
void Layer_RoomEnd(CGameRoom* room);
void Layer_AddInstance(CGameRoom* room, CInstance* instance);
void Layer_AddInstanceElement(CGameRoom* room, CRoomLayer* layer, CInstance* instance);
void Layer_RemoveInstance(CGameRoom* room, CInstance* instance);
void Layer_RemoveInstanceFromLayer(CGameRoom* room, CRoomLayer* layer, CInstance* instance);
void Layer_RemoveInstanceElementById(CGameRoom* room, CRoomLayer* layer, int32_t instanceId);
void Layer_InstanceDepthChanged(CGameRoom* room, CInstance* instance);
void Layer_RelinkInstanceElement(CGameRoom* room, CRoomLayer* layer, CLayerInstanceElement* element);
void Layer_DetachInstance(CLayerInstanceElement* element);
void Layer_ExpandOldTiles(CGameRoom* room, CRoomLayer* layer, CLayerOldTilesElement* element);
void Layer_ReleaseTileBlocks(CLayerOldTilesElement* element);

// The current room's layer operations behind the instance services (instance creation,
// deletion, the depth and layer variables).
void Layer_InstallInstanceServices();
