// Reading the layer list of a version-2 room entry. Every count and offset is checked against
// the container before it is followed, like the rest of the room entry; a room that fails ends
// the load with the reason.
#include "room/room_layer_read.h"

#include "gamedata/game_data.h"
#include "room/game_room.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

namespace {

// Byte sizes, checked before fields are read at fixed offsets. A background layer needs 36 + 36 =
// 72 bytes; its last field is the four bytes at 68.
constexpr uint32_t LAYER_COMMON = 36, BACKGROUND_PART = 36, TILE_ENTRY = 48, SPRITE_ENTRY = 40;

// The top byte of a colour is its alpha and the low 24 bits are the blend: 0x80FF0000 gives 128 /
// 255, about 0.502, with blend 0xFF0000.
float AlphaOf(uint32_t colour) { return static_cast<float>(colour >> 24) / 255.0f; }

class LayerReader {
 public:
  LayerReader(CGameRoom* room, const ContainerView& c, uint32_t roomIndex) : room_(room), c_(c), index_(roomIndex) {}

  bool Read(uint32_t list) {
    uint32_t count;
    if (!c_.List(list, uint64_t(c_.size) - list, &count)) return Fail("layer list runs past the container");
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = ReadU32At(c_.At(uint64_t(list) + 4 + 4 * i));
      // A zero offset is an empty slot and is passed over. It still counts in i, so the layer
      // number in a failure message is the position in the list.
      if (entry == 0) continue;
      if (!Layer(entry, i)) return false;
    }
    return true;
  }

 private:
  bool Fail(const char* what, uint32_t layer = UINT32_MAX) {
    if (layer == UINT32_MAX) return GameData_Fail("ROOM: %s in room %u", what, index_);
    return GameData_Fail("ROOM: %s in layer %u of room %u", what, layer, index_);
  }

  // A text reference; false when it is not a checked string of the container.
  bool Name(uint32_t offset, const char** out) { return c_.String(offset, out); }

  // A list {count, offsets} whose entries of `size` bytes all lie in the container.
  bool EntryList(uint32_t list, uint32_t size, uint32_t* count) {
    *count = 0;
    // An absent list is a valid empty one: the count stays 0 and the loops over it do nothing.
    if (list == 0) return true;
    if (!c_.List(list, uint64_t(c_.size) - list, count)) return false;
    for (uint32_t i = 0; i < *count; ++i)
      if (!c_.Has(ReadU32At(c_.At(uint64_t(list) + 4 + 4 * i)), size)) return false;
    return true;
  }

