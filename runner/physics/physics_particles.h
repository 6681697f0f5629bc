// The particle system of a world. Box2D 2.4 has none, so this is our own solver: particles in
// flat arrays (groups hold contiguous runs), neighbours found through a grid of cells one
// diameter wide, damping and viscosity between neighbours' speeds, then places predicted and
// pushed apart where neighbours crowd closer than their spacing (the pressure) and out of the
// world's fixtures (each move is cast against them, so none crosses a wall), the speeds
// following the places; a dynamic body that stops a particle takes the impulse back.
// Deleted particles turn zombie and leave at the next step, which renumbers those after them.
// Speeds are damped and evened; sub-steps run under strong gravity; the impulse a body takes back
// is counted with both masses. A step works on copies of the particles in cell order, with the
// pairs gone through in batches that share no particle.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

// Particle flags as scripts give them.
constexpr uint32_t PARTICLE_ZOMBIE = 1u << 1, PARTICLE_WALL = 1u << 2, PARTICLE_VISCOUS = 1u << 5;

struct PhysicsParticleDef {
  uint32_t flags = 0;
  b2Vec2 position{0, 0}, velocity{0, 0};
  uint8_t colour[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  int32_t userData = 0;              // the category
};

struct PhysicsParticleGroupDef {
  uint32_t flags = 0, groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 linearVelocity{0, 0};
  float angularVelocity = 0;
  uint8_t colour[4] = {0, 0, 0, 0};
  float strength = 1.0f;
  std::unique_ptr<b2Shape> shape;
  bool destroyAutomatically = true;
  int32_t userData = 0;
  // A polygon's vertices while they are being added (set up when the group ends).
  std::vector<b2Vec2> polygonPoints;
};

struct PhysicsParticleGroup {
  int32_t first = 0, count = 0;
  uint32_t groupFlags = 0;
  float strength = 1;
  int32_t userData = 0;
  bool destroyAutomatically = true;
  b2Vec2 position{0, 0};
  float angle = 0;
};

class CPhysicsParticleSystem {
 public:
  // `slots` is the world's group table: a group the system removes leaves its slot empty.
  explicit CPhysicsParticleSystem(std::vector<PhysicsParticleGroup*>* slots) : slots_(slots) {}
  ~CPhysicsParticleSystem();

  int32_t Count() const { return static_cast<int32_t>(pos.size()); }
  // Neighbour pairs found by the last pass.
  int32_t ContactCount() const { return static_cast<int32_t>(contacts_.size()); }
  // The new particle's index; -1 when the maximum count is reached.
  int32_t Create(const PhysicsParticleDef& def);
  void Destroy(int32_t index);
  // Every particle inside the shape at the transform turns zombie.
  void DestroyInShape(const b2Shape& shape, const b2Transform& xf);
  // Particles on a grid 0.75 diameters apart over the shape, placed by the group's transform;
  // null when the shape holds none (or none fit under the maximum).
  PhysicsParticleGroup* CreateGroup(const PhysicsParticleGroupDef& def);
  // B's particles move right after A's; A takes them and B is gone.
  void JoinGroups(PhysicsParticleGroup* a, PhysicsParticleGroup* b);
  void DestroyGroupParticles(PhysicsParticleGroup* group);
  // One step of dt seconds among the world's fixtures and gravity.
  void Step(b2World* world, float dt);
  // Zombies leave; the rest keep their order.
  void Compact();

  float Mass() const { return density * Stride() * Stride(); }
  float Stride() const { return 0.75f * 2.0f * radius; }
  // The group's mass, inertia, centre and velocities over its particles.
  float GroupMass(const PhysicsParticleGroup* g) const { return Mass() * static_cast<float>(g->count); }
  float GroupInertia(const PhysicsParticleGroup* g) const;
  b2Vec2 GroupCentre(const PhysicsParticleGroup* g) const;
  b2Vec2 GroupVelocity(const PhysicsParticleGroup* g) const;
  float GroupAngularVelocity(const PhysicsParticleGroup* g) const;

  // Settings (metres, library units).
  float radius = 1.0f, density = 1.0f, damping = 1.0f, gravityScale = 1.0f;
  float pressureStrength = 0.05f, viscousStrength = 0.25f;
  int32_t maxCount = 0;  // 0: no limit

  std::vector<b2Vec2> pos, vel;
  std::vector<uint32_t> flags;
  std::vector<uint32_t> colour;  // red | green << 8 | blue << 16 | alpha << 24
  std::vector<int32_t> userData;
  std::vector<PhysicsParticleGroup*> groupOf;
  std::vector<std::unique_ptr<PhysicsParticleGroup>> groups;

 private:
  struct Contact {
    int32_t a, b;
    float w;
    b2Vec2 n;
  };
  // Makes the solver's copies of the particles, first putting proxies_ in cell order when asked.
  void Gather(bool sort);
  // Puts the copies back in cell order after they moved.
  void SortByCell();
  void FindContacts();
  void SolveVelocities();
  void SolvePressure();
  void GatherFixtures(b2World* world);
  // Moves of h seconds that reach a fixture stop on it, and its dynamic body is pushed back.
  void CollideWithFixtures(float h);
  void PushBody(b2Fixture* f, size_t k, const b2Vec2& before, float h);
  void RemoveGroup(PhysicsParticleGroup* group);
  void Permute(const std::vector<int32_t>& order);
  void RenumberGroups();

  std::vector<PhysicsParticleGroup*>* slots_;
  bool hasZombies_ = false;
  // Scratch reused from step to step. During a step the solver works on copies of the places,
  // speeds and flags in cell order (`proxies_` names each copy's particle); pairs are numbered
  // by those places.
  std::vector<Contact> contacts_;
  struct Pair {
    int32_t a, b;
  };
  std::vector<Pair> candidates_;
  std::vector<uint64_t> colourMasks_;  // the batches each particle is in
  std::vector<uint8_t> colourOf_;
  struct Proxy {
    uint64_t tag;  // cell row in the high half, column in the low
    int32_t index;
    int32_t slot;  // while sorting: where the particle's copies are
    bool operator<(const Proxy& r) const { return tag < r.tag || (tag == r.tag && index < r.index); }
  };
  std::vector<Proxy> proxies_, kept_, changed_;
  std::vector<b2Vec2> sortedPos_, sortedVel_, sortedOld_;
  std::vector<uint32_t> sortedFlags_;
  std::vector<b2Vec2> scratchVec_;
  std::vector<uint32_t> scratchFlags_;
  bool resort_ = true;
  bool contactsCurrent_ = false;  // contacts_ were found from the places the particles hold now
  float contactRadius_ = 0;       // with this radius
  std::vector<b2Fixture*> fixtures_;
};
