// The one file of the older file builtins: opened for reading (save area first, then bundle) or
// for writing into the save area, read through text-mode translation (CR LF reads as LF). Reads
// and writes take the file in the matching state (LegacyFile_State).
#pragma once
#include <string>

// Each closes the file that is open first. An absent file leaves the state closed; a name that
// maps nowhere still opens for writing, and what is written is dropped.
void LegacyFile_OpenRead(const char* name);
void LegacyFile_OpenWrite(const char* name, bool append);
// Closes the file (written into the save area when it was open for writing).
void LegacyFile_Close();
// TEXT_CLOSED, TEXT_READING or TEXT_WRITING.
int LegacyFile_State();

// At most 1024 characters up to the line end, which is read and dropped.
std::string LegacyFile_ReadString();
// Skips white space and reads the longest decimal real (0 when there is none).
double LegacyFile_ReadReal();
// At most 1024 characters through the next LF.
std::string LegacyFile_ReadLine();
// True once a read has hit the end.
bool LegacyFile_AtEnd();

// Writes the text with LF as CR LF (null writes nothing).
void LegacyFile_Write(const char* text);
// Writes the value as "%10.4f".
void LegacyFile_WriteReal(double value);
