/*
 * Implements the getters and setters of the instance variables that scripts use. Getters answer
 * with a real whatever the field's type, and setters convert the script value before storing it.
 * Plain fields are generated by two macros. Fields whose change has further effects go through
 * methods of the instance or through the instance services, and must not be turned into plain
 * stores. Bounding box edges, sprite sizes and the layer are worked out or checked at the time of
 * the read.
 */
#include "variable/builtin_vars_instance.h"

#include <cmath>

#include "object/instance.h"
#include "object/instance_services.h"
#include "object/pending_instances.h"
#include "value/value_convert.h"

namespace {

// Lets a getter store its result and report success in one expression.
bool Answer(ScriptValue* out, double v) {
  ScriptValue_SetReal(out, v);
  return true;
}

double Real(ScriptValue* v) { return ScriptValue_ToReal(v); }
// Narrowing keeps 24 significant bits, so whole numbers are exact only up to 16777216; 16777217
// becomes 16777216.
float Single(ScriptValue* v) { return static_cast<float>(ScriptValue_ToReal(v)); }
// A whole number as int32; NaN and values outside the range give INT32_MIN, as the processor's
// conversion does, instead of undefined behaviour.
int32_t ToInt32(double whole) {
  // Written as a negated range test so that NaN, which fails every comparison, also takes this
  // branch. 3000000000 gives INT32_MIN as well.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(whole);
}
// Nearest integer, halves to the even neighbour, from the single.
int32_t RoundedSingle(ScriptValue* v) { return ToInt32(std::nearbyint(Single(v))); }
// Only positive values switch on: 0.6 rounds to 1 and gives 1, 0.5 rounds to the even 0 and gives
// 0, and -1 gives 0.
uint8_t Switch(ScriptValue* v) { return std::nearbyint(Real(v)) > 0.5 ? 1 : 0; }
// Differs from Switch for negatives: -1 gives 1 here. 0.5 still rounds to 0, and an out-of-range
// value becomes INT32_MIN and so counts as set.
uint8_t NonZero(ScriptValue* v) { return RoundedSingle(v) != 0 ? 1 : 0; }

// Alarm index: outside 0..11 (the no-index marker included) means alarm 0.
int32_t AlarmIndex(int32_t index) { return index >= 0 && index < 12 ? index : 0; }

// The box is computed on demand. A getter that reads a bbox field without calling this first could
// return an edge from before the last change.
void RefreshBox(CInstance* self) {
  if (self->bbox_dirty) Compute_BoundingBox(self, true);
}

}  // namespace

// The name is used both for the function and for the CInstance member, so the two must be spelled
// alike.
#define FIELD_GETTER(name) \
  bool Get_##name(CInstance* self, int32_t, ScriptValue* out) { return Answer(out, self->name); }
// Only for fields where storing the single is all that a write has to do.
#define STORED_SINGLE(name)                                   \
  bool SV_##name(CInstance* self, int32_t, ScriptValue* value) { \
    self->name = Single(value);                                 \
    return true;                                                \
  }

FIELD_GETTER(x)
FIELD_GETTER(y)
FIELD_GETTER(xprevious)
FIELD_GETTER(yprevious)
FIELD_GETTER(xstart)
FIELD_GETTER(ystart)
FIELD_GETTER(hspeed)
FIELD_GETTER(vspeed)
FIELD_GETTER(direction)
FIELD_GETTER(speed)
FIELD_GETTER(friction)
FIELD_GETTER(gravity)
FIELD_GETTER(gravity_direction)
FIELD_GETTER(object_index)
FIELD_GETTER(id)
FIELD_GETTER(solid)
FIELD_GETTER(visible)
FIELD_GETTER(persistent)
FIELD_GETTER(depth)
FIELD_GETTER(sprite_index)
FIELD_GETTER(image_index)
FIELD_GETTER(image_xscale)
FIELD_GETTER(image_yscale)
FIELD_GETTER(image_angle)
FIELD_GETTER(image_alpha)
FIELD_GETTER(image_blend)
FIELD_GETTER(image_speed)
FIELD_GETTER(mask_index)
FIELD_GETTER(path_index)
FIELD_GETTER(path_position)
FIELD_GETTER(path_positionprevious)
FIELD_GETTER(path_speed)
FIELD_GETTER(path_scale)
FIELD_GETTER(path_orientation)
FIELD_GETTER(path_endaction)
FIELD_GETTER(timeline_index)
FIELD_GETTER(timeline_position)
FIELD_GETTER(timeline_speed)
FIELD_GETTER(timeline_running)
FIELD_GETTER(timeline_loop)

