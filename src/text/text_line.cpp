// The lit header and footer strips: a line of text typed into a black and
// white mask, turned into letter normals, and lit every frame by one light
// that sweeps from left to right ten rows below the strip.  Owns `header` and
// `footer` (made at start-up) and the text_line record.
#include "text/text_line.h"

#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/state.h"
#include "record/input.h"
#include "lit/hd_image.h"
#include "lit/lanes.h"
#include "lit/lighting.h"

text_line *header = nullptr;
text_line *footer = nullptr;

// Where the sweeping light starts and ends, and how fast the strip fades.
static const float LIGHT_START_X = -40.0f;   // 40 columns left of the strip
static const float LIGHT_OFF_X = 200.0f;     // past this the line switches off
static const float FADE_OUT_X = 160.0f;      // right edge: from here it darkens
static const float FADE_COLUMNS = 40.0f;     // columns of travel to fade in or out
static const float LIGHT_ROW = 30.0f;        // ten rows below the strip's bottom row
static const float GLOW_PER_BRIGHTNESS = 30.0f;

text_line *create_text_line()
{
    text_line *line = static_cast<text_line *>(std::calloc(1, sizeof(text_line)));
    if (!line)
        return nullptr;
    line->lit_bitmap = create_bitmap(TEXT_W, TEXT_H);
    line->mask_bitmap = create_bitmap(TEXT_W, TEXT_H);
    return line;
}

void destroy_text_line(text_line *line)
{
    if (!line)
        return;
    if (line->lit_bitmap)
        destroy_bitmap(line->lit_bitmap);
    if (line->mask_bitmap)
        destroy_bitmap(line->mask_bitmap);
    std::free(line);
}

// A running text is never cut short: a new one on a busy line is dropped.
void typetext(text_line *line, float speed, int red, int green, int blue, const char *text)
{
    if (!line || line->active)
        return;
    line->red = (unsigned char)red;
    line->green = (unsigned char)green;
    line->blue = (unsigned char)blue;
    line->active = 1;
    line->brightness = 0.0f;
    line->light_x = LIGHT_START_X;
    line->speed = speed;
    if (line->mask_bitmap) {
        clear_to_color(line->mask_bitmap, makecol(0, 0, 0));
        // Without a font nothing is written and the strip stays dark.
        if (letters && text)
            textout_centre_ex(line->mask_bitmap, letters, text, 80, 2, makecol(255, 255, 255),
                              makecol(0, 0, 0));
    }
    calc_text_normals(line);
}

// The mask's red channel is the height: letters stand 255 above the black
// background, so only their edges get a slope.  The last column and row have
// no right or lower neighbour and keep a zero normal.
void calc_text_normals(text_line *line)
{
    if (!line || !line->mask_bitmap)
        return;
    BITMAP *mask = line->mask_bitmap;
    int w = mask->w < TEXT_W ? mask->w : TEXT_W;
    int h = mask->h < TEXT_H ? mask->h : TEXT_H;
    for (int x = 0; x < w - 1; x++)
        for (int y = 0; y < h - 1; y++) {
            normal n;
            cross((unsigned)getr(getpixel(mask, x + 1, y)), (unsigned)getr(getpixel(mask, x, y + 1)),
                  (unsigned)getr(getpixel(mask, x, y)), &n);
            line->normals[x * TEXT_H + y][0] = n.nx;
            line->normals[x * TEXT_H + y][1] = n.ny;
        }
}

