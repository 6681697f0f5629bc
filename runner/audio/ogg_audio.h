// Ogg Vorbis sounds: four streaming threads, each serving every fourth output source, decode
// 16 KB blocks into two buffers queued on the playing source; the main thread only posts
// commands to a channel under its thread's lock and collects finished channels once a frame.
// Also the two uses of the decoder off those threads: a stream's length and format, and a
// whole sound decoded into one buffer.
#pragma once
#include <cstdint>

#include "audio/audio_engine.h"

constexpr int32_t kOggThreadCount = 4;
constexpr int32_t kOggBlockBytes = 16384;
constexpr int32_t kOggCycleMilliseconds = 16;

// Command bits a play, stop or seek posts to a channel.
enum : uint8_t {
  kOggCommandPlay = 0x01,
  kOggCommandLoop = 0x02,
  kOggCommandPause = 0x04,
  kOggCommandStop = 0x08,
  kOggCommandSeek = 0x10,
};

struct OggDecoder;
// A sound's Ogg bytes as the decoder reads them from memory.
struct OggMemoryCursor {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t position = 0;
};
// Opens a decoder on the cursor's bytes from their start; null on failure (code: the decoder's).
OggDecoder* OggAudio_OpenMemory(OggMemoryCursor* cursor, int* code);

// Maps a streamed sound's file into the program's folder and keeps the path when the file
// exists; true when the sound has a path.
bool OggAudio_ResolvePath(CAudioSound* sound);

// Installs the streaming layer into the engine's stream seam (`g_AudioStreams`).
void OggAudio_Install();

// The seam's entries, also called directly by tests and the benchmark.
void OggAudio_Layout(int32_t sources);
int32_t OggAudio_PlaySound(int32_t sourceIndex, CAudioSound* sound, bool loop, float startSeconds);
void OggAudio_Stop(int32_t sourceIndex);
void OggAudio_Seek(int32_t sourceIndex, float seconds);
// Sets (pause) or clears (resume) the pause mark of a channel whose play is still pending.
void OggAudio_PendingPause(int32_t sourceIndex, bool pause);
// Whether the source's channel is not playing (its thread not started counts as not playing).
bool OggAudio_Finished(int32_t sourceIndex);
float OggAudio_Position(int32_t sourceIndex, CAudioSound* sound, bool loop);
void OggAudio_ReadInfo(CAudioSound* sound);
// Decodes the sound's Ogg bytes into one new output buffer; 0 on failure.
uint32_t OggAudio_DecompressOgg(CAudioSound* sound);
void OggAudio_Tick();
void OggAudio_Shutdown();

// What tests look at: whether the thread serving a source runs, the command a channel still
// holds, the buffers it has seen played since its stream (re)started, and its open state
// (0 closed, 1 open, 2 open and looping, 3 ended with buffers still playing).
bool OggAudio_ThreadStarted(int32_t sourceIndex);
int32_t OggAudio_ChannelOf(int32_t sourceIndex);  // the channel's index within its thread, -1 when none
uint8_t OggAudio_PendingCommand(int32_t sourceIndex);
int32_t OggAudio_BlocksConsumed(int32_t sourceIndex);
int32_t OggAudio_OpenState(int32_t sourceIndex);
// Cycles the thread serving the source has finished.
uint32_t OggAudio_Cycles(int32_t sourceIndex);
