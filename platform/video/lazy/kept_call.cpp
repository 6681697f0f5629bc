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
    case CallKind::kSetLight: d->SetLight(c.lightIndex, *c.light); break;
    case CallKind::kSetMaterial: d->SetMaterial(*c.material); break;
    case CallKind::kDestroyVertexBuffer: d->DestroyVertexBuffer(c.buffer); break;
    case CallKind::kUploadVertexBuffer:
      d->UploadVertexBuffer(c.buffer, c.byteOffset, c.bytes.data(), static_cast<int>(c.bytes.size()));
      break;
    case CallKind::kDrawVertexBuffer:
      d->DrawVertexBuffer(c.draw->primitiveType, c.draw->primitiveCount, c.buffer, c.byteOffset, c.draw->layout);
      break;
    case CallKind::kDestroyShader: d->DestroyShader(c.shader); break;
    case CallKind::kSetShader: d->SetShader(c.shader); break;
    case CallKind::kSetShaderConstant:
      d->SetShaderConstant(c.shader, *c.constant, c.bytes.data(), static_cast<int>(c.bytes.size() / 16));
      break;
    // Handed on by the device itself: a draw of vertices through its own path, a run of state calls
    // from its store of them.
    case CallKind::kDrawUser:
    case CallKind::kStates:
    // Kept as KeptState records, never as a call of their own.
    case CallKind::kSetTexture:
    case CallKind::kSetRenderState:
    case CallKind::kSetSamplerState:
    case CallKind::kSetStageModulate:
    case CallKind::kSetTransform:
    case CallKind::kEnableLight: break;
  }
}

void KeptCall_ReplayUnseen(const KeptCall& c, VideoDevice* d) {
  if (c.kind == CallKind::kClear && (c.flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL)))
    d->Clear(c.flags & ~uint32_t(VCLEAR_TARGET), c.calledColour, c.z, c.stencil);
}
