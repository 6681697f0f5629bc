/*
 * Turns a view rectangle and angle into view and projection matrices, moves the rectangle after a
 * target, and sends a camera's matrices to the device. Both matrix setters go through Recompute,
 * so the inverses, the product and the 2D test follow the two source matrices. Building or
 * updating a camera sends nothing by itself; Apply does that. The camera set owns its cameras and
 * keeps them in rising id order, which its lookup depends on.
 */
#include "graphics/view_camera.h"

#include <cmath>
#include <cstring>

#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"

CViewCameraSet g_Cameras;
int g_DefaultCamera = -1;

namespace {
CameraHooks g_Hooks;

void Transform3(const float* m, float x, float y, float z, float* ox, float* oy) {
  const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
  float px = x * m[0] + y * m[4] + z * m[8] + m[12], py = x * m[1] + y * m[5] + z * m[9] + m[13];
  if (w != 0.0f && w != 1.0f) {
    px /= w;
    py /= w;
  }
  *ox = px;
  *oy = py;
}
}  // namespace

void Camera_SetHooks(const CameraHooks& hooks) { g_Hooks = hooks; }
const CameraHooks& Camera_Hooks() { return g_Hooks; }

CViewCamera::CViewCamera() {
  for (float* m : {projection, view, invProjection, invView, viewProjection, invViewProjection}) Matrix_Identity(m);
}

// Each inverse is made in a local array first: when Matrix_Inverse reports failure, the last good
// inverse stays in place.
void CViewCamera::Recompute() {
  float inv[16];
  if (Matrix_Inverse(inv, view)) std::memcpy(invView, inv, sizeof inv);
  if (Matrix_Inverse(inv, projection)) std::memcpy(invProjection, inv, sizeof inv);
  Matrix_Multiply(viewProjection, view, projection);
  if (Matrix_Inverse(inv, viewProjection)) std::memcpy(invViewProjection, inv, sizeof inv);
  const float* p = projection;
  // Elements _34 _21 _31 _12 _32 _13 _23 of the projection and _13 _23 of the view.
  is2D = p[11] == 0 && p[4] == 0 && p[8] == 0 && p[1] == 0 && p[9] == 0 && p[2] == 0 && p[6] == 0 &&
         view[2] == 0 && view[6] == 0;
}

void CViewCamera::SetViewMat(const float m[16]) {
  std::memcpy(view, m, sizeof view);
  Recompute();
}

void CViewCamera::SetProjMat(const float m[16]) {
  std::memcpy(projection, m, sizeof projection);
  Recompute();
}

// The eye stands 16000 in front of the room plane with a depth range of 1 to 32000, so depths from
// -15999 to 16000 are in view. The up vector carries the turn: angle 0 gives (0, 1), angle 90
// gives (-1, 0).
void CViewCamera::Build2D(float cx, float cy) {
  const float a = angle * kDegToRad;
  float v[16], p[16];
  Matrix_BuildLookAt(v, Vec3{cx, cy, -16000}, Vec3{cx, cy, 0}, Vec3{std::sin(-a), std::cos(-a), 0});
  Matrix_BuildOrtho(p, viewWidth, viewHeight, 1, 32000);
  SetViewMat(v);
  SetProjMat(p);
}

// The eye distance equals the view width and the projection is 1 wide at depth 1, so a view 640
// wide sees 640 units of the room plane. A zero width skips the division.
void CViewCamera::Build3D(float cx, float cy) {
  const float a = angle * kDegToRad;
  float v[16], p[16];
  Matrix_BuildLookAt(v, Vec3{cx, cy, -viewWidth}, Vec3{cx, cy, 0}, Vec3{std::sin(-a), std::cos(-a), 0});
  Matrix_BuildPerspective(p, 1, viewWidth != 0 ? -viewHeight / viewWidth : 0, 1, 32000);
  SetViewMat(v);
  SetProjMat(p);
}

void CViewCamera::Rebuild() {
  const float cx = viewX + viewWidth / 2, cy = viewY + viewHeight / 2;
  // This element multiplies depth into w: zero when orthographic, nonzero for perspective. A
  // rebuild keeps that kind but replaces matrices set by hand.
  if (projection[11] != 0) Build3D(cx, cy);
  else Build2D(cx, cy);
}

