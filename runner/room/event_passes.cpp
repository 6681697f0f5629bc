/*
 * Raises the events that each game step checks for: steps, alarms, leaving the room or a view,
 * timeline moments and asynchronous events. A pass first takes a stamp from Event_BeginPass, then
 * visits live instances and skips those stamped later, so instances created by a handler wait for
 * a later pass. Most passes go through the event lists, whereas timelines walk the room's active
 * chain. Handlers can change instances, lists and the room during a pass, so loops reread sizes
 * and state as they go.
 */
#include "room/event_passes.h"

#include <cmath>

#include "gamedata/game_data.h"
#include "room/time_line.h"
#include "room/run_state.h"
#include "room/event_dispatch.h"
#include "room/event_walk.h"
#include "room/game_room.h"
#include "sprite/sprite_table.h"

namespace {

// Must be called before the bbox fields are read, because it refreshes a stale box. With neither
// sprite nor mask there is no box, and callers test the position instead.
bool HasBox(CInstance* in) {
  if (!SpriteTable_Exists(in->sprite_index) && !SpriteTable_Exists(in->mask_index)) return false;
  if (in->bbox_dirty) Compute_BoundingBox(in, true);
  return true;
}

struct Rect {
  float left, top, right, bottom;
};

// The area view n shows; a view of a new-format room asks its camera, which this runner does
// not keep, so such a view covers nothing.
Rect ViewRect(const CGameRoom* room, int n) {
  if (g_GameData.newFormat) return Rect{0, 0, 0, 0};
  const RoomView& v = room->views[n];
  // Each edge is rounded on its own; in the default rounding mode halves go to the even number, so
  // 2.5 becomes 2.
  return Rect{std::nearbyint(v.viewX), std::nearbyint(v.viewY), std::nearbyint(v.viewX + v.viewWidth),
              std::nearbyint(v.viewY + v.viewHeight)};
}

bool PositionIn(const CInstance* in, const Rect& r) {
  return in->x >= r.left && in->x <= r.right && in->y >= r.top && in->y <= r.bottom;
}

// Edges are inclusive, so a box that merely touches the area counts as overlapping.
bool BoxOverlaps(const CInstance* in, const Rect& r) {
  return in->bbox_right >= r.left && in->bbox_left <= r.right && in->bbox_bottom >= r.top && in->bbox_top <= r.bottom;
}

bool BoxWithin(const CInstance* in, const Rect& r) {
  return in->bbox_left >= r.left && in->bbox_right <= r.right && in->bbox_top >= r.top && in->bbox_bottom <= r.bottom;
}

void OutsideRoomPass(const CGameRoom* room) {
  const Rect area{0, 0, static_cast<float>(room->width), static_cast<float>(room->height)};
  Event_WalkListed(EV_OTHER, EV_OTHER_OUTSIDE, Event_BeginPass(), [&](CInstance* in) {
    const bool inside = HasBox(in) ? BoxOverlaps(in, area) : PositionIn(in, area);
    // outside_room makes this event fire once per exit: it is set after the event and cleared only
    // when a later pass finds the instance inside again.
    if (inside) {
      in->outside_room = 0;
    } else if (!in->outside_room) {
      PerformEventInstance(in, in, EV_OTHER, EV_OTHER_OUTSIDE);
      in->outside_room = 1;
    }
  });
}

void BoundaryPass(const CGameRoom* room) {
  const Rect area{0, 0, static_cast<float>(room->width), static_cast<float>(room->height)};
  Event_WalkListed(EV_OTHER, EV_OTHER_BOUNDARY, Event_BeginPass(), [&](CInstance* in) {
    const bool within = HasBox(in) ? BoxWithin(in, area) : PositionIn(in, area);
    // No flag is kept here, so the event repeats every step. In a room 640 wide, a box ending at
    // 650 raises it until it is fully inside again.
    if (!within) PerformEventInstance(in, in, EV_OTHER, EV_OTHER_BOUNDARY);
  });
}

// Subtype base 40: no event while the instance overlaps the view; base 50: while it lies within.
void ViewPasses(const CGameRoom* room, int base) {
  // One stamp serves all eight views, so an instance created by the event for view 0 is not tested
  // against views 1 to 7 in this step.
  const uint64_t stamp = Event_BeginPass();
  for (int n = 0; n < 8; ++n) {
    if (!room->viewsEnabled || !room->views[n].visible) continue;
    const Rect view = ViewRect(room, n);
    Event_WalkListed(EV_OTHER, base + n, stamp, [&](CInstance* in) {
      bool quiet;
      if (HasBox(in)) quiet = base == EV_OTHER_OUTSIDE_VIEW0 ? BoxOverlaps(in, view) : BoxWithin(in, view);
      else quiet = PositionIn(in, view);
      if (!quiet) PerformEventInstance(in, in, EV_OTHER, base + n);
    });
  }
}

// Runs the moments [from, to) upwards or (to, from] downwards.
void RunMoments(CInstance* in, int32_t timeline, int32_t from, int32_t to, bool downwards) {
  // The bounds are moment indexes, not times. From 2 to 5 upwards runs 2, 3 and 4; from 5 to 2
  // downwards runs 5, 4 and 3.
  if (!downwards) {
    for (int32_t m = from; m < to; ++m) TimeLine_PerformMoment(in, in, timeline, m);
  } else {
    for (int32_t m = from; m > to; --m) TimeLine_PerformMoment(in, in, timeline, m);
  }
}

}  // namespace

