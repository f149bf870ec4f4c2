// The five level pictures.  Each level is a material map painted with shapes
// (floors, ceilings, walls, furniture), then shaded pixel by pixel into
// colour and height.  What the game needs from them:
//  - solid parts (height 21 .. 255) carry strong relief with steps of tens of
//    height units per pixel, rising away from the open air, so that the
//    creature light finds slopes facing it from across the view;
//  - open air carries at most faint relief (1 .. 20), seen only close to the
//    light, and is exactly 0 wherever a sprite drawn behind the level stands
//    or moves, since such a sprite shows only through height-0 pixels;
//  - the open air joins every start position to every exit.
#include "levels.h"

#include "relief.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "levels/level_tables.h"

namespace {

// The room a sprite drawn behind the level needs in the open air, around the
// place the level tables give it: columns left of it and right of its frame,
// rows above it and below its frame (negative: that much inside its frame).
// The room covers where the sprite moves and sways; the level picture is
// kept at height 0 there, since such a sprite shows only through height-0
// pixels.  A room belongs to a level picture and to the first sprite of that
// picture's level showing the strip; moving the sprite in the tables moves
// its room with it.
struct sprite_room {
    const char *picture;  // the level's colour picture
    const char *strip;    // the sprite's colour strip
    int left, up, right, down;
};

const sprite_room sprite_rooms[] = {
    {"level1_c.bmp", "sprite8_c.bmp", 2, 2, 4, 3},       // the drip
    {"level1_c.bmp", "sprite3_c.bmp", 16, 16, 19, 13},   // the sleeper, and the room it shivers in
    {"level1_c.bmp", "sprite_c.bmp", 2, 2, 3, 0},        // Quelmar on his shelf
    {"level2b_c.bmp", "sprite5_c.bmp", 70, 40, 141, -16},  // the spirits' treetops, where they roam once awake
    {"level2b_c.bmp", "sprite4_c.bmp", 4, 7, 45, 1},     // the pods with the spirits in them
    {"level2b_c.bmp", "sprite6_c.bmp", 2, 2, 2, 2},      // the grasping thing
    {"level2b_c.bmp", "sprite7_c.bmp", 2, 2, 2, 1},      // the toadstools
    {"level2b_c.bmp", "skull2_c.bmp", 2, 2, 2, 2},       // the Trent's face
    {"level3_c.bmp", "skull1_c.bmp", -40, 5, 660, 5},    // the skull walking the sky band over the whole level
    {"level3_c.bmp", "grass2_c.bmp", 2, 2, 3, 1},        // the first grass
    {"level3_c.bmp", "scarecrow1_c.bmp", 6, -6, 25, 1},  // the scarecrow and the grass beside him
    {"level4_c.bmp", "spider1_c.bmp", 2, 1, 2, 2},       // the spider on its thread
    {"level4_c.bmp", "record1_c.bmp", 2, 2, 2, 0},       // the record
    {"level4_c.bmp", "fireplace1_c.bmp", 2, 5, 3, 1},    // the fire
};

// A sprite room that could not be placed (no such sprite, or its strip is
// not painted).
bool room_failed = false;

// The first sprite of the level showing the strip; null when none does.
const level_sprite *first_sprite_of(const level_content &level, const char *strip)
{
    for (int i = 0; i < level.sprite_count; i++)
        if (std::strcmp(level.sprites[i].colour_file, strip) == 0)
            return &level.sprites[i];
    return nullptr;
}

// Keeps the rooms of the level's sprites clear.
void clear_sprite_rooms(material_map &m, const level_content &level)
{
    for (const sprite_room &r : sprite_rooms) {
        if (std::strcmp(r.picture, level.colour_file) != 0)
            continue;
        const level_sprite *s = first_sprite_of(level, r.strip);
        int w = 0, h = 0;
        if (!s || !sprite_frame_size(s->colour_file, &w, &h)) {
            std::fprintf(stderr, "make_assets: %s: no sprite with a painted strip %s\n", r.picture, r.strip);
            room_failed = true;
            continue;
        }
        m.keep_clear(s->x - r.left, s->y - r.up, s->x + w - 1 + r.right, s->y + h - 1 + r.down);
    }
}

// A piecewise linear profile through (x, row) points, with a little noise.
struct profile {
    std::vector<std::pair<double, double>> pts;
    double wobble;
    uint32_t seed;
    double operator()(int x) const
    {
        double v = pts.back().second;
        for (size_t i = 0; i + 1 < pts.size(); i++)
            if (x >= pts[i].first && x <= pts[i + 1].first) {
                double t = (x - pts[i].first) / (pts[i + 1].first - pts[i].first);
                t = t * t * (3 - 2 * t);
                v = pts[i].second + (pts[i + 1].second - pts[i].second) * t;
                break;
            }
        if (x < pts.front().first)
            v = pts.front().second;
        return v + wobble * (fbm(x * 0.07, 0.5, 3, seed) - 0.5) * 2.0;
    }
};

typedef std::function<void(int x, int y, int mat, float dist, colour *c, int *h)> shader_fn;

// Shades every pixel of the map into the canvas: solid pixels by the level's
// shader, air by the background shader (then forced to 0 where a sprite must
// show through).
lit_canvas shade(const material_map &m, const shader_fn &solid, const shader_fn &air)
{
    lit_canvas out(m.w, m.h);
    std::vector<float> dist = air_distance(m, 6);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            int mat = m.mat[y * m.w + x];
            colour c{0, 0, 0};
            int h = 0;
            if (mat) {
                solid(x, y, mat, dist[y * m.w + x], &c, &h);
                h = clamp_int(h, 21, 255);
            } else {
                air(x, y, 0, 0, &c, &h);
                h = clamp_int(h, 0, 20);
                if (m.clear[y * m.w + x])
                    h = 0;
            }
            if (h == 0)
                c = colour{0, 0, 0};
            out.put(x, y, c, h);
        }
    return out;
}

