// The drawing device the runner talks to. Values are the Direct3D 9 ones the graphics
// code is written against; each back end translates them once, here and nowhere else.
// Conventions every back end keeps: pixel row 0 is the top of every target and texture,
// texture coordinate v = 0 is row 0, clip-space depth runs 0 (near) to 1 (far), and no
// caller needs a half-pixel shift unless Caps().halfPixelOffset says so.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Render-state names (Direct3D 9 numbering).
enum : uint32_t {
  VRS_ZENABLE = 7, VRS_FILLMODE = 8, VRS_SHADEMODE = 9, VRS_ZWRITEENABLE = 14, VRS_ALPHATESTENABLE = 15,
  VRS_SRCBLEND = 19, VRS_DESTBLEND = 20, VRS_CULLMODE = 22, VRS_ZFUNC = 23, VRS_ALPHAREF = 24,
  VRS_ALPHAFUNC = 25, VRS_ALPHABLENDENABLE = 27, VRS_FOGENABLE = 28, VRS_FOGCOLOR = 34,
  VRS_FOGTABLEMODE = 35, VRS_FOGSTART = 36, VRS_FOGEND = 37, VRS_RANGEFOGENABLE = 48,
  VRS_STENCILENABLE = 52, VRS_STENCILFAIL = 53, VRS_STENCILZFAIL = 54, VRS_STENCILPASS = 55,
  VRS_STENCILFUNC = 56, VRS_STENCILREF = 57, VRS_STENCILMASK = 58, VRS_STENCILWRITEMASK = 59,
  VRS_LIGHTING = 137, VRS_AMBIENT = 139, VRS_FOGVERTEXMODE = 140, VRS_NORMALIZENORMALS = 143, VRS_COLORWRITEENABLE = 168,
};
// Sampler-state names and values.
enum : uint32_t { VSS_ADDRESSU = 1, VSS_ADDRESSV = 2, VSS_MAGFILTER = 5, VSS_MINFILTER = 6 };
enum : uint32_t { VTEXF_POINT = 1, VTEXF_LINEAR = 2, VTADDRESS_WRAP = 1, VTADDRESS_CLAMP = 3 };
// Value enumerations used by the render states.
enum : uint32_t {
  VBLEND_ZERO = 1, VBLEND_ONE, VBLEND_SRCCOLOR, VBLEND_INVSRCCOLOR, VBLEND_SRCALPHA, VBLEND_INVSRCALPHA,
  VBLEND_DESTALPHA, VBLEND_INVDESTALPHA, VBLEND_DESTCOLOR, VBLEND_INVDESTCOLOR, VBLEND_SRCALPHASAT,
  VBLEND_BOTHSRCALPHA, VBLEND_BOTHINVSRCALPHA, VBLEND_BLENDFACTOR, VBLEND_INVBLENDFACTOR,
  VBLEND_SRCCOLOR2, VBLEND_INVSRCCOLOR2,
};
// The plain pair of blend factors a state's pair stands for: a "both" form gives the source its
// factor and the target that factor's inverse, whatever the target's factor says.
void Video_PlainBlendFactors(uint32_t* source, uint32_t* dest);
// Blended so that a source of alpha zero leaves every channel of the target as it was: over by the
// source's alpha (the target times one less it) or added by it (the target times one).
bool Video_ZeroAlphaKeepsTarget(uint32_t source, uint32_t dest);
enum : uint32_t { VCMP_NEVER = 1, VCMP_LESS, VCMP_EQUAL, VCMP_LESSEQUAL, VCMP_GREATER, VCMP_NOTEQUAL,
                  VCMP_GREATEREQUAL, VCMP_ALWAYS };
enum : uint32_t { VSTENCILOP_KEEP = 1, VSTENCILOP_ZERO, VSTENCILOP_REPLACE, VSTENCILOP_INCRSAT,
                  VSTENCILOP_DECRSAT, VSTENCILOP_INVERT, VSTENCILOP_INCR, VSTENCILOP_DECR };
enum : uint32_t { VCULL_NONE = 1, VCULL_CW = 2, VCULL_CCW = 3 };
enum : uint32_t { VFILL_POINT = 1, VFILL_WIREFRAME = 2, VFILL_SOLID = 3 };
enum : uint32_t { VSHADE_FLAT = 1, VSHADE_GOURAUD = 2 };
enum : uint32_t { VFOG_NONE = 0, VFOG_EXP = 1, VFOG_EXP2 = 2, VFOG_LINEAR = 3 };
// Transform slots and clear flags.
enum : uint32_t { VTS_VIEW = 2, VTS_PROJECTION = 3, VTS_WORLD = 256 };
enum : uint32_t { VCLEAR_TARGET = 1, VCLEAR_ZBUFFER = 2, VCLEAR_STENCIL = 4 };

// Primitive types.
enum VideoPrimitive : int { VPT_POINTLIST = 1, VPT_LINELIST, VPT_LINESTRIP, VPT_TRIANGLELIST,
                            VPT_TRIANGLESTRIP, VPT_TRIANGLEFAN };
