// Cameras: view and projection matrices with the 2D rectangle they were built from, an
// optional followed target and scripts; all kept in one table under growing ids.
#pragma once
#include <cstdint>
#include <vector>

class CViewCamera {
 public:
  CViewCamera();
  int GetId() const { return id; }
  bool Is2D() const { return is2D; }
  // Copies the matrix, recomputes the inverses and products and the 2D test.
  void SetViewMat(const float m[16]);
  void SetProjMat(const float m[16]);
  void Build2D(float cx, float cy);
  void Build3D(float cx, float cy);
  // Sends view and (y-flipped) projection to the device; an orthographic camera also sets
  // the view rectangle the culling reads.
  void Apply();
  // Once per frame: the update script, else following its target, else a rebuild after a
  // script changed the rectangle.
  void Update();
  void RunScript(int script);
  void GetViewProjMatrix(float out[16]) const;
  void GetInvViewProjMatrix(float out[16]) const;

  int id = -1;
  float projection[16], view[16], viewProjection[16];
  float invProjection[16], invView[16], invViewProjection[16];
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float speedX = 0, speedY = 0, borderX = 0, borderY = 0;
  float angle = 0;
  int target = -1;
  int beginScript = -1, endScript = -1, updateScript = -1;
  bool is2D = true;
  bool rectangleChanged = false;

 private:
  void Recompute();
  void Rebuild();
};

// The room view a camera can be made from.
struct CameraViewSource {
  float x, y, width, height;
  float speedX, speedY, borderX, borderY;
  int target;
};

class CViewCameraSet {
 public:
  CViewCamera* Create();
  CViewCamera* CreateFromView(const CameraViewSource& view);
  CViewCamera* Clone(int id);
  CViewCamera* Get(int id);
  void Destroy(int id);
  // -1 clears; an unknown id leaves the active camera as it was.
  void SetActive(int id);
  CViewCamera* GetActiveCamera() const { return active_; }
  void Clear();
  int Count() const { return static_cast<int>(cameras_.size()); }

 private:
  int nextId_ = 0;
  CViewCamera* active_ = nullptr;
  std::vector<CViewCamera*> cameras_;
  size_t cache_ = 0;
};
extern CViewCameraSet g_Cameras;
extern int g_DefaultCamera;

// What cameras need from the instance and script layers; null members do nothing.
struct CameraHooks {
  // Position of the followed target (instance id above 99999, else the first live instance
  // of the object or its descendants); false when there is none.
  bool (*targetPosition)(int target, float* x, float* y) = nullptr;
  void (*roomSize)(int* width, int* height) = nullptr;
  // Runs a script with no arguments, self and other the camera's script instance.
  void (*runScript)(int script, int cameraId) = nullptr;
};
void Camera_SetHooks(const CameraHooks& hooks);
const CameraHooks& Camera_Hooks();

void Camera_CreateDefault();
void Camera_SetViewFromRect(float x, float y, float width, float height, float angle);
// With version-2 data, true while an active camera is not two-dimensional.
bool Camera_ActiveIsNot2D();
// One axis of view following: border, size, position, target coordinate, room size, speed.
float View_FollowAxis(float border, float size, float position, float coordinate, float roomSize, float speed);
