/*
 * Lets the room drawing read and change the current room through the RoomDrawSource interface.
 * Room, view, background, tile and instance data are copied into plain state structs, with the
 * room looked up through Run_CurrentRoom on each call. Instance walks run over a cached list of
 * pointers in depth order, shared by the indexed access and the event walks, and choose between an
 * object's draw handler and the default drawing hook. Particle calls are passed on to replaceable
 * callbacks. RoomDrawLink_Install has to run before the drawing can use this source.
 */
#include "room/room_draw_link.h"

#include <vector>

#include "graphics/room_draw.h"
#include "graphics/room_draw_source.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_layer_draw.h"

namespace {

RoomDrawParticleHooks g_ParticleHooks;

// The handle is the instance pointer itself, the value that the event methods below cast back to
// CInstance; the other fields are copies that do not follow later changes.
DrawInstanceState StateOf(CInstance* in) {
  DrawInstanceState s;
  s.handle = in;
  s.visible = in->visible != 0;
  s.live = in->IsLive();
  s.depth = in->depth;
  s.sprite = in->sprite_index;
  s.imageIndex = in->image_index;
  s.xscale = in->image_xscale;
  s.yscale = in->image_yscale;
  s.angle = in->image_angle;
  s.blend = in->image_blend;
  s.alpha = in->image_alpha;
  s.x = in->x;
  s.y = in->y;
  s.object = in->object_index;
  s.id = in->id;
  return s;
}

// The draw handlers of one walk, resolved once per object.
class WalkHandlers {
 public:
  // Sized once, so pointers returned by For stay valid for the walk. If the table count is 10 at
  // the start, an object added by a draw event gets index 10, falls outside and takes the general
  // path.
  explicit WalkHandlers(int subtype) : subtype_(subtype), handlers_(static_cast<size_t>(ObjectTable_Count())) {}

  // Null for an object index outside the table (the caller takes the general path).
  ResolvedHandler* For(int32_t objectIndex) {
    if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= handlers_.size()) return nullptr;
    ResolvedHandler& h = handlers_[static_cast<size_t>(objectIndex)];
    // A negative objectIndex marks a slot not yet resolved; later instances of the same object
    // reuse the result.
    if (h.objectIndex < 0) Event_Resolve(&h, objectIndex, EV_DRAW, subtype_);
    return &h;
  }

 private:
  int subtype_;
  std::vector<ResolvedHandler> handlers_;
};

class CurrentRoomSource : public RoomDrawSource {
 public:
  bool HasRoom() override { return Run_CurrentRoom() != nullptr; }

  RoomDrawSettings Settings() override {
    RoomDrawSettings s;
    const CGameRoom* room = Run_CurrentRoom();
    if (!room) return s;
    s.width = room->width;
    s.height = room->height;
    s.colour = static_cast<uint32_t>(room->colour);
    s.showColour = room->showColour;
    s.viewsEnabled = room->viewsEnabled;
    s.clearViews = room->viewClear;
    s.clearDisplayBuffer = room->clearDisplayBuffer;
    s.hasLayers = g_NewFormatData;
    return s;
  }

  RoomViewState View(int index) override {
    RoomViewState s;
    const CGameRoom* room = Run_CurrentRoom();
    // The valid views are 0 to 7; without a room or with another index, the caller gets the
    // default state rather than an error.
    if (!room || index < 0 || index >= 8) return s;
    const RoomView& v = room->views[index];
    s.visible = v.visible;
    s.x = v.viewX;
    s.y = v.viewY;
    s.width = v.viewWidth;
    s.height = v.viewHeight;
    s.portX = v.portX;
    s.portY = v.portY;
    s.portWidth = v.portWidth;
    s.portHeight = v.portHeight;
    s.angle = v.angle;
    s.borderX = v.borderX;
    s.borderY = v.borderY;
    s.speedX = v.speedX;
    s.speedY = v.speedY;
    s.follow = v.followObject;
    s.surface = v.surface;
    s.camera = v.camera;
    return s;
  }

  void SetViewPosition(int index, float x, float y) override {
    CGameRoom* room = Run_CurrentRoom();
    if (!room || index < 0 || index >= 8) return;
    room->views[index].viewX = x;
    room->views[index].viewY = y;
  }

  // All these fields are overwritten, so changing just one means starting from the state View
  // returned; SetViewPosition leaves everything but the position alone.
  void SetView(int index, const RoomViewState& s) override {
    CGameRoom* room = Run_CurrentRoom();
    if (!room || index < 0 || index >= 8) return;
    RoomView& v = room->views[index];
    v.visible = s.visible;
    v.viewX = s.x;
    v.viewY = s.y;
    v.viewWidth = s.width;
    v.viewHeight = s.height;
    v.portX = s.portX;
    v.portY = s.portY;
    v.portWidth = s.portWidth;
    v.portHeight = s.portHeight;
    v.angle = s.angle;
    v.borderX = s.borderX;
    v.borderY = s.borderY;
    v.speedX = s.speedX;
    v.speedY = s.speedY;
    v.followObject = s.follow;
    v.surface = s.surface;
    v.camera = s.camera;
  }

