#include "platform/video/lazy/lazy_device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {
// Past this much kept vertex and pixel data, or this many calls, everything is handed on at once, so
// a host that never presents cannot grow without bound.
constexpr size_t kMaxKeptBytes = size_t(64) << 20;
constexpr size_t kMaxKeptCalls = 400000;

int BytesPerPixel(VideoFormat format) { return format == VFMT_A4R4G4B4 || format == VFMT_R16F ? 2 : 4; }

std::vector<uint8_t> CopyOf(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + bytes);
}
}  // namespace

LazyDevice::LazyDevice(VideoDevice* inner, bool presentsShown) : inner_(inner), presentsShown_(presentsShown) {
  backEpoch_ = NewEpoch();
}

LazyDevice::~LazyDevice() { Flush(); }

int64_t LazyDevice::NewEpoch() {
  epochs_.emplace(nextEpoch_, Epoch{});
  return nextEpoch_++;
}

int64_t& LazyDevice::CurrentEpoch(const VideoTexture* target) {
  if (!target) return backEpoch_;
  auto it = textures_.find(target);
  if (it == textures_.end()) {
    // A texture this device did not make (there should be none): whatever is drawn into it is drawn.
    TextureFacts facts;
    facts.epoch = NewEpoch();
    EpochOf(facts.epoch).seen = true;
    it = textures_.emplace(target, facts).first;
  }
  return it->second.epoch;
}

bool LazyDevice::ViewportCoversWhole(const VideoTexture* target) const {
  if (!viewportKnown_) return false;
  int width = 0, height = 0;
  if (!target) {
    inner_->GetBackBufferSize(&width, &height);
  } else {
    auto it = textures_.find(target);
    if (it == textures_.end()) return false;
    width = it->second.width, height = it->second.height;
  }
  return viewport_[0] <= 0 && viewport_[1] <= 0 && viewport_[0] + viewport_[2] >= width &&
         viewport_[1] + viewport_[3] >= height;
}

void LazyDevice::KeepPixels(std::function<void(VideoDevice*)> run) {
  Call call{Kind::kPixels, std::move(run), {}, {}};
  for (int slot = 0; slot < 4; ++slot) {
    // Slot 0 unbound is the back buffer; the other slots draw only when bound.
    if (slot > 0 && !targets_[slot]) continue;
    call.writes.push_back(CurrentEpoch(targets_[slot]));
  }
  for (const auto& [stage, texture] : stageTextures_) {
    if (!texture) continue;
    const int64_t epoch = CurrentEpoch(texture);
    if (std::find(call.writes.begin(), call.writes.end(), epoch) == call.writes.end()) call.reads.push_back(epoch);
  }
  if (depthTest_ || stencilTest_) depthUsed_ = true;
  calls_.push_back(std::move(call));
  if (keptBytes_ > kMaxKeptBytes || calls_.size() > kMaxKeptCalls) Flush();
}

void LazyDevice::HandOn(size_t end) {
  if (end == 0) return;
  // An epoch is seen when it is still open, was read back or shown, or is read by a kept draw into a
  // seen epoch; everything else was cleared or destroyed unread. Reads by draws already handed on
  // need nothing more: what they read was drawn before them, and so handed on before them.
  for (auto& [id, e] : epochs_) e.live = !e.closed || e.seen;
  for (bool changed = true; changed;) {
    changed = false;
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
      if (call->kind != Kind::kPixels || call->reads.empty()) continue;
      bool live = false;
      for (int64_t epoch : call->writes) live = live || EpochOf(epoch).live;
      if (!live) continue;
      for (int64_t epoch : call->reads) {
        Epoch& e = EpochOf(epoch);
        if (!e.live) e.live = changed = true;
      }
    }
  }
  for (size_t i = 0; i < end; ++i) {
    Call& call = calls_[i];
    bool run = call.kind != Kind::kPixels;
    if (!run) {
      for (int64_t epoch : call.writes) run = run || EpochOf(epoch).live;
      ++(run ? drawn_ : leftOut_);
    }
    if (run) call.run(inner_);
  }
  calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(end));
  keptBytes_ = 0;
  ForgetOldEpochs();
}

void LazyDevice::ForgetOldEpochs() {
  // Only epochs a kept call or a texture still names have anything left to decide.
  std::unordered_set<int64_t> named{backEpoch_};
  for (const auto& [texture, facts] : textures_) named.insert(facts.epoch);
  for (const Call& call : calls_) {
    named.insert(call.writes.begin(), call.writes.end());
    named.insert(call.reads.begin(), call.reads.end());
  }
  std::erase_if(epochs_, [&](const auto& entry) { return !named.count(entry.first); });
}

void LazyDevice::Flush() { HandOn(calls_.size()); }

