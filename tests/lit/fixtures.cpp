// The fresh start of the lit layer, fixture pictures on disk, lit pictures
// and sprites built and painted in memory, pixel comparisons.
#include "lit/fixtures.h"

#include <allegro.h>

#include <cstring>

#include "state/state.h"
#include "base/game_files.h"
#include "base/random.h"
#include "base/stop.h"
#include "record/input.h"
#include "record/pointer.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "support/headless.h"

void start_fresh_lit()
{
    start_headless_allegro();
    reset_game_state();
    seed_game_random(1);
    set_data_folder(nullptr);
    reset_stop();
    reset_input();
    screen_scale = GAME_SCREEN_SCALE;
    screen_offset_x = screen_offset_y = 0;
    reset_sprites();
    reset_lights();
    destroy_hd(level);
    level = nullptr;
    mouse_x = mouse_y = 0;
    mouse_b = 0;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
}

void use_black_frame()
{
    // Kept here: reset_game_state forgets the frame without releasing it, as
    // it does every handle.
    static BITMAP *frame = nullptr;
    start_headless_allegro();
    if (!frame)
        frame = create_bitmap(FRAME_W, FRAME_H);
    active_page = frame;
    clear_to_color(active_page, makecol(0, 0, 0));
}

int write_bmp(const char *name, int w, int h, const pixel_painter &paint)
{
    return write_test_bmp(name, w, h, paint);
}

void write_picture_pair(const char *colour_file, const char *bump_file, int w, int h, int r, int g, int b, int height)
{
    // A sprite that passes its colour strip as its bump strip takes its
    // height from the red channel.
    if (std::strcmp(colour_file, bump_file) != 0)
        write_bmp(bump_file, w, h, [height](int, int, int *red, int *green, int *blue) {
            *red = height;
            *green = 0;
            *blue = 0;
        });
    write_bmp(colour_file, w, h, [r, g, b](int, int, int *red, int *green, int *blue) {
        *red = r;
        *green = g;
        *blue = b;
    });
}

// The game's own blank builders; the sentinel colour (1, 2, 3) shows any
// pixel a renderer leaves unwritten.
hd_image *blank_image(int w, int h)
{
    start_headless_allegro();
    hd_image *image = create_blank_hd(w, h);
    clear_to_color(image->overlay, makecol(1, 2, 3));
    return image;
}

hd_sprite *blank_sprite(int cols, int rows, int frames)
{
    start_headless_allegro();
    hd_sprite *sprite = create_blank_sprite(cols, rows, frames);
    clear_to_color(sprite->lit_frame, makecol(1, 2, 3));
    return sprite;
}

unsigned next_random(unsigned *state)
{
    *state = *state * 1664525u + 1013904223u;
    // The lowest bit of the state merely alternates, as both constants are odd, so the weak low 8
    // bits are dropped, leaving 0 to 2^24 - 1.
    return *state >> 8;
}

void random_relief(unsigned seed, int w, int h, int stride, void *pixels_v, void *normals_v, int holes)
{
    texel *pixels = static_cast<texel *>(pixels_v);
    normal *normals = static_cast<normal *>(normals_v);
    unsigned state = seed;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            // Texels lie column by column: with stride 20, x 2 and y 3 is element 43.
            texel &t = pixels[x * stride + y];
            t.r = (unsigned char)next_random(&state);
            t.g = (unsigned char)next_random(&state);
            t.b = (unsigned char)next_random(&state);
            t.height = (unsigned char)(next_random(&state) % 256);
            // Testing holes first avoids a modulo by zero. Nonzero holes cost a fifth draw per
            // texel, so the same seed then gives other colours from the second texel on.
            if (holes && next_random(&state) % holes == 0)
                t.height = 0;
        }
    // A second pass, since each normal needs the heights right of and below it; the last column
    // and row keep the normals passed in.
    for (int x = 0; x + 1 < w; x++)
        for (int y = 0; y + 1 < h; y++)
            cross(pixels[(x + 1) * stride + y].height, pixels[x * stride + y + 1].height,
                  pixels[x * stride + y].height, &normals[x * stride + y]);
}

