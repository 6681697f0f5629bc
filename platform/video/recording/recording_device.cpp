/*
 * Acts as an in-memory graphics device whose effects can be inspected afterwards. Calls that
 * change or draw something append a RecordedCall through Record and fill in its arguments, usually
 * before any check, so refused calls show up in the log too. Pixels are carried only by Clear,
 * UpdateTexture, StretchRect and ReadPixels, which work on each texture's byte vector or on the
 * back buffer; draws just keep what they were given. Texture handles are Texture pointers cast to
 * VideoTexture, and a destroyed texture's record stays in textures_ until ForgetDestroyedTextures.
 * Textures, vertex buffers and shaders draw their ids from one counter.
 */
#include "platform/video/recording/recording_device.h"

#include <algorithm>
#include <cstring>

// What a VideoTexture handle really points to. Destroying a texture frees the pixels and clears
// alive but keeps this record, so a stale handle can still be asked for its id.
struct RecordingDevice::Texture {
  int64_t id;
  int width, height;
  VideoFormat format;
  bool renderTarget;
  bool alive;
  std::vector<uint8_t> pixels;     // 4 bytes per pixel whatever the format, rows packed
};

namespace {
// A surface as StretchRect sees it, texture or back buffer alike. It borrows the pixel vector and
// owns nothing.
struct TexView {
  int width, height;
  std::vector<uint8_t>* pixels;
};
}  // namespace

RecordingDevice::RecordingDevice() {
  caps.halfPixelOffset = true;
  caps.description = "recording device";
  caps.multisampleMask = 2 | 4 | 8;
  // Sized from the default parameters so that clears and reads of the back buffer work before the
  // first Reset.
  backBuffer_.assign(static_cast<size_t>(params_.width) * params_.height * 4, 0);
}

RecordingDevice::~RecordingDevice() {
  // The list holds destroyed textures as well as live ones, so both are freed here.
  for (Texture* t : textures_) delete t;
}

// The reference points into the calls vector: the next Record may reallocate it, so a method must
// finish filling its record before anything else is recorded.
RecordedCall& RecordingDevice::Record(const char* op) {
  calls.push_back(RecordedCall{op, {}, {}, {}});
  return calls.back();
}

// The pointers lead into calls, so they hold only until another call is recorded or the log is
// cleared.
std::vector<const RecordedCall*> RecordingDevice::Find(const std::string& op) const {
  std::vector<const RecordedCall*> found;
  for (const RecordedCall& c : calls)
    if (c.op == op) found.push_back(&c);
  return found;
}

int RecordingDevice::Count(const std::string& op) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const RecordedCall& c) { return c.op == op; }));
}

int RecordingDevice::LiveTextures() const {
  return static_cast<int>(std::count_if(textures_.begin(), textures_.end(), [](const Texture* t) { return t->alive; }));
}

void RecordingDevice::ForgetDestroyedTextures() {
  // The predicate also deletes the record. That works because it is applied exactly once to each
  // element, and the pointer is dropped from the list right after.
  std::erase_if(textures_, [](Texture* t) {
    if (t->alive) return false;
    delete t;
    return true;
  });
}

int64_t RecordingDevice::IdOf(const VideoTexture* texture) const {
  return texture ? reinterpret_cast<const Texture*>(texture)->id : 0;
}

// States from 256 up have no slot in the table and read as 0, though SetRenderState still logs
// them.
uint32_t RecordingDevice::RenderState(uint32_t state) const { return state < 256 ? renderStates_[state] : 0; }

bool RecordingDevice::Reset(const VideoPresentParams& params) {
  RecordedCall& c = Record("Reset");
  c.args = {params.width, params.height, params.fullScreen, params.vsync, params.multisample};
  // A failed reset is logged but leaves the parameters, the back buffer and status as they were.
  if (failResets) return false;
  params_ = params;
  // Negative sizes count as 0 and give an empty buffer; unclamped, they would turn into huge
  // values when converted to size_t.
  backBuffer_.assign(static_cast<size_t>(std::max(params.width, 0)) * std::max(params.height, 0) * 4, 0);
  // A successful reset ends whatever lost state a test had put in status, so Present succeeds
  // again. Textures and bound targets are left untouched.
  status = VDS_OK;
  return true;
}

