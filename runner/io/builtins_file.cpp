// Script builtins of open files: binary and text files in numbered slots, and the older
// single-file builtins. Every name goes through the save-area and bundle mapping; files
// open for writing reach the disk when closed (or at a fatal error).
#include <string>
#include <string_view>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/binary_file.h"
#include "io/builtins_file.h"
#include "io/file_slots.h"
#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "io/legacy_file.h"
#include "io/text_file.h"
#include "core/console.h"
#include "core/run_error.h"

namespace {

constexpr const char* kNoFreeSlot = "Cannot open another file (maximum exceeded).";
constexpr const char* kNotOpen = "File is not opened.";
constexpr const char* kNotReading = "File is not opened for reading.";
constexpr const char* kNotWriting = "File not opened for writing.";

// The open binary slot named by argument 0, or -1 after reporting `message`.
int BinarySlotArg(ScriptValue* args, const char* message) {
  // The -1 returned for a bad slot can never be an open one, so callers need only test for a slot
  // of 0 or more.
  const int slot = Arg_GetInt32(args, 0);
  if (File_BinaryIsOpen(slot)) return slot;
  RunError_Report(message, false);
  return -1;
}

// The text slot named by argument 0 in the wanted state, or -1 after reporting `message`.
int TextSlotArg(ScriptValue* args, int state, const char* message) {
  const int slot = Arg_GetInt32(args, 0);
  // Asks for one exact state, so a slot open for writing fails a read just as a closed one does,
  // and with the same message.
  if (File_TextState(slot) == state) return slot;
  RunError_Report(message, false);
  return -1;
}

// The slot open for writing named by argument 0, or -1: after reporting "File not opened for
// writing.", or quietly when it is the -1 of an open that failed (told once by the text-file layer).
int WritingSlotArg(ScriptValue* args) {
  const int slot = Arg_GetInt32(args, 0);
  if (File_TextState(slot) == TEXT_WRITING) return slot;
  if (!TextFile_DropWriteAfterFailedOpen(slot)) RunError_Report(kNotWriting, false);
  return -1;
}

// True when the older family's file is in the wanted state, else false after reporting `message`.
bool LegacyIn(int state, const char* message) {
  if (LegacyFile_State() == state) return true;
  RunError_Report(message, false);
  return false;
}

void SetText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

// --- Binary files ---

void F_FileBinOpen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  // The free slot is looked for before the arguments are read, so a full table gets its own
  // message and is not mistaken for a file that could not be opened. The -1 set above remains as
  // the result.
  if (File_FreeBinarySlot() < 0) return RunError_Report(kNoFreeSlot, false);
  const char* name = Arg_GetString(args, 0);
  const int mode = Arg_GetInt32(args, 1);
  ScriptValue_SetReal(result, BinaryFile_Open(name, mode));
}

// Rewriting and closing have their own wording for a slot that is not open; the other binary
// builtins share kNotOpen.
void F_FileBinRewrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, "Trying to rewrite unopened file.");
  if (slot >= 0) BinaryFile_Rewrite(slot);
}

// Closing a slot that is already closed is reported, because the check asks whether the slot is
// open and not merely whether its number is in range.
void F_FileBinClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, "Trying to close unopened file.");
  if (slot >= 0) BinaryFile_Close(slot);
}

// For a bad slot the result is not touched, so the script gets whatever the caller put there. The
// same goes for F_FileBinSize.
void F_FileBinPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, kNotOpen);
  if (slot >= 0) ScriptValue_SetReal(result, BinaryFile_Position(slot));
}

void F_FileBinSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, kNotOpen);
  if (slot >= 0) ScriptValue_SetReal(result, BinaryFile_Size(slot));
}

void F_FileBinSeek(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, kNotOpen);
  if (slot >= 0) BinaryFile_Seek(slot, Arg_GetInt32(args, 1));
}

// The 0 is set only once the slot is known to be open. BinaryFile_ReadByte returns a negative
// number on failure, which no byte from 0 to 255 can be mistaken for; the script then gets the
// report and the 0. A byte of 255 comes back as 255, not -1.
void F_FileBinReadByte(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, kNotOpen);
  if (slot < 0) return;
  ScriptValue_SetReal(result, 0.0);
  const int byte = BinaryFile_ReadByte(slot);
  if (byte < 0) return RunError_Report("Error reading byte.", false);
  ScriptValue_SetReal(result, byte);
}

// A file open for reading only takes no byte, and its byte argument is not read.
void F_FileBinWriteByte(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = BinarySlotArg(args, kNotOpen);
  // The order of the test matters: BinaryFile_Writable is asked only about a slot that is open. A
  // file that cannot be written is skipped without a report.
  if (slot >= 0 && BinaryFile_Writable(slot)) BinaryFile_WriteByte(slot, Arg_GetInt32(args, 1));
}

// --- Text files ---

