// The lights: set_light, the flicker step, and render_hdr's lighting of the
// level picture, against the worked examples and against the plain reference.
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/lit_test.h"
#include "lit/paths.h"
#include "lit/reference.h"

#include <cmath>
#include <cstdio>
#include <limits>

class Lights : public LitTest {};

TEST_F(Lights, SetLightStoresAndActivatesOneSlot)
{
    lights[5].intensity = 3.5f;
    set_light(5, 547, 35, 0.25f, 1.1f, 20.0f, 5.0f);
    const light &l = lights[5];
    EXPECT_EQ(547, l.x);
    EXPECT_EQ(35, l.y);
    EXPECT_EQ(1, l.active);
    EXPECT_EQ(0.25f, l.phase);
    EXPECT_EQ(1.1f, l.phase_step);
    EXPECT_EQ(20.0f, l.base);
    EXPECT_EQ(5.0f, l.flicker);
    EXPECT_EQ(3.5f, l.intensity);  // recomputed only by the flicker step
    for (int i = 0; i < LIGHT_SLOTS; i++)
        if (i != 5) {
            EXPECT_EQ(0, lights[i].active) << i;
        }
}

TEST_F(Lights, SetLightOutsideTheTableChangesNothing)
{
    testing::internal::CaptureStderr();
    set_light(-1, 1, 2, 3, 4, 5, 6);
    set_light(32, 1, 2, 3, 4, 5, 6);
    std::string err = testing::internal::GetCapturedStderr();
    for (const light &l : lights)
        EXPECT_EQ(0, l.active);
    EXPECT_NE(std::string::npos, err.find("32"));
}

TEST_F(Lights, ResetLightsEmptiesEverySlot)
{
    for (int i = 0; i < LIGHT_SLOTS; i++)
        set_light(i, i, i, 1, 1, 1, 1);
    lights_flicker_step();
    reset_lights();
    for (const light &l : lights) {
        EXPECT_EQ(0, l.active);
        EXPECT_EQ(0, l.x);
        EXPECT_EQ(0.0f, l.phase);
        EXPECT_EQ(0.0f, l.intensity);
    }
}

struct flicker_case {
    float fparameter;
    float phase, phase_step, base, flicker;
    float want;  // intensity after one step
};

TEST_F(Lights, FlickerStepFollowsTheMasterBrightness)
{
    const float half_pi = 1.5707964f;
    const flicker_case cases[] = {
        {1.0f, 0.0f, half_pi, 20.0f, 5.0f, 5.0f * std::sin(half_pi) + 20.0f},   // full strength
        {10.0f, 0.0f, half_pi, 20.0f, 5.0f, 5.0f * std::sin(half_pi) + 20.0f},  // at a death
        {0.5f, 0.0f, 1.0f, 20.0f, 5.0f, 5.0f * std::sin(1.0f) + 0.5f * 20.0f},  // rising after a start
        {0.01f, 2.0f, 1.0f, 60.0f, 8.0f, 8.0f * std::sin(3.0f) + 0.01f * 60.0f},
        {0.0f, 0.0f, half_pi, 20.0f, 5.0f, 0.0f},   // off before the first tick of a level
        {-1.0f, 0.0f, half_pi, 20.0f, 5.0f, 0.0f},  // and at the end of a death
        {1.0f, 0.0f, -half_pi, 1.0f, 5.0f, 5.0f * std::sin(-half_pi) + 1.0f},  // flicker beyond base: negative
    };
    for (const flicker_case &k : cases) {
        reset_lights();
        fparameter = k.fparameter;
        set_light(2, 10, 10, k.phase, k.phase_step, k.base, k.flicker);
        lights_flicker_step();
        EXPECT_EQ(k.want, lights[2].intensity) << "fparameter " << k.fparameter;
        EXPECT_EQ(k.phase + k.phase_step, lights[2].phase);
    }
    EXPECT_LT(lights[2].intensity, 0.0f);
}

TEST_F(Lights, EverySlotFlickersActiveOrNotAndPhaseKeepsGrowing)
{
    fparameter = 1.0f;
    lights[7] = light{1, 2, 0, 0.0f, 0.5f, 0.25f, 3.0f, 1.0f};  // inactive, with values
    for (int tick = 0; tick < 1000; tick++)
        lights_flicker_step();
    EXPECT_FLOAT_EQ(0.5f + 1000 * 0.25f, lights[7].phase);
    EXPECT_EQ(0, lights[7].active);
    EXPECT_EQ(1.0f * std::sin(lights[7].phase) + 3.0f, lights[7].intensity);
    // Master brightness at 0: every level light goes dark on the next tick.
    for (int i = 0; i < LIGHT_SLOTS; i++)
        set_light(i, i, i, 0.3f * i, 0.7f, 20.0f, 5.0f);
    fparameter = 0.0f;
    lights_flicker_step();
    for (const light &l : lights)
        EXPECT_EQ(0.0f, l.intensity);
}

