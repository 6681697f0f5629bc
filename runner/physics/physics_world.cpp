// The world: creation and copies, the frame's sub-steps, the write-back to instances, the
// contact stack and its collision events, bodies bound from fixtures and collision categories.
#include "physics/physics_world.h"

#include <cmath>
#include <cstdio>

#include "core/console.h"
#include "core/frame_clock.h"
#include "core/run_error.h"
#include "gamedata/game_data.h"
#include "object/instance.h"
#include "object/instance_services.h"
#include "physics/physics_draw.h"
#include "room/collision_pass.h"
#include "room/event_dispatch.h"
#include "room/event_walk.h"
#include "room/game_room.h"
#include "room/instance_path.h"
#include "room/object_table.h"
#include "room/run_state.h"

// Called after a contact is handed to RecordContact, while Box2D is still stepping, so an observer
// must not create or destroy bodies. Null means nobody listens.
void (*g_PhysicsContactObserver)(CPhysicsWorld* world) = nullptr;

// Box2D's stock filter has 16-bit categories; ours carry the full 32 through the fixture's user data.
class CPhysicsContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const auto* fa = reinterpret_cast<const PhysicsFixtureFilter*>(a->GetUserData().pointer);
    const auto* fb = reinterpret_cast<const PhysicsFixtureFilter*>(b->GetUserData().pointer);
    // A fixture without a filter touches nothing. This also covers fixtures whose filter
    // FreeFilters has already released.
    if (!fa || !fb) return false;
    // Two fixtures in the same non-zero group skip the masks: a positive group collides, a
    // negative one does not.
    if (fa->groupIndex == fb->groupIndex && fa->groupIndex != 0) return fa->groupIndex > 0;
    // Both sides must accept the other. If A has bit 1 and mask 2 while B has bit 2 and mask 0, A
    // accepts B but B refuses, so they pass through.
    return (fa->maskBits & fb->categoryBits) != 0 && (fa->categoryBits & fb->maskBits) != 0;
  }
};

// Feeds the contact stack during a step. Sensors are not solved and so get no PostSolve, which is
// why they are recorded when they begin to touch; solid contacts are recorded whenever they are
// solved, so a lasting one adds a manifold per sub-step.
class CRunnerContactListener : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : world_(world) {}
  void BeginContact(b2Contact* contact) override {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) Record(contact);
  }
  void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { Record(contact); }

 private:
  void Record(b2Contact* contact) {
    world_->RecordContact(contact);
    if (g_PhysicsContactObserver) g_PhysicsContactObserver(world_);
  }
  // Not owned: the world owns this listener.
  CPhysicsWorld* world_;
};

namespace {

// Null when the body carries no instance; callers skip such bodies.
CInstance* BodyInstance(b2Body* body) {
  return body ? reinterpret_cast<CInstance*>(body->GetUserData().pointer) : nullptr;
}

PhysicsFixtureFilter* FilterOf(b2Fixture* f) {
  return reinterpret_cast<PhysicsFixtureFilter*>(f->GetUserData().pointer);
}

// Frees the filters our fixtures carry; the fixtures themselves go with their body or world.
void FreeFilters(b2Body* body) {
  // Box2D does not free user data, so this must run before the fixtures go. Clearing the pointer
  // makes a second call harmless.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    delete FilterOf(f);
    f->GetUserData().pointer = 0;
  }
}

// Box2D would crash on a polygon without a hull or a chain without vertices.
bool ShapeUsable(const b2Shape* shape) {
  if (!shape) return false;
  if (shape->GetType() == b2Shape::e_polygon) return static_cast<const b2PolygonShape*>(shape)->m_count >= 3;
  if (shape->GetType() == b2Shape::e_chain) return static_cast<const b2ChainShape*>(shape)->m_count >= 2;
  return true;
}

// Counts pairs, not distinct partners, by the same rule GetCollisionCategory uses for its list, so
// the two numbers can be compared. An object paired with itself counts once.
int32_t CountPartners(int32_t object) {
  int32_t n = 0;
  for (const CollisionObjectPair& p : Collision_ObjectPairs()) {
    int32_t partner = p.first == object ? p.second : p.second == object ? p.first : -1;
    if (partner != -1) ++n;
  }
  return n;
}

const char* ObjectName(int32_t index) {
  const char* name = ObjectTable_GetName(index);
  return name ? name : "";
}

}  // namespace

