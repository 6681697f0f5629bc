// Secure map content: an 80-character machine tag followed by the base64 of the map's JSON
// text and its zero byte. The JSON conversion is installed by the module that owns it.
#pragma once
#include <cstdint>
#include <string>

class IBuffer;

// The JSON text of a map (a new runner-heap text, or null for a missing map), and a new map
// built from JSON text (its index, or -1 when the text is not JSON).
using SecureMapEncodeJson = char* (*)(int32_t mapIndex);
using SecureMapDecodeJson = int32_t (*)(const char* text);
void SecureMap_SetJsonCodec(SecureMapEncodeJson encode, SecureMapDecodeJson decode);

// The machine's identity, the tag's only input ("NOT SUPPORTED" when it cannot be read).
std::string SecureMap_MachineIdentity();
// A new runner-heap text of the 80 lower-case hex characters; depends on the machine identity alone.
char* SecureMap_BuildTag();
// True when the first 80 characters equal this machine's tag.
bool SecureMap_CheckTag(const char* text);
// The whole content for a map ("{ }" stands in for a map that does not exist or has no JSON form).
std::string SecureMap_Encode(int32_t mapIndex);
// A new map from content; -1 for a foreign tag, short content or text that is not JSON.
int32_t SecureMap_Decode(const std::string& content);
// Writes a map's content into the save area (a null name, or a file that cannot be written,
// writes nothing).
void SecureMap_SaveFile(int32_t mapIndex, const char* name);
// A new map from a save-area file's content; -1 for a missing file (or null name) or refused content.
int32_t SecureMap_LoadFile(const char* name);
// A new map from the buffer's bytes from its position to its end, read one at a time.
int32_t SecureMap_LoadBuffer(IBuffer* buffer);
// Writes a map's content as text at the buffer's position; the buffer write's result.
int SecureMap_SaveBuffer(int32_t mapIndex, IBuffer* buffer);
