// A room's physics world on Box2D: fixtures described once and bound to instances as bodies,
// 32 collision categories from the objects' collision events, the contact stack that turns a
// frame's contacts into collision events, joints and the write-back of bodies to instances.
// This area is the only code that includes Box2D; the rest of the runner sees these classes.
// Creation and copies, the frame's sub-steps; categories are carried as 32 bits through our own
// contact filter (Box2D's are 16), and a locked world is checked before every create and destroy.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "physics/physics.h"
#include "platform/sys/alive_count.h"
#include "physics/physics_particles.h"

class CInstance;
class CGameRoom;
class IBuffer;
class CPhysicsWorld;
class CPhysicsDebugRender;
class CRunnerContactListener;
class CPhysicsContactFilter;

constexpr float PHYSICS_PI = 3.1415927410125732f;
constexpr int32_t PHYSICS_CATEGORY_SLOTS = 32;
constexpr int32_t PHYSICS_MAX_MANIFOLDS = 8;

// A script's description of a shape and its body settings; bound to instances any number of times.
class CPhysicsFixture {
 public:
  CPhysicsFixture();
  ~CPhysicsFixture();
  void SetCircle(float radius);
  void SetBox(float halfWidth, float halfHeight);
  void SetEdge(float x1, float y1, float x2, float y2);
  void SetPolygon();
  void SetChain(bool closed);
  // Polygon: up to 8 points, false past 8 or when the points stop being convex and clockwise
  // (a fatal error). Chain: any number. Other shapes: false.
  bool AddPoint(float x, float y);
  bool CheckConvex();
  // Turns the collected points into the library shape before a binding.
  void PrepareShape(CInstance* instance);

  float linearDamping = 0, angularDamping = 0;
  bool awake = true;
  std::vector<b2Vec2> points;
  int32_t pointCapacity = 0;
  bool kinematic = false, chainClosed = false;
  int32_t id = 0;
  b2FixtureDef def;           // shape owned through `shape`
  std::unique_ptr<b2Shape> shape;
  uint32_t categoryBits = 1, maskBits = 0xffff;  // 32 bits here; Box2D's own filter has 16
};

// Whether the library can make a polygon of the points: three corners at least once points closer
// than its welding distance count as one, around an area. On fewer, or all on one line, the library
// stops the process instead.
bool Physics_PolygonHasArea(const b2Vec2* points, int32_t count);
CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);

// What each library fixture carries as user data: the 32-bit filter our contact filter reads.
struct PhysicsFixtureFilter {
  uint32_t categoryBits, maskBits;
  int16_t groupIndex;
};

// An instance's body.
class CPhysicsBody {
 public:
  CPhysicsBody(CPhysicsWorld* world, b2Body* body, float offsetX, float offsetY, int32_t category);
  // Destroys the body's joints and the library body, and forgets its fixtures.
  void Destroy();
  ~CPhysicsBody();

  void SetPosition(float x, float y);
  void SetRotation(float degrees);
  void SetLinearVelocity(float vx, float vy);
  void SetAngularVelocity(float degreesPerSecond);
  void ApplyForce(float px, float py, float fx, float fy);
  void ApplyImpulse(float px, float py, float ix, float iy);
  void ApplyLocalForce(float px, float py, float fx, float fy);
  void ApplyLocalImpulse(float px, float py, float ix, float iy);
  void ApplyTorque(float torque);
  void ApplyAngularImpulse(float impulse);
  // False, with nothing changed, for an inertia the library would stop the process on: one taken
  // about the body's origin that does not exceed the mass times the centre's squared distance.
  bool SetMassProperties(float mass, float cx, float cy, float inertia);
  float GetFixtureFriction(int32_t index) const;
  float GetFixtureDensity(int32_t index) const;
  float GetFixtureRestitution(int32_t index) const;
  void SetFixtureFriction(int32_t index, float value);
  void SetFixtureDensity(int32_t index, float value);
  void SetFixtureRestitution(int32_t index, float value);
  bool RemoveFixture(int32_t index);
  int32_t AddFixture(b2Fixture* fixture);
  void DrawDebug(float inverseScale);
  void Wake();

