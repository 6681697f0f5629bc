// The order of the builtin groups fixes every builtin's index: a group's routines are
// listed here as their subsystems are built, never reordered.
#include "code/builtin_groups.h"
#include "ds/ds_calls.h"

const BuiltinGroup g_BuiltinGroups[] = {
    {"HighScore..", {}},
    {"Game..", {}},
    {"Math..", {}},
    {"Graphic..", {}},
    {"Action..", {}},
    {"File..", {}},
    {"Resource..", {}},
    {"Interaction..", {}},
    {"3D..", {}},
    {"Particle..", {}},
    {"Misc..", {}},
    {"DS..", {InitDSFunctions}},
    {"Sound..", {}},
    {"Physics..", {}},
    {"Gamepad..", {}},
    {"Buffers..", {}},
    {"Networking..", {}},
    {"Shaders..", {}},
    {"Lumo..", {}},
    {"Fini\n", {}},
    {nullptr, {}},
};
