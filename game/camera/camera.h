// The camera and view 0: the camera object that follows its target and pans, the focus objects
// it glides with, the zoom that takes the best request of each step and eases towards it, the
// player's zoom, the turning of the view with the ship, the on-screen tests, the game's
// resolution and full screen, screen shakes, the cursor and reticule, the blur objects and the
// local colour of space. Each piece is a compiled script or event, called through the wrappers
// that camera_scripts.h declares; each file includes the slot tables and other folders' script
// headers it uses.
#pragma once
#include "game/generated/camera_scripts.h"
#include "game/script/runtime_constants.h"
