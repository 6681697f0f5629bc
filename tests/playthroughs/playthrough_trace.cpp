// The trace of a playthrough, one line every kTraceEvery steps and at each milestone's step:
//
//   step 30 state 1f0c... draw 77a1... drawn 03be... layout 9d42... audio 0
//
// each digest a 64-bit hash of a text made at that step, which a failing run writes out whole:
//
//   state   every instance of the room (the active ones, then the deactivated ones, each by id): its
//           object's name, its id and its built-in variables (place, motion, sprite and image, depth,
//           visibility, alarms, path and time line), then each of its own variables that holds a
//           value, arrays and structs walked; then every global variable that holds one; then the
//           room (its name, size and speed) and the run's score, lives and health.
//   draw    every call the runner made on the device that step, as it leaves the runner: the call,
//           its numbers, its matrices, a hash of the vertices, uploads and constants it lent, the
//           textures, buffers and shaders by the order they were made in; taken at the top of the
//           device stack, so what the devices behind it keep or leave out moves nothing; and no
//           pixel: the renderer's output may differ with the processor's features.
//   drawn   each step's draw digest since the line before, in turn: a frame between two lines that
//           moved shows here, and its step in the list.
//   layout  the runner's layout record of the step's frame: each text, panel and picture, where, by
//           which object and instance, how opaque.
//   audio   the voices the engine plays (where the run mixes its sound; but below): each voice's id, sound,
//           loop, gain, pitch, fade, and its output source's gain, pitch and place; the listener.
//
// What may differ between two runs of the same recording is left out by its kind, never by a
// tolerance:
//   - an address: a texture, buffer or shader is named by the order it was made in; a struct or
//     array met twice in one walk is written the second time as seen, not by where it lies; a
//     pointer value is written as a pointer, without its address;
//   - the run's temporary folder (the save area and the store lie in it, and the game keeps their
//     paths): every text has that folder's path written as <work>;
//   - the folder the program runs from (the game keeps the paths of the data files beside it, and
//     a clone or a worktree builds it elsewhere): written as <program>;
//   - pixels read back from the renderer (ReadPixels answers are not traced);
//   - the wall clock: none is read here, and the game's clocks under the test host are the
//     host's, stepped with the steps;
//   - a streamed (Ogg) voice that does not loop, or is being stopped: its decoding thread decides
//     the step at which it is seen to have ended, so whether it is still there at a step hangs on
//     that thread's timing (a looping one never ends by itself, and is traced until it is stopped).
#include "playthrough_trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "audio/audio_engine.h"
#include "platform/sys/word_hash.h"
#include "graphics/layout_record.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "object/property_map.h"
#include "platform/audio/audio.h"
#include "platform/video/pass_through_device.h"
#include "platform/video/video.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/run_state.h"
#include "tools/packgame/manifest.h"
#include "value/ref_array.h"
#include "value/script_value.h"

