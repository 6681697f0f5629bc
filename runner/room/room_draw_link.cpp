#include "room/room_draw_link.h"

#include <vector>

#include "graphics/room_draw_source.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"

namespace {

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
    return s;
  }

  RoomViewState View(int index) override {
    RoomViewState s;
    const CGameRoom* room = Run_CurrentRoom();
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

  // The drawing asks for the count before each walk; the snapshot taken then keeps every walk
  // cheap and safe while draw events create instances.
  int InstanceCount() override {
    snapshot_.clear();
    if (const CGameRoom* room = Run_CurrentRoom())
      for (CInstance* in = room->active.last; in; in = in->depth_prev) snapshot_.push_back(in);
    return static_cast<int>(snapshot_.size());
  }

  DrawInstanceState Instance(int index) override {
    DrawInstanceState s;
    if (index < 0 || static_cast<size_t>(index) >= snapshot_.size()) {
      s.live = false;
      return s;
    }
    CInstance* in = snapshot_[static_cast<size_t>(index)];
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
    return s;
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

  int CursorSprite() override { return g_Run.cursorSprite; }
  int CursorFrame() override { return g_Run.stepCounter; }
  void MouseWindowPosition(int* x, int* y) override {
    *x = Input_MouseX(0);
    *y = Input_MouseY(0);
  }

 private:
  std::vector<CInstance*> snapshot_;
};

CurrentRoomSource g_Source;

}  // namespace

void RoomDrawLink_Install() { RoomDraw_SetSource(&g_Source); }
