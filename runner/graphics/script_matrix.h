// What the matrix builtins keep and compute beyond the matrix maths: the matrix a script builds
// from a position, three rotations and three scales, the view frustum of the last build with its
// sphere test, and the script's stack of 51 matrices.
#pragma once

// Rotations in degrees, each negated before use; row 4 holds the position.
void Matrix_BuildTransform(float* out, float x, float y, float z, float xrot, float yrot, float zrot, float xscale,
                           float yscale, float zscale);
// (x, y, z, 1) × m without the division by w.
void Matrix_TransformPoint(const float* m, float x, float y, float z, float out[3]);

// Planes of view × projection as they are now.
void Frustum_Build();
// False when the sphere lies wholly outside one of the planes.
bool Frustum_TestSphere(float x, float y, float z, float radius);

constexpr int MATRIX_STACK_SIZE = 51;
// Entry 0 the identity, top index 0.
void MatrixStack_Clear();
// False when the stack is full; with a matrix the new top is (the one below) × m.
bool MatrixStack_Push(const float* m);
// Below the bottom the stack is cleared.
void MatrixStack_Pop();
void MatrixStack_Set(const float* m);
const float* MatrixStack_Top();
int MatrixStack_TopIndex();
