// The order of the builtin groups fixes every builtin's index: a group's routines are
// listed here as their subsystems are built, never reordered.
#include "code/builtin_groups.h"
#include "ds/ds_calls.h"

#include "io/builtins_digest.h"
#include "main/builtins_date.h"
#include "value/math_functions.h"

#include "io/builtins_buffer.h"
#include "io/builtins_file.h"
#include "io/builtins_file_system.h"
#include "io/builtins_ini.h"

const BuiltinGroup g_BuiltinGroups[] = {
    {"HighScore..", {}},
    {"Game..", {}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {}},
    {"Action..", {}},
    {"File..", {RegisterFileBuiltins, RegisterIniBuiltins, nullptr, RegisterFileSystemBuiltins}},
    {"Resource..", {}},
    {"Interaction..", {}},
    {"3D..", {}},
    {"Particle..", {}},
    {"Misc..", {RegisterDateBuiltins}},
    {"DS..", {InitDSFunctions}},
    {"Sound..", {}},
    {"Physics..", {}},
    {"Gamepad..", {}},
    {"Buffers..", {RegisterBufferBuiltins}},
    {"Networking..", {}},
    {"Shaders..", {}},
    {"Lumo..", {RegisterDigestBuiltins}},
    {"Fini\n", {}},
    {nullptr, {}},
};
