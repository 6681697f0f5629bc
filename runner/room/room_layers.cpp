/*
 * Keeps a room's layers in a list of ascending depth, a layer's elements in a list of their own,
 * and two maps per room that find layers and elements by id. Layers, elements and tile blocks come
 * from shared pools: a caller takes a record, fills it in and attaches it. Deleting unlinks the
 * record and resets it for reuse, so pointers to it are dead from then on. The id counters live in
 * g_Layers and are shared by the rooms. A list and its map must change together, since lookups by
 * id read the map while those by name or depth walk the list.
 */
#include "room/room_layers.h"

#include <algorithm>
#include <iterator>

#include "value/utf8.h"

#include "graphics/room_draw.h"
#include "object/instance.h"
#include "room/game_room.h"

LayerGlobals g_Layers;

namespace {

// A free list of records that grows by a step that doubles each time it runs dry. Records are
// kept for the life of the program, so moving instances between layers allocates nothing.
template <typename T>
class RecordPool {
 public:
  explicit RecordPool(int32_t firstStep) : firstStep_(firstStep), step_(firstStep) {}
  // Adds step_ records and leaves the step alone; Take does the doubling. A pool of 32 filled by
  // Layer_InitPools grows by 32 when it first runs dry, then by 64, then by 128.
  void Fill() {
    for (int32_t i = 0; i < step_; ++i) {
      // Records are allocated one by one, so their addresses stay put when the vector grows; free_
      // holds plain pointers to them.
      blocks_.push_back(std::make_unique<T>());
      free_.push_back(blocks_.back().get());
    }
  }
  T* Take() {
    if (free_.empty()) {
      Fill();
      step_ *= 2;
    }
    T* record = free_.back();
    free_.pop_back();
    return record;
  }
  // Assigning a fresh value drops what the record owned, such as a tilemap's cells, and overwrites
  // its links and id. The record must already be out of its lists, and returning it twice would
  // hand it to two takers.
  void Return(T* record) {
    *record = T();
    free_.push_back(record);
  }
  int32_t FreeCount() const { return static_cast<int32_t>(free_.size()); }
  void Reset() {
    free_.clear();
    blocks_.clear();
    step_ = firstStep_;
  }

