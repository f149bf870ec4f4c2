// The game's random numbers: 31 words of state, each number the sum of two
// of them three words apart, its lowest bit dropped.
#include "base/random.h"

#include <cstdint>

enum { WORDS = 31, SEPARATION = 3, DISCARDED = 10 * WORDS };

static uint32_t words[WORDS];
static int front = SEPARATION, rear = 0;
static bool seeded = false;

void seed_game_random(unsigned seed)
{
    seeded = true;
    if (seed == 0)
        seed = 1;
    // The words from the seed by the minimal standard generator, 16807 * x
    // mod 2^31 - 1, spelt (as the C library spells it) so as not to
    // overflow 31 bits.
    int32_t word = (int32_t)seed;
    words[0] = (uint32_t)word;
    for (int i = 1; i < WORDS; i++) {
        long long hi = word / 127773;
        long long lo = word % 127773;
        word = (int32_t)(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        words[i] = (uint32_t)word;
    }
    front = SEPARATION;
    rear = 0;
    // The first numbers are poorly mixed: they are passed over.
    for (int i = 0; i < DISCARDED; i++)
        game_random();
}

int game_random()
{
    if (!seeded)
        seed_game_random(1);
    uint32_t sum = words[front] += words[rear];
    front = front + 1 < WORDS ? front + 1 : 0;
    rear = rear + 1 < WORDS ? rear + 1 : 0;
    return (int)(sum >> 1);
}
