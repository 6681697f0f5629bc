// The per-step event passes of the object model: begin, normal and end step, alarms, timelines,
// the room and view boundary events and the asynchronous events.
#pragma once

// Step event of the subtype (1 begin, 0 normal, 2 end) on every instance that handles it.
void HandleStep(int subtype);
// Counts alarms 0 to 11 down and raises the alarms that reach 0.
void HandleAlarm();
// Outside-room, intersect-boundary, outside-view and view-boundary events.
void HandleOther();
// Runs the timeline moments each instance's running timeline passes in this step.
void Event_RunTimelines();
// True when some live instance has its timeline running (checked at the start of the step).
bool Event_AnyTimelineRunning();
// Raises other event `subtype` (60 to 64, 67, 69 to 75) on every instance that handles it,
// whether or not a room change is pending.
void Event_DispatchAsync(int subtype);
