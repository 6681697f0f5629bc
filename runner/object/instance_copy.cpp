// Copying one instance's state into another: instance_copy and persistent instances carried
// between rooms.
#include "object/instance.h"

#include "object/instance_services.h"
#include "object/object_resource_fwd.h"
#include "object/property_map.h"
#include "value/value_copy.h"

// Overwrites this instance with the state of s, which must be another instance, since object is
// cleared here before s->object is read. The old object's lists are left first, while object still
// names them. sorted_depth and the depth links stay as they are: they describe where this instance
// is filed, and CInstanceDepthList::Remove relies on them.
void CInstance::CopyFrom(const CInstance* s, bool joinObjectLists) {
  if (object && g_ObjectResourceOps.removeInstance) g_ObjectResourceOps.removeInstance(object, this);
  object = nullptr;
  carried_over = 0;
  id = s->id;
  sprite_index = s->sprite_index;
  image_index = s->image_index;
  image_speed = s->image_speed;
  image_xscale = s->image_xscale;
  image_yscale = s->image_yscale;
  image_angle = s->image_angle;
  image_alpha = s->image_alpha;
  image_blend = s->image_blend;
  mask_index = s->mask_index;
  depth = s->depth;
  precise = s->precise;
  x = s->x;
  y = s->y;
  xstart = s->xstart;
  ystart = s->ystart;
  xprevious = s->xprevious;
  yprevious = s->yprevious;
  direction = s->direction;
  speed = s->speed;
  friction = s->friction;
  gravity_direction = s->gravity_direction;
  gravity = s->gravity;
  hspeed = s->hspeed;
  vspeed = s->vspeed;
  bbox_dirty = s->bbox_dirty;
  // A dirty source passes on an outdated box, so the collision side is told about this instance as
  // well, as MarkBoxDirty does.
  if (bbox_dirty) g_InstanceServices.markCollisionDirty(this);
  bbox_left = s->bbox_left;
  bbox_top = s->bbox_top;
  bbox_right = s->bbox_right;
  bbox_bottom = s->bbox_bottom;
  visible = s->visible;
  solid = s->solid;
  persistent = s->persistent;
  object_index = s->object_index;
  object = s->object;
  // Runs after id, depth and object_index are in place, so the object's lists receive an instance
  // that already carries them.
  if (object && joinObjectLists) g_ObjectResourceOps.addInstance(object, this);
  for (int i = 0; i < 12; ++i) alarm[i] = s->alarm[i];
  if (variables && s->variables) g_VariableListOps.copy(variables, s->variables);
  // A source without a map leaves this instance's own map untouched; otherwise the old map is
  // released and rebuilt, not merged.
  if (s->propertyMap) {
    ReleasePropertyMap();
    propertyMap = new CObjectPropertyMap();
    int32_t cursor = 0, key = 0;
    ScriptValue* value = nullptr;
    while (s->propertyMap->NextEntry(&cursor, &value, &key)) {
      // Each entry gets its own pool node, so the two maps never hold the same node.
      ScriptValue* node = ScriptValuePool_Take();
      ValueCopy_Store(node, ValueCopy_Take(value));
      propertyMap->Insert(key, node);
    }
  }
  marked = s->marked;
  // in_deactivated_list is not copied with this flag, because it records which room list holds
  // this particular instance.
  deactivated = s->deactivated;
  path_index = s->path_index;
  path_position = s->path_position;
  path_positionprevious = s->path_positionprevious;
  path_speed = s->path_speed;
  path_scale = s->path_scale;
  path_orientation = s->path_orientation;
  path_endaction = s->path_endaction;
  timeline_index = s->timeline_index;
  timeline_prevposition = s->timeline_prevposition;
  timeline_position = s->timeline_position;
  timeline_speed = s->timeline_speed;
  timeline_running = s->timeline_running;
  timeline_loop = s->timeline_loop;
  creation_code = s->creation_code;
  outside_room = s->outside_room;
  // The skeleton pointer is not assigned like the fields above: each instance releases its own in
  // the destructor.
  g_InstanceServices.copySkeleton(this, s);
  layer = s->layer;
}
