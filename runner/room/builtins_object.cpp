// Builtins that read and change object resources at run time.
#include "room/builtins_object.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/game_data.h"
#include "room/event_lists.h"
#include "room/game_object.h"
#include "room/object_table.h"

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

namespace {

// Gives null when the table has no object of that id, so callers test the pointer before using it.
CGameObject* ObjectArg(ScriptValue* args, int i) { return ObjectTable_Get(Arg_GetInt32(args, i)); }

void F_ObjectExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, ObjectTable_Exists(Arg_GetInt32(args, 0)));
}

// Hands over the id without looking the object up first, so the text for an unknown id is whatever
// ObjectTable_GetName returns.
void F_ObjectGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, ObjectTable_GetName(Arg_GetInt32(args, 0)));
}

void F_ObjectGetSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  // An unknown object reads as -1. The depth, mask and parent queries follow the same rule.
  ScriptValue_SetReal(result, o ? double(o->spriteIndex) : -1.0);
}
void F_ObjectGetSolid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  // The && covers the missing object, which reads as false, and also turns the masked bit into a
  // plain bool, so the script never sees the bit's own value.
  ScriptValue_SetBool(result, o && (o->flags & OBJECT_FLAG_SOLID));
}
void F_ObjectGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  ScriptValue_SetBool(result, o && (o->flags & OBJECT_FLAG_VISIBLE));
}
void F_ObjectGetPersistent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  ScriptValue_SetBool(result, o && (o->flags & OBJECT_FLAG_PERSISTENT));
}
void F_ObjectGetDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  // Here -1 can also be a real depth, so a script that must tell the two apart has to ask
  // object_exists.
  ScriptValue_SetReal(result, o ? double(o->depth) : -1.0);
}
void F_ObjectGetMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  ScriptValue_SetReal(result, o ? double(o->maskIndex) : -1.0);
}
void F_ObjectGetParent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  // A parent of -1 means either that the object is unknown or that it has no parent, since
  // Object_SetParent stores -1 when a parent is removed.
  ScriptValue_SetReal(result, o ? double(o->parentIndex) : -1.0);
}
void F_ObjectGetPhysics(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  // Physics use is a field of its own and not a bit of flags, and SetFlag cannot change it.
  ScriptValue_SetBool(result, o && o->usesPhysics);
}

// Changes the object resource itself and touches no instance. An unknown object is ignored without
// a report, as in the depth and mask setters.
void F_ObjectSetSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameObject* o = ObjectArg(args, 0)) o->spriteIndex = Arg_GetInt32(args, 1);
}
void F_ObjectSetDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameObject* o = ObjectArg(args, 0)) o->depth = Arg_GetInt32(args, 1);
}
void F_ObjectSetMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CGameObject* o = ObjectArg(args, 0)) o->maskIndex = Arg_GetInt32(args, 1);
}

// Changes one bit and keeps the others. With flags 6 and bit 2, true leaves 6 and false gives 4.
void SetFlag(ScriptValue* args, uint32_t bit) {
  CGameObject* o = ObjectArg(args, 0);
  if (!o) return;
  if (Arg_GetBool(args, 1))
    o->flags |= bit;
  else
    o->flags &= ~bit;
}
void F_ObjectSetSolid(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetFlag(args, OBJECT_FLAG_SOLID);
}
void F_ObjectSetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetFlag(args, OBJECT_FLAG_VISIBLE);
}
void F_ObjectSetPersistent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetFlag(args, OBJECT_FLAG_PERSISTENT);
}
// The bit behind this name is OBJECT_FLAG_TREE; the queries above do not report it.
void F_ObjectSetCollisions(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetFlag(args, OBJECT_FLAG_TREE);
}

// The walk stops after as many steps as there are objects, so a cycle left by bad data ends it.
void F_ObjectIsAncestor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t candidate = Arg_GetInt32(args, 1);
  const CGameObject* o = ObjectArg(args, 0);
  // The walk starts at the parent, so an object does not count as its own ancestor. If 3 has
  // parent 2 and 2 has parent 1, asking about 3 and 1 tries 2, then 1, and answers 1. Asking about
  // 3 and 3 runs off the top and answers 0.
  int32_t parent = o ? o->parentIndex : -1;
  for (int steps = 0; steps <= ObjectTable_Count(); ++steps) {
    const CGameObject* p = ObjectTable_Get(parent);
    // This must come before the comparison: a parent id without an object ends the walk and cannot
    // match, even when the script asks about that same id.
    if (!p) break;
    if (parent == candidate) {
      ScriptValue_SetReal(result, 1.0);
      return;
    }
    parent = p->parentIndex;
  }
  ScriptValue_SetReal(result, 0.0);
}

