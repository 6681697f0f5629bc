// The script face of the audio engine: sound assets, voices, emitters and the listener.
#pragma once

void RegisterAudioBuiltins();
