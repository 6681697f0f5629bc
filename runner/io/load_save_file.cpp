#include "io/load_save_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "platform/fs/fs.h"

namespace {

// Writable handles still open, so a fatal error can save them before the process ends.
std::vector<MemoryFileHandle*> g_OpenWritable;

void TrackWritable(MemoryFileHandle* handle) {
  g_OpenWritable.push_back(handle);
}

void Untrack(MemoryFileHandle* handle) {
  for (std::size_t i = 0; i < g_OpenWritable.size(); ++i) {
    if (g_OpenWritable[i] == handle) {
      g_OpenWritable.erase(g_OpenWritable.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

MemoryFileHandle* NewHandle(IBuffer* buffer, bool text) {
  auto* handle = static_cast<MemoryFileHandle*>(MM_AllocClear(sizeof(MemoryFileHandle)));
  handle->buffer = buffer;
  handle->text = text;
  return handle;
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Length of the longest decimal real at p (no further than n bytes): sign, digits, fraction, exponent.
int NumberLength(const unsigned char* p, int n) {
  int i = 0;
  if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
  int digits = 0;
  while (i < n && IsDigit(p[i])) ++i, ++digits;
  if (i < n && p[i] == '.') {
    int j = i + 1;
    int fraction = 0;
    while (j < n && IsDigit(p[j])) ++j, ++fraction;
    if (digits + fraction > 0) {
      i = j;
      digits += fraction;
    }
  }
  if (digits == 0) return 0;
  if (i < n && (p[i] == 'e' || p[i] == 'E')) {
    int j = i + 1;
    if (j < n && (p[j] == '+' || p[j] == '-')) ++j;
    int exponent = 0;
    while (j < n && IsDigit(p[j])) ++j, ++exponent;
    if (exponent > 0) i = j;
  }
  return i;
}

}  // namespace

MemoryFileHandle* LoadSave_fopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  bool text = false, read = false, write = false, append = false;
  for (const char* m = mode; *m; ++m) {
    switch (*m) {
      case 't': text = true; break;
      case 'r': read = true; break;
      case 'w': write = true; break;
      case 'a': read = write = append = true; break;
      case '+': write = true; break;
      default: break;
    }
  }
  unsigned char* bytes = nullptr;
  int length = 0;
  if (read) {
    bytes = LoadSave_ReadBundleFile(name, &length);
    if (!bytes) bytes = LoadSave_ReadSaveFile(name, &length);
  }
  if (!bytes && !write) return nullptr;
  // A file that is there but could not be read would be replaced by whatever the handle holds
  // when it closes.
  if (read && write && LoadSave_WouldReplaceUnread(name, bytes != nullptr)) {
    MemoryManager_Free(bytes);
    MainLog("Could not read \"%s\": it is left as it is and not opened\n", name);
    return nullptr;
  }
  IBuffer* buffer;
  if (bytes) {
    // The buffer takes the bytes read as its own block rather than a copy of them.
    buffer = new Buffer_Standard(bytes, length, BUFFER_GROW, 1, true);
    if (text && length > 2 && std::memcmp(buffer->data, "\xEF\xBB\xBF", 3) == 0) buffer->position = 3;
    if (append) buffer->position = length;
  } else {
    buffer = new Buffer_Standard(0, BUFFER_GROW, 1);
  }
  MemoryFileHandle* handle = NewHandle(buffer, text);
  if (write) {
    handle->path = String_Duplicate(name);
    handle->writable = true;
    TrackWritable(handle);
  }
  return handle;
}

// A log appended to all through a run was read whole at every opening and written whole at every
// close, so each flush cost more than the last; scripts can only write through these handles, so
// nothing they can see needs the old bytes in memory.
MemoryFileHandle* LoadSave_OpenAppend(const char* path) {
  if (!path || !*path) return nullptr;
  // Same refusal as a reading open gives: what is there and cannot be read is left alone.
  if (Fs_Exists(path) && !Fs_CanRead(path)) {
    MainLog("Could not read \"%s\": it is left as it is and not opened\n", path);
    return nullptr;
  }
  MemoryFileHandle* handle = NewHandle(new Buffer_Standard(0, BUFFER_GROW, 1), true);
  handle->path = String_Duplicate(path);
  handle->writable = true;
  handle->appendOnly = true;
  TrackWritable(handle);
  return handle;
}

MemoryFileHandle* LoadSave_OpenResolvedText(const char* path) {
  int length = 0;
  unsigned char* bytes = LoadSave_ReadWholeFile(path, &length);
  return bytes ? LoadSave_OpenTextBytes(bytes, length) : nullptr;
}

MemoryFileHandle* LoadSave_OpenTextBytes(unsigned char* bytes, int length) {
  IBuffer* buffer = new Buffer_Standard(bytes, length, BUFFER_GROW, 1, true);
  if (length > 2 && std::memcmp(buffer->data, "\xEF\xBB\xBF", 3) == 0) buffer->position = 3;
  return NewHandle(buffer, true);
}

MemoryFileHandle* LoadSave_OpenFromMemory(const void* bytes, int length) {
  if (length < 0) length = 0;
  IBuffer* buffer = new Buffer_Standard(length, BUFFER_GROW, 1);
  if (length > 0) std::memcpy(buffer->data, bytes, static_cast<std::size_t>(length));
  return NewHandle(buffer, true);
}

bool LoadSave_fflush(MemoryFileHandle* handle) {
  if (!handle || !handle->writable) return false;
  if (handle->appendOnly) {
    IBuffer* b = handle->buffer;
    // A file with nothing new is still made, as a close of an empty write makes one.
    if (b->used < handle->flushed) handle->flushed = b->used;
    const int fresh = b->used - handle->flushed;
    if (!Fs_AppendWhole(handle->path, b->data + handle->flushed, static_cast<std::size_t>(fresh))) return false;
    handle->flushed = b->used;
    return true;
  }
  // The path was mapped when the handle opened; the bytes go out from the buffer itself.
  const IBuffer* b = handle->buffer;
  const int length = b->used < 0 ? 0 : (b->used > b->size ? b->size : b->used);
  return LoadSave_WriteSavePath(handle->path, b->data, length);
}

bool LoadSave_fclose(MemoryFileHandle* handle) {
  if (!handle) return true;
  bool saved = true;
  if (handle->writable) {
    Untrack(handle);
    // The write replaces the file whole or not at all; it is said here, once for this file, and the
    // caller learns of it from the result.
    saved = LoadSave_fflush(handle);
    if (!saved) MainLog("Could not write \"%s\": the previous file is kept\n", handle->path);
  }
  delete handle->buffer;
  MemoryManager_Free(handle->path);
  MemoryManager_Free(handle);
  return saved;
}

void LoadSave_FlushAll() {
  for (MemoryFileHandle* handle : g_OpenWritable) LoadSave_fflush(handle);
}

int LoadSave_ftell(MemoryFileHandle* handle) { return handle ? handle->buffer->position : 0; }

int LoadSave_fseek(MemoryFileHandle* handle, int offset, int origin) {
  if (!handle) return 0;
  // From the end, the offset counts back from it, as buffers do.
  if (origin == 0 || origin == 1 || origin == 2) return handle->buffer->Seek(origin, offset);
  return handle->buffer->position;
}

bool LoadSave_feof(MemoryFileHandle* handle) {
  return !handle || handle->buffer->position >= handle->buffer->size;
}

bool LoadSave_AtLineEnd(MemoryFileHandle* handle) {
  if (LoadSave_feof(handle)) return true;
  unsigned char c = handle->buffer->data[handle->buffer->position];
  return c == '\r' || c == '\n';
}

int LoadSave_fgetc(MemoryFileHandle* handle) {
  if (!handle) return 0xFF;
  IBuffer* b = handle->buffer;
  if (b->position < 0) b->position = 0;
  if (b->position >= b->size) {
    if (b->position < 0x7FFFFFFF) ++b->position;
    return 0xFF;
  }
  return b->data[b->position++];
}

int LoadSave_ReadReal(MemoryFileHandle* handle, double* value) {
  *value = 0.0;
  if (!handle) return 0;
  IBuffer* b = handle->buffer;
  if (b->position < 0) b->position = 0;
  while (b->position < b->size && IsBlank(b->data[b->position])) ++b->position;
  if (b->position >= b->size) return 0;
  int n = NumberLength(b->data + b->position, b->size - b->position);
  if (n == 0) return 0;
  std::string number(reinterpret_cast<const char*>(b->data + b->position), static_cast<std::size_t>(n));
  *value = std::strtod(number.c_str(), nullptr);
  b->position += n;
  return n;
}

int LoadSave_fread(void* memory, int elementSize, int count, MemoryFileHandle* handle) {
  return handle ? handle->buffer->ReadBlock(memory, elementSize, count) : 0;
}

int LoadSave_fwrite(const void* memory, int elementSize, int count, MemoryFileHandle* handle) {
  return handle ? handle->buffer->WriteBlock(memory, elementSize, count) : 0;
}

// Every line feed not already after a carriage return gets one. The text is copied a line at a
// time: a whole file written at once costs a step per line rather than per byte.
int LoadSave_WriteText(MemoryFileHandle* handle, const char* text) {
  if (!handle || !text || !*text) return 0;
  const char* const end = text + std::strlen(text);
  std::string out;
  out.reserve(static_cast<std::size_t>(end - text) + 64);
  const char* from = text;
  while (const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from))) {
    const char* lineFeed = static_cast<const char*>(found);
    out.append(from, lineFeed);
    if (lineFeed == text || lineFeed[-1] != '\r') out += '\r';
    out += '\n';
    from = lineFeed + 1;
  }
  out.append(from, end);
  return handle->buffer->WriteBlock(out.data(), 1, static_cast<int>(out.size()));
}
