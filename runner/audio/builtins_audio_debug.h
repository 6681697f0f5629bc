// The script face of the audio debug view: audio_debug.
#pragma once

void RegisterAudioDebugBuiltins();
