// Room layers: depth order, merging, ids, the id maps, copies, instances on layers, legacy-tile
// blocks, and room start and end.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <cstddef>
#include <vector>

#include "graphics/room_draw.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/game_room.h"
#include "room/room_layers.h"

namespace {

// A bare room of version-2 data; instances made here are filed in the id map and deleted after.
class LayerRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals are reset before the pools are made, and the version-2 flag goes on because
    // instances get no layer without it.
    Layer_ResetGlobals();
    Layer_InitPools();
    g_NewFormatData = true;
  }
  void TearDown() override {
    // The layers go while the instances still exist, since instance elements hold pointers to
    // them. The instances are deleted only after that.
    Layer_FreeAll(&room);
    for (CInstance* in : made) {
      // The map entry is removed only if it still leads to this very instance, so an entry that
      // another instance holds under the same id is left alone.
      if (InstanceTable_Lookup(in->id) == in) g_InstanceIdMap.Remove(in->id);
      delete in;
    }
    Layer_ResetGlobals();
    g_NewFormatData = false;
  }
  // Makes an instance and files it under its id, but puts it on no layer: a layer id given here is
  // only a wish until Layer_AddInstance or Layer_RoomStart acts on it. The default of -1 stands
  // for no layer.
  CInstance* Make(int32_t id, float depth, int32_t layer = -1) {
    auto* in = new CInstance(0, 0, id, 0, false);
    in->depth = depth;
    in->layer = layer;
    InstanceTable_Add(in, id);
    made.push_back(in);
    return in;
  }
  // Walks the list from head to tail, so the ids come out from the lowest depth to the highest.
  std::vector<int32_t> Order() {
    std::vector<int32_t> ids;
    for (CRoomLayer* l = room.layers.head; l; l = l->next) ids.push_back(l->id);
    return ids;
  }
  CGameRoom room;
  std::vector<CInstance*> made;
};

TEST_F(LayerRoom, NewLayersGoAfterEqualDepthsAndDepthChangesPlaceBeforeOrAfterThem) {
  CRoomLayer* a = Layer_Create(&room, 100, "a");
  CRoomLayer* b = Layer_Create(&room, 100, "b");
  // Depth -50 is lower than 100, so this layer goes to the head although two layers were made
  // before it.
  CRoomLayer* near = Layer_Create(&room, -50, nullptr);
  CRoomLayer* c = Layer_Create(&room, 100, "c");
  EXPECT_EQ((std::vector<int32_t>{near->id, a->id, b->id, c->id}), Order());
  CRoomLayer* deep = Layer_Create(&room, 300, nullptr);
  Layer_SetDepth(&room, deep, 100, false);  // lowered onto a shared depth: before all of them
  EXPECT_EQ((std::vector<int32_t>{near->id, deep->id, a->id, b->id, c->id}), Order());
  Layer_SetDepth(&room, near, 100, false);  // raised onto it: after all of them
  EXPECT_EQ((std::vector<int32_t>{deep->id, a->id, b->id, c->id, near->id}), Order());
  // Depth 1000 is beyond everything else, so the layer becomes the tail. The count of 5 shows that
  // a depth change relinks the same record and makes no new one.
  Layer_SetDepth(&room, a, 1000, false);
  EXPECT_EQ(a, room.layers.tail);
  EXPECT_EQ(5, room.layers.count);
}

// The layer a merge empties goes back to the pool, as a destroyed one does: a game that merges
// layers every step takes no more records than it holds layers.
TEST_F(LayerRoom, AMergedLayerGoesBackToThePoolLikeADestroyedOne) {
  CRoomLayer* target = Layer_CreateDynamic(&room, 50);
  // Pool 0 holds the layer records. The count is read after the target has taken its record, so
  // each pass below must take one record and give one back.
  const int32_t free = Layer_PoolFreeCount(0);
  for (int i = 0; i < 3; ++i) {
    CRoomLayer* mover = Layer_CreateDynamic(&room, 10);
    EXPECT_EQ(free - 1, Layer_PoolFreeCount(0));
    // Going from 10 to 50 with merging allowed lands on the target's depth, so the mover is
    // absorbed and only the target stays in the list.
    Layer_SetDepth(&room, mover, 50, true);
    EXPECT_EQ(free, Layer_PoolFreeCount(0)) << i;
    EXPECT_EQ(1, room.layers.count);
  }
  CRoomLayer* gone = Layer_CreateDynamic(&room, 70);
  Layer_Destroy(&room, gone->id);
  EXPECT_EQ(free, Layer_PoolFreeCount(0));
  EXPECT_EQ(target, room.layers.head);
}