namespace playthrough {

namespace {

std::string Hex(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%016" PRIx64, v);
  return b;
}

std::string F(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}
std::string F(float v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

// The device in front of the run's stack: every call handed on unchanged, each hashed (and, on a
// traced step, written as a line).
class TraceDevice : public PassThroughDevice {
 public:
  explicit TraceDevice(VideoDevice* inner) : PassThroughDevice(inner) {}

  bool writing = false;
  std::string text;
  WordHasher step;

  bool BeginScene() override { Put("BeginScene"); return inner_->BeginScene(); }
  void EndScene() override { Put("EndScene"); inner_->EndScene(); }
  bool Present() override { Put("Present"); return inner_->Present(); }
  bool Reset(const VideoPresentParams& params) override { Put("Reset"); return inner_->Reset(params); }
  bool SetRenderTarget(int slot, VideoTexture* target) override {
    Put("SetRenderTarget", {slot, TextureId(target)});
    return inner_->SetRenderTarget(slot, target);
  }
  bool SetDepthStencil(VideoTexture* owner) override {
    Put("SetDepthStencil", {TextureId(owner)});
    return inner_->SetDepthStencil(owner);
  }
  void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override {
    Put("SetViewport", {x, y, width, height}, {minZ, maxZ});
    inner_->SetViewport(x, y, width, height, minZ, maxZ);
  }
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    Put("Clear", {flags, colour, stencil}, {z});
    inner_->Clear(flags, colour, z, stencil);
  }
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) override {
    VideoTexture* t = inner_->CreateTexture(width, height, format, renderTarget);
    Put("CreateTexture", {width, height, static_cast<int64_t>(format), renderTarget, TextureId(t)});
    return t;
  }
  void DestroyTexture(VideoTexture* texture) override {
    Put("DestroyTexture", {TextureId(texture)});
    textures_.erase(texture);
    inner_->DestroyTexture(texture);
  }
  bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height, const void* pixels,
                     int pitch, std::shared_ptr<const OpacityMask> known = nullptr) override {
    Put("UpdateTexture", {TextureId(texture), level, x, y, width, height});
    return inner_->UpdateTexture(texture, level, x, y, width, height, pixels, pitch, std::move(known));
  }
  bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest, const int destRect[4],
                   bool linear) override {
    std::vector<int64_t> n = {TextureId(source), TextureId(dest), linear};
    for (int i = 0; i < 4; ++i) n.push_back(sourceRect ? sourceRect[i] : -1);
    for (int i = 0; i < 4; ++i) n.push_back(destRect ? destRect[i] : -1);
    PutN("StretchRect", n);
    return inner_->StretchRect(source, sourceRect, dest, destRect, linear);
  }
  void SetTexture(int stage, VideoTexture* texture) override {
    Put("SetTexture", {stage, TextureId(texture)});
    inner_->SetTexture(stage, texture);
  }
  void SetRenderState(uint32_t state, uint32_t value) override {
    Put("SetRenderState", {state, value});
    inner_->SetRenderState(state, value);
  }
  void SetSamplerState(int stage, uint32_t type, uint32_t value) override {
    Put("SetSamplerState", {stage, type, value});
    inner_->SetSamplerState(stage, type, value);
  }
  void SetStageModulate(bool on) override {
    Put("SetStageModulate", {on});
    inner_->SetStageModulate(on);
  }
  void SetTransform(uint32_t kind, const float matrix[16]) override {
    Put("SetTransform", {kind}, std::vector<float>(matrix, matrix + 16));
    inner_->SetTransform(kind, matrix);
  }
  void SetLight(int index, const VideoLight& light) override {
    PutBytes("SetLight", {index}, &light, sizeof light);
    inner_->SetLight(index, light);
  }
  void EnableLight(int index, bool on) override {
    Put("EnableLight", {index, on});
    inner_->EnableLight(index, on);
  }
  void SetMaterial(const VideoMaterial& material) override {
    PutBytes("SetMaterial", {}, &material, sizeof material);
    inner_->SetMaterial(material);
  }
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override {
    PutDraw("DrawUser", primitiveType, primitiveCount, vertices, layout, nullptr, 0);
    return inner_->DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
  }
  bool DrawUserWithin(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                      const int (*rects)[4], int rectCount, const DrawQuads* quads = nullptr) override {
    PutDraw("DrawUserWithin", primitiveType, primitiveCount, vertices, layout, rects, rectCount);
    return inner_->DrawUserWithin(primitiveType, primitiveCount, vertices, layout, rects, rectCount, quads);
  }
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic) override {
    VideoVertexBuffer* b = inner_->CreateVertexBuffer(bytes, dynamic);
    Put("CreateVertexBuffer", {bytes, dynamic, Id(buffers_, b)});
    return b;
  }
  void DestroyVertexBuffer(VideoVertexBuffer* buffer) override {
    Put("DestroyVertexBuffer", {Id(buffers_, buffer)});
    buffers_.erase(buffer);
    inner_->DestroyVertexBuffer(buffer);
  }
  bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) override {
    PutBytes("UploadVertexBuffer", {Id(buffers_, buffer), offset}, data, data && bytes > 0 ? static_cast<size_t>(bytes) : 0);
    return inner_->UploadVertexBuffer(buffer, offset, data, bytes);
  }
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout) override {
    Put("DrawVertexBuffer", {primitiveType, primitiveCount, Id(buffers_, buffer), byteOffset, layout.stride, layout.count});
    return inner_->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
  }
  VideoShader* CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                            int* failedStage) override {
    VideoShader* s = inner_->CreateShader(vertexSource, fragmentSource, messages, failedStage);
    const std::string sources = std::string(vertexSource ? vertexSource : "") + '\0' + (fragmentSource ? fragmentSource : "");
    PutBytes("CreateShader", {Id(shaders_, s)}, sources.data(), sources.size());
    return s;
  }
  void DestroyShader(VideoShader* shader) override {
    Put("DestroyShader", {Id(shaders_, shader)});
    shaders_.erase(shader);
    inner_->DestroyShader(shader);
  }
  void SetShader(VideoShader* shader) override {
    Put("SetShader", {Id(shaders_, shader)});
    inner_->SetShader(shader);
  }
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount) override {
    const std::string named = "SetShaderConstant " + constant.name;
    PutBytes(named.c_str(), {Id(shaders_, shader), constant.vertex, constant.registerIndex, registerCount}, registers,
             registers && registerCount > 0 ? 16u * static_cast<size_t>(registerCount) : 0);
    return inner_->SetShaderConstant(shader, constant, registers, registerCount);
  }

 private:
  // A handle by the order it was first seen in: the back buffer and the depth buffers the device
  // gives, the textures made here.
  template <typename T>
  int64_t Id(std::unordered_map<const T*, int64_t>& ids, const T* handle) {
    if (!handle) return 0;
    auto [it, added] = ids.try_emplace(handle, next_ + 1);
    if (added) ++next_;
    return it->second;
  }
  int64_t TextureId(const VideoTexture* t) { return Id(textures_, t); }

  void Put(const char* call, std::initializer_list<int64_t> numbers = {}, const std::vector<float>& floats = {}) {
    WordHasher h;
    h.Bytes(call, std::strlen(call));
    for (int64_t n : numbers) h.Word(static_cast<uint64_t>(n));
    for (float f : floats) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      h.Word(bits);
    }
    step.Word(h.h);
    if (!writing) return;
    text += call;
    for (int64_t n : numbers) text += " " + std::to_string(n);
    for (float f : floats) text += " " + F(f);
    text += "\n";
  }
  void PutN(const char* call, const std::vector<int64_t>& numbers) {
    WordHasher h;
    h.Bytes(call, std::strlen(call));
    for (int64_t n : numbers) h.Word(static_cast<uint64_t>(n));
    step.Word(h.h);
    if (!writing) return;
    text += call;
    for (int64_t n : numbers) text += " " + std::to_string(n);
    text += "\n";
  }
  void PutBytes(const char* call, std::initializer_list<int64_t> numbers, const void* data, size_t bytes) {
    WordHasher b;
    if (data && bytes) b.Bytes(data, bytes);
    std::vector<int64_t> all(numbers);
    all.push_back(static_cast<int64_t>(bytes));
    all.push_back(static_cast<int64_t>(b.h));
    PutN(call, all);
  }
  void PutDraw(const char* call, int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
               const int (*rects)[4], int rectCount) {
    const int count = Video_VertexCountFor(primitiveType, primitiveCount);
    const size_t bytes = vertices && count > 0 && layout.stride > 0 ? static_cast<size_t>(count) * static_cast<size_t>(layout.stride) : 0;
    WordHasher v;
    if (bytes) v.Bytes(vertices, bytes);
    // Field by field: an element's padding byte holds whatever the stack held.
    for (int i = 0; i < layout.count && i < 16; ++i) {
      const VideoVertexElement& e = layout.elements[i];
      v.Word(uint64_t(e.usage) | uint64_t(e.type) << 8 | uint64_t(e.usageIndex) << 16 | uint64_t(e.offset) << 24);
    }
    std::vector<int64_t> n = {primitiveType, primitiveCount, layout.stride, layout.count, static_cast<int64_t>(v.h)};
    for (int i = 0; i < rectCount && rects; ++i)
      for (int k = 0; k < 4; ++k) n.push_back(rects[i][k]);
    PutN(call, n);
  }

  std::unordered_map<const VideoTexture*, int64_t> textures_;
  std::unordered_map<const VideoVertexBuffer*, int64_t> buffers_;
  std::unordered_map<const VideoShader*, int64_t> shaders_;
  int64_t next_ = 0;
};

