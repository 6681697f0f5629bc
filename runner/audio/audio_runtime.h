// Sounds made while the game runs: buffer sounds from the bytes of a script buffer, play
// queues (one voice onto which buffer sounds are queued and handed back when played), streams
// of Ogg files, and recorders that deliver captured samples to scripts in buffers.
#pragma once
#include <cstdint>

struct CAudioVoice;

// --- Buffer sounds ---
// Type 1 (u8) or 4 (s16); channels 0 mono, 1 stereo, 2 3d. The buffer-sound id, or -1.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
bool Audio_FreeBufferSound(int32_t id);

// --- Play queues ---
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels);
// Queues the bytes as a new buffer sound on the queue's voice; the voice id, or -1.
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
bool Audio_FreePlayQueue(int32_t queue);
// The queue's voice: the first voice, not in a silent stop, that plays the queue id; or none.
CAudioVoice* Audio_QueueVoice(int32_t queue);
// Takes the buffers the voice's source has played off it, frees their buffer sounds and, for a
// play queue's voice, tells scripts which script buffer came back (asynchronous event 74).
void Audio_QueueReturnBuffers(CAudioVoice* voice, int32_t queue, bool shutdown);
// The per-frame step: every queue's played buffers come back.
void Audio_TickPlayQueues();

// --- Streams ---
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

// --- Recording ---
int32_t Audio_GetRecorderCount();
// A new map describing the capture device, or -1.
int32_t Audio_GetRecorderInfo(int32_t index);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
// The per-frame step: recorders with more than a tenth of a second waiting post it (event 73).
void Audio_TickRecorders();
// Stops and closes every recorder and forgets the device list (engine shutdown).
void Audio_ShutdownRecorders();
