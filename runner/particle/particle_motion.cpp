// Moving particles. The plain step evaluates the cosine and sine of every angle it moves along
// and the arc tangent of every vector gravity leaves, which costs most of an update. The quick
// step carries each particle's cosine and sine from step to step instead:
//  - a direction that changes by the type's increment rotates them by a rotation worked out once
//    per type, corrected by the tiny amount the float sum of direction and increment rounds off;
//  - gravity adds its vector; the new speed is the length, the new direction an arc tangent by a
//    short polynomial, and the cosine and sine of the rounded new direction come from the vector
//    itself, turned by the tiny difference between the direction and its rounding;
//  - a direction wiggle is one of 24 rotations worked out once per type.
// The carried values differ from freshly evaluated ones by less than kTrigError (the error
// analysis is beside each constant). Every double the step rounds to a float is checked: when
// all doubles within the error bound of it round to the same float, the plain step would have
// rounded to that float too; otherwise the particle takes the plain step. So the stored floats
// are exactly those of the plain step.
#include "particle/particle_motion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace particle_motion_local {

constexpr double kRadians = 0.017453292519943295;
constexpr double kDegrees = 57.295779513082323;  // 1 / kRadians, to within an ulp
constexpr double kPi = 3.141592653589793, kHalfPi = 1.5707963267948966, kQuarterPi = 0.7853981633974483;
constexpr double kTanEighthPi = 0.41421356237309503;

// Carried cosines and sines are used only while the angle is below this many degrees in size:
// the plain step's rounding of angle × radians then moves its values by less than 2^-42.8.
constexpr float kQuickAngleLimit = 65536.0f;
// The error one quick rotation adds to the carried pair (its table value, the rotation by the
// rounding and the rotation itself, each a few ulps: under 2e-15 in all).
constexpr double kDriftUnit = 0x1p-48;
// A pair derived from a gravity vector is within 2e-14 of the true values (polynomial 1e-14,
// roundings of the angle and of its degrees): 16 units.
constexpr uint16_t kGravityDrift = 16;
// Past this the pair is evaluated afresh: 256 units are 2^-40.
constexpr uint16_t kMostDrift = 240;
// Bound on |carried − fresh| for either value: 2^-40 of drift plus 2^-42.8 of the plain
// step's own rounding of the angle, plus its library's ulp, rounded up.
constexpr double kTrigError = 0x1p-39;

inline uint32_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Whether every double within e of v rounds to the same float as v (and v is an ordinary number).
inline bool RoundsSurely(double v, double e) {
  return std::fabs(v) < 1e30 && FloatBits(static_cast<float>(v - e)) == FloatBits(static_cast<float>(v + e));
}

// The arc tangent of t for |t| ≤ tan(π/8): t × P(t²), P fitted to within 1e-14.
inline double AtanSmall(double t) {
  const double z = t * t;
  double p = 0.030662440370424447;
  p = p * z - 0.05874505621307831;
  p = p * z + 0.07563703551915192;
  p = p * z - 0.09078392072943424;
  p = p * z + 0.11110385046148014;
  p = p * z - 0.14285690423839287;
  p = p * z + 0.19999999604891977;
  p = p * z - 0.33333333330803444;
  p = p * z + 0.9999999999999732;
  return t * p;
}

// The angle of (x, y) in radians, within 2e-14 of atan2 (y, x); (x, y) must not be (0, 0).
inline double Atan2Quick(double y, double x) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double hi = std::max(ax, ay), lo = std::min(ax, ay);
  // Above tan(π/8) the angle is π/4 plus the arc tangent of a ratio that is again small.
  const bool upper = lo > kTanEighthPi * hi;
  double a = upper ? kQuarterPi + AtanSmall((lo - hi) / (lo + hi)) : AtanSmall(lo / hi);
  if (ay > ax) a = kHalfPi - a;
  if (x < 0) a = kPi - a;
  return y < 0 ? -a : a;
}

// The fresh cosine and sine of a in degrees, as the plain step evaluates them.
inline void FreshTrig(float a, double* c, double* s) {
  const double r = a * kRadians;
  *c = std::cos(r);
  *s = std::sin(r);
}

// Turns (c, s) by the angle whose cosine and sine are (tc, ts) and then by the small angle d
// (radians, below 1e-4: the terms left out are below 1e-18).
inline void Turn(double* c, double* s, double tc, double ts, double d) {
  const double dc = 1 - 0.5 * d * d, ds = d - d * d * d * (1.0 / 6);
  const double rc = tc * dc - ts * ds, rs = ts * dc + tc * ds;
  const double nc = *c * rc - *s * rs, ns = *s * rc + *c * rs;
  *c = nc;
  *s = ns;
}

uint64_t g_PlainSteps = 0;

// The most vectors the processor lets the second phase take at once.
int MostWays() {
#if defined(__x86_64__) && defined(__GNUC__)
  // (This may run during start-up, before the processor's features are otherwise looked up.)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx")) return 4;
#endif
#if defined(__SSE2__)
  return 2;
#else
  return 1;
#endif
}

