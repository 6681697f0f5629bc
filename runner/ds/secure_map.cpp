/*
 * Wraps a map's JSON text so that it can be stored and is accepted again only where the machine
 * tag matches. Encoding asks the installed codec for the text, encodes it in base64 with its zero
 * byte and puts the tag in front. Decoding checks the tag first, then decodes the rest and hands
 * it to the codec, which builds the new map. The file and buffer functions only move that content,
 * so both hold one format. The codec has to be installed before either direction can do real work.
 */
#include "ds/secure_map.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/crc32.h"
#include "io/buffer.h"
#include "core/crc32.h"
#include "io/load_save.h"
#include "core/base64.h"
#include "core/memory_manager.h"

namespace {
SecureMapEncodeJson g_encode = nullptr;
SecureMapDecodeJson g_decode = nullptr;
constexpr std::size_t kTagLength = 80;
}  // namespace

// Until a codec is set, SecureMap_Encode writes "{ }" for any map and SecureMap_Decode returns -1.
void SecureMap_SetJsonCodec(SecureMapEncodeJson encode, SecureMapDecodeJson decode) {
  g_encode = encode;
  g_decode = decode;
}

// The system's machine id file stands in for the registry's machine identifier.
std::string SecureMap_MachineIdentity() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    int size = 0;
    unsigned char* bytes = LoadSave_ReadWholeFile(path, &size);
    if (bytes == nullptr) continue;
    std::string id(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    MemoryManager_Free(bytes);
    // Trailing line ends are stripped so that they do not enter the CRCs; a file with nothing else
    // in it counts as unreadable and the next path is tried.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ' || id.back() == '\0'))
      id.pop_back();
    if (!id.empty()) return id;
  }
  return "NOT SUPPORTED";
}

// Ten salted CRCs of the identity, eight hex digits each: the same machine always gives the
// same 80 characters.
char* SecureMap_BuildTag() {
  std::string identity = SecureMap_MachineIdentity();
  auto* tag = static_cast<char*>(MemoryManager_Alloc(kTagLength + 1, __FILE__, __LINE__, false));
  for (int i = 0; i < 10; ++i) {
    std::string salted = "secure map " + std::to_string(i) + ":" + identity;
    // Size 9 is eight digits and a zero byte, which the next round overwrites: the round with i =
    // 9 fills bytes 72 to 80, the last of the allocation.
    std::snprintf(tag + 8 * i, 9, "%08x", CRC32_Bytes(salted.data(), salted.size()));
  }
  tag[kTagLength] = '\0';
  return tag;
}

bool SecureMap_CheckTag(const char* text) {
  char* tag = SecureMap_BuildTag();
  bool same = text != nullptr && std::strncmp(text, tag, kTagLength) == 0 && std::strlen(text) >= kTagLength;
  MemoryManager_Free(tag);
  return same;
}

std::string SecureMap_Encode(int32_t mapIndex) {
  char* json = g_encode != nullptr ? g_encode(mapIndex) : nullptr;
  const char* text = json != nullptr ? json : "{ }";
  std::size_t n = std::strlen(text) + 1;  // the zero byte is encoded too
  // Base64 gives four characters for each three bytes begun, and one byte ends the text: "{ }" has
  // n = 4, so 4 * 2 + 1 = 9.
  std::vector<char> encoded(4 * ((n + 2) / 3) + 1);
  Base64_Encode(reinterpret_cast<const unsigned char*>(text), n, encoded.data());
  char* tag = SecureMap_BuildTag();
  std::string content = std::string(tag) + encoded.data();
  MemoryManager_Free(tag);
  MemoryManager_Free(json);
  return content;
}

int32_t SecureMap_Decode(const std::string& content) {
  if (content.size() < kTagLength) return -1;
  std::string head = content.substr(0, kTagLength);
  if (!SecureMap_CheckTag(head.c_str())) return -1;
  std::string body = content.substr(kTagLength);
  std::vector<unsigned char> decoded(body.size() + 2);
  std::size_t n = Base64_Decode(body.c_str(), decoded.size(), decoded.data(), true);
  // The index is held inside the buffer whatever n is, so the text handed to the codec is
  // terminated.
  decoded[n < decoded.size() ? n : decoded.size() - 1] = '\0';
  if (g_decode == nullptr) return -1;
  return g_decode(reinterpret_cast<const char*>(decoded.data()));
}

void SecureMap_SaveFile(int32_t mapIndex, const char* name) {
  const std::string content = SecureMap_Encode(mapIndex);
  if (name != nullptr) LoadSave_WriteSaveFile(name, content.data(), static_cast<int>(content.size()));
}

int32_t SecureMap_LoadFile(const char* name) {
  int size = 0;
  unsigned char* bytes = name != nullptr ? LoadSave_ReadSaveFile(name, &size) : nullptr;
  if (bytes == nullptr) return -1;
  const std::string content(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  MemoryManager_Free(bytes);
  return SecureMap_Decode(content);
}

int32_t SecureMap_LoadBuffer(IBuffer* buffer) {
  std::string content;
  ScriptValue byte;
  ScriptValue_InitUndefined(&byte);
  // The first failing read ends the loop, and the bytes gathered until then are still decoded.
  while (buffer->position < buffer->size && buffer->Read(BufferDataType::U8, &byte) == 0)
    content.push_back(static_cast<char>(static_cast<uint8_t>(byte.real)));
  ScriptValue_Release(&byte);
  return SecureMap_Decode(content);
}

int SecureMap_SaveBuffer(int32_t mapIndex, IBuffer* buffer) {
  const std::string content = SecureMap_Encode(mapIndex);
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  ScriptValue_SetString(&text, content.c_str());
  const int written = buffer->Write(BufferDataType::Text, &text);
  ScriptValue_Release(&text);
  return written;
}