 private:
  int32_t firstStep_, step_;
  std::vector<std::unique_ptr<T>> blocks_;
  std::vector<T*> free_;
};

// CRoomLayer holds a frame clock and an owned name; resetting goes through assignment.
struct Pools {
  RecordPool<CRoomLayer> layers{32};
  RecordPool<CLayerBackgroundElement> backgrounds{32};
  RecordPool<CLayerInstanceElement> instances{256};
  RecordPool<CLayerOldTilesElement> oldTiles{32};
  RecordPool<CLayerSpriteElement> sprites{64};
  RecordPool<CLayerTilemapElement> tilemaps{32};
  RecordPool<CLayerParticleElement> particles{32};
  RecordPool<CLayerTileElement> tiles{1024};
  RecordPool<TileBlock> blocks{32};
};
// Kept for the whole program: rooms still holding layers at exit return their records to it.
Pools& ThePools() {
  static Pools* pools = new Pools();
  return *pools;
}

RoomLayerSet& SetOf(CGameRoom* room) { return room->layers; }

// Changes the list alone. The layerIds entry is the caller's to remove, which lets Layer_SetDepth
// move a layer without touching the map.
void Unlink(RoomLayerSet& set, CRoomLayer* layer) {
  if (layer->prev) layer->prev->next = layer->next; else set.head = layer->next;
  if (layer->next) layer->next->prev = layer->prev; else set.tail = layer->prev;
  layer->next = layer->prev = nullptr;
  --set.count;
}

// A null `before` appends at the tail.
void LinkBefore(RoomLayerSet& set, CRoomLayer* layer, CRoomLayer* before) {
  layer->next = before;
  layer->prev = before ? before->prev : set.tail;
  if (layer->prev) layer->prev->next = layer; else set.head = layer;
  if (before) before->prev = layer; else set.tail = layer;
  ++set.count;
}

// Leaves element->layer and the elementIds entry as they were: a move within the room keeps the
// entry, and AppendElement sets the new layer.
void UnlinkElement(CRoomLayerElement* element) {
  CRoomLayer* layer = element->layer;
  if (!layer) return;
  if (element->prev) element->prev->next = element->next; else layer->head = element->next;
  if (element->next) element->next->prev = element->prev; else layer->tail = element->prev;
  element->next = element->prev = nullptr;
  --layer->count;
}

// Overwrites the links without looking at the old ones, so the element must not be in a list at
// this point.
void AppendElement(CRoomLayer* layer, CRoomLayerElement* element) {
  element->layer = layer;
  element->next = nullptr;
  element->prev = layer->tail;
  if (layer->tail) layer->tail->next = element; else layer->head = element;
  layer->tail = element;
  ++layer->count;
}

// Continues from the higher of two counters: with a stored maximum of 7 and a last runtime id of 3
// the next ids are 8 and 9, and once a layer stored as 20 has been read the next is 21.
int32_t NextRuntimeLayerId() {
  const int32_t base = std::max(g_Layers.lastRuntimeLayerId, g_Layers.highestStoredLayerId);
  g_Layers.lastRuntimeLayerId = base + 1;
  return base + 1;
}

void ReturnLayer(CRoomLayer* layer) { ThePools().layers.Return(layer); }

// Deletes every element of a layer, head first.
void DeleteElements(CGameRoom* room, CRoomLayer* layer) {
  while (layer->head) Layer_DeleteElement(room, layer, layer->head);
}

// Casting a float outside the int32 range is undefined, so both ends are clamped first. NaN, which
// is unequal to itself, gives 0, and -1.5 gives -1.
int32_t Truncated(float depth) {
  if (!(depth == depth)) return 0;
  if (depth >= 2147483647.0f) return INT32_MAX;
  if (depth <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(depth);
}

}  // namespace

// ---- The id map ----

void LayerIdMap::Init(uint32_t capacity) {
  // The capacity must be a power of two, as the mask picks a slot from the low bits of the hash.
  // With 16 slots the mask is 15 and the threshold 12.
  capacity_ = capacity;
  mask_ = capacity - 1;
  count_ = 0;
  threshold_ = static_cast<uint32_t>(static_cast<float>(capacity) * 0.8f);
  entries_.assign(capacity, Entry());
}

// Robin Hood hashing: an entry that is further from its home slot than the resident takes the
// slot, and the resident travels on. IndexOf and Remove rely on the order this gives.
void LayerIdMap::Insert(int32_t key, void* value) {
  if (count_ > threshold_) {
    // The entries are moved out first because Init wipes the table. They are inserted anew, since
    // the home slot depends on the mask. With 16 slots this happens on the insert that finds 13
    // entries present.
    std::vector<Entry> old;
    old.swap(entries_);
    const uint32_t count = count_;
    Init(capacity_ * 2);
    for (const Entry& e : old)
      if (e.hash != 0) Insert(e.key, e.value);
    (void)count;
  }
  // Hash 0 marks an empty slot, so the key is shifted by one: id 0 hashes to 1. Id -1 would hash
  // to 0, which is why Layer_AttachElement keeps it out of the map.
  Entry travelling{key, value, (static_cast<uint32_t>(key) + 1u) & 0x7FFFFFFFu};
  uint32_t index = travelling.hash & mask_, distance = 0;
  for (;;) {
    Entry& resident = entries_[index];
    if (resident.hash == 0) {
      resident = travelling;
      ++count_;
      return;
    }
    const uint32_t residentDistance = Distance(resident.hash, index);
    if (resident.hash == travelling.hash && resident.key == travelling.key && residentDistance == distance) {
      resident.value = travelling.value;
      return;
    }
    // With 16 slots, ids 0 and 1 sit at home in slots 1 and 2. Id 16 also starts at slot 1,
    // reaches slot 2 at distance 1, and takes it from id 1, which moves on to slot 3.
    if (residentDistance < distance) {
      std::swap(resident, travelling);
      distance = residentDistance;
    }
    index = (index + 1) & mask_;
    ++distance;
  }
}

int64_t LayerIdMap::IndexOf(int32_t key) const {
  const uint32_t hash = (static_cast<uint32_t>(key) + 1u) & 0x7FFFFFFFu;
  uint32_t index = hash & mask_;
  for (uint32_t walked = 0; walked < capacity_; ++walked) {
    const Entry& e = entries_[index];
    // Insert would have given the key this slot ahead of a resident nearer its home, so meeting
    // one proves the key absent without walking to an empty slot.
    if (e.hash == 0 || Distance(e.hash, index) < walked) return -1;
    if (e.hash == hash && e.key == key) return index;
    index = (index + 1) & mask_;
  }
  return -1;
}

void* LayerIdMap::Find(int32_t key) const {
  const int64_t i = IndexOf(key);
  return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].value;
}

