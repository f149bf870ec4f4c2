// The sprite strips: frames side by side, colour and bump.  Lit sprites
// (drawn behind the level and lit by the creature light) are painted as
// relief: domes and ridges whose slopes catch the light.  Plain sprites are
// drawn in their own colours, with the mask colour (255, 0, 255) where they
// are transparent; those that pass their colour strip as their bump strip are
// solid wherever red exceeds 20, so their dark parts are kept dark red.
#include "levels.h"

#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "levels/level_tables.h"

namespace {

const colour MASK{255, 0, 255};

// One strip under construction: frames of fw x fh.
struct strip {
    int fw, fh, frames;
    lit_canvas canvas;
    int frame = 0;  // the frame being painted
    // Texture of domes and strokes: a per-pixel height jitter of up to
    // +-grain / 2, fixed to the frame's pixels, so that a sprite far from the
    // light still shows a scatter of lit pixels over its whole body and not
    // only its rim.
    double grain = 0;
    uint32_t grain_seed = 0;
    // Shape of domes: 0 a half ball (flat top, steep rim), 1 a cone (the
    // same slope everywhere, so more of it faces a light far away).
    double cone = 0;
    strip(int w, int h, int n) : fw(w), fh(h), frames(n), canvas(w * n, h) {}
    int grained(int x, int y, int h, int lo) const
    {
        if (grain <= 0)
            return h;
        int g = h + (int)std::lround(grain * (hash01(x, y, grain_seed) - 0.5));
        return std::max(lo, std::min(255, g));
    }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < fw && y < fh; }
    void put(int x, int y, colour c, int h)
    {
        if (in(x, y))
            canvas.put(frame * fw + x, y, c, h);
    }
    int ht(int x, int y) const { return in(x, y) ? canvas.ht(frame * fw + x, y) : 0; }
    // A dome: height rises from lo at the rim to hi at the centre like a
    // half ball, so that every side of it faces outward.
    void dome(double cx, double cy, double rx, double ry, colour c, int lo, int hi, double shade = 0.25)
    {
        for (int y = (int)std::floor(cy - ry); y <= (int)std::ceil(cy + ry); y++)
            for (int x = (int)std::floor(cx - rx); x <= (int)std::ceil(cx + rx); x++) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                double r2 = dx * dx + dy * dy;
                if (r2 > 1.0)
                    continue;
                double z = (1.0 - cone) * std::sqrt(1.0 - r2) + cone * (1.0 - std::sqrt(r2));
                put(x, y, scale(c, 1.0 - shade + shade * z), grained(x, y, lo + (int)std::lround((hi - lo) * z), lo));
            }
    }
    // A round stroke from (x0, y0) to (x1, y1) with a ridge along its middle.
    void stroke(double x0, double y0, double x1, double y1, double r, colour c, int lo, int hi)
    {
        double len = std::hypot(x1 - x0, y1 - y0);
        int n = std::max(1, (int)(len * 3));
        for (int i = 0; i <= n; i++) {
            double t = (double)i / n;
            double cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
            for (int y = (int)std::floor(cy - r - 1); y <= (int)std::ceil(cy + r + 1); y++)
                for (int x = (int)std::floor(cx - r - 1); x <= (int)std::ceil(cx + r + 1); x++) {
                    double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    if (d > r)
                        continue;
                    int h = grained(x, y, lo + (int)std::lround((hi - lo) * std::sqrt(std::max(0.0, 1.0 - (d / r) * (d / r)))), lo);
                    if (h >= ht(x, y) || ht(x, y) == 0)
                        put(x, y, c, h);
                }
        }
    }
    // Plain sprites: a flat pixel of colour whose height is its red channel.
    void flat(int x, int y, colour c) { put(x, y, c, (int)std::lround(c.r)); }
    // Strips whose colour doubles as bump: transparent is the mask colour.
    void clear_to_mask()
    {
        for (int y = 0; y < fh; y++)
            for (int x = 0; x < fw; x++)
                put(x, y, MASK, 255);
    }
};

