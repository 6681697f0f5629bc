#include "platform/video/gl/gl_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct GLFormat {
  GLint internal;
  GLenum format, type;
  int bytes;
};
GLFormat FormatFor(VideoFormat format) {
  switch (format) {
    case VFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2};
    case VFMT_R16F: return {GL_R16F, GL_RED, GL_HALF_FLOAT, 2};
    case VFMT_R32F: return {GL_R32F, GL_RED, GL_FLOAT, 4};
    // Unsized, so the driver may store the texels in the order they come and go (blue first): a
    // software renderer then copies uploads and reads as they are, and draws into such a target on
    // its fast paths. Eight bits a channel either way.
    default: return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 4};
  }
}

GLenum BlendFactor(uint32_t value) {
  switch (value) {
    case VBLEND_ZERO: return GL_ZERO;
    case VBLEND_ONE: return GL_ONE;
    case VBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case VBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case VBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case VBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case VBLEND_DESTALPHA: return GL_DST_ALPHA;
    case VBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case VBLEND_DESTCOLOR: return GL_DST_COLOR;
    case VBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case VBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case VBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case VBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    // The built-in programs have no second colour output.
    case VBLEND_SRCCOLOR2: return GL_SRC_COLOR;
    case VBLEND_INVSRCCOLOR2: return GL_ONE_MINUS_SRC_COLOR;
    default: return GL_ZERO;
  }
}