void F_FileTextOpenFromString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (File_FreeTextSlot() < 0) return RunError_Report(kNoFreeSlot, false);
  // The kind is checked by hand because ScriptValue_GetText is applied directly to the argument,
  // without the Arg_GetString used by the other opens. A wrong kind only writes to the log and
  // returns -1; no script error is raised.
  if (args[0].Kind() != KIND_STRING) {
    MainLog("ERROR!!! :: wrong type for filename\n");
    return;
  }
  ScriptValue_SetReal(result, TextFile_OpenFromText(ScriptValue_GetText(&args[0])));
}

// The -1 for a full table and the value of TextFile_OpenRead share one result, so the report is
// what tells a full table from a failed open.
void F_FileTextOpenRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (File_FreeTextSlot() < 0) return RunError_Report(kNoFreeSlot, false);
  ScriptValue_SetReal(result, TextFile_OpenRead(Arg_GetString(args, 0)));
}

void F_FileTextOpenWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (File_FreeTextSlot() < 0) return RunError_Report(kNoFreeSlot, false);
  // The flag is false to start the file anew and true in F_FileTextOpenAppend, which is otherwise
  // the same.
  ScriptValue_SetReal(result, TextFile_OpenWrite(Arg_GetString(args, 0), false));
}

void F_FileTextOpenAppend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (File_FreeTextSlot() < 0) return RunError_Report(kNoFreeSlot, false);
  ScriptValue_SetReal(result, TextFile_OpenWrite(Arg_GetString(args, 0), true));
}

void F_FileTextClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = Arg_GetInt32(args, 0);
  // Slots that can be closed run from 1 to FILE_SLOT_COUNT - 1, so 0 is refused. A script that
  // closes the -1 of a failed open for writing gets false without a report, so its error handling
  // sees the failure as it would from a real close. Only the range is tested here: a number in
  // range goes to TextFile_Close whether or not it is open.
  if (slot < 1 || slot >= FILE_SLOT_COUNT) {
    if (TextFile_DropWriteAfterFailedOpen(slot)) return ScriptValue_SetBool(result, false);
    return RunError_Report("Trying to close text file that has not been opened.", false);
  }
  // 0 tells a script that its file could not be written (the previous one is kept), 1 that it was.
  ScriptValue_SetBool(result, TextFile_Close(slot));
}

// Needs a slot open for reading; otherwise the report is made and the result stays as the caller
// prepared it. F_FileTextReadReal behaves alike.
void F_FileTextReadString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = TextSlotArg(args, TEXT_READING, kNotReading);
  if (slot >= 0) SetText(result, TextFile_ReadString(slot));
}

void F_FileTextReadReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = TextSlotArg(args, TEXT_READING, kNotReading);
  if (slot >= 0) ScriptValue_SetReal(result, TextFile_ReadReal(slot));
}

void F_FileTextReadln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = TextSlotArg(args, TEXT_READING, kNotReading);
  if (slot < 0) return;
  // The value is made from the bytes where they lie, without a copy of the line on the way.
  char spare = 0;
  // The view owns no bytes: it may point into the slot's data or at `spare`, which is why `spare`
  // is declared outside the call. The script value must be made before `spare` goes out of scope
  // and before anything else reads or closes the slot. The length is passed along because a view
  // need not end in a NUL.
  const std::string_view line = TextFile_ReadLineView(slot, &spare);
  ScriptValue_SetStringBytes(result, line.data(), static_cast<int32_t>(line.size()));
}

// A file that is not open for reading (its open failed) is at its end, so that no
// read loop waiting for the end can spin forever.
void F_FileTextEof(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);
  const int slot = TextSlotArg(args, TEXT_READING, kNotReading);
  if (slot >= 0) ScriptValue_SetBool(result, TextFile_AtEnd(slot));
}

// Starts from 1 for the same reason as F_FileTextEof: a loop that reads up to the line end must
// stop when the slot cannot be read.
void F_FileTextEoln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);
  const int slot = TextSlotArg(args, TEXT_READING, kNotReading);
  if (slot >= 0) ScriptValue_SetBool(result, TextFile_AtLineEnd(slot));
}

// The text argument is fetched only for a slot open for writing. A script that goes on writing
// after a failed open is thus handled by WritingSlotArg, and nothing reaches TextFile_Write.
void F_FileTextWriteString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = WritingSlotArg(args);
  if (slot >= 0) TextFile_Write(slot, Arg_GetString(args, 1));
}

// The number is passed as a real, and turning it into text is left to TextFile_WriteReal.
void F_FileTextWriteReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = WritingSlotArg(args);
  if (slot >= 0) TextFile_WriteReal(slot, Arg_GetReal(args, 1));
}

// Writes just the line end, through the same call as any string, so the text of the line has to be
// written before it.
void F_FileTextWriteln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int slot = WritingSlotArg(args);
  if (slot >= 0) TextFile_Write(slot, "\n");
}

// --- The older single-file family ---

void F_FileOpenRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // This family has a single file and so no slot number to return. No result is set here, and the
  // later calls find out through LegacyIn whether the file is open.
  LegacyFile_OpenRead(Arg_GetString(args, 0));
}

// A null name is refused before the file layer is called, so a file already open in this family is
// not touched by it. Appending differs in its message and in the true flag.
void F_FileOpenWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) return RunError_Report("Error opening file for writing.", false);
  LegacyFile_OpenWrite(name, false);
}

