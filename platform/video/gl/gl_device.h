// The drawing device over OpenGL 3.3 core. Every target, the back buffer included, is a
// texture drawn through one framebuffer object with clip-space y negated, so memory row 0
// is the top everywhere; Present copies the back buffer to the window upside down, or on a
// software renderer hands it to the window layer as a picture (GLDevice_ChoosePresent).
//
// Built-in programs are compiled for the first draw that needs them; the fixed-function program
// lights vertices in world space with the device's ambient state, eight lights and material, and
// fogs them. 8-bit textures and targets are stored blue first, the order they are uploaded and read
// in.
//
// A clear covers the whole viewport; which clears may cover less is the lazy device's decision
// (its clear box). A draw made within rectangles (DrawUserWithin: outside them the pixels are known
// to stay as they were) uploads its vertices once and is made once a rectangle, through the
// rectangle cut to whatever scissor it takes of its own. A whole colour clear of the back buffer
// alone is owed until its pixels are needed (a draw into it, a read, a copy of part of it, a part
// clear, an upload, a present that copies it), and a whole copy into it drops it unmade; the copy
// itself is owed until something uses either (see ResolveBackBuffer), so a runner frame whose
// application surface is copied whole into the window makes neither the window clear nor the copy.
// What is owed is this device's alone: a device in front that would cut a clear to a box asks
// first whether a whole one spares work owed (WholeClearSparesWork), and follows none of it.
//
// Storage: a render target is made without storage and reads as transparent black until something
// needs its pixels (a draw into it, a clear that changes a pixel, a read, a copy either way, an
// upload, being bound to be sampled or shown); a software renderer fills every texel of storage it
// makes, so a pool of surfaces that are cleared but never drawn holds no memory.
//
// Software renderers: a frame of the window's size is read out and put into the X11 window through
// shared memory (sdl/x11_picture.h) instead of being copied into the window's OpenGL buffer by a
// full-window pass and swapped, the server copying it while the next frame is made and the next
// read-out waiting for the server. The plain textured program leaves out a colour that is opaque
// white at every vertex and interpolates without dividing by w where every w is one and no vertex
// lies outside the visible area (a software renderer that clips such a triangle gives the vertices
// it adds wrong texture coordinates, so anything clipped, and any vertex-buffer draw, keeps the
// divide). A draw of filled triangles by a built-in program under a flat projection, with a
// viewport of even size, goes through a viewport twice the size about the same centre with the
// matrix's x and y outputs halved, which puts every vertex on the same position to the bit, so a
// sprite less than half a viewport past an edge needs no clip and stays in its list's one draw, cut
// at the target's edge (or by a scissor where the viewport leaves part of the target out); where
// the renderer guards itself (no depth-stencil buffer bound, one 8-bit target) the viewport stays
// as it is and such a list goes in runs apart at the edge, each run one draw of one program, as the
// renderer draws a whole list with triangles past the edge more slowly. Any other long triangle
// list is drawn in runs apart at the clip (up to 4,097), so a few triangles across the edge do not
// send the whole list down its slow path, its clipped runs drawn a triangle at a time so that none
// is taken for a rectangle.
//
// The depth-stencil buffer is bound only while a depth or stencil test is on, a texture is sampled
// nearest, a game shader draws or a short list reaches past the clip, so a software renderer draws
// each other screen-aligned sprite as one rectangle, giving the pixels its two triangles give. A
// sprite whose every pixel samples more than a sixty-fourth of a texel inside a texel, as a ship's
// surface is drawn, counts as not sampled nearest: such a sprite also keeps the divide by w, and
// one reaching more than half a viewport past the edges goes through a viewport four or eight times
// the size instead of the clip, so that the renderer draws it down its fast path for rectangles,
// which takes neither values interpolated straight nor a depth-stencil buffer; its linear samples
// round otherwise, and no linearly sampled draw goes that way. Bound with neither test on, the
// depth-stencil buffer is one buffer shared by every target and grown to the largest, not the
// target's own, so a 2048-pixel ship surface drawn with nearest sampling makes no sixteen-megabyte
// buffer of its own.
//
// Vertices: a draw's vertices go into the stream store a whole number of vertices in and are
// reached through the first vertex, the fields pointing where the last draw of that stride left
// them, and a draw states only the attribute arrays, the defaults of fields its layout lacks and
// the plain program's uniforms that changed, so the driver takes up no new vertex arrays at each
// draw.
//
// Presents: a present hands the frame's drawing to the renderer before the window's swap, which
// does nothing for an off-screen window, so a software renderer draws each frame within it rather
// than when the next first changes its target; it then waits (at most a second) for the frame
// before to be drawn, leaving one frame in flight as a swap chain does, so that a software renderer
// behind an off-screen window cannot take frame after frame into its queue and draw the backlog in
// one stall many frames long.
//
// The GL device tests in tests/video/ read every pixel after such clears, compare run-split draws
// with the device's without them, compare the rectangles with their two triangles, each
// target's picture with its own depth buffer's, and draw squares of three vertex sizes in turn;
// tests/video/gl_present_test.cpp checks a long frame is finished by the next present.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/video/quad_facts.h"
#include "platform/video/video_device.h"