// Shifts the following entries back one slot until it meets an empty slot or an entry at its home.
// With ids 0, 16 and 1 in slots 1 to 3, removing 0 moves 16 to slot 1 and 1 to slot 2. A hole left
// in the run would make IndexOf stop early and miss the entries behind it.
void LayerIdMap::Remove(int32_t key) {
  int64_t found = IndexOf(key);
  if (found < 0) return;
  uint32_t index = static_cast<uint32_t>(found);
  for (;;) {
    const uint32_t next = (index + 1) & mask_;
    const Entry& e = entries_[next];
    if (e.hash == 0 || Distance(e.hash, next) == 0) break;
    entries_[index] = e;
    index = next;
  }
  entries_[index] = Entry();
  --count_;
}

// ---- Pools ----

bool Layer_NewFormat() { return g_NewFormatData; }

void Layer_InitPools() {
  // The reader calls this for each layer; without the guard a repeated call would add another step
  // of records to the pools.
  if (g_Layers.poolsFilled) return;
  ThePools().layers.Fill();
  ThePools().backgrounds.Fill();
  ThePools().instances.Fill();
  ThePools().oldTiles.Fill();
  ThePools().sprites.Fill();
  ThePools().tilemaps.Fill();
  ThePools().particles.Fill();
  ThePools().tiles.Fill();
  ThePools().blocks.Fill();
  delete g_LayerScriptInstance;
  g_LayerScriptInstance = nullptr;
  g_Layers.tileMask = 0x7FFFFFFF;
  g_Layers.poolsFilled = true;
}

void Layer_ResetGlobals() {
  // This frees the old records, so the rooms must have given up their layers and elements before
  // the call.
  ThePools() = Pools();
  delete g_LayerScriptInstance;
  g_LayerScriptInstance = nullptr;
  g_Layers = LayerGlobals();
}

// No room knows of the record until it is attached, so a caller that gives up hands it back
// through Layer_FreeElementRecord.
CRoomLayerElement* Layer_NewElement(uint32_t kind) {
  switch (kind) {
    case LAYER_ELEMENT_BACKGROUND: return ThePools().backgrounds.Take();
    case LAYER_ELEMENT_INSTANCE: return ThePools().instances.Take();
    case LAYER_ELEMENT_OLDTILES: return ThePools().oldTiles.Take();
    case LAYER_ELEMENT_SPRITE: return ThePools().sprites.Take();
    case LAYER_ELEMENT_TILEMAP: return ThePools().tilemaps.Take();
    case LAYER_ELEMENT_PARTICLESYSTEM: return ThePools().particles.Take();
    case LAYER_ELEMENT_TILE: return ThePools().tiles.Take();
    default: return nullptr;
  }
}

CLayerParticleElement* Layer_NewParticleSystemElement() { return ThePools().particles.Take(); }

void Layer_FreeElementRecord(CRoomLayerElement* e) {
  if (!e) return;
  // The kind picks the pool and must match the record's real type, as the casts are unchecked.
  // Tile blocks are not handed back here; Layer_DeleteElement clears the runtime part first for
  // that reason.
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: return ThePools().backgrounds.Return(static_cast<CLayerBackgroundElement*>(e));
    case LAYER_ELEMENT_INSTANCE: return ThePools().instances.Return(static_cast<CLayerInstanceElement*>(e));
    case LAYER_ELEMENT_OLDTILES: return ThePools().oldTiles.Return(static_cast<CLayerOldTilesElement*>(e));
    case LAYER_ELEMENT_SPRITE: return ThePools().sprites.Return(static_cast<CLayerSpriteElement*>(e));
    case LAYER_ELEMENT_TILEMAP: return ThePools().tilemaps.Return(static_cast<CLayerTilemapElement*>(e));
    case LAYER_ELEMENT_PARTICLESYSTEM: return ThePools().particles.Return(static_cast<CLayerParticleElement*>(e));
    case LAYER_ELEMENT_TILE: return ThePools().tiles.Return(static_cast<CLayerTileElement*>(e));
    default: return;
  }
}