// The step with every cosine and sine evaluated afresh. The pair of the stored direction is kept
// when the step evaluated it (and is then fresh).
void MovePlain(CParticle* p, const CParticleMotion& m) {
  const CParticleType& t = *m.type;
  p->xprevious = p->x;
  p->yprevious = p->y;
  p->speed = std::max(0.0f, p->speed + t.speedIncrement);
  p->direction += t.directionIncrement;
  p->orientation += t.orientationIncrement;
  if (m.gravity) {
    double c, s;
    FreshTrig(p->direction, &c, &s);
    const double vx = p->speed * c + m.gravityX;
    const double vy = -p->speed * s - m.gravityY;
    if (vx == 0 && vy == 0) {
      p->speed = 0;
    } else {
      p->speed = static_cast<float>(std::sqrt(vx * vx + vy * vy));
      p->direction = Particle_VectorToDirection(vx, vy);
    }
  }
  float d = p->direction, s = p->speed;
  if (m.directionWiggle) d += m.directionWiggleAt[(p->age + 3 * p->phase) % kParticleDirectionWiggles];
  if (m.speedWiggle) s += m.speedWiggleAt[(p->age + 4 * p->phase) % kParticleSpeedWiggles];
  if (s == 0) return;
  double c, sn;
  FreshTrig(d, &c, &sn);
  if (FloatBits(d) == FloatBits(p->direction)) {
    p->trigAngleBits = FloatBits(d);
    p->trigCos = c;
    p->trigSin = sn;
    p->trigDrift = 0;
  }
  p->x += static_cast<float>(c * s);
  p->y -= static_cast<float>(sn * s);
}

// The quick step in phases. The first turns the carried pair (for a particle that gravity pulls
// it only gathers what the turn needs); the second takes a block's gravity vectors together (two
// at a time with SSE2, four with AVX, and without branches, so that their long chains of
// arithmetic overlap): the turn, the vectors, their lengths and angles, the cosine and sine of
// the new direction, and the rounding checks; the third wiggles, checks and moves.

// The block's gravity vectors with their error bounds (spare slots to fill a last two or four),
// and what the second phase makes of them: whether the checks passed, the new speed and
// direction, and the cosine and sine of that direction.
struct Pulls {
  // What the first phase leaves: the carried pair, the turn (its pair, and the small angle it is
  // rounded by), the speed, and the type's gravity share and its rounding.
  double c0[kParticleMotionBlock + 3], s0[kParticleMotionBlock + 3];
  double tc[kParticleMotionBlock + 3], ts[kParticleMotionBlock + 3], d[kParticleMotionBlock + 3];
  double sp[kParticleMotionBlock + 3], gx[kParticleMotionBlock + 3], gy[kParticleMotionBlock + 3];
  double gr[kParticleMotionBlock + 3];
  // The gravity vector made of them, and how far the plain step's can be from it.
  double vx[kParticleMotionBlock + 3], vy[kParticleMotionBlock + 3], ev[kParticleMotionBlock + 3];
  double c[kParticleMotionBlock + 3], s[kParticleMotionBlock + 3];
  float speed[kParticleMotionBlock + 3], dir[kParticleMotionBlock + 3];
  bool ok[kParticleMotionBlock + 3];
  // The wiggles at this step: the direction wiggle with the cosine and sine of its turn, and the
  // speed wiggle (0 for types without).
  float wd[kParticleMotionBlock + 3], ws[kParticleMotionBlock + 3];
  double wc[kParticleMotionBlock + 3], wsn[kParticleMotionBlock + 3];
  // Whether any particle of the block wiggles (the others' wiggles are then filled in as none),
  // whether the second phase moved the particles along their wiggles (four at a time it does;
  // else the third phase wiggles), and the wiggled speed it moved them by.
  bool anyWiggle, wiggled;
  float movedSpeed[kParticleMotionBlock + 3];
  // The position, and the position after the move along the new direction at the new speed,
  // with whether the move's rounding is sure.
  float x[kParticleMotionBlock + 3], y[kParticleMotionBlock + 3];
  float movedX[kParticleMotionBlock + 3], movedY[kParticleMotionBlock + 3];
  bool placed[kParticleMotionBlock + 3];
};

// The error bounds of the second phase (each explained where the scalar form uses it).
constexpr double kLengthError = 0x1p-50, kAngleError = 0x1p-45, kDegreesError = 0x1p-42, kWrapError = 0x1p-43;
// A move of speed × the carried (and perhaps wiggled) pair is within speed × kMoveError of the
// plain step's: the pair's error, a wiggle's turn, and the roundings of the two products.
constexpr double kMoveError = kTrigError + kDriftUnit + 0x1p-51;

// First phase: the speed and direction increments, with the carried pair and the turn the
// increment makes (its pair and the small angle its float sum rounds by; no turn when the
// direction holds); false when the carried pair cannot serve.
struct Turning {
  float dir, speed;
  double c, s;
  bool turns;
  double tc, ts, d;
  uint16_t drift;
};

[[gnu::always_inline]] inline bool Carried(const CParticle* p, const CParticleMotion& m, Turning* out) {
  const CParticleType& t = *m.type;
  float dir = p->direction;
  if (!(std::fabs(dir) < kQuickAngleLimit)) return false;
  if (FloatBits(dir) == p->trigAngleBits && p->trigDrift <= kMostDrift) {
    out->c = p->trigCos;
    out->s = p->trigSin;
    out->drift = p->trigDrift;
  } else {
    FreshTrig(dir, &out->c, &out->s);
    out->drift = 0;
  }
  out->turns = false;
  {
    const float turned = dir + t.directionIncrement;
    if (FloatBits(turned) != FloatBits(dir)) {
      // (An increment of 0 can still turn −0 into 0: the plain step keeps such signs.)
      if (!m.turns || !m.turnsQuickly || !(std::fabs(turned) < kQuickAngleLimit)) return false;
      out->turns = true;
      out->tc = m.turnCos;
      out->ts = m.turnSin;
      // The float sum rounds the turn: (turned − dir) − increment is exact in doubles.
      out->d = (static_cast<double>(turned) - dir - t.directionIncrement) * kRadians;
      ++out->drift;
    }
    dir = turned;
  }
  out->dir = dir;
  out->speed = std::max(0.0f, p->speed + t.speedIncrement);
  return true;
}

// Fills slot k's wiggles with none.
inline void NoWiggle(Pulls* pulls, size_t k) {
  pulls->wd[k] = pulls->ws[k] = 0;
  pulls->wc[k] = 1;
  pulls->wsn[k] = 0;
}

