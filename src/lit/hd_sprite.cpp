// Lit sprites: loading of animation strips, their reset, the lighting of the
// current frame by the creature light, the connections that make one sprite
// follow another, and the sprite table of the level in play.
#include "lit/hd_sprite.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/state.h"
#include "base/console.h"
#include "record/input.h"
#include "lit/lighting.h"
#include "lit/picture.h"

hd_sprite *sprites[SPRITE_SLOTS];
int sprites_amount = 0;
sprite_connection sprite_connections[CONNECTION_SLOTS];
int sprite_connections_count = 0;

// A sprite record for a cols x rows strip with its lit_frame in the mask
// colour (transparent until first lit).  With `cleared` its texels and
// normals are zero; without, they are left as the allocator gives them, for
// the loader, which writes every one.
static hd_sprite *make_sprite(int cols, int rows, int frames, bool cleared)
{
    if (cols < 0 || rows < 0 || frames < 1)
        return nullptr;
    hd_sprite *sprite = static_cast<hd_sprite *>(std::calloc(1, sizeof(hd_sprite)));
    if (!sprite)
        return nullptr;
    const int stored_rows = rows < HD_SPRITE_ROWS ? rows : HD_SPRITE_ROWS;
    const size_t count = (size_t)cols * stored_rows;
    sprite->stored_cols = cols;
    sprite->stored_rows = stored_rows;
    // At least one element, so that an empty strip still has its arrays.
    sprite->pixels = static_cast<texel *>(cleared ? std::calloc(count ? count : 1, sizeof(texel))
                                                  : std::malloc((count ? count : 1) * sizeof(texel)));
    sprite->normals = static_cast<normal *>(cleared ? std::calloc(count ? count : 1, sizeof(normal))
                                                    : std::malloc((count ? count : 1) * sizeof(normal)));
    sprite->frames = frames;
    sprite->frame_w = cols / frames;
    sprite->frame_h = rows;
    if (sprite->pixels && sprite->normals)
        sprite->lit_frame = create_bitmap(sprite->frame_w, sprite->frame_h);
    if (!sprite->pixels || !sprite->normals || !sprite->lit_frame) {
        destroy_hd_sprite(sprite);
        return nullptr;
    }
    clear_to_color(sprite->lit_frame, makecol(255, 0, 255));
    return sprite;
}

static void set_start(hd_sprite *sprite, int x, int y, int behaviour, float anim_step, int param, int kind)
{
    sprite->x = sprite->start_x = x;
    sprite->y = sprite->start_y = y;
    sprite->behaviour = behaviour;
    sprite->anim_step = anim_step;
    sprite->param = param;
    sprite->kind = kind;
    sprite->cur_frame = 0;
    sprite->counter = 0;
    sprite->anim_phase = 0.0f;
}

// The strip is stored with the picture's own columns and rows, each written
// once: the texels from the pair, the normals where a texel has a right and
// a lower neighbour, zero in the last row and the last column.  A plain
// sprite keeps the colour picture itself as its plain strip (the file is
// read once, and once only when it is the bump picture too).
hd_sprite *load_hd_sprite(const char *colour_file, const char *bump_file, int x, int y, int behaviour,
                          float anim_step, int param, int kind, int frames)
{
    if (frames < 1) {
        // frame_w is the strip width divided by frames.
        std::fprintf(stderr, "load_hd_sprite: cannot use \"%s\": %i frames (at least 1 is needed)\n",
                     printable(colour_file ? colour_file : "(null)").c_str(), frames);
        std::fflush(stderr);
        return nullptr;
    }
    picture colour, bump;
    if (!load_picture_pair("load_hd_sprite", colour_file, bump_file, HD_SPRITE_COLS, HD_SPRITE_ROWS, &colour,
                           &bump))
        return nullptr;
    const int cols = colour.bmp->w, rows = colour.bmp->h;
    hd_sprite *sprite = make_sprite(cols, rows, frames, false);
    if (!sprite) {
        std::fprintf(stderr, "load_hd_sprite: cannot use \"%s\": out of memory\n", printable(colour_file).c_str());
        std::fflush(stderr);
        release_picture_pair(&colour, &bump);
        return nullptr;
    }
    fill_texels(&colour, &bump, sprite->pixels, rows);
    fill_normals(sprite->pixels, cols, rows, rows, sprite->normals);
    clear_unfilled(sprite->pixels, sprite->normals, cols, rows, cols, rows);
    set_start(sprite, x, y, behaviour, anim_step, param, kind);
    if (kind != KIND_LIT) {
        // Plain sprites are drawn straight from their colour strip.
        sprite->plain = colour.bmp;
        if (bump.bmp == colour.bmp)
            bump.bmp = nullptr;
        colour.bmp = nullptr;
    }
    release_picture_pair(&colour, &bump);
    return sprite;
}

