/*
 * Wraps a backend's devices so that one frame of calls can be turned into lines of text and a
 * block of vertex bytes. Outside a recording the setters still remember the last value of their
 * state, and the create calls give textures and shaders their ids, so Arm can open a recording in
 * the middle of a running game: Preamble writes the remembered state out first. While armed, the
 * state, copy and draw calls add a line and then go on to the inner device. Touch and TouchShader
 * put a resource's own lines ahead of the first line that names it. Present writes the files and
 * disarms.
 */
#include "scene_capture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/png_pixels.h"
#include "platform/video/device_stack.h"

namespace fs = std::filesystem;

namespace {

// Set by InstallOver and cleared by Uninstall. DestroyCaptured calls through it, so devices made
// by the capture backend have to be destroyed before Uninstall.
const VideoBackend* g_underBackend = nullptr;
VideoBackend g_captureBackend;
SceneCaptureDevice* g_last = nullptr;

// Under the devices a window draws through, so what is recorded is what reaches the renderer: on
// the drawing device itself, whatever stack the platform made in front of it (a run without a
// window gets the lazy device) taken apart first.
VideoDevice* CreateCaptured(const VideoPresentParams& params, VideoDeviceCaps* capsOut) {
  VideoDevice* inner = VideoStack_TakeApart(g_underBackend->createDevice(params, capsOut));
  // A failed creation is passed on as null and leaves g_last pointing at the device made before.
  if (!inner) return nullptr;
  g_last = new SceneCaptureDevice(inner);
  return VideoStack_Build(VideoStackPurpose::kSceneCapture, g_last);
}

// Undoes CreateCaptured in reverse. The cast holds only for a device that CreateCaptured returned,
// whose stack ends in a SceneCaptureDevice. The inner device is fetched before the wrapper is
// deleted, then goes back to the backend that made it.
void DestroyCaptured(VideoDevice* device) {
  auto* captured = static_cast<SceneCaptureDevice*>(VideoStack_TakeApart(device));
  if (g_last == captured) g_last = nullptr;
  VideoDevice* inner = captured->Inner();
  delete captured;
  g_underBackend->destroyDevice(inner);
}

// Puts a space before each number, so the result can follow a keyword directly. Nine significant
// digits are enough to read a 32-bit float back to the same value: 0.1f is written as 0.100000001.
std::string Floats(const float* f, int n) {
  std::string s;
  char buffer[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, " %.9g", static_cast<double>(f[i]));
    s += buffer;
  }
  return s;
}

