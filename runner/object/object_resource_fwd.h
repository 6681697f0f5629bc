// The seam between instances and object resources. Instance, variable and with-statement code
// reach an object resource (`CGameObject`, owned by the rooms module) only through these
// operations; the object-resource module installs them once at start-up.
#pragma once
#include <cstdint>

class CGameObject;
class CInstance;

// A node of an object's list of its own and its descendants' instances, walked from the head;
// a null next or a node without an instance ends the walk.
struct ObjectInstanceNode {
  ObjectInstanceNode* next;
  ObjectInstanceNode* previous;
  CInstance* instance;
};

// What a new instance (or one that changes object) copies from its object.
struct ObjectInstanceDefaults {
  int32_t spriteIndex;
  int32_t maskIndex;
  float depth;
  uint8_t flags;  // bit 0 solid, bit 1 visible, bit 2 persistent
};

struct ObjectResourceOps {
  CGameObject* (*create)(int32_t index);             // an empty object record with that index
  void (*destroy)(CGameObject* object);              // deletes the record
  int32_t (*index)(const CGameObject* object);
  const char* (*name)(const CGameObject* object);    // never null
  void (*setName)(CGameObject* object, const char* name);  // stores a copy
  int32_t (*parentIndex)(const CGameObject* object); // as loaded; negative means none
  CGameObject* (*parent)(const CGameObject* object); // the linked parent record or null
  void (*setParent)(CGameObject* object, CGameObject* parent);
  ObjectInstanceNode* (*instances)(const CGameObject* object);  // head of own and descendants' list
  void (*addInstance)(CGameObject* object, CInstance* instance);     // joins own and ancestors' lists
  void (*removeInstance)(CGameObject* object, CInstance* instance);  // leaves them
  void (*instanceDefaults)(const CGameObject* object, ObjectInstanceDefaults* out);
  bool (*prepare)(CGameObject* object);              // prepares the events' code; false on failure
  void (*clearInstanceLists)(CGameObject* object);
};

// The installed operations; every pointer is null until the object-resource module installs them.
extern ObjectResourceOps g_ObjectResourceOps;
void ObjectResource_InstallOps(const ObjectResourceOps* ops);

// True when `object` or one of its ancestors has the index (a walk of at most 10000 parents).
bool ObjectResource_IsOrDescendsFrom(const CGameObject* object, int32_t index);
