/*
 * Serialises a GameDataDesc into one FORM container in a single forward pass, patching earlier
 * words when a later position becomes known. Run fixes the chunk order, and that order carries the
 * dependencies: code is placed before the variable and function chunks thread their chains through
 * it, and the string table follows the chunks that register text. The chunk bodies append to one
 * shared ByteWriter and note the positions that later steps need. Texture-page references are
 * filled near the end, from offsets collected while the page entries were written.
 */
#include "tools/container/container_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "tools/container/byte_writer.h"

namespace container {
namespace {

// One Writer makes one container: Run moves the bytes and the result out of the object, so it is
// meant for a single call. Some chunk bodies keep pointers into the description until their chunk
// ends, so the description must stay alive and unchanged while Run works.
class Writer {
 public:
  explicit Writer(const GameDataDesc& d) : d_(d) {}

  WrittenContainer Run() {
    w_.Bytes("FORM", 4);
    w_.U32(0);
    Chunk(d_.header.tag, [&] { Header(); });
    Chunk("OPTN", [&] { Options(); });
    Chunk("LANG", [&] { Language(); });
    Chunk("EXTN", [&] { Extensions(); });
    Chunk("SOND", [&] { Sounds(); });
    Chunk("AGRP", [&] {
      w_.List(d_.audioGroups.size(), [&](size_t i) { return d_.audioGroups[i].has_value(); },
              [&](size_t i) { w_.StringRef(d_.audioGroups[i]); });
    });
    Chunk("SPRT", [&] { Sprites(); });
    Chunk("BGND", [&] { Backgrounds(); });
    Chunk("PATH", [&] { Paths(); });
    Chunk("SCPT", [&] { Scripts(); });
    Chunk("GLOB", [&] {
      w_.U32(static_cast<uint32_t>(d_.globalInit.size()));
      for (int32_t code : d_.globalInit) w_.I32(code);
    });
    Chunk("SHDR", [&] { Shaders(); });
    Chunk("FONT", [&] { Fonts(); });
    Chunk("TMLN", [&] { TimeLines(); });
    Chunk("OBJT", [&] { Objects(); });
    Chunk("ROOM", [&] { Rooms(); });
    // VARI and FUNC read codeAt_, which Code fills, and rewrite operands in the bytes Code has
    // appended, so CODE must come first. With no code slots at all, the three chunks are left out
    // together.
    if (!d_.code.empty()) {
      Chunk("CODE", [&] { Code(); });
      Chunk("VARI", [&] { Variables(); });
      Chunk("FUNC", [&] { Functions(); });
    }
    Chunk("TPAG", [&] { PageEntries(); });
    // Text has to be registered by this point: a string added later would miss the table and its
    // reference would stay 0. The chunks below add none.
    Chunk("STRG", [&] { w_.WriteStringTable(); });
    Chunk("TXTR", [&] { Pages(); });
    Chunk("AUDO", [&] { Audio(); });
    for (const RawChunk& raw : d_.extraChunks)
      Chunk(raw.tag, [&] { w_.Bytes(raw.payload.data(), raw.payload.size()); });
    // Sprites, backgrounds and fonts precede TPAG, so their page-entry words still hold 0 here. An
    // index past the described entries throws, and no container is returned.
    w_.ResolvePageEntries(entryOffsets_);
    // The outer size leaves out the FORM tag and the size word itself: a container of 1000 bytes
    // stores 992.
    w_.PatchU32(4, w_.Pos() - 8);
    out_.bytes = std::move(w_.Bytes());
    return std::move(out_);
  }

 private:
  void Extensions() {
    const auto& packages = d_.extensions;
    // Packages, files and functions are nested lists. List stores absolute offsets, so an inner
    // list can be written in the middle of an outer entry without a base to subtract.
    w_.List(packages.size(), [](size_t) { return true; }, [&](size_t p) {
      const ExtensionPackageDesc& package = packages[p];
      w_.StringRef(package.name);
      w_.StringRef(package.second);
      w_.StringRef(package.third);
      w_.List(package.files.size(), [](size_t) { return true; }, [&](size_t f) {
        const ExtensionFileDesc& file = package.files[f];
        w_.StringRef(file.fileName);
        w_.StringRef(file.finalName);
        w_.StringRef(file.initName);
        w_.I32(file.kind);
        w_.List(file.functions.size(), [](size_t) { return true; }, [&](size_t g) {
          const ExtensionFunctionDesc& function = file.functions[g];
          w_.StringRef(function.name);
          w_.I32(function.id);
          w_.I32(function.callType);
          w_.I32(function.resultType);
          w_.StringRef(function.externalName);
          w_.U32(static_cast<uint32_t>(function.argTypes.size()));
          for (int32_t type : function.argTypes) w_.I32(type);
        });
      });
    });
  }

