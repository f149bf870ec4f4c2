// Lit sprites, their loading, lighting, reset and connections.
#include "lit/hd_sprite.h"

#include <allegro.h>

#include <cstdlib>

hd_sprite *sprites[SPRITE_SLOTS];
int sprites_amount = 0;
sprite_connection sprite_connections[CONNECTION_SLOTS];
int sprite_connections_count = 0;

hd_sprite *load_hd_sprite(const char *, const char *, int, int, int, float, int, int, int) { return nullptr; }

void destroy_hd_sprite(hd_sprite *sprite)
{
    if (!sprite)
        return;
    if (sprite->lit_frame)
        destroy_bitmap(sprite->lit_frame);
    if (sprite->plain)
        destroy_bitmap(sprite->plain);
    std::free(sprite->pixels);
    std::free(sprite->normals);
    std::free(sprite);
}

void reset_hd_sprite(hd_sprite *) {}
void render_hd_sprite(hd_sprite *) {}
void sprite_connections_step() {}

int hd_sprite_height_at(const hd_sprite *sprite, int column, int row)
{
    if (!sprite || !sprite->pixels || column < 0 || row < 0 || column >= sprite->stored_cols ||
        row >= HD_SPRITE_ROWS)
        return 0;
    return sprite->pixels[column * HD_SPRITE_ROWS + row].height;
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
