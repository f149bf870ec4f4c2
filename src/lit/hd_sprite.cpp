// Lit sprites, their loading, lighting, reset and connections.
#include "lit/hd_sprite.h"

hd_sprite *sprites[SPRITE_SLOTS];
int sprites_amount = 0;
sprite_connection sprite_connections[CONNECTION_SLOTS];
int sprite_connections_count = 0;

hd_sprite *load_hd_sprite(const char *, const char *, int, int, int, float, int, int, int) { return nullptr; }
void destroy_hd_sprite(hd_sprite *) {}
void reset_hd_sprite(hd_sprite *) {}
void render_hd_sprite(hd_sprite *) {}
void sprite_connections_step() {}
int hd_sprite_height_at(const hd_sprite *, int, int) { return 0; }
void reset_sprites() {}