// ---- render_hdr ---------------------------------------------------------------

// One texel at (TX, TY) lit by the creature light and at most one level light.
enum { TX = 40, TY = 30 };

struct lighting_case {
    const char *what;
    rgb colour;
    int height;
    float nx, ny;
    int creature_dx, creature_dy;  // creature light relative to the texel
    float creature_strength;
    int slot;  // 0 no level light, 1 active, 2 inactive but filled in
    int light_dx, light_dy;
    float light_strength;
    rgb want;
};

static const rgb MASK = {255, 0, 255};

static const lighting_case lighting_cases[] = {
    {"worked example: L 0.5 halves the colour", {200, 100, 50}, 50, -0.5f, 0.0f, 6, 0, 1.5f, 0, 0, 0, 0, {100, 50, 25}},
    {"a channel of 255 at L 0.5", {255, 255, 255}, 50, -0.5f, 0.0f, 6, 0, 1.5f, 0, 0, 0, 0, {127, 127, 127}},
    {"L 1 keeps every channel", {255, 254, 1}, 9, -1.0f, 0.0f, 1, 0, 10.0f, 0, 0, 0, 0, {255, 254, 1}},
    {"zero normal is never lit", {200, 100, 50}, 50, 0.0f, 0.0f, 1, 0, 100.0f, 1, -1, 0, 100.0f, {0, 0, 0}},
    {"height 0 is the mask colour", {200, 100, 50}, 0, -1.0f, 0.0f, 1, 0, 10.0f, 0, 0, 0, 0, MASK},
    {"height 0 stays masked in the dark", {0, 0, 0}, 0, 0.0f, 0.0f, 0, 0, 0.0f, 0, 0, 0, 0, MASK},
    {"slope facing away stays dark", {200, 100, 50}, 50, 0.5f, 0.0f, 6, 0, 1.5f, 0, 0, 0, 0, {0, 0, 0}},
    {"light from below on a slope rising downward", {200, 100, 50}, 50, 0.0f, -0.5f, 0, 6, 1.5f, 0, 0, 0, 0, {100, 50, 25}},
    {"terms adding up past 1 give L 1", {200, 100, 50}, 50, -0.5f, 0.0f, 6, 0, 1.5f, 1, 6, 0, 1.75f, {200, 100, 50}},
    {"level light alone, same rule", {200, 100, 50}, 50, -0.5f, 0.0f, 0, 0, 0.0f, 1, 6, 0, 1.5f, {100, 50, 25}},
    {"negative strength lights the slope facing away", {200, 100, 50}, 50, 0.5f, 0.0f, 0, 0, 0.0f, 1, 6, 0, -1.5f, {100, 50, 25}},
    {"negative strength darkens the slope facing it", {200, 100, 50}, 50, -0.5f, 0.0f, 0, 0, 0.0f, 1, 6, 0, -1.5f, {0, 0, 0}},
    {"level light 80 columns right does not reach", {200, 100, 50}, 50, -0.5f, 0.0f, 0, 0, 0.0f, 1, 80, 0, 1000.0f, {0, 0, 0}},
    {"... even when close vertically", {200, 100, 50}, 50, -0.5f, -0.5f, 0, 0, 0.0f, 1, 80, -1, 1000.0f, {0, 0, 0}},
    {"79 columns right it does", {200, 100, 50}, 50, -0.5f, 0.0f, 0, 0, 0.0f, 1, 79, 0, 1000.0f, {200, 100, 50}},
    {"80 columns left it does", {200, 100, 50}, 50, 0.5f, 0.0f, 0, 0, 0.0f, 1, -80, 0, 1000.0f, {200, 100, 50}},
    {"far left it still does", {200, 100, 50}, 50, 0.5f, 0.0f, 0, 0, 0.0f, 1, -2000, 0, 1000000.0f, {200, 100, 50}},
    {"the creature light has no 80 column limit", {200, 100, 50}, 50, -0.5f, 0.0f, 100, 0, 1000.0f, 0, 0, 0, 0, {200, 100, 50}},
    {"an inactive slot is skipped", {200, 100, 50}, 50, -0.5f, 0.0f, 0, 0, 0.0f, 2, 6, 0, 1000.0f, {0, 0, 0}},
    // A light exactly on the texel has no direction: its term is 0.
    {"creature light on the texel", {200, 100, 50}, 50, -0.5f, 0.5f, 0, 0, 1000.0f, 0, 0, 0, 0, {0, 0, 0}},
    {"level light on the texel", {200, 100, 50}, 50, -0.5f, 0.5f, 0, 0, 0.0f, 1, 0, 0, 1000.0f, {0, 0, 0}},
    {"light on the texel adds nothing to another", {200, 100, 50}, 50, -0.5f, 0.0f, 6, 0, 1.5f, 1, 0, 0, 1000.0f, {100, 50, 25}},
};