  // Switches on the type twice: first to check sizes, lists and names, then to fill records from
  // offsets already checked. A new type that carries data needs a case in both, and a field read
  // in the second switch needs a matching check in the first.
  bool Layer(uint32_t entry, uint32_t n) {
    if (!c_.Has(entry, LAYER_COMMON)) return Fail("layer entry lies outside the container", n);
    const uint8_t* e = c_.At(entry);
    const char* name;
    if (!Name(ReadU32At(e), &name)) return Fail("layer name lies outside the container", n);
    const int32_t type = ReadI32At(e + 8);
    // Check the type's part before a record is taken, so a failed room leaves nothing half made.
    uint32_t tiles = 0, sprites = 0, tileList = 0, spriteList = 0;
    int32_t ids = 0, mapWidth = 0, mapHeight = 0;
    switch (type) {
      case 1:
        if (!c_.Has(entry, LAYER_COMMON + BACKGROUND_PART)) return Fail("background layer runs past the container", n);
        break;
      case 2:
        if (!c_.Has(entry, LAYER_COMMON + 4)) return Fail("instance layer runs past the container", n);
        ids = ReadI32At(e + 36);
        // The count is signed, so a negative one is turned away before the cast to 64 bits would
        // make it huge. For 3 ids the check covers 12 bytes from entry + 40.
        if (ids < 0 || !c_.Has(uint64_t(entry) + 40, uint64_t(ids) * 4))
          return Fail("instance list runs past the container", n);
        break;
      case 3:
        if (!c_.Has(entry, LAYER_COMMON + 8)) return Fail("asset layer runs past the container", n);
        tileList = ReadU32At(e + 36);
        spriteList = ReadU32At(e + 40);
        if (!EntryList(tileList, TILE_ENTRY, &tiles)) return Fail("legacy tile list runs past the container", n);
        if (!EntryList(spriteList, SPRITE_ENTRY, &sprites)) return Fail("sprite list runs past the container", n);
        for (uint32_t i = 0; i < sprites; ++i) {
          const char* text;
          // Assets ignores the result when it looks up the same text again, so it depends on this
          // check.
          if (!Name(ReadU32At(c_.At(ListEntry(spriteList, i))), &text))
            return Fail("sprite name lies outside the container", n);
        }
        break;
      case 4:
        if (!c_.Has(entry, LAYER_COMMON + 12)) return Fail("tilemap layer runs past the container", n);
        mapWidth = ReadI32At(e + 40);
        mapHeight = ReadI32At(e + 44);
        // The product is formed in 64 bits. In 32 bits a 65536 by 65536 map would come out as 0
        // cells and pass the check.
        if (mapWidth < 0 || mapHeight < 0 ||
            !c_.Has(uint64_t(entry) + 48, uint64_t(uint32_t(mapWidth)) * uint64_t(uint32_t(mapHeight)) * 4))
          return Fail("tilemap cells run past the container", n);
        break;
      // An unlisted type is no failure: it gives a layer with the common fields and no elements.
      default: break;
    }
    Layer_InitPools();
    CRoomLayer* layer = Layer_TakeLayer();
    layer->SetNameInData(name);
    layer->id = ReadI32At(e + 4);
    layer->depth = ReadI32At(e + 12);
    layer->x = ReadF32At(e + 16);
    layer->y = ReadF32At(e + 20);
    layer->speedX = ReadF32At(e + 24);
    layer->speedY = ReadF32At(e + 28);
    layer->visible = ReadU32At(e + 32) != 0;
    switch (type) {
      case 1: Background(layer, e); break;
      case 2:
        for (int32_t i = 0; i < ids; ++i) {
          auto* ie = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
          // The element gets the stored instance id here and no live instance.
          ie->instanceId = ReadI32At(e + 40 + 4 * i);
          ie->id = g_Layers.nextElementId++;
          Layer_AttachElement(room_, layer, ie);
        }
        break;
      case 3: Assets(layer, tileList, tiles, spriteList, sprites); break;
      case 4: {
        auto* t = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
        t->tileSet = ReadI32At(e + 36);
        t->width = mapWidth;
        t->height = mapHeight;
        const size_t cells = size_t(mapWidth) * size_t(mapHeight);
        t->cells.resize(cells);
        for (size_t i = 0; i < cells; ++i) t->cells[i] = ReadU32At(e + 48 + 4 * i);
        // Shares the layer's name pointer instead of copying the text; Layer_CopyAll detects this
        // by comparing the pointers.
        t->name = layer->Name();
        Layer_AddElement(room_, layer, t, false);
        break;
      }
      default: break;
    }
    // Id and depth must be set by now: one is the map key, the other decides the place in the
    // list.
    Layer_InsertSorted(room_, layer);
    // Runtime ids are handed out above this value, so a layer created later gets an id above those
    // read so far.
    if (layer->id > g_Layers.highestStoredLayerId) g_Layers.highestStoredLayerId = layer->id;
    return true;
  }

  // Does no check of its own: use it on lists that EntryList has passed, with i below their count.
  uint64_t ListEntry(uint32_t list, uint32_t i) const { return ReadU32At(c_.At(uint64_t(list) + 4 + 4 * i)); }