  CPhysicsWorld* world;
  b2Body* body;
  float offsetX, offsetY;
  float previousX = 0, previousY = 0;
  int32_t category;
  int32_t nextFixture = 0;
  std::unordered_map<int32_t, b2Fixture*> fixtures;
  AliveCount<CPhysicsBody> alive;
};

struct PhysicsContactEntry {
  int32_t count = 0;
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  b2Manifold manifolds[PHYSICS_MAX_MANIFOLDS];
  struct {
    b2Vec2 normal;
    b2Vec2 points[2];
  } world[PHYSICS_MAX_MANIFOLDS];
};

struct PhysicsCollisionCategory {
  int32_t object = -1;
  uint32_t bit = 0, mask = 0;
};

// The joint kinds as scripts see them (Box2D 2.4 has no rope joint: a rope is a distance joint
// with a range 0 to its length, still reported as a rope).
enum PhysicsJointKind : int32_t {
  JOINT_REVOLUTE = 1, JOINT_PRISMATIC = 2, JOINT_DISTANCE = 3, JOINT_PULLEY = 4, JOINT_GEAR = 6,
  JOINT_WHEEL = 7, JOINT_WELD = 8, JOINT_FRICTION = 9, JOINT_ROPE = 10
};

struct CPhysicsJoint {
  CPhysicsWorld* world;
  b2Joint* joint;
  int32_t id;
  PhysicsJointKind kind;
  // Box2D 2.4 takes stiffness and damping; scripts give and read frequency and damping ratio.
  float frequency = 0, dampingRatio = 0;
};

CPhysicsJoint* PhysicsJoint_Find(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint);
bool PhysicsJoint_Delete(CPhysicsWorld* world, int32_t id);
void PhysicsJoint_EnableMotor(CPhysicsJoint* joint, bool on);
double PhysicsJoint_GetValue(CPhysicsJoint* joint, int32_t code);
void PhysicsJoint_SetValue(CPhysicsJoint* joint, int32_t code, float value);
// Joints in the table (tests).
int32_t PhysicsJoint_Count();

class CPhysicsWorld {
 public:
  CPhysicsWorld(float scale, int32_t updateSpeed);
  // Same settings and current gravity as `source`; nothing else is copied.
  explicit CPhysicsWorld(const CPhysicsWorld* source);
  ~CPhysicsWorld();
  CPhysicsWorld(const CPhysicsWorld&) = delete;
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  // One frame: paths pushed, sub-steps, forces cleared, bodies written back, collision events.
  void Update(int32_t roomSpeed, bool anyPath);
  void SetGravity(float x, float y);
  // Instances take their bodies' places and angles.
  void WriteBack();
  void RecordContact(b2Contact* contact);
  void DrawDebug(uint32_t flags);

  int32_t BindFixture(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
  int32_t GetCollisionCategory(int32_t object);
  void UpdateCollisionFilters();
  void DestroyBody(CPhysicsBody* body);
  // Every instance of the room whose body lives in this world loses it.
  void DestroyInstanceBodies(CGameRoom* room);
  void DestroyAllJoints();
  void DestroyJoint(int32_t id);
  // Entries that hold the fixture lose it: no event comes from them any more.
  void ForgetFixture(const b2Fixture* fixture);
  bool TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle);