  RoomBackgroundState Background(int index) override {
    RoomBackgroundState s;
    const CGameRoom* room = Run_CurrentRoom();
    if (!room || index < 0 || index >= 8) return s;
    const RoomBackground& b = room->backgrounds[index];
    s.visible = b.visible;
    s.foreground = b.foreground;
    s.index = b.index;
    s.x = b.x;
    s.y = b.y;
    s.tileX = b.tileX;
    s.tileY = b.tileY;
    s.scaleX = b.scaleX;
    s.scaleY = b.scaleY;
    s.blend = b.blend;
    s.alpha = b.alpha;
    return s;
  }

  // The drawing asks for the count before each walk; the order taken then keeps every walk
  // safe while draw events create instances, and stays until the room's depth order changes.
  int InstanceCount() override {
    TakeOrder();
    return static_cast<int>(snapshot_.size());
  }

  // Reads the order as last taken and does not refresh it, so InstanceCount has to come first. The
  // state is read from the instance at the time of the call, so changes made since the count are
  // seen.
  DrawInstanceState Instance(int index) override {
    if (index < 0 || static_cast<size_t>(index) >= snapshot_.size()) {
      DrawInstanceState s;
      s.live = false;
      return s;
    }
    return StateOf(snapshot_[static_cast<size_t>(index)]);
  }

  bool PerformDrawEventIfHandled(void* instance, int subtype) override {
    auto* in = static_cast<CInstance*>(instance);
    if (!in) return false;
    int32_t owner;
    if (!Event_FindHandler(in->object_index, EV_DRAW, subtype, &owner)) return false;
    PerformEventInstance(in, in, EV_DRAW, subtype);
    return true;
  }

  void DrawInstances(const DrawInstanceHooks& hooks) override {
    TakeOrder();
    WalkHandlers handlers(DRAW_EV_DRAW);
    // Indexes: a walk begun inside a draw event takes the order again.
    for (size_t i = 0; i < snapshot_.size(); ++i) {
      CInstance* in = snapshot_[i];
      // Tested at each step rather than when the order is taken, because an earlier draw event may
      // have hidden or ended this instance.
      if (!in->visible || !in->IsLive()) continue;
      if (hooks.setDepth) hooks.setDepth(in->depth);
      // setDepth is optional here, but defaultDraw has to be set: it is called when the instance's
      // object has no draw handler.
      if (!PerformWalkEvent(in, &handlers, DRAW_EV_DRAW)) hooks.defaultDraw(StateOf(in));
    }
  }

  // Instances without a handler for the subtype are passed over: this walk has no default drawing.
  void RaiseDrawEvent(int subtype) override {
    TakeOrder();
    WalkHandlers handlers(subtype);
    for (size_t i = 0; i < snapshot_.size(); ++i) {
      CInstance* in = snapshot_[i];
      if (in->visible && in->IsLive()) PerformWalkEvent(in, &handlers, subtype);
    }
  }

  bool HasDrawEvent(void* instance, int subtype) override {
    auto* in = static_cast<CInstance*>(instance);
    int32_t owner;
    return in && Event_FindHandler(in->object_index, EV_DRAW, subtype, &owner) != nullptr;
  }

  void PerformDrawEvent(void* instance, int subtype) override {
    auto* in = static_cast<CInstance*>(instance);
    PerformEventInstance(in, in, EV_DRAW, subtype);
  }

  void DrawLayers(const int rect[4], const DrawInstanceHooks& hooks) override {
    // Layer scripts and draw events may draw a room again (a surface); keep the outer hooks.
    const DrawInstanceHooks saved = layerHooks_;
    // Room_DrawLayers is given a plain function without a source pointer, so the hooks reach it
    // through a static member.
    layerHooks_ = hooks;
    Room_DrawLayers(Run_CurrentRoom(), rect, DrawLayerInstance);
    layerHooks_ = saved;
  }

  // Targets from INSTANCE_ID_BASE up name one instance; lower values are object indexes, for which
  // the first live instance in the object's list is followed. When none is found, it returns false
  // and leaves x and y unwritten.
  bool FollowTarget(int target, float* x, float* y) override {
    CInstance* found = nullptr;
    if (target >= INSTANCE_ID_BASE) {
      found = InstanceTable_Lookup(target);
      if (found && !found->IsLive()) found = nullptr;
    } else if (const CGameObject* object = ObjectTable_Get(target)) {
      for (CInstance* in : object->AllInstances())
        if (in->IsLive()) {
          found = in;
          break;
        }
    }
    if (!found) return false;
    if (found->bbox_dirty) Compute_BoundingBox(found, true);
    *x = found->x;
    *y = found->y;
    return true;
  }

