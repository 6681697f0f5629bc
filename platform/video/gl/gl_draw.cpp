// Drawing: the built-in programs that stand in for the fixed-function pipeline (texture
// stage 0, alpha test, fog, flat shading), vertex layouts, and game shaders.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/video/gl/gl_device.h"
#include "platform/video/projection.h"
#include "platform/video/region.h"

namespace {
const char* kFixedVertex = R"(#version 330 core
layout(location = 0) in vec4 in_Position;
layout(location = 1) in vec3 in_Normal;
layout(location = 2) in vec4 in_Colour;
layout(location = 3) in vec2 in_TextureCoord;
uniform mat4 uWVP;
uniform mat4 uWV;
uniform vec4 uViewport;
uniform int uPreTransformed;
uniform int uFogSource;
uniform mat4 uWorld;
uniform int uLighting;
uniform int uLightOn[8];
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform float uLightRange[8];
uniform vec3 uLightAtt[8];
uniform vec4 uAmbient;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
out vec4 vColour;
flat out vec4 vFlatColour;
out vec2 vUV;
out float vFogDist;
void main() {
  vec4 clip;
  if (uPreTransformed == 1) {
    // Screen pixels with centres at whole numbers, and 1/w in the fourth value.
    float w = in_Position.w != 0.0 ? 1.0 / in_Position.w : 1.0;
    vec2 ndc = vec2((in_Position.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0,
                    1.0 - (in_Position.y + 0.5 - uViewport.y) / uViewport.w * 2.0);
    clip = vec4(ndc * w, in_Position.z * w, w);
  } else {
    clip = uWVP * vec4(in_Position.xyz, 1.0);
  }
  vec4 eye = uWV * vec4(in_Position.xyz, 1.0);
  if (uFogSource == 1) vFogDist = eye.z;
  else if (uFogSource == 2) vFogDist = length(eye.xyz);
  else if (uFogSource == 3) vFogDist = clip.z / clip.w;
  else vFogDist = clip.w;
  vec4 colour = in_Colour;
  if (uLighting == 1 && uPreTransformed != 1) {
    // Lit in world space: the vertex colour is the diffuse part, the ambient state times the
    // material's ambient and its emissive part are added, and a zero normal takes no light.
    vec3 p = (uWorld * vec4(in_Position.xyz, 1.0)).xyz;
    vec3 n = transpose(inverse(mat3(uWorld))) * in_Normal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    vec3 lit = uMaterialEmissive.rgb + uAmbient.rgb * uMaterialAmbient.rgb;
    for (int i = 0; i < 8; ++i) {
      if (uLightOn[i] == 0) continue;
      vec3 l;
      float k = 1.0;
      if (uLightType[i] == 1) {
        vec3 d = uLightPosition[i] - p;
        float dist = length(d);
        if (dist > uLightRange[i]) continue;
        l = dist > 0.0 ? d / dist : vec3(0.0);
        float a = uLightAtt[i].x + uLightAtt[i].y * dist + uLightAtt[i].z * dist * dist;
        k = a > 0.0 ? 1.0 / a : 1.0;
      } else {
        l = -normalize(uLightDirection[i]);
      }
      lit += in_Colour.rgb * uLightDiffuse[i].rgb * max(dot(n, l), 0.0) * k;
    }
    colour = vec4(clamp(lit, 0.0, 1.0), in_Colour.a);
  }
  vColour = colour;
  vFlatColour = colour;
  vUV = in_TextureCoord;
  // Row 0 of every target is its top, and depth runs 0 to 1 as in Direct3D.
  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);
}
)";

const char* kFixedFragment = R"(#version 330 core
in vec4 vColour;
flat in vec4 vFlatColour;
in vec2 vUV;
in float vFogDist;
uniform sampler2D uTex0;
uniform int uHasTexture;
uniform int uModulate;
uniform int uFlat;
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform int uAlphaRef;
uniform int uFogMode;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogDensity;
uniform vec4 uFogColour;
out vec4 fragColour;
bool Passes(int func, int a, int r) {
  if (func == 1) return false;
  if (func == 2) return a < r;
  if (func == 3) return a == r;
  if (func == 4) return a <= r;
  if (func == 5) return a > r;
  if (func == 6) return a != r;
  if (func == 7) return a >= r;
  return true;
}
void main() {
  vec4 c = uFlat == 1 ? vFlatColour : vColour;
  if (uHasTexture == 1) {
    vec4 t = texture(uTex0, vUV);
    c = uModulate == 1 ? t * c : t;
  }
  if (uAlphaTest == 1 && !Passes(uAlphaFunc, int(c.a * 255.0 + 0.5), uAlphaRef)) discard;
  if (uFogMode != 0) {
    float f;
    if (uFogMode == 3) f = uFogEnd != uFogStart ? (uFogEnd - vFogDist) / (uFogEnd - uFogStart) : 1.0;
    else if (uFogMode == 1) f = exp(-vFogDist * uFogDensity);
    else f = exp(-(vFogDist * uFogDensity) * (vFogDist * uFogDensity));
    c.rgb = mix(uFogColour.rgb, c.rgb, clamp(f, 0.0, 1.0));
  }
  fragColour = c;
}
)";

GLenum PrimitiveMode(int type) {
  switch (type) {
    case VPT_POINTLIST: return GL_POINTS;
    case VPT_LINELIST: return GL_LINES;
    case VPT_LINESTRIP: return GL_LINE_STRIP;
    case VPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case VPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, &log[0]);
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, &log[0]);
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

GLuint Compile(GLenum kind, const char* source, std::string* log, bool* ok) {
  std::string text = source;
  // Game shaders may leave the version out; this device speaks GLSL 3.30.
  if (text.compare(0, 8, "#version") != 0) text = "#version 330 core\n" + text;
  GLuint shader = glCreateShader(kind);
  const char* p = text.c_str();
  glShaderSource(shader, 1, &p, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  *log = ShaderLog(shader);
  *ok = status == GL_TRUE;
  return shader;
}

// Attribute names a game shader uses for the vertex fields.
void BindAttributes(GLuint program) {
  glBindAttribLocation(program, 0, "in_Position");
  glBindAttribLocation(program, 1, "in_Normal");
  glBindAttribLocation(program, 2, "in_Colour");
  glBindAttribLocation(program, 3, "in_TextureCoord");
  for (int i = 1; i < 5; ++i) {
    std::string name = "in_TextureCoord" + std::to_string(i);
    glBindAttribLocation(program, static_cast<GLuint>(3 + i), name.c_str());
  }
}

struct UniformShape {
  int columns, rows, valueKind;
  bool sampler;
};
UniformShape ShapeOf(GLenum type) {
  switch (type) {
    case GL_FLOAT: return {1, 1, 0, false};
    case GL_FLOAT_VEC2: return {2, 1, 0, false};
    case GL_FLOAT_VEC3: return {3, 1, 0, false};
    case GL_FLOAT_VEC4: return {4, 1, 0, false};
    case GL_INT: return {1, 1, 1, false};
    case GL_INT_VEC2: return {2, 1, 1, false};
    case GL_INT_VEC3: return {3, 1, 1, false};
    case GL_INT_VEC4: return {4, 1, 1, false};
    case GL_BOOL: return {1, 1, 2, false};
    case GL_BOOL_VEC2: return {2, 1, 2, false};
    case GL_BOOL_VEC3: return {3, 1, 2, false};
    case GL_BOOL_VEC4: return {4, 1, 2, false};
    case GL_FLOAT_MAT2: return {2, 2, 0, false};
    case GL_FLOAT_MAT3: return {3, 3, 0, false};
    case GL_FLOAT_MAT4: return {4, 4, 0, false};
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_3D: return {1, 1, 1, true};
    default: return {4, 1, 0, false};
  }
}
}  // namespace

