// Shapes and relief for level pictures.
#include "relief.h"

#include <algorithm>
#include <cmath>

// Clipping to the picture lets callers pass corners outside it. Later shapes overwrite earlier
// ones, so the order of painting decides which material remains.
void material_map::rect(int x0, int y0, int x1, int y1, int m)
{
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); y++)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); x++)
            mat[y * w + x] = m;
}

void material_map::ellipse(double cx, double cy, double rx, double ry, int m)
{
    for (int y = std::max(0, (int)(cy - ry - 1)); y <= std::min(h - 1, (int)(cy + ry + 1)); y++)
        for (int x = std::max(0, (int)(cx - rx - 1)); x <= std::min(w - 1, (int)(cx + rx + 1)); x++) {
            // A pixel belongs to the shape when its centre does. With cx = 10 and rx = 3, a row
            // through the middle covers pixels 7 to 12. Both radii must be non-zero, and a very
            // small ellipse may cover no centre at all.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                mat[y * w + x] = m;
        }
}

void material_map::polygon(const std::vector<std::pair<double, double>> &pts, int m)
{
    // Even-odd rule at pixel centres.
    for (int y = 0; y < h; y++) {
        double py = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); i++) {
            auto a = pts[i], b = pts[(i + 1) % pts.size()];
            // One end counts as on the line and the other does not, so a corner shared by two
            // edges is not counted twice. Horizontal edges never match, which also keeps the
            // division below from being by zero.
            if ((a.second <= py && b.second > py) || (b.second <= py && a.second > py))
                xs.push_back(a.first + (py - a.second) / (b.second - a.second) * (b.first - a.first));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. Crossings at 2.2 and 5.7 fill pixels 2 to 5,
        // whose centres run from 2.5 to 5.5.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = std::max(0, (int)std::ceil(xs[i] - 0.5)); x <= std::min(w - 1, (int)std::floor(xs[i + 1] - 0.5)); x++)
                mat[y * w + x] = m;
    }
}

void material_map::thick_line(double x0, double y0, double x1, double y1, double r0, double r1, int m)
{
    double len = std::hypot(x1 - x0, y1 - y0);
    // Discs are stamped about half a pixel apart so that the line has no gaps; a length of 10
    // takes 20 steps. The minimum of 1 keeps the division by steps valid for a line of no length.
    int steps = std::max(1, (int)(len * 2));
    for (int i = 0; i <= steps; i++) {
        double t = (double)i / steps;
        double r = r0 + (r1 - r0) * t;
        ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, r, m);
    }
}

void material_map::below(const std::function<double(int)> &top, int m)
{
    for (int x = 0; x < w; x++) {
        double t = top(x);
        // Rounding up keeps the first row at or under the surface: a top of 12.3 starts at row 13.
        for (int y = std::max(0, (int)std::ceil(t)); y < h; y++)
            mat[y * w + x] = m;
    }
}

void material_map::above(const std::function<double(int)> &bottom, int m)
{
    for (int x = 0; x < w; x++) {
        double b = bottom(x);
        // A bottom of 12.3 fills rows 0 to 12, and a negative one leaves the column untouched.
        for (int y = 0; y < h && y <= (int)std::floor(b); y++)
            mat[y * w + x] = m;
    }
}

// This marks a separate plane and leaves the material as it is, so it may be called before or
// after the shapes are painted.
void material_map::keep_clear(int x0, int y0, int x1, int y1)
{
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); y++)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); x++)
            clear[y * w + x] = 1;
}

std::vector<float> air_distance(const material_map &m, int cap)
{
    std::vector<float> dist((size_t)m.w * m.h, 0.0f);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            if (m.mat[y * m.w + x] == 0)
                continue;
            // The search starts at the cap, so air in the corners of the square, which lies
            // further off than cap, cannot win. The cost grows with the square of cap: a cap of 6
            // looks at 169 positions per solid pixel.
            float best = (float)cap;
            for (int dy = -cap; dy <= cap; dy++)
                for (int dx = -cap; dx <= cap; dx++) {
                    int xx = x + dx, yy = y + dy;
                    // The inside test must come first, since it guards the index into the map.
                    if (!m.inside(xx, yy) || m.mat[yy * m.w + xx] != 0)
                        continue;
                    float d = std::sqrt((float)(dx * dx + dy * dy));
                    if (d < best)
                        best = d;
                }
            dist[y * m.w + x] = best;
        }
    return dist;
}

double cobble(double x, double y, double cw, double ch, uint32_t seed, uint32_t *id)
{
    cell_hit c = cells(x, y, cw, ch, seed);
    if (id)
        *id = c.id;
    // 0 at the centre of a stone, 1 on the border to its neighbour: a dome
    // that is steepest at its foot, so each stone shows a lit side and a
    // dark side under a light.
    double t = 2.0 * c.d1 / (c.d1 + c.d2);
    // On a border d1 equals d2, so t is 1 and the dome is 0; at the centre t is 0 and the dome is
    // 1.
    double dome = 1.0 - std::pow(t, 1.3);
    // Despite its name this is one constant per stone, up to 0.125 either way, so stone tops vary
    // between 0.725 and 0.975.
    double tilt = 0.25 * (hash01((int)(c.id & 0xffff), 3, seed) - 0.5);
    return clamp01(dome * (0.85 + tilt));
}

