// Script builtins of byte buffers: creation and deletion by id, typed access, files,
// base64 and digests, copies, surfaces, and asynchronous save and load groups.
#include <cstring>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/async_save_load.h"
#include "io/buffer_table.h"
#include "io/builtins_buffer.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "core/run_error.h"

namespace {

// The buffer named by argument i, or null after reporting `message`.
IBuffer* BufferArg(ScriptValue* args, int i, const char* message = "Illegal Buffer Index") {
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, i));
  if (!buffer) RunError_Report(message, false);
  return buffer;
}

BufferDataType TypeArg(ScriptValue* args, int i) { return static_cast<BufferDataType>(Arg_GetInt32(args, i)); }

constexpr const char* kMixedGroup = "mixing async save and loads in the same group";

// The result is -1 from the start, so both early returns hand the script an id that no buffer can
// have. Size must be at least 1 and alignment between 1 and 1024 inclusive; the type is not
// checked here but in the switch of Buffer_Create, where an unknown one is fatal.
void F_BufferCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  int size = Arg_GetInt32(args, 0);
  int type = Arg_GetInt32(args, 1);
  int alignment = Arg_GetInt32(args, 2);
  if (size <= 0) {
    RunError_Report("buffer_create: Illegal size", false);
    return;
  }
  if (alignment <= 0 || alignment > 1024) {
    RunError_Report("buffer_create: Illegal alignment size", false);
    return;
  }
  ScriptValue_SetReal(result, Buffer_Create(size, type, alignment));
}

// An unknown id is ignored without a report, so deleting the same buffer twice is quiet as long as
// its id has not been reused. The use count has to be tested here because Buffer_Delete destroys
// the buffer whatever the count is.
void F_BufferDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int id = Arg_GetInt32(args, 0);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) return;
  if (buffer->useCount > 0) {
    RunError_Report("Cannot delete buffer, it's in use", false);
    return;
  }
  Buffer_Delete(id);
}

// Does not go through BufferArg: Buffer_WriteValue does its own lookup and its own report. The
// script gets the code returned by the write, or -1 for a bad id. The value is passed as the
// script gave it, since only the buffer knows how to convert it to the data type.
void F_BufferWrite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Buffer_WriteValue(Arg_GetInt32(args, 0), TypeArg(args, 1), &args[2]));
}

// Read puts its value straight into the result and returns a status code. The 0 set first is what
// the script gets when the id is bad.
void F_BufferRead(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  IBuffer* buffer = BufferArg(args, 0);
  if (!buffer) return;
  int code = buffer->Read(TypeArg(args, 1), result);
  // A read outside the buffer shows itself by a negative code together with the real -3.0 in the
  // result. Both are needed: a stored value of -3.0 that was read with a non-negative code must
  // reach the script unchanged. The kind is tested before the number, because the result may hold
  // something other than a real after a read.
  if (code < 0 && result->Kind() == KIND_REAL && result->real == -3.0) {
    RunError_Report("Attempting to read from outside the buffer, returning 0", false);
    ScriptValue_SetReal(result, 0.0);
  }
}

// The offset comes before the type here, while buffer_write has no offset and takes the type as
// argument 1. Nothing is put into the result, and the status of the poke is not passed on.
void F_BufferPoke(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->Poke(Arg_GetInt32(args, 1), TypeArg(args, 2), &args[3]);
}

// Unlike F_BufferRead, this does not look at a status code: whatever Peek leaves in the result
// goes to the script. The 0 set first covers a bad id.
void F_BufferPeek(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->Peek(Arg_GetInt32(args, 1), TypeArg(args, 2), result);
}

// Arguments 1 and 2 go to Seek in the script's order, and its return value replaces the -1 that
// stands for a bad id.
void F_BufferSeek(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (IBuffer* buffer = BufferArg(args, 0)) {
    ScriptValue_SetReal(result, buffer->Seek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
  }
}

// Uses the fixed pair 0 and -1 where buffer_save_ext passes the script's own offset and size. No
// result is set, so a script cannot tell from the return value whether the file was written.
void F_BufferSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->Save(Arg_GetString(args, 1), 0, -1);
}

