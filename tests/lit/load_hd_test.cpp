// Lit picture loading: cross(), texels and normals of a picture pair, the
// starting overlay, and the refusal of bad picture files.
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/lighting.h"
#include "lit/lit_test.h"
#include "lit/picture.h"

#include "support/file_bytes.h"
#include "support/heap_count.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// Compares the stored bits, so 0.0f and -0.0f count as different although == calls them equal.
// Tests use it where a value must be reproduced exactly and not just closely.
static bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One call of cross() and its expected normal: a is the height one column to the right, b the
// height one row below, c the height of the texel itself.
struct cross_case {
    unsigned a, b, c;
    float nx, ny;
};

// The expected values follow from slopes sx = (a - c) / 200 and sy = (b - c) / 200, with nx = sx *
// sqrt(|1 - sy * sy|) and ny the same with the slopes swapped. For 150, 150, 50 both slopes are
// 0.5, so both parts are 0.5 * sqrt(0.75).
TEST(Cross, WorkedExamples)
{
    const float root75 = 0.5f * std::sqrt(0.75f);
    // A drop of 255 gives the slope -1.275, whose square 1.625625 is more than 1. Without the
    // absolute value the root would be taken of -0.625625 and give NaN; with it the result is
    // about -1.008.
    const float steep = -1.275f * std::sqrt(1.275f * 1.275f - 1.0f);  // |1 - s*s| with s beyond 1
    const cross_case cases[] = {
        {7, 7, 7, 0.0f, 0.0f},          // uniform height: flat
        {200, 100, 100, 0.5f, 0.0f},    // a = c + 100: sx 0.5
        {150, 150, 50, root75, root75}, // both + 100: 0.5 * sqrt(0.75), about 0.433
        {255, 55, 55, 1.0f, 0.0f},      // a = c + 200: the root of |1 - 1| is 0
        {255, 0, 0, 1.275f, 0.0f},      // steeper than 1
        {0, 255, 255, -1.275f, 0.0f},   // falling towards larger columns
        {100, 200, 100, 0.0f, 0.5f},    // rising towards larger rows
        {0, 0, 255, steep, steep},      // falling both ways, steeper than 1
    };
    for (const cross_case &k : cases) {
        // No case expects 99, so a component that cross() left unwritten would fail the
        // comparison.
        normal n{99.0f, 99.0f};
        cross(k.a, k.b, k.c, &n);
        EXPECT_FLOAT_EQ(k.nx, n.nx) << k.a << " " << k.b << " " << k.c;
        EXPECT_FLOAT_EQ(k.ny, n.ny) << k.a << " " << k.b << " " << k.c;
    }
    normal n;
    cross(255, 0, 0, &n);
    // EXPECT_FLOAT_EQ above allows a few units in the last place and takes either sign of zero.
    // Here the bits must match: the full slope of 1.275 is unchanged by a root of 1, and the flat
    // direction is a positive zero.
    EXPECT_TRUE(same_bits(n.nx, 1.275f));
    EXPECT_TRUE(same_bits(n.ny, 0.0f));
    cross(150, 150, 50, &n);
    EXPECT_NEAR(n.nx, 0.4330127f, 1e-6f);
    // Equal slopes in both directions must give identical parts, whatever the rounding of the
    // root.
    EXPECT_TRUE(same_bits(n.nx, n.ny));
}