bool save(const std::string &dir, const std::string &stem, strip &s, bool bump_too, bool plain)
{
    // Lit strips leave transparent pixels black with height 0; plain strips
    // need the mask colour there, since they are drawn straight from colour.
    if (plain)
        for (int y = 0; y < s.canvas.h; y++)
            for (int x = 0; x < s.canvas.w; x++)
                if (s.canvas.ht(x, y) == 0)
                    s.canvas.c(x, y) = MASK;
    return write_lit(dir, stem, s.canvas, bump_too);
}

double tri(double t) { return 1.0 - std::fabs(2.0 * (t - std::floor(t)) - 1.0); }

// Quelmar: a furry, harmless creature curled up asleep (frame 0) that uncurls,
// lifts its head and opens its big eyes (frame 7).  24 x 20, lit.
void quelmar(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double t = f / 7.0;
        colour fur{200, 150, 230}, belly{240, 200, 170};
        double by = 14 - 2 * t;
        s.dome(11, by, 9, 5.5 - t * 0.5, fur, 30, 200);
        s.dome(9, by + 1.5, 5, 3, belly, 40, 230);
        // Tufts of fur along the back.
        for (int k = 0; k < 6; k++)
            s.stroke(5 + k * 2.5, by - 4.5, 4 + k * 2.5, by - 6.5 - (k % 2), 0.8, fur, 30, 150);
        // Head rises from tucked in to up.
        double hx = 18 + 1.5 * t, hy = 13 - 6 * t;
        s.dome(hx, hy, 4.5, 4, fur, 40, 230);
        s.stroke(hx - 2, hy - 3, hx - 3.5, hy - 6 - 2 * t, 0.9, fur, 40, 180);   // ears
        s.stroke(hx + 1.5, hy - 3, hx + 2.5, hy - 6 - 2 * t, 0.9, fur, 40, 180);
        if (f >= 3) {
            double open = (f - 2) / 5.0;
            s.dome(hx - 1.2, hy - 0.5, 1.2, 0.5 + open, colour{250, 250, 200}, 60, 255, 0.1);
            s.dome(hx + 1.8, hy - 0.5, 1.2, 0.5 + open, colour{250, 250, 200}, 60, 255, 0.1);
        }
        // Little paws and a tail.
        s.dome(6, by + 4.5, 2, 1.5, fur, 40, 160);
        s.dome(14, by + 4.5, 2, 1.5, fur, 40, 160);
        s.stroke(2.5, by + 1, 1 + t, by - 3 - 3 * t, 1.1, fur, 30, 170);
    }
}

// A sleeper hanging from the cave ceiling: wings wrapped (frame 0), eyes open
// (frame 3), wings spread and trembling (frames 4 .. 7).  16 x 14, lit.
void sleeper(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        colour skin{150, 170, 240}, wing{110, 140, 220};
        double spread = f < 4 ? f / 4.0 * 0.3 : 0.6 + 0.4 * tri(f / 4.0);
        s.stroke(6, 0, 6, 2, 0.7, skin, 40, 150);   // feet on the ceiling
        s.stroke(10, 0, 10, 2, 0.7, skin, 40, 150);
        s.dome(8, 6, 3.5, 4.5, skin, 40, 220);
        for (int side = -1; side <= 1; side += 2) {
            double wx = 8 + side * (3 + 4 * spread), wy = 6 + 2 * spread;
            s.stroke(8 + side * 2.5, 3, wx, wy, 1.6, wing, 30, 200);
            s.stroke(wx, wy, 8 + side * (2 + 3 * spread), 11, 1.2, wing, 30, 180);
        }
        if (f >= 2) {
            colour eye{255, 120, 90};
            s.dome(6.8, 8.5, 0.9, 0.8, eye, 80, 255, 0);
            s.dome(9.2, 8.5, 0.9, 0.8, eye, 80, 255, 0);
        }
    }
}

// A water drop gathering at the tip of the stalactite and falling.  8 x 20,
// lit.  It is solid only where the drop is.
void drip(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        colour water{150, 220, 255};
        if (f < 4) {
            double r = 0.8 + 0.5 * f;
            s.dome(3.5, 0.5 + r, r * 0.9, r, water, 30, 200, 0.1);
        } else {
            double y = 3 + (f - 4) * (f - 3) * 1.3 + 2;
            s.dome(3.5, y, 1.2, 1.8, water, 30, 220, 0.1);
            s.stroke(3.5, y - 3.5, 3.5, y - 1.5, 0.5, water, 5, 18);  // a faint trail
        }
    }
}

