// A device call as a plain record: which call it is and its arguments, what the caller lent it
// (vertices and the quads declared with them, texels rows packed, uploaded bytes, constants'
// registers) copied. The reuse device keeps its held calls as these; CallRecord_Replay makes one
// on a device as it was made. Each argument has its own field, used by the kinds that take it.
// The lazy device keeps a smaller record of its own (lazy/kept_call.h) under the same kinds.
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

// Makes the call on `device` as it was made.
void CallRecord_Replay(const CallRecord& call, VideoDevice* device);