// Faint relief of a far wall: 1 .. 20, steep enough per pixel to catch the
// light close by.
int faint(double relief) { return clamp_int((int)std::lround(1 + 19 * relief), 1, 20); }

double jitter(int x, int y, uint32_t seed) { return hash01(x, y, seed) - 0.5; }

// Faceted stone: cells cw x ch, each a tilted plane, coloured between a and b
// (and towards hi for some stones).  bevel and amp as in solid_height.
void stone(int x, int y, float dist, double cw, double ch, uint32_t seed, colour a, colour b, colour hi,
           double bevel, double amp, colour *c, int *h, double steep = 0.5)
{
    uint32_t id;
    double sx = x + 2.5 * fbm(x * 0.1, y * 0.1, 2, seed + 1);
    double f = facet(sx, y, cw, ch, seed, &id);
    double dome = cobble(sx, y, cw, ch, seed);
    double rel = clamp01(0.5 + steep * f + 0.15 * (dome - 0.5) + 0.1 * jitter(x, y, seed + 2));
    double band = fbm(x * 0.012, y * 0.09, 3, seed + 3);
    colour base = mix(mix(a, b, smoothstep(0.35, 0.65, band)), hi, 0.45 * hash01((int)(id & 0xffff), 1, seed + 4));
    double v = 0.86 + 0.14 * hash01((int)(id >> 8), 2, seed + 5) + 0.06 * jitter(x, y, seed + 6);
    *c = scale(base, v * (0.8 + 0.2 * dome));
    *h = solid_height(dist, rel, bevel, amp);
}

// Wood along x (boards, logs, beams): grain lines and board edges.
void wood(int x, int y, float dist, double bw, uint32_t seed, colour a, colour b, colour *c, int *h, bool vertical = false)
{
    uint32_t id;
    double rel = vertical ? boards(y, x, bw, seed, &id) : boards(x, y, bw, seed, &id);
    double g = value_noise(vertical ? x * 0.8 : x * 0.05, vertical ? y * 0.05 : y * 0.8, seed + 3);
    rel = clamp01(rel * 0.8 + 0.35 * (g - 0.5) + 0.12 * jitter(x, y, seed + 4));
    colour base = mix(a, b, hash01((int)(id & 0xffff), 3, seed) * 0.7 + 0.3 * g);
    *c = scale(base, 0.75 + 0.25 * rel);
    *h = solid_height(dist, rel, 70, 160);
}

// Leaves: small tilted blades in many greens.
void leaves(int x, int y, float dist, uint32_t seed, colour a, colour b, colour *c, int *h)
{
    uint32_t id;
    double f = facet(x, y * 1.3, 2.6, 2.6, seed, &id);
    double rel = clamp01(0.5 + 0.5 * f + 0.15 * jitter(x, y, seed + 1));
    double t = hash01((int)(id & 0xffff), 7, seed);
    *c = scale(mix(a, b, t), 0.8 + 0.3 * rel);
    *h = solid_height(dist, rel, 60, 170);
}

// ---------------------------------------------------------------- level 1 --
// A first cave.  The glowmite starts at (30, 30); a drip falls from a
// stalactite at column 156; a sleeper hangs in a ceiling pocket at column 300
// and shivers when woken, so the way dips low beneath it; Quelmar rests on a
// shelf at (375, 35) and the way passes over him; the cave opens to the right
// edge, the exit.
enum { L1_ROCK = 1, L1_CRYSTAL = 2, L1_MOSS = 3, L1_SHELF = 4 };