STORED_SINGLE(xprevious)
STORED_SINGLE(yprevious)
STORED_SINGLE(xstart)
STORED_SINGLE(ystart)
STORED_SINGLE(friction)
STORED_SINGLE(gravity)
STORED_SINGLE(gravity_direction)
STORED_SINGLE(image_index)
STORED_SINGLE(image_alpha)
STORED_SINGLE(image_speed)
STORED_SINGLE(path_scale)
STORED_SINGLE(path_orientation)
STORED_SINGLE(timeline_position)
STORED_SINGLE(timeline_speed)

bool SV_x(CInstance* self, int32_t, ScriptValue* value) {
  // Both coordinates go in together, with the other one passed back unchanged, so a move along one
  // axis takes the same path as a full move.
  self->SetPosition(Single(value), self->y);
  return true;
}

bool SV_y(CInstance* self, int32_t, ScriptValue* value) {
  self->SetPosition(self->x, Single(value));
  return true;
}

bool SV_hspeed(CInstance* self, int32_t, ScriptValue* value) {
  // The four motion variables hspeed, vspeed, direction and speed each hand the single to an
  // instance method, so whatever that method does beyond the field is kept.
  self->SetHSpeed(Single(value));
  return true;
}

bool SV_vspeed(CInstance* self, int32_t, ScriptValue* value) {
  self->SetVSpeed(Single(value));
  return true;
}

bool SV_direction(CInstance* self, int32_t, ScriptValue* value) {
  self->SetDirection(Single(value));
  return true;
}

bool SV_speed(CInstance* self, int32_t, ScriptValue* value) {
  self->SetSpeed(Single(value));
  return true;
}

bool Get_alarm(CInstance* self, int32_t index, ScriptValue* out) {
  return Answer(out, self->GetAlarm(AlarmIndex(index)));
}

bool SV_alarm(CInstance* self, int32_t index, ScriptValue* value) {
  // The step count is rounded to the nearest whole number with halves to even: 2.5 sets 2 and 3.5
  // sets 4.
  self->SetAlarm(AlarmIndex(index), RoundedSingle(value));
  return true;
}

bool SV_solid(CInstance* self, int32_t, ScriptValue* value) {
  self->solid = NonZero(value);
  return true;
}

bool SV_visible(CInstance* self, int32_t, ScriptValue* value) {
  self->visible = NonZero(value);
  return true;
}

bool SV_persistent(CInstance* self, int32_t, ScriptValue* value) {
  self->persistent = NonZero(value);
  return true;
}

bool SV_depth(CInstance* self, int32_t, ScriptValue* value) {
  float d = Single(value);
  // Compared after narrowing, so a real that differs only beyond single precision counts as no
  // change. Writing the same depth every step then neither calls the layer service nor queues the
  // instance.
  if (d == self->depth) return true;
  // Stored before the service is called, so the service sees the new depth on the instance.
  self->depth = d;
  g_InstanceServices.layerDepthChanged(self);
  // Added only if absent, so several depth changes before the list is handled leave one entry.
  PtrArray_AddUnique(&g_PendingDepthChanges, self);
  return true;
}

bool Get_bbox_left(CInstance* self, int32_t, ScriptValue* out) {
  RefreshBox(self);
  return Answer(out, self->bbox_left);
}

bool Get_bbox_right(CInstance* self, int32_t, ScriptValue* out) {
  RefreshBox(self);
  return Answer(out, self->bbox_right);
}

bool Get_bbox_top(CInstance* self, int32_t, ScriptValue* out) {
  RefreshBox(self);
  return Answer(out, self->bbox_top);
}

bool Get_bbox_bottom(CInstance* self, int32_t, ScriptValue* out) {
  RefreshBox(self);
  return Answer(out, self->bbox_bottom);
}

bool SV_sprite_index(CInstance* self, int32_t, ScriptValue* value) {
  // Converted straight from the value, not rounded through a single as mask_index is.
  self->SetSpriteIndex(ScriptValue_ToInt32(value));
  return true;
}

// One number stands for two fields: -1 while the image animates at any speed, otherwise the fixed
// frame.
bool Get_image_single(CInstance* self, int32_t, ScriptValue* out) {
  return Answer(out, self->image_speed != 0.0f ? -1.0 : static_cast<double>(self->image_index));
}

// Writing 3 shows frame 3 and stops the animation, so a read then gives 3. Writing -1 restarts it
// at speed 1 from the current frame; an earlier speed such as 0.5 is not restored.
bool SV_image_single(CInstance* self, int32_t, ScriptValue* value) {
  double v = Real(value);
  if (v < 0.0) {
    self->image_speed = 1.0f;
  } else {
    self->image_index = static_cast<float>(v);
    self->image_speed = 0.0f;
  }
  return true;
}

bool Get_image_number(CInstance* self, int32_t, ScriptValue* out) { return Answer(out, self->GetImageNumber()); }