// Fills slot k of the block's pulls with a vector the second phase measures harmlessly.
inline void Idle(Pulls* pulls, size_t k) {
  pulls->c0[k] = pulls->tc[k] = 1;
  pulls->s0[k] = pulls->ts[k] = pulls->d[k] = 0;
  pulls->sp[k] = pulls->gy[k] = pulls->gr[k] = 0;
  pulls->gx[k] = 1;
  pulls->x[k] = pulls->y[k] = 0;
  NoWiggle(pulls, k);
}

// The first phase of a particle that gravity pulls, into slot k of the block's pulls; false when
// the plain step must take over (the slot then holds a harmless vector).
[[gnu::always_inline]] inline bool BeginPulled(const CParticle* p, const CParticleMotion& m, Pulls* pulls, size_t k) {
  Turning q;
  if (!Carried(p, m, &q)) {
    Idle(pulls, k);
    return false;
  }
  pulls->x[k] = p->x;
  pulls->y[k] = p->y;
  pulls->c0[k] = q.c;
  pulls->s0[k] = q.s;
  pulls->tc[k] = q.turns ? q.tc : 1;
  pulls->ts[k] = q.turns ? q.ts : 0;
  pulls->d[k] = q.turns ? q.d : 0;
  pulls->sp[k] = q.speed;
  pulls->gx[k] = m.gravityX;
  pulls->gy[k] = m.gravityY;
  pulls->gr[k] = m.gravityRounding;
  if (!m.directionWiggle && !m.speedWiggle) return true;
  pulls->anyWiggle = true;
  if (m.directionWiggle) {
    if (!m.wigglesQuickly) {
      Idle(pulls, k);
      return false;
    }
    const int w = (p->age + 3 * p->phase) % kParticleDirectionWiggles;
    pulls->wd[k] = m.directionWiggleAt[w];
    pulls->wc[k] = m.wiggleCos[w];
    pulls->wsn[k] = m.wiggleSin[w];
  } else {
    NoWiggle(pulls, k);
  }
  pulls->ws[k] = m.speedWiggle ? m.speedWiggleAt[(p->age + 4 * p->phase) % kParticleSpeedWiggles] : 0;
  return true;
}

// The start of the second phase for slot k: the turned pair and the gravity vector. (A slot
// without a turn turns by 0, which leaves the pair as it is.)
inline void FormVector(Pulls* v, size_t k) {
  double c = v->c0[k], s = v->s0[k];
  Turn(&c, &s, v->tc[k], v->ts[k], v->d[k]);
  const double sp = v->sp[k];
  v->vx[k] = sp * c + v->gx[k];
  v->vy[k] = -sp * s - v->gy[k];
  // How far the plain step's vector can be from this one: the carried pair's error times the
  // speed, and the roundings of the products and sums.
  v->ev[k] = sp * (kTrigError + 0x1p-50) + v->gr[k];
}

// Moves (x, y) by (dx, −dy) as the plain step does, in floats, when every pair within e of
// (dx, dy) moves it to the same floats; false otherwise. (Rounding the doubles to floats and
// adding them to floats are both monotonic, so the ends of the interval settle it.)
inline bool MoveSurely(double dx, double dy, double e, float* x, float* y) {
  const auto fx = [&](double d) { return FloatBits(*x + static_cast<float>(d)); };
  const auto fy = [&](double d) { return FloatBits(*y - static_cast<float>(d)); };
  if (fx(dx - e) != fx(dx + e) || fy(dy - e) != fy(dy + e)) return false;
  *x += static_cast<float>(dx);
  *y -= static_cast<float>(dy);
  return true;
}

// Second phase, for each gravity vector (vx, vy) within ev of the plain step's: the length is the
// new speed and the angle of (vx, −vy) the new direction, when their roundings to floats are sure.
#if defined(__x86_64__) && defined(__GNUC__)
// The second phase four at a time, for processors with AVX (chosen when the program runs; the
// checks make the results the same either way).
#define PARTICLE_MOTION_WIDE 1
#define PARTICLE_WIDE __attribute__((target("avx"), always_inline)) inline
// Whether a − e and a + e round to the same floats, lane by lane (as bits 0 to 3).
PARTICLE_WIDE int SureWide(__m256d a, __m256d e) {
  const __m128i lo = _mm_castps_si128(_mm256_cvtpd_ps(_mm256_sub_pd(a, e)));
  const __m128i hi = _mm_castps_si128(_mm256_cvtpd_ps(_mm256_add_pd(a, e)));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, hi)));
}
PARTICLE_WIDE __m256d AddWide(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
PARTICLE_WIDE __m256d MulWide(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
PARTICLE_WIDE __m256d SetWide(double d) { return _mm256_set1_pd(d); }
// Whether every float of a + b and a + c (lane by lane) is the same, bit for bit (bits 0 to 3).
PARTICLE_WIDE int SameWide(__m128 a, __m128 b) {
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))));
}