bool LazyDevice::Reset(const VideoPresentParams& params) {
  Flush();
  const bool ok = inner_->Reset(params);
  // What the inner device's reset put back is not known here: until set again, the viewport covers
  // nothing whole and depth and stencil count as tested.
  viewportKnown_ = false;
  depthTest_ = stencilTest_ = true;
  EpochOf(backEpoch_).closed = true;
  backEpoch_ = NewEpoch();
  return ok;
}

bool LazyDevice::BeginScene() {
  Keep([](VideoDevice* d) { d->BeginScene(); });
  return true;
}

void LazyDevice::EndScene() {
  Keep([](VideoDevice* d) { d->EndScene(); });
}

bool LazyDevice::Present() {
  if (presentsShown_) EpochOf(backEpoch_).seen = true;
  // The frame before this one is handed on: by now its targets' next clears, if any, are known.
  size_t previous = calls_.size();
  while (previous > 0 && calls_[previous - 1].kind != Kind::kPresent) --previous;
  calls_.push_back(Call{Kind::kPresent, [](VideoDevice* d) { d->Present(); }, {}, {}});
  HandOn(previous);
  return true;
}

bool LazyDevice::SetRenderTarget(int slot, VideoTexture* target) {
  if (slot < 0 || slot >= Caps().maxRenderTargets || slot >= 4) return false;
  if (target) {
    auto it = textures_.find(target);
    if (it == textures_.end() || !it->second.renderTarget) return false;
  }
  targets_[slot] = target;
  Keep([slot, target](VideoDevice* d) { d->SetRenderTarget(slot, target); });
  return true;
}

VideoTexture* LazyDevice::GetRenderTarget(int slot) { return slot >= 0 && slot < 4 ? targets_[slot] : nullptr; }

bool LazyDevice::SetDepthStencil(VideoTexture* owner) {
  if (owner) {
    auto it = textures_.find(owner);
    if (it == textures_.end() || !it->second.renderTarget) return false;
  }
  depthOwner_ = owner;
  Keep([owner](VideoDevice* d) { d->SetDepthStencil(owner); });
  return true;
}

void LazyDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
  viewportKnown_ = true;
  Keep([=](VideoDevice* d) { d->SetViewport(x, y, width, height, minZ, maxZ); });
}

void LazyDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  // A clear of every pixel starts a new epoch of each bound target; what the old one held is seen
  // only if something read it before now.
  const bool keepsDepth = depthUsed_ && (flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL)) != (VCLEAR_ZBUFFER | VCLEAR_STENCIL);
  if ((flags & VCLEAR_TARGET) && !keepsDepth) {
    for (int slot = 0; slot < 4; ++slot) {
      if (slot > 0 && !targets_[slot]) continue;
      if (!ViewportCoversWhole(targets_[slot])) continue;
      int64_t& epoch = CurrentEpoch(targets_[slot]);
      EpochOf(epoch).closed = true;
      epoch = NewEpoch();
    }
  }
  KeepPixels([=](VideoDevice* d) { d->Clear(flags, colour, z, stencil); });
}

VideoTexture* LazyDevice::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  VideoTexture* texture = inner_->CreateTexture(width, height, format, renderTarget);
  if (texture) {
    TextureFacts facts;
    facts.width = width, facts.height = height, facts.renderTarget = renderTarget;
    facts.format = format;
    facts.epoch = NewEpoch();
    textures_[texture] = facts;
  }
  return texture;
}

void LazyDevice::DestroyTexture(VideoTexture* texture) {
  if (!texture) return;
  auto it = textures_.find(texture);
  if (it != textures_.end()) {
    EpochOf(it->second.epoch).closed = true;
    textures_.erase(it);
  }
  for (VideoTexture*& t : targets_)
    if (t == texture) t = nullptr;
  if (depthOwner_ == texture) depthOwner_ = nullptr;
  for (auto& [stage, t] : stageTextures_)
    if (t == texture) t = nullptr;
  Keep([texture](VideoDevice* d) { d->DestroyTexture(texture); });
}

bool LazyDevice::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                               const void* pixels, int pitch) {
  auto it = textures_.find(texture);
  if (!texture || it == textures_.end() || level != 0 || width <= 0 || height <= 0 || !pixels) return false;
  const TextureFacts& facts = it->second;
  if (x < 0 || y < 0 || x + width > facts.width || y + height > facts.height) return false;
  const size_t row = static_cast<size_t>(width) * BytesPerPixel(facts.format);
  std::vector<uint8_t> packed(row * height);
  for (int r = 0; r < height; ++r)
    std::memcpy(packed.data() + row * r, static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * r, row);
  keptBytes_ += packed.size();
  Keep([=, packed = std::move(packed)](VideoDevice* d) {
    d->UpdateTexture(texture, level, x, y, width, height, packed.data(), static_cast<int>(row));
  });
  return true;
}

bool LazyDevice::ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) {
  EpochOf(CurrentEpoch(source)).seen = true;
  Flush();
  return inner_->ReadPixels(source, x, y, width, height, out, pitch);
}