// The back end the run was given, and the one that puts the trace's device in front of its devices.
const VideoBackend* g_under = nullptr;
VideoBackend g_traced;
TraceDevice* g_device = nullptr;

VideoDevice* TracedCreateDevice(const VideoPresentParams& params, VideoDeviceCaps* capsOut) {
  VideoDevice* made = g_under->createDevice(params, capsOut);
  if (!made) return nullptr;
  g_device = new TraceDevice(made);
  return g_device;
}

void TracedDestroyDevice(VideoDevice* device) {
  VideoDevice* inner = device;
  if (device && device == g_device) {
    inner = g_device->Inner();
    delete g_device;
    g_device = nullptr;
  }
  g_under->destroyDevice(inner);
}

}  // namespace

std::string FormatTraceLine(const TraceLine& l) {
  return "step " + std::to_string(l.step) + " state " + Hex(l.state) + " draw " + Hex(l.draw) + " drawn " + Hex(l.drawn) +
         " layout " + Hex(l.layout) + " audio " + Hex(l.audio);
}

bool ParseTraceLine(const std::string& text, TraceLine* l) {
  // Only the line as FormatTraceLine writes it: a digest cut short is no digest.
  if (std::sscanf(text.c_str(), "step %ld state %" SCNx64 " draw %" SCNx64 " drawn %" SCNx64 " layout %" SCNx64 " audio %" SCNx64,
                  &l->step, &l->state, &l->draw, &l->drawn, &l->layout, &l->audio) != 6)
    return false;
  return FormatTraceLine(*l) == text;
}

