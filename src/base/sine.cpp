// The game's sine, in the steps of glibc's sinf (which came from Arm's
// optimized-routines, MIT licence): the argument reduced to r in about
// -pi/4..pi/4 and its quadrant n, then a short polynomial in double for
// sin(r) or cos(r) with the quadrant's sign, rounded once to a float.  The
// polynomials' coefficients are that library's; the result is not always the
// float nearest to the sine (on about 1.3 per cent of the phases the game
// meets it is one ulp off), and the game keeps those bits, so nothing here may
// be "improved".  Only IEEE double operations in the written order (the build
// contracts none into an FMA), and integer arithmetic: the same bits on every
// system.
#include "base/sine.h"

#include <cstdint>
#include <cstring>

namespace {

// sin(r) ~ r + s1 r^3 + s2 r^5 + s3 r^7 and cos(r) ~ c0 + c1 r^2 + ... + c4 r^8,
// and a second row with the cosine negated, for the quadrants where the sine
// is -cos(r).
struct polynomials {
    double c0, c1, c2, c3, c4, s1, s2, s3;
};
const polynomials QUADRANT_POLYNOMIALS[2] = {
    {0x1p0, -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10, 0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
    {-0x1p0, 0x1.ffffffd0c621cp-2, -0x1.55553e1068f19p-5, 0x1.6c087e89a359dp-10, -0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
};
// The sign r takes in quadrant n mod 4 (the cosine's is its row's).
const double QUADRANT_SIGN[4] = {1.0, -1.0, -1.0, 1.0};

// pi/2 (0x1.921fb54442d18p0) in two parts: the first of 45 bits, so that n
// times it is exact for any quadrant below 256, and the 2 bits left.
const double HALF_PI_HIGH = 0x1.921fb54442dp0;
const double HALF_PI_LOW = 0x1.8p-48;
const double TWO_OVER_PI_TIMES_2_24 = 0x1.45f306dc9c883p+23;
// pi/2 in units of 2^-62 quadrants, for the large arguments' remainder.
const double HALF_PI_TIMES_2_62 = 0x1.921fb54442d18p-62;

// The fraction bits of 2/pi (0.a2f9836e...), as 32-bit windows 8 bits apart:
// entry k is bits 8k - 23 to 8k + 8 (bits before the point are 0).
const uint32_t TWO_OVER_PI_BITS[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041,
};

uint32_t bits_of(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The exponent and the top 3 bits of the mantissa of |x|: the ranges are told
// apart by these alone, as glibc tells them, so their bounds are where these
// bits change.
uint32_t top12_of_magnitude(float x) { return (bits_of(x) >> 20) & 0x7ff; }
const uint32_t TOP12_TINY = 0x398;      // 2^-12: sin(x) rounds to x below it
const uint32_t TOP12_NEAR_0 = 0x3f4;    // 0.75: the polynomial without reduction below it
const uint32_t TOP12_SMALL = 0x42f;     // 120: reduce_small below it, reduce_large above
const uint32_t TOP12_INFINITY = 0x7f8;  // infinity and NaN from it on

// The polynomial of the quadrant's parity: sin(r) for an even quadrant, cos(r)
// for an odd one.
float quadrant_polynomial(double r, double r2, const polynomials &p, int quadrant)
{
    if ((quadrant & 1) == 0) {
        double r3 = r * r2;
        double s1 = p.s2 + r2 * p.s3;
        double r7 = r3 * r2;
        double s = r + r3 * p.s1;
        return (float)(s + r7 * s1);
    }
    double r4 = r2 * r2;
    double c2 = p.c3 + r2 * p.c4;
    double c1 = p.c0 + r2 * p.c1;
    double r6 = r4 * r2;
    double c = c1 + r4 * p.c2;
    return (float)(c + r6 * c2);
}

// |x| below 120: n the nearest whole number to x / (pi/2) (from the product
// with 2/pi in 2^24ths, truncated, then rounded by the high bits), and
// r = x - n * pi/2 rounded once, as the FMA of glibc's build for such
// processors gives it: x - n * HALF_PI_HIGH is exact (the two are within a
// factor of 2 of each other), so only the last subtraction rounds.
double reduce_small(double x, int *quadrant)
{
    int32_t scaled = (int32_t)(x * TWO_OVER_PI_TIMES_2_24) + 0x800000;
    int32_t n = scaled >= 0 ? scaled / 0x1000000 : -((-scaled + 0xffffff) / 0x1000000);  // floor
    *quadrant = n;
    double whole = (double)n;
    return (x - whole * HALF_PI_HIGH) - whole * HALF_PI_LOW;
}

// |x| of 120 or more: x's 24-bit mantissa times the bits of 2/pi that matter
// at its exponent, in 64-bit fixed point (2 bits of quadrant, 62 of
// fraction); the quadrant rounded to the nearest, and the signed remainder
// turned back into radians.
double reduce_large(uint32_t bits, int *quadrant)
{
    const uint32_t *window = &TWO_OVER_PI_BITS[(bits >> 26) & 15];
    int shift = (bits >> 23) & 7;
    uint32_t mantissa = ((bits & 0xffffff) | 0x800000) << shift;
    uint64_t high = (uint32_t)(mantissa * window[0]);  // only its low 32 bits count
    uint64_t middle = (uint64_t)mantissa * window[4];
    uint64_t low = (uint64_t)mantissa * window[8];
    uint64_t fraction = ((low >> 32) | (high << 32)) + middle;
    uint64_t n = (fraction + (1ULL << 61)) >> 62;
    fraction -= n << 62;
    int64_t remainder;
    std::memcpy(&remainder, &fraction, sizeof remainder);  // two's complement
    *quadrant = (int)n;
    return (double)remainder * HALF_PI_TIMES_2_62;
}

}  // namespace

float game_sin(float x)
{
    uint32_t top = top12_of_magnitude(x);
    double wide = x;
    if (top < TOP12_NEAR_0) {
        if (top < TOP12_TINY)
            return x;
        return quadrant_polynomial(wide, wide * wide, QUADRANT_POLYNOMIALS[0], 0);
    }
    int n, signed_quadrant;
    double r;
    if (top < TOP12_SMALL) {
        r = reduce_small(wide, &n);
        signed_quadrant = n;
    } else if (top < TOP12_INFINITY) {
        r = reduce_large(bits_of(x), &n);  // of |x|: its sign goes into the quadrant
        signed_quadrant = n + (int)(bits_of(x) >> 31);
    } else {
        return x - x;  // infinity or NaN
    }
    const polynomials &p = QUADRANT_POLYNOMIALS[(signed_quadrant & 2) ? 1 : 0];
    return quadrant_polynomial(r * QUADRANT_SIGN[signed_quadrant & 3], r * r, p, n);
}