void Physics_ReportAssert(const char* expression) {
  char text[1024];
  std::snprintf(text, sizeof text, "%s %s", expression, "");
  RunError_Report(text, false);
}

// The world is locked while it steps, so calls made from contact callbacks fail here. Callers must
// give up on false, because Box2D cannot add or remove bodies and fixtures then.
bool CPhysicsWorld::CheckUnlocked() const {
  if (!world->IsLocked()) return true;
  Physics_ReportAssert("IsLocked() == false");
  return false;
}

CPhysicsWorld::CPhysicsWorld(float scaleIn, int32_t speed) : updateSpeed(speed), scale(scaleIn) {
  // Must come first: b2World keeps plain pointers to the listener, filter and debug drawer made
  // here and does not own them.
  Init();
  world = std::make_unique<b2World>(b2Vec2(0.0f, 10.0f));
  world->SetContactListener(listener.get());
  world->SetContactFilter(filter.get());
  world->SetDebugDraw(debugRender.get());
  // The frame clears forces once after all its sub-steps.
  world->SetAutoClearForces(false);
}

// Copies settings and gravity, not contents: the new world starts without bodies or particles and
// with all category slots free.
CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld* source)
    : updateSpeed(source->updateSpeed), iterations(source->iterations), scale(source->scale) {
  Init();
  world = std::make_unique<b2World>(source->world->GetGravity());
  world->SetContactListener(listener.get());
  world->SetContactFilter(filter.get());
  world->SetDebugDraw(debugRender.get());
  world->SetAutoClearForces(false);
}

void CPhysicsWorld::Init() {
  // The vector's size is room kept ready; contactCount says how many entries are in use.
  contacts.resize(10);
  listener = std::make_unique<CRunnerContactListener>(this);
  filter = std::make_unique<CPhysicsContactFilter>();
  debugRender = std::make_unique<CPhysicsDebugRender>(this);
  particles = std::make_unique<CPhysicsParticleSystem>(&groupSlots);
  // A slot owns one bit for good, so slot 5 has bit 32. Object -1 marks it free, and an empty mask
  // accepts nobody.
  for (int32_t i = 0; i < PHYSICS_CATEGORY_SLOTS; ++i) categories[i] = {-1, 1u << i, 0};
}

CPhysicsWorld::~CPhysicsWorld() {
  particles.reset();
  // Destroying bodies ends their contacts, which Box2D would otherwise report to the listener
  // during the teardown.
  world->SetContactListener(nullptr);
  if (room) DestroyInstanceBodies(room);
  DestroyAllJoints();
  // Bodies that belong to no instance are still here, and b2World would drop their fixtures
  // without freeing the filters.
  for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) FreeFilters(b);
  world.reset();
}

void CPhysicsWorld::SetGravity(float x, float y) {
  world->SetGravity(b2Vec2(x, y));
  // Box2D leaves sleeping bodies asleep when gravity changes, so they would hang in place; with no
  // gravity there is nothing to wake them for.
  if (x == 0 && y == 0) return;
  for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

void CPhysicsWorld::PushPaths() {
  CGameRoom* r = Run_CurrentRoom();
  if (!r) return;
  const uint64_t stamp = Event_BeginPass();
  for (CInstance* in = r->active.first; in;) {
    // Read before the end-of-path event, whose handler may change this instance's place in the
    // list.
    CInstance* next = in->depth_next;
    if (in->IsLive() && in->path_index >= 0) {
      // The path advances in any case; an instance stamped later than this pass just gets no
      // event.
      if (Instance_AdvancePath(in) && in->pass_stamp <= stamp)
        PerformEventInstance(in, in, EV_OTHER, EV_OTHER_END_OF_PATH);
      CPhysicsBody* pb = in->physics_body;
      // Static and kinematic bodies follow the path. A dynamic one stays where the simulation has
      // it, and WriteBack then puts the instance back on its body.
      if (pb && pb->body && pb->body->GetType() != b2_dynamicBody) pb->SetPosition(in->x * scale, in->y * scale);
    }
    in = next;
  }
}

// Runs one frame in a fixed order: paths, previous places, sub-steps, write-back, events. The
// events come after stepping, when the world is unlocked and handlers may add or remove bodies,
// and after the write-back, so they see the new places.
void CPhysicsWorld::Update(int32_t roomSpeed, bool anyPath) {
  if (roomSpeed <= 0) return;
  if (anyPath) PushPaths();
  // Paths have already moved by now, so they go on while the simulation is paused.
  if (paused) return;
  for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* in = BodyInstance(b);
    if (!in || !in->physics_body) continue;
    in->physics_body->previousX = b->GetPosition().x;
    in->physics_body->previousY = b->GetPosition().y;
  }
  // The sub-steps due this frame, possibly with a fraction. An update speed of 60 in a room at 40
  // gives 1.5: one step of 1/60 s and one of 0.5/60 s, together 1/40 s.
  float e = static_cast<float>(updateSpeed) / static_cast<float>(roomSpeed);
  const float dt = 1.0f / static_cast<float>(updateSpeed);
  while (e > 0) {
    const float h = e > 1 ? dt : e * dt;
    world->Step(h, iterations, iterations);
    // Particles follow the bodies with the same h, so they meet fixtures where this sub-step left
    // them.
    particles->Step(world.get(), h);
    e -= 1;
  }
  // Clearing after the loop lets a force applied before the frame act in every sub-step.
  world->ClearForces();
  WriteBack();
  RaiseCollisionEvents();
}

