// Binding a room's layers to the running room, instances on layers and the expansion of
// legacy-tile elements.
// Layers at room start and end.
#include <cmath>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"
#include "room/game_room.h"
#include "room/room_layers.h"
#include "room/run_state.h"

// Exists from Layer_RoomStart to Layer_RoomEnd in rooms of the new layer format. While it is null,
// Layer_RunScript does nothing.
CInstance* g_LayerScriptInstance = nullptr;

namespace {

// Removes an instance element from its layer completely: map, last-found element, list, pool.
void DropInstanceElement(CGameRoom* room, CRoomLayer* layer, CLayerInstanceElement* e) {
  // Leaves the instance's own layer and on_layer fields alone; the caller has to set them to
  // match.
  RoomLayerSet& set = room->layers;
  // The map entry goes only if it is this very element, since another one may be registered under
  // the same id.
  if (e->id != -1 && set.elementIds.Find(e->id) == e) set.elementIds.Remove(e->id);
  // The record goes back to the pool below and may be used again, so the remembered element must
  // not keep pointing at it.
  if (set.lastFound == e) set.lastFound = nullptr;
  if (e->prev) e->prev->next = e->next; else layer->head = e->next;
  if (e->next) e->next->prev = e->prev; else layer->tail = e->prev;
  --layer->count;
  e->next = e->prev = nullptr;
  e->layer = nullptr;
  e->instance = nullptr;
  Layer_FreeElementRecord(e);
}

CLayerInstanceElement* InstanceElementOf(CRoomLayer* layer, const CInstance* instance) {
  for (CRoomLayerElement* e = layer->head; e; e = e->next)
    if (e->kind == LAYER_ELEMENT_INSTANCE && static_cast<CLayerInstanceElement*>(e)->instance == instance)
      return static_cast<CLayerInstanceElement*>(e);
  return nullptr;
}

}  // namespace

// Ties an element that knows only an instance id to the live instance. If no instance has that id,
// the element stays unready and a later Layer_RoomStart tries it again.
void Layer_RelinkInstanceElement(CGameRoom* room, CRoomLayer* layer, CLayerInstanceElement* element) {
  if (!room || !layer || !element) return;
  CInstance* instance = InstanceTable_Lookup(element->instanceId);
  if (!instance) return;
  // An instance has at most one element. If it already sits on a layer of this room, the old
  // element is dropped before this one takes over.
  if (instance->on_layer == 1 && instance->layer != -1) {
    for (CRoomLayer* l = room->layers.head; l; l = l->next) {
      if (l->id != instance->layer) continue;
      if (CLayerInstanceElement* old = InstanceElementOf(l, instance)) {
        if (old != element) DropInstanceElement(room, l, old);
      }
      break;
    }
  }
  element->instance = instance;
  instance->layer = layer->id;
  instance->on_layer = 1;
  element->ready = true;
}

// The element stays in its layer and keeps its instanceId, so Layer_RelinkInstanceElement can tie
// it to an instance again.
void Layer_DetachInstance(CLayerInstanceElement* element) {
  if (!element) return;
  if (CInstance* instance = InstanceTable_Lookup(element->instanceId)) {
    instance->on_layer = 0;
    instance->layer = -1;
  }
  element->instance = nullptr;
}

