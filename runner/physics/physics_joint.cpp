// Joints between two bodies, in one table for the whole program with ids never reused. Box2D
// 2.4 has no rope joint and takes stiffness instead of frequency and damping ratio: a rope is a
// distance joint from 0 to its length, and the frequency and ratio scripts give are kept beside
// the joint, turned into stiffness for the library and read back as given.
// A gear is removed with the joints it couples.
#include <map>

#include "physics/physics_world.h"

namespace {

// The table owns the records but not the Box2D joints, which belong to their b2World. Removing a
// joint therefore takes two steps: DestroyJoint on the world, then erasing the record.
std::map<int32_t, std::unique_ptr<CPhysicsJoint>> g_Joints;
// Ids start at 1, so the -1 that a failed creation returns never finds a joint.
int32_t g_NextJointId = 1;

b2Vec2 Local(const b2Body* body, float x, float y) { return body->GetLocalPoint(b2Vec2(x, y)); }

// A sleeping body is not simulated, so a new joint would not act on two resting bodies until
// something else woke them.
void WakeBoth(CPhysicsBody* a, CPhysicsBody* b) {
  a->Wake();
  b->Wake();
}

// A distance joint is a spring with a frequency, else rigid at its length.
void ApplyDistanceSpring(CPhysicsJoint* j) {
  auto* d = static_cast<b2DistanceJoint*>(j->joint);
  if (j->frequency > 0) {
    float stiffness, damping;
    // Stiffness depends on the masses of both bodies: two bodies of mass 1 act as 0.5, and at 1 Hz
    // that gives 0.5 * (2 * pi)^2, about 19.7. The result is fixed at this moment, so a later
    // change of mass has no effect until the spring is applied again.
    b2LinearStiffness(stiffness, damping, j->frequency, j->dampingRatio, d->GetBodyA(), d->GetBodyB());
    d->SetStiffness(stiffness);
    d->SetDamping(damping);
    // Box2D treats equal minimum and maximum lengths as a rigid rod. The range is opened wide so
    // that only the spring acts.
    d->SetMinLength(0);
    d->SetMaxLength(b2_maxFloat);
  } else {
    d->SetStiffness(0);
    d->SetDamping(0);
    const float length = d->GetLength();
    // Each setter clamps against the other bound, so the order matters. To go from 3..3 to length
    // 2, the minimum drops first, then the maximum can come down to 2, and then the minimum rises
    // to meet it. Setting the maximum first would leave it at 3.
    d->SetMinLength(0);
    d->SetMaxLength(length);
    d->SetMinLength(length);
  }
}

void ApplyWheelSpring(CPhysicsJoint* j) {
  auto* w = static_cast<b2WheelJoint*>(j->joint);
  // With no frequency both values stay 0, and the wheel moves along its axis without a spring.
  float stiffness = 0, damping = 0;
  if (j->frequency > 0)
    b2LinearStiffness(stiffness, damping, j->frequency, j->dampingRatio, w->GetBodyA(), w->GetBodyB());
  w->SetStiffness(stiffness);
  w->SetDamping(damping);
}

void ApplyWeldSpring(CPhysicsJoint* j) {
  auto* w = static_cast<b2WeldJoint*>(j->joint);
  // A weld resists turning, so its stiffness comes from the bodies' rotational inertia instead of
  // their mass. With no frequency both values are 0 and the weld is rigid.
  float stiffness = 0, damping = 0;
  if (j->frequency > 0)
    b2AngularStiffness(stiffness, damping, j->frequency, j->dampingRatio, w->GetBodyA(), w->GetBodyB());
  w->SetStiffness(stiffness);
  w->SetDamping(damping);
}

// Other kinds pass through unchanged. A rope is a b2DistanceJoint too, but must stay out: the
// distance code would replace its range from 0 to the full length.
void ApplySpring(CPhysicsJoint* j) {
  if (j->kind == JOINT_DISTANCE) ApplyDistanceSpring(j);
  if (j->kind == JOINT_WHEEL) ApplyWheelSpring(j);
  if (j->kind == JOINT_WELD) ApplyWeldSpring(j);
}

}  // namespace

