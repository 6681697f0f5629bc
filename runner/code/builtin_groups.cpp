// The order of the builtin groups fixes every builtin's index: a group's routines are
// listed here as their subsystems are built, never reordered.
#include "code/builtin_groups.h"

#include "ds/ds_calls.h"
#include "font/builtins_font.h"
#include "gamedata/builtins_path.h"
#include "gamedata/builtins_timeline.h"
#include "graphics/builtins_graphics.h"
#include "io/builtins_buffer.h"
#include "io/builtins_digest.h"
#include "io/builtins_file.h"
#include "io/builtins_file_system.h"
#include "io/builtins_ini.h"
#include "main/builtins_date.h"
#include "room/builtins_room.h"
#include "value/math_functions.h"

// Each row pairs a label with its registration routines. Indexes are handed out in order of
// registration, so a routine inserted under "Math.." that adds two builtins would move those
// registered after it up by two. The null in "File.." stands between live routines: code that took
// it for the end of the row would lose RegisterFileSystemBuiltins. The row with the null label
// closes the table.
const BuiltinGroup g_BuiltinGroups[] = {
    {"HighScore..", {}},
    {"Game..", {}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {InitGraphicsFunctions, InitCameraFunctions}},
    {"Action..", {}},
    {"File..", {RegisterFileBuiltins, RegisterIniBuiltins, nullptr, RegisterFileSystemBuiltins}},
    {"Resource..", {RegisterFontCacheBuiltin, RegisterFontBuiltins, RegisterPathBuiltins, RegisterTimelineBuiltins, RegisterRoomBuiltins}},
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
    {"Shaders..", {InitShaderFunctions}},
    {"Lumo..", {RegisterDigestBuiltins}},
    {"Fini\n", {}},
    {nullptr, {}},
};
