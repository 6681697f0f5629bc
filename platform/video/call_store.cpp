/*
 * Copies draws without some of their quads, drops stored data from the front and makes kept calls
 * again. Calls name their data by place in the store's vectors, not by pointer, so the vectors can
 * grow, but an erase at the front has to be matched in the places. KeepNamed finds the first
 * places still named, DropFront erases what lies before them, and KeepNamed then lowers the places
 * in the calls. Call_Replay makes one call and passes a run of states to ReplayStates.
 */
#include "platform/video/call_store.h"

#include <cstring>

// The old copy stays where it is until the front is dropped past it or the store is cleared.
// `without` may have no more entries than the draw has declared quads, as each one left in is read
// from both vectors. The draw's primitiveCount is not changed here.
void CallStore::KeepQuadsBut(StoredDraw* draw, const std::vector<bool>& without) {
  // A quad is six vertices: with a stride of 24 it takes 144 bytes, so keeping two of three quads
  // appends 288.
  const size_t quadBytes = static_cast<size_t>(draw->layout.stride) * 6;
  const size_t kept = static_cast<size_t>(std::count(without.begin(), without.end(), false));
  vertices_.reserve(vertices_.size() + quadBytes * kept);
  declared_.reserve(declared_.size() + kept);
  const size_t vertexAt = vertices_.size(), quadAt = declared_.size();
  for (size_t q = 0; q < without.size(); ++q) {
    if (without[q]) continue;
    const size_t to = vertices_.size();
    vertices_.resize(to + quadBytes);
    // Both addresses are taken after the resize, which may have moved the vector; the new bytes
    // start past the old end, so the two ranges never overlap.
    std::memcpy(vertices_.data() + to, vertices_.data() + draw->vertexAt + quadBytes * q, quadBytes);
    const QuadFacts quad = declared_[draw->quadAt + q];
    declared_.push_back(quad);
  }
  // Set only now, since the loop reads the old places. With every quad left out, quadCount is 0
  // and QuadsOf gives null.
  draw->vertexAt = vertexAt, draw->vertexBytes = quadBytes * kept;
  draw->quadAt = quadAt, draw->quadCount = static_cast<int>(kept);
}

void CallStore::ReplayStates(const StoredCall& run, VideoDevice* d) const {
  // Each state is read before it is made: a device keeping its calls in this store grows it as it
  // takes them.
  for (size_t i = run.stateAt; i < run.stateAt + run.stateCount; ++i) {
    const KeptState s = states_[i];
    switch (s.kind) {
      case CallKind::kSetTexture: d->SetTexture(s.stage, s.texture); break;
      case CallKind::kSetRenderState: d->SetRenderState(s.state, s.value); break;
      case CallKind::kSetSamplerState: d->SetSamplerState(s.stage, s.state, s.value); break;
      case CallKind::kSetStageModulate: d->SetStageModulate(s.on); break;
      case CallKind::kSetTransform: {
        // SetTransform gets a pointer, which would dangle if the device added a matrix to this
        // store meanwhile; the local copy stays put.
        const std::array<float, 16> m = matrices_[s.matrixAt];
        d->SetTransform(s.state, m.data());
        break;
      }
      case CallKind::kEnableLight: d->EnableLight(s.stage, s.on); break;
      default: break;
    }
  }
}

// The bases are counts to drop from each vector, at most its size; a base equal to the size
// empties it.
void CallStore::DropFront(size_t vertexBase, size_t quadBase, uint32_t stateBase) {
  // The matrices of the transforms left start with the first of theirs.
  uint32_t matrixBase = static_cast<uint32_t>(matrices_.size());
  for (size_t i = stateBase; i < states_.size(); ++i)
    if (states_[i].kind == CallKind::kSetTransform) matrixBase = std::min(matrixBase, states_[i].matrixAt);
  states_.erase(states_.begin(), states_.begin() + static_cast<std::ptrdiff_t>(stateBase));
  matrices_.erase(matrices_.begin(), matrices_.begin() + matrixBase);
  // With 5 matrices and transforms left at 3 and 4, the base is 3 and they become 0 and 1.
  for (KeptState& state : states_)
    if (state.kind == CallKind::kSetTransform) state.matrixAt -= matrixBase;
  vertices_.erase(vertices_.begin(), vertices_.begin() + static_cast<std::ptrdiff_t>(vertexBase));
  declared_.erase(declared_.begin(), declared_.begin() + static_cast<std::ptrdiff_t>(quadBase));
}

// `draw` is read without a check for both kinds of draw, so it must not be null for them.
void Call_Replay(const StoredCall& c, const StoredDraw* draw, const CallStore& store, VideoDevice* d) {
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
    // Kept as KeptState records, in a run (kStates).
    case CallKind::kSetTexture:
    case CallKind::kSetRenderState:
    case CallKind::kSetSamplerState:
    case CallKind::kSetStageModulate:
    case CallKind::kSetTransform:
    case CallKind::kEnableLight: break;
    case CallKind::kStates: store.ReplayStates(c, d); break;
    case CallKind::kSetLight: d->SetLight(c.lightIndex, *c.light); break;
    case CallKind::kSetMaterial: d->SetMaterial(*c.material); break;
    case CallKind::kDrawUser: {
      // QuadsOf fills this local and returns its address, so the declaration the device gets is
      // good only during the call.
      DrawQuads view;
      d->DrawUser(draw->primitiveType, draw->primitiveCount, store.VerticesOf(*draw), draw->layout,
                  store.QuadsOf(*draw, &view));
      break;
    }
    case CallKind::kDestroyVertexBuffer: d->DestroyVertexBuffer(c.buffer); break;
    case CallKind::kUploadVertexBuffer:
      d->UploadVertexBuffer(c.buffer, c.byteOffset, c.bytes.data(), static_cast<int>(c.bytes.size()));
      break;
    // The vertices are in the buffer, so the draw's places in the store are not used.
    case CallKind::kDrawVertexBuffer:
      d->DrawVertexBuffer(draw->primitiveType, draw->primitiveCount, c.buffer, c.byteOffset, draw->layout);
      break;
    case CallKind::kDestroyShader: d->DestroyShader(c.shader); break;
    case CallKind::kSetShader: d->SetShader(c.shader); break;
    case CallKind::kSetShaderConstant:
      d->SetShaderConstant(c.shader, *c.constant, c.bytes.data(), static_cast<int>(c.bytes.size() / 16));
      break;
  }
}