int32_t CPhysicsWorld::CreateJoint(const b2JointDef& def, PhysicsJointKind kind) {
  // Box2D refuses to create joints while the world is stepping, for example from a contact
  // callback, so the lock is checked before anything is made.
  if (!CheckUnlocked()) return -1;
  auto entry = std::make_unique<CPhysicsJoint>();
  entry->world = this;
  // Box2D copies what it needs from the definition, which is why the creators can pass one that
  // lives on their stack.
  entry->joint = world->CreateJoint(&def);
  entry->id = g_NextJointId++;
  entry->kind = kind;
  const int32_t id = entry->id;
  g_Joints[id] = std::move(entry);
  return id;
}

int32_t CPhysicsWorld::CreateDistanceJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by,
                                           bool collide) {
  WakeBoth(a, b);
  b2DistanceJointDef def;
  // Initialize takes world anchors and measures the length between them: (1,2) and (4,6) give 5.
  // Nothing is scaled here, so the coordinates must already be in Box2D units, as for the other
  // creators.
  def.Initialize(a->body, b->body, b2Vec2(ax, ay), b2Vec2(bx, by));
  def.collideConnected = collide;
  def.stiffness = 0;
  def.damping = 0;
  return CreateJoint(def, JOINT_DISTANCE);
}

int32_t CPhysicsWorld::CreateRopeJoint(CPhysicsBody* a, CPhysicsBody* b, float ax, float ay, float bx, float by,
                                       float maxLength, bool collide) {
  WakeBoth(a, b);
  b2DistanceJointDef def;
  def.bodyA = a->body;
  def.bodyB = b->body;
  // The anchors are set by hand because Initialize would take the length from their present
  // distance, while a rope's length is given by the caller.
  def.localAnchorA = Local(a->body, ax, ay);
  def.localAnchorB = Local(b->body, bx, by);
  def.length = maxLength;
  // The bodies may come as close as they like and are stopped only at full stretch. Equal bounds
  // would turn the rope into a rod.
  def.minLength = 0;
  def.maxLength = maxLength;
  def.stiffness = 0;
  def.damping = 0;
  def.collideConnected = collide;
  return CreateJoint(def, JOINT_ROPE);
}

int32_t CPhysicsWorld::CreateRevoluteJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float lower,
                                           float upper, bool limit, float maxTorque, float speed, bool motor,
                                           bool collide) {
  WakeBoth(a, b);
  b2RevoluteJointDef def;
  def.Initialize(a->body, b->body, b2Vec2(x, y));
  // The limits go to Box2D as they are, so they must be in radians here, although
  // PhysicsJoint_SetValue takes them in degrees.
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.enableLimit = limit;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return CreateJoint(def, JOINT_REVOLUTE);
}

int32_t CPhysicsWorld::CreatePrismaticJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX,
                                            float axisY, float lower, float upper, bool limit, float maxForce,
                                            float speed, bool motor, bool collide) {
  WakeBoth(a, b);
  b2PrismaticJointDef def;
  b2Vec2 axis(axisX, axisY);
  // Box2D normalises the axis; a zero axis would divide by zero there.
  if (axis.LengthSquared() == 0) axis.Set(1, 0);
  def.Initialize(a->body, b->body, b2Vec2(x, y), axis);
  // Translations are measured along the axis from the bodies' positions at creation, in Box2D
  // units.
  def.lowerTranslation = lower;
  def.upperTranslation = upper;
  def.enableLimit = limit;
  def.maxMotorForce = maxForce;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return CreateJoint(def, JOINT_PRISMATIC);
}

int32_t CPhysicsWorld::CreatePulleyJoint(CPhysicsBody* a, CPhysicsBody* b, float gax, float gay, float gbx,
                                         float gby, float lax, float lay, float lbx, float lby, float ratio,
                                         bool collide) {
  WakeBoth(a, b);
  b2PulleyJointDef def;
  // The body anchors arrive in each body's own coordinates, while Initialize expects world points,
  // as the two ground anchors already are. The joint then keeps lengthA + ratio * lengthB
  // constant: with ratio 2, side A pays out 2 when side B shortens by 1.
  const b2Vec2 anchorA = a->body->GetWorldPoint(b2Vec2(lax, lay));
  const b2Vec2 anchorB = b->body->GetWorldPoint(b2Vec2(lbx, lby));
  // Box2D requires a positive ratio.
  def.Initialize(a->body, b->body, b2Vec2(gax, gay), b2Vec2(gbx, gby), anchorA, anchorB,
                 ratio > b2_epsilon ? ratio : 1.0f);
  def.collideConnected = collide;
  return CreateJoint(def, JOINT_PULLEY);
}

