// An instance's body: pose, velocities, forces, mass and per-fixture settings.
#include <cmath>

#include "physics/physics_world.h"

CPhysicsBody::CPhysicsBody(CPhysicsWorld* w, b2Body* b, float ox, float oy, int32_t cat)
    : world(w), body(b), offsetX(ox), offsetY(oy), category(cat) {}

CPhysicsBody::~CPhysicsBody() = default;

// Joints go first, through PhysicsJoint_Delete, because Box2D destroys a body's remaining joints
// along with it and the runner's own joint records would then point at freed memory.
void CPhysicsBody::Destroy() {
  if (body && world) {
    // Joints made here die with the body. A deletion may take a gear joint with it, so the list
    // is walked afresh after each one.
    for (bool again = true; again;) {
      again = false;
      for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        CPhysicsJoint* j = PhysicsJoint_FindByJoint(edge->joint);
        // After a deletion the edge belongs to a joint that no longer exists, so edge->next must
        // not be read. Joints without a record, or whose deletion fails, are passed over, so the
        // outer loop ends once a full walk deletes nothing.
        if (j && PhysicsJoint_Delete(world, j->id)) {
          again = true;
          break;
        }
      }
    }
    world->DestroyBody(this);
  }
  // The map holds plain pointers to fixtures that went with the body.
  fixtures.clear();
}

void CPhysicsBody::Wake() {
  // Calling SetAwake on a body that is awake would restart its sleep timer, so that case is left
  // alone.
  if (!body->IsAwake()) body->SetAwake(true);
}

void CPhysicsBody::SetPosition(float x, float y) {
  body->SetTransform(b2Vec2(x, y), body->GetAngle());
  Wake();
}

void CPhysicsBody::SetRotation(float degrees) {
  body->SetTransform(body->GetPosition(), degrees * PHYSICS_PI / 180.0f);
  Wake();
}

void CPhysicsBody::SetLinearVelocity(float vx, float vy) {
  const bool moving = vx != 0 || vy != 0;
  // Box2D ignores a velocity set on a static body, so the type has to change first. A velocity of
  // zero leaves the body static.
  if (body->GetType() == b2_staticBody && moving) body->SetType(b2_kinematicBody);
  if (moving) Wake();
  body->SetLinearVelocity(b2Vec2(vx, vy));
  Wake();
}

void CPhysicsBody::SetAngularVelocity(float degreesPerSecond) {
  // A static body stays static here, unlike in SetLinearVelocity, and the spin is dropped.
  if (body->GetType() != b2_staticBody) {
    const float w = degreesPerSecond * PHYSICS_PI / 180.0f;
    if (w * w > 0) Wake();
    body->SetAngularVelocity(w);
  }
  Wake();
}

void CPhysicsBody::ApplyForce(float px, float py, float fx, float fy) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsBody::ApplyImpulse(float px, float py, float ix, float iy) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsBody::ApplyLocalForce(float px, float py, float fx, float fy) {
  if (body->GetType() != b2_dynamicBody) return;
  // ApplyForce expects world coordinates, so the point is rotated and moved with the body, while
  // the force, being a direction, is only rotated.
  ApplyForce(body->GetWorldPoint(b2Vec2(px, py)).x, body->GetWorldPoint(b2Vec2(px, py)).y,
             body->GetWorldVector(b2Vec2(fx, fy)).x, body->GetWorldVector(b2Vec2(fx, fy)).y);
}

void CPhysicsBody::ApplyLocalImpulse(float px, float py, float ix, float iy) {
  if (body->GetType() != b2_dynamicBody) return;
  const b2Vec2 p = body->GetWorldPoint(b2Vec2(px, py));
  const b2Vec2 i = body->GetWorldVector(b2Vec2(ix, iy));
  ApplyImpulse(p.x, p.y, i.x, i.y);
}

void CPhysicsBody::ApplyTorque(float torque) {
  if (body->GetType() == b2_dynamicBody) body->ApplyTorque(torque, true);
}

void CPhysicsBody::ApplyAngularImpulse(float impulse) {
  if (body->GetType() == b2_dynamicBody) body->ApplyAngularImpulse(impulse, true);
}

bool CPhysicsBody::SetMassProperties(float mass, float cx, float cy, float inertia) {
  // The library's own arithmetic: a mass of 0 or less counts as 1, and a body that is not dynamic
  // or does not turn takes no inertia at all.
  const float used = mass > 0.0f ? mass : 1.0f;
  const b2Vec2 centre(cx, cy);
  // Box2D takes inertia about the body's origin and needs it positive once moved to the centre of
  // mass. With mass 2 and centre (3, 0), an inertia of 10 gives 10 - 18 = -8 and is refused, while
  // 20 leaves 2 and passes.
  if (body->GetType() == b2_dynamicBody && !body->IsFixedRotation() && inertia > 0.0f &&
      !(inertia - used * b2Dot(centre, centre) > 0.0f))
    return false;
  b2MassData data;
  data.mass = mass;
  data.center.Set(cx, cy);
  data.I = inertia;
  body->SetMassData(&data);
  return true;
}

namespace {
b2Fixture* Lookup(const std::unordered_map<int32_t, b2Fixture*>& map, int32_t index) {
  // find is used because operator[] would insert a null entry for an unknown index.
  auto it = map.find(index);
  return it == map.end() ? nullptr : it->second;
}
}  // namespace

float CPhysicsBody::GetFixtureFriction(int32_t index) const {
  b2Fixture* f = Lookup(fixtures, index);
  return f ? f->GetFriction() : 0.0f;
}
float CPhysicsBody::GetFixtureDensity(int32_t index) const {
  b2Fixture* f = Lookup(fixtures, index);
  return f ? f->GetDensity() : 0.0f;
}
float CPhysicsBody::GetFixtureRestitution(int32_t index) const {
  b2Fixture* f = Lookup(fixtures, index);
  return f ? f->GetRestitution() : 0.0f;
}
void CPhysicsBody::SetFixtureFriction(int32_t index, float value) {
  if (b2Fixture* f = Lookup(fixtures, index)) f->SetFriction(value);
}
void CPhysicsBody::SetFixtureRestitution(int32_t index, float value) {
  if (b2Fixture* f = Lookup(fixtures, index)) f->SetRestitution(value);
}
void CPhysicsBody::SetFixtureDensity(int32_t index, float value) {
  if (b2Fixture* f = Lookup(fixtures, index)) {
    f->SetDensity(value);
    // SetDensity alone does not change the body's mass. This recomputes it from the fixtures and
    // so replaces values given through SetMassProperties.
    body->ResetMassData();
  }
}

bool CPhysicsBody::RemoveFixture(int32_t index) {
  b2Fixture* f = Lookup(fixtures, index);
  if (!f || !world->CheckUnlocked()) return false;
  // The world's references and the filter must go before DestroyFixture, since f and its user data
  // cannot be read afterwards.
  world->ForgetFixture(f);
  delete reinterpret_cast<PhysicsFixtureFilter*>(f->GetUserData().pointer);
  body->DestroyFixture(f);
  fixtures.erase(index);
  return true;
}

int32_t CPhysicsBody::AddFixture(b2Fixture* fixture) {
  // The counter is not wound back on removal, so an old index cannot come to mean a newer fixture:
  // after 4 and 5 are added and 5 is removed, the next is 6.
  const int32_t index = nextFixture++;
  fixtures[index] = fixture;
  return index;
}
