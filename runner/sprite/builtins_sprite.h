// Script builtins of the sprite resources.
#pragma once

// The queries and collision settings, up to sprite_set_cache_size_ext.
void RegisterSpriteBuiltins();
// From sprite_get_tpe on: origin, box and precision, creation, copies, saving and textures.
void RegisterSpriteEditBuiltins();
