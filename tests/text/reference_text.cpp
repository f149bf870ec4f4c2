// The text strip's lighting straight from the formula, one pixel at a time.
#include "text/reference_text.h"

#include "text/text_line.h"

#include <allegro.h>

#include <cmath>

void reference_render_text(text_line *line)
{
    for (int x = 0; x <= 159; x++)
        for (int y = 0; y <= 19; y++) {
            float dx = line->light_x - x;
            if (dx == 0.0f)
                dx = 1.0f;
            // dy runs from 30 down to 11, so d stays above 11 and nothing is divided by zero.
            float dy = 30.0f - y;
            float d = sqrtf(dx * dx + dy * dy);
            float nx = line->normals[x * 20 + y][0], ny = line->normals[x * 20 + y][1];
            // With normal (0, -1), y = 10, dx = 1 and glow 5, light is 120 / 401 * 5 - 1, about
            // 0.496; red 222 then gives 110.
            float light = -((dx / d) * nx + (dy / d) * ny) * (6.0f / d) * line->glow - 1.0f;
            if (!(light > 0.0f))  // a NaN counts as no light
                light = 0.0f;
            if (light > 1.0f)
                light = 1.0f;
            // Dividing and multiplying by 255 must stay in this order: a shortened form could
            // round differently and truncate to another value.
            int r = (int)((float)line->red / 255.0f * light * 255.0f);
            int g = (int)((float)line->green / 255.0f * light * 255.0f);
            int b = (int)((float)line->blue / 255.0f * light * 255.0f);
            putpixel(line->lit_bitmap, x, y, makecol(r, g, b));
        }
}