void CViewCamera::Apply() {
  // Tests the projection alone, unlike Is2D: an orthographic camera with a tilted view is not 2D
  // but still sets the view rectangle.
  if (projection[11] == 0) {
    float ax, ay, bx, by, cx, cy, dx, dy;
    Transform3(invViewProjection, -1, 0, 0, &ax, &ay);
    Transform3(invViewProjection, 1, 0, 0, &bx, &by);
    Transform3(invViewProjection, 0, 1, 0, &cx, &cy);
    Transform3(invViewProjection, 0, -1, 0, &dx, &dy);
    const float w2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    const float h2 = (dx - cx) * (dx - cx) + (dy - cy) * (dy - cy);
    const float w = w2 > 0 ? std::sqrt(w2) : 0, h = h2 > 0 ? std::sqrt(h2) : 0;
    // The centre is where the middle of the view lands in the room. The view matrix's own
    // translation is that centre only while the view is not turned: turned, it is the centre
    // turned too, and a rectangle placed by it misses part of what the view shows.
    const float x = (ax + bx) / 2 - w / 2, y = (ay + by) / 2 - h / 2;
    // The turn is read from the picture's top to its bottom in the room. The inverse here is of
    // the view-projection before the picture is turned over for the room's downward y, so the
    // picture's top (clip y = 1) is the room point at (cx, cy): reading from (dx, dy) to it gives
    // 0 for an unturned view, and a surface target let go builds the view again from this turn.
    float a = 0;
    if (h > 0) {
      float c = (cy - dy) / h;
      // Rounding can carry the ratio just past 1, where acos would give NaN.
      c = c > 1 ? 1 : c < -1 ? -1 : c;
      a = std::acos(c);
      // acos covers only 0 to 180 degrees, so the sign of x picks the other half: at angle 270
      // acos gives 90, and 360 - 90 restores 270.
      if ((cx - dx) / h > 0) a = 2 * 3.14159265f - a;
    }
    a = a * 360.0f / (2 * 3.14159265f);
    const float last[5] = {x, y, w, h, a};
    std::memcpy(g_Transform.lastView, last, sizeof last);
    GR_ComputeViewRect(x, y, w, h, a);
  }
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  // The flip goes into a local copy. The stored projection stays unflipped, so applying twice does
  // not turn the picture back and the stored inverses still match.
  float flip[16], p[16];
  Matrix_Identity(flip);
  flip[5] = -1;
  Matrix_Multiply(p, projection, flip);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, p);
}

// With border 32, size 320, position 0 and coordinate 300, the far border is passed (332 > 320),
// so the view wants 12; speed 4 lets it reach 4. When the two borders cover the view, it centres
// on the coordinate.
float View_FollowAxis(float border, float size, float position, float coordinate, float roomSize, float speed) {
  float next;
  if (2 * border >= size) next = coordinate - size / 2;
  else if (position > coordinate - border) next = coordinate - border;
  else if (coordinate + border > size + position) next = coordinate + border - size;
  else next = position;
  if (next < 0) next = 0;
  // Checked after the near edge, so it wins when the view is larger than the room: size 800 in a
  // room of 600 gives -200.
  if (next + size > roomSize) next = roomSize - size;
  // A negative speed means no limit, and 0 holds the axis still.
  if (speed >= 0) {
    if (next > position + speed) next = position + speed;
    if (next < position - speed) next = position - speed;
  }
  return next;
}

void CViewCamera::Update() {
  if (updateScript >= 0) {
    RunScript(updateScript);
    return;
  }
  if (target != -1) {
    float tx, ty;
    if (!g_Hooks.targetPosition || !g_Hooks.targetPosition(target, &tx, &ty)) return;
    int rw = 0, rh = 0;
    if (g_Hooks.roomSize) g_Hooks.roomSize(&rw, &rh);
    viewX = View_FollowAxis(borderX, viewWidth, viewX, std::floor(tx), static_cast<float>(rw), speedX);
    viewY = View_FollowAxis(borderY, viewHeight, viewY, std::floor(ty), static_cast<float>(rh), speedY);
    Rebuild();
    return;
  }
  if (rectangleChanged) Rebuild();
}

void CViewCamera::RunScript(int script) {
  if (script == -1 || !g_Hooks.runScript) return;
  g_Hooks.runScript(script, id);
}

