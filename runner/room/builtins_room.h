// Script builtins of the room resources.
#pragma once

// Registers the room builtins in their fixed order ("room_get_camera" only in
// new-format projects).
void RegisterRoomBuiltins();
