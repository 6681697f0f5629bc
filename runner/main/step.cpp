// One game step: the passes over the room's instances in their fixed order, with the pending
// instance changes applied after each and a pending room change ending the step.
#include <cmath>

#include "gamedata/game_options.h"
#include "graphics/debug_timing.h"
#include "graphics/room_draw.h"
#include "graphics/window.h"
#include "room/input_events.h"
#include "input/input_state.h"
#include "room/input_events.h"
#include "input/input_state.h"
#include "io/async_event.h"
#include "io/network.h"
#include "room/game_save.h"
#include "main/command_line.h"
#include "main/frame_loop.h"
#include "main/platform_group.h"
#include "main/store_layer.h"
#include "room/run_state.h"
#include "core/timing.h"
#include "code/frame_profiler.h"
#include "object/instance.h"
#include "object/pending_instances.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "room/event_dispatch.h"
#include "room/collision_pass.h"
#include "room/event_passes.h"
#include "room/game_room.h"
#include "room/event_walk.h"
#include "room/instance_path.h"
#include "vm/vm_collect.h"

namespace {

// Applies the lists and tells whether the step goes on.
bool AfterPass() {
  // The pending lists are applied before the room check, so they are brought up to date even when
  // the answer is false and DoAStep returns.
  UpdateActiveLists();
  return !Run_RoomChangePending();
}

// Adds one step's speed to each offset without wrapping: from x 0 at speed 2, ten completed steps
// give 20.
void ScrollBackgrounds(CGameRoom* room) {
  for (RoomBackground& b : room->backgrounds) {
    b.x += b.speedX;
    b.y += b.speedY;
  }
}

}  // namespace

// Object changes go first, then depth changes, then activations, and each list is emptied once
// handled. Without a current room, pending depth changes and activations are dropped, not kept for
// the next room.
void UpdateActiveLists() {
  if (g_PendingObjectChanges.count > 0) {
    for (int32_t i = 0; i < g_PendingObjectChanges.count; ++i)
      static_cast<CInstance*>(g_PendingObjectChanges.items[i])->RefreshObjectLinks();
    PtrArray_Clear(&g_PendingObjectChanges);
  }
  CGameRoom* room = Run_CurrentRoom();
  if (g_PendingDepthChanges.count > 0) {
    if (room) {
      PtrArray& list = g_PendingDepthChanges;
      // All listed instances leave the active list before the first one returns, so no insertion
      // meets a neighbour still linked at its old place. Both loops use the same test, which keeps
      // each removal paired with an insertion.
      for (int32_t i = 0; i < list.count; ++i) {
        auto* in = static_cast<CInstance*>(list.items[i]);
        if (!in->marked && !in->in_deactivated_list) room->active.Remove(in);
      }
      for (int32_t i = 0; i < list.count; ++i) {
        auto* in = static_cast<CInstance*>(list.items[i]);
        if (!in->marked && !in->in_deactivated_list) room->active.Insert(in);
      }
    }
    PtrArray_Clear(&g_PendingDepthChanges);
  }
  if (g_PendingActivations.count > 0) {
    if (room) room->UpdateActiveInstanceLists();
    PtrArray_Clear(&g_PendingActivations);
  }
}

// Wraps the frame position in either direction and then raises the animation-end event, so the
// event's code sees the corrected index. With 4 frames at speed 0.5, 3.75 becomes 4.25 and wraps
// to 0.25; at speed -0.5, 0.25 becomes -0.25 and wraps to 3.75.
void Instance_AdvanceAnimation(CInstance* in) {
  in->image_index += in->image_speed;
  const int32_t n = in->GetImageNumber();
  // Without frames there is no animation to end.
  if (n <= 0) return;
  if (std::trunc(in->image_index) >= static_cast<float>(n)) {
    in->image_index -= static_cast<float>(n);
  } else if (in->image_index < 0.0f) {
    in->image_index += static_cast<float>(n);
  } else {
    return;
  }
  PerformEventInstance(in, in, EV_OTHER, EV_OTHER_ANIMATION_END);
}