TEST_F(LayerRoom, RaisingADynamicLayerOntoAnotherMergesButLoweringNeverDoes) {
  CRoomLayer* target = Layer_CreateDynamic(&room, 50);
  // The target holds an element before the merge, which makes the order visible afterwards: its
  // own sprite stays at the head and the mover's instance element is appended at the tail.
  auto* first = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  Layer_AddElement(&room, target, first, true);
  CRoomLayer* mover = Layer_CreateDynamic(&room, 10);
  CInstance* in = Make(100001, 10);
  Layer_AddInstanceElement(&room, mover, in);
  // Both ids are copied out first, because the merge returns the mover's record to the pool and
  // its fields can no longer be relied on.
  const int32_t targetId = target->id, moverId = mover->id;
  Layer_SetDepth(&room, mover, 50, true);
  ASSERT_EQ(1, room.layers.count);
  EXPECT_EQ(nullptr, Layer_FindById(&room, moverId));
  EXPECT_EQ(2, target->count);
  EXPECT_EQ(first, target->head);
  EXPECT_EQ(LAYER_ELEMENT_INSTANCE, target->tail->kind);
  EXPECT_EQ(target, target->tail->layer);
  EXPECT_EQ(targetId, in->layer);

  // This one comes down from 90 to 50. Merging is allowed here too, yet both layers survive, and
  // the moved one is placed before the layer already at that depth.
  CRoomLayer* low = Layer_CreateDynamic(&room, 90);
  Layer_SetDepth(&room, low, 50, true);
  EXPECT_EQ(2, room.layers.count);
  EXPECT_EQ((std::vector<int32_t>{low->id, targetId}), Order());
}

// Ordinary and dynamic layers draw from one sequence, hence 1 and then 2. Once the highest stored
// id is 40 the next layer gets 41 instead of 3, and counting goes on from there with 42.
TEST_F(LayerRoom, RunTimeLayerIdsStartAboveTheHighestStoredId) {
  EXPECT_EQ(1, Layer_Create(&room, 0, nullptr)->id);
  EXPECT_EQ(2, Layer_CreateDynamic(&room, 0)->id);
  g_Layers.highestStoredLayerId = 40;
  EXPECT_EQ(41, Layer_Create(&room, 0, nullptr)->id);
  EXPECT_EQ(42, Layer_Create(&room, 0, nullptr)->id);
}

TEST_F(LayerRoom, FindsLayersByNameIgnoringCaseAndByDepth) {
  CRoomLayer* fixed = Layer_Create(&room, 7, "Clouds");
  // Both layers share depth 7, so only the last argument of the depth lookup decides which is
  // found: false gives the ordinary layer, true the dynamic one.
  CRoomLayer* dynamic = Layer_CreateDynamic(&room, 7);
  EXPECT_EQ(fixed, Layer_FindByName(&room, "cLOUDS"));
  EXPECT_EQ(nullptr, Layer_FindByName(&room, nullptr));
  // The whole name has to match apart from case; a prefix such as "Cloud" finds nothing.
  EXPECT_EQ(nullptr, Layer_FindByName(&room, "Cloud"));
  EXPECT_EQ(fixed, Layer_FindByDepth(&room, 7, false));
  EXPECT_EQ(dynamic, Layer_FindByDepth(&room, 7, true));
  EXPECT_EQ(nullptr, Layer_FindByDepth(&room, 8, false));
  Layer_Destroy(&room, fixed->id);
  EXPECT_EQ(nullptr, Layer_FindByName(&room, "Clouds"));
  EXPECT_EQ(1, room.layers.count);
}