void CPhysicsWorld::WriteBack() {
  const float inverse = 1.0f / scale;
  for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* in = BodyInstance(b);
    if (!in || !in->physics_body) continue;
    const float a = b->GetAngle();
    // The offset is kept in pixels for an unturned body, so it is turned by the body's angle
    // before being added. An offset of (4, 0) at a quarter turn (pi / 2) becomes (0, 4).
    float ox = in->physics_body->offsetX, oy = in->physics_body->offsetY;
    if (ox != 0 || oy != 0) {
      const float c = std::cos(a), s = std::sin(a);
      const float rx = ox * c - oy * s, ry = ox * s + oy * c;
      ox = rx;
      oy = ry;
    }
    in->x = b->GetPosition().x * inverse + ox;
    in->y = b->GetPosition().y * inverse + oy;
    // Rooms count angles the other way round from the body, hence the sign; BindFixture negates
    // too, so an angle survives the round trip.
    in->SetImageAngle(-a * 180.0f / PHYSICS_PI);
    in->bbox_dirty = 1;
    g_InstanceServices.markCollisionDirty(in);
  }
}

namespace {
// Both sides of a stack entry while it may still raise events: fixtures present, bodies with
// instances that are not destroyed.
bool EntryInstances(const PhysicsContactEntry& e, CInstance** a, CInstance** b) {
  // ForgetFixture nulls these when a fixture goes, so the test must come before the bodies are
  // reached through them.
  if (!e.fixtureA || !e.fixtureB) return false;
  *a = BodyInstance(e.fixtureA->GetBody());
  *b = BodyInstance(e.fixtureB->GetBody());
  return *a && *b && !(*a)->marked && !(*b)->marked;
}
}  // namespace

// Empties the stack from the newest entry down. An entry is taken off before its handlers run, and
// one that lost a side is dropped silently.
void CPhysicsWorld::RaiseCollisionEvents() {
  while (contactCount > 0) {
    const PhysicsContactEntry& entry = contacts[static_cast<size_t>(--contactCount)];
    CInstance *a, *b;
    if (!EntryInstances(entry, &a, &b)) continue;
    // The contact queries read this entry, so they have answers just while these two handlers run.
    current = &entry;
    PerformEventInstance(a, b, EV_COLLISION, b->object_index);
    // The first handler may have removed a fixture or destroyed either side.
    if (EntryInstances(entry, &a, &b)) PerformEventInstance(b, a, EV_COLLISION, a->object_index);
    current = nullptr;
  }
}

