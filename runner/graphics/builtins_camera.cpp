// Camera and view builtins. Argument counts and kinds are checked by the bodies; unknown
// camera ids give the default silently.
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/room_draw_source.h"
#include "graphics/view_camera.h"
#include "core/run_error.h"
#include "value/ref_array.h"

namespace {

// Accepts the four scalar number kinds, bool included. Any other kind, such as an array, is
// refused, which lets the callers convert the arguments afterwards without meeting a non-number.
bool IsNumber(const ScriptValue& v) {
  const uint32_t k = v.Kind();
  return k == KIND_REAL || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
}

// Joins the builtin's name and the message tail. The temporary string lives until the end of the
// full expression, so the pointer from c_str stays valid for the whole call and must not be kept
// after it.
void Say(const char* name, const char* tail) { RunError_Show((std::string(name) + tail).c_str(), false); }

// Count and kinds of a call; false after reporting. hasWrongType picks the wording.
bool Check(const char* name, int argc, ScriptValue* args, int count, bool hasWrongType) {
  // The count must match exactly, and it is tested before the kinds. The callers rely on this:
  // once Check returns true they read args up to count - 1 without another test.
  if (argc != count) {
    Say(name, "() - wrong number of arguments");
    return false;
  }
  for (int i = 0; i < argc; ++i)
    if (!IsNumber(args[i])) {
      // Stops at the first argument of a wrong kind, so a call gives at most one message. The two
      // wordings differ by a single word, and each caller picks the one for its builtin.
      Say(name, hasWrongType ? "() - parameter has wrong type" : "() - parameter wrong type");
      return false;
    }
  return true;
}

// Gives null for an id without a camera, and every caller tests for that. It reads args[0], so the
// argument count has to be checked beforehand.
CViewCamera* Camera(ScriptValue* args) { return g_Cameras.Get(Arg_GetInt32(args, 0)); }

void SetMatrixFrom(const char* name, ScriptValue* result, int argc, ScriptValue* args, bool view) {
  // The answer is -1 on every path, success included, since nothing below writes the result again.
  // A script cannot learn from it whether the matrix was stored.
  ScriptValue_SetReal(result, -1);
  if (argc != 2) {
    Say(name, "() - wrong number of arguments");
    return;
  }
  // Check cannot be used here because it demands numbers throughout, and the second argument must
  // be an array.
  if (!IsNumber(args[0]) || args[1].Kind() != KIND_ARRAY) {
    Say(name, "() - parameter wrong type");
    return;
  }
  const RefArray* a = args[1].arr;
  // Guards the read of rows[0] below. Extra rows are tolerated and ignored; only the first one
  // supplies the matrix.
  if (!a || a->rowCount < 1 || !a->rows) {
    RunError_Report((std::string(name) + "() - array invalid (has it been created properly?)").c_str(), false);
    return;
  }
  // Exactly 16 entries are needed, since the loop reads items 0 to 15 without a further bounds
  // test. A longer row is refused too, not cut short.
  if (a->rows[0].length != 16) {
    RunError_Report((std::string(name) + "() - must be 16 entries in array").c_str(), false);
    return;
  }
  float m[16];
  for (int i = 0; i < 16; ++i) {
    ScriptValue copy;
    // Each entry is converted through a temporary copy, which leaves the script's array as it was.
    // The copy is passed as a one-element argument list, hence index 0. Every copy needs its
    // release in the same turn of the loop.
    ScriptValue_CopyFresh(&copy, &a->rows[0].items[i]);
    m[i] = static_cast<float>(Arg_GetReal(&copy, 0));
    ScriptValue_Release(&copy);
  }
  // Looked up only after the array has passed, so a malformed array is reported even when the
  // camera id is unknown. With a good array, an unknown id ends the call quietly.
  CViewCamera* c = Camera(args);
  if (!c) return;
  // One body serves both builtins; the view flag alone decides which of the camera's matrices is
  // replaced.
  if (view) c->SetViewMat(m);
  else c->SetProjMat(m);
}

void GetMatrix(const char* name, ScriptValue* result, int argc, ScriptValue* args, bool view) {
  ScriptValue_SetReal(result, -1);
  // A refused call and an unknown camera both leave the preset -1, so a script can tell failure by
  // getting a number instead of an array.
  if (!Check(name, argc, args, 1, true)) return;
  const CViewCamera* c = Camera(args);
  if (!c) return;
  double values[16];
  // Widens the stored floats to double, because the result array is built from doubles. The order
  // of the 16 values is kept, so the array can go straight back into the matching setter.
  for (int i = 0; i < 16; ++i) values[i] = view ? c->view[i] : c->projection[i];
  ScriptValue_SetRealArray(result, 16, values);
}

// Integer fields: the scripts and the target.
int* IntField(CViewCamera* c, int which) {
  // Selector 0 to 2 picks a script field and any other value picks target; the callers pass 3 for
  // it. The pointer leads into the camera itself, so setter and getter share this one mapping. c
  // must not be null.
  switch (which) {
    case 0: return &c->updateScript;
    case 1: return &c->beginScript;
    case 2: return &c->endScript;
    default: return &c->target;
  }
}
void SetInt(const char* name, ScriptValue* result, int argc, ScriptValue* args, int which) {
  ScriptValue_SetReal(result, -1);
  if (!Check(name, argc, args, 2, false)) return;
  // Writes through the pointer from IntField. The result keeps its -1 even when the value is
  // stored, and an unknown camera is passed over without a message.
  if (CViewCamera* c = Camera(args)) *IntField(c, which) = Arg_GetInt32(args, 1);
}
void GetInt(const char* name, ScriptValue* result, int argc, ScriptValue* args, int which) {
  ScriptValue_SetReal(result, -1);
  if (!Check(name, argc, args, 1, false)) return;
  // A stored -1 looks the same as an unknown camera. That happens with the target of a camera made
  // by camera_create_view without a sixth argument.
  if (CViewCamera* c = Camera(args)) ScriptValue_SetReal(result, *IntField(c, which));
}

void SetPair(const char* name, ScriptValue* result, int argc, ScriptValue* args, float CViewCamera::*a,
             float CViewCamera::*b, bool changesRect) {
  ScriptValue_SetReal(result, -1);
  if (!Check(name, argc, args, 3, true)) return;
  CViewCamera* c = Camera(args);
  if (!c) return;
  // The member pointers choose which two floats are set, so position, size, speed and border share
  // one body. Arguments 1 and 2 go to a and b in that order, and the caller must name the fields
  // in the same order.
  c->*a = Arg_GetFloat(args, 1);
  c->*b = Arg_GetFloat(args, 2);
  // Set for position and size, not for speed and border. A new builtin that changes the view
  // rectangle must pass true here, or the camera will not be marked as changed.
  if (changesRect) c->rectangleChanged = true;
}
void GetField(const char* name, ScriptValue* result, int argc, ScriptValue* args, float CViewCamera::*field) {
  ScriptValue_SetReal(result, -1);
  if (!Check(name, argc, args, 1, false)) return;
  // The -1 from above remains for an unknown camera. Speeds can hold -1 as well, so that answer
  // alone does not prove the camera is missing.
  if (CViewCamera* c = Camera(args)) ScriptValue_SetReal(result, c->*field);
}

RoomViewState ViewOf(ScriptValue* args) {
  int i = Arg_GetInt32(args, 0);
  // There are eight views, 0 to 7. Any other index falls back to view 0 instead of failing: both 8
  // and -1 read view 0.
  if (i < 0 || i > 7) i = 0;
  RoomDrawSource* s = RoomDraw_Source();
  // Without a source or a room the getters answer from a default-constructed state, so they still
  // return a value and report nothing.
  return s && s->HasRoom() ? s->View(i) : RoomViewState{};
}
void StoreView(ScriptValue* args, void (*change)(RoomViewState*, ScriptValue*)) {
  int i = Arg_GetInt32(args, 0);
  // The same fallback as in ViewOf, so a setter and a getter given the same bad index both work on
  // view 0.
  if (i < 0 || i > 7) i = 0;
  RoomDrawSource* s = RoomDraw_Source();
  if (!s || !s->HasRoom()) return;
  // Read, change, write back: v is a local copy, so the change reaches the room only through
  // SetView. Copying the whole state first keeps the fields that the callback leaves alone.
  RoomViewState v = s->View(i);
  change(&v, args);
  s->SetView(i, v);
}

void F_CameraCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // The table entry has -1 as its argument count, so the body does the counting itself.
  if (argc != 0) {
    Say("camera_create", "() - doesn't take any arguments");
    return;
  }
  ScriptValue_SetReal(result, g_Cameras.Create()->id);
}
void F_CameraCreateView(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // The first four arguments are required; the rest are optional. There is no upper limit:
  // arguments past the tenth must still be numbers but are not used.
  if (argc < 4) {
    Say("camera_create_view", "() - must have at least 4 arguments");
    return;
  }
  // All kinds are checked before the camera is created, so a refused call leaves no half-filled
  // camera behind.
  for (int i = 0; i < argc; ++i)
    if (!IsNumber(args[i])) {
      Say("camera_set_view", "() - parameter has wrong type");
      return;
    }
  CViewCamera* c = g_Cameras.Create();
  c->viewX = Arg_GetFloat(args, 0);
  c->viewY = Arg_GetFloat(args, 1);
  c->viewWidth = Arg_GetFloat(args, 2);
  c->viewHeight = Arg_GetFloat(args, 3);
  // Optional arguments are positional, so giving a later one means giving all before it. Left out,
  // angle and borders become 0, and target and speeds become -1. Six arguments, for example, set
  // angle and target and leave both speeds at -1.
  c->angle = argc > 4 ? Arg_GetFloat(args, 4) : 0;
  c->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
  c->speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1;
  c->speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1;
  c->borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0;
  c->borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0;
  // Passes the centre of the view, worked out from its corner and size: a view at 100, 50 of 640
  // by 480 gives 420, 290. It comes after the assignments because it needs the position and size
  // just stored.
  c->Build2D(c->viewX + c->viewWidth / 2, c->viewY + c->viewHeight / 2);
  ScriptValue_SetReal(result, c->id);
}
void F_CameraDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // The id goes straight to the camera table without a lookup here, and the script gets -1 either
  // way.
  if (Check("camera_destroy", argc, args, 1, false)) g_Cameras.Destroy(Arg_GetInt32(args, 0));
}
void F_CameraApply(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!Check("camera_apply", argc, args, 1, false)) return;
  if (CViewCamera* c = Camera(args)) c->Apply();
}
void F_CameraGetActive(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CViewCamera* c = g_Cameras.GetActiveCamera();
  // -1 stands for no active camera. The arguments are neither read nor counted, so extra ones are
  // ignored.
  ScriptValue_SetReal(result, c ? c->id : -1);
}
void F_CameraGetDefault(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Returns the stored id as it is, without looking the camera up.
  ScriptValue_SetReal(result, g_DefaultCamera);
}
void F_CameraSetDefault(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!Check("camera_set_default", argc, args, 1, false)) return;
  // The default changes only when the id belongs to a camera; an unknown id leaves the previous
  // default in place, with no message.
  if (CViewCamera* c = Camera(args)) g_DefaultCamera = c->id;
}
void F_CameraSetViewMat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetMatrixFrom("camera_set_view_mat", result, argc, args, true);
}
void F_CameraSetProjMat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetMatrixFrom("camera_set_proj_mat", result, argc, args, false);
}
void F_CameraGetViewMat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetMatrix("camera_get_view_mat", result, argc, args, true);
}
void F_CameraGetProjMat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetMatrix("camera_get_proj_mat", result, argc, args, false);
}
void F_CameraSetUpdateScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetInt("camera_set_update_script", result, argc, args, 0);
}
void F_CameraSetBeginScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetInt("camera_set_begin_script", result, argc, args, 1);
}
void F_CameraSetEndScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetInt("camera_set_end_script", result, argc, args, 2);
}
void F_CameraSetViewTarget(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetInt("camera_set_view_target", result, argc, args, 3);
}
void F_CameraGetUpdateScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetInt("camera_get_update_script", result, argc, args, 0);
}
void F_CameraGetBeginScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetInt("camera_get_begin_script", result, argc, args, 1);
}
void F_CameraGetEndScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetInt("camera_get_end_script", result, argc, args, 2);
}
void F_CameraGetViewTarget(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetInt("camera_get_view_target", result, argc, args, 3);
}
void F_CameraSetViewPos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetPair("camera_set_view_pos", result, argc, args, &CViewCamera::viewX, &CViewCamera::viewY, true);
}
void F_CameraSetViewSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetPair("camera_set_view_size", result, argc, args, &CViewCamera::viewWidth, &CViewCamera::viewHeight, true);
}
void F_CameraSetViewSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Speed does not touch the view rectangle, so the last argument is false; the same holds for the
  // border below.
  SetPair("camera_set_view_speed", result, argc, args, &CViewCamera::speedX, &CViewCamera::speedY, false);
}
void F_CameraSetViewBorder(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetPair("camera_set_view_border", result, argc, args, &CViewCamera::borderX, &CViewCamera::borderY, false);
}
void F_CameraSetViewAngle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!Check("camera_set_view_angle", argc, args, 2, true)) return;
  if (CViewCamera* c = Camera(args)) {
    // A single float, so SetPair does not fit, but the change is marked in the same way as a new
    // position or size.
    c->angle = Arg_GetFloat(args, 1);
    c->rectangleChanged = true;
  }
}
void F_CameraGetViewX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_x", result, argc, args, &CViewCamera::viewX);
}
void F_CameraGetViewY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_y", result, argc, args, &CViewCamera::viewY);
}
void F_CameraGetViewWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_width", result, argc, args, &CViewCamera::viewWidth);
}
void F_CameraGetViewHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_height", result, argc, args, &CViewCamera::viewHeight);
}
void F_CameraGetViewSpeedX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_speed_x", result, argc, args, &CViewCamera::speedX);
}
void F_CameraGetViewSpeedY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_speed_y", result, argc, args, &CViewCamera::speedY);
}
void F_CameraGetViewBorderX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_border_x", result, argc, args, &CViewCamera::borderX);
}
void F_CameraGetViewBorderY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_border_y", result, argc, args, &CViewCamera::borderY);
}
void F_CameraGetViewAngle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetField("camera_get_view_angle", result, argc, args, &CViewCamera::angle);
}

