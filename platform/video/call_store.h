// The calls a device keeps to make later, and the one store of what their callers lent them.
//
// A kept call is a StoredCall: which call it is and its arguments, each in its own field, used by
// the kinds that take it (texels' rows packed, uploaded bytes and constants' registers copied into
// its own `bytes`). What a frame's calls lend in bulk lives in a CallStore beside them, so that
// keeping a call makes no allocation of its own once the store has grown to a frame's size: the
// vertices of its draws and the quads declared with them (a draw's StoredDraw says where they lie),
// and the calls that only set state (a render or sampler state, a texture bound, the stage's
// modulation, a transform, a light enabled) as small KeptState records, a run of them between two
// other calls one StoredCall of kind kStates. The lazy device keeps every call of a frame so
// (lazy/kept_call.h adds its marks to each), the calls its reuse holds behind a course on its way
// to its cache among them. One record and one store mean a call is copied one way and made again in
// one place, Call_Replay, so a new kind of call is kept and replayed once.
#pragma once
#include <algorithm>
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
  // Not a device call: a run of calls that only set state, in the store's KeptState records.
  kStates,
};

// A call that only sets state, kept in the store: a run of them is one StoredCall (kStates).
struct KeptState {
  CallKind kind = CallKind::kSetRenderState;
  bool on = false;       // the stage modulated, a light enabled
  int stage = 0;         // a texture's or a sampler's stage, a light's index
  uint32_t state = 0, value = 0;  // a render or sampler state and its value; a transform's kind
  VideoTexture* texture = nullptr;
  uint32_t matrixAt = 0;  // a transform's matrix, in the store's matrices
};

// A draw's own part: its primitives and layout and, for a draw of vertices, where its vertices and
// declared quads lie in the store (no quads: none declared). A draw from a vertex buffer uses only
// the first.
struct StoredDraw {
  int primitiveType = 0, primitiveCount = 0;
  VideoVertexLayout layout{};
  size_t vertexAt = 0, vertexBytes = 0;
  size_t quadAt = 0;
  int quadCount = 0;
};

// A call and its arguments. (Ordered so that no field leaves a gap: a frame keeps many.)
struct StoredCall {
  CallKind kind = CallKind::kBeginScene;
  bool hasFrom = false, hasTo = false, linear = false;  // a copy's
  int slot = 0;        // a render target's slot
  int lightIndex = 0;  // a light set
  int level = 0;       // an upload's level
  int byteOffset = 0;  // into a vertex buffer: where an upload or a draw starts
  uint32_t flags = 0, colour = 0, stencil = 0;  // a clear's
  float z = 1;                                  // a clear's
  std::array<int, 4> rect{};  // a viewport's or an upload's x, y, width and height
  float minZ = 0, maxZ = 1;   // a viewport's
  // A run of calls that only set state (kStates): where they lie in the store.
  uint32_t stateAt = 0;
  VideoTexture* texture = nullptr;  // bound, owning depth, copied from, updated or destroyed
  VideoTexture* dest = nullptr;     // a copy's destination
  std::array<int, 4> from{}, to{};  // a copy's rectangles, when given
  VideoVertexBuffer* buffer = nullptr;
  VideoShader* shader = nullptr;
  std::shared_ptr<const VideoLight> light;
  std::shared_ptr<const VideoMaterial> material;
  std::shared_ptr<const VideoShaderConstant> constant;
  std::vector<uint8_t> bytes;  // texels' rows packed, uploaded bytes, constants' registers
  uint32_t stateCount = 0;
};