void F_BufferSaveExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) {
    buffer->Save(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
  }
}

// The -1 of a failed load is both returned and reported, so a script can test the id. On success a
// new buffer exists, which the script has to delete itself.
void F_BufferLoad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int id = Buffer_CreateFromFile(Arg_GetString(args, 0));
  ScriptValue_SetReal(result, id);
  if (id < 0) RunError_Report("Cannot load buffer file", false);
}

// Loads into a buffer that already exists, so no new id is made. Argument 2 becomes the last
// parameter of Load, which buffer_load_partial takes from argument 4; the 0 and -1 between are the
// same values Buffer_CreateFromFile uses for a whole file.
void F_BufferLoadExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->Load(Arg_GetString(args, 1), 0, -1, Arg_GetInt32(args, 2));
}

void F_BufferLoadPartial(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) {
    buffer->Load(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  }
}

// Saves and loads may not be pending together, so a save is refused while loads wait, and
// F_BufferLoadAsync makes the mirrored test. The test comes before queueing, so a refused request
// leaves the pending list as it was. The buffer is looked up first: with a bad id the script gets
// the index report, not the fatal error.
void F_BufferSaveAsync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  IBuffer* buffer = BufferArg(args, 0);
  if (!buffer) return;
  if (AsyncGroup_HasPendingLoads()) return RunError_Fatal("%s", kMixedGroup);
  const int offset = Arg_GetInt32(args, 2);
  const int size = Arg_GetInt32(args, 3);
  ScriptValue_SetReal(result, AsyncGroup_QueueSave(buffer, Arg_GetString(args, 1), offset, size));
}

// Queues the id, whereas F_BufferSaveAsync queues the buffer pointer. BufferArg is called only to
// prove that the id names a buffer at this moment; its pointer is dropped.
void F_BufferLoadAsync(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const int id = Arg_GetInt32(args, 0);
  if (!BufferArg(args, 0)) return;
  if (AsyncGroup_HasPendingSaves()) return RunError_Fatal("%s", kMixedGroup);
  const char* name = Arg_GetString(args, 1);
  const int offset = Arg_GetInt32(args, 2);
  const int size = Arg_GetInt32(args, 3);
  ScriptValue_SetReal(result, AsyncGroup_QueueLoad(id, name, offset, size));
}

// The group name doubles as the open flag: AsyncGroup_Name is non-null while a group is open, so a
// second begin before the end is fatal. That test precedes the name check, so a nested begin gives
// the nesting message even if its name is bad too.
void F_BufferAsyncGroupBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (AsyncGroup_Name()) return RunError_Fatal("only one buffer group at a time");
  // strpbrk returns the first character of the name found in the set, or null when there is none.
  // "slot 1" stops at the space and "a/b" at the slash, while "slot1" passes.
  if (!name || std::strpbrk(name, " \t\r\n\\/")) {
    return RunError_Fatal("Group name should not contain whitespace or slash characters.");
  }
  AsyncGroup_Open(name);
}

// Needs an open group and at least one queued save or load. The value of AsyncGroup_End replaces
// the -1 set at the start.
void F_BufferAsyncGroupEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (!AsyncGroup_Name()) return RunError_Fatal("no matching buffer_group_begin");
  if (!AsyncGroup_HasPendingLoads() && !AsyncGroup_HasPendingSaves()) RunError_Fatal("no content in group to save");
  ScriptValue_SetReal(result, AsyncGroup_End());
}

// The option value is passed as the script gave it, without conversion, so AsyncGroup_SetOption
// sees its original kind.
void F_BufferAsyncGroupOption(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, AsyncGroup_SetOption(Arg_GetString(args, 0), &args[1]));
}

