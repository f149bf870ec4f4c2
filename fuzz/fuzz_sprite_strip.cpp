// fuzz_sprite_strip: the sprite strips.  Owns load_hd_sprite (src/lit: a
// colour and bump strip read by the checked BMP reader, cut into frames),
// the sharing of a loaded strip by a second sprite, and the lighting of a
// frame by the creature light, as a level start and its frames do.
//
// Input: a colour and bump pair as split_picture_pair reads it.  The colour
// file's first reserved word chooses the frames (1..16, low four bits), the
// kind (0 lit, 1 plain behind, 2 plain in front) and the frame drawn (high
// byte, signed: a frame before or past the strip is drawn transparent); the
// second where the creature light stands.
#include "common.h"

#include <allegro.h>

#include "state/state.h"
#include "lit/hd_sprite.h"

// The frame as render_hd_sprite promises it: the mask colour where the strip
// is transparent (outside it too), elsewhere colours no brighter than the
// texel's (the light's L is at most 1).
static void check_frame(const hd_sprite *s)
{
    FUZZ_CHECK(s->lit_frame && s->lit_frame->w == s->frame_w && s->lit_frame->h == s->frame_h);
    const int mask = bitmap_mask_color(s->lit_frame);
    for (int c = 0; c < s->frame_w; c++)
        for (int j = 0; j < s->frame_h; j++) {
            long long column = (long long)s->cur_frame * s->frame_w + c;
            int pixel = getpixel(s->lit_frame, c, j);
            if (column < 0 || column >= s->stored_cols || j >= s->stored_rows ||
                hd_sprite_height_at(s, (int)column, j) == 0) {
                FUZZ_CHECK(pixel == mask);
                continue;
            }
            const texel &t = s->pixels[column * s->stored_rows + j];
            FUZZ_CHECK(getr(pixel) <= t.r && getg(pixel) <= t.g && getb(pixel) <= t.b);
        }
}

static void check_loaded(const hd_sprite *s, int frames, int kind)
{
    FUZZ_CHECK(s->stored_cols >= 1 && s->stored_cols <= HD_SPRITE_COLS);
    FUZZ_CHECK(s->stored_rows >= 1 && s->stored_rows <= HD_SPRITE_ROWS);
    FUZZ_CHECK(s->frames == frames && s->frame_w == s->stored_cols / frames && s->frame_h == s->stored_rows);
    FUZZ_CHECK((kind != 0) == (s->plain != nullptr));
    if (s->plain)
        FUZZ_CHECK(s->plain->w == s->stored_cols && s->plain->h == s->stored_rows);
    FUZZ_CHECK(hd_sprite_height_at(s, -1, 0) == 0 && hd_sprite_height_at(s, s->stored_cols, 0) == 0);
    FUZZ_CHECK(hd_sprite_height_at(s, 0, s->stored_rows) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start_fuzz_allegro();
    reset_game_state();

    picture_pair_input pair = split_picture_pair(data, size);
    std::string colour = write_scratch("strip_c.bmp", pair.colour, pair.colour_size);
    std::string bump = pair.bump ? write_scratch("strip_b.bmp", pair.bump, pair.bump_size) : colour;
    const unsigned choice = reserved_word(data, size, 0), light_at = reserved_word(data, size, 1);
    const int frames = 1 + (int)(choice & 15);
    const int kind = (int)((choice >> 4) & 3) % 3;
    hd_sprite *sprite = load_hd_sprite(colour.c_str(), bump.c_str(), 20, 10, 0, 0.25f, 0, kind, frames);
    if (!sprite)
        return 0;
    check_loaded(sprite, frames, kind);

    fintensity = 4.0f;
    mx = 20 + (int)(light_at & 255) - 64;
    my = 10 + (int)((light_at >> 8) & 255) - 64;
    sprite->cur_frame = (int)(signed char)(choice >> 8);
    render_hd_sprite(sprite);
    check_frame(sprite);

    // A second sprite on the same strip, a frame further on; released first,
    // then the model, which frees the strip.
    hd_sprite *twin = share_hd_sprite(sprite, 60, 30, 0, 0.5f, 0, kind, frames);
    FUZZ_CHECK(twin != nullptr);
    twin->cur_frame = sprite->cur_frame + 1;
    render_hd_sprite(twin);
    check_frame(twin);
    destroy_hd_sprite(twin);
    render_hd_sprite(sprite);
    check_frame(sprite);
    destroy_hd_sprite(sprite);
    return 0;
}