TEST_F(Lights, LightingExamples)
{
    hd_image *image = blank_image(640, 80);
    for (const lighting_case &k : lighting_cases) {
        reset_lights();
        texel &t = image->pixels[TX * 80 + TY];
        t = texel{(unsigned char)k.colour.r, (unsigned char)k.colour.g, (unsigned char)k.colour.b,
                  (unsigned char)k.height};
        image->normals[TX * 80 + TY] = normal{k.nx, k.ny};
        mx = TX + k.creature_dx;
        my = TY + k.creature_dy;
        fintensity = k.creature_strength;
        if (k.slot) {
            // Slot 9, with full brightness so that intensity stays as set.
            lights[9] = light{TX + k.light_dx, TY + k.light_dy, k.slot == 1, k.light_strength, 0, 0, 0, 0};
        }
        on_every_lighting_path([&] {
            render_hdr(image);
            EXPECT_EQ(k.want, rgb_at(image->overlay, TX, TY)) << k.what;
        });
    }
    destroy_hd(image);
}

TEST_F(Lights, OnlyTheVisibleTexelsAreRewritten)
{
    const int scrolls[] = {0, 100, 480};
    for (int s : scrolls) {
        hd_image *image = blank_image(640, 80);  // all heights 0: lit texels turn to the mask colour
        scroll = s;
        render_hdr(image);
        for (int x = 0; x < 640; x++)
            for (int y = 0; y < 80; y++) {
                bool lit = x >= s && x <= s + 158 && y <= 78;
                rgb want = lit ? MASK : rgb{1, 2, 3};
                ASSERT_EQ(want, rgb_at(image->overlay, x, y)) << "scroll " << s << " at " << x << "," << y;
            }
        destroy_hd(image);
    }
}

TEST_F(Lights, RowsStopOneShortOfThePictureHeight)
{
    const int heights[] = {1, 2, 5};
    for (int h : heights) {
        hd_image *image = blank_image(640, h);
        render_hdr(image);
        for (int y = 0; y < h; y++)
            EXPECT_EQ(y <= h - 2 ? MASK : (rgb{1, 2, 3}), rgb_at(image->overlay, 10, y)) << h << " " << y;
        destroy_hd(image);
    }
    render_hdr(nullptr);  // nothing to light
}

TEST_F(Lights, OverlayKeepsColumnsItDoesNotCover)
{
    // A picture narrower than the view: columns past the overlay are not written.
    hd_image *image = blank_image(100, 80);
    render_hdr(image);
    EXPECT_EQ(MASK, rgb_at(image->overlay, 99, 0));
    destroy_hd(image);
}

TEST_F(Lights, ColourPackingIsMakecol)
{
    // The fast writers pack colours themselves; they must agree with makecol.
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(makecol(c, 0, 0), (int)(c << _rgb_r_shift_32));
        EXPECT_EQ(makecol(0, c, 0), (int)(c << _rgb_g_shift_32));
        EXPECT_EQ(makecol(0, 0, c), (int)(c << _rgb_b_shift_32));
    }
    EXPECT_EQ(makecol(255, 0, 255), makecol(255, 0, 0) | makecol(0, 0, 255));
}

// ---- the renderer against the plain reference ----------------------------------

struct scene {
    const char *what;
    int scroll, mx, my;
    float fintensity;
    int lights;  // how many level lights, spread over the picture
};

