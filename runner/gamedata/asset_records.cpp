/*
 * Reads the SOND, AGRP, AUDO and SHDR chunks into g_AssetRecords, checking ranges against the
 * container before reading them. Each reader first resets its own vector to the chunk's entry
 * count, then follows the offset list; an offset of 0 leaves an absent record, so the other
 * indices keep their places. The first bad entry stops a reader with false and leaves the records
 * read so far, so they are usable only after success. AssetRecords_CheckLinks comes last, since it
 * compares records from different chunks. Records own none of the text or audio bytes they point
 * to, so the container must outlive them.
 */
#include "gamedata/asset_records.h"

#include "gamedata/game_data.h"

AssetRecords g_AssetRecords;

void AssetRecords_Clear() { g_AssetRecords = AssetRecords(); }

bool SOND_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("SOND: entry list does not fit the chunk");
  auto& sounds = g_AssetRecords.sounds;
  sounds.assign(count, SoundRecord());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    if (entry == 0) continue;
    // The nine 4-byte words read below, offsets 0 to 32, are covered by this one check.
    if (!c.Has(entry, 36)) return GameData_Fail("SOND: entry %u lies outside the container", i);
    const uint8_t* e = c.At(entry);
    SoundRecord& s = sounds[i];
    if (!c.String(ReadU32At(e), &s.name) || !c.String(ReadU32At(e + 8), &s.extension) ||
        !c.String(ReadU32At(e + 12), &s.fileName))
      return GameData_Fail("SOND: sound %u names a string outside the container", i);
    // Set only once the strings have passed, so a record marked present has usable names.
    s.present = true;
    s.kind = ReadI32At(e + 4);
    s.effects = ReadU32At(e + 16);
    s.volume = ReadF32At(e + 20);
    s.pitch = ReadF32At(e + 24);
    s.group = ReadI32At(e + 28);
    s.audioIndex = ReadI32At(e + 32);
  }
  return true;
}

bool AGRP_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("AGRP: entry list does not fit the chunk");
  auto& groups = g_AssetRecords.audioGroups;
  groups.assign(count, AudioGroupRecord());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i)), nameOffset;
    if (entry == 0) continue;
    // U32 both checks and reads the word holding the name's offset.
    if (!c.U32(entry, &nameOffset) || !c.String(nameOffset, &groups[i].name))
      return GameData_Fail("AGRP: name of group %u outside the container", i);
    groups[i].present = true;
  }
  return true;
}

bool AUDO_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("AUDO: entry list does not fit the chunk");
  auto& audio = g_AssetRecords.audio;
  audio.assign(count, AudioDataRecord());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i)), length;
    if (entry == 0) continue;
    // Widened to 64 bits before adding: in 32 bits an entry of 0xFFFFFFFE plus 4 would wrap to 2
    // and pass as a low offset.
    if (!c.U32(entry, &length) || !c.Has(uint64_t(entry) + 4, length))
      return GameData_Fail("AUDO: data of entry %u runs past the container", i);
    audio[i] = {true, c.At(uint64_t(entry) + 4), length};
  }
  return true;
}

bool SHDR_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("SHDR: entry list does not fit the chunk");
  auto& shaders = g_AssetRecords.shaders;
  shaders.assign(count, ShaderChunkRecord());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    if (entry == 0) continue;
    // Eleven words: name, type, eight sources, and the attribute count in word 10. The attribute
    // names follow from word 11, byte 44.
    if (!c.Has(entry, 44)) return GameData_Fail("SHDR: entry %u lies outside the container", i);
    ShaderChunkRecord& s = shaders[i];
    // Reads without checking, so a Has call must cover the word first.
    auto word = [&c, entry](uint64_t n) { return ReadU32At(c.At(uint64_t(entry) + 4 * n)); };
    if (!c.String(word(0), &s.name)) return GameData_Fail("SHDR: name of shader %u outside the container", i);
    uint32_t type = word(1);
    // The top bit is a flag and not part of the type: 0x80000001 is type 1, extended.
    s.extended = (type & 0x80000000u) != 0;
    s.type = type & 0x7FFFFFFFu;
    for (int k = 0; k < 8; ++k)
      if (!c.String(word(2 + k), &s.sources[k]))
        return GameData_Fail("SHDR: source of shader %u outside the container", i);
    uint32_t attributes = word(10);
    // Checked before the resize, so that a corrupt count cannot ask for more memory than the
    // container's size justifies.
    if (!c.Has(uint64_t(entry) + 44, uint64_t(attributes) * 4))
      return GameData_Fail("SHDR: attributes of shader %u run past the container", i);
    s.attributes.resize(attributes);
    for (uint32_t a = 0; a < attributes; ++a)
      if (!c.String(word(11 + uint64_t(a)), &s.attributes[a]))
        return GameData_Fail("SHDR: attribute name of shader %u outside the container", i);
    if (s.extended) {
      // The version word follows the attributes: with 2 of them it is word 13, the four offset and
      // size pairs are words 14 to 21, and the version 2 block starts at word 22.
      uint64_t at = 11 + uint64_t(attributes);
      if (!c.Has(uint64_t(entry) + 4 * at, 4)) return GameData_Fail("SHDR: shader %u runs past the container", i);
      s.version = static_cast<int32_t>(word(at));
      if (s.version > 0) {
        if (!c.Has(uint64_t(entry) + 4 * (at + 1), 32))
          return GameData_Fail("SHDR: shader %u runs past the container", i);
        for (int k = 0; k < 4; ++k) {
          s.precompiled[k][0] = word(at + 1 + 2 * k);
          s.precompiled[k][1] = word(at + 2 + 2 * k);
          // An offset of 0 means no precompiled data, so its size is not checked.
          if (s.precompiled[k][0] != 0 && !c.Has(s.precompiled[k][0], s.precompiled[k][1]))
            return GameData_Fail("SHDR: precompiled data of shader %u runs past the container", i);
        }
      }
      if (s.version >= 2) {
        if (!c.Has(uint64_t(entry) + 4 * (at + 9), 16))
          return GameData_Fail("SHDR: shader %u runs past the container", i);
        s.extra[0] = word(at + 9);
        s.extra[1] = word(at + 11);
      }
    }
    s.present = true;
  }
  return true;
}

bool AssetRecords_CheckLinks() {
  const auto& audio = g_AssetRecords.audio;
  for (size_t i = 0; i < g_AssetRecords.sounds.size(); ++i) {
    const SoundRecord& s = g_AssetRecords.sounds[i];
    // An index of -1 means the sound has no data; any other negative index fails below, before it
    // is used as a subscript.
    if (!s.present || s.audioIndex == -1) continue;
    // Sounds of other audio groups find their data in the group's own file.
    if (s.group != 0 && !g_AssetRecords.audioGroups.empty()) continue;
    if (s.audioIndex < 0 || size_t(s.audioIndex) >= audio.size() || !audio[s.audioIndex].present)
      return GameData_Fail("SOND: sound %zu names audio entry %d, which the AUDO chunk lacks", i, s.audioIndex);
  }
  return true;
}