  // The size word counts the payload with its padding, but not the eight bytes of tag and size.
  // For a payload that starts on a 4-byte boundary, a 6-byte body is padded to 8, and both the
  // size word and payloadSizes say 8. The padding also puts the next tag on a boundary.
  template <class F>
  void Chunk(const std::string& tag, F body) {
    // Exactly four bytes are taken from the tag below, so any other length is refused, for the
    // description's header tag and raw chunk tags too.
    if (tag.size() != 4) throw std::invalid_argument("chunk tags have four letters");
    w_.Bytes(tag.data(), 4);
    const uint32_t sizeAt = w_.Pos();
    w_.U32(0);
    const uint32_t payload = w_.Pos();
    body();
    w_.Align(4);
    w_.PatchU32(sizeAt, w_.Pos() - payload);
    out_.payloadOffsets[tag] = payload;
    out_.payloadSizes[tag] = w_.Pos() - payload;
  }

  void Header() {
    const HeaderDesc& h = d_.header;
    w_.U8(h.debugFlag);
    w_.U8(h.version);
    w_.U16(0);
    w_.StringRef(h.title);
    w_.StringRef(h.configName);
    w_.I32(h.firstInstanceId);
    w_.I32(h.firstTileId);
    w_.I32(h.gameId);
    w_.Bytes(h.guid.data(), 16);
    w_.StringRef(h.gameName);
    w_.I32(h.majorVersion);
    for (int i = 0; i < 3; ++i) w_.U32(0);
    w_.I32(h.windowWidth);
    w_.I32(h.windowHeight);
    w_.U32(h.infoFlags);
    for (uint32_t word : h.keptWords) w_.U32(word);
    // The room order sits where the version puts it; later fields are left out.
    const int v = h.version;
    if (v < 8) throw std::invalid_argument("the writer makes headers of version 8 and later");
    // orderAt is the offset of the room count, and each test below adds the field that ends where
    // the next threshold starts. Version 11 gives 112: the display name goes at 100 and value104
    // at 104 to 111, then the count follows. Versions 8 and 9 go straight to the count at 100, and
    // 14 or later write all five fields and reach 128.
    const uint32_t orderAt = v < 10 ? 100 : v == 10 ? 104 : v == 11 ? 112 : v == 12 ? 120 : v == 13 ? 124 : 128;
    if (orderAt > 100) w_.StringRef(h.displayName);
    if (orderAt > 104) w_.I64(h.value104);
    if (orderAt > 112) w_.I64(h.value112);
    if (orderAt > 120) w_.I32(h.steamAppId);
    if (orderAt > 124) w_.I32(h.word124);
    w_.U32(static_cast<uint32_t>(h.roomOrder.size()));
    for (int32_t room : h.roomOrder) w_.I32(room);
    // Both versions matter here: a version 14 header whose major version is 1 ends after the room
    // order.
    if (h.version >= 14 && h.majorVersion >= 2) {
      for (uint32_t word : h.checkBlock) w_.U32(word);
      w_.F32(h.fixedFps);
    }
  }

  void Options() {
    const OptionsDesc& o = d_.options;
    if (o.newLayout) {
      // The new layout opens with a word that has just its top bit set. Its fields run to offset
      // 59, and the constant list then follows as it does in the old layout.
      w_.U32(0x80000000u);
      w_.I32(o.layoutVersion);
      w_.U32(o.flags);
      w_.U32(0);
      w_.I32(o.value16);
      w_.I32(o.windowColour);
      w_.I32(o.colourDepth);
      w_.I32(o.resolution);
      w_.I32(o.refreshRate);
      w_.I32(o.value36);
      w_.I32(o.value40);
      w_.U32(0);
      w_.U32(0);
      w_.StringRef(o.optionText);
      w_.I32(o.value56);
    } else {
      for (size_t i = 0; i < 35; ++i) {
        // oldWords[26] is skipped in favour of the reference, so the old layout still has 35
        // words, 140 bytes, before the constant count.
        if (i == 26) {  // offset 104: the option text
          w_.StringRef(o.optionText);
          continue;
        }
        w_.I32(o.oldWords[i]);
      }
    }
    w_.U32(static_cast<uint32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants) {
      w_.StringRef(name);
      w_.StringRef(value);
    }
  }

  void Language() {
    const LanguageDesc& l = d_.language;
    w_.U32(l.firstWord);
    w_.U32(static_cast<uint32_t>(l.languages.size()));
    w_.U32(static_cast<uint32_t>(l.entryNames.size()));
    for (const OptText& name : l.entryNames) w_.StringRef(name);
    // Every language writes exactly one word per entry name, with no count of its own. Missing
    // texts become null references and texts beyond the names are dropped, which keeps the next
    // language at the expected place.
    for (const auto& language : l.languages) {
      w_.StringRef(language.name);
      w_.StringRef(language.region);
      for (size_t i = 0; i < l.entryNames.size(); ++i)
        w_.StringRef(i < language.texts.size() ? language.texts[i] : OptText());
    }
  }

