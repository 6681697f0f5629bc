// The script face of audio groups: load, unload, progress, name, stop and gain by group.
#pragma once

void RegisterAudioGroupBuiltins();
