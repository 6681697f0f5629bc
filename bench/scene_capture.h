// A device that passes every call on to the real one and, for one frame when asked, writes down
// what the runner asked of the device: the states, targets, textures bound, shaders and their
// constants, clears, copies and every draw with its vertices (and the rectangles a draw is made
// within, when it is). Each texture the frame touches is
// read back from the real device the first time it is touched, so the recording holds the pixels
// the frame started from (texture pages, glyph caches, the ships' surfaces drawn frames before).
// The recording is a folder: frame.txt (one call a line, scene_file.h reads it), vertices.bin,
// textures/t<id>.png and shaders/s<id>.vert/.frag.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/pass_through_device.h"
#include "platform/video/video.h"

class SceneCaptureDevice : public PassThroughDevice {
 public:
  explicit SceneCaptureDevice(VideoDevice* inner) : PassThroughDevice(inner) {}
  ~SceneCaptureDevice() override;

  // Records from now to the end of the next Present into `folder` (made, and emptied first).
  void Arm(const std::string& folder);
  bool Armed() const { return armed_; }
  // Whether the last armed frame was written whole; why not otherwise.
  bool Written() const { return written_; }
  const std::string& Failure() const { return failure_; }

  // The backend whose devices are captured: the installed one with its device made through this
  // class, under the lazy device a window draws through (platform/video/sdl), so a recording holds
  // what reaches the renderer. The last capturing device it made is `Last()`.
  static void InstallOver(const VideoBackend* backend);
  static void Uninstall();
  static SceneCaptureDevice* Last();

  bool BeginScene() override;
  void EndScene() override;
  bool Present() override;
  bool SetRenderTarget(int slot, VideoTexture* target) override;
  bool SetDepthStencil(VideoTexture* owner) override;
  void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) override;
  void DestroyTexture(VideoTexture* texture) override;
  bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height, const void* pixels,
                     int pitch, std::shared_ptr<const OpacityMask> known = nullptr) override;
  bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest, const int destRect[4],
                   bool linear) override;
  void SetTexture(int stage, VideoTexture* texture) override;
  void SetRenderState(uint32_t state, uint32_t value) override;
  void SetSamplerState(int stage, uint32_t type, uint32_t value) override;
  void SetStageModulate(bool on) override;
  void SetTransform(uint32_t kind, const float matrix[16]) override;
  // A scene keeps the vertices alone: the quads declared with a draw reach the inner device but not
  // the file, so a replayed scene's draws are read from their vertices.
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override;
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
  void SetShader(VideoShader* shader) override;
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount) override;

 private:
  struct TextureInfo {
    int64_t id;
    int width, height;
    VideoFormat format;
    bool renderTarget;
  };
  struct ShaderInfo {
    int64_t id;
    std::string vertex, fragment;
    std::map<std::string, std::string> constants;  // each constant's last "constant" line
  };
  int64_t Touch(VideoTexture* texture);  // declares it in the recording on first touch; its id
  int64_t TouchShader(VideoShader* shader);
  void Line(const std::string& text);
  void Preamble();
  void Draw(int primitiveType, int primitiveCount, const uint8_t* vertices, const VideoVertexLayout& layout,
            const int (*rects)[4] = nullptr, int rectCount = 0);

  int64_t nextId_ = 1;
  std::map<const VideoTexture*, TextureInfo> textures_;
  std::map<const VideoShader*, ShaderInfo> shaders_;
  std::map<const VideoVertexBuffer*, std::vector<uint8_t>> buffers_;  // what was uploaded to each
  // The state as last set, for the recording's first lines.
  std::map<uint32_t, uint32_t> renderStates_;
  std::map<std::pair<int, uint32_t>, uint32_t> samplerStates_;
  std::map<int, VideoTexture*> bound_, targets_;
  std::map<uint32_t, std::vector<float>> transforms_;
  int viewport_[4] = {0, 0, 0, 0};
  float depthRange_[2] = {0, 1};
  bool viewportSet_ = false, modulate_ = true, modulateSet_ = false;
  VideoShader* shader_ = nullptr;
  VideoTexture* depth_ = nullptr;
  bool depthSet_ = false;

  bool armed_ = false, written_ = false;
  std::string folder_, failure_, text_;
  std::vector<uint8_t> vertexBytes_;
  std::map<int64_t, bool> touched_, shaderTouched_;
};
