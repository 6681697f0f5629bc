#include "physics/physics_particles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MAX_GROUP_GRID = 4.0e6;

int32_t CellCoord(float v, float inverse) {
  // floor() without the library call it becomes on the baseline instruction set.
  const float x = v * inverse;
  const auto i = static_cast<int32_t>(x);
  return i - (x < static_cast<float>(i) ? 1 : 0);
}

// Closest point of the segment to q.
b2Vec2 ClosestOnSegment(const b2Vec2& q, const b2Vec2& a, const b2Vec2& b) {
  const b2Vec2 e = b - a;
  const float len2 = b2Dot(e, e);
  float t = len2 > 0 ? b2Dot(q - a, e) / len2 : 0.0f;
  t = std::min(1.0f, std::max(0.0f, t));
  return a + t * e;
}

// Signed distance from the point to the shape's child (negative inside a solid shape) and the
// direction that leads out of it, in world space. False when the shape is out of reach.
bool ShapeDistance(const b2Shape* shape, int32 child, const b2Transform& xf, const b2Vec2& p, float* d, b2Vec2* n) {
  const b2Vec2 q = b2MulT(xf, p);
  b2Vec2 local;
  float dist;
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 r = q - c->m_p;
      const float len = r.Length();
      local = len > b2_epsilon ? (1.0f / len) * r : b2Vec2(0, -1);
      dist = len - c->m_radius;
      break;
    }
    case b2Shape::e_polygon: {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      float best = -b2_maxFloat;
      int32 face = 0;
      for (int32 i = 0; i < poly->m_count; ++i) {
        const float s = b2Dot(poly->m_normals[i], q - poly->m_vertices[i]);
        if (s > best) {
          best = s;
          face = i;
        }
      }
      if (best <= 0) {
        local = poly->m_normals[face];
        dist = best;
      } else {
        float nearest = b2_maxFloat;
        b2Vec2 closest = q;
        for (int32 i = 0; i < poly->m_count; ++i) {
          const b2Vec2 c = ClosestOnSegment(q, poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count]);
          const float l = b2DistanceSquared(q, c);
          if (l < nearest) {
            nearest = l;
            closest = c;
          }
        }
        dist = std::sqrt(nearest);
        local = dist > b2_epsilon ? (1.0f / dist) * (q - closest) : poly->m_normals[face];
      }
      dist -= poly->m_radius;
      break;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      if (shape->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      } else {
        edge = *static_cast<const b2EdgeShape*>(shape);
      }
      const b2Vec2 c = ClosestOnSegment(q, edge.m_vertex1, edge.m_vertex2);
      dist = b2Distance(q, c);
      const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
      b2Vec2 side(e.y, -e.x);
      side.Normalize();
      if (b2Dot(side, q - edge.m_vertex1) < 0) side = -side;
      local = dist > b2_epsilon ? (1.0f / dist) * (q - c) : side;
      break;
    }
    default: return false;
  }
  *d = dist;
  *n = b2Mul(xf.q, local);
  return true;
}

}  // namespace

CPhysicsParticleSystem::~CPhysicsParticleSystem() = default;

int32_t CPhysicsParticleSystem::Create(const PhysicsParticleDef& def) {
  if (maxCount > 0 && Count() >= maxCount) return -1;
  pos.push_back(def.position);
  vel.push_back(def.velocity);
  flags.push_back(def.flags);
  colour.push_back(def.colour[0] | def.colour[1] << 8 | def.colour[2] << 16 | static_cast<uint32_t>(def.colour[3]) << 24);
  userData.push_back(def.userData);
  groupOf.push_back(nullptr);
  contactsCurrent_ = false;
  if (def.flags & PARTICLE_ZOMBIE) hasZombies_ = true;
  return Count() - 1;
}

void CPhysicsParticleSystem::Destroy(int32_t index) {
  if (index < 0 || index >= Count()) return;
  flags[static_cast<size_t>(index)] |= PARTICLE_ZOMBIE;
  hasZombies_ = true;
}

