// Binary files in the numbered slots: each a whole-file handle reached through the save-area
// and bundle mapping. Every call but BinaryFile_Open takes an open slot (File_BinaryIsOpen).
#pragma once

// Opens the file in the lowest free slot: mode 0 reads it (save area first, then bundle), 1
// writes it and 2 reads and writes it in the save area, whose folders are made first. The slot,
// or -1 when no slot is free or the file does not open (logged).
int BinaryFile_Open(const char* name, int mode);
// Reopens the file empty for writing (mode 1), at position 0.
void BinaryFile_Rewrite(int slot);
// Closes the file (a writable one reaches the save area) and frees the slot.
void BinaryFile_Close(int slot);
int BinaryFile_Position(int slot);
// The size in bytes; the position is kept.
int BinaryFile_Size(int slot);
// Moves to a byte offset from the start.
void BinaryFile_Seek(int slot, int offset);
// The byte at the position, or -1 when the file is write-only or at its end.
int BinaryFile_ReadByte(int slot);
// True in modes 1 and 2.
bool BinaryFile_Writable(int slot);
// Writes the low 8 bits at the position; nothing unless the file is writable.
void BinaryFile_WriteByte(int slot, int byte);