lit_canvas level1(const level_content &level)
{
    material_map m(LEVEL_W, LEVEL_H);
    profile ceil{{{0, 10}, {60, 12}, {120, 8}, {150, 10}, {175, 9}, {215, 14}, {250, 16}, {280, 10}, {330, 10},
                  {360, 18}, {420, 20}, {470, 14}, {520, 22}, {560, 16}, {600, 14}, {640, 12}},
                 3.0, 11};
    profile floor{{{0, 58}, {60, 56}, {110, 62}, {150, 60}, {200, 64}, {240, 62}, {270, 70}, {330, 70},
                   {360, 62}, {410, 64}, {450, 72}, {500, 70}, {540, 62}, {590, 60}, {640, 64}},
                  3.0, 12};
    m.above([&](int x) { return ceil(x); }, L1_ROCK);
    m.below([&](int x) { return floor(x); }, L1_ROCK);
    m.rect(0, 0, 7, 79, L1_ROCK);  // the cave's back end
    m.polygon({{0, 0}, {14, 0}, {11, 20}, {8, 40}, {13, 79}, {0, 79}}, L1_ROCK);
    // Stalactite over the drip (tip at row 19 around column 160) and its
    // neighbours.
    m.polygon({{146, 8}, {176, 8}, {164, 16}, {161, 19.5}, {159, 19.5}, {155, 15}}, L1_ROCK);
    m.polygon({{96, 8}, {108, 8}, {103, 24}, {101, 24}}, L1_ROCK);
    m.polygon({{226, 60}, {240, 60}, {235, 44}, {232, 43}}, L1_ROCK);  // stalagmite
    m.polygon({{246, 12}, {262, 12}, {256, 30}, {253, 31}}, L1_ROCK);  // stalactite
    // The sleeper's pocket: the ceiling lifts around column 300.
    m.rect(286, 0, 330, 19, 0);
    m.above([](int x) { return (x >= 284 && x <= 332) ? 4.0 + 3.0 * std::fabs(x - 308.0) / 24.0 : -1.0; }, L1_ROCK);
    // Quelmar's shelf: a rock shelf he lies on (top row 55).
    m.polygon({{360, 80}, {364, 58}, {370, 55}, {402, 55}, {408, 60}, {412, 80}}, L1_SHELF);
    // A squeeze between a stalactite and a stalagmite.
    m.polygon({{452, 14}, {476, 14}, {468, 34}, {463, 36}}, L1_ROCK);
    m.polygon({{470, 80}, {474, 52}, {479, 50}, {486, 56}, {492, 80}}, L1_ROCK);
    // Crystals grown into the walls.
    rng r(1001);
    for (int i = 0; i < 34; i++) {
        int x = 20 + r.below(600), top = r.chance(0.5);
        double y = top ? ceil(x) - r.range(0, 3) : floor(x) + r.range(0, 4);
        double rx = r.range(1.5, 3.5), ry = r.range(2.0, 5.0);
        for (int yy = (int)(y - ry); yy <= (int)(y + ry); yy++)
            for (int xx = (int)(x - rx); xx <= (int)(x + rx); xx++) {
                double dx = (xx - x) / rx, dy = (yy - y) / ry;
                if (std::fabs(dx) + std::fabs(dy) <= 1.0 && m.at(xx, yy) > 0)
                    m.set(xx, yy, L1_CRYSTAL);
            }
    }
    // Moss on the floor's surface.
    for (int x = 0; x < LEVEL_W; x++)
        for (int y = 1; y < LEVEL_H; y++)
            if (m.at(x, y) == L1_ROCK && m.at(x, y - 1) == 0 && fbm(x * 0.05, 3.3, 3, 77) > 0.48)
                for (int k = 0; k < 3 && m.at(x, y + k) == L1_ROCK; k++)
                    m.set(x, y + k, L1_MOSS);
    // Sprites that show through the level: the drip, the sleeper (and the
    // room it shivers in), Quelmar.
    clear_sprite_rooms(m, level);

    auto solid = [&](int x, int y, int mat, float dist, colour *c, int *h) {
        uint32_t id;
        double rel;
        colour base;
        switch (mat) {
        case L1_CRYSTAL: {
            // Faceted: a pyramid per crystal cell, sharp ridges.
            cell_hit ch = cells(x, y * 1.4, 3.0, 3.0, 501);
            rel = clamp01(1.0 - ch.d1 * 1.6);
            double hue = 170 + 80 * hash01(ch.id, 1, 3);
            base = hsv(hue, 0.55, 0.95);
            *h = solid_height(dist, rel, 80, 150);
            break;
        }
        case L1_MOSS: {
            rel = cobble(x, y, 2.5, 2.0, 61, &id);
            double v = 0.7 + 0.3 * hash01(id, 0, 62);
            base = mix(colour{130, 210, 80}, colour{190, 240, 110}, hash01(id, 5, 63));
            base = scale(base, v);
            *h = solid_height(dist, rel, 70, 120);
            break;
        }
        default:
            // Layered rock: flat faceted stones, wider than high, in bands
            // of sand, lilac and pale gold; the facets flash as the light passes.
            stone(x, y, dist, mat == L1_SHELF ? 5.0 : 6.0, mat == L1_SHELF ? 3.0 : 4.0, 41, colour{240, 168, 104},
                  colour{196, 150, 220}, colour{255, 222, 150}, 40, 190, c, h, 0.75);
            return;
        }
        *c = base;
    };
    auto air = [&](int x, int y, int, float, colour *c, int *h) {
        // The far wall of the cave: large dim slabs.
        double rel = 0.5 + 0.5 * facet(x, y, 5.0, 4.0, 81) + 0.3 * jitter(x, y, 83);
        double v = fbm(x * 0.03, y * 0.05, 3, 82);
        *c = mix(colour{170, 130, 160}, colour{120, 150, 190}, v);
        *h = v < 0.4 ? 0 : faint(clamp01(rel));
    };
    return shade(m, solid, air);
}

// ---------------------------------------------------------------- level 2 --
// A woodland at night.  The glowmite starts at the left edge, row 32.  Three
// seed pods sit on a fallen hollow log (columns 160 .. 254) that lies in a dip
// of the ground; the way goes through the log (rows 64 .. 73).  As the
// glowmite passes under a pod, whatever its row, the pod opens and a spirit
// rises out of it to the treetops (rows 0 .. 33), where it drifts for good:
// anything above the log then is taken, the hollow below is safe, and the
// way keeps low after it.  A grasping thing hangs from the canopy at column
// 344; glowing toadstools grow at column 491; the Withering Trent, a huge
// hollow tree with a face at (540, 10), lets the way through a tunnel in its
// foot; the exit is the right edge.
enum { L2_EARTH = 1, L2_MOSS = 2, L2_WOOD = 3, L2_LEAVES = 4, L2_TRENT = 5, L2_STONE = 6 };