void CPhysicsParticleSystem::DestroyInShape(const b2Shape& shape, const b2Transform& xf) {
  for (int32_t i = 0; i < Count(); ++i)
    if (shape.TestPoint(xf, pos[static_cast<size_t>(i)])) Destroy(i);
}

PhysicsParticleGroup* CPhysicsParticleSystem::CreateGroup(const PhysicsParticleGroupDef& def) {
  if (!def.shape) return nullptr;
  const b2Shape& shape = *def.shape;
  const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
  const b2Transform xf(def.position, b2Rot(def.angle));
  const float stride = Stride();
  const int32_t first = Count();
  auto group = std::make_unique<PhysicsParticleGroup>();
  for (int32 child = 0; child < shape.GetChildCount(); ++child) {
    b2AABB box;
    shape.ComputeAABB(&box, identity, child);
    // A shape far larger than the spacing would ask for more particles than memory holds.
    const double across = (static_cast<double>(box.upperBound.x) - box.lowerBound.x) / stride + 2;
    const double down = (static_cast<double>(box.upperBound.y) - box.lowerBound.y) / stride + 2;
    if (!(across * down <= MAX_GROUP_GRID)) return nullptr;
    for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride) {
      for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
        const b2Vec2 p(x, y);
        if (!shape.TestPoint(identity, p)) continue;
        PhysicsParticleDef pd;
        pd.flags = def.flags;
        pd.position = b2Mul(xf, p);
        pd.velocity = def.linearVelocity + b2Cross(def.angularVelocity, pd.position - def.position);
        for (int k = 0; k < 4; ++k) pd.colour[k] = def.colour[k];
        pd.userData = def.userData;
        if (Create(pd) < 0) break;
        groupOf.back() = group.get();
      }
    }
  }
  group->first = first;
  group->count = Count() - first;
  group->groupFlags = def.groupFlags;
  group->strength = def.strength;
  group->userData = def.userData;
  group->destroyAutomatically = def.destroyAutomatically;
  group->position = def.position;
  group->angle = def.angle;
  groups.push_back(std::move(group));
  return groups.back().get();
}

void CPhysicsParticleSystem::Permute(const std::vector<int32_t>& order) {
  resort_ = true;
  contactsCurrent_ = false;
  auto apply = [&](auto& v) {
    auto copy = v;
    for (size_t k = 0; k < order.size(); ++k) v[k] = copy[static_cast<size_t>(order[k])];
  };
  apply(pos);
  apply(vel);
  apply(flags);
  apply(colour);
  apply(userData);
  apply(groupOf);
}

void CPhysicsParticleSystem::RenumberGroups() {
  for (auto& g : groups) g->count = 0;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    PhysicsParticleGroup* g = groupOf[static_cast<size_t>(i)];
    if (!g) continue;
    g->first = i;
    ++g->count;
  }
}

void CPhysicsParticleSystem::JoinGroups(PhysicsParticleGroup* a, PhysicsParticleGroup* b) {
  if (a == b || !a || !b) return;
  std::vector<int32_t> order;
  order.reserve(pos.size());
  for (int32_t i = 0; i < Count(); ++i) {
    if (groupOf[static_cast<size_t>(i)] == b) continue;
    order.push_back(i);
    if (i == a->first + a->count - 1 || (a->count == 0 && i == a->first))
      for (int32_t k = b->first; k < b->first + b->count; ++k) order.push_back(k);
  }
  if (a->count == 0 && static_cast<int32_t>(order.size()) < Count())
    for (int32_t k = b->first; k < b->first + b->count; ++k) order.push_back(k);
  Permute(order);
  for (PhysicsParticleGroup*& g : groupOf)
    if (g == b) g = a;
  RenumberGroups();
  RemoveGroup(b);
}

void CPhysicsParticleSystem::DestroyGroupParticles(PhysicsParticleGroup* group) {
  for (int32_t i = group->first; i < group->first + group->count; ++i) Destroy(i);
}