void F_FileOpenAppend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name) return RunError_Report("Error opening file for appending.", false);
  LegacyFile_OpenWrite(name, true);
}

// Makes no state check and no report of its own; LegacyFile_Close is called even when no file is
// open.
void F_FileClose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  LegacyFile_Close();
}

// The message spelled out in the three reading functions, "File not opened for reading.", is not
// the same text as kNotReading, which has an "is" in it and is used by F_FileEof. Replacing it
// with the constant would change what the user sees.
void F_FileReadString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyIn(TEXT_READING, "File not opened for reading.")) SetText(result, LegacyFile_ReadString());
}

void F_FileReadReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyIn(TEXT_READING, "File not opened for reading.")) ScriptValue_SetReal(result, LegacyFile_ReadReal());
}

void F_FileReadln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyIn(TEXT_READING, "File not opened for reading.")) SetText(result, LegacyFile_ReadLine());
}

void F_FileEof(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);  // no file open for reading: at its end
  if (LegacyIn(TEXT_READING, kNotReading)) ScriptValue_SetBool(result, LegacyFile_AtEnd());
}

// Takes the text from argument 0, not 1 as in the slot family, because there is no slot before it.
// The argument is read only when the file is open for writing.
void F_FileWriteString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyIn(TEXT_WRITING, kNotWriting)) LegacyFile_Write(Arg_GetString(args, 0));
}

void F_FileWriteReal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyIn(TEXT_WRITING, kNotWriting)) LegacyFile_WriteReal(Arg_GetReal(args, 0));
}

// Shares LegacyFile_Write with F_FileWriteString, so a line end is just one more piece of text in
// the file.
void F_FileWriteln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LegacyIn(TEXT_WRITING, kNotWriting)) LegacyFile_Write("\n");
}

}  // namespace

void RegisterFileBuiltins() {
  // Registration also resets the slot table and forgets earlier failed opens, so it has to run
  // before any script opens a file. Running it again while files are open would reset the slots
  // they use.
  File_ResetSlots();
  TextFile_ForgetFailedOpens();
  BuiltinTable_Add("file_bin_open", F_FileBinOpen, 2, false);
  BuiltinTable_Add("file_bin_rewrite", F_FileBinRewrite, 1, false);
  BuiltinTable_Add("file_bin_close", F_FileBinClose, 1, false);
  BuiltinTable_Add("file_bin_position", F_FileBinPosition, 1, false);
  BuiltinTable_Add("file_bin_size", F_FileBinSize, 1, false);
  BuiltinTable_Add("file_bin_seek", F_FileBinSeek, 2, false);
  BuiltinTable_Add("file_bin_read_byte", F_FileBinReadByte, 1, false);
  BuiltinTable_Add("file_bin_write_byte", F_FileBinWriteByte, 2, false);
  BuiltinTable_Add("file_text_open_from_string", F_FileTextOpenFromString, 1, false);
  BuiltinTable_Add("file_text_open_read", F_FileTextOpenRead, 1, false);
  BuiltinTable_Add("file_text_open_write", F_FileTextOpenWrite, 1, false);
  BuiltinTable_Add("file_text_open_append", F_FileTextOpenAppend, 1, false);
  BuiltinTable_Add("file_text_close", F_FileTextClose, 1, false);
  BuiltinTable_Add("file_text_read_string", F_FileTextReadString, 1, false);
  BuiltinTable_Add("file_text_read_real", F_FileTextReadReal, 1, false);
  BuiltinTable_Add("file_text_readln", F_FileTextReadln, 1, false);
  BuiltinTable_Add("file_text_eof", F_FileTextEof, 1, false);
  BuiltinTable_Add("file_text_eoln", F_FileTextEoln, 1, false);
  BuiltinTable_Add("file_text_write_string", F_FileTextWriteString, 2, false);
  BuiltinTable_Add("file_text_write_real", F_FileTextWriteReal, 2, false);
  BuiltinTable_Add("file_text_writeln", F_FileTextWriteln, 1, false);
  // The older family counts one argument less than its slot counterparts wherever those take a
  // slot: file_write_string has 1 against 2, and file_readln 0 against 1. The counts must follow
  // the indexes that the functions read.
  BuiltinTable_Add("file_open_read", F_FileOpenRead, 1, false);
  BuiltinTable_Add("file_open_write", F_FileOpenWrite, 1, false);
  BuiltinTable_Add("file_open_append", F_FileOpenAppend, 1, false);
  BuiltinTable_Add("file_close", F_FileClose, 0, false);
  BuiltinTable_Add("file_read_string", F_FileReadString, 0, false);
  BuiltinTable_Add("file_read_real", F_FileReadReal, 0, false);
  BuiltinTable_Add("file_readln", F_FileReadln, 0, false);
  BuiltinTable_Add("file_eof", F_FileEof, 0, false);
  BuiltinTable_Add("file_write_string", F_FileWriteString, 1, false);
  BuiltinTable_Add("file_write_real", F_FileWriteReal, 1, false);
  BuiltinTable_Add("file_writeln", F_FileWriteln, 0, false);
}
