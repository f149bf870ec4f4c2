// Lit sprites: loading of strips, reset and its console line, lighting of the
// current frame (against the worked example and the plain reference, on every
// vector path), the A key diagnostic, frames past the strip, sprites out of
// view, and the connections.
#include "lit/fixtures.h"
#include "lit/hd_sprite.h"
#include "lit/lit_test.h"
#include "lit/paths.h"
#include "lit/reference.h"

#include "support/console.h"
#include "support/heap_count.h"

#include <cstdio>
#include <cstring>
#include <string>

class Sprites : public LitTest {};

static int strip_height(int x, int y) { return (x * 31 + y * 17) % 200 * ((x + 2 * y) % 5 != 0); }

static void write_strip(const char *colour, const char *bump, int w, int h)
{
    ASSERT_EQ(0, write_bmp(colour, w, h, [](int x, int y, int *r, int *g, int *b) {
                  *r = (x * 3) % 256;
                  *g = (y * 5) % 256;
                  *b = (x + y) % 256;
              }));
    ASSERT_EQ(0, write_bmp(bump, w, h, [](int x, int y, int *r, int *g, int *b) {
                  *r = strip_height(x, y);
                  *g = *b = 9;
              }));
}

struct frame_case {
    int strip_w, frames, frame_w;
};

TEST_F(Sprites, LoadSplitsTheStripIntoFrames)
{
    write_strip("strip40_c.bmp", "strip40_b.bmp", 40, 12);
    const frame_case cases[] = {{40, 8, 5}, {40, 3, 13}, {40, 1, 40}, {40, 40, 1}, {40, 41, 0}};
    for (const frame_case &k : cases) {
        hd_sprite *s = load_hd_sprite("strip40_c.bmp", "strip40_b.bmp", 375, 35, 1, 0.5f, 5, 0, k.frames);
        ASSERT_NE(nullptr, s) << k.frames;
        EXPECT_EQ(k.frame_w, s->frame_w) << k.frames;
        EXPECT_EQ(12, s->frame_h);
        EXPECT_EQ(k.frames, s->frames);
        ASSERT_NE(nullptr, s->lit_frame);
        EXPECT_EQ(k.frame_w, s->lit_frame->w);
        EXPECT_EQ(12, s->lit_frame->h);
        destroy_hd_sprite(s);
    }
}

TEST_F(Sprites, LoadStoresTexelsNormalsAndStartValues)
{
    write_strip("strip_c.bmp", "strip_b.bmp", 64, 20);
    hd_sprite *s = load_hd_sprite("strip_c.bmp", "strip_b.bmp", 375, 35, 6, 0.5f, 5, 0, 8);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(375, s->x);
    EXPECT_EQ(35, s->y);
    EXPECT_EQ(375, s->start_x);
    EXPECT_EQ(35, s->start_y);
    EXPECT_EQ(6, s->behaviour);
    EXPECT_EQ(0.5f, s->anim_step);
    EXPECT_EQ(5, s->param);
    EXPECT_EQ(0, s->kind);
    EXPECT_EQ(0, s->cur_frame);
    EXPECT_EQ(0, s->counter);
    EXPECT_EQ(0.0f, s->anim_phase);
    EXPECT_EQ(nullptr, s->plain);
    EXPECT_EQ(64, s->stored_cols);
    EXPECT_EQ(20, s->stored_rows);  // only the rows the strip has
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < HD_SPRITE_ROWS; y++) {
            int want = y < 20 ? strip_height(x, y) : 0;
            ASSERT_EQ(want, hd_sprite_height_at(s, x, y));
            if (y >= 20)
                continue;  // not stored: read as zero
            const texel &t = s->pixels[x * 20 + y];
            const normal &n = s->normals[x * 20 + y];
            ASSERT_EQ(want, t.height) << x << "," << y;
            ASSERT_EQ((x * 3) % 256, t.r);
            if (x < 63 && y < 19) {
                normal c;
                cross(strip_height(x + 1, y), strip_height(x, y + 1), strip_height(x, y), &c);
                ASSERT_TRUE(c.nx == n.nx && c.ny == n.ny) << x << "," << y;
            } else {
                ASSERT_TRUE(n.nx == 0.0f && n.ny == 0.0f) << x << "," << y;
            }
        }
    // Outside the strip every height is 0.
    EXPECT_EQ(0, hd_sprite_height_at(s, 64, 0));
    EXPECT_EQ(0, hd_sprite_height_at(s, 5000, 3));
    EXPECT_EQ(0, hd_sprite_height_at(s, -1, 3));
    EXPECT_EQ(0, hd_sprite_height_at(s, 3, 256));
    EXPECT_EQ(0, hd_sprite_height_at(s, 3, -1));
    EXPECT_EQ(0, hd_sprite_height_at(nullptr, 3, 3));
    destroy_hd_sprite(s);
    destroy_hd_sprite(nullptr);
}