// Keeps one entry per pair of fixtures and adds a manifold to it for each further report. The
// manifold is copied, since Box2D changes its own as the step goes on.
void CPhysicsWorld::RecordContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  b2WorldManifold wm;
  const b2Manifold* m = contact->GetManifold();
  // World points are worked out now, because later sub-steps move the bodies.
  wm.Initialize(m, fa->GetBody()->GetTransform(), fa->GetShape()->m_radius, fb->GetBody()->GetTransform(),
                fb->GetShape()->m_radius);
  for (int32_t i = 0; i < contactCount; ++i) {
    PhysicsContactEntry& e = contacts[static_cast<size_t>(i)];
    // The pair counts as the same in either order, so it does not raise its events twice.
    if (!((e.fixtureA == fa && e.fixtureB == fb) || (e.fixtureA == fb && e.fixtureB == fa))) continue;
    // Once the entry is full, further manifolds are lost, but the pair still raises its events.
    if (e.count >= PHYSICS_MAX_MANIFOLDS) {
      MainLog("WARNING: Too many manifolds in collision\n");
      return;
    }
    e.manifolds[e.count] = *m;
    e.world[e.count] = {wm.normal, {wm.points[0], wm.points[1]}};
    ++e.count;
    return;
  }
  if (contactCount == static_cast<int32_t>(contacts.size())) contacts.resize(contacts.size() + 10);
  PhysicsContactEntry& e = contacts[static_cast<size_t>(contactCount++)];
  // Slots are reused from frame to frame, so the count restarts here and hides the older manifolds
  // left in the array.
  e.count = 1;
  e.fixtureA = fa;
  e.fixtureB = fb;
  e.manifolds[0] = *m;
  e.world[0] = {wm.normal, {wm.points[0], wm.points[1]}};
}

void CPhysicsWorld::ForgetFixture(const b2Fixture* fixture) {
  // Goes through the whole vector, not just the first contactCount entries: the entry whose events
  // are running is already off the stack, and its second handler must still notice a lost fixture.
  for (PhysicsContactEntry& e : contacts) {
    if (e.fixtureA == fixture) e.fixtureA = nullptr;
    if (e.fixtureB == fixture) e.fixtureB = nullptr;
  }
}

namespace {
bool EntryHolds(const PhysicsContactEntry* e, const CInstance* in) {
  if (!e || !in) return false;
  return (e->fixtureA && BodyInstance(e->fixtureA->GetBody()) == in) ||
         (e->fixtureB && BodyInstance(e->fixtureB->GetBody()) == in);
}

// The manifold holding point n, and the point's number inside it; false past the last point.
bool FindPoint(const PhysicsContactEntry* e, int32_t n, int32_t* manifold, int32_t* point) {
  if (n < 0) return false;
  int32_t total = 0;
  for (int32_t i = 0; i < e->count; ++i) {
    const int32_t c = e->manifolds[i].pointCount;
    // With manifolds of 2 and 1 points, n = 2 fails 2 < 2, the total rises to 2, then 2 < 3 holds:
    // manifold 1, point 0.
    if (n < total + c) {
      *manifold = i;
      *point = n - total;
      return true;
    }
    total += c;
  }
  return false;
}
}  // namespace

// Box2D gives sensor contacts no points, so a sensor's collision event runs with a count of 0.
int32_t CPhysicsWorld::GetContactPointCount(const CInstance* instance) const {
  if (!EntryHolds(current, instance)) return 0;
  int32_t total = 0;
  for (int32_t i = 0; i < current->count; ++i) total += current->manifolds[i].pointCount;
  return total;
}

bool CPhysicsWorld::GetContactPoint(const CInstance* instance, int32_t n, float* x, float* y) const {
  int32_t m, p;
  // EntryHolds goes first because it rejects a null current, which FindPoint would dereference. On
  // false x and y are left unset.
  if (!EntryHolds(current, instance) || !FindPoint(current, n, &m, &p)) return false;
  *x = current->world[m].points[p].x / scale;
  *y = current->world[m].points[p].y / scale;
  return true;
}

// All points of a manifold share its normal, which runs from the contact's fixture A to its
// fixture B. Both instances are given the same direction, whichever one asks.
bool CPhysicsWorld::GetContactNormal(const CInstance* instance, int32_t n, float* x, float* y) const {
  int32_t m, p;
  if (!EntryHolds(current, instance) || !FindPoint(current, n, &m, &p)) return false;
  *x = current->world[m].normal.x;
  *y = current->world[m].normal.y;
  return true;
}