static void place_lights(int count, unsigned seed)
{
    reset_lights();
    unsigned state = seed;
    for (int i = 0; i < count; i++) {
        int x = (int)(next_random(&state) % 900) - 130;
        int y = (int)(next_random(&state) % 140) - 30;
        float strength = (float)(next_random(&state) % 4000) / 100.0f - 8.0f;
        lights[i] = light{x, y, 1, strength, 0, 0, 0, 0};
    }
    if (count >= 32) {
        // Special places: on texels (d = 0), far left and far away, far above
        // and below (outside every kept direction), 79 and 80 columns right of
        // the view's edges, inactive with values, strength 0.
        lights[0] = light{150, 40, 1, 30.0f, 0, 0, 0, 0};
        lights[1] = light{-900, 20, 1, 500.0f, 0, 0, 0, 0};
        lights[2] = light{300, -400, 1, 900.0f, 0, 0, 0, 0};
        lights[3] = light{300, 500, 1, -900.0f, 0, 0, 0, 0};
        lights[4] = light{5000, 10, 1, 50.0f, 0, 0, 0, 0};
        lights[5] = light{237, 30, 1, 40.0f, 0, 0, 0, 0};
        lights[6] = light{238, 30, 1, 40.0f, 0, 0, 0, 0};
        lights[7] = light{200, 50, 0, 60.0f, 0, 0, 0, 0};
        lights[8] = light{120, 10, 1, 0.0f, 0, 0, 0, 0};
        lights[9] = light{-5000, 45, 1, 2000.0f, 0, 0, 0, 0};
    }
}

static const scene scenes[] = {
    {"creature only", 0, 60, 40, 4.0f, 0},
    {"creature on a texel, 4 lights", 137, 200, 33, 8.0f, 4},
    {"32 lights", 217, 260, 20, 6.5f, 32},
    {"32 lights at the right end", 480, 600, 79, 3.0f, 32},
    {"32 lights, creature far below (partly kept directions)", 50, 100, 200, 9.0f, 32},
    {"32 lights, creature far above", 300, 320, -180, 9.0f, 32},
    {"32 lights, creature far right", 0, 5000, 40, 900.0f, 32},
    {"32 lights, creature far left", 400, -700, 40, 90.0f, 32},
    {"negative creature light", 90, 150, 40, -6.0f, 32},
    {"creature light off", 10, 150, 40, 0.0f, 32},
};

// The renderer on every vector path against the reference, each path
// starting from the same overlay.
static void expect_same_as_reference(hd_image *image, const char *what)
{
    BITMAP *fast = image->overlay;
    BITMAP *start = create_bitmap_ex(bitmap_color_depth(fast), fast->w, fast->h);
    BITMAP *plain = create_bitmap_ex(bitmap_color_depth(fast), fast->w, fast->h);
    blit(fast, start, 0, 0, 0, 0, fast->w, fast->h);
    blit(fast, plain, 0, 0, 0, 0, fast->w, fast->h);
    set_clip_rect(plain, fast->cl, fast->ct, fast->cr - 1, fast->cb - 1);
    image->overlay = plain;
    reference_render_hdr(image);
    image->overlay = fast;
    on_every_lighting_path([&] {
        blit(start, fast, 0, 0, 0, 0, fast->w, fast->h);
        render_hdr(image);
        int x = 0, y = 0;
        bool differs = first_difference(fast, plain, &x, &y);
        EXPECT_FALSE(differs) << what << ": first difference at " << x << "," << y << ": "
                              << rgb_at(fast, x, y) << " instead of " << rgb_at(plain, x, y);
    });
    destroy_bitmap(plain);
    destroy_bitmap(start);
}

TEST_F(Lights, RendererEqualsReferenceOnLevelSizedPictures)
{
    hd_image *image = blank_image(640, 80);
    random_relief(12345, 640, 80, 80, image->pixels, image->normals, 9);
    unsigned seed = 1;
    for (const scene &s : scenes) {
        scroll = s.scroll;
        mx = s.mx;
        my = s.my;
        fintensity = s.fintensity;
        place_lights(s.lights, seed++);
        expect_same_as_reference(image, s.what);
    }
    destroy_hd(image);
}

