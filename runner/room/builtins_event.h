// Script builtins that run events: event_inherited, event_perform, event_user,
// event_perform_object.
#pragma once

class CInstance;

// Performs the running event's handler of the parent of the object that owns it (also the body
// of action_inherited).
void Event_PerformInherited(CInstance* self, CInstance* other);
void RegisterEventBuiltins();
