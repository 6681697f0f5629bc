// Registration of the "3D.." builtin group. Game data of major version 1 gets the old 3D
// interface (the d3d_* names), version 2 and later the script matrix stack, the GPU state
// builtins and the draw_light_* names; the matrix, frustum and flush builtins are in both.
#pragma once

void Init3DFunctions();
// The families, each registering its names in table order.
void Register3DOldFunctions();
void Register3DModelFunctions();
void Register3DLightOldFunctions();
void Register3DAlphaBlendFunctions();
void Register3DMatrixFunctions();
void Register3DMatrixStackFunctions();
void Register3DGPUFunctions();
void Register3DLightNewFunctions();
void InitVertexFormatFunctions();
void InitVertexBufferFunctions();
// Release mode swaps the vertex writers, vertex_submit and vertex_freeze to their fast bodies
// (false) or back to the validating ones (true).
void Function_Vertex_Rebind(bool validating);
// The copies of vertex buffers into byte buffers, registered with the buffer builtins.
void RegisterVertexBufferCopyBuiltins();
