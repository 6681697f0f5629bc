// The layout record (layout_record.h).
#include "graphics/layout_record.h"

#include <algorithm>
#include <cmath>

#include "graphics/display_device.h"
#include "graphics/gpu_state.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/transform.h"
#include "platform/video/video.h"
#include "platform/video/video_device.h"

LayoutRecordState g_LayoutRecord;

void LayoutRecord_SetOn(bool on) {
  g_LayoutRecord.on = on;
  g_LayoutRecord.entries.clear();
  g_LayoutRecord.surfaces.clear();
}

void LayoutRecord_ForgetSurface(int32_t surface) { g_LayoutRecord.surfaces.erase(surface); }

void LayoutRecord_BeginFrame() { g_LayoutRecord.entries.clear(); }

const std::vector<LayoutEntry>& LayoutRecord_Entries() { return g_LayoutRecord.entries; }

namespace {

// Where a point of the current drawing space lands in the surface being drawn into (not the
// application surface), in its pixels.
bool ToSurface(float x, float y, float* surfaceX, float* surfaceY) {
  float m[16];
  GR_D3D_GetMatrix(MATRIX_WVP, m);
  const float z = g_Transform.drawDepth;
  const float cx = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float cy = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
  if (!(std::fabs(cw) > 1e-12f)) return false;
  const int* vp = g_Transform.viewport;
  // The projection of a device whose pixel centres lie at whole numbers is moved half a pixel up
  // and left; the box is where the draw was asked for.
  VideoDevice* device = Video_Device();
  const float shift = g_HalfPixel && device && device->Caps().halfPixelOffset ? 0.5f : 0.0f;
  *surfaceX = static_cast<float>(vp[0]) + (cx / cw + 1) * 0.5f * static_cast<float>(vp[2]) + shift;
  *surfaceY = static_cast<float>(vp[1]) + (1 - cy / cw) * 0.5f * static_cast<float>(vp[3]) + shift;
  return std::isfinite(*surfaceX) && std::isfinite(*surfaceY);
}

}  // namespace

bool LayoutRecord_ToWindow(float x, float y, float* windowX, float* windowY) {
  float scaleX = 1, scaleY = 1;
  const int32_t target = g_SurfaceTargets[0];
  if (target != -1) {
    if (target != g_AppSurface.id || g_AppSurface.width <= 0 || g_AppSurface.height <= 0) return false;
    scaleX = static_cast<float>(g_Display.backBufferWidth) / static_cast<float>(g_AppSurface.width);
    scaleY = static_cast<float>(g_Display.backBufferHeight) / static_cast<float>(g_AppSurface.height);
  }
  // The application surface's pixels, stretched to the window.
  if (!ToSurface(x, y, windowX, windowY)) return false;
  *windowX *= scaleX;
  *windowY *= scaleY;
  return std::isfinite(*windowX) && std::isfinite(*windowY);
}

namespace {

// The surface being drawn into when it is not the window's (neither the back buffer nor the
// application surface), whose pictures are kept with it; -1 otherwise.
int32_t KeepingSurface() {
  const int32_t target = g_SurfaceTargets[0];
  return target != -1 && target != g_AppSurface.id ? target : -1;
}

// The entries a draw made now goes to: the window's, or those kept with the surface drawn into.
std::vector<LayoutEntry>& EntriesDrawnInto(int32_t surface) {
  return surface != -1 ? g_LayoutRecord.surfaces[surface] : g_LayoutRecord.entries;
}

// Whether the blend adds the source to what lies under it.
bool BlendAdds() {
  const CGPUState& s = g_GPUState;
  constexpr uint32_t kOneFactor = 2;
  return s.GetRenderState(GS_ALPHABLENDENABLE) && s.GetRenderState(GS_DESTBLEND) == kOneFactor;
}

}  // namespace

