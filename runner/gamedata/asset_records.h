// Checked records of the chunks that the audio and shader layers read (SOND, AGRP, AUDO,
// SHDR). The loader validates every offset and keeps the records for those layers.
#pragma once
#include <cstdint>
#include <vector>
#include "gamedata/container_view.h"

struct SoundRecord {
  bool present = false;  // false for an empty slot
  const char* name = nullptr;
  int32_t kind = 0;
  const char* extension = nullptr;
  const char* fileName = nullptr;
  uint32_t effects = 0;
  float volume = 1.0f, pitch = 1.0f;
  int32_t group = 0;
  int32_t audioIndex = -1;  // AUDO entry, -1 none
};

struct AudioGroupRecord {
  bool present = false;
  const char* name = nullptr;
};

struct AudioDataRecord {
  bool present = false;
  const uint8_t* data = nullptr;  // inside the container
  uint32_t length = 0;
};

// Named apart from the shader table's ShaderRecord (graphics/shader_table.h): two classes of one name
// in one program share one copy of their inline members, and the copy of the wrong one overran.
struct ShaderChunkRecord {
  bool present = false;
  const char* name = nullptr;
  uint32_t type = 0;
  bool extended = false;
  const char* sources[8] = {};  // vertex and fragment text of targets 1 to 4
  std::vector<const char*> attributes;
  int32_t version = 0;
  uint32_t precompiled[4][2] = {};  // {offset, size}, each range inside the container
  uint32_t extra[2] = {};
};

struct AssetRecords {
  std::vector<SoundRecord> sounds;
  std::vector<AudioGroupRecord> audioGroups;
  std::vector<AudioDataRecord> audio;
  std::vector<ShaderChunkRecord> shaders;
};
extern AssetRecords g_AssetRecords;

bool SOND_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
bool AGRP_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
bool AUDO_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
bool SHDR_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
// Checks references between the records once every chunk is read.
bool AssetRecords_CheckLinks();
void AssetRecords_Clear();
