// Vector lanes for the lit pictures and the text strips: GCC's vector types
// of 4, 8 and 16 floats or integers, and the few operations on them that the
// vector extensions do not spell themselves.  Private to src/lit and src/text.
//
// Every lane does exactly the 32-bit operation the scalar formula does: IEEE
// multiplication, addition, division and square root give the same bits in
// vector form, the float to int conversion truncates as a C cast, and
// -ffp-contract=off keeps multiply and add apart (no target here enables
// FMA).  Wider widths are used only inside functions built for them (target
// attributes), chosen at run time.  In WebAssembly (built with -msimd128)
// the 4 lanes are its SIMD, with the same results.
//
// The vocabulary:
//   lanes<W>::f, ::i, ::u   W floats, signed and unsigned 32-bit integers;
//                           v4f, v4i, v4u, v8f ... v16u for short.
//   NAME_lanes(...)         every operation below.  Those that make a vector
//                           write it through a reference, so that no vector
//                           crosses a call in a function built without its
//                           width; shuffle_lanes alone returns one (it is the
//                           compiler's own, never a call).
//   LANES_INLINE            a helper of a vector path, always inlined into
//                           the path's own function (built for its width).
#ifndef GLOWMITES_LIT_LANES_H
#define GLOWMITES_LIT_LANES_H

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LANES_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define LANES_WASM 1
#endif

#include "lit/clamp_unit.h"

#define LANES_INLINE static inline __attribute__((always_inline))

template <int W> struct lanes {
    typedef float f __attribute__((vector_size(4 * W)));
    typedef int32_t i __attribute__((vector_size(4 * W)));
    typedef uint32_t u __attribute__((vector_size(4 * W)));
};
typedef lanes<4>::f v4f;
typedef lanes<4>::i v4i;
typedef lanes<4>::u v4u;
typedef lanes<8>::f v8f;
typedef lanes<8>::i v8i;
typedef lanes<8>::u v8u;
typedef lanes<16>::f v16f;
typedef lanes<16>::i v16i;
typedef lanes<16>::u v16u;

// ---- every width, in plain vector code ----------------------------------------------
//   fill_lanes:  every lane of v set to s;
//   load_lanes:  v from memory that need not be aligned;
//   store_lanes: v into memory that need not be aligned.
// fill_lanes is a loop on purpose: spelt {s, s, ...}, the 16-lane path
// broadcast such values afresh at every use and ran a quarter slower
// (measured); where the width is fixed, {s, s, s, s} is plain enough.
//
// LANES_UNROLL before a loop over the lanes of a vector unrolls it whole in
// WebAssembly, where clang otherwise keeps it a loop of lane-by-lane stores
// through memory (fill_lanes alone doubled the lighting's time there,
// measured); GCC unrolls such loops by itself.
#ifdef LANES_WASM
#define LANES_UNROLL _Pragma("clang loop unroll(full)")
#else
#define LANES_UNROLL
#endif
template <class V, class S> static inline void fill_lanes(V &v, S s)
{
    LANES_UNROLL
    for (unsigned k = 0; k < sizeof v / sizeof s; k++)
        v[k] = s;
}
template <class V> static inline void load_lanes(V &v, const void *from) { std::memcpy(&v, from, sizeof v); }
template <class V> static inline void store_lanes(void *to, const V &v) { std::memcpy(to, &v, sizeof v); }

