/*
 * Holds back render and sampler state changes so that repeated or cancelled ones need not reach
 * the device. Setters record the wanted value and compare it with the last one applied; Apply
 * sends the values marked dirty and copies them to the applied side. Getters, Push and Pop work on
 * wanted values and send nothing themselves. ApplyAll marks everything without comparing, for a
 * device whose own values were lost.
 */
#include "graphics/gpu_state.h"

#include <cstring>

#include "graphics/draw_state.h"
#include "graphics/state_apply.h"
#include "core/console.h"

CGPUState g_GPUState;

namespace {
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Start-up values of the 36 render states.
void ResetTable(uint32_t* out) {
  // A value's position is its render-state id: entries 17 and 18 are GS_FOGSTART and GS_FOGEND,
  // held as float bit patterns. An inserted entry would shift every id after it.
  const uint32_t table[CGPUState::kRenderStates] = {
      0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, FloatBits(0.0f), FloatBits(1.0f), 0, 0, 0, 0, 3,
      15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6};
  std::memcpy(out, table, sizeof table);
}
}  // namespace

CGPUState::CGPUState() {
  ResetTable(appliedRender_);
  ResetTable(wantedRender_);
}

void CGPUState::SetRenderState(int index, uint32_t value) {
  if (index < 0 || index >= kRenderStates || wantedRender_[index] == value) return;
  const uint64_t bit = uint64_t{1} << index;
  // Going back to the applied value cancels the pending change: with 5 applied, setting 6 and then
  // 5 leaves nothing to send for this state.
  if (appliedRender_[index] == value) renderDirty_ &= ~bit;
  else renderDirty_ |= bit;
  wantedRender_[index] = value;
  combinedDirty_ = renderDirty_ | samplerDirty_;
}

uint32_t CGPUState::GetRenderState(int index) const {
  return index >= 0 && index < kRenderStates ? wantedRender_[index] : 0;
}

void CGPUState::SetSamplerState(int stage, int kind, uint32_t value) {
  if (stage < 0 || stage > 7 || kind < 0 || kind > 3) return;
  // Stage 2, kind 3 is slot 11; Apply recovers them as 11 / 4 = 2 and 11 % 4 = 3.
  const int i = stage * 4 + kind;
  if (wantedSampler_[i] == value) return;
  const uint64_t bit = uint64_t{1} << i;
  if (appliedSampler_[i] == value) samplerDirty_ &= ~bit;
  else samplerDirty_ |= bit;
  wantedSampler_[i] = value;
  combinedDirty_ = renderDirty_ | samplerDirty_;
}

uint32_t CGPUState::GetSamplerState(int stage, int kind) const {
  return stage >= 0 && stage <= 7 && kind >= 0 && kind <= 3 ? wantedSampler_[stage * 4 + kind] : 0;
}

void CGPUState::Apply() {
  if (renderDirty_) {
    for (int i = 0; i < kRenderStates; ++i) {
      if (!(renderDirty_ & (uint64_t{1} << i))) continue;
      GR_D3D_ApplyRenderState(i, wantedRender_[i]);
      appliedRender_[i] = wantedRender_[i];
    }
    renderDirty_ = 0;
  }
  if (samplerDirty_) {
    for (int i = 0; i < kSamplerStates; ++i) {
      if (!(samplerDirty_ & (uint64_t{1} << i))) continue;
      GR_D3D_ApplySamplerState(i / 4, i % 4, wantedSampler_[i]);
      appliedSampler_[i] = wantedSampler_[i];
    }
    samplerDirty_ = 0;
  }
  combinedDirty_ = 0;
}

void CGPUState::ApplyAll() {
  renderDirty_ = (uint64_t{1} << kRenderStates) - 1;
  samplerDirty_ = 0xFFFFFFFFull;
  combinedDirty_ = renderDirty_ | samplerDirty_;
  Apply();
}

void CGPUState::Push() {
  if (depth_ >= kStackSize) {
    MainLog("GPU state stack has run out of space\n");
    return;
  }
  // Saves wanted values, not applied ones, so changes still waiting for Apply belong to the saved
  // state.
  std::memcpy(stack_[depth_].render, wantedRender_, sizeof wantedRender_);
  std::memcpy(stack_[depth_].sampler, wantedSampler_, sizeof wantedSampler_);
  ++depth_;
}

void CGPUState::Pop() {
  // An empty stack has nothing to restore: the wanted states stay as they are.
  if (depth_ == 0) {
    MainLog("Attempting to drop below bottom of GPU state stack\n");
    return;
  }
  --depth_;
  const Entry& e = stack_[depth_];
  // Restoring through the setters keeps the dirty masks right; the values reach the device on the
  // next Apply.
  for (int i = 0; i < kRenderStates; ++i) SetRenderState(i, e.render[i]);
  for (int i = 0; i < kSamplerStates; ++i) SetSamplerState(i / 4, i % 4, e.sampler[i]);
}

void CGPUState::Reset() {
  ResetTable(appliedRender_);
  ResetTable(wantedRender_);
  renderDirty_ = (uint64_t{1} << kRenderStates) - 1;
  std::memset(appliedSampler_, 0, sizeof appliedSampler_);
  for (int k = 0; k < 4; ++k) wantedSampler_[k] = 0;
  samplerDirty_ = 0;
  for (int i = 0; i < kSamplerStates; ++i)
    if (wantedSampler_[i] != appliedSampler_[i]) samplerDirty_ |= uint64_t{1} << i;
  combinedDirty_ = renderDirty_ | samplerDirty_;
  depth_ = 0;
  DrawState_Reset();
}

void CGPUState::WriteRenderStates(uint32_t out[35]) const {
  // State 0 is left out, so id 1 lands in out[0] and id 35 in out[34].
  for (int i = 1; i < kRenderStates; ++i) out[i - 1] = wantedRender_[i];
}
