// Script builtins of the font resources.
#pragma once

// Registers the font resource builtins in their fixed order.
void RegisterFontBuiltins();
// Registers "font_set_cache_size", which sits among the sprite builtins.
void RegisterFontCacheBuiltin();