int32_t CPhysicsWorld::GetCollisionCategory(int32_t object) {
  std::vector<int32_t> partners;
  for (const CollisionObjectPair& p : Collision_ObjectPairs()) {
    int32_t partner = p.first == object ? p.second : p.second == object ? p.first : -1;
    if (partner != -1) partners.push_back(partner);
  }
  // An object without collision partners takes no slot; BindFixture then gives its fixtures empty
  // bits, so just a shared positive group can make them collide.
  if (partners.empty()) return -1;
  // Children that add no partners of their own share their ancestor's slot.
  int32_t owner = object;
  // The guard ends the climb should the parents form a loop.
  for (int guard = 0; guard < 100000; ++guard) {
    CGameObject* o = ObjectTable_Get(owner);
    if (!o || o->parentIndex < 0 || !ObjectTable_Exists(o->parentIndex)) break;
    // Just the numbers are compared: a child with 3 pairs under a parent with 3 shares the
    // parent's slot, while one with 4 keeps its own.
    if (CountPartners(o->parentIndex) != static_cast<int32_t>(partners.size())) break;
    owner = o->parentIndex;
  }
  int32_t slot = -1;
  for (int32_t i = 0; i < PHYSICS_CATEGORY_SLOTS && slot < 0; ++i)
    if (categories[i].object == owner) slot = i;
  // A free slot is taken only when the search above found none for this owner.
  for (int32_t i = 0; i < PHYSICS_CATEGORY_SLOTS && slot < 0; ++i) {
    if (categories[i].object != -1) continue;
    categories[i] = {owner, 1u << i, 0};
    slot = i;
  }
  if (slot < 0) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                  "collision overheads where possible.",
                  ObjectName(owner));
    RunError_Report(text, false);
    return -1;
  }
  for (int32_t partner : partners) {
    for (int32_t i = 0; i < PHYSICS_CATEGORY_SLOTS; ++i) {
      if (categories[i].object != partner) continue;
      // Both masks are set together because ShouldCollide asks both sides. Linking slots 0 and 3
      // adds 8 to the mask of slot 0 and 1 to that of slot 3.
      categories[slot].mask |= categories[i].bit;
      categories[i].mask |= categories[slot].bit;
    }
  }
  return slot;
}

// Fixtures hold their own copies of the bits, so when a new object widens the masks of others,
// those must be brought up to date here.
void CPhysicsWorld::UpdateCollisionFilters() {
  for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* in = BodyInstance(b);
    if (!in || !in->physics_body || in->physics_body->category < 0) continue;
    const PhysicsCollisionCategory& c = categories[in->physics_body->category];
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      PhysicsFixtureFilter* filt = FilterOf(f);
      // Fixtures already up to date are skipped, which spares Box2D from going over their contacts
      // again.
      if (!filt || (filt->categoryBits == c.bit && filt->maskBits == c.mask)) continue;
      filt->categoryBits = c.bit;
      filt->maskBits = c.mask;
      f->Refilter();
    }
  }
}

// Returns the index from AddFixture, or -1 on failure. The first fixture creates the body; later
// ones join it, and their offsets, damping, awake and kinematic settings are not used.
int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY) {
  fixture->PrepareShape(instance);
  if (!ShapeUsable(fixture->shape.get())) {
    char text[1024];
    std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", ObjectName(instance->object_index));
    RunError_Show(text, true);
    return -1;
  }
  // Tested before a category slot is taken or the filter allocated, so giving up leaves nothing
  // behind.
  if (!CheckUnlocked()) return -1;
  const int32_t slot = GetCollisionCategory(instance->object_index);
  // Works on a copy, so the caller's fixture keeps its own definition and can be bound again;
  // Box2D clones the shape.
  b2FixtureDef def = fixture->def;
  def.shape = fixture->shape.get();
  auto* filt = new PhysicsFixtureFilter{slot >= 0 ? categories[slot].bit : 0u, slot >= 0 ? categories[slot].mask : 0u,
                                        fixture->def.filter.groupIndex};
  def.userData.pointer = reinterpret_cast<uintptr_t>(filt);
  if (CPhysicsBody* pb = instance->physics_body) {
    int32_t index = pb->AddFixture(pb->body->CreateFixture(&def));
    UpdateCollisionFilters();
    return index;
  }
  b2BodyDef bd;
  // Density wins: a fixture with density above 0 makes a dynamic body even when marked kinematic.
  bd.type = fixture->def.density > 0 ? b2_dynamicBody : fixture->kinematic ? b2_kinematicBody : b2_staticBody;
  const float angle = -instance->image_angle * PHYSICS_PI / 180.0f;
  float ox = offsetX, oy = offsetY;
  if (ox != 0 || oy != 0) {
    const float c = std::cos(angle), s = std::sin(angle);
    ox = offsetX * c - offsetY * s;
    oy = offsetX * s + offsetY * c;
  }
  // The reverse of WriteBack. For an instance at (100, 50) whose turned offset is (0, 4), the body
  // goes to (100, 46) pixels, and the write-back adds the 4 again.
  bd.position.Set((instance->x - ox) * scale, (instance->y - oy) * scale);
  bd.angle = angle;
  bd.linearDamping = fixture->linearDamping;
  bd.angularDamping = fixture->angularDamping;
  bd.allowSleep = true;
  bd.awake = fixture->awake;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  b2Body* body = world->CreateBody(&bd);
  b2Fixture* f = body->CreateFixture(&def);
  auto* pb = new CPhysicsBody(this, body, offsetX, offsetY, slot);
  // Until the first Update the previous place equals the present one, so the new body seems not to
  // have moved.
  pb->previousX = body->GetPosition().x;
  pb->previousY = body->GetPosition().y;
  // Must be set before UpdateCollisionFilters, which skips bodies whose instance has no physics
  // body yet.
  instance->physics_body = pb;
  const int32_t index = pb->AddFixture(f);
  UpdateCollisionFilters();
  return index;
}

