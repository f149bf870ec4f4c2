// The level lights (32 flickering slots), their per-tick flicker, and the
// renderer that lights the visible part of a level picture into its overlay.
// Owns `lights`.
#include "lit/light.h"

#include "core/state.h"
#include "lit/hd_image.h"
#include "lit/lighting.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstring>

light lights[LIGHT_SLOTS];

void set_light(int index, int x, int y, float phase, float phase_step, float base, float flicker)
{
    if (index < 0 || index >= LIGHT_SLOTS) {
        std::fprintf(stderr, "set_light: there is no light slot %i (slots are 0..%i)\n", index, LIGHT_SLOTS - 1);
        std::fflush(stderr);
        return;
    }
    light &l = lights[index];
    l.x = x;
    l.y = y;
    l.phase = phase;
    l.phase_step = phase_step;
    l.base = base;
    l.flicker = flicker;
    l.active = 1;
}

// Every slot flickers, used or not, so a slot keeps its rhythm.  All in 32-bit
// floats.  The master brightness scales the base strength while it rises after
// a level start; at 0 or below (before the first tick of a level, and at the
// end of a death) every light is off.
void lights_flicker_step()
{
    for (light &l : lights) {
        l.phase = l.phase + l.phase_step;
        float s = l.flicker * std::sin(l.phase);
        if (fparameter >= 1.0f)
            l.intensity = s + l.base;
        else
            l.intensity = s + fparameter * l.base;
        if (fparameter <= 0.0f)
            l.intensity = 0.0f;
    }
}

void reset_lights() { std::memset(lights, 0, sizeof lights); }

// A level light 80 or more columns to the right of a texel does not reach it.
// That is the only light left out; a light to the left is evaluated
// however far away it is.
static const float LIGHT_REACH_RIGHT = 80.0f;

// Lights texel columns scroll .. scroll + 158 and rows 0 .. h - 2: the texel's
// normal needs its right and lower neighbours, so the view's last column and
// the picture's last row are not lit (the overlay keeps what it had there).
// Per texel, in this order: the creature light's term, then the active level
// lights in slot order, each term added to the sum; L is the sum clamped to
// 0..1.  Worked column by column with the terms of one light for a whole
// column at a time; the additions of each texel keep their order.
void render_hdr(hd_image *image)
{
    if (!image || !image->pixels || !image->normals || !image->overlay)
        return;
    int h = image->h < HD_IMAGE_ROWS ? image->h : HD_IMAGE_ROWS;
    int rows = h - 1;
    if (rows <= 0)
        return;
    long long first = scroll, last = (long long)scroll + 158;
    if (first < 0)
        first = 0;
    if (last > HD_IMAGE_COLS - 1)
        last = HD_IMAGE_COLS - 1;
    if (last > image->overlay->w - 1)
        last = image->overlay->w - 1;  // further columns could not be written

    struct active_light {
        int x, y;
        float intensity;
    } active[LIGHT_SLOTS];
    int active_count = 0;
    for (const light &l : lights)
        if (l.active)
            active[active_count++] = {l.x, l.y, l.intensity};

    float nx[HD_IMAGE_ROWS], ny[HD_IMAGE_ROWS], sum[HD_IMAGE_ROWS];
    for (int tx = (int)first; tx <= (int)last; tx++) {
        const texel *pixels = image->pixels + tx * HD_IMAGE_ROWS;
        split_normals(image->normals + tx * HD_IMAGE_ROWS, rows, nx, ny);
        // A texel with a zero normal gets 0 from every light (e = -0, e - 1 =
        // -1), so a flat column is simply unlit.
        bool flat = true;
        for (int r = 0; r < rows; r++)
            if (nx[r] != 0.0f || ny[r] != 0.0f)
                flat = false;
        if (flat) {
            write_lit_column(image->overlay, tx, 0, pixels, nullptr, rows);
            continue;
        }
        for (int r = 0; r < rows; r++)
            sum[r] = 0.0f;  // 0 + the creature light's term is that term exactly
        add_light_column(mx - tx, my, fintensity, nx, ny, rows, sum);
        for (int i = 0; i < active_count; i++) {
            int dx = active[i].x - tx;
            if ((float)dx >= LIGHT_REACH_RIGHT)
                continue;
            add_light_column(dx, active[i].y, active[i].intensity, nx, ny, rows, sum);
        }
        write_lit_column(image->overlay, tx, 0, pixels, sum, rows);
    }
}