hd_sprite *share_hd_sprite(hd_sprite *model, int x, int y, int behaviour, float anim_step, int param, int kind,
                           int frames)
{
    if (!model || frames < 1 || (kind != KIND_LIT && !model->plain))
        return nullptr;
    // The model's strip goes into a shared record on its first sharing.
    if (!model->strip) {
        sprite_strip *strip = static_cast<sprite_strip *>(std::malloc(sizeof(sprite_strip)));
        if (!strip)
            return nullptr;
        *strip = sprite_strip{model->pixels, model->normals, model->plain, 1};
        model->strip = strip;
    }
    hd_sprite *sprite = static_cast<hd_sprite *>(std::calloc(1, sizeof(hd_sprite)));
    if (!sprite)
        return nullptr;
    sprite->frames = frames;
    sprite->frame_w = model->stored_cols / frames;
    sprite->frame_h = model->frame_h;
    sprite->lit_frame = create_bitmap(sprite->frame_w, sprite->frame_h);
    if (!sprite->lit_frame) {
        std::free(sprite);
        return nullptr;
    }
    clear_to_color(sprite->lit_frame, makecol(255, 0, 255));
    sprite->pixels = model->pixels;
    sprite->normals = model->normals;
    sprite->stored_cols = model->stored_cols;
    sprite->stored_rows = model->stored_rows;
    sprite->plain = kind != KIND_LIT ? model->plain : nullptr;
    sprite->strip = model->strip;
    sprite->strip->holders++;
    set_start(sprite, x, y, behaviour, anim_step, param, kind);
    return sprite;
}

hd_sprite *create_blank_sprite(int cols, int rows, int frames)
{
    return make_sprite(cols, rows, frames, true);
}

void destroy_hd_sprite(hd_sprite *sprite)
{
    if (!sprite)
        return;
    if (sprite->lit_frame)
        destroy_bitmap(sprite->lit_frame);
    sprite_strip *strip = sprite->strip;
    if (strip) {
        // The strip's record owns what the sprite shows.
        if (--strip->holders == 0) {
            if (strip->plain)
                destroy_bitmap(strip->plain);
            std::free(strip->pixels);
            std::free(strip->normals);
            std::free(strip);
        }
    } else {
        if (sprite->plain)
            destroy_bitmap(sprite->plain);
        std::free(sprite->pixels);
        std::free(sprite->normals);
    }
    std::free(sprite);
}

void reset_hd_sprite(hd_sprite *sprite)
{
    if (!sprite)
        return;
    sprite->x = sprite->start_x;
    sprite->y = sprite->start_y;
    say("\n[%i %i][%i %i]\n", sprite->x, sprite->y, sprite->start_x, sprite->start_y);
    sprite->cur_frame = 0;
    sprite->anim_phase = 0.0f;
    sprite->counter = 0;
}