namespace {
// The common draw, a texture times the vertex colour with no alpha test, fog or flat shading,
// gives the same pixels through a program with only that: a software renderer runs the
// program for every pixel, and the full one's tests cost it more than the draw itself. It has
// four forms. Where every vertex is opaque white the colour multiplies by exactly one and is
// left out. Where every vertex's w is exactly one (a flat projection, the 2D case) and no vertex
// lies outside the clip volume, dividing by the interpolated w is dividing by one, so the values
// are interpolated straight; otherwise they are corrected for perspective as usual. A triangle
// that has to be clipped is never interpolated straight: the software renderer (llvmpipe) gives
// the vertices its clip makes wrong straight values, and a large quad across the window's edges
// (a ship's 2048-pixel surface seen from aboard, under a view turned with the ship or moved by a
// shake) came out with one of its two triangles skewed, its texture sheared far off. Nor is a draw
// that samples nearest within texels (see SamplesWithinTexels): the renderer takes such a
// rectangle, its values divided by w, down its fast path for screen-aligned rectangles, which
// picks the very texels, but shades every pixel of one interpolated straight through its general
// per-pixel code, twice to three times dearer (a ship's surface across the window). The fast path
// rounds linear samples otherwise, and only nearest ones within texels are sent its way. The
// position is worked out as in the full program, so each form covers the same pixels with the same
// values.
std::string PlainVertexSource(bool straight) {
  const std::string q = straight ? "noperspective " : "";
  return "#version 330 core\n"
         "layout(location = 0) in vec4 in_Position;\n"
         "layout(location = 2) in vec4 in_Colour;\n"
         "layout(location = 3) in vec2 in_TextureCoord;\n"
         "uniform mat4 uWVP;\n"
         "uniform vec4 uViewport;\n"
         "uniform int uPreTransformed;\n" +
         q + "out vec4 vColour;\n" + q +
         "out vec2 vUV;\n"
         "void main() {\n"
         "  vec4 clip;\n"
         "  if (uPreTransformed == 1) {\n"
         "    float w = in_Position.w != 0.0 ? 1.0 / in_Position.w : 1.0;\n"
         "    vec2 ndc = vec2((in_Position.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0,\n"
         "                    1.0 - (in_Position.y + 0.5 - uViewport.y) / uViewport.w * 2.0);\n"
         "    clip = vec4(ndc * w, in_Position.z * w, w);\n"
         "  } else {\n"
         "    clip = uWVP * vec4(in_Position.xyz, 1.0);\n"
         "  }\n"
         "  vColour = in_Colour;\n"
         "  vUV = in_TextureCoord;\n"
         "  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);\n"
         "}\n";
}

std::string PlainFragmentSource(bool textureOnly, bool straight) {
  const std::string q = straight ? "noperspective " : "";
  return "#version 330 core\n" + q + "in vec4 vColour;\n" + q +
         "in vec2 vUV;\n"
         "uniform sampler2D uTex0;\n"
         "out vec4 fragColour;\n"
         "void main() {\n" +
         (textureOnly ? std::string("  fragColour = texture(uTex0, vUV);\n")
                      : std::string("  vec4 c = vColour;\n"
                                    "  vec4 t = texture(uTex0, vUV);\n"
                                    "  fragColour = t * c;\n")) +
         "}\n";
}

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* what, bool* ok) {
  std::string log;
  bool okV = false, okF = false;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log, &okV);
  if (!okV) std::fprintf(stderr, "built-in %s vertex program: %s\n", what, log.c_str());
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log, &okF);
  if (!okF) std::fprintf(stderr, "built-in %s program: %s\n", what, log.c_str());
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindFragDataLocation(program, 0, "fragColour");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  *ok = okV && okF && linked;
  return program;
}

}  // namespace

bool GLDevice::BuildPlainProgram() {
  for (int textureOnly = 0; textureOnly < 2; ++textureOnly)
    for (int straight = 0; straight < 2; ++straight) {
      bool ok = false;
      PlainProgram& p = plain_[textureOnly][straight];
      p.program = LinkProgram(PlainVertexSource(straight).c_str(), PlainFragmentSource(textureOnly, straight).c_str(),
                              "plain", &ok);
      if (!ok) return false;
      p.wvp = glGetUniformLocation(p.program, "uWVP");
      p.viewport = glGetUniformLocation(p.program, "uViewport");
      p.preTransformed = glGetUniformLocation(p.program, "uPreTransformed");
      p.sent = false;
      glUseProgram(p.program);
      glUniform1i(glGetUniformLocation(p.program, "uTex0"), 0);
    }
  return true;
}

bool GLDevice::EnsureBuiltInPrograms() {
  if (!programsTried_) {
    programsTried_ = true;
    programsOk_ = BuildPlainProgram() && BuildFixedFunctionProgram();
  }
  return programsOk_;
}

bool GLDevice::PlainDraw() const {
  if (!stageTextures_[0] || !modulate_ || rs_[VRS_SHADEMODE] == VSHADE_FLAT || rs_[VRS_ALPHATESTENABLE] ||
      rs_[VRS_LIGHTING])
    return false;
  return !rs_[VRS_FOGENABLE] || (rs_[VRS_FOGTABLEMODE] == VFOG_NONE && rs_[VRS_FOGVERTEXMODE] == VFOG_NONE);
}

bool GLDevice::RectanglesDrawAlike() const {
  // A software renderer with no depth-stencil buffer bound draws a screen-aligned rectangle whole,
  // with its own stepping of the texture coordinates: with linear sampling, or none, it gives the
  // pixels its two triangles give, but with nearest sampling a pixel whose coordinate falls just
  // by a texel's edge can take the texel beside it; a draw whose every pixel samples well inside a
  // texel takes the same texels either way (see SamplesWithinTexels). Game shaders are left on the
  // triangles too.
  if (shader_) return false;
  if (!stageTextures_[0]) return true;
  return (samplerValues_[0][0] != VTEXF_POINT && samplerValues_[0][1] != VTEXF_POINT) || plan_.withinTexels;
}

bool GLDevice::BuildFixedFunctionProgram() {
  bool ok = false;
  ffProgram_ = LinkProgram(kFixedVertex, kFixedFragment, "fixed-function", &ok);
  if (!ok) return false;
  auto loc = [&](const char* name) { return glGetUniformLocation(ffProgram_, name); };
  ff_.wvp = loc("uWVP");
  ff_.wv = loc("uWV");
  ff_.viewport = loc("uViewport");
  ff_.preTransformed = loc("uPreTransformed");
  ff_.tex0 = loc("uTex0");
  ff_.hasTexture = loc("uHasTexture");
  ff_.modulate = loc("uModulate");
  ff_.flat = loc("uFlat");
  ff_.alphaTest = loc("uAlphaTest");
  ff_.alphaFunc = loc("uAlphaFunc");
  ff_.alphaRef = loc("uAlphaRef");
  ff_.fogMode = loc("uFogMode");
  ff_.fogSource = loc("uFogSource");
  ff_.fogStart = loc("uFogStart");
  ff_.fogEnd = loc("uFogEnd");
  ff_.fogDensity = loc("uFogDensity");
  ff_.fogColour = loc("uFogColour");
  ff_.world = loc("uWorld");
  ff_.lighting = loc("uLighting");
  ff_.lightOn = loc("uLightOn");
  ff_.lightType = loc("uLightType");
  ff_.lightDiffuse = loc("uLightDiffuse");
  ff_.lightPosition = loc("uLightPosition");
  ff_.lightDirection = loc("uLightDirection");
  ff_.lightRange = loc("uLightRange");
  ff_.lightAtt = loc("uLightAtt");
  ff_.ambient = loc("uAmbient");
  ff_.materialAmbient = loc("uMaterialAmbient");
  ff_.materialEmissive = loc("uMaterialEmissive");
  glUseProgram(ffProgram_);
  glUniform1i(ff_.tex0, 0);
  return true;
}