  void Sounds() {
    w_.List(d_.sounds.size(), [&](size_t i) { return d_.sounds[i].has_value(); }, [&](size_t i) {
      const SoundDesc& s = *d_.sounds[i];
      w_.StringRef(s.name);
      w_.I32(s.kind);
      w_.StringRef(s.extension);
      w_.StringRef(s.fileName);
      w_.U32(s.effects);
      w_.F32(s.volume);
      w_.F32(s.pitch);
      w_.I32(s.group);
      w_.I32(s.audioIndex);
    });
  }

  // Masks come in as one element per pixel and go out as one bit per pixel, each row starting on a
  // new byte. A sprite without masks writes just the count 0.
  void PackedMasks(const SpriteDesc& s) {
    w_.U32(static_cast<uint32_t>(s.masks.size()));
    const int rowBytes = (s.width + 7) / 8;
    for (const auto& mask : s.masks) {
      if (mask.size() != size_t(s.width) * size_t(s.height))
        throw std::invalid_argument("a mask has the sprite's size");
      for (int y = 0; y < s.height; ++y) {
        std::vector<uint8_t> row(rowBytes, 0);
        // The leftmost pixel takes the top bit. In a sprite 10 pixels wide a row has (10 + 7) / 8
        // = 2 bytes, and pixel 9 sets 0x80 >> 1 = 0x40 in the second; the unused low bits stay 0.
        for (int x = 0; x < s.width; ++x)
          if (mask[size_t(y) * s.width + x]) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        w_.Bytes(row.data(), row.size());
      }
    }
  }

  void Sprites() {
    const bool newFormat = d_.header.majorVersion >= 2;
    w_.List(d_.sprites.size(), [&](size_t i) { return d_.sprites[i].has_value(); }, [&](size_t i) {
      const SpriteDesc& s = *d_.sprites[i];
      w_.StringRef(s.name);
      // Note the order of the box: right comes before bottom, and bottom before top.
      for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop}) w_.I32(v);
      w_.Bool(s.transparent);
      w_.Bool(s.smooth);
      w_.Bool(s.preload);
      w_.I32(s.bboxMode);
      w_.Bool(s.precise);
      w_.I32(s.originX);
      w_.I32(s.originY);
      if (!s.versioned) {
        w_.I32(static_cast<int32_t>(s.frames.size()));
      } else {
        // The -1 stands where the plain form has its frame count, so it tells the two forms apart;
        // a real count cannot be negative.
        w_.I32(-1);
        w_.I32(s.formVersion);
        w_.I32(s.kind);
        if (newFormat) w_.F32(s.playbackSpeed);
        // Kinds 1 and 2 carry their own data and return early, so neither frame references nor
        // masks are written for them, even if the description has some.
        if (s.kind == 1) {
          w_.I32(1);
          w_.Bytes(s.vectorData.data(), s.vectorData.size());
          return;
        }
        if (s.kind == 2) {
          w_.I32(1);
          w_.U32(static_cast<uint32_t>(s.skeletonJson.size()));
          w_.U32(static_cast<uint32_t>(s.skeletonAtlas.size()));
          w_.U32(static_cast<uint32_t>(s.skeletonTexture.size()));
          w_.I32(s.skeletonTextureWidth);
          w_.I32(s.skeletonTextureHeight);
          w_.Bytes(s.skeletonJson.data(), s.skeletonJson.size());
          w_.Bytes(s.skeletonAtlas.data(), s.skeletonAtlas.size());
          w_.Bytes(s.skeletonTexture.data(), s.skeletonTexture.size());
          return;
        }
        // Without the new format there is no count word in the versioned form, so frames could not
        // be found again; they are refused rather than written uncounted.
        if (newFormat) w_.I32(static_cast<int32_t>(s.frames.size()));
        else if (!s.frames.empty()) throw std::invalid_argument("versioned frames need a new-format header");
      }
      for (int32_t entry : s.frames) w_.PageEntryRef(entry);
      PackedMasks(s);
    });
  }

  void Backgrounds() {
    w_.List(d_.backgrounds.size(), [&](size_t i) { return d_.backgrounds[i].has_value(); }, [&](size_t i) {
      const BackgroundDesc& b = *d_.backgrounds[i];
      w_.StringRef(b.name);
      w_.Bool(b.transparent);
      w_.Bool(b.smooth);
      w_.Bool(b.preload);
      w_.PageEntryRef(b.pageEntry);
      w_.I32(b.tileSetForm);
      // Forms below 2 end at the form word. From form 2 the tile indexes close the entry without a
      // count of their own, so the fields written before them have to describe how many there are.
      if (b.tileSetForm >= 2) {
        for (int32_t v : {b.tileWidth, b.tileHeight, b.borderX, b.borderY, b.columns, b.framesPerTile, b.tileCount})
          w_.I32(v);
        w_.U32(0);
        w_.I64(b.frameLength);
        for (int32_t t : b.tileIndexes) w_.I32(t);
      }
    });
  }