// A spirit, a soul-thief of the woods: small and dim inside its pod, then a
// bright wisp with hollow eyes and a flickering tail.  10 x 12, lit.
void spirit(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double g = std::min(1.0, (f + 1) / 4.0);
        colour body = mix(colour{120, 160, 140}, colour{200, 255, 230}, g);
        s.dome(5, 4.5, 2.5 + 1.5 * g, 2.5 + 1.5 * g, body, 30, (int)(120 + 130 * g));
        for (int k = 0; k < 3; k++) {
            double sw = std::sin((f + k) * 1.7) * (1 + k * 0.5);
            s.stroke(5 + sw * 0.3, 6 + k * 1.5, 5 + sw, 8 + k * 1.3, 1.6 - k * 0.4, body, 22, 120);
        }
        if (f >= 3) {
            s.put(4, 4, colour{20, 40, 60}, 22);
            s.put(6, 4, colour{20, 40, 60}, 22);
            s.put(5, 6, colour{20, 40, 60}, 24);
        }
    }
}

// A seed pod on the log: closed (frame 0), splitting, wide open and empty
// (frame 7).  16 x 16, lit.  The spirit waits inside it.
void pod(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double t = f / 7.0;
        colour husk{220, 140, 80}, inner{250, 210, 140};
        // Two halves of the husk opening outward like petals.
        double open = t * 0.9;
        for (int side = -1; side <= 1; side += 2) {
            double cx = 8 + side * (2 + 2.2 * open), cy = 9 + 2 * open;
            s.dome(cx, cy, 3.5, 6 - 1.5 * open, husk, 30, 220);
            if (f > 0)
                s.dome(cx - side * 1.2, cy, 1.2, 4 - open, inner, 30, 160);
        }
        if (f < 2)
            s.dome(8, 9, 3.5, 6, husk, 40, 240);
        s.stroke(8, 15, 8, 13, 1.2, colour{130, 170, 80}, 40, 160);  // the stalk
    }
}

// A grasping thing that hangs from the canopy: a thorny tendril curled up
// (frame 0) that uncoils down to a claw (frame 7).  16 x 28, lit.
void grasper(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double t = f / 7.0;
        colour vine{120, 200, 110}, claw{230, 220, 180};
        double len = 6 + 18 * t;
        double px = 8, py = 0;
        for (int i = 1; i <= 12; i++) {
            double u = i / 12.0;
            double x = 8 + std::sin(u * 3.5 + f * 0.3) * 2.5 * (1 - t * 0.5);
            double y = u * len;
            s.stroke(px, py, x, y, 1.5 - u * 0.5, vine, 30, 200);
            if (i % 3 == 0)
                s.stroke(x, y, x + (i % 2 ? 2 : -2), y - 1, 0.5, claw, 30, 140);  // thorns
            px = x;
            py = y;
        }
        double spread = 1 + 3 * t;
        s.stroke(px, py, px - spread, py + 2.5, 0.8, claw, 40, 200);
        s.stroke(px, py, px + spread, py + 2.5, 0.8, claw, 40, 200);
        s.stroke(px, py, px, py + 3, 0.8, claw, 40, 200);
    }
}

// Toadstools that bloom and glow as the glowmite comes near: buds (frame 0)
// to tall glowing caps (frame 7).  22 x 20, plain colours, own bump strip.
void toadstools(strip &s)
{
    struct cap { double x, h, r; double hue; };
    const cap caps[] = {{4, 8, 3, 190}, {10, 12, 4, 280}, {16, 7, 3, 160}, {19.5, 5, 2, 220}};
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double t = (f + 1) / 8.0;
        for (const cap &c : caps) {
            double h = c.h * t, base = 19;
            double top = base - h;
            colour glow = hsv(c.hue, 0.55, 0.35 + 0.65 * t);
            colour stem = mix(colour{90, 80, 90}, colour{220, 230, 210}, t);
            for (int y = (int)top; y <= (int)base; y++)
                for (int x = (int)(c.x - 0.8); x <= (int)(c.x + 0.8); x++)
                    s.put(x, y, stem, 60);
            double r = c.r * (0.4 + 0.6 * t);
            for (int y = (int)(top - r * 0.7); y <= (int)top; y++)
                for (int x = (int)(c.x - r); x <= (int)(c.x + r); x++) {
                    double dx = (x + 0.5 - c.x) / r, dy = (y + 0.5 - top) / (r * 0.7 + 0.5);
                    if (dx * dx + dy * dy <= 1.2)
                        s.put(x, y, scale(glow, 0.85 + 0.15 * hash01(x, y + f, 7)), 90);
                }
        }
    }
}