// What the window layer supplies: the context is current when the device is made.
struct GLDeviceHost {
  void (*swap)();
  void (*drawableSize)(int* width, int* height);
  void (*setSwapInterval)(int interval);
  // The window is drawn off-screen and nothing ever shows or reads it.
  bool offscreen = false;
  // The window shown without OpenGL: a buffer for a picture of the given size (rows top first,
  // blue-green-red-alpha, *pitch bytes apart) or null, and putting it into the window.
  void* (*pictureBuffer)(int width, int height, int* pitch) = nullptr;
  bool (*showPicture)() = nullptr;
};

// How a frame reaches the window.
enum class GLPresentWay {
  kSwapOnly,     // an off-screen window (or one of no size yet): nothing shows it, nothing is copied
  kCopyAndSwap,  // copied into the window's OpenGL buffer (scaled to its size), then swapped
  kPicture,      // read into the window layer's picture and put into the window without OpenGL
};
struct GLPresentFacts {
  bool offscreen = false;
  bool pictureHost = false;       // the window layer can show a picture
  bool softwareRenderer = false;  // the renderer draws on the processor
  int drawableWidth = 0, drawableHeight = 0, backWidth = 0, backHeight = 0;
};
// A software renderer copies the frame into the window through a full-window pass, dearer than
// reading it out; other renderers copy it for nothing and would stall on the read. A window of
// another size than the frame keeps the scaled copy.
GLPresentWay GLDevice_ChoosePresent(const GLPresentFacts& facts);
// Mesa's renderers that draw on the processor, by the renderer string.
bool GLDevice_IsSoftwareRenderer(const std::string& renderer);

struct VideoTexture {
  GLuint texture = 0;
  GLuint depthStencil = 0;          // renderbuffer of a render target (made on first use)
  // A whole-buffer depth or stencil clear not yet done (VCLEAR_ZBUFFER, VCLEAR_STENCIL bits).
  uint32_t pendingClear = 0;
  float pendingDepth = 1.0f;
  uint32_t pendingStencil = 0;
  int width = 0, height = 0;
  VideoFormat format = VFMT_A8R8G8B8;
  bool renderTarget = false;
  // A render target holds no storage until something needs its pixels (a draw or a clear that
  // changes them, a read, a copy, an upload, or binding it to be sampled): until then it reads as
  // transparent black, and a software renderer, which fills every texel of new storage, holds no
  // memory for a pooled surface that is only ever cleared.
  bool storageOwed = false;
};

// What the device's decisions over one draw read of its vertices, each part on first asking (most
// draws never need the texture coordinates): the positions the built-in programs transform, the
// first texture coordinates and whether every vertex is opaque white. Taken from the quads declared
// with the draw where they are (six vertices to each, the layout's fields as they declare them),
// else read out of the vertex bytes. Read again for each draw; it points into the caller's vertices
// and quads until then.
class GLDrawVertices {
 public:
  void Read(const void* vertices, int count, const VideoVertexLayout& layout, const DrawQuads* quads = nullptr);
  int Count() const { return count_; }
  // The position of two to four floats the built-in programs transform, as three (z zero for two);
  // null for vertices pre-transformed or without such a position.
  const std::array<float, 3>* Positions() const;
  // The first texture coordinate (of usage index 0) when it holds two floats or more; else null.
  const std::array<float, 2>* Texcoords() const;
  // The first colour field is opaque white in every vertex, or the layout has none and the default
  // white stands in (the plain program can leave the colour out).
  bool White() const;
  // Whether each vertex's position lies outside the clip volume of the matrix `m`, a byte a vertex
  // (see OutsideClip in gl_draw.cpp): worked out once for the vertices read and the matrix asked,
  // however many of the draw's decisions read it; null where Positions() is.
  const uint8_t* Outside(const float* m) const;

