// The level lights (32 flickering slots), their per-tick flicker, and the
// renderer that lights the visible part of a level picture into its overlay.
// Owns `lights`.
#include "lit/light.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "state/state.h"
#include "base/sine.h"
#include "lit/hd_image.h"
#include "lit/lighting.h"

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
        float s = l.flicker * game_sin(l.phase);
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
static const int LIGHT_REACH_RIGHT = 80;

// Lights texel columns scroll .. scroll + 158 and rows 0 .. h - 2: the texel's
// normal needs its right and lower neighbours, so the view's last column and
// the picture's last row are not lit (the overlay keeps what it had there).
// Per texel, in this order: the creature light's term, then the active level
// lights in slot order, each term added to the sum; L is the sum clamped to
// 0..1.  Worked column by column, each column with the lights that reach it.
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

    // Column tx of the view is column tx - first of the run.  A level light
    // reaches the columns it is fewer than 80 to the right of: tx >= x - 79.
    const int columns = (int)(last - first + 1);
    column_light reaching[1 + LIGHT_SLOTS];
    int count = 0;
    reaching[count++] = {mx - (int)first, my, fintensity, 0, columns - 1};
    for (int i = 0; i < active_count; i++) {
        long long from = (long long)active[i].x - (LIGHT_REACH_RIGHT - 1) - first;
        if (from > columns - 1)
            continue;
        reaching[count++] = {active[i].x - (int)first, active[i].y, active[i].intensity,
                             (int)(from < 0 ? 0 : from), columns - 1};
    }
    const column_run run = {image->overlay, (int)first, 0, image->pixels + first * HD_IMAGE_ROWS,
                            image->normals + first * HD_IMAGE_ROWS, HD_IMAGE_ROWS, columns, rows};
    light_columns(run, reaching, count);
}
