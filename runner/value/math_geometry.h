// 2D and 3D geometry in 32-bit floats: directions, distances, length-direction
// components, normalised dot products and angle differences.
#pragma once

// Degrees from (x1, y1) toward (x2, y2), counter-clockwise with y down: 0 right, 90 up; 0..360.
float Math_PointDirection(float x1, float y1, float x2, float y2);
// Horizontal and vertical components of a vector; results just past a whole number snap to it.
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);
// Euclidean distances; differences, the sum of squares and the root each rounded to float.
float Math_PointDistance(float x1, float y1, float x2, float y2);
float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2);
// Dot product over the product of float lengths (NaN or infinity for a zero vector).
double Math_DotProductNormalised(float x1, float y1, float x2, float y2);
double Math_DotProductNormalised3D(float x1, float y1, float z1, float x2, float y2, float z2);
// a − b wrapped into −180 (included) to 180 (excluded), every step rounded to float.
float Math_AngleDifference(float a, float b);