bool WriteText(const std::string& path, const std::string& text) {
  // Binary mode keeps a newline as one byte on Windows too, so shader sources are stored as they
  // were given.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// The backend is kept by pointer and must outlive the capture. It must not be the capture backend
// itself, or CreateCaptured would call itself without end. The copy keeps its other entries as
// they are; only the making and destroying of devices is replaced.
void SceneCaptureDevice::InstallOver(const VideoBackend* backend) {
  g_underBackend = backend;
  g_captureBackend = *backend;
  g_captureBackend.createDevice = CreateCaptured;
  g_captureBackend.destroyDevice = DestroyCaptured;
  Video_InstallBackend(&g_captureBackend);
}

void SceneCaptureDevice::Uninstall() {
  if (g_underBackend) Video_InstallBackend(g_underBackend);
  g_underBackend = nullptr;
}

SceneCaptureDevice* SceneCaptureDevice::Last() { return g_last; }

SceneCaptureDevice::~SceneCaptureDevice() = default;

void SceneCaptureDevice::Arm(const std::string& folder) {
  folder_ = folder;
  std::error_code ec;
  // The error codes are not looked at here: if the folder cannot be made, opening the files in
  // Present fails and the recording ends with a failure text.
  fs::remove_all(folder, ec);
  fs::create_directories(fs::path(folder) / "textures", ec);
  fs::create_directories(fs::path(folder) / "shaders", ec);
  // Set before Preamble runs, because Touch and TouchShader only return an id while unarmed and
  // would leave the resources undeclared. The touched maps are cleared below for the same reason,
  // so that this recording declares its resources afresh.
  armed_ = true;
  written_ = false;
  failure_.clear();
  text_.clear();
  vertexBytes_.clear();
  touched_.clear();
  shaderTouched_.clear();
  int width = 0, height = 0;
  inner_->GetBackBufferSize(&width, &height);
  Line("backbuffer " + std::to_string(width) + " " + std::to_string(height));
  Preamble();
}

void SceneCaptureDevice::Line(const std::string& text) {
  text_ += text;
  text_ += '\n';
}

// The state the frame begins in, as the runner left it at the end of the frame before.
void SceneCaptureDevice::Preamble() {
  // The maps hold only what has been set at least once, and come out in order of their keys, not
  // in the order of the calls.
  for (const auto& [state, value] : renderStates_) Line("state " + std::to_string(state) + " " + std::to_string(value));
  for (const auto& [key, value] : samplerStates_)
    Line("sampler " + std::to_string(key.first) + " " + std::to_string(key.second) + " " + std::to_string(value));
  // Written only if it was ever set, since the starting value of modulate_ is this class's own and
  // was never sent to the device.
  if (modulateSet_) Line(std::string("modulate ") + (modulate_ ? "1" : "0"));
  for (const auto& [kind, m] : transforms_) Line("transform " + std::to_string(kind) + Floats(m.data(), 16));
  // Touch runs while the argument is being built, so the texture's own lines land in text_ before
  // this one. Targets come ahead of the viewport: on a device that resets the viewport when a
  // target is set, as Direct3D 9 does, a replay in the other order would lose it.
  for (const auto& [slot, t] : targets_) Line("target " + std::to_string(slot) + " " + std::to_string(Touch(t)));
  if (depthSet_) Line("depth " + std::to_string(Touch(depth_)));
  if (viewportSet_) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "viewport %d %d %d %d %.9g %.9g", viewport_[0], viewport_[1], viewport_[2],
                  viewport_[3], static_cast<double>(depthRange_[0]), static_cast<double>(depthRange_[1]));
    Line(buffer);
  }
  for (const auto& [stage, t] : bound_) Line("bind " + std::to_string(stage) + " " + std::to_string(Touch(t)));
  Line("use " + std::to_string(TouchShader(shader_)));
}

// Returns 0 for null and for a texture this device did not create; ids start at 1, so 0 is free to
// mean none. Unarmed it is a plain lookup. Armed, the first call for an id also writes the
// declaration and the pixels.
int64_t SceneCaptureDevice::Touch(VideoTexture* texture) {
  if (!texture) return 0;
  auto found = textures_.find(texture);
  if (found == textures_.end()) return 0;
  const TextureInfo& info = found->second;
  if (!armed_ || touched_.count(info.id)) return info.id;
  // Marked before the read, so a texture that cannot be read back is tried once and not again at
  // every later use.
  touched_[info.id] = true;
  Line("texture " + std::to_string(info.id) + " " + std::to_string(info.width) + " " + std::to_string(info.height) +
       " " + std::to_string(static_cast<int>(info.format)) + " " + (info.renderTarget ? "1" : "0"));
  // The pixels it holds as the frame first touches it: the real device has drawn everything
  // queued before this call once the read returns.
  std::vector<uint8_t> pixels(static_cast<size_t>(info.width) * info.height * 4);
  if (info.format == VFMT_A8R8G8B8 || info.format == VFMT_A4R4G4B4) {
    if (inner_->ReadPixels(texture, 0, 0, info.width, info.height, pixels.data(), info.width * 4)) {
      // The device gives blue, green, red, alpha and the PNG takes red first, so bytes 0 and 2
      // trade places: 10 20 30 255 becomes 30 20 10 255. The reader decodes back to the device's
      // order.
      for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
      const std::string name = "textures/t" + std::to_string(info.id) + ".png";
      if (write_png_file((fs::path(folder_) / name).c_str(), pixels.data(), info.width, info.height))
        Line("pixels " + std::to_string(info.id) + " " + name);
      else
        failure_ = "texture " + std::to_string(info.id) + " could not be written";
    } else {
      failure_ = "texture " + std::to_string(info.id) + " could not be read back";
    }
  }
  return info.id;
}

