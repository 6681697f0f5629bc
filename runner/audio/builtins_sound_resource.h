// Resource builtins of sounds: existence, names and the older sound system's table.
#pragma once

void RegisterSoundResourceBuiltins();