void GLDevice::UploadFixedFunctionUniforms() {
  if (matricesDirty_) RecomputeMatrices();
  glUniformMatrix4fv(ff_.wvp, 1, GL_FALSE, ProgramMatrix());
  glUniformMatrix4fv(ff_.wv, 1, GL_FALSE, worldView_);
  glUniform4f(ff_.viewport, static_cast<float>(viewport_[0]), static_cast<float>(viewport_[1]),
              static_cast<float>(viewport_[2]), static_cast<float>(viewport_[3]));
  glUniform1i(ff_.hasTexture, stageTextures_[0] ? 1 : 0);
  glUniform1i(ff_.modulate, modulate_ ? 1 : 0);
  glUniform1i(ff_.flat, rs_[VRS_SHADEMODE] == VSHADE_FLAT ? 1 : 0);
  glUniform1i(ff_.alphaTest, rs_[VRS_ALPHATESTENABLE] ? 1 : 0);
  glUniform1i(ff_.alphaFunc, static_cast<GLint>(rs_[VRS_ALPHAFUNC]));
  glUniform1i(ff_.alphaRef, static_cast<GLint>(rs_[VRS_ALPHAREF] & 0xFF));
  // Table fog wins over vertex fog; an orthographic projection fogs by depth, a
  // perspective one by w, vertex fog by eye distance.
  int mode = 0, source = 0;
  if (rs_[VRS_FOGENABLE]) {
    if (rs_[VRS_FOGTABLEMODE] != VFOG_NONE) {
      mode = static_cast<int>(rs_[VRS_FOGTABLEMODE] > 3 ? 3 : rs_[VRS_FOGTABLEMODE]);
      const bool ortho = proj_[11] == 0.0f && proj_[15] == 1.0f;
      source = ortho ? 3 : 4;
    } else if (rs_[VRS_FOGVERTEXMODE] != VFOG_NONE) {
      mode = static_cast<int>(rs_[VRS_FOGVERTEXMODE] > 3 ? 3 : rs_[VRS_FOGVERTEXMODE]);
      source = rs_[VRS_RANGEFOGENABLE] ? 2 : 1;
    }
  }
  float start = 0, end = 1;
  std::memcpy(&start, &rs_[VRS_FOGSTART], 4);
  std::memcpy(&end, &rs_[VRS_FOGEND], 4);
  const uint32_t fc = rs_[VRS_FOGCOLOR];
  glUniform1i(ff_.fogMode, mode);
  glUniform1i(ff_.fogSource, source);
  glUniform1f(ff_.fogStart, start);
  glUniform1f(ff_.fogEnd, end);
  glUniform1f(ff_.fogDensity, 1.0f);
  glUniform4f(ff_.fogColour, ((fc >> 16) & 0xFF) / 255.0f, ((fc >> 8) & 0xFF) / 255.0f, (fc & 0xFF) / 255.0f, 1.0f);
  UploadLights();
}

void GLDevice::UploadLights() {
  const bool on = rs_[VRS_LIGHTING] != 0;
  glUniform1i(ff_.lighting, on ? 1 : 0);
  if (!on) return;
  glUniformMatrix4fv(ff_.world, 1, GL_FALSE, world_);
  GLint enabled[VIDEO_MAX_LIGHTS], type[VIDEO_MAX_LIGHTS];
  float diffuse[VIDEO_MAX_LIGHTS][4], position[VIDEO_MAX_LIGHTS][3], direction[VIDEO_MAX_LIGHTS][3];
  float range[VIDEO_MAX_LIGHTS], att[VIDEO_MAX_LIGHTS][3];
  for (int i = 0; i < VIDEO_MAX_LIGHTS; ++i) {
    const VideoLight& l = lights_[i];
    enabled[i] = lightOn_[i] ? 1 : 0;
    type[i] = l.type == VLIGHT_POINT ? 1 : 0;
    std::memcpy(diffuse[i], l.diffuse, sizeof diffuse[i]);
    std::memcpy(position[i], l.position, sizeof position[i]);
    std::memcpy(direction[i], l.direction, sizeof direction[i]);
    range[i] = l.range;
    std::memcpy(att[i], l.attenuation, sizeof att[i]);
  }
  glUniform1iv(ff_.lightOn, VIDEO_MAX_LIGHTS, enabled);
  glUniform1iv(ff_.lightType, VIDEO_MAX_LIGHTS, type);
  glUniform4fv(ff_.lightDiffuse, VIDEO_MAX_LIGHTS, &diffuse[0][0]);
  glUniform3fv(ff_.lightPosition, VIDEO_MAX_LIGHTS, &position[0][0]);
  glUniform3fv(ff_.lightDirection, VIDEO_MAX_LIGHTS, &direction[0][0]);
  glUniform1fv(ff_.lightRange, VIDEO_MAX_LIGHTS, range);
  glUniform3fv(ff_.lightAtt, VIDEO_MAX_LIGHTS, &att[0][0]);
  const uint32_t a = rs_[VRS_AMBIENT];
  glUniform4f(ff_.ambient, ((a >> 16) & 0xFF) / 255.0f, ((a >> 8) & 0xFF) / 255.0f, (a & 0xFF) / 255.0f,
              (a >> 24) / 255.0f);
  glUniform4fv(ff_.materialAmbient, 1, material_.ambient);
  glUniform4fv(ff_.materialEmissive, 1, material_.emissive);
}

void GLDevice::UsePlainProgram(bool textureOnly, bool straight, bool preTransformed) {
  PlainProgram& p = plain_[textureOnly ? 1 : 0][straight ? 1 : 0];
  glUseProgram(p.program);
  const float viewport[4] = {static_cast<float>(viewport_[0]), static_cast<float>(viewport_[1]),
                             static_cast<float>(viewport_[2]), static_cast<float>(viewport_[3])};
  const int pre = preTransformed ? 1 : 0;
  const float* m = ProgramMatrix();
  if (!p.sent || std::memcmp(p.wvpSent, m, sizeof p.wvpSent) != 0) {
    glUniformMatrix4fv(p.wvp, 1, GL_FALSE, m);
    ++plainMatrixUploads_;
    std::memcpy(p.wvpSent, m, sizeof p.wvpSent);
  }
  if (!p.sent || std::memcmp(p.viewportSent, viewport, sizeof viewport) != 0) {
    glUniform4fv(p.viewport, 1, viewport);
    std::memcpy(p.viewportSent, viewport, sizeof viewport);
  }
  if (!p.sent || p.preTransformedSent != pre) {
    glUniform1i(p.preTransformed, pre);
    p.preTransformedSent = pre;
  }
  p.sent = true;
  plainChoice_.straight = straight;
}

void GLDevice::InterpolatePlainFor(bool unclipped) {
  const PlainChoice& c = plainChoice_;
  if (!c.active || !c.unitW || c.straight == (unclipped && !plan_.withinTexels)) return;
  UsePlainProgram(c.textureOnly, unclipped && !plan_.withinTexels, false);
}