// The loader's normals come from kept slopes and roots instead of calling
// cross() per texel; every height difference that can occur must give
// cross()'s exact bits.
TEST(Cross, LoaderNormalsEqualCrossForEveryHeightDifference)
{
    // A 2 by 2 picture stored column after column, so texel (x, y) is at x * 2 + y. Only (0, 0)
    // has both a right and a lower neighbour, which is why out[0] alone is compared.
    texel t[4];
    normal out[4];
    long checked = 0;
    for (int da = -255; da <= 255; da++)
        for (int db = -255; db <= 255; db++) {
            // The least own height that keeps both neighbours at 0 or more. For da = -100 and db =
            // 30 it is 100, with neighbours 0 and 130. For da = 200 and db = -100 it is 100 too,
            // but the right neighbour would be 300; as a larger c only makes that worse, the pair
            // cannot occur and is skipped.
            int c = std::max(0, std::max(-da, -db));
            if (c + da > 255 || c + db > 255)
                continue;  // not two heights of one picture
            std::memset(t, 0, sizeof t);
            t[0].height = (unsigned char)c;            // (0, 0)
            t[1].height = (unsigned char)(c + db);     // (0, 1): below
            t[2].height = (unsigned char)(c + da);     // (1, 0): right
            fill_normals(t, 2, 2, 2, out);
            normal want;
            cross((unsigned)(c + da), (unsigned)(c + db), (unsigned)c, &want);
            ASSERT_TRUE(same_bits(out[0].nx, want.nx) && same_bits(out[0].ny, want.ny))
                << "da " << da << " db " << db;
            checked++;
        }
    // Of the 511 * 511 pairs, 195841 fit into heights 0 to 255. The bound catches a change to the
    // skip above that would leave most differences untested.
    EXPECT_GT(checked, 190000);
}

// These tests write and load files by relative name and create bitmaps, so they need the scratch
// folder and the running Allegro of LitTest. The Cross tests work on plain arrays and do without.
class LoadHd : public LitTest {};

// Each channel follows its own formula, so swapped channels or swapped axes show up as wrong
// values: at (1, 2) red is 9, green 6 and blue 5.
static int colour_r(int x, int y) { return (x * 7 + y) % 256; }
static int colour_g(int, int y) { return (y * 3) % 256; }
static int colour_b(int x, int y) { return (x + 2 * y) % 256; }
// The last factor is 0 wherever x + y is a multiple of 9, which scatters texels without height
// over the picture. At (4, 5) the first part is 177 but the height is 0; at (1, 2) it stays 33.
static int relief(int x, int y) { return (x * 13 + y * y * 5) % 256 * ((x + y) % 9 != 0); }

// Returns void because ASSERT_EQ leaves the function with a plain return. Such a failure ends only
// this helper, and the calling test goes on.
static void write_pair(const char *colour, const char *bump, int w, int h)
{
    ASSERT_EQ(0, write_bmp(colour, w, h, [](int x, int y, int *r, int *g, int *b) {
                  *r = colour_r(x, y);
                  *g = colour_g(x, y);
                  *b = colour_b(x, y);
              }));
    // The bump picture's red is the height; its green and blue are ignored.
    ASSERT_EQ(0, write_bmp(bump, w, h, [](int x, int y, int *r, int *g, int *b) {
                  *r = relief(x, y);
                  *g = 255 - relief(x, y);
                  *b = 77;
              }));
}

TEST_F(LoadHd, LevelSizedPairGivesTexelsNormalsAndOverlay)
{
    write_pair("full_c.bmp", "full_b.bmp", 640, 80);
    hd_image *image = load_hd("full_c.bmp", "full_b.bmp");
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(640, image->w);
    EXPECT_EQ(80, image->h);
    ASSERT_NE(nullptr, image->overlay);
    EXPECT_EQ(640, image->overlay->w);
    EXPECT_EQ(80, image->overlay->h);
    EXPECT_EQ(32, bitmap_color_depth(image->overlay));
    for (int x = 0; x < 640; x++)
        for (int y = 0; y < 80; y++) {
            // Texels and normals are stored by column with 80 to a column, so the index is x * 80
            // + y.
            const texel &t = image->pixels[x * 80 + y];
            ASSERT_EQ(colour_r(x, y), t.r) << x << "," << y;
            ASSERT_EQ(colour_g(x, y), t.g) << x << "," << y;
            ASSERT_EQ(colour_b(x, y), t.b) << x << "," << y;
            ASSERT_EQ(relief(x, y), t.height) << x << "," << y;
            ASSERT_EQ(relief(x, y), hd_height_at(image, x, y));
            const normal &n = image->normals[x * 80 + y];
            if (x == 639 || y == 79) {
                // No right or lower neighbour: no normal, colour and height kept.
                ASSERT_TRUE(n.nx == 0.0f && n.ny == 0.0f) << x << "," << y;
            } else {
                normal want;
                cross(relief(x + 1, y), relief(x, y + 1), relief(x, y), &want);
                ASSERT_TRUE(same_bits(want.nx, n.nx) && same_bits(want.ny, n.ny)) << x << "," << y;
            }
            // Before any light the overlay shows the picture unlit.
            rgb want = t.height == 0 ? rgb{255, 0, 255} : rgb{0, 0, 0};
            ASSERT_EQ(want, rgb_at(image->overlay, x, y)) << x << "," << y;
        }
    destroy_hd(image);
}