VideoDeviceStatus RecordingDevice::TestCooperativeLevel() { return status; }
bool RecordingDevice::BeginScene() {
  Record("BeginScene");
  return true;
}
void RecordingDevice::EndScene() { Record("EndScene"); }
bool RecordingDevice::Present() {
  Record("Present");
  return status == VDS_OK;
}
void RecordingDevice::GetBackBufferSize(int* width, int* height) {
  *width = params_.width;
  *height = params_.height;
}

bool RecordingDevice::SetRenderTarget(int slot, VideoTexture* target) {
  // Logged before the slot is checked, so a refused slot appears in the log as well.
  Record("SetRenderTarget").args = {slot, IdOf(target)};
  if (slot < 0 || slot >= caps.maxRenderTargets) return false;
  // The device only borrows the target; DestroyTexture empties the slot when that texture goes.
  targets_[slot] = target;
  return true;
}
VideoTexture* RecordingDevice::GetRenderTarget(int slot) {
  return slot >= 0 && slot < 4 ? targets_[slot] : nullptr;
}
bool RecordingDevice::SetDepthStencil(VideoTexture* owner) {
  Record("SetDepthStencil").args = {IdOf(owner)};
  depth_ = owner;
  return true;
}
VideoTexture* RecordingDevice::GetDepthStencil() { return depth_; }

void RecordingDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  RecordedCall& c = Record("SetViewport");
  c.args = {x, y, width, height};
  c.floats = {minZ, maxZ};
}

void RecordingDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  RecordedCall& c = Record("Clear");
  c.args = {flags, colour, stencil};
  c.floats = {z};
  // Depth and stencil have no storage here, so a clear without the target flag ends as a log
  // entry.
  if (!(flags & VCLEAR_TARGET)) return;
  // Colour goes to the texture in slot 0, or to the back buffer when that slot is empty.
  std::vector<uint8_t>* px = &backBuffer_;
  if (targets_[0]) px = &reinterpret_cast<Texture*>(targets_[0])->pixels;
  // One pixel, then copies of what is filled so far: a few large copies instead of one per pixel,
  // which under the sanitizers was most of a headless test's frame.
  const size_t pixels = px->size() / 4;
  // A back buffer reset to zero size has no first pixel to write.
  if (pixels == 0) return;
  std::memcpy(px->data(), &colour, 4);
  // The filled part doubles each time: for 10 pixels the copies are 1, 2, 4 and then the remaining
  // 2. A copy is no longer than what is already filled, so source and destination do not overlap,
  // as memcpy requires.
  for (size_t filled = 1; filled < pixels;) {
    const size_t more = std::min(filled, pixels - filled);
    std::memcpy(px->data() + filled * 4, px->data(), more * 4);
    filled += more;
  }
}

VideoTexture* RecordingDevice::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  RecordedCall& c = Record("CreateTexture");
  c.args = {width, height, format, renderTarget};
  // A refused creation is logged but uses up no id.
  if (failTextureCreation || width <= 0 || height <= 0) return nullptr;
  Texture* t = new Texture{nextId_++, width, height, format, renderTarget, true, {}};
  // Four bytes per pixel even for two-byte formats, so the copying code can use one offset formula
  // for every surface.
  t->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  textures_.push_back(t);
  return reinterpret_cast<VideoTexture*>(t);
}

void RecordingDevice::DestroyTexture(VideoTexture* texture) {
  // Destroying null does nothing and leaves no log entry.
  if (!texture) return;
  Texture* t = reinterpret_cast<Texture*>(texture);
  Record("DestroyTexture").args = {t->id};
  t->alive = false;
  t->pixels.clear();
  // clear alone keeps the capacity; this asks for the memory itself to be given back, since the
  // record may live on for long.
  t->pixels.shrink_to_fit();
  // Unbinds the texture everywhere, so that a later Clear falls back to the back buffer instead of
  // writing to a texture without pixels.
  for (VideoTexture*& target : targets_)
    if (target == texture) target = nullptr;
  if (depth_ == texture) depth_ = nullptr;
}