lit_canvas level2(const level_content &level)
{
    material_map m(LEVEL_W, LEVEL_H);
    profile ground{{{0, 66}, {60, 64}, {120, 67}, {142, 68}, {160, 78}, {252, 78}, {268, 69}, {300, 68}, {340, 70},
                    {390, 66}, {440, 68}, {480, 63}, {515, 63}, {540, 68}, {600, 68}, {640, 66}},
                   2.0, 21};
    m.below([&](int x) { return ground(x); }, L2_EARTH);
    // Moss and grass on the ground's surface.
    for (int x = 0; x < LEVEL_W; x++) {
        int top = (int)std::ceil(ground(x));
        for (int k = 0; k < 2 + (int)(3 * fbm(x * 0.1, 1.0, 2, 22)); k++)
            m.set(x, top + k, L2_MOSS);
    }
    // Stones half sunk in the ground.
    rng r(2002);
    for (int i = 0; i < 14; i++) {
        int x = 10 + r.below(620);
        if (x > 160 && x < 250)
            continue;
        m.ellipse(x, ground(x) + 1, r.range(3, 6), r.range(2, 4), L2_STONE);
    }
    // The fallen log, the pods' bench: a hollow trunk lying in the dip, its
    // shell three rows thick on top and four below, open at both ends.
    m.rect(163, 61, 251, 77, L2_WOOD);
    m.ellipse(163, 69, 3.5, 8.5, L2_WOOD);
    m.ellipse(251, 69, 3.5, 8.5, L2_WOOD);
    for (int x = 155; x <= 260; x++)
        for (int y = 64; y <= 73; y++)
            if (m.at(x, y) == L2_WOOD)
                m.set(x, y, 0);
    // Moss on the log's back, between the pods' stalks.
    for (int x = 162; x <= 252; x++)
        if (fbm(x * 0.15, 7.0, 2, 25) > 0.55)
            m.set(x, 61, L2_MOSS);
    m.thick_line(236, 61, 244, 56, 1.2, 0.6, L2_WOOD);  // a broken branch stub
    // The canopy over the entrance and over the far wood (not over the
    // spirits' treetops between columns 110 and 330).
    profile canopy_l{{{0, 9}, {40, 6}, {80, 8}, {110, 2}}, 2.0, 23};
    profile canopy_r{{{330, 3}, {345, 15}, {362, 16}, {380, 10}, {420, 6}, {460, 9}, {500, 5}, {640, 7}}, 2.5, 24};
    m.above([&](int x) { return x < 110 ? canopy_l(x) : -1.0; }, L2_LEAVES);
    m.above([&](int x) { return x > 331 ? canopy_r(x) : -1.0; }, L2_LEAVES);
    // Leaf clusters hanging from the canopy, to weave between.
    m.ellipse(30, 12, 9, 5, L2_LEAVES);
    m.ellipse(72, 13, 7, 6, L2_LEAVES);
    m.ellipse(420, 12, 10, 7, L2_LEAVES);
    m.ellipse(470, 13, 8, 6, L2_LEAVES);
    m.thick_line(405, 8, 408, 26, 1.0, 0.6, L2_LEAVES);  // a vine
    m.thick_line(452, 8, 450, 22, 1.0, 0.6, L2_LEAVES);
    // The Withering Trent: a trunk from the canopy to the ground, with a
    // tunnel through its foot (rows 51 .. 63) and a hollow for its face.
    m.polygon({{524, 0}, {598, 0}, {600, 30}, {606, 50}, {612, 50}, {606, 0}, {612, 0}, {616, 52}, {520, 52}, {520, 30}}, L2_TRENT);
    m.polygon({{500, 68}, {512, 64}, {530, 64}, {560, 64}, {600, 64}, {622, 66}, {628, 70}, {500, 70}}, L2_TRENT);
    m.rect(539, 9, 580, 46, 0);                 // the hollow of the face
    m.ellipse(559.5, 9, 19, 4, 0);
    m.ellipse(559.5, 46.5, 19, 3, 0);
    m.thick_line(520, 40, 506, 30, 3, 1.2, L2_TRENT);  // a branch arm
    m.thick_line(612, 36, 628, 24, 3, 1.2, L2_TRENT);
    // Sprites behind the level: the spirits' treetops, the pods, the
    // grasping thing, the toadstools, the Trent's face.
    clear_sprite_rooms(m, level);

    auto solid = [&](int x, int y, int mat, float dist, colour *c, int *h) {
        switch (mat) {
        case L2_MOSS:
            leaves(x, y, dist, 31, colour{90, 200, 90}, colour{170, 230, 110}, c, h);
            return;
        case L2_WOOD: {
            if (y >= 59 && (x <= 165 || x >= 249)) {
                // The log's cut ends: pale rings of sapwood round the hollow.
                double ring = 0.5 + 0.5 * std::sin(std::fabs(y - 68.5) * 1.9 + 0.8 * jitter(x, y, 46));
                *c = scale(mix(colour{200, 160, 110}, colour{240, 215, 165}, ring), 0.85 + 0.15 * hash01(x, y, 47));
                *h = solid_height(dist, ring, 70, 160);
                return;
            }
            // Bark running along the trunk, mossy in patches.
            double rel = clamp01(bark(y * 1.3, x * 0.6, 32) * 0.85 + 0.2 * jitter(x, y, 48));
            double moss = fbm(x * 0.08, y * 0.3, 2, 49);
            colour base = mix(colour{150, 105, 75}, colour{195, 150, 105}, rel);
            base = mix(base, colour{120, 180, 90}, smoothstep(0.6, 0.75, moss));
            *c = scale(base, 0.8 + 0.25 * rel);
            *h = solid_height(dist, rel, 80, 160);
            return;
        }
        case L2_LEAVES:
            leaves(x, y, dist, 33, colour{60, 170, 120}, colour{150, 220, 90}, c, h);
            return;
        case L2_TRENT: {
            double rel = clamp01(bark(x, y, 34) * 0.85 + 0.2 * jitter(x, y, 35));
            double moss = fbm(x * 0.06, y * 0.08, 3, 36);
            colour base = mix(colour{190, 170, 150}, colour{120, 190, 130}, smoothstep(0.55, 0.7, moss));
            *c = scale(base, 0.7 + 0.35 * rel);
            *h = solid_height(dist, rel, 80, 160);
            return;
        }
        case L2_STONE:
            stone(x, y, dist, 3.5, 3.0, 37, colour{170, 180, 200}, colour{140, 200, 160}, colour{220, 220, 230}, 80, 150, c, h);
            return;
        default:
            stone(x, y, dist, 4.0, 3.0, 38, colour{180, 120, 80}, colour{150, 110, 100}, colour{220, 170, 110}, 80, 140, c, h);
            return;
        }
    };
    auto air = [&](int x, int y, int, float, colour *c, int *h) {
        // The inside of the hollow log: rotten wood with rings of grain,
        // seen only right by the light.
        if (x >= 158 && x <= 256 && y >= 64 && y <= 73) {
            double grain = 0.5 + 0.5 * std::sin(y * 2.1 + 2.5 * value_noise(x * 0.1, y * 0.5, 44));
            *c = mix(colour{110, 70, 50}, colour{160, 110, 75}, grain);
            *h = faint(clamp01(0.6 * grain + 0.3 * hash01(x / 3, y, 45)));
            return;
        }
        // Far trees: faint trunks with bark, slightly leaning; ferns near
        // the ground.
        double fern = fbm(x * 0.2, y * 0.25, 2, 40);
        for (int k = 0; k < 16; k++) {
            double cx = 20 + k * 40 + 14 * (hash01(k, 1, 39) - 0.5), half = 2.5 + 3.0 * hash01(k, 2, 39);
            double lean = (hash01(k, 3, 39) - 0.5) * 0.15;
            double dx = x - (cx + lean * (y - 40) + 0.8 * std::sin(y * 0.15 + k));
            if (std::fabs(dx) < half * (0.8 + 0.3 * y / 80.0)) {
                *c = mix(colour{150, 140, 170}, colour{170, 150, 130}, hash01(k, 4, 39));
                *h = faint(clamp01(bark(x, y, 41) + 0.2 * jitter(x, y, 43)));
                return;
            }
        }
        if (y > ground(x) - 10 && fern > 0.5) {
            *c = colour{110, 190, 140};
            *h = faint(0.5 + 0.5 * facet(x, y, 2.0, 3.0, 42));
        } else {
            *h = 0;
        }
    };
    return shade(m, solid, air);
}