// Works as Touch does, for shaders. The kept constant lines follow the declaration, since they
// name the shader's id.
int64_t SceneCaptureDevice::TouchShader(VideoShader* shader) {
  if (!shader) return 0;
  auto found = shaders_.find(shader);
  if (found == shaders_.end()) return 0;
  const ShaderInfo& info = found->second;
  if (!armed_ || shaderTouched_.count(info.id)) return info.id;
  shaderTouched_[info.id] = true;
  const std::string base = "shaders/s" + std::to_string(info.id);
  WriteText((fs::path(folder_) / (base + ".vert")).string(), info.vertex);
  WriteText((fs::path(folder_) / (base + ".frag")).string(), info.fragment);
  Line("shader " + std::to_string(info.id) + " " + base + ".vert " + base + ".frag");
  // Constants keep their values in the program from frames before.
  for (const auto& [name, line] : info.constants) Line(line);
  return info.id;
}

bool SceneCaptureDevice::BeginScene() {
  if (armed_) Line("begin");
  return inner_->BeginScene();
}

void SceneCaptureDevice::EndScene() {
  if (armed_) Line("end");
  inner_->EndScene();
}

// The result is the inner device's alone; whether the recording succeeded is told by Written and
// Failure.
bool SceneCaptureDevice::Present() {
  const bool ok = inner_->Present();
  if (armed_) {
    Line("present");
    armed_ = false;
    std::ofstream bytes(fs::path(folder_) / "vertices.bin", std::ios::binary);
    bytes.write(reinterpret_cast<const char*>(vertexBytes_.data()), static_cast<std::streamsize>(vertexBytes_.size()));
    const bool wrote = static_cast<bool>(bytes) && WriteText((fs::path(folder_) / "frame.txt").string(), text_);
    // A failure from Touch during the frame is kept, as it says more than this general one. Either
    // kind leaves written_ false, even when both files were written.
    if (!wrote && failure_.empty()) failure_ = "the recording could not be written to " + folder_;
    written_ = failure_.empty();
    text_.clear();
    vertexBytes_.clear();
  }
  return ok;
}

// A null target removes the slot, so Preamble lists only slots that hold a texture. Touch reads
// the texture back before the inner device gets the call, which is before the frame can draw into
// it through this slot.
bool SceneCaptureDevice::SetRenderTarget(int slot, VideoTexture* target) {
  if (target) targets_[slot] = target;
  else targets_.erase(slot);
  if (armed_) Line("target " + std::to_string(slot) + " " + std::to_string(Touch(target)));
  return inner_->SetRenderTarget(slot, target);
}

bool SceneCaptureDevice::SetDepthStencil(VideoTexture* owner) {
  depth_ = owner;
  // A separate flag is needed because null is a value the caller may set: "depth 0" is then
  // written, while a depth that was never set gives no line.
  depthSet_ = true;
  if (armed_) Line("depth " + std::to_string(Touch(owner)));
  return inner_->SetDepthStencil(owner);
}

void SceneCaptureDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
  depthRange_[0] = minZ, depthRange_[1] = maxZ;
  viewportSet_ = true;
  if (armed_) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "viewport %d %d %d %d %.9g %.9g", x, y, width, height,
                  static_cast<double>(minZ), static_cast<double>(maxZ));
    Line(buffer);
  }
  inner_->SetViewport(x, y, width, height, minZ, maxZ);
}

// The colour is written as an unsigned decimal, so 0xFF000000 becomes 4278190080. That does not
// fit a signed 32-bit integer, and the reader takes it as 64 bits.
void SceneCaptureDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  if (armed_) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "clear %u %u %.9g %u", flags, colour, static_cast<double>(z), stencil);
    Line(buffer);
  }
  inner_->Clear(flags, colour, z, stencil);
}

VideoTexture* SceneCaptureDevice::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  VideoTexture* t = inner_->CreateTexture(width, height, format, renderTarget);
  // Noted whether armed or not, because a later recording may touch the texture. Ids are shared
  // with shaders and not reused, so a new texture at a freed address still gets its own.
  if (t) textures_[t] = TextureInfo{nextId_++, width, height, format, renderTarget};
  return t;
}

void SceneCaptureDevice::DestroyTexture(VideoTexture* texture) {
  textures_.erase(texture);
  // The maps are keyed or filled by address. An entry left behind could match a new texture made
  // at the same address, and the next Preamble would bind that one instead.
  for (auto* map : {&bound_, &targets_}) std::erase_if(*map, [&](const auto& entry) { return entry.second == texture; });
  if (depth_ == texture) depth_ = nullptr;
  inner_->DestroyTexture(texture);
}

