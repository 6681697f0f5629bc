// The phy_ built-in variables: an instance's body in room units (pixels, degrees, per step).
#include <cmath>
#include <string>

#include "core/run_error.h"
#include "object/instance.h"
#include "physics/physics_world.h"
#include "room/run_state.h"
#include "value/value_convert.h"

namespace {

// Returning true lets a getter end with "guard && Answer(...)": out is written just when the guard
// holds, and the getter's result tells the caller which it was.
bool Answer(ScriptValue* out, double v) {
  ScriptValue_SetReal(out, v);
  return true;
}

// Null covers a null instance, one without physics and one whose body has been destroyed, so
// callers test a single pointer.
b2Body* BodyOf(const CInstance* self) {
  return self && self->physics_body ? self->physics_body->body : nullptr;
}

// The body and the world's scale, for the variables that convert lengths.
bool Scaled(const CInstance* self, b2Body** body, float* scale) {
  // The world comes from the current room. Its scale is metres per pixel: lengths read from Box2D
  // are divided by it and lengths going in are multiplied, so at scale 0.1 a body at 3.2 m reads
  // as 32 pixels.
  CPhysicsWorld* w = Physics_CurrentWorld();
  *body = BodyOf(self);
  // On this path the scale is not set and the body may be null, so a caller must use neither after
  // false.
  if (!*body || !w) return false;
  *scale = w->scale;
  return true;
}

// Steps per second. Getters divide a per-second speed by it to get a per-step one, and setters
// multiply.
float StepRate() {
  return static_cast<float>(Physics_StepRate(Run_CurrentRoom()));
}

// The value as a single, or a complaint when it is not a finite number: Box2D must never see one.
bool FiniteValue(const char* name, ScriptValue* value, float* out) {
  *out = static_cast<float>(ScriptValue_ToReal(value));
  // The test is on the narrowed single, so a number too large for one, such as 1e300, is refused
  // as infinite.
  if (std::isfinite(*out)) return true;
  RunError_Report((std::string(name) + ": the value must be a finite number").c_str(), false);
  return false;
}

}  // namespace

// The body's own direction of turning is kept: a body at a quarter turn (pi / 2) reads 90 here,
// while WriteBack gives its instance an image_angle of -90.
bool Get_phy_rotation(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, static_cast<float>(b->GetAngle() * 180.0f / PHYSICS_PI));
}
// False means there is no body to set. A refused value still returns true, because the complaint
// has been made and the body is left as it was.
bool SV_phy_rotation(CInstance* self, int32_t, ScriptValue* value) {
  if (!BodyOf(self)) return false;
  float v;
  if (FiniteValue("phy_rotation", value, &v)) self->physics_body->SetRotation(v);
  return true;
}

bool Get_phy_position_x(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetPosition().x / s);
}
bool Get_phy_position_y(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetPosition().y / s);
}
bool SV_phy_position_x(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b;
  float s, v;
  if (!Scaled(self, &b, &s)) return false;
  // The body takes both coordinates at once, in metres, so y is read back and passed through
  // without conversion.
  if (FiniteValue("phy_position_x", value, &v)) self->physics_body->SetPosition(v * s, b->GetPosition().y);
  return true;
}
bool SV_phy_position_y(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b;
  float s, v;
  if (!Scaled(self, &b, &s)) return false;
  if (FiniteValue("phy_position_y", value, &v)) self->physics_body->SetPosition(b->GetPosition().x, v * s);
  return true;
}

// Degrees per second, not per step: pi radians a second reads as 180.
bool Get_phy_angular_velocity(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, static_cast<float>(b->GetAngularVelocity() * 180.0f / PHYSICS_PI));
}
bool SV_phy_angular_velocity(CInstance* self, int32_t, ScriptValue* value) {
  if (!BodyOf(self)) return false;
  float v;
  if (FiniteValue("phy_angular_velocity", value, &v)) self->physics_body->SetAngularVelocity(v);
  return true;
}