TEST_F(Sprites, PlainKindsKeepTheirColourStrip)
{
    write_strip("plain_c.bmp", "plain_b.bmp", 48, 10);
    const int kinds[] = {1, 2};
    for (int kind : kinds) {
        // Some plain sprites pass their colour strip as the bump strip too.
        hd_sprite *s = load_hd_sprite("plain_c.bmp", "plain_c.bmp", 10, 20, 2, 0.9f, 5, kind, 8);
        ASSERT_NE(nullptr, s);
        ASSERT_NE(nullptr, s->plain);
        EXPECT_EQ(48, s->plain->w);
        EXPECT_EQ(10, s->plain->h);
        EXPECT_EQ(32, bitmap_color_depth(s->plain));
        EXPECT_EQ((rgb{(7 * 3) % 256, (4 * 5) % 256, 11}), rgb_at(s->plain, 7, 4));
        EXPECT_EQ((7 * 3) % 256, hd_sprite_height_at(s, 7, 4));  // the colour's red is the height
        destroy_hd_sprite(s);
    }
}

struct bad_strip {
    const char *colour, *bump;
    int frames;
    const char *named, *reason;
};

TEST_F(Sprites, BadStripsGiveNullOneLineAndReleaseEverything)
{
    write_strip("okstrip_c.bmp", "okstrip_b.bmp", 2048, 256);
    write_strip("widestrip_c.bmp", "widestrip_b.bmp", 2049, 4);
    write_strip("tallstrip_c.bmp", "tallstrip_b.bmp", 8, 257);
    write_strip("otherstrip_c.bmp", "otherstrip_b.bmp", 2048, 255);
    std::remove("nostrip_b.bmp");
    const bad_strip cases[] = {
        {"okstrip_c.bmp", "nostrip_b.bmp", 8, "nostrip_b.bmp", "No such file"},
        {"nostrip_c.bmp", "okstrip_b.bmp", 8, "nostrip_c.bmp", "No such file"},
        {"widestrip_c.bmp", "widestrip_b.bmp", 8, "widestrip_b.bmp", "larger than 2048x256"},
        {"tallstrip_c.bmp", "tallstrip_b.bmp", 8, "tallstrip_b.bmp", "larger than 2048x256"},
        {"okstrip_c.bmp", "otherstrip_b.bmp", 8, "otherstrip_b.bmp", "2048x255"},
        {"okstrip_c.bmp", "okstrip_b.bmp", 0, "okstrip_c.bmp", "frames"},
        {"okstrip_c.bmp", "okstrip_b.bmp", -3, "okstrip_c.bmp", "frames"},
    };
    for (const bad_strip &k : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, load_hd_sprite(k.colour, k.bump, 1, 2, 3, 0.5f, 5, 1, k.frames));
        testing::internal::GetCapturedStderr();
        long before = heap_blocks_in_use();
        {
            testing::internal::CaptureStderr();
            hd_sprite *s = load_hd_sprite(k.colour, k.bump, 1, 2, 3, 0.5f, 5, 1, k.frames);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(nullptr, s);
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
            EXPECT_NE(std::string::npos, err.find(std::string("\"") + k.named + "\"")) << err;
            EXPECT_NE(std::string::npos, err.find(k.reason)) << err;
        }
        EXPECT_EQ(before, heap_blocks_in_use()) << k.colour << " " << k.bump;
    }
    // The largest strip the record holds loads.
    hd_sprite *s = load_hd_sprite("okstrip_c.bmp", "okstrip_b.bmp", 1, 2, 3, 0.5f, 5, 1, 8);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(256, s->frame_w);
    destroy_hd_sprite(s);
}

// ---- sprites sharing one strip ------------------------------------------------------
//
// A sprite made on another's strip is what loading the same files would
// make, with its own place, frames, behaviour and lit frame; the strip goes
// with the last sprite holding it, whichever that is.