// ---------------------------------------------------------------- level 3 --
// A village at night (also level 6).  The sky (rows 0 .. 24) stays open for
// the walking skull and its eye.  Grass at columns 44 and 172 and a scarecrow
// at column 156 stand in the open air in front of the ground; the way goes
// over the scarecrow's hat.  The house spans columns 326 .. 452 with its door
// (the exit, columns 332 .. 344) on the left and two windows at 363 and 423;
// level 6 starts at (465, 55) behind the house, and the way goes up over its
// low roof (the ridge at row 31) and down to the door.  A campfire burns at column 536 between its two
// lights; trees close the village on the right.
enum { L3_GRASS = 1, L3_EARTH = 2, L3_PLASTER = 3, L3_TIMBER = 4, L3_ROOF = 5, L3_BRICK = 6, L3_STONE = 7,
       L3_LOG = 8, L3_TREE = 9, L3_LEAVES = 10, L3_FENCE = 11, L3_PATH = 12 };

lit_canvas level3(const level_content &level)
{
    material_map m(LEVEL_W, LEVEL_H);
    profile ground{{{0, 60}, {200, 60}, {260, 62}, {320, 66}, {460, 66}, {520, 63}, {640, 62}}, 1.0, 51};
    m.below([&](int x) { return ground(x); }, L3_EARTH);
    for (int x = 0; x < LEVEL_W; x++) {
        int top = (int)std::ceil(ground(x));
        bool path = x > 220 && x < 330;
        for (int k = 0; k < 3; k++)
            m.set(x, top + k, path ? L3_PATH : L3_GRASS);
    }
    // A low fence along the lane.
    for (int x = 214; x < 300; x += 9)
        m.rect(x, (int)ground(x) - 9, x + 1, (int)ground(x), L3_FENCE);
    m.rect(212, (int)ground(212) - 7, 302, (int)ground(212) - 6, L3_FENCE);
    // The house: walls, timber frame, roof, chimney; the doorway stays open.
    m.rect(326, 42, 452, 66, L3_PLASTER);
    for (int x : {345, 350, 376, 402, 430, 451})
        m.rect(x, 42, x + 1, 66, L3_TIMBER);
    m.rect(326, 42, 452, 43, L3_TIMBER);
    m.rect(326, 51, 452, 52, L3_TIMBER);
    // A low roof: crossing it from behind the house (level 6) keeps the
    // glowmite above row 30, where climbing costs stamina, only briefly.
    m.polygon({{316, 46}, {389, 31}, {462, 46}, {462, 49}, {389, 34}, {316, 49}}, L3_ROOF);
    m.polygon({{330, 43}, {389, 33}, {448, 43}}, L3_ROOF);
    m.rect(418, 32, 425, 38, L3_BRICK);
    m.rect(326, 47, 344, 66, 0);  // the doorway, open at the house's left end
    m.rect(326, 46, 345, 46, L3_TIMBER);
    // The campfire: a ring of stones and crossed logs.
    for (int i = 0; i < 7; i++)
        m.ellipse(522 + i * 5, 62 - (i == 0 || i == 6 ? 1 : 0), 3, 2.2, L3_STONE);
    m.thick_line(528, 61, 548, 54, 1.6, 1.4, L3_LOG);
    m.thick_line(528, 54, 548, 61, 1.6, 1.4, L3_LOG);
    // Trees at the right end close the village.
    m.polygon({{606, 80}, {612, 40}, {618, 40}, {624, 80}}, L3_TREE);
    m.ellipse(615, 36, 16, 11, L3_LEAVES);
    m.rect(630, 26, 639, 79, L3_TREE);
    m.ellipse(636, 35, 11, 8, L3_LEAVES);
    // A tree stump and a well in the lane.
    m.rect(262, 52, 272, 62, L3_STONE);
    m.rect(258, 50, 276, 51, L3_STONE);
    m.thick_line(261, 40, 261, 49, 0.8, 0.8, L3_TIMBER);
    m.thick_line(273, 40, 273, 49, 0.8, 0.8, L3_TIMBER);
    m.thick_line(259, 40, 276, 40, 1.0, 1.0, L3_TIMBER);
    // Where sprites show through: the sky band, the grass, the scarecrow.
    clear_sprite_rooms(m, level);

    auto solid = [&](int x, int y, int mat, float dist, colour *c, int *h) {
        switch (mat) {
        case L3_GRASS:
            leaves(x, y, dist, 61, colour{80, 180, 90}, colour{160, 220, 100}, c, h);
            return;
        case L3_PATH:
            stone(x, y, dist, 2.5, 2.0, 62, colour{200, 170, 130}, colour{180, 150, 120}, colour{230, 210, 170}, 70, 150, c, h);
            return;
        case L3_PLASTER: {
            double rel = clamp01(0.5 + 0.45 * facet(x, y, 3.0, 2.5, 63) + 0.2 * jitter(x, y, 64));
            *c = scale(colour{236, 220, 180}, 0.85 + 0.15 * fbm(x * 0.1, y * 0.1, 2, 65));
            *h = solid_height(dist, rel, 50, 130);
            return;
        }
        case L3_TIMBER:
        case L3_FENCE:
            wood(x, y, dist, 2.0, 66, colour{150, 100, 70}, colour{190, 130, 90}, c, h, true);
            return;
        case L3_ROOF: {
            // Tiles in rows, each tile lifting at its lower edge.
            double v = (y + 0.5 * std::fabs(x - 389.0) * 0.25);
            double row = v / 3.0 - std::floor(v / 3.0);
            int tile = (int)std::floor((x + (((int)std::floor(v / 3.0)) & 1) * 2.0) / 4.0);
            double rel = clamp01(row * 0.9 + 0.2 * jitter(tile, (int)std::floor(v / 3.0), 67));
            *c = scale(mix(colour{210, 90, 70}, colour{170, 80, 110}, hash01(tile, (int)v, 68)), 0.7 + 0.3 * rel);
            *h = solid_height(dist, rel, 60, 170);
            return;
        }
        case L3_BRICK: {
            uint32_t id;
            double rel = bricks(x, y, 4.0, 2.0, 69, &id);
            *c = scale(mix(colour{200, 100, 80}, colour{230, 140, 100}, hash01((int)(id & 0xffff), 1, 70)), 0.7 + 0.3 * rel);
            *h = solid_height(dist, rel, 60, 170);
            return;
        }
        case L3_STONE:
            stone(x, y, dist, 3.0, 2.5, 71, colour{170, 170, 190}, colour{150, 160, 150}, colour{230, 220, 210}, 80, 150, c, h);
            return;
        case L3_LOG:
            wood(x, y, dist, 2.0, 72, colour{160, 90, 50}, colour{220, 140, 80}, c, h);
            return;
        case L3_TREE: {
            double rel = clamp01(bark(x, y, 73) * 0.85 + 0.2 * jitter(x, y, 74));
            *c = scale(colour{170, 130, 110}, 0.7 + 0.35 * rel);
            *h = solid_height(dist, rel, 80, 160);
            return;
        }
        case L3_LEAVES:
            leaves(x, y, dist, 75, colour{40, 140, 110}, colour{110, 190, 90}, c, h);
            return;
        default:
            stone(x, y, dist, 4.0, 3.0, 76, colour{160, 110, 80}, colour{130, 100, 90}, colour{200, 160, 110}, 80, 140, c, h);
            return;
        }
    };
    auto air = [&](int x, int y, int, float, colour *c, int *h) {
        // Far hills and cottages, faint; the doorway's dark inside.
        double hill = 34 + 8 * fbm(x * 0.01, 2.0, 3, 77);
        if (x >= 326 && x <= 344 && y >= 47) {
            *c = colour{120, 90, 70};
            *h = faint(0.5 + 0.5 * facet(x, y, 3.0, 3.0, 78));
        } else if (y > hill) {
            *c = mix(colour{90, 110, 170}, colour{120, 150, 120}, fbm(x * 0.05, y * 0.05, 2, 79));
            *h = faint(clamp01(0.5 + 0.5 * facet(x, y, 4.0, 3.0, 80) + 0.3 * jitter(x, y, 81)));
        } else {
            *h = 0;
        }
    };
    return shade(m, solid, air);
}

