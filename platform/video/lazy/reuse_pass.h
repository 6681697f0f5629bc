// The lazy device's reuse of a still picture: drawn once, then copied from a cache.
//
// What is drawn into a render target, or the back buffer, from a whole clear of it is its course
// (the back buffer's ends at a present, which shows it). Each call of a course is known by what it
// depends on: every state it is drawn with, its vertices, and the contents of the textures it
// samples (a texture's contents are named by what made them: an upload names new contents; a
// target's are named by its course, so a surface drawn the same way from a clear as the frame
// before holds the same contents). Where a course stops matching the course its target was
// drawn with before, and what it drew up to there covered enough pixels to be worth a copy, the
// target is copied into a cache texture at that point. A later course that reaches that point
// unchanged is held until it does, then sends on only its state changes and a copy from the cache;
// whatever it draws after that point is drawn over the copy. Held calls that stop matching are sent
// on as they were made, so what the inner device draws is always what it would have drawn.
//
// A pan, a zoom, a fade or new contents of any texture a draw samples is a changed call, so it
// redraws by construction. A draw that tests depth or stencil, a draw into several targets at once,
// or a read of the target ends what its course can cache. Caches stay under 64 MB and go with
// their target or the device.
// Worth a copy means draws covering 1.5 screens or more (0.5 more past a cache already reached),
// counting none of the declared quads faded to nothing that the lazy device behind leaves out. A
// held course that stops short sends on everything as made. The window, the playthroughs' host and
// bench/scenes' recording draw through it; the replay of a recorded scene does not.
// The lazy device owns it and offers it each call first, as the call enters (lazy_device.h): a held
// call enters the lazy device's list once, marked held, which its passes see only when the hold is
// given up, in order, as if it came then; a course that reaches its cache has its held calls
// replaced there by the clear and the copy. A call not held, which is nearly every call of a moving
// frame, goes on to the lazy device's own keeping as it came, with no record made of it here: the
// reuse names and weighs it first, so a draw's vertices are copied once, into the list. A draw is
// weighed from the facts the lazy device works out as it enters (draw_facts.h), its vertices
// projected there, once, for this weight and the passes alike.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>
#include "platform/video/call_store.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/seen_states.h"

class ReusePass {
 public:
  // The lazy device owns the pass and hands it each call first (lazy_device.h).
  explicit ReusePass(LazyDevice* lazy);
  ~ReusePass();

  // Courses that reached a cache and drew from it, caches filled, and the bytes caches hold now.
  int64_t Reused() const { return reused_; }
  int64_t Filled() const { return filled_; }
  size_t CacheBytes() const { return cacheBytes_; }

