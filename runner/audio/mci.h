// The media command interface: command strings ("open ...", "play ...", "status ...") sent to a
// media device that answers with short reply texts. The built-in device plays plain audio
// files (RIFF WAVE and Ogg Vorbis) on the sound output and has no CD drive: every "cdaudio"
// command fails with "no drive". Over it: the legacy layer's music player (one media file at a
// time under a numbered alias) and the CD operations of the CD builtins.
#pragma once
#include <cstdint>

constexpr int32_t kMciCommandBytes = 1024;
constexpr int32_t kMciReplyBytes = 1024;

// Sends a command; the reply (at most capacity - 1 characters, "" when none) goes to `reply`.
// Returns 0 on success, else an error code whose text Mci_ErrorText gives.
using MciSender = int32_t (*)(const char* command, char* reply, int32_t capacity);
int32_t Mci_SendString(const char* command, char* reply, int32_t capacity);
void Mci_ErrorText(int32_t code, char* out, int32_t capacity);
// Puts another device in place (tests); null restores the built-in one. Returns the previous.
MciSender Mci_SetSender(MciSender sender);
// The built-in device itself, and the close of everything it has open (before the output closes).
int32_t Mci_BuiltinSend(const char* command, char* reply, int32_t capacity);
void Mci_BuiltinCloseAll();

// --- Music (the legacy layer's MP3 player) ---
void MP3_Play(const char* name, bool loop);
bool MP3_IsOpen();
bool MP3_IsPlaying();
void MP3_Stop();
void MP3_SetVolume(double volume);
// The current alias number (0: no media file open).
int32_t MP3_Alias();
// Hands the player to the legacy layer.
void Mci_InstallMusic();

// --- CD audio ---
void CD_Init();
bool CD_IsPresent();
int32_t CD_TrackCount();
bool CD_IsPlaying();
bool CD_IsPaused();
int32_t CD_CurrentTrack();
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
int32_t CD_TrackPosition();
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t milliseconds);
void CD_SetTrackPosition(int32_t milliseconds);
void CD_OpenDoor();
void CD_CloseDoor();
