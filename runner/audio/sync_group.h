// Sync groups: several Ogg sounds (the stems of one piece of music) mixed in lock step by a
// thread of the group's own into one 16-bit stream on one output source of its own. The main
// thread only posts requests and member sounds under the group's lock; members stay aligned
// to the group's mixed frame count even when they differ in length or fall silent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSyncMixBytes = 16384;

// A new group (loop: members wrap at their ends); its slot index, -1 when it could not be made.
int32_t SyncGroup_Create(bool loop);
// Adds an Ogg sound as the next member: the member index, -1 or 0 when refused (see the body).
int32_t SyncGroup_Play(int32_t group, int32_t soundId);
void SyncGroup_Start(int32_t group);
void SyncGroup_Stop(int32_t group);
void SyncGroup_Pause(int32_t group);
void SyncGroup_Resume(int32_t group);
bool SyncGroup_IsPlaying(int32_t group);
// Seconds played since the start; -1 for no such group.
double SyncGroup_GetTrackPos(int32_t group);
void SyncGroup_Destroy(int32_t group);
bool SyncGroup_Exists(int32_t group);

// The per-frame step: prints the groups' logs and deletes groups whose start failed.
void SyncGroup_Tick();
// Ends every group's thread and frees every group (engine shutdown, channel-count change).
void SyncGroup_DestroyAll();

// What the debug view shows of a group.
struct SyncGroupMemberInfo {
  std::string fileName;    // "NULL" without a sound
  int64_t streamSamples;   // the open stream's total, 0 while the source is in its initial state
  int32_t channels, rate;  // of the sound (1 and 44100 when none)
  int64_t storedSamples;   // the member's stored total
  int64_t position;        // mixed frames modulo the stored total
  float gain;              // of the sound, 0 when none
};
struct SyncGroupDebugInfo {
  int32_t slotsUsed = 0;
  bool exists = false;
  int32_t membersAdded = 0, restarts = 0;
  int32_t queuedBuffers = 0, sampleOffset = 0, channels = 1;
  int32_t sourceState = 0;  // 0 initial, 1 playing, 2 paused, 3 stopped
  std::vector<SyncGroupMemberInfo> members;
};
SyncGroupDebugInfo SyncGroup_DebugInfo(int32_t group);

// For tests: the group's output source, the cycles its thread has finished, and its mixed frame count.
uint32_t SyncGroup_Source(int32_t group);
uint32_t SyncGroup_Cycles(int32_t group);
int64_t SyncGroup_FramesMixed(int32_t group);
