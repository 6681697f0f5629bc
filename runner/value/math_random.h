// Random numbers as scripts see them, over the runner's generator. Compiled game code
// calls these directly; the random builtins call the same routines.
#pragma once
#include <cstdint>

// (generator real in [0, 1)) × x.
double Math_Random(double x);
// lo + (generator real in [0, 1)) × (hi − lo), lo and hi the smaller and larger of a and b.
double Math_RandomRange(double a, double b);
// A whole number from 0 toward n, both included (n ≥ 0: 0..n, n < 0: n..0).
int64_t Math_IRandom(int32_t n);
// Same rule for a 64-bit bound (the irandom builtin).
int64_t Math_IRandom64(int64_t n);
// A whole number from the smaller to the larger of a and b, both included, in 32-bit arithmetic.
int32_t Math_IRandomRange(int32_t a, int32_t b);
// Same for 64-bit bounds (the irandom_range builtin).
int64_t Math_IRandomRange64(int64_t a, int64_t b);
// A 63-bit draw (two generator steps) reduced toward n, n excluded; n must not be 0.
int64_t Math_RandomInt64(int64_t n);
