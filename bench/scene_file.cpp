/*
 * Reads a recorded frame back into memory, counts the work in it, and plays it on a device.
 * Scene_Load turns the lines of frame.txt into a list of ops, while textures and shaders go into
 * maps by id and the vertices into one block that the draws point into by offset.
 * SceneReplay::Prepare then makes the device's own textures and shaders under the same ids, and
 * has to succeed before PlayFrame, which walks the ops in order and looks those ids up.
 * Scene_Count needs only the loaded scene, no device.
 */
#include "scene_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/png_pixels.h"

namespace fs = std::filesystem;

namespace {

// Gives the whole file as bytes. An empty file is a success with an empty string, so a frame
// without draws may have an empty vertices.bin.
bool ReadFile(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *out = all.str();
  return true;
}

bool ReadPixels(const fs::path& path, const SceneTexture& t, std::vector<uint8_t>* out) {
  std::string bytes;
  if (!ReadFile(path, &bytes)) return false;
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // The size must match the declaration, because the upload later takes its width, height and row
  // length from the texture and not from the image.
  if (!Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &pixels,
                      &width, &height) ||
      width != t.width || height != t.height)
    return false;
  out->resize(pixels.size() * 4);
  std::memcpy(out->data(), pixels.data(), out->size());
  return true;
}

}  // namespace