// Primitives drawn from n vertices of that type (0 or less: nothing to draw).
int Video_PrimitiveCount(int primitiveType, int vertexCount);
// Vertices that primitiveCount primitives of that type take.
int Video_VertexCountFor(int primitiveType, int primitiveCount);
// out = a * b, 4x4 matrices in rows (a row vector times a, then b), as the transforms compose: the
// devices that follow a vertex through them must round as the one that draws it does.
void Video_MultiplyMatrices(float* out, const float* a, const float* b);

// Texture pixel formats (Direct3D 9 numbering). Pixels in memory: BGRA8 is blue, green,
// red, alpha bytes; BGRA4 is a 16-bit word with alpha in the top nibble.
enum VideoFormat : int { VFMT_A8R8G8B8 = 21, VFMT_A4R4G4B4 = 26, VFMT_R16F = 111, VFMT_R32F = 114 };

// One field of a vertex.
enum VideoVertexUsage : uint8_t { VVU_POSITION, VVU_POSITIONT, VVU_NORMAL, VVU_COLOUR, VVU_TEXCOORD,
                                  VVU_BLENDWEIGHT, VVU_TANGENT, VVU_BINORMAL, VVU_TESSFACTOR, VVU_FOG,
                                  VVU_DEPTH, VVU_SAMPLE };
enum VideoVertexType : uint8_t { VVT_FLOAT1 = 1, VVT_FLOAT2, VVT_FLOAT3, VVT_FLOAT4, VVT_COLOUR, VVT_UBYTE4 };
struct VideoVertexElement {
  uint8_t usage, type, usageIndex;
  uint16_t offset;
};
// Describes where each field sits; stride in bytes.
struct VideoVertexLayout {
  int stride = 0;
  int count = 0;
  VideoVertexElement elements[16] = {};
  void Add(uint8_t usage, uint8_t type, uint8_t usageIndex);
};
// The layout of a fixed-function vertex code (0x42, 0x142, 0x152 and their kin); null for
// codes with parts this device does not draw.
const VideoVertexLayout* Video_LayoutForCode(uint32_t code);

// One of the eight lights of the fixed-function lighting. A directional light shines along
// `direction`; a point light lights what lies within `range` of `position`, its strength
// divided by attenuation0 + attenuation1 × d + attenuation2 × d². Colours are red, green,
// blue, alpha from 0 to 1.
enum VideoLightType : int { VLIGHT_POINT = 1, VLIGHT_DIRECTIONAL = 3 };
struct VideoLight {
  int type = VLIGHT_DIRECTIONAL;
  float diffuse[4] = {};
  float position[3] = {};
  float direction[3] = {};
  float range = 0;
  float attenuation[3] = {};
};
// What lit surfaces reflect: lit vertices take their colour as the diffuse part and add the
// ambient render state (VRS_AMBIENT, 0xAARRGGBB) times `ambient`.
struct VideoMaterial {
  float diffuse[4] = {1, 1, 1, 1};
  float ambient[4] = {1, 1, 1, 1};
  float specular[4] = {1, 1, 1, 1};
  float emissive[4] = {};
  float power = 1;
};
constexpr int VIDEO_MAX_LIGHTS = 8;

struct VideoTexture;
struct DrawQuads;

// A device vertex buffer and a linked shader, one shape for every back end: what a back end
// does not use stays empty.
struct VideoVertexBuffer {
  uint32_t name = 0;              // the OpenGL buffer
  int bytes = 0;
  int64_t id = 0;                 // the recording device's id
  std::vector<uint8_t> contents;  // the recording device's copy
};
struct VideoUniform {
  std::string name;
  int location = -1;
  uint32_t type = 0;  // the OpenGL type
  int size = 0;
};
struct VideoShader;

struct VideoDeviceCaps {
  int maxTextureWidth = 8192, maxTextureHeight = 8192;
  int maxRenderTargets = 4;           // simultaneous colour targets
  int vertexShaderVersion = 0x300;    // major << 8 | minor
  int pixelShaderVersion = 0x300;
  bool tableFog = true, vertexFog = true;
  uint32_t multisampleMask = 0;       // bit n set: n samples supported
  bool halfPixelOffset = false;       // pixel centres at integers, as Direct3D 9
  std::string description;            // adapter text, e.g. the renderer name
};

// What the back buffer should be.
struct VideoPresentParams {
  int width = 640, height = 480;
  bool fullScreen = false;
  bool vsync = false;
  int multisample = 0;
};

enum VideoDeviceStatus : int { VDS_OK = 0, VDS_LOST = 1, VDS_NOT_RESET = 2 };

// A uniform of a linked shader, described in register terms (one register = 4 values).
struct VideoShaderConstant {
  std::string name;
  bool vertex = true;
  bool sampler = false;
  int registerIndex = 0, registerCount = 1;
  int columns = 4, rows = 1, elements = 1;
  int valueKind = 0;                  // 0 float, 1 int, 2 bool
  int handle = -1;                    // back-end location
};

struct VideoShader {
  uint32_t program = 0;  // the OpenGL program
  int64_t id = 0;        // the recording device's id
  std::vector<VideoShaderConstant> constants;
  std::vector<VideoUniform> uniforms;  // parallel to constants (OpenGL)
};