bool GLDevice::PrepareDraw(const VideoVertexLayout& layout, const uint8_t* base, bool whiteVertices,
                           bool unclipped, bool wholeUnclipped) {
  if (!shader_ && !EnsureBuiltInPrograms()) return false;
  const bool depthUsed = rs_[VRS_ZENABLE] || rs_[VRS_STENCILENABLE];
  if (depthUsed) ResolveDepthClear(BoundDepth());
  if (backSource_ && (!targets_[0] || BoundAsTarget(backSource_))) ResolveBackBuffer();
  // A triangle the renderer clips is interpolated with the divide by w, and the renderer's
  // rectangle path (no depth-stencil buffer) rounds such triangles differently from its triangle
  // path: a draw with anything clipped keeps the buffer bound, so its pixels are those of the
  // same triangles drawn one by one.
  // With neither test on, nothing reads or writes the buffer: any will do, and the shared stand-in
  // spares each target one of its own.
  // The copies of sampled targets come first: making one again for a target of another size
  // destroys the old, which detaches the draw framebuffer's colour targets until they are bound.
  CopySampledTargets();
  BindTargets(depthUsed || !RectanglesDrawAlike() || !wholeUnclipped, !depthUsed);
  // A clear the back buffer is owed is made where the draw goes, in its framebuffer (see
  // MakeOwedBackClear); nothing before it here reads or writes the back buffer.
  if (!targets_[0]) MakeOwedBackClear(true);
  glBindVertexArray(vao_);
  bool enabled[8] = {};
  bool preTransformed = false;
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    GLuint location;
    switch (e.usage) {
      case VVU_POSITION: location = 0; break;
      case VVU_POSITIONT: location = 0, preTransformed = true; break;
      case VVU_NORMAL: location = 1; break;
      case VVU_COLOUR: location = 2; break;
      case VVU_TEXCOORD: location = 3u + (e.usageIndex < 5 ? e.usageIndex : 4u); break;
      // No program here reads the other kinds of field: they are left out.
      default: continue;
    }
    // Only the first field of each location is bound (the others' kinds repeat it).
    if (enabled[location]) continue;
    const void* pointer = base + e.offset;
    if (e.type == VVT_COLOUR)
      glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.stride, pointer);
    else if (e.type == VVT_UBYTE4)
      glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, layout.stride, pointer);
    else glVertexAttribPointer(location, e.type, GL_FLOAT, GL_FALSE, layout.stride, pointer);
    if (!attribArrayOn_[location]) glEnableVertexAttribArray(location);
    attribArrayOn_[location] = true;
    enabled[location] = true;
  }
  // Fields a layout lacks read as Direct3D's defaults: white diffuse, zero elsewhere. A location
  // whose array a draw used may hold anything after it, so its default is given again when the
  // array goes off; one that has stayed off since still holds it.
  for (GLuint l = 0; l < 8; ++l) {
    if (enabled[l] || (!attribArrayOn_[l] && attribDefaultSet_[l])) continue;
    glDisableVertexAttribArray(l);
    if (l == 2) glVertexAttrib4f(l, 1, 1, 1, 1);
    else glVertexAttrib4f(l, 0, 0, 0, 1);
    attribArrayOn_[l] = false;
    attribDefaultSet_[l] = true;
  }
  plainChoice_.active = false;
  if (shader_) {
    glUseProgram(shader_->program);
  } else if (PlainDraw()) {
    const bool flat = FlatProjection() != nullptr;
    const bool unitW = !preTransformed && flat;
    plainChoice_ = PlainChoice{true, whiteVertices, unitW, false};
    UsePlainProgram(whiteVertices, unitW && unclipped && !plan_.withinTexels, preTransformed);
  } else {
    glUseProgram(ffProgram_);
    UploadFixedFunctionUniforms();
    glUniform1i(ff_.preTransformed, preTransformed ? 1 : 0);
  }
  return true;
}

namespace {
// A software renderer sends the whole of a draw down its slow path, triangle by triangle, as soon
// as one vertex lies outside the clip volume (a sprite across the window's edge, say); the other
// triangles would pass its clip test and go straight to the rasteriser. A long list of triangles
// is therefore drawn in runs, those needing the clip apart from those that do not, in their order:
// every triangle is drawn as it would be, and only the few at the edges take the slow path.
constexpr int kRunsFromVertices = 96;   // shorter lists are drawn whole
constexpr int kShortestFreeRun = 18;    // a shorter run between clipped ones is drawn with them
constexpr int kMostRuns = 4097;         // a list in more runs than this is drawn whole

// The clip volume test on the position the built-in vertex program makes: x, y and the depth it
// writes (2z - w) all within w of 0.
bool OutsideClip(const float* m, const std::array<float, 3>& p) {
  const auto [x, y, z, w] = Video_Clip<float>(m, p);
  const float depth = z * 2.0f - w;
  return !(x >= -w && x <= w && y >= -w && y <= w && depth >= -w && depth <= w);
}

// The position field the built-in programs transform: a position of two to four floats; null for
// a pre-transformed one or none.
const VideoVertexElement* TransformedPosition(const VideoVertexLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    if (e.usage == VVU_POSITIONT) return nullptr;
    if (e.usage == VVU_POSITION) return e.type >= VVT_FLOAT2 && e.type <= VVT_FLOAT4 ? &e : nullptr;
  }
  return nullptr;
}

// Where one vertex lands in the target under the flat projection `w` and the viewport, in pixels,
// and where it samples a texture of the size given, in texels; false when any of it is not finite.
bool VertexPixelAndTexel(const std::array<float, 3>& p, const std::array<float, 2>& uv, const float* w,
                         const int* viewport, int textureWidth, int textureHeight, double* px, double* py, double* u,
                         double* v) {
  // Every w is one under a flat projection: the clip position is already divided through.
  const ClipPosition<double> c = Video_Clip<double>(w, p);
  Video_Pixel(viewport, c.x, c.y, px, py);
  *u = double(uv[0]) * textureWidth;
  *v = double(uv[1]) * textureHeight;
  return std::isfinite(*px) && std::isfinite(*py) && std::isfinite(*u) && std::isfinite(*v);
}
}  // namespace

namespace {
// A flat projection's matrix with its x and y outputs divided by `scale`, a power of two. Such a
// division is exact in binary floating point, at every step of the product too: each vertex's
// clip-space x and y come out exactly that part of what they were, and through the viewport made
// `scale` times the size about the same centre land on the very same position to the bit.
void ShrinkXY(const float* m, int scale, float out[16]) {
  std::memcpy(out, m, 16 * sizeof(float));
  const float by = 1.0f / static_cast<float>(scale);
  for (int i : {0, 1, 4, 5, 8, 9, 12, 13}) out[i] *= by;
}

// The widest guard, in viewports (see Guarded).
constexpr int kWidestGuard = 8;
}  // namespace

const float* GLDevice::ProgramMatrix() {
  if (matricesDirty_) RecomputeMatrices();
  if (!plan_.guarded || !plan_.doubling) return worldViewProj_;
  ShrinkXY(worldViewProj_, plan_.guardScale, guardedMatrix_);
  return guardedMatrix_;
}

bool GLDevice::Guarded(int primitiveType, const void* vertices, int count, const VideoVertexLayout& layout) {
  drawVertices_.Read(vertices, count, layout);
  return Guarded(primitiveType, drawVertices_);
}

bool GLDevice::Guarded(int primitiveType, const GLDrawVertices& vertices, bool clipTested) {
  if (!software_ || !clipGuard_ || shader_ || rs_[VRS_FILLMODE] != VFILL_SOLID) return false;
  if (primitiveType != VPT_TRIANGLELIST && primitiveType != VPT_TRIANGLESTRIP && primitiveType != VPT_TRIANGLEFAN)
    return false;
  const std::array<float, 3>* position = vertices.Positions();
  if (!position) return false;
  const int count = vertices.Count();
  // The wider viewport starts (scale - 1) / 2 viewports before this one: a whole number of pixels
  // only for an even size.
  const int w = viewport_[2], h = viewport_[3];
  if (w <= 0 || h <= 0 || (w & 1) || (h & 1)) return false;
  if (matricesDirty_) RecomputeMatrices();
  const float* m = worldViewProj_;
  if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
  // Where the list's vertices are weighed against the clip volume anyway, a vertex within it is
  // within every wider one: under a flat projection its w is one, and through a matrix with x and
  // y divided by the scale they come out that part of what they are (exactly but where a product
  // falls below the normal floats, and then by less than the smallest one), its depth and w as they
  // are, so it reaches no wider volume's edge. Only the vertices outside it are projected again.
  // That holds only while every divided entry stays a normal float: one that falls below them is
  // rounded, and its product with a position far out can tip a rounding of the sum after it, which
  // a later term then cancels down to a whole viewport's difference.
  bool exactlyDivided = true;
  for (int i : {0, 1, 4, 5, 8, 9, 12, 13})
    if (m[i] != 0.0f && !(std::fabs(m[i]) / kWidestGuard >= std::numeric_limits<float>::min())) exactlyDivided = false;
  const uint8_t* outside = clipTested && exactlyDivided ? vertices.Outside(m) : nullptr;
  // The narrowest guard that holds every vertex. Only a draw sampling within texels takes one
  // wider than double: drawn whole, it goes down the renderer's fast path for rectangles (see
  // PlainVertexSource); any other is cut at the edges or drawn in runs (see ClipRuns), as before.
  for (int scale = 2; scale <= kWidestGuard; scale *= 2) {
    if (scale == 4 && !(primitiveType == VPT_TRIANGLELIST && SamplesWithinTexels(vertices)))
      return false;
    if (scale * w > maxViewport_[0] || scale * h > maxViewport_[1]) return false;
    float shrunk[16];
    ShrinkXY(m, scale, shrunk);
    int i = 0;
    for (; i < count; ++i)
      if ((!outside || outside[i]) && OutsideClip(shrunk, position[i])) break;
    if (i == count) {
      plan_.guardScale = scale;
      return true;
    }
  }
  return false;
}