void F_ViewGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The view getters do no checks of their own and rely on the registered count of 1. An index
  // outside 0 to 7 answers for view 0.
  ScriptValue_SetBool(result, ViewOf(args).visible);
}
void F_ViewGetXport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ViewOf(args).portX);
}
void F_ViewGetYport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ViewOf(args).portY);
}
void F_ViewGetWport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ViewOf(args).portWidth);
}
void F_ViewGetHport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ViewOf(args).portHeight);
}
void F_ViewGetSurfaceId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ViewOf(args).surface);
}
void F_ViewGetCamera(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, ViewOf(args).camera);
}
void F_ViewSetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The lambda captures nothing, which is what allows it to be passed as a plain function pointer.
  // It therefore gets the arguments as a parameter and reads the new value at index 1; index 0 was
  // used up by StoreView. The other view setters work the same way.
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->visible = Arg_GetBool(a, 1); });
}
void F_ViewSetXport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->portX = Arg_GetInt32(a, 1); });
}
void F_ViewSetYport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->portY = Arg_GetInt32(a, 1); });
}
void F_ViewSetWport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->portWidth = Arg_GetInt32(a, 1); });
}
void F_ViewSetHport(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->portHeight = Arg_GetInt32(a, 1); });
}
void F_ViewSetSurfaceId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->surface = Arg_GetInt32(a, 1); });
}
void F_ViewSetCamera(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The id is stored as given, without a lookup in g_Cameras.
  StoreView(args, [](RoomViewState* v, ScriptValue* a) { v->camera = Arg_GetInt32(a, 1); });
}

}  // namespace