// What the calls kept lend in bulk, each part kept in the order it was stored and grown to a
// frame's size once.
class CallStore {
 public:
  // Stores a draw's vertices and the quads declared with it (null: none), which the caller found
  // readable.
  void KeepVertices(StoredDraw* draw, const void* vertices, size_t bytes, const DrawQuads* quads) {
    draw->vertexAt = vertices_.size(), draw->vertexBytes = bytes;
    const auto* from = static_cast<const uint8_t*>(vertices);
    vertices_.insert(vertices_.end(), from, from + bytes);
    if (quads) {
      draw->quadAt = declared_.size(), draw->quadCount = quads->count;
      declared_.insert(declared_.end(), quads->quads, quads->quads + quads->count);
    }
  }
  // Stores the draw again without the quads marked in `without` (one entry a quad), after what is
  // stored: the draw names the new copy.
  void KeepQuadsBut(StoredDraw* draw, const std::vector<bool>& without);
  const uint8_t* VerticesOf(const StoredDraw& draw) const { return vertices_.data() + draw.vertexAt; }
  // The quads declared with a draw as `view` shows them (null: none). Only a readable declaration
  // is kept (KeepVertices): vetted.
  const DrawQuads* QuadsOf(const StoredDraw& draw, DrawQuads* view) const {
    if (!draw.quadCount) return nullptr;
    *view = {declared_.data() + draw.quadAt, draw.quadCount, true};
    return view;
  }

  // Adds a call that only sets state to the run `run` (a kStates call, empty or the last given
  // states).
  KeptState& AddState(StoredCall* run, CallKind kind) {
    if (!run->stateCount) run->stateAt = static_cast<uint32_t>(states_.size());
    ++run->stateCount;
    KeptState& state = states_.emplace_back();
    state.kind = kind;
    return state;
  }
  // A transform's matrix, for the KeptState that sets it.
  uint32_t AddMatrix(const float matrix[16]) {
    std::array<float, 16>& m = matrices_.emplace_back();
    std::copy(matrix, matrix + 16, m.begin());
    return static_cast<uint32_t>(matrices_.size() - 1);
  }
  // Makes the run's calls on `device` as they were made.
  void ReplayStates(const StoredCall& run, VideoDevice* device) const;
  size_t StatesHeld() const { return states_.size(); }
  // The bytes of vertices, and the declared quads, states and matrices, stored now.
  size_t Stored() const { return vertices_.size() + declared_.size() + states_.size() + matrices_.size(); }

  // Keeps only what the calls still kept name, which `each(fn)` calls `fn(call, draw)` over (draw:
  // the call's StoredDraw, null for none), moving their places to match. Calls store in the order
  // they are kept, so the first left starts what is still named.
  template <class Each>
  void KeepNamed(const Each& each);
  // Forgets everything stored, keeping its space.
  void Clear() { vertices_.clear(), declared_.clear(), states_.clear(), matrices_.clear(); }

 private:
  void DropFront(size_t vertexBase, size_t quadBase, uint32_t stateBase);
  std::vector<uint8_t> vertices_;
  std::vector<QuadFacts> declared_;
  std::vector<KeptState> states_;
  std::vector<std::array<float, 16>> matrices_;
};

template <class Each>
void CallStore::KeepNamed(const Each& each) {
  size_t vertexBase = vertices_.size(), quadBase = declared_.size();
  uint32_t stateBase = static_cast<uint32_t>(states_.size());
  each([&](const StoredCall& call, const StoredDraw* draw) {
    if (call.kind == CallKind::kStates) stateBase = std::min(stateBase, call.stateAt);
    if (call.kind != CallKind::kDrawUser) return;
    vertexBase = std::min(vertexBase, draw->vertexAt);
    if (draw->quadCount) quadBase = std::min(quadBase, draw->quadAt);
  });
  DropFront(vertexBase, quadBase, stateBase);
  each([&](StoredCall& call, StoredDraw* draw) {
    if (call.kind == CallKind::kStates) call.stateAt -= stateBase;
    if (call.kind != CallKind::kDrawUser) return;
    draw->vertexAt -= vertexBase;
    if (draw->quadCount) draw->quadAt -= quadBase;
  });
}

// Makes the call `c` holds on `device` as it was made, its draw's part `draw` (null for a call that
// is no draw) and what it lent from `store`.
void Call_Replay(const StoredCall& c, const StoredDraw* draw, const CallStore& store, VideoDevice* device);