// What an upload leaves known of a texture's texels (opacity_mask.h).
class OpacityMask;

class VideoDevice {
 public:
  virtual ~VideoDevice() = default;
  virtual const VideoDeviceCaps& Caps() const = 0;

  // Back buffer and frames.
  virtual bool Reset(const VideoPresentParams& params) = 0;
  virtual VideoDeviceStatus TestCooperativeLevel() = 0;
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  // Shows the back buffer, which keeps its pixels.
  virtual bool Present() = 0;
  // True while the display is between frames; back ends that cannot tell say true.
  virtual bool InVerticalBlank() = 0;
  virtual void GetBackBufferSize(int* width, int* height) = 0;

  // Targets: null at slot 0 is the back buffer; null elsewhere unbinds. The depth-stencil
  // surface is that of a render-target texture, or the back buffer's for null.
  virtual bool SetRenderTarget(int slot, VideoTexture* target) = 0;
  virtual VideoTexture* GetRenderTarget(int slot) = 0;
  virtual bool SetDepthStencil(VideoTexture* owner) = 0;
  virtual VideoTexture* GetDepthStencil() = 0;
  virtual void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) = 0;
  // Clears the whole viewport of the bound targets; colour is 0xAARRGGBB.
  virtual void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
  // Whether a whole colour clear of the bound targets, made now, spares the device work it owes
  // them that a clear of part of one would make it do (a copy into the back buffer it has not made
  // yet). What a device owes is its own: a device in front that would cut a clear to part of its
  // targets asks the device it hands the clear to, just before handing it on, and holds no copy of
  // the answer. A device that owes nothing says false.
  virtual bool WholeClearSparesWork() { return false; }

  // Textures. Pixels are rows top to bottom, pitch bytes apart.
  virtual VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) = 0;
  virtual void DestroyTexture(VideoTexture* texture) = 0;
  // `known`, when given, is what the uploader worked out of the whole texture's texels as this
  // upload leaves them (opacity_mask.h), never changed after: a device that reads the texels'
  // opacity keeps it instead of working it out again from the pixels.
  virtual bool UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                             const void* pixels, int pitch, std::shared_ptr<const OpacityMask> known = nullptr) = 0;
  // Reads blue-green-red-alpha pixels of a texture (null: the back buffer).
  virtual bool ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) = 0;
  // Copies a rectangle between textures (null: the back buffer), stretching to fit.
  virtual bool StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                           const int destRect[4], bool linear) = 0;
  virtual void SetTexture(int stage, VideoTexture* texture) = 0;

  // Fixed-function state.
  virtual void SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual void SetSamplerState(int stage, uint32_t type, uint32_t value) = 0;
  // Stage 0 colour and alpha: texture times diffuse when on, texture alone when off.
  virtual void SetStageModulate(bool on) = 0;
  virtual void SetTransform(uint32_t kind, const float matrix[16]) = 0;
  // Lighting (with VRS_LIGHTING on): lights 0 to 7, each off until enabled, and the material.
  virtual void SetLight(int index, const VideoLight& light) = 0;
  virtual void EnableLight(int index, bool on) = 0;
  virtual void SetMaterial(const VideoMaterial& material) = 0;

  // Geometry from memory and from device buffers. `quads`, when given, declares what the vertices
  // hold (quad_facts.h), lent for the call as the vertices are: a device that keeps the draw keeps
  // them with it and hands them on with it.
  virtual bool DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                        const VideoVertexLayout& layout, const DrawQuads* quads = nullptr) = 0;
  // The same draw, where every pixel outside the union of `rects` (disjoint rectangles
  // [x0, y0, x1, y1) of the bound target's pixels, row 0 the top) is known to stay as it was
  // through it. A device may draw only within them; drawing the whole is the same picture.
  virtual bool DrawUserWithin(int primitiveType, int primitiveCount, const void* vertices,
                              const VideoVertexLayout& layout, const int (*rects)[4], int rectCount,
                              const DrawQuads* quads = nullptr) {
    (void)rects, (void)rectCount;
    return DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
  }
  virtual VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic) = 0;
  virtual void DestroyVertexBuffer(VideoVertexBuffer* buffer) = 0;
  virtual bool UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) = 0;
  virtual bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer,
                                int byteOffset, const VideoVertexLayout& layout) = 0;

  // Programmable shaders. A failed compile or link gives null, the compiler's messages and
  // the stage that failed (0 vertex, 1 fragment).
  virtual VideoShader* CreateShader(const char* vertexSource, const char* fragmentSource,
                                    std::string* messages, int* failedStage) = 0;
  virtual void DestroyShader(VideoShader* shader) = 0;
  virtual void GetShaderConstants(VideoShader* shader, std::vector<VideoShaderConstant>* out) = 0;
  // Null returns to the built-in fixed-function programs.
  virtual void SetShader(VideoShader* shader) = 0;
  // Writes registers of four values (floats, or int32 for ints and bools) to a constant.
  virtual bool SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant,
                                 const void* registers, int registerCount) = 0;
};
