// An instance of an object resource in a room: the fixed fields that built-in variables expose,
// user variables in sparse slots, and the setters that keep derived state consistent.
// An instance's variable table starts at the size the last destroyed instance of its object
// reached.
#pragma once
#include <cstdint>
#include "object/lm_object_base.h"

class CGameObject;
class CPhysicsBody;
class CSpinePose;
class CCode;
class CInstance;

// An intrusive link {next, previous, owner}; owner is the list's sentinel while linked, else null.
struct InstanceLink {
  InstanceLink* next;
  InstanceLink* previous;
  InstanceLink* owner;
  CInstance* instance;  // the instance that carries the link (null for a sentinel)
};

// Single-precision pi widened to double: every degree conversion of the instance uses it.
constexpr double PI_SINGLE = 3.1415927410125732;

class CInstance : public LMObjectBase {
 public:
  // A new instance at (x, y) of the object; joins the object's instance lists when asked and is
  // registered in the object table. Room placement (id map, depth list) is the creator's job.
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);
  // Leaves the object's lists, drops attachments, leaves the object table and the collision tree.
  ~CInstance() override;

  // Object binding.
  void SetObject(int32_t objectIndex, bool addToObjectLists);
  void ChangeObject(int32_t objectIndex);
  void RefreshObjectLinks();
  // Copies the source's state (id included: a new instance restores its own afterwards), its
  // user variables (strings and arrays shared by reference) and alarms; joins the object's
  // lists when asked. Creation stamp, events run, physics body and list links are not copied.
  void CopyFrom(const CInstance* source, bool joinObjectLists);

  // Setters that keep derived state right; unchanged values change nothing.
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t mask);
  void SetImageXScale(float v);
  void SetImageYScale(float v);
  void SetImageAngle(float v);
  void SetPosition(float nx, float ny);
  void SetDirection(float d);
  void SetSpeed(float s);
  void SetHSpeed(float h);
  void SetVSpeed(float v);
  void AddMotion(float d, float s);
  void ApplyFrictionGravity();
  void UpdateDirectionSpeed();
  void UpdateHVSpeed();
  // Alarm i (0..11, compared unsigned); -1 outside; SetAlarm ignores such an index.
  int32_t GetAlarm(int32_t i) const { return static_cast<uint32_t>(i) < 12u ? alarm[i] : -1; }
  void SetAlarm(int32_t i, int32_t v) {
    if (static_cast<uint32_t>(i) < 12u) alarm[i] = v;
  }
  void SetPathPosition(float p);
  void SetPathPositionPrevious(float p);
  void SetPathSpeed(float s) { path_speed = s; }
  // Frame count of the sprite; 0 without one.
  int32_t GetImageNumber() const;
  // The skeleton pose, made on first use while the sprite is a skeleton sprite; else the one held, if any.
  CSpinePose* GetSkeleton();

  // Live: neither destroyed nor deactivated.
  bool IsLive() const { return !marked && !deactivated; }

  uint8_t bbox_dirty = 0;
  uint8_t visible = 0;
  uint8_t solid = 0;
  uint8_t persistent = 0;
  uint8_t marked = 0;
  uint8_t deactivated = 0;
  uint8_t destroy_begun = 0;
  uint8_t carried_over = 0;
  uint8_t created = 0;
  uint8_t in_deactivated_list = 0;  // which room list holds it (the flag may change before it moves)
  uint8_t left_object_lists = 0;    // taken out of its object's lists with others, just before deletion
  // Beside the flags and the storage epoch before them: a run over a ship's modules reads those
  // and writes the position of every module, at every contact test, from one cache line.
  float x = 0.0f, y = 0.0f;
  uint64_t pass_stamp = 0;
  int32_t id = 0;
  int32_t object_index = 0;
  CGameObject* object = nullptr;
  CPhysicsBody* physics_body = nullptr;
  CSpinePose* skeleton = nullptr;
  int32_t sprite_index = -1;
  float image_index = 0.0f;
  float image_speed = 1.0f;
  float image_xscale = 1.0f;
  float image_yscale = 1.0f;
  float image_angle = 0.0f;
  float image_alpha = 1.0f;
  uint32_t image_blend = 0xFFFFFF;
  int32_t mask_index = -1;
  uint8_t precise = 0;
  float xstart = 0.0f, ystart = 0.0f;
  float xprevious = 0.0f, yprevious = 0.0f;
  float direction = 0.0f;
  float speed = 0.0f;
  float friction = 0.0f;
  float gravity_direction = 270.0f;
  float gravity = 0.0f;
  float hspeed = 0.0f, vspeed = 0.0f;
  int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
  int32_t alarm[12];
  int32_t path_index = -1;
  float path_position = 0.0f, path_positionprevious = 0.0f;
  float path_speed = 0.0f;
  float path_scale = 1.0f;
  float path_orientation = 0.0f;
  int32_t path_endaction = 0;
  float path_origin_x = 0.0f, path_origin_y = 0.0f;
  int32_t timeline_index = -1;
  float timeline_prevposition = 0.0f;
  float timeline_position = 0.0f;
  float timeline_speed = 1.0f;
  uint8_t timeline_running = 0, timeline_loop = 0;
  uint8_t outside_room = 0;
  CCode* creation_code = nullptr;
  CGameObject* previous_object = nullptr;
  int32_t mouse_over = 2;
  int32_t layer = -1;
  uint8_t on_layer = 0;
  CInstance* depth_next = nullptr;
  CInstance* depth_prev = nullptr;
  float depth = 0.0f;
  float sorted_depth = 0.0f;
  int32_t collision_pass = -1;
  InstanceLink tree_links[3];
  InstanceLink with_link;  // the with-statement list's link

 private:
  void TakeObjectDefaults();
  void MarkBoxDirty();
};

// The instance pass counter: advanced by each pass over instances; new instances take its value.
extern uint64_t g_InstancePassCounter;
// Set when the game data's option bit 0x4000000 asks bounding boxes to truncate instead of round.
extern bool g_TruncateBoundingBoxes;

// Recomputes the instance's bounding box from its sprite or mask, scale and angle; clears the
// dirty flag; with `updateTree` tells the collision tree the old and new box.
void Compute_BoundingBox(CInstance* instance, bool updateTree);

// Makes an unlinked intrusive link (points to itself, no owner).
void InstanceLink_Reset(InstanceLink* link, CInstance* instance);