// ---------------------------------------------------------------- level 4 --
// Inside the house.  Start at (20, 32); a table with two candles (lights at
// 238 and 248, row 50); a spider drops from the ceiling at column 280, so the
// way passes low beneath it; the fireplace at column 390 with its fire
// behind the level and a strong light; a shelf with the turning record at
// (452, 16) and, beside it, the hidden exit (columns 461 .. 464, rows
// 21 .. 29) to level 5; the back door in the right wall (rows 30 .. 50) is
// the exit to level 6.
enum { L4_FLOOR = 1, L4_WALL = 2, L4_BEAM = 3, L4_FURNITURE = 4, L4_BRICK = 5, L4_WAX = 6, L4_FRAME = 7,
       L4_CLOTH = 8 };

lit_canvas level4(const level_content &level)
{
    material_map m(LEVEL_W, LEVEL_H);
    m.rect(0, 70, 639, 79, L4_FLOOR);
    m.rect(0, 0, 639, 6, L4_BEAM);
    for (int x = 30; x < 626; x += 64)
        m.rect(x, 7, x + 7, 9, L4_BEAM);
    m.rect(0, 0, 9, 79, L4_WALL);
    m.rect(626, 0, 639, 79, L4_WALL);
    m.rect(626, 30, 639, 50, 0);      // the back door
    m.rect(624, 28, 629, 29, L4_FRAME);
    // A cupboard and a chair.
    m.rect(50, 38, 84, 69, L4_FURNITURE);
    m.rect(48, 36, 86, 37, L4_FRAME);
    m.rect(120, 52, 134, 54, L4_FURNITURE);
    m.rect(120, 55, 121, 69, L4_FURNITURE);
    m.rect(133, 40, 134, 69, L4_FURNITURE);
    // A painting and a clock high on the wall.
    m.rect(150, 14, 178, 15, L4_FRAME);
    m.rect(150, 26, 178, 27, L4_FRAME);
    m.rect(150, 14, 151, 27, L4_FRAME);
    m.rect(177, 14, 178, 27, L4_FRAME);
    m.ellipse(330, 20, 6, 6, L4_FRAME);
    // The table with two candles.
    m.rect(218, 56, 268, 58, L4_FURNITURE);
    m.rect(222, 59, 224, 69, L4_FURNITURE);
    m.rect(262, 59, 264, 69, L4_FURNITURE);
    m.rect(216, 58, 270, 59, L4_CLOTH);
    m.rect(236, 51, 240, 55, L4_WAX);
    m.rect(246, 52, 250, 55, L4_WAX);
    // The fireplace: stone surround, mantel, open hearth sunk into the floor.
    m.rect(374, 52, 418, 69, L4_BRICK);
    m.rect(370, 49, 422, 51, L4_FURNITURE);
    m.rect(388, 58, 404, 79, 0);
    // The shelf under the record, on a bracket.
    m.rect(446, 25, 458, 27, L4_FURNITURE);
    m.thick_line(449, 28, 453, 33, 0.8, 0.8, L4_FURNITURE);
    // A bench by the back door.
    m.rect(560, 58, 600, 60, L4_FURNITURE);
    m.rect(562, 61, 564, 69, L4_FURNITURE);
    m.rect(596, 61, 598, 69, L4_FURNITURE);
    clear_sprite_rooms(m, level);

    auto solid = [&](int x, int y, int mat, float dist, colour *c, int *h) {
        switch (mat) {
        case L4_FLOOR:
            wood(x, y, dist, 3.0, 81, colour{170, 110, 70}, colour{220, 160, 100}, c, h);
            return;
        case L4_BEAM:
            wood(x, y, dist, 3.5, 82, colour{140, 95, 65}, colour{180, 120, 80}, c, h);
            return;
        case L4_FURNITURE:
        case L4_FRAME:
            wood(x, y, dist, 2.0, 83, colour{190, 110, 60}, colour{230, 160, 90}, c, h, mat == L4_FURNITURE && (x % 7) < 3);
            if (mat == L4_FRAME)
                *c = mix(*c, colour{250, 210, 110}, 0.5);
            return;
        case L4_BRICK: {
            uint32_t id;
            double rel = bricks(x, y, 5.0, 2.5, 84, &id);
            *c = scale(mix(colour{200, 180, 170}, colour{170, 150, 160}, hash01((int)(id & 0xffff), 1, 85)), 0.7 + 0.3 * rel);
            *h = solid_height(dist, rel, 60, 170);
            return;
        }
        case L4_WAX: {
            double rel = clamp01(0.5 + 0.4 * std::sin(x * 1.7) + 0.2 * jitter(x, y, 86));
            *c = colour{250, 240, 210};
            *h = solid_height(dist, rel, 60, 120);
            return;
        }
        case L4_CLOTH: {
            double rel = clamp01(0.5 + 0.5 * std::sin(x * 1.3 + y) * 0.8 + 0.2 * jitter(x, y, 87));
            *c = (x / 3 + y) % 2 ? colour{230, 230, 240} : colour{200, 60, 70};
            *h = solid_height(dist, rel, 50, 150);
            return;
        }
        default:
            stone(x, y, dist, 5.0, 3.5, 88, colour{210, 190, 160}, colour{190, 170, 180}, colour{240, 220, 190}, 80, 150, c, h);
            return;
        }
    };
    auto air = [&](int x, int y, int, float, colour *c, int *h) {
        // Candle flames: faint relief right at the two lights, which light
        // them fully; elsewhere a damask wallpaper, faint.
        for (int fx : {238, 248}) {
            double dx = x - fx, dy = (y - 49.0) / 1.8;
            if (dx * dx + dy * dy <= 2.2) {
                *c = colour{255, 220, 120};
                *h = 12 + (int)(6 * hash01(x, y, 89));
                return;
            }
        }
        double u = std::fmod(x, 12.0), v = std::fmod(y + ((x / 12) % 2) * 6, 12.0);
        double motif = std::fabs(u - 6) + std::fabs(v - 6) * 0.7;
        double stripe = std::fmod(x, 12.0) < 1.0 ? 1.0 : 0.0;
        *c = mix(colour{170, 120, 150}, colour{200, 170, 120}, motif < 3.5 ? 1.0 : 0.0);
        *h = faint(clamp01((motif < 3.5 ? 0.3 + 0.7 * (motif / 3.5) : 0.1) + 0.4 * stripe));
    };
    return shade(m, solid, air);
}

