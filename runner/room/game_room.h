// A room definition: size, speed, colour, eight backgrounds, eight views, physics world
// settings and the instances and tiles placed in it. Live instances come with room entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "gamedata/container_view.h"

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

// 48 bytes in the container.
struct TileData {
  int32_t x, y, background, left, top, width, height, depth, id;
  float scaleX, scaleY;
  uint32_t colour;
};

// Truncates toward zero, clamping to the 32-bit range (NaN gives 0).
int32_t WholeInt32(double value);

class CGameRoom {
 public:
  CGameRoom() { Reset(); }
  virtual ~CGameRoom() = default;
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
  int32_t gravityX, gravityY;
  float pixelsToMetres;
  int32_t formatVersion;
  uint32_t layerList;  // offset of the layer list of new-format rooms, 0 none
  std::vector<PlacedInstance> instances;
  std::vector<TileData> tiles;
  bool ownsData;
};