template <bool kWiggles>
__attribute__((target("avx"))) void MeasureFour(Pulls* v, size_t n) {
  for (size_t k = n; k % 4; ++k) Idle(v, k);
  const __m256d zero = _mm256_setzero_pd(), tiny = SetWide(1e-300), sign = SetWide(-0.0);
  for (size_t i = 0; i < n; i += 4) {
    // FormVector, four at a time.
    const __m256d d = _mm256_loadu_pd(&v->d[i]), tc = _mm256_loadu_pd(&v->tc[i]), ts = _mm256_loadu_pd(&v->ts[i]);
    const __m256d dc = _mm256_sub_pd(SetWide(1), MulWide(MulWide(SetWide(0.5), d), d));
    const __m256d ds = _mm256_sub_pd(d, MulWide(MulWide(MulWide(d, d), d), SetWide(1.0 / 6)));
    const __m256d rc = _mm256_sub_pd(MulWide(tc, dc), MulWide(ts, ds)), rs = AddWide(MulWide(ts, dc), MulWide(tc, ds));
    const __m256d c0 = _mm256_loadu_pd(&v->c0[i]), s0 = _mm256_loadu_pd(&v->s0[i]);
    const __m256d tcos = _mm256_sub_pd(MulWide(c0, rc), MulWide(s0, rs)),
                  tsin = AddWide(MulWide(s0, rc), MulWide(c0, rs));
    const __m256d speed0 = _mm256_loadu_pd(&v->sp[i]);
    const __m256d vx = AddWide(MulWide(speed0, tcos), _mm256_loadu_pd(&v->gx[i]));
    const __m256d vy = _mm256_sub_pd(MulWide(_mm256_xor_pd(speed0, sign), tsin), _mm256_loadu_pd(&v->gy[i]));
    const __m256d ev = AddWide(MulWide(speed0, SetWide(kTrigError + 0x1p-50)), _mm256_loadu_pd(&v->gr[i]));
    const __m256d len = _mm256_sqrt_pd(AddWide(MulWide(vx, vx), MulWide(vy, vy)));
    // (A zero length fails the first check; the floor only keeps the division finite.)
    const __m256d inv = _mm256_div_pd(SetWide(1), _mm256_max_pd(len, tiny));
    int ok = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(len, MulWide(SetWide(64), ev), _CMP_GT_OQ),
                                              _mm256_cmp_pd(len, SetWide(1e30), _CMP_LT_OQ)));
    ok &= SureWide(len, AddWide(MulWide(SetWide(1.5), ev), MulWide(SetWide(kLengthError), len)));
    // The angle of (vx, −vy), as in the two-at-a-time form.
    const __m256d x = vx, y = _mm256_xor_pd(vy, sign);
    const __m256d ax = _mm256_andnot_pd(sign, x), ay = _mm256_andnot_pd(sign, y);
    const __m256d hi = _mm256_max_pd(ax, ay), lo = _mm256_min_pd(ax, ay);
    const __m256d upper = _mm256_cmp_pd(lo, MulWide(SetWide(kTanEighthPi), hi), _CMP_GT_OQ);
    const __m256d num = _mm256_sub_pd(lo, _mm256_and_pd(upper, hi));
    const __m256d den = AddWide(hi, _mm256_and_pd(upper, lo));
    const __m256d t = _mm256_div_pd(num, _mm256_max_pd(den, tiny));
    const __m256d z = MulWide(t, t);
    const __m256d z2 = MulWide(z, z), z4 = MulWide(z2, z2), z8 = MulWide(z4, z4);
    const __m256d p01 = AddWide(SetWide(0.9999999999999732), MulWide(SetWide(-0.33333333330803444), z));
    const __m256d p23 = AddWide(SetWide(0.19999999604891977), MulWide(SetWide(-0.14285690423839287), z));
    const __m256d p45 = AddWide(SetWide(0.11110385046148014), MulWide(SetWide(-0.09078392072943424), z));
    const __m256d p67 = AddWide(SetWide(0.07563703551915192), MulWide(SetWide(-0.05874505621307831), z));
    const __m256d p03 = AddWide(p01, MulWide(z2, p23)), p47 = AddWide(p45, MulWide(z2, p67));
    const __m256d p = AddWide(AddWide(p03, MulWide(z4, p47)), MulWide(z8, SetWide(0.030662440370424447)));
    __m256d a = AddWide(MulWide(t, p), _mm256_and_pd(upper, SetWide(kQuarterPi)));
    const __m256d swap = _mm256_cmp_pd(ay, ax, _CMP_GT_OQ), left = _mm256_cmp_pd(x, zero, _CMP_LT_OQ);
    a = AddWide(_mm256_and_pd(swap, SetWide(kHalfPi)), _mm256_xor_pd(a, _mm256_and_pd(swap, sign)));
    a = AddWide(_mm256_and_pd(left, SetWide(kPi)), _mm256_xor_pd(a, _mm256_and_pd(left, sign)));
    a = _mm256_xor_pd(a, _mm256_and_pd(y, sign));
    const __m256d degrees = MulWide(a, SetWide(kDegrees));
    const __m256d ea =
        AddWide(MulWide(AddWide(MulWide(MulWide(SetWide(1.5), ev), inv), SetWide(kAngleError)), SetWide(kDegrees)),
                SetWide(kDegreesError));
    ok &= _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, degrees), AddWide(ea, ea), _CMP_GT_OQ));
    const __m256d wrapped = AddWide(degrees, _mm256_and_pd(_mm256_cmp_pd(degrees, zero, _CMP_LT_OQ), SetWide(360)));
    ok &= SureWide(wrapped, AddWide(ea, SetWide(kWrapError)));
    const __m128 dir = _mm256_cvtpd_ps(wrapped);
    // The vector's own cosine and sine, turned by the rounding of the direction to a float.
    const __m256d u = MulWide(x, inv), w = MulWide(y, inv);
    const __m256d r = MulWide(_mm256_sub_pd(_mm256_cvtps_pd(dir), wrapped), SetWide(kRadians));
    const __m256d half = MulWide(MulWide(SetWide(0.5), r), r);
    const __m256d c = _mm256_sub_pd(_mm256_sub_pd(u, MulWide(w, r)), MulWide(u, half));
    const __m256d s = _mm256_sub_pd(AddWide(w, MulWide(u, r)), MulWide(w, half));
    _mm256_storeu_pd(&v->c[i], c);
    _mm256_storeu_pd(&v->s[i], s);
    const __m128 speed = _mm256_cvtpd_ps(len);
    _mm_storeu_ps(&v->speed[i], speed);
    _mm_storeu_ps(&v->dir[i], dir);
    __m256d sp, dx, dy;
    if (kWiggles) {
      // The wiggles as MoveAlong takes them: the wiggled direction turns the pair by its table
      // turn and the small angle the float sum rounds by (none when there is no wiggle: the sum
      // then is the direction itself, and the table turn is by 0), and the wiggled speed.
      const __m128 wd = _mm_loadu_ps(&v->wd[i]);
      const __m128 wiggled = _mm_add_ps(dir, wd);
      const __m256d wr =
          MulWide(_mm256_sub_pd(_mm256_sub_pd(_mm256_cvtps_pd(wiggled), _mm256_cvtps_pd(dir)), _mm256_cvtps_pd(wd)),
                  SetWide(kRadians));
      const __m256d wdc = _mm256_sub_pd(SetWide(1), MulWide(MulWide(SetWide(0.5), wr), wr));
      const __m256d wds = _mm256_sub_pd(wr, MulWide(MulWide(MulWide(wr, wr), wr), SetWide(1.0 / 6)));
      const __m256d wtc = _mm256_loadu_pd(&v->wc[i]), wts = _mm256_loadu_pd(&v->wsn[i]);
      const __m256d wrc = _mm256_sub_pd(MulWide(wtc, wdc), MulWide(wts, wds));
      const __m256d wrs = AddWide(MulWide(wts, wdc), MulWide(wtc, wds));
      const __m256d mc = _mm256_sub_pd(MulWide(c, wrc), MulWide(s, wrs)),
                    ms = AddWide(MulWide(s, wrc), MulWide(c, wrs));
      const __m128 moveSpeed = _mm_add_ps(speed, _mm_loadu_ps(&v->ws[i]));
      _mm_storeu_ps(&v->movedSpeed[i], moveSpeed);
      sp = _mm256_cvtps_pd(moveSpeed);
      dx = MulWide(mc, sp);
      dy = MulWide(ms, sp);
    } else {
      sp = _mm256_cvtps_pd(speed);
      dx = MulWide(c, sp);
      dy = MulWide(s, sp);
    }
    // The move, as the third phase makes it, checked against the error of the pair and of a
    // wiggle's turn.
    const __m256d ep = MulWide(_mm256_andnot_pd(sign, sp), SetWide(kMoveError));
    const __m128 px = _mm_loadu_ps(&v->x[i]), py = _mm_loadu_ps(&v->y[i]);
    const __m128 toX = _mm_add_ps(px, _mm256_cvtpd_ps(dx)), toY = _mm_sub_ps(py, _mm256_cvtpd_ps(dy));
    const int placed = SameWide(_mm_add_ps(px, _mm256_cvtpd_ps(_mm256_sub_pd(dx, ep))),
                                _mm_add_ps(px, _mm256_cvtpd_ps(AddWide(dx, ep)))) &
                       SameWide(_mm_sub_ps(py, _mm256_cvtpd_ps(_mm256_sub_pd(dy, ep))),
                                _mm_sub_ps(py, _mm256_cvtpd_ps(AddWide(dy, ep))));
    _mm_storeu_ps(&v->movedX[i], toX);
    _mm_storeu_ps(&v->movedY[i], toY);
    for (int k = 0; k < 4; ++k) {
      v->ok[i + k] = (ok >> k) & 1;
      v->placed[i + k] = (placed >> k) & 1;
    }
  }
  v->wiggled = kWiggles;
}
#endif