GLenum CompareFunc(uint32_t value) {
  switch (value) {
    case VCMP_NEVER: return GL_NEVER;
    case VCMP_LESS: return GL_LESS;
    case VCMP_EQUAL: return GL_EQUAL;
    case VCMP_LESSEQUAL: return GL_LEQUAL;
    case VCMP_GREATER: return GL_GREATER;
    case VCMP_NOTEQUAL: return GL_NOTEQUAL;
    case VCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum StencilOp(uint32_t value) {
  switch (value) {
    case VSTENCILOP_ZERO: return GL_ZERO;
    case VSTENCILOP_REPLACE: return GL_REPLACE;
    case VSTENCILOP_INCRSAT: return GL_INCR;
    case VSTENCILOP_DECRSAT: return GL_DECR;
    case VSTENCILOP_INVERT: return GL_INVERT;
    case VSTENCILOP_INCR: return GL_INCR_WRAP;
    case VSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}
}  // namespace

GLDevice* GLDevice_Create(const GLDeviceHost& host, const VideoPresentParams& params) {
  GLDevice* device = new GLDevice(host, params);
  if (!device->Ok()) {
    delete device;
    return nullptr;
  }
  return device;
}

GLDevice::GLDevice(const GLDeviceHost& host, const VideoPresentParams& params) : host_(host), params_(params) {
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  caps_.maxTextureWidth = caps_.maxTextureHeight = value > 0 ? value : 8192;
  GLint dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  maxViewport_[0] = dims[0], maxViewport_[1] = dims[1];
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
  caps_.maxRenderTargets = value >= 4 ? 4 : (value > 0 ? value : 1);
  GLint samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  for (int n = 2; n <= 16; n *= 2)
    if (n <= samples) caps_.multisampleMask |= static_cast<uint32_t>(n);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  caps_.description = renderer ? renderer : "OpenGL";
  software_ = GLDevice_IsSoftwareRenderer(caps_.description);
  caps_.halfPixelOffset = false;

  std::memcpy(world_, kIdentity, sizeof world_);
  std::memcpy(view_, kIdentity, sizeof view_);
  std::memcpy(proj_, kIdentity, sizeof proj_);

  glGenFramebuffers(1, &drawFbo_);
  glGenFramebuffers(1, &readFbo_);
  glGenFramebuffers(1, &writeFbo_);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  for (int l = 0; l < 8; ++l) attribArrayOn_[l] = attribDefaultSet_[l] = false;
  glGenBuffers(1, &streamVbo_);
  glGenSamplers(kStages, samplers_);
  for (int s = 0; s < kStages; ++s) {
    // Direct3D's defaults: linear filtering would be the runner's first setting anyway.
    glSamplerParameteri(samplers_[s], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers_[s], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers_[s], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers_[s], GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindSampler(static_cast<GLuint>(s), samplers_[s]);
    samplerValues_[s][0] = samplerValues_[s][1] = VTEXF_POINT;
    samplerValues_[s][2] = samplerValues_[s][3] = VTADDRESS_WRAP;
  }
  // Direct3D takes a flat-shaded colour from the first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Direct3D's blend factor starts white, OpenGL's constant colour transparent black; nothing sets
  // it afterwards, so the blend-factor blends weigh by one (and their inverse by zero) as there.
  glBlendColor(1, 1, 1, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  // Direct3D 9 render-state defaults, so that a state never set behaves as there.
  rs_[VRS_ZENABLE] = 0;
  rs_[VRS_FILLMODE] = VFILL_SOLID;
  rs_[VRS_SHADEMODE] = VSHADE_GOURAUD;
  rs_[VRS_ZWRITEENABLE] = 1;
  rs_[VRS_SRCBLEND] = VBLEND_ONE;
  rs_[VRS_DESTBLEND] = VBLEND_ZERO;
  rs_[VRS_CULLMODE] = VCULL_CCW;
  rs_[VRS_ZFUNC] = VCMP_LESSEQUAL;
  rs_[VRS_ALPHAFUNC] = VCMP_ALWAYS;
  rs_[VRS_FOGTABLEMODE] = VFOG_NONE;
  rs_[VRS_FOGVERTEXMODE] = VFOG_NONE;
  float one = 1.0f;
  std::memcpy(&rs_[VRS_FOGEND], &one, 4);
  rs_[VRS_STENCILFAIL] = rs_[VRS_STENCILZFAIL] = rs_[VRS_STENCILPASS] = VSTENCILOP_KEEP;
  rs_[VRS_STENCILFUNC] = VCMP_ALWAYS;
  rs_[VRS_STENCILMASK] = rs_[VRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs_[VRS_COLORWRITEENABLE] = 15;
  static const uint32_t kApplied[] = {VRS_ZENABLE, VRS_FILLMODE, VRS_ZWRITEENABLE, VRS_SRCBLEND, VRS_CULLMODE,
                                      VRS_ZFUNC, VRS_ALPHABLENDENABLE, VRS_STENCILENABLE, VRS_STENCILFUNC,
                                      VRS_STENCILPASS, VRS_STENCILWRITEMASK, VRS_COLORWRITEENABLE};
  for (uint32_t s : kApplied) ApplyRenderState(s, rs_[s]);

  if (!MakeBackBuffer(params.width, params.height)) return;
  viewport_[2] = params.width;
  viewport_[3] = params.height;
  if (host_.setSwapInterval) host_.setSwapInterval(params.vsync ? 1 : 0);
  CheckErrors("creation");
  ok_ = errorCount_ == 0;
}

GLDevice::~GLDevice() {
  for (VideoTexture*& copy : feedbackCopies_) {
    DestroyTexture(copy);
    copy = nullptr;
  }
  if (backBuffer_.texture) glDeleteTextures(1, &backBuffer_.texture);
  if (backBuffer_.depthStencil) glDeleteRenderbuffers(1, &backBuffer_.depthStencil);
  if (scratchDepth_) glDeleteRenderbuffers(1, &scratchDepth_);
  if (lastFrame_) glDeleteSync(lastFrame_);
  if (ffProgram_) glDeleteProgram(ffProgram_);
  for (auto& forms : plain_)
    for (PlainProgram& p : forms)
      if (p.program) glDeleteProgram(p.program);
  glDeleteSamplers(kStages, samplers_);
  glDeleteBuffers(1, &streamVbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteFramebuffers(1, &drawFbo_);
  glDeleteFramebuffers(1, &readFbo_);
  glDeleteFramebuffers(1, &writeFbo_);
}

void GLDevice::CheckErrors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (errorCount_++ < 20) std::fprintf(stderr, "OpenGL error 0x%x after %s\n", e, where);
  }
}

bool GLDevice::MakeBackBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (!backBuffer_.texture) glGenTextures(1, &backBuffer_.texture);
  if (!backBuffer_.depthStencil) glGenRenderbuffers(1, &backBuffer_.depthStencil);
  glBindTexture(GL_TEXTURE_2D, backBuffer_.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  const GLFormat f = FormatFor(VFMT_A8R8G8B8);
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width, height, 0, f.format, f.type, nullptr);
  glBindRenderbuffer(GL_RENDERBUFFER, backBuffer_.depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  backSource_ = nullptr;
  backClearOwed_ = false;
  backBuffer_.width = width;
  backBuffer_.height = height;
  backBuffer_.renderTarget = true;
  stageTextures_[0] = nullptr;
  for (int s = 0; s < kStages; ++s) {
    glActiveTexture(GL_TEXTURE0 + s);
    glBindTexture(GL_TEXTURE_2D, stageTextures_[s] ? stageTextures_[s]->texture : 0);
  }
  targetsDirty_ = true;
  return true;
}

bool GLDevice::Reset(const VideoPresentParams& params) {
  if (!MakeBackBuffer(params.width, params.height)) return false;
  params_ = params;
  for (VideoTexture*& t : targets_) t = nullptr;
  depthOwner_ = nullptr;
  targetsDirty_ = true;
  if (host_.setSwapInterval) host_.setSwapInterval(params.vsync ? 1 : 0);
  CheckErrors("reset");
  return true;
}

bool GLDevice::BeginScene() { return true; }
void GLDevice::EndScene() { CheckErrors("frame"); }

GLPresentWay GLDevice_ChoosePresent(const GLPresentFacts& f) {
  // An off-screen window is never shown or read back, so copying the frame into it is wasted.
  if (f.offscreen || f.drawableWidth <= 0 || f.drawableHeight <= 0) return GLPresentWay::kSwapOnly;
  if (f.pictureHost && f.softwareRenderer && f.drawableWidth == f.backWidth && f.drawableHeight == f.backHeight)
    return GLPresentWay::kPicture;
  return GLPresentWay::kCopyAndSwap;
}

bool GLDevice_IsSoftwareRenderer(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

bool GLDevice::Present() {
  sendBackClearAlone_ = backCopiedOut_;
  backCopiedOut_ = false;
  int w = 0, h = 0;
  if (host_.drawableSize) host_.drawableSize(&w, &h);
  GLPresentFacts facts;
  facts.offscreen = host_.offscreen;
  facts.pictureHost = host_.pictureBuffer && host_.showPicture;
  facts.softwareRenderer = software_;
  facts.drawableWidth = w;
  facts.drawableHeight = h;
  facts.backWidth = backBuffer_.width;
  facts.backHeight = backBuffer_.height;
  GLPresentWay way = GLDevice_ChoosePresent(facts);
  if (way == GLPresentWay::kPicture) {
    // The frame read as any read of the back buffer reads it; the window layer refusing (no shared
    // memory with the X server, say) leaves the copy through OpenGL.
    int pitch = 0;
    void* picture = host_.pictureBuffer(w, h, &pitch);
    if (picture && ReadPixels(nullptr, 0, 0, w, h, picture, pitch) && host_.showPicture()) {
      CheckErrors("present");
      return true;
    }
    way = GLPresentWay::kCopyAndSwap;
  }
  if (way == GLPresentWay::kCopyAndSwap) {
    if (!backSource_) MakeOwedBackClear();
    VideoTexture* shown = backSource_ ? backSource_ : &backBuffer_;
    MakeStorage(shown);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shown->texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The back buffer's row 0 is the top; the window's is the bottom. One to one, every pixel
    // falls on a texel's centre, where nearest sampling gives the same colour for less work.
    const bool oneToOne = w == backBuffer_.width && h == backBuffer_.height;
    glBlitFramebuffer(0, 0, backBuffer_.width, backBuffer_.height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                      oneToOne ? GL_NEAREST : GL_LINEAR);
    targetsDirty_ = true;
  }
  // The frame's drawing goes to the renderer at its end, as a swap of a window's buffer makes it go:
  // an off-screen window's swap does nothing, and a software renderer would otherwise draw the
  // frame only when the next one first changes what it draws into, each frame paying for the last.
  EndFrame();
  if (host_.swap) host_.swap();
  CheckErrors("present");
  return true;
}

void GLDevice::EndFrame() {
  GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (lastFrame_) {
    glClientWaitSync(lastFrame_, 0, kLastFrameWait);
    glDeleteSync(lastFrame_);
  }
  lastFrame_ = frame;
}

void GLDevice::GetBackBufferSize(int* width, int* height) {
  *width = backBuffer_.width;
  *height = backBuffer_.height;
}

bool GLDevice::SetRenderTarget(int slot, VideoTexture* target) {
  if (slot < 0 || slot >= caps_.maxRenderTargets) return false;
  if (target && !target->renderTarget) return false;
  targets_[slot] = target;
  targetsDirty_ = true;
  return true;
}
VideoTexture* GLDevice::GetRenderTarget(int slot) { return slot >= 0 && slot < 4 ? targets_[slot] : nullptr; }

bool GLDevice::SetDepthStencil(VideoTexture* owner) {
  if (owner && !owner->renderTarget) return false;
  depthOwner_ = owner;
  targetsDirty_ = true;
  return true;
}
VideoTexture* GLDevice::GetDepthStencil() { return depthOwner_; }

void GLDevice::EnsureDepthStencil(VideoTexture* texture) {
  if (texture->depthStencil) return;
  glGenRenderbuffers(1, &texture->depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, texture->depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture->width, texture->height);
}

GLuint GLDevice::ScratchDepthFor() {
  int width = scratchDepthSize_[0], height = scratchDepthSize_[1];
  for (int slot = 0; slot < 4; ++slot) {
    const VideoTexture* t = BoundColour(slot);
    if (t) width = std::max(width, t->width), height = std::max(height, t->height);
  }
  if (scratchDepth_ && width == scratchDepthSize_[0] && height == scratchDepthSize_[1]) return scratchDepth_;
  if (scratchDepth_) {
    // Deleting it detaches it from the bound framebuffer, the draw one here.
    if (attachedDepth_ == scratchDepth_) attachedDepth_ = 0;
    glDeleteRenderbuffers(1, &scratchDepth_);
  }
  glGenRenderbuffers(1, &scratchDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, scratchDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  scratchDepthSize_[0] = width, scratchDepthSize_[1] = height;
  return scratchDepth_;
}

void GLDevice::BindTargets(bool depthUsed, bool standIn) {
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  if (targetsDirty_) {
    GLenum buffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
    for (int slot = 0; slot < 4; ++slot) {
      VideoTexture* t = targets_[slot];
      if (slot == 0 && !t) t = &backBuffer_;
      if (t) MakeStorage(t);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + slot, GL_TEXTURE_2D, t ? t->texture : 0, 0);
      if (t) buffers[slot] = GL_COLOR_ATTACHMENT0 + slot;
    }
    glDrawBuffers(4, buffers);
    targetsDirty_ = false;
    ApplyViewport();
  }
  // With neither test enabled OpenGL neither reads nor writes the depth-stencil buffer, so leaving
  // it off the framebuffer changes no value in it or in the colour targets. A software renderer
  // with no depth-stencil buffer bound (and a target stored blue first) draws screen-aligned
  // rectangles, sprites, whole instead of as two triangles each, much the larger part of the cost
  // of a frame of sprites.
  GLuint wanted = 0;
  if (depthUsed && standIn) {
    wanted = ScratchDepthFor();
  } else if (depthUsed) {
    VideoTexture* depth = BoundDepth();
    EnsureDepthStencil(depth);
    wanted = depth->depthStencil;
  }
  if (wanted != attachedDepth_) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, wanted);
    attachedDepth_ = wanted;
  }
}

void GLDevice::ApplyViewport() {
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  viewportScale_ = 1;
  glDepthRange(depthRange_[0], depthRange_[1]);
}

void GLDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  // The runner sets the same viewport again at every view and surface it draws: the renderer is
  // asked only when it would hold another. (Before any draw the targets' first binding gives it the
  // viewport, and a draw puts back the viewport a guarded draw widened.)
  if (viewport_[0] == x && viewport_[1] == y && viewport_[2] == width &&
      viewport_[3] == height && depthRange_[0] == minZ && depthRange_[1] == maxZ)
    return;
  viewport_[0] = x;
  viewport_[1] = y;
  viewport_[2] = width;
  viewport_[3] = height;
  depthRange_[0] = minZ;
  depthRange_[1] = maxZ;
  ApplyViewport();
}

VideoTexture* GLDevice::BoundColour(int slot) {
  VideoTexture* t = targets_[slot];
  return slot == 0 && !t ? &backBuffer_ : t;
}

void GLDevice::ClearOverBackCopy(uint32_t flags) {
  if (!backSource_) return;
  const bool backBound = !targets_[0];
  if ((flags & VCLEAR_TARGET) && BoundAsTarget(backSource_) && ViewportCovers(backSource_)) {
    // The whole target is about to be cleared: the back buffer takes its pixels as they are, and
    // the target the back buffer's texture.
    ExchangeColour(backSource_, &backBuffer_);
    backSource_ = nullptr;
  } else if ((flags & VCLEAR_TARGET) && backBound && ViewportCovers(&backBuffer_)) {
    backSource_ = nullptr;  // the copy would be cleared away unseen
  } else if (backBound || BoundAsTarget(backSource_)) {
    ResolveBackBuffer();
  }
}

bool GLDevice::WholeClearSparesWork() { return backSource_ && (!targets_[0] || BoundAsTarget(backSource_)); }

uint32_t GLDevice::OweBackClear(uint32_t flags, uint32_t colour) {
  // A whole colour clear of the back buffer alone is owed, not made: the frame's last pass
  // usually copies the application surface over all of it.
  const bool backAlone = !targets_[0] && !targets_[1] && !targets_[2] && !targets_[3];
  const bool owe = (flags & VCLEAR_TARGET) && backAlone && ViewportCovers(&backBuffer_);
  if ((flags & VCLEAR_TARGET) && !targets_[0] && !owe) MakeOwedBackClear();
  if (!owe) return flags;
  backClearOwed_ = true;
  backClearColour_ = colour;
  return flags & ~VCLEAR_TARGET;
}

uint32_t GLDevice::OweDepthClear(uint32_t flags, float z, uint32_t stencil, bool* partDepthClear) {
  VideoTexture* depth = BoundDepth();
  const uint32_t depthFlags = flags & (VCLEAR_ZBUFFER | VCLEAR_STENCIL);
  *partDepthClear = depthFlags && !ClearCoversDepth(depth);
  if (depthFlags && !*partDepthClear) {
    // A later whole-buffer clear replaces an earlier one; the values stay as the last clear gave them.
    depth->pendingClear |= depthFlags;
    if (flags & VCLEAR_ZBUFFER) depth->pendingDepth = z;
    if (flags & VCLEAR_STENCIL) depth->pendingStencil = stencil;
    flags &= ~depthFlags;
  } else if (depthFlags) {
    // A part-clear lands on top of whatever an owed clear would have left.
    ResolveDepthClear(depth);
  }
  return flags;
}

void GLDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  ClearOverBackCopy(flags);
  bool partDepthClear = false;
  flags = OweBackClear(flags, colour);
  flags = OweDepthClear(flags, z, stencil, &partDepthClear);
  GLbitfield mask = 0;
  // A Direct3D clear ignores the write masks; it covers exactly the viewport.
  const int area[4] = {viewport_[0], viewport_[1], viewport_[0] + viewport_[2], viewport_[1] + viewport_[3]};
  // Nothing left to clear binds nothing, so a target only ever cleared gets no storage.
  if (!(flags & (VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL))) return;
  BindTargets(partDepthClear);
  glEnable(GL_SCISSOR_TEST);
  glScissor(area[0], area[1], std::max(0, area[2] - area[0]), std::max(0, area[3] - area[1]));
  if (flags & VCLEAR_TARGET) {
    colourPixelsCleared_ += int64_t(area[2] - area[0]) * (area[3] - area[1]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 ((colour >> 24) & 0xFF) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
    ++colourClears_;
  }
  if (flags & VCLEAR_ZBUFFER) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & VCLEAR_STENCIL) {
    glStencilMask(0xFFFFFFFFu);
    glClearStencil(static_cast<GLint>(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  glDisable(GL_SCISSOR_TEST);
  const uint32_t cw = rs_[VRS_COLORWRITEENABLE];
  glColorMask(cw & 1, (cw >> 1) & 1, (cw >> 2) & 1, (cw >> 3) & 1);
  glDepthMask(rs_[VRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glStencilMask(rs_[VRS_STENCILWRITEMASK]);
}

bool GLDevice::ClearCoversDepth(const VideoTexture* depth) const {
  // A clear reaches the viewport within the area every attachment shares.
  if (viewport_[0] > 0 || viewport_[1] > 0) return false;
  if (viewport_[0] + viewport_[2] < depth->width || viewport_[1] + viewport_[3] < depth->height) return false;
  for (int slot = 0; slot < 4; ++slot) {
    const VideoTexture* t = targets_[slot];
    if (slot == 0 && !t) t = &backBuffer_;
    if (t && (t->width < depth->width || t->height < depth->height)) return false;
  }
  return true;
}

void GLDevice::ResolveDepthClear(VideoTexture* depth) {
  if (!depth->pendingClear) return;
  EnsureDepthStencil(depth);
  // On a framebuffer of its own, so the whole buffer is cleared whatever colour targets are bound.
  glBindFramebuffer(GL_FRAMEBUFFER, writeFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->depthStencil);
  glDrawBuffer(GL_NONE);
  glDisable(GL_SCISSOR_TEST);
  GLbitfield mask = 0;
  if (depth->pendingClear & VCLEAR_ZBUFFER) {
    glDepthMask(GL_TRUE);
    glClearDepth(depth->pendingDepth);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (depth->pendingClear & VCLEAR_STENCIL) {
    glStencilMask(0xFFFFFFFFu);
    glClearStencil(static_cast<GLint>(depth->pendingStencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(mask);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glDepthMask(rs_[VRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glStencilMask(rs_[VRS_STENCILWRITEMASK]);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  depth->pendingClear = 0;
}

VideoTexture* GLDevice::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  if (width <= 0 || height <= 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) return nullptr;
  const GLFormat f = FormatFor(format);
  VideoTexture* t = new VideoTexture;
  t->width = width;
  t->height = height;
  t->format = format;
  t->renderTarget = renderTarget;
  glGenTextures(1, &t->texture);
  if (renderTarget) {
    // Fresh targets read as transparent black, as the runner expects of a new surface; the storage
    // that holds it is made when first needed.
    t->storageOwed = true;
    return t;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t->texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width, height, 0, f.format, f.type, nullptr);
  glBindTexture(GL_TEXTURE_2D, stageTextures_[0] ? stageTextures_[0]->texture : 0);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &t->texture);
    delete t;
    return nullptr;
  }
  return t;
}

void GLDevice::MakeStorage(VideoTexture* t) {
  if (!t->storageOwed) return;
  t->storageOwed = false;
  const GLFormat f = FormatFor(t->format);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t->texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, t->width, t->height, 0, f.format, f.type, nullptr);
  glBindTexture(GL_TEXTURE_2D, stageTextures_[0] ? stageTextures_[0]->texture : 0);
  // OpenGL leaves new storage undefined: it is cleared to the transparent black the record says.
  const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, writeFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  const uint32_t cw = rs_[VRS_COLORWRITEENABLE];
  glColorMask(cw & 1, (cw >> 1) & 1, (cw >> 2) & 1, (cw >> 3) & 1);
  if (scissored) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  CheckErrors("making a target's storage");
}

void GLDevice::DestroyTexture(VideoTexture* texture) {
  if (!texture || texture == &backBuffer_) return;
  if (texture == backSource_) ResolveBackBuffer();
  for (VideoTexture*& target : targets_)
    if (target == texture) {
      target = nullptr;
      targetsDirty_ = true;
    }
  if (depthOwner_ == texture) {
    depthOwner_ = nullptr;
    targetsDirty_ = true;
  }
  for (int s = 0; s < kStages; ++s)
    if (stageTextures_[s] == texture) SetTexture(s, nullptr);
  // Detach before deleting so the framebuffer never names a dead texture.
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  for (int slot = 0; slot < 4; ++slot)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + slot, GL_TEXTURE_2D, 0, 0);
  targetsDirty_ = true;
  glDeleteTextures(1, &texture->texture);
  // Deleting the renderbuffer detaches it from the bound framebuffer, which is the draw one here.
  if (texture->depthStencil && texture->depthStencil == attachedDepth_) attachedDepth_ = 0;
  if (texture->depthStencil) glDeleteRenderbuffers(1, &texture->depthStencil);
  delete texture;
}

bool GLDevice::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                             const void* pixels, int pitch, std::shared_ptr<const OpacityMask>) {
  if (!texture || level != 0 || width <= 0 || height <= 0) return false;
  if (x < 0 || y < 0 || x + width > texture->width || y + height > texture->height) return false;
  if (texture == backSource_) ResolveBackBuffer();
  if (texture == &backBuffer_) MakeOwedBackClear();
  MakeStorage(texture);
  const GLFormat f = FormatFor(texture->format);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture->texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / f.bytes);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, f.format, f.type, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, stageTextures_[0] ? stageTextures_[0]->texture : 0);
  return glGetError() == GL_NO_ERROR;
}

bool GLDevice::ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) {
  VideoTexture* t = source ? source : backSource_ ? backSource_ : &backBuffer_;
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > t->width || y + height > t->height) return false;
  if (t == &backBuffer_) MakeOwedBackClear();
  MakeStorage(t);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  const bool ok = glGetError() == GL_NO_ERROR;
  if (!ok) ++errorCount_;
  return ok;
}

bool GLDevice::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                           const int destRect[4], bool linear) {
  VideoTexture* s = source ? source : &backBuffer_;
  VideoTexture* d = dest ? dest : &backBuffer_;
  if (s == d) return false;
  if (d == &backBuffer_ && TakesWholeCopy(s, sourceRect, destRect)) {
    // Until the copy is made the back buffer's texture holds what it held: any clear owed to it
    // the copy leaves unneeded.
    backClearOwed_ = false;
    backSource_ = s;
    return true;
  }
  if (backSource_ && (s == &backBuffer_ || d == &backBuffer_ || d == backSource_)) ResolveBackBuffer();
  return Blit(s, sourceRect, d, destRect, linear);
}

bool GLDevice::TakesWholeCopy(const VideoTexture* source, const int sourceRect[4], const int destRect[4]) const {
  const VideoTexture& b = backBuffer_;
  if (source == &b || !source->renderTarget || source->format != b.format) return false;
  if (source->width != b.width || source->height != b.height) return false;
  for (const int* r : {sourceRect, destRect})
    if (r[0] != 0 || r[1] != 0 || r[2] != b.width || r[3] != b.height) return false;
  return true;
}

bool GLDevice::BoundAsTarget(const VideoTexture* texture) const {
  for (const VideoTexture* t : targets_)
    if (t == texture) return true;
  return false;
}

bool GLDevice::ViewportCovers(const VideoTexture* texture) const {
  return viewport_[0] <= 0 && viewport_[1] <= 0 && viewport_[0] + viewport_[2] >= texture->width &&
         viewport_[1] + viewport_[3] >= texture->height;
}

void GLDevice::MakeOwedBackClear(bool inDrawTargets) {
  if (!backClearOwed_) return;
  backClearOwed_ = false;
  const uint32_t c = backClearColour_;
  const GLfloat colour[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                             ((c >> 24) & 0xFF) / 255.0f};
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (inDrawTargets) {
    // The draw's own framebuffer, the back buffer its first colour target: a software renderer
    // takes the clear without the framebuffers changed twice about it, where a framebuffer of its
    // own would end the renderer's batch of work at the clear and again at the draw.
    glClearBufferfv(GL_COLOR, 0, colour);
    // Held in the batch with the draws after it, the clear is made only when that batch ends, and
    // a frame that copies a part of the back buffer out before its last draws waits at that copy
    // for the whole batch (the renderer copies on the processor once everything in flight is
    // drawn): walking through the station, one frame in three then took 9 ms where the others took
    // 5.4. Where the frame before made such a copy, the clear is sent on at once, a batch of its
    // own, so the renderer's threads clear while the draws after it are put in order; a frame that
    // makes none keeps it with its draws, one batch and one wake of the renderer's threads fewer.
    if (software_ && sendBackClearAlone_) {
      glFlush();
      ++clearsSentAlone_;
    }
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, writeFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_.texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  }
  ++colourClears_;
  colourPixelsCleared_ += int64_t(backBuffer_.width) * backBuffer_.height;
  const uint32_t cw = rs_[VRS_COLORWRITEENABLE];
  glColorMask(cw & 1, (cw >> 1) & 1, (cw >> 2) & 1, (cw >> 3) & 1);
  if (!inDrawTargets) glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

void GLDevice::ResolveBackBuffer() {
  VideoTexture* source = backSource_;
  if (!source) return;
  backSource_ = nullptr;
  const int rect[4] = {0, 0, source->width, source->height};
  Blit(source, rect, &backBuffer_, rect, false);
}

void GLDevice::ExchangeColour(VideoTexture* a, VideoTexture* b) {
  if (a == &backBuffer_ || b == &backBuffer_) MakeOwedBackClear();
  const GLuint t = a->texture;
  a->texture = b->texture;
  b->texture = t;
  std::swap(a->storageOwed, b->storageOwed);
  for (int s = 0; s < kStages; ++s) {
    if (stageTextures_[s] != a && stageTextures_[s] != b) continue;
    glActiveTexture(GL_TEXTURE0 + s);
    glBindTexture(GL_TEXTURE_2D, stageTextures_[s]->texture);
    feedbackBound_[s] = false;
  }
  targetsDirty_ = true;
}

bool GLDevice::Blit(VideoTexture* s, const int sourceRect[4], VideoTexture* d, const int destRect[4], bool linear) {
  if (s == &backBuffer_ || d == &backBuffer_) MakeOwedBackClear();
  if (s == &backBuffer_) backCopiedOut_ = true;
  MakeStorage(s);
  MakeStorage(d);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->texture, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, writeFbo_);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->texture, 0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlitFramebuffer(sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3], destRect[0], destRect[1],
                    destRect[2], destRect[3], GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
  const uint32_t cw = rs_[VRS_COLORWRITEENABLE];
  glColorMask(cw & 1, (cw >> 1) & 1, (cw >> 2) & 1, (cw >> 3) & 1);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  const bool ok = glGetError() == GL_NO_ERROR;
  if (!ok) ++errorCount_;
  return ok;
}

void GLDevice::CopySampledTargets() {
  for (int s = 0; s < kStages; ++s) {
    VideoTexture* t = stageTextures_[s];
    bool bound = false;
    if (t && t->renderTarget)
      for (VideoTexture* target : targets_) bound = bound || target == t;
    if (!bound) {
      if (feedbackBound_[s]) {
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, t ? t->texture : 0);
        feedbackBound_[s] = false;
      }
      continue;
    }
    VideoTexture*& copy = feedbackCopies_[s];
    if (copy && (copy->width != t->width || copy->height != t->height || copy->format != t->format)) {
      DestroyTexture(copy);
      copy = nullptr;
    }
    if (!copy) copy = CreateTexture(t->width, t->height, t->format, true);
    if (!copy) continue;
    const int rect[4] = {0, 0, t->width, t->height};
    StretchRect(t, rect, copy, rect, false);
    ++feedbackCopyCount_;
    glActiveTexture(GL_TEXTURE0 + s);
    glBindTexture(GL_TEXTURE_2D, copy->texture);
    feedbackBound_[s] = true;
  }
}