void CPhysicsParticleSystem::RemoveGroup(PhysicsParticleGroup* group) {
  for (PhysicsParticleGroup*& slot : *slots_)
    if (slot == group) slot = nullptr;
  for (PhysicsParticleGroup*& g : groupOf)
    if (g == group) g = nullptr;
  groups.erase(std::remove_if(groups.begin(), groups.end(), [&](const auto& g) { return g.get() == group; }),
               groups.end());
}

void CPhysicsParticleSystem::Compact() {
  if (!hasZombies_) return;
  hasZombies_ = false;
  resort_ = true;
  contactsCurrent_ = false;
  size_t out = 0;
  for (size_t i = 0; i < pos.size(); ++i) {
    if (flags[i] & PARTICLE_ZOMBIE) continue;
    pos[out] = pos[i];
    vel[out] = vel[i];
    flags[out] = flags[i];
    colour[out] = colour[i];
    userData[out] = userData[i];
    groupOf[out] = groupOf[i];
    ++out;
  }
  for (auto* v : {&pos, &vel}) v->resize(out);
  flags.resize(out);
  colour.resize(out);
  userData.resize(out);
  groupOf.resize(out);
  RenumberGroups();
  std::vector<PhysicsParticleGroup*> empty;
  for (auto& g : groups)
    if (g->count == 0 && g->destroyAutomatically) empty.push_back(g.get());
  for (PhysicsParticleGroup* g : empty) RemoveGroup(g);
}

float CPhysicsParticleSystem::GroupInertia(const PhysicsParticleGroup* g) const {
  const b2Vec2 c = GroupCentre(g);
  float sum = 0;
  for (int32_t i = g->first; i < g->first + g->count; ++i) sum += b2DistanceSquared(pos[static_cast<size_t>(i)], c);
  return Mass() * sum;
}

b2Vec2 CPhysicsParticleSystem::GroupCentre(const PhysicsParticleGroup* g) const {
  b2Vec2 sum(0, 0);
  for (int32_t i = g->first; i < g->first + g->count; ++i) sum += pos[static_cast<size_t>(i)];
  return g->count > 0 ? (1.0f / static_cast<float>(g->count)) * sum : sum;
}

b2Vec2 CPhysicsParticleSystem::GroupVelocity(const PhysicsParticleGroup* g) const {
  b2Vec2 sum(0, 0);
  for (int32_t i = g->first; i < g->first + g->count; ++i) sum += vel[static_cast<size_t>(i)];
  return g->count > 0 ? (1.0f / static_cast<float>(g->count)) * sum : sum;
}

float CPhysicsParticleSystem::GroupAngularVelocity(const PhysicsParticleGroup* g) const {
  const b2Vec2 c = GroupCentre(g), v = GroupVelocity(g);
  float momentum = 0;
  for (int32_t i = g->first; i < g->first + g->count; ++i)
    momentum += Mass() * b2Cross(pos[static_cast<size_t>(i)] - c, vel[static_cast<size_t>(i)] - v);
  const float inertia = GroupInertia(g);
  return inertia > 0 ? momentum / inertia : 0.0f;
}

namespace {

uint64_t CellTag(const b2Vec2& p, float inverse) {
  const auto cx = static_cast<uint32_t>(CellCoord(p.x, inverse)) ^ 0x80000000u;
  const auto cy = static_cast<uint32_t>(CellCoord(p.y, inverse)) ^ 0x80000000u;
  return static_cast<uint64_t>(cy) << 32 | cx;
}

}  // namespace

