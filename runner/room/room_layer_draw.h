// Layer and element drawing of version-2 rooms, and the tile renderer that the tile and
// tilemap builtins share.
// Layers are drawn deepest first with their elements: a particle-system element through the
// particle area's hook, a colour background as one clip-space quad over the whole viewport.
#pragma once
#include <cstdint>

class CGameRoom;
class CInstance;
class CRoomLayer;
struct CLayerTilemapElement;

// Draws one instance of an instance element: its draw event, else its default drawing.
using LayerInstanceDrawer = void (*)(CInstance* instance);

// rect: left, top, right, bottom of the room area the view shows.
void Room_DrawLayers(CGameRoom* room, const int rect[4], const LayerInstanceDrawer& drawInstance);
// Runs a layer's begin or end script (-1: none) as the layer-script instance, with the current
// event set to (layer id, type, subtype) meanwhile.
void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t subtype);
// One tile of a tile set by its tile word (index, mirror, flip, rotate) and animation frame.
void GR_Draw_Tile(int32_t tileSet, uint32_t word, int32_t frame, float x, float y);
// The cells of a tilemap under the view; with a layer at the element's place plus the layer's
// offsets and the current depth, without one at (x, y) and `depth`.
void GR_Draw_Tilemap(const int rect[4], const CRoomLayer* layer, const CLayerTilemapElement* e, float x, float y,
                     float depth);
