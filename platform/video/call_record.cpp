/*
 * Makes one kept device call again through a single switch on its kind, each case handing the
 * device the fields that kind uses. Bytes, matrix and rectangles are lent as pointers into the
 * record, so the record must stay alive and unchanged until the call returns. Textures, buffers
 * and shaders go on as the plain pointers the record holds, so they must still exist when it is
 * replayed.
 */
#include "platform/video/call_record.h"

void CallRecord_Replay(const CallRecord& c, VideoDevice* d) {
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
    // The pitch is worked out, not kept: 32 bytes over a height of 2 give rows 16 bytes apart. The
    // height is a divisor, so an upload's record must hold one above zero.
    case CallKind::kUpdateTexture:
      // The rows are packed: a row's bytes apart.
      d->UpdateTexture(c.texture, c.level, rect[0], rect[1], rect[2], rect[3], c.bytes.data(),
                       static_cast<int>(c.bytes.size() / static_cast<size_t>(rect[3])));
      break;
    case CallKind::kStretchRect:
      // An absent rectangle goes on as null, not as the zeros its array starts with, so the device
      // can tell it from one given.
      d->StretchRect(c.texture, c.hasFrom ? c.from.data() : nullptr, c.dest, c.hasTo ? c.to.data() : nullptr, c.linear);
      break;
    case CallKind::kSetTexture: d->SetTexture(c.stage, c.texture); break;
    case CallKind::kSetRenderState: d->SetRenderState(c.state, c.value); break;
    case CallKind::kSetSamplerState: d->SetSamplerState(c.stage, c.state, c.value); break;
    case CallKind::kSetStageModulate: d->SetStageModulate(c.on); break;
    case CallKind::kSetTransform: d->SetTransform(c.state, c.matrix.data()); break;
    case CallKind::kSetLight: d->SetLight(c.lightIndex, *c.light); break;
    case CallKind::kEnableLight: d->EnableLight(c.lightIndex, c.on); break;
    case CallKind::kSetMaterial: d->SetMaterial(*c.material); break;
    case CallKind::kDrawUser:
      d->DrawUser(c.primitiveType, c.primitiveCount, c.bytes.data(), c.layout, c.quads.Declared());
      break;
    case CallKind::kDestroyVertexBuffer: d->DestroyVertexBuffer(c.buffer); break;
    case CallKind::kUploadVertexBuffer:
      d->UploadVertexBuffer(c.buffer, c.byteOffset, c.bytes.data(), static_cast<int>(c.bytes.size()));
      break;
    case CallKind::kDrawVertexBuffer:
      d->DrawVertexBuffer(c.primitiveType, c.primitiveCount, c.buffer, c.byteOffset, c.layout);
      break;
    case CallKind::kStates: break;  // its calls are not in the record
    case CallKind::kDestroyShader: d->DestroyShader(c.shader); break;
    case CallKind::kSetShader: d->SetShader(c.shader); break;
    case CallKind::kSetShaderConstant:
      // A register takes 16 bytes, so 48 bytes set 3.
      d->SetShaderConstant(c.shader, *c.constant, c.bytes.data(), static_cast<int>(c.bytes.size() / 16));
      break;
  }
}