// The unlit overlay is painted a row at a time; it must hold the very pixels
// the renderer's column writer gives for no light at all.
TEST_F(LoadHd, UnlitOverlayIsWhatTheColumnWriterWritesUnlit)
{
    // A full picture, one smaller both ways, a single pixel, and one that is narrow but of full
    // height.
    const int sizes[][2] = {{640, 80}, {30, 12}, {1, 1}, {7, 80}};
    for (const auto &size : sizes) {
        write_pair("unlit_c.bmp", "unlit_b.bmp", size[0], size[1]);
        hd_image *image = load_hd("unlit_c.bmp", "unlit_b.bmp");
        ASSERT_NE(nullptr, image);
        BITMAP *want = create_bitmap(image->w, image->h);
        // The fill is neither black nor the mask colour, so a pixel the column writer skipped
        // would differ from the overlay.
        clear_to_color(want, makecol(1, 2, 3));
        // Columns start HD_IMAGE_ROWS texels apart even when the picture has fewer rows; only
        // image->h of them are written.
        for (int x = 0; x < image->w; x++)
            write_lit_column(want, x, 0, image->pixels + x * HD_IMAGE_ROWS, nullptr, image->h);
        for (int y = 0; y < image->h; y++)
            for (int x = 0; x < image->w; x++)
                ASSERT_EQ(getpixel(want, x, y), getpixel(image->overlay, x, y))
                    << size[0] << "x" << size[1] << " at " << x << "," << y;
        destroy_bitmap(want);
        destroy_hd(image);
    }
}

TEST_F(LoadHd, SmallerPictureLeavesTheRestZero)
{
    write_pair("small_c.bmp", "small_b.bmp", 30, 12);
    hd_image *image = load_hd("small_c.bmp", "small_b.bmp");
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(30, image->w);
    EXPECT_EQ(12, image->h);
    EXPECT_EQ(30, image->overlay->w);
    EXPECT_EQ(12, image->overlay->h);
    for (int x = 0; x < 640; x++)
        for (int y = 0; y < 80; y++) {
            const texel &t = image->pixels[x * 80 + y];
            const normal &n = image->normals[x * 80 + y];
            if (x < 30 && y < 12) {
                ASSERT_EQ(relief(x, y), t.height);
            } else {
                ASSERT_TRUE(t.r == 0 && t.g == 0 && t.b == 0 && t.height == 0) << x << "," << y;
            }
            // The picture's own last column 29 and last row 11 belong here too. The zero texels
            // stored beyond them are not neighbours, and taking them as such would give a false
            // slope at the edge.
            if (x >= 29 || y >= 11) {
                ASSERT_TRUE(n.nx == 0.0f && n.ny == 0.0f) << x << "," << y;
            }
        }
    // Row and column must each be checked: (0, 80) would give index 80, which lies inside the
    // array but is the top of column 1.
    const int outside[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 80}, {100000, 5}, {5, -100000}};
    for (const auto &p : outside)
        EXPECT_EQ(0, hd_height_at(image, p[0], p[1]));
    EXPECT_EQ(0, hd_height_at(nullptr, 3, 3));
    destroy_hd(image);
}