// ---------------------------------------------------------------- level 5 --
// A bright, cold place: an ice cave of blue and white facets, icicles and
// crystal spikes.  Start at (20, 32); the exit is the right edge.
enum { L5_ICE = 1, L5_SNOW = 2, L5_CRYSTAL = 3 };

lit_canvas level5(const level_content &)
{
    material_map m(LEVEL_W, LEVEL_H);
    profile ceil{{{0, 8}, {80, 12}, {160, 6}, {240, 14}, {320, 10}, {400, 16}, {480, 8}, {560, 12}, {640, 10}}, 3.0, 91};
    profile floor{{{0, 62}, {80, 58}, {160, 66}, {240, 60}, {320, 68}, {400, 60}, {480, 66}, {560, 58}, {640, 62}}, 3.0, 92};
    m.above([&](int x) { return ceil(x); }, L5_ICE);
    m.below([&](int x) { return floor(x); }, L5_SNOW);
    m.rect(0, 0, 5, 79, L5_ICE);
    rng r(5005);
    // Icicles from the ceiling, crystal spikes from the floor, kept short
    // enough to leave a wide way.
    for (int x = 12; x < 630; x += 6 + r.below(10)) {
        double len = r.range(4, 16), wdt = r.range(1.5, 3.5);
        double top = ceil(x) - 1;
        m.polygon({{x - wdt, top}, {x + wdt, top}, {x + 0.3, top + len}, {x - 0.3, top + len}}, L5_ICE);
    }
    for (int x = 30; x < 630; x += 14 + r.below(20)) {
        double len = r.range(5, 14), wdt = r.range(2, 4);
        double bot = floor(x) + 1;
        m.polygon({{x - wdt, bot}, {x + 0.4, bot - len}, {x + wdt, bot}}, L5_CRYSTAL);
    }

    auto solid = [&](int x, int y, int mat, float dist, colour *c, int *h) {
        switch (mat) {
        case L5_SNOW: {
            uint32_t id;
            double rel = clamp01(0.5 + 0.5 * facet(x, y, 3.0, 2.2, 93, &id) + 0.15 * jitter(x, y, 94));
            *c = mix(colour{235, 245, 255}, colour{200, 220, 255}, hash01((int)(id & 0xffff), 1, 95));
            *h = solid_height(dist, rel, 70, 150);
            return;
        }
        case L5_CRYSTAL: {
            uint32_t id;
            double rel = clamp01(0.5 + 0.5 * facet(x, y, 2.0, 3.0, 96, &id));
            *c = hsv(185 + 70 * hash01((int)(id & 0xffff), 2, 97), 0.45, 1.0);
            *h = solid_height(dist, rel, 60, 180);
            return;
        }
        default:
            stone(x, y, dist, 4.0, 5.0, 98, colour{170, 210, 255}, colour{210, 200, 255}, colour{240, 250, 255}, 70, 160, c, h);
            return;
        }
    };
    auto air = [&](int x, int y, int, float, colour *c, int *h) {
        // Frost on the far wall.
        double v = fbm(x * 0.04, y * 0.06, 3, 99);
        *c = mix(colour{150, 190, 240}, colour{200, 180, 240}, v);
        *h = v < 0.45 ? 0 : faint(clamp01(0.5 + 0.5 * facet(x, y, 3.0, 3.0, 100) + 0.2 * jitter(x, y, 101)));
    };
    return shade(m, solid, air);
}

