// Instances that show a sprite whose collision settings changed.
#pragma once
#include <cstdint>

// Every instance of the current room (active list first, then the deactivated list) whose sprite
// is `sprite` has its bounding box marked dirty and is queued for the collision tree.
void Sprite_MarkInstancesDirty(int32_t sprite);