  void Background(CRoomLayer* layer, const uint8_t* e) {
    auto* b = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    b->properties = std::make_unique<RoomLayerBackground>();
    RoomLayerBackground& p = *b->properties;
    p.visible = ReadU32At(e + 36) != 0;
    p.foreground = ReadU32At(e + 40) != 0;
    p.sprite = ReadI32At(e + 44);
    p.tileX = ReadU32At(e + 48) != 0;
    p.tileY = ReadU32At(e + 52) != 0;
    const uint32_t colour = ReadU32At(e + 60);
    p.blend = colour & 0xFFFFFFu;
    p.alpha = AlphaOf(colour);
    p.imageIndex = ReadF32At(e + 64);
    p.imageSpeed = ReadF32At(e + 68);
    // Stretches the sprite to the room: a room 1024 wide and a sprite 256 wide give scaleX 4. When
    // the table has no such sprite, or a size is zero, the scale keeps its initial value, so
    // sprites have to be loaded before rooms.
    if (ReadU32At(e + 56) != 0) {
      if (const CSprite* s = SpriteTable_Get(p.sprite)) {
        if (s->width > 0) p.scaleX = float(room_->width) / float(s->width);
        if (s->height > 0) p.scaleY = float(room_->height) / float(s->height);
      }
    }
    b->name = layer->Name();
    Layer_AddElement(room_, layer, b, false);
  }

  // Runs after Layer has checked both lists, so it has no failure path. Tiles are attached before
  // sprites and so come first in the layer's element list.
  void Assets(CRoomLayer* layer, uint32_t tileList, uint32_t tiles, uint32_t spriteList, uint32_t sprites) {
    for (uint32_t i = 0; i < tiles; ++i) {
      const uint8_t* r = c_.At(ListEntry(tileList, i));
      auto* t = static_cast<CLayerTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
      t->visible = true;
      t->x = static_cast<float>(ReadI32At(r));
      t->y = static_cast<float>(ReadI32At(r + 4));
      t->sprite = ReadI32At(r + 8);
      t->left = ReadI32At(r + 12);
      t->top = ReadI32At(r + 16);
      t->width = ReadI32At(r + 20);
      t->height = ReadI32At(r + 24);
      t->scaleX = ReadF32At(r + 36);
      t->scaleY = ReadF32At(r + 40);
      const uint32_t colour = ReadU32At(r + 44);
      t->blend = colour & 0xFFFFFFu;
      t->alpha = AlphaOf(colour);
      Layer_AddElement(room_, layer, t, false);
    }
    for (uint32_t i = 0; i < sprites; ++i) {
      const uint8_t* r = c_.At(ListEntry(spriteList, i));
      auto* s = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
      const char* text = nullptr;
      c_.String(ReadU32At(r), &text);
      // The element keeps this pointer, so the text must outlive it.
      s->name = text;
      s->sprite = ReadI32At(r + 4);
      s->x = static_cast<float>(ReadI32At(r + 8));
      s->y = static_cast<float>(ReadI32At(r + 12));
      s->scaleX = ReadF32At(r + 16);
      s->scaleY = ReadF32At(r + 20);
      const uint32_t colour = ReadU32At(r + 24);
      s->blend = colour & 0xFFFFFFu;
      s->alpha = AlphaOf(colour);
      s->imageSpeed = ReadF32At(r + 28);
      s->imageIndex = ReadF32At(r + 32);
      s->angle = ReadF32At(r + 36);
      s->id = g_Layers.nextElementId++;
      Layer_AttachElement(room_, layer, s);
    }
  }

  CGameRoom* room_;
  // Held by reference, so the container must outlive the reader, which Layer_ReadRoomLayers
  // creates as a temporary for one call.
  const ContainerView& c_;
  uint32_t index_;
};

}  // namespace

bool Layer_ReadRoomLayers(CGameRoom* room, const ContainerView& c, uint32_t list, uint32_t roomIndex) {
  if (!room || list == 0) return true;
  return LayerReader(room, c, roomIndex).Read(list);
}