  // Joints; each returns the new id, or -1.
  int32_t CreateDistanceJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by, bool collide);
  int32_t CreateRopeJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by, float maxLength,
                          bool collide);
  int32_t CreateRevoluteJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float lower, float upper,
                              bool limit, float maxTorque, float speed, bool motor, bool collide);
  int32_t CreatePrismaticJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX, float axisY,
                               float lower, float upper, bool limit, float maxForce, float speed, bool motor,
                               bool collide);
  int32_t CreatePulleyJoint(CPhysicsBody* a, CPhysicsBody* b, float gax, float gay, float gbx, float gby, float lax,
                            float lay, float lbx, float lby, float ratio, bool collide);
  int32_t CreateWheelJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX, float axisY, bool motor,
                           float maxTorque, float speed, float frequency, float damping, bool collide);
  int32_t CreateWeldJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float angle, float frequency,
                          float damping, bool collide);
  int32_t CreateFrictionJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float maxForce, float maxTorque,
                              bool collide);
  int32_t CreateGearJoint(CPhysicsBody* a, CPhysicsBody* b, CPhysicsJoint* j1, CPhysicsJoint* j2, float ratio);

  // Contact queries of the collision event being raised.
  int32_t GetContactPointCount(const CInstance* instance) const;
  bool GetContactPoint(const CInstance* instance, int32_t n, float* x, float* y) const;
  bool GetContactNormal(const CInstance* instance, int32_t n, float* x, float* y) const;

  // Particles (positions and speeds in pixels here; colours as script colours and alphas 0..1).
  int32_t CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                         int32_t category);
  void DeleteParticle(int32_t index);
  void DeleteParticlesInCircle(float x, float y, float radius);
  void DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
  void DeleteParticlesInPolygon(const std::vector<b2Vec2>& points);
  void SetParticleFlags(int32_t index, uint32_t flags);
  void SetParticleCategoryFlags(int32_t category, uint32_t flags);
  void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx, float vy,
                          float angularSpeed, uint32_t colour, float alpha, float strength, int32_t category);
  void SetParticleGroupCircle(float radius);
  void SetParticleGroupBox(float halfWidth, float halfHeight);
  void SetParticleGroupPolygon();
  void AddParticleGroupPoint(float x, float y);
  int32_t EndParticleGroup();
  int32_t AllocParticleGroupSlot();
  PhysicsParticleGroup* ParticleGroup(int32_t slot) const;
  void JoinParticleGroups(int32_t a, int32_t b);
  void DeleteParticleGroup(int32_t slot);
  // Writes the chosen values of particles first .. end - 1 at the buffer's position and puts the
  // position back.
  void WriteParticleData(IBuffer* buffer, uint32_t flags, int32_t first, int32_t end);
  void DrawParticles(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subimage);
  void DrawParticlesExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subimage, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha);

  // False (and the library's complaint as a run-time error) while the world is inside a step,
  // where Box2D 2.4 would assert instead.
  bool CheckUnlocked() const;

  std::vector<PhysicsContactEntry> contacts;  // the contact stack
  int32_t contactCount = 0;
  const PhysicsContactEntry* current = nullptr;
  std::unique_ptr<b2World> world;
  std::unique_ptr<CPhysicsDebugRender> debugRender;
  std::unique_ptr<CRunnerContactListener> listener;
  std::unique_ptr<CPhysicsContactFilter> filter;
  int32_t updateSpeed;
  int32_t iterations = 10;
  float scale;
  bool paused = false;
  PhysicsCollisionCategory categories[PHYSICS_CATEGORY_SLOTS];
  CGameRoom* room = nullptr;  // the room that owns it
  PhysicsParticleGroupDef pendingGroup;
  std::vector<PhysicsParticleGroup*> groupSlots;  // the group table: its size is its capacity
  std::unique_ptr<CPhysicsParticleSystem> particles;
  AliveCount<CPhysicsWorld> alive;

 private:
  void Init();
  int32_t CreateJoint(const b2JointDef& def, PhysicsJointKind kind);
  void RaiseCollisionEvents();
  void PushPaths();
};

// The step rate of the current room: the room speed, or the game-speed clock's rate in new-format
// projects, kept whole: a clock that follows real time runs at rates like 59.8 steps a second.
double Physics_StepRate(const CGameRoom* room);
// The current room's world, or null.
CPhysicsWorld* Physics_CurrentWorld();
// Makes a world for the room (or updates the scale and speed of the one it has).
CPhysicsWorld* Physics_CreateWorld(CGameRoom* room, float scale);
// The instance's fixture from its object's physics settings (objects that use physics).
void Physics_CreateInstanceFixture(CInstance* instance, CGameRoom* room);
// The failed-check report: "%ls %s" with the expression and an empty message.
void Physics_ReportAssert(const char* expression);
// Runs inside every contact the listener records (tests).
extern void (*g_PhysicsContactObserver)(CPhysicsWorld* world);