#if defined(__SSE2__)
void MeasureTwo(Pulls* v, size_t n) {
  v->wiggled = false;
  if (n % 2) Idle(v, n);
  for (size_t k = 0; k < n + n % 2; ++k) FormVector(v, k);
  const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1), tiny = _mm_set1_pd(1e-300), sign = _mm_set1_pd(-0.0);
  const __m128d tanEighth = _mm_set1_pd(kTanEighthPi), quarter = _mm_set1_pd(kQuarterPi);
  const __m128d halfPi = _mm_set1_pd(kHalfPi), pi = _mm_set1_pd(kPi), toDegrees = _mm_set1_pd(kDegrees);
  // Whether a − e and a + e round to the same floats, lane by lane (as bits 0 and 1).
  auto sure = [](__m128d a, __m128d e) {
    const __m128i lo = _mm_castps_si128(_mm_cvtpd_ps(_mm_sub_pd(a, e)));
    const __m128i hi = _mm_castps_si128(_mm_cvtpd_ps(_mm_add_pd(a, e)));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, hi))) & 3;
  };
  for (size_t i = 0; i < n; i += 2) {
    const __m128d vx = _mm_loadu_pd(&v->vx[i]), vy = _mm_loadu_pd(&v->vy[i]), ev = _mm_loadu_pd(&v->ev[i]);
    const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(vx, vx), _mm_mul_pd(vy, vy)));
    // (A zero length fails the first check; the floor only keeps the division finite.)
    const __m128d inv = _mm_div_pd(one, _mm_max_pd(len, tiny));
    int ok = _mm_movemask_pd(
        _mm_and_pd(_mm_cmpgt_pd(len, _mm_mul_pd(_mm_set1_pd(64), ev)), _mm_cmplt_pd(len, _mm_set1_pd(1e30))));
    ok &= sure(len, _mm_add_pd(_mm_mul_pd(_mm_set1_pd(1.5), ev), _mm_mul_pd(_mm_set1_pd(kLengthError), len)));
    // The angle of (vx, −vy) as Atan2Quick takes it.
    const __m128d x = vx, y = _mm_xor_pd(vy, sign);
    const __m128d ax = _mm_andnot_pd(sign, x), ay = _mm_andnot_pd(sign, y);
    const __m128d hi = _mm_max_pd(ax, ay), lo = _mm_min_pd(ax, ay);
    const __m128d upper = _mm_cmpgt_pd(lo, _mm_mul_pd(tanEighth, hi));
    const __m128d num = _mm_sub_pd(lo, _mm_and_pd(upper, hi)), den = _mm_add_pd(hi, _mm_and_pd(upper, lo));
    const __m128d t = _mm_div_pd(num, _mm_max_pd(den, tiny));
    const __m128d z = _mm_mul_pd(t, t);
    // The polynomial of AtanSmall by pairs of terms (Estrin), a shorter chain than Horner's.
    const __m128d z2 = _mm_mul_pd(z, z), z4 = _mm_mul_pd(z2, z2), z8 = _mm_mul_pd(z4, z4);
    auto pair = [&z](double lo, double hi) { return _mm_add_pd(_mm_set1_pd(lo), _mm_mul_pd(_mm_set1_pd(hi), z)); };
    const __m128d p01 = pair(0.9999999999999732, -0.33333333330803444);
    const __m128d p23 = pair(0.19999999604891977, -0.14285690423839287);
    const __m128d p45 = pair(0.11110385046148014, -0.09078392072943424);
    const __m128d p67 = pair(0.07563703551915192, -0.05874505621307831);
    const __m128d p03 = _mm_add_pd(p01, _mm_mul_pd(z2, p23)), p47 = _mm_add_pd(p45, _mm_mul_pd(z2, p67));
    const __m128d p =
        _mm_add_pd(_mm_add_pd(p03, _mm_mul_pd(z4, p47)), _mm_mul_pd(z8, _mm_set1_pd(0.030662440370424447)));
    __m128d a = _mm_add_pd(_mm_mul_pd(t, p), _mm_and_pd(upper, quarter));
    // π/2 − a above the diagonal, π − a left of the y axis, −a below the x axis (a zero y
    // of either sign leaves the angle at 0 or ±π, which the checks below treat alike).
    const __m128d swap = _mm_cmpgt_pd(ay, ax), left = _mm_cmplt_pd(x, zero);
    a = _mm_add_pd(_mm_and_pd(swap, halfPi), _mm_xor_pd(a, _mm_and_pd(swap, sign)));
    a = _mm_add_pd(_mm_and_pd(left, pi), _mm_xor_pd(a, _mm_and_pd(left, sign)));
    a = _mm_xor_pd(a, _mm_and_pd(y, sign));
    const __m128d degrees = _mm_mul_pd(a, toDegrees);
    const __m128d ea = _mm_add_pd(
        _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(1.5), ev), inv), _mm_set1_pd(kAngleError)), toDegrees),
        _mm_set1_pd(kDegreesError));
    ok &= _mm_movemask_pd(_mm_cmpgt_pd(_mm_andnot_pd(sign, degrees), _mm_add_pd(ea, ea)));
    const __m128d wrapped = _mm_add_pd(degrees, _mm_and_pd(_mm_cmplt_pd(degrees, zero), _mm_set1_pd(360)));
    ok &= sure(wrapped, _mm_add_pd(ea, _mm_set1_pd(kWrapError)));
    const __m128 dir = _mm_cvtpd_ps(wrapped);
    // The vector's own cosine and sine, turned by the rounding of the direction to a float.
    const __m128d u = _mm_mul_pd(x, inv), w = _mm_mul_pd(y, inv);
    const __m128d r = _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(dir), wrapped), _mm_set1_pd(kRadians));
    const __m128d half = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.5), r), r);
    const __m128d c = _mm_sub_pd(_mm_sub_pd(u, _mm_mul_pd(w, r)), _mm_mul_pd(u, half));
    const __m128d s = _mm_sub_pd(_mm_add_pd(w, _mm_mul_pd(u, r)), _mm_mul_pd(w, half));
    _mm_storeu_pd(&v->c[i], c);
    _mm_storeu_pd(&v->s[i], s);
    const __m128 speed = _mm_cvtpd_ps(len);
    _mm_storel_pi(reinterpret_cast<__m64*>(&v->speed[i]), speed);
    _mm_storel_pi(reinterpret_cast<__m64*>(&v->dir[i]), dir);
    v->ok[i] = ok & 1;
    v->ok[i + 1] = (ok >> 1) & 1;
    // The move, as the third phase makes it (the speed is not negative).
    const __m128d sp = _mm_cvtps_pd(speed);
    const __m128d dx = _mm_mul_pd(c, sp), dy = _mm_mul_pd(s, sp);
    const __m128d ep = _mm_mul_pd(sp, _mm_set1_pd(kMoveError));
    // Lanes x, x', y, y' of the two particles: x + dx and y − dy as the floats they store.
    const __m128 at = _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v->x[i])),
                                    _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v->y[i])));
    const __m128 flip = _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f);
    auto moved = [&](__m128d ddx, __m128d ddy) {
      return _mm_add_ps(at, _mm_xor_ps(_mm_movelh_ps(_mm_cvtpd_ps(ddx), _mm_cvtpd_ps(ddy)), flip));
    };
    const __m128 low = moved(_mm_sub_pd(dx, ep), _mm_sub_pd(dy, ep));
    const __m128 high = moved(_mm_add_pd(dx, ep), _mm_add_pd(dy, ep));
    const __m128 to = moved(dx, dy);
    const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(low), _mm_castps_si128(high))));
    _mm_storel_pi(reinterpret_cast<__m64*>(&v->movedX[i]), to);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&v->movedY[i]), to);
    v->placed[i] = (same & 5) == 5;
    v->placed[i + 1] = (same & 10) == 10;
  }
}
#endif