struct share_case {
    const char *what;
    int model_kind, kind, frames;
    int release_order[3];  // 0 the model, 1 and 2 the two shares
};

TEST_F(Sprites, ASharedSpriteIsTheLoadedOneOnTheSameStrip)
{
    write_strip("share_c.bmp", "share_b.bmp", 48, 10);
    write_strip("shareplain_c.bmp", "shareplain_unused_b.bmp", 48, 10);
    const share_case cases[] = {
        {"lit, model released first", 0, 0, 8, {0, 1, 2}},
        {"lit, model released last", 0, 0, 4, {2, 1, 0}},
        {"lit, model released between", 0, 0, 3, {1, 0, 2}},
        {"plain behind", 1, 1, 8, {0, 2, 1}},
        {"plain in front", 2, 2, 6, {2, 0, 1}},
        {"lit on a plain sprite's strip", 2, 0, 8, {0, 1, 2}},
    };
    for (const share_case &k : cases) {
        SCOPED_TRACE(k.what);
        const bool plain = k.model_kind != 0;
        const char *colour = plain ? "shareplain_c.bmp" : "share_c.bmp";
        const char *bump = plain ? "shareplain_c.bmp" : "share_b.bmp";
        long before = heap_blocks_in_use();
        hd_sprite *held[3] = {};
        held[0] = load_hd_sprite(colour, bump, 10, 20, 2, 0.9f, 5, k.model_kind, 8);
        ASSERT_NE(nullptr, held[0]);
        held[1] = share_hd_sprite(held[0], 30 + k.frames, 21, 7, 0.25f, 9, k.kind, k.frames);
        held[2] = share_hd_sprite(held[1], 50, 22, 11, 0.5f, 3, k.kind, k.frames);
        hd_sprite *loaded = load_hd_sprite(colour, bump, 30 + k.frames, 21, 7, 0.25f, 9, k.kind, k.frames);
        ASSERT_TRUE(held[1] && held[2] && loaded);
        hd_sprite *s = held[1];
        EXPECT_EQ(held[0]->pixels, s->pixels);
        EXPECT_EQ(held[0]->normals, s->normals);
        EXPECT_EQ(held[0]->pixels, held[2]->pixels);
        EXPECT_NE(held[0]->lit_frame, s->lit_frame);
        EXPECT_NE(s->lit_frame, held[2]->lit_frame);
        if (k.kind != 0) {
            EXPECT_EQ(held[0]->plain, s->plain);
        }
        EXPECT_EQ(50, held[2]->x);
        EXPECT_EQ(11, held[2]->behaviour);
        // Field for field what loading the files gives.
        EXPECT_EQ(loaded->x, s->x);
        EXPECT_EQ(loaded->y, s->y);
        EXPECT_EQ(loaded->start_x, s->start_x);
        EXPECT_EQ(loaded->start_y, s->start_y);
        EXPECT_EQ(loaded->behaviour, s->behaviour);
        EXPECT_EQ(loaded->anim_step, s->anim_step);
        EXPECT_EQ(loaded->param, s->param);
        EXPECT_EQ(loaded->kind, s->kind);
        EXPECT_EQ(loaded->frames, s->frames);
        EXPECT_EQ(loaded->frame_w, s->frame_w);
        EXPECT_EQ(loaded->frame_h, s->frame_h);
        EXPECT_EQ(loaded->cur_frame, s->cur_frame);
        EXPECT_EQ(loaded->counter, s->counter);
        EXPECT_EQ(loaded->anim_phase, s->anim_phase);
        EXPECT_EQ(loaded->stored_cols, s->stored_cols);
        EXPECT_EQ(loaded->stored_rows, s->stored_rows);
        EXPECT_EQ(loaded->plain != nullptr, s->plain != nullptr);
        const size_t count = (size_t)s->stored_cols * s->stored_rows;
        EXPECT_EQ(0, std::memcmp(loaded->pixels, s->pixels, count * sizeof(texel)));
        EXPECT_EQ(0, std::memcmp(loaded->normals, s->normals, count * sizeof(normal)));
        if (s->plain) {
            int x = 0, y = 0;
            EXPECT_FALSE(first_difference(loaded->plain, s->plain, &x, &y)) << "plain strip at " << x << "," << y;
        }
        // Lit alike, frame by frame.
        mx = 40;
        my = 25;
        fintensity = 6.0f;
        for (int frame = 0; frame < k.frames; frame++) {
            s->cur_frame = loaded->cur_frame = frame;
            render_hd_sprite(s);
            render_hd_sprite(loaded);
            int x = 0, y = 0;
            EXPECT_FALSE(first_difference(loaded->lit_frame, s->lit_frame, &x, &y))
                << "frame " << frame << " at " << x << "," << y;
        }
        destroy_hd_sprite(loaded);
        for (int i : k.release_order) {
            destroy_hd_sprite(held[i]);
            held[i] = nullptr;
            // Those still held keep their strip.
            for (hd_sprite *other : held)
                if (other) {
                    EXPECT_EQ((7 * 3) % 256, other->pixels[7 * 10 + 4].r);
                }
        }
        EXPECT_EQ(before, heap_blocks_in_use());
    }
}