void CPhysicsParticleSystem::Gather(bool sort) {
  // The solver works on copies of the particles in cell order, rows then columns (ties by
  // index), so neighbours lie close in memory. Without `sort` the order of the last pass is kept.
  const size_t n = pos.size();
  if (sort) {
    const float inverse = 1.0f / (2.0f * radius);
    if (proxies_.size() != n || resort_) {
      proxies_.resize(n);
      for (size_t i = 0; i < n; ++i) proxies_[i] = {CellTag(pos[i], inverse), static_cast<int32_t>(i), 0};
      std::sort(proxies_.begin(), proxies_.end());
      resort_ = false;
    } else {
      for (Proxy& p : proxies_) p.tag = CellTag(pos[static_cast<size_t>(p.index)], inverse);
      for (size_t i = 1; i < n; ++i) {
        if (!(proxies_[i] < proxies_[i - 1])) continue;
        const Proxy key = proxies_[i];
        size_t j = i;
        for (; j > 0 && key < proxies_[j - 1]; --j) proxies_[j] = proxies_[j - 1];
        proxies_[j] = key;
      }
    }
  }
  sortedPos_.resize(n);
  sortedVel_.resize(n);
  sortedFlags_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const auto i = static_cast<size_t>(proxies_[k].index);
    sortedPos_[k] = pos[i];
    sortedVel_[k] = vel[i];
    sortedFlags_[k] = flags[i];
  }
}

void CPhysicsParticleSystem::SortByCell() {
  // Particles move little between passes, so most keep their cell and stay in order: those that
  // changed cell are taken out, sorted among themselves and merged back, and the copies follow
  // in one pass.
  const size_t n = sortedPos_.size();
  const float inverse = 1.0f / (2.0f * radius);
  kept_.clear();
  changed_.clear();
  for (size_t k = 0; k < n; ++k) {
    Proxy p = proxies_[k];
    const uint64_t tag = CellTag(sortedPos_[k], inverse);
    p.slot = static_cast<int32_t>(k);
    if (tag == p.tag) {
      kept_.push_back(p);
    } else {
      p.tag = tag;
      changed_.push_back(p);
    }
  }
  if (changed_.empty()) return;
  std::sort(changed_.begin(), changed_.end());
  std::merge(kept_.begin(), kept_.end(), changed_.begin(), changed_.end(), proxies_.begin());
  auto follow = [&](auto& copies, auto& scratch) {
    scratch.resize(n);
    for (size_t k = 0; k < n; ++k) scratch[k] = copies[static_cast<size_t>(proxies_[k].slot)];
    copies.swap(scratch);
  };
  follow(sortedPos_, scratchVec_);
  follow(sortedVel_, scratchVec_);
  follow(sortedOld_, scratchVec_);
  follow(sortedFlags_, scratchFlags_);
}

void CPhysicsParticleSystem::FindContacts() {
  // In cell order a particle's neighbours lie in its own cell and the next one along the row,
  // and in three cells of the next row, found by a pointer that only moves forward. Pairs are
  // numbered by places in that order.
  contactsCurrent_ = true;
  contactRadius_ = radius;
  const size_t n = sortedPos_.size();
  const float diameter = 2.0f * radius, inverse = 1.0f / diameter, d2 = diameter * diameter;
  const b2Vec2* at = sortedPos_.data();
  const Proxy* proxy = proxies_.data();
  // Candidates closer than a diameter are kept without a branch on the distance (which would
  // be guessed wrong about half the time).
  size_t count = 0;
  if (candidates_.size() < 4 * n) candidates_.resize(4 * n);
  auto test = [&](size_t a, size_t b) {
    if (count == candidates_.size()) candidates_.resize(2 * count);
    const b2Vec2 r = at[b] - at[a];
    candidates_[count] = {static_cast<int32_t>(a), static_cast<int32_t>(b)};
    count += b2Dot(r, r) < d2 ? 1 : 0;
  };
  constexpr uint64_t kRow = 1ull << 32;
  size_t next = 0;
  for (size_t a = 0; a < n; ++a) {
    const uint64_t tag = proxy[a].tag;
    for (size_t b = a + 1; b < n && proxy[b].tag <= tag + 1; ++b) test(a, b);
    const uint64_t low = tag + kRow - 1, high = tag + kRow + 1;
    while (next < n && proxy[next].tag < low) ++next;
    for (size_t b = next; b < n && proxy[b].tag <= high; ++b) test(a, b);
  }
  // The solver passes go through the pairs in batches that share no particle (a greedy colouring
  // in the order found), so each pair of a batch can be worked on while the last is unfinished.
  colourMasks_.assign(n, 0);
  colourOf_.resize(count);
  uint32_t start[64] = {};
  for (size_t k = 0; k < count; ++k) {
    const auto a = static_cast<size_t>(candidates_[k].a), b = static_cast<size_t>(candidates_[k].b);
    const uint64_t used = colourMasks_[a] | colourMasks_[b];
    const int colour = used == ~0ull ? 63 : __builtin_ctzll(~used);
    colourMasks_[a] |= 1ull << colour;
    colourMasks_[b] |= 1ull << colour;
    colourOf_[k] = static_cast<uint8_t>(colour);
    ++start[colour];
  }
  for (uint32_t c = 0, sum = 0; c < 64; ++c) {
    const uint32_t here = start[c];
    start[c] = sum;
    sum += here;
  }
  // Each pair's weight and normal, written into its batch.
  contacts_.resize(count);
  for (size_t k = 0; k < count; ++k) {
    const int32_t a = candidates_[k].a, b = candidates_[k].b;
    const b2Vec2 r = at[b] - at[a];
    const float l = std::sqrt(b2Dot(r, r));
    Contact& c = contacts_[start[colourOf_[k]]++];
    c.a = a;
    c.b = b;
    c.w = 1.0f - l * inverse;
    c.n = l > b2_epsilon ? (1.0f / l) * r : b2Vec2(0, 1);
  }
}

