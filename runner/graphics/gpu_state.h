// The render-state cache: wanted values, what the device last received, dirty masks, and a
// stack of saved states. Dirty values reach the device at the next batch flush.
#pragma once
#include <cstdint>

class CGPUState {
 public:
  static constexpr int kRenderStates = 36;
  static constexpr int kSamplerStates = 32;  // 8 stages × 4 kinds
  static constexpr int kStackSize = 32;

  CGPUState();
  // Stores the wanted value; the dirty bit follows whether it differs from the applied one.
  void SetRenderState(int index, uint32_t value);
  // Wanted value, 0 for an index outside 0..35.
  uint32_t GetRenderState(int index) const;
  void SetSamplerState(int stage, int kind, uint32_t value);
  // Wanted value, 0 when stage > 7 or kind > 3.
  uint32_t GetSamplerState(int stage, int kind) const;
  uint32_t AppliedRenderState(int index) const { return appliedRender_[index]; }
  uint32_t AppliedSamplerState(int stage, int kind) const { return appliedSampler_[stage * 4 + kind]; }
  // Sends the dirty values to the device, ids ascending, then clears the masks.
  void Apply();
  // Marks everything dirty and applies it (after a device reset).
  void ApplyAll();
  void Push();
  void Pop();
  // Back to the start-up table; also resets the draw-state values kept beside it.
  void Reset();
  // Render-state mask OR sampler mask: zero when nothing is waiting.
  uint64_t CombinedDirty() const { return combinedDirty_; }
  uint64_t RenderDirty() const { return renderDirty_; }
  uint64_t SamplerDirty() const { return samplerDirty_; }
  int Depth() const { return depth_; }
  // The wanted values of render states 1 to 35 (the debugger's state dump).
  void WriteRenderStates(uint32_t out[35]) const;

 private:
  uint64_t renderDirty_ = 0, samplerDirty_ = 0, combinedDirty_ = 0;
  uint32_t appliedRender_[kRenderStates] = {};
  uint32_t appliedSampler_[kSamplerStates] = {};
  uint32_t wantedRender_[kRenderStates] = {};
  uint32_t wantedSampler_[kSamplerStates] = {};
  struct Entry {
    uint32_t render[kRenderStates];
    uint32_t sampler[kSamplerStates];
  };
  Entry stack_[kStackSize] = {};
  int depth_ = 0;
};

extern CGPUState g_GPUState;

// Render-state ids of the cache.
enum : int {
  GS_ZENABLE = 1, GS_FILLMODE = 2, GS_SHADEMODE = 3, GS_ZWRITEENABLE = 4, GS_ALPHATESTENABLE = 5,
  GS_SRCBLEND = 6, GS_DESTBLEND = 7, GS_CULLMODE = 8, GS_ZFUNC = 9, GS_ALPHAREF = 10, GS_ALPHAFUNC = 11,
  GS_ALPHABLENDENABLE = 12, GS_FOGENABLE = 13, GS_FOGCOLOR = 15, GS_FOGTABLEMODE = 16, GS_FOGSTART = 17,
  GS_FOGEND = 18, GS_RANGEFOGENABLE = 20, GS_LIGHTING = 21, GS_FOGVERTEXMODE = 23, GS_COLORWRITEENABLE = 24,
  GS_STENCILENABLE = 25, GS_STENCILFAIL = 26, GS_STENCILZFAIL = 27, GS_STENCILPASS = 28, GS_STENCILFUNC = 29,
  GS_STENCILREF = 30, GS_STENCILMASK = 31, GS_STENCILWRITEMASK = 32, GS_SEPARATEALPHABLEND = 33,
  GS_SRCBLENDALPHA = 34, GS_DESTBLENDALPHA = 35,
};
// Sampler kinds: 0 magnification filter, 1 minification filter (0 linear, else point),
// 2 address U, 3 address V (0 wrap, else clamp).
enum : int { GS_MAGFILTER = 0, GS_MINFILTER = 1, GS_ADDRESSU = 2, GS_ADDRESSV = 3 };