void Layer_ExpandOldTiles(CGameRoom* room, CRoomLayer* layer, CLayerOldTilesElement* element) {
  if (!room || !layer || !element) return;
  // Without a tile list there is nothing to expand, and any blocks the element already has are
  // kept.
  if (!element->hasTileList) {
    element->ready = true;
    return;
  }
  const int32_t n = static_cast<int32_t>(element->tileList.size());
  element->tileCount = n;
  // Makes a repeated expansion start from an empty chain instead of adding the tiles a second
  // time.
  Layer_ReleaseTileBlocks(element);
  for (int32_t i = 0; i < n; ++i) {
    // A new block starts at every 32nd tile: 70 tiles take three blocks with 32, 32 and 6 used,
    // and tile 40 lands in slot 8 of the second. Blocks must arrive with used at zero and no next
    // link, as neither is set here.
    if (i % 32 == 0) {
      TileBlock* block = Layer_TakeTileBlock();
      block->prev = element->blocksTail;
      if (element->blocksTail) element->blocksTail->next = block; else element->blocksHead = block;
      element->blocksTail = block;
      ++element->blockCount;
    }
    const TileData& d = element->tileList[static_cast<size_t>(i)];
    RoomTile& t = element->blocksTail->tiles[i % 32];
    t.x = static_cast<float>(d.x);
    t.y = static_cast<float>(d.y);
    t.depth = static_cast<float>(d.depth);
    t.background = d.background;
    t.left = d.left;
    t.top = d.top;
    t.width = d.width;
    t.height = d.height;
    t.id = d.id;
    t.scaleX = d.scaleX;
    t.scaleY = d.scaleY;
    // The data packs opacity into the top byte: 0x80FFFFFF gives a white blend and alpha 128 /
    // 255, about 0.5.
    t.blend = d.colour & 0xFFFFFFu;
    t.alpha = static_cast<float>(d.colour >> 24) / 255.0f;
    t.visible = true;
    ++element->blocksTail->used;
  }
  element->ready = true;
}

void Layer_ReleaseTileBlocks(CLayerOldTilesElement* element) {
  if (!element) return;
  for (TileBlock* b = element->blocksHead; b;) {
    // Read before the block is returned, because its links are no longer ours afterwards.
    TileBlock* next = b->next;
    Layer_ReturnTileBlock(b);
    b = next;
  }
  element->blocksHead = element->blocksTail = nullptr;
  element->blockCount = 0;
}

// The room's own elements are built first, so placed instances get the layer their data names. The
// walk over the id map then places the rest, and Layer_AddInstance passes over those already on a
// layer.
void Layer_RoomStart(CGameRoom* room) {
  if (!room || !Layer_NewFormat()) return;
  for (CRoomLayer* layer = room->layers.head; layer; layer = layer->next) {
    layer->clock.Reset();
    for (CRoomLayerElement* e = layer->head; e;) {
      // Relinking may drop another element of this layer; take the next one first.
      CRoomLayerElement* next = e->next;
      if (!e->ready) Layer_BuildElementRuntime(room, layer, e);
      e = next;
    }
  }
  // The instances are gathered first, so the map iterator is finished before any layer is changed.
  HashMapIterator it{0, nullptr, &g_InstanceIdMap};
  std::vector<CInstance*> instances;
  for (void* v = HashMap_IterFirst(&it); v; v = HashMap_IterNext(&it)) instances.push_back(static_cast<CInstance*>(v));
  for (CInstance* in : instances) Layer_AddInstance(room, in);
  if (!g_LayerScriptInstance) g_LayerScriptInstance = new CInstance(0, 0, 0, -1, false);
}

// The script instance is deleted even when there is no room.
void Layer_RoomEnd(CGameRoom* room) {
  if (room) {
    for (CRoomLayer* layer = room->layers.head; layer; layer = layer->next)
      for (CRoomLayerElement* e = layer->head; e; e = e->next) Layer_ClearElementRuntime(e);
  }
  delete g_LayerScriptInstance;
  g_LayerScriptInstance = nullptr;
}

// An instance without a layer goes to one at its truncated depth, created when none is found. One
// that names a layer missing from this room stays off the layers.
void Layer_AddInstance(CGameRoom* room, CInstance* instance) {
  if (!room || !instance || !Layer_NewFormat() || instance->on_layer == 1) return;
  if (instance->layer == -1) {
    const int32_t d = Layer_TruncatedDepth(instance->depth);
    CRoomLayer* layer = Layer_FindByDepth(room, d, true);
    if (!layer) layer = Layer_CreateDynamic(room, d);
    Layer_AddInstanceElement(room, layer, instance);
    return;
  }
  if (CRoomLayer* layer = Layer_FindById(room, instance->layer)) Layer_AddInstanceElement(room, layer, instance);
}

// Does nothing for an instance that is already on a layer, so it must be removed from there before
// it can move.
void Layer_AddInstanceElement(CGameRoom* room, CRoomLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance || instance->on_layer) return;
  auto* e = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  e->instanceId = instance->id;
  e->instance = instance;
  e->id = g_Layers.nextElementId++;
  instance->layer = layer->id;
  instance->on_layer = 1;
  e->ready = true;
  Layer_AttachElement(room, layer, e);
}