int32_t CPhysicsWorld::CreateWheelJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float axisX, float axisY,
                                        bool motor, float maxTorque, float speed, float frequency, float damping,
                                        bool collide) {
  WakeBoth(a, b);
  b2WheelJointDef def;
  b2Vec2 axis(axisX, axisY);
  if (axis.LengthSquared() == 0) axis.Set(1, 0);
  def.Initialize(a->body, b->body, b2Vec2(x, y), axis);
  def.enableMotor = motor;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.collideConnected = collide;
  const int32_t id = CreateJoint(def, JOINT_WHEEL);
  // The spring can be set only once the joint exists, because its stiffness is worked out from the
  // joint's own bodies. If creation failed, id is -1, nothing is found and -1 is returned.
  if (CPhysicsJoint* j = PhysicsJoint_Find(id)) {
    j->frequency = frequency;
    j->dampingRatio = damping;
    ApplySpring(j);
  }
  return id;
}

int32_t CPhysicsWorld::CreateWeldJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float angle,
                                       float frequency, float damping, bool collide) {
  WakeBoth(a, b);
  b2WeldJointDef def;
  def.Initialize(a->body, b->body, b2Vec2(x, y));
  // This must come after Initialize, which sets the reference angle from the bodies' current
  // rotation. The angle is in degrees with its sign turned: 90 becomes about -1.571 radians.
  def.referenceAngle = -angle * PHYSICS_PI / 180.0f;
  def.collideConnected = collide;
  const int32_t id = CreateJoint(def, JOINT_WELD);
  if (CPhysicsJoint* j = PhysicsJoint_Find(id)) {
    j->frequency = frequency;
    j->dampingRatio = damping;
    ApplySpring(j);
  }
  return id;
}

int32_t CPhysicsWorld::CreateFrictionJoint(CPhysicsBody* a, CPhysicsBody* b, float x, float y, float maxForce,
                                           float maxTorque, bool collide) {
  WakeBoth(a, b);
  b2FrictionJointDef def;
  def.Initialize(a->body, b->body, b2Vec2(x, y));
  // The joint slows relative movement and turning, but never with more than this force and this
  // torque.
  def.maxForce = maxForce;
  def.maxTorque = maxTorque;
  def.collideConnected = collide;
  return CreateJoint(def, JOINT_FRICTION);
}

int32_t CPhysicsWorld::CreateGearJoint(CPhysicsBody* a, CPhysicsBody* b, CPhysicsJoint* j1, CPhysicsJoint* j2,
                                       float ratio) {
  // Box2D can gear only revolute and prismatic joints. Any other kind is refused before the bodies
  // are woken.
  const auto usable = [](const CPhysicsJoint* j) { return j->kind == JOINT_REVOLUTE || j->kind == JOINT_PRISMATIC; };
  if (!usable(j1) || !usable(j2)) return -1;
  WakeBoth(a, b);
  b2GearJointDef def;
  def.bodyA = a->body;
  def.bodyB = b->body;
  // The gear keeps plain pointers to both joints, which is why PhysicsJoint_Delete looks for gears
  // before it removes a joint.
  def.joint1 = j1->joint;
  def.joint2 = j2->joint;
  def.ratio = ratio;
  def.collideConnected = false;
  return CreateJoint(def, JOINT_GEAR);
}

CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
  auto it = g_Joints.find(id);
  return it == g_Joints.end() ? nullptr : it->second.get();
}

// Searches the whole table, joints of other worlds included, so the cost grows with the total
// number of joints. Looking up by id is cheaper.
CPhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint) {
  for (auto& [id, j] : g_Joints)
    if (j->joint == joint) return j.get();
  return nullptr;
}

int32_t PhysicsJoint_Count() { return static_cast<int32_t>(g_Joints.size()); }

// The world passed in must be the one that holds the joint, because the joint is destroyed through
// it. Returns false, with nothing changed, for an unknown id or while the world is locked.
bool PhysicsJoint_Delete(CPhysicsWorld* world, int32_t id) {
  auto it = g_Joints.find(id);
  if (it == g_Joints.end()) return false;
  if (!world->CheckUnlocked()) return false;
  b2Joint* joint = it->second->joint;
  // A gear over this joint would keep a dangling pointer to it: it goes first.
  for (auto g = g_Joints.begin(); g != g_Joints.end();) {
    // The next position is taken before a possible erase, which would make g unusable.
    auto next = std::next(g);
    if (g->second->kind == JOINT_GEAR && g->second->world == world) {
      auto* gear = static_cast<b2GearJoint*>(g->second->joint);
      if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) {
        world->world->DestroyJoint(gear);
        g_Joints.erase(g);
      }
    }
    g = next;
  }
  it = g_Joints.find(id);
  world->world->DestroyJoint(joint);
  g_Joints.erase(it);
  return true;
}

