// Byte buffers to and from files, base64 text and surfaces.
#include <cstring>
#include <vector>

#include "io/buffer.h"
#include "io/load_save.h"
#include "core/base64.h"
#include "core/memory_manager.h"

namespace {
// The members stay null until hooks are set, and until then the surface methods return without
// doing anything.
BufferSurfaceHooks g_SurfaceHooks;
}  // namespace

bool IBuffer::Save(const char* name, int offset, int size_) {
  unsigned char* bytes = nullptr;
  int length = 0;
  // GetBlock clips the range; an empty buffer passes a null block of length 0 to the writer.
  GetBlock(&bytes, &length, offset, size_);
  bool ok = LoadSave_WriteSaveFile(name, bytes, length);
  MemoryManager_Free(bytes);
  return ok;
}

bool IBuffer::Load(const char* name, int srcOffset, int count, int dstOffset) {
  if (!name || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return false;
  unsigned char* bytes = nullptr;
  int length = 0;
  // A file in the save area hides a bundle file of the same name, even if reading it then yields
  // nothing.
  if (LoadSave_SaveFileExists(name)) {
    bytes = LoadSave_ReadSaveFile(name, &length);
  } else if (LoadSave_BundleFileExists(name)) {
    bytes = LoadSave_ReadBundleFile(name, &length);
  }
  if (!bytes) return false;
  // The file is read whole first; srcOffset and count then select from its bytes in memory.
  bool ok = CopyFromMemory(bytes, length, srcOffset, count, dstOffset);
  MemoryManager_Free(bytes);
  return ok;
}

void IBuffer::Base64Encode(ScriptValue* result, int offset, int size_) {
  unsigned char* bytes = nullptr;
  int length = 0;
  GetBlock(&bytes, &length, offset, size_);
  // Base64 makes 4 characters of every 3 bytes, rounded up to a full group, plus the NUL: 10 bytes
  // need 17 characters and get 18.
  std::vector<char> text(static_cast<std::size_t>(length) * 4 / 3 + 4 + 1);
  Base64_Encode(bytes, static_cast<std::size_t>(length), text.data());
  ScriptValue_SetString(result, text.data());
  MemoryManager_Free(bytes);
}

bool IBuffer::Base64Decode(const char* text, int offset, int count) {
  if (!text) return false;
  // Four characters hold at most 3 bytes, and 4 spare bytes are added. A text of 8 characters
  // gives 10, and a negative count copies all 10.
  std::size_t capacity = std::strlen(text) * 3 / 4 + 4;
  auto* bytes = static_cast<unsigned char*>(MM_AllocClear(capacity));
  Base64_Decode(text, capacity, bytes, false);
  // The whole block goes in, decoded bytes followed by zeros.
  bool ok = CopyFromMemory(bytes, static_cast<int>(capacity), 0, count, offset);
  MemoryManager_Free(bytes);
  return ok;
}

void Buffer_SetSurfaceHooks(const BufferSurfaceHooks& hooks) { g_SurfaceHooks = hooks; }

bool Buffer_SurfaceExists(int surface) {
  int w, h;
  return g_SurfaceHooks.size && g_SurfaceHooks.size(surface, &w, &h);
}

void IBuffer::GetSurface(int surface, int mode, int offset, int rowGap) {
  int w = 0, h = 0;
  if (!g_SurfaceHooks.size || !g_SurfaceHooks.readPixels || !g_SurfaceHooks.size(surface, &w, &h)) return;
  if (w <= 0 || h <= 0 || offset < 0 || rowGap < 0) return;
  int64_t stride = static_cast<int64_t>(w) * 4 + rowGap;
  // The last row needs no gap after it: a 2 by 2 surface with rowGap 4 has a stride of 12 but
  // needs 20 bytes, not 24.
  if (offset + static_cast<int64_t>(h) * stride - rowGap > size) return;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Pixels arrive packed in a temporary block, so a failed read leaves the buffer unchanged and
  // rows can be spaced out afterwards.
  if (!g_SurfaceHooks.readPixels(surface, pixels.data())) return;
  for (int r = 0; r < h; ++r) {
    std::memcpy(data + offset + r * stride, pixels.data() + static_cast<std::size_t>(r) * w,
                static_cast<std::size_t>(w) * 4);
  }
}

void IBuffer::SetSurface(int surface, int offset, int rowGap) {
  int w = 0, h = 0;
  if (!g_SurfaceHooks.size || !g_SurfaceHooks.writePixels || !g_SurfaceHooks.size(surface, &w, &h)) return;
  if (w <= 0 || h <= 0 || offset < 0) return;
  int64_t bytes = static_cast<int64_t>(w) * h * 4;
  if (offset + bytes > size) return;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // Copying into words first gives the hook aligned pixels whatever the byte offset.
  std::memcpy(pixels.data(), data + offset, static_cast<std::size_t>(bytes));
  g_SurfaceHooks.writePixels(surface, pixels.data());
}
