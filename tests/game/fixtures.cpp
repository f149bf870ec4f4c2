// Fixtures for the game's own tests: fresh state, in-memory pictures and
// sprites, a private working folder.
#include "game/fixtures.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "state/state.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "game/resources.h"
#include "support/headless.h"
#include "text/text_line.h"

static void zero_text_line(text_line *line)
{
    BITMAP *lit = line->lit_bitmap;
    BITMAP *mask = line->mask_bitmap;
    std::memset(line, 0, sizeof *line);
    line->lit_bitmap = lit;
    line->mask_bitmap = mask;
    clear_to_color(lit, makecol(0, 0, 0));
    clear_to_color(mask, makecol(0, 0, 0));
}

void start_fresh_game()
{
    start_headless_allegro();
    static BITMAP *frame = nullptr;
    reset_all_state();
    if (!frame)
        frame = create_bitmap(FRAME_W, FRAME_H);
    active_page = frame;
    clear_to_color(active_page, makecol(0, 0, 0));
    if (!header)
        header = create_text_line();
    if (!footer)
        footer = create_text_line();
    zero_text_line(header);
    zero_text_line(footer);
    mouse_x = mouse_y = 0;
    mouse_b = 0;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    std::srand(1);
}

hd_image *make_level_image()
{
    start_headless_allegro();
    return create_blank_hd(LEVEL_W, LEVEL_H);
}

void paint_level(hd_image *image, int x, int y, int height, int r, int g, int b)
{
    texel &t = image->pixels[x * HD_IMAGE_ROWS + y];
    t.r = static_cast<unsigned char>(r);
    t.g = static_cast<unsigned char>(g);
    t.b = static_cast<unsigned char>(b);
    t.height = static_cast<unsigned char>(height);
    normal &n = image->normals[x * HD_IMAGE_ROWS + y];
    n.nx = height ? -1.0f : 0.0f;
    n.ny = 0.0f;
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
    texel &t = s->pixels[column * s->stored_rows + row];
    t.r = static_cast<unsigned char>(r);
    t.g = static_cast<unsigned char>(g);
    t.b = static_cast<unsigned char>(b);
    t.height = static_cast<unsigned char>(height);
    normal &n = s->normals[column * s->stored_rows + row];
    n.nx = height ? -1.0f : 0.0f;
    n.ny = 0.0f;
    // A plain strip is the colour picture itself, mask where nothing is.
    if (s->plain)
        putpixel(s->plain, column, row, height ? makecol(r, g, b) : bitmap_mask_color(s->plain));
}

void paint_sprite_rect(hd_sprite *s, int column, int row, int w, int h, int height, int r, int g,
                       int b)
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
            const texel *t = col < s->stored_cols && j < s->stored_rows ? &s->pixels[col * s->stored_rows + j] : nullptr;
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

static int pair_r, pair_g, pair_b, pair_height;
static void colour_fn(int, int, int *r, int *g, int *b)
{
    *r = pair_r;
    *g = pair_g;
    *b = pair_b;
}
static void bump_fn(int, int, int *r, int *g, int *b)
{
    *r = pair_height;
    *g = 0;
    *b = 0;
}

void write_picture_pair(const char *colour_file, const char *bump_file, int w, int h, int r, int g,
                        int b, int height)
{
    pair_r = r;
    pair_g = g;
    pair_b = b;
    pair_height = height;
    // A sprite that passes its colour strip as its bump strip takes its
    // height from the red channel.
    if (std::strcmp(colour_file, bump_file) != 0)
        write_test_bmp(bump_file, w, h, bump_fn);
    write_test_bmp(colour_file, w, h, colour_fn);
}