void CPhysicsParticleSystem::SolveVelocities() {
  // Damping takes out part of the approach of neighbours; viscosity evens out the speeds of
  // viscous ones.
  b2Vec2* vel_ = sortedVel_.data();
  const uint32_t* flags_ = sortedFlags_.data();
  for (const Contact& c : contacts_) {
    const auto a = static_cast<size_t>(c.a), b = static_cast<size_t>(c.b);
    // Only an approach is damped; a pair moving apart takes nothing. Which way a pair moves
    // cannot be guessed, so the approach is (v - |v|) / 2 rather than a branch.
    const float closing = b2Dot(vel_[b] - vel_[a], c.n);
    const float vn = 0.5f * (closing - std::fabs(closing));
    const b2Vec2 d = (0.5f * std::min(1.0f, damping * c.w) * vn) * c.n;
    vel_[a] += d;
    vel_[b] -= d;
    if ((flags_[a] | flags_[b]) & PARTICLE_VISCOUS) {
      const b2Vec2 v = (0.5f * std::min(1.0f, viscousStrength * c.w)) * (vel_[b] - vel_[a]);
      vel_[a] += v;
      vel_[b] -= v;
    }
  }
}

void CPhysicsParticleSystem::SolvePressure() {
  // Neighbours closer than the spacing a group is made with push each other apart, each taking
  // half, pair after pair in the order of the batches (so the result does not depend on
  // anything else), twice over.
  const float rest = Stride();
  const float stiffness = std::min(1.0f, 10.0f * pressureStrength);
  b2Vec2* pos_ = sortedPos_.data();
  const uint32_t* flags_ = sortedFlags_.data();
  for (int pass = 0; pass < 2; ++pass) {
    for (const Contact& c : contacts_) {
      const auto a = static_cast<size_t>(c.a), b = static_cast<size_t>(c.b);
      // A pair at or past the spacing is pushed by 0: about half the pairs of a settled fluid
      // are, which a branch could not guess, so the overlap is (x + |x|) / 2.
      const b2Vec2 r = pos_[b] - pos_[a];
      const float l = std::sqrt(b2Dot(r, r));
      const b2Vec2 n = l > b2_epsilon ? (1.0f / l) * r : c.n;
      const float overlap = rest - l;
      const b2Vec2 push = (0.5f * stiffness * (0.5f * (overlap + std::fabs(overlap)))) * n;
      const bool wallA = (flags_[a] & PARTICLE_WALL) != 0, wallB = (flags_[b] & PARTICLE_WALL) != 0;
      if (wallA && wallB) continue;
      if (wallA) {
        pos_[b] += 2.0f * push;
      } else if (wallB) {
        pos_[a] -= 2.0f * push;
      } else {
        pos_[a] -= push;
        pos_[b] += push;
      }
    }
  }
}