// Runs the same random inserts and removals on the map and on a std::map, then compares them. With
// 4000 steps over 299 usable keys, keys are often overwritten, and removals also hit keys that are
// absent.
TEST(LayerIdMap, AgreesWithAnOrderedMapThroughGrowthAndRemovals) {
  LayerIdMap map(8);
  std::map<int32_t, intptr_t> model;
  // A fixed seed makes every run take the same steps, so the step number printed on failure leads
  // back to the same operation.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int step = 0; step < 4000; ++step) {
    // The remainder 0 to 299 becomes a key from -20 to 279, so negative keys are exercised as
    // well. Key -1 is skipped here and in the final sweep, so nothing below says how the map
    // treats it.
    const int32_t key = static_cast<int32_t>(next() % 300) - 20;
    if (key == -1) continue;
    if (next() % 3 == 0) {
      map.Remove(key);
      model.erase(key);
    } else {
      // Adding 1 keeps each stored value from being null; a null from Find can then only mean that
      // the key is absent.
      const intptr_t value = static_cast<intptr_t>(next() % 1000 + 1);
      map.Insert(key, reinterpret_cast<void*>(value));
      model[key] = value;
    }
    ASSERT_EQ(model.size(), map.Count()) << "step " << step;
  }
  EXPECT_GT(map.Capacity(), 8u);
  // Sweeps the whole key range, so keys that were removed or never inserted must give null as
  // well.
  for (int32_t key = -20; key < 280; ++key) {
    if (key == -1) continue;
    auto it = model.find(key);
    EXPECT_EQ(it == model.end() ? nullptr : reinterpret_cast<void*>(it->second), map.Find(key)) << key;
  }
}

// Element ids come from one counter shared by all rooms: the three elements get 0, 1 and 2
// although the middle one belongs to another room. Looking an element up, however, searches only
// the room that is given.
TEST_F(LayerRoom, ElementIdsGrowAcrossRoomsAndADeletedLastFoundElementIsForgotten) {
  CGameRoom other;
  CRoomLayer* here = Layer_Create(&room, 0, nullptr);
  CRoomLayer* there = Layer_Create(&other, 0, nullptr);
  const int32_t e0 = Layer_AddElement(&room, here, Layer_NewElement(LAYER_ELEMENT_SPRITE), true);
  const int32_t e1 = Layer_AddElement(&other, there, Layer_NewElement(LAYER_ELEMENT_TILE), true);
  const int32_t e2 = Layer_AddElement(&room, here, Layer_NewElement(LAYER_ELEMENT_BACKGROUND), true);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), (std::vector<int32_t>{e0, e1, e2}));
  EXPECT_EQ(nullptr, Layer_FindElement(&room, e1, nullptr));
  CRoomLayer* found = nullptr;
  CRoomLayerElement* e = Layer_FindElement(&room, e2, &found);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(here, found);
  EXPECT_EQ(e, room.layers.lastFound);
  // The room remembers the element it found last. Deleting that element has to clear the memory,
  // or the next lookup could start from a record already returned to the pool.
  Layer_DeleteElement(&room, here, e);
  EXPECT_EQ(nullptr, room.layers.lastFound);
  EXPECT_EQ(nullptr, Layer_FindElement(&room, e2, nullptr));
  EXPECT_EQ(1, here->count);
  // The next id is 3: the id 2 of the deleted element is not handed out again.
  EXPECT_EQ(e0 + 3, Layer_AddElement(&room, here, Layer_NewElement(LAYER_ELEMENT_SPRITE), true));
  // TearDown frees only the fixture's own room, so the second room's layers are let go here.
  Layer_FreeAll(&other);
}

TEST_F(LayerRoom, RemovingAnElementDestroysAnEmptiedDynamicLayerOnlyWhenAsked) {
  // No layer exists at depth 20, so a dynamic one is made for the element. The last argument
  // permits this; with false, as at depth 40 below, the result is -1 and the layer count does not
  // change.
  const int32_t kept = Layer_AddElementAt(&room, 20, Layer_NewParticleSystemElement(), true, true);
  const int32_t gone = Layer_AddElementAt(&room, 30, Layer_NewParticleSystemElement(), true, true);
  EXPECT_EQ(-1, Layer_AddElementAt(&room, 40, Layer_NewParticleSystemElement(), true, false));
  EXPECT_EQ(2, room.layers.count);
  // With false the dynamic layer at 20 stays although it is now empty; with true, the one at 30
  // goes together with its last element.
  Layer_RemoveElement(&room, kept, false);
  EXPECT_NE(nullptr, Layer_FindByDepth(&room, 20, true));
  Layer_RemoveElement(&room, gone, true);
  EXPECT_EQ(nullptr, Layer_FindByDepth(&room, 30, true));
}