// The camera builtins register with -1 because their bodies judge argc themselves, with their own
// messages and, for camera_create_view, a variable count. The view builtins never look at argc, so
// they carry fixed counts: 1 for a getter, 2 for a setter. A new body without its own check needs
// a fixed count too.
void InitCameraFunctions() {
  BuiltinTable_Add("camera_create", F_CameraCreate, -1, true);
  BuiltinTable_Add("camera_create_view", F_CameraCreateView, -1, true);
  BuiltinTable_Add("camera_destroy", F_CameraDestroy, -1, true);
  BuiltinTable_Add("camera_apply", F_CameraApply, -1, true);
  BuiltinTable_Add("camera_get_active", F_CameraGetActive, -1, true);
  BuiltinTable_Add("camera_get_default", F_CameraGetDefault, -1, true);
  BuiltinTable_Add("camera_set_default", F_CameraSetDefault, -1, true);
  BuiltinTable_Add("camera_set_view_mat", F_CameraSetViewMat, -1, true);
  BuiltinTable_Add("camera_set_proj_mat", F_CameraSetProjMat, -1, true);
  BuiltinTable_Add("camera_set_update_script", F_CameraSetUpdateScript, -1, true);
  BuiltinTable_Add("camera_set_begin_script", F_CameraSetBeginScript, -1, true);
  BuiltinTable_Add("camera_set_end_script", F_CameraSetEndScript, -1, true);
  BuiltinTable_Add("camera_set_view_pos", F_CameraSetViewPos, -1, true);
  BuiltinTable_Add("camera_set_view_size", F_CameraSetViewSize, -1, true);
  BuiltinTable_Add("camera_set_view_speed", F_CameraSetViewSpeed, -1, true);
  BuiltinTable_Add("camera_set_view_border", F_CameraSetViewBorder, -1, true);
  BuiltinTable_Add("camera_set_view_angle", F_CameraSetViewAngle, -1, true);
  BuiltinTable_Add("camera_set_view_target", F_CameraSetViewTarget, -1, true);
  BuiltinTable_Add("camera_get_view_mat", F_CameraGetViewMat, -1, true);
  BuiltinTable_Add("camera_get_proj_mat", F_CameraGetProjMat, -1, true);
  BuiltinTable_Add("camera_get_update_script", F_CameraGetUpdateScript, -1, true);
  BuiltinTable_Add("camera_get_begin_script", F_CameraGetBeginScript, -1, true);
  BuiltinTable_Add("camera_get_end_script", F_CameraGetEndScript, -1, true);
  BuiltinTable_Add("camera_get_view_x", F_CameraGetViewX, -1, true);
  BuiltinTable_Add("camera_get_view_y", F_CameraGetViewY, -1, true);
  BuiltinTable_Add("camera_get_view_width", F_CameraGetViewWidth, -1, true);
  BuiltinTable_Add("camera_get_view_height", F_CameraGetViewHeight, -1, true);
  BuiltinTable_Add("camera_get_view_speed_x", F_CameraGetViewSpeedX, -1, true);
  BuiltinTable_Add("camera_get_view_speed_y", F_CameraGetViewSpeedY, -1, true);
  BuiltinTable_Add("camera_get_view_border_x", F_CameraGetViewBorderX, -1, true);
  BuiltinTable_Add("camera_get_view_border_y", F_CameraGetViewBorderY, -1, true);
  BuiltinTable_Add("camera_get_view_angle", F_CameraGetViewAngle, -1, true);
  BuiltinTable_Add("camera_get_view_target", F_CameraGetViewTarget, -1, true);
  BuiltinTable_Add("view_get_visible", F_ViewGetVisible, 1, true);
  BuiltinTable_Add("view_get_xport", F_ViewGetXport, 1, true);
  BuiltinTable_Add("view_get_yport", F_ViewGetYport, 1, true);
  BuiltinTable_Add("view_get_wport", F_ViewGetWport, 1, true);
  BuiltinTable_Add("view_get_hport", F_ViewGetHport, 1, true);
  BuiltinTable_Add("view_get_surface_id", F_ViewGetSurfaceId, 1, true);
  BuiltinTable_Add("view_get_camera", F_ViewGetCamera, 1, true);
  BuiltinTable_Add("view_set_visible", F_ViewSetVisible, 2, true);
  BuiltinTable_Add("view_set_xport", F_ViewSetXport, 2, true);
  BuiltinTable_Add("view_set_yport", F_ViewSetYport, 2, true);
  BuiltinTable_Add("view_set_wport", F_ViewSetWport, 2, true);
  BuiltinTable_Add("view_set_hport", F_ViewSetHport, 2, true);
  BuiltinTable_Add("view_set_surface_id", F_ViewSetSurfaceId, 2, true);
  BuiltinTable_Add("view_set_camera", F_ViewSetCamera, 2, true);
}
