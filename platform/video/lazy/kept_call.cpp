#include "platform/video/lazy/kept_call.h"

void KeptCall_Replay(const KeptCall& c, VideoDevice* d) {
  const int* rect = c.rect.data();
  switch (c.kind) {
    case CallKind::kBeginScene: d->BeginScene(); break;
    case CallKind::kEndScene: d->EndScene(); break;
    case CallKind::kPresent: d->Present(); break;
    case CallKind::kSetRenderTarget: d->SetRenderTarget(c.slot, c.texture); break;
    case CallKind::kSetDepthStencil: d->SetDepthStencil(c.texture); break;
    case CallKind::kSetViewport: d->SetViewport(rect[0], rect[1], rect[2], rect[3], c.minZ, c.maxZ); break;
    case CallKind::kClear: d->Clear(c.state, c.value, c.z, c.stencil); break;
    case CallKind::kDestroyTexture: d->DestroyTexture(c.texture); break;
    case CallKind::kUpdateTexture:
      // The rows are packed: a row's bytes apart.
      d->UpdateTexture(c.texture, c.slot, rect[0], rect[1], rect[2], rect[3], c.bytes.data(),
                       static_cast<int>(c.bytes.size() / static_cast<size_t>(rect[3])));
      break;
    case CallKind::kStretchRect:
      d->StretchRect(c.texture, c.hasFrom ? c.from.data() : nullptr, c.dest, c.hasTo ? c.to.data() : nullptr, c.linear);
      break;
    case CallKind::kSetTexture: d->SetTexture(c.slot, c.texture); break;
    case CallKind::kSetRenderState: d->SetRenderState(c.state, c.value); break;
    case CallKind::kSetSamplerState: d->SetSamplerState(c.slot, c.state, c.value); break;
    case CallKind::kSetStageModulate: d->SetStageModulate(c.on); break;
    case CallKind::kSetTransform: d->SetTransform(c.state, c.matrix.data()); break;
    case CallKind::kSetLight: d->SetLight(c.slot, *c.light); break;
    case CallKind::kEnableLight: d->EnableLight(c.slot, c.on); break;
    case CallKind::kSetMaterial: d->SetMaterial(*c.material); break;
    case CallKind::kDrawUser:
      d->DrawUser(c.draw->primitiveType, c.draw->primitiveCount, c.bytes.data(), c.draw->layout);
      break;
    case CallKind::kDestroyVertexBuffer: d->DestroyVertexBuffer(c.buffer); break;
    case CallKind::kUploadVertexBuffer:
      d->UploadVertexBuffer(c.buffer, c.slot, c.bytes.data(), static_cast<int>(c.bytes.size()));
      break;
    case CallKind::kDrawVertexBuffer:
      d->DrawVertexBuffer(c.draw->primitiveType, c.draw->primitiveCount, c.buffer, c.draw->byteOffset, c.draw->layout);
      break;
    case CallKind::kDestroyShader: d->DestroyShader(c.shader); break;
    case CallKind::kSetShader: d->SetShader(c.shader); break;
    case CallKind::kSetShaderConstant:
      d->SetShaderConstant(c.shader, *c.constant, c.bytes.data(), static_cast<int>(c.bytes.size() / 16));
      break;
  }
}

void KeptCall_ReplayUnseen(const KeptCall& c, VideoDevice* d) {
  if (c.kind == CallKind::kClear && (c.state & (VCLEAR_ZBUFFER | VCLEAR_STENCIL)))
    d->Clear(c.state & ~uint32_t(VCLEAR_TARGET), c.calledColour, c.z, c.stencil);
}
