// The "3D.." group: the d3d_* names for game data of major version 1, the matrix stack, gpu_* and
// draw_light_* names from version 2, the matrix, frustum and vertex names in both.
#include "graphics/builtins_3d.h"

#include "gamedata/game_data.h"
#include "graphics/script_matrix.h"

void Init3DFunctions() {
  const bool newMode = g_GameData.majorVersion >= 2;
  if (!newMode) {
    Register3DOldFunctions();
    Register3DModelFunctions();
    Register3DLightOldFunctions();
    Register3DAlphaBlendFunctions();
  }
  Register3DMatrixFunctions();
  if (newMode) {
    Register3DMatrixStackFunctions();
    Register3DGPUFunctions();
    Register3DLightNewFunctions();
    MatrixStack_Clear();
  }
  InitVertexFormatFunctions();
  InitVertexBufferFunctions();
}