// The Withering Trent's face in the hollow of its trunk: eyes shut and mouth
// closed (frame 0) to glowing eyes wide open and a gaping mouth (frame 7).
// 40 x 36, lit.
void trent_face(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double t = f / 7.0;
        colour wood{200, 170, 130}, knot{160, 120, 90}, eye{255, 230, 120};
        // Brow ridges, cheekbones and a long nose of bark.
        s.stroke(8, 11, 18, 12 - 2 * t, 2.2, wood, 30, 220);
        s.stroke(22, 12 - 2 * t, 32, 11, 2.2, wood, 30, 220);
        s.stroke(20, 12, 19, 22, 2.0, wood, 40, 230);
        s.dome(20, 23, 2.5, 2, knot, 40, 230);
        s.dome(9, 22, 4, 3, wood, 30, 170);
        s.dome(31, 22, 4, 3, wood, 30, 170);
        // Eyes: a slit that opens into glowing rounds.
        double eh = 0.6 + 2.8 * t;
        s.dome(13, 16, 3, eh, t > 0.2 ? eye : knot, 40, 255, 0.05);
        s.dome(27, 16, 3, eh, t > 0.2 ? eye : knot, 40, 255, 0.05);
        // Mouth: a crack that gapes, with splintered teeth.
        double mh = 0.8 + 4.5 * t;
        for (int x = 12; x <= 28; x++) {
            double k = 1.0 - std::pow((x - 20) / 8.5, 2);
            for (int y = (int)(28 - mh * k); y <= (int)(28 + mh * k); y++)
                s.put(x, y, colour{40, 20, 20}, 25);
            s.put(x, (int)(28 - mh * k) - 1, wood, 160 + 6 * (x % 3));
            s.put(x, (int)(28 + mh * k) + 1, wood, 160 + 6 * (x % 2));
        }
        // Bark grain around the face.
        for (int k = 0; k < 6; k++)
            s.stroke(2 + k * 7, 1, 3 + k * 6.5, 6, 0.8, knot, 30, 140);
    }
}

// A tuft of tall grass bending in the wind.  24 x 20, lit.
void grass(strip &s)
{
    rng r(303);
    struct blade { double x, h, lean, w; colour c; };
    std::vector<blade> blades;
    for (int i = 0; i < 11; i++)
        blades.push_back({2 + i * 2.0 + r.range(-0.6, 0.6), r.range(9, 19), r.range(-0.3, 0.3), r.range(0.6, 1.0),
                          mix(colour{110, 200, 80}, colour{210, 230, 120}, r.uniform())});
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double sway = std::sin(f / 8.0 * 6.2831853);
        for (const blade &b : blades) {
            double px = b.x, py = 19;
            for (int k = 1; k <= 6; k++) {
                double u = k / 6.0;
                double x = b.x + (b.lean + 0.35 * sway) * b.h * u * u;
                double y = 19 - b.h * u;
                s.stroke(px, py, x, y, b.w * (1.1 - u * 0.6), b.c, 30, 210);
                px = x;
                py = y;
            }
        }
    }
}