TEST_F(Lights, RendererEqualsReferenceOverManyLightPositions)
{
    // Every creature light position over and around the view of a smoother
    // relief, with all 32 lights flickering from tick to tick.
    hd_image *image = blank_image(640, 80);
    for (int x = 0; x < 640; x++)
        for (int y = 0; y < 80; y++) {
            int h = (int)(127 + 60 * std::sin(x * 0.11) + 60 * std::cos(y * 0.23 + x * 0.05));
            image->pixels[x * 80 + y] = texel{(unsigned char)(x % 256), (unsigned char)(y * 3),
                                              (unsigned char)((x * y) % 256), (unsigned char)(y > 70 ? 0 : h)};
        }
    for (int x = 0; x < 639; x++)
        for (int y = 0; y < 79; y++)
            cross(image->pixels[(x + 1) * 80 + y].height, image->pixels[x * 80 + y + 1].height,
                  image->pixels[x * 80 + y].height, &image->normals[x * 80 + y]);
    fparameter = 1.0f;
    for (int i = 0; i < LIGHT_SLOTS; i++)
        set_light(i, 20 * i, (7 * i) % 90 - 5, 0.1f * i, 0.3f + 0.01f * i, 20.0f, 25.0f);
    scroll = 200;
    int frames = 0;
    for (int cx = 150; cx < 420; cx += 37)
        for (int cy = -10; cy < 95; cy += 13) {
            mx = cx;
            my = cy;
            fintensity = 0.5f + 0.13f * (float)frames;
            lights_flicker_step();
            char what[64];
            std::snprintf(what, sizeof what, "creature at %d,%d", cx, cy);
            expect_same_as_reference(image, what);
            frames++;
        }
    destroy_hd(image);
}

TEST_F(Lights, NonFiniteStrengthsGiveDarkNotGarbage)
{
    hd_image *image = blank_image(640, 80);
    random_relief(99, 640, 80, 80, image->pixels, image->normals, 5);
    const float odd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float f : odd) {
        fintensity = f;
        mx = 80;
        my = 40;
        place_lights(3, 5);
        lights[1].intensity = f;
        expect_same_as_reference(image, "non-finite strength");
    }
    destroy_hd(image);
}

TEST_F(Lights, RendererEqualsReferenceOnOtherOverlays)
{
    // An overlay in another depth goes through putpixel; a clipped one is
    // written only inside its clipping rectangle, as putpixel does.
    hd_image *image = blank_image(640, 80);
    random_relief(4242, 640, 80, 80, image->pixels, image->normals, 7);
    scroll = 123;
    mx = 200;
    my = 30;
    fintensity = 7.0f;
    place_lights(32, 77);
    destroy_bitmap(image->overlay);
    image->overlay = create_bitmap_ex(24, 640, 80);
    clear_to_color(image->overlay, makecol_depth(24, 9, 9, 9));
    expect_same_as_reference(image, "24-bit overlay");
    destroy_bitmap(image->overlay);
    image->overlay = create_bitmap(640, 80);
    clear_to_color(image->overlay, makecol(9, 9, 9));
    set_clip_rect(image->overlay, 150, 10, 200, 60);
    expect_same_as_reference(image, "clipped overlay");
    EXPECT_EQ((rgb{9, 9, 9}), rgb_at(image->overlay, 149, 30));
    EXPECT_EQ((rgb{9, 9, 9}), rgb_at(image->overlay, 160, 61));
    destroy_hd(image);
}

// ---- where the fast renderer changes its way of working ------------------------

// Random relief with wide flat stretches (no slope: skipped blocks) between
// sloped ones, in every layout of the blocks of 4, 8 and 16 rows.
static void flat_and_sloped(hd_image *image, unsigned seed)
{
    random_relief(seed, 640, 80, 80, image->pixels, image->normals, 7);
    unsigned state = seed;
    for (int x = 0; x < 640; x++) {
        int from = (int)(next_random(&state) % 80), to = from + (int)(next_random(&state) % 40);
        for (int y = from; y < to && y < 80; y++)
            image->normals[x * 80 + y] = normal{x % 3 ? 0.0f : -0.0f, x % 5 ? 0.0f : -0.0f};
        if (x % 11 == 0)
            for (int y = 0; y < 80; y++)
                image->normals[x * 80 + y] = normal{0.0f, 0.0f};  // a whole flat column
    }
}

struct edge_scene {
    const char *what;
    int scroll, mx, my;
    float fintensity;
    int light_x, light_y;  // one more level light beside three fixed ones
};