void GLDevice::SetTexture(int stage, VideoTexture* texture) {
  if (stage < 0 || stage >= kStages) return;
  feedbackBound_[stage] = false;
  if (texture) MakeStorage(texture);
  stageTextures_[stage] = texture;
  glActiveTexture(GL_TEXTURE0 + stage);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->texture : 0);
}

void GLDevice::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  if (stage < 0 || stage >= kStages) return;
  // The sampler already holds what the value it was last given maps to (from the start, the
  // values the samplers were made with).
  const int held = type == VSS_MAGFILTER ? 0 : type == VSS_MINFILTER ? 1 : type == VSS_ADDRESSU ? 2 : type == VSS_ADDRESSV ? 3 : -1;
  if (held >= 0 && samplerValues_[stage][held] == value) return;
  const GLuint s = samplers_[stage];
  switch (type) {
    case VSS_MAGFILTER:
      samplerValues_[stage][0] = value;
      glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, value == VTEXF_POINT ? GL_NEAREST : GL_LINEAR);
      break;
    case VSS_MINFILTER:
      samplerValues_[stage][1] = value;
      glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, value == VTEXF_POINT ? GL_NEAREST : GL_LINEAR);
      break;
    case VSS_ADDRESSU:
      samplerValues_[stage][2] = value;
      glSamplerParameteri(s, GL_TEXTURE_WRAP_S, value == VTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
      break;
    case VSS_ADDRESSV:
      samplerValues_[stage][3] = value;
      glSamplerParameteri(s, GL_TEXTURE_WRAP_T, value == VTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
      break;
    default: break;
  }
}