void HandleStep(int subtype) {
  const uint64_t stamp = Event_BeginPass();
  const std::vector<int32_t>& objects = EventList_Get(EV_STEP, subtype);
  for (size_t o = 0; o < objects.size(); ++o) {
    const int32_t objectIndex = objects[o];
    CGameObject* object = ObjectTable_Get(objectIndex);
    if (!object) continue;
    ResolvedHandler handler;
    // Resolved once per object so that its instances share one lookup; PerformResolvedEvent
    // refreshes it if the tables change midway.
    Event_Resolve(&handler, objectIndex, EV_STEP, subtype);
    // Indexes, not iterators: events may create instances, which join the end of the list.
    const std::vector<CInstance*>& instances = object->OwnInstances();
    for (size_t i = 0; i < instances.size(); ++i) {
      CInstance* in = instances[i];
      if (!in->IsLive() || in->pass_stamp > stamp) continue;
      // A step event never runs while a room change is pending.
      if (Run_RoomChangePending()) continue;
      // An instance that changed object this step is still listed here but runs its new object's handler.
      if (in->object_index == objectIndex) PerformResolvedEvent(in, in, &handler);
      else PerformEvent(in, in, in->object_index, EV_STEP, subtype);
    }
  }
}

void HandleAlarm() {
  const uint64_t stamp = Event_BeginPass();
  for (int alarm = 0; alarm < 12; ++alarm) {
    Event_WalkListed(EV_ALARM, alarm, stamp, [alarm](CInstance* in) {
      if (in->alarm[alarm] < 0) return;
      // An alarm set to 2 goes to 1, then to 0 and fires; the next step takes it to -1, where it
      // rests. Nothing touches the alarm after the event, so a handler can set it again.
      if (--in->alarm[alarm] == 0) PerformEventInstance(in, in, EV_ALARM, alarm);
      else if (in->alarm[alarm] < 0) in->alarm[alarm] = -1;
    });
  }
}

void HandleOther() {
  const CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  OutsideRoomPass(room);
  BoundaryPass(room);
  ViewPasses(room, EV_OTHER_OUTSIDE_VIEW0);
  ViewPasses(room, EV_OTHER_BOUNDARY_VIEW0);
}

bool Event_AnyTimelineRunning() {
  const CGameRoom* room = Run_CurrentRoom();
  if (!room) return false;
  for (const CInstance* in = room->active.first; in; in = in->depth_next)
    if (in->IsLive() && in->timeline_running) return true;
  return false;
}

void Event_RunTimelines() {
  CGameRoom* room = Run_CurrentRoom();
  if (!room) return;
  const uint64_t stamp = Event_BeginPass();
  for (CInstance* in = room->active.first; in;) {
    CInstance* next = in->depth_next;
    CTimeLine* line = in->timeline_index >= 0 ? TimeLine_Get(in->timeline_index) : nullptr;
    if (in->IsLive() && in->pass_stamp <= stamp && in->timeline_running && line && line->GetMomentCount() > 0) {
      // Timeline, position and speed are copied first, so the moments of this step are chosen from
      // the state before any of them ran.
      const int32_t timeline = in->timeline_index;
      const double p = in->timeline_position, s = in->timeline_speed;
      if (s > 0) RunMoments(in, timeline, line->FirstMomentFrom(p), line->FirstMomentFrom(p + s), false);
      else if (s < 0) RunMoments(in, timeline, line->LastMomentUpTo(p), line->FirstMomentFrom(p + s), true);
      else RunMoments(in, timeline, line->FirstMomentFrom(in->timeline_prevposition), line->FirstMomentFrom(p), false);
      // A moment may have deleted moments or changed the timeline: read it again.
      line = TimeLine_Get(in->timeline_index);
      // The position advances only if no moment changed it; one that jumps to another position
      // keeps its jump.
      if (in->timeline_position == static_cast<float>(p)) in->timeline_position = static_cast<float>(p + s);
      in->timeline_prevposition = static_cast<float>(p);
      // With the last moment at 60, position 60 stays and 61 wraps to 0; running backwards, a
      // position below 0 wraps to 60.
      if (in->timeline_loop && line && line->GetMomentCount() > 0) {
        const float lastTime = static_cast<float>(line->GetMomentTime(line->GetMomentCount() - 1));
        if (s < 0) {
          if (in->timeline_position < 0) in->timeline_position = lastTime;
        } else if (in->timeline_position > lastTime) {
          in->timeline_position = 0;
        }
      }
    }
    in = next;
  }
}

void Event_DispatchAsync(int subtype) {
  const bool dispatched = (subtype >= 60 && subtype <= 64) || subtype == 67 || (subtype >= 69 && subtype <= 75);
  if (!dispatched) return;
  // Calls PerformEvent directly, because PerformEventInstance would apply the room-change filter.
  Event_WalkListed(EV_OTHER, subtype, Event_BeginPass(),
                   [subtype](CInstance* in) { PerformEvent(in, in, in->object_index, EV_OTHER, subtype); });
}