// ---- one instruction or a few, per width ------------------------------------------
//   clamp_lanes:            t clamped to 0..1 as clamp_unit does (max(t, 0)
//                           gives 0 for a NaN and for -0; min(t, 1) keeps t
//                           below 1);
//   sqrt_lanes:             the correctly rounded square root;
//   any_both_set_lanes:     some lane where both x and y are not zero;
//   mask_transparent_lanes: colour becomes the mask colour where height is 0.
#ifdef LANES_X86
static inline void clamp_lanes(v4f &t) { t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }
static inline void sqrt_lanes(v4f &t) { t = _mm_sqrt_ps(t); }
static inline bool any_both_set_lanes(const v4u &x, const v4u &y)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i either_zero = _mm_or_si128(_mm_cmpeq_epi32((__m128i)x, zero), _mm_cmpeq_epi32((__m128i)y, zero));
    return _mm_movemask_ps(_mm_castsi128_ps(either_zero)) != 0xF;
}
static inline __m128i mask_transparent_half(__m128i height, __m128i mask, __m128i colour)
{
    __m128i transparent = _mm_cmpeq_epi32(height, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(transparent, mask), _mm_andnot_si128(transparent, colour));
}
static inline void mask_transparent_lanes(const v4u &height, uint32_t mask, v4u &colour)
{
    colour = (v4u)mask_transparent_half((__m128i)height, _mm_set1_epi32((int)mask), (__m128i)colour);
}