// The Y key diagnostic: every pixel's normal x component, column by column,
// "%1.3f" with nothing between the numbers.
static void print_text_normals(const text_line *line)
{
    std::string out;
    char number[64];
    for (int i = 0; i < TEXT_W * TEXT_H; i++) {
        std::snprintf(number, sizeof number, "%1.3f", line->normals[i][0]);
        out += number;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

// One channel: the line's colour / 255 as a 32-bit float, times L, times 255,
// truncated.  At L = 1 it is the colour itself.
static inline int text_channel(float colour, float light) { return (int)(colour * light * 255.0f); }

// The light's offset from column x: dx = light_x - x, made 1 when exactly 0,
// so that a pixel right above the light is lit as if the light were one
// column to its right.
static inline float light_dx(float light_x, int x)
{
    float dx = light_x - (float)x;
    return dx == 0.0f ? 1.0f : dx;
}

// Per pixel (columns outer, rows inner), with the light at (light_x, 30):
//   dx as above;  dy = 30 - y;  d = sqrt(dx*dx + dy*dy)
//   L = -((dx/d) * nx + (dy/d) * ny) * (6/d) * glow - 1, clamped to 0..1
// d is never 0 (dy is at least 11).  A NaN (only from a non-finite light_x or
// glow) is clamped to 0 like any dark pixel.
static void render_text_pixel_by_pixel(text_line *line, BITMAP *bmp)
{
    const float red = (float)line->red / 255.0f;
    const float green = (float)line->green / 255.0f;
    const float blue = (float)line->blue / 255.0f;
    for (int x = 0; x < TEXT_W; x++) {
        float dx = light_dx(line->light_x, x);
        for (int y = 0; y < TEXT_H; y++) {
            const float *n = line->normals[x * TEXT_H + y];
            float dy = LIGHT_ROW - (float)y;
            float d = std::sqrt(dx * dx + dy * dy);
            float light = clamp_unit(-((dx / d) * n[0] + (dy / d) * n[1]) * (6.0f / d) * line->glow - 1.0f);
            putpixel(bmp, x, y,
                     makecol(text_channel(red, light), text_channel(green, light), text_channel(blue, light)));
        }
    }
}

// The same pixels, faster, four rows of a column at a time.  Only letter
// edges have a slope; a pixel whose normal is zero gets e = -0 and
// L = clamp(-1) = 0 whatever the light, so four rows without a slope are
// simply black.  The others are lit with exactly the scalar operations.
static void render_text_by_fours(text_line *line, BITMAP *bmp)
{
    static_assert(TEXT_H % 4 == 0, "a strip column is worked four rows at a time");
    const uint32_t black = pack_rgb32(0, 0, 0);
    const float red = (float)line->red / 255.0f;
    const float green = (float)line->green / 255.0f;
    const float blue = (float)line->blue / 255.0f;
    const float glow = line->glow;
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    v4f dy[TEXT_H / 4];
    for (int k = 0; k < TEXT_H / 4; k++)
        for (int lane = 0; lane < 4; lane++)
            dy[k][lane] = LIGHT_ROW - (float)(4 * k + lane);
    uint32_t *rows[TEXT_H];
    for (int y = 0; y < TEXT_H; y++)
        rows[y] = (uint32_t *)bmp->line[y];

    for (int x = 0; x < TEXT_W; x++) {
        const float dx1 = light_dx(line->light_x, x);
        const v4f dx = {dx1, dx1, dx1, dx1};
        const float *column = line->normals[x * TEXT_H];
        for (int k = 0; k < TEXT_H / 4; k++) {
            // Normals of rows 4k .. 4k+3: (nx, ny) pairs, split into lanes.
            v4f pairs01, pairs23;
            load_lanes(pairs01, column + 8 * k);
            load_lanes(pairs23, column + 8 * k + 4);
            uint32_t **out = rows + 4 * k;
            if (all_zero_lanes(pairs01, pairs23)) {
                out[0][x] = out[1][x] = out[2][x] = out[3][x] = black;
                continue;
            }
            v4f nx = shuffle_lanes(pairs01, pairs23, v4i{0, 2, 4, 6});
            v4f ny = shuffle_lanes(pairs01, pairs23, v4i{1, 3, 5, 7});
            v4f d = dx * dx + dy[k] * dy[k];
            sqrt_lanes(d);
            v4f light = -((dx / d) * nx + (dy[k] / d) * ny) * (6.0f / d) * glow - 1.0f;
            clamp_lanes(light);  // NaN becomes 0, as in clamp_unit
            // Conversion to int truncates toward zero, as the C cast does.
            v4i cr = __builtin_convertvector(red * light * 255.0f, v4i);
            v4i cg = __builtin_convertvector(green * light * 255.0f, v4i);
            v4i cb = __builtin_convertvector(blue * light * 255.0f, v4i);
            v4i colour = (cr << rs) | (cg << gs) | (cb << bs);
            out[0][x] = (uint32_t)colour[0];
            out[1][x] = (uint32_t)colour[1];
            out[2][x] = (uint32_t)colour[2];
            out[3][x] = (uint32_t)colour[3];
        }
    }
}

void render_text(text_line *line)
{
    if (!line)
        return;
    if (input_key_y())
        print_text_normals(line);
    BITMAP *bmp = line->lit_bitmap;
    if (!bmp)
        return;
    // Whole rows can be written straight into a 32-bit memory bitmap that
    // clips nothing of the strip; anything else goes through putpixel.
    bool whole_strip = bmp->w >= TEXT_W && bmp->h >= TEXT_H && bmp->clip && bmp->cl == 0 && bmp->ct == 0 &&
                       bmp->cr >= TEXT_W && bmp->cb >= TEXT_H;
    if (direct_32bit(bmp) && whole_strip)
        render_text_by_fours(line, bmp);
    else
        render_text_pixel_by_pixel(line, bmp);
}

void text_glow_step(text_line *line)
{
    if (line)
        line->glow = line->brightness * GLOW_PER_BRIGHTNESS;
}

// The strip brightens over the light's first 40 columns of travel (-40 to 0),
// stays bright until column 160 and darkens over the last 40; the line
// switches off once the light is past column 200.
void text_advance_step(text_line *line)
{
    if (!line || !line->active)
        return;
    line->light_x += line->speed;
    if (line->light_x > LIGHT_OFF_X)
        line->active = 0;
    if (line->light_x < FADE_OUT_X) {
        float b = line->brightness + line->speed / FADE_COLUMNS;
        line->brightness = b < 1.0f ? b : 1.0f;
    } else {
        float b = line->brightness - line->speed / FADE_COLUMNS;
        line->brightness = b > 0.0f ? b : 0.0f;
    }
}
