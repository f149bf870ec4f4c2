// fuzz_level_pictures: the level picture pairs.  Owns load_hd (src/lit:
// the checked BMP reader, the texels, normals and unlit overlay of a colour
// and bump pair) and render_hdr over the picture it loaded, as a level start
// and the first frame of a level do.
//
// Input: a colour and bump pair as split_picture_pair reads it (two BMP
// files back to back, or one file that is its own bump picture).  The
// colour file's reserved words choose the scroll position and where the
// creature light and two level lights stand.
#include "common.h"

#include <allegro.h>

#include <cstring>

#include "state/state.h"
#include "lit/hd_image.h"
#include "lit/light.h"

// Every element of the picture's arrays as load_hd promises it: the texels
// and normals of the picture, zero outside it, normals as cross() makes them;
// the overlay unlit (the mask colour over transparent texels, black elsewhere).
static void check_loaded(const hd_image *image)
{
    FUZZ_CHECK(image->w >= 1 && image->w <= HD_IMAGE_COLS && image->h >= 1 && image->h <= HD_IMAGE_ROWS);
    FUZZ_CHECK(image->overlay && image->overlay->w == image->w && image->overlay->h == image->h);
    const int mask = bitmap_mask_color(image->overlay), black = makecol(0, 0, 0);
    static const texel zero_texel = {0, 0, 0, 0};
    static const normal zero_normal = {0.0f, 0.0f};
    for (int x = 0; x < HD_IMAGE_COLS; x++)
        for (int y = 0; y < HD_IMAGE_ROWS; y++) {
            const texel &t = image->pixels[x * HD_IMAGE_ROWS + y];
            const normal &n = image->normals[x * HD_IMAGE_ROWS + y];
            FUZZ_CHECK(hd_height_at(image, x, y) == t.height);
            if (x >= image->w || y >= image->h) {
                FUZZ_CHECK(std::memcmp(&t, &zero_texel, sizeof t) == 0);
                FUZZ_CHECK(std::memcmp(&n, &zero_normal, sizeof n) == 0);
                continue;
            }
            FUZZ_CHECK(getpixel(image->overlay, x, y) == (t.height ? black : mask));
            normal want = zero_normal;
            if (x < image->w - 1 && y < image->h - 1)
                cross(image->pixels[(x + 1) * HD_IMAGE_ROWS + y].height, image->pixels[x * HD_IMAGE_ROWS + y + 1].height,
                      t.height, &want);
            FUZZ_CHECK(std::memcmp(&n, &want, sizeof n) == 0);
        }
    FUZZ_CHECK(hd_height_at(image, -1, 0) == 0 && hd_height_at(image, 0, -1) == 0);
    FUZZ_CHECK(hd_height_at(image, HD_IMAGE_COLS, 0) == 0 && hd_height_at(image, 0, HD_IMAGE_ROWS) == 0);
}

// Light only darkens a texel's colour (L is at most 1) and never touches a
// transparent one, which keeps the mask colour.
static void check_lit(const hd_image *image)
{
    const int mask = bitmap_mask_color(image->overlay);
    for (int x = 0; x < image->w; x++)
        for (int y = 0; y < image->h; y++) {
            const texel &t = image->pixels[x * HD_IMAGE_ROWS + y];
            int c = getpixel(image->overlay, x, y);
            if (t.height == 0) {
                FUZZ_CHECK(c == mask);
                continue;
            }
            FUZZ_CHECK(getr(c) <= t.r && getg(c) <= t.g && getb(c) <= t.b);
        }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start_fuzz_allegro();
    reset_game_state();
    reset_lights();

    picture_pair_input pair = split_picture_pair(data, size);
    std::string colour = write_scratch("level_c.bmp", pair.colour, pair.colour_size);
    std::string bump = pair.bump ? write_scratch("level_b.bmp", pair.bump, pair.bump_size) : colour;
    hd_image *image = load_hd(colour.c_str(), bump.c_str());
    if (!image)
        return 0;
    check_loaded(image);

    // Scroll positions a little past both ends of the level too: the
    // renderer clips them itself.
    const unsigned place = reserved_word(data, size, 0), light_at = reserved_word(data, size, 1);
    scroll = (int)(place % (SCROLL_MAX + 2 * FRAME_W + 1)) - FRAME_W;
    mx = scroll + (int)(light_at & 255) - 48;
    my = (int)((light_at >> 8) % 120) - 20;
    fintensity = 4.0f;
    fparameter = 1.0f;
    set_light(0, scroll + 40, 30, 0.0f, 0.1f, 3.0f, 0.5f);
    set_light(1, scroll + 200, 70, 1.0f, 0.2f, 2.0f, 1.0f);
    lights_flicker_step();
    render_hdr(image);
    check_lit(image);

    destroy_hd(image);
    return 0;
}
