// Builtins of room layers: the layers themselves, background elements and sprite elements, and
// what every layer family shares (the target room, layer and element arguments, the reports).
#include "room/builtins_layer.h"

#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "graphics/builtins_support.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/builtins_tilemap.h"
#include "room/builtins_tile_word.h"
#include "room/game_room.h"
#include "room/instance_commands.h"
#include "room/room_layers.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "value/ref_array.h"

// ---- Shared by every family ----

CGameRoom* LayerBuiltins_TargetRoom() {
  // -1 means no target room is chosen, the state that layer_reset_target_room restores. An index
  // for which RoomTable_Get returns null falls through to the running room, so after
  // layer_set_target_room(999) with no such room the builtins work on the running room instead of
  // stopping.
  if (g_Layers.targetRoom != -1) {
    if (CGameRoom* room = RoomTable_Get(g_Layers.targetRoom)) return room;
  }
  // Callers treat this result as one that can be null: they test it before use, or hand it to
  // LayerBuiltins_Layer or LayerBuiltins_Element, which test it themselves.
  return Run_CurrentRoom();
}

// The match is exact: more arguments than expected are refused just like fewer. With argc 1 and
// expected 2 for "layer_x", the report reads "layer_x() - wrong number of arguments" and the
// builtin returns early, so a caller must have put its fallback into the result before this call.
bool LayerBuiltins_CountIs(int argc, int expected, const char* name) {
  if (argc == expected) return true;
  RunError_Show((std::string(name) + "() - wrong number of arguments").c_str(), false);
  return false;
}

// The text goes in as an argument of "%s", not as the format itself, so a percent sign in it
// prints as written. No newline is added here, which is why the texts passed in end with their
// own.
void LayerBuiltins_Log(const char* text) { MainLog("%s", text); }

// Used for misuse of a builtin, such as a bad argument count, and for a few failed lookups. Unlike
// the texts for LayerBuiltins_Log, these carry no newline at the end.
void LayerBuiltins_Error(const char* text) { RunError_Show(text, false); }

// The kind of the argument chooses the search: a string is looked up as a name, anything else is
// read as an integer id. The string "5" therefore finds a layer named 5, while the number 5 finds
// the layer with id 5. A null room gives null, so callers may pass LayerBuiltins_TargetRoom()
// straight in.
CRoomLayer* LayerBuiltins_Layer(CGameRoom* room, ScriptValue* args, int i) {
  if (!room) return nullptr;
  if (args[i].Kind() == KIND_STRING) return Layer_FindByName(room, Arg_GetString(args, i));
  return Layer_FindById(room, Arg_GetInt32(args, i));
}

// The kind test is what makes the static_cast in SetOn, GetOf and BackgroundArg valid. The id of a
// background element given to a sprite builtin yields null here, exactly like an unknown id, so
// the caller never reads the wrong element type.
CRoomLayerElement* LayerBuiltins_Element(CGameRoom* room, ScriptValue* args, int i, uint32_t kind) {
  if (!room) return nullptr;
  CRoomLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, i), nullptr);
  return e && e->kind == kind ? e : nullptr;
}

// The last argument tells Layer_AddElement whether the room is the one now running, since the
// target room may be another. The returned number is what the create builtins hand to the script
// as the element id.
int32_t LayerBuiltins_AddElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element) {
  return Layer_AddElement(room, layer, element, room == Run_CurrentRoom());
}

// The element is found by its id alone; its kind plays no part, unlike in LayerBuiltins_Element.
// Callers must have checked the argument count and the room first, because neither is tested here.
void LayerBuiltins_DestroyElement(CGameRoom* room, ScriptValue* args) {
  Layer_RemoveElement(room, Arg_GetInt32(args, 0), true);
}

// An empty list still becomes an array, built by hand below, so a script can tell "no entries"
// from the -1 that the callers leave on failure. With count 0 the values pointer is not read, so
// the data() of an empty vector may be passed.
void LayerBuiltins_SetArray(ScriptValue* result, int count, const double* values) {
  if (count > 0) return ScriptValue_SetRealArray(result, count, values);
  // The old value has to be let go before arr and kind are overwritten, or whatever it held could
  // no longer be released. The kind is set last, once the array pointer is in place.
  ScriptValue_Release(result);
  result->arr = RefArray_New(result);
  result->kind = KIND_ARRAY;
}

namespace {

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

// The count given here repeats the one each body checks for itself, and the name repeats the one
// in the body's messages. Nothing ties these copies together, so a change to a builtin's arguments
// or name has to be made in both places.
void Add(const char* name, Body body, int count) { BuiltinTable_Add(name, body, count, true); }

// ---- Layer family ----

// Result first, then the count, then the room and the layer; null stops the builtin.
CRoomLayer* LayerOf(ScriptValue* result, double fallback, int argc, ScriptValue* args, int count, const char* name,
                    const char* notFound) {
  // The fallback is stored before any check, so each early return leaves the script a defined
  // value. Builtins that only change something never overwrite it, which is why a setter gives -1
  // after success as well as after failure.
  ScriptValue_SetReal(result, fallback);
  if (!LayerBuiltins_CountIs(argc, count, name)) return nullptr;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return nullptr;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  // A null notFound makes a missing layer silent. layer_exists needs that, because "no" is an
  // ordinary answer there, and the plain field setters and getters use it too.
  if (!layer && notFound) LayerBuiltins_Log(notFound);
  return layer;
}

// Does not go through LayerOf, because the argument here is read as a name only and never as an
// id. An unknown name leaves -1 without a log line.
void F_LayerGetId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "layer_get_id")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  if (CRoomLayer* layer = Layer_FindByName(room, Arg_GetString(args, 0))) ScriptValue_SetReal(result, layer->id);
}