TileBlock* Layer_TakeTileBlock() { return ThePools().blocks.Take(); }
void Layer_ReturnTileBlock(TileBlock* block) {
  if (block) ThePools().blocks.Return(block);
}

// Element kinds run from 1 to 7, which leaves 0 for layers and 8 for tile blocks.
int32_t Layer_PoolFreeCount(uint32_t kind) {
  switch (kind) {
    case 0: return ThePools().layers.FreeCount();
    case LAYER_ELEMENT_BACKGROUND: return ThePools().backgrounds.FreeCount();
    case LAYER_ELEMENT_INSTANCE: return ThePools().instances.FreeCount();
    case LAYER_ELEMENT_OLDTILES: return ThePools().oldTiles.FreeCount();
    case LAYER_ELEMENT_SPRITE: return ThePools().sprites.FreeCount();
    case LAYER_ELEMENT_TILEMAP: return ThePools().tilemaps.FreeCount();
    case LAYER_ELEMENT_PARTICLESYSTEM: return ThePools().particles.FreeCount();
    case LAYER_ELEMENT_TILE: return ThePools().tiles.FreeCount();
    case 8: return ThePools().blocks.FreeCount();
    default: return 0;
  }
}

// ---- Layers ----

CRoomLayer* Layer_TakeLayer() {
  CRoomLayer* layer = ThePools().layers.Take();
  layer->clock.SetFps(0);
  return layer;
}

// A new layer goes behind those of equal depth: among depths 0, 100 and 200, a second 100 lands
// just before the 200.
void Layer_InsertSorted(CGameRoom* room, CRoomLayer* layer) {
  if (!room || !layer) return;
  RoomLayerSet& set = SetOf(room);
  CRoomLayer* at = set.head;
  while (at && at->depth <= layer->depth) at = at->next;
  LinkBefore(set, layer, at);
  set.layerIds.Insert(layer->id, layer);
}

static CRoomLayer* MakeLayer(CGameRoom* room, int32_t depth, const char* name, bool dynamic) {
  if (!room) return nullptr;
  CRoomLayer* layer = Layer_TakeLayer();
  layer->id = NextRuntimeLayerId();
  layer->depth = depth;
  layer->dynamic = dynamic;
  if (name) layer->SetOwnedName(name);
  Layer_InsertSorted(room, layer);
  return layer;
}

CRoomLayer* Layer_Create(CGameRoom* room, int32_t depth, const char* name) {
  return MakeLayer(room, depth, name, false);
}

CRoomLayer* Layer_CreateDynamic(CGameRoom* room, int32_t depth) { return MakeLayer(room, depth, nullptr, true); }

// Going to a smaller depth, the layer stops ahead of those with equal depth; going to a larger
// one, behind them. In depths 0, 100, 200, setting the last to 100 puts it before the old 100, and
// setting the first to 100 puts it after. A merge returns the record to the pool, so the caller
// must not use `layer` afterwards.
void Layer_SetDepth(CGameRoom* room, CRoomLayer* layer, int32_t depth, bool merge) {
  if (!room || !layer || layer->depth == depth) return;
  RoomLayerSet& set = SetOf(room);
  const bool shallower = depth < layer->depth;
  layer->depth = depth;
  if (shallower) {
    CRoomLayer* after = layer->prev;
    while (after && after->depth >= depth) after = after->prev;
    if (after == layer->prev) return;
    Unlink(set, layer);
    LinkBefore(set, layer, after ? after->next : set.head);
    return;
  }
  CRoomLayer* at = layer->next;
  while (at && at->depth <= depth) {
    // Both layers have to be dynamic, so one made by Layer_Create is neither folded away nor added
    // to.
    if (merge && at->depth == depth && at->dynamic && layer->dynamic) {
      // Merge into the layer already at that depth: its elements first, then the mover's.
      for (CRoomLayerElement* e = layer->head; e;) {
        CRoomLayerElement* next = e->next;
        e->layer = at;
        if (e->kind == LAYER_ELEMENT_INSTANCE) {
          // The live instance records its layer id too, and would otherwise name the layer about
          // to disappear.
          if (CInstance* in = static_cast<CLayerInstanceElement*>(e)->instance) in->layer = at->id;
        }
        e->prev = at->tail;
        e->next = nullptr;
        if (at->tail) at->tail->next = e; else at->head = e;
        at->tail = e;
        ++at->count;
        e = next;
      }
      layer->head = layer->tail = nullptr;
      layer->count = 0;
      Unlink(set, layer);
      // The map entry goes while the id can still be read; ReturnLayer resets the record.
      set.layerIds.Remove(layer->id);
      ReturnLayer(layer);
      return;
    }
    at = at->next;
  }
  if (at == layer->next) return;
  Unlink(set, layer);
  LinkBefore(set, layer, at);
}