TEST_F(Sprites, NoShareWithoutTheStripTheKindNeeds)
{
    write_strip("lit_c.bmp", "lit_b.bmp", 16, 4);
    hd_sprite *model = load_hd_sprite("lit_c.bmp", "lit_b.bmp", 0, 0, 2, 0.5f, 5, 0, 8);
    ASSERT_NE(nullptr, model);
    long before = heap_blocks_in_use();
    // A plain sprite needs the colour strip, which a lit sprite does not keep.
    EXPECT_EQ(nullptr, share_hd_sprite(model, 1, 2, 3, 0.5f, 5, 1, 8));
    EXPECT_EQ(nullptr, share_hd_sprite(model, 1, 2, 3, 0.5f, 5, 0, 0));
    EXPECT_EQ(nullptr, share_hd_sprite(nullptr, 1, 2, 3, 0.5f, 5, 0, 8));
    EXPECT_EQ(nullptr, model->strip);
    EXPECT_EQ(before, heap_blocks_in_use());
    destroy_hd_sprite(model);
}

TEST_F(Sprites, ResetPutsTheSpriteBackAndPrintsItsStart)
{
    hd_sprite *s = blank_sprite(40, 10, 8);
    s->start_x = 375;
    s->start_y = 35;
    s->x = 400;
    s->y = -3;
    s->cur_frame = 6;
    s->anim_phase = 6.5f;
    s->counter = 17;
    s->anim_step = 0.75f;
    EXPECT_EQ("\n[375 35][375 35]\n", console_of([&] { reset_hd_sprite(s); }));
    EXPECT_EQ(375, s->x);
    EXPECT_EQ(35, s->y);
    EXPECT_EQ(0, s->cur_frame);
    EXPECT_EQ(0.0f, s->anim_phase);
    EXPECT_EQ(0, s->counter);
    EXPECT_EQ(0.75f, s->anim_step);  // not part of the start
    destroy_hd_sprite(s);
}

// One texel of a 3-frame strip 4 columns wide per frame, lit in frame 1.
TEST_F(Sprites, LightingExamples)
{
    hd_sprite *s = blank_sprite(12, 6, 3);
    s->x = 100;
    s->y = 20;
    s->cur_frame = 1;
    // Frame 1 column 2 (strip column 6), row 3: level position (102, 23).
    texel &t = s->pixels[6 * s->stored_rows + 3];
    normal &n = s->normals[6 * s->stored_rows + 3];
    t = texel{200, 100, 50, 30};
    n = normal{-0.5f, 0.0f};
    mx = 108;
    my = 23;
    fintensity = 1.5f;
    render_hd_sprite(s);
    EXPECT_EQ((rgb{100, 50, 25}), rgb_at(s->lit_frame, 2, 3));
    // Level lights do not reach sprites.
    lights[0] = light{103, 23, 1, 1000.0f, 0, 0, 0, 0};
    render_hd_sprite(s);
    EXPECT_EQ((rgb{100, 50, 25}), rgb_at(s->lit_frame, 2, 3));
    // The texels around it: height 0 is transparent whatever the light.
    EXPECT_EQ((rgb{255, 0, 255}), rgb_at(s->lit_frame, 1, 3));
    // A zero normal is black.
    n = normal{0.0f, 0.0f};
    fintensity = 1000.0f;
    render_hd_sprite(s);
    EXPECT_EQ((rgb{0, 0, 0}), rgb_at(s->lit_frame, 2, 3));
    // The creature light on the texel itself gives nothing either.
    n = normal{-0.5f, 0.5f};
    mx = 102;
    render_hd_sprite(s);
    EXPECT_EQ((rgb{0, 0, 0}), rgb_at(s->lit_frame, 2, 3));
    destroy_hd_sprite(s);
}