bool ParseTrace(const std::string& text, std::vector<TraceLine>* lines, std::string* error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    TraceLine l;
    if (!ParseTraceLine(line, &l)) return *error = "trace.txt line " + std::to_string(number) + ": not a trace line: " + line, false;
    lines->push_back(l);
  }
  return true;
}

std::string TraceText(const std::vector<TraceLine>& lines) {
  std::string text =
      "# What this playthrough played, every " + std::to_string(kTraceEvery) +
      " steps and at each milestone (README.md: the trace).\n"
      "# Written by DW_UPDATE_GOLDEN=1; a change that moves play on purpose writes it again.\n";
  for (const TraceLine& l : lines) text += FormatTraceLine(l) + "\n";
  return text;
}

std::string TraceDifference(const std::vector<TraceLine>& recorded, const std::vector<TraceLine>& run, size_t* at) {
  for (size_t i = 0; i < recorded.size() && i < run.size(); ++i) {
    const TraceLine& a = recorded[i];
    const TraceLine& b = run[i];
    *at = i;
    if (a.step != b.step)
      return "trace line " + std::to_string(i + 1) + ": step " + std::to_string(b.step) + " where the recorded line is step " +
             std::to_string(a.step);
    std::string moved;
    auto add = [&moved](bool differs, const char* name) {
      if (differs) moved += (moved.empty() ? "" : ", ") + std::string(name);
    };
    add(a.state != b.state, "state");
    add(a.draw != b.draw, "draw");
    add(a.drawn != b.drawn, "drawn");
    add(a.layout != b.layout, "layout");
    add(a.audio != b.audio, "audio");
    if (!moved.empty()) return "trace line " + std::to_string(i + 1) + ": step " + std::to_string(b.step) + ": " + moved + " moved";
  }
  if (run.size() > recorded.size()) {
    *at = recorded.size();
    return "the run went on past the recorded trace's last line, to step " + std::to_string(run[recorded.size()].step);
  }
  if (run.size() < recorded.size()) {
    *at = run.size();
    return "the run ended before the recorded trace's step " + std::to_string(recorded[run.size()].step);
  }
  return "";
}

