// Secure map content: an 80-character machine tag followed by the base64 of the map's JSON
// text and its zero byte. JSON and byte buffers come from other modules through two hooks.
#pragma once
#include <cstdint>
#include <string>

class IBuffer;

// The JSON text of a map (a new runner-heap text, or null for a missing map), and a new map
// built from JSON text (its index, or -1 when the text is not JSON).
using SecureMapEncodeJson = char* (*)(int32_t mapIndex);
using SecureMapDecodeJson = int32_t (*)(const char* text);
void SecureMap_SetJsonCodec(SecureMapEncodeJson encode, SecureMapDecodeJson decode);
// The buffer with an index, or null.
using SecureMapBufferLookup = IBuffer* (*)(int32_t index);
void SecureMap_SetBufferLookup(SecureMapBufferLookup lookup);
IBuffer* SecureMap_Buffer(int32_t index);

// A new runner-heap text of the 80 lower-case hex characters; depends on the machine identity alone.
char* SecureMap_BuildTag();
// True when the first 80 characters equal this machine's tag.
bool SecureMap_CheckTag(const char* text);
// The whole content for a map ("{ }" stands in for a map that does not exist or has no JSON form).
std::string SecureMap_Encode(int32_t mapIndex);
// A new map from content; -1 for a foreign tag, short content or text that is not JSON.
int32_t SecureMap_Decode(const std::string& content);