// The destination id is argument 3, not 1: arguments 1 and 2 go to CopyTo ahead of the destination
// and argument 4 after it. Both ids are looked up before they are compared, so copying an unknown
// id onto itself gives the index report. One message serves for either missing buffer.
void F_BufferCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int source = Arg_GetInt32(args, 0);
  int destination = Arg_GetInt32(args, 3);
  IBuffer* from = Buffer_Get(source);
  IBuffer* to = Buffer_Get(destination);
  if (!from || !to) {
    RunError_Report("Illegal Source Buffer Index", false);
    return;
  }
  if (source == destination) {
    RunError_Report("Source and Destination buffers can't be the same", false);
    return;
  }
  from->CopyTo(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), to, Arg_GetInt32(args, 4));
}

// A missing buffer is a normal answer here, so Buffer_Get is called directly and not through
// BufferArg, which would report it. The old content of the result is released before a new value
// is initialised over it.
void F_BufferExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_Release(result);
  ScriptValue_InitBool(result, Buffer_Get(Arg_GetInt32(args, 0)) != nullptr);
}

// The script's order is not that of Fill: its last argument, 4, becomes the second parameter,
// ahead of the type and the value. Passing the arguments straight through would swap them.
void F_BufferFill(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) {
    buffer->Fill(Arg_GetInt32(args, 1), Arg_GetInt32(args, 4), TypeArg(args, 2), &args[3], -1, true);
  }
}

// The -1 set first stays for a bad id, which is reported as well. F_BufferTell works the same way.
void F_BufferGetSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (IBuffer* buffer = BufferArg(args, 0)) ScriptValue_SetReal(result, buffer->size);
}

void F_BufferTell(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  if (IBuffer* buffer = BufferArg(args, 0)) ScriptValue_SetReal(result, buffer->position);
}

void F_BufferResize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->Resize(Arg_GetInt32(args, 1));
}

// MD5 writes its text into the result itself, so for a bad id the result stays as the caller
// prepared it. The same holds for the SHA-1 and base64 encoding builtins below.
void F_BufferMd5(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->MD5(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_BufferSha1(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) buffer->SHA1(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_BufferBase64Encode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) {
    buffer->Base64Encode(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  }
}

// Makes a new buffer and returns its id, which the script then owns. Null text is refused before
// any buffer is created; the report has the same words as a failed buffer_load, so the message
// alone does not tell which builtin raised it.
void F_BufferBase64Decode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* text = Arg_GetString(args, 0);
  if (!text) return RunError_Report("Cannot load buffer file", false);
  ScriptValue_SetReal(result, Buffer_CreateFromBase64(text));
}

// Decodes into an existing buffer, with argument 2 in the place where Buffer_CreateFromBase64
// passes 0.
void F_BufferBase64DecodeExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (IBuffer* buffer = BufferArg(args, 0)) {
    buffer->Base64Decode(Arg_GetString(args, 1), Arg_GetInt32(args, 2), -1);
  }
}

// Depends on the data type alone, so no buffer id is needed.
void F_BufferSizeof(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Buffer_TypeSize(TypeArg(args, 0)));
}

// The result's fields are set by hand, so its old content must be released first or it would be
// overwritten without being freed. The script gets the value `data` has at this moment. The use
// count is not raised, so holding the address does not keep buffer_delete from destroying the
// buffer.
void F_BufferGetAddress(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  IBuffer* buffer = BufferArg(args, 0, "buffer_get_address: Illegal Buffer Index");
  if (!buffer) return;
  ScriptValue_Release(result);
  result->ptr = buffer->data;
  result->kind = KIND_PTR;
}

