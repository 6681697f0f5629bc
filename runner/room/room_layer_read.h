// The layer list of a version-2 room entry.
// Every count and offset of the list is checked.
#pragma once
#include <cstdint>

#include "gamedata/container_view.h"

class CGameRoom;

// Reads the layers of the list at `list` (0: none) into the room, whose size is already set.
// False, with the load failure recorded, when a count or offset leaves the container.
bool Layer_ReadRoomLayers(CGameRoom* room, const ContainerView& c, uint32_t list, uint32_t roomIndex);
