/*
 * Makes the scripts see a view computed from g_View, then builds a galaxy and its background
 * layers against it. The replaced getters go in before the layers are set up, and the destructor
 * puts the saved ones back. Look moves the view and the camera instance together, so scripts that
 * read either find the same place.
 */
#include "backdrop_fixture.h"

#include <gtest/gtest.h>

#include <set>

#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "object/instance.h"

using namespace game;

namespace {

BackdropView g_View;

// view_xview, view_yview, view_wview, view_hview of view 0 from the stand-in; other views read 0.
template <int Field>
bool BackdropViewGet(CInstance*, int32_t index, ScriptValue* out) {
  const double values[] = {g_View.x - g_View.W() / 2, g_View.y - g_View.H() / 2, g_View.W(), g_View.H()};
  ScriptValue_SetReal(out, index <= 0 ? values[Field] : 0.0);
  return true;
}

}  // namespace

BackdropFixture::BackdropFixture() {
  const std::pair<const char*, BuiltinVariableGetter> views[] = {{"view_xview", BackdropViewGet<0>},
                                                                 {"view_yview", BackdropViewGet<1>},
                                                                 {"view_wview", BackdropViewGet<2>},
                                                                 {"view_hview", BackdropViewGet<3>}};
  for (const auto& [name, getter] : views) {
    const int32_t id = Variable_BuiltIn_Find(name);
    if (id < 0) {
      ADD_FAILURE() << "no variable " << name;
      continue;
    }
    savedViews_.push_back({id, g_BuiltinVariables[id].getter});
    g_BuiltinVariables[id].getter = getter;
  }
  g_View = {};
  Generate(11);
  Global(gv::BackgroundLayers) = 1;
  Global(gv::DustLayerDepth) = -1;
  On(camera_->id, iv::VapourColour) = 0x3060A0;
  Look(Global(gv::CenterX).Real() + 5000, Global(gv::CenterY).Real() - 3000, 1);
  Run(qsl_Script_SetUpBackgroundLayers);
}

BackdropFixture::~BackdropFixture() {
  for (const auto& [id, getter] : savedViews_) g_BuiltinVariables[id].getter = getter;
}

void BackdropFixture::Look(double x, double y, double zoom) {
  g_View = {x, y, zoom};
  camera_->x = static_cast<float>(x);
  camera_->y = static_cast<float>(y);
  On(camera_->id, iv::CurrentZoom) = zoom;
}

const BackdropView& BackdropFixture::View() { return g_View; }

std::vector<CInstance*> BackdropFixture::Layers(int32_t sprite) const {
  std::vector<CInstance*> out;
  for (CInstance* in : Live(oScalingBackgroundLayer))
    if (in->sprite_index == sprite) out.push_back(in);
  return out;
}

void BackdropFixture::StepLayers() {
  std::set<int32_t> stepped;
  // The live layers are listed again after each round because a step may make new ones, and the
  // loop ends with the first round that finds no unstepped id. The set keeps a layer from stepping
  // twice.
  for (bool more = true; more;) {
    more = false;
    for (CInstance* in : Live(oScalingBackgroundLayer)) {
      if (!stepped.insert(in->id).second) continue;
      more = true;
      Run(qsl_Object_oScalingBackgroundLayer_Step_0, {}, in);
    }
  }
  RemoveDestroyed();
}