// The painter of each level picture, by its colour file; which pictures
// exist, and the sprites each keeps room for, come from the level tables.
struct level_painter {
    const char *colour_file;
    lit_canvas (*paint)(const level_content &level);
};

const level_painter level_painters[] = {
    {"level1_c.bmp", level1},
    {"level2b_c.bmp", level2},
    {"level3_c.bmp", level3},
    {"level4_c.bmp", level4},
    {"zimbe_c.bmp", level5},
};

const level_painter *level_painter_of(const char *colour_file)
{
    for (const level_painter &p : level_painters)
        if (std::strcmp(p.colour_file, colour_file) == 0)
            return &p;
    return nullptr;
}

}  // namespace

// Every level picture once, painted for the first level that shows it (level
// 6 shows level 3's picture again).
bool make_levels(const std::string &dir)
{
    bool ok = true;
    std::vector<std::string> done;
    for (const level_content &level : level_contents) {
        if (std::find(done.begin(), done.end(), level.colour_file) != done.end())
            continue;
        done.push_back(level.colour_file);
        const level_painter *p = level_painter_of(level.colour_file);
        if (!p) {
            std::fprintf(stderr, "make_assets: no painter for the level picture %s\n", level.colour_file);
            ok = false;
            continue;
        }
        std::string stem(level.colour_file, std::strlen(level.colour_file) - 6);  // without "_c.bmp"
        ok = write_lit(dir, stem, p->paint(level)) && ok;
    }
    return ok && !room_failed;
}