 private:
  const uint8_t* bytes_ = nullptr;
  int count_ = 0;
  const VideoVertexLayout* layout_ = nullptr;
  const DrawQuads* quads_ = nullptr;  // null: none declared
  mutable int positioned_ = -1, textured_ = -1, white_ = -1;  // not yet asked: -1
  mutable std::vector<std::array<float, 3>> positions_;
  mutable std::vector<std::array<float, 2>> texcoords_;
  mutable bool outsideKnown_ = false;
  mutable std::array<float, 16> outsideOf_{};  // the matrix outside_ was worked out for
  mutable std::vector<uint8_t> outside_;
};

class GLDevice : public VideoDevice {
 public:
  GLDevice(const GLDeviceHost& host, const VideoPresentParams& params);
  ~GLDevice() override;
  bool Ok() const { return ok_; }
  // Colour clears the device has made (an owed one dropped unmade is not counted), and the pixels
  // they covered.
  int ColourClears() const { return colourClears_; }
  int64_t ColourPixelsCleared() const { return colourPixelsCleared_; }
  // Owed back-buffer clears made in a draw's framebuffer and sent to a software renderer at once,
  // ahead of the draw, in a frame after one that copied a part of the back buffer out (see
  // MakeOwedBackClear).
  int ClearsSentAlone() const { return clearsSentAlone_; }
  // Draws made within rectangles (DrawUserWithin), and the pixels of the scissors they were made
  // through.
  int DrawsWithin() const { return drawsWithin_; }
  int64_t PixelsWithin() const { return pixelsWithin_; }
  // GL errors seen so far (checked after each frame and each read); tests expect none.
  int ErrorCount() const { return errorCount_; }
  // A list of triangles in runs that all need, or all escape, the software renderer's clip; empty
  // when the list is drawn whole.
  struct TriangleRun {
    int first, count;
    bool clipped = false;  // some vertex of the run lies outside the clip volume
  };
  std::vector<TriangleRun> ClipRuns(const void* vertices, int count, const VideoVertexLayout& layout);
  // No vertex lies outside the clip volume under the present transform (false for vertices that are
  // pre-transformed or have no position the built-in programs transform).
  bool Unclipped(const void* vertices, int count, const VideoVertexLayout& layout);
  // A draw of the primitives goes through the guard (see DrawUser): a software renderer, a built-in
  // program, filled triangles under a flat projection, a viewport of even size whose double the
  // renderer takes, and no vertex outside the clip volume of that doubled viewport, or, for a draw
  // sampling within texels (see SamplesWithinTexels), of one four or eight times the size the
  // renderer takes (the narrowest such is the draw's guard scale).
  bool Guarded(int primitiveType, const void* vertices, int count, const VideoVertexLayout& layout);
  // For one sprite's list of triangles (up to six vertices) under a flat projection, with the
  // texture of stage 0 sampled nearest: every pixel it may draw samples the texture more than a
  // sixty-fourth of a texel inside a texel, so that it picks the same texel however the renderer
  // steps the coordinates.
  bool SamplesWithinTexels(const void* vertices, int count, const VideoVertexLayout& layout);
  // Draw calls made of the renderer so far, and the guard turned off (every draw then as without
  // it), for tests to compare the two ways.
  int DrawCalls() const { return drawCalls_; }
  // Copies made so far of a target a draw samples while drawing into it (see CopySampledTargets),
  // for benchmarks and tests to count what a pass over its own surface costs.
  int FeedbackCopies() const { return feedbackCopyCount_; }
  // Guarded draws left to the renderer's own guard band, in the viewport as it is (see DrawUser).
  int SelfGuardedDraws() const { return selfGuardedDraws_; }
  // Matrices sent to the built-in plain programs (each sent only when it differs from the one the
  // program holds), for tests to see that a run of draws under one matrix sends it once.
  int PlainMatrixUploads() const { return plainMatrixUploads_; }
  void SetClipGuard(bool on) { clipGuard_ = on; }