TEST_F(LayerRoom, ACopyKeepsIdsAndMakesDynamicLayersOrdinaryWithoutInstancesOrAnimation) {
  CRoomLayer* dynamic = Layer_CreateDynamic(&room, 5);
  CInstance* in = Make(100007, 5);
  Layer_AddInstanceElement(&room, dynamic, in);
  CRoomLayer* named = Layer_Create(&room, 9, "Ground");
  auto* map = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  map->width = 2;
  map->height = 1;
  map->cells = {7, 8};
  map->frame = 3;
  map->mask = 0xFF;
  // The element borrows the layer's name pointer. In the copy it has to point at the copied
  // layer's name, otherwise it would depend on a string owned by the source room.
  map->name = named->Name();
  const int32_t mapId = Layer_AddElement(&room, named, map, true);
  CGameRoom copy;
  copy.CopyFrom(&room);
  ASSERT_EQ(2, copy.layers.count);
  CRoomLayer* d = Layer_FindById(&copy, dynamic->id);
  ASSERT_NE(nullptr, d);
  EXPECT_FALSE(d->dynamic);
  auto* ie = static_cast<CLayerInstanceElement*>(d->head);
  EXPECT_EQ(100007, ie->instanceId);
  // Only the instance id is carried over. The link to the live instance is left null and the
  // element not ready, so the copy never claims an instance that is on the source's layer.
  EXPECT_EQ(nullptr, ie->instance);
  EXPECT_FALSE(ie->ready);
  CRoomLayer* ground = Layer_FindByName(&copy, "ground");
  ASSERT_NE(nullptr, ground);
  EXPECT_NE(named->Name(), ground->Name());  // its own copy of an owned name
  auto* m = static_cast<CLayerTilemapElement*>(Layer_FindElement(&copy, mapId, nullptr));
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(ground->Name(), m->name);
  EXPECT_EQ((std::vector<uint32_t>{7, 8}), m->cells);
  // Playback state starts afresh in the copy: frame 3 becomes 0 and mask 0xFF becomes 0x7FFFFFFF,
  // while the cells are taken as they are.
  EXPECT_EQ(0, m->frame);
  EXPECT_EQ(0x7FFFFFFFu, m->mask);
  EXPECT_EQ(dynamic->id, in->layer);  // the source's instance stays where it was
  Layer_FreeAll(&copy);
}

TEST_F(LayerRoom, InstancesAtOneDepthShareADynamicLayerAfterRoomLayersOfThatDepth) {
  CRoomLayer* fixed = Layer_Create(&room, 100, "Fixed");
  // Depth 100.9 is truncated to 100, so both instances ask for the same layer. The ordinary layer
  // at 100 is passed over, and one dynamic layer is made behind it for the two.
  CInstance* a = Make(100001, 100.9f);
  CInstance* b = Make(100002, 100);
  Layer_AddInstance(&room, a);
  Layer_AddInstance(&room, b);
  ASSERT_EQ(2, room.layers.count);
  CRoomLayer* shared = room.layers.tail;
  EXPECT_TRUE(shared->dynamic);
  EXPECT_EQ(fixed, shared->prev);
  EXPECT_EQ(shared->id, a->layer);
  EXPECT_EQ(shared->id, b->layer);
  EXPECT_EQ(1, a->on_layer);
  // The shared layer outlives the first removal because b is still on it. It is destroyed when b
  // leaves, and the ordinary layer remains.
  Layer_RemoveInstance(&room, a);
  EXPECT_EQ(-1, a->layer);
  EXPECT_EQ(0, a->on_layer);
  EXPECT_EQ(2, room.layers.count);
  Layer_RemoveInstance(&room, b);
  EXPECT_EQ(1, room.layers.count);
  EXPECT_EQ(fixed, room.layers.head);
}