// True means the physics world did the moving, and DoAStep then skips HandleCollision. False also
// covers having no room.
bool HandleInstanceMovement(bool anyPath) {
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return false;
  // A room with a physics world moves its instances by stepping the world.
  if (Physics_UpdateCurrentRoom(anyPath)) return true;
  // A path may have been started by this step's events, so every instance is advanced.
  const uint64_t stamp = Event_BeginPass();
  for (CInstance* in = room->active.first; in;) {
    // The successor is read before events run, because those may take this instance out of the
    // list.
    CInstance* next = in->depth_next;
    if (in->IsLive()) {
      // Friction and gravity change the speeds first, so the move below already uses this step's
      // values.
      in->ApplyFrictionGravity();
      // The path advances before the stamp is tested, so an instance stamped later than this pass
      // still moves along its path but gets no end-of-path event.
      if (Instance_AdvancePath(in) && in->pass_stamp <= stamp)
        PerformEventInstance(in, in, EV_OTHER, EV_OTHER_END_OF_PATH);
      in->SetPosition(static_cast<float>(static_cast<double>(in->x) + in->hspeed),
                      static_cast<float>(static_cast<double>(in->y) + in->vspeed));
    }
    in = next;
  }
  return false;
}

void DoAStep() {
  const int64_t now = Timing_GetMicroseconds();
  // Measured from step start to step start in microseconds. It is taken ahead of the pause check,
  // so the first step after a pause doesn't count the whole pause.
  g_Run.stepLength = now - g_Run.lastStepTime;
  g_Run.lastStepTime = now;
  // The object runtime's script objects nothing reaches (nothing happens while it is off).
  DebugTiming_PushMarker(0xFF808080u, "Garbage Collector");
  VM_CollectGarbage();
  DebugTiming_PopMarker();
  Input_StartStep();
  Lumo_StepUpdate();
  // A paused step has still collected garbage, started input and updated the store layer; events,
  // drawing and the step counter are held back.
  if (g_Options.pauseWhileInactive && g_MainWindow.exists && !g_MainWindow.focused) return;
  Game_DoQueuedLoad();
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  if (g_Run.resizeEvent) {
    // Cleared before the events run, so a resize flagged while they run is kept for the next step.
    g_Run.resizeEvent = false;
    room->RemoveDestroyedInstances();
    PerformEventAll(EV_DRAW, 65);
    room->RemoveDestroyedInstances();
  }
  // Gathered once, before the step events. If no live instance has a timeline running here, one
  // started later in this step waits until the next step.
  bool anyTimeline = false, anyPath = false;
  for (CInstance* in = room->active.first; in;) {
    CInstance* next = in->depth_next;
    if (in->IsLive()) {
      // The previous values are stored before the instance's own animation event, so a move made
      // there counts as part of this step.
      in->xprevious = in->x;
      in->yprevious = in->y;
      in->path_positionprevious = in->path_position;
      anyTimeline = anyTimeline || in->timeline_running;
      anyPath = anyPath || in->path_index >= 0;
      Instance_AdvanceAnimation(in);
    }
    in = next;
  }
  HandleStep(EV_STEP_BEGIN);
  if (!AfterPass()) return;
  Network_Poll();
  Steam_Update();
  if (!AfterPass()) return;
  if (anyTimeline) Event_RunTimelines();
  if (!AfterPass()) return;
  HandleAlarm();
  if (!AfterPass()) return;
  Event_DispatchKeyboard();
  if (!AfterPass()) return;
  Event_DispatchJoystick(g_Runner.noDirectInput);
  if (!AfterPass()) return;
  HandleMouse();
  if (!AfterPass()) return;
  HandleStep(EV_STEP_NORMAL);
  if (!AfterPass()) return;
  const bool physics = HandleInstanceMovement(anyPath);
  if (!AfterPass()) return;
  HandleOther();
  if (!AfterPass()) return;
  Async_ProcessRequests();
  if (!AfterPass()) return;
  // A physics world raises collision events from its contacts instead.
  if (!physics) HandleCollision();
  if (!AfterPass()) return;
  HandleStep(EV_STEP_END);
  if (!AfterPass()) return;
  ParticleSystem_UpdateAll();
  room = Run_CurrentRoom();
  if (!room) return;
  room->RemoveDestroyedInstances();
  if (g_Run.autoDraw) {
    // The state is remembered so that Pop runs only after a matching Push, even if drawing
    // switches the profiler on or off.
    const bool profiled = profiler_active != 0;
    if (profiled) g_FrameProfiler.Push(6, 12);  // DrawRoom
    DrawRoom();
    if (profiled && profiler_active) g_FrameProfiler.Pop();
    UpdateActiveLists();
  }
  // Reached only when no pass ended the step early; scrolling follows drawing, so the new offsets
  // show in the next drawn frame.
  ScrollBackgrounds(room);
  UpdateActiveLists();
  ++g_Run.stepCounter;
}