// What a digest is made of, hashed as it comes, or written out as text for a person: the same
// fields in the same order either way. Separators and names only the text needs are left out of
// the hash (a variable is hashed by its slot, the same every run).
struct TraceOut {
  bool text = false;
  std::string s;
  WordHasher h;
  void Tag(const char* t) {
    if (text) s += t;
    else h.Bytes(t, std::strlen(t));
  }
  void Sep(const char* t) {
    if (text) s += t;
  }
  void Name(int64_t slot, const std::string& name) {
    if (text) s += name;
    else h.Word(static_cast<uint64_t>(slot));
  }
  void Int(int64_t v) {
    if (text) s += std::to_string(v);
    else h.Word(static_cast<uint64_t>(v));
  }
  void Real(double v) {
    if (text) {
      s += F(v);
    } else {
      uint64_t bits;
      std::memcpy(&bits, &v, 8);
      h.Word(bits);
    }
  }
  void Real(float v) {
    if (text) {
      s += F(v);
    } else {
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      h.Word(bits);
    }
  }
  void Str(const std::string& v) {
    if (text) s += "\"" + v + "\"";
    else h.Bytes(v.data(), v.size());
  }
};

struct Tracer::Impl {
  TraceLine line;     // the last taken
  std::string draws;  // its step's calls as text
  std::string work;
  std::string program;  // the running program's folder
  bool sound = false;
  bool installed = false;
  std::vector<std::string> instanceNames, globalNames;
  std::string drawnText;  // each step's draw digest since the line before: "step N digest"
  WordHasher drawn;
  long stepsSince = 0;

  std::string Clean(std::string s) const {
    // The longer folder first, so one inside the other is never half written.
    const bool workFirst = work.size() >= program.size();
    s = Written(std::move(s), workFirst ? work : program, workFirst ? "<work>" : "<program>");
    return Written(std::move(s), workFirst ? program : work, workFirst ? "<program>" : "<work>");
  }
  static std::string Written(std::string s, const std::string& folder, const char* as) {
    if (folder.empty() || s.size() < folder.size()) return s;
    for (size_t at; (at = s.find(folder)) != std::string::npos;) s.replace(at, folder.size(), as);
    return s;
  }

  void Value(const ScriptValue& v, TraceOut& o, std::unordered_set<const void*>* seen, int depth) const;