// The campfire's flame, drawn in front of the level.  12 x 20, colour doubles
// as bump: the flame is solid, the air around it is the mask (also solid,
// red 255) only inside this small box above the logs.
void flame(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        s.clear_to_mask();
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 12; x++) {
                double u = (19.0 - y) / 19.0;             // 0 at the base
                double wob = std::sin(u * 5.0 + f * 0.785 * 2) * 1.6 * u;
                double half = 5.2 * (1.0 - u) * (0.6 + 0.4 * std::sin(u * 3.14159)) + 0.6;
                double dx = std::fabs(x + 0.5 - 6 - wob);
                double flick = 0.85 + 0.3 * hash01(x, y, 40 + f);
                if (dx > half * flick)
                    continue;
                double core = 1.0 - dx / (half + 0.01);
                colour c = mix(colour{230, 60, 20}, colour{255, 200, 60}, core * (1 - u * 0.6));
                c = mix(c, colour{255, 250, 200}, std::max(0.0, core - 0.6) * (1 - u));
                s.flat(x, y, c);
            }
    }
}

// A lit cottage window: warm panes behind a dark cross, the light breathing.
// 11 x 9, colour doubles as bump (the window sits on the wall anyway).
void window_strip(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double b = 0.9 + 0.1 * std::sin(f / 8.0 * 6.2831853);
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 11; x++) {
                bool frame_px = x == 0 || y == 0 || x == 10 || y == 8 || x == 5 || y == 4;
                if (frame_px) {
                    s.flat(x, y, colour{18, 10, 6});
                    continue;
                }
                // Lamplight: brightest in the middle of the window, a
                // touch redder towards its corners.
                double glow = b * (0.9 + 0.1 * hash01(x, y, 50 + f / 2));
                double edge = std::min(1.0, std::hypot(x - 5.0, (y - 4.0) * 1.2) / 6.0);
                colour lamp = mix(colour{255, 236, 150}, colour{250, 160, 70}, edge);
                s.flat(x, y, scale(lamp, glow));
            }
    }
}

// A skull that walks across the night sky on two bony legs; it pauses on
// frames 3 and 7.  20 x 16, lit.
void skull_walker(strip &s)
{
    s.grain = 60;  // weathered bone
    s.grain_seed = 72;
    s.cone = 0.7;
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        colour bone{240, 235, 210};
        double step = std::sin(f / 8.0 * 6.2831853);
        double bob = std::fabs(step) * 0.8;
        s.dome(10, 6 - bob, 6.5, 5.5, bone, 40, 250);
        s.dome(10, 10.5 - bob, 4, 2, bone, 30, 200);
        s.dome(7.5, 6 - bob, 1.6, 1.7, colour{40, 30, 40}, 22, 24, 0);
        s.dome(12.5, 6 - bob, 1.6, 1.7, colour{40, 30, 40}, 22, 24, 0);
        s.put(10, 8 - (int)bob, colour{40, 30, 40}, 22);
        for (int k = 0; k < 4; k++)
            s.put(8 + k, 11 - (int)bob, colour{60, 50, 50}, 40);
        s.stroke(8, 12 - bob, 8 + 2.5 * step, 15.3, 0.8, bone, 40, 180);
        s.stroke(12, 12 - bob, 12 - 2.5 * step, 15.3, 0.8, bone, 40, 180);
    }
}

// The skull's eye, carried along in front of it, looking about.  8 x 8, plain;
// colour doubles as bump.
void eye_strip(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        s.clear_to_mask();
        double a = f / 8.0 * 6.2831853;
        double px = 3.5 + 1.2 * std::cos(a), py = 3.5 + 0.8 * std::sin(a);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                double d = std::hypot(x + 0.5 - 4, y + 0.5 - 4);
                if (d > 3.8)
                    continue;
                colour c = mix(colour{255, 250, 240}, colour{230, 150, 150}, d / 3.8);
                double di = std::hypot(x + 0.5 - px - 0.5, y + 0.5 - py - 0.5);
                if (di < 1.8)
                    c = colour{120, 230, 120};
                if (di < 0.9)
                    c = colour{10, 10, 10};
                s.flat(x, y, c);
            }
    }
}

