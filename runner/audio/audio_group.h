// Audio groups: sounds whose embedded data lives in a file of its own ("audiogroup%d.dat"
// beside the game data) and is loaded on demand by a loader thread per group. Group 0 is the
// container's own data and is always loaded. All entry points run on the main thread; the
// loader writes only its progress, under its thread's lock.
#pragma once
#include <cstdint>
#include <vector>

#include "gamedata/asset_records.h"

enum AudioGroupState : int32_t {
  kAudioGroupUnloaded = 0,
  kAudioGroupLoading = 1,
  kAudioGroupLoaded = 2,
  kAudioGroupUnloading = 3,
};

// The asynchronous event a finished load raises.
constexpr int32_t kAudioGroupLoadEventSubtype = 72;

// The data entries of a group file, whose first chunk must be a non-empty "AUDO" chunk lying
// inside the file; every entry lies inside the file too (offsets count from its start). False,
// with `entries` untouched, for a damaged file.
bool AudioGroup_ReadEntries(uint8_t* data, uint32_t size, std::vector<AudioDataRecord>* entries);

// Makes one record per entry of the container's group list (already read and checked).
bool AudioGroup_Load();
// Lists every asset in its group's sound list (called when the sounds are prepared).
void AudioGroup_AssignSounds();

int32_t AudioGroup_Count();
bool AudioGroup_LoadGroup(int32_t group);
bool AudioGroup_Unload(int32_t group);
bool AudioGroup_IsLoaded(int32_t group);
int32_t AudioGroup_LoadProgress(int32_t group);
// The group's name, or "<undefined>".
const char* AudioGroup_Name(int32_t group);
void AudioGroup_StopAll(int32_t group);
void AudioGroup_SetGain(int32_t group, double gain, double milliseconds);
// The state of a valid group other than 0; -1 otherwise.
int32_t AudioGroup_State(int32_t group);

// Whether sounds of the group may play: group 0 always, another valid group once Loaded.
bool AudioGroup_CheckLoaded(int32_t group);

// The per-frame step: finishes unloads whose sounds are silent and reports finished loads.
void AudioGroup_Tick();
// Waits for every loader still running, then frees every record.
void AudioGroup_Shutdown();