// The second phase one vector at a time, where nothing wider serves.
void MeasureOne(Pulls* v, size_t n) {
  v->wiggled = false;
  for (size_t i = 0; i < n; ++i) {
    FormVector(v, i);
    const double vx = v->vx[i], vy = v->vy[i], ev = v->ev[i];
    v->ok[i] = false;
    v->placed[i] = false;
    const double len = std::sqrt(vx * vx + vy * vy);
    // Near the zero vector the plain step decides whether the speed drops to 0.
    if (!(len > 64 * ev) || !RoundsSurely(len, 1.5 * ev + kLengthError * len)) continue;
    // The direction in degrees: the plain step's is within ea of it (the vectors' angles differ
    // by at most 1.5 ev / len, the arc tangents by 2e-14, and the degrees round by 2^-43).
    const double degrees = Atan2Quick(-vy, vx) * kDegrees;
    const double ea = (1.5 * ev / len + kAngleError) * kDegrees + kDegreesError;
    // At 0 the plain step may wrap to 360 or keep the sign of a zero: leave that to it.
    if (!(std::fabs(degrees) > 2 * ea)) continue;
    const double wrapped = degrees < 0 ? degrees + 360 : degrees;
    if (!RoundsSurely(wrapped, ea + kWrapError)) continue;
    const float dir = static_cast<float>(wrapped);
    // The vector's own cosine and sine, turned by the rounding of the direction to a float.
    const double u = vx / len, w = -vy / len;
    const double r = (static_cast<double>(dir) - wrapped) * kRadians;
    const double half = 0.5 * r * r;
    v->c[i] = u - w * r - u * half;
    v->s[i] = w + u * r - w * half;
    v->speed[i] = static_cast<float>(len);
    v->dir[i] = dir;
    v->ok[i] = true;
    float x = v->x[i], y = v->y[i];
    v->placed[i] = MoveSurely(v->c[i] * v->speed[i], v->s[i] * v->speed[i], v->speed[i] * kMoveError, &x, &y);
    v->movedX[i] = x;
    v->movedY[i] = y;
  }
}