void Layer_Destroy(CGameRoom* room, int32_t id) {
  if (!room) return;
  RoomLayerSet& set = SetOf(room);
  auto* layer = static_cast<CRoomLayer*>(set.layerIds.Find(id));
  if (!layer) return;
  DeleteElements(room, layer);
  Unlink(set, layer);
  set.layerIds.Remove(id);
  ReturnLayer(layer);
}

void Layer_FreeAll(CGameRoom* room) {
  if (!room) return;
  RoomLayerSet& set = SetOf(room);
  while (CRoomLayer* layer = set.head) {
    DeleteElements(room, layer);
    Unlink(set, layer);
    ReturnLayer(layer);
  }
  set.layerIds.Clear();
  set.lastFound = nullptr;
}

// Copies what the kind needs; Layer_CopyAll then sets id, name and links. Null means there is
// nothing to copy, as for a background without properties or old tiles with neither a list nor
// blocks, and the caller skips the element.
static CRoomLayerElement* CopyElement(const CRoomLayerElement* s) {
  switch (s->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
      auto* src = static_cast<const CLayerBackgroundElement*>(s);
      if (!src->properties) return nullptr;
      auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(s->kind));
      e->properties = std::make_unique<RoomLayerBackground>(*src->properties);
      return e;
    }
    case LAYER_ELEMENT_INSTANCE: {
      auto* e = static_cast<CLayerInstanceElement*>(Layer_NewElement(s->kind));
      // The live instance stays with the source element; the copy gets just the id.
      e->instanceId = static_cast<const CLayerInstanceElement*>(s)->instanceId;
      return e;
    }
    case LAYER_ELEMENT_OLDTILES: {
      auto* src = static_cast<const CLayerOldTilesElement*>(s);
      if (!src->hasTileList && !src->blocksHead) return nullptr;
      auto* e = static_cast<CLayerOldTilesElement*>(Layer_NewElement(s->kind));
      e->hasTileList = src->hasTileList;
      e->tileList = src->tileList;
      e->tileCount = src->tileCount;
      for (const TileBlock* b = src->blocksHead; b; b = b->next) {
        // Blocks are copied, not shared, so that the two elements do not hand the same block back
        // to the pool.
        TileBlock* copy = Layer_TakeTileBlock();
        std::copy(std::begin(b->tiles), std::end(b->tiles), copy->tiles);
        copy->used = b->used;
        copy->prev = e->blocksTail;
        if (e->blocksTail) e->blocksTail->next = copy; else e->blocksHead = copy;
        e->blocksTail = copy;
        ++e->blockCount;
      }
      e->ready = e->blocksHead != nullptr;
      return e;
    }
    case LAYER_ELEMENT_SPRITE: {
      auto* e = static_cast<CLayerSpriteElement*>(Layer_NewElement(s->kind));
      *e = *static_cast<const CLayerSpriteElement*>(s);
      return e;
    }
    case LAYER_ELEMENT_TILEMAP: {
      auto* src = static_cast<const CLayerTilemapElement*>(s);
      auto* e = static_cast<CLayerTilemapElement*>(Layer_NewElement(s->kind));
      e->tileSet = src->tileSet;
      e->x = src->x;
      e->y = src->y;
      e->width = src->width;
      e->height = src->height;
      e->cells = src->cells;
      return e;
    }
    case LAYER_ELEMENT_PARTICLESYSTEM: {
      auto* e = static_cast<CLayerParticleElement*>(Layer_NewElement(s->kind));
      e->system = static_cast<const CLayerParticleElement*>(s)->system;
      return e;
    }
    case LAYER_ELEMENT_TILE: {
      auto* e = static_cast<CLayerTileElement*>(Layer_NewElement(s->kind));
      *e = *static_cast<const CLayerTileElement*>(s);
      return e;
    }
    default: return nullptr;
  }
}