  bool Reset(const VideoPresentParams& params);
  bool BeginScene();
  void EndScene();
  bool Present();
  bool SetRenderTarget(int slot, VideoTexture* target);
  bool SetDepthStencil(VideoTexture* owner);
  void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil);
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget);
  void DestroyTexture(VideoTexture* texture);
  bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height, const void* pixels,
                     int pitch, std::shared_ptr<const OpacityMask> known = nullptr);
  bool ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch);
  bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest, const int destRect[4],
                   bool linear);
  void SetTexture(int stage, VideoTexture* texture);
  void SetRenderState(uint32_t state, uint32_t value);
  void SetSamplerState(int stage, uint32_t type, uint32_t value);
  void SetStageModulate(bool on);
  void SetTransform(uint32_t kind, const float matrix[16]);
  void SetLight(int index, const VideoLight& light);
  void EnableLight(int index, bool on);
  void SetMaterial(const VideoMaterial& material);
  // A draw of the caller's vertices as it enters the lazy device, its facts worked out there once
  // (draw_facts.h), its declaration vetted there (`quads`, or null): true when a course holds it
  // (it entered the list marked held), false when the lazy device is to keep it as it came. Where
  // it was weighed, the quads faded to nothing in its states are decided in `fadedSpace` and
  // `*faded` points at them, for the lazy device to take the decision with the draw.
  bool DrawUser(const DrawFacts& facts, int primitiveCount, const DrawQuads* quads, std::vector<bool>* fadedSpace,
                const std::vector<bool>** faded);
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic);
  void DestroyVertexBuffer(VideoVertexBuffer* buffer);
  bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes);
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout);
  VideoShader* CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                            int* failedStage);
  void DestroyShader(VideoShader* shader);
  void SetShader(VideoShader* shader);
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount);

  struct Name {
    uint64_t a = 0, b = 0;
    bool operator==(const Name&) const = default;
  };

 private:
  // A call on its way to the inner device (call_store.h).
  using Call = StoredCall;
  // A copy of a whole target of this size.
  static Call Copy(VideoTexture* from, VideoTexture* to, int width, int height);

  // One attempt of a course to reach its cache: its held calls run as made unless it reaches it.
  struct Hold {
    bool pending = true, reached = false;
    std::vector<Call> instead;  // what stands for the held calls once reached, in order
  };
  struct Held {
    Call call;
    StoredDraw draw;             // a draw's part: its primitives, layout and place in the store
    std::shared_ptr<Hold> hold;  // set for a course's own held pixel call
    bool first = false;          // where `instead` runs
    // A draw of vertices: what the caller lent, stored as the call is held.
    const void* vertices = nullptr;
    size_t bytes = 0;
    const DrawQuads* quads = nullptr;
  };
  // Over a lazy device, a held course's own pixel calls, by their place among the calls it holds.
  struct HeldMark {
    size_t at = 0;
    std::shared_ptr<Hold> hold;
    bool first = false;
  };
  struct Cache {
    VideoTexture* texture = nullptr;
    std::vector<Name> calls;  // the course up to the copy
    double pixels = 0;        // what those calls covered
  };
  struct Course {
    bool open = false;  // from a whole clear, and nothing has ended what it can cache
    std::vector<Name> calls;
    std::vector<double> covered;  // pixels covered by the calls up to each one, summed
    std::vector<Name> last;       // the course drawn before, as far as it could be cached
    bool matchesLast = false;
    std::shared_ptr<Hold> hold;  // while held on the way to the cache
    bool reachedCache = false;
    Cache cache;
  };
  struct TextureFacts {
    VideoTexture* self = nullptr;
    // Its size, format and whether it is a target, as the lazy device keeps them for both (it made
    // the texture first, and keeps its facts until its destruction is entered, after these go);
    // null for the back buffer, whose size the inner device has, followed in backSize.
    const LazyTextureFacts* kept = nullptr;
    std::array<int, 2> backSize{};
    int Width() const { return kept ? kept->width : backSize[0]; }
    int Height() const { return kept ? kept->height : backSize[1]; }
    VideoFormat Format() const { return kept ? kept->format : VFMT_A8R8G8B8; }
    bool RenderTarget() const { return !kept || kept->renderTarget; }
    Name contents;
    Course course;
  };

  // Runs a call now, or after what is held.
  void Emit(Call call);
  // A call that only sets state, held after what is held: in the run of them held last.
  KeptState& HeldState(CallKind kind);
  // A call made of this device is copied into a record (`record`, which makes the Held entry) only
  // when it is held, behind a course on its way to a cache or as part of one; any other goes on to the inner
  // device as it came, once, its vertices and texels read where the caller lent them: the caller
  // sends it on when these say it was not held.
  // Records the call to run after what is held, when anything is: false when nothing is.
  template <typename RecordFn>
  bool HeldBehind(const RecordFn& record);
  bool Holding() const { return holding_ > 0; }
  // Every hold still pending is given up, and what is held runs in order.
  void ReleaseAll();
  void RunHeld();
  Name Fresh();
  Name StateName();
  void Changed() { stateDirty_ = true; }
  // A call that writes pixels into the target bound at slot 0 (or `dest` for a copy), as its
  // target's course takes it: true when it was held (recorded by `record`), false when the caller
  // is to send it on now.
  template <typename RecordFn>
  bool PixelCall(TextureFacts* target, const Name& call, double pixels, bool wholeClear, bool tested,
                 const RecordFn& record);
  // Something reads what the target holds: its course can cache no further.
  void Read(TextureFacts* facts);
  void EndCourse(TextureFacts* facts);
  void ReachCache(Course* c);
  void Fill(TextureFacts* facts, size_t length);
  void DropCache(TextureFacts* facts);
  // What a draw into the target covers is wanted only while its course matches the one before:
  // a cache is filled and weighed up to where a course stops matching, never past it.
  static bool Weighed(const TextureFacts* target);
  // Pixels covered by triangles of the draw in the bound target, as far as they can be told, but
  // for those of the quads marked in `faded` (one entry a quad of a list; null: none): where its
  // facts project the vertices (a pre-transformed position is its pixel already); what they cannot
  // follow counts as the whole viewport, a triangle.
  static double Covered(const DrawFacts& facts, const std::vector<bool>* faded = nullptr);
  // Of the quads declared with a draw, those faded to nothing in its states (faded_quads.h), which
  // the lazy device leaves out: marked in `faded`, which is given, or null when none are.
  static const std::vector<bool>* FadedOf(const DrawFacts& facts, std::vector<bool>* faded);
  void ReadSampled();
  Name DrawName(int kind, int primitiveType, int primitiveCount, const uint8_t* vertices, size_t bytes,
                const VideoVertexLayout& layout);
  TextureFacts* FactsOf(const VideoTexture* texture);
  // The back buffer's facts, its size as the inner device has it now.
  TextureFacts* BackFacts();
  // A texture's facts, or the back buffer's for null.
  TextureFacts* TargetFacts(VideoTexture* texture);
  // A draw or clear into several targets at once: none of them can be cached past it.
  void DrawnIntoSeveral();
  bool DepthOrStencilTested() const {
    return lazy_->RenderStates().DepthTested() || lazy_->RenderStates().StencilTested();
  }
  static bool DepthOrStencilTested(const DrawFacts& facts) { return facts.depthTest || facts.stencilTest; }

  // Holds a call behind what is held: it enters the lazy device's list at once, marked held.
  void PushHeld(Held&& h);
  // Sends on a call made while nothing is held: to the lazy device's own keeping.
  void Send(const Call& call);
  // The lazy device whose entry this is: a call not held goes on to its own keeping, a held one
  // enters its list.
  LazyDevice* lazy_ = nullptr;
  std::vector<HeldMark> marks_;
  std::vector<LazyDevice::HeldFate> fates_;  // their space, lent to each letting go
  int holding_ = 0;
  size_t heldBytes_ = 0;
  uint64_t serial_ = 1;
  std::unordered_map<const VideoTexture*, TextureFacts> textures_;
  TextureFacts back_;  // self and kept stay null: the back buffer
  std::unordered_map<const VideoVertexBuffer*, std::vector<uint8_t>> buffers_;
  // The space a vertex buffer's draw's facts project its vertices in, lent to each in turn.
  DrawFacts::Space space_;
  // The state every draw depends on, kept in order so that its name is the same for the same state.
  // The lazy device keeps the render states, the binds, the viewport, the shader, the modulation,
  // stage 0's samplers and the world, view and projection transforms as each call comes (its
  // RenderStates and after), which this reads; kept here is only what it does not keep: the other
  // stages' samplers and the other transforms, the lights, the material and the shaders' constants.
  std::map<std::pair<int, uint32_t>, uint32_t> samplers_;  // stages past 0
  std::map<uint32_t, std::array<float, 16>> transforms_;   // kinds the lazy device keeps none of
  std::map<int, VideoLight> lights_;
  std::map<int, bool> lightsOn_;
  VideoMaterial material_;
  bool materialSet_ = false;
  std::unordered_map<const VideoShader*, uint64_t> shaderIds_;
  std::unordered_map<const VideoShader*, std::map<int, std::vector<uint8_t>>> constants_;
  bool stateDirty_ = true;
  Name stateName_;
  size_t cacheBytes_ = 0;
  int64_t reused_ = 0, filled_ = 0;
};
