// Text files in the numbered slots: opened for reading (save area first, then bundle, or a copy
// of a text) or for writing into the save area, read by strings, reals and lines, and written
// with LF as CR LF. Reads take a slot open for reading, writes one open for writing
// (File_TextState).
#pragma once
#include <string>
#include <string_view>

// Each opens in the lowest free slot and returns it, or -1 when no slot is free or the file
// does not open (logged). Appending to a file that only the bundle has copies it into the save
// area first.
int TextFile_OpenRead(const char* name);
int TextFile_OpenWrite(const char* name, bool append);
// A script that does not look at what its open gave writes to -1: after an open for writing that
// failed, such a write (or the close) is no fault of the script's but of the file, and it would
// raise one error box per line. True for such a call: it does nothing, and the first for each name
// tells the player, once a run, that what the game writes to that file is dropped; false for any
// other slot that is not open for writing, a script's own fault.
bool TextFile_DropWriteAfterFailedOpen(int slot);
// Forgets the failed opens and the names told (a run's beginning).
void TextFile_ForgetFailedOpens();
// Reads a copy of the text (null reads as empty).
int TextFile_OpenFromText(const char* text);
// Closes a slot 1 to 31 (a file open for writing reaches the save area); a closed slot stays closed.
// False when a file open for writing could not be saved.
bool TextFile_Close(int slot);

// The characters up to the line end, which stays unread; 0xFF bytes inside the file are skipped.
std::string TextFile_ReadString(int slot);
// Skips white space and reads the longest decimal real (0 when there is none).
double TextFile_ReadReal(int slot);
// The characters through the next LF (or to the end).
std::string TextFile_ReadLine(int slot);
// The same read, seen where the bytes lie: in the file's memory (until the slot is next used) or,
// for the one end-marker byte a read from before the start of an empty file gives, in `spare`.
std::string_view TextFile_ReadLineView(int slot, char* spare);
bool TextFile_AtEnd(int slot);
// At the end or before CR or LF.
bool TextFile_AtLineEnd(int slot);

// Writes the text (null writes nothing).
void TextFile_Write(int slot, const char* text);
// Writes the value as "%g" and a space.
void TextFile_WriteReal(int slot, double value);