bool RecordingDevice::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                                    const void* pixels, int pitch, std::shared_ptr<const OpacityMask> known) {
  Texture* t = reinterpret_cast<Texture*>(texture);
  RecordedCall& c = Record("UpdateTexture");
  c.args = {t ? t->id : 0, level, x, y, width, height};
  c.mask = std::move(known);
  // A null or destroyed texture fails. Levels other than 0 succeed on a live texture, but their
  // pixels are neither stored nor put in the record.
  if (!t || !t->alive || level != 0) return t && t->alive;
  // Bytes per pixel in the caller's data; the texture itself holds four.
  const int bpp = t->format == VFMT_A4R4G4B4 ? 2 : 4;
  // The columns inside the texture are one run of each row, in the source as in the texture: a
  // row is copied and recorded whole (pixel by pixel, a large texture's upload took seconds under
  // the sanitizers). Two-byte pixels are widened to four with zeros.
  const int firstCol = std::max(0, -x), endCol = std::min(width, t->width - x);
  // An upload wholly to the left or right of the texture still succeeds, with no data recorded.
  if (firstCol >= endCol) return true;
  const size_t runBytes = static_cast<size_t>(endCol - firstCol) * bpp;
  // One allocation for the whole upload; a negative height counts as no rows.
  c.data.reserve(c.data.size() + runBytes * static_cast<size_t>(std::max(height, 0)));
  for (int row = 0; row < height; ++row) {
    // Rows above or below the texture are skipped but still count in the source, whose offset is
    // taken from row.
    if (y + row < 0 || y + row >= t->height) continue;
    const uint8_t* src = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(row) * pitch + firstCol * bpp;
    // x may be negative, but x + firstCol is not, so the offset stays inside the row.
    uint8_t* dst = t->pixels.data() + (static_cast<size_t>(y + row) * t->width + x + firstCol) * 4;
    if (bpp == 4) {
      std::memcpy(dst, src, runBytes);
    } else {
      for (int col = 0; col < endCol - firstCol; ++col) {
        std::memset(dst + col * 4, 0, 4);
        std::memcpy(dst + col * 4, src + col * bpp, bpp);
      }
    }
    // The record gets the source bytes before widening, without pitch padding or clipped parts. A
    // two-byte upload of 5 visible columns and 2 visible rows records 20 bytes.
    c.data.insert(c.data.end(), src, src + runBytes);
  }
  return true;
}

bool RecordingDevice::ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) {
  Record("ReadPixels").args = {IdOf(source), x, y, width, height};
  int tw = params_.width, th = params_.height;
  const std::vector<uint8_t>* px = &backBuffer_;
  if (source) {
    Texture* t = reinterpret_cast<Texture*>(source);
    // A destroyed texture keeps its size but has no pixels to read.
    if (!t->alive) return false;
    tw = t->width;
    th = t->height;
    px = &t->pixels;
  }
  // A read reaching outside the surface is refused whole, where UpdateTexture and StretchRect clip
  // instead.
  if (x < 0 || y < 0 || x + width > tw || y + height > th) return false;
  // The output gets four bytes per pixel whatever the texture's format, so pitch must leave room
  // for width * 4 bytes per row.
  for (int row = 0; row < height; ++row)
    std::memcpy(static_cast<uint8_t*>(out) + static_cast<size_t>(row) * pitch,
                px->data() + (static_cast<size_t>(y + row) * tw + x) * 4, static_cast<size_t>(width) * 4);
  return true;
}

