// A device that draws nothing and records every call, for unit tests of the graphics code.
// Textures keep their pixels, so uploads can be read back; render targets start zeroed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/video/quad_facts.h"
#include "platform/video/video_device.h"

struct RecordedCall {
  std::string op;                    // the method name, e.g. "SetRenderState"
  std::vector<int64_t> args;         // integer arguments in order (handles as ids)
  std::vector<float> floats;         // matrices, depths
  std::vector<uint8_t> data;         // vertices or pixels handed over
  std::vector<std::array<int, 4>> rects;  // a draw made within rectangles: them (DrawUserWithin)
  KeptQuads quads;  // a draw: the quads declared with it (quad_facts.h), kept in memory, never saved
  std::shared_ptr<const OpacityMask> mask;  // an upload: the mask handed with it (opacity_mask.h), if any
};

class RecordingDevice : public VideoDevice {
 public:
  RecordingDevice();
  ~RecordingDevice() override;

  VideoDeviceCaps caps;              // tests may change it before use
  VideoDeviceStatus status = VDS_OK; // what TestCooperativeLevel answers
  bool failResets = false;
  bool failTextureCreation = false;
  std::vector<RecordedCall> calls;

  // Calls named op, in order.
  std::vector<const RecordedCall*> Find(const std::string& op) const;
  int Count(const std::string& op) const;
  void ClearCalls() { calls.clear(); }
  // Number of textures not yet destroyed.
  int LiveTextures() const;
  // Number of shaders made and not yet destroyed.
  int LiveShaders() const { return liveShaders_; }
  // Drops the records of destroyed textures, so a long run does not grow without end; their
  // handles must not be asked about afterwards.
  void ForgetDestroyedTextures();
  // Stable id of a texture handle (1, 2, ... in creation order; 0 for null).
  int64_t IdOf(const VideoTexture* texture) const;
  const VideoPresentParams& LastParams() const { return params_; }
  uint32_t RenderState(uint32_t state) const;

  const VideoDeviceCaps& Caps() const override { return caps; }
  bool Reset(const VideoPresentParams& params) override;
  VideoDeviceStatus TestCooperativeLevel() override;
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
  void SetStageModulate(bool on) override;
  void SetTransform(uint32_t kind, const float matrix[16]) override;
  void SetLight(int index, const VideoLight& light) override;
  void EnableLight(int index, bool on) override;
  void SetMaterial(const VideoMaterial& material) override;
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override;
  // Recorded as a "DrawUser" with its rectangles.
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

  // Tests describe the constants the next created shader will report; a vertex source
  // containing "#error" fails at stage 0 and a fragment source containing it at stage 1.
  std::vector<VideoShaderConstant> nextShaderConstants;

 private:
  RecordedCall& Record(const char* op);
  struct Texture;
  VideoPresentParams params_;
  std::vector<Texture*> textures_;
  VideoTexture* targets_[4] = {};
  VideoTexture* depth_ = nullptr;
  int64_t nextId_ = 1;
  int liveShaders_ = 0;
  uint32_t renderStates_[256] = {};
  std::vector<uint8_t> backBuffer_;
};