// Depths can be negative, so a layer at depth -1 gives the same number as a missing layer; only
// the log line tells the two apart.
void F_LayerGetDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 1, "layer_get_depth",
                              "layer_get_depth() - layer not found in current room\n"))
    ScriptValue_SetReal(result, l->depth);
}

// Registered for two arguments; the name is optional.
void F_LayerCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // LayerBuiltins_CountIs wants one exact count, so the check is written out here: one argument is
  // enough, and those after the second are ignored.
  if (argc < 1) {
    LayerBuiltins_Error("layer_create() - must have at least 1 argument");
    return;
  }
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  const int32_t depth = Arg_GetInt32(args, 0);
  // args[1] is read only when it was passed. With one argument the name goes on as null, the same
  // "no name" value that F_LayerGetName turns into an empty string.
  const char* name = argc >= 2 ? Arg_GetString(args, 1) : nullptr;
  CRoomLayer* layer = Layer_Create(room, depth, name);
  if (!layer) {
    LayerBuiltins_Error("layer_create() - can't create layer");
    return;
  }
  ScriptValue_SetReal(result, layer->id);
}

// The room is resolved a second time for the call, which gives the same room LayerOf used, since
// nothing in between changes the target. The layer goes by its id, and the pointer must not be
// used afterwards. The result stays -1 even when the layer was destroyed.
void F_LayerDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l =
          LayerOf(result, -1, argc, args, 1, "layer_destroy", "layer_destroy() - layer not found in current room\n"))
    Layer_Destroy(LayerBuiltins_TargetRoom(), l->id);
}

// Works in two ways. In the running room a live instance is moved from its layer to the given one;
// in any other room only the element record that names the instance id is replaced. The result is
// -1 on every path, so a script can't read success from it.
void F_LayerAddInstance(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "layer_add_instance")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Error("layer_add_instance() - could not find specified layer in current room");
    return;
  }
  const int32_t instanceId = Arg_GetInt32(args, 1);
  // Only the running room needs the id to belong to a live instance. For another room the id is
  // taken as given, without a lookup in the instance table.
  if (room == Run_CurrentRoom()) {
    CInstance* instance = InstanceTable_Lookup(instanceId);
    if (!instance) {
      LayerBuiltins_Error("layer_add_instance() - could not find specified instance");
      return;
    }
    // Already there: taking it off first would destroy a dynamic layer it is alone on.
    if (instance->on_layer && instance->layer == layer->id) return;
    // An instance records a single layer id, so it leaves its old layer before it joins the new
    // one. The early return above ensures that the layer this may empty is a different one, so
    // `layer` is still good for the next call.
    Layer_RemoveInstance(room, instance);
    Layer_AddInstanceElement(room, layer, instance);
    return;
  }
  // A room resource: only the element naming the instance id moves.
  const int32_t layerId = layer->id;
  // -1 means no layer of the room names this instance yet, and there is nothing to remove. There
  // is no shortcut for an instance already on the wanted layer: its element is taken off and a new
  // one attached, with a new id.
  const int32_t holder = Layer_FindInstanceLayerId(room, instanceId);
  if (holder != -1) Layer_RemoveInstanceElementById(room, Layer_FindById(room, holder), instanceId);
  layer = Layer_FindById(room, layerId);  // the removal may have destroyed an emptied dynamic layer
  if (!layer) return;
  auto* e = static_cast<CLayerInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  // Only the id is filled in, not the instance pointer. F_LayerDepth allows for such elements by
  // skipping those whose pointer is null.
  e->instanceId = instanceId;
  // Takes the next number from the counter in g_Layers and moves it on, so elements made one after
  // another here get different ids. If the counter is 40, this element gets 40 and the next one
  // 41.
  e->id = g_Layers.nextElementId++;
  Layer_AttachElement(room, layer, e);
}

// The checks run from the arguments to the state: first the layer, then the instance, then whether
// the two belong together. A layer or instance that doesn't exist is reported as an error, while
// an instance that is merely elsewhere is only logged. The result is -1 throughout.
void F_LayerRemoveInstance(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "layer_remove_instance")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Error("layer_remove_instance() - could not find specified layer in current room");
    return;
  }
  CInstance* instance = InstanceTable_Lookup(Arg_GetInt32(args, 1));
  if (!instance) {
    LayerBuiltins_Error("layer_remove_instance() - could not find specified instance");
    return;
  }
  // The instance's layer id is compared only after on_layer has been found set, as in
  // F_LayerAddInstance and F_LayerHasInstance. Keep the two tests in this order, so that an id
  // left in the field of an instance on no layer can't count as a match.
  if (!instance->on_layer) {
    LayerBuiltins_Log("layer_remove_instance() - instance not on any layer\n");
    return;
  }
  if (instance->layer != layer->id) {
    LayerBuiltins_Log("layer_remove_instance() - instance not on specified layer\n");
    return;
  }
  Layer_RemoveInstanceFromLayer(Run_CurrentRoom(), layer, instance);
}

// Stays -1, never 0, when the instance is elsewhere.
void F_LayerHasInstance(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "layer_has_instance")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  // The instance is looked up before the layer, the reverse of layer_remove_instance, so when both
  // are missing only the instance is logged. A missing one is just logged here, since the builtin
  // merely asks a question.
  CInstance* instance = InstanceTable_Lookup(Arg_GetInt32(args, 1));
  if (!instance) {
    LayerBuiltins_Log("layer_has_instance() - could not find specified instance\n");
    return;
  }
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_has_instance() - could not find specified layer in current room\n");
    return;
  }
  if (instance->on_layer && instance->layer == layer->id) ScriptValue_SetReal(result, 1);
}