// Pixels per second; the phy_speed getters below give the same velocity per step.
bool Get_phy_linear_velocity_x(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetLinearVelocity().x / s);
}
bool Get_phy_linear_velocity_y(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetLinearVelocity().y / s);
}
// At scale 0.1 and 60 steps a second, 12 m/s is 120 pixels a second and reads as 2 pixels per
// step.
bool Get_phy_speed_x(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetLinearVelocity().x / s / StepRate());
}
bool Get_phy_speed_y(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetLinearVelocity().y / s / StepRate());
}
// The length of the per-step velocity, so it carries no direction and is not negative.
bool Get_phy_speed(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  if (!Scaled(self, &b, &s)) return false;
  const float x = b->GetLinearVelocity().x / s / StepRate();
  const float y = b->GetLinearVelocity().y / s / StepRate();
  return Answer(out, std::sqrt(x * x + y * y));
}

namespace {
// Shared by the four velocity setters. The factor turns the script's unit into per second: 1 for
// linear velocity, the step rate for per-step speed.
bool SetVelocity(CInstance* self, ScriptValue* value, const char* name, bool xAxis, float factor) {
  b2Body* b;
  float s, v;
  if (!Scaled(self, &b, &s)) return false;
  if (!FiniteValue(name, value, &v)) return true;
  const b2Vec2 now = b->GetLinearVelocity();
  // A phy_speed_x of 2 at scale 0.1 and 60 steps a second becomes 2 * 0.1 * 60 = 12 m/s.
  const float n = v * s * factor;
  // A finite value can still overflow once multiplied. Such an assignment is dropped without a
  // message, and the body keeps its velocity.
  if (!std::isfinite(n)) return true;
  if (xAxis) {
    // Box2D sets the velocity as a whole, so the other axis gets its present value back.
    self->physics_body->SetLinearVelocity(n, now.y);
  } else {
    self->physics_body->SetLinearVelocity(now.x, n);
  }
  return true;
}
}  // namespace

bool SV_phy_linear_velocity_x(CInstance* self, int32_t, ScriptValue* value) {
  return SetVelocity(self, value, "phy_linear_velocity_x", true, 1.0f);
}
bool SV_phy_linear_velocity_y(CInstance* self, int32_t, ScriptValue* value) {
  return SetVelocity(self, value, "phy_linear_velocity_y", false, 1.0f);
}
bool SV_phy_speed_x(CInstance* self, int32_t, ScriptValue* value) {
  // The rate is read at the moment of assignment. If it changes later the body keeps its metres
  // per second, and phy_speed_x then reads differently.
  return SetVelocity(self, value, "phy_speed_x", true, StepRate());
}
bool SV_phy_speed_y(CInstance* self, int32_t, ScriptValue* value) {
  return SetVelocity(self, value, "phy_speed_y", false, StepRate());
}

bool Get_phy_angular_damping(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->GetAngularDamping());
}
bool Get_phy_linear_damping(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->GetLinearDamping());
}
// Damping holds no length, so it needs no scale and goes to the Box2D body as given.
bool SV_phy_angular_damping(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b = BodyOf(self);
  float v;
  if (!b) return false;
  if (FiniteValue("phy_angular_damping", value, &v)) b->SetAngularDamping(v);
  return true;
}
bool SV_phy_linear_damping(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b = BodyOf(self);
  float v;
  if (!b) return false;
  if (FiniteValue("phy_linear_damping", value, &v)) b->SetLinearDamping(v);
  return true;
}

namespace {
// Exactly 0.5 counts as off, and so does NaN, since the comparison is then false; the switches
// therefore need no FiniteValue check.
bool Switch(ScriptValue* value) { return ScriptValue_ToReal(value) > 0.5; }
}  // namespace