bool Scene_Load(const std::string& folder, SceneRecording* out, std::string* why) {
  *out = SceneRecording();
  out->folder = folder;
  std::string text, vertices;
  if (!ReadFile(fs::path(folder) / "frame.txt", &text) || !ReadFile(fs::path(folder) / "vertices.bin", &vertices)) {
    *why = folder + ": no frame.txt or vertices.bin";
    return false;
  }
  out->vertices.assign(vertices.begin(), vertices.end());
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Returns false so that a caller can write "return fail(...)". The number counts from 1 and
  // includes blank lines, so it matches what an editor shows.
  const auto fail = [&](const std::string& what) {
    *why = folder + "/frame.txt line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    SceneOp op;
    in >> op.op;
    if (op.op.empty()) continue;
    const auto ints = [&](int n) {
      for (int i = 0; i < n; ++i) {
        std::string w;
        in >> w;
        // Fields are read as words because a copy writes "-" for a rectangle that was not given;
        // it becomes -1, which PlayFrame tests for. A missing field leaves an empty word, on which
        // stoll throws, and the catch below reports the line.
        op.ints.push_back(w == "-" ? -1 : std::stoll(w));
      }
    };
    const auto floats = [&](int n) {
      for (int i = 0; i < n; ++i) {
        float f = 0;
        in >> f;
        op.floats.push_back(f);
      }
    };
    try {
      if (op.op == "backbuffer") {
        in >> out->width >> out->height;
        // Skips the push at the end of the loop: the size belongs to the scene and is not a call
        // to replay.
        continue;
      } else if (op.op == "state" || op.op == "target" || op.op == "bind") {
        ints(2);
      } else if (op.op == "sampler") {
        ints(3);
      } else if (op.op == "modulate" || op.op == "depth" || op.op == "use") {
        ints(1);
      } else if (op.op == "present" || op.op == "begin" || op.op == "end") {
      } else if (op.op == "transform") {
        ints(1);
        floats(16);
      } else if (op.op == "viewport") {
        ints(4);
        floats(2);
      } else if (op.op == "clear") {
        // The float sits between integers in the line but goes to its own list: ints holds flags,
        // colour and stencil at 0, 1 and 2, and floats[0] holds the depth. PlayFrame relies on
        // these places.
        ints(2);
        floats(1);
        ints(1);
      } else if (op.op == "copy") {
        ints(11);
      } else if (op.op == "texture") {
        ints(5);
        // Declaring an id again refreshes these fields but keeps the pixels already loaded for it.
        SceneTexture& t = out->textures[op.ints[0]];
        t.id = op.ints[0];
        t.width = static_cast<int>(op.ints[1]);
        t.height = static_cast<int>(op.ints[2]);
        t.format = static_cast<VideoFormat>(op.ints[3]);
        t.renderTarget = op.ints[4] != 0;
      } else if (op.op == "pixels") {
        ints(1);
        std::string file;
        in >> file;
        op.words.push_back(file);
        auto found = out->textures.find(op.ints[0]);
        if (found == out->textures.end()) return fail("pixels of an undeclared texture");
        // The first pixels start the texture; later ones change it during the frame.
        std::vector<uint8_t> pixels;
        if (!ReadPixels(fs::path(folder) / file, found->second, &pixels)) return fail("cannot read " + file);
        // An op with empty registers marks the starting pixels, which Prepare uploads. Scene_Count
        // and PlayFrame both tell the two kinds apart by that. One pixel takes one 32-bit word.
        if (found->second.pixels.empty()) found->second.pixels = pixels;
        else op.registers.assign(reinterpret_cast<const uint32_t*>(pixels.data()),
                                 reinterpret_cast<const uint32_t*>(pixels.data()) + pixels.size() / 4);
      } else if (op.op == "shader") {
        ints(1);
        std::string vertex, fragment;
        in >> vertex >> fragment;
        SceneShader& s = out->shaders[op.ints[0]];
        s.id = op.ints[0];
        if (!ReadFile(fs::path(folder) / vertex, &s.vertex) || !ReadFile(fs::path(folder) / fragment, &s.fragment))
          return fail("cannot read the shader's sources");
        // Not kept as an op, since Prepare makes the shaders before the frame is played.
        continue;
      } else if (op.op == "constant") {
        ints(1);
        std::string name;
        int count = 0;
        in >> name >> count;
        op.words.push_back(name);
        op.ints.push_back(count);
        // Four words to a register: a count of 4 reads 16 words. The count also goes into ints[1],
        // where PlayFrame finds it.
        for (int i = 0; i < count * 4; ++i) {
          uint32_t w = 0;
          in >> w;
          op.registers.push_back(w);
        }
      } else if (op.op == "draw") {
        ints(2);
        in >> op.offset >> op.bytes >> op.layout.stride >> op.layout.count;
        // Checked before the loop below writes that many elements into the layout.
        if (op.layout.count < 0 || op.layout.count > 16) return fail("a layout of " + std::to_string(op.layout.count));
        for (int i = 0; i < op.layout.count; ++i) {
          std::string e;
          in >> e;
          int usage = 0, type = 0, index = 0, offset = 0;
          // An element is one word without spaces: "0,2,0,12" gives usage 0, type 2, index 0 and
          // offset 12.
          if (std::sscanf(e.c_str(), "%d,%d,%d,%d", &usage, &type, &index, &offset) != 4) return fail("a bad element");
          op.layout.elements[i] = {static_cast<uint8_t>(usage), static_cast<uint8_t>(type), static_cast<uint8_t>(index),
                                   static_cast<uint16_t>(offset)};
        }
        // PlayFrame adds the offset to the start of the vertices without checking again. A draw of
        // 96 bytes at offset 144 needs a block of at least 240.
        if (op.offset + op.bytes > out->vertices.size()) return fail("vertices past the end of vertices.bin");
        // Has to come before the optional word is tried: a plain draw ends here, and reading past
        // its end sets the fail bit on a good line too.
        if (in.fail()) return fail("too few fields");
        std::string word;
        if (in >> word) {
          if (word != "within") return fail("a draw's field after its layout: " + word);
          // Starts at -1 so that a line ending right after "within" leaves it there and is
          // refused.
          int count = -1;
          in >> count;
          if (count < 0 || count > 4096) return fail("a draw within " + std::to_string(count) + " rectangles");
          op.within = true;
          for (int i = 0; i < count; ++i) {
            std::array<int, 4> r{};
            in >> r[0] >> r[1] >> r[2] >> r[3];
            op.rects.push_back(r);
          }
        } else {
          in.clear();
        }
      } else {
        return fail("unknown call " + op.op);
      }
    } catch (const std::exception&) {
      return fail("a field that is not a number");
    }
    if (!in && !in.eof()) return fail("too few fields");
    out->ops.push_back(std::move(op));
  }
  // A recording cut off before its last line is refused here. The empty test comes first because
  // back() needs an element.
  if (out->ops.empty() || out->ops.back().op != "present") return fail("the frame does not end in its present");
  return true;
}

