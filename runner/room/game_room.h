// A room definition: size, speed, colour, eight backgrounds, eight views, physics world
// settings and the instances and tiles placed in it. Live instances come with room entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gamedata/container_view.h"
#include "object/instance_depth_list.h"
#include "room/room_layers.h"

class CInstance;
class CGameRoom;
class CPhysicsWorld;

// What a room asks of the physics area, which sits above it and installs these at start-up.
// Unset, a room never has a world and instances never get bodies.
struct RoomPhysicsHooks {
  // A world for a room filled from `source`: a copy of the source's live world when it has one,
  // else a new one from the source's flag, scale and gravity; null when the source has no physics.
  CPhysicsWorld* (*createFor)(CGameRoom* room, const CGameRoom* source);
  // Deletes the room's world with every body, joint and particle in it; the room's instances
  // lose their bodies first.
  void (*destroy)(CGameRoom* room);
  // A new instance of an object that uses physics gets its fixture in the room's world.
  void (*createFixture)(CInstance* instance, CGameRoom* room);
  // An instance carried into the room: a body it holds goes, and its object's settings make one.
  void (*refitFixture)(CInstance* instance, CGameRoom* room);
};
extern RoomPhysicsHooks g_RoomPhysicsHooks;

struct RoomBackground {
  bool visible = false, foreground = false;
  int32_t index = -1;
  float x = 0, y = 0;
  bool tileX = true, tileY = true;
  float speedX = 0, speedY = 0, scaleX = 1, scaleY = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
};

struct RoomView {
  bool visible = false;
  float viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  float angle = 0;
  int32_t borderX = 32, borderY = 32, speedX = -1, speedY = -1, followObject = -1;
  int32_t surface = -1, camera = -1;
};

// 36 bytes in the container.
struct PlacedInstance {
  int32_t x, y, objectIndex, id, creationCode;  // creation code: a code index, -1 none
  float scaleX, scaleY;
  uint32_t colour;  // blend in the low 24 bits, alpha in the top byte
  float angle;
};

// Truncates toward zero, clamping to the 32-bit range (NaN gives 0).
int32_t WholeInt32(double value);

class CGameRoom {
 public:
  CGameRoom() { Reset(); }
  // A working copy deletes the instances it still holds; every room returns its layers.
  virtual ~CGameRoom();
  CGameRoom(const CGameRoom&) = delete;
  CGameRoom& operator=(const CGameRoom&) = delete;
  void Reset();
  // Fills the definition from its ROOM entry; false (load failure recorded) on a bad entry.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index);
  // Makes this room a copy of the source's settings and data; live instances are copied
  // by room entry, which creates them.
  void CopyFrom(const CGameRoom* source);
  // A run-time room: speed 30, no placed instances, no tiles, owning its data.
  void CreateEmptyData();
  // Appends a placed instance at the truncated position with the next instance id.
  int32_t AddInstanceData(float x, float y, int32_t objectIndex);
  int32_t AddTileData(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x,
                      int32_t y, int32_t depth, float scaleX, float scaleY, uint32_t colour);
  void ClearTileData() { tiles.clear(); }

  // Run-time tiles (room_tiles.cpp). Depths compare exactly as stored floats.
  // Appends a copy with the next tile id (the array grows 10 records at a time); its index.
  int32_t AddTile(const RoomTile& tile);
  // Index of the tile with this id, or -1; remembers the last hit.
  int32_t FindTile(int32_t id);
  // An index outside the array does nothing; an emptied array is freed.
  void DeleteTile(int32_t index);
  void DeleteTileLayer(float depth);
  // Removes every tile of the depth that contains the point.
  void DeleteTilesAt(float depth, float x, float y);
  void HideTileLayer(float depth);
  void ShowTileLayer(float depth);
  void ShiftTileLayer(float depth, float dx, float dy);
  void SetTileLayerDepth(float depth, float newDepth);
  // Among the tiles of the depth that contain the point, the one whose centre is nearest (the
  // earlier on a tie); -1 when none.
  int32_t FindTileAt(float depth, float x, float y) const;
  // Highest depth first, equal depths keeping their order.
  void SortTiles();
  // The run-time tiles made from the tile data, each visible.
  void FillTilesFromData();
  int32_t TileCount() const { return static_cast<int32_t>(runTiles.size()); }
  size_t TileCapacity() const { return runTiles.capacity(); }
  RoomTile* Tile(int32_t index) {
    return index >= 0 && index < TileCount() ? &runTiles[static_cast<size_t>(index)] : nullptr;
  }

  // Live state of a working copy (room_instances.cpp).
  // A working copy of `source`: its settings and data, and a new instance for every placed
  // instance (in the active list and the id map; ids noted in placedIds for room entry).
  void CopyFromCreating(const CGameRoom* source);
  // A new instance with the next id at (x, y): in its object's lists, the active list by depth
  // and the id map; no events run.
  CInstance* AddInstance(float x, float y, int32_t objectIndex);
  CInstance* AddInstanceAtDepth(float x, float y, float depth, int32_t objectIndex);
  // At the layer's depth, on that layer.
  CInstance* AddInstanceOnLayer(float x, float y, CRoomLayer* layer, int32_t objectIndex);
  // Deletes every instance marked destroyed, in the active and the deactivated list; resets the
  // destroyed counter.
  void RemoveDestroyedInstances();
  // Takes the instance off every pending list and out of its layer, the id map and its room list,
  // then deletes it.
  void DeleteInstance(CInstance* instance);
  // Deletes every instance of both lists.
  void DeleteAllInstances();
  // Moves instances whose deactivated flag changed between the active and deactivated lists.
  void UpdateActiveInstanceLists();
  // Appends an instance to the deactivated list (saved games, room copies).
  void AppendDeactivated(CInstance* instance);

  CInstanceDepthList active;       // live instances (and ones deactivated this step) by depth
  CInstanceDepthList deactivated;  // in the order they were deactivated
  std::vector<int32_t> placedIds;  // placed instances waiting for room entry to initialise them

  std::string name, caption;
  int32_t speed, width, height;
  bool persistent;
  int32_t colour;
  bool showColour;
  RoomBackground backgrounds[8];
  bool viewsEnabled, viewClear, clearDisplayBuffer;
  RoomView views[8];
  std::string creationCodeName;
  int32_t creationCode;  // code index, -1 none
  bool physicsWorld;
  CPhysicsWorld* physics = nullptr;  // the live world, owned (through g_RoomPhysicsHooks)
  int32_t gravityX, gravityY;
  float pixelsToMetres;
  int32_t formatVersion = 0;
  uint32_t layerList;  // offset of the layer list of new-format rooms, 0 none
  std::vector<PlacedInstance> instances;
  std::vector<TileData> tiles;
  bool ownsData;
  RoomLayerSet layers;  // ascending depth; filled from the layer list of version-2 room data
  std::vector<RoomTile> runTiles;  // tiles at run time, in their own order
  int32_t lastFoundTile = -1;      // index of the last tile FindTile found

 private:
  // New-format rooms own their views' cameras: they go with the room's reset and destruction.
  void FreeViewCameras();
  // Keeps only the tiles the predicate refuses; an empty result frees the array.
  template <typename Drop>
  void RemoveTilesIf(Drop drop);
};
