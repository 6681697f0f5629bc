#include "graphics/draw_assets.h"

DrawAssetHooks g_DrawAssets;