__attribute__((target("avx"))) static inline void clamp_lanes(v8f &t)
{
    t = _mm256_min_ps(_mm256_max_ps(t, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}
__attribute__((target("avx"))) static inline void sqrt_lanes(v8f &t) { t = _mm256_sqrt_ps(t); }
// AVX has no 8-lane integer comparison: the two halves.
__attribute__((target("avx"))) static inline bool any_both_set_lanes(const v8u &x, const v8u &y)
{
    const __m128i zero = _mm_setzero_si128();
    __m256i xs = (__m256i)x, ys = (__m256i)y;
    __m128i lo = _mm_or_si128(_mm_cmpeq_epi32(_mm256_castsi256_si128(xs), zero),
                              _mm_cmpeq_epi32(_mm256_castsi256_si128(ys), zero));
    __m128i hi = _mm_or_si128(_mm_cmpeq_epi32(_mm256_extractf128_si256(xs, 1), zero),
                              _mm_cmpeq_epi32(_mm256_extractf128_si256(ys, 1), zero));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(lo, hi))) != 0xF ||
           _mm_movemask_ps(_mm_castsi128_ps(lo)) != 0xF;
}
__attribute__((target("avx"))) static inline void mask_transparent_lanes(const v8u &height, uint32_t mask,
                                                                         v8u &colour)
{
    __m256i h = (__m256i)height, c = (__m256i)colour;
    __m128i m = _mm_set1_epi32((int)mask);
    __m128i lo = mask_transparent_half(_mm256_castsi256_si128(h), m, _mm256_castsi256_si128(c));
    __m128i hi = mask_transparent_half(_mm256_extractf128_si256(h, 1), m, _mm256_extractf128_si256(c, 1));
    colour = (v8u)_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The zero-masked forms: the plain ones start from an undefined register.
__attribute__((target("avx512f"))) static inline void clamp_lanes(v16f &t)
{
    const __mmask16 all = 0xFFFF;
    t = _mm512_maskz_min_ps(all, _mm512_maskz_max_ps(all, t, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
}
__attribute__((target("avx512f"))) static inline void sqrt_lanes(v16f &t) { t = _mm512_maskz_sqrt_ps(0xFFFF, t); }
__attribute__((target("avx512f"))) static inline bool any_both_set_lanes(const v16u &x, const v16u &y)
{
    __mmask16 x_set = _mm512_test_epi32_mask((__m512i)x, (__m512i)x);
    return _mm512_mask_test_epi32_mask(x_set, (__m512i)y, (__m512i)y) != 0;
}
__attribute__((target("avx512f"))) static inline void mask_transparent_lanes(const v16u &height, uint32_t mask,
                                                                              v16u &colour)
{
    __mmask16 transparent = _mm512_testn_epi32_mask((__m512i)height, (__m512i)height);
    colour = (v16u)_mm512_mask_mov_epi32((__m512i)colour, transparent, _mm512_set1_epi32((int)mask));
}
#elif defined(LANES_WASM)
// WebAssembly SIMD: pmax(0, t) is t > 0 ? t : 0 and pmin(1, t) is t < 1 ?
// t : 1, as SSE's max and min are (a NaN and -0 give 0).
static inline void clamp_lanes(v4f &t)
{
    t = (v4f)wasm_f32x4_pmin(wasm_f32x4_splat(1.0f), wasm_f32x4_pmax(wasm_f32x4_splat(0.0f), (v128_t)t));
}
static inline void sqrt_lanes(v4f &t) { t = (v4f)wasm_f32x4_sqrt((v128_t)t); }
static inline bool any_both_set_lanes(const v4u &x, const v4u &y)
{
    const v128_t zero = wasm_i32x4_splat(0);
    return wasm_v128_any_true(wasm_v128_and(wasm_i32x4_ne((v128_t)x, zero), wasm_i32x4_ne((v128_t)y, zero)));
}
static inline void mask_transparent_lanes(const v4u &height, uint32_t mask, v4u &colour)
{
    const v128_t transparent = wasm_i32x4_eq((v128_t)height, wasm_i32x4_splat(0));
    colour = (v4u)wasm_v128_bitselect(wasm_i32x4_splat((int32_t)mask), (v128_t)colour, transparent);
}
#else
static inline void clamp_lanes(v4f &t)
{
    for (int k = 0; k < 4; k++)
        t[k] = clamp_unit(t[k]);
}
static inline void sqrt_lanes(v4f &t)
{
    for (int k = 0; k < 4; k++)
        t[k] = std::sqrt(t[k]);
}
static inline bool any_both_set_lanes(const v4u &x, const v4u &y)
{
    bool any = false;
    for (int k = 0; k < 4; k++)
        any = any || (x[k] != 0 && y[k] != 0);
    return any;
}
static inline void mask_transparent_lanes(const v4u &height, uint32_t mask, v4u &colour)
{
    for (int k = 0; k < 4; k++)
        colour[k] = height[k] == 0 ? mask : colour[k];
}
#endif

// all_zero_lanes: true when none of the 8 floats of a and b is non-zero (-0
// counts as zero).
static inline bool all_zero_lanes(const v4f &a, const v4f &b)
{
    v4i bits = ((v4i)a | (v4i)b) << 1;  // drop the sign bits
#ifdef LANES_X86
    return _mm_movemask_ps((__m128)(bits == v4i{0, 0, 0, 0})) == 15;
#elif defined(LANES_WASM)
    return !wasm_v128_any_true((v128_t)bits);
#else
    return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
#endif
}

// shuffle_lanes(a, b, index): lane k of the result is lane index[k] of a and
// b taken as one vector of 2W lanes.  GCC's __builtin_shuffle itself; clang
// (the fuzz build, scripts/fuzz.sh, and Emscripten) has only a form with
// constant indices, so there it is spelt out lane by lane, with the same
// result; in WebAssembly, 4 lanes are two byte swizzles (a byte index of 16
// or more gives 0): bytes 4i .. 4i + 3 of a for i below 4, of b above.
#if defined(__clang__)
// Wide vectors returned by a function built without AVX would change the
// calling convention; every use is inlined into its path's own function.
#pragma clang diagnostic ignored "-Wpsabi"
template <class V, class I> static inline V shuffle_lanes(const V &a, const V &b, const I &index)
{
    constexpr int W = (int)(sizeof(V) / sizeof(a[0]));
#ifdef LANES_WASM
    if constexpr (W == 4) {
        const v128_t lane = wasm_v128_and((v128_t)index, wasm_i32x4_splat(2 * W - 1));
        const v128_t bytes =
            wasm_i32x4_add(wasm_i32x4_mul(lane, wasm_i32x4_splat(0x04040404)), wasm_i32x4_splat(0x03020100));
        return (V)wasm_v128_or(wasm_i8x16_swizzle((v128_t)a, bytes),
                               wasm_i8x16_swizzle((v128_t)b, wasm_i8x16_sub(bytes, wasm_i8x16_splat(16))));
    }
#endif
    V out = a;
    for (int k = 0; k < W; k++) {
        const int i = (int)index[k] & (2 * W - 1);
        out[k] = i < W ? a[i] : b[i - W];
    }
    return out;
}
#else
#define shuffle_lanes __builtin_shuffle
#endif

#endif