  // The window layer's hooks; tests hand in their own to watch the present.
  void SetHost(const GLDeviceHost& host) { host_ = host; }

  const VideoDeviceCaps& Caps() const override { return caps_; }
  bool Reset(const VideoPresentParams& params) override;
  VideoDeviceStatus TestCooperativeLevel() override { return VDS_OK; }
  bool BeginScene() override;
  void EndScene() override;
  bool Present() override;
  bool InVerticalBlank() override { return true; }
  void GetBackBufferSize(int* width, int* height) override;
  bool SetRenderTarget(int slot, VideoTexture* target) override;
  VideoTexture* GetRenderTarget(int slot) override;
  bool SetDepthStencil(VideoTexture* owner) override;
  VideoTexture* GetDepthStencil() override;
  void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  // The copy the back buffer is owed (see ResolveBackBuffer), while the back buffer or the copy's
  // source is bound: a whole clear drops it or exchanges the two textures, a part one makes it.
  bool WholeClearSparesWork() override;
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) override;
  void DestroyTexture(VideoTexture* texture) override;
  bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                     const void* pixels, int pitch, std::shared_ptr<const OpacityMask> known = nullptr) override;
  bool ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) override;
  bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                   const int destRect[4], bool linear) override;
  void SetTexture(int stage, VideoTexture* texture) override;
  void SetRenderState(uint32_t state, uint32_t value) override;
  void SetSamplerState(int stage, uint32_t type, uint32_t value) override;
  void SetStageModulate(bool on) override { modulate_ = on; }
  void SetTransform(uint32_t kind, const float matrix[16]) override;
  void SetLight(int index, const VideoLight& light) override;
  void EnableLight(int index, bool on) override;
  void SetMaterial(const VideoMaterial& material) override;
  // The decisions over the draw read the quads declared with it where they are given, the vertices
  // where not (see GLDrawVertices).
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override;
  // The vertices go up once and the draw is made once a rectangle, scissored to it within whatever
  // scissor the draw takes of its own.
  bool DrawUserWithin(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                      const int (*rects)[4], int rectCount, const DrawQuads* quads = nullptr) override;
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic) override;
  void DestroyVertexBuffer(VideoVertexBuffer* buffer) override;
  bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) override;
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout) override;
  VideoShader* CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                            int* failedStage) override;
  void DestroyShader(VideoShader* shader) override;
  void GetShaderConstants(VideoShader* shader, std::vector<VideoShaderConstant>* out) override;
  void SetShader(VideoShader* shader) override;
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount) override;

 private:
  static constexpr int kStages = 9;
  bool MakeBackBuffer(int width, int height);
  void EnsureDepthStencil(VideoTexture* texture);
  // Gives a render target whose storage is owed its storage, cleared to transparent black.
  void MakeStorage(VideoTexture* texture);
  // Binds the draw framebuffer with the current targets; the depth-stencil buffer is attached only
  // while depthUsed (a depth or stencil test is on, or part of it is being cleared). A draw that
  // wants some depth-stencil buffer bound only for how the renderer then draws (see PrepareDraw),
  // with neither test on, gets the shared stand-in (see ScratchDepthFor) instead of its own.
  void BindTargets(bool depthUsed, bool standIn = false);
  // A depth-stencil buffer at least as large as every bound target, shared by all of them, for
  // draws that neither test nor write depth or stencil: a target drawn so never needs one of its
  // own (sixteen megabytes for a 2048-pixel ship surface, which the renderer fills in on the first
  // draw). Grown as larger targets come; a larger buffer than a target leaves its pixels as they
  // are, the framebuffer's drawing area being what all its attachments share.
  GLuint ScratchDepthFor();
  // True when a draw of screen-aligned rectangles gives the same pixels whether or not the
  // depth-stencil buffer is bound (see BindTargets).
  bool RectanglesDrawAlike() const;
  VideoTexture* BoundDepth() { return depthOwner_ ? depthOwner_ : &backBuffer_; }
  // True when a clear of the bound targets would reach every pixel of the depth-stencil buffer.
  bool ClearCoversDepth(const VideoTexture* depth) const;
  // Clears owed to the depth-stencil buffer are done only once a depth or stencil test could
  // read it: most frames never enable either, and each clear is a full pass over the buffer.
  void ResolveDepthClear(VideoTexture* depth);
  // The back buffer's colour may be owed a copy of a render target of its size and format: a whole
  // copy into the back buffer is only noted, so a frame whose last pass copies the application
  // surface there pays nothing for it. Present shows the target itself, a read of the back buffer
  // reads the target, and a whole clear of the target hands its pixels to the back buffer by
  // exchanging the two textures; anything else that uses either makes the copy first.
  void ResolveBackBuffer();
  // A whole colour clear of the back buffer alone is owed until something draws into the back
  // buffer, reads it or copies part of it; a whole copy into it drops the clear unmade.
  // `inDrawTargets`: the draw framebuffer is bound with the back buffer as its first colour target,
  // and the clear is made there.
  void MakeOwedBackClear(bool inDrawTargets = false);
  bool TakesWholeCopy(const VideoTexture* source, const int sourceRect[4], const int destRect[4]) const;
  bool BoundAsTarget(const VideoTexture* texture) const;
  bool ViewportCovers(const VideoTexture* texture) const;
  void ExchangeColour(VideoTexture* a, VideoTexture* b);
  // The textures a draw or clear reaches: the bound targets, the back buffer for an empty slot 0.
  VideoTexture* BoundColour(int slot);
  // ClipRuns, Unclipped, Guarded and SamplesWithinTexels over the vertices as read.
  std::vector<TriangleRun> ClipRuns(const GLDrawVertices& vertices);
  bool Unclipped(const GLDrawVertices& vertices);
  // `clipTested`: the draw's vertices are weighed against the clip volume anyway (ClipRuns).
  bool Guarded(int primitiveType, const GLDrawVertices& vertices, bool clipTested = false);
  bool SamplesWithinTexels(const GLDrawVertices& vertices);
  bool Blit(VideoTexture* s, const int sourceRect[4], VideoTexture* d, const int destRect[4], bool linear);
  // The parts of Clear. A clear over the target the back buffer is owed a copy of, or over the back
  // buffer, settles that copy first (see ResolveBackBuffer).
  void ClearOverBackCopy(uint32_t flags);
  // Owes a whole colour clear of the back buffer alone (see MakeOwedBackClear): the flags left to
  // make.
  uint32_t OweBackClear(uint32_t flags, uint32_t colour);
  // Owes a whole-buffer depth or stencil clear (see ResolveDepthClear): the flags left to make, and
  // whether a part of the depth-stencil buffer is cleared now.
  uint32_t OweDepthClear(uint32_t flags, float z, uint32_t stencil, bool* partDepthClear);
  void ApplyViewport();
  // Sends one render state to the renderer whatever it held.
  void ApplyRenderState(uint32_t state, uint32_t value);
  // DrawUser, within the rectangles when given (see DrawUserWithin).
  bool DrawUserIn(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                  const int (*rects)[4], int rectCount, const DrawQuads* quads);
  // The parts of DrawUserIn, in the order it takes them. The vertices go into the stream store:
  // the draw's first vertex and the base its fields point from.
  bool StreamVertices(const void* vertices, int n, const VideoVertexLayout& layout, GLint* first,
                      const uint8_t** base);
  // Whether the draw goes through the guard, and how (the plan's guarded, doubling and guardScale;
  // see Guarded), and whether it samples within texels (withinTexels).
  void ChooseGuard(int primitiveType, const GLDrawVertices& vertices);
  // Sets the renderer's viewport for the draw under way: the guard's wider one, or the present
  // one. Whether the draw is scissored, to the present viewport in `scissor`, where the wider one
  // leaves part of a bound target out.
  bool ApplyGuardViewport(int scissor[4]);
  // Draws one run of the list (null: the list at once) in the program's form for it.
  void IssueRun(int primitiveType, GLint first, int n, const TriangleRun* run);
  // Draws `count` vertices of the primitive type from `first` in the stream, vertex `from` of the
  // draw's own (-1: its vertices not read here); a list of triangles never as the one list the
  // renderer loses.
  void DrawArrays(int primitiveType, GLint first, int count, int from);
  // Whether the triangle of the draw's vertices from `at` (-1: not read) may have no height.
  bool MayLackHeight(int at);
  // Draws the runs within each rectangle in turn, within `scissor` too when given.
  void IssueWithin(int primitiveType, GLint first, int n, const std::vector<TriangleRun>& runs, const int* scissor,
                   const int (*rects)[4], int rectCount);
  // The matrix the built-in programs are given: the present one, or for a guarded draw (see
  // DrawUser) the same with its x and y outputs divided by the guard's scale.
  const float* ProgramMatrix();
  void CheckErrors(const char* where);
  // whiteVertices: every vertex of the draw is opaque white (the plain program can leave the
  // colour out); unclipped: no vertex lies outside the clip volume. Both false when the vertices
  // are not at hand.
  bool PrepareDraw(const VideoVertexLayout& layout, const uint8_t* base, bool whiteVertices, bool unclipped,
                   bool wholeUnclipped);
  // Where PrepareDraw chose the plain program under a flat projection, a part of the draw that
  // needs the clip, or does not, takes the form of it that interpolates for that part.
  void InterpolatePlainFor(bool unclipped);
  // A texture sampled while it is also a bound target is read from a copy made just
  // before the draw, so that drawing a target into itself has a defined result.
  void CopySampledTargets();
  void UploadFixedFunctionUniforms();
  void UploadLights();
  void RecomputeMatrices();
  // The plain program's matrix, brought up to date, when it is a flat projection (every vertex's w
  // comes out one); null otherwise.
  const float* FlatProjection();
  bool BuildFixedFunctionProgram();
  bool BuildPlainProgram();
  // The built-in programs are compiled for the first draw that needs one: a run that never
  // draws without its own shader (a headless start) does not pay for them.
  bool EnsureBuiltInPrograms();
  // The fixed-function state asks for nothing but a texture times the vertex colour.
  bool PlainDraw() const;

  GLDeviceHost host_;
  VideoDeviceCaps caps_;
  VideoPresentParams params_;
  bool ok_ = false;
  // One frame in flight: a present waits for the renderer to finish the frame before, as a
  // window's swap chain makes it wait. An off-screen window's swap waits for nothing, and a
  // software renderer (llvmpipe) would take frame after frame into its queue while the game ran
  // ahead, then draw the backlog in one stall of many frames' length (a frame of a ship's fill
  // phase took 120 ms so, its neighbours 1 ms, for the same work each). The wait is bounded, so
  // that a renderer that never finishes cannot hang the game. Marks the end of the frame's
  // drawing, sends it to the renderer, and waits for the frame before.
  void EndFrame();
  static constexpr GLuint64 kLastFrameWait = 1000000000;  // nanoseconds
  GLsync lastFrame_ = nullptr;
  bool software_ = false;
  int errorCount_ = 0;
  int colourClears_ = 0;
  int clearsSentAlone_ = 0;
  // A part of the back buffer copied out in this frame; one copied out in the frame before, so the
  // clear owed to it is sent on alone when a draw makes it (MakeOwedBackClear).
  bool backCopiedOut_ = false;
  bool sendBackClearAlone_ = false;
  int64_t colourPixelsCleared_ = 0;
  int drawsWithin_ = 0;
  int64_t pixelsWithin_ = 0;

  VideoTexture backBuffer_;
  VideoTexture* backSource_ = nullptr;  // the target whose copy the back buffer is owed
  bool backClearOwed_ = false;          // a colour clear owed to the back buffer (see MakeOwedBackClear)
  uint32_t backClearColour_ = 0;
  VideoTexture* targets_[4] = {};
  VideoTexture* depthOwner_ = nullptr;  // null: the back buffer's
  bool targetsDirty_ = true;
  GLuint attachedDepth_ = 0;  // the renderbuffer on the draw framebuffer's depth-stencil point
  GLuint scratchDepth_ = 0;   // see ScratchDepthFor
  int scratchDepthSize_[2] = {0, 0};
  GLuint drawFbo_ = 0, readFbo_ = 0, writeFbo_ = 0;
  int viewport_[4] = {0, 0, 640, 480};
  int maxViewport_[2] = {0, 0};
  // The plan of the draw under way, made by its decisions and given up as it ends, however it ends
  // (the default plan stands between draws): the draw is guarded (see DrawUser) through a viewport
  // guardScale times the size (two, four or eight), the wider viewport taken (doubling) or not where
  // the renderer guards itself, and it samples within texels (see SamplesWithinTexels).
  struct DrawPlan {
    bool guarded = false, doubling = false;
    int guardScale = 2;
    bool withinTexels = false;
  };
  DrawPlan plan_;
  // The renderer's viewport is viewportScale_ times the present one (one: the present one), which
  // stays from one guarded draw to the next until a draw or a change of viewport needs another.
  bool clipGuard_ = true;
  int viewportScale_ = 1;
  // The vertices of the draw under way, as its decisions read them (kept for the space it holds).
  GLDrawVertices drawVertices_;
  int selfGuardedDraws_ = 0;
  float guardedMatrix_[16] = {};
  int drawCalls_ = 0;
  int plainMatrixUploads_ = 0;
  int feedbackCopyCount_ = 0;
  float depthRange_[2] = {0.0f, 1.0f};

  GLuint vao_ = 0, streamVbo_ = 0;
  // The vertex state the draws left: which attribute arrays are on, and which locations hold the
  // default value a layout without the field reads. Each draw states only what changed: stating
  // the same arrays and defaults again at every draw cost the software renderer's driver time at
  // every draw.
  bool attribArrayOn_[8] = {}, attribDefaultSet_[8] = {};
  // The part of the stream buffer's current store that draws have filled: each draw's vertices go
  // after the last's, and a full store is given up to the driver for a fresh one.
  GLsizeiptr streamSize_ = 0, streamUsed_ = 0;
  GLuint samplers_[kStages] = {};
  VideoTexture* stageTextures_[kStages] = {};
  uint32_t samplerValues_[kStages][4] = {};
  VideoTexture* feedbackCopies_[kStages] = {};
  bool feedbackBound_[kStages] = {};

  // Direct3D render-state values as last given.
  uint32_t rs_[256] = {};
  bool modulate_ = true;
  float world_[16], view_[16], proj_[16], worldView_[16], worldViewProj_[16];
  bool matricesDirty_ = true;
  VideoLight lights_[VIDEO_MAX_LIGHTS];
  bool lightOn_[VIDEO_MAX_LIGHTS] = {};
  VideoMaterial material_;

  GLuint ffProgram_ = 0;
  struct FFUniforms {
    GLint wvp, wv, preTransformed, viewport, tex0, hasTexture, modulate, alphaTest, alphaFunc, alphaRef, flat;
    GLint fogMode, fogSource, fogStart, fogEnd, fogDensity, fogColour;
    GLint world, lighting, lightOn, lightType, lightDiffuse, lightPosition, lightDirection, lightRange, lightAtt;
    GLint ambient, materialAmbient, materialEmissive;
  } ff_ = {};
  struct PlainProgram {
    GLuint program;
    GLint wvp, viewport, preTransformed;
    // What the program's uniforms were last given, so that a draw sends only what changed.
    bool sent;
    float wvpSent[16], viewportSent[4];
    int preTransformedSent;
  };
  PlainProgram plain_[2][2] = {};  // [texture only][straight interpolation]
  // The plain program PrepareDraw chose for the draw under way, if any, and whether every w is one.
  struct PlainChoice {
    bool active = false, textureOnly = false, unitW = false, straight = false;
  } plainChoice_;
  void UsePlainProgram(bool textureOnly, bool straight, bool preTransformed);
  bool programsTried_ = false, programsOk_ = false;
  VideoShader* shader_ = nullptr;
};

// Makes the device on the current context; null when the context cannot draw.
GLDevice* GLDevice_Create(const GLDeviceHost& host, const VideoPresentParams& params);