void LayoutRecord_AddCorners(LayoutKind kind, const float xs[4], const float ys[4], std::string text) {
  if (g_DrawingCursor) return;
  const int32_t surface = KeepingSurface();
  const bool intoSurface = surface != -1;
  if (intoSurface && kind != LayoutKind::kPicture) return;
  LayoutBox box;
  for (int i = 0; i < 4; ++i) {
    float wx, wy;
    if (!(intoSurface ? ToSurface(xs[i], ys[i], &wx, &wy) : LayoutRecord_ToWindow(xs[i], ys[i], &wx, &wy))) return;
    if (i == 0) box = {wx, wy, wx, wy};
    box.left = std::min(box.left, wx);
    box.right = std::max(box.right, wx);
    box.top = std::min(box.top, wy);
    box.bottom = std::max(box.bottom, wy);
  }
  LayoutEntry e;
  e.kind = kind;
  e.box = box;
  e.object = g_LayoutRecord.object;
  e.instance = g_LayoutRecord.instance;
  e.subtype = g_LayoutRecord.subtype;
  e.adds = BlendAdds();
  e.text = std::move(text);
  std::vector<LayoutEntry>& into = EntriesDrawnInto(surface);
  e.order = static_cast<uint32_t>(into.size());
  e.surface = surface;
  into.push_back(std::move(e));
}

void LayoutRecord_AddSurfaceContents(int32_t surface, int width, int height, size_t at) {
  const auto kept = g_LayoutRecord.surfaces.find(surface);
  if (kept == g_LayoutRecord.surfaces.end() || at >= g_LayoutRecord.entries.size() || width <= 0 || height <= 0) return;
  const LayoutEntry whole = g_LayoutRecord.entries[at];
  if (whole.kind != LayoutKind::kPicture) return;
  const float sx = whole.box.Width() / static_cast<float>(width), sy = whole.box.Height() / static_cast<float>(height);
  for (const LayoutEntry& k : kept->second) {
    LayoutEntry e = k;
    e.box = {whole.box.left + k.box.left * sx, whole.box.top + k.box.top * sy, whole.box.left + k.box.right * sx,
             whole.box.top + k.box.bottom * sy};
    // Drawn onto the window now, by the one drawing the surface, in its blend.
    e.subtype = whole.subtype;
    e.alpha = std::min(k.alpha, whole.alpha);
    e.light = std::min(k.light, whole.light);
    e.adds = k.adds || whole.adds;
    e.order = static_cast<uint32_t>(g_LayoutRecord.entries.size());
    g_LayoutRecord.entries.push_back(std::move(e));
  }
}

namespace {

// Blend factors of the state cache: zero, one, the source's alpha and one less the source's alpha.
constexpr uint32_t kZero = 1, kOne = 2, kSourceAlpha = 5, kInverseSourceAlpha = 6;

float HiddenUnder(const uint32_t colours[4]) {
  const CGPUState& s = g_GPUState;
  if (!s.GetRenderState(GS_ALPHABLENDENABLE)) return 1;
  const uint32_t source = s.GetRenderState(GS_SRCBLEND), dest = s.GetRenderState(GS_DESTBLEND);
  if (dest == kZero) return 1;  // what lay under is replaced
  // Under the usual blend, or its premultiplied form, what lies under keeps one less the alpha.
  if ((source != kSourceAlpha && source != kOne) || dest != kInverseSourceAlpha) return 0;
  uint32_t least = 255;
  for (int i = 0; i < 4; ++i) least = std::min(least, colours[i] >> 24);
  return static_cast<float>(least) / 255.0f;
}

}  // namespace

void LayoutRecord_AddCover(LayoutKind kind, const float xs[4], const float ys[4], const uint32_t colours[4]) {
  std::vector<LayoutEntry>& into = EntriesDrawnInto(KeepingSurface());
  const size_t before = into.size();
  LayoutRecord_AddCorners(kind, xs, ys);
  if (into.size() <= before) return;
  into.back().alpha = HiddenUnder(colours);
  uint32_t brightest = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t c = colours[i];
    const uint32_t channel = std::max({(c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu});
    brightest = std::max(brightest, channel * (c >> 24) / 255u);
  }
  into.back().light = static_cast<float>(brightest) / 255.0f;
}