namespace {
struct FixtureGather : b2QueryCallback {
  std::vector<b2Fixture*>* out;
  bool ReportFixture(b2Fixture* f) override {
    if (!f->IsSensor()) out->push_back(f);
    return true;
  }
};
}  // namespace

void CPhysicsParticleSystem::GatherFixtures(b2World* world) {
  const size_t n = pos.size();
  b2AABB all;
  all.lowerBound.Set(b2_maxFloat, b2_maxFloat);
  all.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
  for (size_t i = 0; i < n; ++i) {
    all.lowerBound = b2Min(all.lowerBound, pos[i]);
    all.upperBound = b2Max(all.upperBound, pos[i]);
  }
  // As far as a particle can go in the step: under a diameter in each of at most eight parts.
  const float reach = 2.0f * radius * 9.0f;
  all.lowerBound -= b2Vec2(reach, reach);
  all.upperBound += b2Vec2(reach, reach);
  fixtures_.clear();
  FixtureGather gather;
  gather.out = &fixtures_;
  world->QueryAABB(&gather, all);
}

void CPhysicsParticleSystem::PushBody(b2Fixture* f, size_t k, const b2Vec2& before, float h) {
  // The fixture moved the particle from `before` to where it is now, out along the normal. The
  // body takes the impulse that ends the particle's approach to that point of it, computed with
  // both masses and applied at once, so the particles after it meet the body's new speed: a
  // light body is carried along by the flow rather than flung faster than it.
  b2Body* body = f->GetBody();
  if (body->GetType() != b2_dynamicBody || (sortedFlags_[k] & PARTICLE_WALL)) return;
  const b2Vec2 at = sortedPos_[k];
  const b2Vec2 moved = at - before;
  const float length = moved.Length();
  if (length <= b2_epsilon || body->GetMass() <= 0) return;
  const b2Vec2 n = (1.0f / length) * moved;
  const b2Vec2 r = at - body->GetWorldCenter();
  const b2Vec2 surface = body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), r);
  const float approach = b2Dot((1.0f / h) * (before - sortedOld_[k]) - surface, n);
  if (approach >= 0) return;
  const float rn = b2Cross(r, n);
  // Box2D gives the inertia about the body's origin; the turn is about its centre of mass.
  const b2Vec2 centre = body->GetLocalCenter();
  const float inertia = body->GetInertia() - body->GetMass() * b2Dot(centre, centre);
  const float turn = body->IsFixedRotation() || inertia <= 0 ? 0.0f : rn * rn / inertia;
  const float j = -approach / (1.0f / Mass() + 1.0f / body->GetMass() + turn);
  body->ApplyLinearImpulse(-j * n, at, true);
}

