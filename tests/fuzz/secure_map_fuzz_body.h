// Secure map content from untrusted bytes. The first byte's lowest bit puts this machine's tag in
// front of the rest, so that the base64 body is reached on any machine. Content with this
// machine's tag hands the JSON reader a text no longer than the body, anything else hands it
// nothing, and a buffer holding the content hands over the same as the content itself. (The
// runner has no JSON reader yet: the one installed here records the text and makes no map.)
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "ds/secure_map.h"
#include "io/buffer.h"

namespace secure_map_fuzz {

struct Handed {
  bool handed = false;  // the JSON reader was called
  std::string text;     // with this text
};

inline Handed& LastHanded() {
  static Handed last;
  return last;
}

inline int32_t RecordJson(const char* text) {
  LastHanded() = {true, text != nullptr ? text : ""};
  return -1;
}

inline std::string MachineTag() {
  char* tag = SecureMap_BuildTag();
  std::string text = tag;
  MemoryManager_Free(tag);
  return text;
}

inline Handed FuzzOne(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  static const std::string tag = MachineTag();
  SecureMap_SetJsonCodec(nullptr, RecordJson);
  const std::string content =
      ((data[0] & 1) != 0 ? tag : std::string()) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  LastHanded() = {};
  if (SecureMap_Decode(content) != -1) __builtin_trap();
  const Handed fromContent = LastHanded();
  const bool tagged = content.size() >= tag.size() && content.compare(0, tag.size(), tag) == 0;
  if (fromContent.handed != tagged) __builtin_trap();
  if (fromContent.text.size() > content.size() - (tagged ? tag.size() : 0)) __builtin_trap();

  Buffer_Standard buffer(static_cast<int>(content.size()), BUFFER_FIXED, 1);
  if (!content.empty() && !buffer.CopyFromMemory(content.data(), static_cast<int>(content.size()), 0,
                                                 static_cast<int>(content.size()), 0))
    __builtin_trap();
  LastHanded() = {};
  if (SecureMap_LoadBuffer(&buffer) != -1) __builtin_trap();
  if (LastHanded().handed != fromContent.handed || LastHanded().text != fromContent.text) __builtin_trap();
  SecureMap_SetJsonCodec(nullptr, nullptr);
  return fromContent;
}

}  // namespace secure_map_fuzz