// A scarecrow on its pole: hat, sack head with stitched face, coat on the
// crossbar, straw at the sleeves; it sways in the wind.  20 x 40 with the top
// 8 rows left empty, so the way over its hat stays low; lit.
void scarecrow(strip &s)
{
    s.grain = 70;  // sacking, straw and rough cloth
    s.grain_seed = 71;
    s.cone = 0.5;
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double sway = std::sin(f / 8.0 * 6.2831853);
        colour pole{190, 140, 90}, coat{120, 110, 220}, sack{235, 200, 140}, hat{90, 80, 70}, straw{250, 220, 110};
        auto lean = [&](double y) { return 10 + sway * 1.2 * (39 - y) / 31.0; };
        s.stroke(lean(39), 39, lean(20), 20, 1.0, pole, 40, 200);
        s.stroke(lean(22) - 8, 22 + sway * 0.5, lean(22) + 8, 22 - sway * 0.5, 1.0, pole, 40, 200);
        s.dome(lean(24), 24, 4, 6, coat, 40, 220);
        s.stroke(lean(22) - 7, 22 + sway * 0.5, lean(22) - 2, 21.5, 1.8, coat, 40, 200);
        s.stroke(lean(22) + 2, 21.5, lean(22) + 7, 22 - sway * 0.5, 1.8, coat, 40, 200);
        for (int k = -1; k <= 1; k++) {
            s.stroke(lean(22) - 8, 22 + sway * 0.5, lean(22) - 10, 23.5 + k, 0.5, straw, 30, 140);
            s.stroke(lean(22) + 8, 22 - sway * 0.5, lean(22) + 10, 23.5 + k, 0.5, straw, 30, 140);
            s.stroke(lean(29) + k * 1.5, 29.5, lean(31) + k * 2, 32, 0.5, straw, 30, 140);
        }
        double hx = lean(15);
        s.dome(hx, 15.5, 3.6, 3.8, sack, 40, 230);
        s.put((int)(hx - 1.5), 15, colour{40, 30, 30}, 24);
        s.put((int)(hx + 1.5), 15, colour{40, 30, 30}, 24);
        for (int k = -2; k <= 2; k++)
            s.put((int)(hx + k), 17 + (k % 2 == 0 ? 0 : 1), colour{60, 30, 30}, 30);
        s.stroke(hx - 5.5, 11.8, hx + 5.5, 11.8, 0.7, hat, 40, 170);
        s.dome(hx + 0.5, 10, 3, 2.2, hat, 40, 200);
    }
}

// A record turning on its shelf: black grooves and a red label with a spot
// that goes round.  9 x 9, lit.
void record(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        double a = f / 8.0 * 6.2831853;
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) {
                double dx = x + 0.5 - 4.5, dy = y + 0.5 - 4.5, d = std::hypot(dx, dy);
                if (d > 4.5)
                    continue;
                if (d < 1.6) {
                    s.put(x, y, colour{230, 80, 70}, 120 + (int)(60 * (1.6 - d)));
                    continue;
                }
                double groove = 0.5 + 0.5 * std::sin(d * 5.0 + std::atan2(dy, dx) * 0.0);
                double shine = std::max(0.0, std::cos(std::atan2(dy, dx) - a));
                s.put(x, y, mix(colour{80, 80, 110}, colour{200, 200, 240}, shine * shine), 60 + (int)(120 * groove * (0.4 + 0.6 * shine)));
            }
        s.put((int)(4.5 + 1.0 * std::cos(a)), (int)(4.5 + 1.0 * std::sin(a)), colour{255, 240, 200}, 255);
    }
}

// The fire in the hearth, behind the level.  12 x 14, colour doubles as bump.
void hearth_fire(strip &s)
{
    for (int f = 0; f < 8; f++) {
        s.frame = f;
        for (int y = 0; y < 14; y++)
            for (int x = 0; x < 12; x++) {
                double u = (13.0 - y) / 13.0;
                double tongue = std::fabs(std::sin((x + 0.5) * 1.1 + f * 0.8));
                double height = 0.35 + 0.6 * tongue * (0.7 + 0.3 * hash01(x, f, 60));
                colour c;
                if (y >= 11)
                    c = mix(colour{150, 50, 20}, colour{250, 120, 40}, hash01(x, y + f, 61));  // embers
                else if (u < height)
                    c = mix(colour{255, 230, 120}, colour{230, 70, 20}, u / height);
                else
                    c = colour{12, 4, 4};
                s.flat(x, y, c);
            }
    }
}

