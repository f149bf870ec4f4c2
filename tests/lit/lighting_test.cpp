// The vector paths of the lit renderers: their choice, and their colours
// against the formula trunc((c / 255) * L * 255) for every channel and every
// L from 0 to 1.
#include "lit/lighting.h"
#include "lit/lit_test.h"
#include "lit/paths.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

class Lighting : public LitTest {};

TEST_F(Lighting, UnavailablePathsFallBackToTheWidest)
{
    const int widest = lighting_path_in_use();
    EXPECT_TRUE(lighting_path_available(LIGHTING_SSE2));
    EXPECT_TRUE(lighting_path_available(widest));
    for (int path = widest + 1; path < LIGHTING_PATHS; path++)
        EXPECT_FALSE(lighting_path_available(path)) << lighting_path_name(path);
    EXPECT_EQ(widest, use_lighting_path(LIGHTING_SSE2));
    EXPECT_EQ(LIGHTING_SSE2, lighting_path_in_use());
    EXPECT_EQ(LIGHTING_SSE2, use_lighting_path(LIGHTING_PATHS));  // no such path
    EXPECT_EQ(widest, lighting_path_in_use());
    use_lighting_path(-1);
    EXPECT_EQ(widest, lighting_path_in_use());
    EXPECT_FALSE(lighting_path_available(-1));
}

// Every width the processor has is built in and in use: a path left out of
// the build (a macro lost on the way) would still pass every equality test,
// only slower.
TEST_F(Lighting, EveryWidthTheProcessorHasIsThere)
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    EXPECT_EQ(lighting_path_available(LIGHTING_AVX), (bool)__builtin_cpu_supports("avx"));
    EXPECT_EQ(lighting_path_available(LIGHTING_AVX2), (bool)__builtin_cpu_supports("avx2"));
    bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                  __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    EXPECT_EQ(lighting_path_available(LIGHTING_AVX512), avx512);
    int widest = avx512 ? LIGHTING_AVX512
                        : __builtin_cpu_supports("avx2") ? LIGHTING_AVX2
                        : __builtin_cpu_supports("avx") ? LIGHTING_AVX : LIGHTING_SSE2;
    EXPECT_EQ(lighting_path_in_use(), widest);
#else
    GTEST_SKIP() << "the vector paths are x86's";
#endif
}

static float float_from_bits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The formula for one channel, as the plain reference writes it.
static int formula_channel(int c, float light)
{
    return (int)((float)c / 255.0f * light * 255.0f);
}