// The flag argument is read only after the count is known to be right and the layer was found, so
// args[1] is never touched when the script passed too few arguments.
void F_LayerSetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_set_visible",
                              "layer_set_visible() - could not find specified layer in current room\n"))
    l->visible = Arg_GetBool(args, 1);
}

// A found layer answers with a bool value, while a missing layer or a wrong count leaves the real
// number 0. A missing layer thus reads as not visible.
void F_LayerGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, 0, argc, args, 1, "layer_get_visible",
                              "layer_get_visible() - could not find specified layer in current room\n"))
    ScriptValue_SetBool(result, l->visible);
}

// Only the fact that LayerOf found something matters. A wrong count is still reported as an error
// and leaves 0, but an unknown layer gives 0 without a log line.
void F_LayerExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (LayerOf(result, 0, argc, args, 1, "layer_exists", nullptr)) ScriptValue_SetReal(result, 1);
}

// The silent setters and getters of one layer field.

void F_LayerX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // layer_x("Sky", 32) sets the layer's x to 32 and returns -1; with no layer named Sky it changes
  // nothing, logs nothing and also returns -1. The setters for y, speed, scripts and shader follow
  // the same pattern.
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_x", nullptr)) l->x = Arg_GetFloat(args, 1);
}
void F_LayerY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_y", nullptr)) l->y = Arg_GetFloat(args, 1);
}
void F_LayerGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The position and speed getters fall back to 0, so a missing layer looks like one at rest at
  // the origin. A script that must know the difference has to ask layer_exists first.
  if (CRoomLayer* l = LayerOf(result, 0, argc, args, 1, "layer_get_x", nullptr)) ScriptValue_SetReal(result, l->x);
}
void F_LayerGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, 0, argc, args, 1, "layer_get_y", nullptr)) ScriptValue_SetReal(result, l->y);
}
void F_LayerHspeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_hspeed", nullptr)) l->speedX = Arg_GetFloat(args, 1);
}
void F_LayerVspeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_vspeed", nullptr)) l->speedY = Arg_GetFloat(args, 1);
}
void F_LayerGetHspeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, 0, argc, args, 1, "layer_get_hspeed", nullptr))
    ScriptValue_SetReal(result, l->speedX);
}
void F_LayerGetVspeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, 0, argc, args, 1, "layer_get_vspeed", nullptr))
    ScriptValue_SetReal(result, l->speedY);
}
void F_LayerScriptBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The number is stored as it comes, with no check here that a script with this index exists. The
  // same holds for the end script and the shader below.
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_script_begin", nullptr))
    l->beginScript = Arg_GetInt32(args, 1);
}
void F_LayerScriptEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_script_end", nullptr))
    l->endScript = Arg_GetInt32(args, 1);
}
void F_LayerShader(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 2, "layer_shader", nullptr)) l->shader = Arg_GetInt32(args, 1);
}
void F_LayerGetScriptBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Here the fallback is -1, not 0 as for position and speed, so a missing layer isn't mistaken
  // for one that uses index 0.
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 1, "layer_get_script_begin", nullptr))
    ScriptValue_SetReal(result, l->beginScript);
}
void F_LayerGetScriptEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 1, "layer_get_script_end", nullptr))
    ScriptValue_SetReal(result, l->endScript);
}
void F_LayerGetShader(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CRoomLayer* l = LayerOf(result, -1, argc, args, 1, "layer_get_shader", nullptr))
    ScriptValue_SetReal(result, l->shader);
}

// The index is not checked; the result is left as the call gave it.
void F_LayerSetTargetRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The choice lives in g_Layers and so holds for later calls of all builtins that use
  // LayerBuiltins_TargetRoom, until it is set again or reset. Without an argument nothing changes.
  if (argc >= 1) g_Layers.targetRoom = Arg_GetInt32(args, 0);
}

// Gives the raw setting, not the room the builtins end up using: -1 when none is chosen, and an
// index that names no room comes back unchanged although LayerBuiltins_TargetRoom then picks the
// running room.
void F_LayerGetTargetRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_Layers.targetRoom);
}

// From here on LayerBuiltins_TargetRoom skips the room table and returns the running room. The
// result is not written.
void F_LayerResetTargetRoom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_Layers.targetRoom = -1;
}

// The room's own layers in depth order; the runner's dynamic layers are left out.
void F_LayerGetAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 0) {
    LayerBuiltins_Error("layer_get_all() - doesn't take any arguments");
    return;
  }
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  // The ids are gathered as doubles because script numbers are reals and LayerBuiltins_SetArray
  // takes doubles; a 32-bit id fits exactly.
  std::vector<double> ids;
  for (CRoomLayer* l = room->layers.head; l; l = l->next)
    if (!l->dynamic) ids.push_back(l->id);
  // A room whose layers are all dynamic gives an empty array. The -1 set at the start remains only
  // when the arguments are wrong or there is no room.
  LayerBuiltins_SetArray(result, static_cast<int>(ids.size()), ids.data());
}