  void Paths() {
    w_.List(d_.paths.size(), [&](size_t i) { return d_.paths[i].has_value(); }, [&](size_t i) {
      const PathDesc& p = *d_.paths[i];
      w_.StringRef(p.name);
      w_.I32(p.kind);
      w_.Bool(p.closed);
      w_.I32(p.precision);
      w_.I32(static_cast<int32_t>(p.points.size()));
      for (const auto& pt : p.points) {
        w_.F32(pt.x);
        w_.F32(pt.y);
        w_.F32(pt.speed);
      }
    });
  }

  void Scripts() {
    w_.List(d_.scripts.size(), [&](size_t i) { return d_.scripts[i].has_value(); }, [&](size_t i) {
      const ScriptDesc& s = *d_.scripts[i];
      w_.StringRef(s.name);
      // One word serves both cases: the text offset of the source when there is one, otherwise the
      // code index. A script that has both loses its code index here.
      if (s.sourceText)
        w_.StringRef(s.sourceText);
      else
        w_.I32(s.codeIndex);
    });
  }

  void Shaders() {
    // Precompiled blobs follow the entries; their offsets are patched when written.
    std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> blobs;
    w_.List(d_.shaders.size(), [&](size_t i) { return d_.shaders[i].has_value(); }, [&](size_t i) {
      const ShaderDesc& s = *d_.shaders[i];
      w_.StringRef(s.name);
      w_.U32(s.type | (s.extended ? 0x80000000u : 0u));
      for (const OptText& source : s.sources) w_.StringRef(source);
      w_.U32(static_cast<uint32_t>(s.attributes.size()));
      for (const OptText& a : s.attributes) w_.StringRef(a);
      // The top bit of the type word was set above for extended shaders; the others end here and
      // keep no version or blobs.
      if (!s.extended) return;
      w_.I32(s.version);
      if (s.version > 0)
        for (const auto& blob : s.precompiled) {
          // The position of the offset word is noted before it is written. An empty blob is not
          // queued, so its offset and its size both stay 0.
          if (!blob.empty()) blobs.push_back({w_.Pos(), &blob});
          w_.U32(0);
          w_.U32(static_cast<uint32_t>(blob.size()));
        }
      if (s.version >= 2) {
        w_.U32(s.extra[0]);
        w_.U32(0);
        w_.U32(s.extra[1]);
        w_.U32(0);
      }
    });
    // Blobs are packed back to back without alignment once the list is complete, so an entry's
    // offset is the one way to find its blob.
    for (auto [at, blob] : blobs) {
      w_.PatchU32(at, w_.Pos());
      w_.Bytes(blob->data(), blob->size());
    }
  }

  void Fonts() {
    std::vector<std::pair<uint32_t, const FontDesc*>> glyphTables;
    w_.List(d_.fonts.size(), [&](size_t i) { return d_.fonts[i].has_value(); }, [&](size_t i) {
      const FontDesc& f = *d_.fonts[i];
      w_.StringRef(f.name);
      w_.StringRef(f.faceName);
      w_.I32(f.size);
      w_.Bool(f.bold);
      w_.Bool(f.italic);
      // Three values share this word: the first character in the low 16 bits, the character set
      // from bit 16 and the antialias value from bit 24. First 32, set 1 and antialias 2 give
      // 0x02010020.
      w_.U32(uint32_t(f.first) | uint32_t(f.charset) << 16 | uint32_t(f.antialiasPlusOne) << 24);
      w_.I32(f.last);
      w_.PageEntryRef(f.pageEntry);
      w_.F32(f.scaleX);
      w_.F32(f.scaleY);
      w_.U32(static_cast<uint32_t>(f.glyphs.size()));
      // The position is taken after the count, so it names the first glyph offset, which the loop
      // below the list patches.
      glyphTables.push_back({w_.Pos(), &f});
      for (size_t g = 0; g < f.glyphs.size(); ++g) w_.U32(0);
    });
    // Glyph records follow the entries, then the character map ends the chunk.
    for (auto [table, font] : glyphTables)
      for (size_t g = 0; g < font->glyphs.size(); ++g) {
        const GlyphDesc& glyph = font->glyphs[g];
        // A glyph record takes 16 bytes plus 4 per kerning pair, so records stay on 4-byte
        // boundaries without padding.
        w_.PatchU32(table + 4 * static_cast<uint32_t>(g), w_.Pos());
        w_.U16(glyph.character);
        for (int16_t v : {glyph.x, glyph.y, glyph.width, glyph.height, glyph.shift, glyph.offset}) w_.I16(v);
        w_.U16(static_cast<uint16_t>(glyph.kerning.size()));
        for (auto [other, amount] : glyph.kerning) {
          w_.I16(other);
          w_.I16(amount);
        }
      }
    w_.Align(4);
    // The map has no count in front of it; an odd number of codes is padded by Chunk.
    for (uint16_t code : d_.characterMap) w_.U16(code);
  }