// The A key diagnostic: the glowmite's offset from every texel lit this frame,
// column by column, one "[%i,%i] " entry each.
static void print_sprite_offsets(const hd_sprite *sprite)
{
    std::string out;
    char entry[32];
    for (int c = 0; c < sprite->frame_w; c++)
        for (int j = 0; j < sprite->frame_h; j++) {
            int px = sprite->x + c, py = sprite->y + j;
            std::snprintf(entry, sizeof entry, "[%i,%i] ", fx - px, fy - py);
            out += entry;
        }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

// True when the frame, drawn where the frame composition draws a lit sprite
// (frame column x - scroll, frame row y + VIEW_TOP), lies wholly outside
// active_page: the blit is then clipped away entirely and the lit frame is
// never seen.  Lighting it would be wasted, and since every call lights the
// whole frame afresh, the next call that finds it in view lights it as if
// nothing had been skipped.  Without a page (tests, tools) every sprite counts
// as in view.
static bool outside_view(const hd_sprite *sprite)
{
    const BITMAP *page = active_page;
    if (!page)
        return false;
    long long left = (long long)sprite->x - scroll, top = (long long)sprite->y + VIEW_TOP;
    return left + sprite->frame_w <= 0 || left >= page->w || top + sprite->frame_h <= 0 || top >= page->h;
}

// Lights every row of the current frame with the creature light only (level
// lights do not reach sprites) into lit_frame.  Strip column i of the frame
// lies at level column x + (i - cur_frame * frame_w).  The A key's diagnostic
// is printed for every sprite, in view or not.
void render_hd_sprite(hd_sprite *sprite)
{
    if (!sprite || sprite->frame_w <= 0)
        return;
    if (input_key_a())
        print_sprite_offsets(sprite);
    if (!sprite->lit_frame || outside_view(sprite))
        return;
    static const texel zero_texels[HD_SPRITE_ROWS] = {};
    // Rows past the stored ones are zero texels: transparent.
    int rows = sprite->frame_h < sprite->stored_rows ? sprite->frame_h : sprite->stored_rows;
    // Frame columns c_from .. c_to - 1 lie inside the stored strip; the others
    // (a frame past the strip's end) are zero texels.
    const long long first = (long long)sprite->cur_frame * sprite->frame_w;
    long long c_from = 0, c_to = sprite->frame_w;
    if (!sprite->pixels || !sprite->normals) {
        c_to = 0;
    } else {
        if (c_from < -first)
            c_from = -first;
        if (c_to > sprite->stored_cols - first)
            c_to = sprite->stored_cols - first;
        if (c_to < c_from)
            c_to = c_from;
    }
    if (rows > 0 && c_from < c_to) {
        const int columns = (int)(c_to - c_from);
        const column_run run = {sprite->lit_frame, (int)c_from, 0,
                                sprite->pixels + (first + c_from) * sprite->stored_rows,
                                sprite->normals + (first + c_from) * sprite->stored_rows, sprite->stored_rows,
                                columns, rows};
        const column_light creature = {mx - (sprite->x + (int)c_from), my - sprite->y, fintensity, 0, columns - 1};
        light_columns(run, &creature, 1);
    }
    for (int c = 0; c < sprite->frame_w; c++) {
        if (rows > 0 && (c < c_from || c >= c_to))
            write_lit_column(sprite->lit_frame, c, 0, zero_texels, nullptr, rows);
        for (int j = rows; j < sprite->frame_h; j += HD_SPRITE_ROWS) {
            int n = sprite->frame_h - j < HD_SPRITE_ROWS ? sprite->frame_h - j : HD_SPRITE_ROWS;
            write_lit_column(sprite->lit_frame, c, j, zero_texels, nullptr, n);
        }
    }
}

// Followers take their leader's place and frame, in list order, so a chain
// listed leader first moves as a whole in one tick.  A connection naming an
// empty slot or a slot outside the table is skipped.
void sprite_connections_step()
{
    int count = sprite_connections_count;
    if (count > CONNECTION_SLOTS)
        count = CONNECTION_SLOTS;
    for (int k = 0; k < count; k++) {
        const sprite_connection &c = sprite_connections[k];
        if (c.leader < 0 || c.leader >= SPRITE_SLOTS || c.follower < 0 || c.follower >= SPRITE_SLOTS)
            continue;
        hd_sprite *leader = sprites[c.leader], *follower = sprites[c.follower];
        if (!leader || !follower)
            continue;
        follower->x = leader->x + c.dx;
        follower->y = leader->y + c.dy;
        follower->cur_frame = leader->cur_frame;
    }
}

int hd_sprite_height_at(const hd_sprite *sprite, int column, int row)
{
    if (!sprite || !sprite->pixels || column < 0 || row < 0 || column >= sprite->stored_cols ||
        row >= sprite->stored_rows)
        return 0;
    return sprite->pixels[column * sprite->stored_rows + row].height;
}

void reset_sprites()
{
    for (hd_sprite *&s : sprites) {
        destroy_hd_sprite(s);
        s = nullptr;
    }
    sprites_amount = 0;
    for (sprite_connection &c : sprite_connections)
        c = sprite_connection{};
    sprite_connections_count = 0;
}