// A spider lowering itself from the ceiling on its thread (frames 0 .. 7)
// and dangling there, legs twitching (frames 8 .. 10).  12 x 46, lit.
void spider(strip &s)
{
    for (int f = 0; f < 11; f++) {
        s.frame = f;
        double drop = f < 8 ? 4 + 30.0 * f / 7.0 : 34.0;
        colour thread{200, 200, 210}, body{170, 90, 200}, leg{140, 110, 150};
        for (int y = 0; y < (int)drop - 2; y++)
            s.put(6, y, thread, 12 + (y % 2) * 6);   // faint: the thread is not solid
        double wig = f >= 8 ? (f - 8) * 0.6 : 0.0;
        for (int k = 0; k < 4; k++) {
            double ly = drop + 1 + k * 1.2;
            s.stroke(6, ly, 1 + (k % 2) * 0.8 - wig, ly + 2 + (k == 3 ? 2 : 0), 0.5, leg, 30, 150);
            s.stroke(6, ly, 11 - (k % 2) * 0.8 + wig, ly + 2 + (k == 3 ? 2 : 0), 0.5, leg, 30, 150);
        }
        s.dome(6, drop + 1, 2, 1.8, body, 40, 200);
        s.dome(6, drop + 4.5, 3, 3.2, body, 40, 240);
        s.put(5, (int)(drop + 0.5), colour{255, 80, 60}, 60);
        s.put(7, (int)(drop + 0.5), colour{255, 80, 60}, 60);
    }
}

// The painter of each strip, by its colour file, with the size of one frame.
// Which strips exist, how many frames each has, whether it has a bump strip of
// its own and whether it is drawn plain all come from the level tables.
struct painter {
    const char *colour_file;
    int w, h;
    void (*paint)(strip &);
};

const painter painters[] = {
    {"sprite_c.bmp", 24, 20, quelmar},
    {"sprite3_c.bmp", 16, 14, sleeper},
    {"sprite8_c.bmp", 8, 20, drip},
    {"sprite5_c.bmp", 10, 12, spirit},
    {"sprite4_c.bmp", 16, 16, pod},
    {"sprite6_c.bmp", 16, 28, grasper},
    {"sprite7_c.bmp", 22, 20, toadstools},
    {"skull2_c.bmp", 40, 36, trent_face},
    {"grass2_c.bmp", 24, 20, grass},
    {"lilflame1_c.bmp", 12, 20, flame},
    {"window_c.bmp", 11, 9, window_strip},
    {"skull1_c.bmp", 20, 16, skull_walker},
    {"eye1_c.bmp", 8, 8, eye_strip},
    {"scarecrow1_c.bmp", 20, 40, scarecrow},
    {"record1_c.bmp", 9, 9, record},
    {"fireplace1_c.bmp", 12, 14, hearth_fire},
    {"spider1_c.bmp", 12, 46, spider},
};

const painter *painter_of(const char *colour_file)
{
    for (const painter &p : painters)
        if (std::strcmp(p.colour_file, colour_file) == 0)
            return &p;
    return nullptr;
}

}  // namespace

bool sprite_frame_size(const char *colour_file, int *w, int *h)
{
    const painter *p = painter_of(colour_file);
    if (!p)
        return false;
    *w = p->w;
    *h = p->h;
    return true;
}

bool make_sprites(const std::string &dir)
{
    bool ok = true;
    std::vector<std::string> done;
    for (const level_content &level : level_contents)
        for (int i = 0; i < level.sprite_count; i++) {
            const level_sprite &row = level.sprites[i];
            if (std::find(done.begin(), done.end(), row.colour_file) != done.end())
                continue;
            done.push_back(row.colour_file);
            const painter *p = painter_of(row.colour_file);
            if (!p) {
                std::fprintf(stderr, "make_assets: no painter for the sprite strip %s\n", row.colour_file);
                ok = false;
                continue;
            }
            strip s(p->w, p->h, row.frames);
            p->paint(s);
            std::string stem(row.colour_file, std::strlen(row.colour_file) - 6);  // without "_c.bmp"
            // A strip that is its own bump strip has none of its own; a
            // sprite drawn plain needs the mask colour where it is empty.
            bool bump_too = std::strcmp(row.colour_file, row.bump_file) != 0;
            ok = save(dir, stem, s, bump_too, row.kind != KIND_LIT) && ok;
        }
    return ok;
}