// Follows the "use" lines as it goes, so a draw counts as a shader draw when the last shader set
// was not 0. The state lines from the start of the recording are counted with the rest.
SceneWork Scene_Count(const SceneRecording& scene) {
  SceneWork w;
  int64_t shader = 0;
  for (const SceneOp& op : scene.ops) {
    if (op.op == "draw") {
      ++w.draws;
      if (shader) ++w.shaderDraws;
      // ints[1] is a count of primitives, not of vertices, so it is added as it stands. Types
      // numbered below VPT_TRIANGLELIST add no triangles.
      if (op.ints[0] == VPT_TRIANGLELIST) w.triangles += static_cast<int>(op.ints[1]);
      else if (op.ints[0] >= VPT_TRIANGLELIST) w.triangles += static_cast<int>(op.ints[1]);
    } else if (op.op == "state" || op.op == "sampler" || op.op == "bind" || op.op == "modulate" ||
               op.op == "transform" || op.op == "use" || op.op == "constant") {
      ++w.stateChanges;
      if (op.op == "use") shader = op.ints[0];
    } else if (op.op == "target") {
      ++w.targetChanges;
    } else if (op.op == "clear") {
      ++w.clears;
    } else if (op.op == "copy") {
      ++w.copies;
    } else if (op.op == "pixels" && !op.registers.empty()) {
      ++w.textureUploads;
    }
  }
  return w;
}

// Uses the device, which must therefore outlive the replay. After a Prepare that failed halfway,
// the maps hold what had been made until then, and that is freed here.
SceneReplay::~SceneReplay() {
  for (auto& [id, t] : textures_) device_->DestroyTexture(t);
  for (auto& [id, s] : shaders_) device_->DestroyShader(s);
}

// Call it once for a replay: a second call would overwrite the map entries, and the destructor
// frees only what the maps hold.
bool SceneReplay::Prepare(std::string* why) {
  for (const auto& [id, t] : scene_.textures) {
    VideoTexture* made = device_->CreateTexture(t.width, t.height, t.format, t.renderTarget);
    if (!made) {
      *why = "texture " + std::to_string(id) + " could not be made";
      return false;
    }
    textures_[id] = made;
    if (!t.pixels.empty()) device_->UpdateTexture(made, 0, 0, 0, t.width, t.height, t.pixels.data(), t.width * 4);
  }
  for (const auto& [id, s] : scene_.shaders) {
    std::string messages;
    int stage = -1;
    VideoShader* made = device_->CreateShader(s.vertex.c_str(), s.fragment.c_str(), &messages, &stage);
    if (!made) {
      *why = "shader " + std::to_string(id) + " does not compile: " + messages;
      return false;
    }
    shaders_[id] = made;
    device_->GetShaderConstants(made, &constants_[id]);
  }
  return true;
}

