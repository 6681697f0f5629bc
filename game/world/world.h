// The world's frames and movement: the frame every ship carries for what stands aboard it, the
// once-a-step placement of everything aboard and in space, the re-centring of the world around the
// camera, speeds and turning, walls and bounces, GUI and world coordinates, sprite sizing and the
// searches for the nearest instance. Each is a compiled script, called through its generated
// wrapper (world_scripts.h); each file includes the slot tables and the other folders' script
// headers it uses.
// The re-centring moves deactivated instances too.
#pragma once
#include "game/generated/world_scripts.h"
#include "game/script/runtime_constants.h"