bool RecordingDevice::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                                  const int destRect[4], bool linear) {
  RecordedCall& c = Record("StretchRect");
  c.args = {IdOf(source), sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3],
            IdOf(dest),   destRect[0],   destRect[1],   destRect[2],   destRect[3], linear};
  // Same-size copies are carried out so tests can follow pixels through surfaces.
  const int w = sourceRect[2] - sourceRect[0], h = sourceRect[3] - sourceRect[1];
  // A scaling copy is only logged: it reports success and leaves the destination's pixels as they
  // were. An empty rectangle is treated the same way.
  if (w != destRect[2] - destRect[0] || h != destRect[3] - destRect[1] || w <= 0 || h <= 0) return true;
  // A null handle stands for the back buffer, as source and as destination.
  auto view = [&](VideoTexture* tex) {
    if (!tex) return TexView{params_.width, params_.height, &backBuffer_};
    Texture* t = reinterpret_cast<Texture*>(tex);
    return TexView{t->width, t->height, &t->pixels};
  };
  TexView s = view(source), d = view(dest);
  // Pixels outside either surface are left out. Between two surfaces each row's run inside both is
  // one copy; a copy within one surface goes pixel by pixel in reading order, as it always has,
  // since its rows may overlap.
  const bool sameSurface = s.pixels == d.pixels;
  // Columns count from the left of both rectangles. With w = 10, a source left edge of -2, a
  // destination left edge of 5 and both surfaces 12 wide, firstCol is 2 and endCol is min(10, 14,
  // 7) = 7: source columns 0 to 4 go to destination columns 7 to 11.
  const int firstCol = std::max({0, -sourceRect[0], -destRect[0]});
  const int endCol = std::min({w, s.width - sourceRect[0], d.width - destRect[0]});
  for (int row = 0; row < h && firstCol < endCol; ++row) {
    const int sy = sourceRect[1] + row, dy = destRect[1] + row;
    if (sy < 0 || sy >= s.height || dy < 0 || dy >= d.height) continue;
    uint8_t* to = d.pixels->data() + (static_cast<size_t>(dy) * d.width + destRect[0] + firstCol) * 4;
    const uint8_t* from = s.pixels->data() + (static_cast<size_t>(sy) * s.width + sourceRect[0] + firstCol) * 4;
    if (!sameSurface) {
      std::memcpy(to, from, static_cast<size_t>(endCol - firstCol) * 4);
      continue;
    }
    // memmove, because source and destination may be the very same pixel, as when both rectangles
    // are equal.
    for (int col = 0; col < endCol - firstCol; ++col) std::memmove(to + col * 4, from + col * 4, 4);
  }
  return true;
}

void RecordingDevice::SetTexture(int stage, VideoTexture* texture) {
  Record("SetTexture").args = {stage, IdOf(texture)};
}

void RecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
  Record("SetRenderState").args = {state, value};
  // The last value is kept so RenderState can answer without searching the log.
  if (state < 256) renderStates_[state] = value;
}
void RecordingDevice::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  Record("SetSamplerState").args = {stage, type, value};
}
void RecordingDevice::SetStageModulate(bool on) { Record("SetStageModulate").args = {on}; }
void RecordingDevice::SetTransform(uint32_t kind, const float matrix[16]) {
  RecordedCall& c = Record("SetTransform");
  c.args = {kind};
  // The matrix is copied, so the caller may change or free its own afterwards.
  c.floats.assign(matrix, matrix + 16);
}

// A light is recorded as its index and type, then diffuse, position, direction, range and
// attenuation as floats.
void RecordingDevice::SetLight(int index, const VideoLight& light) {
  RecordedCall& c = Record("SetLight");
  c.args = {index, light.type};
  // The floats come to 14: diffuse at 0, position at 4, direction at 7, range at 10 and
  // attenuation at 11.
  c.floats.assign(light.diffuse, light.diffuse + 4);
  c.floats.insert(c.floats.end(), light.position, light.position + 3);
  c.floats.insert(c.floats.end(), light.direction, light.direction + 3);
  c.floats.push_back(light.range);
  c.floats.insert(c.floats.end(), light.attenuation, light.attenuation + 3);
}
void RecordingDevice::EnableLight(int index, bool on) { Record("EnableLight").args = {index, on ? 1 : 0}; }
// Diffuse, ambient, specular, emissive, then the power.
void RecordingDevice::SetMaterial(const VideoMaterial& m) {
  RecordedCall& c = Record("SetMaterial");
  // Four floats from each part put the power at index 16.
  for (const float* part : {m.diffuse, m.ambient, m.specular, m.emissive}) c.floats.insert(c.floats.end(), part, part + 4);
  c.floats.push_back(m.power);
}

bool RecordingDevice::DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                               const VideoVertexLayout& layout, const DrawQuads* quads) {
  RecordedCall& c = Record("DrawUser");
  c.quads.Keep(quads);
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  c.args = {primitiveType, primitiveCount, layout.stride, n};
  const uint8_t* v = static_cast<const uint8_t*>(vertices);
  // Copies n * stride bytes, so vertices must hold at least that many: 6 vertices of stride 24
  // give 144 bytes.
  c.data.assign(v, v + static_cast<size_t>(n) * layout.stride);
  return true;
}