void GLDevice::SetRenderState(uint32_t state, uint32_t value) {
  // The renderer holds what every state's last value maps to (the made device applied the
  // defaults, and what changes one for a while puts it back from rs_), so a value already held
  // asks nothing of it.
  if (state >= 256 || rs_[state] == value) return;
  ApplyRenderState(state, value);
}

void GLDevice::ApplyRenderState(uint32_t state, uint32_t value) {
  rs_[state] = value;
  switch (state) {
    case VRS_ZENABLE:
      if (value) glEnable(GL_DEPTH_TEST);
      else glDisable(GL_DEPTH_TEST);
      break;
    case VRS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case VRS_ZFUNC: glDepthFunc(CompareFunc(value)); break;
    case VRS_FILLMODE:
      glPolygonMode(GL_FRONT_AND_BACK, value == VFILL_POINT ? GL_POINT : value == VFILL_WIREFRAME ? GL_LINE : GL_FILL);
      break;
    case VRS_ALPHABLENDENABLE:
      if (value) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
      break;
    case VRS_SRCBLEND:
    case VRS_DESTBLEND: {
      uint32_t src = rs_[VRS_SRCBLEND], dst = rs_[VRS_DESTBLEND];
      GLenum s = BlendFactor(src), d = BlendFactor(dst);
      // The "both" source factors set the destination factor too.
      if (src == VBLEND_BOTHSRCALPHA) s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
      if (src == VBLEND_BOTHINVSRCALPHA) s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
      glBlendFunc(s, d);
      break;
    }
    case VRS_CULLMODE:
      // Targets are drawn with y negated, so Direct3D's clockwise is OpenGL's counter-clockwise.
      if (value == VCULL_CW || value == VCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(value == VCULL_CW ? GL_CW : GL_CCW);
      } else {
        glDisable(GL_CULL_FACE);
      }
      break;
    case VRS_COLORWRITEENABLE:
      glColorMask(value & 1, (value >> 1) & 1, (value >> 2) & 1, (value >> 3) & 1);
      break;
    case VRS_STENCILENABLE:
      if (value) glEnable(GL_STENCIL_TEST);
      else glDisable(GL_STENCIL_TEST);
      break;
    case VRS_STENCILFAIL:
    case VRS_STENCILZFAIL:
    case VRS_STENCILPASS:
      glStencilOp(StencilOp(rs_[VRS_STENCILFAIL]), StencilOp(rs_[VRS_STENCILZFAIL]), StencilOp(rs_[VRS_STENCILPASS]));
      break;
    case VRS_STENCILFUNC:
    case VRS_STENCILREF:
    case VRS_STENCILMASK:
      glStencilFunc(CompareFunc(rs_[VRS_STENCILFUNC]), static_cast<GLint>(rs_[VRS_STENCILREF]), rs_[VRS_STENCILMASK]);
      break;
    case VRS_STENCILWRITEMASK: glStencilMask(value); break;
    default: break;  // alpha test, fog, shading: read by the built-in programs at draw time
  }
}