bool SceneCaptureDevice::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                                       const void* pixels, int pitch, std::shared_ptr<const OpacityMask> known) {
  const bool ok = inner_->UpdateTexture(texture, level, x, y, width, height, pixels, pitch, std::move(known));
  // A texture the frame already holds changes under it (a glyph cache filled mid-frame): it is
  // read back again whole, after the change.
  if (armed_ && level == 0 && textures_.count(texture)) {
    const int64_t id = textures_[texture].id;
    touched_.erase(id);
    Touch(texture);
  }
  return ok;
}

bool SceneCaptureDevice::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                                     const int destRect[4], bool linear) {
  if (armed_) {
    const auto rect = [](const int* r) {
      return r ? std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
                     std::to_string(r[3])
               : std::string("- - - -");
    };
    // Both are touched before the line is added and before the copy runs, so the pixels read are
    // those from before it. A whole texture 3 copied with filtering into part of texture 5 gives
    // "copy 3 - - - - 5 0 0 320 240 1", eleven fields after the word.
    const int64_t from = Touch(source), to = Touch(dest);
    Line("copy " + std::to_string(from) + " " + rect(sourceRect) + " " + std::to_string(to) + " " + rect(destRect) +
         (linear ? " 1" : " 0"));
  }
  return inner_->StretchRect(source, sourceRect, dest, destRect, linear);
}

void SceneCaptureDevice::SetTexture(int stage, VideoTexture* texture) {
  if (texture) bound_[stage] = texture;
  else bound_.erase(stage);
  if (armed_) Line("bind " + std::to_string(stage) + " " + std::to_string(Touch(texture)));
  inner_->SetTexture(stage, texture);
}

void SceneCaptureDevice::SetRenderState(uint32_t state, uint32_t value) {
  // Kept while unarmed as well: this is what Preamble writes when a recording starts. The other
  // setters do the same.
  renderStates_[state] = value;
  if (armed_) Line("state " + std::to_string(state) + " " + std::to_string(value));
  inner_->SetRenderState(state, value);
}

void SceneCaptureDevice::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  samplerStates_[{stage, type}] = value;
  if (armed_) Line("sampler " + std::to_string(stage) + " " + std::to_string(type) + " " + std::to_string(value));
  inner_->SetSamplerState(stage, type, value);
}

void SceneCaptureDevice::SetStageModulate(bool on) {
  modulate_ = on;
  modulateSet_ = true;
  if (armed_) Line(std::string("modulate ") + (on ? "1" : "0"));
  inner_->SetStageModulate(on);
}

void SceneCaptureDevice::SetTransform(uint32_t kind, const float matrix[16]) {
  transforms_[kind].assign(matrix, matrix + 16);
  if (armed_) Line("transform " + std::to_string(kind) + Floats(matrix, 16));
  inner_->SetTransform(kind, matrix);
}

// Adds one draw line and appends its vertices to vertexBytes_. The line is built first because the
// size of vertexBytes_ at that moment is the draw's offset: with 6 vertices of stride 24, the
// first draw has offset 0 and 144 bytes, and the next starts at 144.
void SceneCaptureDevice::Draw(int primitiveType, int primitiveCount, const uint8_t* vertices,
                              const VideoVertexLayout& layout, const int (*rects)[4], int rectCount) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (n <= 0 || !vertices) return;
  const size_t bytes = static_cast<size_t>(n) * layout.stride;
  std::ostringstream line;
  line << "draw " << primitiveType << " " << primitiveCount << " " << vertexBytes_.size() << " " << bytes << " "
       << layout.stride << " " << layout.count;
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    // The casts make the byte-sized fields print as numbers; a stream would write them as
    // characters.
    line << " " << int(e.usage) << "," << int(e.type) << "," << int(e.usageIndex) << "," << e.offset;
  }
  // A non-null list with a count of 0 still writes "within 0", which the reader keeps apart from a
  // plain draw.
  if (rects) {
    line << " within " << rectCount;
    for (int i = 0; i < rectCount; ++i)
      line << " " << rects[i][0] << " " << rects[i][1] << " " << rects[i][2] << " " << rects[i][3];
  }
  Line(line.str());
  vertexBytes_.insert(vertexBytes_.end(), vertices, vertices + bytes);
}

bool SceneCaptureDevice::DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                                  const VideoVertexLayout& layout, const DrawQuads* quads) {
  if (armed_) Draw(primitiveType, primitiveCount, static_cast<const uint8_t*>(vertices), layout);
  return inner_->DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
}