bool RecordingDevice::DrawUserWithin(int primitiveType, int primitiveCount, const void* vertices,
                                     const VideoVertexLayout& layout, const int (*rects)[4], int rectCount,
                                     const DrawQuads* quads) {
  DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
  // calls.back() is the entry DrawUser has just added, so the rectangles join that record and the
  // draw counts once.
  for (int i = 0; i < rectCount; ++i) calls.back().rects.push_back({rects[i][0], rects[i][1], rects[i][2], rects[i][3]});
  return true;
}

VideoVertexBuffer* RecordingDevice::CreateVertexBuffer(int bytes, bool dynamic) {
  Record("CreateVertexBuffer").args = {bytes, dynamic};
  if (bytes <= 0) return nullptr;
  // No list of buffers is kept, so the caller has to hand each one back to DestroyVertexBuffer.
  VideoVertexBuffer* b = new VideoVertexBuffer();
  b->id = nextId_++;
  b->bytes = bytes;
  b->contents.assign(static_cast<size_t>(bytes), 0);
  return b;
}
void RecordingDevice::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  if (!buffer) return;
  Record("DestroyVertexBuffer").args = {buffer->id};
  delete buffer;
}
bool RecordingDevice::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  Record("UploadVertexBuffer").args = {buffer ? buffer->id : 0, offset, bytes};
  // An upload may end exactly at the buffer's end: with 64 bytes, offset 48 takes 16 bytes but not
  // 17.
  if (!buffer || offset < 0 || bytes < 0 || static_cast<size_t>(offset + bytes) > buffer->contents.size()) return false;
  std::memcpy(buffer->contents.data() + offset, data, static_cast<size_t>(bytes));
  return true;
}
bool RecordingDevice::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer,
                                       int byteOffset, const VideoVertexLayout& layout) {
  RecordedCall& c = Record("DrawVertexBuffer");
  // Only the buffer's id is logged. Unlike DrawUser, this takes no copy of the vertices, so a
  // later upload changes what a test finds in the buffer.
  c.args = {primitiveType, primitiveCount, buffer ? buffer->id : 0, byteOffset, layout.stride};
  return buffer != nullptr;
}

VideoShader* RecordingDevice::CreateShader(const char* vertexSource, const char* fragmentSource,
                                           std::string* messages, int* failedStage) {
  Record("CreateShader");
  // Both sources are searched, so neither may be null.
  if (std::strstr(vertexSource, "#error") || std::strstr(fragmentSource, "#error")) {
    // When both sources contain the marker, the vertex stage is the one reported.
    const bool vertex = std::strstr(vertexSource, "#error") != nullptr;
    if (messages) *messages = vertex ? "vertex: #error" : "fragment: #error";
    if (failedStage) *failedStage = vertex ? 0 : 1;
    return nullptr;
  }
  VideoShader* shader = new VideoShader();
  shader->id = nextId_++;
  // A copy: nextShaderConstants stays set, so later shaders report the same constants until a test
  // changes it.
  shader->constants = nextShaderConstants;
  ++liveShaders_;
  return shader;
}
void RecordingDevice::DestroyShader(VideoShader* shader) {
  if (!shader) return;
  Record("DestroyShader").args = {shader->id};
  --liveShaders_;
  delete shader;
}
void RecordingDevice::GetShaderConstants(VideoShader* shader, std::vector<VideoShaderConstant>* out) {
  // Cleared first, so a null shader yields an empty list rather than the caller's old entries.
  out->clear();
  if (shader) *out = shader->constants;
}
void RecordingDevice::SetShader(VideoShader* shader) { Record("SetShader").args = {shader ? shader->id : 0}; }
bool RecordingDevice::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant,
                                        const void* registers, int registerCount) {
  RecordedCall& c = Record("SetShaderConstant");
  c.args = {shader ? shader->id : 0, constant.registerIndex, registerCount, constant.valueKind};
  const uint8_t* r = static_cast<const uint8_t*>(registers);
  // Each register is 16 bytes, so 3 registers record 48. The bytes are logged even for a null
  // shader, which then returns false.
  c.data.assign(r, r + static_cast<size_t>(registerCount) * 16);
  return shader != nullptr;
}
