/*
 * Lets scripts run events by hand. The handlers translate script arguments into an event type and
 * subtype and pass them to the event dispatcher, for the instance's own event or for a named
 * object's. Inheritance is worked out from g_CurrentEvent, so it has a meaning only while an event
 * is running.
 */
#include "room/builtins_event.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "room/event_dispatch.h"
#include "room/game_object.h"
#include "room/object_table.h"

// The parent's handler of the running event; the handler found may belong to a further
// ancestor, and inside it event_object names that ancestor.
void Event_PerformInherited(CInstance* self, CInstance* other) {
  // Starts from the object that owns the running handler, not from self's object. With object 7
  // under 5 under 2, the handler of 7 leads to 5, and a further call from there leads to 2;
  // starting from self would lead to 5 again without end.
  const CGameObject* owner = ObjectTable_Get(g_CurrentEvent.objectIndex);
  if (!owner || !ObjectTable_Exists(owner->parentIndex)) return;
  PerformEventObject(self, other, owner->parentIndex, g_CurrentEvent.type, g_CurrentEvent.subtype);
}

namespace {

void F_EventInherited(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Event_PerformInherited(self, other);
}

void F_EventPerform(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PerformEventInstance(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

// User events are consecutive subtypes of EV_OTHER, so event_user(2) performs subtype
// EV_OTHER_USER0 + 2.
void F_EventUser(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PerformEventInstance(self, other, EV_OTHER, Arg_GetInt32(args, 0) + EV_OTHER_USER0);
}

void F_EventPerformObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  PerformEventObject(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

}  // namespace

void RegisterEventBuiltins() {
  BuiltinTable_Add("event_inherited", F_EventInherited, 0, false);
  BuiltinTable_Add("event_perform", F_EventPerform, 2, false);
  BuiltinTable_Add("event_user", F_EventUser, 1, false);
  BuiltinTable_Add("event_perform_object", F_EventPerformObject, 3, false);
}