// Lists elements of every kind in the order of the layer's list; layer_get_element_type tells them
// apart. A dynamic layer is not refused here, though layer_get_all leaves such layers out.
void F_LayerGetAllElements(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 1) {
    LayerBuiltins_Error("layer_get_all_elements() - takes one argument");
    return;
  }
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_get_all_elements() - can't find specified layer\n");
    return;
  }
  std::vector<double> ids;
  for (CRoomLayerElement* e = layer->head; e; e = e->next) ids.push_back(e->id);
  LayerBuiltins_SetArray(result, static_cast<int>(ids.size()), ids.data());
}

// Success gives a string and failure the number -1, so a script can tell a layer without a name
// from a layer that wasn't found.
void F_LayerGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 1) {
    LayerBuiltins_Error("layer_get_name() - takes a layer name or ID");
    return;
  }
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_get_name() - can't find specified layer\n");
    return;
  }
  // Name() can be null for a layer without a name; the empty string stands in for it, so the
  // result is still a string.
  ScriptValue_SetString(result, layer->Name() ? layer->Name() : "");
}

// The layer moves and every instance on it takes the new depth, staying on the layer.
void F_LayerDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 2) {
    LayerBuiltins_Error("layer_depth() - wrong number of parameters");
    return;
  }
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_depth() - can't find specified layer\n");
    return;
  }
  const int32_t depth = Arg_GetInt32(args, 1);
  // Nothing is done when the depth stays the same, so no instance is queued for a depth change.
  // Calling the builtin each step with an unchanged value costs only the lookup.
  if (depth == layer->depth) return;
  Layer_SetDepth(room, layer, depth, false);
  // Only instances keep a depth of their own that has to follow the layer. The other kinds of
  // element are passed over and get no change here.
  for (CRoomLayerElement* e = layer->head; e; e = e->next) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
    // The pointer is null for an element that only names an instance id, as layer_add_instance
    // makes for a room that isn't running. There is no live instance to update then.
    if (CInstance* in = static_cast<CLayerInstanceElement*>(e)->instance) {
      // The new depth is stored before the instance is queued, so it is in place when
      // Instance_QueueDepthChange sees the instance. A float holds whole numbers exactly only up
      // to 16777216: a depth of 16777217 would be 16777216 on the instance while the layer was
      // given the full value.
      in->depth = static_cast<float>(depth);
      Instance_QueueDepthChange(in);
    }
  }
}

// The element of the id argument for the two element queries and the move; logs what is missing.
CRoomLayerElement* QueriedElement(ScriptValue* args, const char* roomInvalid, const char* notFound) {
  // Unlike LayerBuiltins_Element this accepts an element of any kind, and it reports a missing
  // room and a missing element with separate texts. Callers check the argument count first, since
  // args[0] is read here.
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) {
    LayerBuiltins_Log(roomInvalid);
    return nullptr;
  }
  CRoomLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, 0), nullptr);
  if (!e) LayerBuiltins_Log(notFound);
  return e;
}

void F_LayerGetElementLayer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 1) {
    LayerBuiltins_Error("layer_get_element_layer() - takes a single parameter");
    return;
  }
  CRoomLayerElement* e = QueriedElement(args, "layer_get_element_layer() - room is invalid\n",
                                        "layer_get_element_layer() - can't find specified element\n");
  if (!e) return;
  // An element can be found and still have no layer pointer, so it is tested before the id is read
  // through it. The log text differs from the one for an unknown element.
  if (!e->layer) {
    LayerBuiltins_Log("layer_get_element_layer() - element is not on a valid layer\n");
    return;
  }
  ScriptValue_SetReal(result, e->layer->id);
}

// The answer is the element's kind as a plain number, the same LAYER_ELEMENT_ values the element
// families below compare with. An element that isn't found leaves -1.
void F_LayerGetElementType(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 1) {
    LayerBuiltins_Error("layer_get_element_type() - takes a single parameter");
    return;
  }
  if (CRoomLayerElement* e = QueriedElement(args, "layer_get_element_type() - room is invalid\n",
                                            "layer_get_element_type() - can't find specified element\n"))
    ScriptValue_SetReal(result, e->kind);
}

// The target layer is looked up by id only.
void F_LayerElementMove(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (argc != 2) {
    LayerBuiltins_Error("layer_element_move() - takes two parameters");
    return;
  }
  CRoomLayerElement* e = QueriedElement(args, "layer_element_move() - room is invalid\n",
                                        "layer_element_move() - can't find specified element\n");
  if (!e) return;
  // This can't be null here: QueriedElement returns an element only when the same call gave a
  // room, and nothing has changed the target since.
  CGameRoom* room = LayerBuiltins_TargetRoom();
  // The argument goes straight to the integer getter instead of LayerBuiltins_Layer, so a layer
  // name isn't searched for as it is in most other layer builtins.
  CRoomLayer* target = Layer_FindById(room, Arg_GetInt32(args, 1));
  if (!target) {
    LayerBuiltins_Log("layer_element_move() - can't find target layer\n");
    return;
  }
  // The result is -1 after a successful move too; only the log shows whether the element or the
  // target layer was missing.
  Layer_MoveElement(room, e, target);
}

// Both values are stored together, the depth even when the flag is false.
// layer_force_draw_depth(false, 50) turns forcing off, yet layer_get_forced_depth then gives 50.
// With a wrong count neither value changes. The result is not written on any path.
void F_LayerForceDrawDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 2) {
    LayerBuiltins_Error("layer_force_draw_depth() - takes two parameters");
    return;
  }
  g_Layers.forceDrawDepth = Arg_GetBool(args, 0);
  g_Layers.forcedDepth = Arg_GetInt32(args, 1);
}

void F_LayerIsDrawDepthForced(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, g_Layers.forceDrawDepth);
}