TEST_F(Sprites, FramePastTheStripIsTransparent)
{
    hd_sprite *s = blank_sprite(40, 8, 8);
    random_relief(7, 40, 8, s->stored_rows, s->pixels, s->normals, 0);
    for (int i = 0; i < 40 * s->stored_rows; i++)
        if (s->pixels[i].height == 0)
            s->pixels[i].height = 1;
    mx = 3;
    my = 3;
    fintensity = 50.0f;
    const int past[] = {8, 9, 1000, -1};
    for (int frame : past) {
        s->cur_frame = frame;
        render_hd_sprite(s);
        for (int x = 0; x < 5; x++)
            for (int y = 0; y < 8; y++) {
                ASSERT_EQ((rgb{255, 0, 255}), rgb_at(s->lit_frame, x, y)) << frame;
                ASSERT_EQ(0, hd_sprite_height_at(s, frame * 5 + x, y));
            }
    }
    s->cur_frame = 7;  // the last frame is really there
    render_hd_sprite(s);
    EXPECT_NE((rgb{255, 0, 255}), rgb_at(s->lit_frame, 0, 0));
    destroy_hd_sprite(s);
}

// Four strip columns in eight frames: frames 0 wide.  The sprite has a
// relief and a light beside it, the A key is held, and its lit frame is
// swapped for a wider one in a marker colour, so that any column the renderer
// lit or cleared, and any offset it printed, would show.
TEST_F(Sprites, ZeroWidthFramesDrawNothing)
{
    hd_sprite *s = blank_sprite(4, 8, 8);
    ASSERT_EQ(0, s->frame_w);
    random_relief(5, 4, 8, s->stored_rows, s->pixels, s->normals, 0);
    s->x = 50;
    s->y = 10;
    mx = 52;
    my = 12;
    destroy_bitmap(s->lit_frame);
    s->lit_frame = create_bitmap(4, 8);
    clear_to_color(s->lit_frame, makecol(1, 2, 3));
    key[KEY_A] = 1;
    EXPECT_EQ("", console_of([&] {
                  render_hd_sprite(s);
                  render_hd_sprite(nullptr);
              }));
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 8; y++)
            ASSERT_EQ(rgb(1, 2, 3), rgb_at(s->lit_frame, x, y)) << x << "," << y;
    destroy_hd_sprite(s);
}

TEST_F(Sprites, AKeyPrintsTheGlowmitesOffsetFromEveryTexel)
{
    hd_sprite *s = blank_sprite(12, 3, 3);  // frames 4 x 3
    s->x = 50;
    s->y = 10;
    s->cur_frame = 2;
    fx = 52;
    fy = 11;
    std::string out = console_of([&] {
        render_hd_sprite(s);  // key up: nothing
        key[KEY_A] = 1;
        render_hd_sprite(s);
        key[KEY_A] = 0;
    });
    // Column by column, top to bottom: glowmite minus texel.
    EXPECT_EQ("[2,1] [2,0] [2,-1] "
              "[1,1] [1,0] [1,-1] "
              "[0,1] [0,0] [0,-1] "
              "[-1,1] [-1,0] [-1,-1] ",
              out);
    destroy_hd_sprite(s);
}

struct sprite_scene {
    int cols, rows, frames, cur_frame, x, y, mx, my;
    float fintensity;
};