void CPhysicsWorld::DestroyJoint(int32_t id) { PhysicsJoint_Delete(this, id); }

void CPhysicsWorld::DestroyAllJoints() {
  for (auto it = g_Joints.begin(); it != g_Joints.end();) {
    // The table is shared, so only this world's joints are taken out. The erase returns the next
    // position, and the loop steps on by itself only for the joints it keeps.
    if (it->second->world == this) {
      world->DestroyJoint(it->second->joint);
      it = g_Joints.erase(it);
    } else {
      ++it;
    }
  }
}

// Kinds without a motor are ignored, so the caller need not check the kind first.
void PhysicsJoint_EnableMotor(CPhysicsJoint* j, bool on) {
  switch (j->kind) {
    case JOINT_REVOLUTE: static_cast<b2RevoluteJoint*>(j->joint)->EnableMotor(on); break;
    case JOINT_PRISMATIC: static_cast<b2PrismaticJoint*>(j->joint)->EnableMotor(on); break;
    case JOINT_WHEEL: static_cast<b2WheelJoint*>(j->joint)->EnableMotor(on); break;
    default: break;
  }
}

// The code picks the quantity. Each typed pointer below is null unless the joint is of that kind,
// and a quantity the joint does not have reads as 0. Positions and lengths are divided by the
// scale to give room units.
double PhysicsJoint_GetValue(CPhysicsJoint* j, int32_t code) {
  const float scale = j->world->scale;
  // Box2D stores impulses and multiplies them by the inverse time step to get a force: an impulse
  // of 0.5 at 60 steps per second reads as 30.
  const float invDt = static_cast<float>(j->world->updateSpeed);
  b2Joint* joint = j->joint;
  auto* rev = j->kind == JOINT_REVOLUTE ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
  auto* pri = j->kind == JOINT_PRISMATIC ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
  auto* whe = j->kind == JOINT_WHEEL ? static_cast<b2WheelJoint*>(joint) : nullptr;
  auto* dis = j->kind == JOINT_DISTANCE || j->kind == JOINT_ROPE ? static_cast<b2DistanceJoint*>(joint) : nullptr;
  auto* pul = j->kind == JOINT_PULLEY ? static_cast<b2PulleyJoint*>(joint) : nullptr;
  auto* fri = j->kind == JOINT_FRICTION ? static_cast<b2FrictionJoint*>(joint) : nullptr;
  const bool spring = j->kind == JOINT_DISTANCE || j->kind == JOINT_WHEEL || j->kind == JOINT_WELD;
  switch (code) {
    case 0: return joint->GetAnchorA().x / scale;
    case 1: return joint->GetAnchorA().y / scale;
    case 2: return joint->GetAnchorB().x / scale;
    case 3: return joint->GetAnchorB().y / scale;
    case 4: return joint->GetReactionForce(invDt).x;
    case 5: return joint->GetReactionForce(invDt).y;
    case 6: return joint->GetReactionTorque(invDt);
    case 7: return rev ? rev->GetMotorSpeed() : pri ? pri->GetMotorSpeed() : whe ? whe->GetMotorSpeed() : 0;
    case 8:
      // A revolute joint gives its current angle, a weld the fixed angle it holds; both are in
      // radians.
      if (rev) return rev->GetJointAngle();
      if (j->kind == JOINT_WELD) return static_cast<b2WeldJoint*>(joint)->GetReferenceAngle();
      return 0;
    case 9: return rev ? rev->GetMotorTorque(invDt) : whe ? whe->GetMotorTorque(invDt) : 0;
    case 10: return rev ? rev->GetMaxMotorTorque() : whe ? whe->GetMaxMotorTorque() : 0;
    case 11: return pri ? pri->GetJointTranslation() / scale : whe ? whe->GetJointTranslation() / scale : 0;
    case 12: return pri ? pri->GetJointSpeed() : whe ? whe->GetJointLinearSpeed() : 0;
    case 13: return pri ? pri->GetMotorForce(invDt) : 0;
    case 14: return pri ? pri->GetMaxMotorForce() : 0;
    case 15:
      // A rope also fills dis, so the kind is checked again: its length is read with code 22, and
      // code 15 gives 0 for it.
      if (j->kind == JOINT_DISTANCE) return dis->GetLength() / scale;
      return pul ? pul->GetLengthA() / scale : 0;
    case 16: return pul ? pul->GetLengthB() / scale : 0;
    // Damping ratio and frequency come from the record, because the library joint holds only the
    // stiffness and damping worked out from them.
    case 17: return spring ? j->dampingRatio : 0;
    case 18: return spring ? j->frequency : 0;
    // Box2D keeps the limits in radians; a lower limit of pi / 2 reads as 90.
    case 19: return rev ? rev->GetLowerLimit() * 180.0f / PHYSICS_PI : 0;
    case 20: return rev ? rev->GetUpperLimit() * 180.0f / PHYSICS_PI : 0;
    case 21: return rev ? (rev->IsLimitEnabled() ? 1 : 0) : 0;
    case 22: return j->kind == JOINT_ROPE ? dis->GetMaxLength() / scale : 0;
    case 23: return fri ? fri->GetMaxTorque() : 0;
    case 24: return fri ? fri->GetMaxForce() : 0;
    default: return 0;
  }
}