// Answers with the last stored depth whether or not forcing is on, so a script should ask
// layer_is_draw_depth_forced as well.
void F_LayerGetForcedDepth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, g_Layers.forcedDepth);
}

// ---- Element families ----

// An element's setter: result -1, the count, then the change on an element of the kind.
template <typename E, typename Change>
void SetOn(ScriptValue* r, int argc, ScriptValue* args, int count, const char* name, uint32_t kind, Change change) {
  // E and kind have to name the same element type: the kind test in LayerBuiltins_Element is the
  // only thing that backs the static_cast. A missing room, an unknown id and an element of another
  // kind all skip the change without a report, and the script gets -1 either way.
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, count, name)) return;
  if (auto* e = static_cast<E*>(LayerBuiltins_Element(LayerBuiltins_TargetRoom(), args, 0, kind))) change(*e);
}

// An element's getter: -1 after a wrong count, else the default unless the element answers.
template <typename E, typename Read>
void GetOf(ScriptValue* r, int argc, ScriptValue* args, const char* name, uint32_t kind, double fallback, Read read) {
  // Two fallbacks are written in turn. For layer_sprite_get_xscale a wrong count gives -1, an
  // unknown element gives 1, and a found one gives its scaleX.
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 1, name)) return;
  ScriptValue_SetReal(r, fallback);
  if (auto* e = static_cast<E*>(LayerBuiltins_Element(LayerBuiltins_TargetRoom(), args, 0, kind)))
    ScriptValue_SetReal(r, read(*e));
}

// Whether the first element of the layer with the id (second argument) is of the kind.
void ExistsIn(ScriptValue* r, int argc, ScriptValue* args, const char* name, uint32_t kind) {
  // Takes the layer first and the element id second, unlike the other element queries, which need
  // only the element id. An element with the id but of another kind gives 0.
  ScriptValue_SetReal(r, 0);
  if (!LayerBuiltins_CountIs(argc, 2, name)) return;
  CRoomLayer* layer = LayerBuiltins_Layer(LayerBuiltins_TargetRoom(), args, 0);
  const CRoomLayerElement* e = Layer_FindElementInLayer(layer, Arg_GetInt32(args, 1));
  if (e && e->kind == kind) ScriptValue_SetReal(r, 1);
}

// The id of the layer's first element named `name` when it is of the kind.
void IdByName(ScriptValue* r, CRoomLayer* layer, const char* name, uint32_t kind) {
  // The result is written only on a match, so callers set it to -1 beforehand. Only the first
  // element with the name is looked at: if that one is of another kind, a later one of the right
  // kind is not tried.
  const CRoomLayerElement* e = Layer_FindElementByName(layer, name);
  if (e && e->kind == kind) ScriptValue_SetReal(r, e->id);
}

// Shared by the background and sprite families, which differ only in the name used for the count
// report. The result is -1 whether or not an element was removed.
void DestroyOf(ScriptValue* r, int argc, ScriptValue* args, const char* name) {
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 1, name)) return;
  if (CGameRoom* room = LayerBuiltins_TargetRoom()) LayerBuiltins_DestroyElement(room, args);
}

// -- Backgrounds --

// A background element counts only with its properties record.
RoomLayerBackground* BackgroundArg(ScriptValue* args) {
  // Null covers four cases at once: no room, an unknown id, an element of another kind, and a
  // background without a record. The element keeps ownership of the record, so the pointer is for
  // use within the call and must not be kept.
  auto* e = static_cast<CLayerBackgroundElement*>(
      LayerBuiltins_Element(LayerBuiltins_TargetRoom(), args, 0, LAYER_ELEMENT_BACKGROUND));
  return e ? e->properties.get() : nullptr;
}

void F_BackgroundGetId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 1, "layer_background_get_id")) return;
  // The script passes no element name; the layer's own name is used for the search. So this finds
  // a background element that carries the same name as its layer, and other elements of the layer
  // are not considered.
  if (CRoomLayer* layer = LayerBuiltins_Layer(LayerBuiltins_TargetRoom(), args, 0))
    IdByName(result, layer, layer->Name(), LAYER_ELEMENT_BACKGROUND);
}

void F_BackgroundExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ExistsIn(result, argc, args, "layer_background_exists", LAYER_ELEMENT_BACKGROUND);
}

void F_BackgroundCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "layer_background_create")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_background_create() - could not find specified layer in current room\n");
    return;
  }
  // The element is made only after the room and layer are known to exist, so no early return
  // leaves one behind without a layer.
  auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  // Without this record BackgroundArg would give null for the new element: each setter would skip
  // it and each getter would answer with its default.
  e->properties = std::make_unique<RoomLayerBackground>();
  e->properties->sprite = Arg_GetInt32(args, 1);
  // All bits set. layer_background_get_blend reads it back as -1, because it passes the value
  // through int32_t.
  e->properties->blend = 0xFFFFFFFF;
  ScriptValue_SetReal(result, LayerBuiltins_AddElement(room, layer, e));
}

void F_BackgroundDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DestroyOf(result, argc, args, "layer_background_destroy");
}

template <typename Change>
void BackgroundSet(ScriptValue* r, int argc, ScriptValue* args, const char* name, Change change) {
  // The counterpart of SetOn for backgrounds. It exists because the values sit in the properties
  // record rather than in the element, so the change is handed the record. All background setters
  // take two arguments, hence the fixed count.
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 2, name)) return;
  if (RoomLayerBackground* p = BackgroundArg(args)) change(*p);
}

