// The seam between instances and object resources. Instance, variable and with-statement code
// reach an object resource (`CGameObject` and its table, owned by the rooms module) only through
// these operations, which that module installs once at start-up.
#pragma once
#include <cstddef>
#include <cstdint>

class CGameObject;
class CInstance;

// What a new instance (or one that changes object) copies from its object.
struct ObjectInstanceDefaults {
  int32_t spriteIndex;
  int32_t maskIndex;
  float depth;
  uint8_t flags;  // bit 0 solid, bit 1 visible, bit 2 persistent
};

struct ObjectResourceOps {
  CGameObject* (*lookup)(int32_t index);             // the object table's entry, or null
  int32_t (*index)(const CGameObject* object);
  const char* (*name)(const CGameObject* object);    // never null
  CGameObject* (*parent)(const CGameObject* object); // the linked parent or null
  // The object's own and descendants' instances in joining order: a contiguous array and its
  // length (a null entry also ends the walk).
  CInstance* const* (*instances)(const CGameObject* object, size_t* count);
  void (*addInstance)(CGameObject* object, CInstance* instance);     // joins own and ancestors' lists
  void (*removeInstance)(CGameObject* object, CInstance* instance);  // leaves them
  void (*instanceDefaults)(const CGameObject* object, ObjectInstanceDefaults* out);
};

// The installed operations; every member is null until the object-resource module installs them.
extern ObjectResourceOps g_ObjectResourceOps;
void ObjectResource_InstallOps(const ObjectResourceOps* ops);

// The object of that index, or null (also before any operations are installed).
inline CGameObject* ObjectResource_Lookup(int32_t index) {
  return g_ObjectResourceOps.lookup ? g_ObjectResourceOps.lookup(index) : nullptr;
}
// The name of the object of that index, or "<undefined>".
const char* ObjectResource_Name(int32_t index);
// True when `object` or one of its ancestors has the index (a walk of at most 10000 parents).
bool ObjectResource_IsOrDescendsFrom(const CGameObject* object, int32_t index);
