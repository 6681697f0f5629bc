// A device in front of another that hands every call on to it unchanged. The devices that stand
// in front of the one that draws (the reuse and lazy devices, the scenes' capture) derive from it
// and override only the calls they change, so the whole list of the interface is written out once,
// here, and a call added to VideoDevice reaches the inner device through every one of them.
//
// DrawUserWithin is left as the interface has it: it draws through this device's DrawUser, so a
// device that changes DrawUser sees those draws too. A device that hands the rectangles on as
// they came overrides it.
#pragma once
#include <string>
#include <vector>
#include "platform/video/video_device.h"

class PassThroughDevice : public VideoDevice {
 public:
  // The inner device is not owned.
  explicit PassThroughDevice(VideoDevice* inner) : inner_(inner) {}
  VideoDevice* Inner() const { return inner_; }

  const VideoDeviceCaps& Caps() const override { return inner_->Caps(); }
  bool Reset(const VideoPresentParams& params) override { return inner_->Reset(params); }
  VideoDeviceStatus TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
  bool BeginScene() override { return inner_->BeginScene(); }
  void EndScene() override { inner_->EndScene(); }
  bool Present() override { return inner_->Present(); }
  bool InVerticalBlank() override { return inner_->InVerticalBlank(); }
  void GetBackBufferSize(int* width, int* height) override { inner_->GetBackBufferSize(width, height); }
  bool SetRenderTarget(int slot, VideoTexture* target) override { return inner_->SetRenderTarget(slot, target); }
  VideoTexture* GetRenderTarget(int slot) override { return inner_->GetRenderTarget(slot); }
  bool SetDepthStencil(VideoTexture* owner) override { return inner_->SetDepthStencil(owner); }
  VideoTexture* GetDepthStencil() override { return inner_->GetDepthStencil(); }
  void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override {
    inner_->SetViewport(x, y, width, height, minZ, maxZ);
  }
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    inner_->Clear(flags, colour, z, stencil);
  }
  bool WholeClearSparesWork() override { return inner_->WholeClearSparesWork(); }
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) override {
    return inner_->CreateTexture(width, height, format, renderTarget);
  }
  void DestroyTexture(VideoTexture* texture) override { inner_->DestroyTexture(texture); }
  bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height, const void* pixels,
                     int pitch, std::shared_ptr<const OpacityMask> known = nullptr) override {
    return inner_->UpdateTexture(texture, level, x, y, width, height, pixels, pitch, std::move(known));
  }
  bool ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) override {
    return inner_->ReadPixels(source, x, y, width, height, out, pitch);
  }
  bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest, const int destRect[4],
                   bool linear) override {
    return inner_->StretchRect(source, sourceRect, dest, destRect, linear);
  }
  void SetTexture(int stage, VideoTexture* texture) override { inner_->SetTexture(stage, texture); }
  void SetRenderState(uint32_t state, uint32_t value) override { inner_->SetRenderState(state, value); }
  void SetSamplerState(int stage, uint32_t type, uint32_t value) override { inner_->SetSamplerState(stage, type, value); }
  void SetStageModulate(bool on) override { inner_->SetStageModulate(on); }
  void SetTransform(uint32_t kind, const float matrix[16]) override { inner_->SetTransform(kind, matrix); }
  void SetLight(int index, const VideoLight& light) override { inner_->SetLight(index, light); }
  void EnableLight(int index, bool on) override { inner_->EnableLight(index, on); }
  void SetMaterial(const VideoMaterial& material) override { inner_->SetMaterial(material); }
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override {
    return inner_->DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
  }
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic) override {
    return inner_->CreateVertexBuffer(bytes, dynamic);
  }
  void DestroyVertexBuffer(VideoVertexBuffer* buffer) override { inner_->DestroyVertexBuffer(buffer); }
  bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) override {
    return inner_->UploadVertexBuffer(buffer, offset, data, bytes);
  }
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout) override {
    return inner_->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
  }
  VideoShader* CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                            int* failedStage) override {
    return inner_->CreateShader(vertexSource, fragmentSource, messages, failedStage);
  }
  void DestroyShader(VideoShader* shader) override { inner_->DestroyShader(shader); }
  void GetShaderConstants(VideoShader* shader, std::vector<VideoShaderConstant>* out) override {
    inner_->GetShaderConstants(shader, out);
  }
  void SetShader(VideoShader* shader) override { inner_->SetShader(shader); }
  bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                         int registerCount) override {
    return inner_->SetShaderConstant(shader, constant, registers, registerCount);
  }

 protected:
  VideoDevice* const inner_;
};