// The bits of the least L in 0 .. 1 whose channel c comes out at v or more.
static uint32_t first_bits_reaching(int c, int v)
{
    uint32_t lo = 0, hi = 0x3F800000u;  // 0.0f .. 1.0f
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (formula_channel(c, float_from_bits(mid)) >= v)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

TEST_F(Lighting, ColoursEqualTheFormulaForEveryChannelAndEveryLight)
{
    // For a channel c the formula is a step function of L, never falling, and
    // so is the renderer's (the same product, with c / 255 worked out without
    // a division but to the same float).  Two such functions are equal on
    // every float L in 0..1 when they agree at each step and just below it:
    // the steps of the formula are found by bisection over the float bits,
    // and every one of them, for every c, is written through each path.
    // Also some sums the clamp has to deal with.
    std::vector<texel> pixels;
    std::vector<float> sums;
    std::vector<int> want;
    auto add = [&](int c, float sum) {
        pixels.push_back(texel{(unsigned char)c, (unsigned char)c, (unsigned char)c, 1});
        sums.push_back(sum);
        want.push_back(formula_channel(c, clamp_unit(sum)));
    };
    const float special[] = {0.0f, -0.0f, 1.0f, 0.5f, std::numeric_limits<float>::denorm_min(),
                             std::nextafter(1.0f, 2.0f), 2.0f, 1e30f, -1.0f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (int c = 0; c < 256; c++) {
        for (float s : special)
            add(c, s);
        for (int v = 1; v <= c; v++) {
            uint32_t step = first_bits_reaching(c, v);
            ASSERT_EQ(v, formula_channel(c, float_from_bits(step))) << c;  // the formula steps by one
            add(c, float_from_bits(step));
            add(c, float_from_bits(step - 1));
        }
    }
    const int rows = (int)pixels.size();
    BITMAP *column = create_bitmap(1, rows);
    on_every_lighting_path([&] {
        clear_to_color(column, makecol(1, 2, 3));
        write_lit_column(column, 0, 0, pixels.data(), sums.data(), rows);
        int wrong = 0;
        for (int r = 0; r < rows && wrong < 5; r++) {
            int w = want[r];
            if (rgb_at(column, 0, r) != (rgb{w, w, w})) {
                ADD_FAILURE() << "channel " << (int)pixels[r].r << " at L = " << sums[r] << ": "
                              << rgb_at(column, 0, r) << " instead of " << w;
                wrong++;
            }
        }
    });
    destroy_bitmap(column);
    EXPECT_GT(rows, 256 * 255);  // every step of every channel
}

TEST_F(Lighting, ChannelsKeepTheirPlaces)
{
    // Each channel lands where makecol puts it, and a height of 0 is the
    // mask colour whatever the light.
    const texel pixels[5] = {{200, 100, 50, 9}, {0, 255, 1, 255}, {255, 0, 255, 0}, {7, 8, 9, 0}, {90, 60, 30, 1}};
    const float sums[5] = {0.5f, 1.0f, 1.0f, 0.0f, 2.0f};
    const rgb want[5] = {{100, 50, 25}, {0, 255, 1}, {255, 0, 255}, {255, 0, 255}, {90, 60, 30}};
    BITMAP *column = create_bitmap(1, 5);
    on_every_lighting_path([&] {
        clear_to_color(column, makecol(1, 2, 3));
        write_lit_column(column, 0, 0, pixels, sums, 5);
        for (int r = 0; r < 5; r++)
            EXPECT_EQ(want[r], rgb_at(column, 0, r)) << r;
        write_lit_column(column, 0, 0, pixels, nullptr, 5);  // no light at all
        EXPECT_EQ((rgb{0, 0, 0}), rgb_at(column, 0, 0));
        EXPECT_EQ((rgb{255, 0, 255}), rgb_at(column, 0, 2));
    });
    destroy_bitmap(column);
}

// ---- runs of columns --------------------------------------------------------------

// One light's term by the formula, scalar, in the written order.
static float formula_term(int dx, int dy, float s, const normal &n)
{
    float fdx = (float)dx, fdy = (float)dy;
    float d = std::sqrt(fdx * fdx + fdy * fdy);
    if (d == 0.0f)
        return 0.0f;
    float e = -((fdx / d) * n.nx + (fdy / d) * n.ny);
    e = e * ((12.0f / d) * s);
    return clamp_unit(e - 1.0f);
}

// Random texels for `columns` columns of `stride` texels: about a quarter
// without height, a third without slope.
static void random_columns(std::mt19937 &random, int columns, int stride, std::vector<texel> &pixels,
                           std::vector<normal> &normals)
{
    pixels.resize((size_t)columns * stride);
    normals.resize((size_t)columns * stride);
    for (size_t i = 0; i < pixels.size(); i++) {
        pixels[i] = texel{(unsigned char)random(), (unsigned char)random(), (unsigned char)random(),
                          (unsigned char)(random() % 4 ? 1 + random() % 255 : 0)};
        normals[i] = random() % 3 ? normal{(float)(random() % 2551) / 1000.0f - 1.275f,
                                           (float)(random() % 2551) / 1000.0f - 1.275f}
                                  : normal{0.0f, 0.0f};
    }
}

// Lights `rows` rows of the columns (texels `stride` apart) into a bitmap on
// every path and compares each pixel with the formula, and the pixels
// around the run with what was there.
static void expect_run_like_formula(const std::string &what, const std::vector<texel> &pixels,
                                    const std::vector<normal> &normals, int columns, int stride, int rows,
                                    const column_light *lights, int count)
{
    BITMAP *bmp = create_bitmap(columns + 4, rows + 6);
    on_every_lighting_path([&] {
        clear_to_color(bmp, makecol(1, 2, 3));
        const column_run run = {bmp, 2, 3, pixels.data(), normals.data(), stride, columns, rows};
        light_columns(run, lights, count);
        int wrong = 0;
        for (int c = 0; c < columns && wrong < 3; c++)
            for (int r = 0; r < rows && wrong < 3; r++) {
                const texel &t = pixels[(size_t)c * stride + r];
                const normal &n = normals[(size_t)c * stride + r];
                float sum = 0.0f;
                for (int j = 0; j < count; j++) {
                    const column_light &l = lights[j];
                    if (c >= l.first && c <= l.last)
                        sum += formula_term(l.dx - c, l.dy0 - r, l.strength, n);
                }
                float light = clamp_unit(sum);
                rgb want = t.height == 0 ? rgb{255, 0, 255}
                                         : rgb{formula_channel(t.r, light), formula_channel(t.g, light),
                                               formula_channel(t.b, light)};
                if (rgb_at(bmp, 2 + c, 3 + r) != want) {
                    ADD_FAILURE() << what << ", column " << c << " row " << r << ": " << rgb_at(bmp, 2 + c, 3 + r)
                                  << " instead of " << want;
                    wrong++;
                }
            }
        EXPECT_EQ((rgb{1, 2, 3}), rgb_at(bmp, 1, 3)) << what;
        EXPECT_EQ((rgb{1, 2, 3}), rgb_at(bmp, 2, 3 + rows)) << what;
        EXPECT_EQ((rgb{1, 2, 3}), rgb_at(bmp, 2 + columns, 3)) << what;
    });
    destroy_bitmap(bmp);
}

TEST_F(Lighting, RunsEqualTheFormulaWhateverTheirShape)
{
    // Columns stored exactly as long as they are lit (nothing after them may
    // be read), any number of rows, lights reaching only some columns.
    std::mt19937 random(5);
    for (int rows = 1; rows <= 40; rows += (rows < 20 ? 1 : 7)) {
        const int columns = 11;
        std::vector<texel> pixels;
        std::vector<normal> normals;
        random_columns(random, columns, rows, pixels, normals);
        const column_light lights[4] = {{5, 3, 6.0f, 0, columns - 1},
                                        {-2, rows + 4, 30.0f, 4, columns - 1},
                                        {700, -200, 90000.0f, 0, 6},
                                        {3, rows / 2, -12.0f, 2, 2}};
        expect_run_like_formula(std::to_string(rows) + " rows", pixels, normals, columns, rows, rows, lights, 4);
    }
}

TEST_F(Lighting, RunsEqualTheFormulaWhereALightCrossesTheTablesReach)
{
    // The direction table holds lights fewer than 640 columns away; a light
    // crossing that distance within a run has some columns worked from the
    // table and the others by the formula, and the renderer, which lights
    // neighbouring columns together where all their lights are in the
    // table, must not take a column of one kind with one of the other.
    // Level-like columns: 79 rows lit of 80 stored.
    const int columns = 24, stride = 80, rows = 79;
    struct crossing {
        const char *what;
        column_light far;
    } const crossings[] = {
        {"coming within reach", {650, 20, 100.0f, 0, columns - 1}},        // |dx| 639 from column 11
        {"going out of reach", {-630, 60, 100.0f, 0, columns - 1}},        // |dx| 640 from column 10
        {"within reach from a later first", {645, 40, 100.0f, 5, columns - 1}},  // 640 at 5, 639 at 6
        {"out of reach before its last", {-637, 35, 100.0f, 0, 7}},          // 640 at column 3
    };
    std::mt19937 random(11);
    std::vector<texel> pixels;
    std::vector<normal> normals;
    random_columns(random, columns, stride, pixels, normals);
    for (const crossing &x : crossings) {
        const column_light lights[3] = {{12, 30, 20.0f, 0, columns - 1}, x.far, {-3, 70, 9.0f, 2, columns - 1}};
        expect_run_like_formula(x.what, pixels, normals, columns, stride, rows, lights, 3);
    }
}

TEST_F(Lighting, RunsEqualTheFormulaWhenALaterRunReachesFartherIntoTheTable)
{
    // The direction table's rows are filled before a run's columns, up to
    // the farthest its lights are, and only looked up after: a run whose
    // lights are near fills a few rows, a later one reaching farther must
    // find the rest filled too.  (Under ctest each test has a process of its
    // own, so the table starts empty here.)
    const int columns = 16, stride = 80, rows = 79;
    std::mt19937 random(17);
    std::vector<texel> pixels;
    std::vector<normal> normals;
    random_columns(random, columns, stride, pixels, normals);
    const column_light near[2] = {{3, 30, 20.0f, 0, columns - 1}, {-2, 50, 9.0f, 0, columns - 1}};
    const column_light far[3] = {{3, 30, 20.0f, 0, columns - 1},
                                 {420, 40, 600.0f, 0, columns - 1},
                                 {-300, 20, 400.0f, 0, columns - 1}};
    expect_run_like_formula("near lights", pixels, normals, columns, stride, rows, near, 2);
    expect_run_like_formula("lights farther than any before", pixels, normals, columns, stride, rows, far, 3);
}