void Layer_CopyAll(CGameRoom* destination, const CGameRoom* source) {
  // Copying a room onto itself must stop here, as freeing the destination would empty the source.
  if (!destination || !source || destination == source) return;
  Layer_FreeAll(destination);
  RoomLayerSet& set = SetOf(destination);
  for (const CRoomLayer* s = source->layers.head; s; s = s->next) {
    CRoomLayer* layer = Layer_TakeLayer();
    // Ids carry over, so an id from the source finds the matching layer in the destination. The
    // maps are per room, so the two do not clash.
    layer->id = s->id;
    layer->depth = s->depth;
    layer->x = s->x;
    layer->y = s->y;
    layer->speedX = s->speedX;
    layer->speedY = s->speedY;
    layer->visible = s->visible;
    layer->beginScript = s->beginScript;
    layer->endScript = s->endScript;
    layer->shader = s->shader;
    if (s->NameIsOwned()) layer->SetOwnedName(s->Name()); else layer->SetNameInData(s->Name());
    for (const CRoomLayerElement* se = s->head; se; se = se->next) {
      CRoomLayerElement* e = CopyElement(se);
      if (!e) continue;
      e->id = se->id;
      // A name shared with the source layer's own copy follows to this layer's copy.
      e->name = (se->name && se->name == s->Name()) ? layer->Name() : se->name;
      // Sprite and tile records were copied whole, including the source's layer and neighbours,
      // which are wiped before attaching.
      e->layer = nullptr;
      e->next = e->prev = nullptr;
      Layer_AttachElement(destination, layer, e);
    }
    // The source is already in depth order, so appending keeps that order, ties included.
    LinkBefore(set, layer, nullptr);
    set.layerIds.Insert(layer->id, layer);
  }
}

CRoomLayer* Layer_FindById(CGameRoom* room, int32_t id) {
  if (!room || id == -1) return nullptr;
  return static_cast<CRoomLayer*>(SetOf(room).layerIds.Find(id));
}

CRoomLayer* Layer_FindByName(CGameRoom* room, const char* name) {
  if (!room || !name) return nullptr;
  for (CRoomLayer* l = SetOf(room).head; l; l = l->next)
    if (l->Name() && UTF8_CompareNoCase(l->Name(), name) == 0) return l;
  return nullptr;
}

CRoomLayer* Layer_FindByDepth(CGameRoom* room, int32_t depth, bool dynamicOnly) {
  if (!room) return nullptr;
  for (CRoomLayer* l = SetOf(room).head; l; l = l->next)
    if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
  return nullptr;
}

// Walks the lists because the maps are keyed by element id, not instance id. It compares the
// stored id, so it also answers when no live instance is linked.
int32_t Layer_FindInstanceLayerId(CGameRoom* room, int32_t instanceId) {
  if (!room) return -1;
  for (CRoomLayer* l = SetOf(room).head; l; l = l->next)
    for (CRoomLayerElement* e = l->head; e; e = e->next)
      if (e->kind == LAYER_ELEMENT_INSTANCE && static_cast<CLayerInstanceElement*>(e)->instanceId == instanceId)
        return l->id;
  return -1;
}

// ---- Elements ----

void Layer_AttachElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element) {
  if (!room || !layer || !element) return;
  AppendElement(layer, element);
  if (element->id != -1) SetOf(room).elementIds.Insert(element->id, element);
}

int32_t Layer_AddElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element, bool buildRuntime) {
  if (!room || !layer || !element) return -1;
  // Replaces whatever id the element had; use Layer_AttachElement to keep one.
  element->id = g_Layers.nextElementId++;
  Layer_AttachElement(room, layer, element);
  if (buildRuntime) Layer_BuildElementRuntime(room, layer, element);
  return element->id;
}

int32_t Layer_AddElementAt(CGameRoom* room, int32_t depth, CRoomLayerElement* element, bool buildRuntime,
                           bool dynamic) {
  if (!room || !element) return -1;
  // With `dynamic` set, an ordinary layer at this depth is passed over and a dynamic one is made
  // if needed. Without it a missing layer gives -1, and the element stays unattached with the
  // caller.
  CRoomLayer* layer = Layer_FindByDepth(room, depth, dynamic);
  if (!layer) {
    if (!dynamic) return -1;
    layer = Layer_CreateDynamic(room, depth);
  }
  return Layer_AddElement(room, layer, element, buildRuntime);
}

