// The generated pictures fit the game: level pairs of 640 x 80, sprite strips
// of whole frames with bump strips as large as their colour strips, open air
// at every start and exit, height 0 wherever a sprite behind the level shows
// through, and walls with relief steep enough for the light to find.
#include "world.h"

#include "support/headless.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>


namespace {

struct bmp_deleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
typedef std::unique_ptr<BITMAP, bmp_deleter> bmp_ptr;

bmp_ptr load(const std::string &file)
{
    start_headless_allegro();
    return bmp_ptr(load_bmp(data_path(file).c_str(), nullptr));
}

// Heights (red of the bump picture) of a level, as the game reads them.
struct heights {
    int w = 0, h = 0;
    std::vector<int> v;
    int at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : v[y * w + x]; }
};

heights level_heights(const std::string &stem)
{
    heights out;
    bmp_ptr b = load(stem + "_b.bmp");
    if (!b)
        return out;
    out.w = b->w;
    out.h = b->h;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            out.v.push_back(getr(getpixel(b.get(), x, y)));
    return out;
}

const char *picture_of(int level)
{
    for (int i = 0; i < world_start_count; i++)
        if (world_starts[i].level == level)
            return world_starts[i].picture.c_str();
    return "";
}

}  // namespace

TEST(Pictures, LevelPairsAre640By80)
{
    for (const char *stem : {"level1", "level2b", "level3", "level4", "zimbe"}) {
        for (const char *end : {"_c.bmp", "_b.bmp"}) {
            bmp_ptr b = load(std::string(stem) + end);
            ASSERT_TRUE(b) << stem << end;
            EXPECT_EQ(b->w, 640) << stem << end;
            EXPECT_EQ(b->h, 80) << stem << end;
        }
    }
}

TEST(Pictures, SpriteStripsHoldWholeFramesAndMatchingBumps)
{
    for (int i = 0; i < world_sprite_count; i++) {
        const world_sprite &s = world_sprites[i];
        bmp_ptr c = load(s.colour), b = load(s.bump);
        ASSERT_TRUE(c) << s.colour;
        ASSERT_TRUE(b) << s.bump;
        EXPECT_EQ(c->w % s.frames, 0) << s.colour;
        EXPECT_GT(c->w / s.frames, 0) << s.colour;
        EXPECT_EQ(b->w, c->w) << s.bump;
        EXPECT_EQ(b->h, c->h) << s.bump;
        EXPECT_LE(c->w, 2048) << s.colour;
        EXPECT_LE(c->h, 256) << s.colour;
    }
}

TEST(Pictures, StartsAndExitsLieInOpenAir)
{
    for (int i = 0; i < world_start_count; i++) {
        heights h = level_heights(world_starts[i].picture);
        int x = (int)world_starts[i].x, y = (int)world_starts[i].y;
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++)
                EXPECT_LE(h.at(x + dx, y + dy), 20) << "level " << world_starts[i].level << " start";
    }
    for (int i = 0; i < world_exit_count; i++) {
        const world_exit &e = world_exits[i];
        heights h = level_heights(picture_of(e.level));
        int open = 0;
        for (int y = e.y1 + 1; y < e.y2; y++)
            for (int x = e.x1 + 1; x < e.x2; x++)
                open += h.at(x, y) <= 20;
        EXPECT_GE(open, 12) << "exit of level " << e.level << " to " << e.target;
    }
}

TEST(Pictures, SpritesBehindTheLevelShowThroughOpenAir)
{
    // Every opaque pixel of frame 0 of a sprite drawn behind the level (kinds
    // 0 and 1) must lie on level height 0 where the sprite starts.
    for (int i = 0; i < world_sprite_count; i++) {
        const world_sprite &s = world_sprites[i];
        if (s.kind == 2 || s.x < 0)
            continue;
        heights lv = level_heights(picture_of(s.level));
        bmp_ptr c = load(s.colour), b = load(s.bump);
        ASSERT_TRUE(c && b);
        int fw = c->w / s.frames, hidden = 0;
        for (int f = 0; f < s.frames; f++)
            for (int y = 0; y < c->h; y++)
                for (int x = 0; x < fw; x++) {
                    int p = getpixel(c.get(), f * fw + x, y);
                    bool opaque = s.kind == 0 ? getr(getpixel(b.get(), f * fw + x, y)) > 0
                                              : !(getr(p) == 255 && getg(p) == 0 && getb(p) == 255);
                    if (opaque && lv.at(s.x + x, s.y + y) != 0)
                        hidden++;
                }
        EXPECT_EQ(hidden, 0) << s.colour << " at " << s.x << "," << s.y << " in level " << s.level;
    }
    // The skull walks along rows 5 .. 20 of level 3 over every column, its eye
    // a little lower; the spirits of level 2 roam rows 0 .. 33 above the
    // woods in the middle of the level.
    heights l3 = level_heights("level3"), l2 = level_heights("level2b");
    for (int x = 0; x < 640; x++)
        for (int y = 0; y <= 21; y++)
            ASSERT_EQ(l3.at(x, y), 0) << "skull band at " << x << "," << y;
    for (int x = 110; x <= 330; x++)
        for (int y = 0; y <= 33; y++)
            ASSERT_EQ(l2.at(x, y), 0) << "spirit band at " << x << "," << y;
}

TEST(Pictures, WallsCarryStrongReliefAndAirOnlyFaintRelief)
{
    for (const char *stem : {"level1", "level2b", "level3", "level4", "zimbe"}) {
        heights h = level_heights(stem);
        int solid = 0, steep = 0, air_too_high = 0;
        for (int y = 0; y + 1 < h.h; y++)
            for (int x = 0; x + 1 < h.w; x++) {
                int c = h.at(x, y);
                if (c > 20) {
                    solid++;
                    int step = std::max(std::abs(h.at(x + 1, y) - c), std::abs(h.at(x, y + 1) - c));
                    steep += step >= 30;
                }
            }
        for (int v : h.v)
            air_too_high += v > 20 && v < 21;  // no heights between the two ranges exist anyway
        ASSERT_GT(solid, 0) << stem;
        EXPECT_GT(steep * 100 / solid, 45) << stem << ": too little steep relief on the walls";
        EXPECT_EQ(air_too_high, 0);
    }
}