// Stores a quick step's results.
[[gnu::always_inline]] inline void Commit(CParticle* p, const CParticleMotion& m, float x, float y, float speed,
                                          float dir, double c, double s, uint16_t drift) {
  p->xprevious = p->x;
  p->yprevious = p->y;
  p->x = x;
  p->y = y;
  p->speed = speed;
  p->direction = dir;
  p->orientation += m.type->orientationIncrement;
  p->trigAngleBits = FloatBits(dir);
  p->trigCos = c;
  p->trigSin = s;
  p->trigDrift = drift;
}

// Third phase: the wiggles and the move along the pair (c, s) of dir; false when a check fails.
[[gnu::always_inline]] inline bool MoveAlong(CParticle* p, const CParticleMotion& m, float dir, float speed, double c,
                                             double s, uint16_t drift) {
  // The wiggled direction and speed, with the wiggled pair.
  double mc = c, ms = s;
  bool exact = drift == 0;
  if (m.directionWiggle) {
    if (!m.wigglesQuickly) return false;
    const int k = (p->age + 3 * p->phase) % kParticleDirectionWiggles;
    const float wiggled = dir + m.directionWiggleAt[k];
    if (FloatBits(wiggled) != FloatBits(dir)) {
      if (!(std::fabs(wiggled) < kQuickAngleLimit)) return false;
      const double rounding = (static_cast<double>(wiggled) - dir - m.directionWiggleAt[k]) * kRadians;
      Turn(&mc, &ms, m.wiggleCos[k], m.wiggleSin[k], rounding);
      exact = false;
    }
  }
  float sp = speed;
  if (m.speedWiggle) sp += m.speedWiggleAt[(p->age + 4 * p->phase) % kParticleSpeedWiggles];
  float x = p->x, y = p->y;
  if (sp != 0) {
    const double dx = mc * sp, dy = ms * sp;
    if (exact) {
      x += static_cast<float>(dx);
      y -= static_cast<float>(dy);
    } else {
      // The plain step's pair is within kTrigError (and the wiggle's turn) of this one.
      if (!(std::fabs(sp) < 1e30f)) return false;
      if (!MoveSurely(dx, dy, std::fabs(sp) * kMoveError, &x, &y)) return false;
    }
  }
  Commit(p, m, x, y, speed, dir, c, s, drift);
  return true;
}

// A whole quick step of a particle that gravity does not pull.
[[gnu::always_inline]] inline bool StepUnpulled(CParticle* p, const CParticleMotion& m) {
  Turning q;
  if (!Carried(p, m, &q)) return false;
  if (q.turns) Turn(&q.c, &q.s, q.tc, q.ts, q.d);
  return MoveAlong(p, m, q.dir, q.speed, q.c, q.s, q.drift);
}

// The third phase of a particle that gravity pulls, from slot k of the block's pulls.
[[gnu::always_inline]] inline bool FinishPulled(CParticle* p, const CParticleMotion& m, const Pulls& pulls, size_t k) {
  if (!pulls.ok[k]) return false;
  const float speed = pulls.speed[k], dir = pulls.dir[k];
  const bool wiggles = m.directionWiggle || m.speedWiggle;
  if (wiggles && !pulls.wiggled) return MoveAlong(p, m, dir, speed, pulls.c[k], pulls.s[k], kGravityDrift);
  float x = p->x, y = p->y;
  if ((wiggles ? pulls.movedSpeed[k] : speed) != 0) {
    if (!pulls.placed[k]) return false;
    x = pulls.movedX[k];
    y = pulls.movedY[k];
  }
  Commit(p, m, x, y, speed, dir, pulls.c[k], pulls.s[k], kGravityDrift);
  return true;
}

}  // namespace particle_motion_local