TEST_F(LoadHd, UniformBumpGivesZeroNormals)
{
    ASSERT_EQ(0, write_bmp("flat_b.bmp", 64, 20, [](int, int, int *r, int *g, int *b) {
                  *r = 120;
                  *g = *b = 0;
              }));
    ASSERT_EQ(0, write_bmp("flat_c.bmp", 64, 20, [](int x, int, int *r, int *g, int *b) { *r = *g = *b = x; }));
    hd_image *image = load_hd("flat_c.bmp", "flat_b.bmp");
    ASSERT_NE(nullptr, image);
    // The loop covers the whole store, not just the 64 by 20 picture. An edge texel measured
    // against the empty store would fall from 120 to 0, a slope of -0.6.
    for (int i = 0; i < 640 * 80; i++)
        ASSERT_TRUE(image->normals[i].nx == 0.0f && image->normals[i].ny == 0.0f) << i;
    destroy_hd(image);
}

TEST_F(LoadHd, ColourFileAsItsOwnBumpUsesItsRed)
{
    write_pair("self_c.bmp", "self_unused_b.bmp", 16, 8);
    hd_image *image = load_hd("self_c.bmp", "self_c.bmp");
    ASSERT_NE(nullptr, image);
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < 8; y++) {
            EXPECT_EQ(colour_r(x, y), image->pixels[x * 80 + y].height);
        }
    destroy_hd(image);
}

// ---- bad picture files ------------------------------------------------------


static void make_bad_files()
{
    write_pair("good_c.bmp", "good_b.bmp", 640, 80);
    write_pair("tiny_c.bmp", "tiny_b.bmp", 20, 10);
    write_pair("wide_c.bmp", "wide_b.bmp", 641, 80);
    write_pair("tall_c.bmp", "tall_b.bmp", 640, 81);
    std::string good = read_bytes("good_b.bmp");
    // A row of 640 pixels at 24 bits takes 1920 bytes, so the headers stay whole and only part of
    // one row is lost.
    write_bytes("truncated_b.bmp", good.substr(0, good.size() - 700));
    // Thirty bytes end inside the info header, which follows the 14-byte file header.
    write_bytes("headless_b.bmp", good.substr(0, 30));
    write_bytes("empty_b.bmp", "");
    write_bytes("garbage_b.bmp", std::string(5000, 'x'));
    std::string fake = good;
    fake[14] = 77;  // a header size no BMP reader knows
    write_bytes("oddheader_b.bmp", fake);
    unlink("missing_b.bmp");
    unlink("missing_c.bmp");
}

struct bad_pair {
    const char *colour, *bump;
    const char *named;   // the file the message must name
    const char *reason;  // a word of the reason
};

static const bad_pair bad_pairs[] = {
    {"good_c.bmp", "missing_b.bmp", "missing_b.bmp", "No such file"},
    {"missing_c.bmp", "good_b.bmp", "missing_c.bmp", "No such file"},
    {"good_c.bmp", "truncated_b.bmp", "truncated_b.bmp", "truncated"},
    {"good_c.bmp", "headless_b.bmp", "headless_b.bmp", "truncated"},
    {"good_c.bmp", "empty_b.bmp", "empty_b.bmp", "truncated"},
    {"good_c.bmp", "garbage_b.bmp", "garbage_b.bmp", "not a BMP"},
    {"good_c.bmp", "oddheader_b.bmp", "oddheader_b.bmp", "unreadable"},
    {"wide_c.bmp", "wide_b.bmp", "wide_b.bmp", "larger than 640x80"},
    {"tall_c.bmp", "tall_b.bmp", "tall_b.bmp", "larger than 640x80"},
    {"good_c.bmp", "tiny_b.bmp", "tiny_b.bmp", "20x10"},
    {"tiny_c.bmp", "good_b.bmp", "good_b.bmp", "640x80"},
};