bool GLDevice::Unclipped(const void* vertices, int count, const VideoVertexLayout& layout) {
  drawVertices_.Read(vertices, count, layout);
  return Unclipped(drawVertices_);
}

bool GLDevice::Unclipped(const GLDrawVertices& vertices) {
  const std::array<float, 3>* position = vertices.Positions();
  if (!position) return false;
  if (matricesDirty_) RecomputeMatrices();
  const uint8_t* outside = vertices.Outside(worldViewProj_);
  return std::find(outside, outside + vertices.Count(), uint8_t{1}) == outside + vertices.Count();
}

std::vector<GLDevice::TriangleRun> GLDevice::ClipRuns(const void* vertices, int count,
                                                     const VideoVertexLayout& layout) {
  drawVertices_.Read(vertices, count, layout);
  return ClipRuns(drawVertices_);
}

std::vector<GLDevice::TriangleRun> GLDevice::ClipRuns(const GLDrawVertices& vertices) {
  std::vector<TriangleRun> runs;
  const int count = vertices.Count();
  if (!software_ || shader_ || count < kRunsFromVertices) return runs;
  const std::array<float, 3>* position = vertices.Positions();
  if (!position) return runs;
  if (matricesDirty_) RecomputeMatrices();
  const uint8_t* at = vertices.Outside(worldViewProj_);
  const int triangles = count / 3;
  // Runs alternate, clipped and not; a short free run joins the clipped ones around it, as one
  // more draw would cost more than the slow path saves on it.
  std::vector<bool> clippedRuns;
  for (int t = 0; t < triangles; ++t) {
    const bool clipped = (at[0] | at[1] | at[2]) != 0;
    at += 3;
    if (t > 0 && clipped == clippedRuns.back()) continue;
    if (!runs.empty()) runs.back().count = t * 3 - runs.back().first;
    if (clipped && runs.size() >= 2 && runs.back().count < kShortestFreeRun) {
      runs.pop_back();  // the short free run, and this clipped one, extend the clipped run before
      clippedRuns.pop_back();
      continue;
    }
    runs.push_back(TriangleRun{t * 3, 0, clipped});
    clippedRuns.push_back(clipped);
    if (static_cast<int>(runs.size()) > kMostRuns) return {};
  }
  if (runs.size() < 2) return {};
  runs.back().count = triangles * 3 - runs.back().first;
  return runs;
}

namespace {
// The first texture-coordinate field, if it holds two floats or more.
const VideoVertexElement* FirstTexcoord(const VideoVertexLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    if (e.usage == VVU_TEXCOORD && e.usageIndex == 0) return e.type >= VVT_FLOAT2 && e.type <= VVT_FLOAT4 ? &e : nullptr;
  }
  return nullptr;
}
}  // namespace

void GLDrawVertices::Read(const void* vertices, int count, const VideoVertexLayout& layout, const DrawQuads* quads) {
  bytes_ = static_cast<const uint8_t*>(vertices);
  count_ = count;
  layout_ = &layout;
  quads_ = QuadFacts_Readable(quads, count) ? quads : nullptr;
  positioned_ = textured_ = white_ = -1;
  outsideKnown_ = false;
}

const std::array<float, 3>* GLDrawVertices::Positions() const {
  if (positioned_ < 0) {
    const VideoVertexElement* position = TransformedPosition(*layout_);
    positioned_ = position != nullptr;
    if (position && quads_ && position->type == VVT_FLOAT3) {
      positions_.resize(static_cast<size_t>(count_));
      for (int i = 0; i < count_; ++i) positions_[i] = quads_->Of(i).Position(i % 6);
    } else if (position) {
      const size_t floats = position->type >= VVT_FLOAT3 ? 3 : 2;
      positions_.resize(static_cast<size_t>(count_));
      const uint8_t* at = bytes_ + position->offset;
      for (auto& p : positions_) {
        p = {0, 0, 0};
        std::memcpy(p.data(), at, floats * sizeof(float));
        at += layout_->stride;
      }
    }
  }
  return positioned_ ? positions_.data() : nullptr;
}

const uint8_t* GLDrawVertices::Outside(const float* m) const {
  const std::array<float, 3>* position = Positions();
  if (!position) return nullptr;
  if (!outsideKnown_ || std::memcmp(outsideOf_.data(), m, sizeof outsideOf_) != 0) {
    outside_.resize(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) outside_[static_cast<size_t>(i)] = OutsideClip(m, position[i]) ? 1 : 0;
    std::memcpy(outsideOf_.data(), m, sizeof outsideOf_);
    outsideKnown_ = true;
  }
  return outside_.data();
}

const std::array<float, 2>* GLDrawVertices::Texcoords() const {
  if (textured_ < 0) {
    const VideoVertexElement* texcoord = FirstTexcoord(*layout_);
    textured_ = texcoord != nullptr;
    if (texcoord && quads_) {
      texcoords_.resize(static_cast<size_t>(count_));
      for (int i = 0; i < count_; ++i) texcoords_[i] = quads_->Of(i).Texcoord(i % 6);
    } else if (texcoord) {
      texcoords_.resize(static_cast<size_t>(count_));
      const uint8_t* at = bytes_ + texcoord->offset;
      for (auto& uv : texcoords_) {
        std::memcpy(uv.data(), at, sizeof uv);
        at += layout_->stride;
      }
    }
  }
  return textured_ ? texcoords_.data() : nullptr;
}

bool GLDrawVertices::White() const {
  if (white_ >= 0) return white_ == 1;
  white_ = 1;
  for (int i = 0; i < layout_->count; ++i) {
    const VideoVertexElement& e = layout_->elements[i];
    if (e.usage != VVU_COLOUR) continue;
    if (e.type != VVT_COLOUR) white_ = 0;
    if (quads_) {
      for (int v = 0; v < count_ && white_ == 1; ++v) white_ = quads_->Of(v).Colour(v % 6) == 0xFFFFFFFFu;
      break;
    }
    const uint8_t* at = bytes_ + e.offset;
    for (int v = 0; v < count_ && white_ == 1; ++v, at += layout_->stride) {
      uint32_t word;
      std::memcpy(&word, at, sizeof word);
      if (word != 0xFFFFFFFFu) white_ = 0;
    }
    break;
  }
  return white_ == 1;
}

namespace {
// How far inside its texel every pixel's sample must fall for two ways of stepping the texture
// coordinates to pick the same texel: the renderer's roundings differ by far less (a float's part
// in ten million of a 2048-texel coordinate is a fortieth of this).
constexpr double kTexelMargin = 1.0 / 64;

// The distance from value to the nearest whole number.
double DistanceToWhole(double value) { return std::fabs(value - std::nearbyint(value)); }
}  // namespace

