// Where the physics area meets rooms and instances: worlds made and deleted with rooms,
// fixtures made from an object's physics settings, bodies released with their instances.
#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/run_error.h"
#include "object/instance.h"
#include "object/instance_services.h"
#include "physics/physics_world.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/run_state.h"
#include "sprite/sprite_table.h"

namespace {

// The source supplies the settings and the room receives the world. A source that already has a
// world is used to build the new one; otherwise scale, step rate and gravity come from its fields.
// A null result means that the room gets no physics.
CPhysicsWorld* CreateFor(CGameRoom* room, const CGameRoom* source) {
  CPhysicsWorld* w;
  if (source->physics) {
    w = new CPhysicsWorld(source->physics);
  } else {
    // A zero scale would divide by zero at every write-back.
    if (!(source->pixelsToMetres > 0) || !std::isfinite(source->pixelsToMetres)) {
      MainLog("Room %s: a physics world needs a scale greater than 0\n", source->name.c_str());
      return nullptr;
    }
    w = new CPhysicsWorld(source->pixelsToMetres, static_cast<int32_t>(Physics_StepRate(source)));
    w->SetGravity(static_cast<float>(source->gravityX), static_cast<float>(source->gravityY));
  }
  w->room = room;
  return w;
}

void Destroy(CGameRoom* room) {
  // The room lets go of the world before the delete, so code that runs during the destructor finds
  // no world through the room.
  CPhysicsWorld* w = room->physics;
  room->physics = nullptr;
  if (!w) return;
  // Instances outlive the world: its destructor takes their bodies, which die with it.
  w->room = room;
  delete w;
}

void CreateFixture(CInstance* instance, CGameRoom* room) { Physics_CreateInstanceFixture(instance, room); }

// Does nothing for an instance without a body, so it can be called more than once. The pointer is
// cleared first, then the body leaves the world, then its wrapper is deleted.
void ReleaseBody(CInstance* instance) {
  CPhysicsBody* pb = instance->physics_body;
  if (!pb) return;
  instance->physics_body = nullptr;
  pb->Destroy();
  delete pb;
}

// The old body must go before the new one is bound. If the object no longer uses physics, or its
// sprite does not exist, the instance is left without a body.
void RefitFixture(CInstance* instance, CGameRoom* room) {
  ReleaseBody(instance);
  Physics_CreateInstanceFixture(instance, room);
}

void ObjectChanged(CInstance* instance) { RefitFixture(instance, Run_CurrentRoom()); }

}  // namespace

void Physics_CreateInstanceFixture(CInstance* in, CGameRoom* room) {
  // Only a room with a world looks at the object at all.
  CPhysicsWorld* world = room ? room->physics : nullptr;
  if (!world) return;
  CGameObject* o = in->object;
  if (!o || !o->usesPhysics || !SpriteTable_Exists(in->sprite_index)) return;
  // The record only carries the settings to BindFixture and is deleted at the end, so the table
  // does not grow with every instance.
  CPhysicsFixture* f = PhysicsFixture_Create();
  const float m = world->scale;
  float ox = 0, oy = 0;
  char text[1024];
  if (o->shape == 0) {
    const auto& p = o->shapePoints;
    if (p.size() < 2) {
      std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", o->GetName());
      RunError_Show(text, false);
    }
    // For a circle, point 0 is the centre and the x of point 1 is the radius. A radius of 16 at
    // scale 0.1 and image scale 2 becomes 16 * 0.1 * 2 = 3.2. Unequal axis scales are reported and
    // replaced by 1.
    float k = in->image_xscale;
    if (std::fabs(in->image_xscale - in->image_yscale) >= 0.0001f) {
      std::snprintf(text, sizeof text,
                    "Image scale for physics object using circle collision should not vary across axes: %s\n",
                    o->GetName());
      RunError_Show(text, false);
      k = 1;
    }
    f->SetCircle(p.size() >= 2 ? p[1].first * m * k : 0.0f);
    if (!p.empty()) {
      // The offset is scaled by the image but not by the world scale: it goes to BindFixture in
      // room units, unlike the radius.
      ox = -p[0].first * k;
      oy = -p[0].second * k;
    }
  } else {
    f->SetPolygon();
    const auto& p = o->shapePoints;
    // Mirroring on one axis reverses the winding, which AddPoint would reject as anti-clockwise.
    // Reading the points backwards restores it. With both scales negative the product is positive,
    // because that is a half turn and keeps the order.
    const bool mirrored = in->image_xscale * in->image_yscale < 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& q = mirrored ? p[p.size() - 1 - i] : p[i];
      f->AddPoint(q.first * m * in->image_xscale, q.second * m * in->image_yscale);
    }
  }
  f->linearDamping = o->linearDamping;
  f->angularDamping = o->angularDamping;
  f->def.isSensor = o->sensor;
  // Box2D keeps the group index in 16 bits.
  f->def.filter.groupIndex = static_cast<int16_t>(o->group);
  f->def.density = o->density;
  f->def.restitution = o->restitution;
  f->def.friction = o->friction;
  f->awake = o->awake;
  if (o->kinematic) f->kinematic = true;
  world->BindFixture(f, in, ox, oy);
  PhysicsFixture_Delete(f->id);
}

void Physics_InstallHooks() {
  // The functions are matched to the hooks by position, so their order here must follow the order
  // of the struct's fields.
  g_RoomPhysicsHooks = {CreateFor, Destroy, CreateFixture, RefitFixture};
  InstanceServices services{};
  services.releaseAttachments = ReleaseBody;
  services.physicsObjectChanged = ObjectChanged;
  InstanceServices_Install(&services);
}