  // An event entry {subtype, action count, action offsets} and its action records, whose
  // ninth word is the code index.
  void Event(const EventDesc& e) {
    w_.I32(e.subtype);
    w_.List(e.actionCodes.size(), [](size_t) { return true; }, [&](size_t a) {
      for (int k = 0; k < 8; ++k) w_.U32(0);
      w_.I32(e.actionCodes[a]);
    });
  }

  void TimeLines() {
    w_.List(d_.timelines.size(), [&](size_t i) { return d_.timelines[i].has_value(); }, [&](size_t i) {
      const TimeLineDesc& t = *d_.timelines[i];
      w_.StringRef(t.name);
      w_.U32(static_cast<uint32_t>(t.moments.size()));
      // Each moment takes eight bytes here, its time and then the offset of its event. The offset
      // of moment 2 is therefore at table + 8 * 2 + 4 = table + 20.
      const uint32_t table = w_.Pos();
      for (const auto& m : t.moments) {
        w_.I32(m.time);
        w_.U32(0);
      }
      for (size_t k = 0; k < t.moments.size(); ++k) {
        w_.PatchU32(table + 8 * static_cast<uint32_t>(k) + 4, w_.Pos());
        Event(t.moments[k].event);
      }
    });
  }

  void Objects() {
    const int version = d_.header.version;
    w_.List(d_.objects.size(), [&](size_t i) { return d_.objects[i].has_value(); }, [&](size_t i) {
      const ObjectDesc& o = *d_.objects[i];
      w_.StringRef(o.name);
      w_.I32(o.sprite);
      w_.Bool(o.visible);
      w_.Bool(o.solid);
      w_.I32(o.depth);
      w_.Bool(o.persistent);
      w_.I32(o.parent);
      w_.I32(o.mask);
      if (version > 5) {
        w_.Bool(o.usesPhysics);
        w_.Bool(o.sensor);
        w_.I32(o.shape);
        w_.F32(o.density);
        w_.F32(o.restitution);
        w_.I32(o.group);
        w_.F32(o.linearDamping);
        w_.F32(o.angularDamping);
        // The point count comes before the version 9 fields and the points come after them, so the
        // count and its data are not adjacent from version 9 on.
        w_.I32(static_cast<int32_t>(o.shapePoints.size()));
        if (version >= 9) {
          w_.F32(o.friction);
          w_.Bool(o.awake);
          w_.Bool(o.kinematic);
        }
        for (auto [x, y] : o.shapePoints) {
          w_.F32(x);
          w_.F32(y);
        }
      }
      // The position in the outer list is the event type. Types without events still get an entry,
      // an inner list with count 0, so that the later types keep their index.
      w_.List(o.events.size(), [](size_t) { return true; }, [&](size_t type) {
        const auto& events = o.events[type];
        w_.List(events.size(), [](size_t) { return true; }, [&](size_t k) { Event(events[k]); });
      });
    });
  }