bool GLDevice::SamplesWithinTexels(const void* vertices, int count, const VideoVertexLayout& layout) {
  drawVertices_.Read(vertices, count, layout);
  return SamplesWithinTexels(drawVertices_);
}

bool GLDevice::SamplesWithinTexels(const GLDrawVertices& vertices) {
  // Under a flat projection each triangle maps the target's pixels to texel coordinates affinely:
  // u = u0 + a x + b y, and so for v. Where b is a whole number of texels but for a small part, a
  // sprite drawn square to the target, or a ship's surface turned a whole turn round, which its
  // sines leave a ten-millionth off square, every pixel of one column samples u as far into its
  // texel as the column's first, give or take that part times the triangle's height: each column
  // is checked once. The same goes for rows where a is whole, and for v.
  // Only nearest samples: the renderer's fast path rounds linear ones otherwise than its general
  // code, a level apart here and there.
  const VideoTexture* t = stageTextures_[0];
  const int count = vertices.Count();
  if (shader_ || !t || !PlainDraw() || count < 3 || count > 6 || count % 3 != 0) return false;
  if (samplerValues_[0][0] != VTEXF_POINT || samplerValues_[0][1] != VTEXF_POINT) return false;
  const std::array<float, 3>* position = vertices.Positions();
  const std::array<float, 2>* texcoord = vertices.Texcoords();
  if (!position || !texcoord) return false;
  const float* w = FlatProjection();
  if (!w) return false;
  double px[6], py[6], tc[2][6];
  for (int k = 0; k < count; ++k)
    if (!VertexPixelAndTexel(position[k], texcoord[k], w, viewport_, t->width, t->height, &px[k], &py[k], &tc[0][k],
                             &tc[1][k]))
      return false;
  // A draw that reaches no pixel is left as it was.
  bool reaches = false;
  for (int i0 = 0; i0 < count; i0 += 3) {
    const int i1 = i0 + 1, i2 = i0 + 2;
    const double ax = px[i1] - px[i0], ay = py[i1] - py[i0], bx = px[i2] - px[i0], by = py[i2] - py[i0];
    const double area = ax * by - ay * bx;
    if (area == 0) continue;  // no pixel
    // The pixel centres the triangle may reach, cut to the viewport: columns first to last.
    const int left = static_cast<int>(std::floor(std::max<double>(viewport_[0], std::min({px[i0], px[i1], px[i2]}))));
    const int top = static_cast<int>(std::floor(std::max<double>(viewport_[1], std::min({py[i0], py[i1], py[i2]}))));
    const int right =
        static_cast<int>(std::ceil(std::min<double>(viewport_[0] + viewport_[2], std::max({px[i0], px[i1], px[i2]}))));
    const int bottom =
        static_cast<int>(std::ceil(std::min<double>(viewport_[1] + viewport_[3], std::max({py[i0], py[i1], py[i2]}))));
    if (right <= left || bottom <= top) continue;
    reaches = true;
    for (const double* c : tc) {
      const double d1 = c[i1] - c[i0], d2 = c[i2] - c[i0];
      const double a = (d1 * by - d2 * ay) / area, b = (d2 * ax - d1 * bx) / area;  // per pixel across, down
      const auto at = [&](double x, double y) { return c[i0] + a * (x + 0.5 - px[i0]) + b * (y + 0.5 - py[i0]); };
      const double downSpread = DistanceToWhole(b) * (bottom - top), acrossSpread = DistanceToWhole(a) * (right - left);
      if (downSpread <= acrossSpread) {
        for (int x = left; x < right; ++x)
          if (!(DistanceToWhole(at(x, top)) > kTexelMargin + downSpread)) return false;
      } else {
        for (int y = top; y < bottom; ++y)
          if (!(DistanceToWhole(at(left, y)) > kTexelMargin + acrossSpread)) return false;
      }
    }
  }
  return reaches;
}

bool GLDevice::DrawUser(int primitiveType, int primitiveCount, const void* vertices,
                        const VideoVertexLayout& layout, const DrawQuads* quads) {
  return DrawUserIn(primitiveType, primitiveCount, vertices, layout, nullptr, 0, quads);
}

bool GLDevice::DrawUserWithin(int primitiveType, int primitiveCount, const void* vertices,
                              const VideoVertexLayout& layout, const int (*rects)[4], int rectCount,
                              const DrawQuads* quads) {
  if (rectCount < 0 || (rectCount > 0 && !rects)) return false;
  if (rectCount == 0) return true;  // no pixel may change
  return DrawUserIn(primitiveType, primitiveCount, vertices, layout, rects, rectCount, quads);
}

bool GLDevice::StreamVertices(const void* vertices, int n, const VideoVertexLayout& layout, GLint* first,
                              const uint8_t** base) {
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(n) * layout.stride;
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  // The vertices go into the unused part of one store, written without waiting for the draws
  // before, which read only the parts they were given; a full store is replaced by a fresh one,
  // which the driver keeps the previous one alive for. A fresh store for every draw would cost
  // the driver an allocation and a freeing each time.
  constexpr GLsizeiptr kStreamStore = GLsizeiptr(1) << 20;
  // The vertices start a whole number of vertices into the store, so that the draw reaches them
  // through its first vertex with the vertex fields pointing where the last draw of this stride
  // left them: the vertex arrays stay as they were, and the driver need not take up new ones at
  // every draw, which a software renderer pays for. A stride that is no multiple of four would
  // put the fields off their alignment; such vertices start at the next sixteen bytes instead.
  const GLsizeiptr stride = layout.stride;
  const bool byFirst = stride % 4 == 0;
  const GLsizeiptr step = byFirst ? stride : 16;
  GLsizeiptr offset = (streamUsed_ + step - 1) / step * step;
  if (streamSize_ - offset < bytes) {
    streamSize_ = std::max(kStreamStore, bytes);
    offset = 0;
    glBufferData(GL_ARRAY_BUFFER, streamSize_, nullptr, GL_STREAM_DRAW);
  }
  void* store = glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes,
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (!store) return false;
  std::memcpy(store, vertices, static_cast<size_t>(bytes));
  glUnmapBuffer(GL_ARRAY_BUFFER);
  streamUsed_ = offset + bytes;
  *first = byFirst ? static_cast<GLint>(offset / stride) : 0;
  *base = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(byFirst ? 0 : offset));
  return true;
}

void GLDevice::ChooseGuard(int primitiveType, const GLDrawVertices& vertices) {
  // A software renderer clips a triangle that reaches past the clip volume into new ones itself, on
  // the processor, and draws the whole of a draw with one such triangle on its slow path: a sprite
  // across the window's edge did so, or the draw went in runs around it (below), a program change
  // and two draws of one triangle for each such sprite. The rasteriser itself keeps to the target's
  // pixels. So a draw of filled triangles under a flat projection goes through a viewport twice the
  // size about the same centre, the matrix's x and y outputs halved (see ShrinkXY): every vertex lands
  // where it did, to the bit, and nothing within half a viewport past the edges needs the clip. A
  // sprite sampling within texels that reaches further takes a viewport four or eight times the
  // size: clipped, it went to the renderer's triangle path with the depth-stencil buffer bound, and
  // a ship's surface across the window was shaded pixel by pixel there instead of whole.
  // Each triangle is drawn whole, from its own corners, the rasteriser keeping it to the target, or to the
  // scissor where the viewport leaves part of a target out.
  // The renderer has a guard band of its own while no depth-stencil buffer is bound and the one
  // target is 8-bit, blue first: it does not clip such triangles and cuts them at the viewport
  // itself. Its threads took a tenth longer over a frame of sprites through the doubled viewport
  // there, so such a draw keeps the viewport as it is, and the matrix. They also took longer over
  // such a list drawn whole than over the same list in runs apart at the edge (see ClipRuns), so
  // the list goes in runs, each run one draw of the one program, none of it clipped.
  plan_.withinTexels = primitiveType == VPT_TRIANGLELIST && SamplesWithinTexels(vertices);
  const bool depthBound = rs_[VRS_ZENABLE] || rs_[VRS_STENCILENABLE] || !RectanglesDrawAlike();
  bool oneBlueFirst = BoundColour(0) && BoundColour(0)->format == VFMT_A8R8G8B8;
  for (int slot = 1; slot < 4; ++slot) oneBlueFirst = oneBlueFirst && !BoundColour(slot);
  // A long list the renderer's own guard band takes goes in runs, weighed vertex by vertex against
  // the clip volume (ClipRuns): the guard reads the same weighing.
  const bool inRuns = primitiveType == VPT_TRIANGLELIST && vertices.Count() >= kRunsFromVertices && !depthBound && oneBlueFirst;
  plan_.guarded = Guarded(primitiveType, vertices, inRuns);
  // The renderer's own guard band is relied on only as far as half a viewport past the edges.
  if (plan_.guarded) plan_.doubling = depthBound || !oneBlueFirst || plan_.guardScale > 2;
}