// May be called again, but the textures are then as the last call left them, since Prepare's
// uploads are not repeated.
void SceneReplay::PlayFrame() {
  // Id 0 stands for no texture and is in no map, so it gives null, as an unknown id does.
  const auto texture = [&](int64_t id) -> VideoTexture* {
    auto found = textures_.find(id);
    return found == textures_.end() ? nullptr : found->second;
  };
  for (const SceneOp& op : scene_.ops) {
    // Indexed below without checks, because Scene_Load pushes a fixed number of values for each
    // word.
    const std::vector<int64_t>& a = op.ints;
    // The first letter picks the case, and the full word is compared only where the loaded ops
    // share a letter. A new word has to be fitted in with care: one beginning with "e" would end
    // the scene.
    switch (op.op[0]) {
      case 's':
        if (op.op == "state") device_->SetRenderState(static_cast<uint32_t>(a[0]), static_cast<uint32_t>(a[1]));
        else device_->SetSamplerState(static_cast<int>(a[0]), static_cast<uint32_t>(a[1]), static_cast<uint32_t>(a[2]));
        break;
      case 'm':
        device_->SetStageModulate(a[0] != 0);
        break;
      // A "texture" op also lands here and does nothing, as Prepare has already made the texture.
      case 't':
        if (op.op == "transform") device_->SetTransform(static_cast<uint32_t>(a[0]), op.floats.data());
        else if (op.op == "target") device_->SetRenderTarget(static_cast<int>(a[0]), texture(a[1]));
        break;
      case 'd':
        if (op.op == "depth") {
          device_->SetDepthStencil(texture(a[0]));
        } else {
          // The flag decides, not the size of the list, so a draw within 0 rectangles stays one.
          // The cast relies on std::array<int, 4> being laid out like int[4].
          if (op.within)
            device_->DrawUserWithin(static_cast<int>(a[0]), static_cast<int>(a[1]), scene_.vertices.data() + op.offset,
                                    op.layout, reinterpret_cast<const int(*)[4]>(op.rects.data()),
                                    static_cast<int>(op.rects.size()));
          else
            device_->DrawUser(static_cast<int>(a[0]), static_cast<int>(a[1]), scene_.vertices.data() + op.offset, op.layout);
        }
        break;
      case 'v':
        device_->SetViewport(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
                             static_cast<int>(a[3]), op.floats[0], op.floats[1]);
        break;
      case 'b':
        if (op.op == "bind") device_->SetTexture(static_cast<int>(a[0]), texture(a[1]));
        else device_->BeginScene();
        break;
      case 'e':
        device_->EndScene();
        break;
      case 'u': {
        auto found = shaders_.find(a[0]);
        device_->SetShader(found == shaders_.end() ? nullptr : found->second);
        break;
      }
      case 'c':
        if (op.op == "clear") {
          device_->Clear(static_cast<uint32_t>(a[0]), static_cast<uint32_t>(a[1]), op.floats[0],
                         static_cast<uint32_t>(a[2]));
        } else if (op.op == "copy") {
          const int from[4] = {int(a[1]), int(a[2]), int(a[3]), int(a[4])};
          const int to[4] = {int(a[6]), int(a[7]), int(a[8]), int(a[9])};
          // The values are source, its four, destination, its four, and the filter flag at 10. A
          // -1 in a rectangle's first place means it was "-" in the file, and null is passed for
          // it.
          device_->StretchRect(texture(a[0]), a[1] < 0 ? nullptr : from, texture(a[5]), a[6] < 0 ? nullptr : to,
                               a[10] != 0);
        } else if (op.op == "constant") {
          auto shader = shaders_.find(a[0]);
          if (shader == shaders_.end()) break;
          // Matched by name against what this device reported for its own shader in Prepare. A
          // constant the shader does not report is skipped.
          for (const VideoShaderConstant& c : constants_[a[0]])
            if (c.name == op.words[0]) {
              device_->SetShaderConstant(shader->second, c, op.registers.data(), static_cast<int>(a[1]));
              break;
            }
        }
        break;
      case 'p':
        if (op.op == "present") {
          device_->Present();
        } else if (!op.registers.empty()) {
          // The lookup succeeds for a loaded scene, since Scene_Load refuses pixels of an
          // undeclared texture.
          const SceneTexture& t = scene_.textures.at(a[0]);
          device_->UpdateTexture(texture(a[0]), 0, 0, 0, t.width, t.height, op.registers.data(), t.width * 4);
        }
        break;
      default:
        break;
    }
  }
}