void GLDevice::SetTransform(uint32_t kind, const float matrix[16]) {
  float* slot = kind == VTS_VIEW ? view_ : kind == VTS_PROJECTION ? proj_ : kind == VTS_WORLD ? world_ : nullptr;
  if (!slot) return;
  std::memcpy(slot, matrix, 16 * sizeof(float));
  matricesDirty_ = true;
}

void GLDevice::SetLight(int index, const VideoLight& light) {
  if (index >= 0 && index < VIDEO_MAX_LIGHTS) lights_[index] = light;
}

void GLDevice::EnableLight(int index, bool on) {
  if (index >= 0 && index < VIDEO_MAX_LIGHTS) lightOn_[index] = on;
}

void GLDevice::SetMaterial(const VideoMaterial& material) { material_ = material; }

const float* GLDevice::FlatProjection() {
  if (matricesDirty_) RecomputeMatrices();
  const float* m = worldViewProj_;
  return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f ? m : nullptr;
}

void GLDevice::RecomputeMatrices() {
  Video_MultiplyMatrices(worldView_, world_, view_);
  Video_MultiplyMatrices(worldViewProj_, worldView_, proj_);
  matricesDirty_ = false;
}

VideoVertexBuffer* GLDevice::CreateVertexBuffer(int bytes, bool dynamic) {
  if (bytes <= 0) return nullptr;
  VideoVertexBuffer* b = new VideoVertexBuffer;
  b->bytes = bytes;
  glGenBuffers(1, &b->name);
  glBindBuffer(GL_ARRAY_BUFFER, b->name);
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &b->name);
    delete b;
    return nullptr;
  }
  return b;
}

void GLDevice::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  if (!buffer) return;
  glDeleteBuffers(1, &buffer->name);
  delete buffer;
}

bool GLDevice::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  if (!buffer || offset < 0 || bytes < 0 || offset + bytes > buffer->bytes) return false;
  glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
  glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, data);
  return glGetError() == GL_NO_ERROR;
}