bool Get_phy_bullet(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->IsBullet() ? 1 : 0);
}
bool Get_phy_fixed_rotation(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->IsFixedRotation() ? 1 : 0);
}
bool Get_phy_active(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->IsEnabled() ? 1 : 0);
}
bool SV_phy_bullet(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b = BodyOf(self);
  if (!b) return false;
  b->SetBullet(Switch(value));
  return true;
}
bool SV_phy_fixed_rotation(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b = BodyOf(self);
  if (!b) return false;
  // A real change here also makes Box2D zero the angular velocity and recompute the mass data, so
  // the inertia changes with it.
  b->SetFixedRotation(Switch(value));
  return true;
}
bool SV_phy_active(CInstance* self, int32_t, ScriptValue* value) {
  b2Body* b = BodyOf(self);
  if (!b) return false;
  // Box2D forbids enabling or disabling a body while the world is stepping. The assignment is then
  // ignored, yet counts as handled.
  if (b->GetWorld()->IsLocked()) return true;
  b->SetEnabled(Switch(value));
  return true;
}

bool Get_phy_sleeping(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->IsAwake() ? 0 : 1);
}
bool Get_phy_mass(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->GetMass());
}
// Box2D gives the inertia about the body's origin, not about its centre of mass.
bool Get_phy_inertia(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->GetInertia());
}
// The centre of mass in the room, which differs from phy_position_x when the fixtures are not
// balanced around the body's origin.
bool Get_phy_com_x(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetWorldCenter().x / s);
}
bool Get_phy_com_y(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, b->GetWorldCenter().y / s);
}
bool Get_phy_dynamic(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->GetType() == b2_dynamicBody ? 1 : 0);
}
bool Get_phy_kinematic(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b = BodyOf(self);
  return b && Answer(out, b->GetType() == b2_kinematicBody ? 1 : 0);
}
// The previous place is stored in metres, as Update found it before the frame's sub-steps, so it
// converts like the present one.
bool Get_phy_position_xprevious(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, self->physics_body->previousX / s);
}
bool Get_phy_position_yprevious(CInstance* self, int32_t, ScriptValue* out) {
  b2Body* b;
  float s;
  return Scaled(self, &b, &s) && Answer(out, self->physics_body->previousY / s);
}

// No body is needed: the world answers from the contact whose event is running, and gives 0
// outside a collision event or for an instance that is not part of it.
bool Get_phy_collision_points(CInstance* self, int32_t, ScriptValue* out) {
  CPhysicsWorld* w = Physics_CurrentWorld();
  return w && Answer(out, w->GetContactPointCount(self));
}

namespace {
// Fetches both axes and answers with one. An index past the last point, or a call outside a
// collision event, returns false and leaves out alone.
bool ContactValue(CInstance* self, int32_t index, ScriptValue* out, bool normal, bool yAxis) {
  CPhysicsWorld* w = Physics_CurrentWorld();
  if (!w) return false;
  float x, y;
  // Neither result is scaled here: points already come back in pixels, and a normal is a direction
  // without a unit.
  const bool found = normal ? w->GetContactNormal(self, index, &x, &y) : w->GetContactPoint(self, index, &x, &y);
  return found && Answer(out, yAxis ? y : x);
}
}  // namespace

// The index runs through all manifolds of the contact in turn: with one of 2 points and one of 1,
// the valid indices are 0 to 2.
bool Get_phy_collision_x(CInstance* self, int32_t i, ScriptValue* out) { return ContactValue(self, i, out, false, false); }
bool Get_phy_collision_y(CInstance* self, int32_t i, ScriptValue* out) { return ContactValue(self, i, out, false, true); }
bool Get_phy_col_normal_x(CInstance* self, int32_t i, ScriptValue* out) { return ContactValue(self, i, out, true, false); }
bool Get_phy_col_normal_y(CInstance* self, int32_t i, ScriptValue* out) { return ContactValue(self, i, out, true, true); }

