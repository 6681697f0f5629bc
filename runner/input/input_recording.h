// Recording and playback of every step's input: a headerless file of fixed-size step records,
// little-endian, written at the end of each step's hand-over and read instead of the window's
// input when playing back. A deterministic game replays step for step from such a file.
// A cut tail is never read as a record; while a file is recorded or played back, randomize takes
// fixed seeds so the run replays.
#pragma once
#include <cstddef>
#include <cstdint>

struct InputState;

constexpr size_t INPUT_RECORD_SIZE = 3034;

// The current state of one step as a record.
void InputRecord_Encode(const InputState& state, uint8_t out[INPUT_RECORD_SIZE]);
// A record into the current state. Flags read as 0 or 1 and the keyboard string always ends
// within its buffer, whatever the bytes hold.
void InputRecord_Decode(const uint8_t in[INPUT_RECORD_SIZE], InputState* state);
// The whole record starting at *offset into the state, advancing *offset; false (state and
// offset untouched) when fewer bytes than a record remain, so a cut tail is never a record.
bool InputRecord_Next(const uint8_t* data, size_t size, size_t* offset, InputState* state);

// What the command line asked for; a name may be null or empty.
void InputRecording_Configure(bool record, const char* recordFile, bool playback, const char* playbackFile);
// Opens the file of the configured mode (playback wins over recording). A file that cannot be
// opened is reported on the main console and leaves the mode on with nothing written or read.
void InputRecording_Open();
void InputRecording_Close();
bool InputRecording_Recording();
bool InputRecording_PlayingBack();
// Whether a record or playback file is open.
bool InputRecording_FileOpen();
// Appends the current state as one record and flushes it.
void Input_RecordStep();
// Reads the next record into the current state; at the end of the file (or a cut tail, which
// is reported once) nothing more is read.
void Input_PlaybackStep();
