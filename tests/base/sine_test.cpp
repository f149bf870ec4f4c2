// The game's sine gives glibc's sinf bits on every system: over a spread of
// every float (both signs, every exponent), where glibc's two builds
// disagree, and at the edges of its ranges.  What the game's phases reach is
// checked whole by tests/game/sine_phases_test.cpp.
#include "base/sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/fnv1a.h"

namespace {

uint32_t bits_of(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

float float_of(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Any NaN counts as one value: systems differ in the NaN they make.
uint32_t comparable_bits(float y) { return y != y ? 0x7fc00000u : bits_of(y); }

unsigned long long hash_result(unsigned long long h, float y)
{
    uint32_t bits = comparable_bits(y);
    for (int i = 0; i < 4; i++)
        h = fnv1a(h, (unsigned char)(bits >> (8 * i)));
    return h;
}

}  // namespace

// Every 97th bit pattern from 0 to 2^32 - 1: 44 million floats, the hash of
// their sines recorded with glibc 2.36's sinf.  The system's own sine is
// counted beside it: a C library that differs says so (it is not a fault).
TEST(GameSine, GivesGlibcsBitsOverASpreadOfEveryFloat)
{
    const unsigned long long GLIBC_HASH = 0x6d6222a4332dc5e5ULL;
    unsigned long long game = FNV1A_START, system = FNV1A_START;
    long long count = 0, system_differs = 0;
    uint32_t first_differing = 0;
    for (uint64_t b = 0; b <= 0xffffffffu; b += 97, count++) {
        float x = float_of((uint32_t)b);
        float ours = game_sin(x), theirs = std::sin(x);
        game = hash_result(game, ours);
        system = hash_result(system, theirs);
        if (comparable_bits(ours) != comparable_bits(theirs) && system_differs++ == 0)
            first_differing = (uint32_t)b;
    }
    EXPECT_EQ(game, GLIBC_HASH) << "over " << count << " floats; this system's sine hashes to 0x" << std::hex << system
                                << " and differs from game_sin on " << std::dec << system_differs
                                << ", the first at bits 0x" << std::hex << first_differing;
    if (system_differs > 0)
        std::printf("this system's sin differs from glibc's on %lld of %lld floats\n", system_differs, count);
}

// glibc has a build of sinf for processors with FMA (the one the game's frames
// were made with) and one without, and they disagree on these six floats
// below 120 and on their negatives, where x - n pi/2 loses most of its bits
// and the FMA rounds it once.  None is a phase of the game.
TEST(GameSine, FollowsGlibcsFmaBuildWhereItsTwoBuildsDisagree)
{
    struct disagreement {
        float x, fma, plain;
    };
    const disagreement cases[] = {
        {0x1.ab6152p+5f, -0x1.fa1152p-7f, -0x1.fa115p-7f},  {0x1.46b80ep+6f, -0x1.b54768p-10f, -0x1.b5476ap-10f},
        {0x1.46ba88p+6f, 0x1.897112p-11f, 0x1.89711p-11f},  {0x1.52e6cp+6f, 0x1.8f6114p-4f, 0x1.8f6112p-4f},
        {0x1.9eb0a8p+6f, 0x1.5dcc9cp-15f, 0x1.5dcc9ep-15f}, {0x1.d0f4aap+6f, -0x1.a44af8p-20f, -0x1.a44af6p-20f},
    };
    for (const disagreement &c : cases) {
        EXPECT_EQ(bits_of(game_sin(c.x)), bits_of(c.fma)) << c.x;
        EXPECT_EQ(bits_of(game_sin(-c.x)), bits_of(-c.fma)) << -c.x;
        EXPECT_NE(bits_of(c.fma), bits_of(c.plain));
    }
}

// The bounds between the ways of computing it (2^-12, 0.75, 120), zero's
// sign, the largest float, and what is no number.
TEST(GameSine, KeepsGlibcsBitsAtTheEdgesOfItsRanges)
{
    struct edge {
        float x, expected;
    };
    const edge cases[] = {
        {0.0f, 0.0f},
        {-0.0f, -0.0f},
        {0x1p-149f, 0x1p-149f},
        {0x1.fffffep-13f, 0x1.fffffep-13f},
        {0x1p-12f, 0x1p-12f},
        {0x1.7ffffep-1f, 0x1.5cffcp-1f},
        {0.75f, 0x1.5cffc2p-1f},
        {0x1.dffffep+6f, 0x1.29450ep-1f},
        {120.0f, 0x1.2945dep-1f},
        {0x1.fffffep+127f, -0x1.0b3366p-1f},
        {-0x1.fffffep+127f, 0x1.0b3366p-1f},
    };
    for (const edge &c : cases)
        EXPECT_EQ(bits_of(game_sin(c.x)), bits_of(c.expected)) << std::hexfloat << c.x;
    const float no_numbers[] = {INFINITY, -INFINITY, NAN};
    for (float x : no_numbers)
        EXPECT_TRUE(std::isnan(game_sin(x))) << x;
}