bool SceneCaptureDevice::DrawUserWithin(int primitiveType, int primitiveCount, const void* vertices,
                                        const VideoVertexLayout& layout, const int (*rects)[4], int rectCount,
                                        const DrawQuads* quads) {
  if (armed_) Draw(primitiveType, primitiveCount, static_cast<const uint8_t*>(vertices), layout, rects, rectCount);
  return inner_->DrawUserWithin(primitiveType, primitiveCount, vertices, layout, rects, rectCount, quads);
}

VideoVertexBuffer* SceneCaptureDevice::CreateVertexBuffer(int bytes, bool dynamic) {
  VideoVertexBuffer* b = inner_->CreateVertexBuffer(bytes, dynamic);
  // A copy in memory of what the buffer holds, zeroed until uploaded to, so that a recorded draw
  // can take its vertices without reading the device.
  if (b) buffers_[b].assign(static_cast<size_t>(bytes > 0 ? bytes : 0), 0);
  return b;
}

void SceneCaptureDevice::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  buffers_.erase(buffer);
  inner_->DestroyVertexBuffer(buffer);
}

bool SceneCaptureDevice::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  auto found = buffers_.find(buffer);
  // The sum is made in size_t, after the signs are checked, so it cannot overflow an int. In a
  // buffer of 96 bytes, 24 bytes at offset 72 just fit. An upload that does not fit leaves the
  // copy alone but is still passed on.
  if (found != buffers_.end() && offset >= 0 && bytes >= 0 &&
      static_cast<size_t>(offset) + static_cast<size_t>(bytes) <= found->second.size())
    std::memcpy(found->second.data() + offset, data, static_cast<size_t>(bytes));
  return inner_->UploadVertexBuffer(buffer, offset, data, bytes);
}

// A draw from a device buffer is written down as the same vertices drawn from memory.
bool SceneCaptureDevice::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer,
                                          int byteOffset, const VideoVertexLayout& layout) {
  if (armed_) {
    auto found = buffers_.find(buffer);
    const size_t need = static_cast<size_t>(Video_VertexCountFor(primitiveType, primitiveCount)) * layout.stride;
    // A draw whose vertices are not all in the copy gets no line, yet is still made on the inner
    // device.
    if (found != buffers_.end() && byteOffset >= 0 && static_cast<size_t>(byteOffset) + need <= found->second.size())
      Draw(primitiveType, primitiveCount, found->second.data() + byteOffset, layout);
  }
  return inner_->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
}

VideoShader* SceneCaptureDevice::CreateShader(const char* vertexSource, const char* fragmentSource,
                                              std::string* messages, int* failedStage) {
  VideoShader* s = inner_->CreateShader(vertexSource, fragmentSource, messages, failedStage);
  // The sources are copied into strings, because they are written out only when a recording first
  // touches the shader, long after the caller's pointers may be gone.
  if (s) shaders_[s] = ShaderInfo{nextId_++, vertexSource, fragmentSource};
  return s;
}

void SceneCaptureDevice::DestroyShader(VideoShader* shader) {
  shaders_.erase(shader);
  // The next Preamble then writes "use 0" rather than looking up a freed address.
  if (shader_ == shader) shader_ = nullptr;
  inner_->DestroyShader(shader);
}

void SceneCaptureDevice::SetShader(VideoShader* shader) {
  shader_ = shader;
  if (armed_) Line("use " + std::to_string(TouchShader(shader)));
  inner_->SetShader(shader);
}

bool SceneCaptureDevice::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant,
                                           const void* registers, int registerCount) {
  auto found = shaders_.find(shader);
  if (found != shaders_.end()) {
    // TouchShader comes before the new value is stored, so a shader declared here first lists its
    // old constants and the new line follows them.
    const int64_t id = armed_ ? TouchShader(shader) : found->second.id;
    std::ostringstream line;
    line << "constant " << id << " " << constant.name << " " << registerCount;
    const auto* words = static_cast<const uint32_t*>(registers);
    // A register is four 32-bit words, written as raw bits so that no float is rounded: 1.0f is
    // written as 1065353216.
    for (int i = 0; i < registerCount * 4; ++i) line << " " << words[i];
    found->second.constants[constant.name] = line.str();
    if (armed_) Line(line.str());
  }
  return inner_->SetShaderConstant(shader, constant, registers, registerCount);
}