bool GLDevice::ApplyGuardViewport(int scissor[4]) {
  if (!plan_.guarded || !plan_.doubling) {
    if (viewportScale_ != 1) ApplyViewport();
    return false;
  }
  const int* v = viewport_;
  const int k = plan_.guardScale;
  if (viewportScale_ != k) {
    glViewport(v[0] - (k - 1) * (v[2] / 2), v[1] - (k - 1) * (v[3] / 2), k * v[2], k * v[3]);
    viewportScale_ = k;
  }
  bool covers = true;
  for (int slot = 0; slot < 4; ++slot)
    if (BoundColour(slot) && !ViewportCovers(BoundColour(slot))) covers = false;
  if (covers) return false;
  std::copy(v, v + 2, scissor);
  scissor[2] = v[0] + v[2], scissor[3] = v[1] + v[3];
  return true;
}

namespace {
// The renderer takes a list of this many vertices whose last triangle has no height for a shape of
// its own and, unless its first two triangles make the one rectangle it expects, draws none of the
// three. Such a list goes in two draws, six vertices and three.
constexpr int kListTakenForAShape = 9;
// Below this height in pixels, a triangle may lie on one row in the renderer's sub-pixel steps.
constexpr double kNoHeight = 1.0 / 512;
}  // namespace

bool GLDevice::MayLackHeight(int at) {
  const std::array<float, 3>* position = at >= 0 && !shader_ ? drawVertices_.Positions() : nullptr;
  if (!position || at + 3 > drawVertices_.Count()) return true;
  if (matricesDirty_) RecomputeMatrices();
  const float* m = worldViewProj_;
  double y[3];
  for (int k = 0; k < 3; ++k) {
    const std::array<float, 3>& p = position[at + k];
    const ClipPosition<double> c = Video_Clip<double>(m, p);
    y[k] = c.y / c.w;
    if (!std::isfinite(y[k])) return true;
  }
  return (std::max({y[0], y[1], y[2]}) - std::min({y[0], y[1], y[2]})) * 0.5 * viewport_[3] < kNoHeight;
}

void GLDevice::DrawArrays(int primitiveType, GLint first, int count, int from) {
  if (primitiveType == VPT_TRIANGLELIST && count == kListTakenForAShape &&
      MayLackHeight(from < 0 ? -1 : from + 6)) {
    glDrawArrays(GL_TRIANGLES, first, 6);
    glDrawArrays(GL_TRIANGLES, first + 6, 3);
    drawCalls_ += 2;
    return;
  }
  glDrawArrays(PrimitiveMode(primitiveType), first, count);
  ++drawCalls_;
}

void GLDevice::IssueRun(int primitiveType, GLint first, int n, const TriangleRun* run) {
  if (!run) {
    DrawArrays(primitiveType, first, n, 0);
    return;
  }
  if (plan_.guarded) {
    DrawArrays(VPT_TRIANGLELIST, first + run->first, run->count, run->first);
    return;
  }
  InterpolatePlainFor(!run->clipped);
  if (!run->clipped) {
    DrawArrays(VPT_TRIANGLELIST, first + run->first, run->count, run->first);
    return;
  }
    // The renderer takes two triangles of one draw that make a screen-aligned rectangle for a
    // rectangle, and rounds a clipped one differently from its two triangles; drawn apart, each is
    // a triangle, as it is drawn alone. Switching the depth-stencil buffer on for the run instead
    // would end the renderer's batch of work twice over for each clipped run.
  for (int t = 0; t < run->count; t += 3) DrawArrays(VPT_TRIANGLELIST, first + run->first + t, 3, run->first + t);
}

namespace {
void SetScissor(const int r[4]) { glScissor(r[0], r[1], std::max(0, r[2] - r[0]), std::max(0, r[3] - r[1])); }
}  // namespace

void GLDevice::IssueWithin(int primitiveType, GLint first, int n, const std::vector<TriangleRun>& runs,
                           const int* scissor, const int (*rects)[4], int rectCount) {
  // Run by run, each within every rectangle in turn: the same vertices, the same program and the
  // same states each time, only the scissor moving, so every pixel within a rectangle is shaded as
  // the whole draw shades it, and its triangles reach it in the list's order. The rectangles are
  // disjoint, so none is blended twice. A clipped run the renderer clips itself (no depth-stencil
  // buffer bound, not within a guard) is clipped at the scissor by the renderer's clipper, whose new
  // corners then depend on the scissor and move a filtered texel's weight by a step: such a run
  // goes once, clipped only as the whole draw clips it. What it draws outside the rectangles is what
  // the caller knows is not seen there (left as it was, or hidden later), so the picture is the
  // whole draw's; the box of what the draw touches is then not narrowed to the rectangles.
  ++drawsWithin_;
  const auto within = [&](int i, int r[4]) {
    std::copy(rects[i], rects[i] + 4, r);
    if (scissor) {
      r[0] = std::max(r[0], scissor[0]), r[1] = std::max(r[1], scissor[1]);
      r[2] = std::min(r[2], scissor[2]), r[3] = std::min(r[3], scissor[3]);
    }
    return r[2] > r[0] && r[3] > r[1];
  };
  for (int i = 0; i < rectCount; ++i)
    if (int r[4]; within(i, r)) pixelsWithin_ += int64_t(r[2] - r[0]) * (r[3] - r[1]);
  glEnable(GL_SCISSOR_TEST);
  const size_t count = runs.empty() ? 1 : runs.size();
  for (size_t k = 0; k < count; ++k) {
    const TriangleRun* run = runs.empty() ? nullptr : &runs[k];
    if (run && run->clipped && !plan_.guarded) {
      if (scissor) SetScissor(scissor);
      else glDisable(GL_SCISSOR_TEST);
      IssueRun(primitiveType, first, n, run);
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      continue;
    }
    for (int i = 0; i < rectCount; ++i) {
      int r[4];
      if (!within(i, r)) continue;
      SetScissor(r);
      IssueRun(primitiveType, first, n, run);
    }
  }
  glDisable(GL_SCISSOR_TEST);
}