double facet(double x, double y, double cw, double ch, uint32_t seed, uint32_t *id)
{
    cell_hit c = cells(x, y, cw, ch, seed);
    if (id)
        *id = c.id;
    double a = 6.2831853 * hash01((int)(c.id & 0xffff), (int)(c.id >> 16), seed ^ 0xabcu);
    // This is half the average cell size: cells of 8 x 8 give 4, so the plane climbs from 0 to 1
    // over 4 pixels along its direction, and the clamp flattens it beyond that.
    double r = 0.5 * (cw + ch) * 0.5;
    double v = ((x - c.cx) * std::cos(a) + (y - c.cy) * std::sin(a)) / r;
    return v < -1 ? -1 : (v > 1 ? 1 : v);
}

double bricks(double x, double y, double bw, double bh, uint32_t seed, uint32_t *id)
{
    int course = (int)std::floor(y / bh);
    // Odd courses shift by half a brick so that joints do not line up. The hash then moves each
    // course by up to 0.15 of a brick more.
    double off = (course & 1) ? bw * 0.5 : 0.0;
    off += (hash01(course, 7, seed) - 0.5) * bw * 0.3;
    int col = (int)std::floor((x + off) / bw);
    if (id)
        *id = (uint32_t)(course * 7919 + col * 104729) ^ seed;
    double u = (x + off) - col * bw, v = y - course * bh;
    double du = std::min(u, bw - u), dv = std::min(v, bh - v);
    // Mortar is wider at the brick ends than between courses: the face reaches full height 1.5
    // pixels from an end but 1.2 from a course line.
    double e = std::min(du / 1.5, dv / 1.2);
    double face = smoothstep(0.3, 1.0, e);
    double tilt = (hash01(col, course, seed ^ 99u) - 0.5) * 0.25 * (u / bw - 0.5);
    // The factors can add up to slightly over 1, hence the clamp.
    return clamp01(face * (0.85 + tilt + 0.15 * hash01(col, course, seed)));
}

double boards(double x, double y, double bw, uint32_t seed, uint32_t *id)
{
    int b = (int)std::floor(y / bw);
    double v = y - b * bw;
    double dv = std::min(v, bw - v);
    // Board ends staggered along x.
    double len = 40 + 30 * hash01(b, 1, seed);
    // All boards in one row share a length of 40 to 70 pixels, and the row is shifted by less than
    // one board.
    double off = hash01(b, 2, seed) * len;
    int seg = (int)std::floor((x + off) / len);
    double u = (x + off) - seg * len;
    double du = std::min(u, len - u);
    if (id)
        *id = (uint32_t)(b * 131 + seg * 977) ^ seed;
    double grain = 0.5 + 0.5 * std::sin(x * 0.9 + 3.0 * value_noise(x * 0.08, y * 0.7, seed + (uint32_t)b));
    // Scaling du by 1.5 makes the gap at a board's end narrower than the one along its side.
    double face = smoothstep(0.2, 1.2, std::min(dv, du * 1.5));
    return clamp01(face * (0.78 + 0.22 * grain));
}

double bark(double x, double y, uint32_t seed)
{
    double wob = 2.5 * value_noise(x * 0.05, y * 0.12, seed);
    // Ridges repeat about every 3.7 pixels across. The noise that bends them changes slowly with
    // y, so they run on vertically.
    double ridge = 0.5 + 0.5 * std::sin((x + wob) * 1.7 + value_noise(x * 0.3, y * 0.08, seed + 5) * 2.0);
    double crack = value_noise(x * 0.6, y * 0.15, seed + 9);
    return clamp01(0.75 * ridge + 0.25 * crack);
}

int solid_height(float dist, double relief, double bevel_amp, double relief_amp)
{
    // The bevel is 0 at distance 1, beside the air, and full from 2.5 on.
    double bev = std::min(1.0, (dist - 1.0) / 1.5);
    if (bev < 0)
        bev = 0;
    // Relief is damped at the rim, to 0.85 at distance 1, and reaches full strength at 2.
    double inner = 0.7 + 0.3 * std::min(1.0, dist / 2.0);
    int hgt = (int)std::lround(21.0 + bevel_amp * bev + relief_amp * relief * inner);
    // Distance 2, relief 0.5 and amplitudes 60 and 100 give 21 + 40 + 50 = 111. A negative relief,
    // which facet can return, may pull the sum under 21; the clamp keeps the pixel solid.
    return clamp_int(hgt, 21, 255);
}
