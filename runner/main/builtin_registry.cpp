// The order of the builtin groups fixes every builtin's index: a group's routines are
// listed here as their subsystems are built, never reordered.
#include "main/builtin_registry.h"

#include "audio/builtins_audio.h"
#include "audio/builtins_sound_resource.h"
#include "core/console.h"

#include "ds/builtins_ds_group.h"
#include "ds/builtins_json_http.h"
#include "ds/ds_calls.h"
#include "font/builtins_font.h"
#include "gamedata/builtins_path.h"
#include "gamedata/builtins_external.h"
#include "gamedata/builtins_script.h"
#include "room/builtins_timeline.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_background.h"
#include "graphics/builtins_graphics.h"
#include "input/builtins_gamepad.h"
#include "input/builtins_input.h"
#include "io/builtins_buffer.h"
#include "io/builtins_file.h"
#include "io/builtins_file_system.h"
#include "io/builtins_ini.h"
#include "io/builtins_network.h"
#include "particle/builtins_particle.h"
#include "physics/builtins_physics.h"
#include "input/builtins_interaction.h"
#include "input/high_score.h"
#include "main/builtins_asset.h"
#include "main/command_line.h"
#include "main/builtins_date.h"
#include "main/builtins_misc.h"
#include "main/platform_group.h"
#include "main/store_layer.h"
#include "room/builtins_action.h"
#include "room/builtins_activation.h"
#include "room/builtins_collision.h"
#include "room/builtins_event.h"
#include "room/builtins_game.h"
#include "room/builtins_object.h"
#include "room/builtins_instance.h"
#include "room/builtins_motion.h"
#include "room/builtins_room.h"
#include "sprite/builtins_sprite.h"
#include "sprite/builtins_skeleton.h"
#include "room/builtins_tile.h"
#include "room/builtins_layer.h"
#include "value/builtins_math_group.h"

const BuiltinGroup g_BuiltinGroups[] = {
    {"HighScore..", {HighScore_Init}},
    {"Game..",
     {RegisterInstanceBuiltins, RegisterActivationBuiltins, RegisterGameBuiltins, RegisterCollisionBuiltins,
      RegisterMotionBuiltins}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {InitGraphicsFunctions, InitCameraFunctions, InitTileFunctions, InitSkeletonFunctions}},
    {"Action..", {RegisterActionBuiltins}},
    {"File..", {RegisterFileBuiltins, RegisterIniBuiltins, RegisterJsonHttpBuiltins, RegisterFileSystemBuiltins}},
    {"Resource..",
     {RegisterSpriteBuiltins, RegisterFontCacheBuiltin, RegisterSpriteEditBuiltins, RegisterBackgroundBuiltins,
      RegisterSoundResourceBuiltins, RegisterFontBuiltins, RegisterScriptBuiltins, RegisterPathBuiltins,
      RegisterTimelineBuiltins, RegisterObjectBuiltins, RegisterRoomBuiltins, RegisterAssetBuiltins}},
    {"Interaction..", {InitInteractionFunctions, RegisterInputBuiltins}},
    {"3D..", {Init3DFunctions}},
    {"Particle..", {InitParticleFunctions}},
    {"Misc..", {RegisterEventBuiltins, RegisterMiscBuiltins, RegisterDateBuiltins, RegisterGameSpeedBuiltins,
               RegisterClipboardBuiltins, [] { RegisterExternalBuiltins(g_Runner.steam); }}},
    {"DS..", {InitDSFunctions}},
    {"Sound..", {RegisterAudioBuiltins}},
    {"Physics..", {InitPhysicsFunctions}},
    {"Gamepad..", {InitGamepadFunctions}},
    {"Buffers..", {RegisterBufferBuiltins, RegisterVertexBufferCopyBuiltins}},
    {"Networking..", {InitNetworkingFunctions}},
    {"Shaders..", {InitShaderFunctions, InitSteamFunctions}},
    {"Lumo..", {InitLumoFunctions, InitPushFunctions, InitWin8Functions, InitLayersFunctions}},
    {"Fini\n", {}},
    {nullptr, {}},
};

void InitQSLFunctions() {
  for (const BuiltinGroup* group = g_BuiltinGroups; group->label != nullptr; ++group) {
    MainLog("%s", group->label);
    for (BuiltinGroupInit init : group->inits)
      if (init) init();
  }
}