TEST_F(LayerRoom, AnInstanceWithAnUnknownLayerIdStaysOffLayersAndKeepsTheId) {
  CInstance* in = Make(100001, 0, 77);
  // An id that matches no layer does not fall back to a dynamic layer: the count stays 0 and
  // on_layer stays 0.
  Layer_AddInstance(&room, in);
  EXPECT_EQ(0, room.layers.count);
  EXPECT_EQ(77, in->layer);
  EXPECT_EQ(0, in->on_layer);
}

TEST_F(LayerRoom, WithoutVersionTwoDataInstancesNeverGetALayer) {
  g_NewFormatData = false;
  CInstance* in = Make(100001, 10);
  Layer_AddInstance(&room, in);
  EXPECT_EQ(0, room.layers.count);
  EXPECT_EQ(-1, in->layer);
}

TEST_F(LayerRoom, DepthChangesMoveALoneInstancesLayerOrTheInstanceAlone) {
  CRoomLayer* stored = Layer_Create(&room, 10, "Stored");
  CInstance* lone = Make(100001, 10, stored->id);
  Layer_AddInstance(&room, lone);
  lone->depth = 10.2f;  // truncates to the same depth: nothing moves
  Layer_InstanceDepthChanged(&room, lone);
  EXPECT_EQ(10, stored->depth);
  // The instance is alone on its layer, so the layer itself is moved to 60, even though it is an
  // ordinary, named one, and the instance keeps its layer id.
  lone->depth = 60;
  Layer_InstanceDepthChanged(&room, lone);
  EXPECT_EQ(60, stored->depth);
  EXPECT_EQ(stored->id, lone->layer);

  CInstance* second = Make(100002, 60, stored->id);
  Layer_AddInstance(&room, second);
  // Two instances now share the layer, so moving it would drag the other one along. The second
  // instance leaves instead, for a new dynamic layer at -5.
  second->depth = -5;
  Layer_InstanceDepthChanged(&room, second);
  EXPECT_EQ(60, stored->depth);
  EXPECT_EQ(1, stored->count);
  CRoomLayer* moved = Layer_FindById(&room, second->layer);
  ASSERT_NE(nullptr, moved);
  EXPECT_TRUE(moved->dynamic);
  EXPECT_EQ(-5, moved->depth);
}

TEST_F(LayerRoom, LegacyTilesExpandIntoBlocksOfThirtyTwoThatRoomEndReturns) {
  CRoomLayer* layer = Layer_Create(&room, 0, nullptr);
  auto* tiles = static_cast<CLayerOldTilesElement*>(Layer_NewElement(LAYER_ELEMENT_OLDTILES));
  tiles->hasTileList = true;
  // With blocks of 32, 33 tiles are the smallest number that needs a second block: 32 in the first
  // and 1 in the last.
  for (int32_t i = 0; i < 33; ++i)
    tiles->tileList.push_back({i, 2 * i, 1, 3, 4, 5, 6, 7, 10000000 + i, 1.0f, 2.0f, 0x80123456u});
  Layer_AddElement(&room, layer, tiles, false);
  // Pool 8 holds the tile blocks. Adding the element took none that matter here; room start draws
  // two, and room end must bring the count back to this value.
  const int32_t freeBefore = Layer_PoolFreeCount(8);
  Layer_RoomStart(&room);
  ASSERT_TRUE(tiles->ready);
  ASSERT_EQ(2, tiles->blockCount);
  EXPECT_EQ(32, tiles->blocksHead->used);
  EXPECT_EQ(1, tiles->blocksTail->used);
  // This is tile 32, so x is 32 and y is 64. Its colour 0x80123456 is split: the top byte 0x80, or
  // 128, gives the alpha 128/255, and the lower 24 bits give the blend.
  const RoomTile& last = tiles->blocksTail->tiles[0];
  EXPECT_EQ(32.0f, last.x);
  EXPECT_EQ(64.0f, last.y);
  EXPECT_EQ(0x123456u, last.blend);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, last.alpha);
  EXPECT_EQ(freeBefore - 2, Layer_PoolFreeCount(8));
  Layer_RoomEnd(&room);
  EXPECT_FALSE(tiles->ready);
  EXPECT_EQ(nullptr, tiles->blocksHead);
  EXPECT_EQ(freeBefore, Layer_PoolFreeCount(8));
}