TEST_F(Sprites, RendererEqualsReference)
{
    const sprite_scene scenes[] = {
        {40, 40, 8, 0, 375, 35, 380, 40, 4.0f},
        {40, 40, 8, 7, 375, 35, 300, 20, 9.0f},
        {88, 30, 8, 3, 156, 20, 160, 25, 2.5f},
        {2048, 256, 8, 5, 100, 0, 1400, 100, 30.0f},   // tall frame: partly kept directions
        {2048, 256, 8, 2, -40, 5, -40, 5, 12.0f},      // light on a texel
        {2048, 256, 8, 1, 0, 0, 0, -300, 500.0f},      // light far above
        {64, 200, 4, 2, 10, 10, 5000, 40, 1000.0f},    // light far right
        {64, 16, 11, 3, 280, 10, 290, 18, -5.0f},      // negative light
        {64, 16, 11, 5, 280, 10, 290, 18, 5.0f},       // the last frame, its column cut short
        {64, 16, 8, 8, 280, 10, 290, 18, 5.0f},        // one past the strip
    };
    unsigned seed = 3;
    for (const sprite_scene &k : scenes) {
        hd_sprite *s = blank_sprite(k.cols, k.rows, k.frames);
        random_relief(seed++, k.cols, k.rows, s->stored_rows, s->pixels, s->normals, 6);
        s->x = k.x;
        s->y = k.y;
        s->cur_frame = k.cur_frame;
        mx = k.mx;
        my = k.my;
        fintensity = k.fintensity;
        BITMAP *fast = s->lit_frame;
        BITMAP *plain = create_bitmap(fast->w, fast->h);
        clear_to_color(plain, makecol(1, 2, 3));
        s->lit_frame = plain;
        reference_render_hd_sprite(s);
        s->lit_frame = fast;
        on_every_lighting_path([&] {
            clear_to_color(fast, makecol(1, 2, 3));
            render_hd_sprite(s);
            int x = 0, y = 0;
            EXPECT_FALSE(first_difference(fast, plain, &x, &y)) << k.cols << "x" << k.rows << " frame "
                                                                << k.cur_frame << ": first difference at " << x
                                                                << "," << y;
        });
        destroy_bitmap(plain);
        destroy_hd_sprite(s);
    }
}

// ---- sprites out of view ------------------------------------------------------------
//
// The frame composition blits a lit frame at frame column x - scroll, row
// y + VIEW_TOP of active_page.  A frame wholly outside the page is never seen,
// so it is not lit; one that shows by a single pixel is.

