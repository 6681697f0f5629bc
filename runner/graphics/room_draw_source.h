// What the room drawing reads of the current room and its instances. The room layer
// implements it and installs it with RoomDraw_SetSource; without one nothing of a room is
// drawn (the window passes still run).
// Rooms of version-2 data draw through DrawLayers, given the pipeline's default instance drawing.
#pragma once
#include <cstdint>

struct RoomDrawSettings {
  int width = 0, height = 0;
  uint32_t colour = 0;
  bool showColour = false;
  bool viewsEnabled = false, clearViews = false, clearDisplayBuffer = false;
  bool hasLayers = false;
};

struct RoomViewState {
  bool visible = false;
  float x = 0, y = 0, width = 640, height = 480;
  int portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  float angle = 0;
  int borderX = 32, borderY = 32, speedX = -1, speedY = -1;
  int follow = -1;
  int surface = -1, camera = -1;
};

struct RoomBackgroundState {
  bool visible = false, foreground = false;
  int index = -1;
  float x = 0, y = 0;
  bool tileX = true, tileY = true;
  float scaleX = 1, scaleY = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
};

// One active instance as drawing sees it; handle is the instance record.
struct DrawInstanceState {
  void* handle = nullptr;
  bool visible = true, live = true;   // live: neither marked destroyed nor deactivated
  float depth = 0;
  int sprite = -1;
  float imageIndex = 0, xscale = 1, yscale = 1, angle = 0;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1, x = 0, y = 0;
  int32_t object = -1, id = -1;  // whose sprite a default draw draws: the layout record's drawer
};

struct DrawTileState {
  float x = 0, y = 0;
  int background = -1, left = 0, top = 0, width = 0, height = 0;
  float depth = 0, xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  bool visible = true;
};

// What the drawing hands to a walk over the instances.
struct DrawInstanceHooks {
  void (*setDepth)(float depth);                  // null: no depth is set per instance
  void (*defaultDraw)(const DrawInstanceState&);  // an instance without a draw handler
};

class RoomDrawSource {
 public:
  virtual ~RoomDrawSource() = default;
  virtual bool HasRoom() = 0;
  virtual RoomDrawSettings Settings() = 0;
  virtual RoomViewState View(int index) = 0;
  // Following moves a legacy view.
  virtual void SetViewPosition(int index, float x, float y) = 0;
  // The view builtins change a whole view record.
  virtual void SetView(int, const RoomViewState&) {}
  virtual RoomBackgroundState Background(int index) = 0;
  // The room's active instances, deepest first.
  virtual int InstanceCount() = 0;
  virtual DrawInstanceState Instance(int index) = 0;
  // Whether the instance's object or an ancestor handles draw event (8, subtype).
  virtual bool HasDrawEvent(void* instance, int subtype) = 0;
  // Raises draw event (8, subtype) on the instance as self and other.
  virtual void PerformDrawEvent(void* instance, int subtype) = 0;
  // HasDrawEvent, then PerformDrawEvent when it has one; false when it has none.
  virtual bool PerformDrawEventIfHandled(void* instance, int subtype);
  // Every visible live instance deepest first: the depth hook with its depth, then its draw
  // event (8, 0) when it has one, else the default drawing. A source may walk its own records.
  virtual void DrawInstances(const DrawInstanceHooks& hooks);
  // Draw event (8, subtype) on every visible live instance that handles it, deepest first.
  virtual void RaiseDrawEvent(int subtype);
  // The followed instance's position (id above 99999, else the first live instance of the
  // object or its descendants), its box refreshed; false when none.
  virtual bool FollowTarget(int target, float* x, float* y) = 0;
  // Legacy tiles, sorted by depth highest first after SortTiles.
  virtual int TileCount() { return 0; }
  virtual DrawTileState Tile(int) { return DrawTileState{}; }
  virtual void SortTiles() {}
  // Rooms with layers draw through their layers; an instance without a draw handler is drawn by
  // the hooks' default drawing.
  virtual void DrawLayers(const int[4], const DrawInstanceHooks&) {}
  // Automatically drawn particle systems: the largest depth, the largest below a depth
  // (-1e9 when none), and drawing those at a depth.
  virtual float ParticleMaxDepth() { return -1e9f; }
  virtual float ParticleNextDepth(float) { return -1e9f; }
  virtual void ParticleDrawDepth(float) {}
  // The cursor sprite (-1 none), the frame counter and the mouse in window pixels.
  virtual int CursorSprite() { return -1; }
  virtual int CursorFrame() { return 0; }
  virtual void MouseWindowPosition(int* x, int* y) { *x = *y = 0; }
};

void RoomDraw_SetSource(RoomDrawSource* source);
RoomDrawSource* RoomDraw_Source();