template <typename Read>
void BackgroundGet(ScriptValue* r, int argc, ScriptValue* args, const char* name, double fallback, Read read) {
  ScriptValue_SetReal(r, -1);
  if (!LayerBuiltins_CountIs(argc, 1, name)) return;
  // The default is written before the lookup and replaced only when a record is found, as in
  // GetOf. The -1 above thus remains only for a wrong argument count.
  ScriptValue_SetReal(r, fallback);
  if (const RoomLayerBackground* p = BackgroundArg(args)) ScriptValue_SetReal(r, read(*p));
}

void F_BackgroundVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The lambda keeps a copy of the args pointer. That is enough because BackgroundSet runs it
  // before returning, and only after the count check, so args[1] exists when it is read. The other
  // setters rely on the same order.
  BackgroundSet(result, argc, args, "layer_background_visible",
                [args](RoomLayerBackground& p) { p.visible = Arg_GetBool(args, 1); });
}
void F_BackgroundChange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_change",
                [args](RoomLayerBackground& p) { p.sprite = Arg_GetInt32(args, 1); });
}
void F_BackgroundHtiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_htiled",
                [args](RoomLayerBackground& p) { p.tileX = Arg_GetBool(args, 1); });
}
void F_BackgroundVtiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_vtiled",
                [args](RoomLayerBackground& p) { p.tileY = Arg_GetBool(args, 1); });
}
void F_BackgroundXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_xscale",
                [args](RoomLayerBackground& p) { p.scaleX = Arg_GetFloat(args, 1); });
}
void F_BackgroundYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_yscale",
                [args](RoomLayerBackground& p) { p.scaleY = Arg_GetFloat(args, 1); });
}
void F_BackgroundBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Read as a signed number and then cast, which keeps the bits: -1 becomes 0xFFFFFFFF and 255
  // becomes 0x000000FF. F_BackgroundGetBlend does the reverse cast, so a script gets back the
  // integer it set.
  BackgroundSet(result, argc, args, "layer_background_blend",
                [args](RoomLayerBackground& p) { p.blend = static_cast<uint32_t>(Arg_GetInt32(args, 1)); });
}
void F_BackgroundAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_alpha",
                [args](RoomLayerBackground& p) { p.alpha = Arg_GetFloat(args, 1); });
}
void F_BackgroundIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The index is kept as a float, so a fractional value such as 2.5 is stored as it is and not cut
  // to a whole image number.
  BackgroundSet(result, argc, args, "layer_background_index",
                [args](RoomLayerBackground& p) { p.imageIndex = Arg_GetFloat(args, 1); });
}
void F_BackgroundSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundSet(result, argc, args, "layer_background_speed",
                [args](RoomLayerBackground& p) { p.imageSpeed = Arg_GetFloat(args, 1); });
}
void F_BackgroundGetVisible(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The default is 1, so an unknown element reads as visible, the opposite of layer_get_visible,
  // which gives 0 for a missing layer. The flag is turned into 1 or 0 because BackgroundGet stores
  // a real number.
  BackgroundGet(result, argc, args, "layer_background_get_visible", 1,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.visible ? 1 : 0); });
}
void F_BackgroundGetSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundGet(result, argc, args, "layer_background_get_sprite", -1,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.sprite); });
}
void F_BackgroundGetHtiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundGet(result, argc, args, "layer_background_get_htiled", 0,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.tileX ? 1 : 0); });
}
void F_BackgroundGetVtiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundGet(result, argc, args, "layer_background_get_vtiled", 0,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.tileY ? 1 : 0); });
}
void F_BackgroundGetXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // A missing element gives 1, the scale that changes nothing, so a script that multiplies by the
  // answer still gets a sensible size.
  BackgroundGet(result, argc, args, "layer_background_get_xscale", 1,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.scaleX); });
}
void F_BackgroundGetYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundGet(result, argc, args, "layer_background_get_yscale", 1,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.scaleY); });
}
void F_BackgroundGetBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The inner cast makes the number signed: 0xFFFFFFFF, the blend of a new background, comes out
  // as -1 and not as 4294967295. Without it the value would differ from the one passed to the
  // setter.
  BackgroundGet(result, argc, args, "layer_background_get_blend", 0,
                [](const RoomLayerBackground& p) { return static_cast<double>(static_cast<int32_t>(p.blend)); });
}
void F_BackgroundGetAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Falls back to 0, not to full opacity, so an unknown element reads as fully transparent
  // although layer_background_get_visible calls it visible.
  BackgroundGet(result, argc, args, "layer_background_get_alpha", 0,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.alpha); });
}
void F_BackgroundGetIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundGet(result, argc, args, "layer_background_get_index", -1,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.imageIndex); });
}
void F_BackgroundGetSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BackgroundGet(result, argc, args, "layer_background_get_speed", 0,
                [](const RoomLayerBackground& p) { return static_cast<double>(p.imageSpeed); });
}

// -- Sprites --

void F_SpriteGetId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 2, "layer_sprite_get_id")) return;
  // Here the script names the element itself in the second argument, whereas
  // layer_background_get_id takes the name from the layer. The string is read only once the layer
  // has been found.
  if (CRoomLayer* layer = LayerBuiltins_Layer(LayerBuiltins_TargetRoom(), args, 0))
    IdByName(result, layer, Arg_GetString(args, 1), LAYER_ELEMENT_SPRITE);
}

void F_SpriteExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ExistsIn(result, argc, args, "layer_sprite_exists", LAYER_ELEMENT_SPRITE);
}