// Lit frame of s equal to the reference's for the current state.
static ::testing::AssertionResult lit_as_reference(hd_sprite *s)
{
    BITMAP *fast = s->lit_frame;
    BITMAP *plain = create_bitmap(fast->w, fast->h);
    clear_to_color(plain, makecol(1, 2, 3));
    s->lit_frame = plain;
    reference_render_hd_sprite(s);
    s->lit_frame = fast;
    int x = 0, y = 0;
    bool differs = first_difference(fast, plain, &x, &y);
    destroy_bitmap(plain);
    if (differs)
        return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

struct view_case {
    const char *what;
    int x, y;  // with scroll 100 and a 10 x 12 frame
    bool shown;
};

static const view_case view_cases[] = {
    {"in the middle", 150, 30, true},
    {"its last column on the page's first", 100 - 9, 30, true},
    {"wholly left of the page", 100 - 10, 30, false},
    {"far left", -5000, 30, false},
    {"its first column on the page's last", 100 + 159, 30, true},
    {"wholly right of the page", 100 + 160, 30, false},
    {"its last row on the page's first", 150, -VIEW_TOP - 11, true},
    {"wholly above the page", 150, -VIEW_TOP - 12, false},
    {"its first row on the page's last", 150, 120 - VIEW_TOP - 1, true},
    {"wholly below the page", 150, 120 - VIEW_TOP, false},
    {"off a corner", 100 - 10, -VIEW_TOP - 12, false},
};

TEST_F(Sprites, OnlySpritesOutOfViewAreLeftUnlit)
{
    active_page = create_bitmap(FRAME_W, FRAME_H);
    scroll = 100;
    hd_sprite *s = blank_sprite(40, 12, 4);  // frames 10 x 12
    random_relief(11, 40, 12, s->stored_rows, s->pixels, s->normals, 6);
    s->cur_frame = 2;
    fintensity = 6.0f;
    for (const view_case &k : view_cases) {
        s->x = k.x;
        s->y = k.y;
        mx = k.x + 4;
        my = k.y + 3;
        on_every_lighting_path([&] {
            clear_to_color(s->lit_frame, makecol(1, 2, 3));
            render_hd_sprite(s);
            if (k.shown) {
                EXPECT_TRUE(lit_as_reference(s)) << k.what;
            } else {
                EXPECT_EQ((rgb{1, 2, 3}), rgb_at(s->lit_frame, 0, 0)) << k.what;
                EXPECT_EQ((rgb{1, 2, 3}), rgb_at(s->lit_frame, 9, 11)) << k.what;
            }
        });
    }
    destroy_hd_sprite(s);
    destroy_bitmap(active_page);
    active_page = nullptr;
}

TEST_F(Sprites, ASpriteComingIntoViewIsLitForItsNewPlace)
{
    // Lit in view, then skipped out of view while the light, its frame and its
    // place change: the first pass that shows it again lights it as the
    // reference does for that pass.
    active_page = create_bitmap(FRAME_W, FRAME_H);
    scroll = 0;
    hd_sprite *s = blank_sprite(40, 12, 4);
    random_relief(12, 40, 12, s->stored_rows, s->pixels, s->normals, 6);
    s->x = 50;
    s->y = 20;
    mx = 55;
    my = 25;
    fintensity = 6.0f;
    render_hd_sprite(s);
    EXPECT_TRUE(lit_as_reference(s));
    s->x = 400;  // out of view: skipped
    s->cur_frame = 3;
    mx = 300;
    fintensity = 9.0f;
    render_hd_sprite(s);
    s->x = 155;  // in view again, one column showing
    render_hd_sprite(s);
    EXPECT_TRUE(lit_as_reference(s));
    destroy_hd_sprite(s);
    destroy_bitmap(active_page);
    active_page = nullptr;
}

TEST_F(Sprites, AKeyPrintsSpritesOutOfViewToo)
{
    active_page = create_bitmap(FRAME_W, FRAME_H);
    scroll = 0;
    hd_sprite *s = blank_sprite(12, 3, 3);  // frames 4 x 3
    s->x = 500;  // far right of the view
    s->y = 10;
    s->cur_frame = 2;
    fx = 52;
    fy = 11;
    key[KEY_A] = 1;
    std::string out = console_of([&] { render_hd_sprite(s); });
    key[KEY_A] = 0;
    EXPECT_EQ("[-448,1] [-448,0] [-448,-1] "
              "[-449,1] [-449,0] [-449,-1] "
              "[-450,1] [-450,0] [-450,-1] "
              "[-451,1] [-451,0] [-451,-1] ",
              out);
    destroy_hd_sprite(s);
    destroy_bitmap(active_page);
    active_page = nullptr;
}

TEST_F(Sprites, ConnectionsMoveFollowersInListOrder)
{
    for (int i = 0; i < 4; i++) {
        sprites[i] = blank_sprite(8, 4, 2);
        sprites[i]->x = 10 * i;
        sprites[i]->y = i;
    }
    sprites_amount = 4;
    sprites[0]->x = 103;  // the leader moved 3 columns this tick
    sprites[0]->cur_frame = 5;
    // A -> B -> C listed in that order: C moves in the same tick.
    sprite_connections[0] = sprite_connection{0, 1, 19, 6};
    sprite_connections[1] = sprite_connection{1, 2, -4, 2};
    // Connections naming an empty slot or no slot at all are skipped.
    sprite_connections[2] = sprite_connection{7, 3, 1, 1};
    sprite_connections[3] = sprite_connection{0, 40, 1, 1};
    sprite_connections[4] = sprite_connection{-1, 3, 1, 1};
    sprite_connections[5] = sprite_connection{0, 3, 1, 1};  // beyond the count
    sprite_connections_count = 5;
    sprite_connections_step();
    EXPECT_EQ(122, sprites[1]->x);
    EXPECT_EQ(6, sprites[1]->y);
    EXPECT_EQ(5, sprites[1]->cur_frame);
    EXPECT_EQ(118, sprites[2]->x);
    EXPECT_EQ(8, sprites[2]->y);
    EXPECT_EQ(5, sprites[2]->cur_frame);
    EXPECT_EQ(30, sprites[3]->x);
    EXPECT_EQ(3, sprites[3]->y);
    EXPECT_EQ(0, sprites[3]->cur_frame);
    EXPECT_EQ(103, sprites[0]->x);

    // Listed follower first, the chain lags one tick behind.
    sprite_connections[0] = sprite_connection{1, 2, 1, 0};
    sprite_connections[1] = sprite_connection{0, 1, 1, 0};
    sprite_connections_count = 2;
    sprites[0]->x = 200;
    sprite_connections_step();
    EXPECT_EQ(201, sprites[1]->x);
    EXPECT_EQ(123, sprites[2]->x);

    reset_sprites();
    for (hd_sprite *s : sprites)
        EXPECT_EQ(nullptr, s);
    EXPECT_EQ(0, sprites_amount);
    EXPECT_EQ(0, sprite_connections_count);
    EXPECT_EQ(0, sprite_connections[1].follower);
}
