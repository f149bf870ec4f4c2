// Every phase the game takes a sine of gets glibc's sinf bits from game_sin,
// on every system: the creature's flicker (fwave, +1 a tick from 0) and each
// level light (its table phase, then + its step a tick), each run to where
// adding the step no longer changes the phase, 155 to 231 hours of play at 30
// ticks a second.  A light slot no level sets stays at phase 0, step 0.  A
// level's lights restart from their table phases, and a slot the next level
// leaves alone goes on along the same run, so these runs are all the phases
// there are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "state/state.h"
#include "base/fnv1a.h"
#include "base/sine.h"
#include "levels/level_tables.h"

namespace {

// A run of phases, with how many phases it has and the hash of their sines'
// bits as Debian 12's glibc 2.36 sinf gives them.
struct phase_run {
    float start, step;
    long long phases;
    unsigned long long glibc_hash;
};

const phase_run RECORDED_RUNS[] = {
    {0.0f, 0.0f, 1, 0x315446a086a23133ULL},
    {0.0f, 0.2f, 18073721, 0xb1234b4d7bd95274ULL},
    {0.0f, 1.0f, 16777217, 0xa54d84616993c7e5ULL},
    {0.0f, 1.1f, 24945323, 0xb6efe0d70efc133eULL},
};

// The flicker's step: tick step 16 adds 1 to fwave.
const float FLICKER_STEP = 1.0f;

const phase_run *recorded_run(float start, float step)
{
    for (const phase_run &r : RECORDED_RUNS)
        if (r.start == start && r.step == step)
            return &r;
    return nullptr;
}

uint32_t bits_of(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

unsigned long long hash_bits(unsigned long long h, uint32_t bits)
{
    for (int i = 0; i < 4; i++)
        h = fnv1a(h, (unsigned char)(bits >> (8 * i)));
    return h;
}

}  // namespace

TEST(SinePhases, EveryLightAndTheFlickerHaveARecordedRun)
{
    reset_game_state();
    EXPECT_NE(recorded_run(fwave, FLICKER_STEP), nullptr) << "the flicker from " << fwave;
    EXPECT_NE(recorded_run(0.0f, 0.0f), nullptr) << "a slot no level sets";
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        const level_content &c = level_contents[level - 1];
        for (int i = 0; i < c.light_count; i++)
            EXPECT_NE(recorded_run(c.lights[i].phase, c.lights[i].phase_step), nullptr)
                << "level " << level << " light " << i << ": phase " << c.lights[i].phase << " step "
                << c.lights[i].phase_step << " has no run recorded with glibc here";
    }
}

// Each phase as light.cpp and tick.cpp advance it (one float addition a
// tick).  The system's own sine is compared beside game_sin: on Linux it is
// glibc's, and the first phase where they differ is named; elsewhere a C
// library that differs says on how many phases (that is why game_sin exists).
TEST(SinePhases, GameSineGivesGlibcsBitsOnEveryPhaseOfEveryRun)
{
    for (const phase_run &r : RECORDED_RUNS) {
        unsigned long long game = FNV1A_START, system = FNV1A_START;
        long long phases = 0, system_differs = 0;
        float first_differing = 0.0f;
        float phase = r.start;
        for (;;) {
            uint32_t ours = bits_of(game_sin(phase)), theirs = bits_of(std::sin(phase));
            game = hash_bits(game, ours);
            system = hash_bits(system, theirs);
            if (ours != theirs && system_differs++ == 0)
                first_differing = phase;
            phases++;
            float next = phase + r.step;
            if (next == phase)
                break;
            phase = next;
        }
        EXPECT_EQ(phases, r.phases) << "from " << r.start << " by " << r.step;
        EXPECT_EQ(game, r.glibc_hash) << "from " << r.start << " by " << r.step << ": this system's sine hashes to 0x"
                                      << std::hex << system << std::dec << " and differs from game_sin on "
                                      << system_differs << " phases, the first " << std::hexfloat << first_differing;
        if (system_differs > 0)
            std::printf("from %g by %g: this system's sin differs from glibc's on %lld of %lld phases\n", r.start,
                        r.step, system_differs, phases);
    }
}
