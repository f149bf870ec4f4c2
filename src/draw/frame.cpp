// Composition of one frame into `active_page`, in the game's fixed layer
// order: sprites behind the level, the lit level, sprites in front, the text
// strips, the glowmite, its particles and the warp whitening; or, once the
// game is over, only the end line.
#include "draw/frame.h"

#include <allegro.h>

#include <cstdio>

#include "state/state.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/text_line.h"
#include "draw/glowmite.h"

// The end screen: one line in Allegro's own 8x8 font, wider than the frame,
// so its ends are cut off.
static void draw_end_screen()
{
    char text[96];
    std::snprintf(text, sizeof text, "You finished %i levels in %i seconds.", current_level,
                  playtime / 30);
    textout_centre_ex(active_page, font, text, FRAME_W / 2, 60, makecol(255, 255, 255), -1);
}

// A plain sprite shows frame cur_frame of its colour strip; the frames lie
// side by side in `plain`.
static void draw_plain_sprites(int kind)
{
    for (int i = 0; i < sprites_amount; i++) {
        hd_sprite *s = sprites[i];
        if (!s || s->kind != kind || !s->plain)
            continue;
        masked_blit(s->plain, active_page, s->frame_w * s->cur_frame, 0, s->x - scroll,
                    s->y + VIEW_TOP, s->frame_w, s->frame_h);
    }
}

// Adds `fade` to every channel of every pixel of the frame, strips included.
static void whiten_frame()
{
    for (int x = 0; x < FRAME_W; x++)
        for (int y = 0; y < FRAME_H; y++) {
            int c = getpixel(active_page, x, y);
            int r = getr(c) + fade;
            int g = getg(c) + fade;
            int b = getb(c) + fade;
            if (r > 255)
                r = 255;
            if (g > 255)
                g = 255;
            if (b > 255)
                b = 255;
            putpixel(active_page, x, y, makecol(r, g, b));
        }
}

void rysuj()
{
    if (theend) {
        draw_end_screen();
        return;
    }

    // Sprites behind the level show only through its transparent pixels.
    // Empty slots (a sprite that could not be loaded) are skipped.
    for (int i = 0; i < sprites_amount; i++) {
        hd_sprite *s = sprites[i];
        if (!s || s->kind != KIND_LIT)
            continue;
        render_hd_sprite(s);
        if (s->lit_frame)
            masked_blit(s->lit_frame, active_page, 0, 0, s->x - scroll, s->y + VIEW_TOP,
                        s->frame_w, s->frame_h);
    }

    // Plain sprites vanish while the scene is fully dark.
    if (fparameter > 0.0f)
        draw_plain_sprites(KIND_PLAIN_BEHIND);

    if (level)
        render_hdr(level);
    render_text(header);
    render_text(footer);

    if (level && level->overlay)
        masked_blit(level->overlay, active_page, scroll, 0, 0, VIEW_TOP, FRAME_W, VIEW_H);

    if (fparameter > 0.0f)
        draw_plain_sprites(KIND_PLAIN_FRONT);

    // The strips copy 159 x 19 pixels: their last column and row hold no
    // letter normals, so the frame keeps what lies beneath there.
    if (header && header->active)
        blit(header->lit_bitmap, active_page, 0, 0, 0, 0, TEXT_W - 1, TEXT_H - 1);
    if (footer && footer->active)
        blit(footer->lit_bitmap, active_page, 0, 0, 0, VIEW_TOP + VIEW_H, TEXT_W - 1, TEXT_H - 1);

    if (gameover == 0)
        draw_glowmite();
    draw_particle();

    // The whitening of a level change belongs to the mouse build only; the
    // camera build changes level without it.
    if (mouse_driven && fade)
        whiten_frame();
}