TEST_F(LayerRoom, RoomStartBindsInstanceElementsAndRoomEndUnbindsEverything) {
  CRoomLayer* actors = Layer_Create(&room, 0, "Actors");
  auto* ie = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  ie->instanceId = 100001;
  Layer_AddElement(&room, actors, ie, false);
  auto* missing = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  // No instance with this id is made, so its element must stay unready after room start without
  // disturbing the others.
  missing->instanceId = 100099;
  Layer_AddElement(&room, actors, missing, false);
  CInstance* placed = Make(100001, 0, actors->id);
  // This instance names no layer, so room start has to give it a dynamic one at its depth of 25.
  CInstance* loose = Make(100002, 25);
  Layer_RoomStart(&room);
  EXPECT_EQ(placed, ie->instance);
  EXPECT_TRUE(ie->ready);
  EXPECT_FALSE(missing->ready);
  EXPECT_EQ(2, actors->count);  // the placed instance took its own element, no second one
  EXPECT_EQ(1, placed->on_layer);
  CRoomLayer* dynamic = Layer_FindById(&room, loose->layer);
  ASSERT_NE(nullptr, dynamic);
  EXPECT_EQ(25, dynamic->depth);
  ASSERT_NE(nullptr, g_LayerScriptInstance);
  Layer_RoomEnd(&room);
  EXPECT_EQ(nullptr, g_LayerScriptInstance);
  // Room end clears the layer fields of both instances, the one placed through an element and the
  // one given a dynamic layer.
  for (CInstance* in : made) {
    EXPECT_EQ(0, in->on_layer);
    EXPECT_EQ(-1, in->layer);
  }
  for (CRoomLayer* l = room.layers.head; l; l = l->next)
    for (CRoomLayerElement* e = l->head; e; e = e->next) EXPECT_FALSE(e->ready);
}

TEST_F(LayerRoom, RelinkingAnInstanceAlreadyOnALayerDropsItsOldElement) {
  CRoomLayer* first = Layer_Create(&room, 0, nullptr);
  CRoomLayer* second = Layer_Create(&room, 0, nullptr);
  CInstance* in = Make(100001, 0);
  Layer_AddInstanceElement(&room, first, in);
  auto* ie = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  ie->instanceId = in->id;
  // Passing true binds the element at once. An instance can be on one layer only, so its earlier
  // element on the first layer is removed and its layer id changes to the second.
  Layer_AddElement(&room, second, ie, true);
  EXPECT_EQ(0, first->count);
  EXPECT_EQ(second->id, in->layer);
  EXPECT_EQ(in, ie->instance);
}

TEST_F(LayerRoom, PooledRecordsReturnWithTheirDefaults) {
  const int32_t free = Layer_PoolFreeCount(LAYER_ELEMENT_SPRITE);
  CRoomLayer* layer = Layer_Create(&room, 0, nullptr);
  auto* s = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  s->sprite = 4;
  s->alpha = 0.25f;
  Layer_AddElement(&room, layer, s, true);
  EXPECT_EQ(free - 1, Layer_PoolFreeCount(LAYER_ELEMENT_SPRITE));
  // Destroying the layer also returns the elements on it, which brings the sprite pool back to its
  // starting count.
  Layer_Destroy(&room, layer->id);
  EXPECT_EQ(free, Layer_PoolFreeCount(LAYER_ELEMENT_SPRITE));
  auto* again = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  // The pool hands out the record returned last, so this is the same memory as before. The values
  // 4 and 0.25 set earlier must therefore have been replaced by the defaults.
  EXPECT_EQ(s, again);
  EXPECT_EQ(-1, again->sprite);
  EXPECT_EQ(1.0f, again->alpha);
  EXPECT_EQ(-1, again->id);
  EXPECT_EQ(nullptr, again->layer);
  // This record was never put on a layer, so freeing the room's layers would not reach it; it is
  // returned by hand.
  Layer_FreeElementRecord(again);
}

}  // namespace