// The buffer is checked before the surface, and both before the copy, so GetSurface runs only with
// a surface that exists. The messages carry the builtin's name because the same checks are made in
// F_BufferSetSurface.
void F_BufferGetSurface(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  IBuffer* buffer = BufferArg(args, 0, "Error in buffer_get_surface(): Illegal Buffer Index");
  if (!buffer) return;
  int surface = Arg_GetInt32(args, 1);
  if (!Buffer_SurfaceExists(surface)) {
    RunError_Report("Error in buffer_get_surface(): surface does not exist", false);
    return;
  }
  buffer->GetSurface(surface, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

// Arguments 3 and 4 are the ones handed on, and the entry is registered with five. Renumbering
// them would change what existing script calls do.
void F_BufferSetSurface(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  IBuffer* buffer = BufferArg(args, 0, "Error in buffer_set_surface(): Illegal Buffer Index");
  if (!buffer) return;
  int surface = Arg_GetInt32(args, 1);
  if (!Buffer_SurfaceExists(surface)) {
    RunError_Report("Error in buffer_set_surface(): surface does not exist", false);
    return;
  }
  buffer->SetSurface(surface, Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

}  // namespace

// The number in each entry is the argument count, and it must cover the highest index the function
// reads: F_BufferFill uses args[4], so its entry says 5. The functions themselves do not look at
// argc, so a changed argument list has to be changed here too.
void RegisterBufferBuiltins() {
  BuiltinTable_Add("buffer_create", F_BufferCreate, 3, false);
  BuiltinTable_Add("buffer_delete", F_BufferDelete, 1, false);
  BuiltinTable_Add("buffer_write", F_BufferWrite, 3, false);
  BuiltinTable_Add("buffer_read", F_BufferRead, 2, false);
  BuiltinTable_Add("buffer_poke", F_BufferPoke, 4, false);
  BuiltinTable_Add("buffer_peek", F_BufferPeek, 3, false);
  BuiltinTable_Add("buffer_seek", F_BufferSeek, 3, false);
  BuiltinTable_Add("buffer_save", F_BufferSave, 2, false);
  BuiltinTable_Add("buffer_save_ext", F_BufferSaveExt, 4, false);
  BuiltinTable_Add("buffer_load", F_BufferLoad, 1, false);
  BuiltinTable_Add("buffer_load_ext", F_BufferLoadExt, 3, false);
  BuiltinTable_Add("buffer_load_partial", F_BufferLoadPartial, 5, false);
  BuiltinTable_Add("buffer_save_async", F_BufferSaveAsync, 4, false);
  BuiltinTable_Add("buffer_load_async", F_BufferLoadAsync, 4, false);
  BuiltinTable_Add("buffer_async_group_begin", F_BufferAsyncGroupBegin, 1, false);
  BuiltinTable_Add("buffer_async_group_end", F_BufferAsyncGroupEnd, 0, false);
  BuiltinTable_Add("buffer_async_group_option", F_BufferAsyncGroupOption, 2, false);
  BuiltinTable_Add("buffer_copy", F_BufferCopy, 5, false);
  BuiltinTable_Add("buffer_exists", F_BufferExists, 1, false);
  BuiltinTable_Add("buffer_fill", F_BufferFill, 5, false);
  BuiltinTable_Add("buffer_get_size", F_BufferGetSize, 1, false);
  BuiltinTable_Add("buffer_tell", F_BufferTell, 1, false);
  BuiltinTable_Add("buffer_resize", F_BufferResize, 2, false);
  BuiltinTable_Add("buffer_md5", F_BufferMd5, 3, false);
  BuiltinTable_Add("buffer_sha1", F_BufferSha1, 3, false);
  BuiltinTable_Add("buffer_base64_encode", F_BufferBase64Encode, 3, false);
  BuiltinTable_Add("buffer_base64_decode", F_BufferBase64Decode, 1, false);
  BuiltinTable_Add("buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3, false);
  BuiltinTable_Add("buffer_sizeof", F_BufferSizeof, 1, false);
  BuiltinTable_Add("buffer_get_address", F_BufferGetAddress, 1, false);
  BuiltinTable_Add("buffer_get_surface", F_BufferGetSurface, 5, false);
  BuiltinTable_Add("buffer_set_surface", F_BufferSetSurface, 5, false);
}
