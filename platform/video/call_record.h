// A device call as a plain record: which call it is and its arguments, what the caller lent it
// (vertices and the quads declared with them, texels rows packed, uploaded bytes, constants'
// registers) copied. The reuse device keeps its held calls as these. Each argument has its own
// field, used by the kinds that take it. The lazy device keeps a smaller record of its own
// (lazy/kept_call.h) under the same kinds; Call_Replay makes a call of either on a device as it was
// made, so a new kind of call is replayed in one place.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include "platform/video/quad_facts.h"
#include "platform/video/video_device.h"

// The device call a record holds.
enum class CallKind : uint8_t {
  kBeginScene,
  kEndScene,
  kPresent,
  kSetRenderTarget,
  kSetDepthStencil,
  kSetViewport,
  kClear,
  kDestroyTexture,
  kUpdateTexture,
  kStretchRect,
  kSetTexture,
  kSetRenderState,
  kSetSamplerState,
  kSetStageModulate,
  kSetTransform,
  kSetLight,
  kEnableLight,
  kSetMaterial,
  kDrawUser,
  kDestroyVertexBuffer,
  kUploadVertexBuffer,
  kDrawVertexBuffer,
  kDestroyShader,
  kSetShader,
  kSetShaderConstant,
  // Not a device call: a run of calls that only set state, which the lazy device keeps beside its
  // records and hands on itself (lazy/kept_call.h).
  kStates,
};

struct CallRecord {
  CallKind kind = CallKind::kBeginScene;
  int slot = 0;        // a render target's slot
  int stage = 0;       // a texture stage: a texture bound, a sampler state
  int lightIndex = 0;  // a light set or enabled
  int level = 0;       // an upload's level
  int byteOffset = 0;  // into a vertex buffer: where an upload or a draw starts
  uint32_t state = 0, value = 0;                // a render or sampler state and its value; a transform's kind
  uint32_t flags = 0, colour = 0, stencil = 0;  // a clear's
  float z = 1;                                  // a clear's
  std::array<int, 4> rect{};  // a viewport's or an upload's x, y, width and height
  float minZ = 0, maxZ = 1;   // a viewport's
  bool on = false;            // a light enabled, the stage modulated
  VideoTexture* texture = nullptr;  // bound, owning depth, copied from, updated or destroyed
  VideoTexture* dest = nullptr;     // a copy's destination
  std::array<int, 4> from{}, to{};  // a copy's rectangles, when given
  bool hasFrom = false, hasTo = false, linear = false;
  VideoVertexBuffer* buffer = nullptr;
  int primitiveType = 0, primitiveCount = 0;  // a draw's
  VideoVertexLayout layout{};                 // a draw's
  std::array<float, 16> matrix{};             // a transform's
  std::shared_ptr<const VideoLight> light;
  std::shared_ptr<const VideoMaterial> material;
  VideoShader* shader = nullptr;
  std::shared_ptr<const VideoShaderConstant> constant;
  std::vector<uint8_t> bytes;
  KeptQuads quads;  // declared with a draw
};

// Makes the call `record` holds on `device` as it was made. A record that keeps some kinds apart
// says so by the fields it lacks: one with no `matrix` keeps the calls that only set state elsewhere,
// one with no `quads` a draw of vertices (the lazy device hands both on itself, so they make nothing
// here). A draw's primitives and layout are where DrawShapeOf finds them: the record itself, or the
// part it keeps them in.
inline const CallRecord& DrawShapeOf(const CallRecord& record) { return record; }

template <class Record>
void Call_Replay(const Record& c, VideoDevice* d) {
  constexpr bool keepsStates = requires(const Record& r) { r.matrix; };
  constexpr bool keepsVertices = requires(const Record& r) { r.quads; };
  const int* rect = c.rect.data();
  switch (c.kind) {
    case CallKind::kBeginScene: d->BeginScene(); break;
    case CallKind::kEndScene: d->EndScene(); break;
    case CallKind::kPresent: d->Present(); break;
    case CallKind::kSetRenderTarget: d->SetRenderTarget(c.slot, c.texture); break;
    case CallKind::kSetDepthStencil: d->SetDepthStencil(c.texture); break;
    case CallKind::kSetViewport: d->SetViewport(rect[0], rect[1], rect[2], rect[3], c.minZ, c.maxZ); break;
    case CallKind::kClear: d->Clear(c.flags, c.colour, c.z, c.stencil); break;
    case CallKind::kDestroyTexture: d->DestroyTexture(c.texture); break;
    case CallKind::kUpdateTexture:
      // The rows are packed: a row's bytes apart.
      d->UpdateTexture(c.texture, c.level, rect[0], rect[1], rect[2], rect[3], c.bytes.data(),
                       static_cast<int>(c.bytes.size() / static_cast<size_t>(rect[3])));
      break;
    case CallKind::kStretchRect:
      d->StretchRect(c.texture, c.hasFrom ? c.from.data() : nullptr, c.dest, c.hasTo ? c.to.data() : nullptr, c.linear);
      break;
    case CallKind::kSetTexture:
      if constexpr (keepsStates) d->SetTexture(c.stage, c.texture);
      break;
    case CallKind::kSetRenderState:
      if constexpr (keepsStates) d->SetRenderState(c.state, c.value);
      break;
    case CallKind::kSetSamplerState:
      if constexpr (keepsStates) d->SetSamplerState(c.stage, c.state, c.value);
      break;
    case CallKind::kSetStageModulate:
      if constexpr (keepsStates) d->SetStageModulate(c.on);
      break;
    case CallKind::kSetTransform:
      if constexpr (keepsStates) d->SetTransform(c.state, c.matrix.data());
      break;
    case CallKind::kEnableLight:
      if constexpr (keepsStates) d->EnableLight(c.lightIndex, c.on);
      break;
    case CallKind::kSetLight: d->SetLight(c.lightIndex, *c.light); break;
    case CallKind::kSetMaterial: d->SetMaterial(*c.material); break;
    case CallKind::kDrawUser:
      if constexpr (keepsVertices)
        d->DrawUser(c.primitiveType, c.primitiveCount, c.bytes.data(), c.layout, c.quads.Declared());
      break;
    case CallKind::kDestroyVertexBuffer: d->DestroyVertexBuffer(c.buffer); break;
    case CallKind::kUploadVertexBuffer:
      d->UploadVertexBuffer(c.buffer, c.byteOffset, c.bytes.data(), static_cast<int>(c.bytes.size()));
      break;
    case CallKind::kDrawVertexBuffer: {
      const auto& shape = DrawShapeOf(c);
      d->DrawVertexBuffer(shape.primitiveType, shape.primitiveCount, c.buffer, c.byteOffset, shape.layout);
      break;
    }
    case CallKind::kDestroyShader: d->DestroyShader(c.shader); break;
    case CallKind::kSetShader: d->SetShader(c.shader); break;
    case CallKind::kSetShaderConstant:
      d->SetShaderConstant(c.shader, *c.constant, c.bytes.data(), static_cast<int>(c.bytes.size() / 16));
      break;
    case CallKind::kStates: break;  // its calls are not in the record
  }
}
