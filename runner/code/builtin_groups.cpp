// The order of the builtin groups fixes every builtin's index: a group's routines are
// listed here as their subsystems are built, never reordered.
#include "code/builtin_groups.h"

#include "font/builtins_font.h"
#include "gamedata/builtins_path.h"
#include "gamedata/builtins_timeline.h"
#include "room/builtins_room.h"

const BuiltinGroup g_BuiltinGroups[] = {
    {"HighScore..", {}},
    {"Game..", {}},
    {"Math..", {}},
    {"Graphic..", {}},
    {"Action..", {}},
    {"File..", {}},
    {"Resource..", {RegisterFontCacheBuiltin, RegisterFontBuiltins, RegisterPathBuiltins, RegisterTimelineBuiltins, RegisterRoomBuiltins}},
    {"Interaction..", {}},
    {"3D..", {}},
    {"Particle..", {}},
    {"Misc..", {}},
    {"DS..", {}},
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