bool GLDevice::DrawUserIn(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                          const int (*rects)[4], int rectCount, const DrawQuads* quads) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (n <= 0 || !vertices || layout.stride <= 0) return false;
  GLint first = 0;
  const uint8_t* base = nullptr;
  if (!StreamVertices(vertices, n, layout, &first, &base)) return false;
  // Every decision below reads the vertices through the one record, each part read out once.
  const GLDrawVertices& read = drawVertices_;
  drawVertices_.Read(vertices, n, layout, quads);
  const bool plain = !shader_ && PlainDraw();
  const bool white = plain && read.White();
  // The plan is this draw's own: the default one stands again once it ends, however it ends.
  struct PlanEnds {
    DrawPlan& plan;
    ~PlanEnds() { plan = {}; }
  } ends{plan_};
  ChooseGuard(primitiveType, read);
  const std::vector<TriangleRun> runs = primitiveType == VPT_TRIANGLELIST && (!plan_.guarded || !plan_.doubling)
                                            ? ClipRuns(read)
                                            : std::vector<TriangleRun>{};
  // Runs already say which of them need the clip; a list drawn whole is looked at vertex by vertex.
  const bool unclipped =
      plain && (plan_.guarded || (runs.empty() ? Unclipped(read) : !runs.front().clipped));
  // A list in runs draws its clipped runs a triangle at a time (see IssueRun), never as rectangles,
  // so it needs the depth-stencil buffer no more than a list all inside does.
  const bool wholeUnclipped = plan_.guarded || !runs.empty() || unclipped || Unclipped(read);
  if (!PrepareDraw(layout, base, white, unclipped, wholeUnclipped)) return false;
  int scissor[4];
  const bool scissored = ApplyGuardViewport(scissor);
  if (plan_.guarded && !plan_.doubling) ++selfGuardedDraws_;
  if (rects) {
    IssueWithin(primitiveType, first, n, runs, scissored ? scissor : nullptr, rects, rectCount);
  } else {
    if (scissored) {
      glEnable(GL_SCISSOR_TEST);
      SetScissor(scissor);
    }
    if (runs.empty()) IssueRun(primitiveType, first, n, nullptr);
    for (const TriangleRun& run : runs) IssueRun(primitiveType, first, n, &run);
    if (scissored) glDisable(GL_SCISSOR_TEST);
  }
  return true;
}

bool GLDevice::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                                const VideoVertexLayout& layout) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (!buffer || n <= 0 || layout.stride <= 0 || byteOffset < 0) return false;
  if (byteOffset + static_cast<int64_t>(n) * layout.stride > buffer->bytes) return false;
  glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
  // Drawn with the plan that stands between draws: neither guarded nor within texels.
  if (!PrepareDraw(layout, reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(byteOffset)), false, false,
                   false))
    return false;
  if (viewportScale_ != 1) ApplyViewport();
  DrawArrays(primitiveType, 0, n, -1);
  return true;
}

VideoShader* GLDevice::CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                                    int* failedStage) {
  std::string vlog, flog;
  bool okV = false, okF = false;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource ? vertexSource : "", &vlog, &okV);
  if (!okV) {
    glDeleteShader(vs);
    if (messages) *messages = vlog.empty() ? "vertex shader did not compile" : vlog;
    if (failedStage) *failedStage = 0;
    return nullptr;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource ? fragmentSource : "", &flog, &okF);
  if (!okF) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (messages) *messages = flog.empty() ? "fragment shader did not compile" : flog;
    if (failedStage) *failedStage = 1;
    return nullptr;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  BindAttributes(program);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  std::string plog = ProgramLog(program);
  if (!linked) {
    glDeleteProgram(program);
    if (messages) *messages = plog.empty() ? "shader program did not link" : plog;
    if (failedStage) *failedStage = 1;
    return nullptr;
  }
  if (messages) {
    *messages = vlog;
    if (!flog.empty()) *messages += (messages->empty() ? "" : "\n") + flog;
  }
  VideoShader* shader = new VideoShader;
  shader->program = program;
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glUseProgram(program);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
    std::string n(name, static_cast<size_t>(length));
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    VideoUniform u{n, glGetUniformLocation(program, name), type, size};
    const UniformShape shape = ShapeOf(type);
    VideoShaderConstant c;
    c.name = n;
    c.sampler = shape.sampler;
    c.columns = shape.columns;
    c.rows = shape.rows;
    c.elements = size;
    c.valueKind = shape.valueKind;
    c.registerCount = size * (shape.valueKind == 2 ? shape.columns : shape.rows);
    c.handle = static_cast<int>(shader->uniforms.size());
    if (shape.sampler) {
      c.registerIndex = unit;
      glUniform1i(u.location, unit);
      unit = unit + 1 < kStages ? unit + 1 : unit;
    } else {
      c.registerIndex = u.location;
    }
    shader->uniforms.push_back(u);
    shader->constants.push_back(c);
  }
  glUseProgram(shader_ ? shader_->program : ffProgram_);
  return shader;
}

void GLDevice::DestroyShader(VideoShader* shader) {
  if (!shader) return;
  if (shader_ == shader) shader_ = nullptr;
  glDeleteProgram(shader->program);
  delete shader;
}

void GLDevice::GetShaderConstants(VideoShader* shader, std::vector<VideoShaderConstant>* out) {
  out->clear();
  if (shader) *out = shader->constants;
}

void GLDevice::SetShader(VideoShader* shader) {
  shader_ = shader;
  glUseProgram(shader ? shader->program : ffProgram_);
}

bool GLDevice::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                                 int registerCount) {
  if (!shader || constant.handle < 0 || constant.handle >= static_cast<int>(shader->uniforms.size())) return false;
  const VideoUniform& u = shader->uniforms[static_cast<size_t>(constant.handle)];
  const UniformShape shape = ShapeOf(u.type);
  if (shape.sampler || registerCount <= 0) return false;
  glUseProgram(shader->program);
  const float* f = static_cast<const float*>(registers);
  const int32_t* iv = static_cast<const int32_t*>(registers);
  std::vector<float> floats;
  std::vector<GLint> ints;
  if (shape.valueKind == 2) {
    // Boolean registers hold one value each.
    const int values = registerCount < u.size * shape.columns ? registerCount : u.size * shape.columns;
    for (int r = 0; r < values; ++r) ints.push_back(iv[r * 4] != 0);
    const GLsizei n = static_cast<GLsizei>(ints.size() / static_cast<size_t>(shape.columns));
    if (n > 0) {
      if (shape.columns == 1) glUniform1iv(u.location, n, ints.data());
      else if (shape.columns == 2) glUniform2iv(u.location, n, ints.data());
      else if (shape.columns == 3) glUniform3iv(u.location, n, ints.data());
      else glUniform4iv(u.location, n, ints.data());
    }
  } else if (shape.rows > 1) {
    const int matrices = registerCount / shape.rows < u.size ? registerCount / shape.rows : u.size;
    for (int m = 0; m < matrices; ++m)
      for (int r = 0; r < shape.rows; ++r)
        for (int c = 0; c < shape.columns; ++c) floats.push_back(f[(m * shape.rows + r) * 4 + c]);
    if (matrices > 0) {
      if (shape.rows == 2) glUniformMatrix2fv(u.location, matrices, GL_FALSE, floats.data());
      else if (shape.rows == 3) glUniformMatrix3fv(u.location, matrices, GL_FALSE, floats.data());
      else glUniformMatrix4fv(u.location, matrices, GL_FALSE, floats.data());
    }
  } else {
    const int n = registerCount < u.size ? registerCount : u.size;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < shape.columns; ++c) {
        if (shape.valueKind == 1) ints.push_back(iv[r * 4 + c]);
        else floats.push_back(f[r * 4 + c]);
      }
    if (shape.valueKind == 1) {
      if (shape.columns == 1) glUniform1iv(u.location, n, ints.data());
      else if (shape.columns == 2) glUniform2iv(u.location, n, ints.data());
      else if (shape.columns == 3) glUniform3iv(u.location, n, ints.data());
      else glUniform4iv(u.location, n, ints.data());
    } else {
      if (shape.columns == 1) glUniform1fv(u.location, n, floats.data());
      else if (shape.columns == 2) glUniform2fv(u.location, n, floats.data());
      else if (shape.columns == 3) glUniform3fv(u.location, n, floats.data());
      else glUniform4fv(u.location, n, floats.data());
    }
  }
  glUseProgram(shader_ ? shader_->program : ffProgram_);
  return glGetError() == GL_NO_ERROR;
}