// If the named layer no longer exists, clearing the two fields is all there is to do.
void Layer_RemoveInstance(CGameRoom* room, CInstance* instance) {
  if (!room || !instance || !instance->on_layer) return;
  if (CRoomLayer* layer = Layer_FindById(room, instance->layer)) {
    Layer_RemoveInstanceFromLayer(room, layer, instance);
  } else {
    instance->on_layer = 0;
    instance->layer = -1;
  }
}

void Layer_RemoveInstanceFromLayer(CGameRoom* room, CRoomLayer* layer, CInstance* instance) {
  if (!room || !layer || !instance || instance->on_layer != 1) return;
  CLayerInstanceElement* e = InstanceElementOf(layer, instance);
  if (!e) return;
  DropInstanceElement(room, layer, e);
  instance->on_layer = 0;
  instance->layer = -1;
  // A layer made for instances by depth goes with its last element, so callers must not use the
  // layer pointer after this call.
  if (layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

// Matches on the stored id, so it also finds elements whose instance pointer is null. It does not
// touch the instance's fields, and it returns at once because both the element and the layer may
// be gone.
void Layer_RemoveInstanceElementById(CGameRoom* room, CRoomLayer* layer, int32_t instanceId) {
  if (!room || !layer || instanceId == -1) return;
  for (CRoomLayerElement* e = layer->head; e; e = e->next) {
    if (e->kind != LAYER_ELEMENT_INSTANCE || static_cast<CLayerInstanceElement*>(e)->instanceId != instanceId)
      continue;
    DropInstanceElement(room, layer, static_cast<CLayerInstanceElement*>(e));
    if (layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
    return;
  }
}

void Layer_InstanceDepthChanged(CGameRoom* room, CInstance* instance) {
  if (!room || !instance || !instance->on_layer) return;
  CRoomLayer* layer = Layer_FindById(room, instance->layer);
  if (!layer) return;
  const int32_t d = Layer_TruncatedDepth(instance->depth);
  if (d == layer->depth) return;
  // An instance alone on its layer takes the layer along to the new depth. If the single element
  // is something else, nothing changes.
  if (layer->count == 1) {
    const CRoomLayerElement* only = layer->head;
    if (only->kind == LAYER_ELEMENT_INSTANCE && static_cast<const CLayerInstanceElement*>(only)->instance == instance)
      Layer_SetDepth(room, layer, d, true);
    return;
  }
  // With other elements present only the instance moves: going from depth 100 to 50, it joins a
  // layer at 50, or a new one if none is found. The old layer may be destroyed by the removal, so
  // it is not used again.
  Layer_RemoveInstance(room, instance);
  instance->layer = -1;
  Layer_AddInstance(room, instance);
}

namespace {

void ServiceDepthChanged(CInstance* instance) { Layer_InstanceDepthChanged(Run_CurrentRoom(), instance); }
void ServiceRemove(CInstance* instance) {
  CGameRoom* room = Run_CurrentRoom();
  if (room) Layer_RemoveInstance(room, instance);
}
// True means that the layer exists; an instance already on some layer stays where it was.
bool ServiceAdd(CInstance* instance, int32_t layerId) {
  CGameRoom* room = Run_CurrentRoom();
  CRoomLayer* layer = Layer_FindById(room, layerId);
  if (!layer) return false;
  Layer_AddInstanceElement(room, layer, instance);
  return true;
}
bool ServiceExists(int32_t layerId) { return Layer_FindById(Run_CurrentRoom(), layerId) != nullptr; }

}  // namespace

// Lets instance code reach the layers through function pointers. The handlers act on the current
// room, so they must be called while the instance's room is current.
void Layer_InstallInstanceServices() {
  InstanceServices s{};
  s.layerDepthChanged = ServiceDepthChanged;
  s.layerRemoveInstance = ServiceRemove;
  s.layerAddInstance = ServiceAdd;
  s.layerExists = ServiceExists;
  InstanceServices_Install(&s);
}
