// Script builtins of room layers and their elements: the layer, background-element and
// sprite-element families here, the tilemap, tile-word and single-tile families beside them.
// The target room and the shared argument rules live here; InitLayersFunctions registers them in
// the "Lumo.." group.
#pragma once
#include <cstdint>

#include "value/script_value.h"

class CGameRoom;
class CRoomLayer;
struct CRoomLayerElement;

// Registers the 144 layer builtins in their fixed order: layers, backgrounds, sprites,
// tilemaps, tile words, single tiles.
void InitLayersFunctions();

// What every family shares.
// The room the builtins work on: the current room, or the room resource that
// layer_set_target_room named when there is one; null when there is no room at all.
CGameRoom* LayerBuiltins_TargetRoom();
// True when the count is the expected one; else reports "<name>() - wrong number of arguments".
bool LayerBuiltins_CountIs(int argc, int expected, const char* name);
// A line to the main log (the text carries its own line feed).
void LayerBuiltins_Log(const char* text);
// A non-fatal run-time error report.
void LayerBuiltins_Error(const char* text);
// A layer argument: a text names the layer (case ignored), anything else is its id.
CRoomLayer* LayerBuiltins_Layer(CGameRoom* room, ScriptValue* args, int i);
// An element argument: the element of that id in the room when it is of `kind`, else null.
CRoomLayerElement* LayerBuiltins_Element(CGameRoom* room, ScriptValue* args, int i, uint32_t kind);
// Adds a new element to a layer; its runtime data is built only in the running room.
int32_t LayerBuiltins_AddElement(CGameRoom* room, CRoomLayer* layer, CRoomLayerElement* element);
// The destroy builtins of every element family: the element goes whatever its kind, and a
// dynamic layer it leaves empty goes with it.
void LayerBuiltins_DestroyElement(CGameRoom* room, ScriptValue* args);
// The result becomes an array of one row holding the numbers (an empty array for none).
void LayerBuiltins_SetArray(ScriptValue* result, int count, const double* values);