void F_SpriteCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!LayerBuiltins_CountIs(argc, 4, "layer_sprite_create")) return;
  CGameRoom* room = LayerBuiltins_TargetRoom();
  if (!room) return;
  CRoomLayer* layer = LayerBuiltins_Layer(room, args, 0);
  if (!layer) {
    LayerBuiltins_Log("layer_sprite_create() - could not find specified layer in current room\n");
    return;
  }
  // As for backgrounds, the element is made after all checks. Its position and sprite are filled
  // in before it is added, so it is complete when Layer_AddElement sees it. What the script can't
  // pass here stays as Layer_NewElement left it.
  auto* e = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  e->x = Arg_GetFloat(args, 1);
  e->y = Arg_GetFloat(args, 2);
  e->sprite = Arg_GetInt32(args, 3);
  ScriptValue_SetReal(result, LayerBuiltins_AddElement(room, layer, e));
}

void F_SpriteDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DestroyOf(result, argc, args, "layer_sprite_destroy");
}

void F_SpriteChange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The type argument, the kind and the lambda's parameter must all name the sprite element.
  // Sprites keep their values in the element itself, so the general SetOn is enough and no record
  // has to be checked, as it is for backgrounds.
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_change", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.sprite = Arg_GetInt32(args, 1); });
}
void F_SpriteIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_index", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.imageIndex = Arg_GetFloat(args, 1); });
}
void F_SpriteSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_speed", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.imageSpeed = Arg_GetFloat(args, 1); });
}
void F_SpriteXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_xscale", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.scaleX = Arg_GetFloat(args, 1); });
}
void F_SpriteYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_yscale", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.scaleY = Arg_GetFloat(args, 1); });
}
void F_SpriteAngle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_angle", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.angle = Arg_GetFloat(args, 1); });
}
void F_SpriteBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Reads the colour with the unsigned getter, while the background setter reads it signed and
  // casts it afterwards.
  SetOn<CLayerSpriteElement>(
      result, argc, args, 2, "layer_sprite_blend", LAYER_ELEMENT_SPRITE,
      [args](CLayerSpriteElement& e) { e.blend = Arg_GetUInt32(args, 1); });
}
void F_SpriteAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_alpha", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.alpha = Arg_GetFloat(args, 1); });
}
void F_SpriteX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_x", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.x = Arg_GetFloat(args, 1); });
}
void F_SpriteY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetOn<CLayerSpriteElement>(result, argc, args, 2, "layer_sprite_y", LAYER_ELEMENT_SPRITE,
                             [args](CLayerSpriteElement& e) { e.y = Arg_GetFloat(args, 1); });
}
void F_SpriteGetSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // -1 stands for "no sprite" when the element is unknown, and the same value results from a wrong
  // argument count, though the latter is also reported as an error.
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_sprite", LAYER_ELEMENT_SPRITE, -1,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.sprite); });
}
void F_SpriteGetIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_index", LAYER_ELEMENT_SPRITE, -1,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.imageIndex); });
}
void F_SpriteGetSpeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_speed", LAYER_ELEMENT_SPRITE, 0,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.imageSpeed); });
}
void F_SpriteGetXscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The scales default to 1 and the position, angle, speed, blend and alpha to 0, the same
  // defaults the background getters use where both families have the value.
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_xscale", LAYER_ELEMENT_SPRITE, 1,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.scaleX); });
}
void F_SpriteGetYscale(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_yscale", LAYER_ELEMENT_SPRITE, 1,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.scaleY); });
}
void F_SpriteGetAngle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_angle", LAYER_ELEMENT_SPRITE, 0,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.angle); });
}
void F_SpriteGetBlend(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The value goes straight to double, without the int32_t step of F_BackgroundGetBlend.
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_blend", LAYER_ELEMENT_SPRITE, 0,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.blend); });
}
void F_SpriteGetAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_alpha", LAYER_ELEMENT_SPRITE, 0,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.alpha); });
}
void F_SpriteGetX(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_x", LAYER_ELEMENT_SPRITE, 0,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.x); });
}
void F_SpriteGetY(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetOf<CLayerSpriteElement>(result, argc, args, "layer_sprite_get_y", LAYER_ELEMENT_SPRITE, 0,
                             [](const CLayerSpriteElement& e) { return static_cast<double>(e.y); });
}