void Layer_DeleteElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element) {
  if (!room || !layer || !element) return;
  RoomLayerSet& set = SetOf(room);
  // The entry is removed only if it points at this element, since a later insert under the same id
  // would have replaced it.
  if (element->id != -1 && set.elementIds.Find(element->id) == element) set.elementIds.Remove(element->id);
  // The record is about to be reused, and a stale lastFound could return it under its next id,
  // even from another room.
  if (set.lastFound == element) set.lastFound = nullptr;
  Layer_ClearElementRuntime(element);
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    auto* ie = static_cast<CLayerInstanceElement*>(element);
    if (ie->instance) {
      ie->instance->on_layer = 0;
      ie->instance->layer = -1;
    }
  }
  UnlinkElement(element);
  Layer_FreeElementRecord(element);
}

void Layer_RemoveElement(CGameRoom* room, int32_t elementId, bool destroyEmptyDynamic) {
  CRoomLayer* layer = nullptr;
  CRoomLayerElement* element = Layer_FindElement(room, elementId, &layer);
  if (!element || !layer) return;
  Layer_DeleteElement(room, layer, element);
  // Deleting the element has already lowered the count, so 0 means it was the last on the layer.
  if (destroyEmptyDynamic && layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

CRoomLayerElement* Layer_FindElement(CGameRoom* room, int32_t elementId, CRoomLayer** layerOut) {
  if (layerOut) *layerOut = nullptr;
  if (!room || elementId == -1) return nullptr;
  RoomLayerSet& set = SetOf(room);
  CRoomLayerElement* e = set.lastFound;
  // The last hit is tried first, so repeated calls for one element skip the map. This relies on
  // Layer_DeleteElement clearing lastFound.
  if (!e || e->id != elementId) e = static_cast<CRoomLayerElement*>(set.elementIds.Find(elementId));
  if (!e) return nullptr;
  set.lastFound = e;
  if (layerOut) *layerOut = e->layer;
  return e;
}

CRoomLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name) {
  if (!layer || !name) return nullptr;
  for (CRoomLayerElement* e = layer->head; e; e = e->next)
    if (e->name && UTF8_CompareNoCase(e->name, name) == 0) return e;
  return nullptr;
}

CRoomLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int32_t elementId) {
  if (!layer) return nullptr;
  for (CRoomLayerElement* e = layer->head; e; e = e->next)
    if (e->id == elementId) return e;
  return nullptr;
}

void Layer_MoveElement(CGameRoom* room, CRoomLayerElement* element, CRoomLayer* target) {
  // An element already on the target keeps its place; one that moves goes to the end of the
  // target's list.
  if (!room || !element || !target || element->layer == target) return;
  UnlinkElement(element);
  if (element->kind == LAYER_ELEMENT_INSTANCE) {
    if (CInstance* in = static_cast<CLayerInstanceElement*>(element)->instance) {
      in->layer = target->id;
      in->on_layer = 1;
    }
  }
  AppendElement(target, element);
}

void Layer_BuildElementRuntime(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element) {
  if (!element || element->ready || element->kind < 1 || element->kind > 7) return;
  if (element->kind == LAYER_ELEMENT_INSTANCE)
    Layer_RelinkInstanceElement(room, layer, static_cast<CLayerInstanceElement*>(element));
  else if (element->kind == LAYER_ELEMENT_OLDTILES)
    Layer_ExpandOldTiles(room, layer, static_cast<CLayerOldTilesElement*>(element));
  else
    element->ready = true;
}

void Layer_ClearElementRuntime(CRoomLayerElement* element) {
  if (!element) return;
  if (element->kind == LAYER_ELEMENT_INSTANCE) Layer_DetachInstance(static_cast<CLayerInstanceElement*>(element));
  else if (element->kind == LAYER_ELEMENT_OLDTILES)
    Layer_ReleaseTileBlocks(static_cast<CLayerOldTilesElement*>(element));
  // Clearing the flag lets Layer_BuildElementRuntime work on this element again.
  element->ready = false;
}

int32_t Layer_TruncatedDepth(float depth) { return Truncated(depth); }