// Removes the Box2D body but not pb, which its holder deletes. The contact stack and filters are
// dealt with first, as both need the fixtures alive; the null at the end makes a repeated call do
// nothing.
void CPhysicsWorld::DestroyBody(CPhysicsBody* pb) {
  if (!pb || !pb->body || !CheckUnlocked()) return;
  for (b2Fixture* f = pb->body->GetFixtureList(); f; f = f->GetNext()) ForgetFixture(f);
  FreeFilters(pb->body);
  world->DestroyBody(pb->body);
  pb->body = nullptr;
}

void CPhysicsWorld::DestroyInstanceBodies(CGameRoom* r) {
  for (CInstanceDepthList* list : {&r->active, &r->deactivated}) {
    for (CInstance* in = list->first; in; in = in->depth_next) {
      CPhysicsBody* pb = in->physics_body;
      // Bodies made in another world are left to that world.
      if (!pb || pb->world != this) continue;
      pb->Destroy();
      delete pb;
      in->physics_body = nullptr;
    }
  }
}

// Tries the instance's fixtures at a supposed place without moving its body, against the other
// body where it stands. The place is in metres and radians, as nothing is converted here.
bool CPhysicsWorld::TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle) {
  if (!instance->physics_body || !other->physics_body) return false;
  b2Body* a = instance->physics_body->body;
  b2Body* b = other->physics_body->body;
  if (!a || !b) return false;
  const b2Transform at(b2Vec2(x, y), b2Rot(angle));
  for (b2Fixture* fa = a->GetFixtureList(); fa; fa = fa->GetNext())
    for (b2Fixture* fb = b->GetFixtureList(); fb; fb = fb->GetNext())
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, at, b->GetTransform())) return true;
  return false;
}

double Physics_StepRate(const CGameRoom* room) {
  // In the new format the game clock sets the rate for all rooms. Otherwise it is the room's own
  // speed, or 0 without a room, and Update does nothing at 0.
  if (g_GameData.newFormat) return g_GameClock.GetFps();
  return room ? room->speed : 0;
}

CPhysicsWorld* Physics_CurrentWorld() {
  CGameRoom* room = Run_CurrentRoom();
  return room ? room->physics : nullptr;
}

CPhysicsWorld* Physics_CreateWorld(CGameRoom* room, float scale) {
  const auto speed = static_cast<int32_t>(Physics_StepRate(room));
  // A second call keeps the world and its bodies and changes just scale and speed. The bodies keep
  // their metres, so their places in pixels shift with the new scale.
  if (room->physics) {
    room->physics->scale = scale;
    room->physics->updateSpeed = speed;
    return room->physics;
  }
  room->physics = new CPhysicsWorld(scale, speed);
  // The destructor finds the instances' bodies through this pointer, so it must be set before the
  // world is used.
  room->physics->room = room;
  return room->physics;
}

// The result says whether the room has a world, not whether it moved: a paused one also returns
// true.
bool Physics_UpdateCurrentRoom(bool anyPath) {
  CGameRoom* room = Run_CurrentRoom();
  CPhysicsWorld* w = room ? room->physics : nullptr;
  if (!w) return false;
  w->Update(static_cast<int32_t>(Physics_StepRate(room)), anyPath);
  return true;
}