  void Struct(const LMObjectBase* obj, TraceOut& o, std::unordered_set<const void*>* seen, int depth) const {
    if (obj->objectKind == OBJECT_KIND_INSTANCE) {
      o.Tag("instance ");
      o.Int(static_cast<const CInstance*>(obj)->id);
      return;
    }
    if (!seen->insert(obj).second || depth > 8) {
      o.Tag("{seen}");
      return;
    }
    // Each field by its slot, the game's numbering, the same every run.
    std::vector<std::pair<int32_t, const ScriptValue*>> fields;
    if (obj->slots) {
      for (int32_t i = 0; i < obj->slotCount; ++i)
        if (obj->slots[i].Kind() != KIND_UNSET) fields.emplace_back(i, &obj->slots[i]);
    } else if (obj->propertyMap) {
      int32_t cursor = 0, key = 0;
      ScriptValue* value = nullptr;
      while (obj->propertyMap->NextEntry(&cursor, &value, &key))
        if (value && value->Kind() != KIND_UNSET) fields.emplace_back(key, value);
    }
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    o.Tag("{");
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) o.Sep(", ");
      const int32_t slot = fields[i].first;
      const char* n = o.text && g_VariableListOps.nameOfSlot ? g_VariableListOps.nameOfSlot(slot) : nullptr;
      o.Name(slot, n ? std::string(n) : "#" + std::to_string(slot));
      o.Sep(": ");
      Value(*fields[i].second, o, seen, depth + 1);
    }
    o.Tag("}");
  }

  // The named variables that hold a value, by slot. A sparse object's map is walked once rather
  // than looked up under every name the game declares: an instance holds a few dozen of several
  // hundred, and the state is taken for every instance at every line. An entry is taken by its
  // hash, as a lookup by slot finds it (one entry a hash).
  void Variables(const LMObjectBase* obj, const std::vector<std::string>& names, TraceOut& o) const {
    std::vector<std::pair<int32_t, const ScriptValue*>>& held = held_;
    held.clear();
    const int32_t named = static_cast<int32_t>(std::min<size_t>(names.size(), INT32_MAX - 1));
    if (obj->slots) {
      for (int32_t slot = 0; slot < named && slot < obj->slotCount; ++slot) held.emplace_back(slot, &obj->slots[slot]);
    } else if (const CObjectPropertyMap* map = obj->propertyMap) {
      for (int32_t i = 0; i < map->capacity; ++i) {
        const PropertyMapEntry& e = map->entries[i];
        if (e.hash > 0 && e.hash <= named) held.emplace_back(e.hash - 1, e.value);
      }
      std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [slot, v] : held) {
      if (!v || v->Kind() == KIND_UNSET) continue;
      seen_.clear();
      o.Sep("  ");
      o.Name(slot, names[static_cast<size_t>(slot)]);
      o.Sep(" = ");
      Value(*v, o, &seen_, 0);
      o.Sep("\n");
    }
  }
  // Kept between calls: the walk above runs for every instance at every line.
  mutable std::vector<std::pair<int32_t, const ScriptValue*>> held_;
  mutable std::unordered_set<const void*> seen_;

  void State(TraceOut& o) const {
    CGameRoom* room = Run_CurrentRoom();
    if (room) {
      o.Tag("room "), o.Str(room->name), o.Sep(" "), o.Int(room->width), o.Sep("x"), o.Int(room->height);
      o.Tag(" speed "), o.Int(room->speed), o.Sep("\n");
    } else {
      o.Tag("no room\n");
    }
    o.Tag("score "), o.Int(g_Run.score), o.Tag(" lives "), o.Int(g_Run.lives), o.Tag(" health "), o.Real(g_Run.health), o.Sep("\n");
    std::vector<const CInstance*> instances;
    if (room) {
      for (const CInstanceDepthList* list : {&room->active, &room->deactivated}) {
        std::vector<const CInstance*> these;
        for (const CInstance* i = list->first; i; i = i->depth_next) these.push_back(i);
        std::sort(these.begin(), these.end(), [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
        instances.insert(instances.end(), these.begin(), these.end());
      }
    }
    for (const CInstance* i : instances) {
      o.Sep("#");
      o.Int(i->id);
      o.Sep(" ");
      const char* object = o.text ? ObjectTable_GetName(i->object_index) : nullptr;
      o.Name(i->object_index, object ? object : std::to_string(i->object_index));
      if (i->marked) o.Tag(" destroyed");
      if (i->deactivated) o.Tag(" deactivated");
      o.Sep("\n ");
      auto real = [&o](const char* name, float v) { o.Sep(" "), o.Sep(name), o.Sep("="), o.Real(v); };
      auto whole = [&o](const char* name, int64_t v) { o.Sep(" "), o.Sep(name), o.Sep("="), o.Int(v); };
      real("x", i->x), real("y", i->y), real("xprevious", i->xprevious), real("yprevious", i->yprevious);
      real("xstart", i->xstart), real("ystart", i->ystart), real("hspeed", i->hspeed), real("vspeed", i->vspeed);
      real("speed", i->speed), real("direction", i->direction), real("friction", i->friction);
      real("gravity", i->gravity), real("gravity_direction", i->gravity_direction);
      whole("sprite_index", i->sprite_index), real("image_index", i->image_index), real("image_speed", i->image_speed);
      real("image_xscale", i->image_xscale), real("image_yscale", i->image_yscale), real("image_angle", i->image_angle);
      real("image_alpha", i->image_alpha), whole("image_blend", i->image_blend), whole("mask_index", i->mask_index);
      real("depth", i->depth), whole("visible", i->visible), whole("solid", i->solid), whole("persistent", i->persistent);
      o.Sep(" alarm=");
      for (int a = 0; a < 12; ++a) {
        if (a) o.Sep(",");
        o.Int(i->alarm[a]);
      }
      whole("path_index", i->path_index), real("path_position", i->path_position), real("path_speed", i->path_speed);
      whole("timeline_index", i->timeline_index), real("timeline_position", i->timeline_position);
      whole("bbox_left", i->bbox_left), whole("bbox_top", i->bbox_top), whole("bbox_right", i->bbox_right);
      whole("bbox_bottom", i->bbox_bottom);
      o.Sep("\n");
      Variables(i, instanceNames, o);
    }
    if (g_pGlobal) {
      o.Tag("globals\n");
      Variables(g_pGlobal, globalNames, o);
    }
  }

  void Layout(TraceOut& o) const {
    for (const LayoutEntry& e : LayoutRecord_Entries()) {
      o.Int(static_cast<int>(e.kind));
      o.Sep(" "), o.Real(e.box.left), o.Sep(" "), o.Real(e.box.top), o.Sep(" "), o.Real(e.box.right), o.Sep(" "), o.Real(e.box.bottom);
      o.Sep(" ");
      const char* object = o.text && e.object >= 0 ? ObjectTable_GetName(e.object) : nullptr;
      o.Name(e.object, object ? object : "-");
      o.Sep(" "), o.Int(e.instance), o.Sep(" "), o.Int(e.subtype), o.Sep(" "), o.Real(e.alpha), o.Sep(" "), o.Real(e.light);
      if (e.adds) o.Tag(" adds");
      o.Tag(" surface "), o.Int(e.surface);
      if (!e.text.empty()) o.Sep(" "), o.Str(Clean(e.text));
      o.Sep("\n");
    }
  }

  void Audio(TraceOut& o) const {
    for (const auto& v : g_Audio.voices) {
      if (!v || !v->active) continue;
      // A streamed voice that does not loop, or is being stopped, ends when its decoding thread
      // says so.
      if (v->isOgg && (!v->loop || v->stopping || v->stopped)) continue;
      const char* name = Audio_GetName(v->soundId);
      o.Tag("voice "), o.Int(v->voiceId), o.Tag(" sound "), o.Int(v->soundId), o.Sep(" "), o.Sep(name ? name : "-");
      if (v->loop) o.Tag(" loop");
      if (v->stopping) o.Tag(" stopping");
      if (v->stopped) o.Tag(" stopped");
      o.Tag(" gain "), o.Real(v->gain), o.Tag(" pitch "), o.Real(v->pitch), o.Tag(" step "), o.Real(v->gainStep);
      o.Tag(" fade "), o.Int(v->fadeFrames), o.Tag(" priority "), o.Real(v->priority);
      if (v->sourceIndex >= 0) {
        const uint32_t s = Audio_VoiceSource(v.get());
        float place[3];
        AudioOut_GetSourceVector(s, AudioVector::kPosition, place);
        o.Tag(" source gain "), o.Real(AudioOut_GetSource(s, AudioParam::kGain)), o.Tag(" pitch ");
        o.Real(AudioOut_GetSource(s, AudioParam::kPitch)), o.Tag(" at "), o.Real(place[0]), o.Sep(","), o.Real(place[1]);
        o.Sep(","), o.Real(place[2]);
      }
      o.Sep("\n");
    }
    if (g_Audio.listener) {
      const CAudioListener& l = *g_Audio.listener;
      o.Tag("listener "), o.Real(l.x), o.Sep(","), o.Real(l.y), o.Sep(","), o.Real(l.z), o.Tag(" gain "), o.Real(l.gain), o.Sep("\n");
    }
  }
};

void Tracer::Impl::Value(const ScriptValue& v, TraceOut& o, std::unordered_set<const void*>* seen, int depth) const {
  const uint32_t kind = v.Kind();
  if (!o.text) o.h.Word(kind);
  switch (kind) {
    case KIND_REAL: o.Real(v.real); break;
    case KIND_INT32: o.Int(v.i32), o.Sep("i"); break;
    case KIND_INT64: o.Int(v.i64), o.Sep("l"); break;
    case KIND_BOOL: o.Sep(v.i32 ? "true" : "false"), o.text ? void() : o.h.Word(v.i32 != 0); break;
    case KIND_UNDEFINED: o.Sep("undefined"); break;
    case KIND_NULL: o.Sep("null"); break;
    case KIND_STRING: o.Str(Clean(v.str && v.str->text ? std::string(v.str->text, static_cast<size_t>(v.str->length)) : "")); break;
    case KIND_ARRAY: {
      const RefArray* a = v.arr;
      if (!a) {
        o.Tag("[]");
        break;
      }
      if (!seen->insert(a).second || depth > 8) {
        o.Tag("[seen]");
        break;
      }
      o.Tag("[");
      for (int32_t r = 0; r < a->rowCount; ++r) {
        if (r) o.Tag(" | ");
        const ArrayRow& row = a->rows[r];
        for (int32_t c = 0; c < row.length; ++c) {
          if (c) o.Sep(", ");
          Value(row.items[c], o, seen, depth + 1);
        }
      }
      o.Tag("]");
      break;
    }
    case KIND_OBJECT:
      if (v.obj) Struct(v.obj, o, seen, depth);
      else o.Tag("{}");
      break;
    case KIND_PTR: o.Sep("<pointer>"); break;
    default: o.Sep("<kind "), o.Int(kind), o.Sep(">"); break;
  }
  if (v.kind & KIND_MARK_LIST) o.Tag(" (list)");
  if (v.kind & KIND_MARK_MAP) o.Tag(" (map)");
}

Tracer::Tracer(std::string workFolder, bool sound) : impl_(std::make_unique<Impl>()) {
  impl_->work = std::move(workFolder);
  while (impl_->work.size() > 1 && impl_->work.back() == '/') impl_->work.pop_back();
  std::error_code failed;
  impl_->program = std::filesystem::read_symlink("/proc/self/exe", failed).parent_path().string();
  if (failed) impl_->program.clear();
  impl_->sound = sound;
  manifest::Manifest m;
  std::string error;
  if (manifest::Load(DW_MANIFEST_FOLDER, &m, &error)) {
    impl_->instanceNames = m.instanceVariables;
    impl_->globalNames = m.globals;
  }
}

Tracer::~Tracer() { Uninstall(); }

void Tracer::Install() {
  if (impl_->installed || !Video_Backend() || !Video_Backend()->createDevice) return;
  g_under = Video_Backend();
  g_traced = *g_under;
  g_traced.createDevice = TracedCreateDevice;
  g_traced.destroyDevice = TracedDestroyDevice;
  Video_InstallBackend(&g_traced);
  impl_->installed = true;
}

void Tracer::Uninstall() {
  if (!impl_->installed) return;
  impl_->installed = false;
  if (Video_Backend() == &g_traced) Video_InstallBackend(g_under);
}

void Tracer::WillStep(bool traced) {
  if (!g_device) return;
  g_device->writing = traced;
  g_device->text.clear();
  g_device->step = WordHasher();
}

void Tracer::Stepped(long step) {
  const uint64_t digest = g_device ? g_device->step.h : 0;
  impl_->drawn.Word(digest);
  impl_->drawnText += "step " + std::to_string(step) + " " + Hex(digest) + "\n";
  ++impl_->stepsSince;
}

TraceLine Tracer::Take(long step) {
  TraceLine line;
  line.step = step;
  TraceOut state, layout, audio;
  impl_->State(state);
  impl_->Layout(layout);
  if (impl_->sound) impl_->Audio(audio);
  const uint64_t drawDigest = g_device ? g_device->step.h : 0;
  impl_->drawn.Word(drawDigest);
  impl_->drawnText += "step " + std::to_string(step) + " " + Hex(drawDigest) + "\n";
  line.state = state.h.h;
  line.draw = drawDigest;
  line.drawn = impl_->drawn.h;
  line.layout = layout.h.h;
  line.audio = impl_->sound ? audio.h.h : 0;
  impl_->line = line;
  impl_->draws = g_device ? g_device->text : std::string();
  impl_->drawn = WordHasher();
  impl_->stepsSince = 0;
  if (g_device) g_device->writing = false;
  return line;
}

std::string Tracer::Detail() const {
  TraceOut state, layout, audio;
  state.text = layout.text = audio.text = true;
  impl_->State(state);
  impl_->Layout(layout);
  if (impl_->sound) impl_->Audio(audio);
  std::string detail = "# " + FormatTraceLine(impl_->line) + "\n## state\n" + state.s + "## draw\n" + impl_->draws + "## drawn\n" +
                       impl_->drawnText + "## layout\n" + layout.s + "## audio\n" + audio.s;
  return detail;
}

void Tracer::Taken() { impl_->drawnText.clear(); }

}  // namespace playthrough