// The last number is the argument count the body expects. layer_create is the one entry here whose
// body also accepts fewer than its count: it is listed with 2 but works with 1.
void RegisterLayerFamily() {
  Add("layer_get_id", F_LayerGetId, 1);
  Add("layer_get_depth", F_LayerGetDepth, 1);
  Add("layer_create", F_LayerCreate, 2);
  Add("layer_destroy", F_LayerDestroy, 1);
  Add("layer_add_instance", F_LayerAddInstance, 2);
  Add("layer_remove_instance", F_LayerRemoveInstance, 2);
  Add("layer_has_instance", F_LayerHasInstance, 2);
  Add("layer_set_visible", F_LayerSetVisible, 2);
  Add("layer_get_visible", F_LayerGetVisible, 1);
  Add("layer_exists", F_LayerExists, 1);
  Add("layer_x", F_LayerX, 2);
  Add("layer_y", F_LayerY, 2);
  Add("layer_get_x", F_LayerGetX, 1);
  Add("layer_get_y", F_LayerGetY, 1);
  Add("layer_hspeed", F_LayerHspeed, 2);
  Add("layer_vspeed", F_LayerVspeed, 2);
  Add("layer_get_hspeed", F_LayerGetHspeed, 1);
  Add("layer_get_vspeed", F_LayerGetVspeed, 1);
  Add("layer_script_begin", F_LayerScriptBegin, 2);
  Add("layer_script_end", F_LayerScriptEnd, 2);
  Add("layer_shader", F_LayerShader, 2);
  Add("layer_get_script_begin", F_LayerGetScriptBegin, 1);
  Add("layer_get_script_end", F_LayerGetScriptEnd, 1);
  Add("layer_get_shader", F_LayerGetShader, 1);
  Add("layer_set_target_room", F_LayerSetTargetRoom, 1);
  Add("layer_get_target_room", F_LayerGetTargetRoom, 0);
  Add("layer_reset_target_room", F_LayerResetTargetRoom, 0);
  Add("layer_get_all", F_LayerGetAll, 0);
  Add("layer_get_all_elements", F_LayerGetAllElements, 1);
  Add("layer_get_name", F_LayerGetName, 1);
  Add("layer_depth", F_LayerDepth, 2);
  Add("layer_get_element_layer", F_LayerGetElementLayer, 1);
  Add("layer_get_element_type", F_LayerGetElementType, 1);
  Add("layer_element_move", F_LayerElementMove, 2);
  Add("layer_force_draw_depth", F_LayerForceDrawDepth, 2);
  Add("layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0);
  Add("layer_get_forced_depth", F_LayerGetForcedDepth, 0);
}

// The setters take the element id and a value, the getters the id alone. Only get_id, exists and
// create start with a layer; the rest find the element through the target room.
void RegisterBackgroundFamily() {
  Add("layer_background_get_id", F_BackgroundGetId, 1);
  Add("layer_background_exists", F_BackgroundExists, 2);
  Add("layer_background_create", F_BackgroundCreate, 2);
  Add("layer_background_destroy", F_BackgroundDestroy, 1);
  Add("layer_background_visible", F_BackgroundVisible, 2);
  Add("layer_background_change", F_BackgroundChange, 2);
  Add("layer_background_htiled", F_BackgroundHtiled, 2);
  Add("layer_background_vtiled", F_BackgroundVtiled, 2);
  Add("layer_background_xscale", F_BackgroundXscale, 2);
  Add("layer_background_yscale", F_BackgroundYscale, 2);
  Add("layer_background_blend", F_BackgroundBlend, 2);
  Add("layer_background_alpha", F_BackgroundAlpha, 2);
  Add("layer_background_index", F_BackgroundIndex, 2);
  Add("layer_background_speed", F_BackgroundSpeed, 2);
  Add("layer_background_get_visible", F_BackgroundGetVisible, 1);
  Add("layer_background_get_sprite", F_BackgroundGetSprite, 1);
  Add("layer_background_get_htiled", F_BackgroundGetHtiled, 1);
  Add("layer_background_get_vtiled", F_BackgroundGetVtiled, 1);
  Add("layer_background_get_xscale", F_BackgroundGetXscale, 1);
  Add("layer_background_get_yscale", F_BackgroundGetYscale, 1);
  Add("layer_background_get_blend", F_BackgroundGetBlend, 1);
  Add("layer_background_get_alpha", F_BackgroundGetAlpha, 1);
  Add("layer_background_get_index", F_BackgroundGetIndex, 1);
  Add("layer_background_get_speed", F_BackgroundGetSpeed, 1);
}

// Follows the background list, except that get_id takes a second argument for the element's name
// and create takes four: layer, x, y and sprite.
void RegisterSpriteFamily() {
  Add("layer_sprite_get_id", F_SpriteGetId, 2);
  Add("layer_sprite_exists", F_SpriteExists, 2);
  Add("layer_sprite_create", F_SpriteCreate, 4);
  Add("layer_sprite_destroy", F_SpriteDestroy, 1);
  Add("layer_sprite_change", F_SpriteChange, 2);
  Add("layer_sprite_index", F_SpriteIndex, 2);
  Add("layer_sprite_speed", F_SpriteSpeed, 2);
  Add("layer_sprite_xscale", F_SpriteXscale, 2);
  Add("layer_sprite_yscale", F_SpriteYscale, 2);
  Add("layer_sprite_angle", F_SpriteAngle, 2);
  Add("layer_sprite_blend", F_SpriteBlend, 2);
  Add("layer_sprite_alpha", F_SpriteAlpha, 2);
  Add("layer_sprite_x", F_SpriteX, 2);
  Add("layer_sprite_y", F_SpriteY, 2);
  Add("layer_sprite_get_sprite", F_SpriteGetSprite, 1);
  Add("layer_sprite_get_index", F_SpriteGetIndex, 1);
  Add("layer_sprite_get_speed", F_SpriteGetSpeed, 1);
  Add("layer_sprite_get_xscale", F_SpriteGetXscale, 1);
  Add("layer_sprite_get_yscale", F_SpriteGetYscale, 1);
  Add("layer_sprite_get_angle", F_SpriteGetAngle, 1);
  Add("layer_sprite_get_blend", F_SpriteGetBlend, 1);
  Add("layer_sprite_get_alpha", F_SpriteGetAlpha, 1);
  Add("layer_sprite_get_x", F_SpriteGetX, 1);
  Add("layer_sprite_get_y", F_SpriteGetY, 1);
}

}  // namespace

// The single entry point for the layer builtins. The functions above sit in an unnamed namespace,
// so their names reach scripts only through these calls, and a new family has to be added here.
// The last three calls bring in the tile builtins, whose bodies are kept elsewhere.
void InitLayersFunctions() {
  RegisterLayerFamily();
  RegisterBackgroundFamily();
  RegisterSpriteFamily();
  RegisterTilemapBuiltins();
  RegisterTileWordBuiltins();
  RegisterSingleTileBuiltins();
}
