/*
 * Builds the game's data container from the manifest and writes it together with the loose files
 * the game reads beside it: streamed sounds, default controls and practice scenarios. PackAssets
 * fills one GameDataDesc part by part and hands the images to PackArt, which draws sprites, bakes
 * fonts and packs both onto shared pages. The parts refer to each other by index, so the order in
 * which code pieces, page entries and embedded sounds are added is part of the result. The
 * container is written last, after the other steps have succeeded; loose files written before a
 * failure stay on disk.
 */
#include "tools/packgame/pack_assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/container/container_writer.h"
#include "tools/packgame/art.h"
#include "tools/packgame/audio.h"
#include "tools/packgame/fonts.h"
#include "tools/packgame/pages.h"
#include "tools/packgame/skeletons.h"

namespace packgame {
namespace {

// BakeFont looks here for the condensed DejaVu faces, so the machine that packs needs them
// installed in this folder; otherwise PackArt fails with BakeFont's message.
constexpr const char* kFaceFolder = "/usr/share/fonts/truetype/dejavu";

// Binary mode keeps the bytes as given, including CR LF in text. The one test after the write
// covers a failed open too, since writing to an unopened stream leaves it in a failed state.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Bounding box of the drawn pixels of all frames; the whole image when nothing is drawn.
void BoundingBox(const std::vector<Image>& frames, container::SpriteDesc* s) {
  // The edges start inside out, so the first drawn area replaces all four, and a right edge still
  // at -1 after the loop means that nothing was drawn. The sprite's width and height must be set
  // before the call.
  int left = s->width, right = -1, top = s->height, bottom = -1;
  for (const Image& f : frames) {
    Crop drawn;
    if (!DrawnArea(f, &drawn)) continue;
    left = std::min(left, drawn.x);
    // The edges are inclusive: an area at x 4 that is 10 wide ends at 13.
    right = std::max(right, drawn.x + drawn.width - 1);
    top = std::min(top, drawn.y);
    bottom = std::max(bottom, drawn.y + drawn.height - 1);
  }
  if (right < 0) {
    left = 0;
    top = 0;
    right = s->width - 1;
    bottom = s->height - 1;
  }
  s->bboxLeft = left;
  s->bboxRight = right;
  s->bboxTop = top;
  s->bboxBottom = bottom;
}

// This plain pair fills the first two source slots of each shader, whatever its own code does. The
// three attribute names have to agree with the list PackAssets gives each shader.
const char* kVertexShader =
    "attribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
    "varying vec2 v_vTexcoord;\nvarying vec4 v_vColour;\nuniform mat4 gm_Matrices[5];\n"
    "void main() {\n  gl_Position = gm_Matrices[4] * vec4(in_Position, 1.0);\n  v_vColour = in_Colour;\n"
    "  v_vTexcoord = in_TextureCoord;\n}\n";
const char* kFragmentShader =
    "varying vec2 v_vTexcoord;\nvarying vec4 v_vColour;\nuniform sampler2D gm_BaseTexture;\n"
    "void main() {\n  gl_FragColor = v_vColour * texture2D(gm_BaseTexture, v_vTexcoord);\n}\n";

// Reads in binary so that the text arrives byte for byte. When the file cannot be opened, *text
// keeps its old content.
bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// The shaders folder lies next to the manifest folder, so "assets/manifest" leads to
// "assets/manifest/../shaders/". On false the vertex text may already be filled, so the two are
// meant to be used only on true.
bool ReadShaderPair(const std::string& manifestFolder, const std::string& name, std::string* vertex,
                    std::string* fragment) {
  const std::string stem = manifestFolder + "/../shaders/" + name;
  return ReadText(stem + ".vsh", vertex) && ReadText(stem + ".fsh", fragment);
}

// The order of the images ties the two halves together: sprite frames in manifest order, then
// fonts. The second half walks the same order with a running counter to give each frame and font
// its page entry, so a change to one loop has to be made in the other.
bool PackArt(const manifest::Manifest& m, container::GameDataDesc* out, std::string* error) {
  container::GameDataDesc& d = *out;
  std::vector<std::vector<Image>> spriteFrames;
  std::vector<const Image*> images;
  for (const manifest::Sprite& s : m.sprites) {
    // Added even for a skeleton sprite, whose list stays empty, so that spriteFrames[i] goes with
    // m.sprites[i].
    spriteFrames.emplace_back();
    // A skeleton sprite has no frames on the pages: its atlas page travels with it.
    if (IsSkeletonRecipe(s.recipe)) continue;
    for (int f = 0; f < s.frames; ++f) spriteFrames.back().push_back(DrawSpriteFrame(s, f));
  }
  // Pointers are taken only now that all frames are drawn; while the lists still grow, their
  // images can move in memory and leave the pointers dangling.
  for (auto& frames : spriteFrames)
    for (Image& f : frames) images.push_back(&f);
  // Sprite frames go on cropped to what they show; a font's glyph rectangles are measured from the
  // corner of its whole image, which goes on as it is.
  std::vector<bool> whole(images.size(), false);
  // Sized in advance for the same reason: the address of each font's image goes into the list
  // while later fonts are still being baked.
  std::vector<BakedFont> fonts(m.fonts.size());
  for (size_t i = 0; i < m.fonts.size(); ++i) {
    if (!BakeFont(m.fonts[i], kFaceFolder, &fonts[i], error)) return false;
    images.push_back(&fonts[i].image);
    // Has to grow in step with images, as the flag belongs to the image at the same position.
    whole.push_back(true);
  }
  std::vector<Image> pages;
  d.pageEntries = PackPages(images, &pages, whole);
  for (const Image& p : pages) d.pages.push_back({0, container::EncodePng(p.width, p.height, p.rgba)});

  // With sprites of 2 and 3 frames and no others, the frames take entries 0 to 1 and 2 to 4, and
  // the first font takes entry 5. Skeleton sprites take none.
  size_t entry = 0;
  for (size_t i = 0; i < m.sprites.size(); ++i) {
    const manifest::Sprite& s = m.sprites[i];
    container::SpriteDesc sd;
    sd.name = s.name;
    sd.width = s.width;
    sd.height = s.height;
    sd.originX = s.originX;
    sd.originY = s.originY;
    sd.precise = s.precise;
    if (IsSkeletonRecipe(s.recipe)) {
      SkeletonAsset skeleton = BuildSkeleton(s);
      sd.versioned = true;
      sd.kind = 2;
      // No frames were drawn to measure, so the box is the whole declared size, with inclusive
      // edges.
      sd.bboxLeft = 0;
      sd.bboxTop = 0;
      sd.bboxRight = s.width - 1;
      sd.bboxBottom = s.height - 1;
      // The container keeps the texts scrambled; the runner unscrambles them as it loads.
      ScrambleSkeletonText(reinterpret_cast<uint8_t*>(skeleton.json.data()), skeleton.json.size());
      // Both texts are changed in place, so this has to happen before they are moved into the
      // description.
      ScrambleSkeletonText(reinterpret_cast<uint8_t*>(skeleton.atlas.data()), skeleton.atlas.size());
      sd.skeletonJson = std::move(skeleton.json);
      sd.skeletonAtlas = std::move(skeleton.atlas);
      sd.skeletonTexture = std::move(skeleton.page);
      sd.skeletonTextureWidth = skeleton.pageWidth;
      sd.skeletonTextureHeight = skeleton.pageHeight;
      d.sprites.push_back(std::move(sd));
      continue;
    }
    BoundingBox(spriteFrames[i], &sd);
    for (int f = 0; f < s.frames; ++f) sd.frames.push_back(static_cast<int32_t>(entry++));
    if (s.precise)
      for (const Image& f : spriteFrames[i]) {
        // One byte per pixel of the uncropped frame, row by row: 1 wherever alpha is not 0, so
        // even a faint pixel counts as solid.
        std::vector<uint8_t> mask(size_t(f.width) * f.height);
        for (size_t p = 0; p < mask.size(); ++p) mask[p] = f.rgba[p * 4 + 3] ? 1 : 0;
        sd.masks.push_back(std::move(mask));
      }
    d.sprites.push_back(std::move(sd));
  }
  for (BakedFont& f : fonts) {
    // Fonts continue the count where the sprite frames stopped. The glyph rectangles stay relative
    // to the font's own image.
    f.desc.pageEntry = static_cast<int32_t>(entry++);
    d.fonts.push_back(f.desc);
  }
  return true;
}

// Returns false with a message at the first step that fails. The container goes to `out`, the
// loose files to `programFolder`.
bool PackAssets(const manifest::Manifest& m, const std::string& manifestFolder, const std::string& out,
                const std::string& programFolder, std::string* error) {
  container::GameDataDesc d;
  std::map<std::string, int32_t> codeIndex;
  // A piece's position in code.txt is its index in the container. Scripts use that position
  // directly, while the room's creation code and the object events look it up here by name.
  for (size_t i = 0; i < m.code.size(); ++i) codeIndex[m.code[i].name] = static_cast<int32_t>(i);

  // Header, options and the room.
  d.header.version = static_cast<uint8_t>(manifest::NumberOf(m.header, "format_version", 15));
  d.header.majorVersion = static_cast<int32_t>(manifest::NumberOf(m.header, "major_version", 1));
  // Text entries read with at() are mandatory, and a missing key throws std::out_of_range; the
  // numeric ones fall back to the default given.
  d.header.gameName = m.header.at("game_name");
  d.header.displayName = m.header.at("display_name");
  d.header.title = m.header.at("game_name");
  d.header.configName = m.header.at("config_name");
  d.header.infoFlags = static_cast<uint32_t>(manifest::NumberOf(m.header, "info_flags", 0));
  d.header.windowWidth = static_cast<int32_t>(manifest::NumberOf(m.header, "window_width", 1280));
  d.header.windowHeight = static_cast<int32_t>(manifest::NumberOf(m.header, "window_height", 720));
  d.header.firstInstanceId = static_cast<int32_t>(manifest::NumberOf(m.header, "first_instance_id", 100000));
  d.header.firstTileId = static_cast<int32_t>(manifest::NumberOf(m.header, "first_tile_id", 10000000));
  d.header.steamAppId = static_cast<int32_t>(manifest::NumberOf(m.header, "steam_app_id", 0));
  // The one room added below has index 0.
  d.header.roomOrder = {0};
  // The room's speed is read again for the room itself, with the same fallback of 60, so the two
  // rates agree.
  d.header.fixedFps = static_cast<float>(manifest::NumberOf(m.room, "speed", 60));
  d.options.flags = static_cast<uint32_t>(manifest::NumberOf(m.header, "options_flags", 0));

  container::RoomDesc room;
  room.name = m.room.at("name");
  room.caption = std::string("");
  room.width = static_cast<int32_t>(manifest::NumberOf(m.room, "width", 50000));
  room.height = static_cast<int32_t>(manifest::NumberOf(m.room, "height", 50000));
  room.speed = static_cast<int32_t>(manifest::NumberOf(m.room, "speed", 60));
  room.colour = static_cast<int32_t>(manifest::NumberOf(m.room, "colour", 0));
  auto creation = codeIndex.find(m.room.at("creation_code"));
  // A creation code name without a row in code.txt gives -1 rather than an error.
  room.creationCode = creation == codeIndex.end() ? -1 : creation->second;
  room.flags = 1;  // views enabled
  container::RoomViewDesc view;
  view.visible = true;
  // View and port both take the window's size, so the first view is shown at a scale of one to
  // one.
  view.viewWidth = view.portWidth = d.header.windowWidth;
  view.viewHeight = view.portHeight = d.header.windowHeight;
  room.views.push_back(view);
  // Fills the list up to eight views; these seven keep their default values.
  for (int i = 1; i < 8; ++i) room.views.push_back(container::RoomViewDesc{});
  d.rooms.push_back(room);

  if (!PackArt(m, &d, error)) return false;

  // Sounds: streamed music beside the program, effects inside the container.
  for (const manifest::Sound& s : m.sounds) {
    container::SoundDesc sd;
    sd.name = s.name;
    sd.volume = s.volume;
    std::vector<int16_t> samples = SynthesiseSound(s);
    if (s.streamed) {
      sd.kind = 100;
      // The extension depends on the first letter of the sound's name, but the file written and
      // named is an .ogg either way.
      sd.extension = std::string(s.name[0] == 'm' ? ".mp3" : ".wav");
      sd.fileName = s.name + ".ogg";
      std::vector<uint8_t> ogg;
      if (!EncodeOgg(samples, &ogg, error) || !WriteFile(programFolder + "/" + s.name + ".ogg", ogg, error))
        return false;
    } else {
      sd.kind = 101;
      sd.extension = std::string(".wav");
      sd.fileName = s.name + ".wav";
      // Taken before the push, so it is the position the sound is about to get: the first embedded
      // sound has index 0. Streamed sounds do not advance it.
      sd.audioIndex = static_cast<int32_t>(d.audio.size());
      d.audio.push_back(WaveFile(samples));
    }
    d.sounds.push_back(sd);
  }
  d.audioGroups.push_back(std::string("audiogroup_default"));

  // The controls' default bindings, a text file beside the program.
  const std::string controls = manifest::DefaultControlsText(m);
  if (!WriteFile(programFolder + "/DefaultControls.txt", std::vector<uint8_t>(controls.begin(), controls.end()), error))
    return false;

  // The practice scenarios, plain character files the game reads from "Scenarios" beside it.
  std::error_code made;
  // The error code is not looked at here; if the folder could not be made, writing the first
  // scenario into it fails and reports that.
  std::filesystem::create_directories(programFolder + "/Scenarios", made);
  for (const char* scenario : {"PauseTutorial", "ThrowTutorial", "FreeformTutorial"}) {
    std::string text;
    const std::string from = manifestFolder + "/../scenarios/" + scenario + ".dat";
    if (!ReadText(from, &text)) {
      *error = "cannot read " + from;
      return false;
    }
    if (!WriteFile(programFolder + "/Scenarios/" + scenario + ".dat", std::vector<uint8_t>(text.begin(), text.end()), error))
      return false;
  }

  // Scripts, shaders and objects.
  for (size_t i = 0; i < m.code.size(); ++i)
    if (m.code[i].name.rfind("qsl_Script_", 0) == 0)
      d.scripts.push_back(container::ScriptDesc{m.code[i].name.substr(11), static_cast<int32_t>(i), {}});
  // Shaders keep their manifest order, so a shader's position in the container equals its index in
  // shaders.txt.
  for (const manifest::Shader& s : m.shaders) {
    container::ShaderDesc sd;
    sd.name = s.name;
    sd.sources[0] = std::string(kVertexShader);
    sd.sources[1] = std::string(kFragmentShader);
    // The runner compiles the second pair, the GLSL of this platform.
    std::string vertex, fragment;
    // The second pair is set only when both files were read; otherwise these two slots keep their
    // defaults and packing goes on.
    if (ReadShaderPair(manifestFolder, s.name, &vertex, &fragment)) {
      sd.sources[2] = vertex;
      sd.sources[3] = fragment;
    }
    sd.attributes = {std::string("in_Position"), std::string("in_Colour"), std::string("in_TextureCoord")};
    d.shaders.push_back(sd);
  }
  for (const manifest::Object& o : m.objects) {
    container::ObjectDesc od;
    od.name = o.name;
    od.sprite = o.sprite.empty() ? -1 : m.SpriteIndex(o.sprite);
    od.mask = o.mask.empty() ? -1 : m.SpriteIndex(o.mask);
    // No parent is written as -100, unlike a missing sprite or mask, which is -1. Load has checked
    // the names, so a lookup by name finds its object.
    od.parent = o.parent.empty() ? -100 : m.ObjectIndex(o.parent);
    od.depth = o.depth;
    od.visible = o.visible;
    od.solid = o.solid;
    od.persistent = o.persistent;
    // An event is written once its handler is part of the game.
    for (const auto& [type, subtype] : o.events) {
      std::string handler =
          "qsl_Object_" + o.name + "_" + manifest::EventTypeName(type) + "_" + std::to_string(subtype);
      // The handler name is the link between the tables: event (8, 64) of oDebug looks for
      // "qsl_Object_oDebug_Draw_64" in code.txt. An event without such a row is left out without a
      // message, so a misspelt name there shows up as a missing event.
      auto it = codeIndex.find(handler);
      if (it != codeIndex.end()) od.events[type].push_back(container::EventDesc{subtype, {it->second}});
    }
    d.objects.push_back(std::move(od));
  }

  // Comes last because the description has to be complete: the indexes stored in it refer to the
  // lists filled above.
  container::WrittenContainer written = container::WriteContainer(d);
  return WriteFile(out + "/data.win", written.bytes, error);
}

}  // namespace packgame