TEST_F(Lights, RendererEqualsReferenceWhereTheKeptDirectionsEnd)
{
    // Directions are kept for column offsets below 640 and row offsets within
    // 128 of the light: blocks of rows wholly inside take them from there,
    // the others work them out.  Lights around those edges, in rows and in
    // columns.
    const edge_scene scenes[] = {
        {"creature 128 rows below the top row", 200, 260, 128, 6.0f, 300, 40},
        {"creature 129 rows below", 200, 260, 129, 6.0f, 300, 40},
        {"creature 130 rows below", 200, 260, 130, 6.0f, 300, 40},
        {"creature 127 rows below", 200, 260, 127, 6.0f, 300, 40},
        {"creature 47 rows above", 200, 260, -47, 6.0f, 300, 40},
        {"creature 48 rows above", 200, 260, -48, 6.0f, 300, 40},
        {"creature 49 rows above", 200, 260, -49, 6.0f, 300, 40},
        {"creature 50 rows above", 200, 260, -50, 6.0f, 300, 40},
        {"light 129 rows below", 100, 160, 40, 4.0f, 150, 129},
        {"light 49 rows above", 100, 160, 40, 4.0f, 150, -49},
        {"creature 639 columns right of the first column", 481, 1120, 40, 900.0f, 500, 40},
        {"creature 640 columns right of it", 481, 1121, 40, 900.0f, 500, 40},
        {"creature 640 columns left of the last column", 0, -482, 40, 900.0f, 60, 40},
        {"creature 639 columns left of it", 0, -481, 40, 900.0f, 60, 40},
        {"light from 639 to 797 columns left", 481, 560, 40, 4.0f, -158, 40},
        {"light from 640 to 798 columns left", 481, 560, 40, 4.0f, -159, 40},
    };
    hd_image *image = blank_image(640, 80);
    flat_and_sloped(image, 31);
    // Every row of the creature light from which the last kept row falls on
    // a block's end or inside a block, above the picture and below it.
    for (int y = -70; y <= 140; y++) {
        if (y == -40)
            y = 110;
        reset_lights();
        lights[3] = light{290, y, 1, 25.0f, 0, 0, 0, 0};
        scroll = 220;
        mx = 300;
        my = y;
        fintensity = 60.0f;
        char what[64];
        std::snprintf(what, sizeof what, "creature and a light at row %d", y);
        expect_same_as_reference(image, what);
    }
    for (const edge_scene &k : scenes) {
        reset_lights();
        lights[0] = light{k.scroll + 20, 10, 1, 30.0f, 0, 0, 0, 0};
        lights[5] = light{k.light_x, k.light_y, 1, 700.0f, 0, 0, 0, 0};
        lights[9] = light{k.scroll + 150, 70, 1, -40.0f, 0, 0, 0, 0};
        lights[31] = light{k.scroll + 237, 5, 1, 80.0f, 0, 0, 0, 0};  // 79 right of the last column
        scroll = k.scroll;
        mx = k.mx;
        my = k.my;
        fintensity = k.fintensity;
        expect_same_as_reference(image, k.what);
    }
    destroy_hd(image);
}

TEST_F(Lights, FlatTexelsStayDarkWhateverTheStrengths)
{
    // Blocks without a slope are not lit at all: the formula gives them 0
    // from every light, even an infinite or NaN one (e = 0 * inf = NaN,
    // clamped to 0) or one so strong that k * S overflows.
    const float odd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max(), 1e30f, std::numeric_limits<float>::denorm_min()};
    hd_image *image = blank_image(640, 80);
    flat_and_sloped(image, 77);
    scroll = 150;
    for (float f : odd) {
        place_lights(32, 9);
        for (int i = 0; i < LIGHT_SLOTS; i += 3)
            lights[i].intensity = f;
        mx = 230;
        my = 35;
        fintensity = f;
        expect_same_as_reference(image, "odd strengths on flat and sloped texels");
        fintensity = 5.0f;
        expect_same_as_reference(image, "odd level lights only");
    }
    destroy_hd(image);
}

TEST_F(Lights, RendererEqualsReferenceOnShortAndNarrowPictures)
{
    // Columns that end inside a block of rows, and overlays that end inside
    // a group of columns.
    struct size_case {
        int w, h, scroll;
    };
    const size_case sizes[] = {{640, 2, 0},   {640, 3, 40},  {640, 5, 100}, {640, 9, 200},
                               {640, 17, 300}, {640, 33, 481}, {640, 66, 7},  {1, 80, 0},
                               {7, 80, 0},    {100, 80, 0},  {165, 80, 3},  {600, 80, 450}};
    unsigned seed = 500;
    for (const size_case &k : sizes) {
        hd_image *image = blank_image(k.w, k.h);
        random_relief(seed++, 640, k.h, 80, image->pixels, image->normals, 6);
        scroll = k.scroll;
        mx = k.scroll + 70;
        my = k.h / 2;
        fintensity = 7.0f;
        place_lights(32, seed);
        char what[64];
        std::snprintf(what, sizeof what, "%d x %d at scroll %d", k.w, k.h, k.scroll);
        expect_same_as_reference(image, what);
        destroy_hd(image);
    }
}