void CPhysicsParticleSystem::CollideWithFixtures(float h) {
  const size_t n = sortedPos_.size();
  b2Vec2* pos_ = sortedPos_.data();
  const b2Vec2* old = sortedOld_.data();
  const b2Vec2 margin(radius, radius);
  // A path from where the particle was that crosses a fixture's surface stops on it.
  for (b2Fixture* f : fixtures_) {
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      const b2AABB box = f->GetAABB(child);
      for (size_t i = 0; i < n; ++i) {
        const b2Vec2 from = old[i], to = pos_[i];
        if (std::max(from.x, to.x) < box.lowerBound.x || std::min(from.x, to.x) > box.upperBound.x ||
            std::max(from.y, to.y) < box.lowerBound.y || std::min(from.y, to.y) > box.upperBound.y)
          continue;
        b2RayCastInput in;
        in.p1 = from;
        in.p2 = to;
        in.maxFraction = 1;
        b2RayCastOutput hit;
        if (!f->RayCast(&hit, in, child)) continue;
        pos_[i] = from + hit.fraction * (to - from) + b2_linearSlop * hit.normal;
        PushBody(f, i, to, h);
      }
    }
  }
  // Particles keep a radius from every surface.
  for (b2Fixture* f : fixtures_) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2AABB box = f->GetAABB(child);
      box.lowerBound -= margin;
      box.upperBound += margin;
      for (size_t i = 0; i < n; ++i) {
        if (pos_[i].x < box.lowerBound.x || pos_[i].x > box.upperBound.x || pos_[i].y < box.lowerBound.y ||
            pos_[i].y > box.upperBound.y)
          continue;
        float d;
        b2Vec2 normal;
        if (!ShapeDistance(f->GetShape(), child, xf, pos_[i], &d, &normal) || d >= radius) continue;
        const b2Vec2 out = pos_[i] + (radius - d) * normal;
        // Pushed out only along a path that stays on this side of every surface.
        b2RayCastInput in;
        in.p1 = pos_[i];
        in.p2 = out;
        in.maxFraction = 1;
        b2RayCastOutput hit;
        bool blocked = false;
        for (b2Fixture* g : fixtures_)
          for (int32 k = 0; k < g->GetShape()->GetChildCount() && !blocked; ++k)
            if (!(g == f && k == child) && g->RayCast(&hit, in, k)) blocked = true;
        if (blocked) continue;
        const b2Vec2 before = pos_[i];
        pos_[i] = out;
        PushBody(f, i, before, h);
      }
    }
  }
}

void CPhysicsParticleSystem::Step(b2World* world, float dt) {
  Compact();
  if (pos.empty() || !(dt > 0)) return;
  // Small particles under strong gravity need shorter steps to stay stacked: sqrt(g / (0.01 r))
  // parts a second, at most eight a step.
  const float g = world->GetGravity().Length() * std::fabs(gravityScale);
  const int iterations =
      std::min(8, std::max(1, static_cast<int>(std::ceil(std::sqrt(g / (0.01f * radius)) * dt))));
  const float h = dt / static_cast<float>(iterations);
  const float limit = 2.0f * radius / h;  // a diameter per part of the step
  GatherFixtures(world);
  const b2Vec2 pull = (h * gravityScale) * world->GetGravity();
  // The pairs the last step ended with still hold unless particles came or went since.
  const bool keep = contactsCurrent_ && contactRadius_ == radius && proxies_.size() == pos.size() && !resort_;
  Gather(!keep);
  if (!keep) FindContacts();
  const size_t n = sortedPos_.size();
  b2Vec2* p = sortedPos_.data();
  b2Vec2* v = sortedVel_.data();
  const uint32_t* f = sortedFlags_.data();
  for (int k = 0; k < iterations; ++k) {
    // Speeds first (gravity, damping, viscosity), then the predicted places are pushed apart
    // and out of the fixtures, and the speeds follow the places.
    for (size_t i = 0; i < n; ++i)
      if (!(f[i] & PARTICLE_WALL)) v[i] += pull;
    SolveVelocities();
    sortedOld_.assign(sortedPos_.begin(), sortedPos_.end());
    for (size_t i = 0; i < n; ++i) {
      if (f[i] & PARTICLE_WALL) {
        v[i].SetZero();
        continue;
      }
      const float v2 = b2Dot(v[i], v[i]);
      if (v2 > limit * limit) v[i] *= limit / std::sqrt(v2);
      p[i] += h * v[i];
    }
    SortByCell();  // the copies may now be in other blocks
    p = sortedPos_.data();
    v = sortedVel_.data();
    f = sortedFlags_.data();
    FindContacts();
    SolvePressure();
    CollideWithFixtures(h);
    const float inverse = 1.0f / h;
    const b2Vec2* old = sortedOld_.data();
    for (size_t i = 0; i < n; ++i) {
      if (f[i] & PARTICLE_WALL) continue;
      v[i] = inverse * (p[i] - old[i]);
      const float v2 = b2Dot(v[i], v[i]);
      if (v2 > limit * limit) v[i] *= limit / std::sqrt(v2);
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const auto i = static_cast<size_t>(proxies_[k].index);
    pos[i] = p[k];
    vel[i] = v[k];
  }
}
