// The physics area as the rest of the runner sees it, without Box2D: the frame's step of the
// current room's world, the start-up hooks, and the phy_ built-in variables.
#pragma once
#include <cstdint>

#include "value/script_value.h"

class CInstance;

// Steps the current room's world when it has one and raises its collision events; true then,
// so the step skips its own collision pass. False (nothing done) without a world.
bool Physics_UpdateCurrentRoom(bool anyPath);
// Installs the room hooks and the instance release; called at start-up.
void Physics_InstallHooks();
// Forgets every fixture record scripts made (at shutdown).
void PhysicsFixture_FreeAll();

// The phy_ variables: getters answer false without a body (or a world where the scale is used),
// setters change nothing then.
#define PHYSICS_VARIABLE(name)                                   \
  bool Get_##name(CInstance* self, int32_t index, ScriptValue* out); \
  bool SV_##name(CInstance* self, int32_t index, ScriptValue* value);
PHYSICS_VARIABLE(phy_rotation)
PHYSICS_VARIABLE(phy_position_x)
PHYSICS_VARIABLE(phy_position_y)
PHYSICS_VARIABLE(phy_angular_velocity)
PHYSICS_VARIABLE(phy_linear_velocity_x)
PHYSICS_VARIABLE(phy_linear_velocity_y)
PHYSICS_VARIABLE(phy_speed_x)
PHYSICS_VARIABLE(phy_speed_y)
PHYSICS_VARIABLE(phy_angular_damping)
PHYSICS_VARIABLE(phy_linear_damping)
PHYSICS_VARIABLE(phy_bullet)
PHYSICS_VARIABLE(phy_fixed_rotation)
PHYSICS_VARIABLE(phy_active)
#undef PHYSICS_VARIABLE
bool Get_phy_mass(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_inertia(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_com_x(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_com_y(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_speed(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_dynamic(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_kinematic(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_sleeping(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_position_xprevious(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_position_yprevious(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_collision_points(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_collision_x(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_collision_y(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_col_normal_x(CInstance* self, int32_t index, ScriptValue* out);
bool Get_phy_col_normal_y(CInstance* self, int32_t index, ScriptValue* out);