// The game's blank level picture as it stands in for one that failed: its
// overlay stays in the mask colour, as a level shows nothing where nothing
// is painted.
hd_image *make_level_image()
{
    start_headless_allegro();
    return create_blank_hd(LEVEL_W, LEVEL_H);
}

// A texel at full light under light_everything_fully(): a solid one faces
// the light (normal (-1, 0)), an empty one has no normal at all.
static void paint_texel(texel *t, normal *n, int height, int r, int g, int b)
{
    t->r = static_cast<unsigned char>(r);
    t->g = static_cast<unsigned char>(g);
    t->b = static_cast<unsigned char>(b);
    t->height = static_cast<unsigned char>(height);
    n->nx = height ? -1.0f : 0.0f;
    n->ny = 0.0f;
}

void paint_level(hd_image *image, int x, int y, int height, int r, int g, int b)
{
    paint_texel(&image->pixels[x * HD_IMAGE_ROWS + y], &image->normals[x * HD_IMAGE_ROWS + y], height, r, g, b);
    putpixel(image->overlay, x, y, height ? makecol(r, g, b) : bitmap_mask_color(image->overlay));
}

void paint_level_rect(hd_image *image, int x, int y, int w, int h, int height, int r, int g, int b)
{
    for (int i = x; i < x + w; i++)
        for (int j = y; j < y + h; j++)
            paint_level(image, i, j, height, r, g, b);
}

hd_sprite *make_sprite(int frame_w, int frame_h, int frames, int kind, int x, int y)
{
    start_headless_allegro();
    // A record of no frames at all (which no loader makes) is a strip of one
    // frame that says it has none.
    int made = frames < 1 ? 1 : frames;
    hd_sprite *s = create_blank_sprite(frame_w * made, frame_h, made);
    s->frames = frames;
    s->kind = kind;
    s->x = s->start_x = x;
    s->y = s->start_y = y;
    if (kind != 0) {
        s->plain = create_bitmap(frame_w * frames, frame_h);
        clear_to_color(s->plain, bitmap_mask_color(s->plain));
    }
    return s;
}

void paint_sprite(hd_sprite *s, int column, int row, int height, int r, int g, int b)
{
    int at = column * s->stored_rows + row;
    paint_texel(&s->pixels[at], &s->normals[at], height, r, g, b);
    // A plain strip is the colour picture itself, mask where nothing is.
    if (s->plain)
        putpixel(s->plain, column, row, height ? makecol(r, g, b) : bitmap_mask_color(s->plain));
}

void paint_sprite_rect(hd_sprite *s, int column, int row, int w, int h, int height, int r, int g, int b)
{
    for (int i = column; i < column + w; i++)
        for (int j = row; j < row + h; j++)
            paint_sprite(s, i, j, height, r, g, b);
}

void paint_lit_frame(hd_sprite *s)
{
    for (int i = 0; i < s->frame_w; i++)
        for (int j = 0; j < s->frame_h; j++) {
            int col = s->cur_frame * s->frame_w + i;
            const texel *t =
                col < s->stored_cols && j < s->stored_rows ? &s->pixels[col * s->stored_rows + j] : nullptr;
            int c = (t && t->height) ? makecol(t->r, t->g, t->b) : bitmap_mask_color(s->lit_frame);
            putpixel(s->lit_frame, i, j, c);
        }
}

int add_sprite(hd_sprite *s)
{
    int slot = sprites_amount;
    sprites[slot] = s;
    sprites_amount++;
    return slot;
}

void light_everything_fully()
{
    mx = 100000;
    my = 40;
    fintensity = 1.0e6f;
}

// Scans row by row over the size of a; x and y stay untouched when nothing differs.
bool first_difference(BITMAP *a, BITMAP *b, int *x, int *y)
{
    for (int j = 0; j < a->h; j++)
        for (int i = 0; i < a->w; i++)
            if (getpixel(a, i, j) != getpixel(b, i, j)) {
                *x = i;
                *y = j;
                return true;
            }
    return false;
}