void ParticleMotion_Prepare(CParticleMotion* m, const CParticleType& t) {
  *m = CParticleMotion{};
  m->type = &t;
  m->gravityAmount = t.gravityAmount;
  m->gravityDirection = t.gravityDirection;
  m->directionIncrement = t.directionIncrement;
  m->directionWiggleAmount = t.directionWiggle;
  m->speedWiggleAmount = t.speedWiggle;
  if (t.gravityAmount != 0) {
    const double gd = t.gravityDirection * particle_motion_local::kRadians;
    m->gravity = true;
    m->gravityX = t.gravityAmount * std::cos(gd);
    m->gravityY = t.gravityAmount * std::sin(gd);
    m->gravityRounding = 0x1p-50 * (std::fabs(m->gravityX) + std::fabs(m->gravityY));
  }
  m->turns = t.directionIncrement != 0;
  m->straight = !m->gravity && !m->turns && t.directionWiggle == 0 && t.speedWiggle == 0;
  // Rotations by more than a turn a step would add more error than the bound allows.
  m->turnsQuickly = std::fabs(t.directionIncrement) <= 360;
  particle_motion_local::FreshTrig(t.directionIncrement, &m->turnCos, &m->turnSin);
  m->directionWiggle = t.directionWiggle != 0;
  m->wigglesQuickly = std::fabs(t.directionWiggle) <= 360;
  if (m->directionWiggle) {
    for (int k = 0; k < kParticleDirectionWiggles; ++k) {
      m->directionWiggleAt[k] = t.directionWiggle * Particle_Wave(static_cast<float>(k) / 6.0f);
      particle_motion_local::FreshTrig(m->directionWiggleAt[k], &m->wiggleCos[k], &m->wiggleSin[k]);
    }
  }
  m->speedWiggle = t.speedWiggle != 0;
  if (m->speedWiggle)
    for (int k = 0; k < kParticleSpeedWiggles; ++k)
      m->speedWiggleAt[k] = t.speedWiggle * Particle_Wave(static_cast<float>(k) / 5.0f);
}

bool ParticleMotion_Matches(const CParticleMotion& m, const CParticleType& t) {
  return m.type == &t &&
         particle_motion_local::FloatBits(m.gravityAmount) == particle_motion_local::FloatBits(t.gravityAmount) &&
         particle_motion_local::FloatBits(m.gravityDirection) == particle_motion_local::FloatBits(t.gravityDirection) &&
         particle_motion_local::FloatBits(m.directionIncrement) ==
             particle_motion_local::FloatBits(t.directionIncrement) &&
         particle_motion_local::FloatBits(m.directionWiggleAmount) ==
             particle_motion_local::FloatBits(t.directionWiggle) &&
         particle_motion_local::FloatBits(m.speedWiggleAmount) == particle_motion_local::FloatBits(t.speedWiggle);
}

void ParticleMotion_MoveBlock(CParticle* const* particles, const CParticleMotion* const* motions, size_t n) {
  namespace local = particle_motion_local;
  n = std::min(n, static_cast<size_t>(kParticleMotionBlock));
  local::Pulls pulls;
  // What each particle still needs after the first phase.
  enum : uint8_t { kDone, kPulled, kPlain };
  uint8_t next[kParticleMotionBlock];
  pulls.anyWiggle = false;
  for (size_t i = 0; i < n; ++i) {
    const CParticleMotion& m = *motions[i];
    if (m.gravity) {
      next[i] = local::BeginPulled(particles[i], m, &pulls, i) ? kPulled : kPlain;
    } else {
      local::Idle(&pulls, i);
      next[i] = local::StepUnpulled(particles[i], m) ? kDone : kPlain;
    }
  }
  // With a wiggling particle in the block the others' wiggles must say none.
  if (pulls.anyWiggle)
    for (size_t i = 0; i < n; ++i)
      if (next[i] == kPulled && !motions[i]->directionWiggle && !motions[i]->speedWiggle) local::NoWiggle(&pulls, i);
  switch (g_ParticleMotionWays) {
#if defined(PARTICLE_MOTION_WIDE)
    case 4:
      if (pulls.anyWiggle) {
        local::MeasureFour<true>(&pulls, n);
      } else {
        local::MeasureFour<false>(&pulls, n);
      }
      break;
#endif
#if defined(__SSE2__)
    case 2:
      local::MeasureTwo(&pulls, n);
      break;
#endif
    default:
      local::MeasureOne(&pulls, n);
  }
  for (size_t i = 0; i < n; ++i) {
    if (next[i] == kDone || (next[i] == kPulled && local::FinishPulled(particles[i], *motions[i], pulls, i))) continue;
    ++local::g_PlainSteps;
    local::MovePlain(particles[i], *motions[i]);
  }
}

void ParticleMotion_Move(CParticle* p, const CParticleMotion& m) {
  if (m.gravity) {
    const CParticleMotion* mp = &m;
    ParticleMotion_MoveBlock(&p, &mp, 1);
    return;
  }
  // Without gravity the step needs no second phase.
  if (particle_motion_local::StepUnpulled(p, m)) return;
  ++particle_motion_local::g_PlainSteps;
  particle_motion_local::MovePlain(p, m);
}

void ParticleMotion_MovePlain(CParticle* p, const CParticleMotion& m) { particle_motion_local::MovePlain(p, m); }

int g_ParticleMotionWays = particle_motion_local::MostWays();

int ParticleMotion_UseWays(int ways) {
  if ((ways == 1 || ways == 2 || ways == 4) && ways <= particle_motion_local::MostWays()) g_ParticleMotionWays = ways;
  return g_ParticleMotionWays;
}

uint64_t ParticleMotion_PlainSteps() { return particle_motion_local::g_PlainSteps; }
void ParticleMotion_ResetPlainSteps() { particle_motion_local::g_PlainSteps = 0; }