bool LazyDevice::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                             const int destRect[4], bool linear) {
  if (source == dest) return false;
  std::array<int, 4> from{}, to{};
  if (sourceRect) std::copy(sourceRect, sourceRect + 4, from.begin());
  if (destRect) std::copy(destRect, destRect + 4, to.begin());
  const bool hasFrom = sourceRect != nullptr, hasTo = destRect != nullptr;
  Call call{Kind::kPixels,
            [=](VideoDevice* d) { d->StretchRect(source, hasFrom ? from.data() : nullptr, dest, hasTo ? to.data() : nullptr, linear); },
            {CurrentEpoch(dest)}, {CurrentEpoch(source)}};
  calls_.push_back(std::move(call));
  return true;
}

void LazyDevice::SetTexture(int stage, VideoTexture* texture) {
  stageTextures_[stage] = texture;
  Keep([stage, texture](VideoDevice* d) { d->SetTexture(stage, texture); });
}

void LazyDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (state == VRS_ZENABLE) depthTest_ = value != 0;
  if (state == VRS_STENCILENABLE) stencilTest_ = value != 0;
  Keep([state, value](VideoDevice* d) { d->SetRenderState(state, value); });
}

void LazyDevice::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  Keep([=](VideoDevice* d) { d->SetSamplerState(stage, type, value); });
}

void LazyDevice::SetStageModulate(bool on) {
  Keep([on](VideoDevice* d) { d->SetStageModulate(on); });
}

void LazyDevice::SetTransform(uint32_t kind, const float matrix[16]) {
  std::array<float, 16> m{};
  std::copy(matrix, matrix + 16, m.begin());
  Keep([kind, m](VideoDevice* d) { d->SetTransform(kind, m.data()); });
}

void LazyDevice::SetLight(int index, const VideoLight& light) {
  Keep([index, light](VideoDevice* d) { d->SetLight(index, light); });
}

void LazyDevice::EnableLight(int index, bool on) {
  Keep([index, on](VideoDevice* d) { d->EnableLight(index, on); });
}

void LazyDevice::SetMaterial(const VideoMaterial& material) {
  Keep([material](VideoDevice* d) { d->SetMaterial(material); });
}

bool LazyDevice::DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                          const VideoVertexLayout& layout) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (n <= 0 || !vertices || layout.stride <= 0) return false;
  std::vector<uint8_t> copy = CopyOf(vertices, static_cast<size_t>(n) * layout.stride);
  keptBytes_ += copy.size();
  KeepPixels([=, copy = std::move(copy)](VideoDevice* d) { d->DrawUser(primitiveType, primitiveCount, copy.data(), layout); });
  return true;
}

VideoVertexBuffer* LazyDevice::CreateVertexBuffer(int bytes, bool dynamic) {
  return inner_->CreateVertexBuffer(bytes, dynamic);
}

void LazyDevice::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  Keep([buffer](VideoDevice* d) { d->DestroyVertexBuffer(buffer); });
}

bool LazyDevice::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  if (!buffer || offset < 0 || bytes < 0 || offset + static_cast<int64_t>(bytes) > buffer->bytes || (bytes && !data))
    return false;
  std::vector<uint8_t> copy = CopyOf(data, static_cast<size_t>(bytes));
  keptBytes_ += copy.size();
  Keep([=, copy = std::move(copy)](VideoDevice* d) { d->UploadVertexBuffer(buffer, offset, copy.data(), bytes); });
  return true;
}

bool LazyDevice::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                                  const VideoVertexLayout& layout) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (!buffer || n <= 0 || layout.stride <= 0 || byteOffset < 0) return false;
  if (byteOffset + static_cast<int64_t>(n) * layout.stride > buffer->bytes) return false;
  KeepPixels([=](VideoDevice* d) { d->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout); });
  return true;
}

VideoShader* LazyDevice::CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                                      int* failedStage) {
  return inner_->CreateShader(vertexSource, fragmentSource, messages, failedStage);
}

void LazyDevice::DestroyShader(VideoShader* shader) {
  Keep([shader](VideoDevice* d) { d->DestroyShader(shader); });
}

void LazyDevice::GetShaderConstants(VideoShader* shader, std::vector<VideoShaderConstant>* out) {
  inner_->GetShaderConstants(shader, out);
}

void LazyDevice::SetShader(VideoShader* shader) {
  Keep([shader](VideoDevice* d) { d->SetShader(shader); });
}

bool LazyDevice::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                                   int registerCount) {
  if (!shader || !registers || constant.sampler || registerCount <= 0) return false;
  if (constant.handle < 0 || constant.handle >= static_cast<int>(shader->uniforms.size())) return false;
  std::vector<uint8_t> copy = CopyOf(registers, static_cast<size_t>(registerCount) * 16);
  Keep([shader, constant, registerCount, copy = std::move(copy)](VideoDevice* d) {
    d->SetShaderConstant(shader, constant, copy.data(), registerCount);
  });
  return true;
}