namespace {
// The instance's sprite, or false when sprite_index names none.
bool SpriteOf(CInstance* self, SpriteCollisionInfo* info) {
  return g_InstanceServices.spriteInfo(self->sprite_index, self, info);
}
}  // namespace

// The scale keeps its sign: a sprite 32 wide at image_xscale -1 has width -32. Without a sprite
// the answer is 0. The height works the same way with image_yscale.
bool Get_sprite_width(CInstance* self, int32_t, ScriptValue* out) {
  SpriteCollisionInfo s{};
  return Answer(out, SpriteOf(self, &s) ? s.width * static_cast<double>(self->image_xscale) : 0.0);
}

bool Get_sprite_height(CInstance* self, int32_t, ScriptValue* out) {
  SpriteCollisionInfo s{};
  return Answer(out, SpriteOf(self, &s) ? s.height * static_cast<double>(self->image_yscale) : 0.0);
}

// The origin is scaled like the width, so an origin of 8 at scale -2 gives -16. image_angle plays
// no part.
bool Get_sprite_xoffset(CInstance* self, int32_t, ScriptValue* out) {
  SpriteCollisionInfo s{};
  return Answer(out, SpriteOf(self, &s) ? s.xOrigin * static_cast<double>(self->image_xscale) : 0.0);
}

bool Get_sprite_yoffset(CInstance* self, int32_t, ScriptValue* out) {
  SpriteCollisionInfo s{};
  return Answer(out, SpriteOf(self, &s) ? s.yOrigin * static_cast<double>(self->image_yscale) : 0.0);
}

bool SV_image_xscale(CInstance* self, int32_t, ScriptValue* value) {
  // Scale and angle are set through instance methods, not as plain stores, as they are part of the
  // instance's shape.
  self->SetImageXScale(Single(value));
  return true;
}

bool SV_image_yscale(CInstance* self, int32_t, ScriptValue* value) {
  self->SetImageYScale(Single(value));
  return true;
}

bool SV_image_angle(CInstance* self, int32_t, ScriptValue* value) {
  self->SetImageAngle(Single(value));
  return true;
}

bool SV_image_blend(CInstance* self, int32_t, ScriptValue* value) {
  // Colours above 0x7FFFFFFF arrive as positive reals; they keep their low 32 bits.
  double r = std::nearbyint(Single(value));
  self->image_blend =
      r > 2147483647.0 && r <= 4294967295.0 ? static_cast<uint32_t>(r) : static_cast<uint32_t>(ToInt32(r));
  return true;
}

bool SV_mask_index(CInstance* self, int32_t, ScriptValue* value) {
  self->SetMaskIndex(RoundedSingle(value));
  return true;
}

bool SV_path_position(CInstance* self, int32_t, ScriptValue* value) {
  self->SetPathPosition(Single(value));
  return true;
}

bool SV_path_positionprevious(CInstance* self, int32_t, ScriptValue* value) {
  self->SetPathPositionPrevious(Single(value));
  return true;
}

bool SV_path_speed(CInstance* self, int32_t, ScriptValue* value) {
  self->SetPathSpeed(Single(value));
  return true;
}

bool SV_path_endaction(CInstance* self, int32_t, ScriptValue* value) {
  // Held as a whole number, so 1.4 is stored as 1.
  self->path_endaction = RoundedSingle(value);
  return true;
}

bool SV_timeline_index(CInstance* self, int32_t, ScriptValue* value) {
  self->timeline_index = RoundedSingle(value);
  return true;
}

bool SV_timeline_running(CInstance* self, int32_t, ScriptValue* value) {
  // The timeline flags use Switch, so writing -1 turns them off, whereas writing -1 to visible or
  // solid turns those on.
  self->timeline_running = Switch(value);
  return true;
}

bool SV_timeline_loop(CInstance* self, int32_t, ScriptValue* value) {
  self->timeline_loop = Switch(value);
  return true;
}

bool Get_layer(CInstance* self, int32_t, ScriptValue* out) {
  // The stored id alone is not enough: the instance may be on no layer, or the id may name a layer
  // that no longer exists. Both read as -1.
  bool onLayer = self->on_layer && g_InstanceServices.layerExists(self->layer);
  return Answer(out, onLayer ? self->layer : -1);
}

bool SV_layer(CInstance* self, int32_t, ScriptValue* value) {
  // Removal comes first, while self->layer still holds the old id; after the store below, the
  // service could no longer learn the old layer from the instance.
  g_InstanceServices.layerRemoveInstance(self);
  // Truncated toward zero from the full real, so 2.9 gives 2 and ids above 16777216 stay exact.
  // NaN and out-of-range values become INT32_MIN.
  self->layer = ToInt32(std::trunc(Real(value)));
  g_InstanceServices.layerAddInstance(self, self->layer);
  return true;
}