  void Rooms() {
    w_.List(d_.rooms.size(), [&](size_t i) { return d_.rooms[i].has_value(); }, [&](size_t i) {
      const RoomDesc& r = *d_.rooms[i];
      const uint32_t start = w_.Pos();
      w_.StringRef(r.name);
      w_.StringRef(r.caption);
      w_.I32(r.width);
      w_.I32(r.height);
      w_.I32(r.speed);
      w_.Bool(r.persistent);
      w_.I32(r.colour);
      w_.Bool(r.showColour);
      w_.I32(r.creationCode);
      w_.U32(r.flags);
      // Four offset words are reserved, in the order backgrounds, views, instances and tiles. Each
      // is patched just before its List call, because a list starts at its count word.
      const uint32_t lists = w_.Pos();
      for (int k = 0; k < 4; ++k) w_.U32(0);
      w_.Bool(r.physicsWorld);
      // The layer word must land 88 bytes after the start, where it is patched below. The fields
      // before this line fill 60 bytes and the three floats and the layer word follow, so skipped
      // has to supply four words: 60 + 16 + 12 = 88.
      for (int32_t v : r.skipped) w_.I32(v);
      w_.F32(r.gravityX);
      w_.F32(r.gravityY);
      w_.F32(r.pixelsToMetres);
      w_.U32(0);  // layer list, written after the tiles
      w_.PatchU32(lists, w_.Pos());
      w_.List(r.backgrounds.size(), [](size_t) { return true; }, [&](size_t k) {
        const RoomBackgroundDesc& b = r.backgrounds[k];
        w_.Bool(b.visible);
        w_.Bool(b.foreground);
        for (int32_t v : {b.index, b.x, b.y}) w_.I32(v);
        w_.Bool(b.tileX);
        w_.Bool(b.tileY);
        w_.I32(b.speedX);
        w_.I32(b.speedY);
        w_.Bool(b.stretch);
      });
      w_.PatchU32(lists + 4, w_.Pos());
      w_.List(r.views.size(), [](size_t) { return true; }, [&](size_t k) {
        const RoomViewDesc& v = r.views[k];
        w_.Bool(v.visible);
        for (int32_t x : {v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.portX, v.portY, v.portWidth, v.portHeight,
                          v.borderX, v.borderY, v.speedX, v.speedY, v.followObject})
          w_.I32(x);
      });
      w_.PatchU32(lists + 8, w_.Pos());
      w_.List(r.instances.size(), [](size_t) { return true; }, [&](size_t k) {
        const PlacedInstanceDesc& p = r.instances[k];
        for (int32_t v : {p.x, p.y, p.object, p.id, p.creationCode}) w_.I32(v);
        w_.F32(p.scaleX);
        w_.F32(p.scaleY);
        w_.U32(p.colour);
        w_.F32(p.angle);
      });
      w_.PatchU32(lists + 12, w_.Pos());
      w_.List(r.tiles.size(), [](size_t) { return true; }, [&](size_t k) {
        const TileDesc& t = r.tiles[k];
        // Tile writes the same record for the tiles in layers; a change of fields here has to be
        // made there as well.
        for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) w_.I32(v);
        w_.F32(t.scaleX);
        w_.F32(t.scaleY);
        w_.U32(t.colour);
      });
      // A room without layers keeps 0 in the layer word. Layers that are present but empty still
      // get an offset, to a list with count 0.
      if (r.layers) {
        w_.PatchU32(start + 88, w_.Pos());
        Layers(*r.layers);
      }
    });
  }

  void Tile(const TileDesc& t) {
    for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) w_.I32(v);
    w_.F32(t.scaleX);
    w_.F32(t.scaleY);
    w_.U32(t.colour);
  }

  // The common head is written for every layer, and the type then picks the one body that follows.
  // A type outside 1 to 4 ends after the head, and data set for another type is ignored.
  void Layers(const std::vector<LayerDesc>& layers) {
    w_.List(layers.size(), [](size_t) { return true; }, [&](size_t i) {
      const LayerDesc& l = layers[i];
      w_.StringRef(l.name);
      for (int32_t v : {l.id, l.type, l.depth}) w_.I32(v);
      for (float f : {l.x, l.y, l.speedX, l.speedY}) w_.F32(f);
      w_.Bool(l.visible);
      if (l.type == 1) {
        const LayerBackgroundDesc& b = l.background;
        w_.Bool(b.visible);
        w_.Bool(b.foreground);
        w_.I32(b.sprite);
        w_.Bool(b.tileX);
        w_.Bool(b.tileY);
        w_.Bool(b.stretch);
        w_.U32(b.colour);
        w_.F32(b.imageIndex);
        w_.F32(b.imageSpeed);
      } else if (l.type == 2) {
        w_.I32(static_cast<int32_t>(l.instanceIds.size()));
        for (int32_t id : l.instanceIds) w_.I32(id);
      } else if (l.type == 3) {
        // Two offset words lead the body, tiles first and sprites second, and both are patched as
        // their lists start.
        const uint32_t lists = w_.Pos();
        w_.U32(0);
        w_.U32(0);
        w_.PatchU32(lists, w_.Pos());
        w_.List(l.tiles.size(), [](size_t) { return true; }, [&](size_t k) { Tile(l.tiles[k]); });
        w_.PatchU32(lists + 4, w_.Pos());
        w_.List(l.sprites.size(), [](size_t) { return true; }, [&](size_t k) {
          const LayerSpriteDesc& s = l.sprites[k];
          w_.StringRef(s.name);
          for (int32_t v : {s.sprite, s.x, s.y}) w_.I32(v);
          w_.F32(s.scaleX);
          w_.F32(s.scaleY);
          w_.U32(s.colour);
          for (float f : {s.imageSpeed, s.imageIndex, s.angle}) w_.F32(f);
        });
      } else if (l.type == 4) {
        // The cells follow the map's width and height without a count, so mapWidth * mapHeight is
        // what gives their number.
        for (int32_t v : {l.tileSet, l.mapWidth, l.mapHeight}) w_.I32(v);
        for (uint32_t cell : l.cells) w_.U32(cell);
      }
    });
  }

  // The table is built by hand because List would align each record. A record has eleven 16-bit
  // values, 22 bytes, and the records are packed: with the first at 1000, the second starts at
  // 1022.
  void PageEntries() {
    w_.U32(static_cast<uint32_t>(d_.pageEntries.size()));
    const uint32_t table = w_.Pos();
    for (size_t i = 0; i < d_.pageEntries.size(); ++i) w_.U32(0);
    for (size_t i = 0; i < d_.pageEntries.size(); ++i) {
      const TexturePageEntryDesc& e = d_.pageEntries[i];
      w_.PatchU32(table + 4 * static_cast<uint32_t>(i), w_.Pos());
      // The push order makes the position in entryOffsets_ equal to the entry index, which
      // ResolvePageEntries relies on.
      entryOffsets_.push_back(w_.Pos());
      for (int16_t v : {e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight, e.targetX, e.targetY, e.targetWidth,
                        e.targetHeight, e.boundWidth, e.boundHeight, e.page})
        w_.I16(v);
    }
  }

  void Pages() {
    w_.U32(static_cast<uint32_t>(d_.pages.size()));
    const uint32_t table = w_.Pos();
    for (size_t i = 0; i < d_.pages.size(); ++i) w_.U32(0);
    // Three passes: the offset table, then small records of flags and image offset, then the
    // images themselves. pngAt holds the position of each image offset until the last pass knows
    // where the image lands.
    std::vector<uint32_t> pngAt;
    for (size_t i = 0; i < d_.pages.size(); ++i) {
      w_.PatchU32(table + 4 * static_cast<uint32_t>(i), w_.Pos());
      w_.U32(d_.pages[i].flags);
      pngAt.push_back(w_.Pos());
      w_.U32(0);
    }
    for (size_t i = 0; i < d_.pages.size(); ++i) {
      w_.Align(4);
      w_.PatchU32(pngAt[i], w_.Pos());
      w_.Bytes(d_.pages[i].png.data(), d_.pages[i].png.size());
    }
  }

  void Audio() {
    w_.List(d_.audio.size(), [&](size_t i) { return d_.audio[i].has_value(); }, [&](size_t i) {
      // The length word is what the list offset points at; the sound bytes start four bytes later.
      // List aligns the next entry, so an odd length needs no padding here.
      w_.U32(static_cast<uint32_t>(d_.audio[i]->size()));
      w_.Bytes(d_.audio[i]->data(), d_.audio[i]->size());
    });
  }

  // CODE: the entry list, the 20-byte entries, then each piece's code.
  void Code() {
    const size_t n = d_.code.size();
    // Empty slots keep 0 here and no code is written for them. Variables and Functions skip the
    // same slots, so that 0 is not used as a base.
    codeAt_.assign(n, 0);
    std::vector<uint32_t> entryAt(n, 0);
    w_.List(n, [&](size_t i) { return d_.code[i].has_value(); }, [&](size_t i) {
      const CodeDesc& c = *d_.code[i];
      entryAt[i] = w_.Pos();
      w_.StringRef(c.name);
      w_.U32(static_cast<uint32_t>(c.code.size()));
      w_.U16(c.locals);
      w_.U16(c.arguments);
      w_.I32(0);  // patched: the code's distance from this field
      w_.U32(c.startOffset);
    });
    for (size_t i = 0; i < n; ++i) {
      if (!d_.code[i]) continue;
      const CodeDesc& c = *d_.code[i];
      w_.Align(4);
      codeAt_[i] = w_.Pos();
      // The distance is measured from the field itself, 12 bytes into the entry, not from the
      // entry's start. An entry at 1000 with its code at 1200 stores 1200 - 1012 = 188.
      w_.PatchU32(entryAt[i] + 12, codeAt_[i] - (entryAt[i] + 12));
      // The description is const, so string operands are filled in on a copy.
      std::vector<uint8_t> bytes = c.code;
      for (const CodeDesc::StringUse& s : c.strings) {
        // Instructions take the string's index, not its text offset, so the operand can be written
        // at once with no later patch. The text still has to enter the table now, before STRG is
        // written.
        const uint32_t index = w_.StringIndex(s.text);
        // The operand is the word after the 4-byte instruction word. An offset that runs past the
        // code makes at() throw.
        for (int b = 0; b < 4; ++b) bytes.at(s.offset + 4 + b) = static_cast<uint8_t>(index >> (8 * b));
      }
      w_.Bytes(bytes.data(), bytes.size());
    }
  }

  // Writes one occurrence chain through the code already written: each operand keeps its top
  // bits (`keep`) and takes the distance to the next occurrence.
  void Chain(const std::vector<uint32_t>& occurrences, uint32_t keep) {
    std::vector<uint8_t>& b = w_.Bytes();
    for (size_t k = 0; k < occurrences.size(); ++k) {
      const uint32_t at = occurrences[k] + 4;
      const uint32_t old = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
      // Distances run from instruction to instruction, and the last one is 0. Occurrences at 100,
      // 140 and 200 store 40, 60 and 0. The caller must pass them in ascending order, or the
      // subtraction would wrap around.
      const uint32_t distance = k + 1 < occurrences.size() ? occurrences[k + 1] - occurrences[k] : 0;
      // Patching overwrites bytes in place and does not grow the vector, so the reference b stays
      // valid through the loop.
      w_.PatchU32(at, (old & keep) | (distance & ~keep));
    }
  }

  // VARI (format 15): the three counts, then one entry per variable with its occurrence chain.
  void Variables() {
    struct Entry {
      std::string name;
      int32_t kind, id;
      std::vector<uint32_t> occurrences;
    };
    // Entries are collected from the whole code before anything is written, because the three
    // counts come first in the chunk. They stay in order of first use.
    std::vector<Entry> entries;
    std::map<std::string, int32_t> globals, instances;
    uint32_t mostLocals = 0;
    for (size_t i = 0; i < d_.code.size(); ++i) {
      if (!d_.code[i]) continue;
      const CodeDesc& c = *d_.code[i];
      // This takes the declared local count, not the number of local names, and counts pieces that
      // use no variables too.
      mostLocals = std::max<uint32_t>(mostLocals, c.locals);
      for (const CodeDesc::VariableUse& u : c.variables) {
        int32_t kind, id;
        // The builtin flag wins over the instance kind. Builtins share the id -6 and are told
        // apart by name alone.
        if (u.builtin) {
          kind = -6;
          id = -6;
        } else if (u.instanceKind == -5) {
          kind = -5;
          // The size is read before the insertion, so new names get 0, 1, 2 and so on; for a known
          // name emplace changes nothing and returns the old id.
          id = globals.emplace(u.name, static_cast<int32_t>(globals.size())).first->second;
        } else if (u.instanceKind == -7) {
          kind = -7;
          // A local's id is its position in the names of its own code piece, so a name that is
          // missing there has no id and is refused.
          auto it = std::find(c.localNames.begin(), c.localNames.end(), u.name);
          if (it == c.localNames.end()) throw std::invalid_argument("local variable " + u.name + " is not in its code's names");
          id = static_cast<int32_t>(it - c.localNames.begin());
        } else {
          // Every other instance kind, self included, shares one set of ids and is written as kind
          // -1.
          kind = -1;
          id = instances.emplace(u.name, static_cast<int32_t>(instances.size())).first->second;
        }
        // Name, kind and id must all match. A local called i at position 0 in two pieces shares
        // one entry and one chain across them, while the same name at positions 0 and 2 makes two
        // entries.
        auto e = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& x) { return x.name == u.name && x.kind == kind && x.id == id; });
        if (e == entries.end()) {
          entries.push_back({u.name, kind, id, {}});
          e = entries.end() - 1;
        }
        e->occurrences.push_back(codeAt_[i] + u.offset);
      }
    }
    w_.U32(static_cast<uint32_t>(globals.size()));
    w_.U32(static_cast<uint32_t>(instances.size()));
    w_.U32(mostLocals);
    for (Entry& e : entries) {
      std::sort(e.occurrences.begin(), e.occurrences.end());
      // The mask keeps the top four bits of the operand, where the reference flags are, and leaves
      // 28 bits for the distance.
      Chain(e.occurrences, 0xF0000000u);
      w_.StringRef(e.name);
      w_.I32(e.kind);
      w_.I32(e.id);
      w_.U32(static_cast<uint32_t>(e.occurrences.size()));
      // The chain is entered at this absolute container offset. An entry is created only together
      // with an occurrence, so front() has one to return.
      w_.U32(e.occurrences.front());
    }
  }

  // FUNC (format 15): the count, one entry per function with its chain, then the local names.
  void Functions() {
    std::vector<std::pair<std::string, std::vector<uint32_t>>> entries;
    for (size_t i = 0; i < d_.code.size(); ++i) {
      if (!d_.code[i]) continue;
      for (const CodeDesc::FunctionUse& u : d_.code[i]->functions) {
        // Functions are matched by name alone, so calls from different code pieces join one chain.
        auto e = std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.first == u.name; });
        if (e == entries.end()) {
          entries.push_back({u.name, {}});
          e = entries.end() - 1;
        }
        e->second.push_back(codeAt_[i] + u.offset);
      }
    }
    w_.U32(static_cast<uint32_t>(entries.size()));
    for (auto& [name, occurrences] : entries) {
      std::sort(occurrences.begin(), occurrences.end());
      // With nothing kept, the distance replaces the whole operand word.
      Chain(occurrences, 0);
      w_.StringRef(name);
      w_.U32(static_cast<uint32_t>(occurrences.size()));
      w_.U32(occurrences.front());
    }
    // Pieces without local names are left out, and the count below covers just those listed.
    std::vector<const CodeDesc*> withLocals;
    for (const auto& c : d_.code)
      if (c && !c->localNames.empty()) withLocals.push_back(&*c);
    w_.U32(static_cast<uint32_t>(withLocals.size()));
    for (const CodeDesc* c : withLocals) {
      w_.U32(static_cast<uint32_t>(c->localNames.size()));
      w_.StringRef(c->name);
      for (size_t k = 0; k < c->localNames.size(); ++k) {
        // This number is the same position that Variables uses as the local's id, so both have to
        // follow the order of localNames.
        w_.U32(static_cast<uint32_t>(k));
        w_.StringRef(c->localNames[k]);
      }
    }
  }

  const GameDataDesc& d_;
  ByteWriter w_;
  std::vector<uint32_t> codeAt_;  // container offset of each piece's code
  WrittenContainer out_;
  // Container offset of each texture-page entry, in entry order; filled by PageEntries and read at
  // the end of Run.
  std::vector<uint32_t> entryOffsets_;
};

}  // namespace

WrittenContainer WriteContainer(const GameDataDesc& desc) { return Writer(desc).Run(); }

}  // namespace container