// Refuses a link that would break the tree: an object cannot be its own parent, the parent must
// exist, and it must not descend from the object. An unknown object is ignored silently, while a
// missing parent or a cycle is reported.
void Object_SetParent(int32_t object, int32_t parent) {
  if (object == parent) return;
  CGameObject* o = ObjectTable_Get(object);
  if (!o) return;
  // Tested before the parent is looked up, so that taking a parent away is not reported as a
  // missing one. Whatever negative number comes in, -1 is stored.
  if (parent < 0) {
    o->parentIndex = -1;
    return;
  }
  CGameObject* p = ObjectTable_Get(parent);
  if (!p) {
    RunError_Report("Setting a non-existing parent.", false);
    return;
  }
  // Checked before anything is written, so a refused call leaves the old parent in place. If 5
  // descends from 3, making 5 the parent of 3 stops here.
  if (p->IsDescendantOf(object)) {
    RunError_Report("Creating a cycle in the parent relation.", false);
    return;
  }
  o->parentIndex = parent;
  if (parent <= 999999) o->parent = p;
  // Comes last so that the lists are made again with the new parent already stored.
  Object_RebuildEventLists();
}

void F_ObjectSetParent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Object_SetParent(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_ObjectAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ObjectTable_AddNew());
}

void F_ObjectDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // Tested first so that the script gets a report and 0 for an unknown id; ObjectTable_Delete is
  // reached only for an object that exists, and the answer is then 1.
  if (!ObjectTable_Exists(index)) {
    RunError_Report("Trying to delete non-existing object.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  ObjectTable_Delete(index);
  ScriptValue_SetReal(result, 1.0);
}

// A handler cannot be emptied at run time: the object keeps it, and only the event lists are made again.
void F_ObjectEventClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameObject* o = ObjectArg(args, 0);
  // The lists are made again only when the object exists and has a handler for the two event
  // numbers.
  if (o && o->GetEvent(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) Object_RebuildEventLists();
}

// Kept so that the name still resolves: it logs a line, ignores its four arguments and changes no
// object.
void F_ObjectEventAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("object_event_add :: deprecated function\n");
}

// Queries register with the flag cleared; every other name sets it.
void Add(const char* name, Body body, int argc, bool flag = true) { BuiltinTable_Add(name, body, argc, flag); }

}  // namespace

// Entries that leave out the last argument get the flag set by default, so a new query has to pass
// false itself.
void RegisterObjectBuiltins() {
  Add("object_name", F_ObjectGetName, 1, false);
  Add("object_exists", F_ObjectExists, 1, false);
  Add("object_get_name", F_ObjectGetName, 1, false);
  Add("object_get_sprite", F_ObjectGetSprite, 1, false);
  Add("object_get_solid", F_ObjectGetSolid, 1, false);
  Add("object_get_visible", F_ObjectGetVisible, 1, false);
  // The depth pair exists only for games not in the new format, so g_GameData.newFormat must be
  // settled before this function runs.
  if (!g_GameData.newFormat) {
    Add("object_get_depth", F_ObjectGetDepth, 1, false);
    Add("object_set_depth", F_ObjectSetDepth, 2);
  }
  Add("object_get_persistent", F_ObjectGetPersistent, 1, false);
  Add("object_get_mask", F_ObjectGetMask, 1, false);
  Add("object_get_parent", F_ObjectGetParent, 1, false);
  Add("object_get_physics", F_ObjectGetPhysics, 1, false);
  Add("object_is_ancestor", F_ObjectIsAncestor, 2, false);
  Add("object_set_sprite", F_ObjectSetSprite, 2);
  Add("object_set_solid", F_ObjectSetSolid, 2);
  Add("object_set_visible", F_ObjectSetVisible, 2);
  Add("object_set_persistent", F_ObjectSetPersistent, 2);
  Add("object_set_mask", F_ObjectSetMask, 2);
  Add("object_set_parent", F_ObjectSetParent, 2);
  Add("object_set_collisions", F_ObjectSetCollisions, 2);
  Add("object_add", F_ObjectAdd, 0);
  Add("object_delete", F_ObjectDelete, 1);
  Add("object_event_clear", F_ObjectEventClear, 3);
  Add("object_event_add", F_ObjectEventAdd, 4);
}