TEST_F(LoadHd, BadFilesGiveNullOneLineAndReleaseEverything)
{
    make_bad_files();
    for (const bad_pair &k : bad_pairs) {
        // The first attempt lets Allegro set up whatever it keeps for good;
        // the second must leave the heap exactly as it found it.
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, load_hd(k.colour, k.bump)) << k.colour << " " << k.bump;
        std::string first = testing::internal::GetCapturedStderr();
        // The string first is alive at both counts and cancels out, while err is gone before the
        // second because the inner block has ended.
        long before = heap_blocks_in_use();
        {
            testing::internal::CaptureStderr();
            hd_image *image = load_hd(k.colour, k.bump);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(nullptr, image);
            // The same message twice shows that a failed load leaves nothing behind that changes
            // the next one.
            EXPECT_EQ(first, err);
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
            EXPECT_NE(std::string::npos, err.find(std::string("\"") + k.named + "\"")) << err;
            EXPECT_NE(std::string::npos, err.find(k.reason)) << err;
        }
        EXPECT_EQ(before, heap_blocks_in_use()) << k.colour << " " << k.bump;
    }
}

TEST_F(LoadHd, GoodPairAfterBadOnesStillLoads)
{
    make_bad_files();
    hd_image *image = load_hd("good_c.bmp", "good_b.bmp");
    ASSERT_NE(nullptr, image);
    destroy_hd(image);
    destroy_hd(nullptr);
}

// Pictures Allegro leaves in their own 24-bit or 8-bit format (colour
// conversion off) give the same texels as converted ones.
TEST_F(LoadHd, PicturesKeptInTheirOwnFormatGiveTheSameTexels)
{
    write_pair("deep_c.bmp", "deep_b.bmp", 37, 11);
    BITMAP *paletted = create_bitmap_ex(8, 37, 11);
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
        pal[i].r = (unsigned char)(i % 64);
        pal[i].g = (unsigned char)((i * 3) % 64);
        pal[i].b = (unsigned char)(63 - i % 64);
    }
    for (int x = 0; x < 37; x++)
        for (int y = 0; y < 11; y++)
            putpixel(paletted, x, y, (x * 11 + y * 5) % 256);
    ASSERT_EQ(0, save_bmp("paletted_b.bmp", paletted, pal));
    destroy_bitmap(paletted);

    hd_image *converted = load_hd("deep_c.bmp", "paletted_b.bmp");
    set_color_conversion(COLORCONV_NONE);
    hd_image *kept = load_hd("deep_c.bmp", "paletted_b.bmp");
    BITMAP *as_8 = load_bmp("paletted_b.bmp", nullptr), *as_24 = load_bmp("deep_c.bmp", nullptr);
    // The conversion mode is global to Allegro, so it is put back before the first assertion that
    // could leave the test.
    set_color_conversion(COLORCONV_TOTAL);
    ASSERT_TRUE(as_8 && as_24);
    // Shows that the mode took effect; otherwise two converted pictures would be compared with
    // each other.
    EXPECT_EQ(8, bitmap_color_depth(as_8));
    EXPECT_EQ(24, bitmap_color_depth(as_24));
    destroy_bitmap(as_8);
    destroy_bitmap(as_24);
    ASSERT_NE(nullptr, converted);
    ASSERT_NE(nullptr, kept);
    for (int x = 0; x < 37; x++)
        for (int y = 0; y < 11; y++) {
            const texel &a = converted->pixels[x * 80 + y], &b = kept->pixels[x * 80 + y];
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.height == b.height) << x << "," << y;
            ASSERT_EQ(colour_r(x, y), b.r);
            int index = (x * 11 + y * 5) % 256;
            // The height is the palette's red, widened from 6 to 8 bits. At (36, 10) the sum 446
            // wraps to index 190, whose red is 62 while its green is 58 and its blue 1.
            ASSERT_EQ(_rgb_scale_6[index % 64], b.height) << x << "," << y;
        }
    destroy_hd(converted);
    destroy_hd(kept);
}