  // With no callbacks installed, both depth queries answer -1e9 and ParticleDrawDepth does
  // nothing.
  float ParticleMaxDepth() override { return g_ParticleHooks.maxDepth ? g_ParticleHooks.maxDepth() : -1e9f; }
  float ParticleNextDepth(float d) override {
    return g_ParticleHooks.nextDepth ? g_ParticleHooks.nextDepth(d) : -1e9f;
  }
  void ParticleDrawDepth(float d) override {
    if (g_ParticleHooks.drawDepth) g_ParticleHooks.drawDepth(d);
  }

  int TileCount() override {
    const CGameRoom* room = Run_CurrentRoom();
    return room ? room->TileCount() : 0;
  }

  DrawTileState Tile(int index) override {
    DrawTileState s;
    CGameRoom* room = Run_CurrentRoom();
    const RoomTile* t = room ? room->Tile(index) : nullptr;
    if (!t) {
      s.visible = false;
      return s;
    }
    s.x = t->x;
    s.y = t->y;
    s.background = t->background;
    s.left = t->left;
    s.top = t->top;
    s.width = t->width;
    s.height = t->height;
    s.depth = t->depth;
    s.xscale = t->scaleX;
    s.yscale = t->scaleY;
    s.blend = t->blend;
    s.alpha = t->alpha;
    s.visible = t->visible != 0;
    return s;
  }

  void SortTiles() override {
    if (CGameRoom* room = Run_CurrentRoom()) room->SortTiles();
  }

  int CursorSprite() override { return g_Run.cursorSprite; }
  // The frame is the raw step counter; it is not wrapped to the sprite's number of frames here.
  int CursorFrame() override { return g_Run.stepCounter; }
  void MouseWindowPosition(int* x, int* y) override {
    *x = Input_MouseX(0);
    *y = Input_MouseY(0);
  }

 private:
  void TakeOrder() {
    const CGameRoom* room = Run_CurrentRoom();
    // The list is rebuilt only when the room or the depth order version differs. orderTaken_
    // covers the first call, where a null room and version 0 would match the initial members. If a
    // draw event changes the order and starts a nested walk, that walk rebuilds the list and the
    // outer loop goes on by index over the new one.
    if (orderTaken_ && room == snapshotRoom_ && g_InstanceDepthOrderVersion == snapshotVersion_) return;
    snapshot_.clear();
    if (room)
      for (CInstance* in = room->active.last; in; in = in->depth_prev) snapshot_.push_back(in);
    orderTaken_ = true;
    snapshotRoom_ = room;
    snapshotVersion_ = g_InstanceDepthOrderVersion;
  }

  // PerformDrawEventIfHandled with the walk's resolved handlers.
  bool PerformWalkEvent(CInstance* in, WalkHandlers* handlers, int subtype) {
    ResolvedHandler* handler = handlers->For(in->object_index);
    if (!handler) return PerformDrawEventIfHandled(in, subtype);
    if (!Event_Current(handler)) return false;
    // A draw event does not run while a room change is pending, and no default drawing replaces it.
    if (!Run_RoomChangePending()) PerformResolvedEvent(in, in, handler);
    return true;
  }

  static void DrawLayerInstance(CInstance* in) {
    if (layerHooks_.setDepth) layerHooks_.setDepth(in->depth);
    int32_t owner;
    if (Event_FindHandler(in->object_index, EV_DRAW, DRAW_EV_DRAW, &owner)) {
      if (!Run_RoomChangePending()) PerformEventInstance(in, in, EV_DRAW, DRAW_EV_DRAW);
    } else if (layerHooks_.defaultDraw) {
      layerHooks_.defaultDraw(StateOf(in));
    }
  }

  static inline DrawInstanceHooks layerHooks_{nullptr, nullptr};
  std::vector<CInstance*> snapshot_;
  bool orderTaken_ = false;
  const CGameRoom* snapshotRoom_ = nullptr;
  uint64_t snapshotVersion_ = 0;
};

CurrentRoomSource g_Source;

}  // namespace

// g_Source has static storage, so the pointer handed over stays valid while the program runs.
void RoomDrawLink_Install() { RoomDraw_SetSource(&g_Source); }

// Replaces the whole set of callbacks at once; a member left null falls back to the behaviour for
// a missing callback.
void RoomDrawLink_SetParticleHooks(const RoomDrawParticleHooks& hooks) { g_ParticleHooks = hooks; }

void RoomDrawLink_DrawParticleSystem(int32_t system) {
  if (g_ParticleHooks.drawSystem) g_ParticleHooks.drawSystem(system);
}