void CViewCamera::GetViewProjMatrix(float out[16]) const { std::memcpy(out, viewProjection, 16 * sizeof(float)); }
void CViewCamera::GetInvViewProjMatrix(float out[16]) const {
  std::memcpy(out, invViewProjection, 16 * sizeof(float));
}

CViewCamera* CViewCameraSet::Create() {
  CViewCamera* c = new CViewCamera();
  c->id = nextId_++;
  cameras_.push_back(c);
  return c;
}

CViewCamera* CViewCameraSet::CreateFromView(const CameraViewSource& v) {
  CViewCamera* c = Create();
  c->viewX = v.x;
  c->viewY = v.y;
  c->viewWidth = v.width;
  c->viewHeight = v.height;
  c->speedX = v.speedX;
  c->speedY = v.speedY;
  c->borderX = v.borderX;
  c->borderY = v.borderY;
  c->target = v.target;
  c->Build2D(v.x + v.width / 2, v.y + v.height / 2);
  return c;
}

CViewCamera* CViewCameraSet::Clone(int id) {
  CViewCamera* source = Get(id);
  if (!source) return nullptr;
  const CViewCamera copy = *source;
  CViewCamera* c = Create();
  // The assignment below copies the source's id too, so the new one is kept aside and put back;
  // two cameras with one id would break the lookup.
  const int newId = c->id;
  *c = copy;
  c->id = newId;
  c->SetViewMat(copy.view);
  c->SetProjMat(copy.projection);
  return c;
}

// Tries the slot found last, then searches. Ids grow and cameras are appended, so the first larger
// id ends the search: with ids 0, 2 and 5, asking for 3 stops at 5.
CViewCamera* CViewCameraSet::Get(int id) {
  if (cache_ < cameras_.size() && cameras_[cache_] && cameras_[cache_]->id == id) return cameras_[cache_];
  for (size_t i = 0; i < cameras_.size(); ++i) {
    if (!cameras_[i]) continue;
    if (cameras_[i]->id == id) {
      cache_ = i;
      return cameras_[i];
    }
    if (id < cameras_[i]->id) return nullptr;
  }
  return nullptr;
}

void CViewCameraSet::Destroy(int id) {
  CViewCamera* c = Get(id);
  if (!c) return;
  // Must be cleared along with the delete, or GetActiveCamera would hand out a freed camera.
  if (active_ == c) active_ = nullptr;
  for (size_t i = 0; i < cameras_.size(); ++i)
    if (cameras_[i] == c) {
      cameras_.erase(cameras_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  delete c;
  cache_ = 0;
}

void CViewCameraSet::SetActive(int id) {
  if (id == -1) {
    active_ = nullptr;
    return;
  }
  if (CViewCamera* c = Get(id)) active_ = c;
}

void CViewCameraSet::Clear() {
  for (CViewCamera* c : cameras_) delete c;
  cameras_.clear();
  nextId_ = 0;
  active_ = nullptr;
  cache_ = 0;
}

void Camera_CreateDefault() { g_DefaultCamera = g_Cameras.Create()->id; }

void Camera_SetViewFromRect(float x, float y, float width, float height, float angle) {
  CViewCamera* c = g_Cameras.Get(g_DefaultCamera);
  if (!c) return;
  if (c->Is2D()) {
    c->viewX = x;
    c->viewY = y;
    c->viewWidth = width;
    c->viewHeight = height;
    c->angle = angle;
    c->Build2D(x + width / 2, y + height / 2);
    c->Apply();
  } else {
    const float a = angle * kDegToRad, cx = x + width / 2, cy = y + height / 2;
    float v[16], p[16];
    Matrix_BuildLookAt(v, Vec3{cx, cy, -width}, Vec3{cx, cy, 0}, Vec3{std::sin(-a), std::cos(-a), 0});
    Matrix_BuildPerspective(p, 1, width != 0 ? -height / width : 0, 1, 32000);
    c->SetViewMat(v);
    c->SetProjMat(p);
    c->Apply();
    // Apply leaves the view rectangle alone for a perspective projection, so it is set here from
    // the arguments.
    const float last[5] = {x, y, width, height, angle};
    std::memcpy(g_Transform.lastView, last, sizeof last);
    GR_ComputeViewRect(x, y, width, height, angle);
  }
  g_Cameras.SetActive(c->id);
  c->Apply();
}

bool Camera_ActiveIsNot2D() {
  const CViewCamera* c = g_Cameras.GetActiveCamera();
  return c && !c->Is2D();
}
