// The term of one light for a block of W rows of a column, in lanes: the
// formula of lighting.h as the column lighting (lighting.cpp) works it out,
// by the formula itself or from the direction table.  Either way every lane
// gets the formula's very bits.  Private to src/lit.
#ifndef GLOWMITES_LIT_LIGHT_TERMS_H
#define GLOWMITES_LIT_LIGHT_TERMS_H

#include "lit/direction_table.h"
#include "lit/lanes.h"

// The term of a light of strength S whose offset from row 0 of a column is
// (dx, dy0), for the W rows of the block at r0 (normals nx, ny), by the
// formula itself, e - 1 clamped.
template <int W>
LANES_INLINE void formula_term(float dx, int dy0, float strength, int r0, const typename lanes<W>::f &nx,
                               const typename lanes<W>::f &ny, typename lanes<W>::f &e)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::i I;
    I lane;
    LANES_UNROLL
    for (int k = 0; k < W; k++)
        lane[k] = k;
    V fdx;
    fill_lanes(fdx, dx);
    const V fdy = __builtin_convertvector((dy0 - r0) - lane, V);
    V d = fdx * fdx + fdy * fdy;
    sqrt_lanes(d);
    // d = 0 (the light on the texel) gives 0 / 0: NaN, clamped to 0.
    e = -((fdx / d) * nx + (fdy / d) * ny);
    e = e * ((12.0f / d) * strength);
    e = e - 1.0f;
    clamp_lanes(e);
}

// ---- from the direction table ---------------------------------------------------------
//
// The table gives a = |dx| / d, b = dy / d and k = 12 / d; with -S for S,
// e = (a * x + b * ny) * (k * -S) is the formula's -((dx/d)*nx + (dy/d)*ny)
// * ((12/d) * S) bit for bit, x being nx with the sign of dx put on.

// x: nx with the sign bit flipped where `sign` has it, the sign of a
// light's dx (table_directions): -nx for a negative dx, so that a * x is
// (dx / d) * nx.
template <class V, class U> LANES_INLINE void signed_x(const V &nx, const U &sign, V &x)
{
    x = (V)((U)nx ^ sign);
}

// The term of one light for one block (its directions at `at`, b and k
// after them; x as signed_x makes it; -S in every lane of strength), e - 1
// clamped.
template <int W>
LANES_INLINE void table_term(const float *at, const typename lanes<W>::f &x, const typename lanes<W>::f &ny,
                             const typename lanes<W>::f &strength, typename lanes<W>::f &e)
{
    typedef typename lanes<W>::f V;
    V va, vb, vk;
    load_lanes(va, at);
    load_lanes(vb, at + DIR_Q_COUNT);
    load_lanes(vk, at + 2 * DIR_Q_COUNT);
    e = (va * x + vb * ny) * (vk * strength);
    e = e - 1.0f;
    clamp_lanes(e);
}

// The same term added to sum.
template <int W>
LANES_INLINE void add_table_term(const float *at, const typename lanes<W>::f &x, const typename lanes<W>::f &ny,
                                 const typename lanes<W>::f &strength, typename lanes<W>::f &sum)
{
    typename lanes<W>::f e;
    table_term<W>(at, x, ny, strength, e);
    sum = sum + e;
}

// One light's terms added to the sums of N blocks (rows r[n], or with
// ADJACENT rows r[0] + n * W, whose table entries then lie at fixed distances
// from one pointer), its directions from the table at `a`, x the blocks' nx
// as signed_x makes it.
template <int W, int N, bool ADJACENT>
LANES_INLINE void add_table_terms(const float *a, const unsigned *r, const typename lanes<W>::f *x,
                                  const typename lanes<W>::f *ny, const typename lanes<W>::f &strength,
                                  typename lanes<W>::f *sum)
{
    if (ADJACENT)
        a += r[0];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        add_table_term<W>(ADJACENT ? a + n * W : a + r[n], x[n], ny[n], strength, sum[n]);
}

#endif
