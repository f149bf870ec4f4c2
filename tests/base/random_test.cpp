// The game's random numbers are the ones its replays were recorded with on
// Linux (the GNU C library's rand()), on every system: the first four and
// the thousandth numbers of seeds small, large and past 2^31, as glibc gives
// them.  A Windows build that took the C library's rand() would fail here.
#include "base/random.h"

#include <gtest/gtest.h>

TEST(GameRandom, GivesTheNumbersTheReplaysWereRecordedWith)
{
    struct seeded {
        unsigned seed;
        int first[4];
        int thousandth;
    };
    const seeded cases[] = {
        {0u, {1804289383, 846930886, 1681692777, 1714636915}, 1143565421},  // 0 is taken as 1
        {1u, {1804289383, 846930886, 1681692777, 1714636915}, 1143565421},
        {99u, {988039572, 1878189524, 2021321749, 1433394613}, 965068340},
        {20240611u, {1744418191, 1044225876, 971811359, 791937524}, 302384473},
        {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770}, 1698607095},
        {2147483648u, {1336741213, 1210407648, 1447044896, 337392383}, 193932953},
        {4294967295u, {254925627, 1205188300, 366127624, 1401405153}, 1892540048},
    };
    for (const seeded &c : cases) {
        seed_game_random(c.seed);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(game_random(), c.first[i]) << "seed " << c.seed << ", number " << i + 1;
        int n = 0;
        for (int i = 4; i < 1000; i++)
            n = game_random();
        EXPECT_EQ(n, c.thousandth) << "seed " << c.seed;
    }
}
