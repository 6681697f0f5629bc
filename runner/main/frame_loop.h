// One frame of the run (wait for its time slot, one game step, present, apply a pending room
// change) and one game step (the fixed sequence of passes over the room's instances).
#pragma once
#include <cstdint>

class CInstance;

// One frame; returns the speed the frame used.
int32_t MainLoop_Tick();
// One game step.
void DoAStep();
// Applies the pending object, depth and activation changes of the current pass.
void UpdateActiveLists();
// Friction, gravity and speed for every live instance of the room; true when the room's physics
// world did the movement instead (and raised the collision events).
bool HandleInstanceMovement(bool anyPath);
// One animation step: the image index advances and wraps once, raising animation end.
void Instance_AdvanceAnimation(CInstance* instance);
// Leaves the current room and enters `room`.
void SwitchRoom(int32_t room);
// Ends the game: room end and game end events, every room state deleted.
void Game_End();
// Microseconds the frame waits: 1,000,000 / speed less the time already spent, 0 to 1,000,000.
int64_t FrameLoop_ComputeWait(int32_t speed, int64_t elapsed);
