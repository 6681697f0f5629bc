// The "Graphic.." group: its families in table order.
#include "graphics/builtins_graphics.h"

void InitGraphicsFunctions() {
  RegisterDisplayBuiltins();
  RegisterWindowBuiltins();
  RegisterScreenBuiltins();
  RegisterDrawColourBuiltins();
  RegisterDrawShapeBuiltins();
  RegisterTextureBuiltins();
  RegisterTextBuiltins();
  RegisterSpriteDrawBuiltins();
  RegisterBackgroundDrawBuiltins();
  RegisterShaderCornerIdBuiltins();
  // The legacy tile builtins and the skeleton builtins join the group here, with their layers.
  RegisterSurfaceBuiltins();
  RegisterVectorSpriteBuiltins();
}
