// Plain renderers, straight from the lighting formula, one texel at a time.
#include "lit/reference.h"

#include "state/state.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"

#include <allegro.h>

#include <cmath>

// Clamped to 0..1; a NaN counts as no light.
static float clamp01(float t)
{
    // The test is negated because any comparison with a NaN is false: a plain t <= 0.0f would let
    // the NaN through to the last return.
    if (!(t > 0.0f))
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    return t;
}

// One light of strength s whose position minus the texel's is (dx, dy).
// A light exactly on the texel has no direction and gives nothing.
static float term(float dx, float dy, float s, const normal &n)
{
    float d = sqrtf(dx * dx + dy * dy);
    if (d == 0.0f)
        return 0.0f;
    float e = -((dx / d) * n.nx + (dy / d) * n.ny);
    e = e * ((12.0f / d) * s);
    // The one taken off gives the light an edge. A normal exactly opposite (dx, dy) with s = 1 is
    // fully lit up to distance 6 (12 / 6 - 1 = 1), half lit at 8 and dark from 12 on.
    return clamp01(e - 1.0f);
}

static int lit_colour(const texel &t, float light)
{
    // Height 0 overrides the light: the texel becomes magenta, Allegro's mask colour in
    // true-colour modes.
    if (t.height == 0)
        return makecol(255, 0, 255);
    // The casts cut off, not round, so float rounding in this exact order can decide the last unit
    // of a colour.
    int r = (int)((float)t.r / 255.0f * light * 255.0f);
    int g = (int)((float)t.g / 255.0f * light * 255.0f);
    int b = (int)((float)t.b / 255.0f * light * 255.0f);
    return makecol(r, g, b);
}

void reference_render_hdr(hd_image *image)
{
    for (int tx = scroll; tx <= scroll + 158; tx++)
        for (int ty = 0; ty <= image->h - 2; ty++) {
            const texel &t = image->pixels[tx * HD_IMAGE_ROWS + ty];
            const normal &n = image->normals[tx * HD_IMAGE_ROWS + ty];
            float sum = term((float)(mx - tx), (float)(my - ty), fintensity, n);
            for (int i = 0; i < LIGHT_SLOTS; i++) {
                if (!lights[i].active)
                    continue;
                // The cut-off is one-sided: a light 80 or more columns to the right is skipped,
                // one as far to the left still counts.
                float dx = (float)(lights[i].x - tx);
                if (dx >= 80.0f)
                    continue;
                sum += term(dx, (float)(lights[i].y - ty), lights[i].intensity, n);
            }
            // Terms are clamped singly before the sum is, so a light behind the surface adds 0 and
            // never darkens another's.
            putpixel(image->overlay, tx, ty, lit_colour(t, clamp01(sum)));
        }
}

void reference_render_hd_sprite(hd_sprite *sprite)
{
    if (sprite->frame_w <= 0)
        return;
    const texel zero_texel = {0, 0, 0, 0};
    const normal zero_normal = {0.0f, 0.0f};
    // With frame_w 16 and cur_frame 2, i runs over strip columns 32 to 47, drawn at columns 0 to
    // 15 of lit_frame.
    for (int i = sprite->cur_frame * sprite->frame_w; i <= (sprite->cur_frame + 1) * sprite->frame_w - 1; i++)
        for (int j = 0; j <= sprite->frame_h - 1; j++) {
            int px = sprite->x + (i - sprite->cur_frame * sprite->frame_w);
            int py = sprite->y + j;
            // A texel outside the stored strip gets height 0, so lit_colour paints it magenta.
            bool stored = i >= 0 && i < sprite->stored_cols && j < sprite->stored_rows;
            const texel &t = stored ? sprite->pixels[i * sprite->stored_rows + j] : zero_texel;
            const normal &n = stored ? sprite->normals[i * sprite->stored_rows + j] : zero_normal;
            float light = term((float)(mx - px), (float)(my - py), fintensity, n);
            putpixel(sprite->lit_frame, i - sprite->cur_frame * sprite->frame_w, j, lit_colour(t, light));
        }
}