// Takes the same codes as PhysicsJoint_GetValue, but only for quantities that can be set. Measured
// values such as forces, and codes that do not fit the joint's kind, are ignored.
void PhysicsJoint_SetValue(CPhysicsJoint* j, int32_t code, float value) {
  const float scale = j->world->scale;
  b2Joint* joint = j->joint;
  auto* rev = j->kind == JOINT_REVOLUTE ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
  auto* pri = j->kind == JOINT_PRISMATIC ? static_cast<b2PrismaticJoint*>(joint) : nullptr;
  auto* whe = j->kind == JOINT_WHEEL ? static_cast<b2WheelJoint*>(joint) : nullptr;
  const bool spring = j->kind == JOINT_DISTANCE || j->kind == JOINT_WHEEL || j->kind == JOINT_WELD;
  switch (code) {
    case 7:
      if (!rev && !pri && !whe) return;
      // Resting bodies are woken so that the new motor speed takes effect on them.
      joint->GetBodyA()->SetAwake(true);
      joint->GetBodyB()->SetAwake(true);
      if (rev) rev->SetMotorSpeed(value);
      if (pri) pri->SetMotorSpeed(value);
      if (whe) whe->SetMotorSpeed(value);
      return;
    case 10:
      if (rev) rev->SetMaxMotorTorque(value);
      if (whe) whe->SetMaxMotorTorque(value);
      return;
    case 14:
      if (pri) pri->SetMaxMotorForce(value);
      return;
    case 15:
      if (j->kind == JOINT_DISTANCE) {
        // Room units become Box2D units: 200 at scale 0.1 is 20. A rigid joint is held by its
        // minimum and maximum, not by this length, so ApplySpring must follow to move both to the
        // new value.
        static_cast<b2DistanceJoint*>(joint)->SetLength(value * scale);
        ApplySpring(j);
      }
      return;
    case 17:
      if (!spring) return;
      // The value is stored first because ApplySpring reads it from the record and works out
      // stiffness and damping together.
      j->dampingRatio = value;
      ApplySpring(j);
      return;
    case 18:
      if (!spring) return;
      j->frequency = value;
      ApplySpring(j);
      return;
    case 19:
      // Box2D sets both limits in one call, so the other one is read back and passed again. The
      // lower limit must not exceed the upper: to move a range of 0..45 to 90..120, set the upper
      // limit first.
      if (rev) rev->SetLimits(value * PHYSICS_PI / 180.0f, rev->GetUpperLimit());
      return;
    case 20:
      if (rev) rev->SetLimits(rev->GetLowerLimit(), value * PHYSICS_PI / 180.0f);
      return;
    case 21:
      if (rev) rev->EnableLimit(value > 0.5f);
      return;
    case 22:
      if (j->kind == JOINT_ROPE) {
        auto* d = static_cast<b2DistanceJoint*>(joint);
        // The minimum stays where it is, so the rope can still go slack.
        d->SetMaxLength(value * scale);
        d->SetLength(value * scale);
      }
      return;
    case 23:
      if (j->kind == JOINT_FRICTION) static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(value);
      return;
    case 24:
      if (j->kind == JOINT_FRICTION) static_cast<b2FrictionJoint*>(joint)->SetMaxForce(value);
      return;
    default: return;
  }
}
