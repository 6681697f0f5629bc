// Registers the physics builtins in their fixed order (the "Physics.." group).
#pragma once

void InitPhysicsFunctions();
